#pragma once
// TRpShape: a rectangle, circle, line pair or rounded rectangle drawn with a pen and a brush.
// While exporting it hands itself to the filter (top-left in device pixels); filters read
// Shape, Pen, Brush and the pixel size from it.  The report also makes temporary shapes for
// band backgrounds and frames that it hands to filters (MakeExportShape).

#include "report/controls/rpgraphics.h"
#include "report/model/rpprintable.h"

#include <memory>

class TRpShape : public TRpPrintable {
public:
    explicit TRpShape(QObject* owner = nullptr);

    TRpShapeType Shape() const { return shape_; }
    void SetShape(TRpShapeType s) { shape_ = s; }
    const TPen& Pen() const { return pen_; }
    void SetPen(const TPen& p) { pen_ = p; }
    const TBrush& Brush() const { return brush_; }
    void SetBrush(const TBrush& b) { brush_ = b; }
    // Corner size of rpsRoundRect as a fraction of the control's pixel width.
    float RoundFactor() const { return roundFactor_; }
    void SetRoundFactor(float f) { roundFactor_ = f; }
    int VertAdjust() const { return vertAdjust_; }
    void SetVertAdjust(int v) { vertAdjust_ = v; }

    void PrintAt(int OffsetX, int OffsetY) override;

private:
    TRpShapeType shape_ = rpsRectangle;
    TPen pen_;
    TBrush brush_;
    float roundFactor_ = 0;
    int vertAdjust_ = 0;
};

namespace billora {

// Draws a shape figure into the device rectangle (L, T)-(R, B) with the canvas's current pen
// and brush.  `vertX` and `horY` are the centre line positions of the line figures; the
// corner size of a rounded rectangle is `corner` pixels.  rpsRoundRect draws nothing unless
// `roundRectAllowed`.
void DrawShapeFigure(Canvas& canvas, TRpShapeType shape, const QRect& rect, int vertX, int horY, int corner,
    bool roundRectAllowed = true);

// A temporary shape standing for a band background or a frame part, as an export filter
// sees it: its bounds are the device rectangle.  The caller owns it.
std::unique_ptr<TRpShape> MakeExportShape(
    TRpShapeType shape, const QRect& deviceRect, const TPen& pen, const TBrush& brush);

} // namespace billora
