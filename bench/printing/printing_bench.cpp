// The "invoice register" report (see make-register-db.py) printed straight to a CUPS queue
// (Destination ToPrinter), as Print does.
//
// Target: peak memory under 150 MB for 100,000 rows; the run must not hold its pages (each
// page goes to the printer as it is finished).  Reported: the time until the job is handed to
// CUPS (the end of the print run), pages, rows per second and the process's peak resident
// memory.  The benchmark starts a private scheduler with the PDF printer (root only, as the
// printing tests) and waits for the PDF only when BILLORA_BENCH_WAIT_PDF is set.

#include "registerreport.h"

#include "../../tests/printing/cupsserver.h"
#include "printing/printing.h"
#include "report/pages/rpprinter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>
#include <iostream>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace registerbench;

CupsServer* gServer = nullptr;

void BM_InvoiceRegisterToPrinter(benchmark::State& state)
{
    if (!gServer) {
        state.SkipWithError("no CUPS scheduler");
        return;
    }
    const int rows = int(state.range(0));
    QObject form;
    TADOConnection connection;
    TReport* report = RegisterReport(&form, OpenRegisterLines(&form, connection, rows));
    report->ReportTitle = u"Register"_s;
    int pages = 0;
    report->AfterPrint = [&](QObject*) {
        if (const TRpReportRun* run = report->Run())
            pages = run->PageNumber;
    };
    gServer->MarkOutput();
    for (auto _ : state)
        report->PrintReport(); // returns once the job is handed to CUPS
    state.counters["pages"] = pages;
    state.counters["rows_per_s"]
        = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = double(PeakRssKiB()) / 1024.0;
    if (qEnvironmentVariableIsSet("BILLORA_BENCH_WAIT_PDF")) {
        QElapsedTimer t;
        t.start();
        const QStringList pdfs = gServer->NewPdfs(1, 1800000);
        std::cerr << "PDF " << (pdfs.isEmpty() ? "none" : pdfs.front().toStdString()) << " after a further "
                  << t.elapsed() / 1000.0 << " s, pages "
                  << (pdfs.isEmpty() ? 0 : ReadPdf(pdfs.front()).pages) << "\n";
    }
}

BENCHMARK(BM_InvoiceRegisterToPrinter)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CupsServer server;
    const QString reason = server.Start();
    if (reason.isEmpty() && server.AddPdfQueue().isEmpty()) {
        billora::printing::InstallPrinting();
        gServer = &server;
    } else {
        std::cerr << "no CUPS scheduler: " << reason.toStdString() << "\n";
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
