// Expression speed: compile once, evaluate many times.
//
//   BM_SumAccumulateMillion  one iteration = 1,000,000 AccumulateRecord calls of
//                            "SUM(tableInvoiceDetails.Total)" over a real SQLite table cursor
//                            of 1,000 line rows walked 1,000 times (First/Next included);
//                            target: under 1 s per iteration.
//   BM_AccumulateOnly        the same million AccumulateRecord calls on one record (the
//                            evaluator's share without the cursor's navigation).
//   BM_Compile200            compiling (and discarding) a 200-character expression with
//                            field lookups over two cursors; target: under 50 us.

#include "report/expr/rpevaluator.h"
#include "store/adoconnection.h"
#include "store/adotable.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Rows in InvoiceDetails; BM_SumAccumulateMillion walks them 1,000 times, so 1,000 × 1,000 =
// 1,000,000 AccumulateRecord calls per iteration, the value of its "records" counter.
constexpr int kRows = 1000;

// Members are destroyed in reverse declaration order, so the tables close before the connection
// and the connection before the temporary directory removes the file.
struct Fixture {
    QTemporaryDir dir;
    TADOConnection connection;
    std::unique_ptr<TADOTable> details;
    std::unique_ptr<TADOTable> invoice;
    QList<TDataSet*> cursors;

    Fixture()
    {
        const QString path = dir.filePath(QStringLiteral("bench.mdb"));
        sqlite3* db = nullptr;
        // The schema and rows are written with the SQLite API directly, and the file is closed
        // before the store's connection opens the same path.
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db,
            "create table InvoiceDetails (LineID integer primary key, InvoiceID integer, "
            "Description text(255), Cost money, Quantity money, Tax money, Total money);"
            "create table Invoices (InvoiceID integer primary key, InvoiceNumber text(255));"
            "insert into Invoices values (1, 'A-1');",
            nullptr, nullptr, nullptr);
        // One transaction around the 1,000 inserts commits them together instead of once per row.
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        for (int i = 0; i < kRows; ++i) {
            // Amounts repeat every 97 rows; for i = 3 the row is LineID 4, Cost 30000, Total
            // 69600, while Quantity and Tax are the same on every row.
            const QByteArray sql = QStringLiteral(
                "insert into InvoiceDetails values (%1, 1, 'line %1', %2, 20000, 160000, %3)")
                                       .arg(i + 1)
                                       .arg(10000 * (i % 97))
                                       .arg(23200 * (i % 97))
                                       .toUtf8();
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);

        connection.SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';');
        connection.Open();
        details = std::make_unique<TADOTable>();
        // The expressions below name this cursor as tableInvoiceDetails, matching this object
        // name; tableInvoice is named the same way.
        details->setObjectName(QStringLiteral("tableInvoiceDetails"));
        details->SetConnection(&connection);
        details->SetTableName(QStringLiteral("InvoiceDetails"));
        details->Open();
        invoice = std::make_unique<TADOTable>();
        invoice->setObjectName(QStringLiteral("tableInvoice"));
        invoice->SetConnection(&connection);
        invoice->SetTableName(QStringLiteral("Invoices"));
        invoice->Open();
        // The evaluators keep a pointer to this list, so it has to outlive them; the shared static
        // fixture does.
        cursors = { invoice.get(), details.get() };
    }
};

// A function-local static is built on the first call only, so the database is made once and all
// three benchmarks reuse it.
Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_SumAccumulateMillion(benchmark::State& state)
{
    Fixture& f = Shared();
    TRpEvaluator e;
    e.SetCursors(&f.cursors);
    e.Compile(QStringLiteral("SUM(tableInvoiceDetails.Total)"));
    for (auto _ : state) {
        // Clears the running sum so that each iteration totals only its own million records.
        e.ResetAggregates();
        for (int pass = 0; pass < 1000; ++pass) {
            // Rewinding and stepping the cursor happen inside the timed loop, so navigation is
            // part of the measured cost.
            f.details->First();
            while (!f.details->Eof()) {
                e.AccumulateRecord();
                f.details->Next();
            }
        }
        // Passing the result to DoNotOptimize keeps the compiler from discarding the accumulation
        // work.
        benchmark::DoNotOptimize(e.Evaluate());
    }
    state.counters["records"] = 1000.0 * kRows;
}
BENCHMARK(BM_SumAccumulateMillion)->Unit(benchmark::kMillisecond);

void BM_AccumulateOnly(benchmark::State& state)
{
    Fixture& f = Shared();
    TRpEvaluator e;
    e.SetCursors(&f.cursors);
    e.Compile(QStringLiteral("SUM(tableInvoiceDetails.Total)"));
    // The cursor stays on the first row, so each AccumulateRecord adds the same Total and no
    // navigation is timed.
    f.details->First();
    for (auto _ : state) {
        e.ResetAggregates();
        for (int i = 0; i < 1000000; ++i)
            e.AccumulateRecord();
        benchmark::DoNotOptimize(e.Evaluate());
    }
}
BENCHMARK(BM_AccumulateOnly)->Unit(benchmark::kMillisecond);

void BM_Compile200(benchmark::State& state)
{
    Fixture& f = Shared();
    const QString text = QStringLiteral(
        "IF(tableInvoiceDetails.Quantity > 1, UPPER('pieces of ' + STR(Quantity)), 'piece') + ' at ' + "
        "FORMATNUMERIC('#0.00', tableInvoiceDetails.Cost * (1 + Tax / 100)) + ' - ' + "
        "tableInvoice.InvoiceNumber");
    // Records the real length of the concatenated expression text next to the timing.
    state.counters["chars"] = double(text.size());
    TRpEvaluator e;
    e.SetCursors(&f.cursors);
    for (auto _ : state) {
        // Compile and Discard are paired in each iteration, so every iteration times one full
        // compile of the same text.
        e.Compile(text);
        e.Discard();
    }
}
BENCHMARK(BM_Compile200)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
