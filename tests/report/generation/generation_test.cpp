// Whole report runs over SQLite cursors, checked on the recorded pages.

#include "genfixture.h"

#include "report/controls/rpdbtext.h"
#include "report/controls/rpexpr.h"
#include "report/controls/rpmemo.h"
#include "report/expr/rpevenvironment.h"
#include "report/model/rpchildband.h"
#include "report/model/rpgroup.h"
#include "report/model/rpsubdetail.h"
#include "store/adoquery.h"

#include <QDate>
#include <QLocale>

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Three rows, so the same table can serve as a master cursor with a page break after the second
// record or as a sub-detail with three lines.
const QStringList kProducts = QStringList { u"CREATE TABLE Products (Name TEXT, Amount INTEGER)"_s }
    + Rows(u"Products"_s, { u"'Paper', 10"_s, u"'Ink', 20"_s, u"'Toner', 30"_s });
// A single row, so the second sub-detail adds exactly one line after the three products.
const QStringList kExpenses = QStringList { u"CREATE TABLE Expenses (Name TEXT, Amount INTEGER)"_s }
    + Rows(u"Expenses"_s, { u"'Travel', 5"_s });
// Only the table is created and no rows are inserted, so any cursor over it is empty from the
// start.
const QStringList kEmpty = { u"CREATE TABLE NoLines (Name TEXT, Amount INTEGER)"_s };

// Builds a sub-detail band owned by the form and parented to the report, with a default height of
// 50 (0.1 mm). It holds one data field at 0,0 that is 600 wide and shows `field` from `data`.
// Callers may add more controls to the returned band or attach header and footer bands to it.
TRpSubDetail* AddSubDetail(
    TCustomReport& report, QObject* form, TDataSet* data, const QString& field, long double height = 50)
{
    auto* sub = new TRpSubDetail(form);
    sub->SetParent(&report);
    sub->Size().SetNativeHeight(height);
    sub->SetDataSet(data);
    auto* text = AddControl<TRpDBText>(sub, 0, 0, 600, 50);
    text->SetAutoSize(false);
    text->SetDataSet(data);
    text->SetDataField(field);
    return sub;
}

// The invoice shape: no master cursor, the detail band once, a sub-detail per line list.
TEST(Generation, ReportWithoutMasterPrintsTitleDetailSubDetailsSummaryAndFooter)
{
    QObject form;
    Database db(kProducts + kExpenses);
    TReport* report = MakeReport(&form);
    AddLabel(AddBand(*report, rbPageHeader, 50), u"Header"_s);
    AddLabel(AddBand(*report, rbTitle, 100), u"Title"_s);
    AddLabel(AddBand(*report, rbDetail, 80), u"Detail"_s);
    AddSubDetail(*report, &form, db.Table(&form, u"Products"_s), u"Name"_s);
    AddSubDetail(*report, &form, db.Table(&form, u"Expenses"_s), u"Name"_s);
    AddLabel(AddBand(*report, rbSummary, 60), u"Summary"_s);
    AddLabel(AddBand(*report, rbPageFooter, 40), u"Footer"_s);

    // Each band stacks under the one before it. The header sits at the top margin of 100 and the
    // title at 150. The detail of 80 starts at 250, so the sub-detail lines run 330, 380, 430 and
    // 480, and the summary lands at 530. The footer is pinned to the bottom: 2970 - 100 - 40 =
    // 2830.
    RunToPages(*report);
    EXPECT_EQ(PageTexts(*report),
        (QStringList { T(1, 100, u"Header"_s), T(1, 150, u"Title"_s), T(1, 250, u"Detail"_s),
            T(1, 330, u"Paper"_s), T(1, 380, u"Ink"_s), T(1, 430, u"Toner"_s), T(1, 480, u"Travel"_s),
            T(1, 530, u"Summary"_s), T(1, 2830, u"Footer"_s) }));
    // After a complete run the recorder has finished and the report no longer reports itself as
    // running.
    EXPECT_EQ(report->Printer()->Status(), TRpPrinter::Finished);
    EXPECT_FALSE(report->Running());
}

// One case of the parameterised test: `name` becomes the test's suffix, `printIfEmpty` is passed
// to the sub-detail, and `expected` lists "page:text" words in print order.
struct EmptyCase {
    const char* name;
    bool printIfEmpty;
    QStringList expected;
};

class EmptySubDetail : public ::testing::TestWithParam<EmptyCase> { };

TEST_P(EmptySubDetail, PrintsHeaderBandAndFooterOnlyWhenAsked)
{
    QObject form;
    Database db(kEmpty);
    TReport* report = MakeReport(&form);
    AddLabel(AddBand(*report, rbDetail, 50), u"Detail"_s);
    // The sub-detail's cursor has no rows. Its header and footer are plain group bands made with
    // CreateBand and tied to it, so they print only as part of the sub-detail.
    TRpSubDetail* sub = AddSubDetail(*report, &form, db.Table(&form, u"NoLines"_s), u"Name"_s);
    AddLabel(sub, u"Line"_s, 700);
    sub->SetPrintIfEmpty(GetParam().printIfEmpty);
    TRpBand* header = report->CreateBand(rbGroupHeader);
    header->Size().SetNativeHeight(50);
    AddLabel(header, u"Lines"_s);
    sub->SetHeaderBand(header);
    TRpBand* footer = report->CreateBand(rbGroupFooter);
    footer->Size().SetNativeHeight(50);
    AddLabel(footer, u"End of lines"_s);
    sub->SetFooterBand(footer);

    RunToPages(*report);
    EXPECT_EQ(PageWords(*report), GetParam().expected);
}

// The last argument turns each case's `name` into the generated test name.
INSTANTIATE_TEST_SUITE_P(Generation, EmptySubDetail,
    ::testing::Values(EmptyCase { "WithoutPrintIfEmpty", false, { u"1:Detail"_s } },
        // The band prints once; its field text is empty and draws nothing.
        EmptyCase {
            "WithPrintIfEmpty", true, { u"1:Detail"_s, u"1:Lines"_s, u"1:Line"_s, u"1:End of lines"_s } }),
    [](const auto& info) { return std::string(info.param.name); });

// Master cursor over three products with a detail band of 1000 (0.1 mm): two fit on the
// 2770 body, the third goes to page 2; a detail taller than the body prints where it is.
TEST(Generation, DetailBreaksToNewPageAndTallDetailStartsAtTheTop)
{
    QObject form;
    Database db(kProducts);
    TReport* report = MakeReport(&form);
    report->SetDataSet(db.Table(&form, u"Products"_s));
    TRpBand* detail = AddBand(*report, rbDetail, 1000);
    auto* name = AddControl<TRpDBText>(detail, 0, 0, 600, 50);
    name->SetDataSet(report->DataSet());
    name->SetDataField(u"Name"_s);
    name->SetAutoSize(false);
    // Body 2770 runs from 100 to 2870. Paper prints at 100 and Ink at 1100. Toner would end at
    // 3100, which is past 2870, so it moves to page 2.
    RunToPages(*report);
    EXPECT_EQ(PageTexts(*report),
        (QStringList { T(1, 100, u"Paper"_s), T(1, 1100, u"Ink"_s), T(2, 100, u"Toner"_s) }));

    // Taller than the body: it cannot fit anywhere, so it prints from the top of a fresh page
    // rather than below the previous record, off the paper.
    detail->Size().SetNativeHeight(3000);
    RunToPages(*report);
    EXPECT_EQ(PageTexts(*report),
        (QStringList { T(1, 100, u"Paper"_s), T(2, 100, u"Ink"_s), T(3, 100, u"Toner"_s) }));
}

TEST(Generation, TwoColumnsReprintTheColumnHeader)
{
    QObject form;
    Database db(QStringList { u"CREATE TABLE N (V INTEGER)"_s }
        + Rows(u"N"_s, { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s }));
    TReport* report = MakeReport(&form);
    report->Page().SetColumns(2);
    report->SetDataSet(db.Table(&form, u"N"_s));
    AddLabel(AddBand(*report, rbColumnHeader, 100), u"Col"_s, 0, 0, 300);
    TRpBand* detail = AddBand(*report, rbDetail, 1300);
    auto* value = AddControl<TRpDBText>(detail, 0, 0, 300, 50);
    value->SetDataSet(report->DataSet());
    value->SetDataField(u"V"_s);
    value->SetAutoSize(false);
    RunToPages(*report);
    // Body 2770: header 100 + two details of 1300 per column; 5 records: page 1 holds 1-4.
    const int column2 = Dev(100 + detail->Size().NativeWidth());
    // A text counts as column 2 only when its x equals the second column's left edge. Every other
    // x, including the column header's, counts as column 1.
    QStringList got;
    TRpPrinter* printer = report->Printer();
    for (int n = 1; n <= printer->PageCount(); ++n)
        for (const auto& t : printer->PageImage(n)->TextRecords())
            got << u"%1 %2 %3 %4"_s.arg(n).arg(t.x == column2 ? 2 : 1).arg(t.y).arg(t.text);
    // Builds the expected line in the same format, converting the native y to device units as the
    // recorded texts are.
    const auto C = [](int page, int column, long double y, const QString& text) {
        return u"%1 %2 %3 %4"_s.arg(page).arg(column).arg(Dev(y)).arg(text);
    };
    // The column header opens each column and each page at 100, and the details follow at 200 and
    // 1500 (200 + 1300).
    EXPECT_EQ(got,
        (QStringList { C(1, 1, 100, u"Col"_s), C(1, 1, 200, u"1"_s), C(1, 1, 1500, u"2"_s),
            C(1, 2, 100, u"Col"_s), C(1, 2, 200, u"3"_s), C(1, 2, 1500, u"4"_s), C(2, 1, 100, u"Col"_s),
            C(2, 1, 200, u"5"_s) }));
}

TEST(Generation, ForceNewPageRightAfterTheTitleLeavesNoBlankPage)
{
    QObject form;
    Database db(kProducts);
    TReport* report = MakeReport(&form);
    report->SetDataSet(db.Table(&form, u"Products"_s));
    AddLabel(AddBand(*report, rbTitle, 100), u"Title"_s);
    // The group is owned by the form and parented to the report. Its expression is the product
    // name, and each row has a different name, so the group changes on every record. SortBands
    // runs once every band exists.
    auto* group = new TRpGroup(&form);
    group->SetParent(report);
    group->Size().SetNativeHeight(50);
    group->SetExpression(u"tableProducts.Name"_s);
    group->SetForceNewPage(true);
    AddLabel(group, u"Group"_s);
    AddLabel(AddBand(*report, rbDetail, 50), u"Detail"_s);
    report->SortBands();
    RunToPages(*report);
    // Each group change forces a new page, except the first one, which follows the title on page 1
    // instead of leaving it alone. Three products therefore make three pages, not four.
    EXPECT_EQ(PageWords(*report),
        (QStringList { u"1:Title"_s, u"1:Group"_s, u"1:Detail"_s, u"2:Group"_s, u"2:Detail"_s, u"3:Group"_s,
            u"3:Detail"_s }));
}

TEST(Generation, FirstForceNewColumnIsAbsorbed)
{
    QObject form;
    Database db(kProducts);
    TReport* report = MakeReport(&form);
    // Three columns give room for Toner to move into the second column on the same page, so the
    // run must end with one page.
    report->Page().SetColumns(3);
    report->SetDataSet(db.Table(&form, u"Products"_s));
    TRpBand* detail = AddBand(*report, rbDetail, 50);
    detail->SetForceNewColumn(true);
    auto* name = AddControl<TRpDBText>(detail, 0, 0, 300, 50);
    name->SetDataSet(report->DataSet());
    name->SetDataField(u"Name"_s);
    name->SetAutoSize(false);
    RunToPages(*report);
    QStringList got;
    TRpPrinter* printer = report->Printer();
    for (const auto& t : printer->PageImage(1)->TextRecords())
        got << u"%1 %2 %3"_s.arg(t.x).arg(t.y).arg(t.text);
    // Paper opens the page; Ink's break is the absorbed first one; Toner's breaks.
    const int width = int(detail->Size().NativeWidth());
    EXPECT_EQ(got,
        (QStringList { u"%1 %2 Paper"_s.arg(Dev(100)).arg(Dev(100)),
            u"%1 %2 Ink"_s.arg(Dev(100)).arg(Dev(150)),
            u"%1 %2 Toner"_s.arg(Dev(100 + width)).arg(Dev(100)) }));
    EXPECT_EQ(printer->PageCount(), 1);
}

TEST(Generation, GroupFooterSeesTheLastRecordOfItsGroup)
{
    QObject form;
    Database db(QStringList { u"CREATE TABLE L (Grp TEXT, Item TEXT)"_s }
        + Rows(u"L"_s, { u"'A', 'a1'"_s, u"'A', 'a2'"_s, u"'B', 'b1'"_s }));
    TReport* report = MakeReport(&form);
    TDataSet* data = db.Table(&form, u"L"_s);
    report->SetDataSet(data);
    auto* group = new TRpGroup(&form);
    group->SetParent(report);
    group->Size().SetNativeHeight(50);
    group->SetExpression(u"tableL.Grp"_s);
    auto* head = AddControl<TRpDBText>(group, 0, 0, 600, 50);
    head->SetDataSet(data);
    head->SetDataField(u"Grp"_s);
    head->SetAutoSize(false);
    TRpBand* footer = report->CreateBand(rbGroupFooter);
    footer->Size().SetNativeHeight(50);
    auto* last = AddControl<TRpDBText>(footer, 0, 0, 600, 50);
    last->SetDataSet(data);
    last->SetDataField(u"Item"_s);
    last->SetAutoSize(false);
    group->SetFooterBand(footer);
    TRpBand* detail = AddBand(*report, rbDetail, 50);
    AddLabel(detail, u"-"_s);
    report->SortBands();
    RunToPages(*report);
    // Each group's footer prints the item of the last record inside that group, a2 for A and b1
    // for B. It does not show the record that started the next group. That record's header follows
    // the footer.
    EXPECT_EQ(PageWords(*report),
        (QStringList { u"1:A"_s, u"1:-"_s, u"1:-"_s, u"1:a2"_s, u"1:B"_s, u"1:-"_s, u"1:b1"_s }));
}

// With LastPageFooter off the last page has no footer, so a bottom-aligned summary sits on
// the very bottom of the page body.
TEST(Generation, BottomAlignedSummaryWithoutLastPageFooter)
{
    QObject form;
    TReport* report = MakeReport(&form);
    report->Options.Exclude(TRpReportOption::LastPageFooter);
    AddLabel(AddBand(*report, rbDetail, 50), u"Detail"_s);
    TRpBand* summary = AddBand(*report, rbSummary, 200);
    summary->SetAlignToBottom(true);
    AddLabel(summary, u"Summary"_s);
    AddLabel(AddBand(*report, rbPageFooter, 100), u"Footer"_s);
    RunToPages(*report);
    // 2970 - 100 (bottom margin) - 200 = 2670.
    EXPECT_EQ(PageTexts(*report), (QStringList { T(1, 100, u"Detail"_s), T(1, 2670, u"Summary"_s) }));

    // With the footer kept on the last page, it takes the bottom 100, so it sits at 2970 - 100 -
    // 100 = 2770. The bottom-aligned summary rises to 2770 - 200 = 2570.
    report->Options.Include(TRpReportOption::LastPageFooter);
    RunToPages(*report);
    EXPECT_EQ(PageTexts(*report),
        (QStringList { T(1, 100, u"Detail"_s), T(1, 2570, u"Summary"_s), T(1, 2770, u"Footer"_s) }));
}

// A query parameter named after one of the report's expressions takes its value by the
// parameter's type: a date parameter gets the date the text names, not the text.  A query
// the user left closed stays closed.
TEST(Generation, QueryParameterOfDateTypeFromAReportExpression)
{
    QObject form;
    Database db(QStringList { u"CREATE TABLE Due (Day TEXT, Name TEXT)"_s }
        + Rows(u"Due"_s, { u"'2026-03-01 00:00:00', 'March rent'"_s, u"'2026-04-01 00:00:00', 'April rent'"_s }));
    TReport* report = MakeReport(&form);
    // The query is named with the "query" prefix and has a :DAY parameter. The report expression
    // that supplies it is added under the same name, DAY.
    auto* query = new TADOQuery(&form);
    query->setObjectName(u"queryDue"_s);
    query->SetConnection(&db.connection);
    query->SetSQL(u"SELECT Name FROM Due WHERE Day = :DAY"_s);
    // This starting value differs from the one the report supplies, so the later check on the
    // parameter proves the run overwrote it.
    query->Parameters().ParamByName(u"DAY"_s).SetValue(QDate(2000, 1, 1));
    report->SetDataSet(query);
    // The expression yields a quoted string: the date written in the current locale's long format.
    // The run must turn that text into a date because the parameter holds a date.
    report->Functions().AddFunction(u"DAY"_s, u"'%1'"_s.arg(QLocale().toString(QDate(2026, 3, 1), QLocale::LongFormat)));
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    auto* name = AddControl<TRpDBText>(detail, 0, 0, 600, 50);
    name->SetDataSet(query);
    name->SetDataField(u"Name"_s);
    AddLabel(AddBand(*report, rbSummary, 100), u"End"_s);

    // The query was never opened, so the run leaves it closed and the detail prints no rows.
    RunToPages(*report);
    EXPECT_FALSE(query->Active());
    EXPECT_FALSE(PageWords(*report).join(u","_s).contains(u"rent"_s));

    // Once the user has opened the query, the run passes the expression's value in. The parameter
    // then holds the date itself, not its text, and only the matching row prints.
    query->Open();
    RunToPages(*report);
    EXPECT_EQ(query->Parameters().ParamByName(u"DAY"_s).Value(), QVariant(QDate(2026, 3, 1)));
    EXPECT_EQ(PageWords(*report), (QStringList { u"1:March rent"_s, u"1:End"_s }));
}

} // namespace
