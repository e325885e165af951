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
    link_.OnDataChange = [this] { Load(); };
    link_.OnEditingChange = [this] { Load(); };
    link_.OnUpdateData = [this] { UpdateRecord(); };
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::UserEdited);
    Load();
}

void TDBEdit::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    Load();
}

void TDBEdit::SetDataField(const QString& fieldName)
{
    link_.SetFieldName(fieldName);
    Load();
}

void TDBEdit::Load()
{
    TField* f = link_.Field();
    // A text field holds so many characters; the box takes no more.
    auto* stringField = dynamic_cast<TStringField*>(f);
    const int maxLength = stringField && stringField->Size() > 0 ? stringField->Size() : 32767;
    if (maxLength != this->maxLength())
        setMaxLength(maxLength); // which resets the selection, so only when it changes
    const QString text = !f ? QString() : hasFocus() ? f->Text() : f->DisplayText();
    loading_ = true;
    if (text != this->text())
        setText(text);
    loading_ = false;
    modified_ = false;
    setReadOnly(f && !link_.CanModify());
}

void TDBEdit::UserEdited(const QString& text)
{
    if (loading_)
        return;
    if (!modified_) {
        // The first change: the cursor goes into edit state first (which may begin a new
        // record and show its values), then the user's text is put back.
        const int cursor = cursorPosition();
        bool editing = false;
        billora::app::Protect(
            window(), [this, &editing] { editing = link_.Field() && link_.CanModify() && link_.Edit(); });
        if (!editing) {
            Load();
            return;
        }
        loading_ = true;
        setText(text);
        setCursorPosition(cursor);
        loading_ = false;
        modified_ = true;
    }
    // Text goes into a text field as it is typed, so captions bound to it follow at once;
    // other kinds are converted when the box is left (a half-typed number is not a number).
    if (dynamic_cast<TStringField*>(link_.Field()))
        billora::app::Protect(window(), [this] { UpdateRecord(); });
}

void TDBEdit::UpdateRecord()
{
    if (!modified_)
        return;
    TField* f = link_.Field();
    if (!f)
        return;
    f->SetText(text()); // reloads the box through the record-changed notice
    modified_ = false;
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!modified_)
        Load(); // the editor form of the value
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (reporting_ || event->reason() == Qt::PopupFocusReason)
        return;
    reporting_ = true;
    const bool ok = billora::app::Protect(window(), [this] { UpdateRecord(); });
    reporting_ = false;
    if (!ok) {
        // Keep the user's text and bring them back to it.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        return;
    }
    if (!modified_)
        Load(); // the display form of the value
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && modified_) {
        // Back to the field's value; the key still reaches the window (its Cancel command).
        Load();
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
