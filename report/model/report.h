#pragma once
// TReport: the report as placed on a form.  Its controller is a TRpController, whose cursor
// is the report's master cursor (DataSet) and whose Header, Detail and Footer are the
// title, detail and summary bands, bound again at the start of every run, and whose record
// source without a cursor is the report's OnNeedData.

#include "report/model/customreport.h"

class TRpController;

class TReport : public TCustomReport {
public:
    explicit TReport(QObject* owner = nullptr);
    ~TReport() override;

    void BindStandardBands() override;

    // The master cursor (not owned; cleared when the cursor is destroyed).
    TDataSet* DataSet() const;
    void SetDataSet(TDataSet* ds);

    TRpController* ReportController() const;
};
