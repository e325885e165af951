/*
 * Runs the report command-line tool as a separate process against a two-page compressed report
 * built here with TRpPrinter, then checks its info listing, its PNG output and its error handling.
 * Tool starts the executable whose path the BILLORA_REPORT_TOOL macro gives, waits up to a minute
 * and returns the exit code with both output streams decoded as UTF-8. WriteReport must get a
 * QTemporaryDir that outlives the returned path, because the file is written inside it. When the
 * macro is undefined, only a skipped placeholder test is compiled.
 */
#include "report/pages/rpprinter.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

#ifdef BILLORA_REPORT_TOOL

namespace {

// Exit code plus the captured standard output and standard error of one tool run.
struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

ToolRun Tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(BILLORA_REPORT_TOOL), args);
    // EXPECT rather than ASSERT, so a run that times out still returns its exit code and output
    // for the caller's own checks.
    EXPECT_TRUE(p.waitForFinished(60000));
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}

QString WriteReport(const QTemporaryDir& dir)
{
    TRpPrinter printer;
    // Compression on is what makes info report "compressed: yes".
    printer.SetCompression(true);
    printer.StartDocument();
    for (int p = 1; p <= 2; ++p) {
        printer.NewPage();
        // Same position on both pages and only the page number changes, so info lists a "48,48
        // left" entry once per page.
        printer.PageCanvas()->TextOut(printer.DeviceX(127), printer.DeviceY(127), u"page %1 line 0"_s.arg(p));
        // Right aligned at a second position, which gives info a "right" entry to list.
        printer.PageCanvas()->TextOut(
            printer.DeviceX(1973), printer.DeviceY(177), u"Total"_s, billora::TextAlign::Right);
    }
    printer.EndDocument();
    const QString name = dir.filePath(u"r.brp"_s);
    printer.SaveToFile(name);
    return name;
}

} // namespace

TEST(ReportTools, InfoListsPagesPaperAndText)
{
    QTemporaryDir dir;
    const ToolRun r = Tool({ u"info"_s, WriteReport(dir) });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The output is split on newlines and each expected line must equal a whole line, including
    // the two leading spaces of text entries.
    for (const QString& line : { u"pages: 2"_s, u"compressed: yes"_s,
             u"paper: A4 Small 210 x 297 mm, portrait"_s, u"  48,48 left \"page 1 line 0\""_s,
             u"  746,67 right \"Total\""_s, u"  48,48 left \"page 2 line 0\""_s })
        EXPECT_TRUE(r.out.split(u'\n').contains(line)) << line.toStdString() << "\n" << r.out.toStdString();
}

TEST(ReportTools, PngDrawsEveryPageAtTheAskedResolution)
{
    QTemporaryDir dir;
    // 48 dpi is half of 96, so each page image should come out at half size.
    const ToolRun r = Tool({ u"png"_s, WriteReport(dir), dir.filePath(u"out"_s), u"--dpi"_s, u"48"_s });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const QString& page : { u"page-001.png"_s, u"page-002.png"_s }) {
        const QImage image(dir.filePath(u"out/"_s + page));
        ASSERT_FALSE(image.isNull()) << page.toStdString();
        EXPECT_EQ(image.size(), QSize(397, 562)); // a 96 dpi A4 page at half the resolution
        bool ink = false;
        // The scanned box starts at 24,24, half of the 48,48 position info lists for the first
        // text, matching the halved resolution; any pixel that is not pure white counts as ink.
        for (int y = 24; y < 34; ++y)
            for (int x = 24; x < 80; ++x)
                ink = ink || image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(ink) << "no text where the first line lies";
    }
}

TEST(ReportTools, BadInputGivesAClearErrorAndNonZeroExit)
{
    QTemporaryDir dir;
    const QString good = WriteReport(dir);
    const QString garbage = dir.filePath(u"garbage.brp"_s);
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 300 bytes of 'x' give a file that exists and is not empty but is not a report.
        f.write(QByteArray(300, 'x'));
    }
    const QString missing = dir.filePath(u"missing.brp"_s);
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    };
    // Exit code 1 means an unreadable or invalid input file and 2 means bad arguments; each
    // message is matched as a substring of stderr, so file errors must name the path.
    const Case cases[] = {
        { { u"info"_s, missing }, 1, missing },
        { { u"info"_s, garbage }, 1, u"is not a report file"_s },
        { { u"png"_s, garbage, dir.path() }, 1, garbage },
        { { u"info"_s }, 2, u"usage"_s },
        { { u"png"_s, good }, 2, u"usage"_s },
        { { u"png"_s, good, dir.path(), u"--dpi"_s, u"0"_s }, 2, u"--dpi"_s },
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message))
            << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
    }
}

#else

TEST(ReportTools, NotBuilt)
{
    // Keeps the suite visible as skipped when the tool is not built.
    GTEST_SKIP() << "billora-report is not part of this build";
}

#endif
