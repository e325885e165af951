/*
 * Runs a list of reports that OnAddReports supplies into one recorder, as a single document. Print
 * builds a recorder from PrinterSettings, aims it at the printer and hands it to RunInto. RunInto
 * configures the recorder from the first report's paper and the composite's settings, then starts
 * the document. It lends the recorder to each report in turn with one shared run position, so each
 * part continues where the previous one stopped. Each report's own recorder is taken out and put
 * back around its part, also when the part throws.
 */
#include "report/generation/reportgeneration_composite.h"

#include "platform/units.h"
#include "report/model/customreport.h"
#include "report/model/report.h"
#include "report/pages/rpprinter.h"

TRpCompositeReport::TRpCompositeReport(QObject* owner)
    : QObject(owner)
{
}

TRpCompositeReport::~TRpCompositeReport() = default;

// RunInto's result is ignored here. The recorder is released when Print returns, after the
// document has been ended or aborted.
void TRpCompositeReport::Print()
{
    // RunInto raises OnAddReports (twice) and prints nothing for an empty list.
    auto printer
        = std::make_unique<TRpPrinter>(PrinterSettings.UseStandardprinter, PrinterSettings.MemoryLimit);
    printer->SetDestination(TRpPrinter::ToPrinter);
    RunInto(printer);
}

bool TRpCompositeReport::RunInto(std::unique_ptr<TRpPrinter>& printer)
{
    // The list is cleared before each fill, so OnAddReports always adds to an empty list. With no
    // handler or nothing added, the recorder is left untouched and false is returned.
    reports_.clear();
    if (OnAddReports)
        OnAddReports(this);
    if (reports_.isEmpty())
        return false;
    // A temporary report carries the first report's paper for the document.
    TCustomReport* first = reports_.first();
    TReport paper(this);
    paper.Page().SetPaperSize(first->Page().PaperSize());
    paper.Page().SetOrientation(first->Page().Orientation());
    paper.SetPreviewWidth(first->PreviewWidth());
    paper.SetPreviewHeight(first->PreviewHeight());
    // The first report's orientation and paper size overwrite the composite's own settings, so the
    // whole document uses that paper.
    PrinterSettings.Orientation = first->Page().Orientation();
    PrinterSettings.PaperSize = first->Page().PaperSize();

    reports_.clear();
    if (OnAddReports)
        OnAddReports(this);
    if (reports_.isEmpty())
        return false;
    printer->SetPrinterIndex(PrinterSettings.PrinterIndex);
    printer->SetPaperSize(PrinterSettings.PaperSize);
    // Only a custom paper size takes explicit dimensions: the first report's native width and
    // length, rounded with ties to even (2970.5 becomes 2970).
    if (PrinterSettings.PaperSize == TRpPaperSize::Custom) {
        printer->SetPaperWidth(billora::RoundToEven(first->Page().NativeWidth()));
        printer->SetPaperLength(billora::RoundToEven(first->Page().NativeLength()));
    }
    printer->SetOrientation(PrinterSettings.Orientation);
    printer->SetCopies(PrinterSettings.Copies);
    printer->SetOutputBin(int(PrinterSettings.OutputBin));
    printer->SetFirstPage(PrinterSettings.FirstPage);
    printer->SetLastPage(PrinterSettings.LastPage);
    printer->SetTitle(ReportTitle);
    printer->SetDuplex(PrinterSettings.Duplex);
    printer->SetCollate(PrinterSettings.Collate);
    printer->SetPrintQuality(PrinterSettings.PrintQuality);
    printer->SetColorOption(PrinterSettings.ColorOption);
    printer->SetCompression(Options.Contains(TRpReportOption::Compression));
    printer->SetPrintMetaFile(PrinterSettings.PrintMetaFile);
    printer->SetUseCustomBinCode(PrinterSettings.UseCustomBinCode);
    printer->SetCustomBinCode(PrinterSettings.CustomBinCode);
    printer->SetUseCustomPaperCode(PrinterSettings.UseCustomPaperCode);
    printer->SetCustomPaperCode(PrinterSettings.CustomPaperCode);
    printer->SetExtendedDuplex(PrinterSettings.ExtendedDuplex);
    // Every setting is applied before StartDocument opens the document.
    printer->StartDocument();

    // Where the previous report stopped; the first report starts before any page.
    TRpRunPosition position;
    position.CurrentY = billora::RoundToEven(first->Page().NativeLength());
    bool cancelled = false;
    for (qsizetype i = 0; i < reports_.size(); ++i) {
        TCustomReport* report = reports_[i];
        // With three reports, indices 0 and 1 run as Continuing and index 2 runs as Last.
        const TRpRunPart part = i == reports_.size() - 1 ? TRpRunPart::Last : TRpRunPart::Continuing;
        // The composite's recorder is lent to the report for its part. The report's own recorder
        // waits in kept and is restored afterwards, so the report is left as it was found.
        std::unique_ptr<TRpPrinter> kept = report->TakePrinter();
        report->SetPrinter(std::move(printer));
        try {
            report->RunPart(part, &position);
        } catch (...) {
            // On an exception the recorder is reclaimed and the report's own is restored before
            // rethrowing, so the caller still gets the recorder back in printer.
            printer = report->TakePrinter();
            report->SetPrinter(std::move(kept));
            // The document is abandoned: the print job never reaches the printer.
            if (printer->Status() == TRpPrinter::Busy)
                printer->AbortDocument();
            throw;
        }
        printer = report->TakePrinter();
        report->SetPrinter(std::move(kept));
        // Cancelled from the preview (the report) or the progress window (the recorder): the
        // reports that follow do not print either.
        if (report->Cancelled() || printer->Cancelled()) {
            cancelled = true;
            break;
        }
        // This is raised only after the cancel check, so a cancelled report gets no OnFinished of
        // its own.
        if (OnFinished)
            OnFinished(report);
    }
    if (cancelled) {
        if (printer->Status() == TRpPrinter::Busy)
            printer->AbortDocument();
    } else {
        printer->EndDocument();
    }
    if (OnFinished)
        OnFinished(this);
    // True only when every report ran without a cancel. The final OnFinished with the composite is
    // raised in both cases.
    return !cancelled;
}
