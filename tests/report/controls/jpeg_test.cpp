/*
 * Checks the JPEG helpers both ways: a two-colour picture must come back from encoding and
 * decoding with its size and with colours close to the originals, and a greyscale picture must
 * decode to equal RGB values. Every damaged byte sequence must raise EInOutError with a message
 * that starts with the source name given to DecodeJpeg. Encoding a null image must raise the same
 * error.
 */
#include "platform/error.h"
#include "platform/jpeg.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace billora;
using namespace Qt::Literals::StringLiterals;

namespace {

// The picture is 40 by 20, with its left half red and columns 20 to 39 overwritten in blue, so the
// samples at x 5 and x 35 lie well away from the colour boundary.
QImage TwoColourPicture()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, qRgb(20, 40, 220));
    return image;
}

bool Near(QRgb a, QRgb b)
{
    // JPEG is lossy, so each channel only has to stay within 11 of the expected value. The 95
    // quality in the first test keeps the drift small.
    return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12
        && std::abs(qBlue(a) - qBlue(b)) < 12;
}

TEST(Jpeg, EncodeThenDecodeKeepsSizeAndColours)
{
    const QByteArray bytes = EncodeJpeg(TwoColourPicture(), 95, u"picture"_s);
    ASSERT_TRUE(LooksLikeJpeg(bytes));
    const QImage decoded = DecodeJpeg(bytes, u"picture"_s);
    ASSERT_EQ(decoded.size(), QSize(40, 20));
    EXPECT_TRUE(Near(decoded.pixel(5, 10), qRgb(200, 30, 30)));
    EXPECT_TRUE(Near(decoded.pixel(35, 10), qRgb(20, 40, 220)));
}

TEST(Jpeg, GreyPictureDecodesAsRgb)
{
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(128);
    const QImage decoded = DecodeJpeg(EncodeJpeg(grey, 90, u"grey"_s), u"grey"_s);
    EXPECT_TRUE(Near(decoded.pixel(3, 3), qRgb(128, 128, 128)));
}

// Every damaged form must fail with a message naming the source, never crash or hang.
TEST(Jpeg, DamagedBytesRaiseAnErrorNamingTheSource)
{
    const QByteArray good = EncodeJpeg(TwoColourPicture(), 80, u"x"_s);
    // The damaged inputs are an empty array, plain text, a three-byte prefix, the first half, and
    // all but the last two bytes. The loop adds prefixes every 37 bytes, and the copy gets every
    // third byte from offset 20 inverted.
    QList<QByteArray> damaged { QByteArray(), QByteArray("not a picture"), QByteArray::fromHex("FFD8FF"),
        good.left(good.size() / 2), good.left(good.size() - 2) };
    for (qsizetype cut = 3; cut < good.size(); cut += 37)
        damaged.append(good.left(cut));
    QByteArray flipped = good;
    for (qsizetype i = 20; i < flipped.size(); i += 3)
        flipped[i] = char(~flipped[i]);
    damaged.append(flipped);
    for (const QByteArray& bytes : damaged) {
        // A decode that returns is a failure. Only EInOutError is caught, so any other exception
        // escapes and fails the test.
        try {
            const QImage image = DecodeJpeg(bytes, u"Images.Logo"_s);
            ADD_FAILURE() << "accepted " << bytes.size() << " damaged bytes";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().startsWith(u"Images.Logo: "_s)) << e.what();
        }
    }
}

TEST(Jpeg, EncodingNothingIsAnError)
{
    // A default QImage is null and has no pixels to encode.
    EXPECT_THROW(EncodeJpeg(QImage(), 90, u"out.jpg"_s), EInOutError);
}

} // namespace
