// Measures: the unit conversions, rounding, the stored "Values" lists and unit switching.

#include "platform/error.h"
#include "platform/units.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpprintable.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <limits>

using billora::NativeToUnit;
using billora::UnitContext;
using billora::UnitToNative;

namespace {

// name labels the case in test names. horizontal picks the axis, which matters for characters. ctx
// carries the screen dpi, the zoom percentage and the font's point size.
struct ConversionCase {
    const char* name;
    TRpUnit unit;
    bool horizontal;
    UnitContext ctx;
    long double native;
    long double expected;
};

// Lets googletest print a parameter by its name instead of dumping its bytes.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModelConversion : public ::testing::TestWithParam<ConversionCase> {};

// Converts from native to the unit and back. The round trip must return the starting value, so
// both directions stay consistent with each other.
TEST_P(ModelConversion, FromNativeAndBack)
{
    const ConversionCase& c = GetParam();
    const long double v = NativeToUnit(c.unit, c.horizontal, c.native, c.ctx);
    EXPECT_NEAR(double(c.expected), double(v), 1e-9) << c.name;
    EXPECT_NEAR(double(c.native), double(UnitToNative(c.unit, c.horizontal, v, c.ctx)), 1e-9) << c.name;
}

// 127 native is 12.7 mm or 0.5 in. 254 native is one inch, so 96 pixels at 96 dpi, 192 at zoom 200
// and 120 at 120 dpi. Characters scale with the point size: 20pt gives twice the 10pt figure of
// 3.175. A point size of -10 gives the same result as 10.
INSTANTIATE_TEST_SUITE_P(Model, ModelConversion,
    ::testing::Values(ConversionCase{"mm", TRpUnit::MM, true, {}, 127.0L, 12.7L},
        ConversionCase{"inches", TRpUnit::Inches, false, {}, 127.0L, 0.5L},
        ConversionCase{"native", TRpUnit::Native, true, {}, 123.456L, 123.456L},
        ConversionCase{"pixels at 96 dpi", TRpUnit::Pixels, true, {96, 100, 10}, 254.0L, 96.0L},
        ConversionCase{"pixels zoomed 200", TRpUnit::Pixels, false, {96, 200, 10}, 254.0L, 192.0L},
        ConversionCase{"pixels at 120 dpi", TRpUnit::Pixels, true, {120, 100, 10}, 254.0L, 120.0L},
        // 100 / (80 / 10 / 2.54) / 10
        ConversionCase{"characters horizontal 10pt", TRpUnit::Characters, true, {96, 100, 10}, 100.0L, 3.175L},
        // 100 / (145.3 / 10 / 2.54) / 10
        ConversionCase{"characters vertical 10pt", TRpUnit::Characters, false, {96, 100, 10}, 100.0L,
            100.0L / (145.3L / 10.0L / 2.54L) / 10.0L},
        ConversionCase{"characters with a negative point size", TRpUnit::Characters, true, {96, 100, -10}, 100.0L, 3.175L},
        ConversionCase{"characters 20pt", TRpUnit::Characters, true, {96, 100, 20}, 100.0L, 6.35L}),
    [](const auto& info) {
        // googletest accepts only letters, digits and underscores in parameter names, so every
        // other character in a case name becomes an underscore.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// A point size of 0 takes the 10-point figures, so 3.175 characters convert to 100 native units,
// as in the 10-point case.
TEST(ModelUnits, CharactersWithAZeroPointSizeUseTheDefaultInsteadOfDividingByZero)
{
    const UnitContext zero{96, 100, 0};
    const long double v = UnitToNative(TRpUnit::Characters, true, 3.175L, zero);
    ASSERT_TRUE(std::isfinite(double(v)));
    EXPECT_NEAR(100.0, double(v), 1e-9);
}

// Exact halves go to the even neighbour (2.5 gives 2, 3.5 gives 4). Values beyond the int range
// clamp to INT_MAX or INT_MIN, and NaN gives 0.
TEST(ModelUnits, RoundToEvenBreaksTiesToTheEvenNeighbour)
{
    struct {
        long double in;
        int out;
    } cases[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {2.4999L, 2}, {2.6L, 3}, {-0.4L, 0},
        {1e30L, INT_MAX}, {-1e30L, INT_MIN}, {std::numeric_limits<long double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.out, billora::RoundToEven(c.in)) << double(c.in);
}

// The default locale picks the starting unit, paper and margins. US English gives inches, Letter
// and a 0.5 in top margin. German gives millimetres, A4 and a 10 mm top margin. The saved locale
// is restored at the end, and because EXPECT does not abort, a failed check still reaches the
// restore.
TEST(ModelUnits, NewMeasuresStartInTheLocalesUnit)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TRpUnit::Inches, billora::DefaultUnit());
    TReport us;
    EXPECT_EQ(TRpUnit::Inches, us.Units());
    EXPECT_EQ(TRpPaperSize::Letter, us.Page().PaperSize());
    EXPECT_DOUBLE_EQ(0.5, double(us.Page().TopMargin()));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TRpUnit::MM, billora::DefaultUnit());
    TReport metric;
    EXPECT_EQ(TRpUnit::MM, metric.Units());
    EXPECT_EQ(TRpPaperSize::A4, metric.Page().PaperSize());
    EXPECT_DOUBLE_EQ(10.0, double(metric.Page().TopMargin()));
    EXPECT_DOUBLE_EQ(2100.0, double(metric.Page().NativeWidth()));
    QLocale::setDefault(saved);
}

// In the page's stored list, position 1 is the length (2970 native, 11.69 in) and position 3 is
// the width (2100 native, 8.27 in). The list is read and written in native units, so switching the
// unit leaves WriteValues unchanged.
TEST(ModelStoredValues, PageValuesReadInInches)
{
    TReport report;
    report.Page().ReadValues({127.0L, 2970.0L, 127.0L, 2100.0L, 127.0L, 127.0L, 0.0L});
    report.SetUnits(TRpUnit::Inches);
    EXPECT_DOUBLE_EQ(0.5, double(report.Page().TopMargin()));
    EXPECT_NEAR(8.27, double(report.Page().Width()), 0.005);
    EXPECT_NEAR(11.69, double(report.Page().Length()), 0.005);
    EXPECT_DOUBLE_EQ(0.0, double(report.Page().ColumnSpace()));
    // Written back in the same order, untouched by the unit.
    const std::vector<long double> expected{127.0L, 2970.0L, 127.0L, 2100.0L, 127.0L, 127.0L, 0.0L};
    EXPECT_EQ(expected, report.Page().WriteValues());
}

// Character units depend on the report font: a 100-native margin is 3.175 characters at 10pt and
// 6.35 at 20pt.
TEST(ModelStoredValues, CharactersFollowTheReportFont)
{
    TReport report;
    report.Page().SetNativeLeftMargin(100);
    report.SetUnits(TRpUnit::Characters);
    EXPECT_NEAR(3.175, double(report.Page().LeftMargin()), 1e-9);
    TFont big = report.Font();
    big.size = 20;
    report.SetFont(big);
    EXPECT_NEAR(6.35, double(report.Page().LeftMargin()), 1e-9);
}

// A band's list holds height then width. A control's list holds height, left, top and width, and
// it is written back in that same order.
TEST(ModelStoredValues, BandAndPrintableSizesKeepTheirOrder)
{
    TReport report;
    auto* band = new TRpBand(&report);
    band->SetParent(&report);
    band->Size().ReadValues({500.0L, 1846.0L});
    EXPECT_EQ(500.0L, band->Size().NativeHeight());
    EXPECT_EQ(1846.0L, band->Size().NativeWidth());

    auto* p = new TRpPrintable(&report);
    p->SetParent(band);
    p->Size().ReadValues({40.0L, 10.0L, 20.0L, 300.0L});
    EXPECT_EQ(40.0L, p->Size().NativeHeight());
    EXPECT_EQ(10.0L, p->Size().NativeLeft());
    EXPECT_EQ(20.0L, p->Size().NativeTop());
    EXPECT_EQ(300.0L, p->Size().NativeWidth());
    const std::vector<long double> expected{40.0L, 10.0L, 20.0L, 300.0L};
    EXPECT_EQ(expected, p->Size().WriteValues());
}

// Eight values, an infinity or a NaN make the whole list rejected, and nothing is applied. The
// error names TRpPage.Values.
TEST(ModelStoredValues, BadListsAreRefusedAndChangeNothing)
{
    TReport report;
    const std::vector<long double> before = report.Page().WriteValues();
    EXPECT_THROW(report.Page().ReadValues({1, 2, 3, 4, 5, 6, 7, 8}), EConvertError);
    EXPECT_THROW(report.Page().ReadValues({1, std::numeric_limits<long double>::infinity()}), EConvertError);
    EXPECT_THROW(report.Page().ReadValues({std::numeric_limits<long double>::quiet_NaN()}), EConvertError);
    EXPECT_EQ(before, report.Page().WriteValues());
    try {
        report.Page().ReadValues({1, 2, 3, 4, 5, 6, 7, 8});
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TRpPage.Values"))) << e.what();
    }
    // A shorter list applies what it holds.
    report.Page().ReadValues({50.0L});
    EXPECT_EQ(50.0L, report.Page().NativeBottomMargin());
    EXPECT_EQ(before[1], report.Page().NativeLength());
}

// Setting the report's unit reaches the page, the bands, and controls on bands as well as on the
// report.
TEST(ModelUnitSwitch, ReportUnitsReachEveryMeasure)
{
    TReport report;
    auto* band = new TRpBand(&report);
    band->SetParent(&report);
    auto* onBand = new TRpPrintable(&report);
    onBand->SetParent(band);
    auto* onReport = new TRpPrintable(&report);
    onReport->SetParent(&report);

    report.SetUnits(TRpUnit::Inches);
    EXPECT_EQ(TRpUnit::Inches, report.Page().Units());
    EXPECT_EQ(TRpUnit::Inches, band->Size().Units());
    EXPECT_EQ(TRpUnit::Inches, onBand->Size().Units());
    EXPECT_EQ(TRpUnit::Inches, onReport->Size().Units());

    // One inch is stored as 254 native units, so switching to Native shows 254.
    onBand->Size().SetWidth(1.0L);
    EXPECT_EQ(254.0L, onBand->Size().NativeWidth());
    report.SetUnits(TRpUnit::Native);
    EXPECT_EQ(254.0L, onBand->Size().Width());
    EXPECT_EQ(TRpUnit::Native, onReport->Size().Units());
}

// A control takes the unit of whatever it is placed on. On the millimetre band it reads in MM;
// moved onto the report it reads in the report's inches.
TEST(ModelUnitSwitch, PrintablePlacementTakesTheUnitOfItsParent)
{
    TReport report;
    report.SetUnits(TRpUnit::Inches);
    auto* band = new TRpBand(&report);
    band->SetParent(&report);
    band->Size().SetUnits(TRpUnit::MM);
    auto* p = new TRpPrintable(&report);
    p->SetParent(band);
    EXPECT_EQ(TRpUnit::MM, p->Size().Units());
    p->SetParent(&report);
    EXPECT_EQ(TRpUnit::Inches, p->Size().Units());
    EXPECT_EQ(&report, p->ParentReport());
}

} // namespace

namespace {

// The text form is a parenthesised list separated by spaces. Whole numbers are written with one
// decimal, such as 127.0, so formatting reproduces the parsed text exactly. Empty parentheses with
// spaces around them parse to an empty list.
TEST(ModelStoredValuesText, InvoiceFormPageReadsBack)
{
    const auto values = billora::ParseValuesText(QStringLiteral("(127.0 2970.0 127.0 2100.0 127.0 127.0 0.0)"));
    const std::vector<long double> expected{127.0L, 2970.0L, 127.0L, 2100.0L, 127.0L, 127.0L, 0.0L};
    EXPECT_EQ(expected, values);
    EXPECT_EQ(QStringLiteral("(127.0 2970.0 127.0 2100.0 127.0 127.0 0.0)"), billora::FormatValuesText(values));
    EXPECT_EQ(QStringLiteral("(0.5 -12.25)"), billora::FormatValuesText({0.5L, -12.25L}));
    EXPECT_TRUE(billora::ParseValuesText(QStringLiteral(" ( ) ")).empty());
}

// Each rejected text must raise EConvertError, and its message must name the problem: missing
// parentheses, or the offending token quoted. Tokens include a decimal comma, a word, inf and nan.
TEST(ModelStoredValuesText, MalformedListsNameTheProblem)
{
    struct {
        const char* text;
        const char* mentions;
    } cases[] = {{"127.0 2970.0", "parentheses"}, {"(127,0 1)", "'127,0'"}, {"(1 two 3)", "'two'"}, {"(1 inf)", "'inf'"},
        {"(1 nan)", "'nan'"}};
    for (const auto& c : cases) {
        try {
            billora::ParseValuesText(QString::fromLatin1(c.text));
            // Reached only if parsing did not throw, which counts as a failure for that case.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.mentions))) << e.what();
        }
    }
}

} // namespace
