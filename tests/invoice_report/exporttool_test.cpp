// billora-report export, end to end: a real database in, PDF and text files out, judged by real
// programs (qpdf, pdftotext, pdftoppm) and compared with what the preview records and draws.

#include "invoicefixture.h"

#include "invoice_report/runinvoicereport.h"
#include "platform/textmeasure.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

using namespace invoicetest;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

ToolRun Start(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

ToolRun Tool(const QStringList& args)
{
    return Start(QStringLiteral(BILLORA_REPORT_TOOL), args);
}

ToolRun Export(const QString& db, int number, const QString& format, const QString& out)
{
    return Tool({ u"export"_s, u"--db"_s, db, u"--invoice"_s, QString::number(number), u"--format"_s, format,
        u"--out"_s, out });
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The demo database of billora-createdb --demo, its invoices dated 28 Nov 2026 so that the
// files written from it do not change with the day.
class DemoDatabase {
public:
    DemoDatabase()
    {
        path = dir.filePath(billora::InvoiceDb::FileName());
        billora::InvoiceDb::CreateDatabase(path, true);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE Invoices SET InvoiceDate = '2026-11-28 00:00:00'", nullptr,
                      nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }

    // The pages the preview records for invoice `number`.
    std::unique_ptr<TRpPrinter> Record(int number)
    {
        TADOConnection connection;
        connection.SetConnectionString(billora::InvoiceDb::ConnectionString(dir.path()));
        connection.Open();
        const qint32 id = *billora::InvoiceReport::FindInvoiceByNumber(connection, number);
        return billora::InvoiceReport::RecordInvoiceReport(
            connection, id, billora::InvoiceReport::InvoiceTotalText(connection, id));
    }

    QTemporaryDir dir;
    QString path;
};

// ---- What pdftotext reads ------------------------------------------------------------------

struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};

// pdftotext -bbox: the words of every page, positions in points from the top left.
std::vector<std::vector<Word>> PdfWords(const QString& pdf)
{
    const ToolRun r = Start(u"pdftotext"_s, { u"-bbox"_s, pdf, u"-"_s });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<std::vector<Word>> pages;
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    for (const QString& line : r.out.split(u'\n')) {
        if (line.contains(u"<page "_s))
            pages.emplace_back();
        const auto m = word.match(line);
        if (m.hasMatch() && !pages.empty()) {
            QString text = m.captured(5);
            text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
            text.replace(u"&amp;"_s, u"&"_s);
            pages.back().push_back({ m.captured(1).toDouble(), m.captured(2).toDouble(),
                m.captured(3).toDouble(), m.captured(4).toDouble(), text });
        }
    }
    return pages;
}

// Every recorded text line against the PDF: its left edge and baseline where the preview draws
// them (the preview's own metrics at 96 dpi) within 1.5 points of where pdftotext finds the
// line's first word.  pdftotext boxes Helvetica words from 0.718 em above to 0.207 em below the
// baseline, so the baseline is 0.207 / 0.925 of the box height above its bottom.
void ExpectPositionsMatchThePreview(const QString& pdf, TRpPrinter& recorded)
{
    const std::vector<std::vector<Word>> pages = PdfWords(pdf);
    ASSERT_EQ(int(pages.size()), recorded.PageCount());
    int checked = 0;
    for (const PageText& t : Texts(recorded)) {
        const QString first = t.text.section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (first.isEmpty() || t.text.startsWith(u' '))
            continue;
        const QFontMetricsF fm(billora::QFontFor(t.font, 96));
        double left = t.x;
        if ((t.align & billora::TextAlign::HorizontalMask) == billora::TextAlign::Right)
            left -= fm.horizontalAdvance(t.text);
        else if ((t.align & billora::TextAlign::HorizontalMask) == billora::TextAlign::Center)
            left -= fm.horizontalAdvance(t.text) / 2;
        const double wantX = left * 0.75;
        const double wantBase = (t.y + fm.ascent()) * 0.75;
        double best = 1e9, dx = 0, dy = 0;
        for (const Word& w : pages[size_t(t.page - 1)]) {
            if (!w.text.startsWith(first) && !first.startsWith(w.text))
                continue;
            const double base = w.yMax - (w.yMax - w.yMin) * 0.207 / 0.925;
            const double d = std::fabs(w.xMin - wantX) + std::fabs(base - wantBase);
            if (d < best)
                best = d, dx = w.xMin - wantX, dy = base - wantBase;
        }
        ASSERT_LT(best, 1e9) << "no word '" << first.toStdString() << "' on page " << t.page;
        EXPECT_LE(std::fabs(dx), 1.5) << t.text.toStdString() << " page " << t.page;
        EXPECT_LE(std::fabs(dy), 1.5) << t.text.toStdString() << " page " << t.page;
        ++checked;
    }
    EXPECT_GT(checked, 10);

    // The rules: every line the preview draws has a stroked line of the PDF within 1.5 points
    // at both ends.  The content streams are not compressed and come in page order.
    const QByteArray bytes = ReadAll(pdf);
    static const QRegularExpression segment(uR"re((-?\d+) (-?\d+) m (-?\d+) (-?\d+) l s)re"_s);
    qsizetype at = 0;
    int rules = 0;
    for (int n = 1; n <= recorded.PageCount(); ++n) {
        const qsizetype start = bytes.indexOf("stream\r\n", at), end = bytes.indexOf("endstream", start);
        ASSERT_GE(start, 0);
        at = end;
        const QString content = QString::fromLatin1(bytes.mid(start, end - start));
        std::vector<QLineF> pdfLines;
        for (auto it = segment.globalMatch(content); it.hasNext();) {
            const auto m = it.next();
            pdfLines.emplace_back(m.captured(1).toDouble(), 841 - m.captured(2).toDouble(),
                m.captured(3).toDouble(), 841 - m.captured(4).toDouble());
        }
        const std::unique_ptr<billora::PagePicture> picture = recorded.PageImage(n);
        for (const billora::PictureRecord& r : picture->Records()) {
            const auto* line = std::get_if<billora::PictureLine>(&r);
            if (!line)
                continue;
            const QLineF want(line->x1 * 0.75, line->y1 * 0.75, line->x2 * 0.75, line->y2 * 0.75);
            const bool found = std::any_of(pdfLines.begin(), pdfLines.end(), [&](const QLineF& l) {
                return QLineF(l.p1(), want.p1()).length() <= 1.5 && QLineF(l.p2(), want.p2()).length() <= 1.5;
            });
            ++rules;
            EXPECT_TRUE(found) << "page " << n << ": no PDF line near " << want.x1() << "," << want.y1()
                               << " - " << want.x2() << "," << want.y2();
        }
    }
    EXPECT_GE(rules, 2); // the two rules under the column headings at least
}

// ---- Pictures compared -------------------------------------------------------------------

// Grey levels blurred over 5 x 5 pixels (2 pixels each way), so that a glyph drawn half a
// pixel aside by another rasteriser still overlaps itself.
std::vector<int> Blurred(const QImage& source, int w, int h)
{
    const QImage grey = source.convertToFormat(QImage::Format_Grayscale8);
    std::vector<int> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0, n = 0;
            for (int yy = std::max(0, y - 2); yy <= std::min(h - 1, y + 2); ++yy)
                for (int xx = std::max(0, x - 2); xx <= std::min(w - 1, x + 2); ++xx, ++n)
                    sum += grey.constScanLine(yy)[xx];
            out[size_t(y) * w + x] = sum / n;
        }
    return out;
}

// The share of ink that has no counterpart in the other picture: after the blur, pixels
// clearly dark in one picture (below 128) where the other is clearly light (230 and above),
// over all clearly dark pixels of both.  Differences of stroke weight and anti-aliasing between
// two rasterisers fall between the two levels and do not count; a missing or misplaced line
// does.  The page margin (8 pixels) is left out.
double InkMismatch(const QImage& a, const QImage& b, int shiftDown = 0)
{
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    const std::vector<int> ba = Blurred(a, w, h), bb = Blurred(b, w, h);
    qint64 dark = 0, lost = 0;
    for (int y = 8; y < h - 8; ++y)
        for (int x = 8; x < w - 8; ++x) {
            const int va = ba[size_t(y) * w + x], vb = bb[size_t(y - shiftDown) * w + x];
            dark += (va < 128) + (vb < 128);
            lost += (va < 128 && vb >= 230) + (vb < 128 && va >= 230);
        }
    return dark ? double(lost) / double(dark) : 0;
}

// ---- The demo invoice ------------------------------------------------------------------------

class DemoExport : public ::testing::Test {
protected:
    DemoDatabase demo;
    QTemporaryDir out;
};

TEST_F(DemoExport, TextFileIsTheCommittedOne)
{
    const QString txt = out.filePath(u"invoice.txt"_s);
    const ToolRun r = Export(demo.path, 1, u"txt"_s, txt);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), txt);
    const QByteArray bytes = ReadAll(txt);
    EXPECT_EQ(QString::fromUtf8(bytes),
        QString::fromUtf8(ReadAll(QStringLiteral(BILLORA_EXPECTED_DIR "/demo-invoice-1.txt"))));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')); // every line ends in CR LF
}

TEST_F(DemoExport, PdfPassesQpdfAndReadsInOrder)
{
    const QString pdf = out.filePath(u"invoice.pdf"_s);
    const ToolRun r = Export(demo.path, 1, u"pdf"_s, pdf);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const ToolRun check = Start(u"qpdf"_s, { u"--check"_s, pdf });
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();

    const ToolRun text = Start(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    ASSERT_EQ(text.exitCode, 0);
    QStringList lines;
    for (const QString& l : text.out.split(u'\n'))
        if (!l.simplified().isEmpty())
            lines << l.simplified();
    // Row by row, left to right, as a reader reads the page.
    const QStringList expected {
        u"Issued By Your Company Invoice Number"_s,
        u"Your Name 1"_s,
        u"Bill To Smith Hardware"_s,
        u"Springfield, IL 62701 INVOICE"_s,
        u"Products and Services Cost Quantity Tax % Total"_s,
        u"Consulting (hour) 95.00 USD 6 15.00 655.50 USD"_s,
        u"Website maintenance and hosting, 250.00 USD 1 15.00 287.50 USD"_s,
        u"January 2027, with monthly"_s,
        u"security updates and backups"_s,
        u"Subtotal: 943.00 USD"_s,
        u"Reimbursable Expenses Cost Quantity Tax % Total"_s,
        u"Travel to the customer site and 0.58 USD 120 0.00 69.60 USD"_s,
        u"back, Springfield (mile)"_s,
        u"Subtotal: 69.60 USD"_s,
        u"Misc.: 0.00 USD"_s,
        u"Discount: 0.00 USD"_s,
        u"Invoice Total: 1012.60 USD"_s,
        u"Payment is due within 30 days."_s,
        u"INVOICE 1 / 28 Nov 2026 Page 1"_s,
    };
    qsizetype at = 0;
    for (const QString& e : expected) {
        const qsizetype found = lines.indexOf(e, at);
        EXPECT_GE(found, at) << "not in order: " << e.toStdString() << "\n" << text.out.toStdString();
        if (found >= 0)
            at = found + 1;
    }
}

TEST_F(DemoExport, PdfTextLiesWhereThePreviewPutsIt)
{
    for (int number : { 1, 2 }) {
        const QString pdf = out.filePath(u"invoice-%1.pdf"_s.arg(number));
        ASSERT_EQ(Export(demo.path, number, u"pdf"_s, pdf).exitCode, 0);
        EXPECT_EQ(Start(u"qpdf"_s, { u"--check"_s, pdf }).exitCode, 0);
        const std::unique_ptr<TRpPrinter> recorded = demo.Record(number);
        ExpectPositionsMatchThePreview(pdf, *recorded);
    }
}

// pdftoppm's picture of page 1 against the preview's PNG render, both at 96 dpi.  Measured on
// the demo invoice (wrapped descriptions included): 0.035 of the ink has no counterpart (glyph
// shapes of two rasterisers and two font programs).  The render against itself moved down by
// 4 pixels (3 points) gives about 0.1, so the bound of 0.05 passes the honest copy and fails a
// page whose lines sit 3 points off or are missing.
TEST_F(DemoExport, PdfPageLooksLikeThePreviewRender)
{
    const QString pdf = out.filePath(u"invoice.pdf"_s);
    ASSERT_EQ(Export(demo.path, 1, u"pdf"_s, pdf).exitCode, 0);
    EXPECT_EQ(Start(u"qpdf"_s, { u"--check"_s, pdf }).exitCode, 0);
    const ToolRun png = Tool(
        { u"render"_s, u"--db"_s, demo.path, u"--invoice"_s, u"1"_s, u"--png"_s, out.filePath(u"png"_s) });
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    const ToolRun ppm = Start(u"pdftoppm"_s,
        { u"-r"_s, u"96"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s, pdf,
            out.filePath(u"pdfpage"_s) });
    ASSERT_EQ(ppm.exitCode, 0) << ppm.err.toStdString();
    const QImage render(out.filePath(u"png/page-001.png"_s));
    const QImage page(out.filePath(u"pdfpage.png"_s));
    ASSERT_FALSE(render.isNull());
    ASSERT_FALSE(page.isNull());
    const double mismatch = InkMismatch(render, page);
    RecordProperty("ink_mismatch", QString::number(mismatch, 'f', 3).toStdString());
    EXPECT_LT(mismatch, 0.05);
    EXPECT_GT(InkMismatch(render, render, 4), 0.05);
}

// ---- A three-page invoice ------------------------------------------------------------------

TEST(ExportTool, ThreePageInvoiceKeepsEveryPageInPlace)
{
    InvoiceDatabase db;
    Invoice invoice;
    invoice.number = 7;
    invoice.products = Items(u"Product"_s, 50);
    invoice.expenses = Items(u"Expense"_s, 20);
    const qint32 id = db.Add(invoice);
    QTemporaryDir out;
    const QString pdf = out.filePath(u"long.pdf"_s);
    const ToolRun r = Export(db.Path(), 7, u"pdf"_s, pdf);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Start(u"qpdf"_s, { u"--check"_s, pdf }).exitCode, 0);
    const std::unique_ptr<TRpPrinter> recorded = billora::InvoiceReport::RecordInvoiceReport(
        db.Connection(), id, billora::InvoiceReport::InvoiceTotalText(db.Connection(), id));
    ASSERT_EQ(recorded->PageCount(), 3);
    ExpectPositionsMatchThePreview(pdf, *recorded);
}

// ---- Failures ------------------------------------------------------------------------------

struct FailCase {
    const char* name;
    QStringList args; // %DB the database, %OUT the output folder
    QString target; // the file that must stay as it was ("old contents")
    QStringList message; // all of these in the message
};

void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExportFailures : public ::testing::TestWithParam<FailCase> { };

// Each failure: exit status 1, a message naming the file and the reason, the old file intact,
// and no temporary file left behind.
TEST_P(ExportFailures, SayWhyAndKeepTheOldFile)
{
    DemoDatabase demo;
    QTemporaryDir out;
    WriteAll(out.filePath(u"file"_s), "a file, not a folder");
    const QString target = GetParam().target.isEmpty() ? QString() : out.filePath(GetParam().target);
    if (!target.isEmpty())
        WriteAll(target, "old contents");
    QStringList args { u"export"_s };
    bool sizeLimit = false;
    for (QString a : GetParam().args) {
        if (a == u"ULIMIT")
            sizeLimit = true;
        else
            args << a.replace(u"%DB"_s, demo.path).replace(u"%OUT"_s, out.path());
    }
    // The "full target": a file size limit of 64 KB set by a shell (the database's shared
    // memory file needs 32 KB), and an invoice of 300 lines whose PDF is larger.
    if (sizeLimit) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(demo.path.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db,
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                "INSERT INTO InvoiceDetails (InvoiceID, ProductName, Cost, Quantity, Tax) "
                "SELECT (SELECT InvoiceID FROM Invoices WHERE InvoiceNum = 1), 'Line ' || i, 10000, 10000, 0 "
                "FROM n",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    const ToolRun r = sizeLimit ? Start(u"bash"_s,
                          QStringList { u"-c"_s, u"ulimit -f 64; exec \"$0\" \"$@\""_s,
                              QStringLiteral(BILLORA_REPORT_TOOL) }
                              + args)
                                : Tool(args);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    for (QString m : GetParam().message) {
        m.replace(u"%OUT"_s, out.path());
        EXPECT_TRUE(r.err.contains(m)) << "missing '" << m.toStdString() << "' in: " << r.err.toStdString();
    }
    if (!target.isEmpty()) {
        EXPECT_EQ(ReadAll(target), "old contents");
    }
    QStringList expectedFiles { u"file"_s };
    if (!target.isEmpty())
        expectedFiles << QFileInfo(target).fileName();
    expectedFiles.sort();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(ExportTool, ExportFailures,
    ::testing::Values(FailCase { "FullTarget",
                          { u"ULIMIT"_s, u"--db"_s, u"%DB"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"pdf"_s,
                              u"--out"_s, u"%OUT/invoice.pdf"_s },
                          u"invoice.pdf"_s, { u"%OUT/invoice.pdf"_s, u"File too large"_s } },
        FailCase { "FolderIsAFile",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"pdf"_s, u"--out"_s,
                u"%OUT/file/invoice.pdf"_s },
            QString(), { u"%OUT/file/invoice.pdf"_s, u"Cannot create"_s } },
        FailCase { "MissingFolder",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"txt"_s, u"--out"_s,
                u"%OUT/none/invoice.txt"_s },
            QString(), { u"%OUT/none/invoice.txt"_s, u"Cannot create"_s } },
        // Read-only for every user, root included.
        FailCase { "UnwritableFolder",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"txt"_s, u"--out"_s,
                u"/proc/invoice.txt"_s },
            QString(), { u"/proc/invoice.txt"_s, u"Cannot create"_s } },
        FailCase { "UnknownInvoice",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"99"_s, u"--format"_s, u"pdf"_s, u"--out"_s,
                u"%OUT/invoice.pdf"_s },
            u"invoice.pdf"_s, { u"no invoice with the number 99"_s } },
        FailCase { "MissingDatabase",
            { u"--db"_s, u"%OUT/none.mdb"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"pdf"_s, u"--out"_s,
                u"%OUT/invoice.pdf"_s },
            u"invoice.pdf"_s, { u"none.mdb"_s, u"does not exist"_s } },
        FailCase { "UnknownFormat",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"doc"_s, u"--out"_s,
                u"%OUT/invoice.doc"_s },
            u"invoice.doc"_s, { u"%OUT/invoice.doc"_s, u"unknown format 'doc'"_s, u"pdf"_s, u"txt"_s } },
        FailCase { "FullTargetHtml",
            { u"ULIMIT"_s, u"--db"_s, u"%DB"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"htm"_s, u"--out"_s,
                u"%OUT/invoice.htm"_s },
            u"invoice.htm"_s, { u"%OUT/invoice.htm"_s, u"File too large"_s } },
        FailCase { "FolderIsAFileRtf",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"rtf"_s, u"--out"_s,
                u"%OUT/file/invoice.rtf"_s },
            QString(), { u"%OUT/file/invoice.rtf"_s, u"Cannot create"_s } },
        FailCase { "MissingFolderXls",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"xls"_s, u"--out"_s,
                u"%OUT/none/invoice.xls"_s },
            QString(), { u"%OUT/none/invoice.xls"_s, u"Cannot create"_s } }),
    [](const auto& info) { return std::string(info.param.name); });

// The HTML, RTF and spreadsheet writers join the command; each file opens as its kind.
TEST(ExportTool, WritesHtmlRtfAndSpreadsheet)
{
    DemoDatabase demo;
    QTemporaryDir out;
    const struct {
        QString format;
        QByteArray begins;
    } cases[] = { { u"htm"_s, "<html>\r\n<head>\r\n <meta charset=\"utf-8\">" },
        { u"rtf"_s, "{\\rtf1\\ansi" }, { u"xls"_s, QByteArray("\x09\x08\x06\x00", 4) } };
    for (const auto& c : cases) {
        const QString target = out.filePath(u"invoice."_s + c.format);
        const ToolRun r = Export(demo.path, 1, c.format, target);
        EXPECT_EQ(r.exitCode, 0) << c.format.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(ReadAll(target).startsWith(c.begins)) << c.format.toStdString();
    }
}

TEST(ExportTool, WrongUsageIsExitStatus2)
{
    for (const QStringList& args : { QStringList { u"export"_s },
             QStringList {
                 u"export"_s, u"--db"_s, u"x.mdb"_s, u"--invoice"_s, u"1"_s, u"--format"_s, u"pdf"_s },
             QStringList { u"export"_s, u"--db"_s, u"x.mdb"_s, u"--invoice"_s, u"one"_s, u"--format"_s,
                 u"pdf"_s, u"--out"_s, u"x.pdf"_s } }) {
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
    }
}

} // namespace
