#include "report/expr/rpevdatafield.h"

#include "platform/error.h"
#include "store/field.h"

#include <exception>

using namespace Qt::Literals::StringLiterals;

TRpEvElementDataField::TRpEvElementDataField(TDataSet* cursor, TField* field)
    : Cursor(cursor)
    , FieldIndex(field->Index())
    , FieldName(field->FieldName())
{
}

TRpEvValue TRpEvElementDataField::FieldValue(const TField& field)
{
    // Memo fields hold text too, so they read as strings like the short text fields.
    if (dynamic_cast<const TStringField*>(&field) || dynamic_cast<const TMemoField*>(&field))
        return TRpEvValue::String(field.AsString());
    if (dynamic_cast<const TIntegerField*>(&field))
        return TRpEvValue::Integer(field.AsInteger());
    if (dynamic_cast<const TBCDField*>(&field) || dynamic_cast<const TFloatField*>(&field))
        return TRpEvValue::Float(field.AsFloat());
    if (dynamic_cast<const TBooleanField*>(&field))
        return TRpEvValue::Boolean(field.AsBoolean());
    if (dynamic_cast<const TDateTimeField*>(&field))
        return TRpEvValue::String(field.AsString());
    return TRpEvValue::Error(u"Field %1 is of unknown type"_s.arg(field.FieldName()));
}

void TRpEvElementDataField::Compute(TRpFiFo&, TRpEvValue& Value)
{
    // A cursor freed, closed or reopened with other columns since compiling must not crash a
    // report: it reads as an error value like every other failure here.
    TDataSet* cursor = Cursor.data();
    if (!cursor) {
        Value = TRpEvValue::Error(u"Field '%1' not found"_s.arg(FieldName));
        return;
    }
    try {
        TField* field = FieldIndex < cursor->FieldCount() ? cursor->Fields(FieldIndex) : nullptr;
        if (!field || field->FieldName().compare(FieldName, Qt::CaseInsensitive) != 0)
            field = cursor->FindField(FieldName);
        if (!field) {
            Value = TRpEvValue::Error(u"Field '%1' not found"_s.arg(FieldName));
            return;
        }
        Value = FieldValue(*field);
    } catch (const billora::Exception& e) {
        Value = TRpEvValue::Error(e.Message());
    } catch (const std::exception& e) {
        Value = TRpEvValue::Error(QString::fromUtf8(e.what()));
    }
}
