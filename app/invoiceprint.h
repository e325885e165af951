#pragma once
// The main window's Print command: the invoice report of the current invoice run straight to
// the printer.  Throws ERpError "No printer is available" when none is installed (shown in
// the usual message box); errors of the report and the printer pass on likewise.  The invoice
// and its cursors are only read.

class TfrmMain;

namespace billora::app {

void PrintInvoice(TfrmMain& form);

} // namespace billora::app
