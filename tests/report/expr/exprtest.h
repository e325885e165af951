#pragma once
// Helpers shared by the expression tests: values are compared through one text,
// "KIND VALUE", the same form the eval tool prints.

#include "report/expr/rpevaluator.h"
#include "report/expr/rpevvalue.h"

#include <QString>
#include <ostream>

namespace exprtest {

inline QString KindText(TRpEvKind k)
{
    static const char* const names[] = { "evInteger", "evFloat", "evString", "evBoolean", "evError" };
    return QString::fromLatin1(names[k]);
}

// "evFloat 3.5", "evBoolean True", "evError Cannot divide by 0" ...
inline QString Describe(const TRpEvValue& v)
{
    QString value;
    switch (v.Kind) {
    case evInteger:
        value = QString::number(v.IntegerValue);
        break;
    case evFloat:
        value = billora::FormatGeneral15(v.FloatValue);
        break;
    case evBoolean:
        value = v.BooleanValue ? QStringLiteral("True") : QStringLiteral("False");
        break;
    default:
        value = v.StringValue;
        break;
    }
    return KindText(v.Kind) + u' ' + value;
}

inline QString Eval(
    const QString& text, const QList<TDataSet*>* cursors = nullptr, TRpEvEnvironment* local = nullptr)
{
    TRpEvaluator e;
    e.SetCursors(cursors);
    e.SetLocalEnvironment(local);
    TRpEvValue v;
    e.EvaluateText(text, v);
    return Describe(v);
}

} // namespace exprtest

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
