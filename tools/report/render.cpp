// billora-report render --db FILE --invoice NUMBER (--brp OUT.brp | --png OUTDIR [--dpi N]):
// the printed invoice with that number, recorded without a window exactly as the preview
// records it (the total is the Invoice page's figure), saved as a report file or as one PNG
// image per page.
#include "invoice_report/runinvoicereport.h"
#include "platform/error.h"
#include "report/pages/rpprinter.h"
#include "store/adoconnection.h"
#include "store/invoicedb.h"
#include "tools/report/command.h"
#include "tools/report/database.h"
#include "tools/report/pngpages.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

const char* const kUsage
    = "usage: billora-report render --db FILE --invoice NUMBER (--brp OUT.brp | --png OUTDIR [--dpi N])\n";

// Collects the options, requires exactly one of --brp or --png and allows --dpi only with --png,
// then records the invoice from the database and writes either one report file or one PNG per
// page.
int RunRender(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString db, invoice, brp, png;
    double dpi = 96;
    bool dpiGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = a == u"--db" ? &db
            : a == u"--invoice"        ? &invoice
            : a == u"--brp"            ? &brp
            : a == u"--png"            ? &png
                                       : nullptr;
        // --dpi is not in the table above, so it is matched first, and ReadDpiOption moves i past
        // its value.
        if (a == u"--dpi") {
            if (!billora::tools::ReadDpiOption(args, i, dpi, err))
                return 2;
            dpiGiven = true;
        } else if (target && i + 1 < args.size() && target->isEmpty()) {
            *target = args[++i];
        } else {
            // An unknown argument, an option without a value or an option given twice all end up
            // here.
            err << kUsage;
            return 2;
        }
    }
    bool numberOk = false;
    // The number is parsed before the usage check but only judged after it, so a missing --invoice
    // reports usage rather than a bad number.
    const qint64 number = invoice.toLongLong(&numberOk);
    // Comparing the two emptinesses rejects both --brp and --png together as well as neither of
    // them.
    if (db.isEmpty() || invoice.isEmpty() || brp.isEmpty() == png.isEmpty() || (dpiGiven && png.isEmpty())) {
        err << kUsage;
        return 2;
    }
    if (!numberOk) {
        err << "billora-report: the invoice number '" << invoice << "' is not a whole number\n";
        return 2;
    }
    try {
        TADOConnection connection;
        billora::tools::OpenInvoiceDatabase(connection, db);
        const std::optional<qint32> id = billora::InvoiceReport::FindInvoiceByNumber(connection, number);
        if (!id)
            throw EDatabaseError(u"There is no invoice with the number %1 in '%2'"_s.arg(number).arg(db));
        const QString total = billora::InvoiceReport::InvoiceTotalText(connection, *id);
        // The recorded pages come back as an owned printer that is freed when the try block ends.
        const std::unique_ptr<TRpPrinter> pages
            = billora::InvoiceReport::RecordInvoiceReport(connection, *id, total);
        if (!brp.isEmpty()) {
            pages->SaveToFile(brp);
            out << brp << '\n';
        } else {
            billora::tools::WritePngPages(*pages, png, dpi, out);
        }
        return 0;
    } catch (const billora::Exception& e) {
        return billora::tools::CommandFailed(out, err, e);
    }
}

// The flag exists only so this initializer registers the command before main reads the list.
const bool registered = billora::tools::RegisterReportCommand({ "render",
    "render --db FILE --invoice NUMBER (--brp OUT.brp | --png OUTDIR [--dpi N])  the printed invoice",
    RunRender });

} // namespace
