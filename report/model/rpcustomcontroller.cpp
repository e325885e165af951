/*
 * Builds the description of a record loop from the report's bands. CollectBands gathers the
 * controller bands and groups whose Master is this controller's owner and recurses into each
 * sub-controller. AddBandsInOrder then turns these lists into print order. Printables registered
 * here receive BandNotify through NotifyExpressions, and Forget removes list references to a
 * destroyed object.
 */
#include "report/model/rpcustomcontroller.h"

#include "report/model/customreport.h"
#include "report/model/rpband.h"
#include "report/model/rpchildband.h"
#include "report/model/rpcontroller.h"
#include "report/model/rpcontrollerband.h"
#include "report/model/rpgroup.h"
#include "report/model/rpprintable.h"

#include <algorithm>

TRpCustomController::TRpCustomController(QObject* ownerComponent) : owner_(ownerComponent) {}

TRpCustomController::~TRpCustomController() = default;

QVariant TRpCustomController::GetOwnValue() const
{
    return {};
}

void TRpCustomController::CollectBands()
{
    beforeList_.clear();
    afterList_.clear();
    groupList_.clear();
    if (report_ == nullptr)
        return;
    // The report's band list is in component order for the bands on this report.
    for (TRpCustomBand* band : report_->BandList()) {
        // Bands part way through destruction are left out of the lists.
        if (band->Destroying())
            continue;
        if (auto* cb = dynamic_cast<TRpControllerBand*>(band)) {
            // A controller band's own controller is skipped, so a controller never lists itself as
            // its own sub-controller.
            if (cb->Master() == owner_ && cb->BandController() != this) {
                TRpCustomController* c = cb->BandController();
                c->SetParentReport(report_);
                (c->PrintBefore() ? beforeList_ : afterList_).push_back(c);
                c->CollectBands();
            }
        } else if (auto* g = dynamic_cast<TRpGroup*>(band)) {
            if (g->Master() == owner_)
                groupList_.push_back(g);
        }
    }
}

void TRpCustomController::AddBandWithChildren(std::vector<TRpCustomBand*>& order, TRpCustomBand* band)
{
    // The linear search keeps the order free of duplicates, and the has(child) test also ends a
    // child chain that loops back.
    auto has = [&](TRpCustomBand* b) { return std::find(order.begin(), order.end(), b) != order.end(); };
    if (band == nullptr || has(band))
        return;
    order.push_back(band);
    for (TRpCustomBand* child = band->ChildBand(); child != nullptr && !has(child); child = child->ChildBand())
        order.push_back(child);
}

void TRpCustomController::AddBandsInOrder(std::vector<TRpCustomBand*>& order) const
{
    for (TRpGroup* g : groupList_)
        AddBandWithChildren(order, g);
    for (TRpCustomController* c : beforeList_)
        c->AddBandsInOrder(order);
    for (TRpCustomController* c : afterList_)
        c->AddBandsInOrder(order);
    // Footers come in reverse so nesting closes from the inside out: groups G1 and G2 give footers
    // G2, then G1.
    for (auto it = groupList_.rbegin(); it != groupList_.rend(); ++it)
        AddBandWithChildren(order, (*it)->FooterBand());
}

void TRpCustomController::SetPrintBefore(bool v)
{
    if (v == printBefore_)
        return;
    printBefore_ = v;
    if (report_ != nullptr && !report_->Destroying())
        report_->SortBands();
}

void TRpCustomController::RegisterExpression(TRpPrintable* expr)
{
    if (expr == nullptr)
        return;
    // A repeated registration is ignored, so each control is notified once per NotifyExpressions
    // call.
    for (const auto& e : expressions_) {
        if (e == expr)
            return;
    }
    expressions_.emplace_back(expr);
}

void TRpCustomController::NotifyExpressions(int Kind)
{
    // A copy: a control may register or be destroyed while it handles the notification.
    const auto list = expressions_;
    for (const auto& e : list) {
        if (TRpPrintable* p = e.data())
            p->BandNotify(this, Kind);
    }
}

void TRpCustomController::Forget(QObject* gone)
{
    auto dropC = [&](std::vector<TRpCustomController*>& v) {
        // A controller is also dropped when its owner component is the object being destroyed, as
        // with a controller band's own controller.
        v.erase(std::remove_if(v.begin(), v.end(), [&](TRpCustomController* c) { return c == gone || c->OwnerComponent() == gone; }), v.end());
    };
    dropC(beforeList_);
    dropC(afterList_);
    groupList_.erase(std::remove_if(groupList_.begin(), groupList_.end(), [&](TRpGroup* g) { return static_cast<QObject*>(g) == gone; }),
        groupList_.end());
    if (master_ == gone)
        master_ = nullptr;
}

void TRpCustomController::AddDataSets(QList<TDataSet*>& list) const
{
    for (TRpCustomController* c : beforeList_)
        c->AddDataSets(list);
    for (TRpCustomController* c : afterList_)
        c->AddDataSets(list);
}
