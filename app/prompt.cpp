/*
 * Every error, yes/no and save-changes prompt goes through one process-wide hook. When a hook is
 * set it answers in place of a modal QMessageBox; otherwise a real box is built and run. Protect
 * wraps a UI command so that its exceptions end up in ShowError.
 */
#include "app/prompt.h"

#include "platform/error.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace billora::app {

namespace {
// A function-local static, so the hook exists on first use whatever the static initialisation
// order.
PromptHook& Hook()
{
    static PromptHook hook;
    return hook;
}
} // namespace

PromptHook SetPromptHook(PromptHook hook)
{
    // Moving the current hook out first lets the caller get it back and restore it later.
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
    // Any nonzero hook answer counts as yes.
    if (Hook())
        return Hook()(TPromptKind::pkConfirmation, title, text) != 0;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(u"&Yes"_s, QMessageBox::YesRole);
    QPushButton* no = box.addButton(u"&No"_s, QMessageBox::NoRole);
    // No is both the default and the escape button, so neither Enter nor Esc confirms.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

TSaveAnswer AskSaveChanges(QWidget* parent, const QString& text)
{
    const QString title = u"Billora"_s;
    if (Hook()) {
        const int answer = Hook()(TPromptKind::pkSaveChanges, title, text);
        // Hook answers other than 1 or 2 become Cancel; a Boolean true converts to 1, which is
        // Save.
        return answer == int(TSaveAnswer::saSave) || answer == int(TSaveAnswer::saDiscard)
            ? TSaveAnswer(answer)
            : TSaveAnswer::saCancel;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(u"&Save"_s, QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(u"&Discard"_s, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(u"Cancel"_s, QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return TSaveAnswer::saSave;
    if (box.clickedButton() == discard)
        return TSaveAnswer::saDiscard;
    return TSaveAnswer::saCancel;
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
