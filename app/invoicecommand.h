#pragma once
// The main window's "Preview" and "Print" commands: the invoice report of the current invoice,
// with the total the Invoice page shows, into the preview window or onto the printer.

class TfrmMain;

namespace billora::app {
// `preview` true: the preview window (returns when it closes); false: the printer
// (PrintInvoice).
void InvoiceReportCommand(TfrmMain* form, bool preview);
} // namespace billora::app
