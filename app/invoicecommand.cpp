#include "app/invoicecommand.h"

#include "app/frmmain.h"
#include "invoice_report/runinvoicereport.h"
#include "preview/rppreviewinterface.h"
#include "store/adotable.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace billora::app {

void InvoiceReportCommand(TfrmMain* form, bool preview)
{
    static const bool registered = [] {
        billora::preview::RegisterPreviewLayer();
        return true;
    }();
    (void)registered;
    const qint32 invoiceId = form->tableInvoice->FieldByName(u"InvoiceID"_s)->AsInteger();
    billora::InvoiceReport::RunInvoiceReport(*form->connDB, invoiceId, form->txtInvoiceTotal->text(), !preview);
}

} // namespace billora::app
