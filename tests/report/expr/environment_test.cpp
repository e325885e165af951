// Named-expression environments: lookups, activation, publishing run-time values, the
// recursion guard and the program-wide environment.

#include "exprtest.h"

#include "report/expr/rpevenvironment.h"

#include <QDate>
#include <QGuiApplication>
#include <gtest/gtest.h>

using exprtest::Describe;
using exprtest::Eval;
using namespace Qt::Literals::StringLiterals;

namespace {

// A report-like environment, active for the test's lifetime.
class ExprEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    // Activation is counted, so deactivating until inactive undoes any number of Activate calls a
    // test made.
    void TearDown() override
    {
        while (env.Active())
            env.Deactivate();
    }
    // No cursors are given, so names resolve against env and the global environment only.
    QString EvalHere(const QString& text) { return Eval(text, nullptr, &env); }
    TRpEvEnvironment env;
};

TEST_F(ExprEnvironmentTest, EntriesNameEachOtherAndLocalWinsOverGlobal)
{
    env.AddFunction(u"Rate"_s, u"2"_s);
    // Names match in any case: DOUBLE reads RATE as 2, so double + 1 = 2 * 3 + 1 = 7.
    env.AddFunction(u"Double"_s, u"RATE * 3"_s);
    // The global environment has an AppName too; this local entry hides it.
    env.AddFunction(u"AppName"_s, u"'local'"_s);
    env.AddFunction(u"Unit-Price"_s, u"5"_s);
    env.AddFunction(u"Orders.Total"_s, u"7"_s);
    env.AddFunction(u"Date"_s, u"9"_s);
    env.Activate();

    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    // clang-format off
    const Case cases[] = {
        {u"double + 1", u"evInteger 7"},
        {u"AppName", u"evString local"},
        {u"[Unit-Price] - [Unit-Price]", u"evInteger 0"},   // brackets keep their minus
        {u"Orders.Total", u"evInteger 7"},                  // no cursors: a dotted name is an entry
        {u"[date]", u"evInteger 9"},                         // brackets reach the entry ...
        {u"TYPEOF(DATE)", u"evString STRING"},               // ... a bare name is the function
        {u"missing", u"evError Unknown function : MISSING"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(EvalHere(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(ExprEnvironmentTest, CyclesEndInRecursiveCallsNotAllowed)
{
    // Self reaches itself directly and Ping reaches itself through Pong; both end in the same
    // error value instead of endless evaluation.
    env.AddFunction(u"Self"_s, u"Self + 1"_s);
    env.AddFunction(u"Ping"_s, u"Pong"_s);
    env.AddFunction(u"Pong"_s, u"Ping"_s);
    env.Activate();
    EXPECT_EQ(EvalHere(u"Self"_s), u"evError Recursive calls not allowed"_s);
    EXPECT_EQ(EvalHere(u"Ping"_s), u"evError Recursive calls not allowed"_s);
    // The guard is released after each evaluation.
    EXPECT_EQ(EvalHere(u"Ping"_s), u"evError Recursive calls not allowed"_s);
}

TEST_F(ExprEnvironmentTest, PublishesRunTimeValuesThroughFirstElements)
{
    // These entries stand in for values the report publishes while it runs.
    env.AddFunction(u"PAGENUMBER"_s, u"0"_s);
    env.AddFunction(u"COLUMNNUMBER"_s, u"0"_s);
    env.AddFunction(u"REPORTTITLE"_s, u"''"_s);
    EXPECT_EQ(env.FirstElementOf(u"PAGENUMBER"_s), nullptr); // not compiled while inactive
    env.Activate();

    TRpEvaluator pageText;
    pageText.SetLocalEnvironment(&env);
    pageText.Compile(u"'Page ' + STR(PageNumber) + ' of ' + ReportTitle"_s);

    // Lookup by name ignores case.
    TRpEvElement* page = env.FirstElementOf(u"pagenumber"_s);
    TRpEvElement* title = env.FirstElementOf(u"REPORTTITLE"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(title, nullptr);
    TRpEvEnvironment::SetIntegerElement(page, 3);
    TRpEvEnvironment::SetStringElement(title, u"Invoice"_s);
    EXPECT_EQ(Describe(pageText.Evaluate()), u"evString Page 3 of Invoice"_s);

    // Each setter only touches the element kind it is meant for.
    TRpEvEnvironment::SetIntegerElement(title, 5);
    TRpEvEnvironment::SetStringElement(page, u"x"_s);
    TRpEvEnvironment::SetElementValue(title, TRpEvValue::Integer(1));
    // None of the three mismatched writes took effect.
    EXPECT_EQ(Describe(pageText.Evaluate()), u"evString Page 3 of Invoice"_s);
    // With matching kinds, SetElementValue updates both elements.
    TRpEvEnvironment::SetElementValue(page, TRpEvValue::Integer(12));
    TRpEvEnvironment::SetElementValue(title, TRpEvValue::String(u"Copy"_s));
    EXPECT_EQ(Describe(pageText.Evaluate()), u"evString Page 12 of Copy"_s);
}

TEST_F(ExprEnvironmentTest, AddDeleteAndEvaluateByName)
{
    env.AddFunction(u"Tax"_s, u"16"_s);
    env.AddFunction(u"TAX"_s, u"99"_s); // an existing entry stays as it was
    EXPECT_EQ(env.Count(), 1);
    // Names are stored in upper case.
    EXPECT_EQ(env.Names(), QStringList { u"TAX"_s });

    TRpEvValue v;
    env.EvaluateFunction(u"tax"_s, v);
    EXPECT_EQ(Describe(v), u"evError Evaluator not prepared"_s); // inactive: a value, not a throw
    env.Activate();
    env.EvaluateFunction(u"tax"_s, v);
    EXPECT_EQ(Describe(v), u"evInteger 16"_s);
    // An unknown name gives an error whose message is empty.
    env.EvaluateFunction(u"absent"_s, v);
    EXPECT_EQ(Describe(v), u"evError "_s);

    env.AddFunction(u"Later"_s, u"Tax + 1"_s); // compiled at once while active
    env.EvaluateFunction(u"LATER"_s, v);
    EXPECT_EQ(Describe(v), u"evInteger 17"_s);

    // An expression compiled against an entry that is deleted afterwards reads an error.
    TRpEvaluator e;
    e.SetLocalEnvironment(&env);
    e.Compile(u"Later * 2"_s);
    EXPECT_EQ(Describe(e.Evaluate()), u"evInteger 34"_s);
    // Deleting LATER leaves only TAX, and e, compiled while LATER existed, now reads it as an
    // unknown function.
    env.DeleteFunction(u"later"_s);
    EXPECT_EQ(Describe(e.Evaluate()), u"evError Unknown function : LATER"_s);
    EXPECT_EQ(env.Count(), 1);
}

TEST_F(ExprEnvironmentTest, ActivationCountsAndDiscardsAtZero)
{
    env.AddFunction(u"A"_s, u"1"_s);
    env.Activate();
    env.Activate();
    // Two Activates and one Deactivate leave the count at 1, so the compiled elements stay.
    env.Deactivate();
    EXPECT_TRUE(env.Active());
    EXPECT_NE(env.FirstElementOf(u"A"_s), nullptr);
    // Reaching zero discards the compiled elements, so FirstElementOf finds nothing again.
    env.Deactivate();
    EXPECT_FALSE(env.Active());
    EXPECT_EQ(env.FirstElementOf(u"A"_s), nullptr);
    env.Deactivate(); // below zero is ignored
    EXPECT_EQ(env.ActivationCount(), 0);
}

TEST_F(ExprEnvironmentTest, NamesAndDataRoundTrip)
{
    // SetNames upper-cases the names and SetData gives each name its expression by position, so
    // SECOND = FIRST + 1 = 2.
    env.SetNames({ u"first"_s, u"Second"_s });
    env.SetData({ u"1"_s, u"FIRST + 1"_s });
    EXPECT_EQ(env.Names(), (QStringList { u"FIRST"_s, u"SECOND"_s }));
    EXPECT_EQ(env.Data(), (QStringList { u"1"_s, u"FIRST + 1"_s }));
    env.Activate();
    EXPECT_EQ(EvalHere(u"second"_s), u"evInteger 2"_s);
}

TEST(ExprGlobalEnvironment, HoldsStartEntriesAndCountsCompiledEvaluators)
{
    QLocale::setDefault(QLocale::c());
    // With no local environment, AppName, AppStartDate and AppStartTime come from the global
    // environment.
    EXPECT_EQ(Eval(u"AppName"_s), u"evString "_s + QGuiApplication::applicationDisplayName());
    EXPECT_EQ(Eval(u"AppStartDate"_s), u"evString "_s + billora::LocaleDateText(QDate::currentDate()));
    EXPECT_EQ(Eval(u"TYPEOF(AppStartTime)"_s), u"evString STRING"_s);

    TRpEvEnvironment& global = GlobalEnvironment();
    const int before = global.ActivationCount();
    {
        // Each compiled evaluator keeps the global environment active once; leaving the scope
        // destroys both, and the count returns to where it started.
        TRpEvaluator a, b;
        a.Compile(u"1"_s);
        b.Compile(u"2"_s);
        a.Compile(u"3"_s); // recompiling does not count twice
        EXPECT_EQ(global.ActivationCount(), before + 2);
    }
    EXPECT_EQ(global.ActivationCount(), before);
}

} // namespace
