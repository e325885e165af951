/*
 * Prints a picture held by the control itself, stretched over the box or placed in it by ClipImage
 * and Center. It then draws the frame and passes the control to the filter at the box's top-left
 * corner.
 */
#include "report/controls/rpgrimage.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"

TRpGrImage::TRpGrImage(QObject* owner)
    : TRpPrintable(owner)
{
    SetBounds(Left(), Top(), 105, 105);
}

void TRpGrImage::PrintAt(int OffsetX, int OffsetY)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    const long double l = Size().NativeLeft() + OffsetX;
    const long double t = Size().NativeTop() + OffsetY;
    const long double w = Size().NativeWidth();
    const long double h = Size().NativeHeight();
    const QRect box = ctx.DeviceRect(l, t, w, h);
    // Stretch ignores ClipImage and Center, and an empty picture draws nothing either way.
    if (stretch_)
        billora::DrawPictureStretched(*ctx.canvas, box, picture_);
    else if (!picture_.IsEmpty())
        billora::DrawPictureInBox(ctx, box, w, h, picture_, clipImage_, center_);
    billora::PrintControlFrame(ctx, this, box);
    if (ctx.Exporting())
        ctx.filter->AcceptGraphic(box.left(), box.top(), this);
}
