/*
 * Implements what all bands share: placement on a report with entry in its band list, refusal of
 * circular LinkBand chains, creation and removal of child bands, and keeping the Size object and
 * the panel height in step in both directions. Type and parent changes make the report sort its
 * bands again; height changes make it lay the bands out. The TRpParentUpdating guards stop a
 * height that Size pushes to the panel from flowing back into Size through BoundsChanged.
 */
#include "report/model/rpcustomband.h"

#include "platform/error.h"
#include "report/model/customreport.h"
#include "report/model/rpchildband.h"
#include "report/model/rpcontrollerband.h"
#include "report/model/rpcustomcontroller.h"
#include "report/model/rpprintable.h"

using namespace Qt::Literals::StringLiterals;

namespace billora {
QString CircularLinkMessage()
{
    return u"Circular linking not allowed"_s;
}
} // namespace billora

TRpCustomBand::TRpCustomBand(QObject* owner) : TRpBasePanel(owner), size_(std::make_unique<TRpBandSize>(this))
{
    SetColor(Qt::white);
    // 40 pixels high at creation.
    size_->SaveUnits();
    size_->SetUnits(TRpUnit::Pixels);
    {
        TRpParentUpdating guard(*size_);
        size_->SetHeight(40);
    }
    size_->RestoreUnits();
    size_->PushSizeToParent();
}

TRpCustomBand::~TRpCustomBand()
{
    // Printables first, while this band is still whole; then leave the report.
    DestroyChildren();
    if (report_ != nullptr)
        report_->RemoveBand(this);
}

QString TRpCustomBand::BandDisplayName() const
{
    return billora::BandTypeDisplayText(bandType_);
}

QString TRpCustomBand::BandBaseName() const
{
    return billora::BandTypeNameBase(bandType_);
}

void TRpCustomBand::AttachToReport(TCustomReport* report)
{
    report_ = report;
    if (report != nullptr) {
        size_->SetParentReport(report);
        size_->SetUnits(report->Units());
        SetZoom(report->Zoom());
    }
    Attached();
}

void TRpCustomBand::Attached() {}

void TRpCustomBand::SetBandType(TRpBandType type)
{
    if (type == bandType_)
        return;
    bandType_ = type;
    ReSortReport();
}

void TRpCustomBand::ReSortReport()
{
    // No re-sort happens while the report itself is being destroyed.
    if (report_ != nullptr && !report_->Destroying())
        report_->SortBands();
}

bool TRpCustomBand::Designing() const
{
    return report_ != nullptr && report_->Designing();
}

bool TRpCustomBand::RefuseCircular() const
{
    // On the design surface the throw carries the message to the designer; at run time the caller
    // gets false and the link stays as it was.
    if (Designing())
        throw billora::Exception(billora::CircularLinkMessage());
    return false;
}

TRpChildBand* TRpCustomBand::ChildBand() const
{
    if (report_ == nullptr)
        return nullptr;
    for (TRpCustomBand* b : report_->BandList()) {
        if (auto* child = dynamic_cast<TRpChildBand*>(b); child != nullptr && child->ParentBand() == this)
            return child;
    }
    return nullptr;
}

bool TRpCustomBand::HasChild() const
{
    return ChildBand() != nullptr;
}

void TRpCustomBand::SetHasChild(bool v)
{
    if (report_ == nullptr || v == HasChild())
        return;
    if (v) {
        // The child takes the band's owner so both are freed together; a band with no owner lends
        // the report.
        QObject* owner = Owner() != nullptr ? Owner() : report_;
        auto* child = new TRpChildBand(owner);
        // At run time a child band gets no name; on the design surface a unique one.
        if (Designing())
            child->SetName(billora::UniqueComponentName(owner, child->BandBaseName()));
        // The child is placed on the report first, so the re-sort inside SetParentBand finds it in
        // the report's list.
        child->SetParent(report_);
        child->SetParentBand(this);
        return;
    }
    TRpChildBand* child = ChildBand();
    // The grandchild is found before the delete, because afterwards its ParentBand no longer
    // points at the child: A→B→C becomes A→C.
    TRpChildBand* grandchild = child->ChildBand();
    delete child;
    if (grandchild != nullptr)
        grandchild->SetParentBand(this);
}

bool TRpCustomBand::SetLinkBand(TRpCustomBand* band)
{
    // Follows LinkBand from the proposed band; for example, setting A's link to B when B already
    // links to A reaches A and is refused.
    for (TRpCustomBand* b = band; b != nullptr; b = b->LinkBand()) {
        if (b == this)
            return RefuseCircular();
    }
    linkBand_ = band;
    return true;
}

void TRpCustomBand::SetController(TRpCustomController* c)
{
    controller_ = c;
}

void TRpCustomBand::ForgetBand(TRpCustomBand* gone)
{
    if (linkBand_ == gone)
        linkBand_ = nullptr;
}

void TRpCustomBand::SetParent(TRpControl* parent)
{
    // A band placed on a band goes to that band's report.
    if (auto* band = dynamic_cast<TRpCustomBand*>(parent))
        parent = band->ParentReport();
    // A parent that is neither a band nor a report leaves report null, so the band only leaves its
    // old report.
    auto* report = dynamic_cast<TCustomReport*>(parent);
    if (report_ != nullptr && report_ != report) {
        TCustomReport* old = report_;
        // report_ is cleared before RemoveBand, so the band counts as detached while it is being
        // removed.
        report_ = nullptr;
        old->RemoveBand(this);
    }
    TRpControl::SetParent(parent);
    // AttachToReport runs before AddBand, so the band already has the report's units and zoom when
    // it joins the list.
    if (report != nullptr && report_ != report) {
        AttachToReport(report);
        report->AddBand(this);
    }
}

void TRpCustomBand::SetZoom(int zoom)
{
    // A zero zoom is ignored before anything is stored or pushed to Size and the children.
    if (zoom == 0)
        return;
    StoreZoom(zoom);
    size_->SetZoom(zoom);
    size_->PushSizeToParent();
    ZoomChildren(zoom);
}

void TRpCustomBand::Loaded()
{
    // Read before the base Loaded and ApplyStoredValues can change the height. For example, a
    // stored 120 against 80 from Size gives SetHeight(120), while a stored 40 counts as the
    // default and Size's height stays.
    const int storedHeight = Height();
    TRpBasePanel::Loaded();
    size_->ApplyStoredValues();
    // A stored panel height other than the 40 pixels of a new band wins once loading ends.
    if (storedHeight != 40 && storedHeight != Height() && storedHeight > 0)
        SetHeight(storedHeight);
}

void TRpCustomBand::BoundsChanged(const QRect& old)
{
    // The panel height goes into Size in pixels unless Size caused the change itself. For example,
    // a drag to 60 pixels sets Size's height to 60 pixels, which Size then shows in its own units.
    if (!size_->ParentUpdating() && Height() != old.height()) {
        TRpParentUpdating guard(*size_);
        size_->SaveUnits();
        size_->SetUnits(TRpUnit::Pixels);
        size_->SetHeight(Height());
        size_->RestoreUnits();
    }
    // Only a width change realigns the printables.
    if (Width() != old.width()) {
        for (TRpControl* c : Controls()) {
            if (auto* p = dynamic_cast<TRpPrintable*>(c))
                p->AlignInBand();
        }
    }
    // A new height moves the bands below (LayoutBands itself never changes heights).
    if (Height() != old.height() && report_ != nullptr && !report_->Destroying())
        report_->LayoutBands();
}
