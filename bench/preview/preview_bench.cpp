// The preview over the "invoice register": a timed run, as the user meets it.
//
// Targets: the first page painted in the preview within 150 ms of "Preview" whatever the
// report's length, no stall of the event loop over 50 ms while pages stream in, peak memory
// under 150 MB.  Usage: bench_preview [ROWS] (100000 by default).  The data set is made once
// per size in the system temp directory by the register script (python3).
//
// Measured: from the call of PreviewReport to the first paint of the page image holding a
// picture; the largest gap between ticks of a 5 ms timer from the window's opening to the end
// of the run (the event loop runs only when generation lets it); the process's peak resident
// memory.
#include "registerreport.h"

#include "preview/rppreview.h"
#include "preview/rppreviewinterface.h"
#include "preview/rpstandardpreview.h"
#include "report/pages/rpprinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Notes the first paint of a page image that holds a picture.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QElapsedTimer& clock)
        : clock_(clock)
    {
    }
    qint64 at = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (at < 0 && event->type() == QEvent::Paint)
            if (auto* image = qobject_cast<TRpPreviewImage*>(watched); image && image->HasPicture())
                at = clock_.nsecsElapsed();
        return false;
    }

private:
    QElapsedTimer& clock_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    billora::preview::RegisterPreviewLayer();

    QObject form;
    TADOConnection connection;
    TReport* report
        = registerbench::RegisterReport(&form, registerbench::OpenRegisterLines(&form, connection, rows));
    report->ReportTitle = u"Invoice register"_s;

    QElapsedTimer clock;
    FirstPaint firstPaint(clock);
    app.installEventFilter(&firstPaint);

    // Ticks of the event loop while the run goes on.
    std::vector<qint64> gaps;
    qint64 lastTick = -1;
    qint64 worstGap = 0;
    qint64 worstGapEnd = 0;
    qint64 finishedAt = -1;
    int pages = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick >= 0) {
            gaps.push_back(now - lastTick);
            if (now - lastTick > worstGap) {
                worstGap = now - lastTick;
                worstGapEnd = now;
            }
        }
        lastTick = now;
        TRpPrinter* printer = report->Printer();
        if (printer && printer->Status() == TRpPrinter::Finished && finishedAt < 0) {
            finishedAt = now;
            pages = printer->PageCount();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<TRpStandardPreview*>(w))
                    preview->close();
        }
    });
    ticker.start();
    clock.start();
    report->PreviewReport();
    ticker.stop();

    std::sort(gaps.begin(), gaps.end());
    const double maxGap = gaps.empty() ? 0 : gaps.back() / 1e6;
    const double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100] / 1e6;
    std::printf("rows %d, pages %d\n", rows, pages);
    std::printf("first page painted   %8.1f ms after Preview (target 150)\n", firstPaint.at / 1e6);
    std::printf("run finished         %8.1f ms\n", finishedAt / 1e6);
    std::printf(
        "event loop gaps      max %.1f ms (ending at %.0f ms), 99th percentile %.1f ms over %zu ticks "
        "(target max 50)\n",
        maxGap, worstGapEnd / 1e6, p99, gaps.size());
    std::printf("peak memory          %8.1f MB (target 150)\n", registerbench::PeakRssKiB() / 1024.0);
    return 0;
}
