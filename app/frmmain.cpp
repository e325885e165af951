/*
 * Builds and drives the invoice window. The constructor creates the connection, the invoice, line,
 * expense and settings cursors with their data sources and hooks, then the menus, four pages of
 * bound controls and a window-level date picker; FormCreate then opens every cursor. The two line
 * tables take the invoice cursor as master by InvoiceID, and invoice scrolls and line state
 * changes rerun the totals queries. Commands run through Wire or Protect, so their exceptions
 * become message boxes. Saving an invoice passes numbering state from tableInvoiceBeforePost
 * through tableInvoiceBeforeCommit to tableInvoiceAfterPost in member fields.
 */
#include "app/frmmain.h"
#include "app/invoicecommand.h"

#include "app/dbcontrols/datetimepicker.h"
#include "app/dbcontrols/dbedit.h"
#include "app/dbcontrols/dbgrid.h"
#include "app/dbcontrols/dbmemo.h"
#include "app/dbcontrols/dbtext.h"
#include "app/frmaboutbox.h"
#include "app/frmcustomer.h"
#include "app/frmexpense.h"
#include "app/frmproduct.h"
#include "app/invoicefields.h"
#include "app/invoiceprint.h"
#include "app/placement.h"
#include "app/prompt.h"
#include "app/totaltext.h"
#include "app/version.h"
#include "platform/error.h"
#include "store/adoconnection.h"
#include "store/adoquery.h"
#include "store/adotable.h"
#include "store/dataset.h"
#include "store/datasource.h"
#include "store/field.h"
#include "store/invoicedb.h"
#include "store/invoicenumbering.h"
#include "store/money.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// The window's designed outer size, also its minimum.
constexpr QSize kOuterSize(747, 580);
// The date picker belongs to the window; it stands beside "Invoice Date:", which is this
// point of the Invoice page (588, 48 of the window with the tab sheet's usual offsets).
constexpr QPoint kDatePickerOnPage(584, 23);

// Every widget built here gets an object name; a given parent takes ownership, and a null one
// leaves the caller to place the widget.
template <class W> W* Make(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

QFont Bold()
{
    QFont f(u"MS Sans Serif"_s, 10);
    f.setBold(true);
    return f;
}

QFont Heading()
{
    return QFont(u"MS Sans Serif"_s, 14);
}

// adjustSize runs after the text and font are set, so the label takes the size of its content;
// only the position is given.
QLabel* FixedLabel(
    QWidget* parent, const QString& name, const QString& text, int left, int top, const QFont& font)
{
    auto* l = Make<QLabel>(parent, name);
    l->setText(text);
    l->setFont(font);
    l->move(left, top);
    l->adjustSize();
    return l;
}

// With tabStop false the button takes click focus only: it still works by mouse and accelerator,
// but Tab passes over it.
QPushButton* Button(
    QWidget* parent, const QString& name, const QString& caption, QRect geometry, bool tabStop = true)
{
    auto* b = Make<QPushButton>(parent, name);
    b->setText(caption);
    b->setGeometry(geometry);
    if (!tabStop)
        b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

TDBEdit* Edit(QWidget* parent, const QString& name, TDataSource* source, const QString& field, QRect geometry)
{
    auto* e = Make<TDBEdit>(parent, name);
    e->SetDataSource(source);
    e->SetDataField(field);
    e->setGeometry(geometry);
    return e;
}

TDBMemo* Memo(QWidget* parent, const QString& name, TDataSource* source, const QString& field, QRect geometry)
{
    auto* m = Make<TDBMemo>(parent, name);
    m->SetDataSource(source);
    m->SetDataField(field);
    m->setGeometry(geometry);
    return m;
}

// A caption from Settings: bold, right-aligned.
TDBText* Caption(
    QWidget* parent, const QString& name, TDataSource* source, const QString& field, QRect geometry)
{
    auto* t = Make<TDBText>(parent, name);
    t->SetDataSource(source);
    t->SetDataField(field);
    t->setFont(Bold());
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setGeometry(geometry);
    // Shrink-to-fit is turned on last, so the bold 10-point font set above is the largest size the
    // caption uses.
    t->SetShrinkToFit(true);
    return t;
}

TDBText* Text(QWidget* parent, const QString& name, TDataSource* source, const QString& field, QRect geometry,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* t = Make<TDBText>(parent, name);
    t->SetDataSource(source);
    t->SetDataField(field);
    t->setAlignment(alignment);
    t->setGeometry(geometry);
    return t;
}

void SetTextColor(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

// Green marks the currency codes and the Defaults page captions; navy marks the invoice total.
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);

} // namespace

// An empty program directory falls back to the executable's directory; FormCreate builds the
// database connection string from it and Help1Click looks for the user guide there.
TfrmMain::TfrmMain(const QString& programDir, QWidget* parent)
    : QMainWindow(parent)
    , programDir_(programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir)
{
    // btnPreviewClick does nothing while this hook is empty, but btnPrintClick then prints
    // directly with PrintInvoice.
    OnInvoiceReport = billora::app::InvoiceReportCommand;
    setObjectName(u"frmMain"_s);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    // The designed outer size is converted once and used as both the starting size and the
    // minimum, so the window cannot shrink below its design.
    const QSize client = billora::app::ClientSizeFor(kOuterSize);
    resize(client);
    setMinimumSize(client);

    // Cursors and data sources come first, because the pages bind their controls to dsInvoice,
    // dsSettings and the other sources as they are built.
    CreateCursors();
    CreateMenus();

    PageControl1 = Make<QTabWidget>(this, u"PageControl1"_s);
    setCentralWidget(PageControl1);
    CreateInvoicePage();
    CreateHistoryPage();
    CreateDefaultsPage();
    CreateTemplatePage();
    // Runs after the Invoice page exists, since it chains that page's controls.
    SetTabOrder();

    // The picker is a child of the window, not of the page, so PlaceDatePicker positions it by
    // hand and it is shown only while the Invoice page is current.
    dateLastCall = Make<TDateTimePicker>(this, u"dateLastCall"_s);
    dateLastCall->resize(97, 18 + 3); // a little taller than designed, to fit the face's digits
    // Wrapped in Protect because dateLastCallChange edits and posts the invoice, which can throw.
    dateLastCall->OnChange = [this] { billora::app::Protect(this, [this] { dateLastCallChange(); }); };
    connect(PageControl1, &QTabWidget::currentChanged, this,
        [this](int) { dateLastCall->setVisible(PageControl1->currentWidget() == Invoice); });
    PlaceDatePicker();

    // FormCreate runs last, once every bound control exists, so opening the cursors fills them
    // all.
    PageControl1->setCurrentWidget(Invoice);
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // Also covers a window destroyed without a close event; after closeEvent this is the second
    // call to CloseCursors.
    CloseCursors();
}

// --- construction -----------------------------------------------------------------------

void TfrmMain::CreateCursors()
{
    // Every cursor and source is parented to the window, which owns and deletes them.
    connDB = new TADOConnection(this);
    connDB->setObjectName(u"connDB"_s);

    tableInvoice = new TADOTable(this);
    tableInvoice->setObjectName(u"tableInvoice"_s);
    tableInvoice->SetConnection(connDB);
    tableInvoice->SetTableName(u"Invoices"_s);
    dsInvoice = new TDataSource(this);
    dsInvoice->setObjectName(u"dsInvoice"_s);
    dsInvoice->SetDataSet(tableInvoice);

    tableInvoiceDetails = new TADOTable(this);
    tableInvoiceDetails->setObjectName(u"tableInvoiceDetails"_s);
    // DeclareLineFields declares the fields both line tables share, given this table's key,
    // catalog id and name field names; the FieldByName calls below use fields it declares.
    billora::InvoiceDb::DeclareLineFields(
        tableInvoiceDetails, u"InvoiceDetailID"_s, u"ProductID"_s, u"ProductName"_s);
    // Messages name line fields as the grids title them.
    tableInvoiceDetails->FieldByName(u"ProductName"_s)->SetDisplayLabel(u"Product"_s);
    tableInvoiceDetails->FieldByName(u"Tax"_s)->SetDisplayLabel(u"Tax %"_s);
    tableInvoiceDetails->SetConnection(connDB);
    tableInvoiceDetails->SetTableName(u"InvoiceDetails"_s);
    // Master source and fields tie the lines to the current invoice by InvoiceID, with the index
    // on the same field.
    tableInvoiceDetails->SetMasterSource(dsInvoice);
    tableInvoiceDetails->SetMasterFields(u"InvoiceID"_s);
    tableInvoiceDetails->SetIndexFieldNames(u"InvoiceID"_s);
    dsInvoiceDetails = new TDataSource(this);
    dsInvoiceDetails->setObjectName(u"dsInvoiceDetails"_s);
    dsInvoiceDetails->SetDataSet(tableInvoiceDetails);

    tableInvoiceExpenses = new TADOTable(this);
    tableInvoiceExpenses->setObjectName(u"tableInvoiceExpenses"_s);
    billora::InvoiceDb::DeclareLineFields(
        tableInvoiceExpenses, u"InvoiceExpenseID"_s, u"ExpenseID"_s, u"ExpenseName"_s);
    tableInvoiceExpenses->FieldByName(u"Tax"_s)->SetDisplayLabel(u"Tax %"_s);
    tableInvoiceExpenses->SetConnection(connDB);
    tableInvoiceExpenses->SetTableName(u"InvoiceExpenses"_s);
    tableInvoiceExpenses->SetMasterSource(dsInvoice);
    tableInvoiceExpenses->SetMasterFields(u"InvoiceID"_s);
    tableInvoiceExpenses->SetIndexFieldNames(u"InvoiceID"_s);
    dsInvoiceExpenses = new TDataSource(this);
    dsInvoiceExpenses->setObjectName(u"dsInvoiceExpenses"_s);
    dsInvoiceExpenses->SetDataSet(tableInvoiceExpenses);

    tableSettings = new TADOTable(this);
    tableSettings->setObjectName(u"tableSettings"_s);
    tableSettings->SetConnection(connDB);
    tableSettings->SetTableName(u"Settings"_s);
    dsSettings = new TDataSource(this);
    dsSettings->setObjectName(u"dsSettings"_s);
    dsSettings->SetDataSet(tableSettings);

    qrySumProducts = new TADOQuery(this);
    qrySumProducts->setObjectName(u"qrySumProducts"_s);
    // Each section's totals query is set up once here; RefreshTotals fills its InvoiceID parameter
    // before every open.
    billora::InvoiceDb::SetupTotalsQuery(*qrySumProducts, billora::InvoiceDb::Section::Products);
    qrySumProducts->SetConnection(connDB);
    dsSumProducts = new TDataSource(this);
    dsSumProducts->setObjectName(u"dsSumProducts"_s);
    dsSumProducts->SetDataSet(qrySumProducts);

    qrySumExpense = new TADOQuery(this);
    qrySumExpense->setObjectName(u"qrySumExpense"_s);
    billora::InvoiceDb::SetupTotalsQuery(*qrySumExpense, billora::InvoiceDb::Section::Expenses);
    qrySumExpense->SetConnection(connDB);
    dsSumExpenses = new TDataSource(this);
    dsSumExpenses->setObjectName(u"dsSumExpenses"_s);
    dsSumExpenses->SetDataSet(qrySumExpense);

    // The numbering hooks pass state along: BeforePost sets numberAutomatic_ and numberShown_ for
    // BeforeCommit, which sets numberGiven_ for AfterPost to compare.
    tableInvoice->AfterInsert = [this](TDataSet* d) { tableInvoiceAfterInsert(d); };
    tableInvoice->AfterPost = [this](TDataSet* d) { tableInvoiceAfterPost(d); };
    tableInvoice->BeforePost = [this](TDataSet* d) { tableInvoiceBeforePost(d); };
    tableInvoice->BeforeCommit = [this](TDataSet* d, qint64 key) { tableInvoiceBeforeCommit(d, key); };
    tableSettings->BeforePost = [this](TDataSet* d) { tableSettingsBeforePost(d); };
    // All three tables report rows that vanished to one handler, which words the message by table
    // and count.
    for (TADOTable* t : { tableInvoice, tableInvoiceDetails, tableInvoiceExpenses })
        t->OnRecordsVanished = [this](TDataSet* d, int count) { RecordsVanished(d, count); };
    tableInvoice->AfterScroll = [this](TDataSet* d) { tableInvoiceAfterScroll(d); };
    dsInvoice->OnStateChange = [this](TDataSource* s) { dsInvoiceStateChange(s); };
    // Misc. and Discount are part of the invoice total: show it again as they change.
    dsInvoice->OnDataChange = [this](TDataSource*, TField* field) {
        // Only these two invoice fields feed the total; other field changes, and a change notice
        // with no field, do not refresh it here.
        if (field && (field->FieldName() == u"MiscPlus"_s || field->FieldName() == u"Discount"_s))
            RefreshTotals();
    };
    // The starting quantity is a default, not a change: a line nobody typed into is still
    // dropped when the grid moves off it.
    tableInvoiceDetails->OnNewRecord = [this](TDataSet* d) { tableInvoiceDetailsAfterInsert(d); };
    tableInvoiceDetails->OnCalcFields = [this](TDataSet* d) { tableInvoiceDetailsCalcFields(d); };
    dsInvoiceDetails->OnStateChange = [this](TDataSource* s) { dsInvoiceDetailsStateChange(s); };
    // A deleted line leaves the totals at once, by "Delete Row" or by the grid's Ctrl+Delete.
    tableInvoiceDetails->AfterDelete = [this](TDataSet*) { RefreshTotals(); };
    // The lambda captures nothing because CheckLineTotal is called without an object; it refuses a
    // line whose total cannot be held.
    tableInvoiceDetails->BeforePost = [](TDataSet* d) { CheckLineTotal(d); };
    tableInvoiceExpenses->OnNewRecord = [this](TDataSet* d) { tableInvoiceExpensesAfterInsert(d); };
    tableInvoiceExpenses->OnCalcFields = [this](TDataSet* d) { tableInvoiceExpensesCalcFields(d); };
    dsInvoiceExpenses->OnStateChange = [this](TDataSource* s) { dsInvoiceExpensesStateChange(s); };
    tableInvoiceExpenses->AfterDelete = [this](TDataSet*) { RefreshTotals(); };
    tableInvoiceExpenses->BeforePost = [](TDataSet* d) { CheckLineTotal(d); };
}

void TfrmMain::Wire(QPushButton* button, void (TfrmMain::*command)())
{
    // The member pointer is captured by value, so one Wire serves every command; Protect shows a
    // thrown error in a message box instead of letting it leave the Qt slot.
    connect(button, &QPushButton::clicked, this,
        [this, command] { billora::app::Protect(this, [this, command] { (this->*command)(); }); });
}

void TfrmMain::Wire(QAction* action, void (TfrmMain::*command)())
{
    connect(action, &QAction::triggered, this,
        [this, command] { billora::app::Protect(this, [this, command] { (this->*command)(); }); });
}

void TfrmMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(u"mniMain"_s);
    auto item
        = [this](QMenu* menu, const QString& name, const QString& caption, void (TfrmMain::*command)()) {
              QAction* a = menu->addAction(caption);
              a->setObjectName(name);
              Wire(a, command);
              return a;
          };
    QMenu* file = bar->addMenu(u"&File"_s);
    file->setObjectName(u"File1"_s);
    mniPrintPreview
        = item(file, u"mniPrintPreview"_s, u"Print Preview ..."_s, &TfrmMain::mniPrintPreviewClick);
    mniPrint = item(file, u"mniPrint"_s, u"Print"_s, &TfrmMain::mniPrintClick);
    file->addSeparator();
    // Exit calls close, so the pending-changes question in closeEvent still applies.
    mniExit = item(file, u"mniExit"_s, u"E&xit"_s, &TfrmMain::mniExitClick);

    QMenu* data = bar->addMenu(u"&Data"_s);
    data->setObjectName(u"Data1"_s);
    mniProductsAndServices = item(data, u"mniProductsAndServices"_s, u"&Products and Services"_s,
        &TfrmMain::mniProductsAndServicesClick);
    mniExpenses = item(data, u"mniExpenses"_s, u"&Expenses"_s, &TfrmMain::mniExpensesClick);
    mniCustomers = item(data, u"mniCustomers"_s, u"&Customers"_s, &TfrmMain::mniCustomersClick);
    mniInvoices = item(data, u"mniInvoices"_s, u"Invoices"_s, &TfrmMain::mniInvoicesClick);
    data->addSeparator();
    mniSettings = item(data, u"mniSettings"_s, u"&Default Values"_s, &TfrmMain::mniSettingsClick);
    mniInvoiceTemplate
        = item(data, u"mniInvoiceTemplate"_s, u"Invoice Template"_s, &TfrmMain::mniInvoiceTemplateClick);

    QMenu* help = bar->addMenu(u"&Help"_s);
    help->setObjectName(u"Help2"_s);
    Help1 = item(help, u"Help1"_s, u"Help"_s, &TfrmMain::Help1Click);
    help->addSeparator();
    mniAbout = item(help, u"mniAbout"_s, u"A&bout"_s, &TfrmMain::mniAboutClick);
}

void TfrmMain::CreateInvoicePage()
{
    // Made without a parent; addTab reparents the page into the tab widget, which then owns it.
    Invoice = Make<QWidget>(nullptr, u"Invoice"_s);
    PageControl1->addTab(Invoice, u"Invoice"_s);
    QWidget* p = Invoice;

    // Issuer and receiver block.
    txtIssuedBy = Edit(p, u"txtIssuedBy"_s, dsInvoice, u"IssuedByText"_s, { 2, 0, 84, 21 });
    // Index i places the caption and edit of line i+1; the tops are used as they stand, the first
    // edit starting one pixel above the page.
    const int issuerTops[] = { 1, 23, 42, 64 };
    const int issuerEditTops[] = { -1, 19, 41, 60 };
    TDBText** issuerCaptions[] = { &DBText1, &DBText4, &DBText6, &DBText7 };
    // Object names are kept per line because the four issuer captions are not numbered in
    // sequence.
    const char16_t* issuerCaptionNames[] = { u"DBText1", u"DBText4", u"DBText6", u"DBText7" };
    TDBEdit** issuerEdits[] = { &txtIssuedLine1, &txtIssuedLine2, &txtIssuedLine3, &txtIssuedLine4 };
    for (int i = 0; i < 4; ++i) {
        // Each line pairs a caption from Settings (IssuedLineNText) with an edit of the invoice's
        // own IssuedLineN, so the template renames a row without touching the data.
        const QString n = QString::number(i + 1);
        *issuerCaptions[i] = Caption(p, QString::fromUtf16(issuerCaptionNames[i]), dsSettings,
            u"IssuedLine"_s + n + u"Text"_s, { 55, issuerTops[i], 108, 17 });
        *issuerEdits[i] = Edit(
            p, u"txtIssuedLine"_s + n, dsInvoice, u"IssuedLine"_s + n, { 163, issuerEditTops[i], 185, 21 });
    }
    // Same layout for the receiver lines; their caption names run DBText8 to DBText11, so they are
    // built from 8 + i.
    txtReceiver = Edit(p, u"txtReceiver"_s, dsInvoice, u"ReceiverText"_s, { 2, 86, 84, 21 });
    const int receiverTops[] = { 88, 109, 130, 151 };
    const int receiverEditTops[] = { 86, 107, 128, 149 };
    TDBText** receiverCaptions[] = { &DBText8, &DBText9, &DBText10, &DBText11 };
    TDBEdit** receiverEdits[]
        = { &txtReceiverLine1, &txtReceiverLine2, &txtReceiverLine3, &txtReceiverLine4 };
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        *receiverCaptions[i] = Caption(p, u"DBText"_s + QString::number(8 + i), dsSettings,
            u"ReceiverLine"_s + n + u"Text"_s, { 55, receiverTops[i], 108, 17 });
        *receiverEdits[i] = Edit(p, u"txtReceiverLine"_s + n, dsInvoice, u"ReceiverLine"_s + n,
            { 163, receiverEditTops[i], 185, 21 });
    }
    // The button has no caption; the icon and tooltip stand in for text.
    btnLoadCustomer = Button(p, u"btnLoadCustomer"_s, QString(), { 348, 86, 28, 21 });
    btnLoadCustomer->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnLoadCustomer->setToolTip(u"Pick a customer"_s);
    Wire(btnLoadCustomer, &TfrmMain::btnLoadCustomerClick);

    // The invoice title from Settings; its 24-point italic font is set before SetShrinkToFit so
    // that it is the largest size the title uses.
    DBText25 = Text(p, u"DBText25"_s, dsSettings, u"InvoiceText"_s, { 353, 140, 174, 34 }, Qt::AlignCenter);
    QFont title(u"MS Sans Serif"_s, 24);
    title.setItalic(true);
    DBText25->setFont(title);
    DBText25->SetShrinkToFit(true);

    // Header block.
    btnNew = Button(p, u"btnNew"_s, u"New"_s, { 389, 3, 74, 24 });
    btnNew->setFont(Bold());
    btnPreview = Button(p, u"btnPreview"_s, u"Preview"_s, { 389, 27, 74, 24 }, false);
    btnPrint = Button(p, u"btnPrint"_s, u"Print"_s, { 389, 51, 74, 24 }, false);
    // Off until the invoices cursor is open and browsing (it may never open).
    btnPreview->setEnabled(false);
    btnPrint->setEnabled(false);
    Wire(btnNew, &TfrmMain::btnNewClick);
    Wire(btnPreview, &TfrmMain::btnPreviewClick);
    Wire(btnPrint, &TfrmMain::btnPrintClick);
    FixedLabel(p, u"Label6"_s, u"Invoice Num:"_s, 491, 3, Bold());
    // Bound to InvoiceNum, the number the user sees and may type over, not to the row key
    // InvoiceID.
    txtInvoiceID = Edit(p, u"txtInvoiceID"_s, dsInvoice, u"InvoiceNum"_s, { 584, 2, 93, 21 });
    // This label has no control of its own on the page; the window-level date picker is moved
    // beside it.
    FixedLabel(p, u"Label7"_s, u"Invoice Date:"_s, 491, 25, Bold());
    FixedLabel(p, u"Label14"_s, u"Extra Note:"_s, 490, 44, Bold());
    txtHeaderNote = Memo(p, u"txtHeaderNote"_s, dsInvoice, u"HeaderNote"_s, { 490, 59, 209, 68 });
    FixedLabel(p, u"Label22"_s, u"Currency:"_s, 569, 152, Bold());
    txtCurrencyCode = Edit(p, u"txtCurrencyCode"_s, dsInvoice, u"CurrencyCode"_s, { 638, 150, 62, 21 });

    // Lines and totals.
    FixedLabel(p, u"Label12"_s, u"Products and Services:"_s, 5, 182, Bold());
    DBGrid1 = Make<TDBGrid>(p, u"DBGrid1"_s);
    DBGrid1->setGeometry(4, 197, 721, 95);
    DBGrid1->SetDataSource(dsInvoiceDetails);
    // Pressing a column's ellipsis button in this grid opens the product catalog for the current
    // line through DBGrid1EditButtonClick.
    billora::app::AddLineColumns(DBGrid1, u"ProductName"_s, u"Product"_s);
    // Entering either line grid posts a pending invoice first, so the invoice row exists before
    // lines are typed under it.
    DBGrid1->OnEnter = [this] { DBGrid1Enter(); };
    DBGrid1->OnEditButtonClick = [this] { DBGrid1EditButtonClick(); };
    btnDeleteInvoiceDetail
        = Button(p, u"btnDeleteInvoiceDetail"_s, u"Delete Row"_s, { 4, 294, 121, 21 }, false);
    Wire(btnDeleteInvoiceDetail, &TfrmMain::btnDeleteInvoiceDetailClick);
    DBText22 = Caption(p, u"DBText22"_s, dsSettings, u"SubtotalText"_s, { 488, 297, 110, 17 });
    DBText3 = Text(
        p, u"DBText3"_s, dsSumProducts, u"Total"_s, { 601, 297, 68, 17 }, Qt::AlignRight | Qt::AlignVCenter);
    DBText14 = Text(p, u"DBText14"_s, dsInvoice, u"CurrencyCode"_s, { 672, 297, 50, 17 });

    FixedLabel(p, u"Label13"_s, u"Reimbursable Expenses:"_s, 6, 319, Bold());
    DBGrid2 = Make<TDBGrid>(p, u"DBGrid2"_s);
    DBGrid2->setGeometry(4, 334, 720, 81);
    // Click focus only, so Tab from DBGrid1 goes on to txtMiscPlus, as the chain in SetTabOrder
    // lists it.
    DBGrid2->setFocusPolicy(Qt::ClickFocus);
    DBGrid2->SetDataSource(dsInvoiceExpenses);
    billora::app::AddLineColumns(DBGrid2, u"ExpenseName"_s, u"ExpenseName"_s);
    DBGrid2->OnEnter = [this] { DBGrid2Enter(); };
    DBGrid2->OnEditButtonClick = [this] { DBGrid2EditButtonClick(); };
    btnDeleteExpense = Button(p, u"btnDeleteExpense"_s, u"Delete Row"_s, { 4, 417, 121, 21 }, false);
    Wire(btnDeleteExpense, &TfrmMain::btnDeleteExpenseClick);

    DBText23 = Caption(p, u"DBText23"_s, dsSettings, u"MiscPlusText"_s, { 132, 419, 90, 17 });
    txtMiscPlus = Edit(p, u"txtMiscPlus"_s, dsInvoice, u"MiscPlus"_s, { 225, 417, 62, 21 });
    DBText13 = Text(p, u"DBText13"_s, dsInvoice, u"CurrencyCode"_s, { 291, 419, 44, 17 });
    DBText24 = Caption(p, u"DBText24"_s, dsSettings, u"DiscountText"_s, { 327, 419, 90, 17 });
    txtDiscount = Edit(p, u"txtDiscount"_s, dsInvoice, u"Discount"_s, { 420, 417, 62, 21 });
    DBText12 = Text(p, u"DBText12"_s, dsInvoice, u"CurrencyCode"_s, { 485, 419, 34, 17 });
    DBText26 = Caption(p, u"DBText26"_s, dsSettings, u"SubtotalText"_s, { 521, 420, 77, 17 });
    DBText2 = Text(
        p, u"DBText2"_s, dsSumExpenses, u"Total"_s, { 601, 420, 68, 17 }, Qt::AlignRight | Qt::AlignVCenter);
    DBText15 = Text(p, u"DBText15"_s, dsInvoice, u"CurrencyCode"_s, { 673, 420, 50, 17 });

    FixedLabel(p, u"Label11"_s, u"Terms of"_s, 3, 444, Bold());
    FixedLabel(p, u"Label20"_s, u"Payment:"_s, 3, 460, Bold());
    txtFooterNote = Memo(p, u"txtFooterNote"_s, dsInvoice, u"FooterNote"_s, { 67, 445, 270, 49 });
    DBText27 = Caption(p, u"DBText27"_s, dsSettings, u"InvoiceTotalText"_s, { 380, 446, 169, 17 });
    // A plain label, not bound to a field: RefreshTotals computes and sets its text.
    txtInvoiceTotal = Make<QLabel>(p, u"txtInvoiceTotal"_s);
    txtInvoiceTotal->setGeometry(555, 446, 110, 17);
    txtInvoiceTotal->setFont(Bold());
    txtInvoiceTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTextColor(txtInvoiceTotal, kNavy);
    DBText16 = Text(p, u"DBText16"_s, dsInvoice, u"CurrencyCode"_s, { 673, 446, 50, 17 });
    for (TDBText* currency : { DBText14, DBText13, DBText12, DBText15, DBText16 })
        SetTextColor(currency, kGreen);
    for (TDBText* total : { DBText3, DBText2 })
        total->setFont(Bold());

    btnSave = Button(p, u"btnSave"_s, u"Save"_s, { 433, 471, 75, 25 });
    btnCancel = Button(p, u"btnCancel"_s, u"Cancel"_s, { 510, 471, 75, 25 });
    // First and Last stay out of Tab; the chain in SetTabOrder takes only btnNext, btnPrev and
    // btnNew of the navigation buttons.
    btnFirst = Button(p, u"btnFirst"_s, u"<<"_s, { 587, 471, 31, 25 }, false);
    btnPrev = Button(p, u"btnPrev"_s, u"<"_s, { 619, 471, 31, 25 });
    btnNext = Button(p, u"btnNext"_s, u">"_s, { 652, 471, 31, 25 });
    btnLast = Button(p, u"btnLast"_s, u">>"_s, { 684, 471, 31, 25 }, false);
    for (QPushButton* b : { btnFirst, btnPrev, btnNext, btnLast })
        b->setFont(Bold());
    Wire(btnSave, &TfrmMain::btnSaveClick);
    Wire(btnCancel, &TfrmMain::btnCancelClick);
    Wire(btnFirst, &TfrmMain::btnFirstClick);
    Wire(btnPrev, &TfrmMain::btnPrevClick);
    Wire(btnNext, &TfrmMain::btnNextClick);
    Wire(btnLast, &TfrmMain::btnLastClick);
}

void TfrmMain::CreateHistoryPage()
{
    List = Make<QWidget>(nullptr, u"List"_s);
    PageControl1->addTab(List, u"History"_s);
    FixedLabel(List, u"Label1"_s, u"All Invoices"_s, 8, 5, Heading());
    btnLoadInvoice = Button(List, u"btnLoadInvoice"_s, u"&View"_s, { 8, 40, 75, 25 });
    btnDeleteInvoice = Button(List, u"btnDeleteInvoice"_s, u"&Delete"_s, { 88, 40, 75, 25 });
    Wire(btnLoadInvoice, &TfrmMain::btnLoadInvoiceClick);
    Wire(btnDeleteInvoice, &TfrmMain::btnDeleteInvoiceClick);
    // The window filters shortcut events of both the menu bar and this button, so eventFilter can
    // settle the shared Alt+D.
    btnDeleteInvoice->installEventFilter(this);
    menuBar()->installEventFilter(this);
    gridInvoices = Make<TDBGrid>(List, u"gridInvoices"_s);
    gridInvoices->setGeometry(0, 72, 727, 422);
    // The page's resize events are filtered so that the grid can grow with the page.
    List->installEventFilter(this);
    // The list shares dsInvoice with the Invoice page, so a row selected here is the invoice shown
    // there; View only switches pages.
    gridInvoices->SetDataSource(dsInvoice);
    // The user knows an invoice by its number, not by the database's row key.
    gridInvoices->AddColumn(u"InvoiceNum"_s, u"Num"_s, 50);
    gridInvoices->AddColumn(u"InvoiceDate"_s, u"Date"_s, 90);
    gridInvoices->AddColumn(u"IssuedLine1"_s, u"Issued By"_s, 145);
    // FormCreate replaces the titles of columns 2 to 5 (Issued By and the three receiver lines)
    // with texts from Settings.
    gridInvoices->AddColumn(u"ReceiverLine1"_s, u"ReceiverLine1"_s, 160);
    gridInvoices->AddColumn(u"ReceiverLine2"_s, u"ReceiverLine2"_s, 160);
    gridInvoices->AddColumn(u"ReceiverLine3"_s, u"ReceiverLine3"_s, 145);
}

void TfrmMain::CreateDefaultsPage()
{
    Settings = Make<QWidget>(nullptr, u"Settings"_s);
    PageControl1->addTab(Settings, u"Defaults"_s);
    QWidget* p = Settings;
    FixedLabel(p, u"Label3"_s, u"New Record Values"_s, 16, 5, Heading());
    btnSaveSettingsDefaultValues
        = Button(p, u"btnSaveSettingsDefaultValues"_s, u"Save Default Values"_s, { 15, 32, 153, 24 });
    Wire(btnSaveSettingsDefaultValues, &TfrmMain::btnSaveSettingsDefaultValuesClick);
    FixedLabel(p, u"StaticText1"_s, u"Fill in default values to be used."_s, 264, 8, font());
    FixedLabel(p, u"StaticText2"_s, u"Changes made here, reflect each new record. "_s, 264, 24, font());

    // Green bold captions show the template's current labels, read-only, beside the defaults they
    // name.
    auto green = [&](const QString& name, const QString& field, int left, int top) {
        TDBText* t = Text(p, name, dsSettings, field, { left, top, 120, 17 });
        t->setFont(Bold());
        SetTextColor(t, kGreen);
        return t;
    };
    green(u"DBText17"_s, u"IssuedText"_s, 16, 102);
    const int captionTops[] = { 103, 127, 151, 177 };
    const int editTops[] = { 102, 126, 150, 174 };
    const int editNames[] = { 3, 5, 7, 9 };
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        green(u"DBText"_s + QString::number(18 + i), u"IssuedLine"_s + n + u"Text"_s, 137, captionTops[i]);
        // Edit names run DBEdit3, 5, 7 and 9 by index; tableInvoiceAfterInsert copies each
        // IssuedLineNDef into a new invoice's IssuedLineN.
        Edit(p, u"DBEdit"_s + QString::number(editNames[i]), dsSettings, u"IssuedLine"_s + n + u"Def"_s,
            { 264, editTops[i], 169, 21 });
    }
    FixedLabel(p, u"Label25"_s, u"Issued By Labels"_s, 265, 85, Bold());
    FixedLabel(p, u"Label24"_s, u"Current Invoice Number"_s, 508, 82, Bold());
    // While Settings is being edited, tableInvoiceAfterInsert starts numbering a new invoice from
    // this value instead of the stored counter.
    DBEdit15 = Edit(p, u"DBEdit15"_s, dsSettings, u"InvoiceNum"_s, { 507, 99, 75, 21 });
    FixedLabel(p, u"Label21"_s, u"Extra Note"_s, 508, 122, Bold());
    // HeaderText and, below, FooterText are copied into a new invoice's HeaderNote and FooterNote.
    Memo(p, u"DBMemo2"_s, dsSettings, u"HeaderText"_s, { 506, 137, 195, 65 });
    FixedLabel(p, u"Label16"_s, u"Currency Code"_s, 504, 222, Bold());
    Edit(p, u"DBEdit14"_s, dsSettings, u"CurrencyCode"_s, { 504, 238, 105, 21 });
    QFont sample(u"MS Sans Serif"_s, 24);
    sample.setItalic(true);
    // A fixed sample in the title's font, not bound to InvoiceText.
    FixedLabel(p, u"Label15"_s, u"INVOICE"_s, 290, 229, sample);
    FixedLabel(p, u"Label17"_s, u"Terms and Conditions:"_s, 16, 253, Bold());
    Memo(p, u"DBMemo1"_s, dsSettings, u"FooterText"_s, { 14, 273, 347, 80 });
}

void TfrmMain::CreateTemplatePage()
{
    InvoiceTemplate = Make<QWidget>(nullptr, u"InvoiceTemplate"_s);
    PageControl1->addTab(InvoiceTemplate, u"Template"_s);
    QWidget* p = InvoiceTemplate;
    FixedLabel(p, u"Label28"_s, u"Invoice Template Data"_s, 14, 5, Heading());
    BitBtn1 = Button(p, u"BitBtn1"_s, u"Save Template Data"_s, { 15, 32, 153, 24 });
    // Saves through the same handler as the Defaults page's button, since both pages edit
    // tableSettings.
    Wire(BitBtn1, &TfrmMain::btnSaveSettingsDefaultValuesClick);
    FixedLabel(p, u"StaticText3"_s,
        u"Customize your Invoice, by changing the text labels used in the Print Form."_s, 266, 9, font());
    FixedLabel(p, u"StaticText4"_s,
        u"Please, use this feature with caution, because it has impact on the way"_s, 266, 25, font());
    FixedLabel(p, u"StaticText5"_s, u"your invoices appear."_s, 266, 41, font());

    FixedLabel(p, u"Label26"_s, u"Issued By Text"_s, 13, 73, Bold());
    Edit(p, u"DBEdit17"_s, dsSettings, u"IssuedText"_s, { 13, 90, 105, 21 });
    FixedLabel(p, u"Label27"_s, u"Issued By Labels"_s, 137, 73, Bold());
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        // These edit the IssuedLineNText fields that the Invoice page's captions display.
        Edit(p, u"DBEdit"_s + QString::number(18 + i), dsSettings, u"IssuedLine"_s + n + u"Text"_s,
            { 136, 90 + 24 * i, 121, 21 });
    }
    FixedLabel(p, u"Label29"_s, u"Receiver Text"_s, 13, 192, Bold());
    Edit(p, u"DBEdit22"_s, dsSettings, u"ReceiverText"_s, { 13, 210, 105, 21 });
    FixedLabel(p, u"Label2"_s, u"Receiver Labels"_s, 137, 192, Bold());
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        Edit(p, u"DBEdit"_s + QString::number(24 + i), dsSettings, u"ReceiverLine"_s + n + u"Text"_s,
            { 136, 210 + 24 * i, 121, 21 });
    }
    TDBEdit* title = Edit(p, u"DBEdit2"_s, dsSettings, u"InvoiceText"_s, { 296, 270, 133, 32 });
    title->setFont(QFont(u"MS Sans Serif"_s, 14));
    Edit(p, u"DBEdit4"_s, dsSettings, u"CostText"_s, { 296, 316, 105, 21 });
    Edit(p, u"DBEdit6"_s, dsSettings, u"QuantityText"_s, { 410, 316, 91, 21 });
    Edit(p, u"DBEdit8"_s, dsSettings, u"Tax"_s, { 509, 316, 91, 21 });
    Edit(p, u"DBEdit23"_s, dsSettings, u"ProductsText"_s, { 16, 319, 249, 21 });
    Edit(p, u"DBEdit1"_s, dsSettings, u"ExpensesText"_s, { 16, 380, 249, 21 });
    const char16_t* totalsNames[] = { u"DBEdit13", u"DBEdit11", u"DBEdit12", u"DBEdit10" };
    const char16_t* totalsFields[]
        = { u"SubtotalText", u"MiscPlusText", u"DiscountText", u"InvoiceTotalText" };
    const int totalsTops[] = { 348, 412, 437, 463 };
    for (int i = 0; i < 4; ++i)
        Edit(p, QString::fromUtf16(totalsNames[i]), dsSettings, QString::fromUtf16(totalsFields[i]),
            { 440, totalsTops[i], 164, 21 });
}

void TfrmMain::SetTabOrder()
{
    // The chain leaves out the date picker, DBGrid2 and the buttons built with click focus only.
    QWidget* chain[] = { txtIssuedBy, txtIssuedLine1, txtIssuedLine2, txtIssuedLine3, txtIssuedLine4,
        txtReceiver, txtReceiverLine1, txtReceiverLine2, txtReceiverLine3, txtReceiverLine4, btnLoadCustomer,
        txtInvoiceID, txtHeaderNote, txtCurrencyCode, DBGrid1, txtMiscPlus, txtDiscount, txtFooterNote,
        btnSave, btnCancel, btnNext, btnPrev, btnNew };
    // Starting at 1 links chain[i-1] to chain[i]: the 23 controls give 22 calls.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TfrmMain::PlaceDatePicker()
{
    // Resize and show events can arrive before the picker or the page has been made.
    if (!dateLastCall || !Invoice)
        return;
    // The page's origin in window coordinates moves with the menu bar and the tab bar.
    const QPoint origin = Invoice->mapTo(this, QPoint(0, 0));
    dateLastCall->move(origin + kDatePickerOnPage);
    // raise keeps the picker above the central tab widget it overlaps.
    dateLastCall->raise();
    dateLastCall->setVisible(PageControl1->currentWidget() == Invoice);
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceDatePicker();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Alt+D is both the "&Data" menu and the History page's "&Delete"; while the button shows,
    // it wins, as a page's own accelerators do.
    if (event->type() == QEvent::Shortcut && (watched == menuBar() || watched == btnDeleteInvoice)) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        // Only an ambiguous shortcut matching the button's mnemonic is taken, and only while the
        // History page shows the button; otherwise the event goes on as usual.
        if (shortcut->isAmbiguous() && shortcut->key() == btnDeleteInvoice->shortcut()
            && btnDeleteInvoice->isVisible()) {
            btnDeleteInvoice->click();
            return true;
        }
    }
    // The History grid grows with its page, down to its designed size.
    if (watched == List && event->type() == QEvent::Resize)
        gridInvoices->resize(std::max(727, List->width() - gridInvoices->x()),
            std::max(422, List->height() - gridInvoices->y()));
    // After sizing, resize events still go on to the base filter. Example: a page of 800 by 520
    // gives a grid of 800 by 448 (520 - 72); a page under 727 by 494 leaves the grid at 727 by
    // 422.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    PlaceDatePicker();
}

// --- start and close ----------------------------------------------------------------------

void TfrmMain::FormCreate()
{
    setWindowTitle(u"Billora "_s + billora::app::ProgramVersion());
    // Centred by the same outer size the constructor used.
    billora::app::CenterOnScreen(this, kOuterSize);
    // One Protect covers every step: the first failure stops the rest and shows the error. Cursors
    // not yet opened stay closed, so Preview and Print stay disabled.
    billora::app::Protect(this, [this] {
        // Closing first lets the new connection string take effect even if the connection was
        // already open.
        connDB->Close();
        connDB->SetConnectionString(billora::InvoiceDb::ConnectionString(programDir_));
        connDB->Open();
        // The invoice table opens before the line tables that take it as master.
        tableInvoice->Open();
        tableInvoiceDetails->Open();
        tableInvoiceExpenses->Open();
        tableSettings->Open();
        // Read once: later template changes retitle the list at the next start.  The issuer's
        // column is titled with the issuer heading: its line caption ("Company" by default)
        // is also the first receiver line's.
        const char16_t* titles[]
            = { u"IssuedText", u"ReceiverLine1Text", u"ReceiverLine2Text", u"ReceiverLine3Text" };
        for (int i = 0; i < 4; ++i)
            gridInvoices->SetColumnTitle(
                2 + i, tableSettings->FieldByName(QString::fromUtf16(titles[i]))->AsString());
        // Runs after Settings is open, since it reads caption texts from it.
        NameFieldsByCaptions();
    });
}

void TfrmMain::NameFieldsByCaptions()
{
    // Messages name a field the way the page labels it, not by its column name.
    auto caption = [this](const char16_t* setting, const QString& fallback) {
        TField* f = tableSettings->FindField(QString::fromUtf16(setting));
        QString text = f ? f->AsString().trimmed() : QString();
        // Example: " Discount: " trims to "Discount:", and chopping the colon leaves "Discount".
        while (text.endsWith(u':'))
            text.chop(1);
        // An empty or missing caption falls back to the built-in name.
        return text.isEmpty() ? fallback : text;
    };
    const std::pair<const char16_t*, QString> invoice[] = {
        { u"InvoiceNum", u"Invoice Num"_s },
        { u"InvoiceDate", u"Invoice Date"_s },
        { u"CurrencyCode", u"Currency"_s },
        { u"MiscPlus", caption(u"MiscPlusText", u"Misc."_s) },
        { u"Discount", caption(u"DiscountText", u"Discount"_s) },
    };
    for (const auto& [name, label] : invoice)
        if (TField* f = tableInvoice->FindField(QString::fromUtf16(name)))
            f->SetDisplayLabel(label);
    // Named as the Defaults page labels the counter's edit.
    if (TField* f = tableSettings->FindField(u"InvoiceNum"_s))
        f->SetDisplayLabel(u"Current Invoice Number"_s);
}

void TfrmMain::CloseCursors()
{
    // Closing fires state changes; the window's own handlers must not run against
    // half-closed cursors (and a pending edit is dropped without a question).
    for (TDataSource* s : { dsInvoice, dsInvoiceDetails, dsInvoiceExpenses })
        if (s)
            s->OnStateChange = nullptr;
    // AfterScroll and AfterPost are cleared as well, so closing neither reruns the totals nor
    // reports a number change.
    for (TADOTable* t : { tableInvoice, tableInvoiceDetails, tableInvoiceExpenses })
        if (t) {
            t->AfterScroll = nullptr;
            t->AfterPost = nullptr;
        }
    // The totals queries and line tables close before the invoice table, and Settings closes last;
    // the null checks let this run from the destructor whatever was built.
    for (TDataSet* d : std::initializer_list<TDataSet*> { qrySumProducts, qrySumExpense, tableInvoiceExpenses,
             tableInvoiceDetails, tableInvoice, tableSettings })
        if (d) {
            try {
                d->Close();
            } catch (const billora::Exception&) {
                // Closing only drops what is pending; nothing to tell the user at exit.
            }
        }
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (HasPendingChanges()) {
        switch (billora::app::AskSaveChanges(this, u"Save the changes you made before closing?"_s)) {
        case billora::app::TSaveAnswer::saSave:
            if (!SavePendingChanges()) {
                event->ignore(); // the error was shown; the user's values stay on screen
                return;
            }
            break;
        case billora::app::TSaveAnswer::saDiscard:
            break;
        case billora::app::TSaveAnswer::saCancel:
            event->ignore();
            return;
        }
    }
    // On Discard nothing is cancelled here; the edits are dropped as the cursors close.
    CloseCursors();
    QMainWindow::closeEvent(event);
}

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    // Keys a control did not use reach the window: Enter presses the page's save button
    // when it came from an edit box, Escape cancels or deletes unless a memo had it.
    QWidget* focus = QApplication::focusWidget();
    const bool inEdit = qobject_cast<TDBEdit*>(focus) != nullptr;
    const bool inMemo = qobject_cast<QPlainTextEdit*>(focus) != nullptr;
    QWidget* page = PageControl1->currentWidget();
    // Enter from a bound edit box saves the current page; on the History page it does nothing, but
    // the key is still consumed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && inEdit) {
        if (page == Invoice)
            btnSave->click();
        else if (page == Settings)
            btnSaveSettingsDefaultValues->click();
        else if (page == InvoiceTemplate)
            BitBtn1->click();
        return;
    }
    // Escape from anything but a memo runs Cancel on the Invoice page or Delete, which asks first,
    // on History; on other pages it is consumed with no effect.
    if (event->key() == Qt::Key_Escape && !inMemo) {
        if (page == Invoice)
            btnCancel->click();
        else if (page == List)
            btnDeleteInvoice->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// --- invoice commands ---------------------------------------------------------------------

void TfrmMain::btnNewClick()
{
    // A new invoice is begun at the end, where it stands once saved (the table's order), so
    // ">" from a new invoice just saved begins the next one.
    tableInvoice->Append();
    // Focus goes to the first issuer line, past the "issued by" heading edit.
    txtIssuedLine1->setFocus();
}

void TfrmMain::btnSaveClick()
{
    // Save covers everything typed on the page: the line being edited in either grid (its
    // open cell included), then the invoice, as every move does.
    tableInvoiceDetails->CheckBrowseMode();
    tableInvoiceExpenses->CheckBrowseMode();
    tableInvoice->CheckBrowseMode();
}

bool TfrmMain::HasPendingChanges()
{
    // Text still in a box or cell counts as typed: it is written into its field first (a
    // refused text is still a change the user would lose).
    bool pending = false;
    for (TDataSet* d : std::initializer_list<TDataSet*> {
             tableInvoiceDetails, tableInvoiceExpenses, tableInvoice, tableSettings }) {
        // Closed or browsing cursors have nothing pending and are skipped.
        if (!d->Active() || (d->State() != dsEdit && d->State() != dsInsert))
            continue;
        try {
            d->UpdateRecord();
        } catch (const billora::Exception&) {
            pending = true;
            continue;
        }
        // A cursor in edit or insert state whose record is not Modified does not count.
        pending = pending || d->Modified();
    }
    return pending;
}

bool TfrmMain::SavePendingChanges()
{
    // Returns Protect's result, false when a save threw and its error was shown; closeEvent then
    // keeps the window open.
    return billora::app::Protect(this, [this] {
        btnSaveClick();
        // Settings are saved after the invoice; when an invoice was posted, its BeforePost has
        // saved them already.
        tableSettings->CheckBrowseMode();
    });
}

void TfrmMain::btnCancelClick()
{
    // Cancels only the invoice row's pending edit; the line cursors are not touched here.
    tableInvoice->Cancel();
}

void TfrmMain::btnFirstClick()
{
    tableInvoice->First();
}

void TfrmMain::btnPrevClick()
{
    tableInvoice->Prior();
}

void TfrmMain::btnNextClick()
{
    tableInvoice->Next();
    // Moving past the last invoice sets Eof, and a new invoice is begun, so ">" on the last
    // invoice starts the next.
    if (tableInvoice->Eof())
        btnNewClick();
}

void TfrmMain::btnLastClick()
{
    tableInvoice->Last();
}

void TfrmMain::btnPrintClick()
{
    if (OnInvoiceReport)
        OnInvoiceReport(this, false);
    else
        billora::app::PrintInvoice(*this);
}

void TfrmMain::btnPreviewClick()
{
    if (OnInvoiceReport)
        OnInvoiceReport(this, true);
}

namespace {
void DeleteLine(TDataSet* lines)
{
    // A new, unsaved line can still be deleted, which drops it; an empty, browsing table gets a
    // message instead.
    if (lines->Active() && lines->IsEmpty() && lines->State() != dsInsert)
        throw EDatabaseError(u"There is no line to delete"_s);
    lines->Delete();
}
} // namespace

void TfrmMain::btnDeleteInvoiceDetailClick()
{
    DeleteLine(tableInvoiceDetails);
}

void TfrmMain::btnDeleteExpenseClick()
{
    DeleteLine(tableInvoiceExpenses);
}

void TfrmMain::btnDeleteInvoiceClick()
{
    if (billora::app::Confirm(this, u"Delete selected Record?"_s))
        tableInvoice->Delete();
}

void TfrmMain::btnLoadInvoiceClick()
{
    PageControl1->setCurrentWidget(Invoice);
}

void TfrmMain::DBGrid1Enter()
{
    // Posts a new or edited invoice before its lines are edited; Escape from the grid can then no
    // longer cancel that invoice.
    tableInvoice->CheckBrowseMode();
}

void TfrmMain::DBGrid2Enter()
{
    // Same rule for the expense grid.
    tableInvoice->CheckBrowseMode();
}

void TfrmMain::dateLastCallChange()
{
    const QDate date = dateLastCall->Date();
    // Each change posts the invoice at once, running the numbering checks in
    // tableInvoiceBeforePost.
    tableInvoice->Edit();
    // Midnight of the picked day, the same time tableInvoiceAfterInsert gives a new invoice.
    tableInvoice->FieldByName(u"InvoiceDate"_s)->SetAsDateTime(QDateTime(date, QTime(0, 0)));
    tableInvoice->Post();
}

// --- cursor events ------------------------------------------------------------------------

void TfrmMain::tableInvoiceAfterInsert(TDataSet* dataSet)
{
    // The next number as the file holds it now (another copy may have saved meanwhile), or
    // as the Defaults page is being edited; numbers in use are skipped.  The number is
    // decided again when the invoice is saved (tableInvoiceBeforeCommit).
    namespace Numbering = billora::InvoiceNumbering;
    const bool settingsEdited = tableSettings->State() == dsEdit || tableSettings->State() == dsInsert;
    // Example: with the Defaults page being edited to 100, NextFree starts from 100; otherwise it
    // starts from the counter stored in the file.
    const qint64 from = settingsEdited ? tableSettings->FieldByName(u"InvoiceNum"_s)->AsInteger()
                                       : Numbering::StoredCounter(*connDB);
    const qint64 next = Numbering::NextFree(*connDB, from);
    dataSet->FieldByName(u"InvoiceNum"_s)->SetAsInteger(qint32(next));
    // Remembered so that BeforePost can tell an untouched automatic number from one the user
    // typed.
    autoInvoiceNum_ = next;
    dataSet->FieldByName(u"InvoiceDate"_s)->SetAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    const std::pair<const char16_t*, const char16_t*> copies[] = {
        { u"IssuedText", u"IssuedByText" },
        { u"ReceiverText", u"ReceiverText" },
        { u"CurrencyCode", u"CurrencyCode" },
        { u"IssuedLine1Def", u"IssuedLine1" },
        { u"IssuedLine2Def", u"IssuedLine2" },
        { u"IssuedLine3Def", u"IssuedLine3" },
        { u"IssuedLine4Def", u"IssuedLine4" },
        { u"HeaderText", u"HeaderNote" },
        { u"FooterText", u"FooterNote" },
    };
    // Each pair copies a Settings field (left) into the new invoice's field (right).
    for (const auto& [from, to] : copies)
        dataSet->FieldByName(QString::fromUtf16(to))
            ->SetAsString(tableSettings->FieldByName(QString::fromUtf16(from))->AsString());
}

// Numbering.  Before anything is written: pending Defaults edits are saved (an invalid one
// stops the save here), the number is checked, and a number another invoice has asks first.
// Inside the save's transaction the number is fixed and the counter advanced, so both land
// or neither does (store/invoicenumbering.h).
void TfrmMain::tableInvoiceBeforePost(TDataSet* dataSet)
{
    namespace Numbering = billora::InvoiceNumbering;
    SaveSettings();
    TField* num = dataSet->FieldByName(u"InvoiceNum"_s);
    Numbering::CheckNumber(num);
    const bool inserting = dataSet->State() == dsInsert;
    // Automatic only for a new invoice still holding the number AfterInsert gave it: given 42 and
    // left at 42 it is automatic; typed over to 50 it is not.
    numberAutomatic_ = inserting && autoInvoiceNum_ && num->AsInteger() == *autoInvoiceNum_;
    numberShown_ = num->AsInteger();
    // A new invoice counts as typed when not automatic; an existing one only when its number
    // differs from the stored value, so resaving an invoice with a shared number does not ask
    // again.
    const bool typedNow = inserting ? !numberAutomatic_ : num->AsVariant() != dataSet->OldValue(num);
    // self keeps the invoice's own row out of the taken check; a new row has no key yet, so 0 is
    // passed.
    const qint64 self = inserting ? 0 : dataSet->FieldByName(u"InvoiceID"_s)->AsInteger();
    if (typedNow && Numbering::IsTaken(*connDB, numberShown_, self)
        && !billora::app::Confirm(
            this, u"Invoice number %1 is already used by another invoice. Save anyway?"_s.arg(numberShown_)))
        throw EDatabaseError(u"The invoice was not saved. Give it another invoice number."_s);
}

void TfrmMain::tableInvoiceBeforeCommit(TDataSet*, qint64 key)
{
    std::optional<qint64> typed;
    // An automatic number goes to Commit as no typed number; a typed one goes as typed. Commit's
    // result is the number the invoice was saved with.
    if (!numberAutomatic_)
        typed = numberShown_;
    numberGiven_ = billora::InvoiceNumbering::Commit(*connDB, key, typed);
}

void TfrmMain::tableInvoiceAfterPost(TDataSet*)
{
    // The automatic number belongs to one insert and is dropped once that invoice is saved. Only a
    // browsing Settings cursor is refreshed below, so values being typed there are kept.
    autoInvoiceNum_.reset();
    // The counter moved in the file: show it on the Defaults page.
    if (tableSettings->State() == dsBrowse)
        tableSettings->Refresh();
    // Example: the page showed 42, another user saved 42 first and Commit gave 43, so the user is
    // told 42 became 43.
    if (numberGiven_ != numberShown_)
        billora::app::ShowError(this,
            u"Invoice number %1 was taken by another user meanwhile; this invoice was saved as number %2."_s
                .arg(numberShown_)
                .arg(numberGiven_));
}

void TfrmMain::tableSettingsBeforePost(TDataSet* dataSet)
{
    TField* next = dataSet->FieldByName(u"InvoiceNum"_s);
    // A null number is allowed; 0 or a negative number is refused.
    if (!next->IsNull() && next->AsInteger() < 1)
        throw EDatabaseError(u"The current invoice number must be a whole number of 1 or more."_s);
}

void TfrmMain::RecordsVanished(TDataSet* dataSet, int count)
{
    // Example: tableInvoiceDetails with count 3 gives "3 lines deleted by another user were
    // removed from the list."; the expense table is also worded as lines.
    const QString what = dataSet == tableInvoice ? (count == 1 ? u"invoice"_s : u"invoices"_s)
                                                 : (count == 1 ? u"line"_s : u"lines"_s);
    billora::app::ShowError(this,
        u"%1 %2 deleted by another user %3 removed from the list."_s.arg(
            count == 1 ? u"One"_s : QString::number(count), what, count == 1 ? u"was"_s : u"were"_s));
}

void TfrmMain::tableInvoiceAfterScroll(TDataSet*)
{
    // Each move to another invoice reruns both totals queries for it and shows its date in the
    // picker.
    RefreshTotals();
    ShowDatePickerDate();
}

void TfrmMain::tableInvoiceDetailsAfterInsert(TDataSet* dataSet)
{
    dataSet->FieldByName(u"Quantity"_s)->SetAsInteger(1);
}

void TfrmMain::tableInvoiceExpensesAfterInsert(TDataSet* dataSet)
{
    dataSet->FieldByName(u"Quantity"_s)->SetAsInteger(1);
}

void TfrmMain::tableInvoiceDetailsCalcFields(TDataSet* dataSet)
{
    // Both line tables compute their line total with the same shared helper.
    billora::InvoiceDb::CalcLineTotal(dataSet);
}

void TfrmMain::tableInvoiceExpensesCalcFields(TDataSet* dataSet)
{
    billora::InvoiceDb::CalcLineTotal(dataSet);
}

void TfrmMain::dsInvoiceStateChange(TDataSource*)
{
    // Print and Preview need a saved invoice: they are enabled only while browsing, and disabled
    // in edit or insert state or with the cursor closed.
    const bool browsing = tableInvoice->State() == dsBrowse;
    btnPrint->setEnabled(browsing);
    btnPreview->setEnabled(browsing);
    // A state change can bring a new invoice's date, so the picker is updated here as well as
    // after scrolling.
    ShowDatePickerDate();
}

void TfrmMain::dsInvoiceDetailsStateChange(TDataSource*)
{
    // Posting, cancelling or beginning a line changes its state, so the totals are rerun on each
    // such change.
    RefreshTotals();
}

void TfrmMain::dsInvoiceExpensesStateChange(TDataSource*)
{
    RefreshTotals();
}

void TfrmMain::ShowDatePickerDate()
{
    // An invoice without a date (a new one at the instant it begins, or none at all) leaves
    // the picker showing what it showed.
    if (!tableInvoice->Active())
        return;
    TField* date = tableInvoice->FindField(u"InvoiceDate"_s);
    if (date && !date->IsNull())
        dateLastCall->SetDate(date->AsDateTime().date());
}

void TfrmMain::CheckLineTotal(TDataSet* lines)
{
    // A line whose total cannot be held would break the totals of its invoice on every visit;
    // it is refused before it is written.  Empty operands count as 0 here.
    auto amount = [lines](const char16_t* name) {
        auto* f = dynamic_cast<TBCDField*>(lines->FindField(QString::fromUtf16(name)));
        // A field that is missing, is not a TBCDField, or is null counts as 0.
        return f && !f->IsNull() ? f->AsMoney() : qint64(0);
    };
    // A false result from LineTotal stops the post with this error.
    if (!billora::Money::LineTotal(amount(u"Cost"), amount(u"Quantity"), amount(u"Tax")))
        throw EDatabaseError(u"The line total is too large"_s);
}

void TfrmMain::RefreshTotals()
{
    // Whatever happens below, the total of the invoice shown before is gone first.
    txtInvoiceTotal->clear();
    try {
        const QString invoiceId = tableInvoice->FieldByName(u"InvoiceID"_s)->AsString();
        // Both queries are closed before either parameter is set, so that each reopens with the
        // new InvoiceID.
        qrySumProducts->Close();
        qrySumExpense->Close();
        qrySumProducts->Parameters().ParamByName(u"InvoiceID"_s).SetValue(invoiceId);
        qrySumProducts->Open();
        qrySumExpense->Parameters().ParamByName(u"InvoiceID"_s).SetValue(invoiceId);
        qrySumExpense->Open();
        // What the customer pays: both sections, plus Misc., less the discount.
        txtInvoiceTotal->setText(billora::app::InvoiceTotalText(qrySumProducts->FieldByName(u"Total"_s),
            qrySumExpense->FieldByName(u"Total"_s), tableInvoice->FindField(u"MiscPlus"_s),
            tableInvoice->FindField(u"Discount"_s)));
    } catch (const billora::Exception&) {
        // Lines written before their totals were checked can make a sum that cannot be held:
        // no amount is shown rather than a wrong one, and the page stays usable.
        qrySumProducts->Close();
        qrySumExpense->Close();
        txtInvoiceTotal->setText(u"(Overflow)"_s);
    }
}

// --- pages and menus ----------------------------------------------------------------------

void TfrmMain::btnSaveSettingsDefaultValuesClick()
{
    SaveSettings();
}

// A Defaults edit made on values another copy changed meanwhile (the counter moves with
// every invoice it saves) is refused; the page is reloaded so that the stale edit cannot
// block every later invoice save, and the user is told to enter it again.
void TfrmMain::SaveSettings()
{
    try {
        // CheckBrowseMode posts a pending Settings edit. Only the update conflict is caught here;
        // other errors go on to the caller, Protect or tableInvoiceBeforePost.
        tableSettings->CheckBrowseMode();
    } catch (const EUpdateConflict&) {
        // Cancelled before throwing, so the cursor is browsing again when the message shows.
        tableSettings->Cancel();
        throw EDatabaseError(u"Another user changed the default values meanwhile. They have been reloaded: "
                             "enter your changes again."_s);
    }
}

void TfrmMain::mniPrintPreviewClick()
{
    btnPreviewClick();
}

void TfrmMain::mniPrintClick()
{
    btnPrintClick();
}

void TfrmMain::mniExitClick()
{
    // Closing goes through closeEvent, which asks about unsaved changes first.
    close();
}

void TfrmMain::mniInvoicesClick()
{
    PageControl1->setCurrentWidget(List);
}

void TfrmMain::mniSettingsClick()
{
    PageControl1->setCurrentWidget(Settings);
}

void TfrmMain::mniInvoiceTemplateClick()
{
    PageControl1->setCurrentWidget(InvoiceTemplate);
}

void TfrmMain::Help1Click()
{
    // Handed to the desktop's document opener; when nothing can show it, the user is told
    // where it is (or belongs), so Help never does nothing.
    const QString guide = QDir(programDir_).filePath(u"user-guide.html"_s);
    // The guide is looked for in programDir_; a missing file and a failed open raise different
    // errors, each naming the native path.
    if (!QFileInfo::exists(guide))
        throw EInOutError(
            u"The user guide was not found. It belongs at %1"_s.arg(QDir::toNativeSeparators(guide)));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        throw EInOutError(u"No program could open the user guide. You will find it at %1"_s.arg(
            QDir::toNativeSeparators(guide)));
}

void TfrmMain::mniAboutClick()
{
    // A stack dialog: exec blocks until the user presses OK or closes it, and the box is destroyed
    // on return.
    TfrmAboutBox box(this);
    box.exec();
}

// --- catalogs -----------------------------------------------------------------------------

void TfrmMain::mniProductsAndServicesClick()
{
    TfrmProduct frm(this);
    // OpenOn can throw; the menu command's Protect shows the error, and the dialog leaves scope
    // without being shown.
    frm.OpenOn(connDB);
    frm.MoveToDesignedPosition();
    frm.exec();
}

void TfrmMain::mniExpensesClick()
{
    TfrmExpense frm(this);
    frm.OpenOn(connDB);
    frm.MoveToDesignedPosition();
    frm.exec();
}

void TfrmMain::mniCustomersClick()
{
    TfrmCustomer frm(this);
    frm.OpenOn(connDB);
    // Titles are read from Settings as they stand at each opening.
    frm.SetTitlesFrom(tableSettings);
    frm.MoveToDesignedPosition();
    frm.exec();
}

void TfrmMain::btnLoadCustomerClick()
{
    TfrmCustomer frm(this);
    frm.OpenOn(connDB);
    frm.SetTitlesFrom(tableSettings);
    // Opened from the menu, a catalog goes to its designed position; as a picker it is centred.
    frm.CenterOnScreen();
    // Cancelling or closing the dialog leaves the invoice unchanged.
    if (frm.exec() != QDialog::Accepted)
        return;
    // Read while the dialog and its cursor still exist.
    const TfrmCustomer::TChoice choice = frm.Chosen();
    tableInvoice->CheckBrowseMode();
    // A pending invoice edit is posted first; the chosen values then stay unposted in the edited
    // invoice until the user saves.
    tableInvoice->Edit();
    tableInvoice->FieldByName(u"ReceiverLine1"_s)->SetAsString(choice.Company);
    tableInvoice->FieldByName(u"ReceiverLine2"_s)->SetAsString(choice.Receiver);
    tableInvoice->FieldByName(u"ReceiverLine3"_s)->SetAsString(choice.Address);
    tableInvoice->FieldByName(u"ReceiverLine4"_s)->SetAsString(choice.StateZip);
}

void TfrmMain::PickCatalogLine(TADOTable* lines, const QString& nameField, bool products)
{
    // Held through the base class, so one path serves both catalogs.
    std::unique_ptr<TfrmItemCatalog> frm;
    if (products)
        frm = std::make_unique<TfrmProduct>(this);
    else
        frm = std::make_unique<TfrmExpense>(this);
    frm->OpenOn(connDB);
    frm->CenterOnScreen();
    if (frm->exec() != QDialog::Accepted)
        return;
    const TfrmItemCatalog::TItem item = frm->Chosen();
    // The catalog is destroyed, and its cursor closed, before the lines are touched; item already
    // holds the values.
    frm.reset();
    // A line being typed is saved first; the values then go into the line the grid stands on.
    lines->CheckBrowseMode();
    lines->Edit();
    lines->FieldByName(nameField)->SetAsString(item.Name);
    // Cost is written back as the floating value Chosen read.
    lines->FieldByName(u"Cost"_s)->SetAsFloat(item.Cost);
}

void TfrmMain::DBGrid1EditButtonClick()
{
    PickCatalogLine(tableInvoiceDetails, u"ProductName"_s, true);
}

void TfrmMain::DBGrid2EditButtonClick()
{
    PickCatalogLine(tableInvoiceExpenses, u"ExpenseName"_s, false);
}
