/*
 * Prints the value of a record cursor's field on the current record, through the text printing of
 * the label base. Blob fields become Lines and other fields become the caption. BeginRun turns the
 * field name into an index and a memo flag. PrintAt and GetExpandedHeight refresh the text from
 * the field. EndRun clears both and puts the field name back as the caption.
 */
#include "report/controls/rpdbtext.h"

#include "platform/error.h"
#include "platform/numformat.h"
#include "report/controls/rpprintcontext_p.h"
#include "store/dataset.h"
#include "store/field.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

TRpDBText::TRpDBText(QObject* owner)
    : TRpCustomLabel(owner)
{
}

void TRpDBText::SetDataField(const QString& f)
{
    dataField_ = f;
    SetCaption(f);
}

bool TRpDBText::IsCaptionBased() const
{
    return !isMemo_;
}

void TRpDBText::BeginRun()
{
    TRpCustomLabel::BeginRun();
    fieldIndex_ = -1;
    isMemo_ = false;
    if (TField* field = billora::ResolveField(dataSet_, dataField_)) {
        // Only the index is kept, and CurrentField looks the field up again by it each time.
        fieldIndex_ = field->Index();
        isMemo_ = dynamic_cast<TBlobField*>(field) != nullptr;
        if (isMemo_)
            SetPrintCaption(QString());
    }
}

void TRpDBText::EndRun()
{
    TRpCustomLabel::EndRun();
    fieldIndex_ = -1;
    isMemo_ = false;
    // Outside a run the caption shows the field name, or the control's Name when no field is set.
    SetCaption(dataField_.isEmpty() ? Name() : dataField_);
}

TField* TRpDBText::CurrentField() const
{
    if (!dataSet_ || fieldIndex_ < 0 || fieldIndex_ >= dataSet_->FieldCount())
        return nullptr;
    return dataSet_->Fields(fieldIndex_);
}

void TRpDBText::GetFieldString(QString& Text)
{
    Text.clear();
    TField* field = CurrentField();
    if (!field)
        return;
    try {
        // Blob text is taken whole and ignores the mask, and a string field, or any field when the
        // mask is empty, uses its display text.
        if (dynamic_cast<TBlobField*>(field)) {
            Text = field->AsString();
            return;
        }
        if (mask_.isEmpty() || dynamic_cast<TStringField*>(field)) {
            Text = field->DisplayText();
            return;
        }
        const QLocale locale;
        if (auto* money = dynamic_cast<TBCDField*>(field))
            // Money is formatted from its exact value: a float would round 2.345 down.
            Text = billora::FormatMoneyMask(mask_, money->AsMoney(), locale);
        else if (dynamic_cast<TIntegerField*>(field) || dynamic_cast<TFloatField*>(field))
            Text = billora::FormatFloatMask(mask_, field->AsFloat(), locale);
        else if (dynamic_cast<TDateTimeField*>(field))
            Text = field->IsNull() ? QString() : locale.toString(field->AsDateTime(), mask_);
        else
            Text = field->DisplayText();
    } catch (const billora::Exception&) {
        // Only billora::Exception is caught here, and the control then prints nothing for this
        // record.
        Text.clear();
    }
}

void TRpDBText::LoadFieldText()
{
    QString text;
    GetFieldString(text);
    if (isMemo_) {
        SetLines(billora::SplitTextLines(text));
        SetPrintCaption(QString());
    } else {
        SetPrintCaption(text);
    }
}

void TRpDBText::PrintAt(int OffsetX, int OffsetY)
{
    // A continuation on the next page prints the text it started with.
    if (PrintFinished())
        LoadFieldText();
    PrintText(OffsetX, OffsetY);
}

void TRpDBText::GetExpandedHeight(int& Height)
{
    LoadFieldText();
    FormatLines();
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    ctx.canvas->SetFont(Font());
    // Example: three formatted lines with a "W" 14 pixels high give 42. Loading and formatting
    // here also set the text that PrintAt will print.
    Height = int(FormattedLines().size()) * ctx.canvas->TextExtent(u"W"_s).height();
}
