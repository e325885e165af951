/*
 * Keeps a child band's link to the band it prints after. SetParentBand walks the proposed chain
 * before storing it and then re-sorts the report. RootBand climbs to the first band that is not a
 * child band. ForgetBand drops a parent that is being destroyed.
 */
#include "report/model/rpchildband.h"

TRpChildBand::TRpChildBand(QObject* owner) : TRpCustomBand(owner)
{
    SetBandType(rbChild);
}

bool TRpChildBand::SetParentBand(TRpCustomBand* band)
{
    // Only child bands continue the walk; the first band of any other kind ends it.
    for (TRpCustomBand* b = band; b != nullptr;) {
        if (b == this)
            return RefuseCircular();
        auto* child = dynamic_cast<TRpChildBand*>(b);
        b = child != nullptr ? child->ParentBand() : nullptr;
    }
    if (band == parentBand_)
        return true;
    parentBand_ = band;
    ReSortReport();
    return true;
}

TRpCustomBand* TRpChildBand::RootBand() const
{
    TRpCustomBand* b = parentBand_.data();
    // Bounded by the refusal of circular chains; the counter guards against a chain built
    // around it.
    for (int guard = 0; b != nullptr && guard < 100000; ++guard) {
        auto* child = dynamic_cast<TRpChildBand*>(b);
        if (child == nullptr)
            return b;
        b = child->ParentBand();
    }
    return nullptr;
}

void TRpChildBand::ForgetBand(TRpCustomBand* gone)
{
    TRpCustomBand::ForgetBand(gone);
    if (parentBand_ == gone)
        parentBand_ = nullptr;
}
