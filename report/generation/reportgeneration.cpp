// Report generation: one run of a report into pages, the printer or an export filter.
//
// A run is single-pass.  The report controller walks its records (reportgeneration_
// controller.cpp); every band goes through PrintBand, which finds room for it (MakeRoom,
// ForceNewPage, ForceNewColumn), lets its controls print at the current position and moves
// CurrentY down by the band's height plus what its controls added while stretching.  When
// a control cannot finish (a stretching memo at the page bottom) the band breaks to the next
// column or page and only the unfinished controls print again at the top there.
//
// Positions on the page are whole native units (0.1 mm); heights and growth are extended
// floats; device pixels come only from the recorder.  While exporting, DrawToCanvas is false:
// controls and bands report to the filter and the recorder keeps a single throw-away page.

#include "report/generation/reportgeneration.h"

#include "platform/error.h"
#include "platform/units.h"
#include "report/controls/rpdrawcontext.h"
#include "report/controls/rpimage.h"
#include "report/controls/rpshape.h"
#include "report/export/rpexportfilter.h"
#include "report/expr/rpevenvironment.h"
#include "report/generation/generation_p.h"
#include "report/model/bandfit.h"
#include "report/model/customreport.h"
#include "report/model/report.h"
#include "report/model/rpchildband.h"
#include "report/model/rpcontroller.h"
#include "report/model/rpcustomband.h"
#include "report/model/rpframe.h"
#include "report/model/rpgroup.h"
#include "report/model/rpprintable.h"
#include "report/pages/rpmessages.h"
#include "report/pages/rpprinter.h"
#include "store/dataset.h"

#include <QCoreApplication>
#include <QEvent>

using namespace Qt::Literals::StringLiterals;
using billora::RoundToEven;

namespace billora {

namespace {
ProgressWindowFactory& ProgressFactory()
{
    static ProgressWindowFactory factory;
    return factory;
}
PrintDialogRoutine& DialogRoutine()
{
    static PrintDialogRoutine routine;
    return routine;
}
} // namespace

void SetProgressWindowFactory(ProgressWindowFactory factory)
{
    ProgressFactory() = std::move(factory);
}

void SetPrintDialogRoutine(PrintDialogRoutine routine)
{
    DialogRoutine() = std::move(routine);
}

QString ProgressInfoText(int value)
{
    if (value % 5 != 0)
        return QString();
    return QString::number(value) + u"% "_s + u" Completed"_s;
}

} // namespace billora

namespace {

// The report's window for the recorder's messages: +2 print now, +4 preview closed.
class TRpReportWindow : public QObject {
public:
    explicit TRpReportWindow(TCustomReport* report)
        : QObject(report)
        , report_(report)
    {
        setObjectName(u"BilloraReportWindow"_s);
    }

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == RpMessage::PrintNow) {
            report_->PrintReport();
        } else if (event->type() == RpMessage::PreviewClosed) {
            if (report_->Running()) {
                report_->CancelReport();
            } else if (TRpPrinter* printer = report_->Printer()) {
                printer->SetShowingPreview(false);
                report_->SetPrinter(nullptr);
            }
        }
    }

private:
    TCustomReport* report_;
};

TRpReportWindow* ReportWindowOf(TCustomReport* report)
{
    for (QObject* child : report->children())
        if (auto* window = dynamic_cast<TRpReportWindow*>(child))
            return window;
    return new TRpReportWindow(report);
}

bool IsLandscape(const TCustomReport* report)
{
    return report->Page().Orientation() == poLandscape;
}

// The progress window of a run recording into `printer` (none without a factory): shown when
// the report asks for it, and the printer reports its pages to it.
std::unique_ptr<TRpProgressInterface> StartProgress(const TCustomReport* report, TRpPrinter& printer)
{
    std::unique_ptr<TRpProgressInterface> progress;
    if (billora::ProgressFactory())
        progress = billora::ProgressFactory()(printer);
    if (progress) {
        if (report->ShowProgress)
            progress->Show();
        printer.SetProgressTarget(progress->Window());
    }
    return progress;
}

// A recorder for one run, taking over the progress target of the one it replaces.
std::unique_ptr<TRpPrinter> MakeFreshRecorder(TCustomReport* report, TRpPrinter* previous)
{
    auto printer = std::make_unique<TRpPrinter>(
        report->PrinterSettings.UseStandardprinter, report->PrinterSettings.MemoryLimit);
    if (previous)
        printer->SetProgressTarget(previous->ProgressTarget());
    printer->OnPreviewClosed = [report] {
        if (report->AfterPreview)
            report->AfterPreview(report);
    };
    printer->OnPrintFinished = [report] {
        if (report->AfterPrint)
            report->AfterPrint(report);
    };
    return printer;
}

} // namespace

void billora::CopyPrinterSettings(TCustomReport* report, TRpPrinter* printer)
{
    const TReportPrinterSettings& s = report->PrinterSettings;
    printer->SetPrinterIndex(s.PrinterIndex);
    printer->SetPaperSize(report->Page().PaperSize());
    if (report->Page().PaperSize() == TRpPaperSize::Custom) {
        printer->SetPaperWidth(RoundToEven(report->Page().NativeWidth()));
        printer->SetPaperLength(RoundToEven(report->Page().NativeLength()));
    }
    printer->SetOrientation(report->Page().Orientation());
    printer->SetCopies(s.Copies);
    printer->SetOutputBin(int(s.OutputBin));
    printer->SetFirstPage(s.FirstPage);
    printer->SetLastPage(s.LastPage);
    printer->SetDuplex(s.Duplex);
    printer->SetUseStandardprinter(s.UseStandardprinter);
    printer->SetPrintMetaFile(s.PrintMetaFile);
    printer->SetUseCustomBinCode(s.UseCustomBinCode);
    printer->SetCustomBinCode(s.CustomBinCode);
    printer->SetUseCustomPaperCode(s.UseCustomPaperCode);
    printer->SetCustomPaperCode(s.CustomPaperCode);
    printer->SetPrintQuality(s.PrintQuality);
    printer->SetCollate(s.Collate);
    printer->SetColorOption(s.ColorOption);
    printer->SetExtendedDuplex(s.ExtendedDuplex);
}

namespace {

billora::PrintContext ContextOf(TCustomReport* report)
{
    billora::PrintContext ctx;
    ctx.report = report;
    ctx.printer = report->Printer();
    ctx.canvas = ctx.printer ? ctx.printer->PageCanvas() : nullptr;
    ctx.drawToCanvas = report->Run()->DrawToCanvas;
    ctx.filter = report->Run()->ExportFilter;
    if (ctx.printer) {
        ctx.xFactor = ctx.printer->XFactor();
        ctx.yFactor = ctx.printer->YFactor();
    }
    return ctx;
}

// Every printable of the run: the controls of every band and those placed on the report.
std::vector<TRpPrintable*> RunPrintables(TCustomReport* report)
{
    std::vector<TRpPrintable*> result;
    for (TRpControl* c : report->Controls()) {
        if (auto* p = dynamic_cast<TRpPrintable*>(c)) {
            result.push_back(p);
        } else if (auto* band = dynamic_cast<TRpCustomBand*>(c)) {
            for (TRpControl* bc : band->Controls())
                if (auto* bp = dynamic_cast<TRpPrintable*>(bc))
                    result.push_back(bp);
        }
    }
    return result;
}

void CollectDataSets(QObject* owner, QList<TDataSet*>& list)
{
    for (QObject* child : owner->children()) {
        if (auto* ds = dynamic_cast<TDataSet*>(child)) {
            if (!list.contains(ds))
                list.append(ds);
        }
        CollectDataSets(child, list);
    }
}

long double ChainedHeight(const TRpCustomBand* band)
{
    long double height = 0;
    // Circular chains are refused by the model; the bound guards against one slipping in.
    for (int depth = 0; band && depth < 64; ++depth, band = band->LinkBand())
        height += band->Size().NativeHeight();
    return height;
}

// The height a band needs to show all its data-bound content (native units).
long double StretchedHeight(TCustomReport* report, TRpCustomBand* band)
{
    long double m = band->Size().NativeHeight();
    long double b = 0;
    const long double yFactor = report->Printer() ? report->Printer()->YFactor() : 1;
    for (TRpControl* c : band->Controls()) {
        auto* p = dynamic_cast<TRpPrintable*>(c);
        if (!p || !p->Enabled())
            continue;
        if (!p->StretchesWithData())
            continue;
        int e = 0;
        p->GetExpandedHeight(e);
        const long double bottom = p->Size().NativeTop() + e / yFactor;
        if (bottom > m) {
            m = bottom;
            b = band->Size().NativeHeight() - p->Size().NativeTop() - p->Size().NativeHeight();
        }
    }
    if (b < 0)
        b = 0;
    return m + b;
}

// Where each control of a band stands after a pass of the stretching loop: finished or not,
// and where it resumes.  Compared whole, never hashed: two different states must not pass
// for equal (content would be dropped), however many controls the band holds.
struct ControlProgress {
    bool finished;
    int resumeAt;
    bool operator==(const ControlProgress&) const = default;
};

std::vector<ControlProgress> ContinuationState(TRpCustomBand* band)
{
    std::vector<ControlProgress> state;
    for (TRpControl* c : band->Controls()) {
        auto* p = dynamic_cast<TRpPrintable*>(c);
        if (!p || !p->Enabled())
            continue;
        state.push_back({ p->PrintFinished(), p->ResumePosition() });
    }
    return state;
}

void ExportBandBackground(TCustomReport* report, const QRect& rect, const QColor& color)
{
    TPen pen;
    pen.style = billora::PenStyle::Clear;
    const TBrush brush { color, billora::BrushStyle::Solid };
    const std::unique_ptr<TRpShape> shape = billora::MakeExportShape(rpsRectangle, rect, pen, brush);
    report->Run()->ExportFilter->AcceptGraphic(rect.left(), rect.top(), shape.get());
}

TRpPrintable* FindBackImage(TCustomReport* report)
{
    if (report->BackImageControl.isEmpty())
        return nullptr;
    for (TRpControl* c : report->Controls())
        if (auto* image = dynamic_cast<TRpImage*>(c))
            if (image->Name() == report->BackImageControl)
                return image;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// One band.

namespace {

void PrintBandAs(TCustomReport* report, TRpCustomBand* band, TRpBandType type);

void MakeRoom(TCustomReport* report, TRpCustomBand* band, TRpBandType type)
{
    TRpReportRun& run = *report->Run();
    const int need = RoundToEven(ChainedHeight(band));
    const TRpPage& page = report->Page();
    const long double body = page.NativeLength() - (page.NativeTopMargin() + page.NativeBottomMargin());
    // A band taller than the body fits nowhere; it prints where it is, but from the top of
    // a column rather than below other records, where it would run off the paper.  Headers
    // above it (title, page, column, group and sub-detail headers) stay with it: breaking
    // would only leave them alone on their page.
    const bool tallBelowTop = type != rbPageFooter && need > body && run.PageNumber > 0
        && run.ColumnHasContent && need > report->SpaceLeft();
    if (tallBelowTop
        || billora::BandNeedsNewColumn(
            run.PageNumber, type == rbPageFooter, need, report->SpaceLeft(), body)) {
        run.BreakInProgress = type == rbDetail;
        report->NextColumn();
    } else if (type == rbDetail) {
        run.BreakInProgress = false;
    }
}

// Bands whose printing does not count as content of the column: a band taller than the body
// still goes below them.
bool IsHeaderType(TRpBandType type)
{
    return type == rbTitle || type == rbPageHeader || type == rbColumnHeader || type == rbGroupHeader
        || type == rbPageFooter || type == rbOverlay;
}

void PrintBandAs(TCustomReport* report, TRpCustomBand* bandToPrint, TRpBandType type)
{
    if (!bandToPrint || type == rbOverlay || !report->Running())
        return;
    TRpReportRun& run = *report->Run();
    // Event handlers and the bands of a page break may delete this band while it prints.
    const QPointer<TRpCustomBand> band = bandToPrint;
    // Bands printed as part of a page or column break (page footer and header, column header,
    // repeated group headers) never force, keep or make room: any of those would start
    // another break from inside this one, for ever.
    const bool partOfBreak = run.BreakDepth > 0;
    TRpPrinter* printer = report->Printer();
    const TRpPage& page = report->Page();
    if (band->AlignToBottom()) {
        if (type == rbSummary && !report->Options.Contains(TRpReportOption::LastPageFooter))
            run.PageFooterHeight = 0;
        const long double p = IsLandscape(report) ? printer->PaperWidth() : printer->PaperLength();
        run.CurrentY = billora::AlignToBottomY(band->Size().NativeHeight(), page.NativeBottomMargin(),
            run.PageFooterHeight, p, run.CurrentY);
    }

    bool print = band->Enabled();
    // Where the band began, before room was made: what filters receive with BandPrinted.
    const int startX = run.CurrentX;
    const int startY = run.CurrentY;
    if (print && band->BeforePrint)
        band->BeforePrint(band, print);
    if (!band)
        return;

    if (!print) {
        if (!band->Enabled() && band->Controller())
            band->Controller()->NotifyExpressions(0);
    } else {
        const bool headerLike
            = type == rbTitle || type == rbPageHeader || type == rbPageFooter || type == rbOverlay;
        if (partOfBreak) {
            // Printed where the break put it.
        } else if (band->ForceNewPage() && !run.BreakInProgress && !headerLike && run.PageNumber > 0) {
            if (run.TitlePrinted) {
                run.TitlePrinted = false;
            } else {
                do {
                    report->NextColumn();
                } while (run.ColumnNumber != 1);
            }
            run.BreakInProgress = false;
        } else if (band->ForceNewColumn() && !headerLike && run.PageNumber > 0) {
            if (run.ColumnBreakPending || run.ColumnNumber > 1)
                report->NextColumn();
            else
                run.ColumnBreakPending = true;
        } else {
            MakeRoom(report, band, type);
        }

        if (band->Controller())
            band->Controller()->NotifyExpressions(0);

        if (!partOfBreak && band && band->KeepOnOnePage() && StretchedHeight(report, band) > report->SpaceLeft())
            report->NextColumn();
        if (!band)
            return;

        printer = report->Printer();
        billora::PrintContext ctx = ContextOf(report);
        const long double height = band->Size().NativeHeight();
        long double backHeight = height;
        if (!band->TransparentBand()) {
            if (band->PreCaluculateBandHeight())
                backHeight = StretchedHeight(report, band);
            const QRect rect
                = ctx.DeviceRect(run.CurrentX, run.CurrentY, band->Size().NativeWidth(), backHeight);
            band->DeviceRect = rect;
            if (ctx.Exporting())
                ExportBandBackground(report, rect, band->Color());
        }

        band->Expanded = 0;
        // The footer's child bands print with the footer's rules, so they grow by them too.
        const bool wasInFooter = run.InPageFooter;
        run.InPageFooter = type == rbPageFooter;
        struct RestoreFooter {
            TRpReportRun& run;
            bool was;
            ~RestoreFooter() { run.InPageFooter = was; }
        } restoreFooter { run, wasInFooter };
        if (band->Height() != 0) {
            if (ctx.drawToCanvas && !band->TransparentBand())
                ctx.canvas->FillRect(ctx.DeviceRect(run.CurrentX, run.CurrentY,
                                         band->Size().NativeWidth(), backHeight),
                    band->Color());
            bool firstPass = true;
            std::vector<ControlProgress> stuckState;
            for (;;) {
                bool allDone = true;
                for (const QPointer<TRpControl>& c : billora::GuardedCopy(band->Controls())) {
                    auto* p = dynamic_cast<TRpPrintable*>(c.data());
                    if (!p || !p->Enabled())
                        continue;
                    if (firstPass || !p->PrintFinished())
                        p->PrintAt(run.CurrentX, run.CurrentY);
                    allDone = allDone && p->PrintFinished();
                }
                ctx = ContextOf(report);
                if (ctx.drawToCanvas || ctx.Exporting()) {
                    const QRect frameRect
                        = billora::CanvasRect(ctx.DeviceX(run.CurrentX), ctx.DeviceY(run.CurrentY),
                            ctx.DeviceX(run.CurrentX + band->Size().NativeWidth()),
                            ctx.DeviceY(run.CurrentY + height + band->Expanded + 1));
                    billora::PrintFrame(ctx, band->Frame(), frameRect, std::nullopt);
                }
                if (allDone || run.Cancelled)
                    break;
                // A page footer, or any band of a break, has nowhere to continue: breaking
                // here would start the next page from inside the end of this one, again and
                // again.  What did not fit is dropped.
                if (type == rbPageFooter || partOfBreak) {
                    for (TRpControl* c : band->Controls())
                        if (auto* p = dynamic_cast<TRpPrintable*>(c))
                            p->SetPrintFinished(true);
                    break;
                }
                // The loop breaks to a fresh column or page and prints only the unfinished
                // controls there.  When a whole pass on a fresh column leaves every control
                // where it stood, nothing more can ever be placed: the rest is dropped instead
                // of breaking pages for ever.
                std::vector<ControlProgress> state = ContinuationState(band);
                if (!firstPass && state == stuckState) {
                    for (TRpControl* c : band->Controls())
                        if (auto* p = dynamic_cast<TRpPrintable*>(c))
                            p->SetPrintFinished(true);
                    break;
                }
                stuckState = std::move(state);
                run.BreakInProgress = true;
                report->NextColumn();
                run.BreakInProgress = false;
                if (!band)
                    return;
                band->Expanded = 0;
                firstPass = false;
            }
            run.CurrentY += RoundToEven(height + band->Expanded);
        } else {
            run.CurrentY += RoundToEven(height);
        }
        if (!partOfBreak && !IsHeaderType(type)) {
            // Something besides headers stands on the column now; a ForceNewPage band after
            // it breaks even when a title began the report.
            run.ColumnHasContent = true;
            run.TitlePrinted = false;
        }

        if (run.ExportFilter)
            run.ExportFilter->BandPrinted(startX, startY, band->Expanded, band);
    }

    if (band->AfterPrint)
        band->AfterPrint(band, print);
    if (!band)
        return;

    if (TRpCustomBand* child = band->ChildBand())
        PrintBandAs(report, child, type == rbPageFooter ? rbPageFooter : child->BandType());
    run.BreakInProgress = false;
}

} // namespace

void TCustomReport::PrintBand(TRpCustomBand* Band)
{
    if (Band)
        PrintBandAs(this, Band, Band->BandType());
}

// ---------------------------------------------------------------------------------------
// Columns and pages.

namespace {

// Marks the bands printed meanwhile as part of a page or column break.
class BreakBands {
public:
    explicit BreakBands(TRpReportRun& run)
        : run_(run)
    {
        ++run_.BreakDepth;
    }
    ~BreakBands() { --run_.BreakDepth; }
    BreakBands(const BreakBands&) = delete;
    BreakBands& operator=(const BreakBands&) = delete;

private:
    TRpReportRun& run_;
};

} // namespace

void TCustomReport::NextColumn()
{
    if (!run_)
        return;
    TRpReportRun& run = *run_;
    if (run.ColumnNumber >= Page().Columns()) {
        run.ColumnNumber = 1;
        run.CurrentX = RoundToEven(Page().NativeLeftMargin());
        StartNewPage();
    } else {
        int width;
        if (TRpCustomBand* detail = FindBand(rbDetail))
            width = RoundToEven(detail->Size().NativeWidth());
        else
            width = billora::ColumnWidthFromPage(Page().NativeWidth(), Page().NativeLeftMargin(),
                Page().NativeRightMargin(), Page().Columns(), Page().NativeColumnSpace());
        run.CurrentX += width + RoundToEven(Page().NativeColumnSpace());
        run.CurrentY = run.ColumnTop;
        ++run.ColumnNumber;
    }
    if (run.ColumnNumberElement)
        TRpEvEnvironment::SetIntegerElement(run.ColumnNumberElement, run.ColumnNumber);
    run.ColumnHasContent = false;
    if (!(run.ColumnNumber == 1 && run.PageNumber == 1)) {
        const BreakBands breakBands(run);
        PrintBand(FindBand(rbColumnHeader));
        billora::ReprintGroupHeaders(Controller());
    }
}

void TCustomReport::StartNewPage()
{
    if (!run_)
        return;
    TRpReportRun& run = *run_;
    EndCurrentPage();
    if (run.ExportFilter)
        run.ExportFilter->NewPage();
    ++run.PageNumber;
    if (run.PageNumberElement)
        TRpEvEnvironment::SetIntegerElement(run.PageNumberElement, run.PageNumber);
    // An export keeps no pages: it measures on the first one to the end of the run, which
    // must not gather what the controls leave on it (a clip reset for every label).
    Printer()->SetMeasureOnly(!run.DrawToCanvas);
    if (run.DrawToCanvas || run.PageNumber == 1)
        Printer()->NewPage();
    run.CurrentY = RoundToEven(Page().NativeTopMargin());
    if (OnStartPage)
        OnStartPage(this);
    if (auto* image = dynamic_cast<TRpImage*>(run.BackImage.data())) {
        const billora::PrintContext ctx = ContextOf(this);
        const int x = ctx.DeviceX(image->Size().NativeLeft());
        const int y = ctx.DeviceY(image->Size().NativeTop());
        image->DrawUnscaledAt(x, y);
        if (ctx.Exporting())
            ctx.filter->AcceptGraphic(x, y, image);
    }
    run.ColumnHasContent = false;
    if (run.PageNumber > 1 || Options.Contains(TRpReportOption::FirstPageHeader)) {
        const BreakBands breakBands(run);
        PrintBand(FindBand(rbPageHeader));
    }
    run.ColumnTop = run.CurrentY;
    if (run.PageNumber == 1)
        if (TRpCustomBand* title = FindBand(rbTitle))
            run.ColumnTop += RoundToEven(title->Size().NativeHeight());
}

void TCustomReport::EndCurrentPage()
{
    if (!run_)
        return;
    TRpReportRun& run = *run_;
    if (run.PageNumber > 0) {
        run.CurrentY = RoundToEven(Page().NativeLength() - Page().NativeBottomMargin() - run.PageFooterHeight);
        run.CurrentX = RoundToEven(Page().NativeLeftMargin());
        if (!(run.FinalPage && !Options.Contains(TRpReportOption::LastPageFooter))) {
            const BreakBands breakBands(run);
            PrintBand(FindBand(rbPageFooter));
        }
        if (run.DrawToCanvas || run.Exporting()) {
            const billora::PrintContext ctx = ContextOf(this);
            const QRect body = billora::CanvasRect(ctx.DeviceX(Page().NativeLeftMargin()),
                ctx.DeviceY(Page().NativeTopMargin()),
                ctx.DeviceX(Page().NativeWidth() - Page().NativeRightMargin()),
                ctx.DeviceY(Page().NativeLength() - Page().NativeBottomMargin()));
            billora::PrintFrame(ctx, Frame(), body, std::nullopt);
        }
        if (OnEndPage)
            OnEndPage(this);
    }
    if (run.ExportFilter)
        run.ExportFilter->EndPage();
}

// ---------------------------------------------------------------------------------------
// One run.

void TCustomReport::RunController()
{
    BindStandardBands();
    billora::RunRecords(Controller());
}

void TCustomReport::CreateReport(bool ContinueComposite)
{
    RunPart(ContinueComposite ? TRpRunPart::Continuing : TRpRunPart::Whole, nullptr);
}

void TCustomReport::RunPart(TRpRunPart part, TRpRunPosition* position)
{
    if (Running())
        return;
    const bool wasVisible = Visible();
    const bool whole = part == TRpRunPart::Whole;

    TRpPage& page = Page();
    if (page.NativeWidth() - page.NativeLeftMargin() - page.NativeRightMargin() < 0) {
        page.SetNativeLeftMargin(0);
        page.SetNativeRightMargin(0);
    }
    if (page.NativeLength() - page.NativeTopMargin() - page.NativeBottomMargin() < 0) {
        page.SetNativeTopMargin(0);
        page.SetNativeBottomMargin(0);
    }

    TRpReportRun run;
    run.Part = part;
    if (position)
        static_cast<TRpRunPosition&>(run) = *position;
    run.ExportFilter = pendingFilter_;
    run.DrawToCanvas = pendingFilter_ == nullptr;
    run.Continuous = pendingFilter_ && pendingFilter_->IsContinuous();
    CollectDataSets(Owner() ? Owner() : this, run.Cursors);
    run.BackImage = FindBackImage(this);
    run_ = &run;
    cancelled_ = false;

    struct RunEnd {
        TCustomReport* report;
        bool wasVisible;
        TRpRunPosition* position;
        ~RunEnd()
        {
            if (position)
                *position = *report->run_;
            report->SetVisible(wasVisible);
            report->run_ = nullptr;
        }
    } runEnd { this, wasVisible, position };

    bool printReport = true;
    if (BeforePrint)
        BeforePrint(this, printReport);
    if (!printReport)
        return;

    TRpPrinter* printer = Printer();
    if (!printer)
        throw ERpError(u"RpPrinter not ready"_s);
    const TRpUnit savedUnits = Units();
    bool unitsSwitched = false, begun = false, setUp = false, globalActive = false, functionsActive = false;
    const std::vector<QPointer<TRpPrintable>> printables = billora::GuardedCopy(RunPrintables(this));

    auto tearDown = [&] {
        if (unitsSwitched)
            SetUnits(savedUnits);
        if (begun) {
            for (const QPointer<TRpPrintable>& p : printables) {
                if (!p)
                    continue;
                p->EndRun();
                p->SetPrinter(nullptr);
            }
        }
        if (setUp)
            billora::TearDownRun(Controller());
        if (functionsActive) {
            Functions().Deactivate();
            run.PageNumberElement = run.ColumnNumberElement = run.ReportTitleElement = nullptr;
        }
        if (globalActive)
            GlobalEnvironment().Deactivate();
        unitsSwitched = begun = setUp = functionsActive = globalActive = false;
    };
    auto finishDocument = [&] {
        TRpPrinter* p = Printer();
        if (!p || p->Status() != TRpPrinter::Busy)
            return;
        if (run.Cancelled)
            p->AbortDocument();
        else if (whole)
            run.DrawToCanvas ? p->EndDocument() : p->AbortDocument();
    };

    try {
        SetUnits(TRpUnit::Native);
        unitsSwitched = true;
        if (!whole) {
            page.SetPaperSize(printer->Settings().PaperSize);
            page.SetOrientation(printer->Settings().Orientation);
            if (run.PageNumber == 0) {
                // Nothing printed yet: the first band starts the first page.
                run.ColumnNumber = page.Columns();
            } else {
                // Below the previous report: this report's columns start where it starts.
                run.ColumnNumber = 1;
                run.ColumnTop = run.CurrentY;
                run.ColumnHasContent = false;
            }
        } else {
            billora::CopyPrinterSettings(this, printer);
            printer->SetTitle(ReportTitle);
            printer->SetCompression(Options.Contains(TRpReportOption::Compression));
            printer->StartDocument();
            run.CurrentY = -1;
            run.PageNumber = 0;
            run.ColumnNumber = page.Columns();
        }
        if (run.ExportFilter && !run.ExportFilter->Active())
            run.ExportFilter->Start(RoundToEven(page.NativeWidth()), RoundToEven(page.NativeLength()), Font());

        run.PageFooterHeight = 0;
        for (TRpCustomBand* band : BandList()) {
            if (band->BandType() != rbPageFooter || !band->Enabled())
                continue;
            for (TRpCustomBand* b = band; b; b = b->ChildBand())
                run.PageFooterHeight += b->Size().NativeHeight();
        }

        for (TRpCustomBand* band : BandList())
            band->AttachToReport(this);
        run.CurrentX = RoundToEven(page.NativeLeftMargin());

        Controller()->SetParentReport(this);
        Controller()->CollectBands();
        Controller()->AddDataSets(run.Cursors);

        GlobalEnvironment().Activate();
        globalActive = true;
        Functions().SetCursors(&run.Cursors);
        Functions().Activate();
        functionsActive = true;
        run.PageNumberElement = Functions().FirstElementOf(u"PAGENUMBER"_s);
        run.ColumnNumberElement = Functions().FirstElementOf(u"COLUMNNUMBER"_s);
        run.ReportTitleElement = Functions().FirstElementOf(u"REPORTTITLE"_s);
        if (run.ReportTitleElement)
            TRpEvEnvironment::SetStringElement(run.ReportTitleElement, ReportTitle);

        billora::SetUpRun(Controller());
        setUp = true;
        for (const QPointer<TRpPrintable>& p : printables)
            p->SetPrinter(printer);
        begun = true;
        for (const QPointer<TRpPrintable>& p : printables)
            if (p)
                p->BeginRun();

        RunController();

        if (whole) {
            run.CurrentX = RoundToEven(page.NativeLeftMargin());
            run.FinalPage = true;
            if (!run.Cancelled)
                EndCurrentPage();
            if (run.ExportFilter)
                run.ExportFilter->Finish();
        } else if (part == TRpRunPart::Last) {
            run.FinalPage = true;
            EndCurrentPage();
            if (run.ExportFilter)
                run.ExportFilter->Finish();
        }
        tearDown();
        finishDocument();
    } catch (...) {
        try {
            tearDown();
        } catch (...) {
        }
        try {
            finishDocument();
        } catch (...) {
        }
        throw;
    }
}

// ---------------------------------------------------------------------------------------
// Entry points.

void TCustomReport::CancelReport()
{
    if (!run_)
        return;
    run_->Cancelled = true;
    cancelled_ = true;
    if (Printer())
        Printer()->RequestCancel();
}

void TCustomReport::ShowPrintDialog()
{
    if (billora::DialogRoutine())
        billora::DialogRoutine()(*this);
}

void TCustomReport::PrintReport()
{
    if (Running())
        return;
    std::unique_ptr<TRpPrinter> kept = TakePrinter();
    SetPrinter(MakeFreshRecorder(this, kept.get()));
    if (!Printer()->PrinterAvailable()) {
        SetPrinter(std::move(kept));
        return;
    }
    Printer()->SetDestination(TRpPrinter::ToPrinter);
    std::unique_ptr<TRpProgressInterface> progress = StartProgress(this, *Printer());
    struct Restore {
        TCustomReport* report;
        std::unique_ptr<TRpPrinter>& kept;
        std::unique_ptr<TRpProgressInterface>& progress;
        ~Restore()
        {
            report->SetPrinter(std::move(kept));
            progress.reset();
        }
    } restore { this, kept, progress };
    CreateReport(false);
}

void TCustomReport::PreviewReport()
{
    QCoreApplication::processEvents();
    if (Running() || (Printer() && Printer()->ShowingPreview()))
        return;
    SetPrinter(MakeFreshRecorder(this, Printer()));
    TRpPrinter* printer = Printer();
    printer->SetDestination(TRpPrinter::ToPages);
    printer->SetReportWindow(ReportWindowOf(this));
    printer->OnPrintSetup = [this] { ShowPrintDialog(); };
    printer->OnExport = [this](TRpExportFilter& filter) { ExportToFilter(&filter); };
    printer->SetTitle(ReportTitle);
    if (OnPreview)
        printer->PreviewRoutine = [this](TRpPrinter&) { OnPreview(this); };
    billora::CopyPrinterSettings(this, printer);
    printer->ShowPreview();
    CreateReport(false);
    if (Cancelled()) {
        SetPrinter(nullptr);
        return;
    }
    while (Printer() && Printer()->ShowingPreview() && !QCoreApplication::closingDown())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TCustomReport::ExportToFilter(TRpExportFilter* Filter)
{
    // The recorder and the filter belong to the run in progress until it ends.
    if (Running() || !Filter)
        return;
    pendingFilter_ = Filter;
    Filter->SetOwner(this);
    Filter->SetRpPrinter(Printer());

    std::unique_ptr<TRpPrinter> kept = TakePrinter();
    SetPrinter(MakeFreshRecorder(this, kept.get()));
    std::unique_ptr<TRpProgressInterface> progress = StartProgress(this, *Printer());
    struct Restore {
        TCustomReport* report;
        std::unique_ptr<TRpPrinter>& kept;
        std::unique_ptr<TRpProgressInterface>& progress;
        ~Restore()
        {
            report->SetPrinter(nullptr);
            progress.reset();
            report->pendingFilter_ = nullptr;
            report->SetPrinter(std::move(kept));
        }
    } restore { this, kept, progress };
    CreateReport(false);
}
