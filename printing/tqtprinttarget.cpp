/*
 * Drives a QPrinter as the recorder's print target. ReadSettings and ApplySettings pass settings
 * through the driver block with ReadBlock and WriteBlock, then read the device. StartJob opens
 * painter_ on the printer and wraps it in a PainterCanvas; NewSheet adds pages, and EndJob or
 * AbortJob close the job. The canvas refers to painter_, so every path that ends the painter
 * resets canvas_ first. Whether a job is running is known only from painter_.isActive().
 */
#include "printing/tqtprinttarget.h"

#include "platform/error.h"
#include "platform/paintercanvas.h"
#include "printing/qtprinter.h"

#include <QCoreApplication>
#include <QPrinterInfo>

using namespace Qt::Literals::StringLiterals;

// ownPrinter_ is declared before printer_, so it already exists when printer_ takes its address.
TQtPrintTarget::TQtPrintTarget()
    : ownPrinter_(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , printer_(ownPrinter_.get())
{
}

// The printer is borrowed: ownPrinter_ stays empty and the caller keeps the printer alive.
TQtPrintTarget::TQtPrintTarget(QPrinter& printer)
    : printer_(&printer)
{
}

// A job still open at destruction is aborted rather than handed to the printer, and its canvas is
// dropped before the painter ends.
TQtPrintTarget::~TQtPrintTarget()
{
    if (painter_.isActive()) {
        canvas_.reset();
        printer_->abort();
        painter_.end();
    }
}

int TQtPrintTarget::PrinterCount() const
{
    return int(billora::printing::PrinterNames().size());
}

void TQtPrintTarget::SelectPrinter(int index)
{
    const QString name = billora::printing::PrinterNameOfIndex(index);
    if (!name.isEmpty() && name != printer_->printerName())
        printer_->setPrinterName(name);
}

void TQtPrintTarget::ReadSettings(TPrinterSettings& settings)
{
    // Pending events are processed first, but only when an application object exists.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    SelectPrinter(settings.PrinterIndex);
    // Margins at the printer's unprintable area before anything is measured.
    billora::printing::WriteBlock(*printer_, billora::printing::ReadBlock(*printer_));
    // The block is read again after it is written, so settings get what the printer kept.
    billora::printing::ReadFromBlock(billora::printing::ReadBlock(*printer_), settings);
    billora::printing::ReadDevice(*printer_, settings);
}

void TQtPrintTarget::ApplySettings(TPrinterSettings& settings)
{
    // The report's wishes are applied over the current block, so fields the report does not set
    // keep the driver's values.
    const TRpDriverSettings current = billora::printing::ReadBlock(*printer_);
    billora::printing::WriteBlock(*printer_, billora::printing::ApplyToBlock(current, settings));
    billora::printing::ReadDevice(*printer_, settings);
}

bool TQtPrintTarget::Printing() const
{
    return painter_.isActive();
}

void TQtPrintTarget::StartJob(const QString& title)
{
    printer_->setDocName(title);
    // When begin fails, no canvas is created and Printing() stays false.
    if (!painter_.begin(printer_))
        throw EInOutError(
            u"The printer '%1' could not start the job \"%2\""_s.arg(printer_->printerName(), title));
    // One resolution serves both axes, as DpiX and DpiY return the same value.
    canvas_ = std::make_unique<billora::PainterCanvas>(painter_, DpiX(), DpiY());
}

void TQtPrintTarget::NewSheet()
{
    if (!printer_->newPage())
        throw EInOutError(u"The printer '%1' could not begin a new sheet"_s.arg(printer_->printerName()));
}

void TQtPrintTarget::EndJob()
{
    canvas_.reset();
    // The painter is ended before the state check, so a failed end and an error state both throw
    // after the job is closed.
    const bool ended = painter_.end();
    if (!ended || printer_->printerState() == QPrinter::Error)
        throw EInOutError(u"The job could not be handed to the printer '%1'"_s.arg(printer_->printerName()));
}

void TQtPrintTarget::AbortJob()
{
    canvas_.reset();
    // Without an active job the painter is left untouched.
    printer_->abort();
    if (painter_.isActive())
        painter_.end();
}

billora::Canvas* TQtPrintTarget::SheetCanvas()
{
    return canvas_.get();
}

double TQtPrintTarget::DpiX() const
{
    return printer_->resolution();
}

double TQtPrintTarget::DpiY() const
{
    return printer_->resolution();
}

QSize TQtPrintTarget::SheetSize() const
{
    // This is the printable area in device pixels, which is smaller than the paper.
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).size();
}
