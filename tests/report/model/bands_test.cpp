// Bands: print order (children, sub-details, groups), naming, child bands, the Bands and
// HasHeader/HasFooter entries, circular-link refusal and references cleared on destruction.

#include "platform/error.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpchildband.h"
#include "report/model/rpcontroller.h"
#include "report/model/rpgroup.h"
#include "report/model/rpsubdetail.h"

#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A form owning a report and its bands, as a stored report form is built.
class ModelForm : public ::testing::Test {
protected:
    // Bands are owned by the form and parented to the report. Only a plain TRpBand takes the type
    // argument; the other band classes keep the type they give themselves.
    template <class T = TRpBand>
    T* Band(const char* name, TRpBandType type = rbTitle)
    {
        auto* b = new T(&form);
        b->SetName(QString::fromLatin1(name));
        if constexpr (std::is_same_v<T, TRpBand>)
            b->SetBandType(type);
        b->SetParent(report);
        return b;
    }
    TRpChildBand* Child(const char* name, TRpCustomBand* parent)
    {
        auto* c = Band<TRpChildBand>(name);
        // EXPECT_TRUE makes a refused parent link show up as a test failure at the point where it
        // happened.
        EXPECT_TRUE(c->SetParentBand(parent));
        return c;
    }
    QStringList Order() const
    {
        QStringList names;
        for (TRpCustomBand* b : report->BandOrder())
            names << b->Name();
        return names;
    }

    QObject form;
    // The report is owned by the same form, so destroying the form frees the report and every band
    // together.
    TReport* report = new TReport(&form);
};

TEST_F(ModelForm, PrintOrderPutsEveryBandInItsPlace)
{
    // Created out of order on purpose: the order comes from types and links, not creation.
    Band("overlay", rbOverlay);
    Band("pageFooter", rbPageFooter);
    auto* detail = Band("detail", rbDetail);
    auto* after = Band<TRpSubDetail>("subAfter");
    auto* afterHeader = Band("subAfterHeader");
    after->SetHeaderBand(afterHeader);
    auto* afterFooter = Band("subAfterFooter");
    after->SetFooterBand(afterFooter);
    Band("summary", rbSummary);
    auto* group = Band<TRpGroup>("group");
    auto* groupFooter = Band("groupFooter");
    group->SetFooterBand(groupFooter);
    auto* before = Band<TRpSubDetail>("subBefore");
    before->SetPrintBefore(true);
    Band("columnHeader", rbColumnHeader);
    Band("title", rbTitle);
    auto* pageHeader = Band("pageHeader", rbPageHeader);
    auto* detailChild = Child("detailChild", detail);
    Child("detailGrandChild", detailChild);
    Child("pageHeaderChild", pageHeader);
    auto* nested = Band<TRpSubDetail>("nested");
    // The nested sub-detail and the inner group take subAfter as their master, so they print
    // inside its run, between subAfterHeader and subAfterFooter.
    ASSERT_TRUE(nested->SetMaster(after));
    auto* innerGroup = Band<TRpGroup>("innerGroup");
    ASSERT_TRUE(innerGroup->SetMaster(after));

    // Page header and its child come first, then title and column header. The group opens before
    // the PrintBefore sub-detail and the detail chain, the subAfter block follows, then the group
    // footer, summary, page footer and overlay.
    const QStringList expected{u"pageHeader"_s, u"pageHeaderChild"_s, u"title"_s, u"columnHeader"_s,
        u"group"_s, u"subBefore"_s, u"detail"_s, u"detailChild"_s, u"detailGrandChild"_s, u"subAfterHeader"_s,
        u"innerGroup"_s, u"subAfter"_s, u"nested"_s, u"subAfterFooter"_s, u"groupFooter"_s, u"summary"_s,
        u"pageFooter"_s, u"overlay"_s};
    EXPECT_EQ(expected, Order());
    // Bands made with the default rbTitle type are retyped when they are set as a header or footer
    // band.
    EXPECT_EQ(rbGroupHeader, afterHeader->BandType());
    EXPECT_EQ(rbGroupFooter, afterFooter->BandType());
    EXPECT_EQ(rbGroupFooter, groupFooter->BandType());

    // Flipping PrintBefore moves the sub-detail behind the detail band.
    before->SetPrintBefore(false);
    const QStringList moved = Order();
    // The sub-detail now follows the whole detail chain but still stays inside the group, before
    // its footer.
    EXPECT_LT(moved.indexOf(u"detailGrandChild"_s), moved.indexOf(u"subBefore"_s));
    EXPECT_LT(moved.indexOf(u"subBefore"_s), moved.indexOf(u"groupFooter"_s));
}

TEST_F(ModelForm, TitlelessReportsStillListEveryBandOnce)
{
    Band("footer", rbPageFooter);
    Band("d2", rbDetail);
    Band("d1", rbDetail);  // a second detail band is not the controller's: it goes with the rest
    Band("header", rbPageHeader);
    // d2 was created first and became the controller's detail, so it takes the detail position; d1
    // is listed after the page footer.
    const QStringList expected{u"header"_s, u"d2"_s, u"footer"_s, u"d1"_s};
    EXPECT_EQ(expected, Order());
}

TEST_F(ModelForm, NamesComeFromTheTypeAndAreUniqueInTheOwner)
{
    // Names must be unique across every object the form owns, not only among the bands, so this
    // QObject takes the first detail name.
    auto* taken = new QObject(&form);
    taken->setObjectName(u"detailband1"_s);  // names compare without case
    report->Bands().SetHasDetail(true);
    report->Bands().SetHasPageFooter(true);
    ASSERT_TRUE(report->Bands().HasDetail());
    EXPECT_EQ(u"DetailBand2"_s, report->FindBand(rbDetail)->Name());
    EXPECT_EQ(u"PageFooterBand1"_s, report->FindBand(rbPageFooter)->Name());
    // Bands created through the Bands entries belong to the report's owner, not to the report.
    EXPECT_EQ(&form, report->FindBand(rbDetail)->Owner());
    EXPECT_EQ(u"Page Footer"_s, report->FindBand(rbPageFooter)->BandDisplayName());

    report->Bands().SetHasDetail(true);  // already there: no second one
    // Only the detail and the page footer exist.
    EXPECT_EQ(2u, report->BandList().size());
    report->Bands().SetHasPageFooter(false);
    EXPECT_FALSE(report->Bands().HasPageFooter());
    EXPECT_EQ(1u, report->BandOrder().size());
}

TEST(ModelReportWithoutOwner, OwnsTheBandsItCreates)
{
    // With no owner, the report owns its bands itself.
    TReport report;
    report.Bands().SetHasTitle(true);
    EXPECT_EQ(&report, report.FindBand(rbTitle)->Owner());
    EXPECT_EQ(u"TitleBand1"_s, report.FindBand(rbTitle)->Name());
}

TEST_F(ModelForm, HasChildMakesOneChildAndHandsOverTheGrandchild)
{
    auto* detail = Band("detail", rbDetail);
    detail->SetHasChild(true);
    // A second SetHasChild(true) is ignored: the list still holds only the detail and one child.
    detail->SetHasChild(true);
    ASSERT_TRUE(detail->HasChild());
    TRpChildBand* child = detail->ChildBand();
    EXPECT_EQ(2u, report->BandList().size());
    EXPECT_TRUE(child->Name().isEmpty());  // run time: no name
    EXPECT_EQ(rbChild, child->BandType());

    child->SetHasChild(true);
    QPointer<TRpChildBand> grandchild = child->ChildBand();
    ASSERT_TRUE(grandchild);
    // Removing the child hands the grandchild up to the detail, so the band count stays at 2 and
    // the order lists detail and grandchild.
    detail->SetHasChild(false);
    ASSERT_TRUE(grandchild);
    EXPECT_EQ(detail, grandchild->ParentBand());
    EXPECT_EQ(grandchild.data(), detail->ChildBand());
    EXPECT_EQ(2u, report->BandList().size());
    const QStringList order = Order();
    EXPECT_EQ(2, order.size());
}

TEST_F(ModelForm, DesignedChildBandsGetNames)
{
    // In design mode a child band gets a generated name, unlike the unnamed run-time child above.
    report->SetDesigning(true);
    auto* detail = Band("detail", rbDetail);
    detail->SetHasChild(true);
    EXPECT_EQ(u"ChildBand1"_s, detail->ChildBand()->Name());
}

TEST_F(ModelForm, SubDetailHeaderAndFooterEntries)
{
    auto* sub = Band<TRpSubDetail>("sub");
    sub->Bands().SetHasHeader(true);
    sub->Bands().SetHasFooter(true);
    ASSERT_TRUE(sub->Bands().HasHeader());
    ASSERT_TRUE(sub->Bands().HasFooter());
    EXPECT_EQ(rbGroupHeader, sub->HeaderBand()->BandType());
    EXPECT_EQ(rbGroupFooter, sub->FooterBand()->BandType());
    EXPECT_EQ(u"GroupHeaderBand1"_s, sub->HeaderBand()->Name());
    const QStringList expected{u"GroupHeaderBand1"_s, u"sub"_s, u"GroupFooterBand1"_s};
    EXPECT_EQ(expected, Order());

    // With the header gone, only the sub-detail and its footer remain. The checks that follow show
    // the defaults: the report as master, PrintIfEmpty on and PrintBefore off.
    sub->Bands().SetHasHeader(false);
    EXPECT_FALSE(sub->Bands().HasHeader());
    EXPECT_EQ(2u, report->BandList().size());
    EXPECT_EQ(report, sub->Master());
    EXPECT_TRUE(sub->PrintIfEmpty());
    EXPECT_FALSE(sub->PrintBefore());
}

// Each row builds a chain and closes it; the closing link must be refused and leave the
// chain as it was.
TEST_F(ModelForm, CircularLinksAreRefused)
{
    auto* a = Band("a", rbDetail);
    auto* b = Band("b", rbDetail);
    auto* c = Band("c", rbDetail);
    // Linking a band to itself is the shortest circle.
    EXPECT_FALSE(a->SetLinkBand(a));
    ASSERT_TRUE(a->SetLinkBand(b));
    ASSERT_TRUE(b->SetLinkBand(c));
    EXPECT_FALSE(c->SetLinkBand(a));
    EXPECT_EQ(nullptr, c->LinkBand());
    EXPECT_TRUE(c->SetLinkBand(nullptr));

    auto* c1 = Child("c1", a);
    auto* c2 = Child("c2", c1);
    // c2 is already c1's child, so making c2 c1's parent would close a loop.
    EXPECT_FALSE(c1->SetParentBand(c2));
    EXPECT_FALSE(c1->SetParentBand(c1));
    EXPECT_EQ(a, c1->ParentBand());

    auto* s1 = Band<TRpSubDetail>("s1");
    auto* s2 = Band<TRpSubDetail>("s2");
    ASSERT_TRUE(s2->SetMaster(s1));
    // s2 already has s1 as its master; the refused calls leave s1's master at its default, the
    // report.
    EXPECT_FALSE(s1->SetMaster(s2));
    EXPECT_FALSE(s1->SetMaster(s1));
    EXPECT_EQ(report, s1->Master());
    EXPECT_FALSE(s1->SetMaster(b));  // neither a report nor a controller band
    EXPECT_EQ(report, s1->Master());
}

TEST_F(ModelForm, OnTheDesignSurfaceARefusedLinkShowsItsMessage)
{
    // In design mode a refused link throws an exception carrying a message instead of returning
    // false, and the link is still left unset.
    report->SetDesigning(true);
    auto* a = Band("a", rbDetail);
    auto* b = Band("b", rbDetail);
    ASSERT_TRUE(a->SetLinkBand(b));
    try {
        b->SetLinkBand(a);
        FAIL() << "no message";
    } catch (const billora::Exception& e) {
        EXPECT_EQ(u"Circular linking not allowed"_s, e.Message());
    }
    EXPECT_EQ(nullptr, b->LinkBand());
}

TEST_F(ModelForm, DestroyedBandsLeaveNoReferencesBehind)
{
    auto* detail = Band("detail", rbDetail);
    auto* linked = Band("linked", rbDetail);
    ASSERT_TRUE(detail->SetLinkBand(linked));
    auto* child = Child("child", detail);
    auto* sub = Band<TRpSubDetail>("sub");
    auto* header = Band("header");
    sub->SetHeaderBand(header);
    auto* nested = Band<TRpSubDetail>("nested");
    ASSERT_TRUE(nested->SetMaster(sub));
    auto* group = Band<TRpGroup>("group");
    auto* footer = Band("footer");
    group->SetFooterBand(footer);

    // Deleting a band clears every reference to it held by other bands and by the controller. The
    // orphaned child, having no parent left, ends up at the end of the order.
    delete linked;
    EXPECT_EQ(nullptr, detail->LinkBand());
    delete detail;
    EXPECT_EQ(nullptr, child->ParentBand());
    delete header;
    EXPECT_EQ(nullptr, sub->HeaderBand());
    delete footer;
    EXPECT_EQ(nullptr, group->FooterBand());
    delete sub;
    EXPECT_EQ(nullptr, nested->Master());
    const QStringList expected{u"group"_s, u"nested"_s, u"child"_s};
    EXPECT_EQ(expected, Order());
    EXPECT_TRUE(static_cast<TRpController*>(report->Controller())->Detail() == nullptr);
}

TEST_F(ModelForm, ReportControllerBindsTitleDetailAndSummary)
{
    auto* title = Band("title", rbTitle);
    auto* detail = Band("detail", rbDetail);
    auto* summary = Band("summary", rbSummary);
    // The controller takes the title as its header, the detail as its detail and the summary as
    // its footer; giving the detail band another type unbinds it.
    auto* c = static_cast<TRpController*>(report->Controller());
    EXPECT_EQ(title, c->Header());
    EXPECT_EQ(detail, c->Detail());
    EXPECT_EQ(summary, c->Footer());
    detail->SetBandType(rbOverlay);
    EXPECT_EQ(nullptr, c->Detail());
}

} // namespace
