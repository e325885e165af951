// Frames: line thickness, the strips painted on a canvas and the shapes handed to exports.

#include "platform/recordingcanvas.h"
#include "report/model/rpframe.h"

#include <gtest/gtest.h>
#include <variant>

namespace {

// There are 254 native units to the inch, so a 96 dpi screen has 96/254 device pixels per native
// unit; kPrinter is the same figure for 1200 dpi.
constexpr long double kScreen = 96.0L / 254.0L;    // device pixels per native unit
constexpr long double kPrinter = 1200.0L / 254.0L;

// A frame width of w points is w*254/72 native units, times the factor, rounded: 3 points at 1200
// dpi give 3*254/72*1200/254 = 50. A positive width that rounds to 0 is raised to 1, -1 paints one
// pixel, and 0 and other negatives paint none.
TEST(ModelFrameThickness, PointsToDevicePixels)
{
    struct {
        int width;
        long double factor;
        int pixels;
    } cases[] = {
        {1, kScreen, 1},     // 1.33
        {2, kScreen, 3},     // 2.67
        {1, kPrinter, 17},   // 16.67
        {3, kPrinter, 50},   // 50.0
        {1, 0.01L, 1},       // rounds to 0, raised to 1
        {-1, kPrinter, 1},   // -1 always paints one pixel
        {0, kPrinter, 0},
        {-2, kPrinter, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pixels, billora::FrameThickness(c.width, c.factor)) << c.width << " at " << double(c.factor);
}

// Keeps only the fill-rectangle records, in the order they were recorded, so a test can index the
// strips by drawing order.
std::vector<billora::PictureFillRect> Fills(const billora::PagePicture& picture)
{
    std::vector<billora::PictureFillRect> fills;
    for (const auto& r : picture.Records())
        if (const auto* f = std::get_if<billora::PictureFillRect>(&r))
            fills.push_back(*f);
    return fills;
}

// With the default one-point width, the top strip is 254/72*600/254 = 8.33, so 8 pixels tall, and
// the right strip is 16.67, so 17 pixels wide, from 300-17 = 283.
TEST(ModelFrameDrawing, EachDrawnSideIsAStripInTheFrameColour)
{
    TRpFrame frame;
    frame.SetDrawTop(true);
    frame.SetDrawRight(true);
    frame.SetColor(Qt::red);
    // Different factors per axis: top and bottom take the vertical one.
    billora::RecordingCanvas canvas(QSize(2000, 2000), 1200, 600);
    billora::DrawFrame(frame, canvas, billora::CanvasRect(100, 100, 300, 200), kPrinter, 600.0L / 254.0L);
    const auto fills = Fills(canvas.Picture());
    // Exactly two fills show that the undrawn sides paint nothing and that no background is
    // filled.
    ASSERT_EQ(2u, fills.size());
    EXPECT_EQ(billora::CanvasRect(100, 100, 300, 108), fills[0].rect);  // tv = round(8.33)
    EXPECT_EQ(billora::CanvasRect(283, 100, 300, 200), fills[1].rect);  // th = round(16.67)
    EXPECT_EQ(QColor(Qt::red), fills[0].color);
}

// A width alone makes no frame: with no side switched on, no strip is painted.
TEST(ModelFrameDrawing, AbsentFrameDrawsNothing)
{
    TRpFrame frame;
    frame.SetWidth(5);
    billora::RecordingCanvas canvas(QSize(100, 100), 96, 96);
    billora::DrawFrame(frame, canvas, QRect(0, 0, 50, 50), kScreen, kScreen);
    EXPECT_TRUE(Fills(canvas.Picture()).empty());
}

// With all four sides on, the frame goes to an export as a single outlined rectangle, drawn after
// the filled background, with a pen of 17 pixels, which is one point at 1200 dpi.
TEST(ModelFrameExport, FullFrameIsOneRectangleAfterTheBackground)
{
    TRpFrame frame;
    frame.SetDrawTop(true);
    frame.SetDrawBottom(true);
    frame.SetDrawLeft(true);
    frame.SetDrawRight(true);
    const QRect r = billora::CanvasRect(10, 10, 110, 60);
    const auto shapes = billora::FrameExportShapes(frame, r, kPrinter, kPrinter, QColor(Qt::yellow));
    ASSERT_EQ(2u, shapes.size());
    EXPECT_EQ(billora::FrameExportShape::FilledRectangle, shapes[0].kind);
    EXPECT_EQ(QColor(Qt::yellow), shapes[0].color);
    EXPECT_EQ(billora::FrameExportShape::Rectangle, shapes[1].kind);
    EXPECT_EQ(r, shapes[1].rect);
    EXPECT_EQ(17, shapes[1].penWidth);
}

// Each side is one line one pixel thick at 96 dpi: the bottom sits on the last row (49 to 50) and
// the left on the first column. The bottom comes before the left.
TEST(ModelFrameExport, PartialFrameIsOneLinePerSide)
{
    TRpFrame frame;
    frame.SetDrawBottom(true);
    frame.SetDrawLeft(true);
    const auto shapes = billora::FrameExportShapes(frame, billora::CanvasRect(0, 0, 100, 50), kScreen, kScreen, std::nullopt);
    ASSERT_EQ(2u, shapes.size());
    EXPECT_EQ(billora::FrameExportShape::HorLine, shapes[0].kind);
    EXPECT_EQ(billora::CanvasRect(0, 49, 100, 50), shapes[0].rect);
    EXPECT_EQ(billora::FrameExportShape::VertLine, shapes[1].kind);
    EXPECT_EQ(billora::CanvasRect(0, 0, 1, 50), shapes[1].rect);
}

// With no frame and no background colour the list is empty; a background colour alone adds one
// shape.
TEST(ModelFrameExport, TransparentControlWithoutFrameHandsOverNothing)
{
    TRpFrame frame;
    EXPECT_TRUE(billora::FrameExportShapes(frame, QRect(0, 0, 5, 5), kScreen, kScreen, std::nullopt).empty());
    EXPECT_EQ(1u, billora::FrameExportShapes(frame, QRect(0, 0, 5, 5), kScreen, kScreen, QColor(Qt::white)).size());
}

} // namespace
