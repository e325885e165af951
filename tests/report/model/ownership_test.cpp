// Ownership: full reports built and destroyed in every order.  The sanitizer build proves
// that nothing leaks and nothing is touched after it is freed.

#include "report/expr/rpevaluator.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpchildband.h"
#include "report/model/rpcontroller.h"
#include "report/model/rpgroup.h"
#include "report/model/rpprintable.h"
#include "report/model/rpsubdetail.h"

#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// QPointer fields turn null when their object is destroyed, so the tests can check what was freed
// without touching freed memory.
struct FullReport {
    QPointer<TReport> report;
    QPointer<TRpBand> detail;
    QPointer<TRpSubDetail> sub;
    QPointer<TRpGroup> group;
    QPointer<TRpPrintable> onDetail;
    QPointer<TRpPrintable> onReport;
    QPointer<TRpChildBand> child;
};

// Every kind of band and link, owned by `form` (or by the report when form is null).
FullReport Build(QObject* form)
{
    FullReport f;
    f.report = new TReport(form);
    TReport* r = f.report;
    r->Bands().SetHasTitle(true);
    r->Bands().SetHasPageHeader(true);
    r->Bands().SetHasColumnHeader(true);
    r->Bands().SetHasDetail(true);
    r->Bands().SetHasPageFooter(true);
    r->Bands().SetHasSummary(true);
    // Sub-details, groups and controls go to the form when there is one, and otherwise to the
    // report.
    QObject* owner = form != nullptr ? form : static_cast<QObject*>(r);
    f.detail = static_cast<TRpBand*>(r->FindBand(rbDetail));
    f.detail->SetHasChild(true);
    f.child = f.detail->ChildBand();
    // The child band gets a child of its own, which gives a chain of two child bands below the
    // detail band.
    f.child->SetHasChild(true);
    f.sub = new TRpSubDetail(owner);
    f.sub->SetParent(r);
    f.sub->Bands().SetHasHeader(true);
    f.sub->Bands().SetHasFooter(true);
    auto* nested = new TRpSubDetail(owner);
    nested->SetParent(r);
    // A second sub-detail is linked to the first as its master, so a link between two sub-details
    // is torn down as well.
    nested->SetMaster(f.sub);
    f.group = new TRpGroup(owner);
    f.group->SetParent(r);
    auto* footer = r->CreateBand(rbGroupFooter);
    f.group->SetFooterBand(footer);
    f.group->SetExpression(QStringLiteral("1"));
    // The compiled evaluator stays attached to the group, so destruction must also free a run's
    // state.
    f.group->CreateEvaluator().Compile(QStringLiteral("1"));  // a run's state, left in place
    f.detail->SetLinkBand(footer);
    // Adds one control to each band the report lists at this point.
    for (TRpCustomBand* b : r->BandList()) {
        auto* p = new TRpPrintable(owner);
        p->SetParent(b);
    }
    f.onDetail = new TRpPrintable(owner);
    f.onDetail->SetParent(f.detail);
    f.onReport = new TRpPrintable(owner);
    f.onReport->SetParent(r);
    r->RegisterExpression(f.onDetail);
    // Sorting fills BandOrder. The tests below check that it has the same size as BandList.
    r->SortBands();
    return f;
}

TEST(ModelOwnership, FormFreesEverything)
{
    auto* form = new QObject;
    FullReport f = Build(form);
    EXPECT_EQ(14u, f.report->BandList().size());
    EXPECT_EQ(f.report->BandList().size(), f.report->BandOrder().size());
    // Deleting the form also destroys the report, and the report's bands and controls go with it.
    delete form;
    EXPECT_TRUE(f.report.isNull());
    EXPECT_TRUE(f.detail.isNull());
    EXPECT_TRUE(f.onReport.isNull());
}

TEST(ModelOwnership, ReportTakesItsBandsAndControlsWithIt)
{
    QObject form;
    FullReport f = Build(&form);
    // The report is deleted while the form still exists. Sub-details and controls that were
    // parented to the form must go with the report, which leaves the form with no children.
    delete f.report.data();
    EXPECT_TRUE(f.detail.isNull());
    EXPECT_TRUE(f.sub.isNull());
    EXPECT_TRUE(f.onDetail.isNull());
    EXPECT_TRUE(f.onReport.isNull());
    EXPECT_TRUE(form.children().isEmpty());
}

TEST(ModelOwnership, ReportWithoutForm)
{
    // With no form, every object belongs to the report, so deleting the report frees the group
    // too.
    FullReport f = Build(nullptr);
    delete f.report.data();
    EXPECT_TRUE(f.group.isNull());
}

TEST(ModelOwnership, BandsDestroyedOneByOneLeaveAConsistentReport)
{
    QObject form;
    FullReport f = Build(&form);
    TReport* r = f.report;
    // Deleting one band frees the controls placed on it. Its child band is kept, and its parent
    // band is cleared rather than left pointing at freed memory.
    delete f.detail.data();  // takes its controls; its child stays, without parent
    EXPECT_TRUE(f.onDetail.isNull());
    ASSERT_FALSE(f.child.isNull());
    EXPECT_EQ(nullptr, f.child->ParentBand());
    delete f.sub.data();
    delete f.group.data();
    // A registered expression control that was destroyed is skipped.
    r->Controller()->NotifyExpressions(0);
    // Deletes bands from the end one at a time. After each deletion the list and the print order
    // must still agree in size.
    while (!r->BandList().empty()) {
        delete r->BandList().back();
        EXPECT_EQ(r->BandList().size(), r->BandOrder().size());
    }
    // A control placed on the report and not on a band outlives every band.
    EXPECT_FALSE(f.onReport.isNull());
}

TEST(ModelOwnership, MovingABandToAnotherReport)
{
    QObject form;
    auto* a = new TReport(&form);
    auto* b = new TReport(&form);
    a->Bands().SetHasDetail(true);
    TRpCustomBand* band = a->FindBand(rbDetail);
    auto* p = new TRpPrintable(&form);
    p->SetParent(band);
    // Moving a band to another report takes it off the first report's list, and its controls
    // report the new report as their own.
    band->SetParent(b);
    EXPECT_TRUE(a->BandList().empty());
    EXPECT_EQ(1u, b->BandList().size());
    EXPECT_EQ(b, band->ParentReport());
    EXPECT_EQ(b, p->ParentReport());
    // Placed on a band, a band goes to that band's report.
    auto* other = new TRpBand(&form);
    other->SetParent(band);
    EXPECT_EQ(b, other->ParentReport());
    EXPECT_EQ(2u, b->BandList().size());
}

} // namespace
