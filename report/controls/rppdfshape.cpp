/*
 * Implements the PDF shape control. PrintAt computes the native box and hands the control, at
 * device coordinates, only to a PDF filter. When drawing and printable, it then sets the pen and
 * brush and draws the figure into the device box around its centre.
 */
#include "report/controls/rppdfshape.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/controls/rpshape.h"
#include "report/export/rpexportfilter.h"

TRpPDFShape::TRpPDFShape(QObject* owner)
    : TRpPrintable(owner)
{
    // New shapes start as a 100 x 10 box.
    SetBounds(Left(), Top(), 100, 10);
}

void TRpPDFShape::PrintAt(int OffsetX, int OffsetY)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    const long double l = Size().NativeLeft() + OffsetX;
    const long double t = Size().NativeTop() + OffsetY;
    const long double w = Size().NativeWidth();
    const long double h = Size().NativeHeight();
    // The export happens before the printable check, so the filter receives the shape even when it
    // is not printable.
    if (ctx.Exporting() && billora::IsPdfDocumentFilter(ctx.filter))
        ctx.filter->AcceptGraphic(ctx.DeviceX(l), ctx.DeviceY(t), this);
    if (!ctx.drawToCanvas || !IsPrintable())
        return;
    ctx.canvas->SetBrush(brush_);
    ctx.canvas->SetPen(pen_);
    billora::DrawShapeFigure(*ctx.canvas, shapeType_, ctx.DeviceRect(l, t, w, h), ctx.DeviceX(l + w / 2),
        ctx.DeviceY(t + h / 2), 0, false);
}
