#pragma once
// Stacking bands on the design surface: a pure computation in screen pixels.
//
// Bands stand one under the other in print order from the top margin, all at the left
// margin.  Title, page header, page footer, summary and overlay bands (and the child bands
// under them) span the page body; every other band is one column wide.

#include <vector>

namespace billora {

struct BandLayoutRow {
    bool fullWidth;  // spans the body rather than one column
    int height;      // pixels
};

struct BandPlacement {
    int left;
    int top;
    int width;
};

// Column width in pixels: (bodyWidth - columnSpace * (columns - 1)) div columns, the
// division truncating toward zero.  columns below 1 count as 1.
int ColumnWidthPixels(int bodyWidth, int columnSpace, int columns);

// One placement per row, in order: left = leftMargin; the first top = topMargin, each next
// top = previous top + previous height; width = bodyWidth or the column width.
std::vector<BandPlacement> StackBands(const std::vector<BandLayoutRow>& rows, int leftMargin, int topMargin,
    int bodyWidth, int columnSpace, int columns);

} // namespace billora
