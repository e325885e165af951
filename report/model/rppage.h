#pragma once
// The report's page: paper size and orientation, paper extent, margins, columns.  Stored as
// "Values" = (BottomMargin, Length, TopMargin, Width, LeftMargin, RightMargin, ColumnSpace)
// in native units.  Owned by its report.
//
// Width and Length follow PaperSize and Orientation and are writable only while PaperSize is
// Custom (other writes are ignored).  A change of paper, orientation, a margin, the column
// space or Columns re-lays out the report's bands.

#include "platform/paper.h"
#include "report/model/rpunitbase.h"

class TRpPage : public TRpUnitBase {
public:
    // `report`: the report this page belongs to (not owned), or none.
    explicit TRpPage(TCustomReport* report = nullptr);

    TRpPaperSize PaperSize() const { return paperSize_; }
    // A size other than Default and Custom takes its extent from the paper table (landscape
    // swaps it); Default leaves width and length as they are.
    void SetPaperSize(TRpPaperSize size);
    TPrinterOrientation Orientation() const { return orientation_; }
    // Re-applies the current paper size in the new orientation.
    void SetOrientation(TPrinterOrientation orientation);

    // In the current unit.
    long double Width() const { return Read(width_, true); }
    long double Length() const { return Read(length_, false); }
    long double TopMargin() const { return Read(topMargin_, false); }
    long double BottomMargin() const { return Read(bottomMargin_, false); }
    long double LeftMargin() const { return Read(leftMargin_, true); }
    long double RightMargin() const { return Read(rightMargin_, true); }
    long double ColumnSpace() const { return Read(columnSpace_, true); }
    void SetWidth(long double v);   // ignored unless PaperSize is Custom
    void SetLength(long double v);  // ignored unless PaperSize is Custom
    void SetTopMargin(long double v) { SetNativeTopMargin(Write(v, false)); }
    void SetBottomMargin(long double v) { SetNativeBottomMargin(Write(v, false)); }
    void SetLeftMargin(long double v) { SetNativeLeftMargin(Write(v, true)); }
    void SetRightMargin(long double v) { SetNativeRightMargin(Write(v, true)); }
    void SetColumnSpace(long double v) { SetNativeColumnSpace(Write(v, true)); }

    // Native units (0.1 mm).
    long double NativeWidth() const { return width_; }
    long double NativeLength() const { return length_; }
    long double NativeTopMargin() const { return topMargin_; }
    long double NativeBottomMargin() const { return bottomMargin_; }
    long double NativeLeftMargin() const { return leftMargin_; }
    long double NativeRightMargin() const { return rightMargin_; }
    long double NativeColumnSpace() const { return columnSpace_; }
    void SetNativeWidth(long double v);   // ignored unless PaperSize is Custom
    void SetNativeLength(long double v);  // ignored unless PaperSize is Custom
    void SetNativeTopMargin(long double v);
    void SetNativeBottomMargin(long double v);
    void SetNativeLeftMargin(long double v);
    void SetNativeRightMargin(long double v);
    void SetNativeColumnSpace(long double v);

    // Body width (page width minus side margins), native units.
    long double NativeBodyWidth() const { return width_ - leftMargin_ - rightMargin_; }

    int Columns() const { return columns_; }
    // A value of 0 or less, or the current value, is ignored.
    void SetColumns(int n);

    // The design surface draws a measuring grid; no effect on output.
    bool Ruler() const { return ruler_; }
    void SetRuler(bool v) { ruler_ = v; }

    TCustomReport* Report() const;

    void ReadValues(const std::vector<long double>& values) override;
    // Lays the report's bands out again and sizes the report to the page in pixels.
    void PushSizeToParent() override;
    void SetUnits(TRpUnit unit) override;
    std::vector<long double> WriteValues() const override;

    // Sets width and length whatever the paper size (the report's own resize on the design
    // surface, the print dialog's paper, stored values).  Native units.
    void SetExtentNative(long double width, long double length);

private:
    void Changed();
    void ApplyPaper();

    TRpPaperSize paperSize_;
    TPrinterOrientation orientation_ = poPortrait;
    long double bottomMargin_;
    long double length_ = 0;
    long double topMargin_;
    long double width_ = 0;
    long double leftMargin_;
    long double rightMargin_;
    long double columnSpace_ = 0;
    int columns_ = 1;
    bool ruler_ = true;
};
