// The main window: start, frame, pages, menus, keys, date picker visibility, help and the
// about box, on a real database.

#include "appfixture.h"

#include "app/dbcontrols/datetimepicker.h"
#include "app/dbcontrols/dbedit.h"
#include "app/dbcontrols/dbgrid.h"
#include "app/dbcontrols/dbmemo.h"
#include "app/dbcontrols/dbtext.h"
#include "app/placement.h"
#include "store/adotable.h"
#include "store/field.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Receives the URLs that QDesktopServices routes to it by the slot name "open", so the Help test
// can see what would be opened without anything being launched; the slot only works because
// Q_OBJECT and the moc include at the end of the file register it.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open(), in the order it arrived; stays empty if nothing was opened.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class MainWindowTest : public AppTest { };

// Checks the state straight after Open(): caption, minimum size, the four tabs in order with
// Invoice current, both tables open and no error reported.
TEST_F(MainWindowTest, StartsWithCaptionPagesAndTheInvoicePage)
{
    TfrmMain* f = Open();
    EXPECT_EQ(f->windowTitle(), u"Billora 1.2"_s);
    // The minimum is the designed 747x580 passed through ClientSizeFor, not that size taken
    // literally.
    EXPECT_EQ(f->minimumSize(), billora::app::ClientSizeFor(QSize(747, 580)));
    QStringList tabs;
    for (int i = 0; i < f->PageControl1->count(); ++i)
        tabs << f->PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList { u"Invoice"_s, u"History"_s, u"Defaults"_s, u"Template"_s }));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->Invoice);
    EXPECT_TRUE(f->tableInvoice->Active());
    EXPECT_TRUE(f->tableSettings->Active());
    EXPECT_TRUE(errors_.empty());
    const QRect screen = f->screen()->geometry();
    // The expected position is the screen's own top-left plus the centering offset, so the check
    // also holds on a screen that does not start at 0,0.
    EXPECT_EQ(f->pos(), screen.topLeft() + billora::app::CenteredTopLeft(screen.size(), QSize(747, 580)));
}

TEST_F(MainWindowTest, DatePickerShowsExactlyWhileTheInvoicePageDoes)
{
    TfrmMain* f = Open();
    struct Step {
        const char* how;
        std::function<void()> act;
        bool visible;
    };
    const Step steps[] = {
        { "start", [] {}, true },
        { "Data > Invoices", [f] { f->mniInvoices->trigger(); }, false },
        { "View", [f] { Click(f->btnLoadInvoice); }, true },
        { "Data > Default Values", [f] { f->mniSettings->trigger(); }, false },
        { "Invoice tab", [f] { f->PageControl1->setCurrentIndex(0); }, true },
        { "Data > Invoice Template", [f] { f->mniInvoiceTemplate->trigger(); }, false },
        { "History tab", [f] { f->PageControl1->setCurrentIndex(1); }, false },
    };
    for (const auto& s : steps) {
        s.act();
        // The step's label goes into the failure message, so a wrong visibility names the step
        // that caused it.
        EXPECT_EQ(f->dateLastCall->isVisible(), s.visible) << s.how;
    }
    EXPECT_EQ(f->PageControl1->currentWidget(), f->List);
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndAccelerators)
{
    TfrmMain* f = Open();
    // In Qt action text '&' marks the accelerator letter; the items written without one are
    // expected to have none.
    const std::pair<QAction*, QString> items[] = {
        { f->mniPrintPreview, u"Print Preview ..."_s },
        { f->mniPrint, u"Print"_s },
        { f->mniExit, u"E&xit"_s },
        { f->mniProductsAndServices, u"&Products and Services"_s },
        { f->mniExpenses, u"&Expenses"_s },
        { f->mniCustomers, u"&Customers"_s },
        { f->mniInvoices, u"Invoices"_s },
        { f->mniSettings, u"&Default Values"_s },
        { f->mniInvoiceTemplate, u"Invoice Template"_s },
        { f->Help1, u"Help"_s },
        { f->mniAbout, u"A&bout"_s },
    };
    for (const auto& [action, text] : items)
        EXPECT_EQ(action->text(), text);
    QStringList menus;
    for (QAction* a : f->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList { u"&File"_s, u"&Data"_s, u"&Help"_s }));
}

TEST_F(MainWindowTest, TabRunsThroughTheInvoicePageInItsOrder)
{
    // One stored invoice is added before the window opens, so the page has a record loaded while
    // Tab is pressed.
    AddRow(u"Invoices"_s, { { u"InvoiceNum"_s, 1 } });
    TfrmMain* f = Open();
    f->txtIssuedBy->setFocus();
    QStringList visited { QApplication::focusWidget()->objectName() };
    // 22 presses plus the starting widget give the 23 names in `expected`.
    for (int i = 0; i < 22; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    const QStringList expected { u"txtIssuedBy"_s, u"txtIssuedLine1"_s, u"txtIssuedLine2"_s,
        u"txtIssuedLine3"_s, u"txtIssuedLine4"_s, u"txtReceiver"_s, u"txtReceiverLine1"_s,
        u"txtReceiverLine2"_s, u"txtReceiverLine3"_s, u"txtReceiverLine4"_s, u"btnLoadCustomer"_s,
        u"txtInvoiceID"_s, u"txtHeaderNote"_s, u"txtCurrencyCode"_s, u"DBGrid1"_s, u"txtMiscPlus"_s,
        u"txtDiscount"_s, u"txtFooterNote"_s, u"btnSave"_s, u"btnCancel"_s, u"btnNext"_s, u"btnPrev"_s,
        u"btnNew"_s };
    EXPECT_EQ(visited, expected);
    // These widgets must lack Qt::TabFocus in their focus policy, which is how Tab passes over
    // them; DBGrid2 is left out while DBGrid1 is in the chain.
    for (QWidget* skipped : std::initializer_list<QWidget*> { f->btnPrint, f->btnPreview, f->btnFirst,
             f->btnLast, f->btnDeleteInvoiceDetail, f->btnDeleteExpense, f->DBGrid2 })
        EXPECT_FALSE(skipped->focusPolicy() & Qt::TabFocus) << skipped->objectName().toStdString();
}

TEST_F(MainWindowTest, AboutBoxShowsTheVersionAndClosesWithOK)
{
    TfrmMain* f = Open();
    QString title, version;
    QSize size;
    // Runs while the about box is modal; title, size and label text are read before OK is clicked,
    // because the box is gone once it closes.
    WhenModal([&](QWidget* box) {
        title = box->windowTitle();
        size = box->size();
        version = box->findChild<QLabel*>(u"Version"_s)->text();
        Click(box->findChild<QPushButton*>(u"OKButton"_s));
    });
    f->mniAbout->trigger();
    EXPECT_EQ(title, u"About The Program"_s);
    EXPECT_EQ(version, u"Billora Version1.2"_s);
    EXPECT_EQ(size, QSize(298, 111));
    // No modal widget is left, so OK really closed the box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, HelpOpensTheGuideBesideTheProgram)
{
    UrlCatcher catcher;
    // File URLs go to the catcher instead of the desktop, so Help opens nothing for real.
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    TfrmMain* f = Open();
    // A missing guide is reported with the place it belongs, so Help never does nothing.
    f->Help1->trigger();
    EXPECT_TRUE(catcher.urls.empty());
    // With no guide beside the program, Help opens no URL and reports exactly one error that names
    // the native path where the guide belongs.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0],
        u"The user guide was not found. It belongs at "_s
            + QDir::toNativeSeparators(Dir() + u"/user-guide.html"_s));
    QFile guide(Dir() + u"/user-guide.html"_s);
    // An empty file is enough: the second trigger only needs the guide to exist.
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    f->Help1->trigger();
    // The handler is removed before the ASSERT below, so a failed assertion cannot leave it
    // installed for later tests.
    QDesktopServices::unsetUrlHandler(u"file"_s);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(Dir() + u"/user-guide.html"_s));
    // Still one error: the second trigger, with the guide present, added none.
    EXPECT_EQ(errors_.size(), 1u);
    // The build ships the guide beside the executables.
    EXPECT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + u"/user-guide.html"_s));
}

TEST_F(MainWindowTest, MissingDatabaseIsReportedAndTheWindowOpensWithClosedCursors)
{
    // Removing the database file makes Open() meet a missing database; the checks below show it is
    // reported once, not recreated, and the window still opens with its cursors closed and
    // printing disabled.
    ASSERT_TRUE(QFile::remove(DatabasePath()));
    TfrmMain* f = Open();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_FALSE(errors_[0].isEmpty());
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->tableInvoice->Active());
    EXPECT_FALSE(QFile::exists(DatabasePath())); // never created
    EXPECT_FALSE(f->btnPrint->isEnabled());
    EXPECT_FALSE(f->btnPreview->isEnabled());

    // Cleared so the next two messages are counted on their own: New and Next each give the same
    // closed-dataset error.
    errors_.clear();
    Click(f->btnNew);
    Click(f->btnNext);
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[0], u"Cannot perform this operation on a closed dataset"_s);
    EXPECT_EQ(errors_[1], u"Cannot perform this operation on a closed dataset"_s);
}

TEST_F(MainWindowTest, EnterSavesThePageAndEscapeCancels)
{
    AddRow(u"Invoices"_s, { { u"InvoiceNum"_s, 5 }, { u"ReceiverLine1"_s, u"Old"_s } });
    TfrmMain* f = Open();

    // Escape in a box: Cancel drops the typing.
    f->txtReceiverLine1->selectAll();
    // The box's text was selected first, so typing replaces "Old" and puts the invoice into
    // dsEdit.
    TypeInto(f->txtReceiverLine1, u"Typed"_s);
    EXPECT_EQ(f->tableInvoice->State(), dsEdit);
    // Escape cancels the edit: the table goes back to browse and the box shows the stored "Old"
    // again.
    Key(f->txtReceiverLine1, Qt::Key_Escape);
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    EXPECT_EQ(f->txtReceiverLine1->text(), u"Old"_s);

    // Escape in a memo does nothing; Enter in a memo starts a line.
    TypeInto(f->txtHeaderNote, u"x"_s);
    Key(f->txtHeaderNote, Qt::Key_Escape);
    Key(f->txtHeaderNote, Qt::Key_Return);
    // Neither key in the memo ends the edit; the Return becomes a newline, which is why HeaderNote
    // is stored as "x\n" below.
    EXPECT_EQ(f->tableInvoice->State(), dsEdit);

    // Enter in a box presses "Save".
    f->txtReceiverLine1->selectAll();
    TypeInto(f->txtReceiverLine1, u"New"_s);
    // One Return posts the whole record, so both the box and the earlier memo text reach the file.
    Key(f->txtReceiverLine1, Qt::Key_Return);
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    EXPECT_EQ(Read(u"Invoices"_s, u"ReceiverLine1"_s), u"New"_s);
    EXPECT_EQ(Read(u"Invoices"_s, u"HeaderNote"_s), u"x\n"_s);

    // On the Defaults page Enter presses "Save Default Values".
    f->mniSettings->trigger();
    auto* currency = f->Settings->findChild<TDBEdit*>(u"DBEdit14"_s);
    currency->selectAll();
    TypeInto(currency, u"EUR"_s);
    // Key_Enter (the keypad key) saves as Return does.
    Key(currency, Qt::Key_Enter);
    EXPECT_EQ(f->tableSettings->State(), dsBrowse);
    EXPECT_EQ(Read(u"Settings"_s, u"CurrencyCode"_s), u"EUR"_s);

    // On the History page Escape asks to delete; "&No" keeps the invoice.
    f->mniInvoices->trigger();
    f->gridInvoices->setFocus();
    Key(f->gridInvoices, Qt::Key_Escape);
    // Escape on the History grid only asks; the invoice is still there afterwards, so the answer
    // given kept it.
    EXPECT_EQ(questions_, std::vector<QString> { u"Delete selected Record?"_s });
    EXPECT_EQ(Count(u"Invoices"_s), 1);

    // Alt+D is the page's "&Delete" here, though the "&Data" menu shares the letter.
    QTest::keyClick(f, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(questions_.size(), 2u);
    QTest::keyClick(f, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(questions_.size(), 3u);
}

TEST_F(MainWindowTest, LongCaptionsShrinkToTheirPlaceInsteadOfBeingCutOff)
{
    // Sets long captions so some labels must shrink to fit their place.
    Exec(u"update Settings set InvoiceText = 'TAX INVOICE', ReceiverLine4Text = 'City, State Zip Code', "
         "MiscPlusText = 'Miscellaneous:', SubtotalText = 'Subtotal (net):', "
         "DiscountText = 'Early payment discount for all orders:'"_s);
    TfrmMain* f = Open();
    for (TDBText* label : { f->DBText25, f->DBText11, f->DBText23, f->DBText26 }) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QFontMetrics metrics(label->font());
        // Each label's text, measured in the font it ended up with, fits the label's content
        // width, and the full text is also its tooltip.
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_EQ(label->toolTip(), label->text());
    }
    // Too long even at the smallest size: the whole text is in the tooltip.
    EXPECT_EQ(f->DBText24->toolTip(), u"Early payment discount for all orders:"_s);
    // A caption that fits keeps its designed face.
    EXPECT_EQ(f->DBText27->font().pointSizeF(), 10);
    EXPECT_TRUE(f->DBText27->toolTip().isEmpty());
}

TEST_F(MainWindowTest, ClosingWithUnsavedChangesAsksSaveDiscardOrCancel)
{
    using billora::app::TSaveAnswer;
    struct Case {
        const char* name;
        std::function<void(TfrmMain*)> type; // leaves something unsaved (or not)
        std::optional<TSaveAnswer> answer; // no question expected when empty
        bool closes;
        QString table, field, stored; // what the file holds afterwards
    };
    // No select-all happens before typing, so "header, save" stores "Old" with "New" appended;
    // "refused text" leaves MiscPlus at the 0 it was seeded with.
    const Case cases[] = {
        { "nothing typed", [](TfrmMain*) {}, {}, true, u"Invoices"_s, u"ReceiverLine1"_s, u"Old"_s },
        { "header, discard", [](TfrmMain* f) { TypeInto(f->txtReceiverLine1, u"New"_s); },
            TSaveAnswer::saDiscard, true, u"Invoices"_s, u"ReceiverLine1"_s, u"Old"_s },
        { "header, cancel", [](TfrmMain* f) { TypeInto(f->txtReceiverLine1, u"New"_s); },
            TSaveAnswer::saCancel, false, u"Invoices"_s, u"ReceiverLine1"_s, u"Old"_s },
        { "header, save", [](TfrmMain* f) { TypeInto(f->txtReceiverLine1, u"New"_s); }, TSaveAnswer::saSave,
            true, u"Invoices"_s, u"ReceiverLine1"_s, u"OldNew"_s },
        { "line cell still open, save",
            [](TfrmMain* f) {
                TypeInto(f->DBGrid1, u"Tea"_s);
                ASSERT_TRUE(f->DBGrid1->EditorMode());
            },
            TSaveAnswer::saSave, true, u"InvoiceDetails"_s, u"ProductName"_s, u"Tea"_s },
        { "Defaults page, save",
            [](TfrmMain* f) {
                f->mniSettings->trigger();
                auto* box = f->Settings->findChild<QLineEdit*>(u"DBEdit3"_s);
                box->selectAll();
                TypeInto(box, u"Acme & Co"_s);
            },
            TSaveAnswer::saSave, true, u"Settings"_s, u"IssuedLine1Def"_s, u"Acme & Co"_s },
        { "refused text, save: the error, and the window stays",
            [](TfrmMain* f) { TypeInto(f->txtMiscPlus, u"abc"_s); }, TSaveAnswer::saSave, false,
            u"Invoices"_s, u"MiscPlus"_s, u"0"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case wipes and reseeds the invoice and its lines, clears the recorded errors and
        // questions and opens a fresh window, so no case sees another's state.
        Exec(u"delete from Invoices; delete from InvoiceDetails"_s);
        AddRow(u"Invoices"_s,
            { { u"InvoiceNum"_s, 5 }, { u"ReceiverLine1"_s, u"Old"_s }, { u"MiscPlus"_s, 0.0 } });
        errors_.clear();
        questions_.clear();
        TfrmMain* f = Open();
        c.type(f);
        if (c.answer)
            saveAnswers_ = { *c.answer };
        f->mniExit->trigger();
        EXPECT_EQ(questions_.size(), c.answer ? 1u : 0u);
        EXPECT_EQ(f->isVisible(), !c.closes);
        EXPECT_EQ(f->tableInvoice->Active(), !c.closes);
        EXPECT_EQ(Read(c.table, c.field), c.stored);
        // A window that closes reports nothing; one that stays reports an error only after Save
        // was tried, so Cancel stays silently.
        EXPECT_EQ(errors_.size(), c.closes ? 0u : (c.answer == TSaveAnswer::saSave ? 1u : 0u));
        if (!c.closes) {
            EXPECT_NE(f->tableInvoice->State(), dsBrowse); // the user's values are still there
        }
        // Closes the window before the next case opens a new one.
        Close();
    }
}

TEST_F(MainWindowTest, PreviewFromTheMenuRunsEvenWhileEditing)
{
    AddRow(u"Invoices"_s, { { u"InvoiceNum"_s, 5 } });
    TfrmMain* f = Open();
    std::vector<bool> runs;
    // The report hook is replaced to record only the preview flag of each run.
    f->OnInvoiceReport = [&](TfrmMain*, bool preview) { runs.push_back(preview); };
    TypeInto(f->txtReceiverLine1, u"x"_s);
    ASSERT_FALSE(f->btnPreview->isEnabled());
    // The button is disabled while the invoice is being edited, so this click adds no run.
    Click(f->btnPreview); // disabled: nothing
    f->mniPrintPreview->trigger();
    f->mniPrint->trigger();
    // The menu items still run while editing: preview first, then print.
    EXPECT_EQ(runs, (std::vector<bool> { true, false }));
}

} // namespace

#include "mainwindow_test.moc"
