// billora-previewshots DBFOLDER OUTDIR: previews the first invoice of the database in
// DBFOLDER/invoice_db.mdb and saves pictures of the preview window into OUTDIR: zoomed to fit
// with the thumbnails, to width, at 100 %, with search results, and the save dialog.  Run it
// under a display (xvfb-run) to see the windows as a desktop shows them.
#include "invoice_report/runinvoicereport.h"
#include "preview/rppreview.h"
#include "preview/rppreviewinterface.h"
#include "preview/rpstandardpreview.h"
#include "report/pages/rpprinter.h"
#include "store/adoconnection.h"
#include "store/invoicedb.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

TRpStandardPreview* ShownPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TRpStandardPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

void Settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: billora-previewshots DBFOLDER OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    billora::preview::RegisterPreviewLayer();
    TADOConnection connection;
    connection.SetConnectionString(billora::InvoiceDb::ConnectionString(QString::fromLocal8Bit(argv[1])));
    connection.Open();
    const auto id = billora::InvoiceReport::FindInvoiceByNumber(connection, 1);
    if (!id) {
        std::fprintf(stderr, "no invoice number 1\n");
        return 1;
    }
    auto shoot = [&](QWidget* w, const QString& name) {
        Settle();
        w->grab().save(QDir(out).filePath(name));
    };
    TRpPrinter loaded;
    QTimer script;
    script.setInterval(20);
    QObject::connect(&script, &QTimer::timeout, [&] {
        TRpStandardPreview* w = ShownPreview();
        if (!w || !w->Recorder() || w->Recorder()->Status() != TRpPrinter::Finished)
            return;
        script.stop();
        // The invoice's own preview hides the thumbnails and the search; a report file
        // loaded on its own shows them.
        w->setWindowState(Qt::WindowNoState);
        w->resize(1000, 760);
        w->ZoomFit->trigger();
        shoot(w, u"preview-fit.png"_s);
        w->ZoomToWidth->trigger();
        shoot(w, u"preview-width.png"_s);
        w->Zoom100->trigger();
        shoot(w, u"preview-100.png"_s);
        QTimer::singleShot(300, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shoot(dialog, u"preview-save-dialog.png"_s);
                dialog->close();
            }
        });
        w->SaveReportAction->trigger();
        const QString file = QDir(out).filePath(u"invoice.BRP"_s);
        w->SaveReportTo(file, 1);
        w->close();

        loaded.LoadFromFile(file);
        QFile::remove(file);
        loaded.ShowPreview();
        auto* all = qobject_cast<TRpStandardPreview*>(loaded.PreviewWindow());
        all->setWindowState(Qt::WindowNoState);
        all->resize(1000, 760);
        all->ZoomFit->trigger();
        all->ChangePage(2);
        shoot(all, u"preview-thumbnails.png"_s);
        all->RunSearch(u"week 4"_s, false);
        shoot(all, u"preview-search.png"_s);
        all->close();
    });
    script.start();
    const QString total = billora::InvoiceReport::InvoiceTotalText(connection, *id);
    billora::InvoiceReport::RunInvoiceReport(connection, *id, total, false);
    return 0;
}
