#pragma once
// The invoice command: RunInvoiceReport builds the report form on the program's connection,
// points its cursors at one invoice, copies the invoice total text into the report and hands
// the report to the engine; the form is discarded afterwards in every case, also when the
// engine or a cursor raised.
//
// The invoice total is never summed here: it is the text the caller shows (the Invoice page's
// figure, fixed notation with two decimals), so the printed total is exactly what the user
// saw.  InvoiceTotalText computes that figure the way the Invoice page does, for callers
// without a main window (the tools).
//
// Failure: EDatabaseError from the cursors (closed connection, missing table), ERpError and
// EInOutError from the engine and the recorder, all passed on after the form is discarded.

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>

class TADOConnection;
class TRpPrinter;

namespace billora::InvoiceReport {

// The preview (ToPrinter false) or print (true) of invoice `invoiceId` (0: an invoice not yet
// saved, which prints with an empty detail band and no lines).  The preview returns when its
// window closes; it needs the preview layer registered (TRpPrinter::SetPreviewInterfaceClass),
// else ERpError.  Printing without an installed printer does nothing, as the engine does.
void RunInvoiceReport(TADOConnection& connection, qint32 invoiceId, const QString& totalText, bool ToPrinter);

// The same run recorded into pages without any window, exactly as the preview records them.
// The recorder (Finished, its pages ready for PageImage / SaveToFile) belongs to the caller.
std::unique_ptr<TRpPrinter> RecordInvoiceReport(
    TADOConnection& connection, qint32 invoiceId, const QString& totalText);

// The invoice total as the Invoice page shows it: the products total plus the expenses total
// of the two totals queries for `invoiceId`, plus the invoice's MiscPlus, less its Discount,
// with the locale's decimal separator and no grouping ("1234.50"; "0.00" for an invoice
// without lines or amounts).  Throws EConvertError when the sum is out of range.
QString InvoiceTotalText(TADOConnection& connection, qint32 invoiceId, const QLocale& locale = QLocale());

// The InvoiceID of the first row of Invoices (in table order) whose InvoiceNum is `number`;
// none when there is no such row.
std::optional<qint32> FindInvoiceByNumber(TADOConnection& connection, qint64 number);

} // namespace billora::InvoiceReport
