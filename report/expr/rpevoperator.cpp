/*
 * Applies a binary operator to two evaluator values. An error operand is returned unchanged, the
 * left one first; an integer paired with a float becomes a float, and any other pair of differing
 * kinds is turned into two texts. The result is then chosen by kind: integers wrap and divide into
 * floats, floats reject OR and AND, strings only concatenate and compare, and booleans allow only
 * =, <>, OR and AND.
 */
#include "report/expr/rpevoperator.h"

using namespace Qt::Literals::StringLiterals;

namespace billora {

QString EvOperatorText(TRpEvOperator op)
{
    // The table is indexed by the operator's value, so its order must follow the enumeration.
    static const char16_t* const texts[]
        = { u"<", u"<=", u">", u">=", u"=", u"<>", u"+", u"-", u"OR", u"*", u"/", u"AND" };
    return QString::fromUtf16(texts[op]);
}

namespace {

bool IsComparison(TRpEvOperator op)
{
    // Covers only the four ordering operators; = and <> come after opGreaterEqual in the order.
    return op <= opGreaterEqual;
}

template <typename T> bool Compare(TRpEvOperator op, const T& a, const T& b)
{
    switch (op) {
    case opLess:
        return a < b;
    case opLessEqual:
        return a <= b;
    case opGreater:
        return a > b;
    case opGreaterEqual:
        return a >= b;
    case opEqual:
        return a == b;
    default:
        // The default case is opUnequal; only the six comparison operators arrive here.
        return a != b;
    }
}

TRpEvValue NotCompatible(TRpEvOperator op, const QString& kindWord)
{
    return TRpEvValue::Error(
        u"Operator %1 is not compatible with %2 expressions"_s.arg(EvOperatorText(op), kindWord));
}

TRpEvValue Cannot(TRpEvOperator op, const QString& kindWord)
{
    QString verb;
    switch (op) {
    case opPlus:
        verb = u"add"_s;
        break;
    case opMinus:
        verb = u"subtract"_s;
        break;
    case opMultiply:
        verb = u"multiply"_s;
        break;
    default:
        verb = u"divide"_s;
        break;
    }
    return TRpEvValue::Error(u"Cannot %1 %2 expressions"_s.arg(verb, kindWord));
}

TRpEvValue Integers(TRpEvOperator op, qint32 a, qint32 b)
{
    // Wrapping arithmetic through unsigned values: defined behaviour, same bits.
    const quint32 ua = quint32(a), ub = quint32(b);
    switch (op) {
    case opPlus:
        // 2147483647 + 1 wraps around to -2147483648.
        return TRpEvValue::Integer(qint32(ua + ub));
    case opMinus:
        return TRpEvValue::Integer(qint32(ua - ub));
    case opMultiply:
        return TRpEvValue::Integer(qint32(ua * ub));
    case opDivide:
        if (b == 0)
            return TRpEvValue::Error(u"Cannot divide by 0"_s);
        // Integer division always gives a float: 7 / 2 gives 3.5.
        return TRpEvValue::Float(double(a) / double(b));
    case opOr:
        // On integers, OR and AND work bitwise: 6 OR 3 gives 7, and 6 AND 3 gives 2.
        return TRpEvValue::Integer(a | b);
    case opAnd:
        return TRpEvValue::Integer(a & b);
    default:
        return TRpEvValue::Boolean(Compare(op, a, b));
    }
}

TRpEvValue Floats(TRpEvOperator op, double a, double b)
{
    switch (op) {
    case opPlus:
        return TRpEvValue::Float(a + b);
    case opMinus:
        return TRpEvValue::Float(a - b);
    case opMultiply:
        return TRpEvValue::Float(a * b);
    case opDivide:
        // -0.0 compares equal to 0.0, so it is rejected as well.
        if (b == 0.0)
            return TRpEvValue::Error(u"Cannot divide by 0"_s);
        return TRpEvValue::Float(a / b);
    case opOr:
    case opAnd:
        return NotCompatible(op, u"numeric"_s);
    default:
        return TRpEvValue::Boolean(Compare(op, a, b));
    }
}

TRpEvValue Strings(TRpEvOperator op, const QString& a, const QString& b)
{
    switch (op) {
    case opPlus:
        return TRpEvValue::String(a + b);
    case opMinus:
    case opMultiply:
    case opDivide:
        return Cannot(op, u"string"_s);
    case opOr:
    case opAnd:
        return NotCompatible(op, u"string"_s);
    default:
        // QString's operators compare UTF-16 code units: ordinal and case-sensitive.
        return TRpEvValue::Boolean(Compare(op, a, b));
    }
}

TRpEvValue Booleans(TRpEvOperator op, bool a, bool b)
{
    // TRUE < FALSE gives "Operator < is not compatible with boolean expressions".
    if (IsComparison(op))
        return NotCompatible(op, u"boolean"_s);
    switch (op) {
    case opEqual:
        return TRpEvValue::Boolean(a == b);
    case opUnequal:
        return TRpEvValue::Boolean(a != b);
    case opOr:
        return TRpEvValue::Boolean(a || b);
    case opAnd:
        return TRpEvValue::Boolean(a && b);
    default:
        // Arithmetic lands here, for example TRUE + FALSE gives "Cannot add boolean expressions".
        return Cannot(op, u"boolean"_s);
    }
}

} // namespace

TRpEvValue ApplyEvOperator(TRpEvOperator op, TRpEvValue left, TRpEvValue right, const QLocale& locale)
{
    // When both sides are errors, the left error is the one returned.
    if (left.Kind == evError)
        return left;
    if (right.Kind == evError)
        return right;
    if (left.Kind != right.Kind) {
        // 1 + 2.5 promotes 1 to 1.0 and gives the float 3.5.
        if (left.Kind == evInteger && right.Kind == evFloat) {
            left = TRpEvValue::Float(left.IntegerValue);
        } else if (left.Kind == evFloat && right.Kind == evInteger) {
            right = TRpEvValue::Float(right.IntegerValue);
        } else {
            // Every other mix, for instance a string and a number, is converted to text with the
            // locale, so + concatenates the two texts and comparisons compare them as strings.
            left = TRpEvValue::String(EvValueText(left, locale));
            right = TRpEvValue::String(EvValueText(right, locale));
        }
    }
    switch (left.Kind) {
    case evInteger:
        return Integers(op, left.IntegerValue, right.IntegerValue);
    case evFloat:
        return Floats(op, left.FloatValue, right.FloatValue);
    case evString:
        return Strings(op, left.StringValue, right.StringValue);
    case evBoolean:
        return Booleans(op, left.BooleanValue, right.BooleanValue);
    case evError:
        break;
    }
    return left;
}

} // namespace billora
