/*
 * Implements the report aggregates SUM, AVERAGE, MAX, MIN and COUNT as built-in evaluator
 * functions flagged with Aggregate. Accumulate folds the current argument in Args into the
 * element's running state once per record, and Apply reports that state, or an error when the
 * argument count is wrong. AVERAGE reuses SUM's AddToSum and recomputes its quotient after each
 * record, and MIN is MAX with the comparison reversed. An error value, once stored, stays until
 * ResetState.
 */
#include "report/expr/rpaggregates.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

const TRpEvFunctionTexts SumTexts { u"SUM", u"SUM(<X>)", u"Sums the numeric <X>", u"3N" };
const TRpEvFunctionTexts CountTexts { u"COUNT", u"COUNT", u"Increments for each iteration", u"3" };
const TRpEvFunctionTexts MaxTexts { u"MAX", u"MAX(<X>)", u"Returns the highest <X>", u"3V" };
const TRpEvFunctionTexts MinTexts { u"MIN", u"MIN( <V>) ", u"Returns the lowest <X>", u"3N" };
const TRpEvFunctionTexts AverageTexts { u"AVERAGE", u"AVERAGE(<X>)", u"Returns the average of numeric <X>",
    u"3N" };

using billora::IsNumeric;
using billora::NumberOf;

// An aggregate that meets a value it cannot take keeps the value's own message when the
// value is an error (a field of unknown type, say), else none.
TRpEvValue AggregateError(const TRpEvValue& offending)
{
    return TRpEvValue::Error(offending.Kind == evError ? offending.StringValue : QString());
}

// Sign of a - b for MAX and MIN: numbers numerically, strings by UTF-16 code units,
// booleans false below true; other mixes compare their text forms as the operators do.
int CompareValues(const TRpEvValue& a, const TRpEvValue& b)
{
    // Two integers compare exactly, without passing through double.
    if (a.Kind == evInteger && b.Kind == evInteger)
        return (a.IntegerValue > b.IntegerValue) - (a.IntegerValue < b.IntegerValue);
    if (IsNumeric(a) && IsNumeric(b)) {
        const double x = NumberOf(a), y = NumberOf(b);
        return (x > y) - (x < y);
    }
    if (a.Kind == evBoolean && b.Kind == evBoolean)
        return int(a.BooleanValue) - int(b.BooleanValue);
    // Mixed kinds fall back to comparing text forms, so their order is lexical rather than
    // numeric.
    const QString x = a.Kind == evString ? a.StringValue : billora::EvValueText(a);
    const QString y = b.Kind == evString ? b.StringValue : billora::EvValueText(b);
    const int c = x.compare(y, Qt::CaseSensitive);
    return (c > 0) - (c < 0);
}

} // namespace

// ---- SUM

TRpEvSumFunction::TRpEvSumFunction()
    : TRpEvSumFunction(SumTexts)
{
}

TRpEvSumFunction::TRpEvSumFunction(const TRpEvFunctionTexts& texts)
    : TRpEvBuiltinFunction(texts)
{
    Aggregate = true;
    // The reset is named by its class, so an AVERAGE under construction runs SUM's reset here; its
    // own reset follows in its constructor.
    TRpEvSumFunction::ResetState();
}

void TRpEvSumFunction::ResetState()
{
    Sum = TRpEvValue::Integer(0);
    Assigned = false;
}

void TRpEvSumFunction::AddToSum(const TRpEvValue& v)
{
    if (!Assigned) {
        Assigned = true;
        // The first value fixes the sum's kind: integer 3 gives integer 3, while a string gives an
        // error.
        Sum = IsNumeric(v) ? v : AggregateError(v);
        return;
    }
    if (Sum.Kind == evError)
        return; // stays until the next reset
    if (!IsNumeric(v)) {
        Sum = AggregateError(v);
        return;
    }
    if (Sum.Kind == evInteger && v.Kind == evInteger) {
        // Widening to 64 bits keeps the addition itself from overflowing. For example, 2147483647
        // + 1 = 2147483648 lies outside qint32 and goes on as float 2147483648.
        const qint64 total = qint64(Sum.IntegerValue) + v.IntegerValue;
        // An integer total beyond 32 bits goes on as a float rather than wrapping into a
        // wrong (often negative) total.
        if (total >= std::numeric_limits<qint32>::min() && total <= std::numeric_limits<qint32>::max())
            Sum = TRpEvValue::Integer(qint32(total));
        else
            Sum = TRpEvValue::Float(double(total));
        return;
    }
    // Once either side is a float the sum becomes float and stays so: integer 2 plus float 0.5
    // gives float 2.5.
    Sum = TRpEvValue::Float(NumberOf(Sum) + NumberOf(v));
}

void TRpEvSumFunction::Accumulate()
{
    // A wrong argument count accumulates nothing; Apply reports it as an error.
    if (Args.size() == 1)
        AddToSum(Args[0]);
}

void TRpEvSumFunction::Apply(TRpEvValue& Value)
{
    if (Args.size() != 1)
        Value = TRpEvValue::Error();
    else
        Value = Assigned ? Sum : TRpEvValue::Integer(0);
}

// ---- AVERAGE

TRpEvAverageFunction::TRpEvAverageFunction()
    : TRpEvSumFunction(AverageTexts)
{
    TRpEvAverageFunction::ResetState();
}

void TRpEvAverageFunction::ResetState()
{
    TRpEvSumFunction::ResetState();
    Count = 0;
    Average = TRpEvValue::Float(0.0);
}

void TRpEvAverageFunction::Accumulate()
{
    if (Args.size() != 1)
        return;
    AddToSum(Args[0]);
    // Count includes records whose value made the sum an error.
    ++Count;
    // Dividing here keeps Average current, so Apply only reads it. For example, a sum of 7 over a
    // count of 2 gives float 3.5.
    if (Sum.Kind == evError)
        Average = Sum;
    else
        Average = TRpEvValue::Float(NumberOf(Sum) / Count);
}

void TRpEvAverageFunction::Apply(TRpEvValue& Value)
{
    Value = Args.size() == 1 ? Average : TRpEvValue::Error();
}

// ---- MAX and MIN

TRpEvMaxFunction::TRpEvMaxFunction()
    : TRpEvMaxFunction(MaxTexts, true)
{
}

TRpEvMaxFunction::TRpEvMaxFunction(const TRpEvFunctionTexts& texts, bool keepGreater)
    : TRpEvBuiltinFunction(texts)
    , KeepGreater(keepGreater)
{
    Aggregate = true;
    TRpEvMaxFunction::ResetState();
}

void TRpEvMaxFunction::ResetState()
{
    Stored = TRpEvValue::Integer(0);
    Assigned = false;
}

void TRpEvMaxFunction::Accumulate()
{
    if (Args.size() != 1)
        return;
    const TRpEvValue& v = Args[0];
    if (!Assigned) {
        // The first value is stored whatever its kind; if it is an error, the check below keeps
        // it.
        Stored = v;
        Assigned = true;
        return;
    }
    if (Stored.Kind == evError)
        return; // a stored error stays
    // An error arriving later replaces the stored value and then stays.
    if (v.Kind == evError) {
        Stored = v;
        return;
    }
    const int c = CompareValues(v, Stored);
    // Equal values keep the one stored first, since a comparison of 0 never replaces it.
    if (KeepGreater ? c > 0 : c < 0)
        Stored = v;
}

void TRpEvMaxFunction::Apply(TRpEvValue& Value)
{
    if (Args.size() != 1)
        Value = TRpEvValue::Error();
    else
        Value = Assigned ? Stored : TRpEvValue::Integer(0);
}

TRpEvMinFunction::TRpEvMinFunction()
    : TRpEvMaxFunction(MinTexts, false)
{
}

// ---- COUNT

TRpEvCountFunction::TRpEvCountFunction()
    : TRpEvBuiltinFunction(CountTexts)
{
    // Counter starts at 0 from its initializer, so no reset is needed here.
    Aggregate = true;
}

void TRpEvCountFunction::ResetState()
{
    Counter = 0;
}

void TRpEvCountFunction::Accumulate()
{
    // COUNT advances only when called without arguments; Apply reports any arguments as an error.
    if (Args.empty())
        ++Counter;
}

void TRpEvCountFunction::Apply(TRpEvValue& Value)
{
    if (!Args.empty())
        Value = TRpEvValue::Error(u"COUNT - Too many arguments"_s);
    else
        Value = TRpEvValue::Integer(Counter);
}
