// Smaller behaviours of a run: progress text, frames handed to filters, group headers
// reprinted on new pages, rich text growing its band in 5 mm steps.

#include "genfixture.h"

#include "report/controls/rpdbtext.h"
#include "report/controls/rprichtext.h"
#include "report/export/recordingfilter.h"
#include "report/generation/reportgeneration.h"
#include "report/model/rpgroup.h"

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Progress, MovesOnlyOnMultiplesOfFive)
{
    EXPECT_EQ(billora::ProgressInfoText(37), QString());
    EXPECT_EQ(billora::ProgressInfoText(40), u"40%  Completed"_s);
    EXPECT_EQ(billora::ProgressInfoText(100), u"100%  Completed"_s);
}

// A framed, opaque label: a filled rectangle of its colour, then one outline rectangle;
// a band with only a top line: one horizontal line shape.
TEST(Frames, ReachTheFilterAsTemporaryShapes)
{
    QObject form;
    TReport* report = MakeReport(&form);
    TRpBand* band = AddBand(*report, rbDetail, 100);
    band->SetTransparentBand(true);
    band->Frame().SetDrawTop(true);
    TRpLabel* label = AddLabel(band, u"Boxed"_s, 0, 0, 600, 60);
    label->Frame().SetDrawTop(true);
    label->Frame().SetDrawBottom(true);
    label->Frame().SetDrawLeft(true);
    label->Frame().SetDrawRight(true);
    report->SetPrinter(std::make_unique<TRpPrinter>());
    TRecordingFilter filter(u"x"_s);
    report->ExportToFilter(&filter);
    const QStringList shapes = filter.CallsOf(u"AcceptGraphic"_s);
    ASSERT_EQ(shapes.size(), 3) << filter.Calls.join(u'\n').toStdString();
    const QString at = u"AcceptGraphic %1 %2 TRpShape"_s.arg(Dev(100)).arg(Dev(100));
    EXPECT_TRUE(shapes[0].startsWith(at)); // the label's fill
    EXPECT_TRUE(shapes[1].startsWith(at)); // its outline
    EXPECT_TRUE(shapes[2].startsWith(at)); // the band's top line
    EXPECT_EQ(
        filter.CallsOf(u"TextOut"_s), (QStringList { u"TextOut %1 %2 L Boxed"_s.arg(100 + 4).arg(100 + 4) }));
}

// A group with ReprintOnNewPage prints its header again at the top of the next page.
TEST(Groups, HeaderReprintedOnNewPage)
{
    QObject form;
    QStringList rows;
    for (int i = 0; i < 8; ++i)
        rows << u"'A', %1"_s.arg(i);
    Database db(QStringList { u"CREATE TABLE L (Grp TEXT, N INTEGER)"_s } + Rows(u"L"_s, rows));
    TReport* report = MakeReport(&form);
    TDataSet* data = db.Table(&form, u"L"_s);
    report->SetDataSet(data);
    auto* group = new TRpGroup(&form);
    group->SetParent(report);
    group->Size().SetNativeHeight(50);
    group->SetExpression(u"tableL.Grp"_s);
    group->SetReprintOnNewPage(true);
    AddLabel(group, u"Group A"_s);
    TRpBand* detail = AddBand(*report, rbDetail, 600);
    auto* n = AddControl<TRpDBText>(detail, 0, 0, 300, 50);
    n->SetDataSet(data);
    n->SetDataField(u"N"_s);
    report->SortBands();
    RunToPages(*report);
    // Body 2770: header 50 + four details of 600 per page.
    EXPECT_EQ(PageWords(*report),
        (QStringList { u"1:Group A"_s, u"1:0"_s, u"1:1"_s, u"1:2"_s, u"1:3"_s, u"2:Group A"_s, u"2:4"_s,
            u"2:5"_s, u"2:6"_s, u"2:7"_s }));
}

// Rich text near the page bottom grows its band in steps of 50 and continues on the next
// page from the first character that did not fit.
TEST(RichText, GrowsInFiveMillimetreStepsAndContinues)
{
    QObject form;
    TReport* report = MakeReport(&form);
    AddBand(*report, rbTitle, 2500)->SetTransparentBand(true);
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    detail->SetTransparentBand(true);
    auto* rich = AddControl<TRpCustomRichText>(detail, 0, 0, 1500, 100);
    QStringList paragraphs;
    for (int i = 1; i <= 40; ++i)
        paragraphs << u"Paragraph %1 of the terms of payment."_s.arg(i);
    rich->SetPlainText(paragraphs.join(u'\n'));
    rich->SetAutoStretch(true);
    rich->SetTransparent(true);
    RunToPages(*report);
    ASSERT_EQ(report->Printer()->PageCount(), 2);
    // Page 1's picture is the band grown as far as the page allows, in steps of 50.
    const auto pictureOn = [&](int n) {
        for (const QString& line : report->Printer()->PageImage(n)->Dump())
            if (line.startsWith(u"picture "_s))
                return line;
        return QString();
    };
    const QString first = pictureOn(1);
    ASSERT_FALSE(first.isEmpty());
    const QStringList corners = first.section(u' ', 1, 2).split(u' ');
    const int bottom = corners[1].section(u',', 1).toInt();
    const int top = corners[0].section(u',', 1).toInt();
    const int grownNative = int(std::lround((bottom - top) * 254.0 / billora::ScreenPixelsPerInch())) - 100;
    // A whole number of 50-unit steps, up to the rounding of one device pixel.
    const int remainder = grownNative % 50;
    EXPECT_TRUE(remainder <= 3 || remainder >= 47) << grownNative;
    EXPECT_GT(grownNative, 0);
    EXPECT_LE(100 + 2500 + 100 + grownNative, 2970 - 100 + 2);
    EXPECT_FALSE(pictureOn(2).isEmpty());
    EXPECT_TRUE(rich->PrintFinished());
}

// A run cancelled while rich text was continuing leaves nothing behind: the next run prints
// the text from its beginning, exactly as a run after a complete one does.
TEST(RichText, RunAfterACancelledOneStartsAtTheBeginning)
{
    QObject form;
    TReport* report = MakeReport(&form);
    AddBand(*report, rbTitle, 2500)->SetTransparentBand(true);
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    detail->SetTransparentBand(true);
    auto* rich = AddControl<TRpCustomRichText>(detail, 0, 0, 1500, 100);
    QStringList paragraphs;
    for (int i = 1; i <= 40; ++i)
        paragraphs << u"Paragraph %1 of the terms of payment."_s.arg(i);
    rich->SetPlainText(paragraphs.join(u'\n'));
    rich->SetAutoStretch(true);
    rich->SetTransparent(true);
    const auto dump = [&] {
        QStringList pages;
        for (int n = 1; n <= report->Printer()->PageCount(); ++n)
            pages << report->Printer()->PageImage(n)->Dump().join(u'\n');
        return pages;
    };

    report->OnEndPage = [](TCustomReport* r) { r->CancelReport(); };
    RunToPages(*report);
    ASSERT_TRUE(report->Cancelled());
    report->OnEndPage = nullptr;
    RunToPages(*report);
    const QStringList afterCancel = dump();
    RunToPages(*report);
    EXPECT_EQ(afterCancel, dump());
    EXPECT_EQ(afterCancel.size(), 2);
}

} // namespace
