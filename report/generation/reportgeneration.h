#pragma once
// Hooks of report generation towards the windows that sit on top of the headless engine, and
// the small pure pieces of the progress display.
//
// The engine never shows a window itself: the progress window and the print dialog are
// provided by the user-interface layer through the factories below (none set: no progress
// window, print setup leaves the settings as they are).

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TCustomReport;
class TRpPrinter;

// A progress window for one print or export run.  Window() receives the recorder's progress
// messages; Show() is called when the report's ShowProgress is set.
class TRpProgressInterface {
public:
    virtual ~TRpProgressInterface() = default;
    virtual QObject* Window() = 0;
    virtual void Show() = 0;
};

namespace billora {

using ProgressWindowFactory = std::function<std::unique_ptr<TRpProgressInterface>(TRpPrinter& printer)>;
void SetProgressWindowFactory(ProgressWindowFactory factory);

// The print setup the preview calls before printing (the report's ShowPrintDialog).
using PrintDialogRoutine = std::function<void(TCustomReport& report)>;
void SetPrintDialogRoutine(PrintDialogRoutine routine);

// The progress window moves only on multiples of 5; for those, the text of its Info label:
// the value, "% " and " Completed" (40 -> "40%  Completed").  Empty otherwise.
QString ProgressInfoText(int value);

} // namespace billora
