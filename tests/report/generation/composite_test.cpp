// Several reports printed as one document.

#include "genfixture.h"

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

TEST(Composite, EmptyListPrintsNothing)
{
    QObject form;
    TRpCompositeReport composite(&form);
    auto printer = std::make_unique<TRpPrinter>();
    EXPECT_FALSE(composite.RunInto(printer));
    EXPECT_EQ(printer->Status(), TRpPrinter::Ready);
}

} // namespace
