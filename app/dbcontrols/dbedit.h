#pragma once
// A single-line edit box bound to one field.  It shows the current record's value, puts the
// cursor into edit state on the first change the user makes (the data source's AutoEdit),
// and writes its text back into the field when the user leaves it or when the cursor asks
// for pending editor text (before a post).  Text the field refuses (a money box holding
// "abc") is reported and stays in the box, which keeps the focus.

#include "app/dbcontrols/boundtext.h"

#include <QLineEdit>

class TDataSource;

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return bound_.Link.DataSource(); }
    void SetDataField(const QString& fieldName);
    QString DataField() const { return bound_.Link.FieldName(); }

    // The text differs from the field's value (typed but not yet written back).
    bool Modified() const { return bound_.Modified; }

    // Writes the text into the field when it was changed.  Throws what the field raises.
    void UpdateRecord();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void UserEdited(const QString& text);

    TBoundText bound_ { this, [this] { Load(); }, [this] { UpdateRecord(); } };
};
