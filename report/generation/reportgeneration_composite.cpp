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

void TRpCompositeReport::Print()
{
    reports_.clear();
    if (OnAddReports)
        OnAddReports(this);
    if (reports_.isEmpty())
        return;
    auto printer
        = std::make_unique<TRpPrinter>(PrinterSettings.UseStandardprinter, PrinterSettings.MemoryLimit);
    printer->SetDestination(TRpPrinter::ToPrinter);
    RunInto(printer);
}

bool TRpCompositeReport::RunInto(std::unique_ptr<TRpPrinter>& printer)
{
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
    PrinterSettings.Orientation = first->Page().Orientation();
    PrinterSettings.PaperSize = first->Page().PaperSize();

    reports_.clear();
    if (OnAddReports)
        OnAddReports(this);
    if (reports_.isEmpty())
        return false;
    printer->SetPrinterIndex(PrinterSettings.PrinterIndex);
    printer->SetPaperSize(PrinterSettings.PaperSize);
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
    printer->StartDocument();

    // Where the previous report stopped; the first report starts before any page.
    TRpRunPosition position;
    position.CurrentY = billora::RoundToEven(first->Page().NativeLength());
    bool cancelled = false;
    for (qsizetype i = 0; i < reports_.size(); ++i) {
        TCustomReport* report = reports_[i];
        const TRpRunPart part = i == reports_.size() - 1 ? TRpRunPart::Last : TRpRunPart::Continuing;
        std::unique_ptr<TRpPrinter> kept = report->TakePrinter();
        report->SetPrinter(std::move(printer));
        try {
            report->RunPart(part, &position);
        } catch (...) {
            printer = report->TakePrinter();
            report->SetPrinter(std::move(kept));
            throw;
        }
        printer = report->TakePrinter();
        report->SetPrinter(std::move(kept));
        if (report->Cancelled()) {
            cancelled = true;
            break;
        }
        if (OnFinished)
            OnFinished(report);
    }
    if (cancelled) {
        printer->AbortDocument();
        return false;
    }
    printer->EndDocument();
    if (OnFinished)
        OnFinished(this);
    return true;
}
