// The PDF document filter through real report runs: where a line lands, what bands, shapes
// and pictures become, and that two filters never share a document.

#include "genfixture.h"
#include "pdfcheck.h"

#include "platform/error.h"
#include "platform/textmeasure.h"
#include "report/controls/rphrule.h"
#include "report/controls/rpimage.h"
#include "report/controls/rpshape.h"
#include "report/export/pdf/rppdfdocumentfilter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace gentest;
using pdftest::Document;

namespace {

// A report of one detail band on A4 with 10 mm margins, exported to PDF; the file is checked
// by qpdf and read back.
class PdfExport : public ::testing::Test {
protected:
    PdfExport()
        : db({ u"CREATE TABLE t (a INTEGER)"_s, u"INSERT INTO t VALUES (1)"_s })
    {
        report = MakeReport(&form);
        band = AddBand(*report, rbDetail, 400);
    }

    Document Export()
    {
        const QString path = dir.filePath(u"report.pdf"_s);
        TRpPDFDocumentFilter filter(path);
        report->ExportToFilter(&filter);
        EXPECT_EQ(pdftest::QpdfCheck(path), QString());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        Document doc(file.readAll());
        EXPECT_EQ(doc.errors, QStringList());
        return doc;
    }

    QObject form;
    Database db;
    TReport* report = nullptr;
    TRpBand* band = nullptr;
    QTemporaryDir dir;
};

// The recorder's positions already hold the top margin: a 10-point line at the top of the body
// has its baseline one ascent below the margin, and nothing else is added.
TEST_F(PdfExport, TenPointLineAtTheTopSitsOneAscentBelowTheMargin)
{
    band->SetTransparentBand(true);
    AddLabel(band, u"Top"_s)->SetTransparent(true);
    const QByteArray content = Export().Stream(5);
    const long double marginPt = Dev(100) * 0.75L; // 10 mm in whole pixels, as points
    TFont font;
    const long double ascentPt = QFontMetricsF(billora::QFontFor(font, 96)).ascent() * 0.75L;
    const long double yp = std::trunc(841 - (marginPt + ascentPt));
    EXPECT_GE(yp, 841 - marginPt - 10);
    EXPECT_LE(yp, 841 - marginPt - 8);
    const QByteArray line = " 1 0 0 1 " + QByteArray::number(int(marginPt)) + ' '
        + QByteArray::number(int(yp)) + " Tm (Top) Tj\r\n";
    EXPECT_TRUE(content.contains("0.00 0.00 0.00 rg\r\n/F00 10 Tf\r\n" + line)) << content.constData();
}

TEST_F(PdfExport, BandBackgroundIsAFilledRectangleWithoutStroke)
{
    band->SetColor(QColor(128, 204, 255));
    band->SetTransparentBand(false);
    const QByteArray content = Export().Stream(5);
    // Left margin 38 px = 28.5 pt; 400 native units = 151 px high = 113.25 pt.
    EXPECT_TRUE(content.contains("1.00 w\r\n0.50 0.80 1.00 rg\r\n28 "));
    EXPECT_TRUE(content.contains(" re f\r\n"));
    EXPECT_FALSE(content.contains(" RG"));
}

TEST_F(PdfExport, ShapesRulesAndPicturesReachTheDocument)
{
    band->SetTransparentBand(true);
    auto* circle = AddControl<TRpShape>(band, 0, 0, 200, 200);
    circle->SetShape(rpsCircle);
    circle->SetPen({ QColor(255, 0, 0), 2, billora::PenStyle::Solid });
    circle->SetBrush({ Qt::white, billora::BrushStyle::Clear });
    auto* rule = AddControl<TRpHRule>(band, 300, 0, 500, 20);
    rule->SetPen({ QColor(0, 0, 255), 1, billora::PenStyle::Solid });
    auto* image = AddControl<TRpImage>(band, 1000, 0, 254, 254); // 96 x 96 px
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    TPicture p;
    p.SetImage(picture);
    image->SetPicture(p);
    image->SetStretch(true);
    const QByteArray content = Export().Stream(5);
    EXPECT_TRUE(content.contains(" 2 w\r\n1.00 0.00 0.00 RG\r\n")) << content.constData();
    EXPECT_EQ(content.count(" c\r\n") + content.count(" c s\r\n"), 4);
    EXPECT_TRUE(content.contains(" 1 w\r\n0.00 0.00 1.00 RG\r\n")) << content.constData();
    EXPECT_TRUE(content.contains(" l s\r\n"));
    // The picture stretched over 96 x 96 px: a bitmap of that size, red then blue halves.
    EXPECT_TRUE(content.contains("/Width 96\r\n/Height 96\r\n")) << content.left(400).constData();
    EXPECT_TRUE(content.contains("\r\nFF0000FF0000"));
    EXPECT_TRUE(content.contains("0000FF0000FF\r\n>\r\nEI\r\nQ\r\n"));
}

TEST_F(PdfExport, TwoPagesOfAReportAreTwoPdfPages)
{
    // A title and a detail band that do not fit on one page together.
    auto* title = AddBand(*report, rbTitle, 1800);
    title->SetTransparentBand(true);
    AddLabel(title, u"first"_s);
    band->SetTransparentBand(true);
    band->Size().SetNativeHeight(1800);
    AddLabel(band, u"second"_s);
    const Document doc = Export();
    EXPECT_TRUE(doc.objects.at(3).contains("/Kids [4 0 R 6 0 R]"));
    EXPECT_TRUE(doc.Stream(5).contains("(first)"));
    EXPECT_TRUE(doc.Stream(7).contains("(second)"));
}

// Each filter keeps its own document: making (and dropping) a second filter while one is
// exporting leaves the first one's pages alone.
TEST(PdfDocumentFilter, ASecondFilterDoesNotResetOneUnderWay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"first.pdf"_s);
    TRpPDFDocumentFilter first(path);
    first.Start(2100, 2970, TFont());
    first.TextOut(100, 100, TFont(), Qt::white, taLeftJustify, u"kept"_s);
    {
        TRpPDFDocumentFilter second(dir.filePath(u"second.pdf"_s));
        second.Start(2100, 2970, TFont());
        second.TextOut(100, 200, TFont(), Qt::white, taLeftJustify, u"other"_s);
    }
    first.Finish();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("(kept) Tj"));
    EXPECT_FALSE(bytes.contains("other"));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"second.pdf"_s)));
}

TEST(PdfDocumentFilter, AFileThatCannotBeWrittenIsNamedInTheError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"no/such/folder/out.pdf"_s);
    TRpPDFDocumentFilter filter(path);
    filter.Start(2100, 2970, TFont());
    try {
        filter.Finish();
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
