#pragma once
// TRpStandardPreview: the preview window.  It shows the recorder's pages while the report is
// still producing them, with a tool bar (zoom, page turning, go to page, text search, printer
// setup, print, save, load, close), a thumbnail list, the search results and a status bar.
//
// Lifetime: made for one recorder by the preview interface, shown at once, and freed when it
// closes (WA_DeleteOnClose).  Closing tells the recorder's report window (the preview-closed
// message), which cancels a generation still running and lets the report free the recorder;
// the window touches the recorder no more after that.  When the recorder goes first (the run
// failed or the report was discarded) it tells the window, which drops it and closes.
//
// Errors of the commands (a file that cannot be read or written, an export that fails) are
// shown in a message box; the pages shown stay as they were.

#include "preview/rppreviewlayout.h"

#include <QDialog>
#include <QMainWindow>

#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TCustomReport;
class TRpPreview;
class TRpPrinter;

namespace billora::preview {
class ThumbnailModel;
class ThumbnailDelegate;
}

// The text search dialog: the text, "Match Case", Search or Cancel.
class TSearchDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSearchDlg(QWidget* parent = nullptr);

    QLineEdit* EditSearch;
    QCheckBox* CheckCase;
    QPushButton* BSearch;
    QPushButton* BCancel;
    bool Cancelled = true;
};

class TRpStandardPreview : public QMainWindow {
    Q_OBJECT
public:
    explicit TRpStandardPreview(TRpPrinter& printer, QWidget* parent = nullptr);
    ~TRpStandardPreview() override;

    TRpPrinter* Recorder() const { return printer_; }

    // The commands, as the tool bar and the keys run them.
    void ChangePage(int page);
    void GotoPage(); // asks for the page number
    void Search(); // asks for the text
    void RunSearch(const QString& text, bool matchCase);
    void SaveReport(); // asks for the file and the format
    // Saves to `fileName` as filter `filterIndex` of the save dialog (1: the report file).
    void SaveReportTo(const QString& fileName, int filterIndex);
    void LoadReport(); // asks for the file
    void LoadReportFrom(const QString& fileName);

    QAction* ZoomFit;
    QAction* ZoomToWidth;
    QAction* Zoom100;
    QAction* FirstPage;
    QAction* PreviousPage;
    QAction* ToolButton2; // next page
    QAction* LastPage;
    QAction* GotoPageButton;
    QAction* FindButton;
    QAction* PrintSetup;
    QAction* Print;
    QAction* SaveReportAction;
    QAction* LoadReportAction;
    QToolButton* ExitButton;
    QTabWidget* Tabs;
    QWidget* TabThumbs;
    QWidget* TabSearch;
    QTableView* ThumbGrid;
    QGroupBox* SearchGroup;
    QLabel* SearchLabel;
    QListWidget* SearchResultBox;
    TRpPreview* RpPreview;
    QLabel* StatusProgress;
    QLabel* StatusPage;
    QLabel* StatusTitle;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void BuildToolBar();
    void BuildMainArea();
    void ApplyReportSettings(TCustomReport* report);
    void PageAvailable(int pages);
    void ProgressUpdate(int percent);
    void RefreshStatus();
    void UpdateCommands();
    void LayoutThumbnails();
    void ShowMessage(const QString& text);
    void ExportSafely(const QString& fileName, int filterIndex);

    TRpPrinter* printer_;
    billora::preview::ThumbnailModel* thumbModel_;
    billora::preview::ThumbnailDelegate* thumbDelegate_ = nullptr;
    billora::preview::ProgressPanel progress_;
    bool landscape_ = false;
    bool showThumbs_ = true;
    bool showSearch_ = true;
    bool selectingThumb_ = false;
    bool saving_ = false;
    bool closing_ = false;
    billora::preview::ThumbnailLayout thumbLayout_;
    QString reportTitle_;
};
