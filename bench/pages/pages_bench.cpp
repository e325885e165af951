// Speed and memory of the page recorder and report file.
//
//   bench_pages [--benchmark_filter=...]
//
// RecordCompressSave/N records N pages of 60 text lines each (compressed, as a long invoice
// register would be), then saves them.  "rss_growth_kB" is how much the resident memory rose
// while recording: pages live in the page stream (a temporary file past 250000 bytes), so it
// must stay about the same as N grows.  ReadScattered loads a saved 1,000-page file and reads
// page 500, then page 1, then page 1,000.
#include "report/pages/rpprinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

long ResidentKb()
{
    return StatusKb("VmRSS:");
}

void DrawPage(TRpPrinter& printer, int page)
{
    billora::Canvas* c = printer.PageCanvas();
    billora::CanvasFont title;
    title.size = 14;
    title.style = billora::FontStyle::Bold;
    c->SetFont(title);
    c->TextOut(printer.DeviceX(127), printer.DeviceY(127), u"Invoice register, page %1"_s.arg(page));
    c->SetFont(billora::CanvasFont());
    c->Line(printer.DeviceX(127), printer.DeviceY(200), printer.DeviceX(1973), printer.DeviceY(200));
    for (int line = 0; line < 60; ++line) {
        const int y = printer.DeviceY(220 + 42 * line);
        const int n = page * 60 + line;
        c->TextOut(printer.DeviceX(127), y, u"%1"_s.arg(n, 6, 10, QLatin1Char('0')));
        c->TextOut(printer.DeviceX(300), y,
            u"Customer %1 Ltd., invoice of %2 December"_s.arg(n % 97).arg(n % 28 + 1));
        c->TextOut(printer.DeviceX(1973), y,
            u"%1.%2"_s.arg(n * 37 % 10000).arg(n % 100, 2, 10, QLatin1Char('0')), billora::TextAlign::Right);
    }
}

void RecordCompressSave(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    long growth = 0;
    for (auto _ : state) {
        const long before = ResidentKb();
        long peak = before;
        TRpPrinter printer;
        printer.SetCompression(true);
        printer.StartDocument();
        for (int p = 1; p <= pages; ++p) {
            printer.NewPage();
            DrawPage(printer, p);
            if (p % 50 == 0)
                peak = std::max(peak, ResidentKb());
        }
        printer.EndDocument();
        printer.SaveToFile(dir.filePath(u"register.brp"_s));
        growth = std::max(growth, peak - before);
    }
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages_per_s"]
        = benchmark::Counter(double(state.iterations() * pages), benchmark::Counter::kIsRate);
    state.counters["rss_growth_kB"] = double(growth);
    state.counters["peak_rss_MB"] = double(StatusKb("VmHWM:")) / 1024;
    state.counters["file_kB"] = double(QFile(dir.filePath(u"register.brp"_s)).size() / 1024);
}
BENCHMARK(RecordCompressSave)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadScattered(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(u"register.brp"_s);
    {
        TRpPrinter printer;
        printer.SetCompression(true);
        printer.StartDocument();
        for (int p = 1; p <= 1000; ++p) {
            printer.NewPage();
            DrawPage(printer, p);
        }
        printer.EndDocument();
        printer.SaveToFile(name);
    }
    for (auto _ : state) {
        TRpPrinter printer;
        printer.LoadFromFile(name);
        for (int n : { 500, 1, 1000 })
            benchmark::DoNotOptimize(printer.PageImage(n));
    }
}
BENCHMARK(ReadScattered)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
