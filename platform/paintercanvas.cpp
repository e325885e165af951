/*
 * Implements the Canvas drawing calls on a QPainter, turning the report's font, pen, brush and
 * rectangle rules into Qt state. The canvas keeps its own font, pen and brush and re-applies them
 * to the painter whenever one changes, so TextOut can switch the pen to the font colour inside
 * save/restore without losing the drawing pen. The clip the painter had when the canvas was built
 * is remembered, and the clip calls here narrow or restore it but never widen past it. Embedded
 * page pictures play through a nested canvas on the same painter under a scaled transform, with a
 * depth count that bounds recursion.
 */
#include "platform/paintercanvas.h"

#include "platform/error.h"
#include "platform/pagepicture.h"
#include "platform/textmeasure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace billora {

namespace {

Qt::PenStyle QtPenStyle(PenStyle s)
{
    switch (s) {
    case PenStyle::Dash:
        return Qt::DashLine;
    case PenStyle::Dot:
        return Qt::DotLine;
    case PenStyle::DashDot:
        return Qt::DashDotLine;
    case PenStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case PenStyle::Clear:
        return Qt::NoPen;
    case PenStyle::Solid:
    // InsideFrame has no Qt counterpart and draws as a plain solid line.
    case PenStyle::InsideFrame:
        break;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle QtBrushStyle(BrushStyle s)
{
    switch (s) {
    case BrushStyle::Clear:
        return Qt::NoBrush;
    case BrushStyle::Horizontal:
        return Qt::HorPattern;
    case BrushStyle::Vertical:
        return Qt::VerPattern;
    case BrushStyle::FDiagonal:
        return Qt::FDiagPattern;
    case BrushStyle::BDiagonal:
        return Qt::BDiagPattern;
    case BrushStyle::Cross:
        return Qt::CrossPattern;
    case BrushStyle::DiagCross:
        return Qt::DiagCrossPattern;
    case BrushStyle::Solid:
        break;
    }
    return Qt::SolidPattern;
}

// The report's rectangles exclude their right and bottom edges; QPainter's outline of
// QRect(x, y, w, h) covers w + 1 pixels, so the outline is drawn one pixel smaller.
QRect Outline(const QRect& r)
{
    // Example: QRect(10, 10, 5, 5) becomes QRect(10, 10, 4, 4), whose outline covers x 10..14, the
    // five pixels the report means; qMax keeps an empty rectangle from going negative.
    const QRect n = r.normalized();
    return QRect(n.left(), n.top(), qMax(0, n.width() - 1), qMax(0, n.height() - 1));
}

} // namespace

GlyphRendering GlyphRenderingFor(int pixelSize, const QTransform& deviceTransform)
{
    // How far one font pixel reaches on the device, along each axis of the text.
    const double sx = std::hypot(deviceTransform.m11(), deviceTransform.m12());
    // sx and sy are the lengths of the device images of the unit x and y vectors, so rotation does
    // not change them; a uniform 2x scale with pixelSize 12 gives larger = smaller = 24.
    const double sy = std::hypot(deviceTransform.m21(), deviceTransform.m22());
    const double larger = std::max(sx, sy) * pixelSize;
    const double smaller = std::min(sx, sy) * pixelSize;
    // A NaN or infinite transform fails isfinite and draws nothing.
    if (!std::isfinite(larger) || larger > MaxTextDevicePixels)
        return GlyphRendering::Nothing;
    // The font engine rasterises glyph bitmaps through the whole transform; a stretched or
    // very large glyph asks it for bitmaps it cannot make.  Outlines scale without limit.
    if (larger > MaxGlyphBitmapPixels || smaller * MaxGlyphStretch < larger)
        return GlyphRendering::Path;
    return GlyphRendering::Glyphs;
}

PainterCanvas::PainterCanvas(QPainter& painter, double dpiX, double dpiY)
    : PainterCanvas(painter, dpiX, dpiY, 0)
{
}

// A nested canvas captures the clip StretchPicture set, so its own clip calls stay inside the
// target rectangle; a non-positive or NaN dpi falls back to 96.
PainterCanvas::PainterCanvas(QPainter& painter, double dpiX, double dpiY, int nesting)
    : painter_(painter)
    , dpiX_(dpiX > 0 ? dpiX : 96)
    , dpiY_(dpiY > 0 ? dpiY : 96)
    , nesting_(nesting)
    , baseClipping_(painter.hasClipping())
    , baseClip_(painter.hasClipping() ? painter.clipRegion() : QRegion())
{
    // The painter gets the font now so TextExtent and drawing agree before any SetFont call.
    qfont_ = QFontFor(font_, dpiY_);
    painter_.setFont(qfont_);
    ApplyPenAndBrush();
}

void PainterCanvas::ApplyPenAndBrush()
{
    QPen pen(pen_.color, pen_.width, QtPenStyle(pen_.style));
    // Width 0 becomes a cosmetic pen, one device pixel wide at any scale, including inside a
    // scaled embedded picture.
    if (pen_.width == 0)
        pen.setCosmetic(true);
    painter_.setPen(pen);
    painter_.setBrush(QBrush(brush_.color, QtBrushStyle(brush_.style)));
}

void PainterCanvas::SetFont(const CanvasFont& font)
{
    font_ = font;
    qfont_ = QFontFor(font, dpiY_);
    painter_.setFont(qfont_);
}

void PainterCanvas::SetPen(const CanvasPen& pen)
{
    pen_ = pen;
    ApplyPenAndBrush();
}

void PainterCanvas::SetBrush(const CanvasBrush& brush)
{
    brush_ = brush;
    ApplyPenAndBrush();
}

void PainterCanvas::TextOut(int x, int y, const QString& text, quint16 align, const QRect& clip)
{
    const QFontMetricsF fm(qfont_, painter_.device());
    const double width = fm.horizontalAdvance(text);
    double dx = 0;
    // Left is the default with dx 0; e.g. centred text 40 pixels wide at x = 100 starts at 60.
    switch (align & TextAlign::HorizontalMask) {
    case TextAlign::Right:
        dx = -width;
        break;
    case TextAlign::Center:
        dx = -width / 2;
        break;
    default:
        break;
    }
    double dy = fm.ascent(); // Top: the point is the top of the cell, text draws at its baseline
    // When both Baseline and Bottom are set, Baseline wins.
    if (align & TextAlign::Baseline)
        dy = 0;
    else if (align & TextAlign::Bottom)
        dy = -fm.descent();

    // Pen, layout direction, translation, rotation and clip are all undone by restore, which
    // brings back the pen ApplyPenAndBrush set.
    painter_.save();
    if (!clip.isNull())
        painter_.setClipRect(clip.normalized(), painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter_.setPen(font_.color);
    painter_.setLayoutDirection((align & TextAlign::RtlReading) ? Qt::RightToLeft : Qt::LeftToRight);
    painter_.translate(x, y);
    // Escapement is in tenths of a degree, and Qt's positive angle turns clockwise, so 900 becomes
    // rotate(-90); rotating after translate turns the text about (x, y).
    if (font_.escapement != 0)
        painter_.rotate(-double(font_.escapement) / 10.0);
    // The device transform here includes the rotation and any outer scaling from embedded
    // pictures.
    switch (GlyphRenderingFor(qfont_.pixelSize(), painter_.deviceTransform())) {
    case GlyphRendering::Glyphs:
        painter_.drawText(QPointF(dx, dy), text);
        break;
    case GlyphRendering::Path: {
        QPainterPath path;
        path.addText(QPointF(dx, dy), qfont_, text);
        painter_.fillPath(path, font_.color);
        break;
    }
    case GlyphRendering::Nothing:
        break;
    }
    painter_.restore();
}

QSize PainterCanvas::TextExtent(const QString& text) const
{
    const QFontMetricsF fm(qfont_, painter_.device());
    // The height is ascent plus descent, without leading.
    return QSize(qRound(fm.horizontalAdvance(text)), qRound(fm.ascent() + fm.descent()));
}

void PainterCanvas::Line(int x1, int y1, int x2, int y2)
{
    painter_.drawLine(x1, y1, x2, y2);
}

void PainterCanvas::Rectangle(const QRect& rect)
{
    painter_.drawRect(Outline(rect));
}

void PainterCanvas::Ellipse(const QRect& rect)
{
    painter_.drawEllipse(Outline(rect));
}

void PainterCanvas::RoundRect(const QRect& rect, int cornerWidth, int cornerHeight)
{
    // A non-positive corner size gives a plain rectangle; the corner sizes are diameters, halved
    // to radii.
    if (cornerWidth <= 0 || cornerHeight <= 0)
        painter_.drawRect(Outline(rect));
    else
        painter_.drawRoundedRect(Outline(rect), cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
}

void PainterCanvas::FillRect(const QRect& rect, const QColor& color)
{
    // The fill covers the full w x h pixels, unlike the one-pixel-smaller outlines.
    painter_.fillRect(rect.normalized(), color);
}

void PainterCanvas::StretchPicture(const QRect& dest, const QByteArray& picture)
{
    const QRect target = dest.normalized();
    if (target.isEmpty() || picture.isEmpty())
        return;
    if (PagePicture::HasSignature(picture)) {
        // Beyond MaxNesting levels the embedded picture is silently skipped.
        if (nesting_ >= PagePicture::MaxNesting)
            return;
        PagePicture page;
        try {
            page = PagePicture::Load(picture);
        } catch (const EInOutError&) {
            return; // a damaged embedded picture draws nothing, like a damaged image
        }
        // A zero-sized page would divide by zero in the scale below.
        if (page.Width() <= 0 || page.Height() <= 0)
            return;
        painter_.save();
        painter_.setClipRect(target, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        painter_.translate(target.left(), target.top());
        // Example: a 200x100 page in a 400x100 target scales x by 2 and y by 1.
        painter_.scale(double(target.width()) / page.Width(), double(target.height()) / page.Height());
        {
            // The nested canvas lives only in this block, and Play resets its clip back to the
            // target clip before restore runs.
            PainterCanvas nested(painter_, page.DpiX(), page.DpiY(), nesting_ + 1);
            page.Play(nested);
        }
        painter_.restore();
        return;
    }
    // Any bytes Qt cannot decode give a null image and draw nothing.
    const QImage image = QImage::fromData(picture);
    if (image.isNull())
        return;
    painter_.drawImage(target, image);
}

void PainterCanvas::SetClipRect(const QRect& rect)
{
    // Replacing and then intersecting keeps the new clip inside the clip present at construction.
    painter_.setClipRect(rect.normalized(), Qt::ReplaceClip);
    if (baseClipping_)
        painter_.setClipRegion(baseClip_, Qt::IntersectClip);
}

void PainterCanvas::ResetClip()
{
    // Reset returns to the construction clip rather than removing clipping altogether.
    if (baseClipping_)
        painter_.setClipRegion(baseClip_, Qt::ReplaceClip);
    else
        painter_.setClipping(false);
}

} // namespace billora
