// Band options around page and column breaks: settings that once broke pages for ever or put
// bands in the wrong place, and bands deleted by event handlers in the middle of a run.

#include "genfixture.h"

#include "report/controls/rpdbtext.h"
#include "report/controls/rpmemo.h"
#include "report/model/rpchildband.h"
#include "report/model/rpgroup.h"

#include <QRegularExpression>

#include <functional>

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

// A report over `records` numbers whose detail band of `detailHeight` shows the number.
struct NumberReport {
    NumberReport(QObject* form, int records, long double detailHeight)
        : db(QStringList { u"CREATE TABLE N (V INTEGER)"_s } + Rows(u"N"_s, Numbers(records)))
    {
        report = MakeReport(form);
        report->SetDataSet(db.Table(form, u"N"_s));
        detail = AddBand(*report, rbDetail, detailHeight);
        auto* value = AddControl<TRpDBText>(detail, 0, 0, 300, 50);
        value->SetDataSet(report->DataSet());
        value->SetDataField(u"V"_s);
    }

    static QStringList Numbers(int n)
    {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << QString::number(i);
        return out;
    }

    Database db;
    TReport* report = nullptr;
    TRpBand* detail = nullptr;
};

TRpGroup* AddGroup(QObject* form, TReport* report, const QString& caption)
{
    auto* group = new TRpGroup(form);
    group->SetParent(report);
    group->Size().SetNativeHeight(100);
    group->SetExpression(u"1"_s);
    AddLabel(group, caption);
    return group;
}

struct BreakCase {
    const char* name;
    int records;
    long double detailHeight;
    std::function<void(QObject* form, NumberReport&)> setUp;
    int pages;                   // the run must end on exactly this many pages
    QStringList expected;        // "page:text" that must be among the printed words
};

class BandBreaks : public ::testing::TestWithParam<BreakCase> { };

// Every case ends, prints each record exactly once and lays the pages out as expected.
TEST_P(BandBreaks, FinishWithEveryRecordOnce)
{
    QObject form;
    const BreakCase& c = GetParam();
    NumberReport r(&form, c.records, c.detailHeight);
    c.setUp(&form, r);
    r.report->SortBands();
    RunToPages(*r.report);
    const QStringList words = PageWords(*r.report);
    for (int i = 1; i <= c.records; ++i)
        EXPECT_EQ(words.filter(QRegularExpression(u"^\\d+:%1$"_s.arg(i))).size(), 1)
            << i << ": " << words.join(u", "_s).toStdString();
    for (const QString& w : c.expected)
        EXPECT_TRUE(words.contains(w)) << w.toStdString() << " in " << words.join(u", "_s).toStdString();
    EXPECT_EQ(r.report->Printer()->PageCount(), c.pages) << words.join(u", "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Generation, BandBreaks,
    ::testing::Values(
        // Body 2770 less a footer of 100: 13 details of 200 a page.
        BreakCase { "PageFooterKeepOnOnePage", 30, 200,
            [](QObject*, NumberReport& r) {
                TRpBand* footer = AddBand(*r.report, rbPageFooter, 100);
                footer->SetKeepOnOnePage(true);
                AddLabel(footer, u"Footer"_s);
            },
            3, { u"1:Footer"_s, u"2:Footer"_s, u"3:Footer"_s } },
        // Column headers print as part of the break; forcing another one would never end.
        // (The page footer's print is what once cleared the break flag that held it back.)
        // Body 2770 less a header and a footer of 100: 12 details a page.
        BreakCase { "ColumnHeaderForceNewPage", 30, 200,
            [](QObject*, NumberReport& r) {
                TRpBand* header = AddBand(*r.report, rbColumnHeader, 100);
                header->SetForceNewPage(true);
                AddLabel(header, u"Columns"_s);
                AddLabel(AddBand(*r.report, rbPageFooter, 100), u"Footer"_s);
            },
            3, { u"1:Columns"_s, u"2:Columns"_s, u"3:Columns"_s, u"1:1"_s, u"3:Footer"_s } },
        BreakCase { "ColumnHeaderForceNewColumn", 60, 200,
            [](QObject*, NumberReport& r) {
                r.report->Page().SetColumns(2);
                TRpBand* header = AddBand(*r.report, rbColumnHeader, 100);
                header->SetForceNewColumn(true);
                AddLabel(header, u"Columns"_s, 0, 0, 300);
            },
            3, { u"1:Columns"_s, u"3:Columns"_s, u"1:1"_s } },
        // Taller than the page body: each record once, from the top of its own page.
        BreakCase { "DetailTallerThanThePage", 3, 4000, [](QObject*, NumberReport&) {}, 3,
            { u"1:1"_s, u"2:2"_s, u"3:3"_s } },
        // A tall detail goes on the page of the headers above it, not on a page of its own.
        BreakCase { "TallDetailUnderColumnHeader", 2, 3000,
            [](QObject*, NumberReport& r) { AddLabel(AddBand(*r.report, rbColumnHeader, 100), u"Columns"_s); },
            2, { u"1:Columns"_s, u"1:1"_s, u"2:Columns"_s, u"2:2"_s } },
        BreakCase { "TallDetailUnderGroupHeader", 2, 3000,
            [](QObject* form, NumberReport& r) { AddGroup(form, r.report, u"Group"_s); }, 2,
            { u"1:Group"_s, u"1:1"_s } }),
    [](const auto& info) { return std::string(info.param.name); });

// A title, a few records, then a summary that forces a new page: the summary is on page 2.
TEST(Generation, ForceNewPageAfterTheTitleAndRecordsBreaks)
{
    QObject form;
    NumberReport r(&form, 3, 100);
    AddLabel(AddBand(*r.report, rbTitle, 100), u"Title"_s);
    TRpBand* summary = AddBand(*r.report, rbSummary, 100);
    summary->SetForceNewPage(true);
    AddLabel(summary, u"Summary"_s);
    RunToPages(*r.report);
    EXPECT_EQ(PageWords(*r.report),
        (QStringList { u"1:Title"_s, u"1:1"_s, u"1:2"_s, u"1:3"_s, u"2:Summary"_s }));
}

// A page footer's child band prints and grows by the footer's rules: its memo shows its
// second line inside the child's own room, and nothing reaches into the bottom margin.
TEST(Generation, PageFooterChildGrowsInsideTheFooterArea)
{
    QObject form;
    NumberReport r(&form, 3, 100);
    TRpBand* footer = AddBand(*r.report, rbPageFooter, 100);
    AddLabel(footer, u"Footer"_s);
    auto* child = new TRpChildBand(&form);
    child->SetParent(r.report);
    child->Size().SetNativeHeight(150);
    child->SetParentBand(footer);
    auto* memo = AddControl<TRpMemo>(child, 0, 0, 600, 50);
    memo->SetAutoSize(false);
    memo->SetAutoStretch(true);
    memo->SetLines({ u"Terms 1"_s, u"Terms 2"_s });
    r.report->SortBands();
    RunToPages(*r.report);
    // The footer area: 2970 - 100 - 250 = 2620 to 2870.
    const QStringList texts = PageTexts(*r.report);
    ASSERT_EQ(texts.size(), 6) << texts.join(u", "_s).toStdString();
    EXPECT_EQ(texts.mid(0, 5),
        (QStringList { T(1, 100, u"1"_s), T(1, 200, u"2"_s), T(1, 300, u"3"_s), T(1, 2620, u"Footer"_s),
            T(1, 2720, u"Terms 1"_s) }));
    EXPECT_TRUE(texts.last().startsWith(u"1 "_s) && texts.last().endsWith(u" Terms 2"_s)) << texts.last().toStdString();
    EXPECT_LE(texts.last().section(u' ', 1, 1).toInt(), Dev(2870 - 40)) << texts.last().toStdString();
}

// Event handlers that delete bands while the run walks them: the run goes on without them
// (checked for memory errors by the sanitizer build).
TEST(Generation, BandsDeletedByEventHandlersMidRun)
{
    QObject form;
    NumberReport r(&form, 30, 200);
    TRpGroup* group = AddGroup(&form, r.report, u"Group"_s);
    TRpBand* footer = AddBand(*r.report, rbPageFooter, 100);
    AddLabel(footer, u"Footer"_s);
    auto* child = new TRpChildBand(&form);
    child->SetParent(r.report);
    child->Size().SetNativeHeight(100);
    child->SetParentBand(r.detail);
    AddLabel(child, u"Child"_s);
    r.report->SortBands();
    QPointer<TRpGroup> guardGroup = group;
    QPointer<TRpBand> guardFooter = footer;
    QPointer<TRpChildBand> guardChild = child;
    // The group header deletes itself, the detail its own child band after the first record,
    // and the page footer itself while printing.
    group->AfterPrint = [&](TRpCustomBand*, bool) { delete guardGroup.data(); };
    r.detail->AfterPrint = [&](TRpCustomBand*, bool) { delete guardChild.data(); };
    footer->BeforePrint = [&](TRpCustomBand*, bool&) { delete guardFooter.data(); };
    RunToPages(*r.report);
    EXPECT_TRUE(guardGroup.isNull());
    EXPECT_TRUE(guardFooter.isNull());
    EXPECT_TRUE(guardChild.isNull());
    const QStringList words = PageWords(*r.report);
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(words.filter(QRegularExpression(u"^\\d+:%1$"_s.arg(i))).size(), 1)
            << i << ": " << words.join(u", "_s).toStdString();
    EXPECT_EQ(words.count(u"1:Group"_s), 1);
    EXPECT_FALSE(words.join(u","_s).contains(u"Footer"_s));
    // A second run works on what is left.
    RunToPages(*r.report);
    EXPECT_EQ(PageWords(*r.report).filter(QRegularExpression(u"^\\d+:\\d+$"_s)).size(), 30);
}

} // namespace
