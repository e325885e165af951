// Band layout on the design surface (stacking and widths) and alignment of controls in
// their band.

#include "platform/textmeasure.h"
#include "report/model/bandlayout.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpchildband.h"
#include "report/model/rpprintable.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelBandStacking, ColumnWidthTruncates)
{
    struct {
        int body, space, columns, width;
    } cases[] = {{698, 0, 1, 698}, {698, 0, 2, 349}, {698, 38, 2, 330}, {700, 10, 3, 226}, {698, 0, 0, 698}};
    for (const auto& c : cases)
        EXPECT_EQ(c.width, billora::ColumnWidthPixels(c.body, c.space, c.columns)) << c.body << "/" << c.columns;
}

TEST(ModelBandStacking, BandsStandUnderEachOther)
{
    const auto p = billora::StackBands({{true, 40}, {false, 25}, {true, 10}}, 48, 30, 698, 0, 2);
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(48, p[0].left);
    EXPECT_EQ(30, p[0].top);
    EXPECT_EQ(698, p[0].width);
    EXPECT_EQ(70, p[1].top);
    EXPECT_EQ(349, p[1].width);
    EXPECT_EQ(95, p[2].top);
    EXPECT_EQ(698, p[2].width);
}

// An A4 page with 12.7 mm margins on a 96 dpi screen: 794 pixels wide, margins of 48.
class ModelA4Report : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (billora::ScreenPixelsPerInch() != 96)
            GTEST_SKIP() << "expectations are for a 96 dpi screen";
        report.Page().SetPaperSize(TRpPaperSize::A4);
        report.Page().ReadValues({127.0L, 2970.0L, 127.0L, 2100.0L, 127.0L, 127.0L, 0.0L});
        report.Page().SetColumns(2);
    }
    TRpBand* Band(TRpBandType type)
    {
        auto* b = new TRpBand(&report);
        b->SetBandType(type);
        b->SetParent(&report);
        return b;
    }
    TReport report;
};

TEST_F(ModelA4Report, BodyAndColumnWidthsByBandType)
{
    auto* title = Band(rbTitle);
    auto* detail = Band(rbDetail);
    auto* footer = Band(rbPageFooter);
    auto* header = Band(rbColumnHeader);
    auto* overlay = Band(rbOverlay);
    detail->SetHasChild(true);
    footer->SetHasChild(true);
    report.LayoutBands();

    EXPECT_EQ(698, title->Width());
    EXPECT_EQ(698, footer->Width());
    EXPECT_EQ(698, footer->ChildBand()->Width());  // children take the width of their root band
    EXPECT_EQ(349, detail->Width());
    EXPECT_EQ(349, detail->ChildBand()->Width());
    EXPECT_EQ(349, header->Width());
    EXPECT_EQ(698, overlay->Width());  // listed and laid out like the page bands
    // The width is kept in native units: 349 pixels at 96 dpi.
    EXPECT_NEAR(349.0 * 254.0 / 96.0, double(detail->Size().NativeWidth()), 1e-9);

    // Stacked in print order from the top margin.
    EXPECT_EQ(48, title->Top());
    EXPECT_EQ(48, title->Left());
    EXPECT_EQ(88, header->Top());
    EXPECT_EQ(128, detail->Top());
    EXPECT_EQ(168, detail->ChildBand()->Top());
    EXPECT_EQ(208, footer->Top());
    EXPECT_EQ(288, overlay->Top());  // after the footer and its child

    // Column space and margins change the layout at once.
    report.Page().SetNativeColumnSpace(100);  // 37.8 -> 38 pixels
    EXPECT_EQ(330, detail->Width());
    report.Page().SetNativeTopMargin(254);
    EXPECT_EQ(96, title->Top());
}

TEST_F(ModelA4Report, ABandsHeightMovesTheBandsBelowIt)
{
    auto* title = Band(rbTitle);
    auto* detail = Band(rbDetail);
    title->Size().SetNativeHeight(254);  // one inch
    EXPECT_EQ(96, title->Height());
    EXPECT_EQ(48 + 96, detail->Top());
    detail->SetHeight(20);  // from the design surface: back into the measure
    EXPECT_NEAR(20.0 * 254.0 / 96.0, double(detail->Size().NativeHeight()), 1e-9);
}

TEST_F(ModelA4Report, ControlsAlignInTheirBand)
{
    auto* detail = Band(rbDetail);
    auto* p = new TRpPrintable(&report);
    p->SetParent(detail);
    p->SetBounds(10, 0, 51, 10);
    p->SetAlignment(taRightJustify);
    EXPECT_EQ(10, p->Left());  // AlignToBand off: nothing moves

    struct {
        TAlignment alignment;
        int left;
    } cases[] = {{taLeftJustify, 0}, {taRightJustify, 349 - 51}, {taCenter, (349 - 51) / 2}};
    p->SetAlignToBand(true);
    for (const auto& c : cases) {
        p->SetAlignment(c.alignment);
        EXPECT_EQ(c.left, p->Left()) << c.alignment;
    }
    // The control's own width and the band's width re-align it.
    p->SetWidth(50);
    EXPECT_EQ((349 - 50) / 2, p->Left());
    report.Page().SetColumns(1);
    EXPECT_EQ((698 - 50) / 2, p->Left());
    // The measure follows the pixels.
    EXPECT_NEAR(((698 - 50) / 2) * 254.0 / 96.0, double(p->Size().NativeLeft()), 1e-9);
}

TEST_F(ModelA4Report, ZoomResizesFromTheStoredMeasures)
{
    auto* detail = Band(rbDetail);
    auto* p = new TRpPrintable(&report);
    p->SetParent(detail);
    p->Size().SetNativeWidth(254);
    p->Size().SetNativeLeft(127);
    EXPECT_EQ(96, p->Width());
    report.SetZoom(200);
    EXPECT_EQ(192, p->Width());
    EXPECT_EQ(96, p->Left());
    EXPECT_EQ(254.0L, p->Size().NativeWidth());
    EXPECT_EQ(80, detail->Height());
    EXPECT_EQ(1587, report.Width());  // 2100 native at 96 dpi and 200 %: 1587.4
}

TEST(ModelTextMeasuring, HeightOfAAndWidthPlusOne)
{
    TReport report;
    TFont f = report.Font();
    const billora::TextMeasure& m = report.MeasuringContext();
    EXPECT_EQ(m.TextHeight(f, QStringLiteral("A")), report.TextHeightOf(f));
    EXPECT_EQ(m.TextWidth(f, QStringLiteral("Total")) + 1, report.TextWidthOf(f, QStringLiteral("Total")));
    EXPECT_GT(report.TextHeightOf(f), 0);
    f.size = 20;
    EXPECT_GT(report.TextWidthOf(f, QStringLiteral("Total")), m.TextWidth(report.Font(), QStringLiteral("Total")));
}

} // namespace
