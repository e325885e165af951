#pragma once
// TRpPrintDialog: the print dialog the report shows for printer setup, over Qt's print dialog
// on the process-wide shared printer.  Besides the page range and copies it returns what was
// chosen in the driver's settings: paper, bin, quality, colour, duplex, collation and
// orientation, with the driver's codes (rpdriversettings.h).
//
// The dialog is centred horizontally and placed a third of the free height from the top.
// Execute returns true for OK and then fills the properties; Cancel changes nothing.
// ShowPrintDialog is the report's print setup built on it (registered by InstallPrinting).

#include "printing/rpdriversettings.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;
class TCustomReport;

enum TPrintRange { prAllPages, prSelection, prPageNums };

enum TPrintDialogOption {
    poPrintToFile = 1,
    poPageNums = 2,
    poSelection = 4,
    poWarning = 8,
    poHelp = 16,
    poDisablePrintToFile = 32
};
using TPrintDialogOptions = unsigned;

// What a closed dialog handed back: the request's flags and counts and the driver's block.
struct TRpPrintDialogReturn {
    bool printToFile = false;
    bool selection = false;
    bool pageNums = false;
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
    TRpDriverSettings block;
};

class TRpPrintDialog {
public:
    // Works on `printer`, or the shared printer when none.  `parent` owns the dialog window
    // while it is open.
    explicit TRpPrintDialog(QPrinter* printer = nullptr, QWidget* parent = nullptr);

    int FromPage = 0;
    int ToPage = 0;
    bool Collate = false;
    TPrintDialogOptions Options = 0;
    bool PrintToFile = false;
    TPrintRange PrintRange = prAllPages;
    int MinPage = 0;
    int MaxPage = 0;
    int PrintQuality = 0;
    int ColorOption = 0;
    int OutputBin = 7; // the driver's bin code
    int PaperSize = 9; // the driver's paper code
    long double Paperwidth = 0; // tenths of a millimetre
    long double Paperlength = 0;
    qint16 Orientation = 1; // 1 portrait, 2 landscape
    unsigned Fields = 0; // the driver's field mask
    int DuplexCode = 0;
    bool Duplex = false;
    int HelpContext = 0;

    int Copies() const { return copies_; }
    // Also sets the printer's copy count.
    void SetCopies(int copies);

    // Called with the open dialog (after it is placed) and after it closed.
    std::function<void(QPrintDialog&)> OnShow;
    std::function<void()> OnClose;

    // Shows the dialog modally; true when the user pressed OK.
    bool Execute();

    // The properties after OK, from what the dialog handed back.  One copy takes the driver's
    // own count (the driver may hold the copies itself).
    void TakeReturn(const TRpPrintDialogReturn& r);

    QPrinter& Printer() { return *printer_; }

private:
    QPrinter* printer_;
    QWidget* parent_;
    int copies_ = 1;
};

namespace billora::printing {

// The dialog's top-left corner on a screen area: centred across, a third of the free height
// down (never above the area).
QPoint DialogPosition(const QRect& screen, const QSize& dialog);

// The report's print setup: the dialog on the report's printer with its page range (1 to
// PageCount once the recorder has finished, else 0 to 9999), orientation and copies.  Cancel
// sets the report's Tag to 1 and changes nothing; OK sets Tag 0 and copies the printer,
// copies, orientation, paper, bin, quality, colour, collation and page range into the
// report's PrinterSettings and Page (and those that do not change the recorded pages into a
// finished recorder, so printing its pages follows the dialog).
void ShowPrintDialog(TCustomReport& report);

// Copies the results of a closed dialog (OK) into the report; ShowPrintDialog's second half.
void TakeDialogResults(const TRpPrintDialog& dialog, int printerIndex, TCustomReport& report);

} // namespace billora::printing
