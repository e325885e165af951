#pragma once
// The arithmetic of fitting bands on a page, apart from any report object so that it can be
// checked case by case.  Every position and height is in native units (0.1 mm); positions on
// the page are whole native units, heights extended floats; rounding is to the nearest
// integer with ties to even, as everywhere in generation.

namespace billora {

// Native units left between `currentY` and the page-footer area of a page whose extent is
// `pageExtent` (the recorder's paper length, or its width in landscape).
int SpaceLeftOnPage(
    long double pageExtent, long double bottomMargin, long double pageFooterHeight, int currentY);

// True when a band of `height` that has grown by `expanded` can grow by `extra` more.
bool BandCanExpand(long double height, long double expanded, long double extra, int spaceLeft);

// Stretching shared by the controls of one band print.  A control that has not grown the band
// yet (touched false) first reuses what another control already added; afterwards each call
// adds `extra`.  Returns false when the band cannot grow (nothing changes); else sets
// touched, updates `expanded` and returns true.  `reused` tells which case applied.
bool ExpandBandBy(long double height, long double& expanded, long double extra, bool& touched, int spaceLeft,
    bool* reused = nullptr);

// Where an AlignToBottom band goes: the Y that puts it on the bottom of the page body, or
// `currentY` unchanged when it does not fit below the current position.
int AlignToBottomY(long double bandHeight, long double bottomMargin, long double pageFooterHeight,
    long double pageExtent, int currentY);

// Whether a band that needs `need` native units (with its linked bands) must move to the next
// column or page.  The first band of a run always does; a page footer never does; a band taller
// than the page body (`bodyLength`) prints where it is.
bool BandNeedsNewColumn(int pageNumber, bool isPageFooter, int need, int spaceLeft, long double bodyLength);

// Width of one column when the report has no detail band to take it from.
int ColumnWidthFromPage(long double pageWidth, long double leftMargin, long double rightMargin, int columns,
    long double columnSpace);

} // namespace billora
