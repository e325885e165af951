#pragma once
// Elements of a compiled expression.  A compiled expression is a flat sequence (TRpFiFo) in
// prefix order; each element computes its value by pulling the operand elements it needs
// from the sequence.  Elements are owned by the sequence they sit in.

#include "report/expr/rpevoperator.h"
#include "report/expr/rpevvalue.h"

class TRpFiFo;

class TRpEvElement {
public:
    TRpEvElement() = default;
    TRpEvElement(const TRpEvElement&) = delete;
    TRpEvElement& operator=(const TRpEvElement&) = delete;
    virtual ~TRpEvElement() = default;

    // Produces this element's value, pulling operands from Sequence.  Never throws for bad
    // expressions or data: failures are evError values.
    virtual void Compute(TRpFiFo& Sequence, TRpEvValue& Value) = 0;
    // Forgets accumulated state (aggregates override it).
    virtual void ResetState() { }

    // True for the aggregate functions.
    bool IsAggregate() const { return Aggregate; }

protected:
    bool Aggregate = false;
};

// A binary operator: computes the next complete operand (left), then the one after (right).
class TRpEvElementOperator final : public TRpEvElement {
public:
    explicit TRpEvElementOperator(TRpEvOperator op)
        : Operator(op)
    {
    }
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override;
    TRpEvOperator Operator;
};

// NOT: negates a boolean operand; any other operand gives "Invalid use of NOT".
class TRpEvElementNot final : public TRpEvElement {
public:
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override;
};

// A numeric constant as compiled; SetElementValue of an environment may store any value.
class TRpEvElementConstant final : public TRpEvElement {
public:
    explicit TRpEvElementConstant(TRpEvValue value)
        : Value(std::move(value))
    {
    }
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override;
    TRpEvValue Value;
};

// A quoted string, taken literally; the value is cut to 255 characters when made.
class TRpEvElementString final : public TRpEvElement {
public:
    explicit TRpEvElementString(QString text)
        : Text(std::move(text))
    {
    }
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override;
    QString Text;
};

// A compile error, surfacing as an evError value with its message.
class TRpEvElementError final : public TRpEvElement {
public:
    explicit TRpEvElementError(QString message)
        : Message(std::move(message))
    {
    }
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override;
    QString Message;
};

// Marks the end of a function's argument list; functions stop pulling at it.
class TRpEvElementArgumentEnd final : public TRpEvElement {
public:
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override; // never meant to run: evError
};
