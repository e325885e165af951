/*
 * Prints a data field's picture, fitted to the control's box by the fit mode or stretched over it,
 * then draws the frame and hands the control to any active export filter. The field is bound in
 * BeginRun and released in EndRun, so PrintAt relies on being called between them.
 */
#include "report/controls/rpgrdbimage.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"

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
    TPicture picture;
    if (billora::LoadPictureFromField(field_, picture)) {
        if (stretch_) {
            billora::DrawFieldPictureStretched(ctx, box, picture, Color());
        } else if (!picture.IsEmpty()) {
            // The fitted rectangle replaces only the picture's target, and the frame still uses
            // box. Example with fmKeepWidth: a 200 x 100 picture in a box 100 native units wide
            // keeps that width and ends at T + 50.
            const QRect fitted = billora::FitPictureTarget(
                fitMode_, picture.Size(), l, t, w, h, [&](long double v) { return ctx.DeviceX(v); },
                [&](long double v) { return ctx.DeviceY(v); });
            billora::DrawPictureInBox(ctx, fitted, w, h, picture, clipImage_, center_);
        }
    }
    billora::PrintControlFrame(ctx, this, box);
    if (ctx.Exporting())
        ctx.filter->AcceptGraphic(box.left(), box.top(), this);
}
