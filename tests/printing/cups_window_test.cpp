// The main window's Print button through a real CUPS scheduler and the PDF printer, and the
// message it gives when no printer is installed.

#include "app/frmmain.h"
#include "appfixture.h"
#include "cupsenv.h"
#include "printing/qtprinter.h"
#include "printing/rpprintdialog.h"
#include "report/report.h"
#include "store/adotable.h"
#include "store/field.h"

#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class CupsMainWindow : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        PrepareCups();
    }
    void TearDown() override
    {
        RemovePdfs(arrived_);
        AppTest::TearDown();
    }
    QStringList Arrived(int expected) { return arrived_ = gCups->server.NewPdfs(expected); }

private:
    QStringList arrived_;
};

TEST_F(CupsMainWindow, MainWindowPrintButtonPrintsTheInvoice)
{
    REQUIRE_CUPS();
    AddRow(u"Invoices"_s,
        { { u"InvoiceNum"_s, 42 }, { u"ReceiverLine1"_s, u"Müller & Søn GmbH"_s },
            { u"CurrencyCode"_s, u"EUR"_s }, { u"IssuedLine1"_s, u"Billora Test Ltd"_s } });
    Exec(u"INSERT INTO InvoiceDetails (InvoiceID, ProductName, Cost, Quantity, Tax) "
         "SELECT InvoiceID, 'Gear wheel', 125000, 20000, 0 FROM Invoices"_s);
    TfrmMain* f = Open();
    ASSERT_TRUE(f->btnPrint->isEnabled());
    const QString total = f->txtInvoiceTotal->text();
    Click(f->btnPrint);
    EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front().toStdString());

    const QStringList pdfs = Arrived(1);
    ASSERT_EQ(pdfs.size(), 1);
    const PdfFacts pdf = ReadPdf(pdfs.front());
    EXPECT_EQ(pdf.pages, 1);
    ExpectA4(pdf);
    const QString text = PdfText(pdfs.front());
    for (const QString& word : { u"Invoice Number"_s, u"42"_s, u"Müller & Søn GmbH"_s, u"Billora Test Ltd"_s,
             u"Gear wheel"_s, u"25.00"_s, total, u"Page 1"_s })
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << " not in\n" << text.toStdString();
    // The invoice is only read.
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    EXPECT_EQ(Read(u"Invoices"_s, u"ReceiverLine1"_s), u"Müller & Søn GmbH"_s);
}

TEST_F(CupsMainWindow, NoPrinterIsSaidInAMessageBox)
{
    REQUIRE_CUPS();
    gCups->server.RemoveQueue();
    ASSERT_TRUE(billora::printing::PrinterNames().isEmpty());
    // The main window says so too, and the invoice stays as it was.
    AddRow(u"Invoices"_s, { { u"InvoiceNum"_s, 5 } });
    TfrmMain* f = Open();
    Click(f->btnPrint);
    EXPECT_EQ(errors_, (std::vector<QString> { u"No printer is available"_s }));
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    EXPECT_TRUE(Arrived(0).isEmpty());
    ASSERT_TRUE(gCups->server.AddPdfQueue().isEmpty());
}

// The print dialog on the CUPS printer: Cancel changes nothing, OK hands back the printer's
// paper and copies, and the report's print setup copies them into the report.  With
// BILLORA_SCREENSHOTS=<folder> (under Xvfb) the open dialog is saved as print-dialog.png.
TEST_F(CupsMainWindow, PrintDialogOkAndCancel)
{
    REQUIRE_CUPS();
    TRpPrintDialog dialog;
    dialog.FromPage = 2;
    dialog.ToPage = 3;
    dialog.MinPage = 1;
    dialog.MaxPage = 4;
    dialog.Options = poPageNums | poWarning;
    dialog.PrintRange = prPageNums;
    dialog.SetCopies(2);
    QPoint shownAt;
    dialog.OnShow = [&](QPrintDialog& d) {
        shownAt = d.pos();
        if (const QString folder = qEnvironmentVariable("BILLORA_SCREENSHOTS"); !folder.isEmpty()) {
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text().contains(u"Options"_s))
                    b->click(); // the page range and copies too
            QTest::qWait(300);
            d.grab().save(QDir(folder).filePath(u"print-dialog.png"_s));
        }
        d.reject();
    };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Copies(), 2);
    EXPECT_EQ(dialog.PaperSize, 9);
    EXPECT_EQ(dialog.Paperwidth, 0); // untouched
    EXPECT_FALSE(shownAt.isNull());

    dialog.OnShow = [](QPrintDialog& d) { d.accept(); };
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Printer().printerName(), u"BilloraPDF"_s);
    EXPECT_EQ(dialog.Copies(), 2);
    EXPECT_EQ(dialog.PrintRange, prPageNums);
    EXPECT_EQ(dialog.FromPage, 2);
    EXPECT_EQ(dialog.ToPage, 3);
    EXPECT_EQ(dialog.PaperSize, 9); // A4, the queue's paper
    EXPECT_EQ(dialog.Paperwidth, 2100);
    EXPECT_EQ(dialog.Paperlength, 2970);
    EXPECT_EQ(dialog.Orientation, 1);

    // The report's print setup: Cancel marks the report, OK takes the dialog's choice.
    TReport report;
    report.PrinterSettings.Copies = 3;
    WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    billora::printing::ShowPrintDialog(report);
    EXPECT_EQ(report.Tag, 1);
    EXPECT_EQ(report.PrinterSettings.PrinterIndex, -1);
    WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    billora::printing::ShowPrintDialog(report);
    EXPECT_EQ(report.Tag, 0);
    EXPECT_EQ(report.PrinterSettings.PrinterIndex, billora::printing::IndexOfPrinter(u"BilloraPDF"_s));
    EXPECT_EQ(report.PrinterSettings.Copies, 3);
    EXPECT_EQ(report.Page().PaperSize(), TRpPaperSize::A4);
}

} // namespace
