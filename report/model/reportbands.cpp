/*
 * Maps each Bands flag onto the report: reading finds a band, setting creates or deletes one.
 */
#include "report/model/reportbands.h"

#include "report/model/customreport.h"
#include "report/model/rpcustomband.h"

bool TReportBands::Has(TRpBandType type) const
{
    return report_->FindBand(type) != nullptr;
}

void TReportBands::Set(TRpBandType type, bool v)
{
    // Setting the current value does nothing, so no second band appears.
    if (v == Has(type))
        return;
    if (v)
        report_->CreateBand(type);
    else
        delete report_->FindBand(type);
}
