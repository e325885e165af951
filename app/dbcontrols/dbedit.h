#pragma once
// A single-line edit box bound to one field.  It shows the current record's value, puts the
// cursor into edit state on the first change the user makes (the data source's AutoEdit),
// and writes its text back into the field when the user leaves it or when the cursor asks
// for pending editor text (before a post).  Text the field refuses (a money box holding
// "abc") is reported and stays in the box, which keeps the focus.

#include "app/dbcontrols/fielddatalink.h"

#include <QLineEdit>

class TDataSource;

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataField(const QString& fieldName);
    QString DataField() const { return link_.FieldName(); }

    // The text differs from the field's value (typed but not yet written back).
    bool Modified() const { return modified_; }

    // Writes the text into the field when it was changed.  Throws what the field raises.
    void UpdateRecord();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void UserEdited(const QString& text);

    TFieldDataLink link_;
    bool modified_ = false;
    bool loading_ = false;
    bool reporting_ = false;
};
