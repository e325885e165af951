#pragma once
// The size of a band: Height (set by the user) and Width (set by the report's band layout),
// stored as "Values" = (Height, Width) in native units.  Owned by its band.

#include "report/model/rpunitbase.h"

class TRpCustomBand;

class TRpBandSize : public TRpUnitBase {
public:
    explicit TRpBandSize(TRpCustomBand* band);

    // In the current unit (heights vertical, widths horizontal).
    long double Height() const { return Read(height_, false); }
    long double Width() const { return Read(width_, true); }
    void SetHeight(long double v);
    void SetWidth(long double v);

    // Native units (0.1 mm), independent of the current unit.
    long double NativeHeight() const { return height_; }
    long double NativeWidth() const { return width_; }
    void SetNativeHeight(long double v);
    void SetNativeWidth(long double v);

    TRpCustomBand* Band() const;

    void ReadValues(const std::vector<long double>& values) override;
    void PushSizeToParent() override;
    std::vector<long double> WriteValues() const override;

private:
    long double height_ = 0;
    long double width_ = 0;
};
