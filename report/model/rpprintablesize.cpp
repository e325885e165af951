/*
 * Holds a printable control's position and size in native units. Each native setter stores its
 * value and pushes pixel bounds to the control, unless a parent update is in progress.
 * PushSizeToParent sets that guard itself, so the control's BoundsChanged does not write the
 * pixels back.
 */
#include "report/model/rpprintablesize.h"

#include "report/model/rpprintable.h"

TRpPrintableSize::TRpPrintableSize(TRpPrintable* control) : TRpUnitBase(control) {}

TRpPrintable* TRpPrintableSize::Printable() const
{
    return static_cast<TRpPrintable*>(Control());
}

void TRpPrintableSize::Changed()
{
    if (!ParentUpdating())
        PushSizeToParent();
}

void TRpPrintableSize::SetNativeLeft(long double v)
{
    left_ = v;
    Changed();
}

void TRpPrintableSize::SetNativeTop(long double v)
{
    top_ = v;
    Changed();
}

void TRpPrintableSize::SetNativeWidth(long double v)
{
    width_ = v;
    Changed();
}

void TRpPrintableSize::SetNativeHeight(long double v)
{
    height_ = v;
    Changed();
}

void TRpPrintableSize::ReadValues(const std::vector<long double>& values)
{
    CheckValues(values, 4, "TRpPrintableSize");
    // The order Height, Left, Top, Width must match WriteValues.
    long double* fields[] = {&height_, &left_, &top_, &width_};
    for (size_t i = 0; i < values.size(); ++i)
        *fields[i] = values[i];
}

std::vector<long double> TRpPrintableSize::WriteValues() const
{
    return {height_, left_, top_, width_};
}

void TRpPrintableSize::PushSizeToParent()
{
    TRpPrintable* p = Printable();
    // A size with no control has nowhere to push.
    if (p == nullptr)
        return;
    // The guard lasts through SetBounds, so the control sees the change as coming from its Size.
    TRpParentUpdating guard(*this);
    p->SetBounds(ToPixels(left_, true), ToPixels(top_, false), ToPixels(width_, true), ToPixels(height_, false));
}
