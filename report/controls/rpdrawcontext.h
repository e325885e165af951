#pragma once
// The drawing context of a run (the page canvas, the unit conversions, whether to draw and
// whether an export filter listens) and frame drawing, shared by the controls and by
// generation, which draws the frames of bands and pages the same way.

#include "platform/canvas.h"

#include <QColor>
#include <QRect>

#include <optional>

class TCustomReport;
class TRpExportFilter;
class TRpFrame;
class TRpPrinter;

namespace billora {

struct PrintContext {
    TCustomReport* report = nullptr;
    TRpPrinter* printer = nullptr;
    Canvas* canvas = nullptr; // the current page's canvas
    bool drawToCanvas = true; // false while exporting
    TRpExportFilter* filter = nullptr; // the active filter while exporting, else none
    long double xFactor = 1; // device pixels per native unit
    long double yFactor = 1;

    bool Exporting() const { return filter != nullptr; }
    int DeviceX(long double x) const;
    int DeviceY(long double y) const;
    int DeviceWidth(long double w) const;
    int DeviceHeight(long double h) const;
    // (DeviceX(x), DeviceY(y)) - (DeviceX(x + w), DeviceY(y + h)).
    QRect DeviceRect(long double x, long double y, long double w, long double h) const;
};

// A frame (a band's, the report's page frame, a control's) into `rect` (device pixels), when
// it has one: painted when drawing, handed to the filter as temporary shapes when exporting,
// after a filled rectangle of `fill` when one is given.
void PrintFrame(
    const PrintContext& ctx, const TRpFrame& frame, const QRect& rect, const std::optional<QColor>& fill);

} // namespace billora
