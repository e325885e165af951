#pragma once
// TRpEvElementDataField: the value of one field of a record cursor's current record.
// Keeps the cursor (weakly: a freed cursor gives an error value) and the field's index; the
// field object is fetched again by index on every computation because a cursor without
// declared fields makes new field objects each time it opens.

#include "report/expr/rpevelement.h"

#include <QPointer>

#include "store/dataset.h"

class TField;

class TRpEvElementDataField final : public TRpEvElement {
public:
    TRpEvElementDataField(TDataSet* cursor, TField* field);
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override;

    // The value of a field by its class: text fields evString; integer fields evInteger;
    // float and money fields evFloat; boolean fields evBoolean; date-time fields evString
    // with the field's text; any other class "Field %s is of unknown type".
    static TRpEvValue FieldValue(const TField& field);

    QPointer<TDataSet> Cursor;
    int FieldIndex = -1;
    QString FieldName;
};
