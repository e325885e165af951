/*
 * Sets up the application object: it names the program, maps the windows' font onto installed
 * faces, and catches exceptions that escape event delivery so they are shown in a message box.
 */
#include "app/application.h"

#include "app/prompt.h"
#include "platform/error.h"

#include <QFont>
#include <QWidget>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace billora::app {
void InstallFontSubstitutes()
{
    // The windows are laid out in pixels for an 8-point sans-serif face of Arial-like widths.
    QFont::insertSubstitutions(u"MS Sans Serif"_s, { u"Liberation Sans"_s, u"Arial"_s, u"DejaVu Sans"_s });
}
} // namespace billora::app

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(u"Billora"_s);
    billora::app::InstallFontSubstitutes();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const billora::Exception& e) {
        billora::app::ShowError(activeWindow(), e.Message());
    } catch (const std::exception& e) {
        billora::app::ShowError(activeWindow(), QString::fromUtf8(e.what()));
    }
    // After an error is shown, the event is reported as handled, so the event loop keeps running.
    return true;
}
