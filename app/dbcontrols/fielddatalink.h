#pragma once
// The link between one bound control and one field of a data source's cursor.  The control
// hands in callbacks; the link calls them synchronously from inside the cursor operation
// that causes them.  Owned by its control.

#include "store/datasource.h"

#include <QString>
#include <functional>

class TField;

class TFieldDataLink : public TDataLink {
public:
    void SetFieldName(const QString& name) { fieldName_ = name; }
    QString FieldName() const { return fieldName_; }

    // The bound field, nullptr while the cursor is closed or has no such field.
    TField* Field() const;
    // The cursor is in edit or insert state.
    bool Editing() const;
    // The field may be written by the user (cursor and field not read-only).
    bool CanModify() const;

    std::function<void()> OnDataChange; // show the field's value again
    std::function<void()> OnEditingChange; // the cursor's state changed
    std::function<void()> OnUpdateData; // write pending editor text into the field now

protected:
    void ActiveChanged() override { Call(OnDataChange); }
    void DataSetChanged() override { Call(OnDataChange); }
    void DataSetScrolled() override { Call(OnDataChange); }
    void RecordChanged(TField* field) override;
    void EditingChanged() override { Call(OnEditingChange); }
    void UpdateData() override { Call(OnUpdateData); }

private:
    static void Call(const std::function<void()>& f)
    {
        if (f)
            f();
    }
    QString fieldName_;
};
