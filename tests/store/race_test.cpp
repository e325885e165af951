// Two copies of the program on one file: two connections, each with its own cursors, as two
// running programs have.  Saves never overwrite what the other copy saved unseen, numbers are
// never given twice, the invoice and the counter land together, and money reads alike from
// every column type.

#include "store_fixture.h"

#include "store/invoicenumbering.h"
#include "store/money.h"

#include <QCoreApplication>

namespace Numbering = billora::InvoiceNumbering;

namespace {

class RaceTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Sql(u"INSERT INTO Invoices (InvoiceNum, Discount, MiscPlus, ReceiverLine1) VALUES "
            "(1, 0, 0, 'one'), (2, 0, 0, 'two'), (3, 0, 0, 'three')"_s);
        Sql(u"UPDATE Settings SET InvoiceNum = 4"_s);
        other.SetConnectionString(conn.ConnectionString());
        other.Open();
    }

    // A cursor of the second copy.
    std::unique_ptr<TADOTable> OtherTable(const QString& name)
    {
        auto t = std::make_unique<TADOTable>();
        t->SetConnection(&other);
        t->SetTableName(name);
        return t;
    }

    // Numbers new invoices as the main window does: inside the save's transaction.
    static void NumberOnSave(TADOTable& invoices, TADOConnection& connection, bool automatic)
    {
        invoices.BeforeCommit = [&connection, automatic](TDataSet* d, qint64 key) {
            std::optional<qint64> typed;
            if (!automatic)
                typed = d->FieldByName(u"InvoiceNum"_s)->AsInteger();
            Numbering::Commit(connection, key, typed);
        };
    }

    TADOConnection other;
};

// Copy A saves first, then copy B, whose cursor read the row before A's save.
TEST_F(RaceTest, SecondSaveOfTheSameRowIsRefusedUnlessNothingIsLost)
{
    struct Case {
        const char* name;
        std::function<void(TDataSet&)> a, b;
        QString bError; // "" when B's save lands
        const char* discount; // the file afterwards
        const char* misc;
        int rows;
    };
    auto set = [](const char* field, double v) {
        return [=](TDataSet& d) {
            d.Edit();
            d.FieldByName(QString::fromLatin1(field))->SetAsFloat(v);
            d.Post();
        };
    };
    auto remove = [](TDataSet& d) { d.Delete(); };
    const Case cases[] = {
        { "same field", set("Discount", 5), set("Discount", 7), RecordChangedMessage(), "5", "0", 3 },
        { "same field, same value", set("Discount", 5), set("Discount", 5), u""_s, "5", "0", 3 },
        { "different fields", set("Discount", 5), set("MiscPlus", 3), u""_s, "5", "3", 3 },
        { "delete, then edit", remove, set("Discount", 7), RecordDeletedMessage(), "", "", 2 },
        { "edit, then delete", set("Discount", 5), remove, RecordChangedMessage(), "5", "0", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(u"UPDATE Invoices SET Discount = 0, MiscPlus = 0"_s);
        auto a = Table(u"Invoices"_s);
        auto b = OtherTable(u"Invoices"_s);
        a->Open();
        b->Open();
        ASSERT_EQ(b->FieldByName(u"InvoiceNum"_s)->AsInteger(), 1); // B has read the row
        c.a(*a);
        const QString err = ErrorOf([&] { c.b(*b); });
        EXPECT_EQ(err, c.bError);
        EXPECT_EQ(Scalar(u"select count(*) from Invoices"_s).toInt(), c.rows);
        EXPECT_EQ(Scalar(u"select Discount / 10000 from Invoices where InvoiceNum = 1"_s).toString(),
            QString::fromLatin1(c.discount));
        EXPECT_EQ(Scalar(u"select MiscPlus / 10000 from Invoices where InvoiceNum = 1"_s).toString(),
            QString::fromLatin1(c.misc));
        if (!c.bError.isEmpty() && b->State() == dsEdit) {
            // Refused: B keeps its values in edit, ...
            EXPECT_EQ(b->FieldByName(u"Discount"_s)->AsFloat(), 7.0);
            // ... and Cancel shows the row as A left it.
            b->Cancel();
            EXPECT_EQ(b->FieldByName(u"Discount"_s)->AsVariant().toString(), QString::fromLatin1(c.discount));
        }
        if (c.rows < 3) // restore the deleted row for the next case
            Sql(u"INSERT INTO Invoices (InvoiceID, InvoiceNum, Discount, MiscPlus) VALUES (1, 1, 0, 0)"_s);
    }
}

TEST_F(RaceTest, AfterARefusedSaveCancelReloadsAndTheNextEditSaves)
{
    auto a = Table(u"Invoices"_s);
    auto b = OtherTable(u"Invoices"_s);
    a->Open();
    b->Open();
    ASSERT_EQ(b->FieldByName(u"ReceiverLine1"_s)->AsString(), u"one"_s); // B shows the row
    a->Edit();
    a->FieldByName(u"ReceiverLine1"_s)->SetAsString(u"from A"_s);
    a->Post();
    b->Edit();
    b->FieldByName(u"ReceiverLine1"_s)->SetAsString(u"from B"_s);
    EXPECT_EQ(ErrorOf([&] { b->Post(); }), RecordChangedMessage());
    EXPECT_EQ(b->State(), dsEdit);
    EXPECT_EQ(ErrorOf([&] { b->Post(); }), RecordChangedMessage()); // still stale: refused again
    b->Cancel();
    EXPECT_EQ(b->FieldByName(u"ReceiverLine1"_s)->AsString(), u"from A"_s);
    b->Edit();
    b->FieldByName(u"ReceiverLine1"_s)->SetAsString(u"from B"_s);
    b->Post();
    EXPECT_EQ(Scalar(u"select ReceiverLine1 from Invoices where InvoiceNum = 1"_s).toString(), u"from B"_s);
}

TEST_F(RaceTest, RowsDeletedByTheOtherCopyAreDroppedWithANote)
{
    auto b = OtherTable(u"Invoices"_s);
    b->Open(); // has read only the first row's values
    int noted = 0;
    b->OnRecordsVanished = [&](TDataSet*, int count) { noted += count; };
    Sql(u"DELETE FROM Invoices WHERE InvoiceNum IN (2, 3)"_s);
    b->Next(); // a row that is gone shows empty at first ...
    EXPECT_TRUE(b->FieldByName(u"InvoiceNum"_s)->IsNull());
    QCoreApplication::processEvents(); // ... and is dropped once the event loop runs
    EXPECT_EQ(noted, 1);
    b->Last();
    EXPECT_TRUE(b->FieldByName(u"InvoiceNum"_s)->IsNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(noted, 2);
    EXPECT_EQ(b->RecordCount(), 1);
    EXPECT_EQ(b->FieldByName(u"InvoiceNum"_s)->AsInteger(), 1);
}

TEST_F(RaceTest, TwoNewInvoicesSavedAtOnceGetTwoNumbers)
{
    auto a = Table(u"Invoices"_s);
    auto b = OtherTable(u"Invoices"_s);
    a->Open();
    b->Open();
    NumberOnSave(*a, conn, true);
    NumberOnSave(*b, other, true);
    // Both copies were shown 4 when they began.
    for (TADOTable* t : { a.get(), b.get() }) {
        t->Append();
        t->FieldByName(u"InvoiceNum"_s)->SetAsInteger(4);
    }
    a->Post();
    b->Post();
    EXPECT_EQ(a->FieldByName(u"InvoiceNum"_s)->AsInteger(), 4);
    EXPECT_EQ(b->FieldByName(u"InvoiceNum"_s)->AsInteger(), 5); // reread: what the file holds
    EXPECT_EQ(Scalar(u"select count(distinct InvoiceNum) from Invoices"_s).toInt(), 5);
    EXPECT_EQ(Numbering::StoredCounter(conn), 6);
}

TEST_F(RaceTest, InvoiceAndCounterCommitTogetherOrNotAtAll)
{
    auto invoices = Table(u"Invoices"_s);
    invoices->Open();
    NumberOnSave(*invoices, conn, true);

    // The other copy holds the write lock past our busy timeout: nothing is written.
    conn.Close();
    conn.BusyTimeout = 100;
    conn.Open();
    invoices->Open();
    NumberOnSave(*invoices, conn, true);
    other.Execute(u"BEGIN IMMEDIATE"_s);
    invoices->Append();
    invoices->FieldByName(u"ReceiverLine1"_s)->SetAsString(u"new"_s);
    EXPECT_TRUE(ErrorOf([&] { invoices->Post(); }).contains(u"locked"_s));
    other.Execute(u"ROLLBACK"_s);
    EXPECT_EQ(invoices->State(), dsInsert);
    EXPECT_EQ(Scalar(u"select count(*) from Invoices"_s).toInt(), 3);
    EXPECT_EQ(Numbering::StoredCounter(conn), 4);

    // The counter write fails after the invoice row was written: the row goes too.
    Sql(u"CREATE TRIGGER NoCounter BEFORE UPDATE ON Settings BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"_s);
    EXPECT_EQ(ErrorOf([&] { invoices->Post(); }), u"disk I/O error"_s);
    EXPECT_EQ(invoices->State(), dsInsert);
    EXPECT_EQ(invoices->FieldByName(u"ReceiverLine1"_s)->AsString(), u"new"_s);
    EXPECT_EQ(Scalar(u"select count(*) from Invoices"_s).toInt(), 3);
    EXPECT_EQ(Numbering::StoredCounter(conn), 4);

    // Once the counter can be written, both land.
    Sql(u"DROP TRIGGER NoCounter"_s);
    invoices->Post();
    EXPECT_EQ(Scalar(u"select InvoiceNum from Invoices where ReceiverLine1 = 'new'"_s).toInt(), 4);
    EXPECT_EQ(Numbering::StoredCounter(conn), 5);
}

TEST_F(RaceTest, TheCounterOnlyAdvancesAndSkipsNumbersInUse)
{
    struct Case {
        const char* name;
        qint64 counter; // Settings.InvoiceNum before the save
        std::optional<qint64> typed; // nullopt: the number is given on save
        qint64 saved, counterAfter;
    };
    const Case cases[] = {
        { "given from the counter", 4, std::nullopt, 4, 5 },
        { "counter behind used numbers", 2, std::nullopt, 4, 5 },
        { "empty counter", 0, std::nullopt, 4, 5 },
        { "typed above the counter", 4, 10, 10, 11 },
        { "typed below the counter: no going back", 8, 3, 3, 8 },
        { "the largest number", 4, Numbering::kLargest, Numbering::kLargest, Numbering::kLargest + 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(u"UPDATE Settings SET InvoiceNum = %1"_s.arg(c.counter));
        Sql(u"INSERT INTO Invoices (InvoiceNum) VALUES (NULL)"_s);
        const qint64 id = Scalar(u"select max(InvoiceID) from Invoices"_s).toLongLong();
        EXPECT_EQ(Numbering::Commit(conn, id, c.typed), c.saved);
        EXPECT_EQ(Scalar(u"select InvoiceNum from Invoices where InvoiceID = %1"_s.arg(id)).toLongLong(),
            c.typed ? qint64(0) : c.saved); // a typed number is the cursor's to write
        EXPECT_EQ(Numbering::StoredCounter(conn), c.counterAfter);
        Sql(u"DELETE FROM Invoices WHERE InvoiceID = %1"_s.arg(id));
    }

    // Without a Settings row the first save creates it.
    Sql(u"DELETE FROM Settings"_s);
    Sql(u"INSERT INTO Invoices (InvoiceNum) VALUES (NULL)"_s);
    EXPECT_EQ(Numbering::Commit(conn, Scalar(u"select max(InvoiceID) from Invoices"_s).toLongLong(), {}), 4);
    EXPECT_EQ(Scalar(u"select count(*) from Settings"_s).toInt(), 1);
    EXPECT_EQ(Numbering::StoredCounter(conn), 5);
}

TEST_F(RaceTest, NumbersOutsideTheRangeAreRefused)
{
    auto invoices = Table(u"Invoices"_s);
    invoices->Open();
    TField* num = invoices->FieldByName(u"InvoiceNum"_s);
    invoices->Append();
    const struct {
        std::optional<qint32> value;
        QString error;
    } cases[] = {
        { std::nullopt, u"The invoice number must be a whole number of 1 or more."_s },
        { 0, u"The invoice number must be a whole number of 1 or more."_s },
        { -5, u"The invoice number must be a whole number of 1 or more."_s },
        { 2147483647, u"The invoice number must not be larger than 2147483646."_s },
        { 2147483646, u""_s },
    };
    for (const auto& c : cases) {
        if (c.value)
            num->SetAsInteger(*c.value);
        else
            num->Clear();
        EXPECT_EQ(ErrorOf([&] { Numbering::CheckNumber(num); }), c.error);
    }
    // No number left above the counter.
    Sql(u"UPDATE Invoices SET InvoiceNum = 2147483646 WHERE InvoiceNum = 3"_s);
    EXPECT_EQ(ErrorOf([&] { Numbering::NextFree(conn, 2147483646); }),
        u"No invoice number is left: the numbers up to 2147483646 are all used."_s);
}

TEST_F(RaceTest, ANewLineKeepsItsInvoiceWhenTheTotalsRefreshFails)
{
    auto invoices = Table(u"Invoices"_s);
    invoices->setObjectName(u"invoices"_s);
    TDataSource dsInvoices;
    dsInvoices.SetDataSet(invoices.get());
    auto lines = Table(u"InvoiceDetails"_s);
    billora::InvoiceDb::DeclareLineFields(
        lines.get(), u"InvoiceDetailID"_s, u"ProductID"_s, u"ProductName"_s);
    lines->SetMasterSource(&dsInvoices);
    lines->SetMasterFields(u"InvoiceID"_s);
    lines->SetIndexFieldNames(u"InvoiceID"_s);
    invoices->Open();
    lines->Open();
    TDataSource dsLines;
    dsLines.SetDataSet(lines.get());
    // The window refreshes the totals on every state change; an out-of-range line makes
    // that fail.
    dsLines.OnStateChange
        = [](TDataSource*) { throw EDatabaseError(u"LineTotal: the line total is out of range"_s); };
    lines->AfterInsert = [](TDataSet* d) { d->FieldByName(u"Quantity"_s)->SetAsInteger(1); };

    // A line cannot be begun while its invoice has no key (its save was refused).
    invoices->Append();
    EXPECT_EQ(ErrorOf([&] { lines->Append(); }), u"Save the invoice before adding lines to it."_s);
    EXPECT_EQ(lines->State(), dsBrowse);
    invoices->Cancel();

    EXPECT_EQ(ErrorOf([&] { lines->Append(); }), u"LineTotal: the line total is out of range"_s);
    ASSERT_EQ(lines->State(), dsInsert); // the insert completed
    EXPECT_EQ(lines->FieldByName(u"InvoiceID"_s)->AsInteger(), 1);
    EXPECT_EQ(lines->FieldByName(u"Quantity"_s)->AsInteger(), 1);
    lines->FieldByName(u"ProductName"_s)->SetAsString(u"tea"_s);
    dsLines.OnStateChange = nullptr;
    lines->Post();
    EXPECT_EQ(Scalar(u"select InvoiceID from InvoiceDetails where ProductName = 'tea'"_s).toInt(), 1);
}

// The same lines stored in each money column type give the same line totals and the same
// section total, and the section total is the sum of the lines shown.
TEST(MoneyColumns, EveryColumnTypeGivesTheSameSectionTotal)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const char* types[] = { "MONEY", "CURRENCY", "DECIMAL(19,4)", "REAL", "NUMERIC" };
    struct Line {
        const char *cost, *quantity, *tax;
    };
    const Line lines[]
        = { { "12.5", "3", "20" }, { "0.125", "7", "15" }, { "1999.99", "0.5", "0" }, { "4", "2", "" } };
    std::vector<QString> totals;
    for (const char* type : types) {
        SCOPED_TRACE(type);
        QTemporaryDir dir;
        billora::InvoiceDb::CreateDatabase(dir.filePath(u"invoice_db.mdb"_s), false);
        TADOConnection conn;
        conn.SetConnectionString(billora::InvoiceDb::ConnectionString(dir.path()));
        conn.Open();
        conn.Execute(u"DROP TABLE InvoiceDetails"_s);
        conn.Execute(
            u"CREATE TABLE InvoiceDetails (InvoiceDetailID INTEGER PRIMARY KEY AUTOINCREMENT, "
            "InvoiceID INTEGER, ProductID INTEGER, ProductName TEXT(255), Cost %1, Tax %1, Quantity %1)"_s
                .arg(QString::fromLatin1(type)));
        TADOTable t;
        t.SetConnection(&conn);
        t.SetTableName(u"InvoiceDetails"_s);
        billora::InvoiceDb::DeclareLineFields(&t, u"InvoiceDetailID"_s, u"ProductID"_s, u"ProductName"_s);
        t.OnCalcFields = [](TDataSet* d) { billora::InvoiceDb::CalcLineTotal(d); };
        t.Open();
        for (const Line& l : lines) {
            t.Append();
            t.FieldByName(u"InvoiceID"_s)->SetAsInteger(1);
            t.FieldByName(u"Cost"_s)->SetAsString(QString::fromLatin1(l.cost));
            t.FieldByName(u"Quantity"_s)->SetAsString(QString::fromLatin1(l.quantity));
            t.FieldByName(u"Tax"_s)->SetAsString(QString::fromLatin1(l.tax));
            t.Post();
        }
        t.Close();
        t.Open();
        qint64 shown = 0;
        for (; !t.Eof(); t.Next())
            if (!t.FieldByName(u"Total"_s)->IsNull())
                shown += static_cast<TBCDField*>(t.FieldByName(u"Total"_s))->AsMoney();
        TADOQuery q;
        q.SetConnection(&conn);
        billora::InvoiceDb::SetupTotalsQuery(q, billora::InvoiceDb::Section::Products);
        q.Parameters().ParamByName(u"InvoiceID"_s).SetValue(1);
        q.Open();
        const qint64 section = static_cast<TBCDField*>(q.FieldByName(u"Total"_s))->AsMoney();
        EXPECT_EQ(section, shown);
        // 45 + 1.00625 + 999.995, the line without a tax left out; never 10,000 times off.
        EXPECT_NEAR(billora::Money::ToDouble(section), 1046.0, 0.02);
        totals.push_back(billora::Money::ToFixed2(section));
    }
    for (const QString& total : totals)
        EXPECT_EQ(total, totals.front());
    QLocale::setDefault(QLocale::c());
}

} // namespace
