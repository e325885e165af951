#pragma once
// The aggregate functions.  Their running state lives in the element, from ResetState to the
// next ResetState (or until the expression is discarded); Accumulate runs only while the
// sequence aggregates (TRpEvaluator::AccumulateRecord), Apply reports the running result.

#include "report/expr/rpfunctions.h"

// SUM(<X>): integer sum of integers, float sum once a float takes part; a non-numeric value
// makes the result an error until the next reset.  Nothing accumulated gives evInteger 0.
class TRpEvSumFunction : public TRpEvBuiltinFunction {
public:
    TRpEvSumFunction();
    void Accumulate() override;
    void Apply(TRpEvValue& Value) override;
    void ResetState() override;

protected:
    explicit TRpEvSumFunction(const TRpEvFunctionTexts& texts);
    // Adds one value to the running sum.
    void AddToSum(const TRpEvValue& v);

    TRpEvValue Sum;
    bool Assigned = false;
};

// AVERAGE(<X>): the sum divided by the record count, as evFloat (float 0 after a reset).
class TRpEvAverageFunction final : public TRpEvSumFunction {
public:
    TRpEvAverageFunction();
    void Accumulate() override;
    void Apply(TRpEvValue& Value) override;
    void ResetState() override;

private:
    TRpEvValue Average;
    qint32 Count = 0;
};

// MAX(<X>) and MIN(<X>): the first value is kept, later ones replace it when greater
// (smaller).  Nothing accumulated gives evInteger 0.
class TRpEvMaxFunction : public TRpEvBuiltinFunction {
public:
    TRpEvMaxFunction();
    void Accumulate() override;
    void Apply(TRpEvValue& Value) override;
    void ResetState() override;

protected:
    TRpEvMaxFunction(const TRpEvFunctionTexts& texts, bool keepGreater);

private:
    TRpEvValue Stored;
    bool Assigned = false;
    bool KeepGreater = true;
};

class TRpEvMinFunction final : public TRpEvMaxFunction {
public:
    TRpEvMinFunction();
};

// COUNT: grows by one for each accumulated record.
class TRpEvCountFunction final : public TRpEvBuiltinFunction {
public:
    TRpEvCountFunction();
    void Accumulate() override;
    void Apply(TRpEvValue& Value) override;
    void ResetState() override;

private:
    qint32 Counter = 0;
};
