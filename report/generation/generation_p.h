#pragma once
// What the generation sources share among themselves.  Not for use outside generation.

#include <QPointer>

#include <vector>

class TCustomReport;
class TRpCustomBand;
class TRpCustomController;
class TRpPrinter;

namespace billora {

// Guarded copies of a list that event handlers may change or whose entries they may destroy
// while it is walked (a band's BeforePrint can delete a band, re-sort the report, ...).
// Entries destroyed meanwhile read as none: callers skip them.
template <class T> std::vector<QPointer<T>> GuardedCopy(const std::vector<T*>& list)
{
    return std::vector<QPointer<T>>(list.begin(), list.end());
}

// The record loop of a controller and its sub-controllers, on the report's run in progress.
void SetUpRun(TRpCustomController* controller);
void TearDownRun(TRpCustomController* controller);
void RunRecords(TRpCustomController* controller);
// After a page or column break: group headers marked to reprint on a new page print again.
void ReprintGroupHeaders(TRpCustomController* controller);

// The report's page and printer settings copied onto a recorder.
void CopyPrinterSettings(TCustomReport* report, TRpPrinter* printer);

} // namespace billora
