#include "report/controls/formatlines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace billora;
using namespace Qt::Literals::StringLiterals;

namespace {

// Ten pixels per QChar plus the one pixel the report adds to every extent: every width in
// the table below can be worked out by hand.
int FixedWidth(const QString& s)
{
    return int(s.size()) * 10 + 1;
}

struct WrapCase {
    const char* name;
    QString text;
    int limit;
    bool autoSize;
    bool wordWrap;
    QStringList expected;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> { };

TEST_P(WrapTest, BreaksAsExpected)
{
    const WrapCase& c = GetParam();
    QStringList lines;
    FormatParagraphSource(c.text, { c.limit, c.autoSize, c.wordWrap }, FixedWidth, lines);
    EXPECT_EQ(lines, c.expected);
}

const WrapCase kWrapCases[] = {
    { "FitsOnOneLine", u"ab cd"_s, 51, false, true, { u"ab cd"_s } },
    // "ab cd " is 61 pixels wide: exactly the limit, so the third word wraps.
    { "ExactWidthOfTwoWordsWrapsTheThird", u"ab cd ef"_s, 61, false, true, { u"ab cd "_s, u"ef"_s } },
    { "HyphenIsABreakCharacter", u"well-known"_s, 61, false, true, { u"well-"_s, u"known"_s } },
    { "CarriageReturnEndsAParagraphLineFeedVanishes", u"ab\r\ncd"_s, 200, false, true, { u"ab"_s, u"cd"_s } },
    { "LoneLineFeedIsRemoved", u"ab\ncd"_s, 200, false, true, { u"abcd"_s } },
    { "EmptyParagraphsBetweenReturnsStay", u"a\r\rb"_s, 200, false, true, { u"a"_s, QString(), u"b"_s } },
    { "EmptyTextGivesOneEmptyLine", QString(), 200, false, true, { QString() } },
    // Only characters that keep the line strictly narrower than the limit are kept.
    // A cut word ends its line; the paragraph's (empty) current line is still emitted.
    { "WordWiderThanControlKeepsLeadingCharacters", u"abcdefgh"_s, 41, false, true, { u"abc"_s, QString() } },
    { "LongWordAfterTextIsCutFromTheEnd", u"a abcdefgh"_s, 41, false, true,
        { u"a "_s, u"abcd"_s, QString() } },
    { "LongWordThenShortWord", u"abcdefgh ij"_s, 41, false, true, { u"abc"_s, u"ij"_s } },
    { "ZeroWidthDropsTheLongWord", u"abc"_s, 0, false, true, { QString(), QString() } },
    { "AutoSizeKeepsTheParagraphWhole", u"ab cd ef"_s, 10, true, false, { u"ab cd ef"_s } },
    { "AutoSizeStillSplitsAtReturns", u"ab cd\r\nef"_s, 10, true, true, { u"ab cd"_s, u"ef"_s } },
    // Without word wrap the first overflowing word is dropped and the last line is lost.
    { "NoWordWrapDropsOverflowAndLastLine", u"ab cd ef gh"_s, 61, false, false, { u"ab cd "_s } },
    { "SurrogatePairIsNeverSplit", u"a\U0001F600\U0001F600"_s, 41, false, true,
        { u"a\U0001F600"_s, QString() } },
};

INSTANTIATE_TEST_SUITE_P(FormatParagraphSource, WrapTest, ::testing::ValuesIn(kWrapCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatTextLines, MemoLinesAreFormattedOneByOne)
{
    const QStringList memo { u"ab cd ef"_s, u"gh"_s };
    EXPECT_EQ(FormatTextLines(false, QString(), memo, { 61, false, true }, FixedWidth),
        (QStringList { u"ab cd "_s, u"ef"_s, u"gh"_s }));
    // AutoSize copies a memo's entries unchanged, returns included.
    const QStringList raw { u"ab\r\ncd"_s };
    EXPECT_EQ(FormatTextLines(false, QString(), raw, { 10, true, true }, FixedWidth), raw);
}

// The same examples on a real proportional font measured at 96 dpi, as the report does.
TEST(FormatParagraphSource, RealFontWrapsAtTheExactWidthOfTwoWords)
{
    QFont font(u"Arial"_s);
    font.setPixelSize(int(std::lround(10.0 * 96.0 / 72.0)));
    const QFontMetricsF metrics(font);
    const TextWidthFunction widthOf
        = [&](const QString& s) { return int(std::ceil(metrics.horizontalAdvance(s))) + 1; };
    const QString caption = u"Invoice total amount"_s;
    const int limit = widthOf(u"Invoice total "_s);
    QStringList lines;
    FormatParagraphSource(caption, { limit, false, true }, widthOf, lines);
    EXPECT_EQ(lines, (QStringList { u"Invoice total "_s, u"amount"_s }));

    lines.clear();
    FormatParagraphSource(caption, { limit - 1, false, true }, widthOf, lines);
    EXPECT_EQ(lines, (QStringList { u"Invoice "_s, u"total amount"_s }));
}

} // namespace
