#pragma once
// The frame the three catalog windows share: a heading, a grid that edits the catalog's
// table in place, "Select" (the default button, result OK), "Cancel" (the cancel button)
// and "Delete Row" (deletes the selected row at once).  A catalog window is made for one
// use: OpenOn() opens its cursor on the main window's connection, it is shown modally, what
// a picker needs is read, and the window is discarded with its cursor (a row still being
// typed then is not kept in the catalog).

#include <QDialog>
#include <QPoint>
#include <QSize>

class QLabel;
class QPushButton;
class TADOConnection;
class TADOTable;
class TDataSource;
class TDBGrid;

class TfrmCatalog : public QDialog {
    Q_OBJECT
public:
    ~TfrmCatalog() override;

    // Attaches the cursor to `connection` (open, owned by the caller) and opens it; the grid
    // shows the catalog from its first row.  Throws the cursor's errors.
    void OpenOn(TADOConnection* connection);
    void MoveToDesignedPosition();
    void CenterOnScreen();

    void btnDeleteInvoiceDetailClick();

    QLabel* Heading() const { return heading_; }
    TDBGrid* DBGrid1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* btnDeleteInvoiceDetail = nullptr;

protected:
    // `outer` and `designedPosition` in pixels, as designed (frame included).
    TfrmCatalog(QWidget* parent, const QString& name, const QString& caption, QSize outer,
        QPoint designedPosition, int gridWidth, const QString& tableName);
    TADOTable* Table() const { return table_; }
    TDataSource* Source() const { return source_; }

private:
    QLabel* heading_ = nullptr;
    TADOTable* table_ = nullptr;
    TDataSource* source_ = nullptr;
    QSize outer_;
    QPoint designedPosition_;
};

// A catalog of named amounts (products and services, expenses) used as a line picker.
class TfrmItemCatalog : public TfrmCatalog {
    Q_OBJECT
public:
    struct TItem {
        QString Name;
        double Cost = 0; // read as a floating value, so rounded to four decimals
    };
    // The selected row (empty name and 0 on an empty catalog).
    TItem Chosen() const;

protected:
    TfrmItemCatalog(QWidget* parent, const QString& name, const QString& caption, QSize outer,
        QPoint designedPosition, const QString& tableName, const QString& idField);
};
