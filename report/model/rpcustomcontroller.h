#pragma once
// TRpCustomController: the record loop of the report or of a controller band (non-visual).
//
// Owned by its owner component (the report, or the controller band) through a unique_ptr;
// it is not a QObject child of anything.  It owns nothing: the bands, groups, sub-controllers
// and expression controls in its lists belong to the form.  The lists are rebuilt by
// CollectBands whenever the band order is rebuilt and at the start of every run.
//
// The virtual operations come in the order the controllers override them: GetOwnValue,
// CollectBands, AddBandsInOrder, AddDataSets, SetPrintBefore.  The record loop itself belongs
// to a run (generation walks the lists below); the controllers only describe it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <vector>

class TCustomReport;
class TDataSet;
class TRpCustomBand;
class TRpGroup;
class TRpPrintable;

class TRpCustomController : public QObject {
public:
    // `ownerComponent`: the report or controller band this controller belongs to.
    explicit TRpCustomController(QObject* ownerComponent);
    ~TRpCustomController() override;

    // The value the controller publishes in the report's environment (none in the base).
    virtual QVariant GetOwnValue() const;
    // Rebuilds BeforeList, AfterList and GroupList from the report's bands, recursively.
    virtual void CollectBands();
    // Appends this controller's bands in print order (each followed by its child chain,
    // none twice): groups, BeforeList controllers, AfterList controllers, group footers in
    // reverse group order.  TRpController adds Header, Detail and Footer around them.
    virtual void AddBandsInOrder(std::vector<TRpCustomBand*>& order) const;
    // Adds the controller's active cursors to `list` (recursively).
    virtual void AddDataSets(QList<TDataSet*>& list) const;
    // Re-sorts the report's bands.
    virtual void SetPrintBefore(bool v);

    QObject* OwnerComponent() const { return owner_; }
    TCustomReport* ParentReport() const { return report_; }
    void SetParentReport(TCustomReport* r) { report_ = r; }
    QObject* Master() const { return master_.data(); }
    void SetMaster(QObject* m) { master_ = m; }
    bool PrintBefore() const { return printBefore_; }
    bool PrintIfEmpty() const { return printIfEmpty_; }
    void SetPrintIfEmpty(bool v) { printIfEmpty_ = v; }

    const std::vector<TRpCustomController*>& BeforeList() const { return beforeList_; }
    const std::vector<TRpCustomController*>& AfterList() const { return afterList_; }
    const std::vector<TRpGroup*>& GroupList() const { return groupList_; }

    // Expression controls that accumulate once per printed detail record of this controller.
    void RegisterExpression(TRpPrintable* expr);
    void ClearExpressions() { expressions_.clear(); }
    const std::vector<QPointer<TRpPrintable>>& Expressions() const { return expressions_; }
    // BandNotify(this, Kind) on every registered expression control still alive.
    void NotifyExpressions(int Kind);

    // Drops every list entry that refers to `gone` (a band or controller being destroyed).
    void Forget(QObject* gone);

protected:
    // Appends `band` and its chain of child bands to `order`, skipping bands already there.
    static void AddBandWithChildren(std::vector<TRpCustomBand*>& order, TRpCustomBand* band);
    std::vector<TRpCustomController*> beforeList_;
    std::vector<TRpCustomController*> afterList_;
    std::vector<TRpGroup*> groupList_;

private:
    QObject* owner_;
    TCustomReport* report_ = nullptr;
    QPointer<QObject> master_;
    bool printBefore_ = false;
    bool printIfEmpty_ = true;
    std::vector<QPointer<TRpPrintable>> expressions_;
};
