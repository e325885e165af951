#pragma once
// TRpCustomBand: the base of all bands, a horizontal strip of the page holding printables.
//
// A band sits on a report (its visual parent); placing it on another band places it on that
// band's report.  It owns its Size and Frame and destroys the printables placed on it.
// Destroying a band removes it from its report's band list, re-sorts the band order and
// clears every LinkBand / ParentBand / HeaderBand / FooterBand / Master reference to it.
//
// LinkBand, and in subclasses ParentBand and Master, refuse an assignment whose chain would
// lead back to the band: on the design surface with billora::Exception "Circular linking
// not allowed" (shown by the designer), at run time silently.

#include "report/model/rpbandsize.h"
#include "report/model/rpbandtype.h"
#include "report/model/rpbasepanel.h"
#include "report/model/rpcustomcontroller.h"

#include <QPointer>
#include <memory>

class TCustomReport;
class TRpChildBand;
class TRpCustomController;

class TRpCustomBand : public TRpBasePanel {
public:
    explicit TRpCustomBand(QObject* owner = nullptr);
    ~TRpCustomBand() override;

    // Text shown on the design surface, e.g. "Page Header".
    virtual QString BandDisplayName() const;
    // Base of the component name of a new band of this type, e.g. "PageHeaderBand".
    virtual QString BandBaseName() const;
    // Makes `report` the band's report: unit and zoom of the report, ParentReport, Master of
    // controller bands.  Does not place the band (SetParent does).
    virtual void AttachToReport(TCustomReport* report);
    // Called after AttachToReport; nothing in the base.
    virtual void Attached();

    TRpBandType BandType() const { return bandType_; }
    // Changes the type and re-sorts the report's bands.  Generation also switches a child
    // band to rbPageFooter for the time it prints under a page footer.
    virtual void SetBandType(TRpBandType type);

    TRpBandSize& Size() { return *size_; }
    const TRpBandSize& Size() const { return *size_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool TransparentBand() const { return transparentBand_; }
    void SetTransparentBand(bool v) { transparentBand_ = v; }
    bool ForceNewPage() const { return forceNewPage_; }
    void SetForceNewPage(bool v) { forceNewPage_ = v; }
    bool ForceNewColumn() const { return forceNewColumn_; }
    void SetForceNewColumn(bool v) { forceNewColumn_ = v; }
    bool AlignToBottom() const { return alignToBottom_; }
    void SetAlignToBottom(bool v) { alignToBottom_ = v; }
    bool PreCaluculateBandHeight() const { return preCalculate_; }
    void SetPreCaluculateBandHeight(bool v) { preCalculate_ = v; }
    bool KeepOnOnePage() const { return keepOnOnePage_; }
    void SetKeepOnOnePage(bool v) { keepOnOnePage_ = v; }

    // True when the report's band list holds a TRpChildBand whose ParentBand is this band.
    bool HasChild() const;
    // True creates one child band (at most one); False frees it and hands any grandchild to
    // this band.  Needs the band to be on a report; ignored otherwise.
    void SetHasChild(bool v);
    // The child band, or none.
    TRpChildBand* ChildBand() const;

    TRpCustomBand* LinkBand() const { return linkBand_.data(); }
    // False when refused (circular chain); see the class comment.
    bool SetLinkBand(TRpCustomBand* band);

    TRpBandBeforePrintEvent BeforePrint;
    TRpBandAfterPrintEvent AfterPrint;

    // Run-time state.
    TCustomReport* ParentReport() const { return report_; }
    QRect DeviceRect;                 // the band's rectangle on the current page, device pixels
    long double Expanded = 0;         // growth while the controls printed, native units
    TRpCustomController* Controller() const { return controller_.data(); } // whose detail band it is
    void SetController(TRpCustomController* c);

    void SetParent(TRpControl* parent) override;
    void SetZoom(int zoom) override;
    void Loaded() override;

    // Clears every reference this band holds to `gone` (called while `gone` is destroyed).
    virtual void ForgetBand(TRpCustomBand* gone);

protected:
    void BoundsChanged(const QRect& old) override;
    // Raises the design-surface message or returns false (run time) for a refused link.
    bool RefuseCircular() const;
    // True while the band's report is being designed.
    bool Designing() const;
    void ReSortReport();

private:
    friend class TCustomReport;
    TRpBandType bandType_ = rbTitle;
    std::unique_ptr<TRpBandSize> size_;
    bool enabled_ = true;
    bool transparentBand_ = false;
    bool forceNewPage_ = false;
    bool forceNewColumn_ = false;
    bool alignToBottom_ = false;
    bool preCalculate_ = false;
    bool keepOnOnePage_ = false;
    QPointer<TRpCustomBand> linkBand_;
    TCustomReport* report_ = nullptr;
    QPointer<TRpCustomController> controller_;
};

namespace billora {
// The design-surface text of a refused circular link.
QString CircularLinkMessage();
} // namespace billora
