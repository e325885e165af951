#pragma once
// A grid bound to a data source: one row per record of the cursor, one column per named
// field.  The cursor is the truth: the grid's current row is the cursor's current record,
// and every user move goes through the cursor (so a changed row is posted when the
// selection leaves it, by the cursor's own finish-editing rule).
//
// Keys and mouse, as the windows rely on them:
//   typing a character, F2, a double click or a click on the current cell opens the cell's
//     editor; the first change puts the cursor into edit state (the data source's AutoEdit);
//   Enter writes the cell into the field; Escape in a changed editor restores the field's
//     text, then cancels the row being edited, and only then goes on to the window;
//   Up, Down, Page Up, Page Down, Ctrl+Home, Ctrl+End move the cursor; Down on the last row
//     begins a new record at the end; Up from a new record nobody changed drops it;
//   Insert begins a new record; Ctrl+Delete asks "Delete record?" and deletes;
//   Tab and Shift+Tab while a cell is open write it and open the next (previous) editable
//     cell, row after row; Ctrl+Tab and Ctrl+Shift+Tab leave the grid;
//   leaving the grid writes the open editor into its field and drops a new record that
//     nobody changed.
// A column with an ellipsis button shows it in its current cell; pressing it runs
// OnEditButtonClick.  An empty cursor shows one blank row to type into.
//
// Errors a command raises are shown in a message box (billora::app::Protect); text a field
// refuses stays in the editor.

#include "store/datasource.h"

#include <QPointer>
#include <QString>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QToolButton;
class TDataSet;
class TField;

struct TColumn {
    QString FieldName;
    QString Title;
    int Width = 64; // pixels
    bool Ellipsis = false;
    Qt::Alignment TitleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const;
    TDataSet* DataSet() const;

    void AddColumn(const QString& fieldName, const QString& title, int width = 64, bool ellipsis = false,
        Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter);
    int ColumnCount() const { return int(columns_.size()); }
    const TColumn& Column(int i) const { return columns_.at(size_t(i)); }
    void SetColumnTitle(int i, const QString& title);

    // The column of the current cell (0-based).
    int SelectedIndex() const { return column_; }
    void SetSelectedIndex(int column);

    // The cell editor; visible while a cell is being edited.
    QLineEdit* InplaceEditor() const { return editor_; }
    bool EditorMode() const;
    void ShowEditor();
    // The ellipsis button of the current cell (hidden where the column has none).
    QToolButton* EditButton() const { return button_; }

    // Writes the open editor's text into its field when it was changed.  Throws what the
    // field raises (the editor stays open with the text).
    void UpdateData();

    std::function<void()> OnEnter; // the focus came into the grid
    std::function<void()> OnExit; // the focus left the grid (after the built-in rule)
    std::function<void()> OnEditButtonClick; // the ellipsis button was pressed

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    class Model;
    class Link;
    friend class Model;
    friend class Link;

    // Called by the link.
    void DataChanged(bool structure);
    void RowChanged(TField* field);

    TField* FieldOf(int column) const;
    bool ColumnEditable(int column) const;
    int RowCount() const;
    void SyncCurrent();
    void PlaceOverlays();
    void OpenEditor(const QString* typed);
    void HideEditor();
    bool EnsureEditing();
    bool CommitEditor(); // shows the error; false when the field refused the text
    void Navigate(int key, Qt::KeyboardModifiers modifiers);
    void MoveToRow(int row);
    void FocusChanged(QWidget* old, QWidget* now);
    bool Contains(QWidget* w) const;
    void EditorKey(QKeyEvent* event, bool& handled);
    void TabToCell(bool forward);
    bool CancelRowEdit(); // false when no row was being edited
    void LeaveByKeyboard(bool forward);
    bool Run(const std::function<void()>& command);

    std::vector<TColumn> columns_;
    std::unique_ptr<Link> link_;
    Model* model_ = nullptr;
    QLineEdit* editor_ = nullptr;
    QToolButton* button_ = nullptr;
    int column_ = 0;
    int editorColumn_ = -1;
    bool editorModified_ = false;
    bool loading_ = false;
    bool forwarding_ = false; // a key is being handed to the editor
    int shownRows_ = 0;
};
