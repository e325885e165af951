/*
 * Turns a frame's width in points into device-pixel thicknesses, then either paints the drawn
 * sides as filled strips on a canvas (DrawFrame) or lists them as shapes for an exporter
 * (FrameExportShapes). Both paths get their thicknesses from FrameThickness. Horizontal sides take
 * their height from the vertical factor, and vertical sides take their width from the horizontal
 * factor. The per-side branch of FrameExportShapes builds the same rectangles as FrameStrips, so a
 * change to one must be made in the other.
 */
#include "report/model/rpframe.h"

#include "platform/canvas.h"
#include "platform/units.h"

namespace billora {

int FrameThickness(int widthPoints, long double factor)
{
    // A width of -1 is a one-pixel line whatever the factor.
    if (widthPoints == -1)
        return 1;
    if (widthPoints <= 0)
        return 0;
    // 254/72 converts points to native 0.1 mm units, and factor scales those to pixels. Example:
    // width 2, factor 1 gives 7.06, so 7; width 1, factor 0.3 gives 1.06, so 1.
    const int t = RoundToEven(static_cast<long double>(widthPoints) * 254.0L / 72.0L * factor);
    // A positive width that scales to under half a pixel still paints one pixel.
    return t < 1 ? 1 : t;
}

std::vector<QRect> FrameStrips(const TRpFrame& frame, const QRect& rect, int th, int tv)
{
    const int left = rect.left();
    const int top = rect.top();
    // Right and bottom are exclusive edges. Example: left 10, width 100 gives right 110, so a
    // right strip with th 3 spans 107 to 110.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    std::vector<QRect> strips;
    // If only one thickness is zero, strips are still built, but those on that axis have no
    // extent.
    if (th <= 0 && tv <= 0)
        return strips;
    // Where top or bottom strips meet left or right strips, the corners overlap and are filled
    // twice in the same colour.
    if (frame.DrawTop())
        strips.push_back(CanvasRect(left, top, right, top + tv));
    if (frame.DrawBottom())
        strips.push_back(CanvasRect(left, bottom - tv, right, bottom));
    if (frame.DrawLeft())
        strips.push_back(CanvasRect(left, top, left + th, bottom));
    if (frame.DrawRight())
        strips.push_back(CanvasRect(right - th, top, right, bottom));
    return strips;
}

void DrawFrame(const TRpFrame& frame, Canvas& canvas, const QRect& rect, long double xFactor, long double yFactor)
{
    if (!frame.IsPresent())
        return;
    const int tv = FrameThickness(frame.Width(), yFactor);
    const int th = FrameThickness(frame.Width(), xFactor);
    for (const QRect& strip : FrameStrips(frame, rect, th, tv))
        canvas.FillRect(strip, frame.Color());
}

std::vector<FrameExportShape> FrameExportShapes(const TRpFrame& frame, const QRect& rect, long double xFactor,
    long double yFactor, const std::optional<QColor>& fillColor)
{
    std::vector<FrameExportShape> shapes;
    // The fill comes first in the list so that frame lines listed after it are not covered.
    if (fillColor)
        shapes.push_back({FrameExportShape::FilledRectangle, rect, *fillColor, 0});
    if (!frame.IsPresent())
        return shapes;
    const int tv = FrameThickness(frame.Width(), yFactor);
    const int th = FrameThickness(frame.Width(), xFactor);
    // With all four sides drawn, the result is one rectangle whose pen width is th; tv is not used
    // in this case.
    if (frame.AllSides()) {
        shapes.push_back({FrameExportShape::Rectangle, rect, frame.Color(), th});
        return shapes;
    }
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    if (frame.DrawTop())
        shapes.push_back({FrameExportShape::HorLine, CanvasRect(left, top, right, top + tv), frame.Color(), tv});
    if (frame.DrawBottom())
        shapes.push_back({FrameExportShape::HorLine, CanvasRect(left, bottom - tv, right, bottom), frame.Color(), tv});
    if (frame.DrawLeft())
        shapes.push_back({FrameExportShape::VertLine, CanvasRect(left, top, left + th, bottom), frame.Color(), th});
    if (frame.DrawRight())
        shapes.push_back({FrameExportShape::VertLine, CanvasRect(right - th, top, right, bottom), frame.Color(), th});
    return shapes;
}

} // namespace billora
