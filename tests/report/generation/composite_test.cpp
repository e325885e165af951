// Several reports printed as one document.

#include "genfixture.h"

#include "platform/error.h"
#include "report/controls/rpdbtext.h"
#include "report/controls/rpsysdata.h"
#include "report/generation/reportgeneration_composite.h"

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

TReport* PagedReport(QObject* form, const QString& name, long double detailHeight)
{
    TReport* report = MakeReport(form);
    AddLabel(AddBand(*report, rbTitle, 100), name);
    AddLabel(AddBand(*report, rbDetail, detailHeight), name + u" detail"_s);
    auto* page = AddControl<TRpSysData>(AddBand(*report, rbPageFooter, 50), 0, 0, 600, 50);
    page->SetText(name + u" page "_s);
    page->SetData(rpsPageNumber);
    page->SetAutoSize(false);
    return report;
}

TEST(Composite, ReportsContinueOneDocumentAndItsPageNumbers)
{
    QObject form;
    TReport* first = PagedReport(&form, u"First"_s, 2000);
    TReport* second = PagedReport(&form, u"Second"_s, 2000);
    TRpCompositeReport composite(&form);
    QStringList finished;
    composite.OnAddReports = [&](TRpCompositeReport* c) { c->Reports() << first << second; };
    composite.OnFinished = [&](QObject* sender) {
        finished << (sender == &composite ? u"composite"_s : sender == first ? u"first"_s : u"second"_s);
    };

    auto printer = std::make_unique<TRpPrinter>();
    printer->SetDestination(TRpPrinter::ToPages);
    ASSERT_TRUE(composite.RunInto(printer));
    EXPECT_EQ(printer->Status(), TRpPrinter::Finished);
    EXPECT_EQ(finished, (QStringList { u"first"_s, u"second"_s, u"composite"_s }));

    QStringList words;
    for (int n = 1; n <= printer->PageCount(); ++n)
        for (const auto& t : printer->PageImage(n)->TextRecords())
            words << u"%1:%2"_s.arg(n).arg(t.text);
    // The second report continues below the first where there is room (its title), breaks
    // for its detail with its own page footer, numbering continues, and the last report
    // closes the last page.
    EXPECT_EQ(words,
        (QStringList { u"1:First"_s, u"1:First detail"_s, u"1:Second"_s, u"1:Second page 1"_s,
            u"2:Second detail"_s, u"2:Second page 2"_s }));
    // The reports keep their own recorders and tags.
    EXPECT_EQ(first->Printer(), nullptr);
    EXPECT_EQ(second->Tag, 0);
}

// A report in two columns over `records` numbers, each detail `detailHeight` high.
TReport* ColumnReport(QObject* form, Database& db, const QString& table, long double detailHeight)
{
    TReport* report = MakeReport(form);
    report->Page().SetColumns(2);
    report->SetDataSet(db.Table(form, table));
    TRpBand* detail = AddBand(*report, rbDetail, detailHeight);
    auto* value = AddControl<TRpDBText>(detail, 0, 0, 300, 50);
    value->SetDataSet(report->DataSet());
    value->SetDataField(u"V"_s);
    return report;
}

// Two-column reports: the first starts its first page itself; the second starts its columns
// below the first report, never over it at the top of the page.
TEST(Composite, ReportsInTwoColumns)
{
    QObject form;
    Database db(QStringList { u"CREATE TABLE A (V INTEGER)"_s, u"CREATE TABLE B (V INTEGER)"_s }
        + Rows(u"A"_s, { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s })
        + Rows(u"B"_s, { u"6"_s, u"7"_s, u"8"_s }));
    TReport* first = ColumnReport(&form, db, u"A"_s, 1300);
    TReport* second = ColumnReport(&form, db, u"B"_s, 1000);
    TRpCompositeReport composite(&form);
    composite.OnAddReports = [&](TRpCompositeReport* c) { c->Reports() << first << second; };
    auto printer = std::make_unique<TRpPrinter>();
    printer->SetDestination(TRpPrinter::ToPages);
    ASSERT_TRUE(composite.RunInto(printer));

    const int column2 = Dev(100 + first->FindBand(rbDetail)->Size().NativeWidth());
    QStringList got;
    for (int n = 1; n <= printer->PageCount(); ++n)
        for (const auto& t : printer->PageImage(n)->TextRecords())
            got << u"%1 %2 %3 %4"_s.arg(n).arg(t.x == column2 ? 2 : 1).arg(t.y).arg(t.text);
    const auto C = [](int page, int column, long double y, const QString& text) {
        return u"%1 %2 %3 %4"_s.arg(page).arg(column).arg(Dev(y)).arg(text);
    };
    // Page 2: the first report's 5 ends at 1400; the second report's 6 goes below it, 7 to
    // the second column at the same height, 8 to page 3.
    EXPECT_EQ(got,
        (QStringList { C(1, 1, 100, u"1"_s), C(1, 1, 1400, u"2"_s), C(1, 2, 100, u"3"_s), C(1, 2, 1400, u"4"_s),
            C(2, 1, 100, u"5"_s), C(2, 1, 1400, u"6"_s), C(2, 2, 1400, u"7"_s), C(3, 1, 100, u"8"_s) }));
}

// The recorder gets every printer setting of the composite; OnAddReports is raised twice.
TEST(Composite, RecorderTakesTheCompositeSettings)
{
    QObject form;
    TReport* only = PagedReport(&form, u"Only"_s, 100);
    TRpCompositeReport composite(&form);
    int added = 0;
    composite.OnAddReports = [&](TRpCompositeReport* c) {
        ++added;
        c->Reports() << only;
    };
    composite.PrinterSettings.PrintMetaFile = true;
    composite.PrinterSettings.ExtendedDuplex = 2;
    composite.PrinterSettings.UseCustomBinCode = true;
    composite.PrinterSettings.CustomBinCode = 15;
    composite.PrinterSettings.UseCustomPaperCode = true;
    composite.PrinterSettings.CustomPaperCode = 260;
    auto printer = std::make_unique<TRpPrinter>();
    printer->SetDestination(TRpPrinter::ToPages);
    ASSERT_TRUE(composite.RunInto(printer));
    EXPECT_EQ(added, 2);
    const TPrinterSettings& s = printer->Settings();
    EXPECT_TRUE(s.PrintMetaFile);
    EXPECT_EQ(s.ExtendedDuplex, 2);
    EXPECT_TRUE(s.UseCustomBinCode);
    EXPECT_EQ(s.CustomBinCode, 15);
    EXPECT_TRUE(s.UseCustomPaperCode);
    EXPECT_EQ(s.CustomPaperCode, 260);
}

// A cancel from the progress window (the recorder) during the first report stops the ones
// after it; the document is abandoned and OnFinished still tells the composite's caller.
TEST(Composite, CancelStopsTheFollowingReports)
{
    QObject form;
    TReport* first = PagedReport(&form, u"First"_s, 2000);
    TReport* second = PagedReport(&form, u"Second"_s, 2000);
    first->FindBand(rbDetail)->AfterPrint = [&](TRpCustomBand*, bool) { first->Printer()->RequestCancel(); };
    bool secondRan = false;
    second->BeforePrint = [&](TCustomReport*, bool&) { secondRan = true; };
    TRpCompositeReport composite(&form);
    composite.OnAddReports = [&](TRpCompositeReport* c) { c->Reports() << first << second; };
    QStringList finished;
    composite.OnFinished = [&](QObject* sender) { finished << (sender == &composite ? u"composite"_s : u"report"_s); };
    auto printer = std::make_unique<TRpPrinter>();
    printer->SetDestination(TRpPrinter::ToPages);
    EXPECT_FALSE(composite.RunInto(printer));
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(finished, QStringList { u"composite"_s });
    EXPECT_NE(printer->Status(), TRpPrinter::Busy);
}

// A report that fails abandons the document: no print job is left open.
TEST(Composite, FailureAbandonsTheDocument)
{
    QObject form;
    TReport* first = PagedReport(&form, u"First"_s, 100);
    first->BeforePrint = [](TCustomReport*, bool&) { throw ERpError(u"no data"_s); };
    TRpCompositeReport composite(&form);
    composite.OnAddReports = [&](TRpCompositeReport* c) { c->Reports() << first; };
    auto printer = std::make_unique<TRpPrinter>();
    printer->SetDestination(TRpPrinter::ToPages);
    EXPECT_THROW(composite.RunInto(printer), ERpError);
    ASSERT_TRUE(printer);
    EXPECT_NE(printer->Status(), TRpPrinter::Busy);
    EXPECT_FALSE(first->Running());
}

TEST(Composite, EmptyListPrintsNothing)
{
    QObject form;
    TRpCompositeReport composite(&form);
    auto printer = std::make_unique<TRpPrinter>();
    EXPECT_FALSE(composite.RunInto(printer));
    EXPECT_EQ(printer->Status(), TRpPrinter::Ready);
}

} // namespace
