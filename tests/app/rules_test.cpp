// The pure rules behind the main window: where a window is centred and how the invoice
// total is written.

#include "app/placement.h"
#include "app/totaltext.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct CentreCase {
    const char* name;
    QSize screen, window;
    QPoint expected;
};

TEST(Placement, CentresWithTruncationTowardZero)
{
    const CentreCase cases[] = {
        { "fits evenly", { 1024, 768 }, { 747, 580 }, { 138, 94 } },
        { "odd overhang halves down", { 1025, 769 }, { 747, 580 }, { 139, 94 } },
        { "exact fit", { 747, 580 }, { 747, 580 }, { 0, 0 } },
        // (800 - 1001) / 2 = -100.5 -> -100, not -101: truncation, not floor.
        { "wider than the screen", { 800, 600 }, { 1001, 603 }, { -100, -1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(billora::app::CenteredTopLeft(c.screen, c.window), c.expected) << c.name;
}

struct TotalCase {
    double total;
    const char* locale;
    const char* expected;
};

TEST(InvoiceTotalText, TwoDecimalsFixedWithTheLocaleSeparator)
{
    const TotalCase cases[] = {
        { 0, "C", "0.00" },
        { 120.5, "C", "120.50" },
        { 1234.5, "en_US", "1234.50" }, // no digit grouping
        { 1234.5, "de_DE", "1234,50" }, // the user's decimal separator
        { 23, "C", "23.00" },
        { -7.25, "C", "-7.25" },
        { 2.345, "C", "2.35" }, // a tie of the exact amount rounds away from zero
        { -2.345, "C", "-2.35" },
        { 0.125, "C", "0.13" },
        { -0.001, "C", "0.00" }, // never "-0.00"
        { 1e9 + 0.005, "C", "1000000000.01" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(billora::app::InvoiceTotalText(c.total, QLocale(QString::fromLatin1(c.locale))),
            QString::fromLatin1(c.expected))
            << c.total << " in " << c.locale;
}

} // namespace
