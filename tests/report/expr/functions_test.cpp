// The function library: registration, lookup and the rules of every built-in.

#include "exprtest.h"

#include "report/expr/rpevelement.h"
#include "report/expr/rpfunctions.h"
#include "report/expr/rplibrary.h"

#include <QDate>
#include <gtest/gtest.h>

using exprtest::Eval;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Case {
    const char16_t* text;
    const char16_t* expected;
};

class ExprFunctionRules : public ::testing::TestWithParam<Case> {
protected:
    // Float and number-to-text results follow the default locale (German turns 1.5 into "1,5"), so
    // each case starts from the C locale to keep texts like "2.5" and "2.35" stable.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(ExprFunctionRules, Evaluates)
{
    const Case& c = GetParam();
    // The streamed expression names the failing row, since parameterized cases are otherwise only
    // numbered within their suite.
    EXPECT_EQ(Eval(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.text).toStdString();
}

// clang-format off
const Case kLogicCases[] = {
    Case{u"IF(1 > 0, 'pieces', 'piece')", u"evString pieces"},
    Case{u"IF(FALSE, 'a', 2)", u"evInteger 2"},
    Case{u"IF(1, 'a', 'b')", u"evError Wrong arguments for IF"},
    Case{u"IF(TRUE, 'a')", u"evError Wrong arguments for IF"},
    Case{u"IF(TRUE, 'a', 1/0)", u"evString a"},   // both alternatives computed, only one returned
    Case{u"TRUE", u"evBoolean True"},
    Case{u"false", u"evBoolean False"},
    Case{u"TRUE()", u"evBoolean True"},
    Case{u"TRUE(1)", u"evError Too many arguments"},
    Case{u"FALSE(1)", u"evError Too many arguments"},
    Case{u"TYPEOF(7/2)", u"evString FLOAT"},
    Case{u"TYPEOF(1)", u"evString INTEGER"},
    Case{u"TYPEOF('a')", u"evString STRING"},
    Case{u"TYPEOF(TRUE)", u"evString BOOLEAN"},
    Case{u"TYPEOF(UPPER(1))", u"evString ERROR"},
    Case{u"TYPEOF(1, 2)", u"evError Wrong arguments for TypeOf"},
    Case{u"COUNT(1)", u"evError COUNT - Too many arguments"},
    Case{u"COUNT", u"evInteger 0"}};
// A condition that is not boolean is an error, not a truth test: IF(1, 'a', 'b') fails. COUNT
// takes no arguments and is 0 when no record was accumulated.
INSTANTIATE_TEST_SUITE_P(Logic, ExprFunctionRules, ::testing::ValuesIn(kLogicCases));
// clang-format on

// clang-format off
const Case kTextCases[] = {
    Case{u"STR(TRUE)", u"evString True"},
    Case{u"STR(7)", u"evString 7"},
    Case{u"STR(2.5)", u"evString 2.5"},
    Case{u"STR('x')", u"evError Conversion error"},
    Case{u"STR(1/0)", u"evError Conversion error"},
    Case{u"STR(1, 2)", u"evError Conversion error"},
    Case{u"STR()", u"evError Conversion error"},
    Case{u"upper('abc')", u"evString ABC"},
    Case{u"UPPER('a', 'b')", u"evError Missing argument for UPPER"},
    Case{u"UPPER(1)", u"evError "},
    Case{u"UPPER(1/0)", u"evError Cannot divide by 0"},
    Case{u"LOWER('AbC')", u"evString abc"},
    Case{u"LOWER()", u"evError Missing argument for LOWER"},
    Case{u"PRETTY('hELLO wORLD')", u"evString Hello world"},
    Case{u"PRETTY('')", u"evString "},
    Case{u"PRETTY(1, 2)", u"evError Missing argument for PRETTY"},
    Case{u"COPY('abcdef', 0, 3)", u"evString abc"},
    Case{u"COPY('abcdef',-5, 2)", u"evString ab"},
    Case{u"COPY('abc', 5, 2)", u"evString "},
    Case{u"COPY('abc', 2, -1)", u"evError "},  // a blank before the sign: the operand text is split
    Case{u"COPY('abc', 2,-1)", u"evString "},
    Case{u"COPY('abc', 2, 99)", u"evString bc"},
    Case{u"COPY('abc', 1.0, 2)", u"evError "},
    Case{u"COPY('abc', 1)", u"evError "},
    Case{u"FORMATNUMERIC('#0.00', 2.345)", u"evString 2.35"},
    Case{u"FORMATNUMERIC('#0.00', 3)", u"evString 3.00"},
    Case{u"FORMATNUMERIC('#0.00',-0.001)", u"evString 0.00"},
    Case{u"FORMATNUMERIC(1, 2)", u"evError "},
    Case{u"FORMATNUMERIC('#0.00')", u"evError "},
    Case{u"TIME(1)", u"evError "},
    Case{u"DATE(1)", u"evError "}};
// The COPY rows show that a start of 0 or below reads from the first character, a start past the
// end gives an empty string, a count past the end stops at the last character and a negative count
// gives an empty string. A float position gives an error.
INSTANTIATE_TEST_SUITE_P(Text, ExprFunctionRules, ::testing::ValuesIn(kTextCases));
// clang-format on

// clang-format off
const Case kMathCases[] = {
    Case{u"DIV(7, 2)", u"evInteger 3"},
    Case{u"DIV(-7, 2)", u"evInteger -3"},
    Case{u"DIV(7.5, 2)", u"evInteger 4"},
    Case{u"DIV(2.5, 1)", u"evInteger 2"},
    Case{u"DIV(1, 0.4)", u"evError Division by Zero"},
    Case{u"DIV(1)", u"evError Wrong arguments for DIV"},
    Case{u"DIV('8', 2)", u"evError Wrong arguments for DIV"},
    Case{u"DIV(1E300, 1)", u"evError Wrong arguments for DIV"},
    Case{u"INT(-2.7)", u"evInteger -2"},
    Case{u"INT(5)", u"evInteger 5"},
    Case{u"INT('x')", u"evError Wrong arguments for INT"},
    Case{u"INT(1E20)", u"evError Wrong arguments for INT"},
    Case{u"FRAC(-2.75)", u"evFloat -0.75"},
    Case{u"FRAC(3)", u"evFloat 0"},
    Case{u"FRAC('x')", u"evError "},
    Case{u"SQRT(4)", u"evFloat 2"},
    Case{u"SQRT(-1)", u"evError Invalid argument to SQRT function"},
    Case{u"SQRT('a')", u"evError Invalid argument to SQRT function"},
    Case{u"SQRT(1, 2)", u"evError Invalid argument to SQRT function"},
    Case{u"COS(0)", u"evFloat 1"},
    Case{u"SIN(0)", u"evFloat 0"},
    Case{u"TAN(0)", u"evFloat 0"},
    Case{u"ARCCOS(1)", u"evFloat 0"},
    Case{u"ARCCOS(-1)", u"evFloat 3.14159265358979"},
    Case{u"ARCCOS(2)", u"evError Invalid argument to ARCCOS function"},
    Case{u"COTAN(0)", u"evError Invalid argument to COTAN function"},
    Case{u"COS('a')", u"evError "},
    Case{u"SIN()", u"evError "}};
// DIV rounds its operands to integers, here 7.5 to 8 and 2.5 to 2, then divides with truncation:
// -7 by 2 is -3. 0.4 rounds to 0, so DIV(1, 0.4) is a division by zero, and 1E300 is out of
// integer range. INT truncates -2.7 to -2, and FRAC keeps the sign.
INSTANTIATE_TEST_SUITE_P(Math, ExprFunctionRules, ::testing::ValuesIn(kMathCases));
// clang-format on

TEST(ExprFunctions, TimeAndDateFollowTheLocale)
{
    // Not in the fixture, so it sets the C locale itself. DATE is compared against LocaleDateText
    // of today's date, and TIME, which changes between calls, is only checked for its kind and for
    // carrying no "UTC" text.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Eval(u"DATE"_s), u"evString "_s + billora::LocaleDateText(QDate::currentDate()));
    const QString time = Eval(u"TIME"_s);
    EXPECT_TRUE(time.startsWith(u"evString "_s)) << time.toStdString();
    EXPECT_FALSE(time.contains(u"UTC"_s)) << time.toStdString();
}

TEST(ExprLibrary, BuiltinsInRegistrationOrderWithTheirTexts)
{
    // FunctionLibrary() is the program-wide library, and a later test in this file registers TWICE
    // in it, so only the leading built-in entries are compared.
    const TRpFunctionLibrary& lib = FunctionLibrary();
    QStringList names;
    for (int i = 0; i < lib.Count(); ++i)
        names.append(lib.Entry(i).Name);
    const QStringList expected
        = (u"IF STR UPPER LOWER PRETTY TIME DATE COPY SUM COUNT MAX MIN AVERAGE "
           u"TRUE FALSE INT FRAC SQRT DIV TYPEOF FORMATNUMERIC ARCCOS COS SIN TAN COTAN"_s)
              .split(u' ');
    // ASSERT rather than EXPECT: with fewer names, mid returns a shorter list and the test stops
    // before the Entry(i) loop at the end.
    ASSERT_EQ(names.mid(0, expected.size()), expected);

    // Each row pins an entry's Description and Arguments character for character, including the
    // spacing in "MIN( <V>) |" and "DIV(<X>, <Y>) |".
    struct Texts {
        const char16_t* name;
        const char16_t* description;
        const char16_t* codes;
    };
    // clang-format off
    const Texts texts[] = {
        {u"IF", u"IF(<Exp>, <X>, <Y>)|Returns <X> or <Y> depending on the boolean expression <Exp>", u"5BVV"},
        {u"MIN", u"MIN( <V>) |Returns the lowest <X>", u"3N"},
        {u"DIV", u"DIV(<X>, <Y>) |Integer division of <X> by <Y>", u"2NN"},
        {u"COUNT", u"COUNT|Increments for each iteration", u"3"},
        {u"TYPEOF", u"TYPEOF(<Exp>)|Returns the data type of <Exp>", u"6N"},
        {u"FORMATNUMERIC", u"FORMATNUMERIC(<F>,<N>)|Formats numeric <N> using the mask in <F>", u"7SN"},
    };
    // clang-format on
    for (const Texts& t : texts) {
        const TRpLibraryEntry& e = lib.Entry(lib.IndexOf(QString::fromUtf16(t.name)));
        EXPECT_EQ(e.Description, QString::fromUtf16(t.description));
        EXPECT_EQ(e.Arguments, QString::fromUtf16(t.codes));
    }
    // Every built-in must carry the same non-empty vendor text, taken from the first entry.
    const QString vendor = lib.Entry(0).Vendor;
    EXPECT_FALSE(vendor.isEmpty());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lib.Entry(i).Vendor, vendor);
}

// A function of our own: the library makes a fresh element per call site.
class TRpEvTwiceFunction final : public TRpEvElementFunction {
public:
    // Doubles a single integer argument, and any other count or kind, a float or a string, gives
    // an error value. TWICE(21) sees one evInteger 21 and yields Integer 42.
    void Apply(TRpEvValue& Value) override
    {
        Value = Args.size() == 1 && Args[0].Kind == evInteger ? TRpEvValue::Integer(2 * Args[0].IntegerValue)
                                                              : TRpEvValue::Error();
    }
    // The entry's Name comes out as TWICE while its Description stays "twice", so registration
    // upper-cases this text for the name only.
    QString FunctionName() const override { return u"twice"_s; }
    QString ArgumentCodes() const override { return u"2N"_s; }
};

TEST(ExprLibrary, RegistersAndCreatesByNameInAnyCase)
{
    // A fresh local library starts empty, so the two registrations below take indexes 0 and 1.
    TRpFunctionLibrary lib;
    lib.RegisterFunctionClass<TRpEvTwiceFunction>();
    // The same element class is registered a second time, under an explicit name, description,
    // vendor and argument codes.
    lib.RegisterFunction(&RpEvElementClassOf<TRpEvTwiceFunction>, u"HALF"_s, u"d"_s, u"v"_s, u"2N"_s);
    // IndexOf ignores case both ways: upper-case TWICE and lower-case half are both found.
    EXPECT_EQ(lib.IndexOf(u"TWICE"_s), 0);
    EXPECT_EQ(lib.IndexOf(u"half"_s), 1);
    EXPECT_EQ(lib.Entry(0).Name, u"TWICE"_s);
    EXPECT_EQ(lib.Entry(0).Description, u"twice"_s); // the base description is the name
    // Without an explicit vendor the entry takes the base class's FunctionVendor, read here from a
    // throwaway instance.
    EXPECT_EQ(lib.Entry(0).Vendor, TRpEvElementFunction().FunctionVendor());

    // CreateFunction hands back a new element owned by the caller, found by a mixed-case name.
    std::unique_ptr<TRpEvElement> made = lib.CreateFunction(u"Twice"_s);
    EXPECT_NE(dynamic_cast<TRpEvTwiceFunction*>(made.get()), nullptr);
    // An unknown name gives neither null nor an exception but an error element whose message
    // carries the name.
    std::unique_ptr<TRpEvElement> unknown = lib.CreateFunction(u"NOPE"_s);
    auto* error = dynamic_cast<TRpEvElementError*>(unknown.get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Message, u"Unknown function : NOPE"_s);

    // Registered in the program-wide library, it is callable from expressions.
    FunctionLibrary().RegisterFunctionClass<TRpEvTwiceFunction>();
    // Once it is registered program-wide, the parser resolves the name, and the registration stays
    // for the rest of the test run.
    EXPECT_EQ(Eval(u"TWICE(21)"_s), u"evInteger 42"_s);
    // Each call site gets its own element: 2*2 + 2*3 gives 4 + 6 = 10.
    EXPECT_EQ(Eval(u"twice(2) + Twice(3)"_s), u"evInteger 10"_s);
}

TEST(ExprLibrary, PickerTexts)
{
    // Index 0 names the "All" choice; 1 and 7 are checked as samples of the category names.
    EXPECT_EQ(billora::FunctionCategoryName(0), u"All"_s);
    EXPECT_EQ(billora::FunctionCategoryName(1), u"Date & time"_s);
    EXPECT_EQ(billora::FunctionCategoryName(7), u"Other"_s);
    // ArgumentPrompt joins the 1-based argument position with a phrase chosen by the code letter.
    // The capital V in "text Value" is part of the expected text.
    EXPECT_EQ(billora::ArgumentPrompt(u'N', 1), u"Argument 1 - numeric value"_s);
    EXPECT_EQ(billora::ArgumentPrompt(u'S', 2), u"Argument 2 - text Value"_s);
    EXPECT_EQ(billora::ArgumentPrompt(u'B', 3), u"Argument 3 - logical value"_s);
    EXPECT_EQ(billora::ArgumentPrompt(u'V', 4), u"Argument 4 - value"_s);
}

} // namespace
