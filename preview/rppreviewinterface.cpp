/*
 * Opens the standard preview window for a recorder, either returning at once or waiting until it
 * has closed, and installs the preview class and the progress-window factory that the report
 * engine uses.
 */
#include "preview/rppreviewinterface.h"

#include "preview/rpprogressform.h"
#include "preview/rpstandardpreview.h"
#include "report/generation/reportgeneration.h"

#include <QEventLoop>
#include <QPointer>

QObject* TRpStandardPreviewInterface::ShowPreviewWindow(TRpPrinter& printer)
{
    auto* window = new TRpStandardPreview(printer);
    window->show();
    return window;
}

QObject* TRpStandardPreviewInterface::ShowPreviewModal(TRpPrinter& printer)
{
    // The QPointer becomes null once the window is destroyed, which happens when it closes because
    // the window deletes itself on close.
    QPointer<TRpStandardPreview> window = new TRpStandardPreview(printer);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The nested loop runs until the window's destroyed signal, so the call returns only after the
    // window has gone; the return value is then always null.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
    return nullptr;
}

namespace billora::preview {

void RegisterPreviewLayer()
{
    // Both factories make a new object on each call, so every preview and every print or export
    // run gets its own window.
    TRpPrinter::SetPreviewInterfaceClass([] { return std::make_unique<TRpStandardPreviewInterface>(); });
    billora::SetProgressWindowFactory([](TRpPrinter& printer) -> std::unique_ptr<TRpProgressInterface> {
        return std::make_unique<TRpProgressForm>(printer);
    });
}

} // namespace billora::preview
