// The aggregation protocol and the five aggregates.  Records are simulated by an
// environment entry whose value the test sets before each AccumulateRecord, the way the
// report publishes page numbers; field-driven aggregates are in fields_test.cpp.

#include "exprtest.h"

#include "report/expr/rpevenvironment.h"

#include <gtest/gtest.h>
#include <vector>

using exprtest::Describe;
using namespace Qt::Literals::StringLiterals;

namespace {

class ExprAggregateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        // V stands for the current record, and its element is overwritten before each
        // AccumulateRecord; S wraps SUM in a named entry for the last case of RunningResults.
        env.AddFunction(u"V"_s, u"0"_s);
        env.AddFunction(u"S"_s, u"SUM(V)"_s);
        env.Activate();
        // Looked up only after Activate, because an inactive environment hands back no element.
        record = env.FirstElementOf(u"V"_s);
    }
    // Balances the single Activate of SetUp.
    void TearDown() override { env.Deactivate(); }

    // Compiles, resets, accumulates one record per value, evaluates.
    QString Run(const QString& expression, const std::vector<TRpEvValue>& values)
    {
        e.SetLocalEnvironment(&env);
        e.Compile(expression);
        // Totals are cleared before the first record, and Evaluate afterwards reads them without
        // adding, so the same e serves case after case.
        e.ResetAggregates();
        for (const TRpEvValue& v : values) {
            // The record's value is published first, so AccumulateRecord reads V as v.
            TRpEvEnvironment::SetElementValue(record, v);
            e.AccumulateRecord();
        }
        return Describe(e.Evaluate());
    }

    TRpEvEnvironment env;
    TRpEvElement* record = nullptr;
    TRpEvaluator e;
};

// Short makers for the value lists of the case tables.
TRpEvValue I(qint32 v)
{
    return TRpEvValue::Integer(v);
}
TRpEvValue F(double v)
{
    return TRpEvValue::Float(v);
}
TRpEvValue S(const char16_t* v)
{
    return TRpEvValue::String(QString::fromUtf16(v));
}
TRpEvValue B(bool v)
{
    return TRpEvValue::Boolean(v);
}

// Worked totals: 1 + 2 + 3 = 6; an integer meeting a float turns the sum into a float (1 + 2.5 =
// 3.5); SUM(V) + SUM(V * 2) over 1 and 2 is 3 + 6 = 9. COUNT counts records whatever their values,
// and an average over no records is a float 0.
TEST_F(ExprAggregateTest, RunningResults)
{
    struct Case {
        const char16_t* expression;
        std::vector<TRpEvValue> values;
        const char16_t* expected;
    };
    // clang-format off
    const Case cases[] = {
        {u"SUM(V)", {}, u"evInteger 0"},
        {u"SUM(V)", {I(1), I(2), I(3)}, u"evInteger 6"},
        {u"SUM(V)", {I(1), F(2.5)}, u"evFloat 3.5"},
        {u"SUM(V)", {F(0.5), I(2)}, u"evFloat 2.5"},
        {u"SUM(V)", {I(2147483647), I(1)}, u"evFloat 2147483648"},  // no wrap to a negative total
        {u"SUM(V)", {S(u"x"), I(1)}, u"evError "},
        {u"SUM(V)", {I(1), B(true), I(2)}, u"evError "},            // stays an error
        {u"SUM(V)", {I(1), TRpEvValue::Error(u"bad field"_s)}, u"evError bad field"},
        {u"SUM(V, 1)", {I(1)}, u"evError "},
        {u"SUM()", {I(1)}, u"evError "},
        {u"AVERAGE(V)", {}, u"evFloat 0"},
        {u"AVERAGE(V)", {I(1), I(2)}, u"evFloat 1.5"},
        {u"AVERAGE(V)", {I(1), S(u"x")}, u"evError "},
        {u"MAX(V)", {S(u"x"), S(u"a"), S(u"y")}, u"evString y"},
        {u"MIN(V)", {S(u"b"), S(u"B"), S(u"a")}, u"evString B"},    // ordinal: upper case first
        {u"MIN(V)", {B(true), B(false)}, u"evBoolean False"},
        {u"MAX(V)", {I(3), I(10), I(2)}, u"evInteger 10"},
        {u"MIN(V)", {I(3), I(10), I(2)}, u"evInteger 2"},
        {u"MAX(V)", {I(3), F(3.5)}, u"evFloat 3.5"},
        {u"MAX(V)", {}, u"evInteger 0"},
        {u"MAX(V)", {TRpEvValue::Error(u"e"_s), I(5)}, u"evError e"},
        {u"COUNT", {I(0), I(0), I(0)}, u"evInteger 3"},
        {u"SUM(V) + SUM(V * 2)", {I(1), I(2)}, u"evInteger 9"},     // each call accumulates alone
        {u"S", {I(1), I(2)}, u"evInteger 0"},                        // a named SUM is not driven
    };
    // clang-format on
    for (const Case& c : cases) {
        // A failure names the expression and how many records it was given.
        EXPECT_EQ(Run(QString::fromUtf16(c.expression), c.values), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.expression).toStdString() << " over " << c.values.size() << " records";
    }
}

// 4 + 6 = 10 over 2 records; evaluating again leaves that unchanged, resetting brings both to 0,
// and one more record of 7 gives a total of 7 in 1.
TEST_F(ExprAggregateTest, EvaluateReadsWithoutAddingAndResetStartsOver)
{
    EXPECT_EQ(
        Run(u"'total ' + STR(SUM(V)) + ' in ' + STR(COUNT)"_s, { I(4), I(6) }), u"evString total 10 in 2"_s);
    EXPECT_EQ(Describe(e.Evaluate()), u"evString total 10 in 2"_s);
    EXPECT_TRUE(e.ContainsAggregate());
    e.ResetAggregates();
    EXPECT_EQ(Describe(e.Evaluate()), u"evString total 0 in 0"_s);
    TRpEvEnvironment::SetElementValue(record, I(7));
    e.AccumulateRecord();
    EXPECT_EQ(Describe(e.Evaluate()), u"evString total 7 in 1"_s);
}

} // namespace
