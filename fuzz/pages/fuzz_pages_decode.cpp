// The two decoders of page data: the splay-tree expander and the page-picture reader.
// Input: a 4-byte little-endian byte count, then coded bytes.  The expander must either
// produce exactly that many bytes or refuse; whatever it produces is then read as a page
// picture, which must either load and serialise back to the same bytes, or refuse.  A loaded
// picture is also drawn through the QPainter canvas, as the preview and the png tool draw
// pages from untrusted files.
#include "platform/error.h"
#include "platform/pagepicture.h"
#include "platform/paintercanvas.h"
#include "platform/recordingcanvas.h"
#include "report/pages/rpcompress.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdint>
#include <cstdlib>

// Font caches that fontconfig keeps for the life of the process are not leaks of ours (the
// same list as tests/support/lsan.supp, built in so scripts/fuzz.sh needs no options).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus\nleak:libglib\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts need a Gui application
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const qint64 count = qFromLittleEndian<quint32>(bytes) % (1 << 20);
    QByteArray expanded;
    try {
        expanded = TRpCompress::ExpandBytes(bytes + 4, static_cast<qint64>(size) - 4, count);
        if (expanded.size() != count)
            std::abort();
    } catch (const EInOutError&) {
        expanded = QByteArray(bytes + 4, static_cast<qsizetype>(size - 4));
    }
    // The coder round trips whatever it is given.
    const QByteArray coded = TRpCompress::CompressBytes(expanded);
    if (TRpCompress::ExpandBytes(coded.constData(), coded.size(), expanded.size()) != expanded)
        std::abort();
    for (const QByteArray& candidate :
        { expanded, QByteArray(bytes + 4, static_cast<qsizetype>(size - 4)) }) {
        try {
            const billora::PagePicture page = billora::PagePicture::Load(candidate);
            if (billora::PagePicture::Load(page.Serialize()) != page)
                std::abort();
            billora::RecordingCanvas canvas(page.Size(), page.DpiX(), page.DpiY());
            page.Play(canvas);
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            if (page.Width() > 0 && page.Height() > 0)
                painter.scale(64.0 / page.Width(), 64.0 / page.Height());
            billora::PainterCanvas screen(painter, page.DpiX(), page.DpiY());
            page.Play(screen);
        } catch (const EInOutError&) {
        }
    }
    return 0;
}
