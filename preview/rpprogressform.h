#pragma once
// TRpProgressForm: the small window that shows how far a print or export run has got, with a
// Cancel button that asks the recorder to stop.  The report engine creates one per run through
// the factory RegisterPreviewLayer installs, and frees it when the run ends.
//
// The recorder is borrowed and must outlive the window (the engine frees the window first or
// lets no message run in between).

#include "report/generation/reportgeneration.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TRpPrinter;

class TRpProgressForm : public QDialog, public TRpProgressInterface {
    Q_OBJECT
public:
    explicit TRpProgressForm(TRpPrinter& printer, QWidget* parent = nullptr);

    QObject* Window() override { return this; }
    void Show() override { show(); }

    QProgressBar* Gauge;
    QLabel* Info;
    QPushButton* CancelButton;

protected:
    // Progress messages: the bar and the text move on multiples of 5 only.
    void customEvent(QEvent* event) override;

private:
    TRpPrinter& printer_;
};
