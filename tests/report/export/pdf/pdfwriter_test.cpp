// The PDF document writer on its own: items in, bytes out, and qpdf accepts every file.

#include "pdfcheck.h"

#include "report/export/pdf/rppdfwriter.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <clocale>

using namespace Qt::Literals::StringLiterals;
using pdftest::Document;

namespace {

// An A4 page as the filter sets it: 841.89 points high, so the media box is 841.
TRpPDFWriter A4Writer()
{
    TRpPDFWriter writer;
    // The sizes are tenths of a millimetre: 2100 × 0.1 = 210 mm and 2970 × 0.1 = 297 mm. Times 72
    // / 25.4 these become 595.28 × 841.89 points, which the media box shows whole as 595 841.
    writer.SetPageSize(2100 * 0.1L * 72 / 25.4L, 2970 * 0.1L * 72 / 25.4L);
    // A fixed creation time keeps the output repeatable, so two runs can be compared byte for
    // byte. The 3600-second zone shows up as the +01'00' suffix in the Info object's date.
    writer.SetCreationTime(QDateTime(QDate(2026, 12, 12), QTime(19, 5, 9), QTimeZone(3600)));
    return writer;
}

// Builds a 10-point text item whose Y counts down from the top of the page. On A4 its baseline
// lands at PDF y 841 − 100 = 741, which is why the tests look for "50 741 Tm".
TPDFItemRec TextItem(
    const QString& text, const QString& face = u"Arial"_s, bool bold = false, bool italic = false)
{
    TPDFItemRec item;
    item.Kind = TPDFItemRec::pkText;
    item.X = 50;
    item.Y = 100;
    item.Text = text;
    item.FontName = face;
    item.FontSize = 10;
    item.Bold = bold;
    item.Italic = italic;
    return item;
}

// Writes the document to a file, checks it with qpdf and reads it back.
Document WriteAndCheck(TRpPDFWriter& writer)
{
    // The folder is removed when this function returns, but the returned Document already holds
    // the bytes read back, so the checks after it do not need the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.pdf"_s);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // WriteDocument reports success as a bool rather than throwing, which RefusedWriteIsReported
    // relies on.
    EXPECT_TRUE(writer.WriteDocument(file));
    file.close();
    // An empty string from the qpdf check means the file passed; any text it returns is shown as
    // the failure message.
    EXPECT_EQ(pdftest::QpdfCheck(path), QString());
    file.open(QIODevice::ReadOnly);
    Document doc(file.readAll());
    EXPECT_EQ(doc.errors, QStringList());
    return doc;
}

TEST(PdfWriter, TwoPagesNumberPagesContentsFontsInfoAndProcSetInOrder)
{
    TRpPDFWriter writer = A4Writer();
    writer.AddItem(TextItem(u"first"_s));
    TPDFItemRec pageBreak;
    pageBreak.Kind = TPDFItemRec::pkPageBreak;
    writer.AddItem(pageBreak);
    writer.AddItem(TextItem(u"second"_s, u"Arial"_s, true));
    const Document doc = WriteAndCheck(writer);

    // The objects are keyed by object number. Two pages give eleven: catalog, outlines, the page
    // tree, a page and its contents for each page, one font per key, Info and ProcSet.
    ASSERT_EQ(doc.objects.size(), 11u);
    EXPECT_TRUE(doc.objects.at(1).contains("/Type /Catalog"));
    EXPECT_TRUE(doc.objects.at(2).contains("/Type /Outlines"));
    EXPECT_TRUE(doc.objects.at(3).contains("/Kids [4 0 R 6 0 R]"));
    EXPECT_TRUE(doc.objects.at(3).contains("/MediaBox [0 0 595 841]"));
    // Font resource names follow the order in which keys are first used: the plain face is F00 and
    // the bold one, first seen on page two, is F01.
    EXPECT_TRUE(doc.objects.at(3).contains("  /F00 8 0 R \r\n  /F01 9 0 R \r\n"));
    EXPECT_TRUE(doc.objects.at(3).contains("/ProcSet 11 0 R"));
    EXPECT_TRUE(doc.objects.at(4).contains("/Contents 5 0 R"));
    EXPECT_TRUE(doc.objects.at(6).contains("/Contents 7 0 R"));
    EXPECT_TRUE(doc.Stream(5).contains("(first) Tj"));
    // Bold text on the second page selects F01.
    EXPECT_TRUE(doc.Stream(7).contains("/F01 10 Tf\r\n 1 0 0 1 50 741 Tm (second) Tj"));
    EXPECT_TRUE(doc.objects.at(8).contains("/BaseFont /Helvetica\r\n"));
    EXPECT_TRUE(doc.objects.at(9).contains("/BaseFont /Helvetica-Bold\r\n"));
    EXPECT_TRUE(doc.objects.at(10).contains("/CreationDate (D:20261212190509+01'00')"));
    EXPECT_TRUE(doc.objects.at(11).contains("[/PDF /Text]"));
    // /Size is one more than the highest object number, because it also counts object 0.
    EXPECT_TRUE(doc.Trailer().contains("/Size 12\r\n/Root 1 0 R\r\n/Info 10 0 R"));
}

// With no items at all the writer still emits one page, whose contents are an empty text block.
TEST(PdfWriter, AReportWithoutItemsIsOneBlankPage)
{
    TRpPDFWriter writer = A4Writer();
    const Document doc = WriteAndCheck(writer);
    EXPECT_TRUE(doc.objects.at(3).contains("/Count 1\r\n/Kids [4 0 R]"));
    EXPECT_EQ(doc.Stream(5), "BT\r\nET\r\n");
}

struct FontCase {
    const char* face;
    bool bold;
    bool italic;
    const char* key;
    const char* base;
};

// A key is the face with its spaces turned into hyphens, followed by ", bold" and then ", italic".
// BaseFontOf maps the key to a standard base font. An unlisted face gets the fixed-pitch base
// fonts, and the symbol face ignores bold.
TEST(PdfWriter, FontKeysAndTheStandardFontTheyAreSetIn)
{
    const FontCase cases[] = {
        { "Arial", true, false, "Arial, bold", "Helvetica-Bold" },
        { "Arial", true, true, "Arial, bold, italic", "Helvetica-BoldOblique" },
        { "Times New Roman", false, true, "Times-New-Roman, italic", "Times-Italic" },
        { "Times New Roman", false, false, "Times-New-Roman", "Times-Roman" },
        { "Times New Roman", true, true, "Times-New-Roman, bold, italic", "Times-BoldItalic" },
        { "Courier New", false, false, "Courier-New", "Courier" },
        { "Courier New", false, true, "Courier-New, italic", "Courier-Oblique" },
        { "Tahoma", false, false, "Tahoma", "Courier" },
        { "Tahoma", true, false, "Tahoma, bold", "Courier-Bold" },
        { "Symbol", true, false, "Symbol, bold", "Symbol" },
        { "Helvetica", false, true, "Helvetica, italic", "Helvetica-Oblique" },
    };
    for (const FontCase& c : cases) {
        const QString key = TRpPDFWriter::FontKey(QString::fromLatin1(c.face), c.bold, c.italic);
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.face;
        EXPECT_EQ(TRpPDFWriter::BaseFontOf(key), QString::fromLatin1(c.base)) << c.key;
    }
}

// Keys are compared without regard to case, so the upper-case face reuses F00, and FontKeys lists
// each key once in order of first use. With a single page the fonts start at object 6, so the
// third key, F02, is object 8.
TEST(PdfWriter, OneFontObjectPerKeyIgnoringCase)
{
    TRpPDFWriter writer = A4Writer();
    writer.AddItem(TextItem(u"a"_s, u"Arial"_s));
    writer.AddItem(TextItem(u"b"_s, u"Arial"_s, true));
    writer.AddItem(TextItem(u"c"_s, u"ARIAL"_s));
    writer.AddItem(TextItem(u"d"_s, u"Times New Roman"_s));
    EXPECT_EQ(writer.FontKeys(), (QStringList { u"Arial"_s, u"Arial, bold"_s, u"Times-New-Roman"_s }));
    const Document doc = WriteAndCheck(writer);
    const QByteArray content = doc.Stream(5);
    EXPECT_TRUE(content.contains("/F00 10 Tf\r\n 1 0 0 1 50 741 Tm (c) Tj"));
    EXPECT_TRUE(content.contains("/F02 10 Tf\r\n 1 0 0 1 50 741 Tm (d) Tj"));
    EXPECT_TRUE(doc.objects.at(8).contains("/Name /F02\r\n/BaseFont /Times-Roman"));
}

// Each case is written on its own page and must appear as the exact Tj operand. Parentheses and
// backslashes are escaped with a backslash. Characters outside the Windows-1252 code page become
// "?", one per character, even when the character takes a surrogate pair. Empty text gives "()".
TEST(PdfWriter, TextIsWindows1252WithEscapes)
{
    const struct {
        QString text;
        QByteArray operand;
    } cases[] = {
        { u"a(b)c\\d"_s, "a\\(b\\)c\\\\d" },
        { u"((x))"_s, "\\(\\(x\\)\\)" },
        { u"Café Ü ß"_s, "Caf\xE9 \xDC \xDF" },
        { u"€ 5 – “ok”"_s, "\x80 5 \x96 \x93ok\x94" },
        { u"Ω ж 中"_s, "? ? ?" },
        { u"a😀b"_s, "a?b" }, // one character, one "?"
        { QString(), "" },
    };
    for (const auto& c : cases) {
        TRpPDFWriter writer = A4Writer();
        writer.AddItem(TextItem(c.text));
        const Document doc = WriteAndCheck(writer);
        EXPECT_TRUE(doc.Stream(5).contains(" Tm (" + c.operand + ") Tj\r\n")) << c.text.toStdString();
    }
}

// The item spans x 10 to 110 and PDF y 791 to 821, since its 30-point height hangs below the top
// edge at 821. FillRed 255 makes any fill pure red, while the stroke colour stays black.
TPDFItemRec ShapeItem(quint8 code, bool filled = false, bool stroked = true)
{
    TPDFItemRec item;
    item.Kind = TPDFItemRec::pkShape;
    item.ShapeCode = code;
    item.X = 10;
    item.Y = 20; // top edge, so the PDF top is 841 - 20 = 821
    item.Width = 100;
    item.Height = 30;
    item.PenWidth = 1;
    item.Filled = filled;
    item.Stroked = stroked;
    item.FillRed = 255;
    return item;
}

// Closed pages wait in a temporary file; without a usable temp folder they stay in memory and
// the document comes out the same.
TEST(PdfWriter, PagesComeBackWhereverTheyWaited)
{
    // The first run can keep closed pages in a temporary file. The second points TMPDIR at a
    // missing folder, so the pages stay in memory, and both documents must match byte for byte.
    QByteArray written[2];
    const QByteArray tmpdir = qgetenv("TMPDIR");
    for (int run = 0; run < 2; ++run) {
        if (run == 1)
            qputenv("TMPDIR", "/nonexistent/folder");
        TRpPDFWriter writer = A4Writer();
        TPDFItemRec pageBreak;
        pageBreak.Kind = TPDFItemRec::pkPageBreak;
        for (int page = 0; page < 3; ++page) {
            if (page > 0)
                writer.AddItem(pageBreak);
            writer.AddItem(ShapeItem(TPDFItemRec::ShapeRectangle));
            writer.AddItem(TextItem(u"page %1"_s.arg(page + 1)));
        }
        const Document doc = WriteAndCheck(writer);
        // Each page takes a page object and a contents object, so page n's contents stream is
        // object 5 + 2n.
        for (int page = 0; page < 3; ++page)
            EXPECT_TRUE(doc.Stream(5 + 2 * page).contains("(page " + QByteArray::number(page + 1) + ") Tj"));
        written[run] = doc.bytes;
    }
    // TMPDIR is put back, or unset if it was unset before, so later tests see the original temp
    // folder.
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    EXPECT_EQ(written[0], written[1]);
}

// A rectangle ends in f for fill only, s for close and stroke, or B for both. The horizontal line
// runs at mid height, 821 − 15 = 806. The vertical line runs at mid width, 10 + 50 = 60. The
// ellipse is four curves starting from the top centre. A control point such as 87.6 = 60 + 50 ×
// 0.552 sits about 0.552 of a radius from the start. A shape with neither pen nor brush writes
// nothing.
TEST(PdfWriter, ShapesBecomeTheirOperators)
{
    const struct {
        const char* name;
        TPDFItemRec item;
        QByteArray graphics;
    } cases[] = {
        { "band background", ShapeItem(TPDFItemRec::ShapeRectangle, true, false),
            "1.00 w\r\n1.00 0.00 0.00 rg\r\n10 791 100 30 re f\r\n" },
        { "outlined rectangle", ShapeItem(TPDFItemRec::ShapeRectangle),
            "1.00 w\r\n0.00 0.00 0.00 RG\r\n10 791 100 30 re s\r\n" },
        { "filled and outlined rectangle", ShapeItem(TPDFItemRec::ShapeRectangle, true),
            "1.00 w\r\n1.00 0.00 0.00 rg\r\n0.00 0.00 0.00 RG\r\n10 791 100 30 re B\r\n" },
        { "horizontal line", ShapeItem(TPDFItemRec::ShapeHorzLine),
            " 1 w\r\n0.00 0.00 0.00 RG\r\n10 806 m 110 806 l s\r\n" },
        { "vertical line", ShapeItem(TPDFItemRec::ShapeVertLine),
            " 1 w\r\n0.00 0.00 0.00 RG\r\n60 791 m 60 821 l s\r\n" },
        { "top and bottom", ShapeItem(TPDFItemRec::ShapeTopBottom),
            " 1 w\r\n0.00 0.00 0.00 RG\r\n10 821 m 110 821 l s\r\n10 791 m 110 791 l s\r\n" },
        { "left and right", ShapeItem(TPDFItemRec::ShapeLeftRight),
            " 1 w\r\n0.00 0.00 0.00 RG\r\n10 791 m 10 821 l s\r\n110 791 m 110 821 l s\r\n" },
        { "ellipse", ShapeItem(TPDFItemRec::ShapeEllipse),
            " 1 w\r\n0.00 0.00 0.00 RG\r\n  60.0  821.0 m\r\n"
            "87.6   821.0   110.0   814.3   110.0   806.0 c\r\n"
            "110.0   797.7    87.6   791.0    60.0   791.0 c\r\n"
            "32.4   791.0    10.0   797.7    10.0   806.0 c\r\n"
            "10.0   814.3    32.4   821.0    60.0   821.0 c s\r\n" },
        { "neither pen nor brush", ShapeItem(TPDFItemRec::ShapeRectangle, false, false), "" },
    };
    for (const auto& c : cases) {
        TRpPDFWriter writer = A4Writer();
        writer.AddItem(c.item);
        const Document doc = WriteAndCheck(writer);
        EXPECT_EQ(doc.Stream(5), c.graphics + "BT\r\nET\r\n") << c.name;
    }
}

// The corner radius is half of Corner. With Corner 20, the path starts at 10 + 10 = 20 and the top
// edge stops at 110 − 10 = 100 before a curve, giving four curves in all.
TEST(PdfWriter, RoundedRectangleHasFourCurvedCorners)
{
    TPDFItemRec item = ShapeItem(TPDFItemRec::ShapeRoundRect);
    item.Corner = 20;
    TRpPDFWriter writer = A4Writer();
    writer.AddItem(item);
    const QByteArray content = WriteAndCheck(writer).Stream(5);
    EXPECT_TRUE(content.startsWith(" 1 w\r\n0.00 0.00 0.00 RG\r\n20.0 821.0 m\r\n100.0 821.0 l\r\n"))
        << content.constData();
    EXPECT_EQ(content.count(" c"), 4);
    EXPECT_TRUE(content.contains(" c s\r\nBT")) << content.constData();
}

// For images Y is the bottom edge, so PDF y is 841 − 141 = 700. The drawn size is Width × ScaleX =
// 1.5 × 40 = 60 by Height × ScaleY = 0.75 × 60 = 45. The matrix sits between q and Q so it does
// not leak into later items, and the hex data is written unchanged, ending with ">".
TEST(PdfWriter, ImageIsAnInlineHexImageAtItsBottomLeftCorner)
{
    TPDFItemRec item;
    item.Kind = TPDFItemRec::pkImage;
    item.X = 30;
    item.Y = 141; // bottom edge: PDF y 700
    item.Width = 1.5; // 2 x 1 pixels of 0.75 points ...
    item.Height = 0.75;
    item.ScaleX = 40; // ... shown 60 x 45 points
    item.ScaleY = 60;
    item.ImageWidth = 2;
    item.ImageHeight = 1;
    item.ImageData = "FF00000000FF";
    TRpPDFWriter writer = A4Writer();
    writer.AddItem(item);
    const Document doc = WriteAndCheck(writer);
    EXPECT_EQ(doc.Stream(5),
        "q 60 0 0 45 30 700 cm\r\nBI\r\n/Width 2\r\n/Height 1\r\n/BitsPerComponent 8\r\n/ColorSpace "
        "/DeviceRGB\r\n"
        "/Filter [/ASCIIHexDecode]\r\nID\r\nFF00000000FF\r\n>\r\nEI\r\nQ\r\nBT\r\nET\r\n");
}

// A user whose decimal separator is a comma still gets points: mid grey, pen widths, curves.
TEST(PdfWriter, NumbersUseAPointUnderACommaLocale)
{
    // Both the Qt default locale and the C numeric locale are switched to one with a decimal
    // comma. Both are restored right after writing and before the checks. A grey of 128 must still
    // come out as 128 / 255 = "0.50".
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // when installed; the Qt default is German anyway
    TRpPDFWriter writer = A4Writer();
    TPDFItemRec text = TextItem(u"grey"_s);
    text.FillRed = text.FillGreen = text.FillBlue = 128;
    writer.AddItem(text);
    writer.AddItem(ShapeItem(TPDFItemRec::ShapeRectangle));
    writer.AddItem(ShapeItem(TPDFItemRec::ShapeEllipse));
    const Document doc = WriteAndCheck(writer);
    std::setlocale(LC_NUMERIC, numeric.c_str());
    QLocale::setDefault(before);
    const QByteArray content = doc.Stream(5);
    EXPECT_TRUE(content.contains("0.50 0.50 0.50 rg\r\n/F00 10 Tf")) << content.constData();
    EXPECT_TRUE(content.contains("1.00 w\r\n"));
    EXPECT_TRUE(content.contains("87.6   821.0"));
    EXPECT_FALSE(content.contains(','));
}

// The underline sits UnderlineOffset below the baseline: 741 − 1.5 = 739.50. It runs from X 50 to
// 50 + Width = 90, uses the item's pen width, and is drawn before the text block.
TEST(PdfWriter, UnderlinedTextGetsALineBelowTheBaseline)
{
    TPDFItemRec item = TextItem(u"Bill To"_s);
    item.Underline = true;
    item.Width = 40;
    item.UnderlineOffset = 1.5;
    item.PenWidth = 0.75;
    TRpPDFWriter writer = A4Writer();
    writer.AddItem(item);
    const QByteArray content = WriteAndCheck(writer).Stream(5);
    EXPECT_TRUE(content.startsWith("0.75 w\r\n0.00 0.00 0.00 RG\r\n50 739.50 m 90.00 739.50 l S\r\nBT\r\n"))
        << content.constData();
}

// The zone offset is written as its sign, hours and minutes. −(5 × 3600 + 1800) seconds becomes
// -05'30', and UTC becomes +00'00'.
TEST(PdfWriter, CreationDateIsInThePdfDateFormWithItsZone)
{
    const QDate day(2026, 3, 4);
    const QTime time(5, 6, 7);
    EXPECT_EQ(TRpPDFWriter::PdfDate(QDateTime(day, time, QTimeZone::utc())), "D:20260304050607+00'00'");
    EXPECT_EQ(TRpPDFWriter::PdfDate(QDateTime(day, time, QTimeZone(-(5 * 3600 + 1800)))),
        "D:20260304050607-05'30'");
}

TEST(PdfWriter, RefusedWriteIsReported)
{
    TRpPDFWriter writer = A4Writer();
    writer.AddItem(TextItem(u"x"_s));
    // WriteDocument must return false for a device that refuses writes rather than throwing.
    QBuffer closed; // never opened: every write fails
    EXPECT_FALSE(writer.WriteDocument(closed));
}

} // namespace
