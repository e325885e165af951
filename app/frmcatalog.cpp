/*
 * Builds the shared catalog dialog and its item variant. The constructor creates a table cursor
 * with its data source, then the heading, a grid bound to that source, and three buttons placed
 * from the grid's width. Callers call OpenOn, place the window and run it modally. TfrmItemCatalog
 * declares the id, name and cost fields and reads the selected row through Chosen. The destructor
 * closes the cursor, catching its errors.
 */
#include "app/frmcatalog.h"

#include "app/dbcontrols/dbgrid.h"
#include "app/placement.h"
#include "app/prompt.h"
#include "platform/error.h"
#include "store/adoconnection.h"
#include "store/adotable.h"
#include "store/datasource.h"
#include "store/field.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TfrmCatalog::TfrmCatalog(QWidget* parent, const QString& name, const QString& caption, QSize outer,
    QPoint designedPosition, int gridWidth, const QString& tableName)
    : QDialog(parent)
    , outer_(outer)
    , designedPosition_(designedPosition)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    // outer is the designed outer size; ClientSizeFor gives the size passed to resize, and outer_
    // is kept for CenterOnScreen.
    resize(billora::app::ClientSizeFor(outer));

    table_ = new TADOTable(this);
    table_->SetTableName(tableName);
    source_ = new TDataSource(this);
    source_->SetDataSet(table_);

    heading_ = new QLabel(caption, this);
    heading_->setObjectName(u"Label1"_s);
    heading_->setFont(QFont(u"MS Sans Serif"_s, 14));
    heading_->move(8, 5);
    heading_->adjustSize();

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setGeometry(8, 32, gridWidth, 249);
    DBGrid1->SetDataSource(source_);

    btnOK = new QPushButton(u"Select"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setGeometry(8, 288, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    BitBtn1 = new QPushButton(u"Cancel"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setGeometry(88, 288, 75, 25);
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    btnDeleteInvoiceDetail = new QPushButton(u"Delete Row"_s, this);
    btnDeleteInvoiceDetail->setObjectName(u"btnDeleteInvoiceDetail"_s);
    // Right-aligned with the grid, whose right edge is 8 + gridWidth: for the 445-pixel item
    // catalogs that edge is 453, so the button spans 332 to 453.
    btnDeleteInvoiceDetail->setGeometry(8 + gridWidth - 121, 288, 121, 25);
    // Click focus only, so Tab runs grid, Select, Cancel (the order set below) and skips Delete
    // Row.
    btnDeleteInvoiceDetail->setFocusPolicy(Qt::ClickFocus);
    btnDeleteInvoiceDetail->setAutoDefault(false);
    // Protect shows an error the delete throws, such as the empty-table message, instead of
    // letting it leave the slot.
    connect(btnDeleteInvoiceDetail, &QPushButton::clicked, this,
        [this] { billora::app::Protect(this, [this] { btnDeleteInvoiceDetailClick(); }); });

    setTabOrder(DBGrid1, btnOK);
    setTabOrder(btnOK, BitBtn1);
}

TfrmCatalog::~TfrmCatalog()
{
    // The cursor goes with the window; a row still being typed is dropped, not saved.
    try {
        // Close may throw, and an exception must not escape a destructor, so its errors are caught
        // and dropped.
        table_->Close();
    } catch (const billora::Exception&) {
    }
}

void TfrmCatalog::OpenOn(TADOConnection* connection)
{
    table_->SetConnection(connection);
    table_->Open();
}

void TfrmCatalog::MoveToDesignedPosition()
{
    move(designedPosition_);
}

void TfrmCatalog::CenterOnScreen()
{
    billora::app::CenterOnScreen(this, outer_);
}

void TfrmCatalog::btnDeleteInvoiceDetailClick()
{
    // An open, empty table with no new row gets a clear message. A new, unsaved row still goes to
    // Delete, which drops it.
    if (table_->Active() && table_->IsEmpty() && table_->State() != dsInsert)
        throw EDatabaseError(u"There is no row to delete"_s);
    table_->Delete();
}

TfrmItemCatalog::TfrmItemCatalog(QWidget* parent, const QString& name, const QString& caption, QSize outer,
    QPoint designedPosition, const QString& tableName, const QString& idField)
    : TfrmCatalog(parent, name, caption, outer, designedPosition, 445, tableName)
{
    // Declared in the constructor so that they exist before OpenOn opens the table; each catalog
    // passes the name of its own id field.
    Table()->AddField<TAutoIncField>(idField);
    Table()->AddField<TWideStringField>(u"Name"_s);
    Table()->AddField<TBCDField>(u"Cost"_s);
    DBGrid1->AddColumn(u"Name"_s, u"Name"_s, 280);
    DBGrid1->AddColumn(u"Cost"_s, u"Cost"_s, 64);
}

TfrmItemCatalog::TItem TfrmItemCatalog::Chosen() const
{
    // The values of the selected row as they stand, typed-but-unsaved ones included (a cell
    // still open in the grid is written into its field first).
    if (Table()->State() == dsEdit || Table()->State() == dsInsert)
        Table()->UpdateRecord();
    return { Table()->FieldByName(u"Name"_s)->AsString(), Table()->FieldByName(u"Cost"_s)->AsFloat() };
}
