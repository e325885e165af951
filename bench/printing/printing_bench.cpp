// The "invoice register" report (see make-register-db.py) printed straight to a CUPS queue
// (Destination ToPrinter), as Print does.
//
// Target: peak memory under 150 MB for 100,000 rows; the run must not hold its pages (each
// page goes to the printer as it is finished).  Reported: the time until the job is handed to
// CUPS (the end of the print run), pages, rows per second and the process's peak resident
// memory.  The benchmark starts a private scheduler with the PDF printer (root only, as the
// printing tests) and waits for the PDF only when BILLORA_BENCH_WAIT_PDF is set.

#include "../../tests/printing/cupsserver.h"
#include "printing/printing.h"
#include "report/controls/rpdbtext.h"
#include "report/controls/rpexpr.h"
#include "report/controls/rplabel.h"
#include "report/controls/rpsysdata.h"
#include "report/pages/rpprinter.h"
#include "report/report.h"
#include "report/rpband.h"
#include "report/rpgroup.h"
#include "store/adoconnection.h"
#include "store/adotable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <iostream>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

CupsServer* gServer = nullptr;

QString RegisterDb(int rows)
{
    const QString path = QDir::temp().filePath(u"billora-register-%1.db"_s.arg(rows));
    if (!QFile::exists(path)) {
        QProcess::execute(
            u"python3"_s, { QStringLiteral(BILLORA_REGISTER_SCRIPT), QString::number(rows), path });
    }
    return path;
}

// The register report of bench/generation, unchanged.
template <class C> C* Add(TRpCustomBand* band, long double left, long double width, long double height = 35)
{
    auto* c = new C(band->Owner());
    c->SetParent(band);
    c->Size().SetNativeLeft(left);
    c->Size().SetNativeTop(0);
    c->Size().SetNativeWidth(width);
    c->Size().SetNativeHeight(height);
    if constexpr (std::is_base_of_v<TRpCustomLabel, C>)
        c->SetAutoSize(false);
    return c;
}

TRpBand* Band(TReport* report, TRpBandType type, long double height)
{
    TRpBand* band = report->CreateBand(type);
    band->Size().SetNativeHeight(height);
    band->SetTransparentBand(true);
    return band;
}

TRpDBText* Field(TRpCustomBand* band, TDataSet* data, const QString& name, long double left,
    long double width, bool money = false)
{
    auto* f = Add<TRpDBText>(band, left, width);
    f->SetDataSet(data);
    f->SetDataField(name);
    f->SetTransparent(true);
    if (money) {
        f->SetAlignment(taRightJustify);
        f->SetMask(u"#,##0.00"_s);
    }
    return f;
}

// Builds the register report over `data` on `form`.
TReport* RegisterReport(QObject* form, TDataSet* data)
{
    auto* report = new TReport(form);
    report->Page().SetPaperSize(TRpPaperSize::A4);
    for (auto set : { &TRpPage::SetNativeTopMargin, &TRpPage::SetNativeBottomMargin,
             &TRpPage::SetNativeLeftMargin, &TRpPage::SetNativeRightMargin })
        (report->Page().*set)(127);
    TFont font;
    font.size = 8;
    report->SetFont(font);
    report->SetDataSet(data);

    Add<TRpLabel>(Band(report, rbTitle, 80), 0, 1000, 60)->SetCaption(u"Invoice register"_s);
    TRpBand* header = Band(report, rbColumnHeader, 40);
    const QStringList captions { u"No"_s, u"Date"_s, u"Customer"_s, u"Description"_s, u"Qty"_s, u"Price"_s,
        u"Amount"_s };
    const long double lefts[] = { 0, 120, 360, 760, 1260, 1380, 1620 };
    const long double widths[] = { 110, 230, 390, 490, 110, 230, 300 };
    for (int i = 0; i < 7; ++i)
        Add<TRpLabel>(header, lefts[i], widths[i])->SetCaption(captions[i]);

    auto* group = new TRpGroup(form);
    group->SetParent(report);
    group->Size().SetNativeHeight(40);
    group->SetTransparentBand(true);
    group->SetExpression(u"tableLines.customer"_s);
    Field(group, data, u"customer"_s, 0, 1000);
    TRpBand* groupFooter = Band(report, rbGroupFooter, 40);
    group->SetFooterBand(groupFooter);
    auto* groupSum = Add<TRpExpr>(groupFooter, 1620, 300);
    groupSum->SetExpression(u"SUM(tableLines.amount)"_s);
    groupSum->SetMask(u"#,##0.00"_s);
    groupSum->SetMaster(report);
    groupSum->SetResetAfterPrint(true);
    groupSum->SetAlignment(taRightJustify);

    TRpBand* detail = Band(report, rbDetail, 38);
    const QStringList fields { u"id"_s, u"date"_s, u"customer"_s, u"description"_s, u"qty"_s, u"price"_s,
        u"amount"_s };
    for (int i = 0; i < 7; ++i)
        Field(detail, data, fields[i], lefts[i], widths[i], i >= 5);

    TRpBand* summary = Band(report, rbSummary, 50);
    auto* count = Add<TRpExpr>(summary, 0, 600);
    count->SetExpression(u"COUNT(tableLines.id)"_s);
    count->SetMaster(report);
    auto* total = Add<TRpExpr>(summary, 1620, 300);
    total->SetExpression(u"SUM(tableLines.amount)"_s);
    total->SetMask(u"#,##0.00"_s);
    total->SetMaster(report);
    total->SetAlignment(taRightJustify);

    auto* page = Add<TRpSysData>(Band(report, rbPageFooter, 40), 0, 600);
    page->SetText(u"Page "_s);
    page->SetData(rpsPageNumber);
    report->SortBands();
    return report;
}

long PeakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_InvoiceRegisterToPrinter(benchmark::State& state)
{
    if (!gServer) {
        state.SkipWithError("no CUPS scheduler");
        return;
    }
    const int rows = int(state.range(0));
    const QString path = RegisterDb(rows);
    QObject form;
    TADOConnection connection;
    connection.SetConnectionString(u"Data Source="_s + path + u';');
    connection.Open();
    auto* table = new TADOTable(&form);
    table->setObjectName(u"tableLines"_s);
    table->SetConnection(&connection);
    table->SetTableName(u"lines"_s);
    table->Open();
    TReport* report = RegisterReport(&form, table);
    report->ReportTitle = u"Register"_s;
    int pages = 0;
    report->AfterPrint = [&](QObject*) { pages = report->PageNumber; };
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
