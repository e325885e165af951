#pragma once
// TRpPrinter: the page recorder, the one drawing target of report generation.
//
// The engine opens a document (StartDocument), asks for a page (NewPage) and draws on
// PageCanvas() through the unit conversions DeviceX/DeviceY/DeviceWidth/DeviceHeight, which
// turn native units (0.1 mm, long double) into whole device pixels (ties to even).  With
// Destination ToPages every page is recorded as a billora::PagePicture into the page list (which lives
// in a TRpStream: memory first, a temporary "BRP" file past MemoryLimit); with ToPrinter pages
// are drawn through a TRpPrintTarget supplied by the printing layer.
//
// Status: Ready -> StartDocument -> Busy -> EndDocument / AbortDocument -> Finished;
// LoadFromFile leads to Finished from any state; clearing returns to Ready.  State errors raise
// ERpError with the system's texts ("RpPrinter not ready", "Illegal call to NewPage").
//
// The recorder posts RpMessage events (rpmessages.h) to its progress target: Progress with
// the percentage the engine reports, PageAvailable with the number of finished pages.
//
// Ownership: the recorder owns its page list (and so the page stream), its settings and a
// private print target; a shared print target and the message receivers are borrowed
// (receivers are held by QPointer, so a closed window is simply skipped).  Pictures returned
// by PageImage belong to the caller.  Single-threaded: use it on the GUI thread.

#include "platform/canvas.h"
#include "platform/recordingcanvas.h"
#include "report/pages/rpmessages.h"
#include "report/pages/rppagelist.h"
#include "report/pages/rpprinttarget.h"
#include "report/pages/tprintersettings.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class TRpPrinter;
class TRpExportFilter;

// The process-wide preview window class (the preview window registers one).
class TRpPreviewInterface {
public:
    virtual ~TRpPreviewInterface() = default;
    // Opens the preview on `printer`; returns the window (owned by the preview layer).
    virtual QObject* ShowPreviewWindow(TRpPrinter& printer) = 0;
};

class TRpPrinter {
public:
    enum TStatus { Ready = 0, Busy = 1, Finished = 2 };
    enum TDestination { ToPages = 0, ToPrinter = 1 };

    using TPreviewInterfaceFactory = std::function<std::unique_ptr<TRpPreviewInterface>()>;
    using TPrintTargetFactory = std::function<std::unique_ptr<TRpPrintTarget>()>;

    // Process-wide hooks of the layers above the engine.  The shared print target is borrowed
    // (the printing layer keeps it for the whole program); the factory makes private ones.
    static void SetPreviewInterfaceClass(TPreviewInterfaceFactory factory);
    static void SetSharedPrintTarget(TRpPrintTarget* target);
    static void SetPrintTargetFactory(TPrintTargetFactory factory);

    // `useStandardPrinter` and `memoryLimit` are the owning report's settings.  Without any
    // print target (no printing layer) PrinterAvailable() is false.
    explicit TRpPrinter(bool useStandardPrinter = false, qint64 memoryLimit = TRpStream::DefaultMemoryLimit);
    ~TRpPrinter();
    TRpPrinter(const TRpPrinter&) = delete;
    TRpPrinter& operator=(const TRpPrinter&) = delete;

    // Document lifecycle.
    void StartDocument();
    void NewPage();
    void EndDocument();
    void AbortDocument();
    // True while a run draws nothing (an export): recorded pages then still measure text but
    // keep no drawing, so the one page an export measures on to its end stays empty.
    void SetMeasureOnly(bool on);
    bool MeasureOnly() const { return measureOnly_; }
    void RequestCancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }

    // The current page's drawing surface: valid between NewPage and the next NewPage or
    // EndDocument; null outside a page.
    billora::Canvas* PageCanvas() const { return pageCanvas_; }

    // Native units (0.1 mm) to device pixels, rounded to nearest with ties to even.
    int DeviceX(long double x) const;
    int DeviceY(long double y) const;
    int DeviceWidth(long double w) const;
    int DeviceHeight(long double h) const;
    long double XFactor() const { return xFactor_; }
    long double YFactor() const { return yFactor_; }

    // Paper in native units: portrait extent, and after orientation.
    int PaperWidth() const;
    int PaperLength() const;
    int PageWidth() const;
    int PageLength() const;

    // Page n (1-based) as a new picture, when Busy or Finished and the page is complete;
    // otherwise none.  Throws EInOutError when a loaded file's page is damaged.
    std::unique_ptr<billora::PagePicture> PageImage(int n);

    // Replaces whatever the recorder held by the pages of a report file.  Throws EInOutError
    // naming the file when it cannot be read or is not sound; the recorder is then Ready and
    // empty.
    void LoadFromFile(const QString& fileName);
    // Writes the recorded pages; only when Finished (returns false and writes nothing
    // otherwise).  Throws EInOutError naming the file when it cannot be written; an existing
    // file of that name is then left as it was.
    bool SaveToFile(const QString& fileName);

    // Opens the preview: the report's own preview routine when set, else the registered
    // preview class.  Throws ERpError when neither exists.
    void ShowPreview();

    // Prints the recorded pages (the preview's Print command).  A recorder of a report window
    // that was not loaded from a file prints by running the report again (the print-now
    // message) unless PrintMetaFile is set.  Otherwise each page from FirstPage (1 when 0) to
    // LastPage (PageCount when 0) is stretched over a printer sheet; a cancel request ends the
    // job (aborted) after the page being printed.  The job is ended whatever happens; errors
    // of the printer pass on after that.  Nothing happens unless Finished with a printer.
    void PrintPages();

    TStatus Status() const { return status_; }
    TDestination Destination() const { return destination_; }
    void SetDestination(TDestination d) { destination_ = d; }
    int PageCount() const { return pageCount_; }
    int PageNumber() const { return pageNumber_; }
    int AvailablePages() const { return availablePages_; }
    bool PrinterAvailable() const { return printerAvailable_; }
    bool LoadedFromFile() const { return loadedFromFile_; }
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    int FirstPage() const { return firstPage_; }
    int LastPage() const { return lastPage_; }
    void SetFirstPage(int page) { firstPage_ = page; }
    void SetLastPage(int page) { lastPage_ = page; }
    qint64 MemoryLimit() const { return memoryLimit_; }

    int ProgressValue() const { return progressValue_; }
    // Stores the percentage and posts it to the progress target (RpMessage::Progress).
    void SetProgressValue(int percent);
    bool ShowingPreview() const { return showingPreview_; }
    // From true to false: a Busy run is asked to cancel and OnPreviewClosed is called.
    void SetShowingPreview(bool showing);

    void SetProgressTarget(QObject* target) { progressTarget_ = target; }
    QObject* ProgressTarget() const { return progressTarget_; }
    void SetReportWindow(QObject* window) { reportWindow_ = window; }
    QObject* ReportWindow() const { return reportWindow_; }
    QObject* PreviewWindow() const { return previewWindow_; }

    std::function<void()> OnPrintFinished;
    std::function<void()> OnPreviewClosed;
    std::function<void(TRpExportFilter&)> OnExport;
    std::function<void()> OnPrintSetup;
    std::function<void(TRpPrinter&)> PreviewRoutine; // the report's own preview, when set

    // Printer settings the report copies before a run.
    const TPrinterSettings& Settings() const { return settings_; }
    void SetPrinterIndex(int index);
    // These five respect the driver: a printer that lacks the field (or the paper size; Default
    // is always taken) keeps the value it has, and the setter returns false.
    bool SetPaperSize(TRpPaperSize size);
    bool SetOrientation(TPrinterOrientation o);
    bool SetCopies(int copies);
    bool SetOutputBin(int bin);
    bool SetDuplex(bool on);
    void SetPaperWidth(int width) { settings_.PaperWidth = width; } // custom size, native
    void SetPaperLength(int length) { settings_.PaperLength = length; } // custom size, native
    void SetUseStandardprinter(bool on) { settings_.UseStandardprinter = on; }
    void SetPrintMetaFile(bool on) { settings_.PrintMetaFile = on; }
    void SetUseCustomBinCode(bool on) { settings_.UseCustomBinCode = on; }
    void SetCustomBinCode(int code) { settings_.CustomBinCode = code; }
    void SetUseCustomPaperCode(bool on) { settings_.UseCustomPaperCode = on; }
    void SetCustomPaperCode(int code) { settings_.CustomPaperCode = code; }
    void SetPrintQuality(int q) { settings_.PrintQuality = q; }
    void SetCollate(int c) { settings_.Collate = c; }
    void SetColorOption(int c) { settings_.ColorOption = c; }
    void SetExtendedDuplex(int code) { settings_.ExtendedDuplex = code; }
    void SetCompression(bool on) { pageList_.SetCompression(on); }
    bool Compression() const { return pageList_.Compression(); }

    TRpPageList& PageList() { return pageList_; }
    TRpPrintTarget* PrintTarget() const { return printer_; }

private:
    void FinishPage();
    void PostProgress(QEvent::Type type, qint64 value);
    bool InPrintRange() const;
    void Clear();
    void SetScreenFactors();
    void DerivePaper(const billora::PagePicture& page);

    TRpPrintTarget* printer_ = nullptr;
    std::unique_ptr<TRpPrintTarget> ownPrinter_;
    qint64 memoryLimit_;
    int availablePages_ = 0;
    billora::Canvas* pageCanvas_ = nullptr;
    TDestination destination_ = ToPages;
    int firstPage_ = 0;
    int lastPage_ = 0;
    long double leftOffset_ = 0;
    QPointer<QObject> progressTarget_;
    QPointer<QObject> reportWindow_;
    std::unique_ptr<billora::RecordingCanvas> picture_; // the page being recorded
    int pageCount_ = 0;
    int pageNumber_ = 0;
    bool printerAvailable_ = false;
    int progressValue_ = 0;
    QString title_;
    long double topOffset_ = 0;
    bool showingPreview_ = false;
    TStatus status_ = Ready;
    long double xFactor_ = 1;
    long double yFactor_ = 1;
    TRpPageList pageList_;
    QPointer<QObject> previewWindow_;
    bool loadedFromFile_ = false;
    TPrinterSettings settings_;
    bool cancelled_ = false;
    bool measureOnly_ = false;
};
