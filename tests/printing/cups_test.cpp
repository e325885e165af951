// Whole print jobs through a real CUPS scheduler and the PDF printer: billora-report print
// (page range, a report file, no printer), copies with collation and landscape paper.  What arrives is judged
// by pdfinfo and pdftotext.  Without a scheduler (not root, or cups missing) every test is skipped, never
// passed.

#include "cupsenv.h"
#include "invoice_report/frmrptinvoice.h"
#include "invoice_report/invoicefixture.h"
#include "invoice_report/runinvoicereport.h"
#include "platform/paintercanvas.h"
#include "printing/printing.h"
#include "printing/qtprinter.h"
#include "printing/rpdriversettings.h"
#include "report/model/report.h"
#include "report/pages/rpprinter.h"

#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

ToolRun RunTool(const QStringList& args)
{
    QProcess p;
    p.start(QString::fromUtf8(BILLORA_REPORT_TOOL), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}

// The box around everything drawn on a page (not white), in pixels.
QRect InkBox(const QImage& page)
{
    const QImage img = page.convertToFormat(QImage::Format_RGB32);
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qGray(line[x]) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A sheet of a PDF drawn by poppler at the recorder's screen resolution.
QImage PdfSheet(const QString& pdf, int sheet, const QString& folder)
{
    const QString stem = QDir(folder).filePath(u"sheet"_s);
    QProcess::execute(u"pdftoppm"_s,
        { u"-r"_s, u"96"_s, u"-png"_s, u"-singlefile"_s, u"-f"_s, QString::number(sheet), u"-l"_s,
            QString::number(sheet), pdf, stem });
    return QImage(stem + u".png"_s);
}

// A recorded page drawn as the preview draws it.
QImage PreviewPage(TRpPrinter& printer, int n)
{
    const std::unique_ptr<billora::PagePicture> page = printer.PageImage(n);
    QImage img(page->Size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    billora::PainterCanvas canvas(painter, page->DpiX(), page->DpiY());
    page->Play(canvas);
    return img;
}

// Printed and previewed, a page's drawing lies at the same place on the paper (margins and
// offsets kept, nothing clipped), to within a pixel or two of rounding at 96 dpi.
void ExpectSamePlace(const QImage& printed, const QImage& preview)
{
    ASSERT_FALSE(printed.isNull());
    const QRect a = InkBox(printed), b = InkBox(preview);
    ASSERT_TRUE(a.isValid() && b.isValid());
    EXPECT_LE(std::abs(a.left() - b.left()), 2) << "left";
    EXPECT_LE(std::abs(a.top() - b.top()), 2) << "top";
    EXPECT_LE(std::abs(a.right() - b.right()), 2) << "right";
    EXPECT_LE(std::abs(a.bottom() - b.bottom()), 2) << "bottom";
}

// An invoice database with invoice 7 of `products` product lines and two expenses.
class PrintDatabase : public invoicetest::InvoiceDatabase {
public:
    explicit PrintDatabase(int products)
    {
        invoicetest::Invoice invoice;
        invoice.number = 7;
        invoice.products = invoicetest::Items(u"Widget"_s, products);
        invoice.expenses = { { u"Freight Zürich"_s, u"125000"_s, u"10000"_s, u"0"_s },
            { u"Packing"_s, u"50000"_s, u"20000"_s, u"0"_s } };
        id = Add(invoice);
    }
    qint32 id = 0;
};

class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override { PrepareCups(); }
    void TearDown() override { RemovePdfs(arrived_); }

    // The PDFs of the jobs since SetUp; removed again after the test.
    QStringList Arrived(int expected) { return arrived_ = gCups->server.NewPdfs(expected); }

    // Prints invoice 7 of `db` through the report's print entry after `adjust`.
    void PrintReport(PrintDatabase& db, const std::function<void(TReport&)>& adjust)
    {
        TfrmRptInvoice form;
        form.Open(db.Connection(), db.id, u"1234.00"_s);
        adjust(*form.Report1);
        form.Report1->PrintReport();
    }

private:
    QStringList arrived_;
};

TEST_F(CupsPrinting, PagesTwoToThreeOfAFourPageInvoice)
{
    REQUIRE_CUPS();
    PrintDatabase db(120);
    const std::unique_ptr<TRpPrinter> preview
        = billora::InvoiceReport::RecordInvoiceReport(db.Connection(), db.id, u"0.00"_s);
    ASSERT_EQ(preview->PageCount(), 4);
    const ToolRun run = RunTool({ u"print"_s, u"--db"_s, db.Path(), u"--invoice"_s, u"7"_s, u"--printer"_s,
        u"BilloraPDF"_s, u"--pages"_s, u"2-3"_s });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList pdfs = Arrived(1);
    ASSERT_EQ(pdfs.size(), 1);
    const PdfFacts pdf = ReadPdf(pdfs.front());
    ASSERT_EQ(pdf.pages, 2);
    ExpectA4(pdf);
    for (int sheet = 1; sheet <= 2; ++sheet) {
        const QString text = PdfText(pdfs.front(), sheet);
        EXPECT_TRUE(text.contains(u"Page %1"_s.arg(sheet + 1))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Widget"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"Invoice Number"_s)) << "page 1 printed on sheet " << sheet;
        EXPECT_FALSE(text.contains(u"Freight"_s)) << "page 4 printed on sheet " << sheet;
    }
    QTemporaryDir dir;
    ExpectSamePlace(PdfSheet(pdfs.front(), 1, dir.path()), PreviewPage(*preview, 2));
}

// How many words of the PDF stand upright and how many run sideways (a landscape page on a
// portrait sheet), from pdftotext's word boxes.
std::pair<int, int> UprightAndSideways(const QString& pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, { u"-bbox"_s, pdf, u"-"_s });
    p.waitForFinished(60000);
    static const QRegularExpression word(
        u"xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">[^<]{4,}<"_s);
    int upright = 0, sideways = 0;
    for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double w = m.captured(3).toDouble() - m.captured(1).toDouble();
        const double h = m.captured(4).toDouble() - m.captured(2).toDouble();
        (w > h ? upright : sideways)++;
    }
    return { upright, sideways };
}

TEST_F(CupsPrinting, TwoCopiesCollatedAndLandscape)
{
    REQUIRE_CUPS();
    PrintDatabase db(40); // two pages in portrait, three in landscape
    struct Case {
        const char* name;
        int copies;
        int collate;
        TPrinterOrientation orientation;
        QStringList logged;
    };
    for (const Case& c : { Case { "two collated", 2, 1, poPortrait, { u"copies=2 "_s, u"Collate=1 "_s } },
             Case { "landscape", 1, 0, poLandscape, { u"media=A4"_s } } }) {
        gCups->server.MarkOutput();
        int recorded = 0;
        PrintReport(db, [&](TReport& r) {
            r.PrinterSettings.Copies = c.copies;
            r.PrinterSettings.Collate = c.collate;
            r.Page().SetOrientation(c.orientation);
            r.SetPrinter(std::make_unique<TRpPrinter>());
            r.Printer()->SetDestination(TRpPrinter::ToPages);
            r.CreateReport(false);
            recorded = r.Printer()->PageCount();
        });
        const QStringList pdfs = Arrived(1);
        ASSERT_EQ(pdfs.size(), 1) << c.name;
        const PdfFacts pdf = ReadPdf(pdfs.front());
        // The printing system makes collated copies as whole documents, one after the other.
        ASSERT_EQ(pdf.pages, recorded * c.copies) << c.name;
        for (int sheet = 1; sheet <= pdf.pages; ++sheet)
            EXPECT_TRUE(PdfText(pdfs.front(), sheet).contains(u"Page %1"_s.arg((sheet - 1) % recorded + 1)))
                << c.name << " sheet " << sheet;
        // The sheet is A4 portrait; a landscape page lies on it turned.
        ExpectA4(pdf);
        const auto [upright, sideways] = UprightAndSideways(pdfs.front());
        if (c.orientation == poLandscape)
            EXPECT_GT(sideways, 10 * upright) << c.name;
        else
            EXPECT_GT(upright, 10 * sideways) << c.name;
        const QString text = PdfText(pdfs.front());
        EXPECT_TRUE(text.contains(u"Widget 1"_s)) << c.name;
        EXPECT_TRUE(text.contains(u"Freight Zürich"_s)) << c.name;
        const QStringList log = gCups->server.PageLog().split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(log.isEmpty());
        for (const QString& entry : c.logged)
            EXPECT_TRUE(log.back().contains(entry)) << c.name << ": " << log.back().toStdString();
        RemovePdfs({ pdfs.front() });
    }
}

TEST_F(CupsPrinting, RecordedFilePrintsItsPages)
{
    REQUIRE_CUPS();
    PrintDatabase db(40);
    QTemporaryDir dir;
    const QString brp = dir.filePath(u"invoice 7.brp"_s);
    const std::unique_ptr<TRpPrinter> pages
        = billora::InvoiceReport::RecordInvoiceReport(db.Connection(), db.id, u"77.00"_s);
    ASSERT_TRUE(pages->SaveToFile(brp));
    const ToolRun run = RunTool({ u"print"_s, brp });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList pdfs = Arrived(1);
    ASSERT_EQ(pdfs.size(), 1);
    const PdfFacts pdf = ReadPdf(pdfs.front());
    EXPECT_EQ(pdf.pages, pages->PageCount());
    ExpectA4(pdf);
    const QString text = PdfText(pdfs.front());
    for (const QString& word : { u"Widget 40"_s, u"Freight Zürich"_s, u"77.00"_s, u"Page 2"_s })
        EXPECT_TRUE(text.contains(word)) << word.toStdString();
    ExpectSamePlace(PdfSheet(pdfs.front(), 1, dir.path()), PreviewPage(*pages, 1));
}

TEST_F(CupsPrinting, NoPrinterOrAnUnknownOneIsAClearError)
{
    REQUIRE_CUPS();
    PrintDatabase db(1);
    const ToolRun unknown = RunTool(
        { u"print"_s, u"--db"_s, db.Path(), u"--invoice"_s, u"7"_s, u"--printer"_s, u"NoSuchPrinter"_s });
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(u"There is no printer named 'NoSuchPrinter'"_s))
        << unknown.err.toStdString();

    gCups->server.RemoveQueue();
    ASSERT_TRUE(billora::printing::PrinterNames().isEmpty());
    for (const QStringList& args : { QStringList { u"print"_s, u"--db"_s, db.Path(), u"--invoice"_s, u"7"_s },
             QStringList { u"print"_s, u"whatever.brp"_s } }) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(u"No printer is available"_s)) << run.err.toStdString();
    }
    ASSERT_TRUE(gCups->server.AddPdfQueue().isEmpty());
}

// The driver's settings block on the real PDF queue: what it offers, what it takes and what
// it refuses (the printer then keeps its settings).
TEST_F(CupsPrinting, TheQueuesSettingsBlock)
{
    REQUIRE_CUPS();
    using namespace billora::printing;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(u"BilloraPDF"_s);
    const TRpDriverSettings block = ReadBlock(printer);
    EXPECT_TRUE(block.Fields & TPrinterSettings::fldCopies);
    EXPECT_TRUE(block.Fields & TPrinterSettings::fldPaperSize);
    EXPECT_FALSE(block.Fields & TPrinterSettings::fldDuplex); // a PDF has no back side
    EXPECT_EQ(block.PaperCode, PaperCode(TRpPaperSize::A4));
    EXPECT_EQ(block.PaperWidth, 2100);
    EXPECT_EQ(block.PaperLength, 2970);
    EXPECT_GT(block.PrintQuality, 0);

    struct Case {
        const char* name;
        int paperCode;
        int width, length; // for a size of the report's own
        int orientation;
        int duplex;
        bool taken;
        int paperAfter;
    };
    for (const Case& c : { Case { "letter landscape", 1, 0, 0, 2, 1, true, 1 },
             Case { "unknown paper", 300, 0, 0, 1, 1, false, 9 },
             Case { "own size", 256, 1000, 1500, 1, 1, true, 256 },
             Case { "duplex it lacks", 9, 0, 0, 1, 3, true, 9 } }) {
        QPrinter p(QPrinter::HighResolution);
        p.setPrinterName(u"BilloraPDF"_s);
        TRpDriverSettings wish = ReadBlock(p);
        wish.PaperCode = c.paperCode;
        wish.PaperWidth = c.width;
        wish.PaperLength = c.length;
        wish.Orientation = c.orientation;
        wish.Duplex = c.duplex;
        EXPECT_EQ(WriteBlock(p, wish), c.taken) << c.name;
        const TRpDriverSettings after = ReadBlock(p);
        EXPECT_EQ(after.PaperCode, c.paperAfter) << c.name;
        EXPECT_EQ(after.Orientation, c.taken ? c.orientation : 1) << c.name;
        EXPECT_EQ(after.Duplex, 1) << c.name;
        if (c.paperAfter == 256) {
            EXPECT_EQ(after.PaperWidth, 1000) << c.name;
            EXPECT_EQ(after.PaperLength, 1500) << c.name;
        }
    }
}

} // namespace
