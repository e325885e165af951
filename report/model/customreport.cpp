/*
 * Implements the report's design-time model. Band membership changes through AddBand and
 * RemoveBand flow into SortBands, which rebuilds bandOrder_ from bandList_ and the controller,
 * then calls LayoutBands to stack the bands through StackBands. Zoom, page changes and loading
 * re-run SizeToPage and LayoutBands, so the report's pixel bounds and band positions follow the
 * page. bandList_ and bandOrder_ only refer to bands. sizingToPage_ tells BoundsChanged whether a
 * resize came from the page or from the design surface.
 */
#include "report/model/customreport.h"

#include "report/expr/rpevenvironment.h"
#include "report/model/bandfit.h"
#include "report/model/bandlayout.h"
#include "report/model/rpband.h"
#include "report/model/rpchildband.h"
#include "report/model/rpcontrollerband.h"
#include "report/model/rpcustomcontroller.h"
#include "report/model/rpprintable.h"
#include "report/pages/rpprinter.h"

#include <QLocale>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

TCustomReport::TCustomReport(QObject* owner)
    : TRpBasePanel(owner),
      units_(billora::DefaultUnit()),
      page_(std::make_unique<TRpPage>(this)),
      bands_(this),
      functions_(std::make_unique<TRpEvEnvironment>()),
      controller_(std::make_unique<TRpCustomController>(this)),
      measure_(std::make_unique<billora::TextMeasure>())
{
    // Arial 10 points, except where the system's primary language is Japanese: there the
    // inherited font stays (ours is the same default; the report keeps following it).
    if (QLocale::system().language() != QLocale::Japanese) {
        TFont f;
        f.family = u"Arial"_s;
        f.size = 10;
        SetFont(f);
    }
    page_->SetUnits(units_);
    controller_->SetParentReport(this);
    // Each function starts as a constant expression text: 0 for the two numbers, a quoted empty
    // text for the title.
    functions_->AddFunction(u"PAGENUMBER"_s, u"0"_s);
    functions_->AddFunction(u"COLUMNNUMBER"_s, u"0"_s);
    functions_->AddFunction(u"REPORTTITLE"_s, u"''"_s);
    // Gives the report the page's pixel extent from construction on.
    SizeToPage();
}

TCustomReport::~TCustomReport()
{
    // Bands and printables first, while the report is whole: they leave its lists.
    DestroyChildren();
    // The controller is reset only after DestroyChildren, because a band leaving through
    // RemoveBand calls controller_->Forget.
    printer_.reset();
    controller_.reset();
}

void TCustomReport::SetUnits(TRpUnit units)
{
    units_ = units;
    page_->SetUnits(units);
    // Only two levels are walked: printables on a band, and printables placed directly on the
    // report; any other control keeps its unit.
    for (TRpControl* c : Controls()) {
        if (auto* band = dynamic_cast<TRpCustomBand*>(c)) {
            band->Size().SetUnits(units);
            for (TRpControl* pc : band->Controls()) {
                if (auto* p = dynamic_cast<TRpPrintable*>(pc))
                    p->Size().SetUnits(units);
            }
        } else if (auto* p = dynamic_cast<TRpPrintable*>(c)) {
            p->Size().SetUnits(units);
        }
    }
}

void TCustomReport::DrawColumnGuides() {}
void TCustomReport::DrawMarginGuides() {}
void TCustomReport::DrawPageFrameGuide() {}
void TCustomReport::BindStandardBands() {}

int TCustomReport::SpaceLeft() const
{
    // A CurrentY of -1 marks a run that has not reached its first page.
    if (!run_ || run_->CurrentY == -1 || !Printer())
        return 0;
    if (run_->Continuous)
        return Printer()->PaperLength();
    // The paper width is used only for landscape on a named paper size; a custom paper keeps its
    // length whatever the orientation.
    const bool landscape
        = Page().Orientation() == poLandscape && Printer()->Settings().PaperSize != TRpPaperSize::Custom;
    const long double v = landscape ? Printer()->PaperWidth() : Printer()->PaperLength();
    return billora::SpaceLeftOnPage(v, Page().NativeBottomMargin(), run_->PageFooterHeight, run_->CurrentY);
}

bool TCustomReport::PrintIfEmpty() const
{
    return controller_->PrintIfEmpty();
}

void TCustomReport::SetPrintIfEmpty(bool v)
{
    controller_->SetPrintIfEmpty(v);
}

void TCustomReport::RegisterExpression(TRpPrintable* Expr)
{
    controller_->RegisterExpression(Expr);
}

void TCustomReport::SetZoom(int zoom)
{
    if (zoom < 1 || zoom > 300)
        return;
    // StoreZoom is used instead of TRpBasePanel::SetZoom because ZoomChildren follows explicitly;
    // the page takes the zoom before SizeToPage and LayoutBands convert its measures to pixels.
    StoreZoom(zoom);
    page_->SetZoom(zoom);
    ZoomChildren(zoom);
    SizeToPage();
    LayoutBands();
}

TRpCustomBand* TCustomReport::FindBand(TRpBandType type) const
{
    // Searches in placement order, so of two bands of one type the earlier-placed wins;
    // TReportBands reads and deletes that one.
    for (TRpCustomBand* b : bandList_) {
        if (b->BandType() == type)
            return b;
    }
    return nullptr;
}

TRpBand* TCustomReport::CreateBand(TRpBandType type)
{
    // Lifetime and naming follow the owner, while SetParent places the band on the report itself.
    QObject* owner = Owner() != nullptr ? Owner() : this;
    auto* band = new TRpBand(owner);
    band->SetBandType(type);
    // Example: with TitleBand1 already among the owner's children, a new title band is named
    // TitleBand2.
    band->SetName(billora::UniqueComponentName(owner, band->BandBaseName()));
    band->SetParent(this);
    return band;
}

void TCustomReport::AddBand(TRpCustomBand* band)
{
    // The find keeps a band listed once even if it joins twice.
    if (std::find(bandList_.begin(), bandList_.end(), band) == bandList_.end())
        bandList_.push_back(band);
    if (!Destroying())
        SortBands();
}

void TCustomReport::RemoveBand(TRpCustomBand* band)
{
    // Clears the back-reference, both lists, every other band's links and the controller's
    // reference, so no report structure keeps a pointer to the band.
    band->report_ = nullptr;
    bandList_.erase(std::remove(bandList_.begin(), bandList_.end(), band), bandList_.end());
    bandOrder_.erase(std::remove(bandOrder_.begin(), bandOrder_.end(), band), bandOrder_.end());
    for (TRpCustomBand* b : bandList_)
        b->ForgetBand(band);
    controller_->Forget(band);
    if (!Destroying())
        SortBands();
}

void TCustomReport::SortBands()
{
    if (Destroying())
        return;
    // Binding and collecting come first because AddBandsInOrder supplies the controller's part of
    // the sequence.
    BindStandardBands();
    controller_->SetParentReport(this);
    controller_->CollectBands();

    std::vector<TRpCustomBand*> order;
    auto has = [&](TRpCustomBand* b) { return std::find(order.begin(), order.end(), b) != order.end(); };
    auto add = [&](TRpCustomBand* band) {
        if (band == nullptr || has(band))
            return;
        order.push_back(band);
        // Follows the child chain; stopping at an already-listed child also ends a chain that
        // loops back on itself.
        for (TRpCustomBand* child = band->ChildBand(); child != nullptr && !has(child); child = child->ChildBand())
            order.push_back(child);
    };
    auto addType = [&](TRpBandType type) {
        for (TRpCustomBand* b : bandList_) {
            if (b->BandType() == type)
                add(b);
        }
    };
    // Example: bands placed as F (page footer), D (a band the controller does not list) and H
    // (page header) with child C come out H, C, the controller's bands, F, then D.
    addType(rbPageHeader);
    if (FindBand(rbTitle) != nullptr)
        addType(rbTitle);
    addType(rbColumnHeader);
    controller_->AddBandsInOrder(order);
    addType(rbPageFooter);
    // Everything else in its previous order; bands new to the list after them.
    for (TRpCustomBand* b : bandOrder_) {
        if (std::find(bandList_.begin(), bandList_.end(), b) != bandList_.end())
            add(b);
    }
    for (TRpCustomBand* b : bandList_)
        add(b);
    // Replaces the order wholesale, then re-lays the bands out so their positions match it.
    bandOrder_ = std::move(order);
    LayoutBands();
}

void TCustomReport::LayoutBands()
{
    if (Destroying())
        return;
    const TRpPage& p = *page_;
    // Horizontal measures convert with true and the top margin with false; body is the page width
    // minus both margins, in pixels.
    const int left = p.ToPixels(p.NativeLeftMargin(), true);
    const int top = p.ToPixels(p.NativeTopMargin(), false);
    const int body = p.ToPixels(p.NativeWidth(), true) - left - p.ToPixels(p.NativeRightMargin(), true);
    const int space = p.ToPixels(p.NativeColumnSpace(), true);

    auto fullWidth = [](const TRpCustomBand* band) {
        // A child band takes the width class of the root of its chain; a child without a root is
        // one column wide.
        if (auto* child = dynamic_cast<const TRpChildBand*>(band)) {
            band = child->RootBand();
            if (band == nullptr)
                return false;
        }
        switch (band->BandType()) {
        case rbTitle:
        case rbPageHeader:
        case rbPageFooter:
        case rbSummary:
        case rbOverlay:
            return true;
        default:
            return false;
        }
    };
    std::vector<billora::BandLayoutRow> rows;
    rows.reserve(bandOrder_.size());
    for (TRpCustomBand* b : bandOrder_)
        rows.push_back({fullWidth(b), b->Height()});
    const auto placements = billora::StackBands(rows, left, top, body, space, p.Columns());
    // placements lines up index by index with bandOrder_, since StackBands returns one entry per
    // row in order.
    for (size_t i = 0; i < bandOrder_.size(); ++i) {
        TRpCustomBand* b = bandOrder_[i];
        TRpBandSize& size = b->Size();
        {
            // The width is computed in pixels; the measure keeps it in native units.
            TRpParentUpdating guard(size);
            size.SaveUnits();
            size.SetUnits(TRpUnit::Pixels);
            size.SetWidth(placements[i].width);
            size.RestoreUnits();
            b->SetBounds(placements[i].left, placements[i].top, placements[i].width, b->Height());
        }
    }
}

int TCustomReport::TextHeightOf(const TFont& font) const
{
    return measure_->TextHeight(font, u"A"_s);
}

int TCustomReport::TextWidthOf(const TFont& font, const QString& text) const
{
    return measure_->TextWidth(font, text) + 1;
}

void TCustomReport::Loaded()
{
    TRpBasePanel::Loaded();
    // Iterates a copy, so the loop is unaffected if bandList_ changes during a band's Loaded.
    for (TRpCustomBand* b : std::vector<TRpCustomBand*>(bandList_)) {
        b->Loaded();
        for (TRpControl* c : b->Controls())
            c->Loaded();
    }
    // Only printables placed directly on the report are loaded here; bands and their controls were
    // loaded above.
    for (TRpControl* c : Controls()) {
        if (dynamic_cast<TRpPrintable*>(c) != nullptr)
            c->Loaded();
    }
    SizeToPage();
    SortBands();
}

void TCustomReport::PageChanged()
{
    SizeToPage();
    LayoutBands();
}

void TCustomReport::SizeToPage()
{
    // The flag brackets SetBounds so BoundsChanged does not write a page-driven resize back to the
    // page.
    sizingToPage_ = true;
    SetBounds(Left(), Top(), page_->ToPixels(page_->NativeWidth(), true), page_->ToPixels(page_->NativeLength(), false));
    sizingToPage_ = false;
}

void TCustomReport::BoundsChanged(const QRect& old)
{
    TRpBasePanel::BoundsChanged(old);
    // Resized on the design surface with a custom paper: the page follows.
    if (sizingToPage_ || page_->PaperSize() != TRpPaperSize::Custom)
        return;
    // A move without a size change leaves the page alone.
    if (Width() == old.width() && Height() == old.height())
        return;
    // Converts the new pixel extent to native units and sets both at once while the page's
    // parent-updating guard is held.
    const long double w = page_->ToNative(TRpUnit::Pixels, true, static_cast<long double>(Width()));
    const long double h = page_->ToNative(TRpUnit::Pixels, false, static_cast<long double>(Height()));
    TRpParentUpdating guard(*page_);
    page_->SetExtentNative(w, h);
}

void TCustomReport::ReplaceController(std::unique_ptr<TRpCustomController> controller)
{
    // The flag lives in the controller, so it is copied across before the swap; the move frees the
    // old controller, and SortBands rebuilds the order from the new one.
    controller->SetParentReport(this);
    controller->SetPrintIfEmpty(controller_->PrintIfEmpty());
    controller_ = std::move(controller);
    SortBands();
}

void TCustomReport::SetPrinter(std::unique_ptr<TRpPrinter> printer)
{
    printer_ = std::move(printer);
}

std::unique_ptr<TRpPrinter> TCustomReport::TakePrinter()
{
    // Leaves printer_ empty, so Printer() returns null and SpaceLeft returns 0 until a recorder is
    // set again.
    return std::move(printer_);
}
