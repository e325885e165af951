#pragma once
// TRpHRule: a horizontal line through the middle of its box, as wide as the box.  Only the
// HTML and PDF documents receive it when exporting; the other writers have no use for rules.

#include "report/controls/rpgraphics.h"
#include "report/model/rpprintable.h"

class TRpHRule : public TRpPrintable {
public:
    explicit TRpHRule(QObject* owner = nullptr);

    const TPen& Pen() const { return pen_; }
    void SetPen(const TPen& p) { pen_ = p; }
    const TBrush& Brush() const { return brush_; }
    void SetBrush(const TBrush& b) { brush_ = b; }
    // Vertical correction read by the HTML export only.
    int VertAdjust() const { return vertAdjust_; }
    void SetVertAdjust(int v) { vertAdjust_ = v; }

    void PrintAt(int OffsetX, int OffsetY) override;

private:
    TPen pen_;
    TBrush brush_;
    int vertAdjust_ = 0;
};
