/*
 * Loads pictures from bytes or files into TPicture and draws one stretched. TPicture keeps the
 * kind, the pixel size, the decoded raster and the bytes a canvas draws. Every loader ends in
 * Clear, SetImage or the page-picture branch, and each of these sets all four fields together.
 */
#include "report/controls/rpgraphics.h"

#include "platform/error.h"
#include "platform/jpeg.h"
#include "platform/pagepicture.h"

#include <QBuffer>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

void TPicture::Clear()
{
    kind_ = Empty;
    size_ = QSize();
    image_ = QImage();
    canvasBytes_.clear();
}

void TPicture::SetImage(const QImage& image)
{
    if (image.isNull()) {
        Clear();
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Rasters are re-encoded as PNG, so the canvas receives one raster format whatever the source
    // was.
    image.save(&buffer, "PNG");
    kind_ = Bitmap;
    image_ = image;
    size_ = image.size();
    canvasBytes_ = png;
}

void TPicture::LoadFromBytes(const QByteArray& bytes, const QString& what)
{
    if (bytes.isEmpty()) {
        Clear();
        return;
    }
    if (billora::PagePicture::HasSignature(bytes)) {
        const billora::PagePicture picture = billora::PagePicture::Load(bytes);
        // Clear runs only after Load has returned, so the old picture is replaced only once the
        // page picture has been read; image_ stays null for this kind.
        Clear();
        kind_ = PagePictureKind;
        size_ = picture.Size();
        canvasBytes_ = bytes;
        return;
    }
    if (billora::LooksLikeJpeg(bytes)) {
        SetImage(billora::DecodeJpeg(bytes, what));
        return;
    }
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull())
        throw EInOutError(what + u": not a picture that can be shown"_s);
    SetImage(image);
}

void TPicture::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(fileName + u": "_s + file.errorString());
    LoadFromBytes(file.readAll(), fileName);
}

namespace billora {

void DrawPictureStretched(Canvas& canvas, const QRect& dest, const TPicture& picture)
{
    if (!picture.IsEmpty())
        canvas.StretchPicture(dest, picture.CanvasBytes());
}

} // namespace billora
