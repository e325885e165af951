/*
 * Adds a controller's own Header, Detail and Footer bands around the groups and sub-controllers
 * that the base class collected. It also adds its own active cursor to the dataset list. The
 * dataset and band references are QPointers, so once those objects are destroyed they read as
 * null.
 */
#include "report/model/rpcontroller.h"

#include "report/model/rpband.h"
#include "report/model/rpcustomband.h"
#include "report/model/rpgroup.h"
#include "store/dataset.h"

TRpController::TRpController(QObject* ownerComponent) : TRpCustomController(ownerComponent) {}

TRpController::~TRpController() = default;

TDataSet* TRpController::DataSet() const
{
    return static_cast<TDataSet*>(dataSet_.data());
}

void TRpController::SetDataSet(TDataSet* ds)
{
    dataSet_ = ds;
}

TRpCustomBand* TRpController::Header() const
{
    return header_.data();
}

TRpCustomBand* TRpController::Detail() const
{
    return detail_.data();
}

TRpCustomBand* TRpController::Footer() const
{
    return footer_.data();
}

void TRpController::SetHeader(TRpCustomBand* b)
{
    header_ = b;
}

void TRpController::SetDetail(TRpCustomBand* b)
{
    detail_ = b;
}

void TRpController::SetFooter(TRpCustomBand* b)
{
    footer_ = b;
}

void TRpController::AddBandsInOrder(std::vector<TRpCustomBand*>& order) const
{
    // For a controller with one group G the order is Header, G, before-controllers, Detail,
    // after-controllers, G's footer, Footer. AddBandWithChildren places each band's child chain
    // right after that band.
    AddBandWithChildren(order, Header());
    for (TRpGroup* g : groupList_)
        AddBandWithChildren(order, g);
    for (TRpCustomController* c : beforeList_)
        c->AddBandsInOrder(order);
    AddBandWithChildren(order, Detail());
    for (TRpCustomController* c : afterList_)
        c->AddBandsInOrder(order);
    for (auto it = groupList_.rbegin(); it != groupList_.rend(); ++it)
        AddBandWithChildren(order, (*it)->FooterBand());
    AddBandWithChildren(order, Footer());
}

void TRpController::AddDataSets(QList<TDataSet*>& list) const
{
    // A dataset shared by several controllers is listed once, and inactive datasets are left out.
    if (TDataSet* ds = DataSet(); ds != nullptr && ds->Active() && !list.contains(ds))
        list.append(ds);
    TRpCustomController::AddDataSets(list);
}
