#pragma once
// Position and size of a printable control relative to its band: Left, Top, Width, Height,
// stored as "Values" = (Height, Left, Top, Width) in native units.  Owned by its control.

#include "report/model/rpunitbase.h"

class TRpPrintable;

class TRpPrintableSize : public TRpUnitBase {
public:
    explicit TRpPrintableSize(TRpPrintable* control);

    // In the current unit.
    long double Left() const { return Read(left_, true); }
    long double Top() const { return Read(top_, false); }
    long double Width() const { return Read(width_, true); }
    long double Height() const { return Read(height_, false); }
    void SetLeft(long double v) { SetNativeLeft(Write(v, true)); }
    void SetTop(long double v) { SetNativeTop(Write(v, false)); }
    void SetWidth(long double v) { SetNativeWidth(Write(v, true)); }
    void SetHeight(long double v) { SetNativeHeight(Write(v, false)); }

    // Native units (0.1 mm).
    long double NativeLeft() const { return left_; }
    long double NativeTop() const { return top_; }
    long double NativeWidth() const { return width_; }
    long double NativeHeight() const { return height_; }
    void SetNativeLeft(long double v);
    void SetNativeTop(long double v);
    void SetNativeWidth(long double v);
    void SetNativeHeight(long double v);

    TRpPrintable* Printable() const;

    void ReadValues(const std::vector<long double>& values) override;
    void PushSizeToParent() override;
    std::vector<long double> WriteValues() const override;

private:
    void Changed();

    long double height_ = 0;
    long double left_ = 0;
    long double top_ = 0;
    long double width_ = 0;
};
