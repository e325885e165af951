// The spreadsheet writer: its records walked one by one (type, length, payload), how texts
// become columns, rows and cells, numbers under the user's locale, pages that follow each
// other, and failures that leave the target as it was.

#include "../../generation/genfixture.h"

#include "platform/error.h"
#include "report/controls/rpdbtext.h"
#include "report/export/excel/rpxlsfilter.h"
#include "report/expr/rpevenvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <map>

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Record {
    quint16 type;
    QByteArray data;
};

// Walks the file record by record; a length that runs past the end fails the test.
std::vector<Record> Records(const QByteArray& bytes)
{
    std::vector<Record> out;
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (at + 4 > bytes.size()) {
            ADD_FAILURE() << "truncated record head at " << at;
            break;
        }
        const quint16 type = qFromLittleEndian<quint16>(bytes.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        if (at + 4 + length > bytes.size()) {
            ADD_FAILURE() << "record 0x" << std::hex << type << " runs past the end";
            break;
        }
        out.push_back({ type, bytes.mid(at + 4, length) });
        at += 4 + length;
    }
    return out;
}

// A cell as "row,col=N:value" or "row,col=T:text" (text as Latin-1 so bytes show).
using Cells = std::map<std::pair<int, int>, QString>;

Cells CellsOf(const std::vector<Record>& records)
{
    Cells out;
    for (const Record& r : records) {
        if (r.type != 0x0003 && r.type != 0x0004)
            continue;
        const int row = qFromLittleEndian<quint16>(r.data.constData());
        const int col = qFromLittleEndian<quint16>(r.data.constData() + 2);
        EXPECT_EQ(r.data.mid(4, 3), QByteArray(3, '\0'));
        if (r.type == 0x0003) {
            EXPECT_EQ(r.data.size(), 15);
            out[{ row, col }]
                = u"N:"_s + QString::number(qFromLittleEndian<double>(r.data.constData() + 7), 'g', 15);
        } else {
            const int n = quint8(r.data.at(7));
            EXPECT_EQ(r.data.size(), n + 8) << "text cell length field disagrees with its bytes";
            out[{ row, col }] = u"T:"_s + QString::fromLatin1(r.data.mid(8, n));
        }
    }
    return out;
}

struct Text {
    double x;
    double y;
    QString text;
};

// One export of pages of texts straight through the filter's interface, as a run calls it.
QByteArray Export(const std::vector<std::vector<Text>>& pages, const QLocale& locale = QLocale::c(),
    TCustomReport* owner = nullptr)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"out.xls"_s);
    TRpXLSFilter filter(file);
    filter.SetLocale(locale);
    filter.SetOwner(owner);
    filter.Start(2100, 2970, TFont());
    filter.EndPage(); // the first one, before any page
    for (const auto& page : pages) {
        filter.NewPage();
        for (const Text& t : page)
            filter.TextOut(t.x, t.y, TFont(), Qt::white, taLeftJustify, t.text);
        filter.EndPage();
    }
    filter.Finish();
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(XlsFilter, FileIsBeginningDimensionsCellsAndEnd)
{
    const std::vector<Record> records
        = Records(Export({ { { 100, 50, u"Invoice"_s }, { 900, 50, u"12.50"_s } } }));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].type, 0x0809);
    EXPECT_EQ(records[0].data, QByteArray("\x00\x00\x10\x00\x00\x00", 6));
    EXPECT_EQ(records[1].type, 0x0200);
    EXPECT_EQ(records[1].data, QByteArray(10, '\0'));
    EXPECT_EQ(records[2].type, 0x0004);
    EXPECT_EQ(records[3].type, 0x0003);
    EXPECT_EQ(records[4].type, 0x000A);
    EXPECT_TRUE(records[4].data.isEmpty());
    EXPECT_EQ(CellsOf(records), (Cells { { { 0, 0 }, u"T:Invoice"_s }, { { 0, 1 }, u"N:12.5"_s } }));
}

struct LayoutCase {
    const char* name;
    std::vector<Text> texts;
    Cells expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class XlsLayout : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(XlsLayout, TextsBecomeCells)
{
    EXPECT_EQ(CellsOf(Records(Export({ GetParam().texts }))), GetParam().expected);
}

const QString Long300 = QString(300, u'x');

INSTANTIATE_TEST_SUITE_P(XlsFilter, XlsLayout,
    ::testing::Values(
        // 100.2 and 99.8 both round to 100: one column; 400 is the next.
        LayoutCase { "NearPositionsShareAColumn",
            { { 100.2, 10, u"a"_s }, { 99.8, 20, u"b"_s }, { 400, 10, u"c"_s } },
            { { { 0, 0 }, u"T:a"_s }, { { 1, 0 }, u"T:b"_s }, { { 0, 1 }, u"T:c"_s } } },
        LayoutCase { "FirstTextWinsTheCell", { { 100, 10, u"first"_s }, { 100.4, 10.3, u"second"_s } },
            { { { 0, 0 }, u"T:first"_s } } },
        // An empty first text keeps the cell empty.
        LayoutCase {
            "EmptyFirstTextLeavesTheCellEmpty", { { 100, 10, QString() }, { 100, 10, u"later"_s } }, {} },
        // A row whose only text is empty is still a row: the gap stays in the sheet.
        LayoutCase { "EmptyRowsAreKept", { { 100, 10, u"a"_s }, { 100, 20, QString() }, { 100, 30, u"b"_s } },
            { { { 0, 0 }, u"T:a"_s }, { { 2, 0 }, u"T:b"_s } } },
        // Rows are distinct positions, not distances: a gap is no empty row within a page.
        LayoutCase { "ColumnsAndRowsAreNumberedInOrder",
            { { 500, 300, u"c"_s }, { 100, 100, u"a"_s }, { 300, 2000, u"b"_s } },
            { { { 0, 0 }, u"T:a"_s }, { { 2, 1 }, u"T:b"_s }, { { 1, 2 }, u"T:c"_s } } },
        // Texts at or left of 0 land in the first column instead of vanishing.
        LayoutCase { "PositionsAtOrBelowZeroTakeTheFirstColumn",
            { { -40, 10, u"neg"_s }, { 0, 20, u"zero"_s }, { 50, 30, u"pos"_s }, { 50, -5, u"top"_s } },
            { { { 1, 0 }, u"T:neg"_s }, { { 2, 0 }, u"T:zero"_s }, { { 3, 1 }, u"T:pos"_s },
                { { 0, 1 }, u"T:top"_s } } },
        LayoutCase { "LongTextIsCutTo255Characters", { { 10, 10, Long300 } },
            { { { 0, 0 }, u"T:"_s + QString(255, u'x') } } },
        // Windows-1252 bytes; what it cannot hold is one "?" per character.
        LayoutCase { "TextCellsAreWindows1252", { { 10, 10, u"Grüße €5 — Ž 中文 \U0001F600"_s } },
            { { { 0, 0 },
                u"T:Gr\u00FC\u00DFe \u0080"
                u"5 \u0097 \u008E ?? ?"_s } } }),
    [](const auto& info) { return std::string(info.param.name); });

// A text of 255 characters whose last one is half of a surrogate pair is not split.
TEST(XlsFilter, CutNeverSplitsASurrogatePair)
{
    const QString text = QString(254, u'a') + u"\U0001F600tail"_s;
    const Cells cells = CellsOf(Records(Export({ { { 10, 10, text } } })));
    EXPECT_EQ(cells.at({ 0, 0 }), u"T:"_s + QString(254, u'a'));
}

struct NumberCase {
    const char* name;
    QLocale locale;
    QString text;
    QString expected;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class XlsNumbers : public ::testing::TestWithParam<NumberCase> { };

TEST_P(XlsNumbers, ReadInTheUsersLocale)
{
    const Cells cells = CellsOf(Records(Export({ { { 10, 10, GetParam().text } } }, GetParam().locale)));
    EXPECT_EQ(cells.at({ 0, 0 }), GetParam().expected);
}

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

INSTANTIATE_TEST_SUITE_P(XlsFilter, XlsNumbers,
    ::testing::Values(NumberCase { "CommaThousands", English, u"1,234.50"_s, u"N:1234.5"_s },
        NumberCase { "DashIsText", English, u"12-34"_s, u"T:12-34"_s },
        NumberCase { "NegativeMillions", English, u"-1,234,567.25"_s, u"N:-1234567.25"_s },
        // The text cell keeps its separators as the report printed them.
        NumberCase { "WordsStayText", English, u"Total 1,234.50"_s, u"T:Total 1,234.50"_s },
        NumberCase { "GermanSeparators", German, u"1.234,50"_s, u"N:1234.5"_s },
        NumberCase { "PointIsNoDecimalInGerman", German, u"12.5"_s, u"N:125"_s },
        NumberCase { "InfinityIsText", English, u"inf"_s, u"T:inf"_s }),
    [](const auto& info) { return std::string(info.param.name); });

// A second page continues below the first one's last row, and the next free row is kept in
// the report's "___XLGlobRow".
TEST(XlsFilter, SecondPageContinuesBelowTheFirst)
{
    QObject form;
    TReport* report = MakeReport(&form);
    const Cells cells = CellsOf(
        Records(Export({ { { 100, 10, u"p1 a"_s }, { 100, 500, u"p1 b"_s } }, { { 300, 40, u"p2 a"_s } } },
            QLocale::c(), report)));
    EXPECT_EQ(
        cells, (Cells { { { 0, 0 }, u"T:p1 a"_s }, { { 1, 0 }, u"T:p1 b"_s }, { { 2, 0 }, u"T:p2 a"_s } }));
    const int index = report->Functions().IndexOf(TRpXLSFilter::GlobRowName);
    ASSERT_GE(index, 0);
    EXPECT_EQ(report->Functions().Entry(index)->Expression, u"3"_s);
}

// Through a real run: vertical gaps between bands are rows of their own only where texts
// are; each printed row advances the sheet row, blank rows between them are kept.
TEST(XlsFilter, ReportRunKeepsRowsAndAmountsAsNumbers)
{
    QObject form;
    QStringList rows;
    for (int i = 1; i <= 3; ++i)
        rows << u"'Item %1', %2"_s.arg(i).arg(i * 1000.25, 0, 'f', 2);
    Database db(QStringList { u"CREATE TABLE L (Name TEXT, Amount REAL)"_s } + Rows(u"L"_s, rows));
    TReport* report = MakeReport(&form);
    report->SetDataSet(db.Table(&form, u"L"_s));
    TRpBand* title = AddBand(*report, rbTitle, 100);
    title->SetTransparentBand(true);
    AddLabel(title, u"Register"_s, 0, 0, 600, 50)->SetTransparent(true);
    TRpBand* detail = AddBand(*report, rbDetail, 60);
    detail->SetTransparentBand(true);
    for (const auto& [field, left] : { std::pair { u"Name"_s, 0 }, std::pair { u"Amount"_s, 800 } }) {
        auto* text = AddControl<TRpDBText>(detail, left, 0, 400, 50);
        text->SetDataSet(report->DataSet());
        text->SetDataField(field);
        text->SetTransparent(true);
        if (left > 0)
            text->SetMask(u"#,##0.00"_s);
    }
    report->SetPrinter(std::make_unique<TRpPrinter>());
    QTemporaryDir dir;
    const QString file = dir.filePath(u"register.xls"_s);
    {
        QLocale::setDefault(English);
        TRpXLSFilter filter(file);
        report->ExportToFilter(&filter);
        QLocale::setDefault(QLocale::c());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(CellsOf(Records(f.readAll())),
        (Cells { { { 0, 0 }, u"T:Register"_s }, { { 1, 0 }, u"T:Item 1"_s }, { { 1, 1 }, u"N:1000.25"_s },
            { { 2, 0 }, u"T:Item 2"_s }, { { 2, 1 }, u"N:2000.5"_s }, { { 3, 0 }, u"T:Item 3"_s },
            { { 3, 1 }, u"N:3000.75"_s } }));
}

TEST(XlsFilter, FileThatCannotBeCreatedRaisesAndWritesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"missing/out.xls"_s);
    TRpXLSFilter filter(file);
    EXPECT_THROW(filter.Start(2100, 2970, TFont()), EInOutError);
    EXPECT_FALSE(QFile::exists(file));
}

// A sheet that needs more rows than a record can address is refused before any cell of the
// page is written, and the file the user had stays as it was (no temporary left either).
TEST(XlsFilter, FailureLeavesTheExistingFileUntouched)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"keep.xls"_s);
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    try {
        TRpXLSFilter filter(file);
        filter.Start(2100, 2970, TFont());
        filter.NewPage();
        for (int i = 0; i < 70000; ++i)
            filter.TextOut(10, 10 + i, TFont(), Qt::white, taLeftJustify, u"x"_s);
        filter.EndPage();
        ADD_FAILURE() << "70000 rows were accepted";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { u"keep.xls"_s });
}

} // namespace
