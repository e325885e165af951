#pragma once
// The main window: four pages (Invoice, History, Defaults, Template), the menu bar, the date
// picker of the invoice, the one database connection of the program and the cursors of the
// invoice being edited.  It lives from start to exit; closing it closes every cursor.
//
// The components carry the names the rest of the program (and the tests) know them by, and
// every command or event is a method named after its control and event.  All are owned by
// the window through the Qt object tree.

#include <QMainWindow>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

class TADOConnection;
class TADOQuery;
class TADOTable;
class TDataSet;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBMemo;
class TDBText;
class TDateTimePicker;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Opens `programDir`/invoice_db.mdb (the directory of the executable when empty).  An
    // error while opening is shown in a message box; the window is still made, with its
    // cursors closed.
    explicit TfrmMain(const QString& programDir = QString(), QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The directory the database and the user guide are looked up in.
    QString ProgramDir() const { return programDir_; }

    // Recomputes both section totals and the invoice total of the current invoice.
    void RefreshTotals();

    // Replaces the print and preview commands (the invoice report) when set; `preview` is
    // true for "Preview".  Unset, Print runs the invoice report to the printer.
    std::function<void(TfrmMain* form, bool preview)> OnInvoiceReport;

    // Commands and event handlers.
    void FormCreate();
    void btnNewClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnFirstClick();
    void btnPrevClick();
    void btnNextClick();
    void btnLastClick();
    void btnPrintClick();
    void btnPreviewClick();
    void btnDeleteInvoiceDetailClick();
    void btnDeleteExpenseClick();
    void btnDeleteInvoiceClick();
    void btnLoadInvoiceClick();
    void btnLoadCustomerClick();
    void btnSaveSettingsDefaultValuesClick();
    void DBGrid1Enter();
    void DBGrid2Enter();
    void DBGrid1EditButtonClick();
    void DBGrid2EditButtonClick();
    void dateLastCallChange();
    void tableInvoiceAfterInsert(TDataSet* dataSet);
    void tableInvoiceAfterPost(TDataSet* dataSet);
    void tableInvoiceAfterScroll(TDataSet* dataSet);
    void tableInvoiceDetailsAfterInsert(TDataSet* dataSet);
    void tableInvoiceExpensesAfterInsert(TDataSet* dataSet);
    void tableInvoiceDetailsCalcFields(TDataSet* dataSet);
    void tableInvoiceExpensesCalcFields(TDataSet* dataSet);
    void dsInvoiceStateChange(TDataSource* source);
    void dsInvoiceDetailsStateChange(TDataSource* source);
    void dsInvoiceExpensesStateChange(TDataSource* source);
    void mniPrintPreviewClick();
    void mniPrintClick();
    void mniExitClick();
    void mniProductsAndServicesClick();
    void mniExpensesClick();
    void mniCustomersClick();
    void mniInvoicesClick();
    void mniSettingsClick();
    void mniInvoiceTemplateClick();
    void Help1Click();
    void mniAboutClick();

    // Database and cursors.
    TADOConnection* connDB = nullptr;
    TADOTable* tableInvoice = nullptr;
    TADOTable* tableInvoiceDetails = nullptr;
    TADOTable* tableInvoiceExpenses = nullptr;
    TADOTable* tableSettings = nullptr;
    TADOQuery* qrySumProducts = nullptr;
    TADOQuery* qrySumExpense = nullptr;
    TDataSource* dsInvoice = nullptr;
    TDataSource* dsInvoiceDetails = nullptr;
    TDataSource* dsInvoiceExpenses = nullptr;
    TDataSource* dsSettings = nullptr;
    TDataSource* dsSumProducts = nullptr;
    TDataSource* dsSumExpenses = nullptr;

    // Frame.
    QTabWidget* PageControl1 = nullptr;
    QWidget* Invoice = nullptr;
    QWidget* List = nullptr;
    QWidget* Settings = nullptr;
    QWidget* InvoiceTemplate = nullptr;
    TDateTimePicker* dateLastCall = nullptr;

    // Menu bar.
    QAction* mniPrintPreview = nullptr;
    QAction* mniPrint = nullptr;
    QAction* mniExit = nullptr;
    QAction* mniProductsAndServices = nullptr;
    QAction* mniExpenses = nullptr;
    QAction* mniCustomers = nullptr;
    QAction* mniInvoices = nullptr;
    QAction* mniSettings = nullptr;
    QAction* mniInvoiceTemplate = nullptr;
    QAction* Help1 = nullptr;
    QAction* mniAbout = nullptr;

    // Invoice page.
    TDBEdit* txtIssuedBy = nullptr;
    TDBEdit* txtIssuedLine1 = nullptr;
    TDBEdit* txtIssuedLine2 = nullptr;
    TDBEdit* txtIssuedLine3 = nullptr;
    TDBEdit* txtIssuedLine4 = nullptr;
    TDBEdit* txtReceiver = nullptr;
    TDBEdit* txtReceiverLine1 = nullptr;
    TDBEdit* txtReceiverLine2 = nullptr;
    TDBEdit* txtReceiverLine3 = nullptr;
    TDBEdit* txtReceiverLine4 = nullptr;
    TDBEdit* txtInvoiceID = nullptr;
    TDBEdit* txtCurrencyCode = nullptr;
    TDBEdit* txtMiscPlus = nullptr;
    TDBEdit* txtDiscount = nullptr;
    TDBMemo* txtHeaderNote = nullptr;
    TDBMemo* txtFooterNote = nullptr;
    TDBText* DBText1 = nullptr;
    TDBText* DBText4 = nullptr;
    TDBText* DBText6 = nullptr;
    TDBText* DBText7 = nullptr;
    TDBText* DBText8 = nullptr;
    TDBText* DBText9 = nullptr;
    TDBText* DBText10 = nullptr;
    TDBText* DBText11 = nullptr;
    TDBText* DBText25 = nullptr;
    TDBText* DBText22 = nullptr;
    TDBText* DBText3 = nullptr;
    TDBText* DBText14 = nullptr;
    TDBText* DBText23 = nullptr;
    TDBText* DBText13 = nullptr;
    TDBText* DBText24 = nullptr;
    TDBText* DBText12 = nullptr;
    TDBText* DBText26 = nullptr;
    TDBText* DBText2 = nullptr;
    TDBText* DBText15 = nullptr;
    TDBText* DBText27 = nullptr;
    TDBText* DBText16 = nullptr;
    QLabel* txtInvoiceTotal = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TDBGrid* DBGrid2 = nullptr;
    QPushButton* btnLoadCustomer = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnDeleteInvoiceDetail = nullptr;
    QPushButton* btnDeleteExpense = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnFirst = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnLast = nullptr;

    // History page.
    QPushButton* btnLoadInvoice = nullptr;
    QPushButton* btnDeleteInvoice = nullptr;
    TDBGrid* gridInvoices = nullptr;

    // Defaults page.
    QPushButton* btnSaveSettingsDefaultValues = nullptr;
    TDBEdit* DBEdit15 = nullptr; // "Current Invoice Number"

    // Template page.
    QPushButton* BitBtn1 = nullptr; // "Save Template Data"

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateCursors();
    void CreateMenus();
    void CreateInvoicePage();
    void CreateHistoryPage();
    void CreateDefaultsPage();
    void CreateTemplatePage();
    void SetTabOrder();
    void PlaceDatePicker();
    void CloseCursors();
    void ShowDatePickerDate();
    void PickCatalogLine(TADOTable* lines, const QString& nameField, bool products);
    // Connects a button to a command; an error the command raises is shown in a box.
    void Wire(QPushButton* button, void (TfrmMain::*command)());
    void Wire(QAction* action, void (TfrmMain::*command)());

    QString programDir_;
};
