/*
 * Maps report coordinates onto character cells of one page. Setup derives the cell size and the
 * page's line count from the font, and Place writes each text into the line that holds its Y,
 * padding or overwriting as needed. PageLines collects the non-empty lines for output, and Clear
 * empties them between pages.
 */
#include "report/export/text/rptextgrid.h"

#include "platform/units.h"

#include <cmath>

void TRpTextGrid::Setup(double fontPoints, long double paperLength)
{
    long double points = std::fabs(fontPoints);
    if (!std::isfinite(double(points)) || points == 0)
        points = 10;
    charHeight_ = charWidth_ = points * 254.0L / 72.0L;
    // A paper length of 2970 with 35.28 units per line gives 84.19, which rounds to 84 lines.
    lineCount_ = billora::RoundToEven(paperLength / charHeight_);
    Clear();
}

void TRpTextGrid::Clear()
{
    for (QString& line : lines_)
        line.clear();
}

void TRpTextGrid::Place(long double X, long double Y, TAlignment Alignment, const QString& Text)
{
    // Before Setup the cell size is 0 and the divisions below would not be finite, so nothing is
    // placed.
    if (charHeight_ <= 0)
        return;
    // X = 415 with 35.28-unit lines gives 415 / 35.28 × 1.7 = 20.0, so the text goes at column 20.
    long double col = X / charWidth_ * 1.7L;
    if (Alignment == taRightJustify)
        col -= Text.size();
    else if (Alignment == taCenter)
        col -= Text.size() / 2;
    const long double line = std::floor(Y / charHeight_ + 0.5L);
    if (!(line >= 0 && line < MaxLines) || !std::isfinite(double(col)))
        return;
    QString& working = lines_[size_t(line)];
    const int p = std::min(billora::RoundToEven(col), MaxColumn);
    // Spaces pad the line so the text starts at column p; a line already that long is overwritten
    // in place.
    if (col > working.size() && p > working.size())
        working += QString(p - working.size(), u' ');
    // A column at or left of the first, for example after right or centre alignment, puts the text
    // in front of the line instead.
    if (p < 1) {
        working.prepend(Text);
        return;
    }
    // Positions count from 1: the text replaces as many characters as it has from position p.
    working.replace(
        p - 1, std::min<qsizetype>(Text.size(), std::max<qsizetype>(0, working.size() - (p - 1))), Text);
}

QStringList TRpTextGrid::PageLines() const
{
    QStringList out;
    const int count = std::min(lineCount_, MaxLines);
    for (int n = 0; n < count; ++n)
        if (!lines_[size_t(n)].isEmpty())
            out.append(lines_[size_t(n)]);
    return out;
}
