#include "report/controls/rpdbimage.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"
#include "store/field.h"

TRpDBImage::TRpDBImage(QObject* owner)
    : TRpPrintable(owner)
{
    SetBounds(Left(), Top(), 105, 105);
}

void TRpDBImage::BeginRun()
{
    TRpPrintable::BeginRun();
    field_ = billora::ResolveField(dataSet_, dataField_);
}

void TRpDBImage::EndRun()
{
    field_ = nullptr;
    TRpPrintable::EndRun();
}

void TRpDBImage::PrintAt(int OffsetX, int OffsetY)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    const long double x = Size().NativeLeft() + OffsetX;
    const long double y = Size().NativeTop() + OffsetY;
    const long double w = Size().NativeWidth();
    const long double h = Size().NativeHeight();
    const QRect box = ctx.DeviceRect(x, y, w, h);
    if (ctx.Exporting())
        ctx.filter->AcceptGraphic(box.left(), box.top(), this);
    ctx.canvas->SetBrush({ Color(), billora::BrushStyle::Solid });
    if (dynamic_cast<TBlobField*>(field_)) {
        TPicture picture;
        billora::LoadPictureFromField(field_, picture);
        if (stretch_) {
            if (picture.IsEmpty())
                billora::FillDeviceRect(ctx, box, Color());
            else
                billora::DrawPictureStretched(*ctx.canvas, box, picture);
        } else if (!picture.IsEmpty()) {
            ctx.canvas->SetClipRect(box);
            const QSize natural = billora::NaturalDeviceSize(ctx, picture);
            QRect target(box.topLeft(), natural);
            if (center_)
                target.translate(
                    (ctx.DeviceWidth(w) - natural.width()) / 2, (ctx.DeviceHeight(h) - natural.height()) / 2);
            billora::DrawPictureStretched(*ctx.canvas, target, picture);
            ctx.canvas->ResetClip();
        }
    }
    billora::PrintControlFrame(ctx, this, box);
}

void TRpDBImage::GetExpandedHeight(int& Height)
{
    Height = this->Height();
    if (!dynamic_cast<TBlobField*>(field_))
        return;
    TPicture picture;
    billora::LoadPictureFromField(field_, picture);
    if (picture.PictureKind() == TPicture::Bitmap)
        Height = picture.Height();
}
