/*
 * Base behaviour for printable controls, keeping pixel bounds and the native Size in step. The
 * constructor and SetParent push the Size into the bounds. BoundsChanged writes outside bounds
 * changes back into the Size under a parent-updating guard, so the push it causes does not feed
 * back. AlignInBand moves Left within the band, and the run-time virtuals default to doing
 * nothing.
 */
#include "report/model/rpprintable.h"

#include "report/model/customreport.h"
#include "report/model/rpcustomband.h"

TRpPrintable::TRpPrintable(QObject* owner) : TRpControl(owner), size_(std::make_unique<TRpPrintableSize>(this))
{
    SetColor(Qt::white);
    // 10 x 10 pixels at creation.
    size_->SaveUnits();
    // Pixels here, so the 10 below means 10 pixels at the current zoom.
    size_->SetUnits(TRpUnit::Pixels);
    {
        // The guard holds back each setter's push; the bounds are set once, after the units are
        // restored.
        TRpParentUpdating guard(*size_);
        size_->SetWidth(10);
        size_->SetHeight(10);
    }
    size_->RestoreUnits();
    size_->PushSizeToParent();
}

TRpPrintable::~TRpPrintable() = default;

bool TRpPrintable::IsPrintable() const
{
    // A control that is disabled but not visible still counts as printable.
    return enabled_ || !Visible();
}

QString TRpPrintable::EditorClass() const
{
    return {};
}

void TRpPrintable::AlignInBand()
{
    // aligning_ is set around SetLeft, so the bounds change it causes does not start another
    // alignment.
    if (!alignToBand_ || aligning_)
        return;
    const TRpControl* band = Parent();
    if (band == nullptr)
        return;
    // Any other alignment keeps the current Left.
    int left = Left();
    switch (alignment_) {
    case taLeftJustify:
        left = 0;
        break;
    case taRightJustify:
        left = band->Width() - Width();
        break;
    case taCenter:
        // Example: band 101, control 20 gives 40; a control wider than its band gives a negative
        // Left (band 10, control 15 gives -2).
        left = (band->Width() - Width()) / 2; // truncates toward zero
        break;
    }
    aligning_ = true;
    SetLeft(left);
    aligning_ = false;
}

// Resets printFinished_, so no control starts a run in a state that continues output.
void TRpPrintable::BeginRun()
{
    // Nothing continues from an earlier run, even one that was cancelled or failed.
    printFinished_ = true;
}

bool TRpPrintable::StretchesWithData() const
{
    return false;
}

int TRpPrintable::ResumePosition() const
{
    return 0;
}
void TRpPrintable::PrintAt(int, int) {}
void TRpPrintable::BandNotify(QObject*, int) {}

void TRpPrintable::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    AlignInBand();
}

void TRpPrintable::EndRun() {}
void TRpPrintable::GetExpandedHeight(int&) {}
void TRpPrintable::GetFieldString(QString&) {}

void TRpPrintable::SetAlignToBand(bool v)
{
    alignToBand_ = v;
    AlignInBand();
}

TRpCustomBand* TRpPrintable::Band() const
{
    return dynamic_cast<TRpCustomBand*>(Parent());
}

TCustomReport* TRpPrintable::ParentReport() const
{
    // Walks up through every ancestor, so a control nested deeper than a band still finds its
    // report.
    for (TRpControl* p = Parent(); p != nullptr; p = p->Parent()) {
        if (auto* r = dynamic_cast<TCustomReport*>(p))
            return r;
    }
    return nullptr;
}

void TRpPrintable::SetParent(TRpControl* parent)
{
    TRpControl::SetParent(parent);
    if (auto* band = dynamic_cast<TRpCustomBand*>(parent)) {
        // Taking the parent's unit and zoom makes ToPixels agree with how the parent measures.
        size_->SetUnits(band->Size().Units());
        size_->SetZoom(band->Zoom());
    } else if (auto* report = dynamic_cast<TCustomReport*>(parent)) {
        size_->SetUnits(report->Units());
        size_->SetZoom(report->Zoom());
    } else if (parent != nullptr) {
        // Other parents get native units and keep the current zoom.
        size_->SetUnits(TRpUnit::Native);
    }
    // Bounds are rebuilt in the new unit and zoom before aligning, so alignment uses the new
    // width.
    size_->PushSizeToParent();
    AlignInBand();
}

void TRpPrintable::BoundsChanged(const QRect& old)
{
    // The Size's own push sets this flag, so bounds changes it causes are not written back.
    if (!size_->ParentUpdating()) {
        // Moved or sized from outside (the design surface): write the pixels back.
        TRpParentUpdating guard(*size_);
        size_->SaveUnits();
        size_->SetUnits(TRpUnit::Pixels);
        // Only what changed, so unchanged measures keep their exact native values.
        if (Left() != old.left())
            size_->SetLeft(Left());
        if (Top() != old.top())
            size_->SetTop(Top());
        if (Width() != old.width())
            size_->SetWidth(Width());
        if (Height() != old.height())
            size_->SetHeight(Height());
        size_->RestoreUnits();
    }
    // Only Left and Width affect where alignment puts the control.
    if (old.width() != Width() || old.left() != Left())
        AlignInBand();
}

void TRpPrintable::Loaded()
{
    TRpControl::Loaded();
    // Runs after the base Loaded, so stored native values replace the bounds set during loading.
    size_->ApplyStoredValues();
}
