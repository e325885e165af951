/*
 * Forwards each sub-detail setting (data set, header, footer, print flags and the need-data
 * handler) to the band controller, so the band keeps no copy of them. Assigning a header or footer
 * retypes that band and re-sorts the report. TRpSubDetailGroupBands turns header and footer on by
 * creating them through the parent report, and off by deleting them.
 */
#include "report/model/rpsubdetail.h"

#include "report/model/customreport.h"
#include "report/model/rpband.h"
#include "report/model/rpcontroller.h"

TRpSubDetail::TRpSubDetail(QObject* owner) : TRpControllerBand(owner), bands_(this)
{
    SetBandType(rbSubDetail);
}

TRpSubDetail::~TRpSubDetail() = default;

TDataSet* TRpSubDetail::DataSet() const
{
    return BandController()->DataSet();
}

void TRpSubDetail::SetDataSet(TDataSet* ds)
{
    BandController()->SetDataSet(ds);
}

TRpCustomBand* TRpSubDetail::HeaderBand() const
{
    return BandController()->Header();
}

TRpCustomBand* TRpSubDetail::FooterBand() const
{
    return BandController()->Footer();
}

void TRpSubDetail::SetHeaderBand(TRpCustomBand* band)
{
    // The band is retyped after the controller takes it, and the re-sort runs last so it sees the
    // new type; with null, only the controller call and the re-sort run.
    BandController()->SetHeader(band);
    if (band != nullptr)
        band->SetBandType(rbGroupHeader);
    ReSortReport();
}

void TRpSubDetail::SetFooterBand(TRpCustomBand* band)
{
    BandController()->SetFooter(band);
    if (band != nullptr)
        band->SetBandType(rbGroupFooter);
    ReSortReport();
}

bool TRpSubDetail::PrintBefore() const
{
    return BandController()->PrintBefore();
}

void TRpSubDetail::SetPrintBefore(bool v)
{
    BandController()->SetPrintBefore(v);
}

bool TRpSubDetail::PrintIfEmpty() const
{
    return BandController()->PrintIfEmpty();
}

void TRpSubDetail::SetPrintIfEmpty(bool v)
{
    BandController()->SetPrintIfEmpty(v);
}

void TRpSubDetail::SetOnNeedData(TRpOnNeedDataEvent handler)
{
    BandController()->OnNeedData = std::move(handler);
}

bool TRpSubDetailGroupBands::HasHeader() const
{
    return band_->HeaderBand() != nullptr;
}

bool TRpSubDetailGroupBands::HasFooter() const
{
    return band_->FooterBand() != nullptr;
}

void TRpSubDetailGroupBands::SetHasHeader(bool v)
{
    // A matching state returns early, so a repeated true makes no second band, and delete only
    // ever runs on an existing header.
    if (v == HasHeader())
        return;
    if (v) {
        // Without a parent report no band is made and nothing changes.
        if (TCustomReport* r = band_->ParentReport())
            band_->SetHeaderBand(r->CreateBand(rbGroupHeader));
    } else {
        delete band_->HeaderBand();
    }
}

void TRpSubDetailGroupBands::SetHasFooter(bool v)
{
    if (v == HasFooter())
        return;
    if (v) {
        if (TCustomReport* r = band_->ParentReport())
            band_->SetFooterBand(r->CreateBand(rbGroupFooter));
    } else {
        delete band_->FooterBand();
    }
}
