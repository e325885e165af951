// Text controls inside runs: wrapping, stretching bands, continuing on the next page,
// aggregates and report facts.

#include "genfixture.h"

#include "report/controls/rpdbtext.h"
#include "report/controls/rpexpr.h"
#include "report/controls/rpmemo.h"
#include "report/controls/rpsysdata.h"
#include "report/model/rpsubdetail.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList Words(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << u"line %1"_s.arg(i);
    return lines;
}

// Line height in native units as the label measures it: the height of "W" on the page canvas.
long double LineHeight(TCustomReport&, const TFont& font)
{
    billora::TextMeasure measure(billora::ScreenPixelsPerInch());
    return measure.TextHeight(font, u"W"_s) / (billora::ScreenPixelsPerInch() / 254.0L);
}

// A memo of 30 lines in a band near the page bottom grows the band line by line, continues
// at the top of page 2, and the band's other label is not printed again there.
TEST(Stretching, MemoContinuesOnNextPageWithoutRepeatingOtherControls)
{
    QObject form;
    TReport* report = MakeReport(&form);
    AddLabel(AddBand(*report, rbTitle, 2400), u"Title"_s);
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    auto* memo = AddControl<TRpMemo>(detail, 0, 0, 1000, 100);
    memo->SetAutoSize(false);
    memo->SetAutoStretch(true);
    memo->SetLines(Words(30));
    AddLabel(detail, u"Side"_s, 1200, 0, 400, 50);
    AddLabel(AddBand(*report, rbSummary, 50), u"After"_s);
    RunToPages(*report);

    const QStringList words = PageWords(*report);
    ASSERT_EQ(words.count(u"1:Side"_s) + words.count(u"2:Side"_s), 1) << words.join(u", "_s).toStdString();
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(words.filter(QRegularExpression(u":line %1$"_s.arg(i))).size(), 1) << i;
    // Page 1 ends with some lines, page 2 begins with the rest, at the top of the body.
    const QStringList texts = PageTexts(*report);
    const int firstOnPage2 = int(texts.indexOf(QRegularExpression(u"2 .*"_s)));
    ASSERT_GT(firstOnPage2, 2) << texts.join(u", "_s).toStdString();
    EXPECT_TRUE(texts.at(firstOnPage2).startsWith(u"2 %1 line"_s.arg(Dev(100))))
        << texts.at(firstOnPage2).toStdString();
    EXPECT_EQ(texts.last().section(u' ', 2), u"After"_s);
    EXPECT_EQ(report->Printer()->PageCount(), 2);
}

// Three labels beside a memo that continues over two more pages: every line prints once, in
// order, on pages 1 to 3, and the labels print once.  (The band's progress between passes
// is compared control by control; a band of four controls once overflowed the check.)
TEST(Stretching, MemoBesideThreeLabelsContinuesOverTwoPages)
{
    QObject form;
    TReport* report = MakeReport(&form);
    AddLabel(AddBand(*report, rbTitle, 2400), u"Title"_s);
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    auto* memo = AddControl<TRpMemo>(detail, 0, 0, 1000, 100);
    memo->SetAutoSize(false);
    memo->SetAutoStretch(true);
    memo->SetLines(Words(100));
    for (int i = 1; i <= 3; ++i)
        AddLabel(detail, u"Side %1"_s.arg(i), 1100 + 300 * (i - 1), 0, 280, 50);
    RunToPages(*report);

    const QStringList words = PageWords(*report);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(words.filter(QRegularExpression(u":Side %1$"_s.arg(i))).size(), 1) << i;
    const QStringList lines = words.filter(QRegularExpression(u":line \\d+$"_s));
    ASSERT_EQ(lines.size(), 100) << words.join(u", "_s).toStdString();
    QSet<int> pages;
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(lines.at(i).endsWith(u":line %1"_s.arg(i + 1))) << lines.at(i).toStdString();
        pages.insert(lines.at(i).section(u':', 0, 0).toInt());
    }
    EXPECT_EQ(pages, (QSet<int> { 1, 2, 3 }));
}

// Without AutoStretch the lines below the control are dropped and the band keeps its height.
TEST(Stretching, WithoutAutoStretchExtraLinesAreDropped)
{
    QObject form;
    TReport* report = MakeReport(&form);
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    auto* memo = AddControl<TRpMemo>(detail, 0, 0, 1000, 100);
    memo->SetAutoSize(false);
    memo->SetLines(Words(10));
    AddLabel(AddBand(*report, rbSummary, 50), u"After"_s);
    RunToPages(*report);
    const int fit = int((100 + 1) / LineHeight(*report, memo->Font()));
    QStringList expected;
    for (int i = 1; i <= fit; ++i)
        expected << u"1:line %1"_s.arg(i);
    expected << u"1:After"_s;
    EXPECT_EQ(PageWords(*report), expected);
    EXPECT_EQ(PageTexts(*report).last(), T(1, 200, u"After"_s));
}

// Two stretching labels in one band: the second reuses the growth the first produced and
// only then grows the band further; the band grows by the larger need, not the sum.
TEST(Stretching, TwoLabelsShareTheBandGrowth)
{
    QObject form;
    TReport* report = MakeReport(&form);
    TRpBand* detail = AddBand(*report, rbDetail, 60);
    auto* left = AddControl<TRpMemo>(detail, 0, 0, 800, 60);
    left->SetAutoSize(false);
    left->SetAutoStretch(true);
    left->SetLines(Words(4));
    auto* right = AddControl<TRpMemo>(detail, 1000, 0, 800, 60);
    right->SetAutoSize(false);
    right->SetAutoStretch(true);
    right->SetLines(Words(6));
    AddLabel(AddBand(*report, rbSummary, 50), u"After"_s);
    RunToPages(*report);

    const long double lh = LineHeight(*report, left->Font());
    const QStringList texts = PageTexts(*report);
    EXPECT_EQ(texts.size(), 11);
    // The band grew to hold six lines of the right memo: "After" follows its last line.
    const long double sixLines = 6 * lh;
    const int grownBy
        = billora::RoundToEven(60 + (sixLines - 60 - 1 > 0 ? std::ceil((sixLines - 61) / lh) * lh : 0));
    EXPECT_EQ(texts.last(), T(1, 100 + grownBy, u"After"_s));
}

// A caption of three words in a label exactly as wide as the first two with their space.
TEST(Stretching, LabelWrapsAtTheWidthOfTwoWords)
{
    QObject form;
    TReport* report = MakeReport(&form);
    TRpBand* detail = AddBand(*report, rbDetail, 300);
    TRpLabel* label = AddLabel(detail, QString(), 0, 0, 100, 300);
    const int limit = report->TextWidthOf(label->Font(), u"Net amount "_s);
    label->SetBounds(label->Left(), label->Top(), limit, label->Height());
    label->SetCaption(u"Net amount due"_s);
    TRpLabel* crlf = AddLabel(detail, u"Net\r\namount"_s, 1000, 0, 600, 300);
    crlf->SetWordWrap(true);
    RunToPages(*report);
    EXPECT_EQ(
        PageWords(*report), (QStringList { u"1:Net amount "_s, u"1:due"_s, u"1:Net"_s, u"1:amount"_s }));
}

// AutoSize: a right-aligned label keeps its right edge, a centred one its centre.
TEST(Stretching, AutoSizeKeepsRightEdgeAndCentre)
{
    QObject form;
    TReport* report = MakeReport(&form);
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    TRpLabel* right = AddLabel(detail, QString(), 0, 0, 1000, 50);
    right->SetAlignment(taRightJustify);
    right->SetAutoSize(true);
    TRpLabel* centre = AddLabel(detail, QString(), 0, 50, 1000, 50);
    centre->SetAlignment(taCenter);
    centre->SetAutoSize(true);
    const int rightEdge = right->Left() + right->Width();
    const int middle2 = 2 * centre->Left() + centre->Width();
    right->SetCaption(u"Total"_s);
    centre->SetCaption(u"Total"_s);
    const int width = report->TextWidthOf(right->Font(), u"Total"_s);
    EXPECT_EQ(right->Width(), width);
    EXPECT_EQ(right->Left() + right->Width(), rightEdge);
    EXPECT_EQ(centre->Width(), width);
    EXPECT_NEAR(2 * centre->Left() + centre->Width(), middle2, 1);
}

// SUM over the sub-detail's lines, shown in the sub-detail's footer.
TEST(Stretching, ExprSumWithSubDetailMaster)
{
    QObject form;
    Database db(QStringList { u"CREATE TABLE Lines (Amount INTEGER)"_s }
        + Rows(u"Lines"_s, { u"10"_s, u"20"_s, u"12"_s }));
    TReport* report = MakeReport(&form);
    AddLabel(AddBand(*report, rbDetail, 50), u"Invoice"_s);
    TDataSet* lines = db.Table(&form, u"Lines"_s);
    auto* sub = new TRpSubDetail(&form);
    sub->SetParent(report);
    sub->Size().SetNativeHeight(50);
    sub->SetDataSet(lines);
    auto* amount = AddControl<TRpDBText>(sub, 0, 0, 400, 50);
    amount->SetDataSet(lines);
    amount->SetDataField(u"Amount"_s);
    TRpBand* footer = report->CreateBand(rbGroupFooter);
    footer->Size().SetNativeHeight(50);
    sub->SetFooterBand(footer);
    auto* sum = AddControl<TRpExpr>(footer, 0, 0, 400, 50);
    sum->SetExpression(u"SUM(tableLines.Amount)"_s);
    sum->SetMaster(sub);
    auto* count = AddControl<TRpSysData>(footer, 500, 0, 400, 50);
    count->SetText(u"Page "_s);
    count->SetData(rpsPageNumber);
    auto* bad = AddControl<TRpExpr>(footer, 1000, 0, 800, 50);
    bad->SetExpression(u"1 +"_s);
    RunToPages(*report);
    const QStringList words = PageWords(*report);
    ASSERT_EQ(words.size(), 7) << words.join(u", "_s).toStdString();
    EXPECT_EQ(words.mid(0, 6),
        (QStringList { u"1:Invoice"_s, u"1:10"_s, u"1:20"_s, u"1:12"_s, u"1:42"_s, u"1:Page 1"_s }));
    // A bad expression prints the evaluator's message instead of failing the run.
    EXPECT_FALSE(words.at(6).mid(2).isEmpty());
    EXPECT_EQ(sum->Caption(), u"SUM(tableLines.Amount)"_s);
}

} // namespace
