#pragma once
// TRpReportRun: the state of one run of a report, created by generation when the run starts
// and gone when it ends.  The report points to it while the run lasts (TCustomReport::Run);
// controls and event handlers read it there.  Nothing of a run survives it: the next run
// starts from a fresh object.
//
// Positions are whole native units (0.1 mm) on the page; heights extended floats.

#include <QList>
#include <QPointer>

class TDataSet;
class TRpEvElement;
class TRpExportFilter;
class TRpPrintable;

// Which part of a document a run is: a report on its own, one of the reports of a composite
// before the last, or the last one (which ends the document's final page).
enum class TRpRunPart { Whole, Continuing, Last };

// Where a run stands on the page; a composite hands it from one report to the next.
struct TRpRunPosition {
    int PageNumber = 0;
    int ColumnNumber = 1;
    int CurrentX = 0;  // native units
    int CurrentY = -1; // native units; -1 before the first page
    int ColumnTop = 0; // native units
};

struct TRpReportRun : TRpRunPosition {
    TRpRunPart Part = TRpRunPart::Whole;
    bool Cancelled = false;
    bool FinalPage = false;
    long double PageFooterHeight = 0; // native units
    bool TitlePrinted = false;
    bool ColumnBreakPending = false;
    // Set while a page or column break made by a detail band, or by a band whose controls
    // continue, is being made: bands printed as part of it do not force breaks of their own.
    bool BreakInProgress = false;
    // Above zero while the bands of a page or column break (page footer and header, column
    // header, repeated group headers) print: they never force a break, keep or make room.
    int BreakDepth = 0;
    // Set while the page footer, or a band chained below it, prints its controls: they grow
    // inside the footer area, never into the next page.
    bool InPageFooter = false;
    // Whether anything but headers printed in the current column yet.
    bool ColumnHasContent = false;
    TRpExportFilter* ExportFilter = nullptr; // the active filter while exporting, not owned
    bool DrawToCanvas = true;                // false while exporting
    bool Continuous = false;                 // the filter wants one endless page
    QPointer<TRpPrintable> BackImage;
    QList<TDataSet*> Cursors; // every cursor of the run (not owned)
    // PAGENUMBER, COLUMNNUMBER, REPORTTITLE elements of the report's Functions (not owned).
    TRpEvElement* PageNumberElement = nullptr;
    TRpEvElement* ColumnNumberElement = nullptr;
    TRpEvElement* ReportTitleElement = nullptr;

    bool Exporting() const { return ExportFilter != nullptr; }
};
