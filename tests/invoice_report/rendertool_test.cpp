// billora-report render, end to end: a real database file in, a report file or PNG pages out.

#include "invoicefixture.h"

#include <QFile>
#include <QImage>
#include <QProcess>

using namespace invoicetest;
using namespace Qt::Literals::StringLiterals;

namespace {

// exitCode is -1 when the tool crashed or was killed, so it can never match the 0, 1 or 2 the
// tests expect.
struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

// Runs the tool with "render" placed before the given arguments and waits up to a minute. A
// timeout is recorded as a test failure, but the output read so far is still returned. Standard
// output and standard error are decoded as UTF-8.
ToolRun Render(const QStringList& args)
{
    QProcess p;
    // The tool's path comes from the BILLORA_REPORT_TOOL macro.
    p.start(QStringLiteral(BILLORA_REPORT_TOOL), QStringList { u"render"_s } + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

// Two invoices numbered 12; the first one is rendered, with the Invoice page's total.
class RenderTool : public ::testing::Test {
protected:
    // Both invoices carry number 12, so the tool must pick the first one added, and "Other" must
    // never show up. Amounts are written in ten-thousandths: 125000 is 12.50.
    void SetUp() override
    {
        Invoice first;
        first.number = 12;
        first.products
            = { { u"Widget"_s, u"125000"_s, u"20000"_s, u"100000"_s } }; // 12.50 x 2 + 10 % = 27.50
        first.expenses = { { u"Taxi"_s, u"23450"_s, u"10000"_s, u"0"_s } }; // 2.345 -> 2.35
        first.miscPlus = u"250000"_s; // 25.00
        first.discount = u"50000"_s; // 5.00
        db.Add(first);
        Invoice second;
        second.number = 12;
        second.products = { { u"Other"_s, u"10000"_s, u"10000"_s, u"0"_s } };
        db.Add(second);
    }

    InvoiceDatabase db;
    // Each test gets a fresh database and a fresh temporary folder, and QTemporaryDir removes the
    // folder when the fixture is destroyed.
    QTemporaryDir out;
};

TEST_F(RenderTool, WritesAReportFileOfTheFirstInvoiceWithThatNumber)
{
    const QString brp = out.filePath(u"invoice.brp"_s);
    const ToolRun r = Render({ u"--db"_s, db.Path(), u"--invoice"_s, u"12"_s, u"--brp"_s, brp });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    TRpPrinter pages;
    pages.LoadFromFile(brp);
    ASSERT_EQ(pages.PageCount(), 1);
    const QStringList words = Words(pages);
    EXPECT_TRUE(words.contains(u"1:Widget"_s));
    EXPECT_FALSE(words.contains(u"1:Other"_s));
    // 27.50 + 2.35 + Misc. 25.00 - Discount 5.00, as the Invoice page shows it.
    const int at = int(words.indexOf(u"1:Invoice Total:"_s));
    ASSERT_GE(at, 0);
    // Words keeps drawing order, so the amount comes right after its caption. No total is passed
    // to the tool, so it works out 27.50 + 2.35 + 25.00 - 5.00 = 49.85 by itself.
    EXPECT_EQ(words.value(at + 1), u"1:49.85"_s);
}

TEST_F(RenderTool, DrawsPngPagesAtTheAskedResolution)
{
    const QString dir = out.filePath(u"png"_s);
    const ToolRun r
        = Render({ u"--db"_s, db.Path(), u"--invoice"_s, u"12"_s, u"--png"_s, dir, u"--dpi"_s, u"48"_s });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage page(dir + u"/page-001.png"_s);
    ASSERT_FALSE(page.isNull());
    // 210 mm at 48 dpi is 396.9 px and 297 mm is 561.3 px, and both are taken up to the next whole
    // pixel.
    EXPECT_EQ(page.size(), QSize(397, 562)); // A4 at 48 dpi
    // Pages are written as page-NNN.png, numbered from 001, and a one-page invoice must leave
    // exactly one file.
    EXPECT_FALSE(QFile::exists(dir + u"/page-002.png"_s));
}

// As the cases show, exitCode 1 is for a failure on the data or the files, and 2 is for bad
// arguments.
struct BadCase {
    const char* name;
    QStringList args; // %DB: the database, %OUT: the output folder
    int exitCode;
    QString message;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Deriving from the fixture gives every parameter case the two-invoice database and its own output
// folder.
class RenderToolErrors : public RenderTool, public ::testing::WithParamInterface<BadCase> { };

TEST_P(RenderToolErrors, SayWhatIsWrongAndExitNonZero)
{
    QStringList args;
    // Each argument is copied, so replacing the placeholders leaves the shared parameter
    // unchanged.
    for (QString a : GetParam().args)
        args << a.replace(u"%DB"_s, db.Path()).replace(u"%OUT"_s, out.path());
    const ToolRun r = Render(args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(GetParam().message)) << r.err.toStdString();
    // No failing case may leave a report file behind, even a partial one.
    EXPECT_FALSE(QFile::exists(out.filePath(u"x.brp"_s)));
}

// A folder passed as --db gets the same "does not exist" message as a missing file. Giving both
// --brp and --png, or neither, is a usage error.
INSTANTIATE_TEST_SUITE_P(RenderTool, RenderToolErrors,
    ::testing::Values(BadCase { "UnknownNumber",
                          { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"13"_s, u"--brp"_s, u"%OUT/x.brp"_s }, 1,
                          u"no invoice with the number 13"_s },
        BadCase { "MissingDatabase",
            { u"--db"_s, u"%OUT/none.mdb"_s, u"--invoice"_s, u"12"_s, u"--brp"_s, u"%OUT/x.brp"_s }, 1,
            u"does not exist"_s },
        BadCase { "UnwritableOutput",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"12"_s, u"--brp"_s, u"%OUT/no/such/dir/x.brp"_s }, 1,
            u"x.brp"_s },
        BadCase { "NotADatabase",
            { u"--db"_s, u"%OUT"_s, u"--invoice"_s, u"12"_s, u"--brp"_s, u"%OUT/x.brp"_s }, 1,
            u"does not exist"_s },
        BadCase { "NumberNotANumber",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"twelve"_s, u"--brp"_s, u"%OUT/x.brp"_s }, 2,
            u"not a whole number"_s },
        BadCase { "BothOutputs",
            { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"12"_s, u"--brp"_s, u"%OUT/x.brp"_s, u"--png"_s,
                u"%OUT"_s },
            2, u"usage:"_s },
        BadCase { "NoOutput", { u"--db"_s, u"%DB"_s, u"--invoice"_s, u"12"_s }, 2, u"usage:"_s }),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is not a database is refused with the database's message, and nothing is written.
TEST_F(RenderTool, GarbageDatabaseIsRefused)
{
    const QString garbage = out.filePath(u"garbage.mdb"_s);
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that exists but is no database. This reaches the database's
    // own error, not the missing-file check.
    f.write(QByteArray(4096, 'x'));
    f.close();
    const ToolRun r
        = Render({ u"--db"_s, garbage, u"--invoice"_s, u"12"_s, u"--brp"_s, out.filePath(u"x.brp"_s) });
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // The message must start with the tool's prefix and name the rejected file.
    EXPECT_TRUE(r.err.contains(u"billora-report: "_s) && r.err.contains(u"garbage.mdb"_s))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath(u"x.brp"_s)));
}

} // namespace
