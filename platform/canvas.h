#pragma once
// Canvas: the drawing surface that report generation, the printable controls and the export
// writers draw on.  Two implementations exist: RecordingCanvas, which records every call into
// a PagePicture (the recorded page), and PainterCanvas, which draws through a QPainter (screen,
// printer, PNG).  A PagePicture plays back onto any Canvas.
//
// Units: every coordinate and size is in device pixels of the canvas (whole pixels, y grows
// downwards).  Fonts are sized in points; a canvas turns points into pixels with its own
// resolution (DpiY), so the same font is larger in pixels on a 1200 dpi printer than on a
// 96 dpi page recording.  Pen widths are device pixels.
//
// Rectangles follow the report's device rectangles: (left, top) is inside, (right, bottom) is
// the first pixel outside, so QRect(left, top, right - left, bottom - top).  Use CanvasRect()
// to build one from the four edges.  Rectangles with right < left or bottom < top are
// normalised by the implementations.
//
// State (font, pen, brush, clip) persists until changed.  A new canvas starts with the
// defaults of CanvasFont, CanvasPen and CanvasBrush and no clipping.

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

namespace billora {

// Style bits of a font, combined with |.
struct FontStyle {
    enum : quint8 { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
};

struct CanvasFont {
    QString family = QStringLiteral("Arial");
    double size = 10; // points (1/72 inch); the absolute value is used
    quint8 style = 0; // FontStyle bits
    QColor color = QColor(0, 0, 0);
    int escapement = 0; // text rotation in tenths of a degree, counter-clockwise

    bool operator==(const CanvasFont&) const = default;
};

enum class PenStyle : quint8 { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };

struct CanvasPen {
    QColor color = QColor(0, 0, 0);
    int width = 1; // device pixels; 0 draws the thinnest line the device can
    PenStyle style = PenStyle::Solid;

    bool operator==(const CanvasPen&) const = default;
};

enum class BrushStyle : quint8 { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

struct CanvasBrush {
    QColor color = QColor(255, 255, 255);
    BrushStyle style = BrushStyle::Solid;

    bool operator==(const CanvasBrush&) const = default;
};

// Alignment of TextOut relative to its reference point, one horizontal and one vertical
// value combined with |, plus RtlReading for right-to-left text.
struct TextAlign {
    enum : quint16 {
        Left = 0, // the point is the left edge of the text
        Right = 1, // the point is the right edge
        Center = 2, // the point is the horizontal centre
        Top = 0, // the point is the top of the text cell
        Baseline = 4, // the point is on the baseline
        Bottom = 8, // the point is the bottom of the text cell
        RtlReading = 16,
        HorizontalMask = 3,
        VerticalMask = 12,
    };
};

// QRect from the four edges, right and bottom exclusive.
inline QRect CanvasRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

class Canvas {
public:
    virtual ~Canvas() = default;

    // Device pixels per inch of this canvas, used to size fonts.
    virtual double DpiX() const = 0;
    virtual double DpiY() const = 0;

    virtual void SetFont(const CanvasFont& font) = 0;
    virtual const CanvasFont& Font() const = 0;
    virtual void SetPen(const CanvasPen& pen) = 0;
    virtual const CanvasPen& Pen() const = 0;
    virtual void SetBrush(const CanvasBrush& brush) = 0;
    virtual const CanvasBrush& Brush() const = 0;

    // Draws one line of text in the current font and font colour, with a transparent
    // background, at (x, y) aligned by `align` (TextAlign bits).  A non-null `clip` limits the
    // text to that rectangle in addition to the canvas clip.
    virtual void TextOut(int x, int y, const QString& text, quint16 align = TextAlign::Left | TextAlign::Top,
        const QRect& clip = QRect())
        = 0;

    // Width and height in device pixels of `text` in the current font, as TextOut would draw
    // it unrotated.  The height is the font's cell height (ascent + descent), also for "".
    virtual QSize TextExtent(const QString& text) const = 0;

    // Straight line with the current pen, both end points included.
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Outlined with the pen and filled with the brush.
    virtual void Rectangle(const QRect& rect) = 0;
    virtual void Ellipse(const QRect& rect) = 0;
    // Corner ellipse of cornerWidth x cornerHeight pixels; 0 gives square corners.
    virtual void RoundRect(const QRect& rect, int cornerWidth, int cornerHeight) = 0;
    // Solid fill in `color`, no outline; pen and brush are untouched.
    virtual void FillRect(const QRect& rect, const QColor& color) = 0;

    // Draws a picture stretched into `dest`.  `picture` holds the bytes of an image file
    // (PNG, BMP, JPEG, ...) or of a serialised PagePicture (recognised by its signature).
    // Bytes that are no picture draw nothing.
    virtual void StretchPicture(const QRect& dest, const QByteArray& picture) = 0;

    // Limits all following drawing to `rect` (replacing a previous clip) until ResetClip.
    virtual void SetClipRect(const QRect& rect) = 0;
    virtual void ResetClip() = 0;
};

} // namespace billora
