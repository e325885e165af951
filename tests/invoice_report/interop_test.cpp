// What real programs make of the invoice's HTML, RTF and spreadsheet exports: LibreOffice
// converts the spreadsheet to CSV and the RTF to text, Chromium takes a screenshot of the
// page, which is compared with the recorded page drawn to PNG.
//
// These need LibreOffice and Chromium and take seconds each, so they run from
// scripts/check-interop.sh (label "interop"), which sets BILLORA_INTEROP=1; otherwise they
// are skipped.  BILLORA_INTEROP_KEEP=DIR keeps every file written for a look.

#include "invoicefixture.h"

#include "invoice_report/frmrptinvoice.h"
#include "invoice_report/runinvoicereport.h"
#include "platform/paintercanvas.h"
#include "report/controls/rpimage.h"
#include "report/export/excel/rpxlsfilter.h"
#include "report/export/html/rphtmlfilter.h"
#include "report/export/rtf/rprtffilter.h"
#include "report/model/report.h"
#include "report/model/rpband.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

using namespace invoicetest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Exit code -1 stands for a timeout or an abnormal end, since a normal exit never reports a
// negative code; output holds stdout and stderr together.
struct ProgramRun {
    int exitCode = -1;
    QString output;
};

// Merged channels let one read return the program's whole output, both streams. On timeout the
// process is killed and the run reports -1 with the text "timed out".
ProgramRun Execute(const QString& program, const QStringList& args, int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits after the kill so the process is reaped before the QProcess on the stack is
        // destroyed.
        p.waitForFinished();
        return { -1, u"timed out"_s };
    }
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromLocal8Bit(p.readAll()) };
}

// Each test gets a fresh fixture, so SetUp builds a new database and adds invoice 7 to it before
// every test.
class Interop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so without the variable neither LibreOffice
        // nor Chromium is started.
        if (qEnvironmentVariable("BILLORA_INTEROP") != u"1"_s)
            GTEST_SKIP() << "needs LibreOffice and Chromium: run scripts/check-interop.sh";
        const QString keep = qEnvironmentVariable("BILLORA_INTEROP_KEEP");
        // Exported files and screenshots go to the kept folder when one is given; program profiles
        // stay under tmp either way.
        outDir = keep.isEmpty() ? tmp.path() : keep;
        QDir().mkpath(outDir);
        Invoice invoice;
        invoice.number = 7;
        // Amounts are strings scaled by 10000: the expectations below show 950000 as a cost of
        // 95.00, 20000 as a quantity of 2 and 100000 as a tax of 10.00.
        invoice.miscPlus = u"50000"_s;
        invoice.discount = u"20000"_s;
        // Fields run name, cost, quantity, tax. This line mixes an umlaut, two CJK characters, &
        // and <>, which each export must keep or escape.
        invoice.products = { { u"Consulting"_s, u"950000"_s, u"20000"_s, u"100000"_s },
            { u"Ölfarbe 中文 & <Co>"_s, u"12500"_s, u"30000"_s, u"0"_s },
            { u"Ink"_s, u"23450"_s, u"10000"_s, u"0"_s } };
        invoice.expenses = { { u"Travel"_s, u"100000"_s, u"10000"_s, u"0"_s } };
        // id is shared by ExportInvoice and RecordInvoiceReport, so every output comes from this
        // one invoice.
        id = db.Add(invoice);
    }

    // Exports the invoice through `filter` with the form the program uses.
    void ExportInvoice(TRpExportFilter& filter)
    {
        TfrmRptInvoice form;
        // The total is passed as text and is not computed, so the total row shows exactly "237.10"
        // in every export.
        form.Open(db.Connection(), id, u"237.10"_s);
        form.Report1->SetPrinter(std::make_unique<TRpPrinter>());
        form.Report1->ExportToFilter(&filter);
    }

    // Converts file into outDir with LibreOffice and returns the converted file's contents. If the
    // file is missing, the failed open yields an empty string after the EXPECT has already failed.
    QString Soffice(const QString& file, const QString& to)
    {
        // A private profile under tmp keeps these runs apart from any profile of the user running
        // the tests.
        const QString profile = QDir(tmp.path()).filePath(u"soffice-profile"_s);
        const ProgramRun r = Execute(u"soffice"_s,
            { u"-env:UserInstallation=file://"_s + profile, u"--headless"_s, u"--norestore"_s,
                u"--convert-to"_s, to, u"--outdir"_s, outDir, file });
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        // The extension is the part of `to` before the first colon: "csv:Text - txt - csv
        // (StarCalc):…" on invoice.xls gives invoice.csv.
        const QString result
            = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + u'.' + to.section(u':', 0, 0));
        EXPECT_TRUE(QFile::exists(result)) << r.output.toStdString();
        QFile f(result);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    // A screenshot of `page` by headless Chromium, `size` CSS pixels.
    QImage Screenshot(const QString& page, QSize size, const QString& png)
    {
        // The counter gives each screenshot its own new profile folder, so two screenshots in one
        // test never share browser state.
        const QString profile = QDir(tmp.path()).filePath(u"chromium-profile-%1"_s.arg(++screenshots));
        QDir().mkpath(profile);
        // Scale factor 1 makes one CSS pixel one image pixel, so a window the size of the render
        // gives a screenshot that lines up pixel for pixel. Hidden scrollbars add no ink of their
        // own.
        const ProgramRun r = Execute(u"chromium"_s,
            { u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--disable-quic"_s,
                u"--no-first-run"_s, u"--disable-background-networking"_s, u"--disable-component-update"_s,
                u"--disable-sync"_s, u"--user-data-dir="_s + profile, u"--hide-scrollbars"_s,
                u"--force-device-scale-factor=1"_s,
                u"--window-size=%1,%2"_s.arg(size.width()).arg(size.height()), u"--screenshot="_s + png,
                QUrl::fromLocalFile(page).toString() });
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        // A failed run leaves no file and returns a null image, which the callers assert against.
        return QImage(png);
    }

    QTemporaryDir tmp;
    QString outDir;
    InvoiceDatabase db;
    qint32 id = 0;
    int screenshots = 0;
};

// Splits on newlines and on commas outside double quotes, drops the quote characters and CRs, then
// removes trailing empty cells. For example, "a,b",,c,, gives the cells a,b then an empty cell
// then c. A blank line gives an empty row.
QList<QStringList> CsvRows(const QString& csv)
{
    QList<QStringList> rows;
    for (const QString& line : csv.split(u'\n')) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (const QChar c : line) {
            if (c == u'"')
                quoted = !quoted;
            else if (c == u',' && !quoted) {
                cells << cell;
                cell.clear();
            } else if (c != u'\r')
                cell += c;
        }
        cells << cell;
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows << cells;
    }
    return rows;
}

// The non-empty cells of a row, in column order.
QStringList Filled(const QStringList& row)
{
    QStringList out;
    for (const QString& c : row)
        if (!c.isEmpty())
            out << c;
    return out;
}

TEST_F(Interop, SpreadsheetGivesAmountsAsNumbersInTheirOwnCells)
{
    const QString xls = QDir(outDir).filePath(u"invoice.xls"_s);
    {
        TRpXLSFilter filter(xls);
        // The C locale writes decimals with a point, matching "1.25" and "3.75" below. The block
        // ends the filter's life before LibreOffice converts the file.
        filter.SetLocale(QLocale::c());
        ExportInvoice(filter);
    }
    const QList<QStringList> rows
        = CsvRows(Soffice(xls, u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false"_s));
    // Matches on the first non-empty cell, because leading columns may be empty. Returning -1
    // after recording a failure lets the ASSERT below stop the test.
    const auto rowOf = [&](const QString& first) {
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!rows[i].isEmpty() && Filled(rows[i]).value(0) == first)
                return i;
        ADD_FAILURE() << "no row starts with " << first.toStdString();
        return qsizetype(-1);
    };
    // Numbers are shown in General format (no trailing zeros); a text cell would keep
    // "95.00".  Every distinct position is a column or row of its own, so a line's texts
    // share its row and each amount column holds the same amount of every line.
    const qsizetype heading = rowOf(u"Products and Services"_s);
    const qsizetype consulting = rowOf(u"Consulting"_s);
    const qsizetype paint = rowOf(u"Ölfarbe ?? & <Co>"_s);
    const qsizetype ink = rowOf(u"Ink"_s);
    const qsizetype total = rowOf(u"Invoice Total:"_s);
    ASSERT_TRUE(heading >= 0 && consulting >= 0 && paint >= 0 && ink >= 0 && total >= 0);
    EXPECT_TRUE(heading < consulting && consulting < paint && paint < ink && ink < total);
    EXPECT_EQ(Filled(rows[heading]),
        (QStringList { u"Products and Services"_s, u"Cost"_s, u"Quantity"_s, u"Tax %"_s, u"Total"_s }));
    EXPECT_EQ(Filled(rows[consulting]),
        (QStringList { u"Consulting"_s, u"95"_s, u"EUR"_s, u"2"_s, u"10"_s, u"209"_s }));
    EXPECT_EQ(Filled(rows[paint]),
        (QStringList { u"Ölfarbe ?? & <Co>"_s, u"1.25"_s, u"EUR"_s, u"3"_s, u"0"_s, u"3.75"_s }));
    EXPECT_EQ(Filled(rows[ink]), (QStringList { u"Ink"_s, u"2.35"_s, u"EUR"_s, u"1"_s, u"0"_s, u"2.35"_s }));
    // General format shows the given "237.10" as 237.1.
    EXPECT_EQ(Filled(rows[total]), (QStringList { u"Invoice Total:"_s, u"237.1"_s }));
    // The column of each Consulting amount must also be filled in the other two product rows.
    // value() returns an empty string for -1 or out of range, so an amount that is absent fails.
    for (const QString& amount : { u"95"_s, u"2"_s, u"10"_s, u"209"_s }) {
        const qsizetype col = rows[consulting].indexOf(amount);
        EXPECT_FALSE(rows[paint].value(col).isEmpty()) << amount.toStdString();
        EXPECT_FALSE(rows[ink].value(col).isEmpty()) << amount.toStdString();
    }
    // The amount columns lie between their headings' columns.
    EXPECT_LT(rows[heading].indexOf(u"Cost"_s), rows[consulting].indexOf(u"95"_s));
    // Cost's heading column comes before the cost amount, and the amount comes before Quantity's
    // heading column.
    EXPECT_LT(rows[consulting].indexOf(u"95"_s), rows[heading].indexOf(u"Quantity"_s));
    EXPECT_LT(rows[heading].indexOf(u"Total"_s), rows[consulting].indexOf(u"209"_s));
}

TEST_F(Interop, RtfReadsAsTheInvoicesWordsInOrder)
{
    const QString rtf = QDir(outDir).filePath(u"invoice.rtf"_s);
    {
        TRpRTFExportFilter filter(rtf);
        ExportInvoice(filter);
    }
    // UTF8 output keeps the umlaut and the CJK characters intact, so they can be compared as
    // words.
    const QString text = Soffice(rtf, u"txt:Text (encoded):UTF8"_s);
    const QStringList words = text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    // Rows in the order of the page, texts of a row from left to right.
    const QStringList expected { u"Invoice"_s, u"Number"_s, u"7"_s, u"INVOICE"_s, u"Products"_s, u"and"_s,
        u"Services"_s, u"Cost"_s, u"Quantity"_s, u"Tax"_s, u"%"_s, u"Total"_s, u"Consulting"_s, u"95.00"_s,
        u"EUR"_s, u"2"_s, u"10.00"_s, u"209.00"_s, u"Ölfarbe"_s, u"中文"_s, u"&"_s, u"<Co>"_s, u"1.25"_s,
        u"3"_s, u"Ink"_s, u"2.35"_s, u"Reimbursable"_s, u"Expenses"_s, u"Travel"_s, u"Invoice"_s, u"Total:"_s,
        u"237.10"_s, u"Payment"_s, u"within"_s, u"30"_s, u"days."_s, u"Page"_s, u"1"_s };
    qsizetype at = 0;
    // Each search starts after the last word found, which enforces the order. A missing word
    // leaves `at` where it was, so the words after it are still checked.
    for (const QString& w : expected) {
        const qsizetype found = words.indexOf(w, at);
        EXPECT_GE(found, 0) << w.toStdString() << " missing or out of order in: " << text.toStdString();
        if (found >= 0)
            at = found + 1;
    }
}

// Ink (dark pixels) in blocks of `cell` pixels, as fractions.
std::vector<double> InkGrid(const QImage& image, QSize area, int cell)
{
    std::vector<double> out;
    for (int by = 0; by + cell <= area.height(); by += cell) {
        for (int bx = 0; bx + cell <= area.width(); bx += cell) {
            int ink = 0;
            for (int y = by; y < by + cell; ++y)
                for (int x = bx; x < bx + cell; ++x)
                    if (x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 160)
                        ++ink;
            out.push_back(double(ink) / (cell * cell));
        }
    }
    return out;
}

TEST_F(Interop, HtmlScreenshotMatchesThePageRender)
{
    const QString htm = QDir(outDir).filePath(u"invoice.htm"_s);
    {
        TRpGHTMLDocumentFilter filter(htm);
        ExportInvoice(filter);
    }
    // Records the same invoice with the same total text as the HTML export, so both pictures hold
    // the same words.
    const auto pages = billora::InvoiceReport::RecordInvoiceReport(db.Connection(), id, u"237.10"_s);
    ASSERT_EQ(pages->PageCount(), 1);
    const auto page = pages->PageImage(1);
    QImage render(page->Size(), QImage::Format_RGB32);
    render.fill(Qt::white);
    {
        QPainter painter(&render);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The canvas uses the page's own dpi, so the render is drawn at the size the recorded page
        // gives.
        billora::PainterCanvas canvas(painter, page->DpiX(), page->DpiY());
        page->Play(canvas);
    }
    render.save(QDir(outDir).filePath(u"invoice-render.png"_s));
    // The window is sized to the render, so both grids cover the same pixels.
    const QImage shot = Screenshot(htm, render.size(), QDir(outDir).filePath(u"invoice-chromium.png"_s));
    ASSERT_FALSE(shot.isNull());

    // The text lines lie where the page has them: ink per 16-pixel block agrees closely.
    // The continuous page has no page end, so the page footer lands elsewhere: compare down
    // to the footer.
    const QSize area(render.width(), render.height() * 3 / 4);
    const std::vector<double> a = InkGrid(render, area, 16);
    const std::vector<double> b = InkGrid(shot.convertToFormat(QImage::Format_RGB32), area, 16);
    double diff = 0, inkA = 0;
    int inkedBoth = 0, inkedRender = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        diff += std::abs(a[i] - b[i]);
        inkA += a[i];
        // 0.02 of a 16 x 16 block is 5.12 pixels, so a block counts as inked from 6 dark pixels
        // up.
        if (a[i] > 0.02) {
            ++inkedRender;
            if (b[i] > 0.02)
                ++inkedBoth;
        }
    }
    ASSERT_GT(inkedRender, 50);
    // At least 85% of the render's inked blocks must hold ink in the screenshot too, so text
    // placed elsewhere fails.
    EXPECT_GT(double(inkedBoth) / inkedRender, 0.85)
        << "blocks with ink in both: " << inkedBoth << " of " << inkedRender;
    // The summed block differences must stay under 60% of the render's total ink.
    EXPECT_LT(diff / inkA, 0.6) << "ink difference relative to the render's ink";
}

// A picture control's JPEG loads in the browser: the screenshot shows its colour where the
// page puts it.
TEST_F(Interop, HtmlPicturesLoad)
{
    QObject form;
    auto* report = new TReport(&form);
    TRpBand* detail = report->CreateBand(rbDetail);
    detail->Size().SetNativeHeight(600);
    auto* image = new TRpImage(&form);
    image->SetParent(detail);
    image->SetName(u"Logo"_s);
    image->Size().SetNativeLeft(254);
    image->Size().SetNativeTop(254);
    image->Size().SetNativeWidth(254);
    image->Size().SetNativeHeight(254);
    // Stretch fills the whole box with the image, so the box's centre pixel shows the picture's
    // colour.
    image->SetStretch(true);
    // A solid red fill lets one pixel tell whether the image loaded.
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    TPicture picture;
    picture.SetImage(red);
    image->SetPicture(picture);
    // Bands are sorted after they are created, before printing and export.
    report->SortBands();
    report->SetPrinter(std::make_unique<TRpPrinter>());
    const QString htm = QDir(outDir).filePath(u"picture.htm"_s);
    {
        TRpGHTMLDocumentFilter filter(htm);
        report->ExportToFilter(&filter);
    }
    const QImage shot = Screenshot(htm, QSize(400, 400), QDir(outDir).filePath(u"picture-chromium.png"_s));
    ASSERT_FALSE(shot.isNull());
    QFile page(htm);
    page.open(QIODevice::ReadOnly);
    const QString html = QString::fromUtf8(page.readAll());
    // Reads the exported HTML to find where it placed the image: its left, top, width and height
    // in pixels.
    const QRegularExpressionMatch m = QRegularExpression(
        u"left:(\\d+)px;top:(\\d+)px;\"><img src=\"[^\"]+\" width=(\\d+) height=(\\d+)"_s)
                                          .match(html);
    ASSERT_TRUE(m.hasMatch()) << html.toStdString();
    // With left 10 and width 40, the centre x is 10 + 40 / 2 = 30.
    const QPoint centre(
        m.captured(1).toInt() + m.captured(3).toInt() / 2, m.captured(2).toInt() + m.captured(4).toInt() / 2);
    const QColor c = shot.pixelColor(centre);
    EXPECT_GT(c.red(), 180);
    // A white background or an empty box has high green, so only a loaded red image passes both
    // bounds.
    EXPECT_LT(c.green(), 60) << "the picture did not load";
}

} // namespace
