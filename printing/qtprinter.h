#pragma once
// The driver's side of printing on Qt's printers: a settings block read from and written to a
// QPrinter, the device facts the recorder needs (resolution, offsets, sheet, supported paper)
// and the installed printers in the order their indexes refer to.

#include "printing/rpdriversettings.h"

#include <QPageSize>
#include <QStringList>

class QPrinter;

namespace billora::printing {

// Installed printers, in the order TPrinterSettings::PrinterIndex counts them.
QStringList PrinterNames();
// The printer an index selects: -1 (or any index outside the list) the default printer, else
// the first one; empty when none is installed.
QString PrinterNameOfIndex(int index);
// The index of a printer by name; -1 when there is none of that name.
int IndexOfPrinter(const QString& name);

// The Qt page size of a standard paper size, matched by extent (so Letter Small is Letter);
// an invalid size for Default and Custom.
QPageSize QtPageSize(TRpPaperSize size);

// The settings block of the printer's current settings.
TRpDriverSettings ReadBlock(const QPrinter& printer);

// Validates `block` against the printer and, when the driver accepts it, makes it the
// printer's settings.  A paper the printer does not take (an unknown code, or a user-defined
// size on a printer without custom sizes) refuses the whole block: the printer is left as it
// was and the result is false.  A duplex mode, paper source or resolution the printer lacks
// keeps the printer's own value for that field; 0 quality or colour means "as the printer
// has it".  The page margins become the printer's unprintable margins.
bool WriteBlock(QPrinter& printer, const TRpDriverSettings& block);

// The device facts of the printer's current settings into `settings`: resolution, the
// offsets (unprintable left and top margins, native units), the physical sheet (portrait,
// native units) and the supported paper sizes.
void ReadDevice(const QPrinter& printer, TPrinterSettings& settings);

} // namespace billora::printing
