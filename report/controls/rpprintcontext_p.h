#pragma once
// What a printable control needs from its report and the run's recorder while it prints,
// gathered in one place: the page canvas, the unit conversions, whether to draw and whether
// an export filter listens (rpdrawcontext.h).  Internal to the controls.

#include "platform/canvas.h"
#include "report/controls/rpdrawcontext.h"
#include "report/model/rpcontrol.h"

#include <QRect>
#include <QString>

#include <optional>

class TCustomReport;
class TRpCustomBand;
class TRpExportFilter;
class TRpFrame;
class TRpPrintable;
class TRpPrinter;

namespace billora {

// The context of `control`'s report and recorder.  Raises ERpError when the control is not
// taking part in a run (no report or no recorder), which is a programming error of the
// caller.
PrintContext PrintContextOf(const TRpPrintable* control);

// The report's screen-compatible measures at the control's zoom, whole screen pixels:
// TextWidthOf(font, text) * Zoom / 100 and TextHeightOf(font) * Zoom / 100.  Without a
// report the text is measured at the screen's resolution directly.
int ControlTextWidth(const TRpPrintable* control, const TFont& font, const QString& text);
int ControlTextHeight(const TRpPrintable* control, const TFont& font);

// Stretching services of the band the control sits on (none: nothing can grow).
bool BandCanExpand(const TRpPrintable* control, long double extra);
// Grows (or reuses) the band's growth; returns the band's Expanded afterwards.
long double BandExpand(const TRpPrintable* control, long double extra, bool& touched);

// The frame of `control` into `rect` (device pixels), when it has one: painted when drawing,
// handed to the filter as temporary shapes when exporting (a control that is not
// transparent first hands a filled rectangle of its colour).
void PrintControlFrame(const PrintContext& ctx, const TRpPrintable* control, const QRect& rect);

// Fills `rect` on the canvas with `color`.
void FillDeviceRect(const PrintContext& ctx, const QRect& rect, const QColor& color);

} // namespace billora

class TPicture;
class TDataSet;
class TField;

namespace billora {

// A picture's size on the device when its pixels count as screen pixels:
// round(pixels / screen pixels per inch * 254 * factor) on each axis.
QSize NaturalDeviceSize(const PrintContext& ctx, const TPicture& picture);

// Loads the picture of a blob field; a field that holds no readable picture gives an empty
// one (a picture control then prints nothing but its frame).  False, with an empty picture,
// when `field` is no blob field (none bound, or of another type).
bool LoadPictureFromField(TField* field, TPicture& picture);

// Stretch of the blob-field picture controls: the picture scaled to `box`, or the box filled
// with `background` when the field held no picture.
void DrawFieldPictureStretched(
    const PrintContext& ctx, const QRect& box, const TPicture& picture, const QColor& background);

// An unstretched picture control's picture, clipped to `box` (device pixels): scaled to the
// box, or with `naturalSize` at its natural size in the box's top-left corner, moved with
// `center` by half the room the control's native `w` x `h` leaves (truncated toward zero).
void DrawPictureInBox(const PrintContext& ctx, const QRect& box, long double w, long double h,
    const TPicture& picture, bool naturalSize, bool center);

// The field named `name` of `dataSet`, or none (no cursor, no such field).
TField* ResolveField(TDataSet* dataSet, const QString& name);

} // namespace billora

class TRpEvEnvironment;

namespace billora {

// The run's cursor list and the report's Functions (what every evaluator of a run uses).
const QList<TDataSet*>* RunCursors(const TRpPrintable* control);
TRpEvEnvironment* ReportFunctions(const TRpPrintable* control);

// Registers an expression control with the controller whose detail prints should make it
// accumulate: the report's controller for a report Master, the band's for a sub-detail
// Master; without Master the report's only when the expression aggregates.
void RegisterExpressionControl(TRpPrintable* control, QObject* master, bool containsAggregate);

// Report facts for system data: page number, title, master record count, detail number.
// `isTReport` is false when the report is not a TReport (the last two facts then do not
// apply).
struct ReportFacts {
    int pageNumber = 0;
    QString reportTitle;
    bool isTReport = false;
    int detailCount = 1;
    int detailNumber = 0;
};
ReportFacts ReportFactsOf(const TRpPrintable* control);

// Splits a memo's text into lines the way a string list takes text: at CR LF, LF or CR.
QStringList SplitTextLines(const QString& text);

} // namespace billora
