// The expression language: scanning, precedence, the operator swaps, factors, numbers and
// every compile and operator message.

#include "exprtest.h"

#include "platform/error.h"
#include "report/expr/rpexprscan.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using exprtest::Eval;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Case {
    const char16_t* text;
    const char16_t* expected; // "KIND VALUE"
};

// No SetUp here, because the test body sets the locale itself.
class ExprLanguageTest : public ::testing::TestWithParam<Case> { };

TEST_P(ExprLanguageTest, Evaluates)
{
    // Resets to the C locale first, because the locale test below switches the process-wide
    // default to German.
    QLocale::setDefault(QLocale::c());
    const Case& c = GetParam();
    EXPECT_EQ(Eval(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.text).toStdString();
}

// clang-format off
const Case kPrecedenceAndAssociativityCases[] = {
    Case{u"1+2*3", u"evInteger 7"},
    Case{u"10-4-3", u"evInteger 3"},
    Case{u"10 - 2 + 3", u"evInteger 11"},       // a-b+c is a-(b-c)
    Case{u"8/4/2", u"evFloat 1"},
    Case{u"8/2*4", u"evFloat 16"},              // a/b*c is a/(b/c)
    Case{u"2*3/4", u"evFloat 1.5"},
    Case{u"10-(2+3)", u"evInteger 5"},          // parentheses are not swapped
    Case{u"20-8+2-1", u"evInteger 13"},
    Case{u"64/8*2/4", u"evFloat 4"},
    Case{u"5--2", u"evInteger 3"},              // the rest "-2" is swapped to "+2"
    Case{u"5-+2", u"evInteger 7"},              // ... and "+2" to "-2"
    Case{u"10-'a-b'", u"evError Cannot subtract string expressions"},
    Case{u"5-2+", u"evError Illegal character in numeric contant \"2-\""},
    Case{u"2*(3+4)", u"evInteger 14"},
    Case{u"-3+5", u"evInteger 2"},
    Case{u"(-1)", u"evInteger -1"},
    Case{u"-(2-5)", u"evInteger 3"},
    Case{u"+7", u"evInteger 7"},
    Case{u"2*-3", u"evError Illegal character in numeric contant \"2*\""},  // split at the minus first
    Case{u"2*(-3)", u"evInteger -6"},
    Case{u"'x-'+'y'", u"evString x-y"},          // quotes protect operators
    Case{u"1 + -2", u"evError Error in expression :  "},
    Case{u"1 - -2", u"evError Error in expression :  "},
    Case{u"", u"evString  "},
    Case{u"   ", u"evError Error in expression :  "}};
// A worked split: "10 - 2 + 3" is cut at its first top-level minus into "10 " and " 2 + 3". The
// right part has its plus and minus swapped, giving 2 - 3 = -1, and 10 - (-1) = 11. "5-2+" turns
// its right part into "2-", which is the text the error quotes, and "2*-3" splits at the minus
// before any product, leaving "2*" to be read as a number.
INSTANTIATE_TEST_SUITE_P(PrecedenceAndAssociativity, ExprLanguageTest, ::testing::ValuesIn(kPrecedenceAndAssociativityCases));
// clang-format on

// clang-format off
const Case kKindsAndOperatorsCases[] = {
    Case{u"7/2", u"evFloat 3.5"},
    Case{u"7/0", u"evError Cannot divide by 0"},
    Case{u"7.5/0", u"evError Cannot divide by 0"},
    Case{u"'a'+1", u"evString a1"},
    Case{u"1+2.5", u"evFloat 3.5"},
    Case{u"1 = 1.0", u"evBoolean True"},
    Case{u"TRUE + 1", u"evString True1"},
    Case{u"2147483647+1", u"evInteger -2147483648"},
    Case{u"'abc' < 'abd'", u"evBoolean True"},
    Case{u"'B' < 'a'", u"evBoolean True"},       // ordinal, case-sensitive
    Case{u"'a' = 'A'", u"evBoolean False"},
    Case{u"'ab' <> 'ab'", u"evBoolean False"},
    Case{u"2 >= 2", u"evBoolean True"},
    Case{u"2 <= 1.5", u"evBoolean False"},
    Case{u"3 > 2", u"evBoolean True"},
    Case{u"TRUE = TRUE", u"evBoolean True"},
    Case{u"TRUE <> FALSE", u"evBoolean True"},
    Case{u"6 and 3", u"evInteger 2"},
    Case{u"6 OR 3", u"evInteger 7"},
    Case{u"TRUE or FALSE", u"evBoolean True"},
    Case{u"TRUE OR FALSE", u"evBoolean True"},
    Case{u"TRUE And FALSE", u"evBoolean False"},
    Case{u"NOT (1 = 2)", u"evBoolean True"},
    Case{u"not TRUE", u"evBoolean False"},
    Case{u"NOT 5", u"evError Invalid use of NOT"},
    Case{u"'a' - 'b'", u"evError Cannot subtract string expressions"},
    Case{u"'a' * 'b'", u"evError Cannot multiply string expressions"},
    Case{u"'a' / 'b'", u"evError Cannot divide string expressions"},
    Case{u"TRUE + FALSE", u"evError Cannot add boolean expressions"},
    Case{u"TRUE - FALSE", u"evError Cannot subtract boolean expressions"},
    Case{u"TRUE * FALSE", u"evError Cannot multiply boolean expressions"},
    Case{u"TRUE / FALSE", u"evError Cannot divide boolean expressions"},
    Case{u"TRUE < FALSE", u"evError Operator < is not compatible with boolean expressions"},
    Case{u"TRUE >= FALSE", u"evError Operator >= is not compatible with boolean expressions"},
    Case{u"1.5 or 2", u"evError Operator OR is not compatible with numeric expressions"},
    Case{u"'a' and 'b'", u"evError Operator AND is not compatible with string expressions"},
    Case{u"(1/0) + (NOT 1)", u"evError Cannot divide by 0"},   // the left error wins
    Case{u"1 + (NOT 1)", u"evError Invalid use of NOT"}};
// AND and OR act bitwise on integers: 6 is 110 and 3 is 011, so AND gives 010 = 2 and OR gives 111
// = 7. Integer addition wraps, so 2147483647+1 is -2147483648.
INSTANTIATE_TEST_SUITE_P(KindsAndOperators, ExprLanguageTest, ::testing::ValuesIn(kKindsAndOperatorsCases));
// clang-format on

// clang-format off
const Case kFactorsAndNumbersCases[] = {
    Case{u"1E5", u"evFloat 100000"},
    Case{u"1.5", u"evFloat 1.5"},
    Case{u"007", u"evInteger 7"},
    Case{u"3000000000", u"evFloat 3000000000"},
    Case{u"1E-5", u"evError Illegal character in numeric contant \"1E\""},
    Case{u"12abc", u"evError Illegal character in numeric contant \"12abc\""},
    Case{u"1.2.3", u"evError Illegal character in numeric contant \"1.2.3\""},
    Case{u"'it''s'", u"evString it''s"},
    Case{u"'abc", u"evError Missing '"},
    Case{u"'", u"evError Missing '"},
    Case{u"(1+2", u"evError Missing )"},
    Case{u"[abc", u"evError Missing ]"},
    Case{u"#1", u"evError Error in expression : #1"},
    Case{u"()", u"evError Error in expression : "},
    Case{u"1<=", u"evError Error in expression : "},
    Case{u"IF(,1,2)", u"evError Wrong arguments for IF"},
    Case{u"customer", u"evError Unknown function : CUSTOMER"},
    Case{u"[Customer Name]", u"evError Unknown function : Customer Name"},
    Case{u"Orders.Total", u"evError Unknown function : ORDERS.TOTAL"},
    Case{u"1 < b < c", u"evError Unknown function : B < C"},
    Case{u"TRUE or(FALSE)", u"evError Unknown function : TRUE OR"},
    Case{u"SUM (1)", u"evError Unknown function : SUM "},
    Case{u"SUM(1", u"evError Unknown function : "},
    Case{u"F(,1)", u"evError Unknown function : F"},
    Case{u"notes", u"evError Invalid use of NOT"}};   // read as NOT es
// 3000000000 is past the 32-bit range and becomes a float, while 1E-5 is split at its minus like a
// subtraction, leaving "1E". Bare names are upper-cased before lookup ("customer" becomes
// CUSTOMER), but a bracketed name keeps its case and its blank.
INSTANTIATE_TEST_SUITE_P(FactorsAndNumbers, ExprLanguageTest, ::testing::ValuesIn(kFactorsAndNumbersCases));

TEST(ExprLanguage, StringsAreCutTo255Characters)
{
    const QString x300(300, u'x');
    // A 300-character literal comes back as its first 255 characters.
    EXPECT_EQ(Eval(u"'"_s + x300 + u"'"_s), u"evString "_s + QString(255, u'x'));
    // clang-format on
    const QString y200(200, u'y');
    // Concatenation is cut as well: two 200-character strings join to 400 and come back as 255.
    EXPECT_EQ(Eval(u"'"_s + y200 + u"' + '"_s + y200 + u"'"_s), u"evString "_s + QString(255, u'y'));
}

TEST(ExprLanguage, FloatTextUsesTheLocaleSeparatorButConstantsAlwaysUseAPoint)
{
    // Under German the float-to-text conversion in "1.5+'x'" gives "1,5x". The constant 0.25 is
    // still read with a point, and the result is described as 0.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Eval(u"1.5+'x'"_s), u"evString 1,5x"_s);
    EXPECT_EQ(Eval(u"0.25*2"_s), u"evFloat 0.5"_s);
    // Restores the C locale for the tests that follow in this process.
    QLocale::setDefault(QLocale::c());
}

TEST(ExprLanguage, DeepOrHugeTextsGiveAnErrorInsteadOfExhaustingTheStack)
{
    // 5000 nested parentheses must give the nesting message rather than recurse until the stack
    // runs out.
    const QString tooDeep = u"("_s.repeated(5000) + u"1"_s + u")"_s.repeated(5000);
    EXPECT_EQ(Eval(tooDeep), u"evError "_s + TRpEvaluator::NestingTooDeepMessage());
    // A chain of 20000 additions, 40001 characters, counts as nesting too, and so do 20000 leading
    // signs on the next case.
    const QString longChain = u"1+"_s.repeated(20000) + u"1"_s;
    EXPECT_EQ(Eval(longChain), u"evError "_s + TRpEvaluator::NestingTooDeepMessage());
    const QString signs = u"-"_s.repeated(20000) + u"1"_s;
    EXPECT_EQ(Eval(signs), u"evError "_s + TRpEvaluator::NestingTooDeepMessage());

    // At 40000 additions, 80001 characters, the length check answers with its own message instead
    // of the nesting one.
    EXPECT_EQ(Eval(u"1+"_s.repeated(40000) + u"1"_s), u"evError "_s + TRpEvaluator::TextTooLongMessage());

    // Texts well inside both limits still evaluate: 100 parentheses, 501 ones summed, and 50
    // nested UPPER calls.
    const QString fine = u"("_s.repeated(100) + u"1"_s + u")"_s.repeated(100);
    EXPECT_EQ(Eval(fine), u"evInteger 1"_s);
    EXPECT_EQ(Eval(u"1+"_s.repeated(500) + u"1"_s), u"evInteger 501"_s);
    EXPECT_EQ(Eval(u"UPPER("_s.repeated(50) + u"'a'"_s + u")"_s.repeated(50)), u"evString A"_s);
}

TEST(ExprEvaluator, StateAndProtocol)
{
    TRpEvaluator e;
    // Evaluate before any Compile throws ERpError.
    EXPECT_THROW(e.Evaluate(), ERpError);
    // The message is checked in a separate try, since EXPECT_THROW does not expose the exception.
    try {
        e.Evaluate();
    } catch (const ERpError& error) {
        EXPECT_EQ(error.Message(), u"Evaluator not prepared"_s);
    }
    // AccumulateRecord also needs a compiled expression.
    EXPECT_THROW(e.AccumulateRecord(), ERpError);

    e.Compile(u"1+1"_s);
    EXPECT_TRUE(e.IsCompiled());
    EXPECT_FALSE(e.ContainsAggregate());
    EXPECT_EQ(exprtest::Describe(e.Evaluate()), u"evInteger 2"_s);
    EXPECT_EQ(exprtest::Describe(e.Evaluate()), u"evInteger 2"_s); // evaluates many times

    // Compiles again without Discard. The SUM nested inside STR is still found, so
    // ContainsAggregate looks below the top node.
    e.Compile(u"'total: ' + STR(SUM(1))"_s); // recompiling discards first
    EXPECT_TRUE(e.ContainsAggregate());
    e.Discard();
    EXPECT_FALSE(e.IsCompiled());
    // After Discard the evaluator is back in its unprepared state.
    EXPECT_THROW(e.Evaluate(), ERpError);
    e.Discard(); // a second Discard is harmless
}

// The scanning rules on their own, where the text split matters more than the value.
TEST(ExprScanner, FindsTheFirstTopLevelOperatorOfEachLevel)
{
    using namespace billora::expr;
    // One row per finder call. Position -1 means no top-level operator. A word operator's match
    // starts at the blank before the word, so in "a OR b" it is " OR" at 1 with length 3, and in
    // "color or b" the "or" ending "color" is passed over for the one at 5.
    struct ScanCase {
        const char16_t* text;
        OperatorMatch (*find)(QStringView);
        qsizetype position;
        qsizetype length;
    };
    // clang-format off
    const ScanCase cases[] = {
        {u"a<>b", FindComparison, 1, 2},
        {u"a>=b", FindComparison, 1, 2},
        {u"a=b=c", FindComparison, 1, 1},
        {u"'a<b'", FindComparison, -1, 0},
        {u"[a<b]", FindComparison, -1, 0},
        {u"(a<b)", FindComparison, -1, 0},
        {u"<a", FindComparison, -1, 0},       // the first character is never an operator
        {u"a<", FindComparison, -1, 0},       // nor is the last
        {u"-a+b", FindSum, 2, 1},
        {u"a OR b", FindSum, 1, 3},
        {u"a or(b)", FindSum, -1, 0},         // the word needs a blank after it
        {u"color or b", FindSum, 5, 3},
        {u"[a-b]", FindSum, -1, 0},
        {u"'[' - 1", FindSum, 4, 1},          // a bracket inside quotes opens nothing
        {u"a and b", FindProduct, 1, 4},
        {u"a*b/c", FindProduct, 1, 1},
    };
    // clang-format on
    for (const ScanCase& c : cases) {
        const OperatorMatch m = c.find(QStringView(c.text));
        EXPECT_EQ(m.Position, c.position) << QString::fromUtf16(c.text).toStdString();
        // Length is only compared when an operator was found, so the length of 0 in the -1 rows is
        // never checked.
        if (m.Found()) {
            EXPECT_EQ(m.Length, c.length) << QString::fromUtf16(c.text).toStdString();
        }
    }
}

TEST(ExprScanner, SplitsArgumentsAtTopLevelCommas)
{
    using namespace billora::expr;
    // Commas inside quotes, parentheses or brackets do not split. The trailing comma stays on the
    // last piece rather than opening an empty one, empty text gives no pieces and a leading comma
    // gives two.
    const QString args = u"1,'a,b',(2,3),[x,y],"_s;
    QStringList pieces;
    for (const auto& [start, length] : SplitArguments(args))
        pieces.append(args.mid(start, length));
    EXPECT_EQ(pieces, (QStringList { u"1"_s, u"'a,b'"_s, u"(2,3)"_s, u"[x,y],"_s }));
    EXPECT_TRUE(SplitArguments(u"").isEmpty());
    EXPECT_EQ(SplitArguments(u",1").size(), 2);
}

// Every input the fuzzer ever crashed on is kept in fuzz/expr/crashes and must now compile,
// accumulate and evaluate to some value.
TEST(ExprFuzzRegression, ReplaysKeptInputs)
{
    // The directory comes from a build-time macro. A missing or empty directory yields no entries,
    // so the test then checks nothing.
    const QDir dir(QString::fromUtf8(BILLORA_EXPR_CRASHES_DIR));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        // Hidden files such as dotfiles are skipped.
        if (info.fileName().startsWith(u'.'))
            continue;
        QFile f(info.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
        TRpEvaluator e;
        e.Compile(QString::fromUtf8(f.readAll()));
        // The same call order as a report run: compile, reset the aggregates, accumulate one
        // record, then evaluate.
        e.ResetAggregates();
        e.AccumulateRecord();
        const TRpEvValue v = e.Evaluate();
        // Any kind up to evError in enum order passes, so an error value is an accepted outcome.
        // The test only needs the whole sequence to finish without throwing or crashing.
        EXPECT_LE(v.Kind, evError) << info.fileName().toStdString();
    }
}

} // namespace
