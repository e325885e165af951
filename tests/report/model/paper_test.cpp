// Paper sizes and orientation: the table, and the page following paper and orientation.

#include "platform/paper.h"
#include "report/expr/rpevenvironment.h"
#include "report/model/report.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// saved_ is built before SetUp runs, so it holds the default locale the fixture found. TearDown
// restores it, which keeps the German locale from reaching other tests.
class ModelMetricLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

// Each ordinal maps to a paper size whose width and length are native portrait extents. In
// landscape the width becomes the portrait length: A4 is 2100 wide, and 2970 wide in landscape.
TEST(ModelPaperTable, ExtentsAndTextsByOrdinal)
{
    struct {
        int ordinal;
        TRpPaperSize size;
        long double width, length;  // native, portrait
        QString text;
    } cases[] = {
        {1, TRpPaperSize::Letter, 2159, 2794, u"Letter 8 1/2 x 11 in"_s},
        {4, TRpPaperSize::Ledger, 4318, 2794, u"Ledger 17 x 11 in"_s},
        {7, TRpPaperSize::Executive, 1905, 2540, u"Executive7 1/2 x 10 in"_s},
        {9, TRpPaperSize::A4, 2100, 2970, u"A4 210 x 297 mm"_s},
        {18, TRpPaperSize::Note, 2159, 2790, u"Note 8 1/2 x 11 in"_s},
        {19, TRpPaperSize::Env9, 984.3L, 2254, u"Envelope #9 3 7/8 x 8 7/8"_s},
        {22, TRpPaperSize::Env12, 1016, 2794, u"Envelope #12 4 \u00BE x 11"_s},
        {23, TRpPaperSize::Env14, 1270, 2921, u"Envelope #14 4 \u00BE x 11"_s},
        {26, TRpPaperSize::ESheet, 1000, 1000, u"E size sheet"_s},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.size, billora::PaperSizeFromOrdinal(c.ordinal)) << c.ordinal;
        EXPECT_NEAR(double(c.width), double(billora::PaperWidthNative(c.size)), 1e-9) << c.ordinal;
        EXPECT_NEAR(double(c.length), double(billora::PaperLengthNative(c.size)), 1e-9) << c.ordinal;
        EXPECT_NEAR(double(c.length), double(billora::PaperWidthNative(c.size, poLandscape)), 1e-9) << c.ordinal;
        EXPECT_EQ(c.text, billora::PaperDisplayText(c.size));
    }
    // The display list has 28 entries, from Default to Custom. Ordinals -1 and 28 lie outside it
    // and give no size.
    const QStringList texts = billora::PaperDisplayTexts();
    ASSERT_EQ(28, texts.size());
    EXPECT_EQ(u"Default size"_s, texts.first());
    EXPECT_EQ(u"Custom Size"_s, texts.last());
    // Default and Custom have no fixed extent, so choosing them does not set the page's width or
    // length.
    EXPECT_FALSE(billora::PaperHasExtent(TRpPaperSize::Default));
    EXPECT_FALSE(billora::PaperHasExtent(TRpPaperSize::Custom));
    EXPECT_EQ(std::nullopt, billora::PaperSizeFromOrdinal(-1));
    EXPECT_EQ(std::nullopt, billora::PaperSizeFromOrdinal(28));
}

TEST_F(ModelMetricLocale, LandscapeSwapsThePaperExtent)
{
    TReport report;
    report.Page().SetPaperSize(TRpPaperSize::A4);
    report.Page().SetOrientation(poLandscape);
    // In landscape, A4's 2100 by 2970 portrait extent is swapped.
    EXPECT_EQ(2970.0L, report.Page().NativeWidth());
    EXPECT_EQ(2100.0L, report.Page().NativeLength());
    // A new paper size in landscape comes in landscape too.
    report.Page().SetPaperSize(TRpPaperSize::Legal);
    EXPECT_NEAR(3556.0, double(report.Page().NativeWidth()), 1e-9);
    EXPECT_NEAR(2159.0, double(report.Page().NativeLength()), 1e-9);
    // Going back to portrait swaps the Legal extent back to 2159 wide.
    report.Page().SetOrientation(poPortrait);
    EXPECT_NEAR(2159.0, double(report.Page().NativeWidth()), 1e-9);
}

// Choosing Default keeps the A5 extent of 1480 by 2100, and so does changing the orientation
// afterwards.
TEST_F(ModelMetricLocale, DefaultPaperLeavesTheExtentAlone)
{
    TReport report;
    report.Page().SetPaperSize(TRpPaperSize::A5);
    report.Page().SetPaperSize(TRpPaperSize::Default);
    EXPECT_EQ(1480.0L, report.Page().NativeWidth());
    EXPECT_EQ(2100.0L, report.Page().NativeLength());
    report.Page().SetOrientation(poLandscape);  // re-applies Default: still nothing
    EXPECT_EQ(1480.0L, report.Page().NativeWidth());
}

// In millimetres, SetWidth(100) would mean 1000 native units. With a standard paper both writes
// are ignored and A4 stays 2100 by 2970.
TEST_F(ModelMetricLocale, ExtentWritesNeedCustomPaper)
{
    TReport report;
    report.SetUnits(TRpUnit::MM);
    report.Page().SetWidth(100);
    report.Page().SetNativeLength(1000);
    EXPECT_EQ(2100.0L, report.Page().NativeWidth());
    EXPECT_EQ(2970.0L, report.Page().NativeLength());

    report.Page().SetPaperSize(TRpPaperSize::Custom);
    EXPECT_EQ(2100.0L, report.Page().NativeWidth());  // Custom keeps the extent it had
    // With Custom paper the same writes go through, so 100 mm becomes 1000 native.
    report.Page().SetWidth(100);
    report.Page().SetNativeLength(1000);
    EXPECT_EQ(1000.0L, report.Page().NativeWidth());
    EXPECT_EQ(1000.0L, report.Page().NativeLength());
}

// At 96 dpi, bounds of 96 by 192 pixels are 254 by 508 native. The page follows the report's size
// only while the paper is Custom.
TEST_F(ModelMetricLocale, CustomPaperFollowsTheReportsOwnResize)
{
    TReport report;
    report.Page().SetPaperSize(TRpPaperSize::Custom);
    report.SetBounds(0, 0, 96, 192);  // one by two inches at 96 dpi
    if (report.Page().Resolution() == 96) {
        EXPECT_NEAR(254.0, double(report.Page().NativeWidth()), 1e-9);
        EXPECT_NEAR(508.0, double(report.Page().NativeLength()), 1e-9);
    }
    // With a standard paper the page does not follow.
    report.Page().SetPaperSize(TRpPaperSize::A4);
    report.SetBounds(0, 0, 50, 50);
    EXPECT_EQ(2100.0L, report.Page().NativeWidth());
}

// Column counts below one are ignored, so 0 and -3 leave the default of 1.
TEST(ModelPageSettings, ColumnsIgnoreValuesBelowOne)
{
    TReport report;
    for (int n : {0, -3})
        report.Page().SetColumns(n);
    EXPECT_EQ(1, report.Page().Columns());
    report.Page().SetColumns(3);
    EXPECT_EQ(3, report.Page().Columns());
}

// Zooms of 0, -1 and 301 are rejected and 300 is accepted. The report's zoom is also set on the
// page.
TEST(ModelPageSettings, ZoomOutsideItsRangeIsIgnored)
{
    TReport report;
    for (int z : {0, -1, 301})
        report.SetZoom(z);
    EXPECT_EQ(100, report.Zoom());
    report.SetZoom(300);
    EXPECT_EQ(300, report.Zoom());
    EXPECT_EQ(300, report.Page().Zoom());
}

// Every default is checked on a new report before anything is set.
TEST(ModelReportDefaults, PublishedPropertiesStartAsStored)
{
    TReport report;
    EXPECT_TRUE(report.Options.Contains(TRpReportOption::FirstPageHeader));
    EXPECT_TRUE(report.Options.Contains(TRpReportOption::LastPageFooter));
    EXPECT_FALSE(report.Options.Contains(TRpReportOption::Compression));
    EXPECT_TRUE(report.PrintIfEmpty());
    EXPECT_TRUE(report.ShowProgress);
    EXPECT_EQ(u"Arial"_s, report.Font().family);
    EXPECT_EQ(10, report.Font().size);
    EXPECT_EQ(1, report.Page().Columns());
    EXPECT_TRUE(report.Page().Ruler());
    EXPECT_EQ(rpZoomToFit, report.PrevInitialZoom);
    EXPECT_EQ(1, report.PrinterSettings.Copies);
    EXPECT_EQ(TRpBin::Auto, report.PrinterSettings.OutputBin);
    EXPECT_EQ(250000, report.PrinterSettings.MemoryLimit);
    EXPECT_EQ(-1, report.PrinterSettings.PrinterIndex);
    EXPECT_FALSE(report.Frame().IsPresent());

    // Preview sizes of 0 or less read as 600; the height is stored unless 500.
    report.SetPreviewWidth(0);
    report.SetPreviewHeight(-5);
    EXPECT_EQ(600, report.PreviewWidth());
    EXPECT_EQ(600, report.PreviewHeight());
    // The height is still stored even though it reads as 600, because only a height of 500 goes
    // unstored. A width of 0 is not stored.
    EXPECT_TRUE(report.StoresPreviewHeight());
    EXPECT_FALSE(report.StoresPreviewWidth());
    report.SetPreviewHeight(500);
    EXPECT_FALSE(report.StoresPreviewHeight());
}

// The names and data lists match by index: each name's entry in Data has the same position.
TEST(ModelReportDefaults, FunctionsHoldTheRunTimeNames)
{
    TReport report;
    const QStringList names{u"PAGENUMBER"_s, u"COLUMNNUMBER"_s, u"REPORTTITLE"_s};
    const QStringList data{u"0"_s, u"0"_s, u"''"_s};
    EXPECT_EQ(names, report.Functions().Names());
    EXPECT_EQ(data, report.Functions().Data());
}

} // namespace
