#pragma once
// PagePicture: one recorded report page as a list of drawing records.
//
// A page picture is what the page recorder keeps for every page and what a report file
// carries in its page records.  Each record mirrors one Canvas call (see platform/canvas.h);
// playing the records onto a Canvas repeats the drawing.  Coordinates are device pixels of the
// canvas that recorded the page (the recorder draws at the screen's resolution, normally 96
// dpi); Size() and DpiX()/DpiY() say which.  Text-output records keep their string and the
// font in effect, so a caller can enumerate the text of a page (TextRecords).
//
// The byte layout is documented in docs/page-picture.md.  Load() treats its input as
// untrusted: every length and count is checked against the bytes that are really there, and
// a damaged picture raises EInOutError with a message saying what is wrong (the caller adds
// the file name).

#include "platform/canvas.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace billora {

struct PictureSetFont {
    CanvasFont font;
    bool operator==(const PictureSetFont&) const = default;
};
struct PictureSetPen {
    CanvasPen pen;
    bool operator==(const PictureSetPen&) const = default;
};
struct PictureSetBrush {
    CanvasBrush brush;
    bool operator==(const PictureSetBrush&) const = default;
};
struct PictureTextOut {
    int x = 0;
    int y = 0;
    quint16 align = 0; // TextAlign bits
    QRect clip; // null: not clipped
    QString text;
    bool operator==(const PictureTextOut&) const = default;
};
struct PictureLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const PictureLine&) const = default;
};
struct PictureRectangle {
    QRect rect;
    bool operator==(const PictureRectangle&) const = default;
};
struct PictureEllipse {
    QRect rect;
    bool operator==(const PictureEllipse&) const = default;
};
struct PictureRoundRect {
    QRect rect;
    int cornerWidth = 0;
    int cornerHeight = 0;
    bool operator==(const PictureRoundRect&) const = default;
};
struct PictureFillRect {
    QRect rect;
    QColor color;
    bool operator==(const PictureFillRect&) const = default;
};
struct PictureStretch {
    QRect dest;
    QByteArray data; // image file bytes or a serialised PagePicture
    bool operator==(const PictureStretch&) const = default;
};
struct PictureSetClip {
    QRect rect;
    bool operator==(const PictureSetClip&) const = default;
};
struct PictureResetClip {
    bool operator==(const PictureResetClip&) const = default;
};

using PictureRecord = std::variant<PictureSetFont, PictureSetPen, PictureSetBrush, PictureTextOut,
    PictureLine, PictureRectangle, PictureEllipse, PictureRoundRect, PictureFillRect, PictureStretch,
    PictureSetClip, PictureResetClip>;

// One line of text on a page, with the font it was drawn in (for search and text tools).
struct PictureText {
    int x = 0;
    int y = 0;
    quint16 align = 0;
    QString text;
    CanvasFont font;
};

class PagePicture {
public:
    // Format constants (docs/page-picture.md).
    static constexpr char Signature[4] = { 'B', 'P', 'I', 'C' };
    static constexpr quint16 Version = 1;
    static constexpr int HeaderSize = 40;
    static constexpr int MaxExtent = 1000000; // width or height in pixels
    static constexpr int MaxNesting = 8; // pictures inside pictures, when played

    PagePicture() = default;
    // An empty page of `size` device pixels recorded at dpiX x dpiY pixels per inch.
    PagePicture(QSize size, double dpiX, double dpiY);

    QSize Size() const { return size_; }
    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }
    double DpiX() const { return dpiX_; }
    double DpiY() const { return dpiY_; }

    const std::vector<PictureRecord>& Records() const { return records_; }
    void Append(PictureRecord record);

    QByteArray Serialize() const;
    // Throws EInOutError when `bytes` is not a complete, well-formed page picture.
    static PagePicture Load(const QByteArray& bytes);
    // True when `bytes` begins with the page-picture signature (it may still be damaged).
    static bool HasSignature(const QByteArray& bytes);

    // Repeats the drawing on `canvas`, 1:1 in the canvas's device pixels.  The canvas's
    // clip is reset at the end.
    void Play(Canvas& canvas) const;

    // Every text-output record in drawing order, with the font in effect.
    std::vector<PictureText> TextRecords() const;

    // One human-readable line per record, for tools and golden tests.
    QStringList Dump() const;

    bool operator==(const PagePicture&) const = default;

private:
    QSize size_;
    double dpiX_ = 96;
    double dpiY_ = 96;
    std::vector<PictureRecord> records_;
};

} // namespace billora
