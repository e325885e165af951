#include "app/invoicefields.h"

#include "app/dbcontrols/dbgrid.h"
#include "store/dataset.h"
#include "store/field.h"
#include "store/money.h"

using namespace Qt::Literals::StringLiterals;

namespace billora::app {

void DeclareLineFields(
    TDataSet* lines, const QString& idField, const QString& refField, const QString& nameField)
{
    lines->AddField<TAutoIncField>(idField);
    lines->AddField<TIntegerField>(u"InvoiceID"_s);
    lines->AddField<TIntegerField>(refField);
    lines->AddField<TWideStringField>(nameField);
    lines->AddField<TBCDField>(u"Cost"_s)->SetDisplayFormat(u"#0.00"_s);
    lines->AddField<TBCDField>(u"Tax"_s)->SetDisplayFormat(u"#0.00"_s);
    lines->AddField<TBCDField>(u"Quantity"_s);
    lines->AddField<TBCDField>(u"Total"_s, fkCalculated)->SetDisplayFormat(u"#0.00"_s);
}

void AddLineColumns(TDBGrid* grid, const QString& nameField, const QString& nameTitle)
{
    const Qt::Alignment centred = Qt::AlignCenter;
    grid->AddColumn(nameField, nameTitle, 320, true, centred);
    grid->AddColumn(u"Cost"_s, u"Cost"_s, 90, false, centred);
    grid->AddColumn(u"Quantity"_s, u"Quantity"_s, 90, false, centred);
    grid->AddColumn(u"Tax"_s, u"Tax %"_s, 90, false, centred);
    grid->AddColumn(u"Total"_s, u"Total"_s, 90, false, centred);
}

void CalcLineTotal(TDataSet* lines)
{
    auto* cost = dynamic_cast<TBCDField*>(lines->FieldByName(u"Cost"_s));
    auto* quantity = dynamic_cast<TBCDField*>(lines->FieldByName(u"Quantity"_s));
    auto* tax = dynamic_cast<TBCDField*>(lines->FieldByName(u"Tax"_s));
    auto* total = dynamic_cast<TBCDField*>(lines->FieldByName(u"Total"_s));
    if (!cost || !quantity || !tax || !total || cost->IsNull() || quantity->IsNull() || tax->IsNull())
        return;
    // The same exact rule the totals queries sum, so a line and its section always agree.
    if (const auto value = billora::Money::LineTotal(cost->AsMoney(), quantity->AsMoney(), tax->AsMoney()))
        total->SetAsMoney(*value);
}

} // namespace billora::app
