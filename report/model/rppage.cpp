/*
 * Keeps page geometry in native units (0.1 mm) and tells the owning report after each change.
 * Setters in the current unit convert through Write, then call the native setters. Paper or
 * orientation changes recompute the extent from the paper table. ReadValues and WriteValues share
 * one fixed field order.
 */
#include "report/model/rppage.h"

#include "report/model/customreport.h"

namespace {
// 127 native units are 12.7 mm, half an inch; 100 are 10 mm.
long double DefaultMargin()
{
    // Half an inch in a U.S.-measurement locale, else 10 mm.
    return billora::LocaleUsesUSMeasurement() ? 127.0L : 100.0L;
}
} // namespace

TRpPage::TRpPage(TCustomReport* report)
    : TRpUnitBase(report),
      paperSize_(billora::LocaleUsesUSMeasurement() ? TRpPaperSize::Letter : TRpPaperSize::A4),
      bottomMargin_(DefaultMargin()),
      topMargin_(DefaultMargin()),
      leftMargin_(DefaultMargin()),
      rightMargin_(DefaultMargin())
{
    // Starting extent from the paper table for the default portrait orientation.
    width_ = billora::PaperWidthNative(paperSize_, orientation_);
    length_ = billora::PaperLengthNative(paperSize_, orientation_);
}

TCustomReport* TRpPage::Report() const
{
    return static_cast<TCustomReport*>(Control());
}

void TRpPage::Changed()
{
    // No push while the parent-updating flag is set.
    if (!ParentUpdating())
        PushSizeToParent();
}

void TRpPage::ApplyPaper()
{
    // Sizes without an extent in the table, such as Default and Custom, keep the current width and
    // length.
    if (!billora::PaperHasExtent(paperSize_))
        return;
    // The table is in millimetres: switch to MM for the write, as the stored forms expect
    // the values to come out exactly as the table times ten.
    SaveUnits();
    SetUnits(TRpUnit::MM);
    const auto& p = billora::PaperInfo(paperSize_);
    const bool landscape = orientation_ == poLandscape;
    // Landscape swaps the table values. Example: a 210 by 297 mm paper in landscape gets width
    // 2970 and length 2100 native.
    width_ = Write(landscape ? p.lengthMM : p.widthMM, true);
    length_ = Write(landscape ? p.widthMM : p.lengthMM, false);
    // Units are restored before Changed, so the report reads the page in its own unit.
    RestoreUnits();
    Changed();
}

void TRpPage::SetPaperSize(TRpPaperSize size)
{
    paperSize_ = size;
    ApplyPaper();
}

void TRpPage::SetOrientation(TPrinterOrientation orientation)
{
    orientation_ = orientation;
    ApplyPaper();
}

void TRpPage::SetWidth(long double v)
{
    SetNativeWidth(Write(v, true));
}

void TRpPage::SetLength(long double v)
{
    SetNativeLength(Write(v, false));
}

void TRpPage::SetNativeWidth(long double v)
{
    // For any size other than Custom the write is dropped and no change is reported.
    if (paperSize_ != TRpPaperSize::Custom)
        return;
    width_ = v;
    Changed();
}

void TRpPage::SetNativeLength(long double v)
{
    if (paperSize_ != TRpPaperSize::Custom)
        return;
    length_ = v;
    Changed();
}

void TRpPage::SetExtentNative(long double width, long double length)
{
    // Skips the Custom check that SetNativeWidth and SetNativeLength apply.
    width_ = width;
    length_ = length;
    Changed();
}

void TRpPage::SetNativeTopMargin(long double v)
{
    topMargin_ = v;
    Changed();
}

void TRpPage::SetNativeBottomMargin(long double v)
{
    bottomMargin_ = v;
    Changed();
}

void TRpPage::SetNativeLeftMargin(long double v)
{
    leftMargin_ = v;
    Changed();
}

void TRpPage::SetNativeRightMargin(long double v)
{
    rightMargin_ = v;
    Changed();
}

void TRpPage::SetNativeColumnSpace(long double v)
{
    columnSpace_ = v;
    Changed();
}

void TRpPage::SetColumns(int n)
{
    // Repeating the current count does not trigger a relayout.
    if (n <= 0 || n == columns_)
        return;
    columns_ = n;
    Changed();
}

void TRpPage::ReadValues(const std::vector<long double>& values)
{
    CheckValues(values, 7, "TRpPage");
    // The order must match WriteValues, since it is the stored "Values" layout.
    long double* fields[] = {&bottomMargin_, &length_, &topMargin_, &width_, &leftMargin_, &rightMargin_, &columnSpace_};
    for (size_t i = 0; i < values.size(); ++i)
        *fields[i] = values[i];
}

std::vector<long double> TRpPage::WriteValues() const
{
    return {bottomMargin_, length_, topMargin_, width_, leftMargin_, rightMargin_, columnSpace_};
}

void TRpPage::SetUnits(TRpUnit unit)
{
    TRpUnitBase::SetUnits(unit);
}

void TRpPage::PushSizeToParent()
{
    // A page with no report does nothing.
    if (TCustomReport* r = Report())
        r->PageChanged();
}
