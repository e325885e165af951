/*
 * Records each Canvas call as a PictureRecord appended to a PagePicture. Every coordinate is first
 * clamped to plus or minus kLimit, and font, pen and brush changes that repeat the current value
 * are dropped. Record is the single gate: while recording is off, the state fields still update,
 * so TextExtent keeps measuring with the current font, but nothing is appended. TakePicture moves
 * the picture out and resets the state to defaults, so a later page's setters record any
 * non-default state afresh.
 */
#include "platform/recordingcanvas.h"

#include <algorithm>

namespace billora {

namespace {

constexpr int kLimit = 1 << 28;

int Clamp(int v)
{
    return std::clamp(v, -kLimit, kLimit);
}

QRect Clamp(const QRect& r)
{
    // Normalizing first makes left <= right. The far edges are computed in 64 bits, so a width
    // added to a large left cannot overflow before clamping; e.g. left 2^30 with width 2^30 gives
    // right 2^31, which clamps to 2^28.
    const QRect n = r.normalized();
    // normalized() keeps right/bottom exclusive edges as left + width / top + height.
    const qint64 right = qint64(n.left()) + n.width();
    const qint64 bottom = qint64(n.top()) + n.height();
    return CanvasRect(Clamp(n.left()), Clamp(n.top()),
        static_cast<int>(std::clamp<qint64>(right, -kLimit, kLimit)),
        static_cast<int>(std::clamp<qint64>(bottom, -kLimit, kLimit)));
}

} // namespace

// The picture's extent is clamped per axis to 0..PagePicture::MaxExtent, so a negative size
// becomes 0. measure_ takes only the vertical resolution, since TextMeasure has a single dpi.
RecordingCanvas::RecordingCanvas(QSize size, double dpiX, double dpiY)
    : picture_(QSize(std::clamp(size.width(), 0, PagePicture::MaxExtent),
                   std::clamp(size.height(), 0, PagePicture::MaxExtent)),
        dpiX, dpiY)
    , measure_(dpiY)
{
}

void RecordingCanvas::Record(PictureRecord record)
{
    if (recording_)
        picture_.Append(std::move(record));
}

PagePicture RecordingCanvas::TakePicture()
{
    PagePicture out = std::move(picture_);
    // The fresh picture keeps the size and resolutions but holds no state records. Resetting font,
    // pen and brush to match it is required; otherwise a setter skipped as redundant would leave
    // the next page without its font.
    picture_ = PagePicture(out.Size(), out.DpiX(), out.DpiY());
    font_ = CanvasFont();
    pen_ = CanvasPen();
    brush_ = CanvasBrush();
    return out;
}

void RecordingCanvas::SetFont(const CanvasFont& font)
{
    // The comparison is against the last value set, not the last value recorded. A font set while
    // recording is off is therefore not recorded again when recording resumes and the same font is
    // set.
    if (font == font_)
        return;
    font_ = font;
    Record(PictureSetFont { font });
}

void RecordingCanvas::SetPen(const CanvasPen& pen)
{
    if (pen == pen_)
        return;
    pen_ = pen;
    Record(PictureSetPen { pen });
}

void RecordingCanvas::SetBrush(const CanvasBrush& brush)
{
    if (brush == brush_)
        return;
    brush_ = brush;
    Record(PictureSetBrush { brush });
}

void RecordingCanvas::TextOut(int x, int y, const QString& text, quint16 align, const QRect& clip)
{
    // Only meaningful alignment bits are kept, so the picture always loads again.
    align &= TextAlign::HorizontalMask | TextAlign::VerticalMask | TextAlign::RtlReading;
    // Setting both bits of one axis is contradictory, so that axis is cleared. A null clip stays
    // null, meaning no clip; any other clip is clamped.
    if ((align & TextAlign::HorizontalMask) == TextAlign::HorizontalMask)
        align &= ~quint16(TextAlign::HorizontalMask);
    if ((align & TextAlign::VerticalMask) == TextAlign::VerticalMask)
        align &= ~quint16(TextAlign::VerticalMask);
    Record(PictureTextOut { Clamp(x), Clamp(y), align, clip.isNull() ? QRect() : Clamp(clip), text });
}

QSize RecordingCanvas::TextExtent(const QString& text) const
{
    return measure_.Extent(font_, text);
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2)
{
    Record(PictureLine { Clamp(x1), Clamp(y1), Clamp(x2), Clamp(y2) });
}

void RecordingCanvas::Rectangle(const QRect& rect)
{
    Record(PictureRectangle { Clamp(rect) });
}

void RecordingCanvas::Ellipse(const QRect& rect)
{
    Record(PictureEllipse { Clamp(rect) });
}

void RecordingCanvas::RoundRect(const QRect& rect, int cornerWidth, int cornerHeight)
{
    Record(PictureRoundRect { Clamp(rect), Clamp(cornerWidth), Clamp(cornerHeight) });
}

void RecordingCanvas::FillRect(const QRect& rect, const QColor& color)
{
    Record(PictureFillRect { Clamp(rect), color });
}

void RecordingCanvas::StretchPicture(const QRect& dest, const QByteArray& picture)
{
    Record(PictureStretch { Clamp(dest), picture });
}

void RecordingCanvas::SetClipRect(const QRect& rect)
{
    Record(PictureSetClip { Clamp(rect) });
}

void RecordingCanvas::ResetClip()
{
    Record(PictureResetClip {});
}

} // namespace billora
