/*
 * Specialises the report with a TRpController, installed in the constructor; ReportController's
 * static cast relies on that. BindStandardBands maps the first title, detail and summary bands and
 * the OnNeedData handler onto it.
 */
#include "report/model/report.h"

#include "report/model/rpcontroller.h"
#include "report/model/rpcustomband.h"

TReport::TReport(QObject* owner) : TCustomReport(owner)
{
    ReplaceController(std::make_unique<TRpController>(this));
}

TReport::~TReport() = default;

TRpController* TReport::ReportController() const
{
    return static_cast<TRpController*>(Controller());
}

void TReport::BindStandardBands()
{
    TRpController* c = ReportController();
    c->SetHeader(FindBand(rbTitle));
    c->SetDetail(FindBand(rbDetail));
    c->SetFooter(FindBand(rbSummary));
    c->OnNeedData = OnNeedData;
}

TDataSet* TReport::DataSet() const
{
    return ReportController()->DataSet();
}

void TReport::SetDataSet(TDataSet* ds)
{
    ReportController()->SetDataSet(ds);
}
