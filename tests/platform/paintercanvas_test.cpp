/*
 * Tests GlyphRenderingFor, which uses a font's pixel size and the painter's transform to pick
 * glyphs, an outline path or nothing. It also checks that large text drawn as an outline still
 * paints.
 */
#include "platform/paintercanvas.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using billora::GlyphRendering;

// What the canvas asks of the font engine, by the size the glyphs take on the device.
TEST(PainterCanvasText, GlyphRenderingFollowsTheDeviceSize)
{
    // Plain zoom, rotation and shrinking keep glyphs at 13 px. A large size under a large zoom, or
    // a stretch very uneven between the axes, turns to a path even at 18 px. A size or scale too
    // big for any device, infinity included, draws nothing.
    struct Case {
        const char* name;
        int pixelSize;
        QTransform transform;
        GlyphRendering expected;
    } cases[] = {
        { "screen at 100 %", 13, QTransform(), GlyphRendering::Glyphs },
        { "zoomed to 2000 %", 13, QTransform::fromScale(20, 20), GlyphRendering::Glyphs },
        { "rotated text", 13, QTransform().rotate(90), GlyphRendering::Glyphs },
        { "thumbnail", 13, QTransform::fromScale(0.1, 0.1), GlyphRendering::Glyphs },
        { "larger than a glyph bitmap", 100, QTransform::fromScale(10, 10), GlyphRendering::Path },
        { "tiny page stretched onto a square", 18, QTransform::fromScale(64, 0.057), GlyphRendering::Path },
        { "stretched vertically", 18, QTransform::fromScale(0.05, 3), GlyphRendering::Path },
        { "beyond any device", 100000, QTransform::fromScale(64, 64), GlyphRendering::Nothing },
        { "infinite scale", 12, QTransform::fromScale(qInf(), 1), GlyphRendering::Nothing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(billora::GlyphRenderingFor(c.pixelSize, c.transform), c.expected);
    }
}

// Text drawn as an outline still shows: a large letter fills pixels where glyphs would.
TEST(PainterCanvasText, LargeTextDrawnAsOutlineStillPaints)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(20, 20);
        billora::PainterCanvas canvas(painter, 96, 96);
        billora::CanvasFont font;
        // 12 pt at 96 dpi is 16 px, which the 20× scale makes about 320 px tall on the 400 px
        // image.
        font.size = 12;
        canvas.SetFont(font);
        canvas.TextOut(0, 0, u"M"_s);
    }
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    // The letter must darken more than 8000 pixels, a twentieth of the image.
    EXPECT_GT(dark, 400 * 400 / 20);
}
