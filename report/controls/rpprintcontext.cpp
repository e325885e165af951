/*
 * Provides the helpers that controls use while printing. PrintContextOf gathers the report,
 * printer, page canvas, scale factors, drawing flag and export filter, and the PrintContext
 * methods convert native coordinates to device pixels with them. The band-growth helpers ask
 * bandfit for room computed by GrowthRoom. PrintFrame paints a frame and, when exporting, sends it
 * as temporary shapes. The remaining functions load and place pictures, resolve fields and
 * evaluators, register expression controls, gather report facts and split text into lines.
 */
#include "report/controls/rpprintcontext_p.h"

#include "platform/error.h"
#include "platform/textmeasure.h"
#include "platform/units.h"
#include "report/controls/rpgraphics.h"
#include "report/controls/rpshape.h"
#include "report/export/rpexportfilter.h"
#include "report/model/bandfit.h"
#include "report/model/customreport.h"
#include "report/model/report.h"
#include "report/model/rpchildband.h"
#include "report/model/rpcontroller.h"
#include "report/model/rpcustomband.h"
#include "report/model/rpframe.h"
#include "report/model/rpprintable.h"
#include "report/model/rpsubdetail.h"
#include "report/pages/rpprinter.h"
#include "store/dataset.h"
#include "store/field.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace billora {

int PrintContext::DeviceX(long double x) const
{
    // Uses the printer's own conversion when there is one; otherwise native * factor goes through
    // RoundToEven. For example, 100 at factor 0.5 gives 50.
    return printer ? printer->DeviceX(x) : RoundToEven(x * xFactor);
}

int PrintContext::DeviceY(long double y) const
{
    return printer ? printer->DeviceY(y) : RoundToEven(y * yFactor);
}

int PrintContext::DeviceWidth(long double w) const
{
    return printer ? printer->DeviceWidth(w) : RoundToEven(w * xFactor);
}

int PrintContext::DeviceHeight(long double h) const
{
    return printer ? printer->DeviceHeight(h) : RoundToEven(h * yFactor);
}

QRect PrintContext::DeviceRect(long double x, long double y, long double w, long double h) const
{
    // Both corners are converted separately rather than the width, so two boxes that share a
    // native edge also share a device edge.
    return CanvasRect(DeviceX(x), DeviceY(y), DeviceX(x + w), DeviceY(y + h));
}

PrintContext PrintContextOf(const TRpPrintable* control)
{
    PrintContext ctx;
    ctx.report = control->ParentReport();
    // The control's own printer is preferred; otherwise the report's printer is used.
    ctx.printer = control->Printer();
    if (!ctx.printer && ctx.report)
        ctx.printer = ctx.report->Printer();
    if (!ctx.report || !ctx.printer || !ctx.printer->PageCanvas())
        throw ERpError(u"Control "_s + control->Name() + u" printed outside a report run"_s);
    ctx.canvas = ctx.printer->PageCanvas();
    const TRpReportRun* run = ctx.report->Run();
    // Without a run, drawing is assumed and no filter is set.
    ctx.drawToCanvas = run ? run->DrawToCanvas : true;
    ctx.filter = run ? run->ExportFilter : nullptr;
    ctx.xFactor = ctx.printer->XFactor();
    ctx.yFactor = ctx.printer->YFactor();
    return ctx;
}

int ControlTextWidth(const TRpPrintable* control, const TFont& font, const QString& text)
{
    // The zoom is a percentage and the integer division truncates: 200 px at zoom 150 gives 300.
    if (const TCustomReport* report = control->ParentReport())
        return report->TextWidthOf(font, text) * control->Size().Zoom() / 100;
    static const TextMeasure screen;
    return screen.TextWidth(font, text) + 1;
}

int ControlTextHeight(const TRpPrintable* control, const TFont& font)
{
    if (const TCustomReport* report = control->ParentReport())
        return report->TextHeightOf(font) * control->Size().Zoom() / 100;
    static const TextMeasure screen;
    return screen.TextHeight(font, u"A"_s);
}

namespace {

// The room a band may grow into.  The bands of the page-footer area (the footer and the
// child bands chained below it) sit at the foot of the page, where the space left is always
// nil, and they cannot continue on another page: their controls grow downward inside the
// footer area instead, into their band's room below them, never into the area of the bands
// still to come below nor past the page body.
int GrowthRoom(const TRpPrintable* control, const TRpCustomBand* band, const TCustomReport* report)
{
    // Outside the page-footer area the room is simply the report's SpaceLeft.
    const TRpReportRun* run = report->Run();
    if (!run || !run->InPageFooter)
        return report->SpaceLeft();
    // Sums the heights of the enabled child bands chained below this band.
    long double below = 0;
    for (const TRpCustomBand* b = band->ChildBand(); b; b = b->ChildBand())
        if (b->Enabled())
            below += b->Size().NativeHeight();
    // Example: band 100, SpaceLeft 0, footer 300, below 50, control top 20, height 30 gives 100 +
    // 0 + 300 - 50 - 20 - 30 - 1 = 299.
    return RoundToEven(band->Size().NativeHeight() + report->SpaceLeft() + run->PageFooterHeight - below
        - control->Size().NativeTop() - control->Size().NativeHeight() - 1);
}

} // namespace

bool BandCanExpand(const TRpPrintable* control, long double extra)
{
    const TRpCustomBand* band = control->Band();
    const TCustomReport* report = control->ParentReport();
    // A control with no band or no report can never grow.
    if (!band || !report)
        return false;
    return billora::BandCanExpand(
        band->Size().NativeHeight(), band->Expanded, extra, GrowthRoom(control, band, report));
}

long double BandExpand(const TRpPrintable* control, long double extra, bool& touched)
{
    TRpCustomBand* band = control->Band();
    const TCustomReport* report = control->ParentReport();
    if (!band || !report)
        return 0;
    ExpandBandBy(
        band->Size().NativeHeight(), band->Expanded, extra, touched, GrowthRoom(control, band, report));
    // Returns the band's Expanded as read after the call, so callers get the total growth.
    return band->Expanded;
}

void FillDeviceRect(const PrintContext& ctx, const QRect& rect, const QColor& color)
{
    ctx.canvas->FillRect(rect, color);
}

void PrintFrame(
    const PrintContext& ctx, const TRpFrame& frame, const QRect& rect, const std::optional<QColor>& fill)
{
    if (!frame.IsPresent())
        return;
    if (ctx.drawToCanvas)
        DrawFrame(frame, *ctx.canvas, rect, ctx.xFactor, ctx.yFactor);
    // Drawing and exporting are independent; a run can do both, either or neither.
    if (!ctx.Exporting())
        return;
    // Each exported piece becomes a temporary shape. A filled rectangle has a clear pen and a
    // solid brush, a plain rectangle has a solid pen and a clear brush, and lines use the line
    // shapes.
    for (const FrameExportShape& item : FrameExportShapes(frame, rect, ctx.xFactor, ctx.yFactor, fill)) {
        TPen pen { item.color, item.penWidth, PenStyle::Solid };
        TBrush brush { item.color, BrushStyle::Clear };
        TRpShapeType shape = rpsRectangle;
        switch (item.kind) {
        case FrameExportShape::FilledRectangle:
            pen.style = PenStyle::Clear;
            brush.style = BrushStyle::Solid;
            break;
        case FrameExportShape::Rectangle:
            break;
        case FrameExportShape::HorLine:
            shape = rpsHorLine;
            break;
        case FrameExportShape::VertLine:
            shape = rpsVertLine;
            break;
        }
        // The shape is destroyed at the end of each iteration, so the filter has its pointer only
        // during AcceptGraphic.
        const std::unique_ptr<TRpShape> temp = MakeExportShape(shape, item.rect, pen, brush);
        ctx.filter->AcceptGraphic(item.rect.left(), item.rect.top(), temp.get());
    }
}

void PrintControlFrame(const PrintContext& ctx, const TRpPrintable* control, const QRect& rect)
{
    std::optional<QColor> fill;
    // Only an opaque control passes its colour as fill, which gives a filled rectangle when
    // exporting.
    if (!control->Transparent())
        fill = control->Color();
    PrintFrame(ctx, control->Frame(), rect, fill);
}

QSize NaturalDeviceSize(const PrintContext& ctx, const TPicture& picture)
{
    const long double ppi = ScreenPixelsPerInch();
    // For example, 96 px at 96 ppi is one inch, which becomes 254 * factor device pixels.
    return QSize(RoundToEven(picture.Width() / ppi * 254.0L * ctx.xFactor),
        RoundToEven(picture.Height() / ppi * 254.0L * ctx.yFactor));
}

bool LoadPictureFromField(TField* field, TPicture& picture)
{
    // Cleared first, so the picture stays empty unless a load succeeds.
    picture.Clear();
    auto* blob = dynamic_cast<TBlobField*>(field);
    if (!blob)
        return false;
    // Load errors are swallowed; the result is still true, with an empty picture.
    try {
        picture.LoadFromBytes(blob->AsBytes(), field->FieldName());
    } catch (const billora::Exception&) {
        // A field that holds no picture prints as an empty picture.
        picture.Clear();
    }
    return true;
}

void DrawFieldPictureStretched(
    const PrintContext& ctx, const QRect& box, const TPicture& picture, const QColor& background)
{
    if (picture.IsEmpty())
        FillDeviceRect(ctx, box, background);
    else
        DrawPictureStretched(*ctx.canvas, box, picture);
}

void DrawPictureInBox(const PrintContext& ctx, const QRect& box, long double w, long double h,
    const TPicture& picture, bool naturalSize, bool center)
{
    QRect target = box;
    // Centring moves the picture by half the difference between the box's device size and the
    // natural size. A 200 px box and a 100 px picture give a shift of 50; the shift is negative
    // when the picture is larger.
    if (naturalSize) {
        const QSize natural = NaturalDeviceSize(ctx, picture);
        target = QRect(box.topLeft(), natural);
        if (center)
            target.translate(
                (ctx.DeviceWidth(w) - natural.width()) / 2, (ctx.DeviceHeight(h) - natural.height()) / 2);
    }
    // The clip keeps a picture larger than the box from spilling out, and it is reset afterwards
    // for later drawing.
    ctx.canvas->SetClipRect(box);
    DrawPictureStretched(*ctx.canvas, target, picture);
    ctx.canvas->ResetClip();
}

TField* ResolveField(TDataSet* dataSet, const QString& name)
{
    if (!dataSet || name.isEmpty())
        return nullptr;
    return dataSet->FindField(name);
}

const QList<TDataSet*>* RunCursors(const TRpPrintable* control)
{
    const TCustomReport* report = control->ParentReport();
    // Returns null when there is no report or no run in progress.
    return report && report->Run() ? &report->Run()->Cursors : nullptr;
}

TRpEvEnvironment* ReportFunctions(const TRpPrintable* control)
{
    TCustomReport* report = control->ParentReport();
    return report ? &report->Functions() : nullptr;
}

void RegisterExpressionControl(TRpPrintable* control, QObject* master, bool containsAggregate)
{
    TCustomReport* report = control->ParentReport();
    if (!report)
        return;
    // With a master, only the matching controller is used and containsAggregate is ignored. Any
    // other master type registers nothing.
    if (master) {
        if (dynamic_cast<TReport*>(master)) {
            if (report->Controller())
                report->Controller()->RegisterExpression(control);
        } else if (auto* sub = dynamic_cast<TRpSubDetail*>(master)) {
            if (sub->BandController())
                sub->BandController()->RegisterExpression(control);
        }
        return;
    }
    if (containsAggregate && report->Controller())
        report->Controller()->RegisterExpression(control);
}

ReportFacts ReportFactsOf(const TRpPrintable* control)
{
    ReportFacts facts;
    const TCustomReport* report = control->ParentReport();
    if (!report)
        return facts;
    // The page number is 0 when no run is in progress.
    facts.pageNumber = report->Run() ? report->Run()->PageNumber : 0;
    facts.reportTitle = report->ReportTitle;
    if (const auto* tr = dynamic_cast<const TReport*>(report)) {
        facts.isTReport = true;
        // detailCount stays 1 when there is no dataset, it is inactive, or counting throws.
        facts.detailCount = 1;
        if (TDataSet* master = tr->DataSet()) {
            try {
                if (master->Active())
                    facts.detailCount = master->RecordCount();
            } catch (const billora::Exception&) {
                facts.detailCount = 1;
            }
        }
        if (const TRpController* controller = tr->ReportController())
            facts.detailNumber = controller->DetailNumber;
    }
    return facts;
}

QStringList SplitTextLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    // CR LF comes first in the pattern so that the pair splits once rather than twice.
    static const QRegularExpression breaks(u"\r\n|\n|\r"_s);
    QStringList lines = text.split(breaks);
    // A string list takes a final line break as the end of the last line, not a new line.
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        lines.removeLast();
    return lines;
}

} // namespace billora
