// The invoice database: connection, schema, totals queries and their null rules, the
// Settings row, failure texts, and the database tool.

#include "store_fixture.h"

#include "store/money.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace Money = billora::Money;

namespace {

// The exact text that any cursor operation gives while its dataset is not open; the failure tests
// compare against it word for word.
const QString kClosed = u"Cannot perform this operation on a closed dataset"_s;

TEST(InvoiceDb, ConnectionStringIsBuiltInTheFixedOrder)
{
    // The directory is joined with invoice_db.mdb to form Data Source, and the key=value pairs
    // always come out in this fixed order.
    EXPECT_EQ(billora::InvoiceDb::ConnectionString(u"/opt/billora"_s),
        u"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/opt/billora/invoice_db.mdb;"
        "Mode=Share Deny None;Persist Security Info=False;"_s);
    // A trailing slash on the directory must give the same string, so the path never gets a
    // doubled slash before invoice_db.mdb.
    EXPECT_EQ(billora::InvoiceDb::ConnectionString(u"/opt/billora/"_s),
        billora::InvoiceDb::ConnectionString(u"/opt/billora"_s));
    // A space in the directory has to survive the round trip through DataSourceOf, so the path is
    // not cut at the space.
    EXPECT_EQ(TADOConnection::DataSourceOf(billora::InvoiceDb::ConnectionString(u"/a b"_s)),
        u"/a b/invoice_db.mdb"_s);
}

TEST_F(StoreTest, SchemaHasTheSevenTablesWithColumnsInOrder)
{
    struct Case {
        const char* table;
        const char* columns;
    };
    // Each listed table must have exactly these columns, in this order, compared as one
    // comma-joined string; the table name is attached so a failure says which table differs.
    const Case cases[] = {
        { "InvoiceDetails", "InvoiceDetailID,InvoiceID,ProductID,ProductName,Cost,Tax,Quantity" },
        { "InvoiceExpenses", "InvoiceExpenseID,InvoiceID,ExpenseID,ExpenseName,Cost,Tax,Quantity" },
        { "Customers", "CustomerID,Receiver,Company,Address,StateZip,Extra" },
        { "Products", "ProductID,Name,Cost" },
        { "Expenses", "ExpenseID,Name,Cost" },
    };
    for (const Case& c : cases) {
        auto t = Table(QString::fromUtf8(c.table));
        t->Open();
        QStringList names;
        for (int i = 0; i < t->FieldCount(); ++i)
            names << t->Fields(i)->FieldName();
        EXPECT_EQ(names.join(u','), QString::fromUtf8(c.columns)) << c.table;
        // The first column of each of these tables must read as an auto-increment field, which the
        // line and lookup code use as the row key.
        EXPECT_NE(dynamic_cast<TAutoIncField*>(t->Fields(0)), nullptr);
    }
    auto invoices = Table(u"Invoices"_s);
    invoices->Open();
    // Invoices is checked only for the presence of each name, so added columns or a different
    // order do not fail this part.
    for (const char* name :
        { "InvoiceID", "InvoiceNum", "InvoiceDate", "IssuedByText", "IssuedLine4", "ReceiverText",
            "ReceiverLine4", "HeaderNote", "FooterNote", "CurrencyCode", "MiscPlus", "Discount" })
        EXPECT_NE(invoices->FindField(QString::fromUtf8(name)), nullptr) << name;
    EXPECT_NE(dynamic_cast<TMemoField*>(invoices->FieldByName(u"FooterNote"_s)), nullptr);
    EXPECT_NE(dynamic_cast<TBCDField*>(invoices->FieldByName(u"Discount"_s)), nullptr);
    // The count comes from sqlite_master: exactly two index definitions must end in "(InvoiceID)".
    EXPECT_EQ(Scalar(u"select count(*) from sqlite_master where type = 'index' and sql like '%(InvoiceID)'"_s)
                  .toInt(),
        2);
}

TEST_F(StoreTest, NewDatabaseHoldsOneSettingsRowWithCaptions)
{
    auto settings = Table(u"Settings"_s);
    settings->Open();
    EXPECT_EQ(settings->RecordCount(), 1);
    EXPECT_EQ(settings->FieldByName(u"InvoiceNum"_s)->AsInteger(), 1);
    EXPECT_EQ(settings->FieldByName(u"InvoiceText"_s)->AsString(), u"INVOICE"_s);
    EXPECT_EQ(settings->FieldByName(u"InvoiceTotalText"_s)->AsString(), u"Invoice Total:"_s);
    EXPECT_EQ(settings->FieldByName(u"CurrencyCode"_s)->AsString(), u"USD"_s);
    EXPECT_EQ(settings->FieldByName(u"Tax"_s)->AsString(), u"Tax %"_s);
}

// After the Settings row is deleted, fields still read as 0 and an empty string instead of
// failing, and Edit on the empty cursor switches to insert, so the first Post creates the row.
TEST_F(StoreTest, EmptySettingsReadEmptyAndTheFirstSaveCreatesTheRow)
{
    Sql(u"DELETE FROM Settings"_s);
    auto settings = Table(u"Settings"_s);
    settings->Open();
    EXPECT_EQ(settings->FieldByName(u"InvoiceNum"_s)->AsInteger(), 0);
    EXPECT_EQ(settings->FieldByName(u"IssuedText"_s)->AsString(), QString());
    settings->Edit(); // empty cursor: begins the row
    EXPECT_EQ(settings->State(), dsInsert);
    settings->FieldByName(u"InvoiceNum"_s)->SetAsInteger(1);
    settings->Post();
    // The count and the largest counter are concatenated, so "1:1" means one row holding counter
    // 1.
    EXPECT_EQ(Scalar(u"select count(*) || ':' || max(InvoiceNum) from Settings"_s).toString(), u"1:1"_s);
}

class TotalsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // In the fresh table these two invoices take InvoiceID 1 and 2, the values Refresh passes
        // below.
        Sql(u"INSERT INTO Invoices (InvoiceNum) VALUES (1), (2)"_s);
        billora::InvoiceDb::SetupTotalsQuery(products, billora::InvoiceDb::Section::Products);
        billora::InvoiceDb::SetupTotalsQuery(expenses, billora::InvoiceDb::Section::Expenses);
        products.SetConnection(&conn);
        expenses.SetConnection(&conn);
    }
    // Closes and reopens because a new parameter value only takes effect when the query opens
    // again; the dynamic_cast yields null if Total is not a BCD field, which the callers assert.
    TBCDField* Refresh(TADOQuery& q, int invoice)
    {
        q.Close();
        q.Parameters().ParamByName(u"InvoiceID"_s).SetValue(invoice);
        q.Open();
        return dynamic_cast<TBCDField*>(q.FieldByName(u"Total"_s));
    }
    TADOQuery products, expenses;
};

TEST_F(TotalsTest, NullRulesOfTheSums)
{
    struct Case {
        const char* name;
        const char* lines; // values rows for (Cost, Tax, Quantity) in ten-thousandths
        const char* total; // display text of Total, "" = empty
    };
    // Values are in ten-thousandths: 950000 is 95.00 at 15 % tax for quantity 6, so 95 × 6 × 1.15
    // = 655.50; -2.345 is rounded away from zero to -2.35.
    const Case cases[] = {
        { "no lines: empty total", "", "" },
        { "one line with tax", "(950000, 150000, 60000)", "655.50" },
        { "empty tax is left out, not 0 %", "(100000, NULL, 10000), (20000, 0, 10000)", "2.00" },
        { "empty cost or quantity is left out", "(NULL, 0, 10000), (10000, 0, NULL)", "" },
        { "negative lines", "(-23450, 0, 10000)", "-2.35" },
        { "0.125 shows 0.13", "(1250, 0, 10000)", "0.13" },
        // Each line is rounded to the cent before the sum: two lines of half a cent are two cents.
        { "lines summed as printed", "(50, 0, 10000), (50, 0, 10000)", "0.02" },
    };
    // Each case starts from an empty line table; every values row gets invoice 1 put in front of
    // it by replacing "(" with "(1, ".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(u"DELETE FROM InvoiceDetails"_s);
        // An empty lines string inserts nothing, which gives the no-lines case.
        if (*c.lines)
            Sql(u"INSERT INTO InvoiceDetails (InvoiceID, Cost, Tax, Quantity) VALUES "_s
                + QString::fromUtf8(c.lines).replace(u"("_s, u"(1, "_s));
        TBCDField* total = Refresh(products, 1);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->DisplayFormat(), u"#0.00"_s);
        EXPECT_EQ(total->DisplayText(), QString::fromUtf8(c.total));
        // An empty display text must go together with a null Total, and a non-empty one with a
        // value.
        EXPECT_EQ(total->IsNull(), !*c.total);
        if (total->IsNull()) {
            EXPECT_EQ(total->AsFloat(), 0.0); // reads as 0
        }
        // Invoice 2 never has lines, so its total stays null in every case, which shows the sum is
        // limited to its InvoiceID parameter.
        EXPECT_TRUE(Refresh(products, 2)->IsNull()); // other invoices are not summed
    }
}

TEST_F(TotalsTest, TotalsAgreeExactlyWithTheLineTotals)
{
    // The line cursor, declared and calculated as the Invoice page and the printed invoice
    // do, computes Total with the same exact rule the query sums.
    auto lines = Table(u"InvoiceExpenses"_s);
    billora::InvoiceDb::DeclareLineFields(
        lines.get(), u"InvoiceExpenseID"_s, u"ExpenseID"_s, u"ExpenseName"_s);
    lines->OnCalcFields = billora::InvoiceDb::CalcLineTotal;
    TField* lineTotal = lines->FieldByName(u"Total"_s);
    // A fixed seed gives the same 200 lines on every run, so a failure can be reproduced.
    QRandomGenerator rng(20240611);
    lines->Open();
    auto money
        = [&](const char* n) { return static_cast<TBCDField*>(lines->FieldByName(QString::fromUtf8(n))); };
    // Costs run from -200.00 to below 5000.00 and quantities from 0 to below 100 in the units
    // SetAsMoney takes; every line with i a multiple of 17 keeps Tax empty.
    for (int i = 0; i < 200; ++i) {
        lines->Append();
        lines->FieldByName(u"InvoiceID"_s)->SetAsInteger(2);
        money("Cost")->SetAsMoney(rng.bounded(-2000000, 50000000));
        money("Quantity")->SetAsMoney(rng.bounded(0, 1000000));
        if (i % 17 != 0)
            money("Tax")->SetAsMoney(rng.bounded(0, 300000));
        lines->Post();
    }
    qint64 sum = 0;
    for (lines->First(); !lines->Eof(); lines->Next())
        sum += static_cast<TBCDField*>(lineTotal)->AsMoney();
    // The query total must equal the sum of the calculated line totals exactly, not within a
    // tolerance.
    EXPECT_EQ(Refresh(expenses, 2)->AsMoney(), sum);
}

TEST_F(StoreTest, ReportQueryReadsTheOneInvoice)
{
    Sql(u"INSERT INTO Invoices (InvoiceNum, ReceiverLine1) VALUES (7, 'first'), (8, 'second')"_s);
    TADOQuery q;
    q.SetConnection(&conn);
    q.SetSQL(billora::InvoiceDb::ReportQuerySQL());
    // An unknown parameter name fails with this exact text rather than creating a parameter.
    EXPECT_EQ(ErrorOf([&] { q.Parameters().ParamByName(u"Other"_s); }), u"Parameter 'Other' not found"_s);
    // The lower-case name finds the InvoiceID parameter; ID 2 is the second row inserted above,
    // hence "second".
    q.Parameters().ParamByName(u"invoiceid"_s).SetValue(2);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(u"ReceiverLine1"_s)->AsString(), u"second"_s);
    // The report query is read-only: Edit fails instead of entering edit state.
    EXPECT_EQ(ErrorOf([&] { q.Edit(); }), u"Cannot modify a read-only dataset"_s);
}

// Opening a connection to a directory without the file must fail with a text naming the file, and
// must not create an empty file in its place.
TEST(InvoiceDbFailures, MissingFileLeavesCursorsClosed)
{
    QTemporaryDir dir;
    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(dir.path()));
    const QString err = ErrorOf([&] { conn.Open(); });
    EXPECT_TRUE(err.contains(u"invoice_db.mdb"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"does not exist"_s)) << err.toStdString();
    EXPECT_FALSE(conn.Connected());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"invoice_db.mdb"_s))); // never created

    // A table on the failed connection stays inactive, and navigation, field reads and Insert on
    // it all give the closed-dataset text.
    TADOTable invoices;
    invoices.SetConnection(&conn);
    invoices.SetTableName(u"Invoices"_s);
    EXPECT_FALSE(ErrorOf([&] { invoices.Open(); }).isEmpty());
    EXPECT_FALSE(invoices.Active());
    EXPECT_EQ(ErrorOf([&] { invoices.Next(); }), kClosed);
    EXPECT_EQ(ErrorOf([&] { invoices.FieldByName(u"InvoiceNum"_s)->AsInteger(); }), kClosed);
    EXPECT_EQ(ErrorOf([&] { invoices.Insert(); }), kClosed);
}

TEST(InvoiceDbFailures, FileThatIsNotADatabaseIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"invoice_db.mdb"_s);
    // 8192 bytes of filler with a text header written over the start; opening must refuse it and
    // leave every byte as written.
    QByteArray junk(8192, 'x');
    junk.replace(0, 16, "Standard Jet DB\0");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(dir.path()));
    const QString err = ErrorOf([&] { conn.Open(); });
    EXPECT_TRUE(err.contains(u"file is not a database"_s)) << err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);
}

TEST_F(StoreTest, MissingTableAndClosingTheConnectionCloseCursors)
{
    auto t = Table(u"NoSuchTable"_s);
    // The error text for a missing table is passed through unchanged.
    EXPECT_EQ(ErrorOf([&] { t->Open(); }), u"no such table: NoSuchTable"_s);
    auto invoices = Table(u"Invoices"_s);
    invoices->Open();
    // Closing the connection must deactivate cursors that were open on it.
    conn.Close();
    EXPECT_FALSE(invoices->Active());
}

TEST(CreateDatabase, NeverOverwritesAndLeavesNoTemporaryFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"invoice_db.mdb"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    // With false, an existing path is refused with "already exists" and its contents stay
    // untouched.
    const QString err = ErrorOf([&] { billora::InvoiceDb::CreateDatabase(path, false); });
    EXPECT_TRUE(err.contains(u"already exists"_s)) << err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("precious"));

    const QString other = dir.filePath(u"second.mdb"_s);
    billora::InvoiceDb::CreateDatabase(other, true);
    // After a creation the directory, hidden files included, holds only the two database files, so
    // no journal or temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { u"invoice_db.mdb"_s, u"second.mdb"_s }));
    // A path under a directory that does not exist must fail rather than succeed silently.
    EXPECT_FALSE(ErrorOf([&] {
        billora::InvoiceDb::CreateDatabase(dir.filePath(u"no/such/dir.mdb"_s), false);
    }).isEmpty());
}

#ifdef BILLORA_CREATEDB
TEST(CreateDbTool, ExitCodesAndDemoData)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"invoice_db.mdb"_s);
    // Runs the tool as its own process and waits up to 30 seconds; a crash reads as -1, so it can
    // never match an expected exit code.
    auto run = [](const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.start(QString::fromUtf8(BILLORA_CREATEDB), args);
        p.waitForFinished(30000);
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    // Exit codes: 2 for no arguments or an unknown option, 0 for a successful --demo creation, 1
    // when the target file already exists.
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({ u"--bogus"_s, path }), 2);
    EXPECT_EQ(run({ u"--demo"_s, path }), 0);
    QString err;
    EXPECT_EQ(run({ path }, &err), 1);
    EXPECT_TRUE(err.contains(u"already exists"_s)) << err.toStdString();

    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(dir.path()));
    conn.Open();
    TADOQuery q;
    q.SetConnection(&conn);
    billora::InvoiceDb::SetupTotalsQuery(q, billora::InvoiceDb::Section::Products);
    q.Parameters().ParamByName(u"InvoiceID"_s).SetValue(1);
    q.Open();
    // The demo data gives invoice 1 a products total of 943.00.
    EXPECT_EQ(q.FieldByName(u"Total"_s)->DisplayText(), u"943.00"_s);
    TADOTable settings;
    settings.SetConnection(&conn);
    settings.SetTableName(u"Settings"_s);
    settings.Open();
    EXPECT_EQ(settings.FieldByName(u"InvoiceNum"_s)->AsInteger(), 3); // after the two demo invoices
}
#endif

} // namespace
