/*
 * Table-driven checks of FormatMoneyMask and FormatFloatMask, which turn a mask string and a value
 * into text for a given locale. Money amounts are exact integers in ten-thousandths and are
 * checked in a US and a German locale. Doubles are checked in the US locale only. The money table
 * pins down rounding half away from zero on the exact value, grouping, required and optional digit
 * placeholders, quoted literals, percent, separate sections for negative and zero, scientific form
 * and the shortest form used when the mask is empty. Between the two locale columns only the
 * decimal and grouping separators differ; signs, literals and exponents read the same.
 */
#include "platform/numformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using billora::FormatFloatMask;
using billora::FormatMoneyMask;

namespace {

// The US locale writes '.' for decimals and ',' for grouping, and the German locale swaps them, so
// each money row checks both separators.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kDe(QLocale::German, QLocale::Germany);

// A value of 23450 stands for 2.345, so "#0.00" has to round it to 2.35. The qint64 extremes,
// 9223372036854775807, read as 922337203685477.5807 and show .58.
struct MoneyCase {
    const char* mask;
    qint64 value; // ten-thousandths
    const char* us;
    const char* de;
};

// The money mask "#0.00" and the rest of the language on exact money amounts.
const MoneyCase kMoneyCases[] = {
    // "#0.00": half away from zero on the exact value, one integer digit, no -0.00
    { "#0.00", 23450, "2.35", "2,35" },
    { "#0.00", -23450, "-2.35", "-2,35" },
    { "#0.00", 23449, "2.34", "2,34" },
    { "#0.00", 1250, "0.13", "0,13" }, // 0.125 shows 0.13
    { "#0.00", -1250, "-0.13", "-0,13" },
    { "#0.00", 5000, "0.50", "0,50" },
    { "#0.00", -10, "0.00", "0,00" }, // -0.001: no minus sign on a zero result
    { "#0.00", -49, "0.00", "0,00" },
    { "#0.00", -50, "-0.01", "-0,01" },
    { "#0.00", 0, "0.00", "0,00" },
    { "#0.00", 12345678900000, "1234567890.00", "1234567890,00" }, // no grouping
    { "#0.00", std::numeric_limits<qint64>::max(), "922337203685477.58", "922337203685477,58" },
    { "#0.00", std::numeric_limits<qint64>::min(), "-922337203685477.58", "-922337203685477,58" },
    // grouping and placeholders
    { "#,##0.00", 12345678900, "1,234,567.89", "1.234.567,89" },
    { "#,##0", 9999999, "1,000", "1.000" },
    { "#,##0", -12345670000, "-1,234,567", "-1.234.567" },
    { "#.##", 50000, "5", "5" },
    { "#.##", 51000, "5.1", "5,1" },
    { "#.##", 5000, ".5", ",5" },
    { ".00", 125000, "12.50", "12,50" },
    { "000", 70000, "007", "007" },
    { "0.0#", 12340, "1.23", "1,23" },
    { "0.0#", 10000, "1.0", "1,0" },
    { "0.####", 1, "0.0001", "0,0001" },
    // literals, percent, sections
    { "\"$\"#0.00", 19900, "$1.99", "$1,99" },
    { "#0.00' EUR'", 19900, "1.99 EUR", "1,99 EUR" },
    { "0.0%", 1250, "12.5%", "12,5%" },
    { "0.00;(0.00)", -23450, "(2.35)", "(2,35)" },
    { "0.00;(0.00)", 23450, "2.35", "2,35" },
    { "0.00;(0.00);\"nil\"", 0, "nil", "nil" },
    { "0.00;(0.00);\"nil\"", -10, "nil", "nil" }, // rounds to zero: zero section
    { "0.00;(0.00)", -10, "0.00", "0,00" },
    { "0.00;;\"nil\"", -23450, "-2.35", "-2,35" }, // empty negative section: first one
    // scientific
    { "0.00E+00", 12345000, "1.23E+03", "1,23E+03" },
    { "0.00E+00", 1, "1.00E-04", "1,00E-04" },
    { "0.00E-0", 12345000, "1.23E3", "1,23E3" },
    { "0.00e+0", -99990, "-1.00e+1", "-1,00e+1" }, // 9.999 rounds up into the exponent
    { "00.0E+0", 12345000, "12.3E+2", "12,3E+2" },
    // no mask: shortest general form
    { "", 10000, "1", "1" },
    { "", 25000, "2.5", "2,5" },
    { "", 1250, "0.125", "0,125" },
    { "", -30001, "-3.0001", "-3,0001" },
};

// Each row runs through both locales under one trace of mask and value. Traced examples: -50 is
// -0.005 and rounds away from zero to -0.01, while -10 is -0.001 and rounds to 0.00 with no sign.
// Under "#,##0", 9999999 is 999.9999 and carries over to 1,000.
TEST(NumFormat, MoneyMasksInTwoLocales)
{
    for (const MoneyCase& c : kMoneyCases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + std::to_string(c.value));
        EXPECT_EQ(FormatMoneyMask(QString::fromUtf8(c.mask), c.value, kUs), QString::fromUtf8(c.us));
        EXPECT_EQ(FormatMoneyMask(QString::fromUtf8(c.mask), c.value, kDe), QString::fromUtf8(c.de));
    }
}

// The float table has no German column, so locale separators are covered only by the money table.
struct FloatCase {
    const char* mask;
    double value;
    const char* us;
};

// "0" on 2.5 and -2.5 gives 3 and -3, so ties go away from zero here as well, not to the even
// digit. The empty mask prints 1e-5 as "1e-05", with a two-digit exponent.
const FloatCase kFloatCases[] = {
    // a double rounds as the shortest decimal that reads it back, not its binary fraction
    { "#0.00", 2.345, "2.35" },
    { "#0.00", -2.345, "-2.35" },
    { "#0.00", 1.005, "1.01" },
    { "#0.00", 0.125, "0.13" },
    { "#0.00", -0.001, "0.00" },
    { "#0.00", -0.0, "0.00" },
    { "#,##0.00", 1234567.891, "1,234,567.89" },
    { "0.000E+00", 6.02214076e23, "6.022E+23" },
    { "0.0E-0", 0.000123, "1.2E-4" },
    { "#0.00", 1e20, "100000000000000000000.00" },
    { "0", 2.5, "3" },
    { "0", -2.5, "-3" },
    { "", 0.1 + 0.2, "0.3" },
    { "", 1e-5, "1e-05" },
    { "", 12.0, "12" },
};

TEST(NumFormat, FloatMasks)
{
    for (const FloatCase& c : kFloatCases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + std::to_string(c.value));
        EXPECT_EQ(FormatFloatMask(QString::fromUtf8(c.mask), c.value, kUs), QString::fromUtf8(c.us));
    }
}

// Infinity and NaN ignore the mask's digits and print fixed upper-case words, with a minus sign
// only for negative infinity.
TEST(NumFormat, NonFiniteValuesHaveFixedWords)
{
    EXPECT_EQ(FormatFloatMask(u"#0.00"_s, std::numeric_limits<double>::infinity(), kUs), u"INF"_s);
    EXPECT_EQ(FormatFloatMask(u"#0.00"_s, -std::numeric_limits<double>::infinity(), kUs), u"-INF"_s);
    EXPECT_EQ(FormatFloatMask(u"#0.00"_s, std::nan(""), kUs), u"NAN"_s);
}

// A quote with no closing partner takes the rest of the mask as literal text. A backslash makes
// the next character literal, so "\#0" prints '#' and then the digit. Brackets, which have no
// meaning in a mask, pass through unchanged.
TEST(NumFormat, UnterminatedQuoteAndStrayCharactersAreLiteral)
{
    EXPECT_EQ(FormatMoneyMask(u"0 \"kg"_s, 20000, kUs), u"2 kg"_s);
    EXPECT_EQ(FormatMoneyMask(u"\\#0"_s, 20000, kUs), u"#2"_s);
    EXPECT_EQ(FormatMoneyMask(u"[0]"_s, 20000, kUs), u"[2]"_s);
}

} // namespace
