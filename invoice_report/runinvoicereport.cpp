/*
 * Runs the invoice report for one invoice, either through the engine (print or preview) or
 * recorded into pages, and answers two questions with queries of its own: the invoice total text
 * and the invoice with a given number. Both report entries build a TfrmRptInvoice, Open it on the
 * caller's connection and then hand Report1 to the engine. The unique_ptr discards the form when
 * the function leaves, also when Open or the engine throws.
 */
#include "invoice_report/runinvoicereport.h"

#include "invoice_report/frmrptinvoice.h"
#include "platform/error.h"
#include "report/model/report.h"
#include "report/pages/rpprinter.h"
#include "store/adoconnection.h"
#include "store/adoquery.h"
#include "store/field.h"
#include "store/invoicedb.h"
#include "store/money.h"

using namespace Qt::Literals::StringLiterals;

namespace billora::InvoiceReport {

void RunInvoiceReport(TADOConnection& connection, qint32 invoiceId, const QString& totalText, bool ToPrinter)
{
    const auto form = std::make_unique<TfrmRptInvoice>();
    form->Open(connection, invoiceId, totalText);
    if (ToPrinter)
        form->Report1->PrintReport();
    else
        form->Report1->PreviewReport();
}

std::unique_ptr<TRpPrinter> RecordInvoiceReport(
    TADOConnection& connection, qint32 invoiceId, const QString& totalText)
{
    const auto form = std::make_unique<TfrmRptInvoice>();
    form->Open(connection, invoiceId, totalText);
    TReport* report = form->Report1;
    // The recorder the preview entry makes, minus the window: same settings, recorded pages.
    report->SetPrinter(std::make_unique<TRpPrinter>(
        report->PrinterSettings.UseStandardprinter, report->PrinterSettings.MemoryLimit));
    report->Printer()->SetDestination(TRpPrinter::ToPages);
    report->Printer()->SetTitle(report->ReportTitle);
    // CreateReport(false) generates the pages into the new recorder. TakePrinter moves the
    // recorder out of the report, so it outlives the form destroyed on return.
    report->CreateReport(false);
    return report->TakePrinter();
}

QString InvoiceTotalText(TADOConnection& connection, qint32 invoiceId, const QLocale& locale)
{
    // As the Invoice page: both totals queries, plus Misc., less the discount.
    qint64 sections[2] = { 0, 0 };
    // Each section runs its own totals query. An empty or null Total leaves that section at 0, so
    // an invoice without lines adds nothing.
    for (const auto section : { InvoiceDb::Section::Products, InvoiceDb::Section::Expenses }) {
        TADOQuery query;
        query.SetConnection(&connection);
        InvoiceDb::SetupTotalsQuery(query, section);
        query.Parameters().ParamByName(u"InvoiceID"_s).SetValue(invoiceId);
        query.Open();
        if (auto* sum = dynamic_cast<TBCDField*>(query.FieldByName(u"Total"_s)); sum && !sum->IsNull())
            sections[section == InvoiceDb::Section::Products ? 0 : 1] = sum->AsMoney();
    }
    TADOQuery invoice;
    invoice.SetConnection(&connection);
    invoice.SetSQL(
        QStringList { u"select MiscPlus, Discount from Invoices"_s, u"where InvoiceID = :InvoiceID"_s });
    invoice.Parameters().ParamByName(u"InvoiceID"_s).SetValue(invoiceId);
    invoice.Open();
    // Misc and discount start at 0, so an invoice with no row (id 0) still gets a total. An empty
    // value from MoneyOf or from InvoiceTotal ends in EConvertError.
    std::optional<qint64> misc = 0, discount = 0;
    if (!invoice.IsEmpty()) {
        misc = InvoiceDb::MoneyOf(invoice.FieldByName(u"MiscPlus"_s));
        discount = InvoiceDb::MoneyOf(invoice.FieldByName(u"Discount"_s));
    }
    const std::optional<qint64> total = misc && discount
        ? InvoiceDb::InvoiceTotal(sections[0], sections[1], *misc, *discount)
        : std::nullopt;
    if (!total)
        throw EConvertError(u"The invoice total is out of range"_s);
    QString text = Money::ToFixed2(*total);
    // Only the dot is swapped for the locale's separator and no grouping is added: 1234.50 becomes
    // 1234,50 in a comma locale.
    text.replace(u'.', locale.decimalPoint());
    return text;
}

std::optional<qint32> FindInvoiceByNumber(TADOConnection& connection, qint64 number)
{
    TADOQuery query;
    query.SetConnection(&connection);
    query.SetSQL(QStringList {
        u"select InvoiceID from Invoices"_s, u"where InvoiceNum = :InvoiceNum"_s, u"order by InvoiceID"_s });
    query.Parameters().ParamByName(u"InvoiceNum"_s).SetValue(number);
    query.Open();
    if (query.IsEmpty())
        return std::nullopt;
    return query.FieldByName(u"InvoiceID"_s)->AsInteger();
}

} // namespace billora::InvoiceReport
