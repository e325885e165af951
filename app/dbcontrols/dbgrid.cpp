/*
 * Shows a data set's records as a table and edits them one cell at a time. The nested Link turns
 * the cursor's notices into DataChanged and RowChanged, and it calls UpdateData to collect pending
 * cell text before a post. The nested Model only reads rows for painting. Editing uses a single
 * QLineEdit laid over the current cell, plus an optional ellipsis button, and PlaceOverlays moves
 * both. Each command that may raise an error goes through Run, so a refused value is reported and
 * the grid keeps its state.
 */
#include "app/dbcontrols/dbgrid.h"

#include "app/prompt.h"
#include "store/dataset.h"
#include "store/field.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// ---- the model: a read-only view of the cursor's rows for QTableView's painting ----------

class TDBGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TDBGrid* grid)
        : QAbstractTableModel(grid)
        , grid_(grid)
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // Only the top level has rows. RowCount gives at least one row for an active cursor, even
        // an empty one.
        return parent.isValid() ? 0 : grid_->RowCount();
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : grid_->ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        TDataSet* ds = grid_->DataSet();
        TField* f = grid_->FieldOf(index.column());
        // An empty cursor still has its one blank row, which paints with no text.
        if (!ds || !f || ds->IsEmpty())
            return {};
        // Numbers line up on the right, matching the editor's alignment in OpenEditor.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(dynamic_cast<TNumericField*>(f) ? Qt::AlignRight | Qt::AlignVCenter
                                                                       : Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        // The current record may hold pending values; the others are read as stored.
        if (index.row() == ds->RecNo() - 1)
            return f->DisplayText();
        // RecNo is one-based and rows are zero-based, so with RecNo 3 only row 2 came from the
        // field above. Every other row is read by record position and field index.
        return ds->DisplayTextAt(index.row(), f->Index());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal) {
            if (section < 0 || section >= grid_->ColumnCount())
                return {};
            if (role == Qt::DisplayRole)
                return grid_->Column(section).Title;
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(grid_->Column(section).TitleAlignment);
            return {};
        }
        if (role != Qt::DisplayRole)
            return {};
        TDataSet* ds = grid_->DataSet();
        // The indicator sits on the current row only, and a RecNo below 1 still marks row 0.
        if (!ds || !ds->Active() || section != std::max(ds->RecNo(), 1) - 1)
            return QString();
        // The row indicator: the current record, and how it is being edited.
        switch (ds->State()) {
        case dsInsert:
            return u"*"_s;
        case dsEdit:
            return u"I"_s;
        default:
            return QStringLiteral("\u25B8");
        }
    }
    // Makes the view re-read the row and column counts, because the model reports no inserts or
    // removals of its own.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Repaints every cell and row indicator without changing the counts.
    void Changed()
    {
        if (rowCount({}) > 0 && columnCount({}) > 0)
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
        if (rowCount({}) > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount({}) - 1);
    }
    // Rows out of range, such as -1 when RecNo is 0, are ignored.
    void RowChanged(int row)
    {
        if (row >= 0 && row < rowCount({}) && columnCount({}) > 0)
            emit dataChanged(index(row, 0), index(row, columnCount({}) - 1));
    }

private:
    TDBGrid* grid_;
};

// ---- the link: the cursor's notices --------------------------------------------------------

class TDBGrid::Link : public TDataLink {
public:
    explicit Link(TDBGrid* grid)
        : grid_(grid)
    {
    }

protected:
    // Activation and whole-data changes reset the model. Scrolling and edit-state changes only
    // repaint, unless the row count differs from shownRows_.
    void ActiveChanged() override { grid_->DataChanged(true); }
    void DataSetChanged() override { grid_->DataChanged(true); }
    void DataSetScrolled() override { grid_->DataChanged(false); }
    void RecordChanged(TField* field) override { grid_->RowChanged(field); }
    void EditingChanged() override { grid_->DataChanged(false); }
    void UpdateData() override { grid_->UpdateData(); }

private:
    TDBGrid* grid_;
};

// ---- the grid -----------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent)
    , link_(std::make_unique<Link>(this))
{
    model_ = new Model(this);
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Qt's own editing stays off. The grid opens its overlay editor itself, on F2, typing, a
    // double click or a second click.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab does not move between cells here. It reaches focusNextPrevChild or EditorKey, which
    // write the open cell first.
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionsClickable(false);

    editor_ = new QLineEdit(viewport());
    editor_->setObjectName(u"InplaceEditor"_s);
    editor_->setFrame(false);
    editor_->hide();
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Only the first change to an opened cell enters edit state. Later keystrokes stay in the
        // line edit until the text is written back.
        if (loading_ || editorModified_)
            return;
        const int cursor = editor_->cursorPosition();
        // When the cursor cannot be edited, the error is shown and the typed text is dropped along
        // with the editor.
        if (!EnsureEditing()) {
            HideEditor();
            return;
        }
        // Going into edit state may have shown the record again; keep what was typed.
        if (!EditorMode())
            OpenEditor(nullptr);
        loading_ = true;
        editor_->setText(text);
        editor_->setCursorPosition(cursor);
        loading_ = false;
        editorModified_ = true;
    });

    button_ = new QToolButton(viewport());
    button_->setObjectName(u"EditButton"_s);
    button_->setText(QStringLiteral("\u2026"));
    // The button never takes the focus, so clicking it leaves the editor or grid focused and
    // FocusChanged sees no exit.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->hide();
    connect(button_, &QToolButton::clicked, this, [this] {
        if (OnEditButtonClick)
            Run(OnEditButtonClick);
    });

    // Every focus change in the application is watched. This runs OnEnter and OnExit and writes
    // the open cell when the focus leaves the grid.
    connect(qApp, &QApplication::focusChanged, this, &TDBGrid::FocusChanged);
}

TDBGrid::~TDBGrid()
{
    // QWidget's destructor moves the focus away; the grid part is gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, &TDBGrid::FocusChanged);
}

void TDBGrid::SetDataSource(TDataSource* source)
{
    link_->SetDataSource(source);
    DataChanged(true);
}

TDataSource* TDBGrid::DataSource() const
{
    return link_->DataSource();
}

TDataSet* TDBGrid::DataSet() const
{
    return link_->DataSet();
}

void TDBGrid::AddColumn(
    const QString& fieldName, const QString& title, int width, bool ellipsis, Qt::Alignment titleAlignment)
{
    columns_.push_back({ fieldName, title, width, ellipsis, titleAlignment });
    // Widths are set again for every column after the reset, not only for the new one.
    model_->Reset();
    for (int i = 0; i < ColumnCount(); ++i)
        setColumnWidth(i, columns_[size_t(i)].Width);
    SyncCurrent();
}

void TDBGrid::SetColumnTitle(int i, const QString& title)
{
    columns_.at(size_t(i)).Title = title;
    emit model_->headerDataChanged(Qt::Horizontal, i, i);
}

void TDBGrid::SetSelectedIndex(int column)
{
    if (column < 0 || column >= ColumnCount() || column == column_)
        return;
    // A refused cell text keeps the editor open and the old column current.
    if (EditorMode() && !CommitEditor())
        return;
    HideEditor();
    column_ = column;
    SyncCurrent();
}

TField* TDBGrid::FieldOf(int column) const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || column < 0 || column >= ColumnCount())
        return nullptr;
    // The field is looked up by name on each call, so the result follows whatever data set the
    // source holds now.
    return ds->FindField(columns_[size_t(column)].FieldName);
}

bool TDBGrid::ColumnEditable(int column) const
{
    TField* f = FieldOf(column);
    // A read-only field, a calculated field or a data set that cannot be modified keeps the column
    // from opening an editor.
    return f && !f->ReadOnly() && !f->Calculated() && f->DataSet()->CanModify();
}

int TDBGrid::RowCount() const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return 0;
    return std::max(ds->RecordCount(), 1); // an empty cursor shows one row to type into
}

bool TDBGrid::Run(const std::function<void()>& command)
{
    // Returns true when the command ran without an exception. Otherwise the error is shown over
    // the grid's window and the result is false.
    return billora::app::Protect(window(), command);
}

// ---- keeping the view in step with the cursor ---------------------------------------------

void TDBGrid::DataChanged(bool structure)
{
    TDataSet* ds = DataSet();
    // The editor stays open only while the cursor is active and not browsing, and while its column
    // still has a field.
    if (!ds || !ds->Active() || ds->State() == dsBrowse || editorColumn_ < 0 || !FieldOf(editorColumn_))
        HideEditor();
    const int rows = RowCount();
    // A model reset is needed when the row count changes, for example from 5 shown rows to 4.
    // Otherwise a repaint of the same rows is enough.
    if (structure || rows != shownRows_) {
        model_->Reset();
        shownRows_ = rows;
    } else {
        model_->Changed();
    }
    SyncCurrent();
    // An untouched editor follows the field's current text, so a reload shows the new value in it.
    if (EditorMode() && !editorModified_) {
        loading_ = true;
        editor_->setText(FieldOf(editorColumn_)->Text());
        loading_ = false;
    }
}

void TDBGrid::RowChanged(TField* field)
{
    TDataSet* ds = DataSet();
    if (!ds)
        return;
    model_->RowChanged(ds->RecNo() - 1);
    if (EditorMode() && !editorModified_ && (!field || field == FieldOf(editorColumn_))) {
        loading_ = true;
        editor_->setText(FieldOf(editorColumn_)->Text());
        loading_ = false;
    }
}

void TDBGrid::SyncCurrent()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || ColumnCount() == 0) {
        PlaceOverlays();
        return;
    }
    // RecNo is one-based and may be 0, and both 0 and 1 map to row 0.
    const int row = std::max(ds->RecNo(), 1) - 1;
    // The column count may have shrunk. For example, column 5 of three columns becomes column 2.
    column_ = std::clamp(column_, 0, ColumnCount() - 1);
    const QModelIndex index = model_->index(row, column_);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    PlaceOverlays();
}

void TDBGrid::PlaceOverlays()
{
    TDataSet* ds = DataSet();
    // The overlays are plain viewport children, so they are placed by hand from the current cell's
    // rectangle.
    const bool active = ds && ds->Active() && column_ < ColumnCount();
    const QRect cell = active ? visualRect(model_->index(std::max(ds->RecNo(), 1) - 1, column_)) : QRect();
    const bool ellipsis = active && columns_[size_t(column_)].Ellipsis && cell.isValid();
    // For an 80-pixel cell at x 100, the button is 18 pixels wide at x 162, and an editor in the
    // same cell ends at x 161.
    const int buttonWidth = std::min(18, cell.width());
    if (ellipsis) {
        button_->setGeometry(cell.right() - buttonWidth + 1, cell.top(), buttonWidth, cell.height());
        button_->show();
        button_->raise();
    } else {
        button_->hide();
    }
    if (EditorMode()) {
        QRect r = visualRect(model_->index(std::max(ds->RecNo(), 1) - 1, editorColumn_));
        if (ellipsis && editorColumn_ == column_)
            r.setRight(r.right() - buttonWidth);
        editor_->setGeometry(r);
    }
}

void TDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A resize or a scroll (below) moves the cells, so the overlays are placed again.
    PlaceOverlays();
}

void TDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    PlaceOverlays();
}

// ---- the cell editor ----------------------------------------------------------------------

bool TDBGrid::EditorMode() const
{
    // The open cell's column is kept separately from column_, and -1 means no cell is open.
    return editorColumn_ >= 0;
}

bool TDBGrid::EnsureEditing()
{
    bool editing = false;
    Run([this, &editing] { editing = ColumnEditable(column_) && link_->Edit(); });
    return editing;
}

// typed, when given, is the key that opened the cell. It replaces the field's text, counts as a
// change and leaves the caret after it. Without it, the field's text is shown selected.
void TDBGrid::OpenEditor(const QString* typed)
{
    TField* f = FieldOf(column_);
    if (!f)
        return;
    editorColumn_ = column_;
    loading_ = true;
    editor_->setText(typed ? *typed : f->Text());
    loading_ = false;
    editorModified_ = typed != nullptr;
    editor_->setAlignment(dynamic_cast<TNumericField*>(f) ? Qt::AlignRight : Qt::AlignLeft);
    editor_->show();
    PlaceOverlays();
    editor_->setFocus(Qt::OtherFocusReason);
    if (typed)
        editor_->end(false);
    else
        editor_->selectAll();
}

void TDBGrid::ShowEditor()
{
    // Opening the editor does not enter edit state. That waits for the first keystroke, through
    // textEdited.
    if (ColumnEditable(column_))
        OpenEditor(nullptr);
}

void TDBGrid::HideEditor()
{
    if (editorColumn_ < 0)
        return;
    // The grid takes the focus before the editor hides: hiding a focused widget would pass
    // the focus on down the window's tab chain, out of the grid.
    if (editor_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    editorColumn_ = -1;
    editorModified_ = false;
    editor_->hide();
}

void TDBGrid::UpdateData()
{
    if (editorColumn_ < 0 || !editorModified_)
        return;
    TField* f = FieldOf(editorColumn_);
    if (!f)
        return;
    // SetText may throw for refused text. The modified flag then stays set, so the text is kept
    // and tried again later.
    f->SetText(editor_->text());
    editorModified_ = false;
}

bool TDBGrid::CommitEditor()
{
    // False means the text was refused and reported. Callers then keep the editor open.
    return Run([this] { UpdateData(); });
}

// ---- keys and mouse -----------------------------------------------------------------------

void TDBGrid::MoveToRow(int row)
{
    TDataSet* ds = DataSet();
    // row is zero-based and SetRecNo is one-based, so row 4 moves to record 5.
    if (!ds || !ds->Active() || ds->IsEmpty() || row == ds->RecNo() - 1)
        return;
    ds->SetRecNo(row + 1);
}

void TDBGrid::Navigate(int key, Qt::KeyboardModifiers modifiers)
{
    TDataSet* ds = DataSet();
    if (!ds)
        return;
    const bool canAppend = ds->CanModify();
    switch (key) {
    case Qt::Key_Up:
        // Up from a new record nobody changed drops it, as leaving it would.
        if (ds->State() == dsInsert && !ds->Modified())
            ds->Cancel();
        else
            ds->Prior();
        break;
    case Qt::Key_Down:
        // Down adds no second blank row while the new one is still unchanged.
        if (ds->State() == dsInsert && !ds->Modified())
            break;
        // At the last record, or on an empty cursor, Down appends a new record if the cursor can
        // be modified.
        if (ds->IsEmpty() || ds->RecNo() >= ds->RecordCount()) {
            if (canAppend)
                ds->Append();
        } else {
            ds->Next();
        }
        break;
    case Qt::Key_PageUp:
        // A page is the number of rows that fit, less one, and at least one. A 200-pixel viewport
        // with 20-pixel rows moves 9 records.
        ds->MoveBy(-std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1));
        break;
    case Qt::Key_PageDown:
        ds->MoveBy(std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1));
        break;
    case Qt::Key_Home:
        // With Ctrl, Home and End move between records. Without it, they move to the first or last
        // column.
        if (modifiers & Qt::ControlModifier)
            ds->First();
        else
            SetSelectedIndex(0);
        break;
    case Qt::Key_End:
        if (modifiers & Qt::ControlModifier)
            ds->Last();
        else
            SetSelectedIndex(ColumnCount() - 1);
        break;
    case Qt::Key_Left:
        // Left from column 0 asks for column -1, which SetSelectedIndex ignores, and Right from
        // the last column is ignored the same way.
        SetSelectedIndex(column_ - 1);
        break;
    case Qt::Key_Right:
        SetSelectedIndex(column_ + 1);
        break;
    default:
        break;
    }
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    if (EditorMode()) {
        // A key sent to the grid itself while a cell is open goes to the editor once.  A key
        // that comes up from the editor (it did not use it) goes on to the window: handing it
        // back would bounce it between the two for ever.
        if (!editor_->hasFocus() && !forwarding_) {
            forwarding_ = true;
            QCoreApplication::sendEvent(editor_, event);
            forwarding_ = false;
            return;
        }
        event->ignore();
        return;
    }
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) {
        event->ignore();
        return;
    }
    const int key = event->key();
    const auto mods = event->modifiers();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        Run([&] { Navigate(key, mods); });
        return;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier && ds->CanModify()) {
            Run([ds] { ds->Insert(); });
            return;
        }
        break;
    case Qt::Key_Delete:
        if (mods & Qt::ControlModifier) {
            Run([this, ds] {
                if (!ds->IsEmpty() && ds->CanModify() && billora::app::Confirm(window(), u"Delete record?"_s))
                    ds->Delete();
            });
            return;
        }
        break;
    case Qt::Key_F2:
        ShowEditor();
        return;
    case Qt::Key_Escape:
        if (CancelRowEdit())
            return;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (mods & Qt::ControlModifier) {
            LeaveByKeyboard(key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    // A printable key with no Ctrl or Alt starts editing the current cell with that character, but
    // only if edit state can be entered.
    if (!text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!ColumnEditable(column_) || !EnsureEditing())
            return;
        OpenEditor(&text);
        return;
    }
    event->ignore(); // Enter, Escape, Tab and the rest belong to the window
}

void TDBGrid::EditorKey(QKeyEvent* event, bool& handled)
{
    // A handled value of false lets the key reach the line edit (Left, Right, Home, End, letters)
    // or, for Escape, the grid's parents.
    handled = true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CommitEditor())
            HideEditor();
        return;
    case Qt::Key_Escape:
        if (editorModified_) {
            // Back to the field's text; the record itself stays as it is.
            loading_ = true;
            editor_->setText(FieldOf(editorColumn_) ? FieldOf(editorColumn_)->Text() : QString());
            loading_ = false;
            editorModified_ = false;
            editor_->selectAll();
            return;
        }
        HideEditor();
        // On an unchanged cell, Escape closes the cell and then cancels the row edit. Only when no
        // row is being edited does the key reach the window.
        if (CancelRowEdit())
            return;
        handled = false; // the window's Cancel
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The cell is written before the record moves, and a refused text stops the move.
        if (!CommitEditor())
            return;
        const int key = event->key();
        const auto mods = event->modifiers();
        Run([&] { Navigate(key, mods); });
        return;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        if (event->modifiers() & Qt::ControlModifier)
            LeaveByKeyboard(forward);
        else
            TabToCell(forward);
        return;
    }
    default:
        handled = false;
        return;
    }
}

bool TDBGrid::CancelRowEdit()
{
    // Escape undoes the row being typed before it may close or cancel anything larger.
    TDataSet* ds = DataSet();
    // Returns true whenever a row edit existed, even if Cancel raised an error, so Escape goes no
    // further.
    if (!ds || !ds->Active() || (ds->State() != dsEdit && ds->State() != dsInsert))
        return false;
    Run([ds] { ds->Cancel(); });
    return true;
}

void TDBGrid::TabToCell(bool forward)
{
    // Spreadsheet-like: the cell is written, and the next (previous) editable cell opens,
    // on the next (previous) row after the last (before the first) column.
    if (EditorMode() && !CommitEditor())
        return;
    HideEditor();
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    const int step = forward ? 1 : -1;
    // Example: with column 2 current, column 3 read-only and four columns, Tab skips 3 and reaches
    // 4, which is past the end, so the record moves down.
    int column = column_ + step;
    while (column >= 0 && column < ColumnCount() && !ColumnEditable(column))
        column += step;
    if (column < 0 || column >= ColumnCount()) {
        const int row = ds->RecNo();
        const TDataSetState state = ds->State();
        if (!Run([&] { Navigate(forward ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier); }))
            return;
        // An unchanged record number and state mean Navigate did nothing, as for Down on an
        // untouched new row or when appending is not allowed.
        if (ds->RecNo() == row && ds->State() == state) {
            ShowEditor(); // no row further on: stay in this cell
            return;
        }
        column = forward ? 0 : ColumnCount() - 1;
        while (column >= 0 && column < ColumnCount() && !ColumnEditable(column))
            column += step;
        if (column < 0 || column >= ColumnCount())
            return;
    }
    column_ = column;
    SyncCurrent();
    ShowEditor();
}

void TDBGrid::LeaveByKeyboard(bool forward)
{
    if (EditorMode()) {
        if (!CommitEditor())
            return;
        HideEditor();
    }
    QTableView::focusNextPrevChild(forward);
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        bool handled = false;
        EditorKey(static_cast<QKeyEvent*>(event), handled);
        if (handled)
            return true;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            // Let the grid's parents see it, as if the grid had it.
            event->ignore();
            // EditorKey has already closed the editor, so the grid's keyPressEvent takes the
            // Escape and ignores it, which lets it travel on to the window.
            QCoreApplication::sendEvent(this, event);
            return true;
        }
    }
    // Other editor keys the grid left alone, such as arrows within the text and letters, reach the
    // line edit.
    return QTableView::eventFilter(watched, event);
}

bool TDBGrid::focusNextPrevChild(bool next)
{
    // Tab leaves the grid: the open cell is written first, and a refused text keeps it here.
    if (EditorMode()) {
        // Returning true reports the focus move as done, so the focus stays with the open cell.
        if (!CommitEditor())
            return true;
        HideEditor();
    }
    return QTableView::focusNextPrevChild(next);
}

void TDBGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    TDataSet* ds = DataSet();
    if (event->button() != Qt::LeftButton || !index.isValid() || !ds || !ds->Active()) {
        QTableView::mousePressEvent(event);
        return;
    }
    // The grid takes the focus first. An open editor is still inside the grid, so FocusChanged
    // sees no exit.
    setFocus(Qt::MouseFocusReason);
    if (EditorMode() && !CommitEditor())
        return;
    // Measured before the move, so that a click on the cell that was already current opens it,
    // like a second click.
    const bool sameCell = index.row() == std::max(ds->RecNo(), 1) - 1 && index.column() == column_;
    if (index.column() != column_) {
        HideEditor();
        column_ = index.column();
    }
    if (!Run([&] { MoveToRow(index.row()); }))
        return;
    SyncCurrent();
    if (sameCell && !EditorMode())
        ShowEditor();
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The press before the double click has already made this cell current, so the editor opens
    // there.
    if (index.isValid() && !EditorMode())
        ShowEditor();
}

// ---- focus ---------------------------------------------------------------------------------

bool TDBGrid::Contains(QWidget* w) const
{
    // The editor and the button are children of the viewport, so they count as inside the grid.
    return w && (w == this || isAncestorOf(w));
}

void TDBGrid::FocusChanged(QWidget* old, QWidget* now)
{
    // Only moves inside the grid's own window count: a modal window opened from the grid
    // (a picker) neither leaves nor re-enters it.
    if (!old || !now || old->window() != window() || now->window() != window())
        return;
    const bool wasIn = Contains(old), isIn = Contains(now);
    if (!wasIn && isIn) {
        if (OnEnter)
            Run(OnEnter);
        return;
    }
    if (wasIn && !isIn) {
        TDataSet* ds = DataSet();
        // Leaving the grid writes the open cell and drops an untouched new row, and either step
        // may raise an error.
        const bool ok = Run([this, ds] {
            if (!ds || !ds->Active())
                return;
            UpdateData();
            // A new row that nobody changed is not kept.
            if (ds->State() == dsInsert && !ds->Modified())
                ds->Cancel();
        });
        if (!ok) {
            // The editor keeps the refused text; bring the user back to it.
            QTimer::singleShot(0, editor_, [this] {
                if (EditorMode())
                    editor_->setFocus(Qt::OtherFocusReason);
            });
            return;
        }
        HideEditor();
        if (OnExit)
            Run(OnExit);
    }
}
