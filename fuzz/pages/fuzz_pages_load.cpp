// Feeds arbitrary bytes to the report-file loader as a file, then reads every page in both
// directions and replays it.  Any outcome but a clean EInOutError or success is a fault.
#include "platform/error.h"
#include "platform/recordingcanvas.h"
#include "report/pages/rpprinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

namespace {

QString FuzzFile()
{
    static const QString name = QDir::temp().filePath(
        QStringLiteral("fuzz_pages_load_%1.brp").arg(QCoreApplication::applicationPid()));
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile f(FuzzFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        TRpPrinter printer;
        printer.LoadFromFile(FuzzFile());
        const int count = printer.PageCount();
        for (int n = count; n >= 1; --n)
            printer.PageImage(n);
        for (int n = 1; n <= count; ++n) {
            const auto page = printer.PageImage(n);
            billora::RecordingCanvas canvas(page->Size(), page->DpiX(), page->DpiY());
            page->Play(canvas);
            page->TextRecords();
            page->Dump();
        }
    } catch (const EInOutError&) {
    }
    return 0;
}
