// billora-report eval, end to end: the built executable run as a user would run it.

#include "exprtest.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ToolRun {
    // Stays -1 when the tool does not finish in time, since Eval then returns a default ToolRun.
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun Eval(const QStringList& args, const QString& lcAll = u"C.UTF-8"_s)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the tool start without a display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // LC_ALL is set for each run, so a test can choose the locale the tool sees.
    env.insert(u"LC_ALL"_s, lcAll);
    p.setProcessEnvironment(env);
    // Every run is the eval subcommand followed by the test's arguments.
    p.start(QString::fromUtf8(BILLORA_REPORT_EXE), QStringList { u"eval"_s } + args);
    // Waits up to 30 seconds; a timeout gives exit code -1 and empty output, which fails the
    // checks.
    if (!p.waitForFinished(30000))
        return {};
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}

// 1/3 prints 15 significant digits, ß upper-cases to SS, and 1 = 1.0 compares equal across integer
// and float.
TEST(ExprEvalTool, PrintsKindAndValue)
{
    struct Case {
        const char16_t* expression;
        const char16_t* line;
    };
    // clang-format off
    const Case cases[] = {
        {u"1+2*3", u"evInteger 7\n"},
        {u"7/2", u"evFloat 3.5\n"},
        {u"1/3", u"evFloat 0.333333333333333\n"},
        {u"'a'+1", u"evString a1\n"},
        {u"UPPER('größe')", u"evString GRÖSSE\n"},
        {u"1 = 1.0", u"evBoolean True\n"},
        {u"7/0", u"evError Cannot divide by 0\n"},     // errors are values: exit status 0
        {u"", u"evString  \n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ToolRun r = Eval({ QString::fromUtf16(c.expression) });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf16(c.line)) << QString::fromUtf16(c.expression).toStdString();
    }
}

TEST(ExprEvalTool, FloatsUseAPointWhateverTheLocale)
{
    // The German locale writes a decimal comma, yet the output keeps the point.
    const ToolRun r = Eval({ u"1.5*3"_s }, u"de_DE.UTF-8"_s);
    EXPECT_EQ(r.out, u"evFloat 4.5\n"_s);
}

TEST(ExprEvalTool, ResolvesFieldsOfEveryTableOnItsFirstRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tool.mdb"_s);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Money columns hold their value times 10000, so Total 25000 reads as 2.5, and doubled it
    // gives 5.
    ASSERT_EQ(sqlite3_exec(db,
                  "create table Customers (CustomerID integer primary key, Name text(255));"
                  "insert into Customers values (7, 'Ann'), (8, 'Bob');"
                  "create table Lines (LineID integer primary key, Total money);"
                  "insert into Lines values (1, 25000);",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    // The undotted CustomerID is read from the first row of Customers, 7, the row of Ann.
    EXPECT_EQ(
        Eval({ u"--db"_s, path, u"Customers.Name + ' #' + STR(CustomerID)"_s }).out, u"evString Ann #7\n"_s);
    EXPECT_EQ(Eval({ u"--db"_s, path, u"lines.total * 2"_s }).out, u"evFloat 5\n"_s);
    EXPECT_EQ(Eval({ u"--db"_s, path, u"Missing"_s }).out, u"evError Unknown function : MISSING\n"_s);
}

TEST(ExprEvalTool, BadUsageAndUnopenableDatabasesFail)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(u"garbage.mdb"_s);
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();

    // No arguments, two expressions, --db without a path, a missing file, and a file of 4096 bytes
    // of x: each must fail with a message on stderr and nothing on stdout.
    const QStringList bad[] = {
        {},
        { u"1"_s, u"2"_s },
        { u"--db"_s },
        { u"--db"_s, dir.filePath(u"missing.mdb"_s), u"1"_s },
        { u"--db"_s, garbage, u"1"_s },
    };
    for (const QStringList& args : bad) {
        const ToolRun r = Eval(args);
        EXPECT_NE(r.exitCode, 0) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(u' ').toStdString();
    }
    EXPECT_TRUE(QFile::exists(garbage)); // a bad file is only read, never touched
    EXPECT_EQ(QFile(garbage).size(), 4096);
}

} // namespace
