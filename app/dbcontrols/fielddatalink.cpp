#include "app/dbcontrols/fielddatalink.h"

#include "store/dataset.h"
#include "store/field.h"

TField* TFieldDataLink::Field() const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || fieldName_.isEmpty())
        return nullptr;
    return ds->FindField(fieldName_);
}

bool TFieldDataLink::Editing() const
{
    TDataSet* ds = DataSet();
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

bool TFieldDataLink::CanModify() const
{
    TField* f = Field();
    return f && !f->ReadOnly() && !f->Calculated() && f->DataSet()->CanModify();
}

void TFieldDataLink::RecordChanged(TField* field)
{
    if (!field || field->FieldName().compare(fieldName_, Qt::CaseInsensitive) == 0)
        Call(OnDataChange);
}
