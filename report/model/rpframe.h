#pragma once
// The frame of a report, a band or a printable control, and the routine that paints it.
//
// A frame is present when any of its four Draw flags is set.  Width is in points (1/72
// inch); a Width of -1 always paints one device pixel.  Style is kept for stored forms and
// the design surface only: printed frames are solid fills.  Owned by the control it frames.

#include "report/model/rptypes.h"

#include <QColor>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

namespace billora {
class Canvas;
}

class TRpFrame {
public:
    QColor Color() const { return color_; }
    void SetColor(const QColor& c) { color_ = c; Changed(); }
    bool DrawTop() const { return drawTop_; }
    bool DrawBottom() const { return drawBottom_; }
    bool DrawLeft() const { return drawLeft_; }
    bool DrawRight() const { return drawRight_; }
    void SetDrawTop(bool v) { drawTop_ = v; Changed(); }
    void SetDrawBottom(bool v) { drawBottom_ = v; Changed(); }
    void SetDrawLeft(bool v) { drawLeft_ = v; Changed(); }
    void SetDrawRight(bool v) { drawRight_ = v; Changed(); }
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle s) { style_ = s; Changed(); }
    int Width() const { return width_; }   // points
    void SetWidth(int w) { width_ = w; Changed(); }

    // True when any side is drawn.
    bool IsPresent() const { return drawTop_ || drawBottom_ || drawLeft_ || drawRight_; }
    bool AllSides() const { return drawTop_ && drawBottom_ && drawLeft_ && drawRight_; }

    // Called after every change (the owner repaints on the design surface).
    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }

    QColor color_ = Qt::black;
    bool drawTop_ = false;
    bool drawBottom_ = false;
    bool drawLeft_ = false;
    bool drawRight_ = false;
    TPenStyle style_ = psSolid;
    int width_ = 1;
};

namespace billora {

// Line thickness of a frame in device pixels: round(Width * 254 / 72 * factor), ties to
// even, at least 1 when Width > 0; a Width of -1 gives 1.  `factor` is device pixels per
// native unit.  Other widths of 0 or less give 0 (nothing is painted).
int FrameThickness(int widthPoints, long double factor);

// The strips a frame paints inside `rect` (device pixels, right/bottom exclusive): top,
// bottom, left, right as drawn, in that order.  tv is the thickness of the horizontal strips
// (top, bottom; from the vertical factor), th that of the vertical ones (from the horizontal).
std::vector<QRect> FrameStrips(const TRpFrame& frame, const QRect& rect, int th, int tv);

// Paints `frame` into `rect` on `canvas`: each drawn side is a strip filled in the frame
// colour.  xFactor / yFactor are the target's device pixels per native unit.
void DrawFrame(const TRpFrame& frame, Canvas& canvas, const QRect& rect, long double xFactor, long double yFactor);

// What a frame hands to an export filter, in device pixels.  The exporter turns each item
// into a temporary shape control.
struct FrameExportShape {
    enum Kind { FilledRectangle, Rectangle, HorLine, VertLine };
    Kind kind;
    QRect rect;
    QColor color;  // fill colour (FilledRectangle) or pen colour
    int penWidth;  // pen width in device pixels; 0 for FilledRectangle (no pen)
};

// The export items of a frame in order: for a control that is not transparent first a
// filled rectangle in `fillColor` over `rect` (pass no fill colour for bands and transparent
// controls); then, when all four sides are drawn, one unfilled rectangle with pen width th;
// otherwise one horizontal line per top/bottom side (height tv) and one vertical line per
// left/right side (width th).
std::vector<FrameExportShape> FrameExportShapes(const TRpFrame& frame, const QRect& rect, long double xFactor,
    long double yFactor, const std::optional<QColor>& fillColor);

} // namespace billora
