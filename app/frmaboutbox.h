#pragma once
// The about box: a small fixed dialog made for one showing ("A&bout" in the "&Help" menu).

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget* parent = nullptr);

    QLabel* lblVersion() const { return lblVersion_; }
    QPushButton* btnOK() const { return btnOK_; }

private:
    QLabel* lblVersion_;
    QPushButton* btnOK_;
};
