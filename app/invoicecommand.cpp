/*
 * Handles the main window's invoice report command. Printing is handed to PrintInvoice. Preview
 * registers the preview layer once, then runs the invoice report on screen with the total the
 * Invoice page shows.
 */
#include "app/invoicecommand.h"

#include "app/frmmain.h"
#include "app/invoiceprint.h"
#include "invoice_report/runinvoicereport.h"
#include "preview/rppreviewinterface.h"
#include "store/adotable.h"
#include "store/field.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace billora::app {

void InvoiceReportCommand(TfrmMain* form, bool preview)
{
    if (!preview) {
        PrintInvoice(*form);
        return;
    }
    // The function-local static runs the registration only on the first preview.
    static const bool registered = [] {
        billora::preview::RegisterPreviewLayer();
        return true;
    }();
    (void)registered;
    TField* id = form->tableInvoice->FieldByName(u"InvoiceID"_s);
    // An invoice whose InvoiceID is still null is reported as invoice 0.
    const qint32 invoiceId = id->IsNull() ? 0 : id->AsInteger();
    billora::InvoiceReport::RunInvoiceReport(*form->connDB, invoiceId, form->txtInvoiceTotal->text(), false);
}

} // namespace billora::app
