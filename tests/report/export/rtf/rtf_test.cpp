// The RTF writer: the document prologue from the report page, one paragraph per printed row
// with a tab stop per text, the run of each text, escapes, page breaks and failures.

#include "../../generation/genfixture.h"

#include "platform/error.h"
#include "report/export/rtf/rprtffilter.h"

#include <QFile>
#include <QTemporaryDir>

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

// A face no system has: its texts carry no font mark.
TFont UnknownFace()
{
    TFont f;
    f.family = QStringLiteral("No Such Family");
    return f;
}

struct Text {
    long double x;
    long double y;
    QString text;
    TAlignment alignment = taLeftJustify;
    TFont font = UnknownFace();
};

// The document written for pages of texts, as a run calls the filter.
QByteArray Export(const std::vector<std::vector<Text>>& pages, TCustomReport* owner = nullptr)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"out.rtf"_s);
    TRpRTFExportFilter filter(file);
    filter.SetOwner(owner);
    filter.Start(2100, 2970, TFont());
    filter.EndPage();
    for (const auto& page : pages) {
        filter.NewPage();
        for (const Text& t : page)
            filter.TextOut(t.x, t.y, t.font, Qt::white, t.alignment, t.text);
        filter.EndPage();
    }
    filter.Finish();
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QList<QByteArray> Lines(const QByteArray& doc)
{
    QList<QByteArray> lines = doc.split('\n');
    for (QByteArray& l : lines) {
        EXPECT_TRUE(l.isEmpty() || l.endsWith('\r')) << "line without CR LF: " << l.toStdString();
        l.chop(l.endsWith('\r') ? 1 : 0);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The paragraphs of the body: pairs of (tab line, run line), and "{\page }" lines.
QList<QByteArray> Body(const QByteArray& doc)
{
    QList<QByteArray> lines = Lines(doc);
    EXPECT_GE(lines.size(), 4);
    EXPECT_EQ(lines.last(), QByteArray("\\par }"));
    return lines.mid(3, lines.size() - 4);
}

TEST(RtfFilter, PrologueTakesPaperAndMarginsFromTheReportPage)
{
    QObject form;
    TReport* report = MakeReport(&form); // A4, 10 mm margins
    report->PrinterSettings.PaperSize = TRpPaperSize::A4;
    QList<QByteArray> lines = Lines(Export({}, report));
    ASSERT_EQ(lines.size(), 4);
    // 210 x 297 mm = 11906 x 16838 twips; 10 mm = 567 twips.
    EXPECT_TRUE(lines[0].startsWith("{\\rtf1\\ansi\\deff0\\deftab720\\paperh16838\\paperw11906\\psz9"
                                    "\\margl567\\margr567\\margt567\\margb567{\\fonttbl"))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1],
        QByteArray("{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
                   "\\red128\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
                   "\\red0\\green128\\blue128;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
                   "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red255\\green255\\blue0;"
                   "\\red0\\green0\\blue255;\\red255\\green0\\blue255;\\red0\\green255\\blue255;"
                   "\\red192\\green192\\blue192;\\red128\\green128\\blue128;\\red255\\green255\\blue255;}"));
    EXPECT_EQ(lines[2], QByteArray("\\deflang1033"));

    report->Page().SetOrientation(poLandscape);
    lines = Lines(Export({}, report));
    EXPECT_TRUE(lines[0].contains("\\paperh11906\\paperw16838")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("\\margb567\\landscape{\\fonttbl")) << lines[0].toStdString();
}

// The font table lists the installed families in order, each with its family keyword, and a
// text in one of them refers to it by index.
TEST(RtfFilter, FontTableListsInstalledFamilies)
{
    const auto fonts = TRpRTFExportFilter::BuildSystemFontList();
    ASSERT_FALSE(fonts.empty()) << "no fonts installed";
    for (size_t i = 1; i < fonts.size(); ++i)
        EXPECT_LT(fonts[i - 1].Name.compare(fonts[i].Name, Qt::CaseInsensitive), 0);
    const QList<QByteArray> lines = Lines(Export({}));
    const QByteArray entry = "{\\f0" + TRpRTFExportFilter::FamilyKeyword(fonts[0].FamilyClass) + " "
        + TRpRTFExportFilter::EscapeText(fonts[0].Name) + ";}";
    EXPECT_TRUE(lines[0].contains("{\\fonttbl" + entry)) << lines[0].toStdString();

    TFont installed;
    installed.family = fonts.back().Name.toUpper(); // looked up without regard to case
    const QList<QByteArray> body = Body(Export({ { { 100, 354, u"x"_s, taLeftJustify, installed } } }));
    ASSERT_EQ(body.size(), 2);
    EXPECT_TRUE(body[1].startsWith(
        "{\\plain\\tab\\plain\\f" + QByteArray::number(int(fonts.size()) - 1) + "\\fs20 x"))
        << body[1].toStdString();
}

// Arial is drawn with its metric twin on this system: the document names that family, as the
// preview draws it.
TEST(RtfFilter, AliasedFaceRefersToTheFamilyThatDrawsIt)
{
    const auto fonts = TRpRTFExportFilter::BuildSystemFontList();
    const auto twin = std::find_if(
        fonts.begin(), fonts.end(), [](const auto& f) { return f.Name == u"Liberation Sans"_s; });
    ASSERT_NE(twin, fonts.end()) << "fonts-liberation is not installed";
    TFont arial;
    arial.family = u"Arial"_s;
    const QList<QByteArray> body = Body(Export({ { { 100, 354, u"x"_s, taLeftJustify, arial } } }));
    ASSERT_EQ(body.size(), 2);
    EXPECT_TRUE(body[1].startsWith(
        "{\\plain\\tab\\plain\\f" + QByteArray::number(int(twin - fonts.begin())) + "\\fs20 x"))
        << body[1].toStdString();
    // The list names families, never "Name [foundry]".
    for (const auto& f : fonts)
        EXPECT_FALSE(f.Name.contains(u'[')) << f.Name.toStdString();
}

struct RunCase {
    const char* name;
    TAlignment alignment;
    TFont font;
    QByteArray tab; // the tab stop kind
    QByteArray run; // after "\tab\plain"
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

TFont Font(double size, quint8 style, QColor color, QString family = u"No Such Family"_s)
{
    TFont f;
    f.family = family;
    f.size = size;
    f.style = style;
    f.color = color;
    return f;
}

class RtfRun : public ::testing::TestWithParam<RunCase> { };

TEST_P(RtfRun, TextGetsItsTabStopAndRun)
{
    const RunCase& c = GetParam();
    // Left margin 0 (no report): tab stop at 1000 native units = 5669 twips + 20.
    const QList<QByteArray> body = Body(Export({ { { 1000, 354, u"Text"_s, c.alignment, c.font } } }));
    ASSERT_EQ(body.size(), 2);
    EXPECT_TRUE(body[0].endsWith(c.tab + "\\tx5689")) << body[0].toStdString();
    EXPECT_EQ(body[1], "{\\plain\\tab\\plain" + c.run + "{\\fs1\\par}}");
}

using F = billora::FontStyle;

INSTANTIATE_TEST_SUITE_P(RtfFilter, RtfRun,
    ::testing::Values(RunCase { "PlainLeft", taLeftJustify, Font(10, 0, Qt::black), "\\tql", "\\fs20 Text" },
        RunCase { "RedBoldTwelveRight", taRightJustify, Font(12, F::Bold, QColor(255, 0, 0)), "\\tqr",
            "\\fs24\\b\\cf9  Text" },
        RunCase { "AllStylesCentred", taCenter,
            Font(9, F::Bold | F::Italic | F::Underline | F::StrikeOut, Qt::black), "\\tqc",
            "\\fs18\\b\\i\\ul\\strike Text" },
        // A colour outside the table gets no mark; white is the last entry.
        RunCase { "OddColourNoMark", taLeftJustify, Font(10, 0, QColor(1, 2, 3)), "\\tql", "\\fs20 Text" },
        RunCase { "WhiteIsEntry17", taLeftJustify, Font(10, 0, Qt::white), "\\tql", "\\fs20\\cf17  Text" },
        RunCase { "HalfPointSize", taLeftJustify, Font(10.5, 0, Qt::black), "\\tql", "\\fs21 Text" }),
    [](const auto& info) { return std::string(info.param.name); });

// Texts on one row (Y rounds to the same point) make one paragraph, tab stops in X order
// whatever the arrival order; rows follow each other with the space before them.
TEST(RtfFilter, RowsAreParagraphsWithTabStopsInXOrder)
{
    const QList<QByteArray> body = Body(Export(
        { { { 1000, 354, u"right"_s, taRightJustify }, { 200, 353, u"left"_s }, { 200, 708, u"next"_s } } }));
    ASSERT_EQ(body.size(), 4);
    // Row 100 (353 and 354 native are 100.06 and 100.35 points); the space before it comes
    // from the first text: 353 native = 2001 twips, minus 0 * 10 + 50.
    EXPECT_EQ(body[0], QByteArray("\\pard\\plain\\sb1951\\tql\\tx1154\\tqr\\tx5689"));
    EXPECT_EQ(body[1], QByteArray("{\\plain\\tab\\plain\\fs20 left\\tab\\plain\\fs20 right{\\fs1\\par}}"));
    // The next row: (708 - 354) native = 2007 twips, minus the largest size so far (20) * 10 + 50.
    EXPECT_EQ(body[2], QByteArray("\\pard\\plain\\sb1757\\tql\\tx1154"));
}

TEST(RtfFilter, TextsOutsideThePageAreLeftOut)
{
    const QList<QByteArray> body = Body(
        Export({ { { 100, -50, u"above"_s }, { 100, 2969 * 3, u"below"_s }, { 100, 100, u"in"_s } } }));
    ASSERT_EQ(body.size(), 2);
    EXPECT_TRUE(body[1].contains(" in{")) << body[1].toStdString();
}

TEST(RtfFilter, EveryPageButTheFirstBeginsWithAPageBreak)
{
    const QList<QByteArray> body = Body(
        Export({ { { 100, 100, u"one"_s } }, { { 100, 100, u"two"_s } }, { { 100, 100, u"three"_s } } }));
    ASSERT_EQ(body.size(), 8);
    EXPECT_FALSE(body[0].startsWith("{\\page"));
    EXPECT_EQ(body[2], QByteArray("{\\page }"));
    EXPECT_TRUE(body[3].startsWith("\\pard"));
    EXPECT_EQ(body[5], QByteArray("{\\page }"));
}

struct EscapeCase {
    const char* name;
    QString text;
    QByteArray expected;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RtfEscape : public ::testing::TestWithParam<EscapeCase> { };

TEST_P(RtfEscape, EveryCharacterSurvives)
{
    EXPECT_EQ(TRpRTFExportFilter::EscapeText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(RtfFilter, RtfEscape,
    ::testing::Values(EscapeCase { "Braces", u"a\\b{c}"_s, "a\\\\b\\{c\\}" },
        EscapeCase { "Windows1252", u"caf\u00E9 \u20AC"_s, "caf\\'e9 \\'80" },
        EscapeCase { "OutsideTheCodePage", u"\u4E2D\u0416"_s, "\\u20013?\\u1046?" },
        // Units above 0x7FFF are negative; a surrogate pair is two escapes.
        EscapeCase { "HighUnitsAndPairs", u"\uFF01\U0001F600"_s, "\\u-255?\\u-10179?\\u-8704?" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfFilter, FileThatCannotBeCreatedRaisesAndWritesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"missing/out.rtf"_s);
    TRpRTFExportFilter filter(file);
    EXPECT_THROW(filter.Start(2100, 2970, TFont()), EInOutError);
    EXPECT_FALSE(QFile::exists(file));
}

// A run that fails part way leaves the user's file as it was.
TEST(RtfFilter, FailedRunLeavesTheExistingFile)
{
    QObject form;
    TReport* report = MakeReport(&form);
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    AddLabel(detail, u"Hello"_s);
    report->OnStartPage = [](TCustomReport* r) {
        if (r->Run()->PageNumber >= 1)
            throw EInOutError(u"stop"_s);
    };
    report->SetPrinter(std::make_unique<TRpPrinter>());
    QTemporaryDir dir;
    const QString file = dir.filePath(u"keep.rtf"_s);
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    {
        TRpRTFExportFilter filter(file);
        EXPECT_THROW(report->ExportToFilter(&filter), EInOutError);
    }
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { u"keep.rtf"_s });
}

} // namespace
