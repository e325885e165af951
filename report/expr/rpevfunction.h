#pragma once
// TRpEvElementFunction: base of every library function.  Compute pulls and computes all
// argument sub-sequences up to the TRpEvElementArgumentEnd, calls Accumulate while the
// sequence aggregates, then Apply for the result.  Descendants check the argument count and
// kinds in Apply before they read an argument, and never throw.

#include "report/expr/rpevelement.h"

#include <memory>
#include <vector>

class TRpEvElementFunction : public TRpEvElement {
public:
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override;

    virtual void Accumulate() { }
    virtual void Apply(TRpEvValue& Value); // base: evError with no message
    virtual QString FunctionName() const; // base: empty
    // Syntax and explanation joined by "|"; the base gives its name.
    virtual QString FunctionDescription() const;
    virtual QString FunctionVendor() const; // the credit text every built-in carries
    // Category digit, then one letter per argument (N numeric, S text, B logical, V any).
    virtual QString ArgumentCodes() const;

    // Arguments of the call being computed (valid inside Accumulate and Apply).
    const std::vector<TRpEvValue>& Arguments() const { return Args; }

protected:
    std::vector<TRpEvValue> Args;
};

// The "class" of a function element: makes a new instance for each call site.
using TRpEvElementClass = std::unique_ptr<TRpEvElementFunction> (*)();

template <typename T> std::unique_ptr<TRpEvElementFunction> RpEvElementClassOf()
{
    return std::make_unique<T>();
}
