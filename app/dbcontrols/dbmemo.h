#pragma once
// A multi-line box bound to one (long text) field; behaves like TDBEdit: the first change
// puts the cursor into edit state, the text is written back on leaving the box or before a
// post.  Tab moves the focus on; Enter starts a new line.

#include "app/dbcontrols/boundtext.h"

#include <QPlainTextEdit>

class TDataSource;

class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    void SetDataField(const QString& fieldName);
    QString DataField() const { return bound_.Link.FieldName(); }
    bool Modified() const { return bound_.Modified; }
    void UpdateRecord(); // throws what the field raises

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Load();
    void UserEdited();

    TBoundText bound_ { this, [this] { Load(); }, [this] { UpdateRecord(); } };
};
