#pragma once
// TRpPrintTarget: the printer as the page recorder sees it.  The recorder's printer side
// (Destination ToPrinter) draws through this interface; the printing layer implements it on
// top of the platform's printers.  The report engine itself never links a printing library.
//
// A job is: StartJob (first sheet begun) -> NewSheet ... -> EndJob, or AbortJob at any point.

#include "platform/canvas.h"
#include "report/pages/tprintersettings.h"

#include <QSize>
#include <QString>

class TRpPrintTarget {
public:
    virtual ~TRpPrintTarget() = default;

    // Number of installed printers; 0 makes the recorder's PrinterAvailable false.
    virtual int PrinterCount() const = 0;
    // Fills the printer's side of `settings` (resolution, offsets, sheet size, supported
    // values) from the selected printer.
    virtual void ReadSettings(TPrinterSettings& settings) = 0;
    // Writes the report's wishes in `settings` to the printer before a job; a driver that
    // refuses them keeps its own.  Then refreshes the printer's side of `settings`
    // (resolution, offsets, physical sheet) for the sheet the printer will really use.
    virtual void ApplySettings(TPrinterSettings& settings) = 0;

    virtual bool Printing() const = 0;
    virtual void StartJob(const QString& title) = 0;
    // Ends the current sheet and begins the next.
    virtual void NewSheet() = 0;
    virtual void EndJob() = 0;
    virtual void AbortJob() = 0;
    // The drawing surface of the current sheet (device pixels of the printer); valid while a
    // job is printing.
    virtual billora::Canvas* SheetCanvas() = 0;
    virtual double DpiX() const = 0;
    virtual double DpiY() const = 0;
    // The printable part of a sheet in device pixels (the paper less the offsets).
    virtual QSize SheetSize() const = 0;
};
