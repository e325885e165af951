#include "app/dbcontrols/dbmemo.h"

#include "app/prompt.h"
#include "store/dataset.h"
#include "store/field.h"

#include <QFocusEvent>
#include <QTextCursor>
#include <QTimer>

TDBMemo::TDBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    link_.OnDataChange = [this] { Load(); };
    link_.OnEditingChange = [this] { Load(); };
    link_.OnUpdateData = [this] { UpdateRecord(); };
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::UserEdited);
}

void TDBMemo::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    Load();
}

void TDBMemo::SetDataField(const QString& fieldName)
{
    link_.SetFieldName(fieldName);
    Load();
}

void TDBMemo::Load()
{
    TField* f = link_.Field();
    const QString text = f ? f->AsString() : QString();
    loading_ = true;
    if (text != toPlainText())
        setPlainText(text);
    loading_ = false;
    modified_ = false;
    setReadOnly(f && !link_.CanModify());
}

void TDBMemo::UserEdited()
{
    if (loading_ || modified_)
        return;
    const QString text = toPlainText();
    const int position = textCursor().position();
    bool editing = false;
    billora::app::Protect(
        window(), [this, &editing] { editing = link_.Field() && link_.CanModify() && link_.Edit(); });
    if (!editing) {
        Load();
        return;
    }
    loading_ = true;
    if (text != toPlainText())
        setPlainText(text);
    QTextCursor c = textCursor();
    c.setPosition(std::min(position, int(text.size())));
    setTextCursor(c);
    loading_ = false;
    modified_ = true;
}

void TDBMemo::UpdateRecord()
{
    if (!modified_)
        return;
    if (TField* f = link_.Field()) {
        f->SetAsString(toPlainText());
        modified_ = false;
    }
}

void TDBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (reporting_ || event->reason() == Qt::PopupFocusReason)
        return;
    reporting_ = true;
    const bool ok = billora::app::Protect(window(), [this] { UpdateRecord(); });
    reporting_ = false;
    if (!ok)
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}
