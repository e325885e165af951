#pragma once
// TRpPDFShape: a shape that the PDF document draws as vector graphics.  Only the PDF writer
// receives it when exporting.  A rounded rectangle draws nothing on the page.

#include "report/controls/rpgraphics.h"
#include "report/model/rpprintable.h"

class TRpPDFShape : public TRpPrintable {
public:
    explicit TRpPDFShape(QObject* owner = nullptr);

    const TPen& Pen() const { return pen_; }
    void SetPen(const TPen& p) { pen_ = p; }
    const TBrush& Brush() const { return brush_; }
    void SetBrush(const TBrush& b) { brush_ = b; }
    TRpShapeType ShapeType() const { return shapeType_; }
    void SetShapeType(TRpShapeType s) { shapeType_ = s; }
    int VertAdjust() const { return vertAdjust_; }
    void SetVertAdjust(int v) { vertAdjust_ = v; }

    void PrintAt(int OffsetX, int OffsetY) override;

private:
    TPen pen_;
    TBrush brush_;
    TRpShapeType shapeType_ = rpsRectangle;
    int vertAdjust_ = 0;
};
