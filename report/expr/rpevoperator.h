#pragma once
// The binary operators of report expressions as a pure function: bring both operands to a
// common kind, then apply.  Never throws; every failure is an evError value.

#include "report/expr/rpevvalue.h"

// Operator codes in their fixed order (0 to 11).
enum TRpEvOperator : quint8 {
    opLess,
    opLessEqual,
    opGreater,
    opGreaterEqual,
    opEqual,
    opUnequal,
    opPlus,
    opMinus,
    opOr,
    opMultiply,
    opDivide,
    opAnd
};

namespace billora {

// Left op Right.  Errors win (the left one when both are errors); integer with float
// becomes float; any other mix of kinds compares or joins the text forms (EvValueText with
// `locale`).  Integer +, -, * wrap at 32 bits; / always gives a float.
TRpEvValue ApplyEvOperator(
    TRpEvOperator op, TRpEvValue left, TRpEvValue right, const QLocale& locale = QLocale());

// "<", "<=", ">", ">=", "=", "<>", "+", "-", "OR", "*", "/", "AND".
QString EvOperatorText(TRpEvOperator op);

} // namespace billora
