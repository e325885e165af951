#pragma once
// TRpTextGrid: the character grid of one page of the text export.  Each text line the report
// prints is placed on a grid of character cells derived from the report font: a line is
// Font.Size x 254 / 72 native units high, and a column is taken to be 1 / 1.7 of that wide
// (so a 10-point font gives lines of 35.28 and columns of 20.75 native units).  A later text
// overwrites what lies under it.
//
// The grid holds 201 lines (0 to 200).  A text whose line falls outside them is dropped, and
// a page longer than 201 lines (very small report fonts) writes only those 201: nothing is
// ever read or written outside the grid.  Columns count UTF-16 units.
//
// Units: X, Y and the paper length are native units (0.1 mm).

#include "report/rptypes.h"

#include <QString>
#include <QStringList>

#include <array>

class TRpTextGrid {
public:
    static constexpr int MaxLines = 201;
    // A text is never placed further right than this column: a broken position must not ask
    // for a line of gigabytes.
    static constexpr int MaxColumn = 65535;

    // Sets the cell size from the report font (0 points counts as 10) and the number of lines
    // of a page of `paperLength`.  Clears the grid.
    void Setup(double fontPoints, long double paperLength);

    long double CharWidth() const { return charWidth_; }
    long double CharHeight() const { return charHeight_; }
    int LineCount() const { return lineCount_; }

    // Places one text line whose anchor (left edge, right edge or centre) is at X, top at Y.
    void Place(long double X, long double Y, TAlignment Alignment, const QString& Text);
    void Clear();

    const QString& Line(int n) const { return lines_.at(size_t(n)); }
    // The lines of the page to write: those of the first LineCount lines (at most 201) that
    // are not empty, top to bottom.
    QStringList PageLines() const;

private:
    long double charWidth_ = 0;
    long double charHeight_ = 0;
    int lineCount_ = 0;
    std::array<QString, MaxLines> lines_;
};
