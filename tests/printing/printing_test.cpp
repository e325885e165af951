// The printing layer without a printing system: the driver's code tables, the recorder's
// printing of recorded pages on a printer of our own, the settings the driver refuses, the
// print dialog's results and the report's print-now path.

#include "invoice_report/frmrptinvoice.h"
#include "invoice_report/invoicefixture.h"
#include "platform/error.h"
#include "printing/rpdriversettings.h"
#include "printing/rpprintdialog.h"
#include "report/model/report.h"
#include "report/pages/rpprinter.h"
#include "sheetrecorder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace billora::printing;

namespace {

// A recorder on `target` (as the shared printer) holding `pages` recorded pages, each with the
// text "page N".
std::unique_ptr<TRpPrinter> Recorded(SheetRecorder& target, int pages)
{
    // The shared target is set only around the constructor and cleared after it, so printers built
    // later in other tests do not pick it up.
    TRpPrinter::SetPrintTargetFactory(nullptr);
    TRpPrinter::SetSharedPrintTarget(&target);
    auto printer = std::make_unique<TRpPrinter>(true);
    TRpPrinter::SetSharedPrintTarget(nullptr);
    printer->SetTitle(u"Invoice"_s);
    printer->StartDocument();
    // Each page gets exactly one text record, page N, which PrintedPages reads back to tell which
    // pages reached the sheets.
    for (int p = 1; p <= pages; ++p) {
        printer->NewPage();
        printer->PageCanvas()->TextOut(printer->DeviceX(127), printer->DeviceY(127), u"page %1"_s.arg(p));
    }
    printer->EndDocument();
    return printer;
}

// The page numbers stretched onto the sheets, in order.
std::vector<int> PrintedPages(const SheetRecorder& target)
{
    std::vector<int> pages;
    for (const auto& sheet : target.sheets) {
        for (const billora::PictureRecord& r : sheet->Picture().Records()) {
            // Only stretch records count: each holds one whole recorded page as picture data,
            // loaded again to find its first text.
            if (const auto* s = std::get_if<billora::PictureStretch>(&r)) {
                const auto texts = billora::PagePicture::Load(s->data).TextRecords();
                // mid(5) drops the five characters of "page ", so "page 3" gives 3; a stretched
                // page with no text gives 0.
                pages.push_back(texts.empty() ? 0 : texts.front().text.mid(5).toInt());
            }
        }
    }
    return pages;
}

TEST(DriverCodes, BinsAndPapersMapToTheDriversNumbering)
{
    struct Case {
        TRpBin bin;
        int code;
    };
    // Several bins share a code (First and Upper give 1, Last and Cassette give 14), so reading a
    // code back can return only one of them.
    for (const Case& c : { Case { TRpBin::First, 1 }, Case { TRpBin::Upper, 1 }, Case { TRpBin::Lower, 2 },
             Case { TRpBin::Auto, 7 }, Case { TRpBin::LargeCapacity, 11 }, Case { TRpBin::Cassette, 14 },
             Case { TRpBin::Last, 14 } })
        EXPECT_EQ(BinCode(c.bin), c.code) << int(c.bin);
    // Reading back gives the first bin of a code; codes no bin has give none.
    EXPECT_EQ(BinOfCode(1), TRpBin::First);
    EXPECT_EQ(BinOfCode(14), TRpBin::Cassette);
    // No bin in the table has 12, so it maps to none.
    EXPECT_EQ(BinOfCode(12), std::nullopt);
    EXPECT_EQ(PaperCode(TRpPaperSize::A4), 9);
    EXPECT_EQ(PaperCode(TRpPaperSize::Custom), 256);
    EXPECT_EQ(PaperOfCode(256), TRpPaperSize::Custom);
    EXPECT_EQ(PaperOfCode(26), TRpPaperSize::ESheet);
    // 26 reads back to ESheet but 27 to nothing, while the custom paper's 256 reads back to
    // Custom.
    EXPECT_EQ(PaperOfCode(27), std::nullopt);
}

TEST(DriverCodes, DuplexBinAndPaperWrittenIntoTheBlock)
{
    struct Case {
        const char* name;
        bool duplex;
        int extended;
        int wantDuplex;
    };
    // The rule the cases show: a nonzero ExtendedDuplex is written as it is whatever Duplex says;
    // otherwise Duplex true gives 3 and false gives 1.
    for (const Case& c : { Case { "simplex", false, 0, 1 }, Case { "duplex asked", true, 0, 3 },
             Case { "driver code wins", true, 2, 2 }, Case { "code without flag", false, 2, 2 } }) {
        TPrinterSettings s;
        s.Duplex = c.duplex;
        s.ExtendedDuplex = c.extended;
        EXPECT_EQ(ApplyToBlock(TRpDriverSettings(), s).Duplex, c.wantDuplex) << c.name;
    }
    TPrinterSettings s;
    // Manual bin, Letter and landscape become the block's numbers source 4, paper 1 and
    // orientation 2, while copies pass unchanged.
    s.OutputBin = int(TRpBin::Manual);
    s.PaperSize = TRpPaperSize::Letter;
    s.Orientation = poLandscape;
    s.Copies = 3;
    TRpDriverSettings block = ApplyToBlock(TRpDriverSettings(), s);
    EXPECT_EQ(block.DefaultSource, 4);
    EXPECT_EQ(block.PaperCode, 1);
    EXPECT_EQ(block.Orientation, 2);
    EXPECT_EQ(block.Copies, 3);
    // With UseCustomBinCode, the raw CustomBinCode goes into DefaultSource in place of the bin's
    // code, and a Custom paper carries its own width and length into the block.
    s.UseCustomBinCode = true;
    s.CustomBinCode = 259;
    s.PaperSize = TRpPaperSize::Custom;
    s.PaperWidth = 1000;
    s.PaperLength = 1500;
    block = ApplyToBlock(TRpDriverSettings(), s);
    EXPECT_EQ(block.DefaultSource, 259);
    EXPECT_EQ(block.PaperCode, 256);
    EXPECT_EQ(block.PaperWidth, 1000);
    EXPECT_EQ(block.PaperLength, 1500);
}

TEST(DriverCodes, ReadingABlockKeepsWhatTheDriverDoesNotHave)
{
    TRpDriverSettings block;
    block.Copies = 4;
    block.DefaultSource = 2;
    block.Duplex = 2;
    block.PaperCode = 1;
    struct Case {
        const char* name;
        unsigned fields;
        int copies;
        int bin;
        bool duplex;
        TRpPaperSize paper;
    };
    // Fields says which block values the driver filled. A value without its flag leaves the
    // setting as it was: with Fields 0 the test expects copies 1, bin Manual, no duplex and A4.
    // Source 2 reads back as Lower, the same code BinCode gives it.
    for (const Case& c :
        { Case { "every field", TPrinterSettings::fldAll, 4, int(TRpBin::Lower), true, TRpPaperSize::Letter },
            Case { "no copies field", TPrinterSettings::fldAll & ~TPrinterSettings::fldCopies, 1,
                int(TRpBin::Lower), true, TRpPaperSize::Letter },
            Case { "nothing", 0, 1, int(TRpBin::Manual), false, TRpPaperSize::A4 } }) {
        TPrinterSettings s;
        s.OutputBin = int(TRpBin::Manual);
        block.Fields = c.fields;
        ReadFromBlock(block, s);
        EXPECT_EQ(s.Copies, c.copies) << c.name;
        EXPECT_EQ(s.OutputBin, c.bin) << c.name;
        EXPECT_EQ(s.Duplex, c.duplex) << c.name;
        EXPECT_EQ(s.PaperSize, c.paper) << c.name;
    }
    block.Fields = TPrinterSettings::fldAll;
    // Codes outside the tables fall back: paper 300 gives Default and source 99 gives the First
    // bin.
    block.PaperCode = 300; // a driver's own paper
    block.DefaultSource = 99;
    TPrinterSettings s;
    ReadFromBlock(block, s);
    EXPECT_EQ(s.PaperSize, TRpPaperSize::Default);
    EXPECT_EQ(s.OutputBin, int(TRpBin::First));
}

TEST(DriverSettings, SettersRespectWhatThePrinterSupports)
{
    SheetRecorder target;
    // The target reports only orientation and paper size among the fields, a single copy and only
    // A4 and Letter papers, so the setters below must refuse the rest.
    target.fields = TPrinterSettings::fldOrientation | TPrinterSettings::fldPaperSize;
    target.copies = 1;
    target.papers.fill(false);
    target.papers[int(TRpPaperSize::A4)] = true;
    target.papers[int(TRpPaperSize::Letter)] = true;
    TRpPrinter::SetSharedPrintTarget(&target);
    TRpPrinter printer(true);
    TRpPrinter::SetSharedPrintTarget(nullptr);

    // A refused setter returns false and leaves the setting as it was.
    EXPECT_FALSE(printer.SetCopies(3));
    EXPECT_EQ(printer.Settings().Copies, 1);
    EXPECT_FALSE(printer.SetDuplex(true));
    EXPECT_FALSE(printer.Settings().Duplex);
    EXPECT_FALSE(printer.SetOutputBin(int(TRpBin::Manual)));
    EXPECT_TRUE(printer.SetOrientation(poLandscape));

    struct Case {
        TRpPaperSize asked;
        bool taken;
        TRpPaperSize after;
    };
    // A refused size leaves the last accepted one in place (Letter stays after Custom and A3),
    // while Default is taken although papers does not list it.
    for (const Case& c : { Case { TRpPaperSize::Letter, true, TRpPaperSize::Letter },
             Case { TRpPaperSize::Custom, false, TRpPaperSize::Letter },
             Case { TRpPaperSize::A3, false, TRpPaperSize::Letter },
             Case { TRpPaperSize::Default, true, TRpPaperSize::Default },
             Case { TRpPaperSize::A4, true, TRpPaperSize::A4 } }) {
        EXPECT_EQ(printer.SetPaperSize(c.asked), c.taken) << int(c.asked);
        EXPECT_EQ(printer.Settings().PaperSize, c.after) << int(c.asked);
    }
    // The second printer is built after Custom is marked supported, and it accepts Custom.
    target.papers[int(TRpPaperSize::Custom)] = true;
    TRpPrinter::SetSharedPrintTarget(&target);
    TRpPrinter custom(true);
    TRpPrinter::SetSharedPrintTarget(nullptr);
    EXPECT_TRUE(custom.SetPaperSize(TRpPaperSize::Custom));
}

TEST(PrintPages, FirstAndLastPageChooseTheSheets)
{
    struct Case {
        int first, last;
        std::vector<int> printed;
    };
    // 0 means no limit on that side; a last page past the end stops at page 5, and a first page
    // past the end or after the last prints nothing.
    for (const Case& c :
        { Case { 0, 0, { 1, 2, 3, 4, 5 } }, Case { 2, 0, { 2, 3, 4, 5 } }, Case { 0, 3, { 1, 2, 3 } },
            Case { 3, 3, { 3 } }, Case { 4, 9, { 4, 5 } }, Case { 6, 0, {} }, Case { 4, 2, {} } }) {
        SheetRecorder target;
        const auto printer = Recorded(target, 5);
        printer->SetFirstPage(c.first);
        printer->SetLastPage(c.last);
        // Clearing drops the calls made while recording, so only PrintPages' calls are checked.
        target.calls.clear();
        printer->PrintPages();
        EXPECT_EQ(PrintedPages(target), c.printed) << c.first << "-" << c.last;
        EXPECT_FALSE(target.printing);
        if (!c.printed.empty()) {
            EXPECT_EQ(target.calls.front(), u"apply"_s);
            EXPECT_EQ(target.calls[1], u"start Invoice"_s);
            EXPECT_EQ(target.calls.back(), u"end"_s);
            // The first page needs no new sheet, so the sheet calls fall between pages: 3 pages
            // give 2.
            EXPECT_EQ(target.calls.count(u"sheet"_s), qsizetype(c.printed.size() - 1));
        }
        // Each page covers the whole printable sheet.
        for (const auto& sheet : target.sheets)
            EXPECT_EQ(std::get<billora::PictureStretch>(sheet->Picture().Records().front()).dest,
                QRect(0, 0, 2100, 2970));
    }
}

TEST(PrintPages, CancelEndsTheJobAfterThePageBeingPrinted)
{
    struct Case {
        int cancelOnSheet;
        std::vector<int> printed;
    };
    for (const Case& c : { Case { 1, { 1 } }, Case { 3, { 1, 2, 3 } }, Case { 5, { 1, 2, 3, 4, 5 } } }) {
        SheetRecorder target;
        const auto printer = Recorded(target, 5);
        printer->RequestCancel(); // left over from the recording: not a cancel of the printing
        target.calls.clear();
        // The callback runs as each sheet is reached; a cancel there lets that page finish and
        // stops before the next one.
        target.onSheet = [&](int sheet) {
            if (sheet == c.cancelOnSheet)
                printer->RequestCancel();
        };
        printer->PrintPages();
        EXPECT_EQ(PrintedPages(target), c.printed) << c.cancelOnSheet;
        // Even a cancel on the last sheet withdraws the job.
        EXPECT_EQ(target.calls.back(), u"abort"_s) << c.cancelOnSheet;
        EXPECT_FALSE(target.printing);
    }
}

TEST(PrintPages, AJobStillPrintingIsAbortedAndTheJobEndsOnErrors)
{
    SheetRecorder target;
    const auto printer = Recorded(target, 2);
    target.printing = true; // a job left open
    target.calls.clear();
    printer->PrintPages();
    // The open job is aborted first, before the settings are applied and the new job is started.
    EXPECT_EQ(target.calls.mid(0, 3), (QStringList { u"abort"_s, u"apply"_s, u"start Invoice"_s }));

    // A failing sheet: the job is still ended, and the error reaches the caller.
    struct FailingSheet : SheetRecorder {
        // NewSheet throws, and PrintPages must still end the job and clear printing before the
        // exception reaches the caller.
        void NewSheet() override { throw EInOutError(u"paper jam"_s); }
    } failing;
    const auto other = Recorded(failing, 3);
    failing.calls.clear();
    EXPECT_THROW(other->PrintPages(), EInOutError);
    EXPECT_FALSE(failing.printing);
    EXPECT_EQ(failing.calls.back(), u"end"_s);
}

TEST(PrintPages, ALoadedFileAlwaysPrintsItsPictures)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"saved.brp"_s);
    SheetRecorder target;
    {
        const auto printer = Recorded(target, 3);
        ASSERT_TRUE(printer->SaveToFile(file));
    }
    TRpPrinter::SetSharedPrintTarget(&target);
    TRpPrinter loaded(true);
    TRpPrinter::SetSharedPrintTarget(nullptr);
    QObject reportWindow; // even on a report window, without PrintMetaFile
    loaded.SetReportWindow(&reportWindow);
    loaded.LoadFromFile(file);
    // Sheets left from the recording are dropped, so only the printing of the loaded file is
    // counted.
    target.sheets.clear();
    loaded.PrintPages();
    EXPECT_EQ(PrintedPages(target), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(target.applied.PaperSize, TRpPaperSize::A4Small); // derived from the pages
}

// The invoice report, previewed by a routine of its own (no window), then printed from its
// recorded pages the way the preview's Print does.
TEST(PrintPages, PrintMetaFileOffRunsTheReportAgainOnThePrinter)
{
    invoicetest::InvoiceDatabase db;
    invoicetest::Invoice invoice;
    invoice.products = invoicetest::Items(u"Product"_s, 70); // more than one page
    const qint32 id = db.Add(invoice);
    struct Case {
        bool printMetaFile;
        bool stretched;
    };
    for (const Case& c : { Case { false, false }, Case { true, true } }) {
        SheetRecorder target;
        // The form's report builds its printer while the shared target is set, so the printing
        // reaches target; the target is cleared only after printing.
        TRpPrinter::SetSharedPrintTarget(&target);
        TfrmRptInvoice form;
        form.Open(db.Connection(), id, u"70.00"_s);
        TReport* report = form.Report1;
        report->PrinterSettings.UseStandardprinter = true;
        report->PrinterSettings.PrintMetaFile = c.printMetaFile;
        // An empty OnPreview lets PreviewReport record the pages without showing a preview window.
        report->OnPreview = [](QObject*) {};
        report->PreviewReport();
        ASSERT_NE(report->Printer(), nullptr);
        ASSERT_EQ(report->Printer()->Status(), TRpPrinter::Finished);
        const int pages = report->Printer()->PageCount();
        ASSERT_GE(pages, 2);
        report->Printer()->PrintPages();
        QCoreApplication::processEvents(); // the print-now message
        TRpPrinter::SetSharedPrintTarget(nullptr);
        ASSERT_EQ(int(target.sheets.size()), pages) << c.printMetaFile;
        // With PrintMetaFile on, the recorded pages are stretched onto the sheets; off, the report
        // runs again on the printer, so the first record is not a stretch.
        const bool stretched = std::holds_alternative<billora::PictureStretch>(
            target.sheets.front()->Picture().Records().front());
        EXPECT_EQ(stretched, c.stretched) << c.printMetaFile;
        // Printed straight onto the sheets, the text sits at printer pixels (1 per 0.1 mm).
        if (!c.stretched) {
            const auto texts = target.sheets.front()->Picture().TextRecords();
            ASSERT_FALSE(texts.empty());
            EXPECT_GT(texts.front().y, 127);
        }
    }
}

TEST(PrintDialog, ResultsAsTheDialogReturnsThem)
{
    struct Case {
        const char* name;
        int returned;
        int driver;
        int copies;
    };
    // A dialog count above one wins; at one, the driver block's count is taken.
    for (const Case& c : { Case { "one copy takes the driver's count", 1, 3, 3 },
             Case { "a count of its own wins", 2, 3, 2 }, Case { "both one", 1, 1, 1 } }) {
        TRpPrintDialog dialog(nullptr);
        TRpPrintDialogReturn r;
        r.copies = c.returned;
        r.block.Copies = c.driver;
        dialog.TakeReturn(r);
        EXPECT_EQ(dialog.Copies(), c.copies) << c.name;
    }
    struct RangeCase {
        bool selection, pageNums;
        TPrintRange range;
    };
    // Selection wins over page numbers; page numbers alone give prPageNums; neither gives all
    // pages.
    for (const RangeCase& c : { RangeCase { false, false, prAllPages }, RangeCase { true, true, prSelection },
             RangeCase { false, true, prPageNums } }) {
        TRpPrintDialog dialog(nullptr);
        TRpPrintDialogReturn r;
        r.selection = c.selection;
        r.pageNums = c.pageNums;
        dialog.TakeReturn(r);
        EXPECT_EQ(dialog.PrintRange, c.range);
    }
    TRpPrintDialog dialog(nullptr);
    TRpPrintDialogReturn r;
    // Duplex code 1 reads as simplex; 3 sets Duplex and keeps the raw code in DuplexCode.
    r.block.Duplex = 1;
    dialog.TakeReturn(r);
    EXPECT_FALSE(dialog.Duplex); // simplex
    r.block.Duplex = 3;
    dialog.TakeReturn(r);
    EXPECT_TRUE(dialog.Duplex);
    EXPECT_EQ(dialog.DuplexCode, 3);
}

TEST(PrintDialog, OkCopiesTheChoiceIntoTheReport)
{
    TReport report;
    report.Page().SetPaperSize(TRpPaperSize::A4);
    TRpPrintDialog dialog(nullptr);
    TRpPrintDialogReturn r;
    r.pageNums = true;
    r.fromPage = 2;
    r.toPage = 3;
    r.copies = 2;
    r.block.PaperCode = PaperCode(TRpPaperSize::Letter);
    r.block.PaperWidth = 2159;
    r.block.PaperLength = 2794;
    r.block.Orientation = 2;
    r.block.DefaultSource = 4;
    r.block.Collate = 1;
    r.block.ColorOption = 1;
    dialog.TakeReturn(r);
    // The printer index passed here, 0, becomes the report's PrinterIndex.
    TakeDialogResults(dialog, 0, report);
    const TReportPrinterSettings& s = report.PrinterSettings;
    EXPECT_EQ(s.PrinterIndex, 0);
    EXPECT_EQ(s.Copies, 2);
    EXPECT_EQ(s.FirstPage, 2);
    EXPECT_EQ(s.LastPage, 3);
    // Source 4 reads back as the Manual bin and its raw code is kept in CustomBinCode; paper code
    // 1 is likewise kept in CustomPaperCode.
    EXPECT_EQ(s.OutputBin, TRpBin::Manual);
    EXPECT_EQ(s.CustomBinCode, 4);
    EXPECT_EQ(s.CustomPaperCode, 1);
    EXPECT_EQ(s.Collate, 1);
    EXPECT_EQ(s.ColorOption, 1);
    EXPECT_EQ(report.Page().PaperSize(), TRpPaperSize::Letter);
    EXPECT_EQ(report.Page().Orientation(), poLandscape);
    EXPECT_EQ(report.Page().NativeWidth(), 2794); // landscape swaps the paper
    EXPECT_EQ(report.Page().NativeLength(), 2159);

    // Without page numbers the range goes back to 0 to 0, which PrintPages treats as all pages.
    r.pageNums = false;
    dialog.TakeReturn(r);
    TakeDialogResults(dialog, 0, report);
    EXPECT_EQ(s.FirstPage, 0);
    EXPECT_EQ(s.LastPage, 0);
}

TEST(PrintDialog, PlacedCentredAThirdDown)
{
    // x centres the dialog, (1000 - 400) / 2 = 300, and y puts it a third of the spare height
    // down, (700 - 400) / 3 = 100; the second case adds the parent's origin, giving 400, 150.
    EXPECT_EQ(DialogPosition(QRect(0, 0, 1000, 700), QSize(400, 400)), QPoint(300, 100));
    EXPECT_EQ(DialogPosition(QRect(100, 50, 1000, 700), QSize(400, 400)), QPoint(400, 150));
    // A dialog taller than the parent would sit at (300 - 400) / 3 = -33, so y is held at 0 while
    // x may still go negative.
    EXPECT_EQ(DialogPosition(QRect(0, 0, 300, 300), QSize(400, 400)), QPoint(-50, 0)); // never above
}

} // namespace
