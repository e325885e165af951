#pragma once
// TCustomReport: the report.  It holds the page description, the bands (horizontal strips
// of the page) and, on them, the printable controls; it is also the engine that walks the
// record cursors and prints the bands page by page (the generation sources).
//
// Ownership.  The report owns its Page, Frame, Bands, PrinterSettings, Description,
// Functions, controller and measuring context, and during a run its page recorder.  Bands
// belong to the report's owner (the form), or to the report when it has no owner; the
// report's band list only refers to them.  Destroying the report destroys the bands placed
// on it (and their printables) first.  A destroyed band leaves the band list and every
// reference to it is cleared.
//
// Measures.  Every measure of the report, its bands and its controls is stored in native
// units (0.1 mm) and shown in Units.  Generation switches Units to Native for a run.
//
// The virtual operations come in this order: SetUnits, DrawColumnGuides, DrawMarginGuides, DrawPageFrameGuide, BindStandardBands,
// SetPrintIfEmpty, RegisterExpression.

#include "platform/textmeasure.h"
#include "report/model/reportbands.h"
#include "report/model/rpbasepanel.h"
#include "report/model/rppage.h"
#include "report/model/rpprintersettings.h"
#include "report/model/rpreportrun.h"
#include "report/model/rptypes.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TRpBand;
class TRpCustomBand;
class TRpCustomController;
class TRpEvElement;
class TRpEvEnvironment;
class TRpExportFilter;
class TRpPrintable;
class TRpPrinter;

class TCustomReport : public TRpBasePanel {
public:
    explicit TCustomReport(QObject* owner = nullptr);
    ~TCustomReport() override;

    // Switches the unit of the page and of every band's and printable's measure.
    virtual void SetUnits(TRpUnit units);
    // Design-surface guides; nothing is drawn headless.
    virtual void DrawColumnGuides();
    virtual void DrawMarginGuides();
    virtual void DrawPageFrameGuide();
    // Binds the controller's Header, Detail and Footer to the report's title, detail and
    // summary bands, and its record source to OnNeedData; nothing in TCustomReport (its plain
    // controller has no such bands).
    virtual void BindStandardBands();
    virtual void SetPrintIfEmpty(bool v);
    // Registers an expression control with the report's controller.
    virtual void RegisterExpression(TRpPrintable* Expr);

    // ---- Published properties ----
    TRpUnit Units() const { return units_; }
    TReportBands& Bands() { return bands_; }
    TRpPage& Page() { return *page_; }
    const TRpPage& Page() const { return *page_; }
    // Values outside 1..300 are ignored.
    void SetZoom(int zoom) override;
    // Report-level named expressions: PAGENUMBER, COLUMNNUMBER, REPORTTITLE to start with.
    TRpEvEnvironment& Functions() { return *functions_; }
    TRpReportOptions Options{TRpReportOption::FirstPageHeader, TRpReportOption::LastPageFooter};
    bool PrintIfEmpty() const;
    QString ReportTitle;
    QStringList Description;
    bool ShowProgress = true;
    bool SnapToGrid = true;
    QString BackImageControl;       // name of a picture control placed directly on the report
    TReportPrinterSettings PrinterSettings;
    TFormStyle PrevFormStyle = fsNormal;
    TWindowState PreviewInitialState = wsNormal;
    // 0 or less reads as 600.
    int PreviewWidth() const { return previewWidth_ <= 0 ? 600 : previewWidth_; }
    int PreviewHeight() const { return previewHeight_ <= 0 ? 600 : previewHeight_; }
    void SetPreviewWidth(int v) { previewWidth_ = v; }
    void SetPreviewHeight(int v) { previewHeight_ = v; }
    // Whether the stored definition writes the value (PreviewWidth unless 600, PreviewHeight
    // unless 500).
    bool StoresPreviewWidth() const { return PreviewWidth() != 600; }
    bool StoresPreviewHeight() const { return PreviewHeight() != 500; }
    bool PrevShowThumbs = true;
    bool PrevShowSearch = true;
    TRpZoomState PrevInitialZoom = rpZoomToFit;
    int Tag = 0;

    TRpReportBeforePrintEvent BeforePrint;
    TNotifyEvent AfterPrint;
    TNotifyEvent AfterPreview;
    TRpNotifyEvent OnStartPage;
    TRpNotifyEvent OnEndPage;
    TRpOnNeedDataEvent OnNeedData;
    TNotifyEvent OnPreview;
    TRpPrinterEvent OnGetPrinterSettings;    // kept for stored forms; never raised
    TRpPrinterEvent OnApplyPrinterSettings;  // kept for stored forms; never raised

    // ---- Bands ----
    // Bands placed on the report, in the order they were placed (component order).
    const std::vector<TRpCustomBand*>& BandList() const { return bandList_; }
    // The bands in print order, rebuilt by SortBands.
    const std::vector<TRpCustomBand*>& BandOrder() const { return bandOrder_; }
    // The first band of that type in the band list, or none.
    TRpCustomBand* FindBand(TRpBandType type) const;
    // A new TRpBand of that type placed on the report, owned by the report's owner (or the
    // report when it has none) and named from the type's name base.
    TRpBand* CreateBand(TRpBandType type);
    // Rebuilds BandOrder (and the controllers' lists), then lays the bands out.  Print order:
    // page headers; title bands (when there is one); column headers; the controller's bands
    // (Header, groups, PrintBefore sub-details with their header and footer, Detail, the
    // other sub-details, group footers in reverse group order, Footer); page footers; then every
    // other band in its previous order.  Each band is followed by its chain of child bands
    // and none is listed twice.  Called whenever a band joins or leaves, a band type,
    // Master, ParentBand or PrintBefore changes, and after loading.
    void SortBands();
    // Stacks the bands in BandOrder on the design surface and sets their widths.
    void LayoutBands();
    TRpCustomController* Controller() const { return controller_.get(); }

    // ---- Services for controls ----
    // Height of the text extent of "A" in `font` on the measuring context, screen pixels
    // at 100 %.
    int TextHeightOf(const TFont& font) const;
    // Width of the text extent of `text` in `font` plus 1, screen pixels at 100 %.
    int TextWidthOf(const TFont& font, const QString& text) const;
    // The screen-compatible measuring context (96 dpi unless the screen says otherwise).
    const billora::TextMeasure& MeasuringContext() const { return *measure_; }

    // True while the report is edited on a design surface: refused circular links raise
    // their message, new child bands get names.  False at run time.
    bool Designing() const { return designing_; }
    void SetDesigning(bool v) { designing_ = v; }

    // After loading a stored definition: stored values apply, bands are sorted and laid out.
    void Loaded() override;
    // Called by the page after a change of paper, orientation, margins or columns.
    void PageChanged();

    // ---- Run-time state ----
    // The run in progress (created by CreateReport, gone when it ends), or none.  Controls
    // and event handlers read the position, page and export state there.
    TRpReportRun* Run() const { return run_; }
    bool Running() const { return run_ != nullptr; }
    // Whether the run in progress, or else the last one, was cancelled.
    bool Cancelled() const { return cancelled_; }
    // Native units left above the page-footer area at the run's position (the whole paper
    // for a continuous export); 0 outside a run or before its first page.
    int SpaceLeft() const;

    // The page recorder of the current run, owned by the report; none between runs.
    TRpPrinter* Printer() const { return printer_.get(); }
    // Replaces the recorder (the previous one is freed).
    void SetPrinter(std::unique_ptr<TRpPrinter> printer);
    // Hands the recorder over to the caller (none left with the report).
    std::unique_ptr<TRpPrinter> TakePrinter();

    // ---- Generation entry points ----
    // Their bodies live in the generation library, above this one; nothing in the model calls
    // them, so the model links without generation.
    // One run into the report's recorder.  ContinueComposite: the run carries on a document
    // another run started (the composite report hands its position over itself).
    void CreateReport(bool ContinueComposite);
    // Binds the standard bands and runs the controller's record loop.
    void RunController();
    void PrintReport();
    void PreviewReport();
    void ExportToFilter(TRpExportFilter* Filter);
    void ShowPrintDialog();
    void CancelReport();
    void PrintBand(TRpCustomBand* Band);
    void NextColumn();
    void StartNewPage();
    void EndCurrentPage();

protected:
    // Replaces the report's controller (TReport installs a TRpController).
    void ReplaceController(std::unique_ptr<TRpCustomController> controller);
    void BoundsChanged(const QRect& old) override;

private:
    friend class TRpCustomBand;
    friend class TRpCompositeReport;
    // One run as `part` of a document; `position` (none for a run of its own) is where it
    // starts and, afterwards, where it stopped.
    void RunPart(TRpRunPart part, TRpRunPosition* position);
    friend class TRpControllerBand;
    void AddBand(TRpCustomBand* band);
    void RemoveBand(TRpCustomBand* band);
    // The report's size in pixels follows the page.
    void SizeToPage();

    TRpUnit units_;
    std::unique_ptr<TRpPage> page_;
    TReportBands bands_;
    std::unique_ptr<TRpEvEnvironment> functions_;
    std::unique_ptr<TRpCustomController> controller_;
    std::unique_ptr<billora::TextMeasure> measure_;
    std::unique_ptr<TRpPrinter> printer_;
    std::vector<TRpCustomBand*> bandList_;
    std::vector<TRpCustomBand*> bandOrder_;
    int previewWidth_ = 600;
    int previewHeight_ = 600;
    bool designing_ = false;
    bool sizingToPage_ = false;
    TRpReportRun* run_ = nullptr;
    bool cancelled_ = false;
    TRpExportFilter* pendingFilter_ = nullptr; // set by ExportToFilter for the run it starts
};
