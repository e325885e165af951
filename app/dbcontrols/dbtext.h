#pragma once
// A label bound to one field: shows the current record's display text (the field's display
// mask applied), empty while the cursor is closed or has no such field.

#include "app/dbcontrols/fielddatalink.h"

#include <QLabel>

class TDataSource;

class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    void SetDataField(const QString& fieldName);
    QString DataField() const { return link_.FieldName(); }

private:
    void Load();
    TFieldDataLink link_;
};
