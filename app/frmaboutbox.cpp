/*
 * Builds the fixed-size about dialog by hand: a silver window, a white panel framed by two bevels
 * that shows the program version in grey, and a default OK button that accepts.
 */
#include "app/frmaboutbox.h"

#include "app/placement.h"
#include "app/version.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TfrmAboutBox::TfrmAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmAboutBox"_s);
    setWindowTitle(u"About The Program"_s);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    // The fixed size together with the fixed-size hint below keeps the dialog from being resized.
    setFixedSize(298, 111);
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(silver);
    setAutoFillBackground(true);

    // A lowered outer bevel around a raised inner one, white inside.
    auto* outer = new QFrame(this);
    outer->setObjectName(u"Panel1"_s);
    outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->setLineWidth(1);
    outer->setGeometry(0, 0, 298, 81);
    auto* inner = new QFrame(outer);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setLineWidth(1);
    // The inner frame sits one pixel inside the outer on each side (296 by 79 inside 298 by 81),
    // so both bevel lines show.
    inner->setGeometry(1, 1, 296, 79);
    QPalette white = inner->palette();
    white.setColor(QPalette::Window, Qt::white);
    inner->setPalette(white);
    inner->setAutoFillBackground(true);

    // The version is appended straight onto the label text; adjustSize below then sizes the label
    // to the whole string.
    lblVersion_ = new QLabel(u"Billora Version"_s + billora::app::ProgramVersion(), inner);
    lblVersion_->setObjectName(u"Version"_s);
    QPalette grey = lblVersion_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    lblVersion_->setPalette(grey);
    lblVersion_->move(15, 15); // 16, 16 in the panel, less the bevel
    lblVersion_->adjustSize();

    btnOK_ = new QPushButton(u"OK"_s, this);
    btnOK_->setObjectName(u"OKButton"_s);
    btnOK_->setGeometry(93, 83, 100, 24);
    btnOK_->setDefault(true);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);

    // CenterOnScreen is given the outer size here, 298 by 111 grown by 8 and 27 pixels, as the
    // other windows pass their outer size.
    billora::app::CenterOnScreen(this, QSize(298 + 8, 111 + 27));
}
