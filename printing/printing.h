#pragma once
// The printing layer's entry: InstallPrinting hands the report engine its printers (the
// shared print target, a factory of private ones) and its print setup (the print dialog).
// Call it once, after the application object exists; the program, the tools that print and
// the printing tests do.  Without it the engine sees no printer.

class QPrinter;

namespace billora::printing {

void InstallPrinting();

// The process-wide shared printer (made on first use; freed when the application ends).
QPrinter& SharedPrinter();

} // namespace billora::printing
