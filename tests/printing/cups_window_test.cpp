// The main window's Print button through a real CUPS scheduler and the PDF printer, and the
// message it gives when no printer is installed.

#include "app/frmmain.h"
#include "appfixture.h"
#include "cupsenv.h"
#include "printing/qtprinter.h"
#include "store/adotable.h"
#include "store/field.h"

#include <QLabel>
#include <QPushButton>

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
        { { u"InvoiceNum"_s, 42 }, { u"ReceiverLine1"_s, u"Müller & Søn GmbH"_s }, { u"CurrencyCode"_s, u"EUR"_s },
            { u"IssuedLine1"_s, u"Billora Test Ltd"_s } });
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

} // namespace
