// Compiles and evaluates arbitrary text: the compiler and evaluator must never crash, hang
// or allocate without bound, whatever the input.  The input is UTF-8 text; evaluation runs
// twice, once plain and once accumulating, and against a small environment whose entries
// name each other so the wrapper and recursion paths are reached too.

#include "report/expr/rpevaluator.h"
#include "report/expr/rpevenvironment.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TRpEvEnvironment* env = [] {
        auto* e = new TRpEvEnvironment();
        e->AddFunction(QStringLiteral("PAGENUMBER"), QStringLiteral("0"));
        e->AddFunction(QStringLiteral("A"), QStringLiteral("B + 1"));
        e->AddFunction(QStringLiteral("B"), QStringLiteral("A * 2"));
        e->AddFunction(QStringLiteral("T"), QStringLiteral("'title'"));
        e->Activate();
        return e;
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TRpEvaluator evaluator;
    evaluator.SetLocalEnvironment(env);
    evaluator.Compile(text);
    evaluator.ResetAggregates();
    evaluator.AccumulateRecord();
    TRpEvValue value;
    evaluator.Evaluate(value);
    (void)evaluator.ContainsAggregate();
    evaluator.Discard();
    return 0;
}
