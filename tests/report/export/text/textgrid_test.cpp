// The text export: the character grid placing each line, and the filter writing real files.

#include "platform/error.h"
#include "report/export/text/rpasciiexportfilter.h"
#include "report/export/text/rptextgrid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Native units are 254 to the inch and points 72 to the inch, so one point is 3.528 units and a
// 10-point line is 35.28; 2970 units is the 297 mm height of A4 in tenths of a millimetre.
constexpr long double kLine = 10 * 254.0L / 72; // a 10-point line: 35.28 native units
// 35.28 / 1.7 = 20.75, the same value that CharWidth() / 1.7 is checked against below.
constexpr long double kColumn = kLine / 1.7L; // 20.75 native units

TEST(TextGrid, TenPointFontOnA4)
{
    TRpTextGrid grid;
    grid.Setup(10, 2970);
    EXPECT_NEAR(double(grid.CharHeight()), 35.28, 0.005);
    EXPECT_NEAR(double(grid.CharWidth() / 1.7L), 20.75, 0.005);
    // 2970 / 35.28 = 84.18, so 84 whole lines fit on the page.
    EXPECT_EQ(grid.LineCount(), 84);
    grid.Setup(0, 2970); // no size: as 10 points
    EXPECT_EQ(grid.LineCount(), 84);
}

// One Place call, given in columns and lines rather than native units; the loop below scales them
// by kColumn and kLine.
struct Placement {
    long double column; // anchor, in columns
    long double line; // top, in lines
    TAlignment alignment;
    QString text;
};

// line is the index of the grid line read back after all placements, and that whole line is
// compared with expected.
struct GridCase {
    const char* name;
    std::vector<Placement> placements;
    int line;
    QString expected;
};

TEST(TextGrid, PlacesTextsOnTheGrid)
{
    // Columns count from 1: column c starts at index c - 1, so column 10 leaves nine blanks and
    // column 7 writes XY from index 6 of "hello world"; column 0 starts at index 0 like column 1.
    // A right anchor subtracts the whole length (40 - 10 = 30) and a centre anchor half of it (20
    // - 2 = 18).
    const GridCase cases[] = {
        { "left at the margin", { { 0, 0, taLeftJustify, u"abc"_s } }, 0, u"abc"_s },
        { "left at column 10, blanks before", { { 10, 0, taLeftJustify, u"abc"_s } }, 0, u"         abc"_s },
        { "right anchor 40, 10 long: starts at column 30", { { 40, 0, taRightJustify, u"0123456789"_s } }, 0,
            QString(29, u' ') + u"0123456789"_s },
        { "centre anchor 20, 4 long: starts at column 18", { { 20, 0, taCenter, u"abcd"_s } }, 0,
            QString(17, u' ') + u"abcd"_s },
        { "a later text overwrites",
            { { 1, 0, taLeftJustify, u"hello world"_s }, { 7, 0, taLeftJustify, u"XY"_s } }, 0,
            u"hello XYrld"_s },
        { "the same place: the later wins",
            { { 5, 0, taLeftJustify, u"aaa"_s }, { 5, 0, taLeftJustify, u"bbb"_s } }, 0, u"    bbb"_s },
        { "a longer text past the line's end",
            { { 1, 0, taLeftJustify, u"ab"_s }, { 2, 0, taLeftJustify, u"xyz"_s } }, 0, u"axyz"_s },
        { "right-aligned past the left edge goes in front",
            { { 1, 0, taLeftJustify, u"end"_s }, { 0, 0, taRightJustify, u"abc"_s } }, 0, u"abcend"_s },
        { "lines round to the nearest",
            { { 0, 2.49L, taLeftJustify, u"two"_s }, { 0, 2.5L, taLeftJustify, u"three"_s } }, 3,
            u"three"_s },
        { "non-Latin text counts its characters",
            { { 0, 0, taLeftJustify, u"Grüße €"_s }, { 3, 0, taLeftJustify, u"X"_s } }, 0, u"GrXße €"_s },
    };
    // Each case gets a fresh grid, so no case sees text placed by another.
    for (const GridCase& c : cases) {
        TRpTextGrid grid;
        grid.Setup(10, 2970);
        for (const Placement& p : c.placements)
            grid.Place(p.column * kColumn, p.line * kLine, p.alignment, p.text);
        EXPECT_EQ(grid.Line(c.line), c.expected) << c.name;
    }
}

TEST(TextGrid, NeverReachesOutsideItsLines)
{
    TRpTextGrid grid;
    grid.Setup(1, 29700); // 1-point lines on a long page: 8419 lines wanted, 201 held
    const long double line = grid.CharHeight();
    grid.Place(0, 200 * line, taLeftJustify, u"last"_s);
    grid.Place(0, 201 * line, taLeftJustify, u"beyond"_s);
    grid.Place(0, 100000 * line, taLeftJustify, u"far beyond"_s);
    grid.Place(0, -line, taLeftJustify, u"above"_s);
    grid.Place(1e30L, 0, taLeftJustify, u"far right"_s);
    EXPECT_EQ(grid.Line(200), u"last"_s);
    EXPECT_EQ(grid.Line(0).size(), TRpTextGrid::MaxColumn - 1 + 9);
    const QStringList lines = grid.PageLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.last(), u"last"_s);
}

class TextFilter : public ::testing::Test {
protected:
    // Decodes the whole file as UTF-8; a file that fails to open is recorded as a failure and
    // reads as an empty string.
    QString Read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    // Removed with the fixture, so each test writes into a fresh directory.
    QTemporaryDir dir;
};

// Pages follow each other with no separator, empty lines are not written, the text is UTF-8
// and every line ends in CR LF.
TEST_F(TextFilter, WritesEachPagesLinesInUtf8WithCrLf)
{
    const QString path = dir.filePath(u"out.txt"_s);
    TRpAsciiExportFilter filter(path);
    filter.Start(2100, 2970, TFont());
    filter.EndPage(); // the first one, before any page
    filter.NewPage();
    filter.TextOut(0, 0, TFont(), Qt::white, taLeftJustify, u"Größe €"_s);
    filter.TextOut(0, 5 * kLine, TFont(), Qt::white, taLeftJustify, u"below"_s);
    filter.EndPage();
    filter.NewPage();
    filter.TextOut(0, 0, TFont(), Qt::white, taLeftJustify, u"second page"_s);
    filter.EndPage();
    filter.Finish();
    EXPECT_EQ(Read(path), u"Größe €\r\nbelow\r\nsecond page\r\n"_s);
}

TEST_F(TextFilter, AnUnfinishedExportLeavesTheOldFile)
{
    const QString path = dir.filePath(u"out.txt"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\n");
    }
    {
        TRpAsciiExportFilter filter(path);
        filter.Start(2100, 2970, TFont());
        filter.NewPage();
        filter.TextOut(0, 0, TFont(), Qt::white, taLeftJustify, u"new"_s);
        filter.EndPage();
        // The run fails here: no Finish.
    }
    EXPECT_EQ(Read(path), u"old contents\r\n"_s);
    // Only out.txt remains in the directory, so the unfinished run leaves no other file beside the
    // old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { u"out.txt"_s });
}

TEST_F(TextFilter, AFileThatCannotBeCreatedIsNamedInTheError)
{
    // The parent directory does not exist, so the file cannot be created and Start must throw an
    // EInOutError naming this path.
    const QString path = dir.filePath(u"missing/out.txt"_s);
    TRpAsciiExportFilter filter(path);
    try {
        filter.Start(2100, 2970, TFont());
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
}

} // namespace
