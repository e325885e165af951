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

#include "report/reportgeneration.h"

#include "platform/error.h"
#include "platform/units.h"
#include "report/controls/rpdbimage.h"
#include "report/controls/rpdbtext.h"
#include "report/controls/rpimage.h"
#include "report/controls/rpmemo.h"
#include "report/controls/rpprintcontext_p.h"
#include "report/controls/rprichtext.h"
#include "report/controls/rpshape.h"
#include "report/customreport.h"
#include "report/export/rpexportfilter.h"
#include "report/expr/rpevenvironment.h"
#include "report/pages/rpmessages.h"
#include "report/pages/rpprinter.h"
#include "report/report.h"
#include "report/reportgeneration_fit.h"
#include "report/rpchildband.h"
#include "report/rpcontroller.h"
#include "report/rpcustomband.h"
#include "report/rpframe.h"
#include "report/rpgroup.h"
#include "report/rpprintable.h"
#include "store/dataset.h"

#include <QCoreApplication>
#include <QEvent>

using namespace Qt::Literals::StringLiterals;
using billora::RoundToEven;

namespace billora {

namespace {
// While true, PrintBandAs ignores a band's ForceNewPage; every PrintBandAs resets it to false when
// it returns.
bool gBreakInProgress = false;
// Function-local statics, so the factory and the routine exist on first use whatever the order of
// static initialisation.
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

// Holds the ContinueComposite flag of the latest CreateReport, set just before the controller
// runs.
bool gCompositeRun = false;

void SetProgressWindowFactory(ProgressWindowFactory factory)
{
    ProgressFactory() = std::move(factory);
}

void SetPrintDialogRoutine(PrintDialogRoutine routine)
{
    DialogRoutine() = std::move(routine);
}

// Only multiples of 5 produce text, so a window updated with every percent changes its label only
// every fifth step; other values give an empty QString.
QString ProgressInfoText(int value)
{
    if (value % 5 != 0)
        return QString();
    return QString::number(value) + u"% "_s + u" Completed"_s;
}

bool BreakInProgress()
{
    return gBreakInProgress;
}

// Shared with the controller loop.
void ReprintGroupHeaders(TRpCustomController* controller);

} // namespace billora

namespace {

// The report's window for the recorder's messages: +2 print now, +4 preview closed.
class TRpReportWindow : public QObject {
public:
    // Parented to the report, so the report's QObject tree owns and deletes it.
    explicit TRpReportWindow(TCustomReport* report)
        : QObject(report)
        , report_(report)
    {
        setObjectName(u"BilloraReportWindow"_s);
    }

protected:
    void customEvent(QEvent* event) override
    {
        // PreviewClosed while a run is still recording cancels the run; after the run it ends the
        // preview and drops the recorder, which ends the wait loop in PreviewReport.
        if (event->type() == RpMessage::PrintNow) {
            report_->PrintReport();
        } else if (event->type() == RpMessage::PreviewClosed) {
            if (report_->Running) {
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
    // Reuses the window already parented to the report, so repeated previews do not add more of
    // them.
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
    // Without a factory, or when the factory returns null, the run has no progress window and the
    // printer's progress target is left as it was.
    if (billora::ProgressFactory())
        progress = billora::ProgressFactory()(printer);
    if (progress) {
        if (report->ShowProgress)
            progress->Show();
        // The target is set even when the window stays hidden.
        printer.SetProgressTarget(progress->Window());
    }
    return progress;
}

// A recorder for one run, taking over the progress target of the one it replaces.
std::unique_ptr<TRpPrinter> MakeFreshRecorder(TCustomReport* report, TRpPrinter* previous)
{
    auto printer = std::make_unique<TRpPrinter>(
        report->PrinterSettings.UseStandardprinter, report->PrinterSettings.MemoryLimit);
    // The new recorder inherits the progress target, so messages keep reaching the same window.
    if (previous)
        printer->SetProgressTarget(previous->ProgressTarget());
    // The callbacks capture the report pointer and test the report's handler when called, so a
    // handler set after the recorder was made still runs.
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

void CopyPrinterSettings(TCustomReport* report, TRpPrinter* printer)
{
    const TReportPrinterSettings& s = report->PrinterSettings;
    printer->SetPrinterIndex(s.PrinterIndex);
    printer->SetPaperSize(report->Page().PaperSize());
    // Width and length are copied only for a custom size, rounded to whole native units; for other
    // sizes only the size code is sent.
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

billora::PrintContext ContextOf(TCustomReport* report)
{
    billora::PrintContext ctx;
    ctx.report = report;
    ctx.printer = report->Printer();
    // Without a printer the context has no canvas and keeps its default factors; the filter is set
    // only while exporting.
    ctx.canvas = ctx.printer ? ctx.printer->PageCanvas() : nullptr;
    ctx.drawToCanvas = report->DrawToCanvas;
    ctx.filter = report->Exporting ? report->ExportFilter : nullptr;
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
    // Only one level is walked: printables placed on the report and those directly in a band
    // placed on the report.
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
    // Walks the owner's whole QObject tree depth first; a dataset reached twice is added once, in
    // the order first found.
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
    // m is the lowest bottom reached so far, starting at the band's own height; b is the space the
    // band leaves below the control that set m, kept below that control when it grows.
    long double m = band->Size().NativeHeight();
    long double b = 0;
    const long double yFactor = report->Printer() ? report->Printer()->YFactor() : 1;
    for (TRpControl* c : band->Controls()) {
        auto* p = dynamic_cast<TRpPrintable*>(c);
        if (!p || !p->Enabled())
            continue;
        // Only data-bound text and images, memos and data-bound rich text are measured; other
        // controls keep their designed place.
        if (!dynamic_cast<TRpDBText*>(p) && !dynamic_cast<TRpDBImage*>(p) && !dynamic_cast<TRpMemo*>(p)
            && !dynamic_cast<TRpDBRichText*>(p))
            continue;
        int e = 0;
        p->GetExpandedHeight(e);
        // The expanded height comes in device pixels and is divided by yFactor: a band of height
        // 100 with a control at top 20, height 30 and an expanded height of 150 pixels at yFactor
        // 1.5 gives bottom 120, b 50 and a result of 170.
        const long double bottom = p->Size().NativeTop() + e / yFactor;
        if (bottom > m) {
            m = bottom;
            b = band->Size().NativeHeight() - p->Size().NativeTop() - p->Size().NativeHeight();
        }
    }
    // A control that already reaches below the band gives a negative gap, which counts as zero.
    if (b < 0)
        b = 0;
    return m + b;
}

// A state a stretching control leaves behind between passes; equal states on a fresh page
// mean nothing could be placed there.  Unsigned: a band of many controls wraps the hash
// around, which a signed one may not do.
quint64 ContinuationState(TRpCustomBand* band)
{
    quint64 state = 0;
    for (TRpControl* c : band->Controls()) {
        auto* p = dynamic_cast<TRpPrintable*>(c);
        if (!p || !p->Enabled())
            continue;
        // Each enabled printable adds whether it finished and, for labels and rich text, how far
        // it got, so progress by any control between passes changes the value.
        state = state * 31 + (p->PrintFinished() ? 1 : 0);
        if (auto* label = dynamic_cast<TRpCustomLabel*>(p))
            state = state * 1000003 + quint64(label->CurrentLine());
        else if (auto* rich = dynamic_cast<TRpCustomRichText*>(p))
            state = state * 1000003 + quint64(rich->ResumePosition());
    }
    return state;
}

void ExportBandBackground(TCustomReport* report, const QRect& rect, const QColor& color)
{
    // The band's background goes to the filter as a borderless, solid-filled rectangle shape
    // covering the band's device rectangle.
    TPen pen;
    pen.style = billora::PenStyle::Clear;
    const TBrush brush { color, billora::BrushStyle::Solid };
    const std::unique_ptr<TRpShape> shape = billora::MakeExportShape(rpsRectangle, rect, pen, brush);
    report->ExportFilter->AcceptGraphic(rect.left(), rect.top(), shape.get());
}

TRpPrintable* FindBackImage(TCustomReport* report)
{
    // An empty BackImageControl, or no image control of that name, leaves the run without a
    // background image; only controls placed on the report itself are searched.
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
    // The room asked for is the height of the band plus every band linked after it, rounded to
    // whole native units.
    const int need = RoundToEven(ChainedHeight(band));
    const TRpPage& page = report->Page();
    // body is the height between the top and bottom margins, the most any column can offer.
    const long double body = page.NativeLength() - (page.NativeTopMargin() + page.NativeBottomMargin());
    // A band taller than the body fits nowhere; it prints where it is, but from the top of
    // a column rather than below other bands, where it would run off the paper.
    const bool tallBelowTop = type != rbPageFooter && need > body && report->PageNumber > 0
        && report->CurrentY > report->ColumnTop && need > report->SpaceLeft();
    // A detail band that breaks raises gBreakInProgress so bands printed during the break, such as
    // column headers, do not force another break; a detail band that fits clears it.
    if (tallBelowTop
        || billora::BandNeedsNewColumn(
            report->PageNumber, type == rbPageFooter, need, report->SpaceLeft(), body)) {
        billora::gBreakInProgress = type == rbDetail;
        report->NextColumn();
    } else if (type == rbDetail) {
        billora::gBreakInProgress = false;
    }
}

void PrintBandAs(TCustomReport* report, TRpCustomBand* band, TRpBandType type)
{
    if (!band || type == rbOverlay)
        return;
    TRpPrinter* printer = report->Printer();
    const TRpPage& page = report->Page();
    if (band->AlignToBottom()) {
        // Without LastPageFooter the final page gets no footer, so a bottom-aligned summary
        // ignores the footer's height; PageFooterHeight then stays 0 for the rest of the run.
        if (type == rbSummary && !report->Options.Contains(TRpReportOption::LastPageFooter))
            report->PageFooterHeight = 0;
        // The paper's vertical extent is its width when the page is landscape.
        const long double p = IsLandscape(report) ? printer->PaperWidth() : printer->PaperLength();
        report->CurrentY = billora::AlignToBottomY(band->Size().NativeHeight(), page.NativeBottomMargin(),
            report->PageFooterHeight, p, report->CurrentY);
    }

    bool print = band->Enabled();
    // Where the band begins; taken again once room is made (a band that opens the page
    // begins at its top, not at the -1 of "no page yet").
    int startX = report->CurrentX;
    int startY = report->CurrentY;
    // BeforePrint may veto the band by clearing print.
    if (print && band->BeforePrint)
        band->BeforePrint(band, print);

    if (!print) {
        // Only a band that is itself disabled notifies its controller; a band vetoed by
        // BeforePrint does not.
        if (!band->Enabled() && band->Controller())
            band->Controller()->NotifyExpressions(0);
    } else {
        const bool headerLike
            = type == rbTitle || type == rbPageHeader || type == rbPageFooter || type == rbOverlay;
        // No forced page break happens before the first page exists, for bands that belong to the
        // page frame, or while another break is running.
        if (band->ForceNewPage() && !billora::gBreakInProgress && !headerLike && report->PageNumber > 0) {
            // With TitlePrinted set the break only clears the flag and the band prints in place;
            // otherwise NextColumn repeats until column 1, which only StartNewPage produces: with
            // three columns and column 2 current, it moves to 3 and then to column 1 of a new
            // page.
            if (report->TitlePrinted) {
                report->TitlePrinted = false;
            } else {
                do {
                    report->NextColumn();
                } while (report->ColumnNumber != 1);
            }
            billora::gBreakInProgress = false;
        } else if (band->ForceNewColumn() && !headerLike && report->PageNumber > 0) {
            // The first forced column break in column 1 is only recorded in ColumnBreakPending and
            // the band prints in place; the flag is cleared only when a run starts, so every later
            // forced column break moves on.
            if (report->ColumnBreakPending || report->ColumnNumber > 1)
                report->NextColumn();
            else
                report->ColumnBreakPending = true;
        } else {
            MakeRoom(report, band, type);
        }

        if (band->Controller())
            band->Controller()->NotifyExpressions(0);

        // A band that must stay together moves on when its stretched height exceeds the space
        // left; this check follows the room check, which used designed heights only.
        if (band->KeepOnOnePage() && StretchedHeight(report, band) > report->SpaceLeft())
            report->NextColumn();
        startX = report->CurrentX;
        startY = report->CurrentY;

        printer = report->Printer();
        billora::PrintContext ctx = ContextOf(report);
        const long double height = band->Size().NativeHeight();
        long double backHeight = height;
        if (!band->TransparentBand()) {
            // With PreCaluculateBandHeight the background covers the stretched height, not only
            // the designed one.
            if (band->PreCaluculateBandHeight())
                backHeight = StretchedHeight(report, band);
            const QRect rect
                = ctx.DeviceRect(report->CurrentX, report->CurrentY, band->Size().NativeWidth(), backHeight);
            band->DeviceRect = rect;
            if (ctx.Exporting())
                ExportBandBackground(report, rect, band->Color());
        }

        // Reset here and read after the passes to move CurrentY past the growth.
        band->Expanded = 0;
        // A band of height 0 prints none of its controls and draws no background or frame; it only
        // moves CurrentY by its rounded height.
        if (band->Height() != 0) {
            if (ctx.drawToCanvas && !band->TransparentBand())
                ctx.canvas->FillRect(ctx.DeviceRect(report->CurrentX, report->CurrentY,
                                         band->Size().NativeWidth(), backHeight),
                    band->Color());
            // stuckState holds the continuation state after the previous pass and is compared
            // after each later pass.
            bool firstPass = true;
            quint64 stuckState = 0;
            for (;;) {
                bool allDone = true;
                // Iterates a copy of the control list, so the loop stays valid if printing changes
                // the band's controls.
                for (TRpControl* c : std::vector<TRpControl*>(band->Controls())) {
                    auto* p = dynamic_cast<TRpPrintable*>(c);
                    if (!p || !p->Enabled())
                        continue;
                    // The first pass prints every enabled printable; later passes, at the top of
                    // the next column or page, print only the unfinished ones.
                    if (firstPass || !p->PrintFinished())
                        p->PrintAt(report->CurrentX, report->CurrentY);
                    allDone = allDone && p->PrintFinished();
                }
                ctx = ContextOf(report);
                // The frame is redrawn after each pass at the band's height plus its growth so
                // far, plus one native unit.
                if (ctx.drawToCanvas || ctx.Exporting()) {
                    const QRect frameRect
                        = billora::CanvasRect(ctx.DeviceX(report->CurrentX), ctx.DeviceY(report->CurrentY),
                            ctx.DeviceX(report->CurrentX + band->Size().NativeWidth()),
                            ctx.DeviceY(report->CurrentY + height + band->Expanded + 1));
                    billora::PrintFrame(ctx, band->Frame(), frameRect, std::nullopt);
                }
                if (allDone || report->Cancelled)
                    break;
                // A page footer has nowhere to continue: breaking here would start the next
                // page from inside the end of this one, again and again.  What did not fit
                // in the footer area is dropped.
                if (type == rbPageFooter) {
                    for (TRpControl* c : band->Controls())
                        if (auto* p = dynamic_cast<TRpPrintable*>(c))
                            p->SetPrintFinished(true);
                    break;
                }
                // Nothing placed on a fresh page: the rest can never fit; drop it rather than
                // breaking pages for ever.
                const quint64 state = ContinuationState(band);
                // Equal state after a pass on a fresh column or page means no control advanced;
                // all are marked finished and the band ends there.
                if (!firstPass && state == stuckState) {
                    for (TRpControl* c : band->Controls())
                        if (auto* p = dynamic_cast<TRpPrintable*>(c))
                            p->SetPrintFinished(true);
                    break;
                }
                stuckState = state;
                // Raised only for this NextColumn, so headers printed during it ignore
                // ForceNewPage.
                billora::gBreakInProgress = true;
                report->NextColumn();
                billora::gBreakInProgress = false;
                // Growth counts from zero on the new page, so the final CurrentY step covers only
                // what landed there.
                band->Expanded = 0;
                firstPass = false;
            }
            // Moves CurrentY past the designed height and the growth on the last page, rounded to
            // whole native units.
            report->CurrentY += RoundToEven(height + band->Expanded);
        } else {
            report->CurrentY += RoundToEven(height);
        }

        // The filter learns where the band began and how much it grew, once all its passes are
        // done.
        if (report->Exporting && report->ExportFilter)
            report->ExportFilter->BandPrinted(startX, startY, band->Expanded, band);
    }

    if (band->AfterPrint)
        band->AfterPrint(band, print);

    // The child band prints whether or not this one did; a child of a page footer is handled as a
    // page footer, so its unfinished controls are dropped rather than continued.
    if (TRpCustomBand* child = band->ChildBand())
        PrintBandAs(report, child, type == rbPageFooter ? rbPageFooter : child->BandType());
    // Cleared on every return, so a break flag never carries over to the next band.
    billora::gBreakInProgress = false;
}

} // namespace

void TCustomReport::PrintBand(TRpCustomBand* Band)
{
    // A null band is ignored, so callers can pass FindBand's result directly.
    if (Band)
        PrintBandAs(this, Band, Band->BandType());
}

int TCustomReport::SpaceLeft() const
{
    // No space before a run, before the first page (CurrentY -1), or without a recorder.
    if (!Running || CurrentY == -1 || !Printer())
        return 0;
    // A continuous filter has no page bottom, so every band is offered the whole paper length.
    if (Exporting && ExportFilter && ExportFilter->IsContinuous())
        return Printer()->PaperLength();
    // Landscape uses the paper width as the vertical extent, except for a custom size.
    const bool landscape
        = Page().Orientation() == poLandscape && Printer()->Settings().PaperSize != TRpPaperSize::Custom;
    const long double v = landscape ? Printer()->PaperWidth() : Printer()->PaperLength();
    return billora::SpaceLeftOnPage(v, Page().NativeBottomMargin(), PageFooterHeight, CurrentY);
}

// ---------------------------------------------------------------------------------------
// Columns and pages.

void TCustomReport::NextColumn()
{
    // From the last column, and also before the first page because CreateReport sets ColumnNumber
    // to the column count, the next column is column 1 of a new page at the left margin.
    if (ColumnNumber >= Page().Columns()) {
        ColumnNumber = 1;
        CurrentX = RoundToEven(Page().NativeLeftMargin());
        StartNewPage();
    } else {
        int width;
        // The column step is the detail band's width when there is one, else a width computed from
        // the page; with left margin 100, width 900 and column space 50, column 2 starts at 1050.
        if (TRpCustomBand* detail = FindBand(rbDetail))
            width = RoundToEven(detail->Size().NativeWidth());
        else
            width = billora::ColumnWidthFromPage(Page().NativeWidth(), Page().NativeLeftMargin(),
                Page().NativeRightMargin(), Page().Columns(), Page().NativeColumnSpace());
        CurrentX += width + RoundToEven(Page().NativeColumnSpace());
        // Later columns start at ColumnTop, below the page header and the title space.
        CurrentY = ColumnTop;
        ++ColumnNumber;
    }
    if (ColumnNumberElement)
        TRpEvEnvironment::SetIntegerElement(ColumnNumberElement, ColumnNumber);
    // The column header and group headers repeat on every new column and page except column 1 of
    // page 1.
    if (!(ColumnNumber == 1 && PageNumber == 1)) {
        PrintBand(FindBand(rbColumnHeader));
        billora::ReprintGroupHeaders(Controller());
    }
}

void TCustomReport::StartNewPage()
{
    // The previous page gets its footer before the page number advances, so the footer sees its
    // own page's number.
    EndCurrentPage();
    if (Exporting && ExportFilter)
        ExportFilter->NewPage();
    ++PageNumber;
    if (PageNumberElement)
        TRpEvEnvironment::SetIntegerElement(PageNumberElement, PageNumber);
    // While exporting the recorder gets only the first page, which all later pages reuse.
    if (DrawToCanvas || PageNumber == 1)
        Printer()->NewPage();
    CurrentY = RoundToEven(Page().NativeTopMargin());
    if (OnStartPage)
        OnStartPage(this);
    if (auto* image = dynamic_cast<TRpImage*>(BackImage.data())) {
        const billora::PrintContext ctx = ContextOf(this);
        const int x = ctx.DeviceX(image->Size().NativeLeft());
        const int y = ctx.DeviceY(image->Size().NativeTop());
        image->DrawUnscaledAt(x, y);
        if (ctx.Exporting())
            ctx.filter->AcceptGraphic(x, y, image);
    }
    // Page 1 gets a page header only with FirstPageHeader.
    if (PageNumber > 1 || Options.Contains(TRpReportOption::FirstPageHeader))
        PrintBand(FindBand(rbPageHeader));
    // ColumnTop is taken below the page header; on page 1 it also skips the title's height, so
    // later columns there start below the title.
    ColumnTop = CurrentY;
    if (PageNumber == 1)
        if (TRpCustomBand* title = FindBand(rbTitle))
            ColumnTop += RoundToEven(title->Size().NativeHeight());
}

void TCustomReport::EndCurrentPage()
{
    if (PageNumber > 0) {
        // The footer goes at a fixed place: with length 2970, bottom margin 100 and footer height
        // 150 it starts at 2720.
        CurrentY = RoundToEven(Page().NativeLength() - Page().NativeBottomMargin() - PageFooterHeight);
        CurrentX = RoundToEven(Page().NativeLeftMargin());
        // The final page gets its footer only with LastPageFooter.
        if (!(FinalPage && !Options.Contains(TRpReportOption::LastPageFooter)))
            PrintBand(FindBand(rbPageFooter));
        if (DrawToCanvas || Exporting) {
            const billora::PrintContext ctx = ContextOf(this);
            const QRect body = billora::CanvasRect(ctx.DeviceX(Page().NativeLeftMargin()),
                ctx.DeviceY(Page().NativeTopMargin()),
                ctx.DeviceX(Page().NativeWidth() - Page().NativeRightMargin()),
                ctx.DeviceY(Page().NativeLength() - Page().NativeBottomMargin()));
            // The report's frame surrounds the body between the four margins.
            billora::PrintFrame(ctx, Frame(), body, std::nullopt);
        }
        if (OnEndPage)
            OnEndPage(this);
    }
    // The filter's EndPage is called even when no page has begun yet.
    if (Exporting && ExportFilter)
        ExportFilter->EndPage();
}

// ---------------------------------------------------------------------------------------
// One run.

void TCustomReport::RunController()
{
    BindStandardBands();
    Controller()->RunRecords();
}

void TReport::RunController()
{
    // TReport hands its OnNeedData handler to its controller before the walk.
    BindStandardBands();
    ReportController()->OnNeedData = OnNeedData;
    ReportController()->RunRecords();
}

void TCustomReport::CreateReport(bool ContinueComposite)
{
    // A call made while a run is in progress does nothing.
    if (Running)
        return;
    const bool wasVisible = Visible();

    TRpPage& page = Page();
    // Margins that leave a negative body are both set to zero, separately for width and length.
    if (page.NativeWidth() - page.NativeLeftMargin() - page.NativeRightMargin() < 0) {
        page.SetNativeLeftMargin(0);
        page.SetNativeRightMargin(0);
    }
    if (page.NativeLength() - page.NativeTopMargin() - page.NativeBottomMargin() < 0) {
        page.SetNativeTopMargin(0);
        page.SetNativeBottomMargin(0);
    }

    Running = true;
    Cancelled = false;
    FinalPage = false;
    TitlePrinted = false;
    ColumnBreakPending = false;
    Cursors.clear();
    CollectDataSets(Owner() ? Owner() : this, Cursors);
    BackImage = FindBackImage(this);

    // RunEnd's destructor runs on every exit after this point, including a veto by BeforePrint and
    // any exception, so Running is cleared and visibility restored.
    struct RunEnd {
        TCustomReport* report;
        bool wasVisible;
        ~RunEnd()
        {
            report->Cursors.clear();
            report->SetVisible(wasVisible);
            report->Running = false;
        }
    } runEnd { this, wasVisible };

    bool printReport = true;
    if (BeforePrint)
        BeforePrint(this, printReport);
    if (!printReport)
        return;

    TRpPrinter* printer = Printer();
    if (!printer)
        throw ERpError(u"RpPrinter not ready"_s);
    const TRpUnit savedUnits = Units();
    // Each flag records a step that tearDown must undo, so a failure partway undoes only what was
    // done.
    bool unitsSwitched = false, begun = false, setUp = false, globalActive = false, functionsActive = false;
    const std::vector<TRpPrintable*> printables = RunPrintables(this);

    auto tearDown = [&] {
        if (unitsSwitched)
            SetUnits(savedUnits);
        if (begun) {
            for (TRpPrintable* p : printables) {
                p->EndRun();
                p->SetPrinter(nullptr);
            }
        }
        if (setUp)
            Controller()->TearDownRun();
        if (functionsActive) {
            Functions().Deactivate();
            PageNumberElement = ColumnNumberElement = ReportTitleElement = nullptr;
        }
        if (globalActive)
            GlobalEnvironment().Deactivate();
        // Clearing the flags makes a second tearDown, from the catch block, do nothing.
        unitsSwitched = begun = setUp = functionsActive = globalActive = false;
    };
    auto finishDocument = [&] {
        TRpPrinter* p = Printer();
        // Only a document still busy is ended: a cancelled run aborts it, a normal run ends it
        // when drawing and aborts it when exporting, and a composite continuation leaves it open.
        if (!p || p->Status() != TRpPrinter::Busy)
            return;
        if (Cancelled)
            p->AbortDocument();
        else if (!ContinueComposite)
            DrawToCanvas ? p->EndDocument() : p->AbortDocument();
    };

    try {
        SetUnits(TRpUnit::Native);
        unitsSwitched = true;
        // A continuation takes paper and orientation from the printer and keeps CurrentY and
        // PageNumber, so its pages follow the previous report's; a new run sets ColumnNumber to
        // the column count so the first NextColumn starts page 1.
        if (ContinueComposite) {
            page.SetPaperSize(printer->Settings().PaperSize);
            page.SetOrientation(printer->Settings().Orientation);
            ColumnNumber = 1;
        } else {
            CopyPrinterSettings(this, printer);
            printer->SetTitle(ReportTitle);
            printer->SetCompression(Options.Contains(TRpReportOption::Compression));
            printer->StartDocument();
            CurrentY = -1;
            PageNumber = 0;
            ColumnNumber = page.Columns();
        }
        // The filter is started once; one already active from an earlier report keeps going.
        if (Exporting && ExportFilter && !ExportFilter->Active())
            ExportFilter->Start(RoundToEven(page.NativeWidth()), RoundToEven(page.NativeLength()), Font());

        PageFooterHeight = 0;
        // PageFooterHeight totals every enabled page footer and its chain of child bands, the
        // space reserved at each page bottom.
        for (TRpCustomBand* band : BandList()) {
            if (band->BandType() != rbPageFooter || !band->Enabled())
                continue;
            for (TRpCustomBand* b = band; b; b = b->ChildBand())
                PageFooterHeight += b->Size().NativeHeight();
        }

        for (TRpCustomBand* band : BandList())
            band->AttachToReport(this);
        CurrentX = RoundToEven(page.NativeLeftMargin());

        Controller()->SetParentReport(this);
        Controller()->CollectBands();
        Controller()->AddDataSets(Cursors);

        GlobalEnvironment().Activate();
        globalActive = true;
        Functions().SetCursors(&Cursors);
        Functions().Activate();
        functionsActive = true;
        // Each element may be null, and is then not updated during the run.
        PageNumberElement = Functions().FirstElementOf(u"PAGENUMBER"_s);
        ColumnNumberElement = Functions().FirstElementOf(u"COLUMNNUMBER"_s);
        ReportTitleElement = Functions().FirstElementOf(u"REPORTTITLE"_s);
        if (ReportTitleElement)
            TRpEvEnvironment::SetStringElement(ReportTitleElement, ReportTitle);

        Controller()->SetUpRun();
        setUp = true;
        // Printables get the printer before BeginRun; tearDown ends and detaches them only once
        // begun is set.
        for (TRpPrintable* p : printables)
            p->SetPrinter(printer);
        begun = true;
        for (TRpPrintable* p : printables)
            p->BeginRun();
        billora::gCompositeRun = ContinueComposite;

        RunController();

        if (!ContinueComposite) {
            // After the walk a normal run closes its last page with FinalPage set, unless
            // cancelled, and finishes the export.
            CurrentX = RoundToEven(page.NativeLeftMargin());
            FinalPage = true;
            if (!Cancelled)
                EndCurrentPage();
            if (Exporting && ExportFilter)
                ExportFilter->Finish();
        } else if (Tag == 999) {
            FinalPage = true;
            EndCurrentPage();
            if (Exporting && ExportFilter)
                ExportFilter->Finish();
        }
        tearDown();
        finishDocument();
    } catch (...) {
        // Each cleanup has its own guard so one failing does not skip the other; the original
        // exception is then rethrown.
        try {
            tearDown();
        } catch (...) {
        }
        try {
            finishDocument();
        } catch (...) {
        }
        billora::gBreakInProgress = false;
        throw;
    }
}

// ---------------------------------------------------------------------------------------
// Entry points.

void TCustomReport::CancelReport()
{
    if (!Running)
        return;
    // Only sets the flag and asks the recorder to stop; PrintBandAs stops continuing a band once
    // Cancelled is set, and finishDocument aborts the document.
    Cancelled = true;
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
    if (Running)
        return;
    // The current recorder is set aside for the run and restored afterwards.
    std::unique_ptr<TRpPrinter> kept = TakePrinter();
    SetPrinter(MakeFreshRecorder(this, kept.get()));
    // Without any printer the previous recorder comes back and nothing prints.
    if (!Printer()->PrinterAvailable()) {
        SetPrinter(std::move(kept));
        return;
    }
    Printer()->SetDestination(TRpPrinter::ToPrinter);
    std::unique_ptr<TRpProgressInterface> progress = StartProgress(this, *Printer());
    // Restore's destructor runs on every exit from here, including exceptions from CreateReport,
    // putting the kept recorder back and closing the progress window.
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
    // Pending events are handled first, so a closing preview can clear ShowingPreview before the
    // check.
    QCoreApplication::processEvents();
    if (Running || (Printer() && Printer()->ShowingPreview()))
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
    CopyPrinterSettings(this, printer);
    printer->ShowPreview();
    CreateReport(false);
    // A cancelled run drops the recorder and returns without waiting.
    if (Cancelled) {
        SetPrinter(nullptr);
        return;
    }
    // Waits until the report window's PreviewClosed handler clears ShowingPreview and drops the
    // recorder, or until the application shuts down.
    while (Printer() && Printer()->ShowingPreview() && !QCoreApplication::closingDown())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TCustomReport::ExportToFilter(TRpExportFilter* Filter)
{
    ExportFilter = Filter;
    Exporting = true;
    Filter->SetOwner(this);
    Filter->SetRpPrinter(Printer());
    // With DrawToCanvas false, StartNewPage records only one page and the controls report to the
    // filter.
    DrawToCanvas = false;

    std::unique_ptr<TRpPrinter> kept = TakePrinter();
    SetPrinter(MakeFreshRecorder(this, kept.get()));
    std::unique_ptr<TRpProgressInterface> progress = StartProgress(this, *Printer());
    // Restore drops the export recorder, closes progress, clears the filter and flags, then puts
    // the kept recorder back; it runs on every exit from here.
    struct Restore {
        TCustomReport* report;
        std::unique_ptr<TRpPrinter>& kept;
        std::unique_ptr<TRpProgressInterface>& progress;
        ~Restore()
        {
            report->SetPrinter(nullptr);
            progress.reset();
            report->ExportFilter = nullptr;
            report->Exporting = false;
            report->DrawToCanvas = true;
            report->SetPrinter(std::move(kept));
        }
    } restore { this, kept, progress };
    CreateReport(false);
}
