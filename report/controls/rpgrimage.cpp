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
    if (stretch_) {
        billora::DrawPictureStretched(*ctx.canvas, box, picture_);
    } else if (!picture_.IsEmpty()) {
        ctx.canvas->SetClipRect(box);
        const QRect target = billora::GrImageTarget(box, billora::NaturalDeviceSize(ctx, picture_),
            ctx.DeviceWidth(w), ctx.DeviceHeight(h), clipImage_, center_);
        billora::DrawPictureStretched(*ctx.canvas, target, picture_);
        ctx.canvas->ResetClip();
    }
    billora::PrintControlFrame(ctx, this, box);
    if (ctx.Exporting())
        ctx.filter->AcceptGraphic(box.left(), box.top(), this);
}

namespace billora {

QRect GrImageTarget(const QRect& box, QSize natural, int boxWidth, int boxHeight, bool clipImage, bool center)
{
    if (!clipImage)
        return box;
    QRect target(box.topLeft(), natural);
    if (center)
        target.translate((boxWidth - natural.width()) / 2, (boxHeight - natural.height()) / 2);
    return target;
}

} // namespace billora
