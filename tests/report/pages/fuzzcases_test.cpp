#include "platform/error.h"
#include "platform/paintercanvas.h"
#include "platform/recordingcanvas.h"
#include "report/pages/rpcompress.h"
#include "report/pages/rpprinter.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList FilesUnder(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

// Every kept input of the loader fuzzer loads and reads cleanly or is refused with a message
// naming the file; the seeds (report files this program wrote) must load.
TEST(PagesFuzzCases, LoaderInputsLoadOrAreRefused)
{
    const QStringList files = FilesUnder(QStringLiteral(BILLORA_PAGES_FUZZ_DIR "/pages_load"));
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        try {
            TRpPrinter printer;
            printer.LoadFromFile(name);
            for (int n = printer.PageCount(); n >= 1; --n) {
                const auto page = printer.PageImage(n);
                billora::RecordingCanvas canvas(page->Size(), page->DpiX(), page->DpiY());
                page->Play(canvas);
            }

        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(name)) << e.what();
            EXPECT_FALSE(name.contains(u"/corpus/seed-"_s)) << "a seed file was refused: " << e.what();
        }
    }
}

TEST(PagesFuzzCases, DecoderInputsDecodeOrAreRefused)
{
    const QStringList files = FilesUnder(QStringLiteral(BILLORA_PAGES_FUZZ_DIR "/pages_decode"));
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (bytes.size() < 4)
            continue;
        const qint64 count = qFromLittleEndian<quint32>(bytes.constData()) % (1 << 20);
        // As the fuzzer does: the expanded bytes, and the raw bytes, are each tried as a picture.
        QList<QByteArray> candidates { bytes.mid(4) };
        try {
            const QByteArray out = TRpCompress::ExpandBytes(bytes.constData() + 4, bytes.size() - 4, count);
            EXPECT_EQ(out.size(), count);
            candidates << out;
        } catch (const EInOutError&) {
        }
        for (const QByteArray& candidate : candidates) {
            try {
                const billora::PagePicture page = billora::PagePicture::Load(candidate);
                // Drawn into the fuzzer's 64 x 64 painter, scaled to the page as it is there.
                QImage image(64, 64, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                if (page.Width() > 0 && page.Height() > 0)
                    painter.scale(64.0 / page.Width(), 64.0 / page.Height());
                billora::PainterCanvas canvas(painter, page.DpiX(), page.DpiY());
                page.Play(canvas);
            } catch (const EInOutError&) {
            }
        }
    }
}
