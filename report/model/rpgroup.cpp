/*
 * Keeps a group header's links to its footer band and its master, and creates or drops its
 * run-time evaluator. Setting either link re-sorts the report, and ForgetBand clears a link when
 * the band it points to goes away.
 */
#include "report/model/rpgroup.h"

#include "report/expr/rpevaluator.h"
#include "report/model/customreport.h"
#include "report/model/rpband.h"
#include "report/model/rpcontrollerband.h"

TRpGroup::TRpGroup(QObject* owner) : TRpCustomBand(owner)
{
    SetBandType(rbGroupHeader);
}

TRpGroup::~TRpGroup() = default;

TRpBand* TRpGroup::FooterBand() const
{
    // Null when the footer is gone or is not a TRpBand.
    return dynamic_cast<TRpBand*>(footerBand_.data());
}

void TRpGroup::SetFooterBand(TRpBand* band)
{
    footerBand_ = band;
    // A band set as footer is retyped, whatever type it had before.
    if (band != nullptr)
        band->SetBandType(rbGroupFooter);
    ReSortReport();
}

QObject* TRpGroup::Master() const
{
    if (master_ != nullptr)
        return master_.data();
    return ParentReport();
}

bool TRpGroup::SetMaster(QObject* master)
{
    // A null master is accepted; it clears the explicit master, so Master() falls back to the
    // report.
    if (master != nullptr && dynamic_cast<TCustomReport*>(master) == nullptr
        && dynamic_cast<TRpControllerBand*>(master) == nullptr)
        return false;
    master_ = master;
    ReSortReport();
    return true;
}

TRpEvaluator& TRpGroup::CreateEvaluator()
{
    evaluator_ = std::make_unique<TRpEvaluator>();
    return *evaluator_;
}

void TRpGroup::FreeEvaluator()
{
    evaluator_.reset();
}

void TRpGroup::ForgetBand(TRpCustomBand* gone)
{
    TRpCustomBand::ForgetBand(gone);
    // The comparison uses only the pointer value, so it also holds for a band that is being
    // destroyed.
    if (footerBand_ == gone)
        footerBand_ = nullptr;
    if (master_ == gone)
        master_ = nullptr;
}
