#pragma once
// TRpExpr: prints the value of an expression, formatted by Mask.  Aggregates (SUM, COUNT,
// ...) accumulate once per printed detail record of the controller the control registers
// with at the start of a run (its Master's, see RegisterExpressionControl), and are reset
// after each print with ResetAfterPrint.  Bad expressions print the evaluator's message.

#include "report/controls/rpcustomlabel.h"

#include <QPointer>

#include <memory>

class TRpEvaluator;
struct TRpEvValue;

class TRpExpr : public TRpCustomLabel {
public:
    explicit TRpExpr(QObject* owner = nullptr);
    ~TRpExpr() override;

    QString Expression() const { return expression_; }
    // Also shows the expression as the caption ("(none)" when empty).
    void SetExpression(const QString& e);
    QString Mask() const { return mask_; }
    void SetMask(const QString& m);
    // The report or a sub-detail band whose detail prints drive the aggregates; none.
    QObject* Master() const { return master_.data(); }
    void SetMaster(QObject* m) { master_ = m; }
    bool ResetAfterPrint() const { return resetAfterPrint_; }
    void SetResetAfterPrint(bool v) { resetAfterPrint_ = v; }

    void BeginRun() override;
    void BandNotify(QObject* Sender, int Kind) override;
    void PrintAt(int OffsetX, int OffsetY) override;
    void EndRun() override;

    TRpEvaluator& Evaluator() { return *evaluator_; }

private:
    void ShowExpressionCaption();

    QString expression_;
    QString mask_;
    QPointer<QObject> master_;
    bool resetAfterPrint_ = false;
    std::unique_ptr<TRpEvaluator> evaluator_;
};

namespace billora {
// The printed text of an expression value: numbers through the mask (general format without
// one), strings as they are, errors as their message, booleans "True" / "False".
QString ExprValueText(const TRpEvValue& value, const QString& mask);
} // namespace billora
