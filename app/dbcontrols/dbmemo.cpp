/*
 * Keeps a plain-text box in step with one field through the TBoundText helper. Load copies the
 * field's text in inside bound_.Show, and UserEdited turns the user's first change into a
 * BeginEdit request. UpdateRecord writes the text back and clears Modified. The helper calls Load
 * and UpdateRecord through the callbacks given in the header, and it decides in focusOutEvent
 * whether the focus may leave.
 */
#include "app/dbcontrols/dbmemo.h"

#include "store/dataset.h"
#include "store/field.h"

#include <QFocusEvent>
#include <QTextCursor>
#include <QTimer>

TDBMemo::TDBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    // Every textChanged reaches UserEdited, including the one setPlainText causes in Load;
    // UserEdited filters those out by Loading and Modified.
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::UserEdited);
}

void TDBMemo::SetDataSource(TDataSource* source)
{
    bound_.Link.SetDataSource(source);
    Load();
}

void TDBMemo::SetDataField(const QString& fieldName)
{
    bound_.Link.SetFieldName(fieldName);
    Load();
}

void TDBMemo::Load()
{
    TField* f = bound_.Link.Field();
    const QString text = f ? f->AsString() : QString();
    bound_.Show([&] {
        // Comparing first avoids resetting the text, and with it the caret, when the field still
        // holds what is shown.
        if (text != toPlainText())
            setPlainText(text);
    });
    // Read-only only when a field is bound and may not be modified; with no field the box stays
    // writable.
    setReadOnly(f && !bound_.Link.CanModify());
}

void TDBMemo::UserEdited()
{
    if (bound_.Loading || bound_.Modified)
        return;
    // Text and caret are taken before BeginEdit; the lambda puts both back if the box was reloaded
    // meanwhile, clamping the caret to the text's length.
    const QString text = toPlainText();
    const int position = textCursor().position();
    bound_.BeginEdit([&] {
        if (text != toPlainText())
            setPlainText(text);
        QTextCursor c = textCursor();
        c.setPosition(std::min(position, int(text.size())));
        setTextCursor(c);
    });
}

void TDBMemo::UpdateRecord()
{
    if (!bound_.Modified)
        return;
    if (TField* f = bound_.Link.Field()) {
        f->SetAsString(toPlainText());
        bound_.Modified = false;
    }
}

void TDBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A refused leave takes the focus back on the next event-loop turn rather than inside the
    // focus-out handler.
    if (bound_.Leave(event) == TBoundText::LeaveResult::Refused)
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}
