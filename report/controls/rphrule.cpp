/*
 * Draws a horizontal rule through the vertical middle of the control's box.
 */
#include "report/controls/rphrule.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"

TRpHRule::TRpHRule(QObject* owner)
    : TRpPrintable(owner)
{
    SetBounds(Left(), Top(), 100, 10);
}

void TRpHRule::PrintAt(int OffsetX, int OffsetY)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    const long double l = Size().NativeLeft() + OffsetX;
    const long double t = Size().NativeTop() + OffsetY;
    const long double w = Size().NativeWidth();
    const long double h = Size().NativeHeight();
    // The filter test comes before the drawToCanvas and IsPrintable checks below, so the HTML and
    // PDF writers receive the rule however those checks turn out.
    if (ctx.Exporting()
        && (billora::IsHtmlDocumentFilter(ctx.filter) || billora::IsPdfDocumentFilter(ctx.filter)))
        ctx.filter->AcceptGraphic(ctx.DeviceX(l), ctx.DeviceY(t), this);
    if (!ctx.drawToCanvas || !IsPrintable())
        return;
    ctx.canvas->SetBrush(brush_);
    ctx.canvas->SetPen(pen_);
    // Example: a top of 200 and a height of 10 native units put the line at DeviceY(205).
    const int y = ctx.DeviceY(t + h / 2);
    ctx.canvas->Line(ctx.DeviceX(l), y, ctx.DeviceX(l + w), y);
}
