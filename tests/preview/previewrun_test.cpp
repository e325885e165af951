// The preview during real report runs: pages stream in while the report generates, closing
// the window cancels the run, and the invoice's preview saves through every registered format.
#include "previewfixture.h"

#include "../invoice_report/invoicefixture.h"
#include "invoice_report/runinvoicereport.h"
#include "report/controls/rpdbtext.h"
#include "report/export/rpexportfilterlibrary.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpreportrun.h"
#include "store/adotable.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

using namespace previewtest;

namespace {

// A report over table N of `rows` numbered lines, some 50 to a page.
TReport* RegisterReport(QObject& form, invoicetest::InvoiceDatabase& db, int rows)
{
    db.Exec(u"CREATE TABLE N (V INTEGER)"_s);
    // A recursive common table expression yields the numbers 1 to rows, one per row of N.
    db.Exec(u"INSERT INTO N WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "SELECT x FROM c"_s.arg(rows));
    auto* table = new TADOTable(&form);
    table->setObjectName(u"tableN"_s);
    table->SetConnection(&db.Connection());
    table->SetTableName(u"N"_s);
    table->Open();
    auto* report = new TReport(&form);
    report->Page().SetPaperSize(TRpPaperSize::A4);
    report->ReportTitle = u"Register"_s;
    report->SetDataSet(table);
    // Each detail band is 50 native units high and holds one text field that does not size itself:
    // 600 wide, bound to V.
    TRpBand* detail = report->CreateBand(rbDetail);
    detail->Size().SetNativeHeight(50);
    auto* value = new TRpDBText(detail->Owner());
    value->SetParent(detail);
    value->Size().SetNativeWidth(600);
    value->Size().SetNativeHeight(50);
    value->SetDataSet(table);
    value->SetDataField(u"V"_s);
    value->SetAutoSize(false);
    return report;
}

} // namespace

TEST(PreviewRun, PagesAppearWhileTheReportGeneratesAndClosingCancels)
{
    // The preview layer is registered first so that PreviewReport opens a TRpStandardPreview,
    // which ShownPreview then finds.
    billora::preview::RegisterPreviewLayer();
    QObject form;
    invoicetest::InvoiceDatabase db;
    // 3000 rows give far more pages than the run reaches before the window is closed at page 4.
    TReport* report = RegisterReport(form, db, 3000);
    int lastPageStarted = 0;
    int thumbnailsAtPage4 = -1;
    QString statusAtPage4;
    bool previewClosed = false;
    report->AfterPreview = [&](QObject*) { previewClosed = true; };
    // OnStartPage fires as each page begins; at page 4 the window is inspected mid-run and then
    // closed with Escape.
    report->OnStartPage = [&](TCustomReport* r) {
        lastPageStarted = r->Run()->PageNumber;
        if (r->Run()->PageNumber != 4)
            return;
        TRpStandardPreview* w = ShownPreview();
        ASSERT_NE(w, nullptr) << "the window is open while the report runs";
        thumbnailsAtPage4 = w->ThumbGrid->model()->rowCount();
        statusAtPage4 = w->StatusPage->text();
        EXPECT_TRUE(w->RpPreview->Image()->HasPicture()) << "page 1 shows before the run ends";
        // Saving stays disabled while the run is still producing pages.
        EXPECT_FALSE(w->SaveReportAction->isEnabled());
        w->RpPreview->setFocus();
        QTest::keyClick(w->RpPreview, Qt::Key_Escape);
    };
    // PreviewReport returns only after the preview has closed, so the values captured at page 4
    // are checked below.
    report->PreviewReport();
    // Page 3's message is still on its way when page 4 starts.
    EXPECT_GE(thumbnailsAtPage4, 2) << "thumbnails of finished pages while the run goes on";
    EXPECT_EQ(statusAtPage4, u"Page 1 of %1"_s.arg(thumbnailsAtPage4 + 1));
    // No page after 4 started, so the Escape at page 4 stopped the run.
    EXPECT_EQ(lastPageStarted, 4) << "the run stopped when the window closed";
    EXPECT_TRUE(previewClosed);
    EXPECT_EQ(report->Printer(), nullptr) << "the cancelled run's recorder is freed";
    FlushDeletes();
    EXPECT_EQ(PreviewWindowsOpen(), 0);
    // No modal dialog may be left open after the cancelled run.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(PreviewRun, FinishedRunShowsEveryPageAndEnablesSaving)
{
    billora::preview::RegisterPreviewLayer();
    QObject form;
    invoicetest::InvoiceDatabase db;
    // 400 rows fill more than five pages.
    TReport* report = RegisterReport(form, db, 400);
    int pages = 0;
    report->OnStartPage = [&](TCustomReport* r) { pages = r->Run()->PageNumber; };
    bool checked = false;
    WhenPreviewFinished([&](TRpStandardPreview& w) {
        checked = true;
        EXPECT_GT(pages, 5);
        EXPECT_EQ(w.windowTitle(), u"Register"_s);
        // Once the run has finished there is one thumbnail per started page, and the status counts
        // them all.
        EXPECT_EQ(w.ThumbGrid->model()->rowCount(), pages);
        EXPECT_EQ(w.StatusPage->text(), u"Page 1 of %1"_s.arg(pages));
        EXPECT_TRUE(w.SaveReportAction->isEnabled());
        EXPECT_TRUE(w.PrintSetup->isEnabled());
        // Moving to the last page must still find a picture for it.
        w.ChangePage(pages);
        EXPECT_TRUE(w.RpPreview->Image()->HasPicture());
        w.close();
    });
    report->PreviewReport();
    EXPECT_TRUE(checked);
    EXPECT_EQ(report->Printer(), nullptr);
    FlushDeletes();
    EXPECT_EQ(PreviewWindowsOpen(), 0);
}

// The invoice's save dialog lists the report file and then every format the invoice form
// registers; each format either writes its file or says why not and writes nothing.
TEST(PreviewRun, InvoiceSavesAsReportFileAndThroughEveryRegisteredFormat)
{
    billora::preview::RegisterPreviewLayer();
    invoicetest::InvoiceDatabase db;
    invoicetest::Invoice invoice;
    invoice.products = invoicetest::Items(u"Σύνολο item"_s, 3);
    const qint32 id = db.Add(invoice);
    QTemporaryDir dir;
    bool checked = false;
    WhenPreviewFinished([&](TRpStandardPreview& w) {
        checked = true;
        const auto& filters = ExportFilterLibrary().Filters();
        const QStringList names
            = billora::preview::DialogNameFilters(ExportFilterLibrary().SaveDialogFilter());
        // The dialog's list has one entry more than the filters, because the report file format
        // comes first.
        ASSERT_EQ(names.size(), qsizetype(filters.size()) + 1);
        EXPECT_EQ(names.first(), u"DedezAvodor file (*.BRP *.brp)"_s);
        EXPECT_EQ(filters.size(), 5u) << "the invoice form registers five formats";
        for (size_t i = 0; i < filters.size(); ++i) {
            const QString file = dir.filePath(u"invoice."_s + filters[i]->Extension);
            SCOPED_TRACE(file.toStdString());
            QString message;
            // A format that cannot write shows a message box; the watcher records its text and
            // accepts the box.
            QPointer<QTimer> watcher = WhenModal([&message](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    message = box->text();
                    box->accept();
                }
            });
            // Entries count from 1 with the report file first, so filter i is entry i + 2.
            w.SaveReportTo(file, int(i) + 2);
            // The watcher is still waiting when no message came: answer nothing more.
            QApplication::processEvents();
            delete watcher;
            // No message means the file must exist with content; a message means nothing may have
            // been written.
            if (message.isEmpty()) {
                EXPECT_TRUE(QFile::exists(file));
                EXPECT_GT(QFileInfo(file).size(), 0);
            } else {
                EXPECT_FALSE(QFile::exists(file))
                    << "a failed export leaves no file: " << message.toStdString();
            }
            // No file starting with .billora-save- may remain in the folder after a save, whether
            // the save worked or not.
            EXPECT_TRUE(QDir(dir.path())
                            .entryList({ u".billora-save-*"_s }, QDir::AllEntries | QDir::Hidden)
                            .isEmpty());
            // Each export leaves the recorder finished again, so the next save in the loop starts
            // from the same pages.
            EXPECT_EQ(w.Recorder()->Status(), TRpPrinter::Finished) << "the preview's pages are back";
        }
        const QString brp = dir.filePath(u"invoice.BRP"_s);
        // Entry 1 saves the report file itself.
        w.SaveReportTo(brp, 1);
        TRpPrinter loaded;
        loaded.LoadFromFile(brp);
        ASSERT_EQ(loaded.PageCount(), w.Recorder()->PageCount());
        // Each reloaded page must serialize to the same bytes as the preview's page, so the report
        // file keeps every record.
        for (int n = 1; n <= loaded.PageCount(); ++n)
            EXPECT_EQ(loaded.PageImage(n)->Serialize(), w.Recorder()->PageImage(n)->Serialize());
        w.close();
    });
    // The run opens the preview and returns after the script closes it, so checked is true only if
    // the script ran.
    billora::InvoiceReport::RunInvoiceReport(db.Connection(), id, u"3.00"_s, false);
    EXPECT_TRUE(checked);
    FlushDeletes();
    EXPECT_EQ(PreviewWindowsOpen(), 0);
}
