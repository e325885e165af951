#pragma once
// The preview layer as the report engine reaches it.
//
// TRpStandardPreviewInterface opens a TRpStandardPreview for a recorder, without waiting or
// modally.  RegisterPreviewLayer makes it the program's preview class and the progress window
// TRpProgressForm the window of print and export runs; the program calls it once at start,
// before the first report runs.

#include "report/pages/rpprinter.h"

class TRpStandardPreview;

class TRpStandardPreviewInterface : public TRpPreviewInterface {
public:
    // Shows the window and returns at once; the window frees itself when closed.
    QObject* ShowPreviewWindow(TRpPrinter& printer) override;
    // Shows the window and returns when it has closed (none is returned then).
    QObject* ShowPreviewModal(TRpPrinter& printer);
};

namespace billora::preview {
void RegisterPreviewLayer();
} // namespace billora::preview
