#pragma once
// TRpSubDetail (type rbSubDetail): a controller band walking its own cursor once per
// printing of its master's record, with optional header and footer bands.
//
// HeaderBand / FooterBand are references (the bands belong to the form); assigning one sets
// its type to rbGroupHeader / rbGroupFooter.  Bands().SetHasHeader(true) creates such a band
// on the report, SetHasHeader(false) frees it.

#include "report/model/rpcontrollerband.h"

class TDataSet;
class TRpSubDetail;

class TRpSubDetailGroupBands {
public:
    explicit TRpSubDetailGroupBands(TRpSubDetail* band) : band_(band) {}
    bool HasHeader() const;
    bool HasFooter() const;
    void SetHasHeader(bool v);
    void SetHasFooter(bool v);

private:
    TRpSubDetail* band_;
};

class TRpSubDetail : public TRpControllerBand {
public:
    explicit TRpSubDetail(QObject* owner = nullptr);
    ~TRpSubDetail() override;

    TDataSet* DataSet() const;
    void SetDataSet(TDataSet* ds);
    TRpCustomBand* HeaderBand() const;
    TRpCustomBand* FooterBand() const;
    void SetHeaderBand(TRpCustomBand* band);
    void SetFooterBand(TRpCustomBand* band);
    TRpSubDetailGroupBands& Bands() { return bands_; }
    bool PrintBefore() const;
    void SetPrintBefore(bool v);
    bool PrintIfEmpty() const;
    void SetPrintIfEmpty(bool v);
    // Record source when no cursor is set.
    void SetOnNeedData(TRpOnNeedDataEvent handler);

private:
    TRpSubDetailGroupBands bands_;
};
