#pragma once
// Rendering recorded pages to PNG files, shared by the commands that offer --png/--dpi.

#include <QStringList>

class QTextStream;
class TRpPrinter;

namespace billora::tools {

// Reads the value of the "--dpi" option at args[i] into `dpi` and moves `i` onto it.  An
// absent or unusable value (not a number from 1 to 2400) is reported on `err`: false.
bool ReadDpiOption(const QStringList& args, int& i, double& dpi, QTextStream& err);

// Draws every page of `printer` at `dpi` on white through the same QPainter canvas as the
// preview and the printer, and writes it safely as OUTDIR/page-NNN.png (the folder is
// created), naming each file written on `out`.  Raises EInOutError when the folder or a file
// cannot be written, or a page would be too large to render.
void WritePngPages(TRpPrinter& printer, const QString& outDir, double dpi, QTextStream& out);

} // namespace billora::tools
