#include "platform/jpeg.h"

#include "platform/error.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

// libjpeg reports fatal errors through error_exit, which must not return.  We longjmp back
// to the call that started the work; the functions doing so keep no C++ objects with
// destructors alive between setjmp and the jump (buffers they fill are owned by the caller
// through plain pointers), so nothing is skipped.

namespace billora {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void BilloraJpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

extern "C" void BilloraJpegSilence(j_common_ptr, int) { }

// Warnings (a corrupt-data warning for a truncated stream, for instance) count as failures:
// a picture that libjpeg had to patch up is not the picture that was stored.
extern "C" void BilloraJpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        BilloraJpegErrorExit(cinfo);
}

struct DecodeState {
    int width = 0;
    int height = 0;
    uchar* pixels = nullptr; // caller-owned buffer, width * height * 3
    bool tooLarge = false;
};

// Phase 1 reads the header; phase 2 fills state.pixels.  Returns false with err.message set.
bool RunDecode(const QByteArray& bytes, ErrorManager& err, DecodeState& state, std::vector<uchar>& buffer)
{
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = BilloraJpegErrorExit;
    err.pub.emit_message = BilloraJpegEmitMessage;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
        static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    if (qint64(cinfo.image_width) * qint64(cinfo.image_height) > MaxJpegPixels || cinfo.image_width == 0
        || cinfo.image_height == 0) {
        state.tooLarge = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    state.width = int(cinfo.output_width);
    state.height = int(cinfo.output_height);
    const int components = cinfo.output_components;
    // resize() cannot run between setjmp and a jump that skips it: libjpeg only jumps from
    // its own calls, and the vector is owned by the caller's frame.
    buffer.resize(size_t(state.width) * size_t(state.height) * size_t(components));
    state.pixels = buffer.data();
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row
            = state.pixels + size_t(cinfo.output_scanline) * size_t(state.width) * size_t(components);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    jpeg_destroy_decompress(&cinfo);
    if (cmyk) {
        // Adobe writes inverted CMYK; libjpeg hands it through unchanged.
        std::vector<uchar> rgb(size_t(state.width) * size_t(state.height) * 3);
        for (size_t i = 0, n = size_t(state.width) * size_t(state.height); i < n; ++i) {
            const uchar* p = &buffer[i * 4];
            rgb[i * 3 + 0] = uchar(p[0] * p[3] / 255);
            rgb[i * 3 + 1] = uchar(p[1] * p[3] / 255);
            rgb[i * 3 + 2] = uchar(p[2] * p[3] / 255);
        }
        buffer.swap(rgb);
        state.pixels = buffer.data();
    }
    return true;
}

bool RunEncode(const QImage& rgb, int quality, ErrorManager& err, unsigned char** out, unsigned long* outSize)
{
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = BilloraJpegErrorExit;
    err.pub.emit_message = BilloraJpegSilence;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool LooksLikeJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

QImage DecodeJpeg(const QByteArray& bytes, const QString& what)
{
    if (!LooksLikeJpeg(bytes))
        throw EInOutError(what + QStringLiteral(": not a JPEG picture"));
    ErrorManager err;
    DecodeState state;
    std::vector<uchar> buffer;
    if (!RunDecode(bytes, err, state, buffer)) {
        if (state.tooLarge)
            throw EInOutError(what + QStringLiteral(": JPEG picture dimensions are out of range"));
        throw EInOutError(what + QStringLiteral(": damaged JPEG picture (")
            + QString::fromLocal8Bit(err.message) + QStringLiteral(")"));
    }
    QImage image(state.width, state.height, QImage::Format_RGB32);
    if (image.isNull())
        throw EInOutError(what + QStringLiteral(": JPEG picture too large for memory"));
    for (int y = 0; y < state.height; ++y) {
        const uchar* src = state.pixels + size_t(y) * size_t(state.width) * 3;
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < state.width; ++x)
            dst[x] = qRgb(src[x * 3], src[x * 3 + 1], src[x * 3 + 2]);
    }
    return image;
}

QByteArray EncodeJpeg(const QImage& image, int quality, const QString& what)
{
    if (image.isNull())
        throw EInOutError(what + QStringLiteral(": no picture to write as JPEG"));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    ErrorManager err;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const bool ok = RunEncode(rgb, std::clamp(quality, 1, 100), err, &out, &outSize);
    QByteArray result;
    if (ok)
        result = QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    if (!ok)
        throw EInOutError(what + QStringLiteral(": cannot write JPEG picture (")
            + QString::fromLocal8Bit(err.message) + QStringLiteral(")"));
    return result;
}

} // namespace billora
