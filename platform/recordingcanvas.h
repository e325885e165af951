#pragma once
// RecordingCanvas: a Canvas that draws nothing and records every call into a PagePicture.
// It is the drawing surface of a recorded report page.  Text is measured at the canvas's own
// resolution with the screen-compatible measuring context (platform/textmeasure.h), so a page
// recorded at 96 dpi measures exactly like the report's line breaking does.
//
// Coordinates are stored as given, limited to +-2^28 pixels (far beyond any page) so that a
// recorded picture always loads again.  Setting the font, pen or brush to the value already in
// effect records nothing.

#include "platform/canvas.h"
#include "platform/pagepicture.h"
#include "platform/textmeasure.h"

namespace billora {

class RecordingCanvas final : public Canvas {
public:
    // A page of `size` device pixels at dpiX x dpiY pixels per inch.
    RecordingCanvas(QSize size, double dpiX, double dpiY);

    // The picture recorded so far.
    const PagePicture& Picture() const { return picture_; }
    // Hands the recorded picture to the caller and starts an empty one of the same size.
    PagePicture TakePicture();
    // While off, calls still set the font, pen and brush (so text measures as before) but leave
    // nothing in the picture: a surface to measure on, for a run that keeps no drawing.
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }

    double DpiX() const override { return picture_.DpiX(); }
    double DpiY() const override { return picture_.DpiY(); }
    void SetFont(const CanvasFont& font) override;
    const CanvasFont& Font() const override { return font_; }
    void SetPen(const CanvasPen& pen) override;
    const CanvasPen& Pen() const override { return pen_; }
    void SetBrush(const CanvasBrush& brush) override;
    const CanvasBrush& Brush() const override { return brush_; }
    void TextOut(int x, int y, const QString& text, quint16 align = TextAlign::Left | TextAlign::Top,
        const QRect& clip = QRect()) override;
    QSize TextExtent(const QString& text) const override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Rectangle(const QRect& rect) override;
    void Ellipse(const QRect& rect) override;
    void RoundRect(const QRect& rect, int cornerWidth, int cornerHeight) override;
    void FillRect(const QRect& rect, const QColor& color) override;
    void StretchPicture(const QRect& dest, const QByteArray& picture) override;
    void SetClipRect(const QRect& rect) override;
    void ResetClip() override;

private:
    void Record(PictureRecord record);

    PagePicture picture_;
    bool recording_ = true;
    CanvasFont font_;
    CanvasPen pen_;
    CanvasBrush brush_;
    TextMeasure measure_;
};

} // namespace billora
