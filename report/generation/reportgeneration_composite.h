#pragma once
// TRpCompositeReport: several reports printed as one document.  Each report runs in turn on
// the composite's recorder, continuing where the previous one stopped: below it on the same
// page when its first band fits there, with the page numbering carried on.  The last report
// closes the last page.  A cancel (from the preview or the progress window) stops the
// reports that follow; the document is then abandoned.
//
// Ownership: the composite does not own the reports in its list (OnAddReports fills it);
// it owns the recorder and a temporary report for the length of one print.

#include "report/model/rpprintersettings.h"
#include "report/model/rptypes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TCustomReport;
class TRpPrinter;

class TRpCompositeReport : public QObject {
public:
    explicit TRpCompositeReport(QObject* owner = nullptr);
    ~TRpCompositeReport() override;

    QString ReportTitle;
    TRpReportOptions Options { TRpReportOption::FirstPageHeader, TRpReportOption::LastPageFooter };
    TRpCompositePrinterSettings PrinterSettings;

    // Fills Reports(); raised twice per print (once to learn the first report's paper).
    std::function<void(TRpCompositeReport* Sender)> OnAddReports;
    // Raised after each report that was not cancelled with that report, and at the end
    // (cancelled or not) with the composite itself.
    std::function<void(QObject* Sender)> OnFinished;

    QList<TCustomReport*>& Reports() { return reports_; }

    // Prints the reports to the printer as one document.
    void Print();
    // The same run into a recorder made by the caller (its destination decides where pages
    // go); returns false when there was nothing to print or the run was cancelled.  The
    // recorder is returned to the caller in `printer`.
    bool RunInto(std::unique_ptr<TRpPrinter>& printer);

private:
    QList<TCustomReport*> reports_;
};
