#pragma once
// JPEG pictures through libjpeg, called directly (not through Qt's image plugin), so the
// pictures shown by picture controls and written by the HTML export do not depend on which
// image plugins happen to be installed.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace billora {

// True when the bytes begin with a JPEG start-of-image marker.
bool LooksLikeJpeg(const QByteArray& bytes);

// Decodes a baseline or progressive JPEG into a 32-bit RGB image (grey and CMYK inputs are
// converted).  Bytes are untrusted: damaged data, a truncated stream or dimensions larger
// than MaxJpegPixels raise EInOutError whose message starts with `what` (a file or field
// name) and says what is wrong.
QImage DecodeJpeg(const QByteArray& bytes, const QString& what);

// Encodes an image as a baseline JPEG; quality 1..100 (clamped).  A null image raises
// EInOutError naming `what`.
QByteArray EncodeJpeg(const QImage& image, int quality, const QString& what);

// The largest picture we agree to decode, in pixels (width * height).
inline constexpr qint64 MaxJpegPixels = qint64(16384) * 16384;

} // namespace billora
