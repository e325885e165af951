#include "app/dbcontrols/dbedit.h"

#include "app/prompt.h"
#include "store/dataset.h"
#include "store/field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

TDBEdit::TDBEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::UserEdited);
    Load();
}

void TDBEdit::SetDataSource(TDataSource* source)
{
    bound_.Link.SetDataSource(source);
    Load();
}

void TDBEdit::SetDataField(const QString& fieldName)
{
    bound_.Link.SetFieldName(fieldName);
    Load();
}

void TDBEdit::Load()
{
    TField* f = bound_.Link.Field();
    // A text field holds so many characters; the box takes no more.
    auto* stringField = dynamic_cast<TStringField*>(f);
    const int maxLength = stringField && stringField->Size() > 0 ? stringField->Size() : 32767;
    if (maxLength != this->maxLength())
        setMaxLength(maxLength); // which resets the selection, so only when it changes
    const QString text = !f ? QString() : hasFocus() ? f->Text() : f->DisplayText();
    bound_.Show([&] {
        if (text != this->text())
            setText(text);
    });
    setReadOnly(f && !bound_.Link.CanModify());
}

void TDBEdit::UserEdited(const QString& text)
{
    if (bound_.Loading)
        return;
    if (!bound_.Modified) {
        // The first change: the cursor goes into edit state first (which may begin a new
        // record and show its values), then the user's text is put back.
        const int cursor = cursorPosition();
        if (!bound_.BeginEdit([&] {
                setText(text);
                setCursorPosition(cursor);
            }))
            return;
    }
    // Text goes into a text field as it is typed, so captions bound to it follow at once;
    // other kinds are converted when the box is left (a half-typed number is not a number).
    if (dynamic_cast<TStringField*>(bound_.Link.Field()))
        billora::app::Protect(window(), [this] { UpdateRecord(); });
}

void TDBEdit::UpdateRecord()
{
    if (!bound_.Modified)
        return;
    TField* f = bound_.Link.Field();
    if (!f)
        return;
    f->SetText(text()); // reloads the box through the record-changed notice
    bound_.Modified = false;
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!bound_.Modified)
        Load(); // the editor form of the value
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    switch (bound_.Leave(event)) {
    case TBoundText::LeaveResult::NotTried:
        return;
    case TBoundText::LeaveResult::Refused:
        // Keep the user's text and bring them back to it.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        return;
    case TBoundText::LeaveResult::Written:
        if (!bound_.Modified)
            Load(); // the display form of the value
        return;
    }
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && bound_.Modified) {
        // Back to the field's value; the key still reaches the window (its Cancel command).
        Load();
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
