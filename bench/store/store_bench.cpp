// Speed of the store on a large invoice file (100,000 invoices, 1,000,000 lines): opening
// the main window's four cursors and the totals queries, one totals refresh, and posting an
// edited invoice.  The file is built once per run in a temporary folder.
//
//   bench_store [--benchmark_filter=...]    (BILLORA_BENCH_INVOICES=n makes a smaller file)

#include "store/adoconnection.h"
#include "store/adoquery.h"
#include "store/adotable.h"
#include "store/datasource.h"
#include "store/invoicedb.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Points at the temporary directory owned by main; it is set before BuildFile and before any
// benchmark runs.
QTemporaryDir* gDir = nullptr;
// Each invoice gets 7 product lines and 3 expense lines, so 100,000 invoices give 700,000 +
// 300,000 = 1,000,000 lines.
int gInvoices = 100000;

void BuildFile()
{
    // Creates the empty database, which is then filled through a separate connection.
    billora::InvoiceDb::CreateDatabase(gDir->filePath(u"invoice_db.mdb"_s), false);
    TADOConnection c;
    c.SetConnectionString(billora::InvoiceDb::ConnectionString(gDir->path()));
    c.Open();
    // Unsynchronised writes and a single transaction around the three inserts make the large build
    // fast.
    c.Execute(u"PRAGMA synchronous=OFF"_s);
    c.Execute(u"BEGIN"_s);
    // The recursive CTE counts i from 1 to gInvoices and inserts one invoice per value, with
    // InvoiceNum = i and customer and road texts numbered by i.
    c.Execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
              "INSERT INTO Invoices (InvoiceNum, InvoiceDate, IssuedByText, IssuedLine1, IssuedLine2, "
              "IssuedLine3, IssuedLine4, ReceiverText, ReceiverLine1, ReceiverLine2, ReceiverLine3, "
              "ReceiverLine4, HeaderNote, FooterNote, CurrencyCode, MiscPlus, Discount) "
              "SELECT i, '2024-01-01 00:00:00', 'Issued By', 'Company', 'Name', 'Street 1', 'City', "
              "'Bill To', 'Customer ' || i, 'Contact', 'Road ' || i, 'Town', "
              "'Thank you for your business.', 'Payment is due within 30 days.', 'USD', 0, 0 FROM n"_s.arg(
                  gInvoices));
    c.Execute(
        u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO InvoiceDetails (InvoiceID, ProductName, Cost, Tax, Quantity) "
        "SELECT i / 7 + 1, 'Product ' || i, 10000 + i % 997 * 100, 150000, 10000 * (1 + i % 3) FROM n"_s.arg(
            gInvoices * 7 - 1));
    // Uses the same scheme in groups of three: i / 3 + 1 gives every InvoiceID exactly 3 expense
    // rows.
    c.Execute(
        u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO InvoiceExpenses (InvoiceID, ExpenseName, Cost, Tax, Quantity) "
        "SELECT i / 3 + 1, 'Expense ' || i, 5000 + i % 13 * 100, 0, 10000 FROM n"_s.arg(gInvoices * 3 - 1));
    c.Execute(u"COMMIT"_s);
    // A TRUNCATE checkpoint writes the write-ahead log back into the main file and empties it
    // before timing starts.
    c.Execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
}

// The main window's cursors, opened in its order.
struct MainCursors {
    // Declared first, so it is destroyed after the tables and queries that use it.
    TADOConnection conn;
    TADOTable invoices, details, expenses, settings;
    TADOQuery productTotal, expenseTotal;
    TDataSource dsInvoice;

    // Configures the cursors without opening them; details and expenses are linked to dsInvoice on
    // InvoiceID, so they follow the current invoice.
    MainCursors()
    {
        conn.SetConnectionString(billora::InvoiceDb::ConnectionString(gDir->path()));
        for (TADOTable* t : { &invoices, &details, &expenses, &settings })
            t->SetConnection(&conn);
        invoices.SetTableName(u"Invoices"_s);
        details.SetTableName(u"InvoiceDetails"_s);
        expenses.SetTableName(u"InvoiceExpenses"_s);
        settings.SetTableName(u"Settings"_s);
        dsInvoice.SetDataSet(&invoices);
        for (TADOTable* t : { &details, &expenses }) {
            t->SetMasterSource(&dsInvoice);
            t->SetMasterFields(u"InvoiceID"_s);
            t->SetIndexFieldNames(u"InvoiceID"_s);
        }
        billora::InvoiceDb::SetupTotalsQuery(productTotal, billora::InvoiceDb::Section::Products);
        billora::InvoiceDb::SetupTotalsQuery(expenseTotal, billora::InvoiceDb::Section::Expenses);
        productTotal.SetConnection(&conn);
        expenseTotal.SetConnection(&conn);
        // The totals refresh runs from the invoices cursor's AfterScroll, as in the program.
        invoices.AfterScroll = [this](TDataSet*) { RefreshTotals(); };
    }
    // Opens in the main window's order: the connection, then invoices before its detail cursors.
    // The totals queries are not opened here; BM_OpenMainCursorsAndTotals reads productTotal
    // straight after Open and so depends on AfterScroll having run RefreshTotals.
    void Open()
    {
        conn.Open();
        invoices.Open();
        details.Open();
        expenses.Open();
        settings.Open();
    }
    // Close, set the parameter, then Open re-runs each totals query for the invoice that is
    // current at that moment.
    void RefreshTotals()
    {
        const QVariant id = invoices.FieldByName(u"InvoiceID"_s)->AsVariant();
        for (TADOQuery* q : { &productTotal, &expenseTotal }) {
            q->Close();
            q->Parameters().ParamByName(u"InvoiceID"_s).SetValue(id);
            q->Open();
        }
    }
};

// Closing the connection is paused out of the timing, but destroying m at the end of each loop
// body is still timed.
void BM_OpenMainCursorsAndTotals(benchmark::State& state)
{
    for (auto _ : state) {
        MainCursors m;
        m.Open();
        benchmark::DoNotOptimize(m.productTotal.FieldByName(u"Total"_s)->AsFloat());
        state.PauseTiming();
        m.conn.Close();
        state.ResumeTiming();
    }
}
// A minimum of 2 seconds gives this millisecond-scale operation enough iterations to average.
BENCHMARK(BM_OpenMainCursorsAndTotals)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TotalsRefresh(benchmark::State& state)
{
    MainCursors m;
    m.Open();
    // Moves to the middle invoice; RefreshTotals reads the InvoiceID of whichever record is
    // current.
    m.invoices.SetRecNo(gInvoices / 2);
    for (auto _ : state) {
        m.RefreshTotals();
        benchmark::DoNotOptimize(m.expenseTotal.FieldByName(u"Total"_s)->AsFloat());
    }
}
BENCHMARK(BM_TotalsRefresh)->Unit(benchmark::kMicrosecond);

void BM_PostEditedInvoice(benchmark::State& state)
{
    MainCursors m;
    m.Open();
    m.invoices.SetRecNo(gInvoices / 3);
    int n = 0;
    for (auto _ : state) {
        m.invoices.Edit();
        // The counter makes each Post write a new value: "Edited 1", "Edited 2" and so on.
        m.invoices.FieldByName(u"ReceiverLine1"_s)->SetAsString(u"Edited %1"_s.arg(++n));
        m.invoices.Post();
    }
}
BENCHMARK(BM_PostEditedInvoice)->Unit(benchmark::kMillisecond);

void BM_ScrollInvoices(benchmark::State& state)
{
    MainCursors m;
    m.Open();
    for (auto _ : state) {
        m.invoices.Next(); // detail cursors follow, totals refresh
        // Wrapping back to First at Eof keeps scrolling going for any number of iterations.
        if (m.invoices.Eof())
            m.invoices.First();
    }
}
BENCHMARK(BM_ScrollInvoices)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Values under 10, and non-numeric values read as 0, are raised to 10; for example 5 builds 10
    // invoices with 70 product and 30 expense lines.
    if (qEnvironmentVariableIsSet("BILLORA_BENCH_INVOICES"))
        gInvoices = qMax(10, qEnvironmentVariableIntValue("BILLORA_BENCH_INVOICES"));
    QTemporaryDir dir;
    // The file is built before the benchmarks run, and dir's destructor deletes it when main
    // returns.
    gDir = &dir;
    BuildFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
