/*
 * Renders recorded pages to PNG files and reads the --dpi option the commands share. For each page
 * it scales from the page's own resolution to the requested one, refuses sizes over the pixel
 * limit, and plays the page onto a white image through PainterCanvas. Each image is saved through
 * QSaveFile and its name printed. Any failure throws EInOutError, and files already written for
 * earlier pages stay.
 */
#include "tools/report/pngpages.h"

#include "platform/error.h"
#include "platform/paintercanvas.h"
#include "report/pages/rpprinter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace billora::tools {

namespace {

// Pages larger than this would need gigabytes of memory: refuse them rather than try.
constexpr qint64 kMaxPixels = 200'000'000;

} // namespace

// A missing or unparsable value leaves dpi at 0 and fails, and dpi is overwritten even then. On
// success i lands on the value, so "--dpi 300" read at i=3 leaves i=4 and the caller's loop goes
// on at 5.
bool ReadDpiOption(const QStringList& args, int& i, double& dpi, QTextStream& err)
{
    bool ok = false;
    dpi = i + 1 < args.size() ? args[i + 1].toDouble(&ok) : 0;
    if (!ok || dpi < 1 || dpi > 2400) {
        err << "billora-report: --dpi wants a resolution from 1 to 2400\n";
        return false;
    }
    ++i;
    return true;
}

void WritePngPages(TRpPrinter& printer, const QString& outDir, double dpi, QTextStream& out)
{
    if (!QDir().mkpath(outDir))
        throw EInOutError(u"Cannot create the folder '%1'"_s.arg(outDir));
    for (int n = 1; n <= printer.PageCount(); ++n) {
        const auto page = printer.PageImage(n);
        // For a page recorded at 300 dpi drawn at 96, sx is 0.32, so a 2480-pixel width becomes
        // qRound64(793.6) = 794.
        const double sx = dpi / page->DpiX();
        const double sy = dpi / page->DpiY();
        const qint64 w = qMax<qint64>(1, qRound64(page->Width() * sx));
        const qint64 h = qMax<qint64>(1, qRound64(page->Height() * sy));
        // The product is taken in 64 bits, and since w*h stays at most 200,000,000 both sides also
        // fit the int casts below.
        if (w * h > kMaxPixels)
            throw EInOutError(
                u"Page %1 would be %2 x %3 pixels at %4 dpi, too large to render"_s.arg(n).arg(w).arg(h).arg(
                    dpi));
        QImage image(int(w), int(h), QImage::Format_RGB32);
        if (image.isNull())
            throw EInOutError(u"Not enough memory for page %1 at %2 dpi"_s.arg(n).arg(dpi));
        // Dots per metre come from dpi over metres per inch: 96 / 0.0254 is about 3779.5, which
        // rounds to 3780.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.scale(sx, sy);
            PainterCanvas canvas(painter, page->DpiX(), page->DpiY());
            page->Play(canvas);
        }
        // Page numbers are padded to three digits, so page 7 is page-007.png; past 999 the names
        // simply grow longer.
        const QString name = QDir(outDir).filePath(u"page-%1.png"_s.arg(n, 3, 10, QLatin1Char('0')));
        QSaveFile file(name);
        // Until commit succeeds the data sits in a temporary file, so a failed write leaves no
        // partial PNG under this name.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
            throw EInOutError(u"Cannot write '%1': %2"_s.arg(name, file.errorString()));
        out << name << '\n';
    }
}

} // namespace billora::tools
