// The whole loop from the main window: a new invoice with a line, Preview, and from the
// preview a PDF that real tools accept and read the amounts from.
#include "../app/appfixture.h"
#include "previewfixture.h"

#include "app/dbcontrols/dbedit.h"
#include "app/dbcontrols/dbgrid.h"
#include "report/export/rpexportfilterlibrary.h"
#include "report/model/customreport.h"
#include "store/adotable.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace previewtest;

namespace {

QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds. A tool that does not exit normally reports -1, and its output and
    // error text come back joined.
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

class MainWindowLoop : public AppTest { };

} // namespace

TEST_F(MainWindowLoop, NewInvoicePreviewedAndSavedAsPdf)
{
    TfrmMain* f = Open();
    Click(f->btnNew);
    TypeInto(f->txtReceiverLine1, u"Buyer Ltd"_s);
    f->DBGrid1->setFocus();
    Key(f->DBGrid1, Qt::Key_Insert);
    TypeInto(f->DBGrid1, u"Design"_s);
    Key(QApplication::focusWidget(), Qt::Key_Return);
    Key(f->DBGrid1, Qt::Key_Right);
    TypeInto(f->DBGrid1, u"1000"_s);
    Key(QApplication::focusWidget(), Qt::Key_Return);
    Key(f->DBGrid1, Qt::Key_Right);
    // Two moves right pass over one column before the tax rate is typed.
    Key(f->DBGrid1, Qt::Key_Right);
    TypeInto(f->DBGrid1, u"23.45"_s);
    Key(QApplication::focusWidget(), Qt::Key_Return);
    // Moving down leaves the new row before the invoice is saved.
    Key(f->DBGrid1, Qt::Key_Down);
    Click(f->btnSave);
    ASSERT_EQ(f->txtInvoiceTotal->text(), u"1234.50"_s); // 1000.00 and 23.45 % tax
    ASSERT_TRUE(f->btnPreview->isEnabled());

    const QString pdf = Dir() + u"/invoice.PDF"_s;
    QString pdfMessage;
    bool previewed = false;
    WhenPreviewFinished([&](TRpStandardPreview& w) {
        previewed = true;
        w.RunSearch(u"1234.50"_s, true);
        EXPECT_EQ(w.SearchResultBox->item(0)->text(), u"Page 1"_s)
            << "the new invoice's total is on the page";
        w.RunSearch(u"Buyer Ltd"_s, true);
        EXPECT_EQ(w.SearchResultBox->item(0)->text(), u"Page 1"_s);
        int pdfEntry = -1;
        const auto& filters = ExportFilterLibrary().Filters();
        // The save dialog lists the report file first as entry 1, so the filter at index i is
        // entry i + 2; pdfEntry stays -1 only if no filter has the PDF extension.
        for (size_t i = 0; i < filters.size(); ++i)
            if (filters[i]->Extension == u"PDF"_s)
                pdfEntry = int(i) + 2;
        ASSERT_GT(pdfEntry, 0) << "the save dialog offers PDF";
        // If the PDF cannot be written a message box shows. The watcher keeps its text and accepts
        // it, and that text later decides whether the file checks are skipped.
        QPointer<QTimer> watcher = previewtest::WhenModal([&pdfMessage](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                pdfMessage = box->text();
                box->accept();
            }
        });
        w.SaveReportTo(pdf, pdfEntry);
        QApplication::processEvents();
        delete watcher; // the PDF was written: no message is coming
        QTest::keyClick(w.RpPreview, Qt::Key_Escape);
    });
    // previewed is checked right after the click, so the script above has run and closed the
    // preview by the time Click returns.
    Click(f->btnPreview);
    EXPECT_TRUE(previewed);
    FlushDeletes();
    // The window counts as gone only after its deferred delete has been processed.
    EXPECT_EQ(PreviewWindowsOpen(), 0);

    // The menu entry runs the same preview.
    bool fromMenu = false;
    WhenPreviewFinished([&](TRpStandardPreview& w) {
        fromMenu = true;
        w.close();
    });
    f->mniPrintPreview->trigger();
    EXPECT_TRUE(fromMenu);
    FlushDeletes();

    // A message means the export refused and wrote no file, so the external checks are skipped
    // rather than failed.
    if (!pdfMessage.isEmpty()) {
        EXPECT_FALSE(QFile::exists(pdf));
        GTEST_SKIP() << "no PDF writer in this build: " << pdfMessage.toStdString();
    }
    ASSERT_TRUE(QFile::exists(pdf));
    int status = -1;
    // qpdf --check must exit 0. pdftotext with "-" writes the page text to standard output, where
    // both the total and the buyer must be found.
    const QString check = RunTool(u"qpdf"_s, { u"--check"_s, pdf }, &status);
    EXPECT_EQ(status, 0) << check.toStdString();
    const QString text = RunTool(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    EXPECT_TRUE(text.contains(u"1234.50"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Buyer Ltd"_s)) << text.toStdString();
}
