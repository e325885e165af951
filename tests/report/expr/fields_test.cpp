// Field elements over real SQLite cursors: lookups (dotted, undotted, bracketed, any case),
// the value kind of each field class, aggregates over records, and cursors that go away.

#include "exprtest.h"

#include "report/expr/rpevenvironment.h"
#include "store/adoconnection.h"
#include "store/adotable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using exprtest::Describe;
using exprtest::Eval;
using namespace Qt::Literals::StringLiterals;

namespace {

// Money columns store the value times 10000: Price 12345 reads as 1.2345, and the Lines totals
// 10000, 25000 and 5000 read as 1, 2.5 and 0.5. Order 2 has only its key, so every other field is
// empty until SetUp writes its note.
const char* const kSchema = R"sql(
create table Orders (OrderID integer primary key, Customer text(255), Qty integer, Price money,
                     Weight real, Paid boolean, Shipped datetime, Notes memo, Photo blob,
                     "Unit-Price" money, "Count" integer);
insert into Orders values (1, 'Ann', 3, 12345, 2.5, 1, '2024-03-05 00:00:00', 'note', x'00ff', 50000, 5);
insert into Orders (OrderID) values (2);
create table Lines (LineID integer primary key, OrderID integer, Total money, Label text(255));
insert into Lines values (10, 1, 10000, 'first');
insert into Lines values (11, 1, 25000, 'second');
insert into Lines values (12, 1, 5000, 'third');
)sql";

class ExprFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(u"fields.mdb"_s);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // A 300-character note for order 2, longer than the 255 characters that EmptyAndLongValues
        // reads back.
        const QByteArray longNote
            = "update Orders set Notes = '" + QByteArray(300, 'n') + "' where OrderID = 2;";
        ASSERT_EQ(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        ASSERT_EQ(sqlite3_exec(db, longNote.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        // Data Source carries the path of the file just written.
        connection.SetConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;"_s.arg(path));
        connection.Open();
        orders = Table(u"tableOrders"_s, u"Orders"_s);
        // Doubled is a calculated field: OnCalcFields fills it with twice Total for each record,
        // so the first line reads 2.
        lines = Table(u"tableLines"_s, u"Lines"_s, [](TADOTable& t) {
            t.AddField<TBCDField>(u"Doubled"_s, fkCalculated);
            t.OnCalcFields = [](TDataSet* ds) {
                static_cast<TBCDField*>(ds->FieldByName(u"Doubled"_s))
                    ->SetAsMoney(2 * static_cast<TBCDField*>(ds->FieldByName(u"Total"_s))->AsMoney());
            };
        });
        // The order matters: an undotted name is looked up in orders before lines, so OrderID
        // comes from Orders.
        cursors = { orders.get(), lines.get() };
    }

    // prepare runs after the table is named and connected but before Open, so any fields it adds
    // exist when the table opens.
    template <typename Prepare = void (*)(TADOTable&)>
    std::unique_ptr<TADOTable> Table(
        const QString& name, const QString& table, Prepare prepare = [](TADOTable&) {})
    {
        auto t = std::make_unique<TADOTable>();
        t->setObjectName(name);
        t->SetConnection(&connection);
        t->SetTableName(table);
        prepare(*t);
        t->Open();
        return t;
    }

    QString EvalHere(const QString& text, TRpEvEnvironment* env = nullptr)
    {
        // Passes the fixture's cursors, so field names resolve against both tables.
        return Eval(text, &cursors, env);
    }

    // Compiles |text|, accumulates it over every record of tableLines, evaluates.
    QString OverLines(const QString& text)
    {
        TRpEvaluator e;
        e.SetCursors(&cursors);
        e.Compile(text);
        // The reset comes before the walk, so the totals count only the records of this call.
        e.ResetAggregates();
        for (lines->First(); !lines->Eof(); lines->Next())
            e.AccumulateRecord();
        return Describe(e.Evaluate());
    }

    QTemporaryDir dir;
    TADOConnection connection;
    std::unique_ptr<TADOTable> orders, lines;
    QList<TDataSet*> cursors;
};

// Qty * Price = 3 * 1.2345 = 3.7035. LineID is found in tableLines because orders has no such
// field, while a dotted name searches only its own table, so tableLines.Customer is unknown.
TEST_F(ExprFieldsTest, LookupAndValueKinds)
{
    // The expected date text is taken from the field itself rather than written out.
    const QString shipped = orders->FieldByName(u"Shipped"_s)->AsString();
    ASSERT_FALSE(shipped.isEmpty());
    struct Case {
        const char16_t* text;
        QString expected;
    };
    // clang-format off
    const Case cases[] = {
        {u"Customer", u"evString Ann"_s},
        {u"tableOrders.Qty", u"evInteger 3"_s},
        {u"TABLEORDERS.qty", u"evInteger 3"_s},               // both parts in any case
        {u"[Customer]", u"evString Ann"_s},
        {u"OrderID", u"evInteger 1"_s},                      // undotted: first cursor that has it
        {u"tableLines.OrderID", u"evInteger 1"_s},
        {u"LineID", u"evInteger 10"_s},                      // ... searched in list order
        {u"Price", u"evFloat 1.2345"_s},                     // money reads as a float
        {u"Weight", u"evFloat 2.5"_s},
        {u"Paid", u"evBoolean True"_s},
        {u"Shipped", u"evString "_s + shipped},               // dates read as their text
        {u"[Notes]", u"evString note"_s},                   // memo text
        {u"Notes", u"evError Invalid use of NOT"_s},         // unbracketed, it reads as NOT es
        {u"Photo", u"evError Field Photo is of unknown type"_s},
        {u"[Unit-Price] - [Unit-Price]", u"evFloat 0"_s},
        {u"[Count]", u"evInteger 5"_s},                      // a field named like a function ...
        {u"Count", u"evInteger 0"_s},                        // ... is reached only in brackets
        {u"Qty * Price", u"evFloat 3.7035"_s},
        {u"IF(Qty > 1, 'pieces', 'piece')", u"evString pieces"_s},
        {u"UPPER(Customer) + ' ' + Label", u"evString ANN first"_s},
        {u"tableLines.Customer", u"evError Unknown function : TABLELINES.CUSTOMER"_s},
        {u"tableNone.Qty", u"evError Unknown function : TABLENONE.QTY"_s},
        {u"tableLines.Doubled", u"evFloat 2"_s},             // calculated field
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(EvalHere(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(ExprFieldsTest, EmptyAndLongValues)
{
    // Order 2 is empty everywhere but the note: those fields read as an empty string, integer 0
    // and float 0, and the 300-character note is cut to 255.
    orders->Next(); // the row with nothing but a long note
    EXPECT_EQ(EvalHere(u"Customer"_s), u"evString "_s);
    EXPECT_EQ(EvalHere(u"Qty"_s), u"evInteger 0"_s);
    EXPECT_EQ(EvalHere(u"Price"_s), u"evFloat 0"_s);
    EXPECT_EQ(EvalHere(u"[Notes]"_s), u"evString "_s + QString(255, u'n'));
}

TEST_F(ExprFieldsTest, FieldWinsOverEnvironmentEntryOfTheSameName)
{
    TRpEvEnvironment env;
    // Qty is both an entry (99) and a field (3); the field wins.
    env.AddFunction(u"Qty"_s, u"99"_s);
    env.AddFunction(u"Bonus"_s, u"Qty * 2"_s);
    // Once given the cursors, entries can read fields too, so Bonus = 3 * 2 = 6.
    env.SetCursors(&cursors);
    env.Activate();
    EXPECT_EQ(EvalHere(u"Qty"_s, &env), u"evInteger 3"_s);
    EXPECT_EQ(EvalHere(u"Bonus"_s, &env), u"evInteger 6"_s); // entries see the cursors too
    env.Deactivate();
}

TEST_F(ExprFieldsTest, AggregatesOverRecords)
{
    // Totals 1 + 2.5 + 0.5 = 4, doubled 8, average 4 / 3; MAX compares labels as text, so third is
    // the largest of first, second and third.
    EXPECT_EQ(OverLines(u"SUM(tableLines.Total)"_s), u"evFloat 4"_s);
    EXPECT_EQ(OverLines(u"SUM(tableLines.Doubled)"_s), u"evFloat 8"_s);
    EXPECT_EQ(OverLines(u"AVERAGE(Total)"_s), u"evFloat 1.33333333333333"_s);
    EXPECT_EQ(OverLines(u"MAX(Label)"_s), u"evString third"_s);
    EXPECT_EQ(OverLines(u"MIN(LineID)"_s), u"evInteger 10"_s);
    EXPECT_EQ(OverLines(u"COUNT"_s), u"evInteger 3"_s);

    // A SUM over a string field is an error from the first record on.
    TRpEvaluator e;
    e.SetCursors(&cursors);
    e.Compile(u"SUM(Label)"_s);
    e.ResetAggregates();
    // The first line's Label is a string, so one record is enough to turn the sum into an error.
    lines->First();
    e.AccumulateRecord();
    EXPECT_EQ(e.Evaluate().Kind, evError);
}

TEST_F(ExprFieldsTest, CursorClosedOrFreedAfterCompilingGivesAnErrorValue)
{
    TRpEvaluator e;
    e.SetCursors(&cursors);
    e.Compile(u"tableLines.Label"_s);
    EXPECT_EQ(Describe(e.Evaluate()), u"evString first"_s);
    // A closed table gives an error value, and reopening it lets the same compiled expression read
    // the field again.
    lines->Close();
    EXPECT_EQ(e.Evaluate().Kind, evError);
    lines->Open();
    EXPECT_EQ(Describe(e.Evaluate()), u"evString first"_s); // reopened: the field is fetched again
    // The table leaves the cursor list before it is destroyed, so the list holds no pointer to a
    // freed table; the compiled field then reads as not found.
    cursors.removeAll(lines.get());
    lines.reset();
    EXPECT_EQ(Describe(e.Evaluate()), u"evError Field 'Label' not found"_s);
}

} // namespace
