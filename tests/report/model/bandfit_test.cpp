/*
 * Checks the band fitting helpers directly on plain numbers in native units, with no report or
 * printer involved: space left on a page, band growth shared by stretching controls, bottom
 * alignment, the new-page decision and column width. The expansion tests pass the accumulated
 * growth and a touched flag by reference and check how they change across repeated calls. The
 * alignment and break rules are table-driven parameterised tests, named after their case through
 * the name lambda.
 */
#include "report/model/bandfit.h"

#include <gtest/gtest.h>

using namespace billora;

namespace {

TEST(BandFitting, SpaceLeftRoundsTiesToEven)
{
    // A4 length 2970, bottom margin 127, footer 40.5: 2970 - 127 - 40.5 - 1000 = 1802.5 -> 1802.
    EXPECT_EQ(SpaceLeftOnPage(2970, 127, 40.5L, 1000), 1802);
    // 2970 - 127 - 41.5 - 1000 = 1801.5, which also rounds to the even 1802, so ties go both ways.
    EXPECT_EQ(SpaceLeftOnPage(2970, 127, 41.5L, 1000), 1802);
    // The result is not clamped: 2970 - 127 - 0 - 2900 gives -57.
    EXPECT_EQ(SpaceLeftOnPage(2970, 127, 0, 2900), -57);
}

// Two stretching controls in one band: the second first reuses what the first added.
TEST(BandFitting, SecondControlReusesGrowthBeforeGrowingFurther)
{
    // expanded is the growth shared by every control in the band; each control keeps its own
    // touched flag.
    long double expanded = 0;
    bool first = false, second = false, reused = false;
    const int space = 500;
    ASSERT_TRUE(ExpandBandBy(100, expanded, 40, first, space, &reused));
    EXPECT_FALSE(reused);
    ASSERT_TRUE(ExpandBandBy(100, expanded, 40, first, space, &reused));
    EXPECT_EQ(expanded, 80);

    // The second control's first request of 40 is covered by the 80 already added, so expanded
    // stays 80 and reused is reported.
    ASSERT_TRUE(ExpandBandBy(100, expanded, 40, second, space, &reused));
    EXPECT_TRUE(reused);
    EXPECT_EQ(expanded, 80);
    // Its next request finds no unused growth left, so the band grows by 40 to 120.
    ASSERT_TRUE(ExpandBandBy(100, expanded, 40, second, space, &reused));
    EXPECT_FALSE(reused);
    EXPECT_EQ(expanded, 120);
}

TEST(BandFitting, GrowthStopsAtTheSpaceLeft)
{
    long double expanded = 0;
    bool touched = false;
    // 100 + 50 = 150 fits exactly, while 50.6 goes past the 150 space and is refused.
    EXPECT_TRUE(BandCanExpand(100, 0, 50, 150));
    EXPECT_FALSE(BandCanExpand(100, 0, 50.6L, 150));
    ASSERT_TRUE(ExpandBandBy(100, expanded, 50, touched, 150));
    // A refused expansion leaves expanded at the 50 already reached.
    EXPECT_FALSE(ExpandBandBy(100, expanded, 1, touched, 150));
    EXPECT_EQ(expanded, 50);
}

struct AlignCase {
    const char* name;
    long double height, bottomMargin, footer, extent;
    int currentY, expected;
};

class AlignToBottomTest : public ::testing::TestWithParam<AlignCase> { };

TEST_P(AlignToBottomTest, PlacesTheBand)
{
    const AlignCase& c = GetParam();
    EXPECT_EQ(AlignToBottomY(c.height, c.bottomMargin, c.footer, c.extent, c.currentY), c.expected);
}

// The body bottom is 2970 - 127 = 2843, so a 200 band starts at 2643, or 100 higher above a
// footer; a band already below that point stays where it is.
INSTANTIATE_TEST_SUITE_P(BandFitting, AlignToBottomTest,
    ::testing::Values(AlignCase { "MovesDownToTheBodyBottom", 200, 127, 0, 2970, 500, 2643 },
        AlignCase { "StaysAboveTheFooter", 200, 127, 100, 2970, 500, 2543 },
        AlignCase { "DoesNotFitStaysPut", 200, 127, 100, 2970, 2600, 2600 },
        AlignCase { "ExactFitMoves", 200, 127, 0, 2970, 2643, 2643 }),
    [](const auto& info) { return std::string(info.param.name); });

struct BreakCase {
    const char* name;
    int pageNumber;
    bool pageFooter;
    int need, space;
    long double body;
    bool expected;
};

class BreakTest : public ::testing::TestWithParam<BreakCase> { };

TEST_P(BreakTest, Decides)
{
    const BreakCase& c = GetParam();
    EXPECT_EQ(BandNeedsNewColumn(c.pageNumber, c.pageFooter, c.need, c.space, c.body), c.expected);
}

// Body 2716 is 2970 less two 127 margins. Page 0 means no page has been started yet; a band taller
// than a whole body prints where it is, since a new page would not hold it either.
INSTANTIATE_TEST_SUITE_P(BandFitting, BreakTest,
    ::testing::Values(BreakCase { "FirstBandStartsAPage", 0, false, 10, 0, 2716, true },
        BreakCase { "FitsStays", 1, false, 100, 100, 2716, false },
        BreakCase { "TooTallForTheRestBreaks", 1, false, 101, 100, 2716, true },
        BreakCase { "TallerThanTheBodyPrintsWhereItIs", 1, false, 3000, 100, 2716, false },
        BreakCase { "PageFooterNeverBreaks", 1, true, 500, 0, 2716, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BandFitting, ColumnWidthWithoutDetailBand)
{
    // Body 2100 - 254 = 1846, two gaps of 50: (1846 - 100) / 3 = 582.
    EXPECT_EQ(ColumnWidthFromPage(2100, 127, 127, 3, 50), 582);
    // With one column and no gap the width is the whole body, 2100 - 254.
    EXPECT_EQ(ColumnWidthFromPage(2100, 127, 127, 1, 0), 1846);
}

} // namespace
