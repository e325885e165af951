#include "app/invoiceprint.h"

#include "app/frmmain.h"
#include "invoice_report/runinvoicereport.h"
#include "platform/error.h"
#include "printing/qtprinter.h"
#include "store/adotable.h"
#include "store/field.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace billora::app {

void PrintInvoice(TfrmMain& form)
{
    // The engine prints nothing without a printer; the user is told why instead.
    if (billora::printing::PrinterNames().isEmpty())
        throw ERpError(u"No printer is available"_s);
    TField* id = form.tableInvoice->FieldByName(u"InvoiceID"_s);
    const qint32 invoiceId = id->IsNull() ? 0 : id->AsInteger();
    billora::InvoiceReport::RunInvoiceReport(*form.connDB, invoiceId, form.txtInvoiceTotal->text(), true);
}

} // namespace billora::app
