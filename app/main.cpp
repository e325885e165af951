// Billora: the invoicing program.  It takes no arguments; its database and user guide
// live beside the executable.

#include "app/application.h"
#include "app/frmcustomer.h"
#include "app/frmmain.h"
#include "app/frmproduct.h"
#include "printing/printing.h"
#include "store/adoconnection.h"
#include "store/adotable.h"

#include <QDir>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// For the documentation: with BILLORA_SCREENSHOTS=<folder> in the environment the program
// saves a picture of each page and of two catalog windows there, then ends.
void SaveScreenshots(TfrmMain& frm, const QString& folder)
{
    QDir().mkpath(folder);
    const char16_t* names[] = { u"invoice", u"history", u"defaults", u"template" };
    for (int i = 0; i < frm.PageControl1->count(); ++i) {
        frm.PageControl1->setCurrentIndex(i);
        QCoreApplication::processEvents();
        frm.grab().save(QDir(folder).filePath(QString::fromUtf16(names[i]) + u".png"_s));
    }
    frm.PageControl1->setCurrentIndex(0);
    auto shoot = [&](TfrmCatalog& window, const QString& name) {
        window.OpenOn(frm.connDB);
        window.show();
        QCoreApplication::processEvents();
        window.grab().save(QDir(folder).filePath(name));
    };
    TfrmCustomer customers(&frm);
    customers.SetTitlesFrom(frm.tableSettings);
    shoot(customers, u"customers.png"_s);
    TfrmProduct products(&frm);
    shoot(products, u"products.png"_s);
}

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    billora::printing::InstallPrinting();
    TfrmMain frmMain;
    frmMain.show();
    const QString screenshots = qEnvironmentVariable("BILLORA_SCREENSHOTS");
    if (!screenshots.isEmpty())
        QTimer::singleShot(300, &frmMain, [&] {
            SaveScreenshots(frmMain, screenshots);
            frmMain.close();
        });
    return app.exec();
}
