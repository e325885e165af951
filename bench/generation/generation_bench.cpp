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

#include "report/controls/rpdbtext.h"
#include "report/controls/rpexpr.h"
#include "report/controls/rplabel.h"
#include "report/controls/rpsysdata.h"
#include "platform/error.h"
#include "report/export/excel/rpxlsfilter.h"
#include "report/export/html/rphtmlfilter.h"
#include "report/export/pdf/rppdfdocumentfilter.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpgroup.h"
#include "report/export/rtf/rprtffilter.h"
#include "report/pages/rpprinter.h"
#include "store/adoconnection.h"
#include "store/adotable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString RegisterDb(int rows)
{
    const QString path = QDir::temp().filePath(u"billora-register-%1.db"_s.arg(rows));
    if (!QFile::exists(path)) {
        QProcess::execute(
            u"python3"_s, { QStringLiteral(BILLORA_REGISTER_SCRIPT), QString::number(rows), path });
    }
    return path;
}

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

void BM_InvoiceRegisterToPages(benchmark::State& state)
{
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
