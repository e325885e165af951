#include "app/prompt.h"

#include "platform/error.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace billora::app {

namespace {
PromptHook& Hook()
{
    static PromptHook hook;
    return hook;
}
} // namespace

PromptHook SetPromptHook(PromptHook hook)
{
    PromptHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

void ShowError(QWidget* parent, const QString& text)
{
    const QString title = u"Billora"_s;
    if (Hook()) {
        Hook()(TPromptKind::pkError, title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool Confirm(QWidget* parent, const QString& text)
{
    const QString title = u"Confirm"_s;
    if (Hook())
        return Hook()(TPromptKind::pkConfirmation, title, text);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(u"&Yes"_s, QMessageBox::YesRole);
    QPushButton* no = box.addButton(u"&No"_s, QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool Protect(QWidget* parent, const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const billora::Exception& e) {
        ShowError(parent, e.Message());
    } catch (const std::exception& e) {
        ShowError(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace billora::app
