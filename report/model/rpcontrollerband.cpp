/*
 * Couples a band with the TRpController it creates and owns, whose Detail is the band itself. The
 * band keeps its Master in step with the controller's master. SetMaster checks the master's type
 * and chain, AttachToReport defaults Master to the report, and ForgetBand clears master, header
 * and footer references to a destroyed band. Band order is left to the controller.
 */
#include "report/model/rpcontrollerband.h"

#include "report/model/customreport.h"
#include "report/model/rpcontroller.h"

TRpControllerBand::TRpControllerBand(QObject* owner) : TRpCustomBand(owner)
{
    // This is a virtual call made inside the constructor, so it runs TRpControllerBand's own
    // CreateController.
    controller_ = CreateController();
}

TRpControllerBand::~TRpControllerBand()
{
    // The children go first, while the band and its controller are still whole.
    DestroyChildren();
    // Leave the report while the controller still exists: the report's controllers drop it.
    if (TCustomReport* r = ParentReport())
        r->RemoveBand(this);
}

std::unique_ptr<TRpController> TRpControllerBand::CreateController()
{
    auto c = std::make_unique<TRpController>(this);
    c->SetDetail(this);
    return c;
}

void TRpControllerBand::AddToBandOrder(std::vector<TRpCustomBand*>& order) const
{
    controller_->AddBandsInOrder(order);
}

bool TRpControllerBand::SetMaster(QObject* master)
{
    if (master != nullptr && dynamic_cast<TCustomReport*>(master) == nullptr
        && dynamic_cast<TRpControllerBand*>(master) == nullptr)
        return false;
    // Walks up through controller-band masters. A report ends the walk, because the cast fails and
    // gives no further master.
    for (QObject* m = master; m != nullptr;) {
        if (m == this)
            return RefuseCircular();
        auto* band = dynamic_cast<TRpControllerBand*>(m);
        m = band != nullptr ? band->Master() : nullptr;
    }
    if (master == master_)
        return true;
    master_ = master;
    controller_->SetMaster(master);
    ReSortReport();
    return true;
}

void TRpControllerBand::RegisterInEnvironment() {}
void TRpControllerBand::UnregisterFromEnvironment() {}

QString TRpControllerBand::EnvironmentExpression() const
{
    return {};
}

void TRpControllerBand::AttachToReport(TCustomReport* report)
{
    TRpCustomBand::AttachToReport(report);
    controller_->SetParentReport(report);
    if (report != nullptr && master_ == nullptr) {
        master_ = report;
        controller_->SetMaster(report);
    }
}

void TRpControllerBand::ForgetBand(TRpCustomBand* gone)
{
    TRpCustomBand::ForgetBand(gone);
    if (master_ == gone) {
        master_ = nullptr;
        controller_->SetMaster(nullptr);
    }
    controller_->Forget(gone);
    if (controller_->Header() == gone)
        controller_->SetHeader(nullptr);
    if (controller_->Footer() == gone)
        controller_->SetFooter(nullptr);
}
