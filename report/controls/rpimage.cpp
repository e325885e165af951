/*
 * Implements the picture control. SetPicture and SetAutoSize both end in ApplyAutoSize, which
 * copies the picture's pixel size into the bounds. PrintAt converts the native box to device
 * pixels, offers the control to an export filter, then draws the picture stretched or at natural
 * size, and finally prints the frame. DrawUnscaledAt places the picture at its natural device size
 * at a given device point.
 */
#include "report/controls/rpimage.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"

TRpImage::TRpImage(QObject* owner)
    : TRpPrintable(owner)
{
    // New images start as a 105 x 105 box.
    SetBounds(Left(), Top(), 105, 105);
}

void TRpImage::SetPicture(const TPicture& picture)
{
    picture_ = picture;
    ApplyAutoSize();
}

void TRpImage::SetAutoSize(bool v)
{
    autoSize_ = v;
    ApplyAutoSize();
}

void TRpImage::ApplyAutoSize()
{
    // With AutoSize off or an empty picture, the current bounds stay unchanged.
    if (autoSize_ && !picture_.IsEmpty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void TRpImage::PrintAt(int OffsetX, int OffsetY)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    const long double x = Size().NativeLeft() + OffsetX;
    const long double y = Size().NativeTop() + OffsetY;
    const long double w = Size().NativeWidth();
    const long double h = Size().NativeHeight();
    const QRect box = ctx.DeviceRect(x, y, w, h);
    // The filter receives the device position of the box's top-left corner.
    if (ctx.Exporting())
        ctx.filter->AcceptGraphic(box.left(), box.top(), this);
    if (stretch_)
        billora::DrawPictureStretched(*ctx.canvas, box, picture_);
    else if (!picture_.IsEmpty())
        billora::DrawPictureInBox(ctx, box, w, h, picture_, true, center_);
    billora::PrintControlFrame(ctx, this, box);
}

void TRpImage::DrawUnscaledAt(int deviceX, int deviceY)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    // PrintContextOf runs before the empty check, so this still throws outside a report run.
    if (picture_.IsEmpty())
        return;
    billora::DrawPictureStretched(
        *ctx.canvas, QRect(QPoint(deviceX, deviceY), billora::NaturalDeviceSize(ctx, picture_)), picture_);
}
