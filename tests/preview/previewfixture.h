#pragma once
// Recorders with known pages, the preview window opened on them the way the engine opens it,
// the preview shown by a real report run, and a hand for the modal dialogs the preview asks
// with.
#include "platform/canvas.h"
#include "preview/rppreview.h"
#include "preview/rppreviewinterface.h"
#include "preview/rpstandardpreview.h"
#include "report/model/customreport.h"
#include "report/pages/rpprinter.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace previewtest {

using namespace Qt::Literals::StringLiterals;

// A finished recording: one page per entry, each line of text one text record.
inline std::unique_ptr<TRpPrinter> Recorded(const QList<QStringList>& pages)
{
    auto printer = std::make_unique<TRpPrinter>();
    printer->SetDestination(TRpPrinter::ToPages);
    printer->StartDocument();
    for (const QStringList& lines : pages) {
        printer->NewPage();
        int y = 40;
        for (const QString& line : lines)
            printer->PageCanvas()->TextOut(40, y += 30, line);
        printer->PageCanvas()->Rectangle(QRect(20, 20, 200, 100));
    }
    printer->EndDocument();
    return printer;
}

// Opens the preview on `printer` through the registered preview class, shown and active.
inline TRpStandardPreview* Open(TRpPrinter& printer)
{
    billora::preview::RegisterPreviewLayer();
    printer.ShowPreview();
    auto* window = qobject_cast<TRpStandardPreview*>(printer.PreviewWindow());
    EXPECT_NE(window, nullptr);
    if (!window)
        return nullptr;
    window->activateWindow();
    QApplication::processEvents();
    return window;
}

// The preview window shown on screen, if any.
inline TRpStandardPreview* ShownPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TRpStandardPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Runs `script` on the shown preview once its recorder has finished and the report's run has
// returned, inside the preview's loop.
inline void WhenPreviewFinished(std::function<void(TRpStandardPreview&)> script)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, script] {
        TRpStandardPreview* w = ShownPreview();
        if (!w || !w->Recorder() || w->Recorder()->Status() != TRpPrinter::Finished)
            return;
        // The recorder finishes just before the run returns.
        QObject* reportWindow = w->Recorder()->ReportWindow();
        if (auto* report = reportWindow ? dynamic_cast<TCustomReport*>(reportWindow->parent()) : nullptr;
            report && report->Running())
            return;
        timer->stop();
        timer->deleteLater();
        script(*w);
    });
    timer->start();
}

// Runs `action` on the next modal dialog once it shows.  The watcher returned stops itself
// once it has acted; a caller that expects no dialog deletes it.  Owned by the application so
// one never left waiting outlives it.
inline QPointer<QTimer> WhenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
    return timer;
}

// Chooses `path` in a file dialog and accepts it.  The dialog reads its folder in the
// background and may take its time to accept, so this tries until it closes.
inline void ChooseFile(QFileDialog* dialog, const QString& path, int filterEntry = -1)
{
    if (filterEntry >= 0)
        dialog->selectNameFilter(dialog->nameFilters().value(filterEntry));
    QPointer<QFileDialog> guard(dialog);
    auto* timer = new QTimer(dialog); // goes with the dialog when that accepts at once
    timer->setInterval(20);
    auto attempt = [guard, path, timer] {
        if (!guard || !guard->isVisible()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        // As the user does it: the whole path typed into the name box, then Return.
        auto* name = guard->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        name->setFocus();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    };
    QObject::connect(timer, &QTimer::timeout, attempt);
    timer->start();
    attempt();
}

// Lets windows closed with WA_DeleteOnClose go.
inline void FlushDeletes()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline int PreviewWindowsOpen()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<TRpStandardPreview*>(w) != nullptr;
    return n;
}

} // namespace previewtest
