/*
 * The main preview window: a page view, a tab with a thumbnail grid and one with search results, a
 * tool bar and a status bar around one borrowed recorder. The window keeps a pointer to that
 * recorder that becomes null when the window closes or when the report announces that the recorder
 * has been freed; the thumbnail delegate holds a reference to the same pointer, so it stops
 * drawing at once. The page view reports new pages and progress through callbacks, which update
 * the status, the grid's row count and which commands are enabled. Saving, loading and searching
 * all read pages through the recorder and show any engine error in a message box.
 */
#include "preview/rpstandardpreview.h"

#include "platform/error.h"
#include "preview/rppreview.h"
#include "preview/rppreviewsearch.h"
#include "report/export/rpexportfilterlibrary.h"
#include "report/model/customreport.h"
#include "report/pages/rpmessages.h"
#include "report/pages/rpprinter.h"

#include <QAbstractTableModel>
#include <QActionGroup>
#include <QApplication>
#include <QCache>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::Literals::StringLiterals;
using namespace billora::preview;

namespace {

// The report whose run fills `printer`, when there is one: the owner of its report window.
TCustomReport* ReportOf(TRpPrinter& printer)
{
    // The report is found as the parent of the recorder's report window; a recorder without one,
    // or one whose parent is not a report, gives null.
    QObject* window = printer.ReportWindow();
    return window ? dynamic_cast<TCustomReport*>(window->parent()) : nullptr;
}

// Tool bar pictures of our own drawing: a magnifier with a mark for the zoom kind.
QIcon ZoomIcon(const QString& mark)
{
    // A transparent 24×24 pixmap matches the tool bar's icon size; the mark is drawn inside the
    // magnifier's lens.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(225, 238, 250));
    p.drawEllipse(QRectF(2, 2, 15, 15));
    p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    QFont font = p.font();
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 60, 140));
    p.drawText(QRectF(2, 2, 15, 15), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

QIcon StandardIcon(QWidget* w, QStyle::StandardPixmap sp, const QString& themeName)
{
    // The desktop theme's icon is used when there is one; otherwise the style's standard icon is
    // used.
    return QIcon::fromTheme(themeName, w->style()->standardIcon(sp));
}

} // namespace

namespace billora::preview {

// One row per recorded page; the delegate draws the pages.
class ThumbnailModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // A flat table: only the invisible root has children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return index.row() + 1;
        return {};
    }
    void SetRows(int rows)
    {
        if (rows == rows_)
            return;
        // Growing inserts only the new rows, so the selection and scroll position are kept while
        // pages stream in; shrinking resets the whole model.
        if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else {
            beginResetModel();
            rows_ = rows;
            endResetModel();
        }
    }

private:
    int rows_ = 0;
};

class ThumbnailDelegate : public QStyledItemDelegate {
public:
    // Both the recorder pointer and the layout are held by reference to the window's members, so a
    // new layout and a recorder that has been nulled take effect without updating the delegate.
    ThumbnailDelegate(TRpPrinter*& printer, const ThumbnailLayout& layout, QObject* parent)
        : QStyledItemDelegate(parent)
        , printer_(printer)
        , layout_(layout)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect cell = option.rect;
        painter->save();
        painter->fillRect(cell, option.palette.base());
        // The selection is drawn inset by 2 pixels in a lightened highlight so that the page
        // picture stays readable.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(cell.adjusted(2, 2, -2, -2), option.palette.highlight().color().lighter(160));
        const QRect target = layout_.PictureRect(cell);
        if (const QPixmap* picture = Thumbnail(index.row() + 1, target.size()))
            painter->drawPixmap(target.topLeft(), *picture);
        const QString number = QString::number(index.row() + 1);
        const QFontMetrics fm(option.font);
        // The page-number label sits in the top-left corner, 6 pixels wider than the text and as
        // tall as the row's text band.
        const QRect label(
            cell.left() + 2, cell.top() + 2, fm.horizontalAdvance(number) + 6, layout_.textHeight);
        painter->fillRect(label, option.palette.button());
        painter->setPen(option.palette.buttonText().color());
        painter->drawText(label, Qt::AlignCenter, number);
        painter->restore();
    }

    // Forgets the drawn thumbnails (another file was loaded, the recorder went).
    void Clear() { cache_.clear(); }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(layout_.columnWidth, layout_.rowHeight);
    }

private:
    // A page is drawn once per thumbnail size: playing a full page of text for every repaint
    // would stall the window while pages stream in.  None while the page is not available.
    const QPixmap* Thumbnail(int page, QSize size) const
    {
        // No thumbnail once the recorder has gone or while the layout has no size.
        if (!printer_ || size.isEmpty())
            return nullptr;
        // The page goes in the upper 32 bits and the width and height in the lower two 16-bit
        // fields; page 3 at 210×272 gives (3<<32)|(210<<16)|272. A resize therefore makes new keys
        // instead of reusing pictures of the wrong size.
        const quint64 key
            = (quint64(page) << 32) | (quint64(size.width()) << 16) | quint64(size.height() & 0xffff);
        if (const QPixmap* cached = cache_.object(key))
            return cached;
        std::unique_ptr<billora::PagePicture> picture;
        try {
            picture = printer_->PageImage(page);
        } catch (const billora::Exception&) {
            return nullptr; // a damaged page of a loaded file: no thumbnail
        }
        // A page that has not been recorded yet gives no picture and is not cached, so it is tried
        // again on the next repaint.
        if (!picture)
            return nullptr;
        auto* pixmap = new QPixmap(size);
        pixmap->fill(Qt::transparent);
        {
            // The painter is scoped so that it ends before the pixmap goes into the cache.
            QPainter p(pixmap);
            PaintPagePicture(p, QRect(QPoint(0, 0), size), picture.get());
        }
        // The cache takes ownership on insert, so the pointer that is returned is fetched back
        // from the cache instead of using the one created here.
        cache_.insert(key, pixmap);
        return cache_.object(key);
    }

    TRpPrinter*& printer_;
    const ThumbnailLayout& layout_;
    // Each insert costs 1, so at most 64 pixmaps are kept and the least recently used ones are
    // dropped.
    mutable QCache<quint64, QPixmap> cache_ { 64 };
};

} // namespace billora::preview

TSearchDlg::TSearchDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , EditSearch(new QLineEdit(this))
    , CheckCase(new QCheckBox(u"Match Case"_s, this))
    , BSearch(new QPushButton(u"Search"_s, this))
    , BCancel(new QPushButton(u"Cancel"_s, this))
{
    setObjectName(u"TSearchDlg"_s);
    setWindowTitle(u"DedezAvodor Preview : Text Search"_s);
    setFixedSize(305, 118);
    auto* label = new QLabel(u"Search for :"_s, this);
    label->setGeometry(8, 12, 80, 16);
    EditSearch->setObjectName(u"ESearch"_s);
    EditSearch->setGeometry(88, 8, 209, 24);
    label->setBuddy(EditSearch);
    CheckCase->setObjectName(u"CheckCase"_s);
    CheckCase->setGeometry(88, 40, 209, 20);
    BSearch->setObjectName(u"BSearch"_s);
    BSearch->setGeometry(136, 80, 75, 27);
    BSearch->setDefault(true);
    BCancel->setObjectName(u"BCancel"_s);
    BCancel->setGeometry(222, 80, 75, 27);
    // Cancelled tells the caller which button ended the dialog; Search reads it after exec instead
    // of reading exec's result.
    connect(BSearch, &QPushButton::clicked, this, [this] {
        Cancelled = false;
        accept();
    });
    connect(BCancel, &QPushButton::clicked, this, [this] {
        Cancelled = true;
        reject();
    });
}

// The member order matters: the tool bar and the main area must exist before the callbacks,
// settings and zoom below use their widgets.
TRpStandardPreview::TRpStandardPreview(TRpPrinter& printer, QWidget* parent)
    : QMainWindow(parent)
    , printer_(&printer)
{
    setObjectName(u"TRpStandardPreview"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Print Preview"_s);
    resize(800, 639);
    BuildToolBar();
    BuildMainArea();

    StatusProgress = new QLabel(u"0%"_s);
    StatusProgress->setObjectName(u"StatusProgress"_s);
    StatusProgress->setFixedWidth(40);
    StatusProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusPage = new QLabel(u"Page"_s);
    StatusPage->setObjectName(u"StatusPage"_s);
    StatusPage->setMinimumWidth(120);
    StatusTitle = new QLabel(u" "_s);
    StatusTitle->setObjectName(u"StatusTitle"_s);
    StatusTitle->setMinimumWidth(50);
    statusBar()->addWidget(StatusProgress);
    statusBar()->addWidget(StatusPage);
    statusBar()->addWidget(StatusTitle, 1);

    // The page view calls back as pages and progress arrive; both route into the window's status
    // and command updates.
    RpPreview->OnPageAvailable = [this](TRpPreview*, int pages) { PageAvailable(pages); };
    RpPreview->OnProgressUpdate = [this](TRpPreview*, int percent) { ProgressUpdate(percent); };

    // A report supplies window size, state, tabs, orientation and title; a recorder with no report
    // opens maximised with both tabs shown according to the defaults of the flags.
    TCustomReport* report = ReportOf(printer);
    if (report) {
        ApplyReportSettings(report);
    } else {
        setWindowState(Qt::WindowMaximized);
    }
    RpPreview->AttachRecorder(&printer);
    if (!printer.Title().isEmpty())
        setWindowTitle(printer.Title());
    // The tab widget is hidden only when neither tab is wanted; a tab that is not wanted is
    // removed, and without search the tool bar's search command goes too.
    Tabs->setVisible(showThumbs_ || showSearch_);
    if (!showThumbs_)
        Tabs->removeTab(Tabs->indexOf(TabThumbs));
    if (!showSearch_) {
        Tabs->removeTab(Tabs->indexOf(TabSearch));
        FindButton->setVisible(false);
    }
    // Without a report the window starts at zoom to fit; any zoom kind other than fit or width
    // shows 100 %.
    const TRpZoomState initial = report ? report->PrevInitialZoom : rpZoomToFit;
    if (initial == rpZoomToFit) {
        RpPreview->ZoomToFit();
        ZoomFit->setChecked(true);
    } else if (initial == rpZoomToWidth) {
        RpPreview->ZoomToWidth();
        ZoomToWidth->setChecked(true);
    } else {
        RpPreview->SetZoom(100);
        Zoom100->setChecked(true);
    }
    // Called with no pages so that the grid, the status and the commands reflect what is already
    // recorded before any callback arrives.
    PageAvailable(0);
    RefreshStatus();
    // A filter on the application sees key presses for every widget before the focused control
    // does; the destructor removes it.
    qApp->installEventFilter(this);
}

TRpStandardPreview::~TRpStandardPreview()
{
    qApp->removeEventFilter(this);
}

void TRpStandardPreview::ApplyReportSettings(TCustomReport* report)
{
    if (report->PrevFormStyle == fsStayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    // The size is applied before the window state, so a maximised or minimised window still
    // restores to the report's size.
    resize(report->PreviewWidth(), report->PreviewHeight());
    if (report->PreviewInitialState == wsMaximized)
        setWindowState(Qt::WindowMaximized);
    else if (report->PreviewInitialState == wsMinimized)
        setWindowState(Qt::WindowMinimized);
    showThumbs_ = report->PrevShowThumbs;
    showSearch_ = report->PrevShowSearch;
    // Landscape swaps the paper sides when the thumbnails are laid out.
    landscape_ = report->Page().Orientation() == poLandscape;
    reportTitle_ = report->ReportTitle;
}

void TRpStandardPreview::BuildToolBar()
{
    QToolBar* bar = addToolBar(u"ToolBar1"_s);
    bar->setObjectName(u"ToolBar1"_s);
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    // Each command gets the same name, tool tip, status tip and trigger connection through this
    // helper, which returns the action for enabling later.
    auto action = [&](const QString& name, const QString& hint, const QIcon& icon, auto handler) {
        QAction* a = bar->addAction(icon, hint);
        a->setObjectName(name);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The three zoom actions form an exclusive group, so checking one unchecks the others.
    auto* zoomGroup = new QActionGroup(this);
    ZoomFit = action(u"ZoomFit"_s, u"Zoom to fit"_s, ZoomIcon(u"[ ]"_s), [this] { RpPreview->ZoomToFit(); });
    ZoomToWidth = action(
        u"ZoomToWidth"_s, u"Zoom to width"_s, ZoomIcon(u"<>"_s), [this] { RpPreview->ZoomToWidth(); });
    Zoom100 = action(u"Zoom100"_s, u"100%"_s, ZoomIcon(u"1:1"_s), [this] { RpPreview->SetZoom(100); });
    for (QAction* a : { ZoomFit, ZoomToWidth, Zoom100 }) {
        a->setCheckable(true);
        zoomGroup->addAction(a);
    }
    bar->addSeparator();
    FirstPage = action(u"FirstPage"_s, u"First page"_s,
        StandardIcon(this, QStyle::SP_MediaSkipBackward, u"go-first"_s), [this] { ChangePage(1); });
    PreviousPage = action(u"PreviousPage"_s, u"Previous page"_s,
        StandardIcon(this, QStyle::SP_ArrowLeft, u"go-previous"_s),
        [this] { ChangePage(RpPreview->PageNumber() - 1); });
    ToolButton2
        = action(u"ToolButton2"_s, u"Next page"_s, StandardIcon(this, QStyle::SP_ArrowRight, u"go-next"_s),
            [this] { ChangePage(RpPreview->PageNumber() + 1); });
    LastPage
        = action(u"LastPage"_s, u"Last page"_s, StandardIcon(this, QStyle::SP_MediaSkipForward, u"go-last"_s),
            [this] { ChangePage(printer_ ? printer_->PageCount() : 1); });
    bar->addSeparator();
    GotoPageButton = action(u"GotoPageButton"_s, u"Go to page"_s,
        StandardIcon(this, QStyle::SP_FileDialogDetailedView, u"go-jump"_s), [this] { GotoPage(); });
    FindButton = action(u"FindButton"_s, u"Search for text"_s,
        StandardIcon(this, QStyle::SP_FileDialogContentsView, u"edit-find"_s), [this] { Search(); });
    bar->addSeparator();
    PrintSetup = action(u"PrintSetup"_s, u"Printer setup"_s,
        StandardIcon(this, QStyle::SP_ComputerIcon, u"document-properties"_s), [this] {
            if (printer_ && printer_->OnPrintSetup)
                printer_->OnPrintSetup();
        });
    Print = action(
        u"Print"_s, u"Print"_s, StandardIcon(this, QStyle::SP_DriveFDIcon, u"document-print"_s), [this] {
            if (!printer_)
                return;
            try {
                printer_->PrintPages();
            } catch (const billora::Exception& e) {
                ShowMessage(e.Message());
            }
        });
    bar->addSeparator();
    SaveReportAction = action(u"SaveReport"_s, u"Save Report"_s,
        StandardIcon(this, QStyle::SP_DialogSaveButton, u"document-save"_s), [this] { SaveReport(); });
    LoadReportAction = action(u"LoadReport"_s, u"Load Report"_s,
        StandardIcon(this, QStyle::SP_DialogOpenButton, u"document-open"_s), [this] { LoadReport(); });
    bar->addSeparator();
    ExitButton = new QToolButton(bar);
    ExitButton->setObjectName(u"ExitButton"_s);
    ExitButton->setText(u"&Close"_s);
    ExitButton->setToolTip(u"Close preview"_s);
    ExitButton->setAutoRaise(true);
    bar->addWidget(ExitButton);
    connect(ExitButton, &QToolButton::clicked, this, &QWidget::close);
    // Printing and printer setup stay disabled until UpdateCommands sees a finished run.
    PrintSetup->setEnabled(false);
    Print->setEnabled(false);
}

void TRpStandardPreview::BuildMainArea()
{
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    Tabs = new QTabWidget(central);
    Tabs->setObjectName(u"Tabs"_s);
    Tabs->setFixedWidth(230);

    TabThumbs = new QWidget;
    TabThumbs->setObjectName(u"TabThumbs"_s);
    auto* thumbLayout = new QVBoxLayout(TabThumbs);
    thumbLayout->setContentsMargins(0, 0, 0, 0);
    ThumbGrid = new QTableView(TabThumbs);
    ThumbGrid->setObjectName(u"ThumbGrid"_s);
    thumbModel_ = new ThumbnailModel(this);
    ThumbGrid->setModel(thumbModel_);
    ThumbGrid->horizontalHeader()->hide();
    ThumbGrid->verticalHeader()->hide();
    ThumbGrid->setShowGrid(false);
    ThumbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ThumbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ThumbGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThumbGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ThumbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ThumbGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    thumbLayout->addWidget(ThumbGrid);
    // The delegate receives the printer_ member itself, not its value, and the thumbLayout_ member
    // that LayoutThumbnails rewrites.
    thumbDelegate_ = new ThumbnailDelegate(printer_, thumbLayout_, ThumbGrid);
    ThumbGrid->setItemDelegate(thumbDelegate_);
    connect(ThumbGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            // selectingThumb_ is set while ChangePage selects a row itself, so that selection does
            // not call ChangePage a second time.
            if (!selectingThumb_ && current.isValid())
                ChangePage(current.row() + 1);
        });
    // Resizes of the grid are caught in eventFilter to lay the thumbnails out again.
    ThumbGrid->installEventFilter(this);
    Tabs->addTab(TabThumbs, u"Thumbnails"_s);

    TabSearch = new QWidget;
    TabSearch->setObjectName(u"TabSearch"_s);
    auto* searchLayout = new QVBoxLayout(TabSearch);
    SearchGroup = new QGroupBox(u"Search text"_s, TabSearch);
    SearchGroup->setObjectName(u"GroupBox1"_s);
    auto* groupLayout = new QVBoxLayout(SearchGroup);
    SearchLabel = new QLabel(SearchGroup);
    SearchLabel->setObjectName(u"LSearchText"_s);
    groupLayout->addWidget(SearchLabel);
    searchLayout->addWidget(SearchGroup);
    SearchResultBox = new QListWidget(TabSearch);
    SearchResultBox->setObjectName(u"SearchResultBox"_s);
    SearchResultBox->setEnabled(false);
    searchLayout->addWidget(SearchResultBox, 1);
    Tabs->addTab(TabSearch, u"Search result"_s);

    RpPreview = new TRpPreview(central);
    layout->addWidget(Tabs);
    layout->addWidget(RpPreview, 1);
    setCentralWidget(central);
}

void TRpStandardPreview::LayoutThumbnails()
{
    // The layout takes 4 off the width it is given, so adding 4 makes the column exactly as wide
    // as the viewport.
    const int gridWidth = ThumbGrid->viewport()->width() + 4;
    const double paperWidth = printer_ ? printer_->PaperWidth() : PlaceholderPageWidth;
    const double paperLength = printer_ ? printer_->PaperLength() : PlaceholderPageHeight;
    thumbLayout_ = billora::preview::LayoutThumbnails(
        gridWidth, paperWidth, paperLength, landscape_, QFontMetrics(ThumbGrid->font()).height());
    ThumbGrid->setColumnWidth(0, thumbLayout_.columnWidth);
    // Row height is kept at 1 or more, since a zero section size would collapse the grid.
    ThumbGrid->verticalHeader()->setDefaultSectionSize(std::max(1, thumbLayout_.rowHeight));
    ThumbGrid->viewport()->update();
}

void TRpStandardPreview::ChangePage(int page)
{
    RpPreview->SetPageNumber(page);
    RefreshStatus();
    // The thumbnail row is selected only when that page already has a row; a page beyond the
    // recorded rows only moves the page view.
    if (printer_ && page >= 1 && page <= thumbModel_->rowCount()) {
        selectingThumb_ = true;
        ThumbGrid->selectRow(page - 1);
        selectingThumb_ = false;
    }
}

void TRpStandardPreview::RefreshStatus()
{
    const int count = printer_ ? printer_->PageCount() : 0;
    StatusPage->setText(u"Page"_s + u' ' + QString::number(RpPreview->PageNumber()) + u' ' + u"of"_s + u' '
        + QString::number(count));
    // An empty title shows a space so that the status panel keeps its height.
    StatusTitle->setText(reportTitle_.isEmpty() ? u" "_s : reportTitle_);
}

void TRpStandardPreview::UpdateCommands()
{
    const bool finished = printer_ && printer_->Status() == TRpPrinter::Finished;
    const bool busy = printer_ && printer_->Status() == TRpPrinter::Busy;
    // Printer setup also needs a setup handler; printing also needs a printer to be available.
    PrintSetup->setEnabled(finished && bool(printer_->OnPrintSetup));
    Print->setEnabled(finished && printer_->PrinterAvailable());
    // Saving and loading wait for the run: the recorded pages are complete only then, and a
    // load must not pull the stream from under a run still writing it.
    SaveReportAction->setEnabled(printer_ && !busy);
    LoadReportAction->setEnabled(printer_ && !busy);
}

// The count passed by the page view is not used; the row count comes from the recorder's page
// list.
void TRpStandardPreview::PageAvailable(int)
{
    RefreshStatus();
    if (printer_)
        thumbModel_->SetRows(printer_->PageList().PageCount());
    // A run that reported no progress (a report without a master cursor) still ends at 100 %.
    if (printer_ && printer_->Status() == TRpPrinter::Finished)
        ProgressUpdate(100);
    UpdateCommands();
}

void TRpStandardPreview::ProgressUpdate(int percent)
{
    if (const std::optional<QString> text = progress_.Update(percent))
        StatusProgress->setText(*text);
}

void TRpStandardPreview::GotoPage()
{
    if (!printer_)
        return;
    const QString current = QString::number(RpPreview->PageNumber());
    QInputDialog box(this);
    box.setObjectName(u"GotoPageBox"_s);
    box.setWindowTitle(u"Select a page from 1 to %1"_s.arg(printer_->PageCount()));
    box.setLabelText(u"Go to page >>"_s);
    box.setTextValue(current);
    // As an input box: cancelling answers the default text, the current page.
    const QString answer = box.exec() == QDialog::Accepted ? box.textValue() : current;
    // While the dialog ran, a freed-recorder message may have cleared printer_, so it is checked
    // again.
    if (!printer_)
        return;
    ChangePage(PageFromAnswer(answer, printer_->PageCount()));
}

void TRpStandardPreview::Search()
{
    TSearchDlg dialog(this);
    dialog.exec();
    if (dialog.Cancelled)
        return;
    RunSearch(dialog.EditSearch->text(), dialog.CheckCase->isChecked());
}

void TRpStandardPreview::RunSearch(const QString& text, bool matchCase)
{
    SearchResultBox->setEnabled(true);
    SearchResultBox->clear();
    SearchLabel->setText(text);
    QList<int> found;
    if (printer_) {
        try {
            // An exception from a page read ends the search; the message is shown and the list
            // then says nothing matched.
            found = SearchPages(
                printer_->PageCount(), [this](int n) { return printer_->PageImage(n); }, text, matchCase);
        } catch (const billora::Exception& e) {
            ShowMessage(e.Message());
        }
    }
    for (int page : found)
        SearchResultBox->addItem(u"Page "_s + QString::number(page));
    // The "No matching text" line is disabled with the list so that it cannot be picked like a
    // page.
    if (found.isEmpty()) {
        SearchResultBox->addItem(u"No matching text"_s);
        SearchResultBox->setEnabled(false);
    }
    if (showSearch_)
        Tabs->setCurrentWidget(TabSearch);
}

void TRpStandardPreview::SaveReport()
{
    if (!printer_)
        return;
    const QString filter = ExportFilterLibrary().SaveDialogFilter();
    const QStringList names = DialogNameFilters(filter);
    QFileDialog dialog(this, u"Save report"_s);
    dialog.setObjectName(u"SaveDialog"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(names);
    dialog.setDefaultSuffix(TRpExportFilterLibrary::ReportFileExtension);
    // The default extension follows the chosen format, so "invoice" saved as PDF is invoice.PDF.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
        const QString ext = DialogFilterExtension(filter, int(names.indexOf(chosen)));
        dialog.setDefaultSuffix(ext.isEmpty() ? TRpExportFilterLibrary::ReportFileExtension : ext);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Filter indexes are 1-based, and a name filter that is not found gives 0; both 0 and 1 save
    // the recorder's own format.
    SaveReportTo(dialog.selectedFiles().constFirst(), int(names.indexOf(dialog.selectedNameFilter())) + 1);
}

void TRpStandardPreview::SaveReportTo(const QString& fileName, int filterIndex)
{
    // saving_ stops a second save while one is running and makes closeEvent refuse to close.
    if (!printer_ || saving_)
        return;
    // The recorder is finished a moment before its run has returned; an export started then
    // would find the report still running and write nothing.
    if (const TCustomReport* report = ReportOf(*printer_); report && report->Running())
        return;
    saving_ = true;
    // The guard clears saving_ on every exit, including exceptions.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done { saving_ };
    try {
        // Indexes 0 and 1 write the recorded pages directly; any other index runs the report again
        // through an export filter.
        if (filterIndex <= 1)
            printer_->SaveToFile(fileName);
        else
            ExportSafely(fileName, filterIndex);
    } catch (const billora::Exception& e) {
        ShowMessage(e.Message());
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

// The filter writes into a fresh folder beside the target, under the target's own name (a
// writer may put further files beside its document, named after it); only a finished export
// is moved into place, each file replacing its namesake at once.  A failed or cancelled export
// leaves the folder's previous files as they were.
void TRpStandardPreview::ExportSafely(const QString& fileName, int filterIndex)
{
    if (!printer_->OnExport)
        return; // pages loaded from a file: there is no report to run again
    const QFileInfo target(fileName);
    QTemporaryDir scratch(target.absoluteDir().filePath(u".billora-save-XXXXXX"_s));
    // The temporary folder is created in the target's own folder so that the rename below stays on
    // one file system.
    if (!scratch.isValid())
        throw EInOutError(u"Cannot create file \"%1\": %2"_s.arg(fileName, scratch.errorString()));
    const QString temporary = QDir(scratch.path()).filePath(target.fileName());
    // The lambda captures the recorder pointer by value, so the export does not read printer_
    // while it runs.
    TRpPrinter* printer = printer_;
    ExportThroughLibrary(ExportFilterLibrary(), filterIndex, temporary,
        [printer](TRpExportFilter* filter) { printer->OnExport(*filter); });
    const QDir from(scratch.path());
    // Hidden files are moved as well, since a writer may create them beside its document; each
    // rename replaces an existing file of the same name.
    for (const QFileInfo& made : from.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString dest = target.absoluteDir().filePath(made.fileName());
        if (std::rename(
                QFile::encodeName(made.absoluteFilePath()).constData(), QFile::encodeName(dest).constData())
            != 0)
            throw EInOutError(
                u"Cannot create file \"%1\": %2"_s.arg(dest, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

void TRpStandardPreview::LoadReport()
{
    const QString ext = TRpExportFilterLibrary::ReportFileExtension;
    // DialogNameFilters removes this parenthesised part and rebuilds it from the pattern part,
    // adding the lower-case form.
    const QString filter = u"DedezAvodor file"_s + u" (*."_s + ext + u")|*."_s + ext;
    QFileDialog dialog(this, u"Load report"_s);
    dialog.setObjectName(u"LoadDialog"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(DialogNameFilters(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadReportFrom(dialog.selectedFiles().constFirst());
}

void TRpStandardPreview::LoadReportFrom(const QString& fileName)
{
    // Loading is refused while a run is still recording into the recorder.
    if (!printer_ || printer_->Status() == TRpPrinter::Busy)
        return;
    if (!QFileInfo(fileName).isFile()) {
        ShowMessage(u"File does not exist"_s);
        return;
    }
    // Read the file once on the side first: the recorder empties itself before it reads, and
    // a file that cannot be read must leave the pages shown as they were.
    try {
        // The probe is a separate recorder that is destroyed at the end of the block; only the
        // file's readability is tested.
        TRpPrinter probe;
        probe.LoadFromFile(fileName);
    } catch (const billora::Exception& e) {
        ShowMessage(e.Message());
        return;
    }
    try {
        printer_->LoadFromFile(fileName);
    } catch (const billora::Exception& e) {
        ShowMessage(e.Message());
    }
    // After a load the window title panel shows the file name, and the cached thumbnails and rows
    // are cleared before PageAvailable sets the new count.
    reportTitle_ = fileName;
    thumbDelegate_->Clear();
    thumbModel_->SetRows(0);
    RpPreview->ShowLoadedPage();
    PageAvailable(1);
    ChangePage(1);
    // Loaded pages have no report behind them, so printer setup stays off and printing depends
    // only on a printer being available.
    PrintSetup->setEnabled(false);
    Print->setEnabled(printer_ && printer_->PrinterAvailable());
}

void TRpStandardPreview::ShowMessage(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.setObjectName(u"PreviewMessage"_s);
    box.exec();
}

bool TRpStandardPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed, so the grid still handles it itself.
    if (watched == ThumbGrid && event->type() == QEvent::Resize) {
        LayoutThumbnails();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // The window sees its keys first, whichever of its controls has the focus; dialogs it
    // opened keep theirs.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys are taken only for widgets in this window and only while no modal dialog is open.
    if (!widget || widget->window() != this || QApplication::activeModalWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const PageMove move = PageMoveForKey(key->key(), key->modifiers());
    if (move == PageMove::None)
        return false;
    if (move == PageMove::Close)
        close();
    else if (printer_)
        ChangePage(PageAfterMove(move, RpPreview->PageNumber(), printer_->PageCount()));
    // A handled key is consumed so that the focused control does not also act on it.
    return true;
}

void TRpStandardPreview::closeEvent(QCloseEvent* event)
{
    if (saving_) {
        event->ignore(); // an export is running; its progress window cancels it
        return;
    }
    // closing_ stops the freed-recorder message, which may arrive during the send below, from
    // calling close again.
    closing_ = true;
    TRpPrinter* printer = printer_;
    // printer_ is cleared before the report is told, so anything that runs in between no longer
    // sees the recorder.
    printer_ = nullptr;
    if (printer) {
        // The guarded pointer lets the send be skipped if the report window has already been
        // destroyed.
        const QPointer<QObject> reportWindow = printer->ReportWindow();
        RpPreview->AttachRecorder(nullptr);
        // The report cancels a run still going, or frees the recorder now.
        if (reportWindow) {
            TRpMessageEvent closed(RpMessage::PreviewClosed, 0);
            // sendEvent delivers the message synchronously, before the close is accepted.
            QCoreApplication::sendEvent(reportWindow, &closed);
        }
    }
    event->accept();
}

void TRpStandardPreview::customEvent(QEvent* event)
{
    if (event->type() != RpMessage::RecorderFreed)
        return;
    // The recorder is no longer valid: the page view, the thumbnail cache and the rows all drop it
    // before the window closes itself, unless it is already closing.
    printer_ = nullptr;
    RpPreview->ForgetRecorder();
    thumbDelegate_->Clear();
    thumbModel_->SetRows(0);
    if (!closing_)
        close();
}
