/*
 * Computes design-surface placements from plain rows: one shared column width, then a running top
 * that each row's height advances, giving one placement per row.
 */
#include "report/model/bandlayout.h"

namespace billora {

int ColumnWidthPixels(int bodyWidth, int columnSpace, int columns)
{
    if (columns < 1)
        columns = 1;
    // Example: body 700, space 20 and 3 columns give (700 - 40) / 3 = 220.
    return (bodyWidth - columnSpace * (columns - 1)) / columns;
}

std::vector<BandPlacement> StackBands(const std::vector<BandLayoutRow>& rows, int leftMargin, int topMargin,
    int bodyWidth, int columnSpace, int columns)
{
    const int columnWidth = ColumnWidthPixels(bodyWidth, columnSpace, columns);
    std::vector<BandPlacement> out;
    out.reserve(rows.size());
    int top = topMargin;
    for (const BandLayoutRow& row : rows) {
        out.push_back({leftMargin, top, row.fullWidth ? bodyWidth : columnWidth});
        top += row.height;
    }
    return out;
}

} // namespace billora
