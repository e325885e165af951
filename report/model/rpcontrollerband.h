#pragma once
// TRpControllerBand: a band that drives its own record loop through the controller it owns
// (a TRpController whose Detail is the band itself).  Master is the report or another
// controller band under whose records it runs; a Master chain leading back to the band is
// refused (see TRpCustomBand).  Placed on a report with no Master, the report becomes it.
//
// The virtual operations come in this order: CreateController, AddToBandOrder, SetMaster,
// RegisterInEnvironment, UnregisterFromEnvironment, EnvironmentExpression.

#include "report/model/rpcustomband.h"

#include <memory>

class TRpController;

class TRpControllerBand : public TRpCustomBand {
public:
    explicit TRpControllerBand(QObject* owner = nullptr);
    ~TRpControllerBand() override;

    // Makes the band's controller; the band owns it.
    virtual std::unique_ptr<TRpController> CreateController();
    // Appends the band's bands in print order (its controller's order).
    virtual void AddToBandOrder(std::vector<TRpCustomBand*>& order) const;
    // `master`: none, a report or a controller band; other objects are ignored.  False
    // when refused (circular chain or another class).
    virtual bool SetMaster(QObject* master);
    // Publishing the band's own value as a named expression of the report's environment;
    // nothing in the base.
    virtual void RegisterInEnvironment();
    virtual void UnregisterFromEnvironment();
    virtual QString EnvironmentExpression() const;

    QObject* Master() const { return master_.data(); }
    TRpController* BandController() const { return controller_.get(); }

    void AttachToReport(TCustomReport* report) override;
    void ForgetBand(TRpCustomBand* gone) override;

private:
    QPointer<QObject> master_;
    std::unique_ptr<TRpController> controller_;
};
