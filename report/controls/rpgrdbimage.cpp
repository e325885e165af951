#include "report/controls/rpgrdbimage.h"

#include "report/controls/rpgrimage.h"
#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"
#include "store/field.h"

TRpGrDBImage::TRpGrDBImage(QObject* owner)
    : TRpPrintable(owner)
{
    SetBounds(Left(), Top(), 105, 105);
}

void TRpGrDBImage::BeginRun()
{
    TRpPrintable::BeginRun();
    field_ = billora::ResolveField(dataSet_, dataField_);
}

void TRpGrDBImage::EndRun()
{
    field_ = nullptr;
    TRpPrintable::EndRun();
}

void TRpGrDBImage::PrintAt(int OffsetX, int OffsetY)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    const long double l = Size().NativeLeft() + OffsetX;
    const long double t = Size().NativeTop() + OffsetY;
    const long double w = Size().NativeWidth();
    const long double h = Size().NativeHeight();
    const QRect box = ctx.DeviceRect(l, t, w, h);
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
            QRect target = billora::FitPictureTarget(
                fitMode_, picture.Size(), l, t, w, h, [&](long double v) { return ctx.DeviceX(v); },
                [&](long double v) { return ctx.DeviceY(v); });
            ctx.canvas->SetClipRect(target);
            target = billora::GrImageTarget(target, billora::NaturalDeviceSize(ctx, picture),
                ctx.DeviceWidth(w), ctx.DeviceHeight(h), clipImage_, center_);
            billora::DrawPictureStretched(*ctx.canvas, target, picture);
            ctx.canvas->ResetClip();
        }
    }
    billora::PrintControlFrame(ctx, this, box);
    if (ctx.Exporting())
        ctx.filter->AcceptGraphic(box.left(), box.top(), this);
}
