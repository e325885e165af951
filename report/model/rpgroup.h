#pragma once
// TRpGroup: a group header band (type rbGroupHeader).  Expression is evaluated per record; a
// change of its value closes the group (FooterBand prints) and opens a new one.
//
// Master is the report or a controller band whose record loop the group follows (other
// classes are ignored); unset, it is the report the group is placed on.  FooterBand is a
// reference (the band belongs to the form).  The group owns its evaluator, which exists
// only while a run has compiled the expression.

#include "report/expr/rpevvalue.h"
#include "report/model/rpcustomband.h"

#include <memory>

class TRpBand;
class TRpEvaluator;

class TRpGroup : public TRpCustomBand {
public:
    explicit TRpGroup(QObject* owner = nullptr);
    ~TRpGroup() override;

    QString Expression() const { return expression_; }
    void SetExpression(const QString& e) { expression_ = e; }
    TRpBand* FooterBand() const;
    // Sets the footer's type to rbGroupFooter.
    void SetFooterBand(TRpBand* band);
    // The explicit Master, or else the report the group is placed on.
    QObject* Master() const;
    // none, a report or a controller band; other objects are ignored (returns false).
    bool SetMaster(QObject* master);
    bool ReprintOnNewPage() const { return reprintOnNewPage_; }
    void SetReprintOnNewPage(bool v) { reprintOnNewPage_ = v; }

    // Run-time state.
    TRpEvaluator* Evaluator() const { return evaluator_.get(); }
    // Makes a fresh evaluator (freeing any previous one) / frees it.
    TRpEvaluator& CreateEvaluator();
    void FreeEvaluator();
    bool GroupChanged = false;
    bool ValueKnown = false;     // LastValue holds a value
    TRpEvValue LastValue;
    bool HeaderPrinted = false;
    int HeaderPage = 1;          // page number when the header last printed

    void ForgetBand(TRpCustomBand* gone) override;

private:
    QString expression_;
    // Held as a band of the base class: it is compared while it is being destroyed.
    QPointer<TRpCustomBand> footerBand_;
    QPointer<QObject> master_;
    bool reprintOnNewPage_ = false;
    std::unique_ptr<TRpEvaluator> evaluator_;
};
