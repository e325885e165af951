/*
 * Keeps a band's height and width in native units and, on each change outside a parent update,
 * resizes the band control to the pixel equivalent.
 */
#include "report/model/rpbandsize.h"

#include "report/model/rpcustomband.h"

TRpBandSize::TRpBandSize(TRpCustomBand* band) : TRpUnitBase(band) {}

TRpCustomBand* TRpBandSize::Band() const
{
    return static_cast<TRpCustomBand*>(Control());
}

void TRpBandSize::SetHeight(long double v)
{
    // Write converts from the current unit to native; false selects the vertical axis.
    SetNativeHeight(Write(v, false));
}

void TRpBandSize::SetWidth(long double v)
{
    SetNativeWidth(Write(v, true));
}

void TRpBandSize::SetNativeHeight(long double v)
{
    height_ = v;
    if (!ParentUpdating())
        PushSizeToParent();
}

void TRpBandSize::SetNativeWidth(long double v)
{
    width_ = v;
    if (!ParentUpdating())
        PushSizeToParent();
}

void TRpBandSize::ReadValues(const std::vector<long double>& values)
{
    // Loaded values are stored directly, without pushing a size to the band.
    CheckValues(values, 2, "TRpBandSize");
    if (values.size() > 0)
        height_ = values[0];
    if (values.size() > 1)
        width_ = values[1];
}

std::vector<long double> TRpBandSize::WriteValues() const
{
    return {height_, width_};
}

void TRpBandSize::PushSizeToParent()
{
    TRpCustomBand* band = Band();
    if (band == nullptr)
        return;
    // While the guard is held, any SetNative call reached from SetBounds stores its value without
    // pushing again.
    TRpParentUpdating guard(*this);
    band->SetBounds(band->Left(), band->Top(), ToPixels(width_, true), ToPixels(height_, false));
}
