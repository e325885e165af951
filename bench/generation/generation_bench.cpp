// The "invoice register" report (see make-register-db.py) recorded to pages, and exported to a
// finished PDF file.
//
// Targets: 10,000 rows in under 1 s, 100,000 rows in under 10 s, peak memory under 100 MB
// (recorded pages) and under 120 MB (PDF, with under 25 KB of PDF per page).  Peak memory is
// the process's, so measure one benchmark per run (--benchmark_filter=ToPdf/100000).
// Other exports (BM_InvoiceRegisterExport/FORMAT/ROWS, FORMAT 0 HTML, 1 RTF, 2 spreadsheet,
// 3 no writer): 10,000 rows in under 1.5 s, peak memory under 120 MB at 100,000 rows
// (--benchmark_filter=Export/2/100000/).
// The data sets are made once per size in the system temp directory by the register script
// (python3), so every run sees the same rows.  Reported: wall time per run, pages, rows per
// second and the process's peak resident memory.

#include "registerreport.h"

#include "platform/error.h"
#include "report/export/excel/rpxlsfilter.h"
#include "report/export/html/rphtmlfilter.h"
#include "report/export/pdf/rppdfdocumentfilter.h"
#include "report/export/rtf/rprtffilter.h"
#include "report/pages/rpprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace registerbench;

void BM_InvoiceRegisterToPages(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QObject form;
    TADOConnection connection;
    TReport* report = RegisterReport(&form, OpenRegisterLines(&form, connection, rows));
    int pages = 0;
    for (auto _ : state) {
        report->SetPrinter(std::make_unique<TRpPrinter>());
        report->Printer()->SetDestination(TRpPrinter::ToPages);
        report->CreateReport(false);
        pages = report->Printer()->PageCount();
        report->SetPrinter(nullptr);
    }
    state.counters["pages"] = pages;
    state.counters["rows_per_s"]
        = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = double(PeakRssKiB()) / 1024.0;
}

// The preview's Save as PDF: the run into the PDF writer, up to the file written and renamed.
void BM_InvoiceRegisterToPdf(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QObject form;
    TADOConnection connection;
    TReport* report = RegisterReport(&form, OpenRegisterLines(&form, connection, rows));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"register.pdf"_s);
    int pages = 0;
    for (auto _ : state) {
        TRpPDFDocumentFilter filter(pdf);
        report->ExportToFilter(&filter);
        pages = filter.Writer().PageCount();
    }
    const double bytes = double(QFile(pdf).size());
    state.counters["pages"] = pages;
    state.counters["rows_per_s"]
        = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pages_per_s"]
        = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_MB"] = bytes / 1e6;
    state.counters["KB_per_page"] = pages ? bytes / 1024.0 / pages : 0;
    state.counters["peak_MiB"] = double(PeakRssKiB()) / 1024.0;
}

BENCHMARK(BM_InvoiceRegisterToPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_InvoiceRegisterToPages)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_InvoiceRegisterExport(benchmark::State& state)
{
    const int format = int(state.range(0));
    const int rows = int(state.range(1));
    QObject form;
    TADOConnection connection;
    TReport* report = RegisterReport(&form, OpenRegisterLines(&form, connection, rows));
    report->ShowProgress = false;
    const QString file = QDir::temp().filePath(u"billora-register-export.%1"_s.arg(format));
    qint64 bytes = 0;
    bool refused = false;
    for (auto _ : state) {
        report->SetPrinter(std::make_unique<TRpPrinter>());
        std::unique_ptr<TRpExportFilter> filter;
        switch (format) {
        case 0:
            filter = std::make_unique<TRpGHTMLDocumentFilter>(file);
            break;
        case 1:
            filter = std::make_unique<TRpRTFExportFilter>(file);
            break;
        case 2:
            filter = std::make_unique<TRpXLSFilter>(file);
            break;
        default:
            // The run alone, with a filter that writes nothing: what the engine costs.
            filter = std::make_unique<TRpExportFilter>(file);
            break;
        }
        try {
            report->ExportToFilter(filter.get());
        } catch (const EInOutError&) {
            refused = true; // more rows than the spreadsheet can address
        }
        bytes = QFileInfo(file).size();
        report->SetPrinter(nullptr);
    }
    QFile::remove(file);
    state.SetLabel(format == 0 ? "HTML" : format == 1 ? "RTF" : format == 2 ? "XLS" : "no writer");
    state.counters["file_MiB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["rows_per_s"]
        = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = double(PeakRssKiB()) / 1024.0;
}

BENCHMARK(BM_InvoiceRegisterExport)
    ->ArgsProduct({ { 0, 1, 2, 3 }, { 10000, 100000 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
