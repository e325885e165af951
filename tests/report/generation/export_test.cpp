// Runs into an export filter: the order and arguments of the calls, continuous filters,
// filter failures, and cancelling a run in both ways.

#include "genfixture.h"

#include "platform/recordingcanvas.h"
#include "report/controls/rpdbtext.h"
#include "report/controls/rpshape.h"
#include "report/export/recordingfilter.h"
#include "report/pages/rpmessages.h"

#include <QCoreApplication>

#include "platform/error.h"

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

TReport* SmallReport(QObject* form, TRpShape** shapeOut = nullptr)
{
    TReport* report = MakeReport(form);
    TRpBand* title = AddBand(*report, rbTitle, 100);
    title->SetTransparentBand(true);
    TRpLabel* label = AddLabel(title, u"Invoice"_s, 0, 0, 600, 50);
    label->SetAlignment(taRightJustify);
    TRpBand* detail = AddBand(*report, rbDetail, 80);
    detail->SetTransparentBand(true);
    auto* shape = AddControl<TRpShape>(detail, 100, 10, 254, 60);
    shape->SetShape(rpsHorLine);
    if (shapeOut)
        *shapeOut = shape;
    AddLabel(detail, u"Line"_s, 400, 0, 400, 50)->SetTransparent(true);
    return report;
}

TEST(Export, CallsArriveInOrderWithNativeTextAndDevicePictures)
{
    QObject form;
    TRpShape* shape = nullptr;
    TReport* report = SmallReport(&form, &shape);
    report->SetPrinter(std::make_unique<TRpPrinter>());
    TRpPrinter* previous = report->Printer();
    TRecordingFilter filter(u"out.rec"_s);
    report->ExportToFilter(&filter);

    const int x = Dev(200), y = Dev(210); // the shape's band origin 100,100 plus its 100,10
    EXPECT_EQ(filter.Calls,
        (QStringList { u"Start 2100 2970 Arial 10"_s, u"EndPage"_s, u"NewPage"_s,
            // Right-aligned: the anchor is the label's right edge, native units.  BandPrinted
            // gets where the band stood before room was made: the title came before any page.
            u"TextOut 700 100 R Invoice"_s, u"BandPrinted 100 -1 0"_s,
            u"AcceptGraphic %1 %2 TRpShape %3x%4"_s.arg(x).arg(y).arg(shape->Width()).arg(shape->Height()),
            u"TextOut 500 200 L Line"_s, u"BandPrinted 100 200 0"_s, u"EndPage"_s, u"Finish"_s }));
    EXPECT_FALSE(filter.Active());
    // The report is back as it was: its recorder, and no run (so no filter) left behind.
    EXPECT_EQ(report->Printer(), previous);
    EXPECT_EQ(report->Run(), nullptr);
    EXPECT_EQ(filter.Owner(), report);
}

// A continuous filter gets one long page: no break for lack of room, however many records.
TEST(Export, ContinuousFilterProducesOnePage)
{
    QObject form;
    QStringList rows;
    for (int i = 0; i < 80; ++i)
        rows << QString::number(i);
    Database db(QStringList { u"CREATE TABLE N (V INTEGER)"_s } + Rows(u"N"_s, rows));
    TReport* report = MakeReport(&form);
    report->SetDataSet(db.Table(&form, u"N"_s));
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    detail->SetTransparentBand(true);
    auto* value = AddControl<TRpDBText>(detail, 0, 0, 300, 50);
    value->SetDataSet(report->DataSet());
    value->SetDataField(u"V"_s);
    AddLabel(AddBand(*report, rbPageFooter, 50), u"Footer"_s)->SetTransparent(true);
    report->SetPrinter(std::make_unique<TRpPrinter>());

    TRecordingFilter paged(u"p"_s, false);
    report->ExportToFilter(&paged);
    EXPECT_EQ(paged.CallsOf(u"NewPage"_s).size(), 3); // 80 x 100 on bodies of 2720
    TRecordingFilter continuous(u"c"_s, true);
    report->ExportToFilter(&continuous);
    EXPECT_EQ(continuous.CallsOf(u"NewPage"_s).size(), 1);
    EXPECT_EQ(continuous.CallsOf(u"TextOut"_s).size(), 81);
    EXPECT_EQ(continuous.CallsOf(u"TextOut"_s).at(79), u"TextOut 100 8000 L 79"_s);
}

// An export keeps no pages, yet it measures text on the recorder's first page to the end of
// the run, which on a continuous filter is the only page.  What the controls leave there (each
// label resets its clip) must not gather, or a long export holds a record for every label.
class TMeasuringPageFilter : public TRpExportFilter {
public:
    TMeasuringPageFilter(const QString& fileName, bool continuous)
        : TRpExportFilter(fileName)
        , continuous_(continuous)
    {
    }
    bool IsContinuous() const override { return continuous_; }
    void EndPage() override
    {
        TRpPrinter* recorder = Owner() ? Owner()->Printer() : nullptr;
        if (auto* page = recorder ? dynamic_cast<billora::RecordingCanvas*>(recorder->PageCanvas()) : nullptr)
            Records.push_back(page->Picture().Records().size());
    }
    std::vector<size_t> Records; // on the measuring page, at the end of every page

private:
    bool continuous_;
};

TEST(Export, MeasuringPageKeepsNothing)
{
    QObject form;
    QStringList rows;
    for (int i = 0; i < 200; ++i)
        rows << QString::number(i);
    Database db(QStringList { u"CREATE TABLE N (V INTEGER)"_s } + Rows(u"N"_s, rows));
    TReport* report = MakeReport(&form);
    report->SetDataSet(db.Table(&form, u"N"_s));
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    auto* value = AddControl<TRpDBText>(detail, 0, 0, 300, 50);
    value->SetDataSet(report->DataSet());
    value->SetDataField(u"V"_s);
    AddLabel(detail, u"Line"_s, 400, 0, 400, 50);

    const struct {
        bool continuous;
        size_t pages;
    } cases[] = { { false, 8 }, { true, 1 } }; // 200 x 100 on bodies of 2770, or one long page
    for (const auto& c : cases) {
        SCOPED_TRACE(c.continuous ? "continuous" : "paged");
        report->SetPrinter(std::make_unique<TRpPrinter>());
        TMeasuringPageFilter filter(u"m"_s, c.continuous);
        report->ExportToFilter(&filter);
        EXPECT_EQ(filter.Records, std::vector<size_t>(c.pages, 0));
    }
    // The recorder the report kept across the exports records its next run in full.
    report->CreateReport(false);
    EXPECT_EQ(PageWords(*report).size(), 400);
}

// An export asked for while the report runs is refused: the run keeps its recorder and pages.
TEST(Export, RefusedWhileARunIsInProgress)
{
    QObject form;
    TReport* report = SmallReport(&form);
    TRecordingFilter filter(u"late.rec"_s);
    TRpPrinter* during = nullptr;
    report->OnEndPage = [&](TCustomReport* r) {
        during = r->Printer();
        r->ExportToFilter(&filter);
        EXPECT_EQ(r->Printer(), during);
    };
    RunToPages(*report);
    EXPECT_TRUE(filter.Calls.isEmpty());
    EXPECT_EQ(report->Printer(), during);
    EXPECT_EQ(PageWords(*report), (QStringList { u"1:Invoice"_s, u"1:Line"_s }));
}

class TFailingFilter : public TRecordingFilter {
public:
    using TRecordingFilter::TRecordingFilter;
    void NewPage() override { throw EInOutError(u"out.txt: disk full"_s); }
};

TEST(Export, FilterFailureLeavesTheReportAsItWas)
{
    QObject form;
    TReport* report = SmallReport(&form);
    report->SetPrinter(std::make_unique<TRpPrinter>());
    TRpPrinter* previous = report->Printer();
    TFailingFilter filter(u"out.txt"_s);
    EXPECT_THROW(report->ExportToFilter(&filter), EInOutError);
    EXPECT_EQ(report->Printer(), previous);
    EXPECT_FALSE(report->Running());
    EXPECT_EQ(report->Run(), nullptr);
    // And the report runs again normally afterwards.
    RunToPages(*report);
    EXPECT_EQ(PageWords(*report), (QStringList { u"1:Invoice"_s, u"1:Line"_s }));
}

TReport* LongReport(QObject* form, Database& db)
{
    TReport* report = MakeReport(form);
    report->SetDataSet(db.Table(form, u"N"_s));
    TRpBand* detail = AddBand(*report, rbDetail, 500);
    auto* value = AddControl<TRpDBText>(detail, 0, 0, 300, 50);
    value->SetDataSet(report->DataSet());
    value->SetDataField(u"V"_s);
    AddLabel(AddBand(*report, rbSummary, 50), u"Summary"_s);
    AddLabel(AddBand(*report, rbPageFooter, 50), u"Footer"_s);
    return report;
}

QStringList Numbers(int n)
{
    QStringList rows;
    for (int i = 1; i <= n; ++i)
        rows << QString::number(i);
    return rows;
}

// Cancel from the progress window (the recorder only): the loops stop, no summary, but the
// last page is closed with its footer and the document completes with the pages so far.
TEST(Cancel, RequestCancelEndsTheDocumentWithPagesSoFar)
{
    QObject form;
    Database db(QStringList { u"CREATE TABLE N (V INTEGER)"_s } + Rows(u"N"_s, Numbers(20)));
    TReport* report = LongReport(&form, db);
    report->OnEndPage = [](TCustomReport* r) {
        if (r->Run()->PageNumber == 2)
            r->Printer()->RequestCancel();
    };
    RunToPages(*report);
    TRpPrinter* printer = report->Printer();
    EXPECT_EQ(printer->Status(), TRpPrinter::Finished);
    EXPECT_EQ(printer->PageCount(), 3);
    const QStringList words = PageWords(*report);
    EXPECT_FALSE(words.contains(u"3:Summary"_s));
    EXPECT_TRUE(words.contains(u"3:Footer"_s));
    EXPECT_FALSE(words.contains(u"3:12"_s));
}

// CancelReport (the preview closed during generation): the document is abandoned and the
// last page is not closed with a footer.
TEST(Cancel, CancelReportAbandonsTheDocument)
{
    QObject form;
    Database db(QStringList { u"CREATE TABLE N (V INTEGER)"_s } + Rows(u"N"_s, Numbers(20)));
    TReport* report = LongReport(&form, db);
    report->OnEndPage = [](TCustomReport* r) {
        if (r->Run()->PageNumber == 2)
            r->CancelReport();
    };
    int finishedPages = 0;
    report->OnStartPage = [&](TCustomReport*) { ++finishedPages; };
    RunToPages(*report);
    EXPECT_TRUE(report->Cancelled());
    EXPECT_FALSE(report->Running());
    EXPECT_EQ(finishedPages, 3);
    TRpPrinter* printer = report->Printer();
    EXPECT_EQ(printer->Status(), TRpPrinter::Finished);
    const QStringList words = PageWords(*report);
    EXPECT_FALSE(words.contains(u"3:Footer"_s)) << words.join(u","_s).toStdString();
    EXPECT_FALSE(words.contains(u"3:Summary"_s));
}

// The preview entry point returns when the preview is closed; closing it while the report
// is still generating cancels the run.
TEST(Cancel, PreviewClosedWhileRunningCancels)
{
    QObject form;
    Database db(QStringList { u"CREATE TABLE N (V INTEGER)"_s } + Rows(u"N"_s, Numbers(20)));
    TReport* report = LongReport(&form, db);
    report->OnPreview = [](QObject*) {};
    report->OnEndPage = [](TCustomReport* r) {
        if (r->Run()->PageNumber == 1)
            QCoreApplication::postEvent(
                r->Printer()->ReportWindow(), new TRpMessageEvent(RpMessage::PreviewClosed, 0));
    };
    report->PreviewReport();
    EXPECT_TRUE(report->Cancelled());
    EXPECT_EQ(report->Printer(), nullptr); // a cancelled preview frees its recorder
}

} // namespace
