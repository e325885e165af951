#pragma once
// TQtPrintTarget: the recorder's printer (TRpPrintTarget) on a Qt printer, CUPS underneath.
//
// A job paints through a QPainter on the QPrinter; device pixels are the printer's at its
// resolution, with pixel 0 at the first printable point (the offsets say where that lies on
// the paper).  Qt spools the job and hands it to the printing system when it ends.
//
// Ownership: a target made by the factory owns its QPrinter; the process-wide shared target
// works on SharedPrinter(), which the print dialog also uses.  GUI thread only; needs a
// QGuiApplication.  Failures: StartJob, NewSheet and EndJob throw EInOutError naming the
// printer when Qt refuses the job, a sheet or the hand-over.

#include "report/pages/rpprinttarget.h"

#include <QPainter>
#include <QPrinter>
#include <memory>

namespace billora {
class PainterCanvas;
}

class TQtPrintTarget final : public TRpPrintTarget {
public:
    // A target on its own printer (the default one), or on `printer` (borrowed).
    TQtPrintTarget();
    explicit TQtPrintTarget(QPrinter& printer);
    ~TQtPrintTarget() override;

    int PrinterCount() const override;
    // Selects the printer of settings.PrinterIndex (reloading the driver's settings when the
    // printer changes), then reads it: resolution, settings block, offsets, sheet, papers.
    void ReadSettings(TPrinterSettings& settings) override;
    void ApplySettings(TPrinterSettings& settings) override;
    bool Printing() const override;
    void StartJob(const QString& title) override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;
    billora::Canvas* SheetCanvas() override;
    double DpiX() const override;
    double DpiY() const override;
    QSize SheetSize() const override;

    QPrinter& Printer() { return *printer_; }

private:
    void SelectPrinter(int index);

    std::unique_ptr<QPrinter> ownPrinter_;
    QPrinter* printer_;
    QPainter painter_;
    std::unique_ptr<billora::PainterCanvas> canvas_;
};
