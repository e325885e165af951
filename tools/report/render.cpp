// billora-report render --db FILE --invoice NUMBER (--brp OUT.brp | --png OUTDIR [--dpi N]):
// the printed invoice with that number, recorded without a window exactly as the preview
// records it (the total is the Invoice page's figure), saved as a report file or as one PNG
// image per page.
#include "invoice_report/runinvoicereport.h"
#include "platform/error.h"
#include "platform/paintercanvas.h"
#include "report/pages/rpprinter.h"
#include "store/adoconnection.h"
#include "store/invoicedb.h"
#include "tools/report/command.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

const char* const kUsage
    = "usage: billora-report render --db FILE --invoice NUMBER (--brp OUT.brp | --png OUTDIR [--dpi N])\n";

// Pages larger than this would need gigabytes of memory: refuse them rather than try.
constexpr qint64 kMaxPixels = 200'000'000;

void WritePngPages(TRpPrinter& printer, const QString& outDir, double dpi, QTextStream& out)
{
    if (!QDir().mkpath(outDir))
        throw EInOutError(u"Cannot create the folder '%1'"_s.arg(outDir));
    for (int n = 1; n <= printer.PageCount(); ++n) {
        const auto page = printer.PageImage(n);
        const double sx = dpi / page->DpiX();
        const double sy = dpi / page->DpiY();
        const qint64 w = qMax<qint64>(1, qRound64(page->Width() * sx));
        const qint64 h = qMax<qint64>(1, qRound64(page->Height() * sy));
        if (w * h > kMaxPixels)
            throw EInOutError(
                u"Page %1 would be %2 x %3 pixels at %4 dpi, too large to render"_s.arg(n).arg(w).arg(h).arg(
                    dpi));
        QImage image(int(w), int(h), QImage::Format_RGB32);
        if (image.isNull())
            throw EInOutError(u"Not enough memory for page %1 at %2 dpi"_s.arg(n).arg(dpi));
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.scale(sx, sy);
            billora::PainterCanvas canvas(painter, page->DpiX(), page->DpiY());
            page->Play(canvas);
        }
        const QString name = QDir(outDir).filePath(u"page-%1.png"_s.arg(n, 3, 10, QLatin1Char('0')));
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
            throw EInOutError(u"Cannot write '%1': %2"_s.arg(name, file.errorString()));
        out << name << '\n';
    }
}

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
        if (a == u"--dpi") {
            bool ok = false;
            dpi = i + 1 < args.size() ? args[i + 1].toDouble(&ok) : 0;
            if (!ok || dpi < 1 || dpi > 2400) {
                err << "billora-report: --dpi wants a resolution from 1 to 2400\n";
                return 2;
            }
            dpiGiven = true;
            ++i;
        } else if (target && i + 1 < args.size() && target->isEmpty()) {
            *target = args[++i];
        } else {
            err << kUsage;
            return 2;
        }
    }
    bool numberOk = false;
    const qint64 number = invoice.toLongLong(&numberOk);
    if (db.isEmpty() || invoice.isEmpty() || brp.isEmpty() == png.isEmpty() || (dpiGiven && png.isEmpty())) {
        err << kUsage;
        return 2;
    }
    if (!numberOk) {
        err << "billora-report: the invoice number '" << invoice << "' is not a whole number\n";
        return 2;
    }
    try {
        // The connection never creates a file; say plainly which one is missing.
        if (!QFileInfo(db).isFile())
            throw EInOutError(u"The database file '%1' does not exist"_s.arg(db));
        TADOConnection connection;
        // The program's connection string, naming this file instead of invoice_db.mdb.
        const QString file = QFileInfo(db).absoluteFilePath();
        if (file.contains(u';'))
            throw EInOutError(u"The database file name '%1' may not contain ';'"_s.arg(db));
        connection.SetConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source="_s + file
            + u";Mode=Share Deny None;Persist Security Info=False;"_s);
        connection.Open();
        const std::optional<qint32> id = billora::InvoiceReport::FindInvoiceByNumber(connection, number);
        if (!id)
            throw EDatabaseError(u"There is no invoice with the number %1 in '%2'"_s.arg(number).arg(db));
        const QString total = billora::InvoiceReport::InvoiceTotalText(connection, *id);
        const std::unique_ptr<TRpPrinter> pages
            = billora::InvoiceReport::RecordInvoiceReport(connection, *id, total);
        if (!brp.isEmpty()) {
            pages->SaveToFile(brp);
            out << brp << '\n';
        } else {
            WritePngPages(*pages, png, dpi, out);
        }
        return 0;
    } catch (const billora::Exception& e) {
        out.flush();
        err << "billora-report: " << e.Message() << '\n';
        return 1;
    }
}

const bool registered = billora::tools::RegisterReportCommand({ "render",
    "render --db FILE --invoice NUMBER (--brp OUT.brp | --png OUTDIR [--dpi N])  the printed invoice",
    RunRender });

} // namespace
