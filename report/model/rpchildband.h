#pragma once
// TRpChildBand: a band printed right after its ParentBand (type rbChild).  A chain of child
// bands that would lead back to the child itself is refused (see TRpCustomBand).

#include "report/model/rpcustomband.h"

class TRpChildBand : public TRpCustomBand {
public:
    explicit TRpChildBand(QObject* owner = nullptr);

    TRpCustomBand* ParentBand() const { return parentBand_.data(); }
    // False when refused (circular chain).
    bool SetParentBand(TRpCustomBand* band);

    // The first band up the ParentBand chain that is not a child band, or none.
    TRpCustomBand* RootBand() const;

    void ForgetBand(TRpCustomBand* gone) override;

private:
    QPointer<TRpCustomBand> parentBand_;
};
