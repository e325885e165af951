// billora-report print: puts an invoice or a saved report file on a printer.
//   print --db FILE --invoice NUMBER [--printer NAME] [--copies N] [--pages A-B]
//     runs the printed invoice straight to the printer, as the main window's Print does;
//   print FILE.brp [--printer NAME] [--copies N] [--pages A-B]
//     prints the recorded pages of a report file.
// Without --printer the default printer prints.  Exit status: 0 handed to the printer,
// 1 error (no printer, unknown printer, unreadable file, missing invoice), 2 wrong usage.
#include "invoice_report/frmrptinvoice.h"
#include "invoice_report/runinvoicereport.h"
#include "platform/error.h"
#include "printing/printing.h"
#include "printing/qtprinter.h"
#include "report/model/report.h"
#include "report/pages/rpprinter.h"
#include "store/adoconnection.h"
#include "tools/report/command.h"
#include "tools/report/database.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

const char* const kUsage
    = "usage: billora-report print (--db FILE --invoice NUMBER | FILE.brp) [--printer NAME] "
      "[--copies N] [--pages A-B]\n";

struct PrintOptions {
    QString db, invoice, file, printer, copies, pages;
    int printerIndex = -1;
    int copyCount = 1;
    int firstPage = 0;
    int lastPage = 0;
};

// Reads the arguments; false (after the usage line) when they do not make a print command.
bool ParseArgs(const QStringList& args, PrintOptions& o, QTextStream& err)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = a == u"--db" ? &o.db
            : a == u"--invoice"        ? &o.invoice
            : a == u"--printer"        ? &o.printer
            : a == u"--copies"         ? &o.copies
            : a == u"--pages"          ? &o.pages
                                       : nullptr;
        if (target && i + 1 < args.size() && target->isEmpty()) {
            *target = args[++i];
        } else if (!target && !a.startsWith(u"--"_s) && o.file.isEmpty()) {
            o.file = a;
        } else {
            err << kUsage;
            return false;
        }
    }
    const bool invoice = !o.db.isEmpty() || !o.invoice.isEmpty();
    if (invoice == !o.file.isEmpty() || (invoice && (o.db.isEmpty() || o.invoice.isEmpty()))) {
        err << kUsage;
        return false;
    }
    if (!o.copies.isEmpty()) {
        bool ok = false;
        o.copyCount = o.copies.toInt(&ok);
        if (!ok || o.copyCount < 1 || o.copyCount > 999) {
            err << "billora-report: --copies takes a count from 1 to 999, not '" << o.copies << "'\n";
            return false;
        }
    }
    if (!o.pages.isEmpty()) {
        static const QRegularExpression range(u"^(\\d{1,6})-(\\d{1,6})$"_s);
        const QRegularExpressionMatch m = range.match(o.pages);
        if (m.hasMatch()) {
            o.firstPage = m.captured(1).toInt();
            o.lastPage = m.captured(2).toInt();
        }
        if (!m.hasMatch() || o.firstPage < 1 || o.lastPage < o.firstPage) {
            err << "billora-report: --pages takes a range of pages such as 2-3, not '" << o.pages << "'\n";
            return false;
        }
    }
    return true;
}

// The printer to use; throws when none is installed or the named one is not.
int ChoosePrinter(const QString& name)
{
    if (billora::printing::PrinterNames().isEmpty())
        throw ERpError(u"No printer is available"_s);
    if (name.isEmpty())
        return -1;
    const int index = billora::printing::IndexOfPrinter(name);
    if (index < 0)
        throw ERpError(u"There is no printer named '%1'; installed: %2"_s.arg(
            name, billora::printing::PrinterNames().join(u", "_s)));
    return index;
}

void PrintInvoice(const PrintOptions& o)
{
    bool numberOk = false;
    const qint64 number = o.invoice.toLongLong(&numberOk);
    if (!numberOk)
        throw EConvertError(u"The invoice number '%1' is not a whole number"_s.arg(o.invoice));
    TADOConnection connection;
    billora::tools::OpenInvoiceDatabase(connection, o.db);
    const std::optional<qint32> id = billora::InvoiceReport::FindInvoiceByNumber(connection, number);
    if (!id)
        throw EDatabaseError(u"There is no invoice with the number %1 in '%2'"_s.arg(number).arg(o.db));
    const QString total = billora::InvoiceReport::InvoiceTotalText(connection, *id);
    const auto form = std::make_unique<TfrmRptInvoice>();
    form->Open(connection, *id, total);
    TReportPrinterSettings& s = form->Report1->PrinterSettings;
    s.PrinterIndex = o.printerIndex;
    s.Copies = o.copyCount;
    s.FirstPage = o.firstPage;
    s.LastPage = o.lastPage;
    form->Report1->PrintReport();
}

void PrintFile(const PrintOptions& o)
{
    TRpPrinter printer;
    printer.LoadFromFile(o.file);
    printer.SetTitle(QFileInfo(o.file).completeBaseName());
    printer.SetPrinterIndex(o.printerIndex);
    printer.SetCopies(o.copyCount);
    printer.SetFirstPage(o.firstPage);
    printer.SetLastPage(o.lastPage);
    printer.PrintPages();
}

int RunPrint(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    PrintOptions o;
    if (!ParseArgs(args, o, err))
        return 2;
    try {
        billora::printing::InstallPrinting();
        o.printerIndex = ChoosePrinter(o.printer);
        if (o.file.isEmpty())
            PrintInvoice(o);
        else
            PrintFile(o);
        out << "printed on " << billora::printing::PrinterNameOfIndex(o.printerIndex) << '\n';
        return 0;
    } catch (const billora::Exception& e) {
        return billora::tools::CommandFailed(out, err, e);
    }
}

const bool registered = billora::tools::RegisterReportCommand({ "print",
    "print (--db FILE --invoice NUMBER | FILE.brp) [--printer NAME] [--copies N] [--pages A-B]  to a printer",
    RunPrint });

} // namespace
