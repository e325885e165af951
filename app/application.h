#pragma once
// The program's application object: the user-interface loop that shows every error raised
// by a command in a message box and keeps the window usable.

#include <QApplication>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // Handlers are wrapped with billora::app::Protect; this is the net for any exception that
    // still escapes an event handler, so the program shows it instead of ending.
    bool notify(QObject* receiver, QEvent* event) override;
};

namespace billora::app {
// The fonts the windows name ("MS Sans Serif") mapped onto the installed ones; called once by
// the application object and by window tests that run without it.
void InstallFontSubstitutes();
} // namespace billora::app
