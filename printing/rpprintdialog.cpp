/*
 * Shows Qt's print dialog on a QPrinter and turns the user's choices into report settings. Execute
 * writes the dialog's properties onto the printer, runs the dialog modally, and on OK reads back
 * the range, the copies and the driver block from the printer into a TRpPrintDialogReturn.
 * TakeReturn then spreads that return over the public properties. ShowPrintDialog prepares a
 * dialog from the report and passes an accepted one to TakeDialogResults. TakeDialogResults maps
 * the driver codes back to report paper and bin values and also updates a finished recorder.
 */
#include "printing/rpprintdialog.h"

#include "printing/printing.h"
#include "printing/qtprinter.h"
#include "report/customreport.h"
#include "report/pages/rpprinter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

namespace {

// prAllPages and any value outside the enum fall through to AllPages.
QAbstractPrintDialog::PrintRange QtRange(TPrintRange range)
{
    switch (range) {
    case prSelection:
        return QAbstractPrintDialog::Selection;
    case prPageNums:
        return QAbstractPrintDialog::PageRange;
    case prAllPages:
        break;
    }
    return QAbstractPrintDialog::AllPages;
}

} // namespace

// A null printer falls back to SharedPrinter(), so printer_ is never null and Printer() can
// dereference it without a check.
TRpPrintDialog::TRpPrintDialog(QPrinter* printer, QWidget* parent)
    : printer_(printer ? printer : &billora::printing::SharedPrinter())
    , parent_(parent)
{
}

// copies_ keeps even a value below 1, but only a count of 1 or more reaches the printer; Execute
// applies the same guard.
void TRpPrintDialog::SetCopies(int copies)
{
    copies_ = copies;
    if (copies >= 1)
        printer_->setCopyCount(copies);
}

void TRpPrintDialog::TakeReturn(const TRpPrintDialogReturn& r)
{
    PrintToFile = r.printToFile;
    // Selection wins when both selection and pageNums are set.
    PrintRange = r.selection ? prSelection : r.pageNums ? prPageNums : prAllPages;
    FromPage = r.fromPage;
    ToPage = r.toPage;
    // A count of 1 defers to the driver block: copies 1 with block Copies 3 gives 3, while copies
    // 2 gives 2 whatever the block holds.
    copies_ = r.copies == 1 ? r.block.Copies : r.copies;
    Fields = r.block.Fields;
    OutputBin = r.block.DefaultSource;
    PaperSize = r.block.PaperCode;
    Paperwidth = r.block.PaperWidth;
    Paperlength = r.block.PaperLength;
    Orientation = static_cast<qint16>(r.block.Orientation);
    PrintQuality = r.block.PrintQuality;
    ColorOption = r.block.ColorOption;
    DuplexCode = r.block.Duplex;
    // A simplex code is no duplex, though the code is not 0.
    Duplex = r.block.Duplex != 0 && r.block.Duplex != billora::printing::DuplexSimplex;
    Collate = r.block.Collate == 1;
}

bool TRpPrintDialog::Execute()
{
    // The properties go onto the printer before the dialog is built, because QPrintDialog takes
    // its initial state from the printer.
    printer_->setCollateCopies(Collate);
    if (copies_ >= 1)
        printer_->setCopyCount(copies_);
    printer_->setPageOrientation(Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer_->setPrintRange(QPrinter::PrintRange(QtRange(PrintRange)));
    // Clearing the file name here means a non-empty name after OK can only come from the dialog,
    // which is how printToFile is decided below.
    printer_->setOutputFileName(QString());

    QPrintDialog dialog(printer_, parent_);
    // poDisablePrintToFile overrides poPrintToFile.
    const bool toFile = (Options & poPrintToFile) && !(Options & poDisablePrintToFile);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, toFile);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, Options & poPageNums);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, Options & poSelection);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    dialog.setMinMax(MinPage, MaxPage);
    // The range is passed only when it is valid: with MinPage 1, MaxPage 10, From 2 and To 5 it is
    // set, but a FromPage of 0 leaves Qt's default.
    if (MinPage <= FromPage && FromPage <= ToPage && ToPage <= MaxPage && FromPage > 0)
        dialog.setFromTo(FromPage, ToPage);
    dialog.setPrintRange(QtRange(PrintRange));

    dialog.adjustSize();
    // The dialog is placed on the parent's screen, or else on the primary screen; with no screen
    // at all, Qt's own placement stays.
    if (QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen())
        dialog.move(billora::printing::DialogPosition(screen->availableGeometry(), dialog.frameSize()));
    if (OnShow) {
        // The zero-delay timer fires once exec's event loop runs, so OnShow sees the dialog on
        // screen; QPointer skips the call if the dialog is already gone.
        QPointer<QPrintDialog> open(&dialog);
        QTimer::singleShot(0, &dialog, [this, open] {
            if (open)
                OnShow(*open);
        });
    }
    const int result = dialog.exec();
    // OnClose runs for Cancel as well as OK.
    if (OnClose)
        OnClose();
    // Cancel returns before TakeReturn, so no property changes.
    if (result != QDialog::Accepted)
        return false;

    TRpPrintDialogReturn r;
    r.printToFile = !printer_->outputFileName().isEmpty();
    r.selection = dialog.printRange() == QAbstractPrintDialog::Selection;
    r.pageNums = dialog.printRange() == QAbstractPrintDialog::PageRange;
    r.fromPage = dialog.fromPage();
    r.toPage = dialog.toPage();
    r.copies = printer_->copyCount();
    // The block is read from the printer after the dialog closes, so it holds the driver settings
    // the user picked.
    r.block = billora::printing::ReadBlock(*printer_);
    TakeReturn(r);
    return true;
}

namespace billora::printing {

// For a 1920×1080 area at 0,0 and a 600×400 dialog, x = 660 and y = 680/3 = 226. A taller dialog
// gets y at the area's top, but a wider one can start left of it.
QPoint DialogPosition(const QRect& screen, const QSize& dialog)
{
    const int x = screen.left() + (screen.width() - dialog.width()) / 2;
    const int y = screen.top() + std::max(0, (screen.height() - dialog.height()) / 3);
    return QPoint(x, y);
}

void TakeDialogResults(const TRpPrintDialog& dialog, int printerIndex, TCustomReport& report)
{
    TReportPrinterSettings& s = report.PrinterSettings;
    s.PrinterIndex = printerIndex;
    s.Copies = dialog.Copies();
    const TPrinterOrientation orientation = dialog.Orientation == 2 ? poLandscape : poPortrait;
    s.CustomPaperCode = dialog.PaperSize;
    s.CustomBinCode = dialog.OutputBin;
    // An unknown paper code becomes the Default size and an unknown bin becomes First, while
    // CustomPaperCode and CustomBinCode keep the raw codes.
    const TRpPaperSize paper = PaperOfCode(dialog.PaperSize).value_or(TRpPaperSize::Default);
    report.Page().SetPaperSize(paper);
    report.Page().SetOrientation(orientation);
    s.OutputBin = BinOfCode(dialog.OutputBin).value_or(TRpBin::First);
    s.PrintQuality = dialog.PrintQuality;
    s.ColorOption = dialog.ColorOption;
    s.Collate = dialog.Collate ? 1 : 0;
    // The dialog's width and length describe portrait paper, so landscape swaps them. Both must be
    // positive, otherwise the page extent is left alone.
    if (dialog.Paperwidth > 0 && dialog.Paperlength > 0) {
        if (orientation == poLandscape)
            report.Page().SetExtentNative(dialog.Paperlength, dialog.Paperwidth);
        else
            report.Page().SetExtentNative(dialog.Paperwidth, dialog.Paperlength);
    }
    // Only an explicit page range is stored; otherwise both bounds are 0.
    if (dialog.PrintRange == prPageNums) {
        s.FirstPage = dialog.FromPage;
        s.LastPage = dialog.ToPage;
    } else {
        s.FirstPage = s.LastPage = 0;
    }
    // Printing the recorded pages follows the dialog too; paper and orientation stay those
    // the pages were recorded on.
    if (TRpPrinter* recorder = report.Printer(); recorder && recorder->Status() == TRpPrinter::Finished) {
        recorder->SetPrinterIndex(s.PrinterIndex);
        recorder->SetCopies(s.Copies);
        recorder->SetFirstPage(s.FirstPage);
        recorder->SetLastPage(s.LastPage);
        recorder->SetCollate(s.Collate);
        recorder->SetColorOption(s.ColorOption);
        recorder->SetPrintQuality(s.PrintQuality);
        recorder->SetOutputBin(int(s.OutputBin));
    }
}

void ShowPrintDialog(TCustomReport& report)
{
    QPrinter& printer = SharedPrinter();
    const QString name = PrinterNameOfIndex(report.PrinterSettings.PrinterIndex);
    // An index with no name, or the printer already selected, leaves the printer unchanged.
    if (!name.isEmpty() && name != printer.printerName())
        printer.setPrinterName(name);
    TRpPrintDialog dialog(&printer, QApplication::activeWindow());
    TRpPrinter* recorder = report.Printer();
    // A finished recorder bounds the range by its real page count and preselects all pages;
    // otherwise any page from 0 to 9999 can be entered.
    if (recorder && recorder->Status() == TRpPrinter::Finished) {
        dialog.MinPage = 1;
        dialog.MaxPage = recorder->PageCount();
        dialog.FromPage = 1;
        dialog.ToPage = recorder->PageCount();
    } else {
        dialog.MinPage = 0;
        dialog.MaxPage = 9999;
    }
    // Print-to-file and selection are not offered here.
    dialog.Options = poPageNums | poWarning;
    dialog.Orientation = report.Page().Orientation() == poLandscape ? 2 : 1;
    dialog.SetCopies(report.PrinterSettings.Copies);
    if (!dialog.Execute()) {
        // Tag records the outcome for the caller: 1 after Cancel, 0 after OK.
        report.Tag = 1;
        return;
    }
    report.Tag = 0;
    // The index comes from the printer name the dialog left selected, which may differ from the
    // one set above.
    TakeDialogResults(dialog, IndexOfPrinter(printer.printerName()), report);
}

} // namespace billora::printing
