/*
 * Evaluates an expression and prints its value through the label base, with aggregates fed by band
 * notifications. BeginRun wires the evaluator to the run's cursors and report functions, compiles,
 * registers with the master and clears the aggregates. BandNotify accumulates and PrintAt
 * evaluates. EndRun detaches the cursors, discards the compiled expression and restores the design
 * caption.
 */
#include "report/controls/rpexpr.h"

#include "platform/numformat.h"
#include "report/controls/rpprintcontext_p.h"
#include "report/expr/rpevaluator.h"
#include "report/expr/rpevvalue.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

TRpExpr::TRpExpr(QObject* owner)
    : TRpCustomLabel(owner)
    , evaluator_(std::make_unique<TRpEvaluator>())
{
    ShowExpressionCaption();
}

TRpExpr::~TRpExpr() = default;

void TRpExpr::ShowExpressionCaption()
{
    SetCaption(expression_.isEmpty() ? u"("_s + u"none"_s + u")"_s : expression_);
}

void TRpExpr::SetExpression(const QString& e)
{
    expression_ = e;
    ShowExpressionCaption();
}

void TRpExpr::SetMask(const QString& m)
{
    mask_ = m;
    ShowExpressionCaption();
}

void TRpExpr::BeginRun()
{
    TRpCustomLabel::BeginRun();
    evaluator_->SetCursors(billora::RunCursors(this));
    evaluator_->SetLocalEnvironment(billora::ReportFunctions(this));
    // Compiling comes first because the registration below asks the compiled expression whether it
    // holds an aggregate.
    evaluator_->Compile(expression_);
    billora::RegisterExpressionControl(this, master_.data(), evaluator_->ContainsAggregate());
    evaluator_->ResetAggregates();
}

void TRpExpr::BandNotify(QObject* Sender, int Kind)
{
    TRpCustomLabel::BandNotify(Sender, Kind);
    // Only notifications of kind 0 add the current record to the aggregates, and only when the
    // expression compiled.
    if (Kind == 0 && evaluator_->IsCompiled())
        evaluator_->AccumulateRecord();
}

void TRpExpr::PrintAt(int OffsetX, int OffsetY)
{
    // The expression is evaluated only on a fresh print, so a continuation on the next page
    // reprints the text it began with. An uncompiled expression yields an error value with empty
    // text, so it prints blank.
    if (PrintFinished()) {
        TRpEvValue value;
        if (evaluator_->IsCompiled())
            evaluator_->Evaluate(value);
        else
            value = TRpEvValue::Error(QString());
        SetPrintCaption(billora::ExprValueText(value, mask_));
    }
    PrintText(OffsetX, OffsetY);
    if (resetAfterPrint_ && PrintFinished() && evaluator_->IsCompiled())
        evaluator_->ResetAggregates();
}

void TRpExpr::EndRun()
{
    evaluator_->SetCursors(nullptr);
    evaluator_->Discard();
    TRpCustomLabel::EndRun();
    ShowExpressionCaption();
}

namespace billora {

QString ExprValueText(const TRpEvValue& value, const QString& mask)
{
    const QLocale locale;
    switch (value.Kind) {
    case evInteger:
        return mask.isEmpty() ? QString::number(value.IntegerValue)
                              : FormatFloatMask(mask, value.IntegerValue, locale);
    case evFloat:
        return mask.isEmpty() ? FormatFloatGeneral(value.FloatValue, locale)
                              : FormatFloatMask(mask, value.FloatValue, locale);
    case evString:
    case evError:
        return value.StringValue;
    case evBoolean:
        return value.BooleanValue ? u"True"_s : u"False"_s;
    }
    return QString();
}

} // namespace billora
