/*
 * Keeps one process-wide high-resolution QPrinter and one print target wrapped round it, each made
 * on first need and kept for later calls. InstallPrinting hands the recorder that shared target, a
 * factory of private targets and the print dialog routine; FreeShared runs as a Qt post routine.
 */
#include "printing/printing.h"

#include "printing/rpprintdialog.h"
#include "printing/tqtprinttarget.h"
#include "report/generation/reportgeneration.h"
#include "report/pages/rpprinter.h"

#include <QCoreApplication>
#include <QPrinter>

namespace billora::printing {

namespace {

QPrinter* gShared = nullptr;
TQtPrintTarget* gSharedTarget = nullptr;

// Qt's printers must go before the application object does.
void FreeShared()
{
    // Unregistered first so the recorder holds no pointer to the target deleted next.
    TRpPrinter::SetSharedPrintTarget(nullptr);
    delete gSharedTarget;
    gSharedTarget = nullptr;
    delete gShared;
    gShared = nullptr;
}

} // namespace

QPrinter& SharedPrinter()
{
    if (!gShared) {
        gShared = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(FreeShared);
    }
    return *gShared;
}

void InstallPrinting()
{
    if (!gSharedTarget)
        gSharedTarget = new TQtPrintTarget(SharedPrinter());
    TRpPrinter::SetSharedPrintTarget(gSharedTarget);
    TRpPrinter::SetPrintTargetFactory([] { return std::make_unique<TQtPrintTarget>(); });
    SetPrintDialogRoutine([](TCustomReport& report) { ShowPrintDialog(report); });
}

} // namespace billora::printing
