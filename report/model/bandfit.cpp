/*
 * Holds pure fitting arithmetic for bands: space left on a page, whether and how a band stretches,
 * where bottom-aligned bands go, when to change column, and column width. Every result is rounded
 * with ties to even.
 */
#include "report/model/bandfit.h"

#include "platform/units.h"

namespace billora {

int SpaceLeftOnPage(
    long double pageExtent, long double bottomMargin, long double pageFooterHeight, int currentY)
{
    // Example: extent 2970, bottom margin 100, page footer 150 and currentY 1200 leave 1520.
    return RoundToEven(pageExtent - bottomMargin - pageFooterHeight - currentY);
}

bool BandCanExpand(long double height, long double expanded, long double extra, int spaceLeft)
{
    return RoundToEven(height + expanded + extra) <= spaceLeft;
}

bool ExpandBandBy(
    long double height, long double& expanded, long double extra, bool& touched, int spaceLeft, bool* reused)
{
    if (!BandCanExpand(height, expanded, extra, spaceLeft))
        return false;
    // The first stretch by a control reuses growth already made when extra is smaller. Example:
    // expanded 40 and extra 25 keep 40.
    const bool reuse = !touched && extra < expanded;
    if (!reuse)
        expanded += extra;
    touched = true;
    if (reused)
        *reused = reuse;
    return true;
}

int AlignToBottomY(long double bandHeight, long double bottomMargin, long double pageFooterHeight,
    long double pageExtent, int currentY)
{
    const int extent = RoundToEven(pageExtent);
    if (RoundToEven(bandHeight + bottomMargin + pageFooterHeight) <= extent - currentY)
        return extent - RoundToEven(bandHeight) - RoundToEven(bottomMargin + pageFooterHeight);
    return currentY;
}

bool BandNeedsNewColumn(int pageNumber, bool isPageFooter, int need, int spaceLeft, long double bodyLength)
{
    if (pageNumber == 0)
        return true;
    return !isPageFooter && need > spaceLeft && need <= bodyLength;
}

int ColumnWidthFromPage(long double pageWidth, long double leftMargin, long double rightMargin, int columns,
    long double columnSpace)
{
    if (columns < 1)
        columns = 1;
    const int body = RoundToEven(pageWidth - (leftMargin + rightMargin));
    // Example: width 2100, margins 100 each, two columns and spacing 50 give (1900 - 50) / 2 =
    // 925.
    return (body - (columns - 1) * RoundToEven(columnSpace)) / columns;
}

} // namespace billora
