/*
 * Draws a shape control on the page canvas and, while exporting, hands it to the export filter.
 * PrintAt adds the band offset to the control's native box and turns the result into one device
 * rectangle through the print context. DrawShapeFigure then picks the figure by shape kind and
 * draws it with the pen and brush just set on the canvas. MakeExportShape builds a bare shape
 * whose bounds are already in device pixels, for filters that read shapes.
 */
#include "report/controls/rpshape.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"

#include <cmath>

TRpShape::TRpShape(QObject* owner)
    : TRpPrintable(owner)
{
    SetBounds(Left(), Top(), 65, 65);
}

void TRpShape::PrintAt(int OffsetX, int OffsetY)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    const long double x = Size().NativeLeft() + OffsetX;
    const long double y = Size().NativeTop() + OffsetY;
    const long double w = Size().NativeWidth();
    const long double h = Size().NativeHeight();
    const QRect rect = ctx.DeviceRect(x, y, w, h);
    if (ctx.Exporting())
        ctx.filter->AcceptGraphic(rect.left(), rect.top(), this);
    if (!ctx.drawToCanvas || !IsPrintable())
        return;
    ctx.canvas->SetBrush(brush_);
    ctx.canvas->SetPen(pen_);
    // Corner size in pixels, cut toward zero: a control 65 wide with RoundFactor 0.2 gives
    // trunc(13.0) = 13.
    const int corner = int(std::trunc(double(Width()) * double(roundFactor_)));
    billora::DrawShapeFigure(
        *ctx.canvas, shape_, rect, ctx.DeviceX(x + w / 2), ctx.DeviceY(y + h / 2), corner);
}

namespace billora {

void DrawShapeFigure(Canvas& canvas, TRpShapeType shape, const QRect& rect, int vertX, int horY, int corner,
    bool roundRectAllowed)
{
    const int l = rect.left(), t = rect.top();
    // Right and bottom are left + width and top + height. QRect's own right() and bottom() stop
    // one pixel short of these, so the edge lines reach the full box.
    const int r = rect.left() + rect.width(), b = rect.top() + rect.height();
    switch (shape) {
    case rpsRectangle:
        canvas.Rectangle(rect);
        break;
    case rpsCircle:
        canvas.Ellipse(rect);
        break;
    case rpsVertLine:
        canvas.Line(vertX, t, vertX, b);
        break;
    case rpsHorLine:
        canvas.Line(l, horY, r, horY);
        break;
    case rpsTopAndBottom:
        canvas.Line(l, t, r, t);
        canvas.Line(l, b, r, b);
        break;
    case rpsRightAndLeft:
        canvas.Line(l, t, l, b);
        canvas.Line(r, t, r, b);
        break;
    case rpsRoundRect:
        if (roundRectAllowed)
            canvas.RoundRect(rect, corner, corner);
        break;
    }
}

std::unique_ptr<TRpShape> MakeExportShape(
    TRpShapeType shape, const QRect& deviceRect, const TPen& pen, const TBrush& brush)
{
    auto result = std::make_unique<TRpShape>();
    result->SetBounds(deviceRect.left(), deviceRect.top(), deviceRect.width(), deviceRect.height());
    result->SetShape(shape);
    result->SetPen(pen);
    result->SetBrush(brush);
    return result;
}

} // namespace billora
