// The preview's arithmetic and text search, tested directly.
#include "platform/pagepicture.h"
#include "preview/rppreviewlayout.h"
#include "preview/rppreviewsearch.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace billora::preview;

TEST(PreviewLayout, ZoomBoundsAndRatios)
{
    // Zoom percentages from 2 to 2000 are accepted; 1 and 2001 fall just outside the range.
    EXPECT_FALSE(AcceptsZoom(1));
    EXPECT_TRUE(AcceptsZoom(2));
    EXPECT_TRUE(AcceptsZoom(2000));
    EXPECT_FALSE(AcceptsZoom(2001));

    // The fit values match 95 % of the smaller ratio and the width values match 90 % of the width
    // ratio, rounded half to even. For example, 0.75 × 95 = 71.25 → 71, 0.3 × 95 = 28.5 → 28, 800
    // / 1123 × 95 = 67.7 → 68, and 1000 / 794 × 90 = 113.4 → 113.
    struct Case {
        const char* name;
        QSizeF control;
        QSizeF page;
        int fit;
        int width;
    } cases[] = {
        // round(600 / 800 * 90) = 67.5, ties to even.
        { "600 over 800 wide page", { 600, 1000 }, { 800, 1000 }, 71, 68 },
        // Fit takes the smaller ratio: the height here.
        { "short control", { 800, 300 }, { 800, 1000 }, 28, 90 },
        { "A4 at 96 dpi in a 1000 x 800 box", { 1000, 800 }, { 794, 1123 }, 68, 113 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZoomToFitPercent(c.control, c.page), c.fit);
        // Zoom to width looks only at the widths, so the short control still gets 90.
        EXPECT_EQ(ZoomToWidthPercent(c.control.width(), c.page.width()), c.width);
    }
}

TEST(PreviewLayout, ImageIsThePageAtTheZoomWithFrameCentredWhenSmaller)
{
    // 2100 × 96 / 254 = 793.7 → 794 and 2970 × 96 / 254 = 1122.5 → 1123 pixels, and the laid-out
    // size adds 4 to each dimension for the frame.
    const double factor = 96 / 254.0; // A4 in native units at the screen's resolution
    const ImageLayout full = LayoutImage({ 2100, 2970 }, factor, factor, 100, { 1000, 600 });
    EXPECT_EQ(full.size, QSize(794 + 4, 1123 + 4));
    EXPECT_EQ(full.position, QPoint((1000 - 798) / 2, 0)); // narrower: centred; taller: at the top
    const ImageLayout half = LayoutImage({ 2100, 2970 }, factor, factor, 50, { 1000, 600 });
    EXPECT_EQ(half.size, QSize(397 + 4, 561 + 4)); // 561.3 -> 561; 396.9 -> 397
    // At 50 % the 401 by 565 image fits both ways, so it is centred at (299, 17).
    EXPECT_EQ(half.position, QPoint((1000 - 401) / 2, (600 - 565) / 2));
}

TEST(PreviewLayout, ThumbnailsKeepThePaperProportions)
{
    const ThumbnailLayout portrait = LayoutThumbnails(164, 2100, 2970, false, 14);
    // The column is 4 narrower than the 164 given, and the 140 wide thumbnail sits 10 in from each
    // side of it.
    EXPECT_EQ(portrait.columnWidth, 160);
    EXPECT_EQ(portrait.thumbWidth, 140);
    EXPECT_EQ(portrait.thumbHeight, 198); // 140 * 2970 / 2100 = 198.0
    EXPECT_EQ(portrait.horizontalOffset, 10);
    // The cell sits at y 300, so a picture placed from the grid's top instead of the cell's would
    // fall outside it.
    const QRect cell(0, 300, 160, portrait.rowHeight);
    const QRect picture = portrait.PictureRect(cell);
    EXPECT_TRUE(cell.contains(picture)) << "the picture stays inside its row";
    EXPECT_GT(picture.top(), cell.top() + 14) << "below the page number";

    const ThumbnailLayout landscape = LayoutThumbnails(164, 2100, 2970, true, 14);
    // Landscape swaps the paper sides, and the height is rounded, not truncated, which is why
    // 98.99 gives 99.
    EXPECT_EQ(landscape.thumbHeight, 99); // 140 * 2100 / 2970 = 98.99
}

TEST(PreviewLayout, ProgressPanelShowsStepsOfFiveAndClearsAtTheEnds)
{
    ProgressPanel panel;
    // nullopt leaves the panel as it is. Here 3, 4 and 9 give nullopt while 5 and 12 give their
    // text, and both 100 and 0 give an empty string, which clears the panel.
    EXPECT_EQ(panel.Update(3), std::nullopt);
    EXPECT_EQ(panel.Update(4), std::nullopt);
    EXPECT_EQ(panel.Update(5), u"5%"_s);
    EXPECT_EQ(panel.Update(9), std::nullopt);
    EXPECT_EQ(panel.Update(12), u"12%"_s);
    EXPECT_EQ(panel.Update(100), QString());
    EXPECT_EQ(panel.Update(0), QString());
}

TEST(PreviewLayout, GoToPageAnswers)
{
    struct Case {
        QString answer;
        int page;
    } cases[] = { { u"3"_s, 3 }, { u" 7 "_s, 7 }, { u"abc"_s, 1 }, { u"0"_s, 1 }, { u"8"_s, 1 },
        { u"-2"_s, 1 }, { u"2.5"_s, 1 }, { QString(), 1 } };
    // With 7 pages, only a whole number from 1 to 7 is taken, and surrounding spaces are allowed.
    // Text, zero, a page past the end, a negative, a fraction and an empty answer all fall back to
    // page 1.
    for (const Case& c : cases)
        EXPECT_EQ(PageFromAnswer(c.answer, 7), c.page) << c.answer.toStdString();
}

TEST(PreviewLayout, NavigationKeys)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int page; // from page 3 of 7
    } cases[] = {
        { "Page Down", Qt::Key_PageDown, Qt::NoModifier, 4 },
        { "Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier, 7 },
        { "Shift+Page Down", Qt::Key_PageDown, Qt::ShiftModifier, 4 },
        { "Ctrl+Shift+Page Down", Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, 4 },
        { "keypad Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier | Qt::KeypadModifier, 7 },
        { "Page Up", Qt::Key_PageUp, Qt::NoModifier, 2 },
        { "Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier, 1 },
        { "Home", Qt::Key_Home, Qt::NoModifier, 1 },
        { "End", Qt::Key_End, Qt::NoModifier, 7 },
        { "a letter", Qt::Key_A, Qt::NoModifier, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Control turns a page key into a jump to the first or last page, but only without Shift,
        // and a keypad modifier does not change that. A key with no move leaves page 3 as it is.
        EXPECT_EQ(PageAfterMove(PageMoveForKey(c.key, c.modifiers), 3, 7), c.page);
    }
    EXPECT_EQ(PageMoveForKey(Qt::Key_Escape, Qt::NoModifier), PageMove::Close);
}

TEST(PreviewLayout, DialogFiltersKeepTheOrderAndTheExtensions)
{
    const QString filter
        = u"DedezAvodor file(*.BRP)|*.BRP|PDF document (*.PDF)|*.PDF|Text file (*.TXT)|*.TXT"_s;
    // The input alternates description and pattern, separated by bars. Each output entry gets a
    // space before its parenthesis and a lowercase copy of the pattern, and keeps the input's
    // order.
    EXPECT_EQ(DialogNameFilters(filter),
        (QStringList { u"DedezAvodor file (*.BRP *.brp)"_s, u"PDF document (*.PDF *.pdf)"_s,
            u"Text file (*.TXT *.txt)"_s }));
    EXPECT_EQ(DialogFilterExtension(filter, 0), u"BRP"_s);
    EXPECT_EQ(DialogFilterExtension(filter, 1), u"PDF"_s);
    // The index counts filters from 0, so index 3 is past the three filters and gives an empty
    // extension.
    EXPECT_EQ(DialogFilterExtension(filter, 3), QString());
}

namespace {

billora::PagePicture PageWith(const QStringList& lines)
{
    billora::PagePicture page(QSize(794, 1123), 96, 96);
    int y = 10;
    for (const QString& line : lines)
        page.Append(billora::PictureTextOut { 10, y += 20, 0, QRect(), line });
    return page;
}

} // namespace

TEST(PreviewSearch, ComparesWholeUnicodeStrings)
{
    const QLocale locale = QLocale::c();
    struct Case {
        const char* name;
        QStringList lines;
        QString text;
        bool matchCase;
        bool found;
    } cases[] = {
        { "any case", { u"Total 1,234.50"_s }, u"TOTAL"_s, false, true },
        { "match case", { u"Total 1,234.50"_s }, u"TOTAL"_s, true, false },
        { "match case, same case", { u"Total 1,234.50"_s }, u"Total"_s, true, true },
        { "Greek any case", { u"Σύνολο 12,00 €"_s }, u"σύνολο"_s, false, true },
        // U+0141 and U+0100 share their low byte with 'A': they are other letters.
        { "not the low byte", { u"Łódź Ā"_s }, u"A"_s, false, false },
        { "euro sign", { u"Σύνολο 12,00 €"_s }, u"€"_s, true, true },
        { "split over two records", { u"To"_s, u"tal"_s }, u"Total"_s, false, false },
        { "no text", {}, u"x"_s, false, false },
    };
    // The split case fails because each text record is searched on its own. The needle is built
    // with the same case setting and locale that PageContainsText gets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const billora::PagePicture page = PageWith(c.lines);
        EXPECT_EQ(
            PageContainsText(page, SearchNeedle(c.text, c.matchCase, locale), c.matchCase, locale), c.found);
    }
}
