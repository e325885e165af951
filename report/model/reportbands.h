#pragma once
// TReportBands: the report's Bands property.  Each Has... reads whether the report has a
// band of that type (the first in its band list); setting True creates one (named from the
// type's name base), setting False frees the first one.  There is no entry for rbOverlay.

#include "report/model/rpbandtype.h"

class TCustomReport;

class TReportBands {
public:
    explicit TReportBands(TCustomReport* report) : report_(report) {}

    bool HasTitle() const { return Has(rbTitle); }
    bool HasPageHeader() const { return Has(rbPageHeader); }
    bool HasColumnHeader() const { return Has(rbColumnHeader); }
    bool HasDetail() const { return Has(rbDetail); }
    bool HasPageFooter() const { return Has(rbPageFooter); }
    bool HasSummary() const { return Has(rbSummary); }
    void SetHasTitle(bool v) { Set(rbTitle, v); }
    void SetHasPageHeader(bool v) { Set(rbPageHeader, v); }
    void SetHasColumnHeader(bool v) { Set(rbColumnHeader, v); }
    void SetHasDetail(bool v) { Set(rbDetail, v); }
    void SetHasPageFooter(bool v) { Set(rbPageFooter, v); }
    void SetHasSummary(bool v) { Set(rbSummary, v); }

private:
    bool Has(TRpBandType type) const;
    void Set(TRpBandType type, bool v);

    TCustomReport* report_;
};
