// billora-report export --db FILE --invoice NUMBER --format EXT --out FILE: the printed invoice
// with that number saved through one of the writers the invoice report offers, exactly as the
// preview's Save does it: the invoice is recorded as the preview records it, then the report
// runs again with the writer attached.  The total is the Invoice page's figure.
//
// The formats are the export filters the invoice report's filter components register, chosen
// by extension (pdf, txt, ...): a writer that registers joins the command by itself.
//
// Safe: the writers write to a temporary file beside the target and replace it only when
// complete, so on any failure an existing file stays as it was and no half file is left.
// Failures print "billora-report: <message naming the file and the reason>", exit status 1.
#include "invoice_report/frmrptinvoice.h"
#include "invoice_report/runinvoicereport.h"
#include "platform/error.h"
#include "report/export/rpexportfilterlibrary.h"
#include "report/model/report.h"
#include "report/pages/rpprinter.h"
#include "store/adoconnection.h"
#include "tools/report/command.h"
#include "tools/report/database.h"

#include <QTextStream>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace {

const char* const kUsage
    = "usage: billora-report export --db FILE --invoice NUMBER --format pdf|txt|htm|rtf|xls --out FILE\n";

// The 1-based save-dialog index of the filter with that extension, as the save dialog counts
// (1 is the report file); 0 when none has it.
int FilterIndexOf(const QString& format)
{
    const auto& filters = ExportFilterLibrary().Filters();
    for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i]->Extension.compare(format, Qt::CaseInsensitive) == 0)
            return int(i) + 2;
    return 0;
}

QString KnownFormats()
{
    QStringList names;
    for (const auto& entry : ExportFilterLibrary().Filters())
        names.append(entry->Extension.toLower());
    return names.join(u", "_s);
}

int RunExport(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString db, invoice, format, target;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* value = a == u"--db" ? &db
            : a == u"--invoice"       ? &invoice
            : a == u"--format"        ? &format
            : a == u"--out"           ? &target
                                      : nullptr;
        if (!value || i + 1 >= args.size() || !value->isEmpty()) {
            err << kUsage;
            return 2;
        }
        *value = args[++i];
    }
    if (db.isEmpty() || invoice.isEmpty() || format.isEmpty() || target.isEmpty()) {
        err << kUsage;
        return 2;
    }
    bool numberOk = false;
    const qint64 number = invoice.toLongLong(&numberOk);
    if (!numberOk) {
        err << "billora-report: the invoice number '" << invoice << "' is not a whole number\n";
        return 2;
    }
    // A file size limit must fail the write (and so keep the old file), not kill the process
    // halfway through it.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        // The form's filter components register the formats while it exists.
        const auto form = std::make_unique<TfrmRptInvoice>();
        const int filterIndex = FilterIndexOf(format);
        if (filterIndex == 0)
            throw ERpError(
                u"Cannot write '%1': unknown format '%2' (known: %3)"_s.arg(target, format, KnownFormats()));
        TADOConnection connection;
        billora::tools::OpenInvoiceDatabase(connection, db);
        const std::optional<qint32> id = billora::InvoiceReport::FindInvoiceByNumber(connection, number);
        if (!id)
            throw EDatabaseError(u"There is no invoice with the number %1 in '%2'"_s.arg(number).arg(db));
        const QString total = billora::InvoiceReport::InvoiceTotalText(connection, *id);
        form->Open(connection, *id, total);
        TReport* report = form->Report1;
        // The preview's recording first, as the Save command finds it ...
        report->SetPrinter(std::make_unique<TRpPrinter>(
            report->PrinterSettings.UseStandardprinter, report->PrinterSettings.MemoryLimit));
        report->Printer()->SetDestination(TRpPrinter::ToPages);
        report->Printer()->SetTitle(report->ReportTitle);
        report->CreateReport(false);
        // ... then the run into the writer.
        try {
            ExportThroughLibrary(ExportFilterLibrary(), filterIndex, target,
                [report](TRpExportFilter* filter) { report->ExportToFilter(filter); });
        } catch (const billora::Exception& e) {
            // Every failure of the writing step names the file it was for.
            if (e.Message().contains(target))
                throw;
            throw ERpError(u"Cannot write '%1': %2"_s.arg(target, e.Message()));
        }
        out << target << '\n';
        return 0;
    } catch (const billora::Exception& e) {
        return billora::tools::CommandFailed(out, err, e);
    }
}

const bool registered = billora::tools::RegisterReportCommand({ "export",
    "export --db FILE --invoice NUMBER --format pdf|txt|htm|rtf|xls --out FILE  the printed invoice as a "
    "file",
    RunExport });

} // namespace
