/*
 * Computes the elements of a prefix-order sequence: an element pulls each operand by taking the
 * next element and computing it, and that element pulls its own operands in turn, so one call
 * consumes exactly one complete sub-expression. Operators take two operands, NOT takes one, and
 * functions take everything up to the argument-end marker.
 */
#include "report/expr/rpevelement.h"

#include "report/expr/rpevfunction.h"
#include "report/expr/rpfifo.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Computes the next complete operand; an exhausted sequence (never produced by the
// compiler) gives an error rather than a crash.
void ComputeNext(TRpFiFo& sequence, TRpEvValue& value)
{
    if (TRpEvElement* e = sequence.Next())
        e->Compute(sequence, value);
    else
        value = TRpEvValue::Error();
}
} // namespace

void TRpEvElementOperator::Compute(TRpFiFo& Sequence, TRpEvValue& Value)
{
    TRpEvValue left, right;
    // Left must be computed first, because it consumes its whole sub-sequence and leaves the
    // sequence at the right operand; for 1+2*3, stored as + 1 * 2 3, left takes 1 and right takes
    // * with 2 and 3.
    ComputeNext(Sequence, left);
    ComputeNext(Sequence, right);
    Value = billora::ApplyEvOperator(Operator, std::move(left), std::move(right));
}

void TRpEvElementNot::Compute(TRpFiFo& Sequence, TRpEvValue& Value)
{
    TRpEvValue operand;
    ComputeNext(Sequence, operand);
    if (operand.Kind == evBoolean)
        Value = TRpEvValue::Boolean(!operand.BooleanValue);
    else
        Value = TRpEvValue::Error(u"Invalid use of NOT"_s);
}

void TRpEvElementConstant::Compute(TRpFiFo&, TRpEvValue& result)
{
    result = Value;
}

void TRpEvElementString::Compute(TRpFiFo&, TRpEvValue& Value)
{
    Value = TRpEvValue::String(Text);
}

void TRpEvElementError::Compute(TRpFiFo&, TRpEvValue& Value)
{
    Value = TRpEvValue::Error(Message);
}

void TRpEvElementArgumentEnd::Compute(TRpFiFo&, TRpEvValue& Value)
{
    Value = TRpEvValue::Error();
}

void TRpEvElementFunction::Compute(TRpFiFo& Sequence, TRpEvValue& Value)
{
    Args.clear();
    // Each pass yields one whole argument; the marker is consumed but not computed, so the
    // enclosing element resumes right after the call.
    while (TRpEvElement* e = Sequence.Next()) {
        if (dynamic_cast<TRpEvElementArgumentEnd*>(e))
            break;
        TRpEvValue v;
        e->Compute(Sequence, v);
        Args.push_back(std::move(v));
    }
    if (Sequence.Aggregating)
        Accumulate();
    Apply(Value);
    Args.clear();
}

void TRpEvElementFunction::Apply(TRpEvValue& Value)
{
    Value = TRpEvValue::Error();
}

QString TRpEvElementFunction::FunctionName() const
{
    return QString();
}

QString TRpEvElementFunction::FunctionDescription() const
{
    return FunctionName();
}

QString TRpEvElementFunction::FunctionVendor() const
{
    return u"Billora report engine, built-in function"_s;
}

QString TRpEvElementFunction::ArgumentCodes() const
{
    return QString();
}
