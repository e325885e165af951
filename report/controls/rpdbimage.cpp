/*
 * Prints the picture held in a data field of a record cursor's current record, and reports a
 * bitmap's pixel height so the band can stretch. BeginRun binds the field once per run and EndRun
 * drops it, so PrintAt and GetExpandedHeight read a field only between those two calls.
 */
#include "report/controls/rpdbimage.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"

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
    TPicture picture;
    if (billora::LoadPictureFromField(field_, picture)) {
        // The clip argument is fixed to true here, where TRpGrDBImage passes its ClipImage
        // setting.
        if (stretch_)
            billora::DrawFieldPictureStretched(ctx, box, picture, Color());
        else if (!picture.IsEmpty())
            billora::DrawPictureInBox(ctx, box, w, h, picture, true, center_);
    }
    billora::PrintControlFrame(ctx, this, box);
}

void TRpDBImage::GetExpandedHeight(int& Height)
{
    Height = this->Height();
    TPicture picture;
    // Only a raster replaces the height: a control 105 high holding a 300-row bitmap reports 300,
    // while a page picture or a failed load keeps 105.
    if (billora::LoadPictureFromField(field_, picture) && picture.PictureKind() == TPicture::Bitmap)
        Height = picture.Height();
}
