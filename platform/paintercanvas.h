#pragma once
// PainterCanvas: a Canvas that draws through a QPainter (a widget, a printer, a QImage).
//
// The canvas's device pixels are the painter's logical coordinates; dpiX/dpiY say how many of
// them make an inch and size the fonts.  The painter may carry a transform: to render a page
// recorded at 96 dpi into a 300 dpi image, scale the painter by 300 / 96 and give the canvas
// the picture's 96 dpi.  The painter is borrowed and must outlive the canvas; a clip that the
// painter already has when the canvas is made stays in force under every clip the canvas sets.
//
// Pictures in StretchPicture: a PagePicture is played scaled into the rectangle (nested at
// most PagePicture::MaxNesting deep); other bytes are decoded as an image file by Qt's image
// readers.  Damaged picture bytes draw nothing.

#include "platform/canvas.h"

#include <QFont>
#include <QRegion>

class QPainter;
class QTransform;

namespace billora {

// How a line of text is drawn, decided by the size its glyphs take on the device.  A hostile
// page can ask for glyphs thousands of pixels tall or stretched a hundredfold on one axis (a
// tiny page scaled onto a thumbnail); the font engine's glyph bitmaps fail on those, so large
// or stretched text is filled as an outline, and text larger than any screen or sheet could
// show is not drawn at all.
enum class GlyphRendering { Glyphs, Path, Nothing };
inline constexpr double MaxGlyphBitmapPixels = 512; // glyph extent on the device
inline constexpr double MaxGlyphStretch = 4; // longer axis over shorter axis
inline constexpr double MaxTextDevicePixels = 1 << 20;
// `pixelSize`: the font's pixel size; `deviceTransform`: the painter's device transform.
GlyphRendering GlyphRenderingFor(int pixelSize, const QTransform& deviceTransform);

class PainterCanvas final : public Canvas {
public:
    PainterCanvas(QPainter& painter, double dpiX, double dpiY);

    double DpiX() const override { return dpiX_; }
    double DpiY() const override { return dpiY_; }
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
    PainterCanvas(QPainter& painter, double dpiX, double dpiY, int nesting);
    void ApplyPenAndBrush();

    QPainter& painter_;
    double dpiX_;
    double dpiY_;
    int nesting_ = 0;
    CanvasFont font_;
    QFont qfont_;
    CanvasPen pen_;
    CanvasBrush brush_;
    bool baseClipping_ = false;
    QRegion baseClip_;
};

} // namespace billora
