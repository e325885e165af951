#pragma once
// Pens, brushes, pictures and shape kinds of the graphic controls.
//
// TPen and TBrush are the canvas's own value types: what a control holds is exactly what it
// selects on the page canvas (pen width in device pixels, used as is).  TPicture holds a
// picture's bytes as stored (a field value, a file) and what drawing needs from them.

#include "platform/canvas.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

using TPen = billora::CanvasPen;
using TBrush = billora::CanvasBrush;

enum TRpShapeType {
    rpsRectangle,
    rpsCircle,
    rpsVertLine,
    rpsHorLine,
    rpsTopAndBottom,
    rpsRightAndLeft,
    rpsRoundRect
};

enum TFitMode { fmProportional, fmKeepWidth, fmKeepHeight, fmInsideProp };

class TPicture {
public:
    enum Kind { Empty, Bitmap, PagePictureKind };

    bool IsEmpty() const { return kind_ == Empty; }
    Kind PictureKind() const { return kind_; }
    // Pixel size (a page picture: its own pixel extent).  0 x 0 when empty.
    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }
    QSize Size() const { return size_; }

    void Clear();
    // Takes a picture from the bytes of an image file (PNG, BMP, GIF, JPEG through libjpeg) or
    // of a serialised page picture.  Empty bytes give an empty picture.  Bytes that hold no
    // picture we can read raise EInOutError naming `what` (the file or field); the picture is
    // then left unchanged.
    void LoadFromBytes(const QByteArray& bytes, const QString& what);
    // Reads a picture file; failures raise EInOutError naming the file.
    void LoadFromFile(const QString& fileName);
    void SetImage(const QImage& image);

    // The decoded raster (null for page pictures and empty pictures).
    const QImage& Image() const { return image_; }
    // The bytes handed to Canvas::StretchPicture: a page picture as stored, a raster as PNG
    // (so no canvas ever decodes JPEG on its own).
    const QByteArray& CanvasBytes() const { return canvasBytes_; }

private:
    Kind kind_ = Empty;
    QSize size_;
    QImage image_;
    QByteArray canvasBytes_;
};

namespace billora {

// Draws `picture` stretched into `dest` (device pixels) on `canvas`; an empty picture draws
// nothing.
void DrawPictureStretched(Canvas& canvas, const QRect& dest, const TPicture& picture);

} // namespace billora
