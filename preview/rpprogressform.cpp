/*
 * The progress dialog of a print or export run: a fixed-size, always-on-top box with a bar, a
 * percentage label and a Cancel button. The recorder sends it progress messages; it reads the
 * current value back from the recorder and shows it. Cancel does not close the box; it only asks
 * the recorder to stop and leaves ending the run to the engine.
 */
#include "preview/rpprogressform.h"

#include "report/pages/rpmessages.h"
#include "report/pages/rpprinter.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

TRpProgressForm::TRpProgressForm(TRpPrinter& printer, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
    , Gauge(new QProgressBar(this))
    , Info(new QLabel(this))
    , CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
    , printer_(printer)
{
    setObjectName(QStringLiteral("TRpProgressForm"));
    setWindowTitle(QStringLiteral("Printing progress"));
    // The fixed size and the absolute widget geometries below make the layout independent of
    // styles and fonts.
    setFixedSize(149, 97);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setGeometry(16, 18, 114, 16);
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->setTextVisible(false);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setGeometry(0, 44, 145, 13);
    Info->setAlignment(Qt::AlignCenter);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(36, 60, 75, 25);
    // The click only sets a cancel request on the recorder; the run checks it and ends itself.
    connect(CancelButton, &QPushButton::clicked, this, [this] { printer_.RequestCancel(); });
    // Centred on the primary screen's available area; without a screen the dialog stays where Qt
    // places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TRpProgressForm::customEvent(QEvent* event)
{
    if (event->type() != RpMessage::Progress)
        return;
    // The value is read from the recorder at the time the message is handled, not carried in the
    // event, so several queued messages all show the latest value.
    const int value = printer_.ProgressValue();
    const QString text = billora::ProgressInfoText(value);
    // An empty text from ProgressInfoText leaves both the bar and the label unchanged, so they
    // move together.
    if (text.isEmpty())
        return;
    Gauge->setValue(value);
    Info->setText(text);
}
