// Every grid typed into as a keyboard does it: each key goes to the focused widget through
// the application's own event path (ShortcutOverride first, then the key press), with Shift
// for capitals and shifted symbols, and the editing shortcuts with Ctrl.

#include "appfixture.h"

#include "app/dbcontrols/dbedit.h"
#include "app/dbcontrols/dbgrid.h"
#include "app/frmcustomer.h"
#include "app/frmexpense.h"
#include "app/frmproduct.h"
#include "store/adotable.h"
#include "store/field.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// One key to whatever has the focus now, as the keyboard sends it.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

// Types `text` key by key into the focused widget (which may change between keys), holding
// Shift where a US keyboard needs it.
void Type(const QString& text)
{
    const QString shifted = u"~!@#$%^&*()_+{}|:\"<>?"_s;
    for (QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const bool shift = c.isUpper() || shifted.contains(c);
        QTest::keyClick(focus, char(c.toLatin1()), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

struct GridCase {
    const char* name;
    // Shows the grid's window or page and runs `script` on the grid.
    std::function<void(TfrmMain*, const std::function<void(TDBGrid*)>& script)> run;
    QString firstField; // the text column typed into
    QString nextField; // the column Tab goes to
};

class KeyboardTest : public AppTest {
public:
    using AppTest::WhenModal;

protected:
    void SetUp() override
    {
        AppTest::SetUp();
        AddRow(u"Invoices"_s,
            { { u"InvoiceNum"_s, 1 }, { u"IssuedLine1"_s, u"Street Address"_s },
                { u"ReceiverLine1"_s, u"old"_s } });
        const QString id = Read(u"Invoices"_s, u"InvoiceID"_s);
        AddRow(u"InvoiceDetails"_s,
            { { u"InvoiceID"_s, id }, { u"ProductName"_s, u"old"_s }, { u"Cost"_s, 2.0 },
                { u"Quantity"_s, 1.0 }, { u"Tax"_s, 0.0 } });
        AddRow(u"InvoiceExpenses"_s,
            { { u"InvoiceID"_s, id }, { u"ExpenseName"_s, u"old"_s }, { u"Cost"_s, 3.0 },
                { u"Quantity"_s, 1.0 }, { u"Tax"_s, 0.0 } });
        AddRow(u"Products"_s, { { u"Name"_s, u"old"_s }, { u"Cost"_s, 1.0 } });
        AddRow(u"Expenses"_s, { { u"Name"_s, u"old"_s }, { u"Cost"_s, 1.0 } });
        AddRow(u"Customers"_s, { { u"Company"_s, u"old"_s }, { u"Receiver"_s, u"old"_s } });
    }
};

void OnPage(TfrmMain* f, QWidget* page, TDBGrid* grid, const std::function<void(TDBGrid*)>& script)
{
    f->PageControl1->setCurrentWidget(page);
    script(grid);
}

// A catalog window opened modally from the main window, as its menu item does.
template <class Window> void Catalog(TfrmMain* f, const std::function<void(TDBGrid*)>& script)
{
    Window frm(f);
    frm.OpenOn(f->connDB);
    KeyboardTest::WhenModal([&](QWidget*) {
        script(frm.DBGrid1);
        frm.reject();
    });
    frm.exec();
}

const GridCase kGrids[] = {
    { "invoice lines", [](TfrmMain* f, const auto& script) { OnPage(f, f->Invoice, f->DBGrid1, script); },
        u"ProductName"_s, u"Cost"_s },
    { "expense lines", [](TfrmMain* f, const auto& script) { OnPage(f, f->Invoice, f->DBGrid2, script); },
        u"ExpenseName"_s, u"Cost"_s },
    { "History", [](TfrmMain* f, const auto& script) { OnPage(f, f->List, f->gridInvoices, script); },
        u"IssuedLine1"_s, u"ReceiverLine1"_s },
    { "products catalog", &Catalog<TfrmProduct>, u"Name"_s, u"Cost"_s },
    { "expenses catalog", &Catalog<TfrmExpense>, u"Name"_s, u"Cost"_s },
    { "customers catalog", &Catalog<TfrmCustomer>, u"Company"_s, u"Receiver"_s },
};

int ColumnOf(TDBGrid* grid, const QString& field)
{
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i).FieldName == field)
            return i;
    return -1;
}

TEST_F(KeyboardTest, EveryGridTakesShiftedTextEditingShortcutsAndTab)
{
    TfrmMain* f = Open();
    for (const GridCase& c : kGrids) {
        SCOPED_TRACE(c.name);
        c.run(f, [&](TDBGrid* grid) {
            const int first = ColumnOf(grid, c.firstField);
            const int next = ColumnOf(grid, c.nextField);
            ASSERT_GE(first, 0);
            grid->window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(grid->window()));
            grid->setFocus(Qt::OtherFocusReason);
            EXPECT_TRUE(QTest::qWaitFor([grid] { return QApplication::focusWidget() == grid; }, 1000));
            grid->SetSelectedIndex(first);

            ASSERT_EQ(QApplication::focusWidget(), grid);
            Type(u"Baker & Sons (Tea): Ltd"_s);
            QLineEdit* editor = grid->InplaceEditor();
            ASSERT_TRUE(grid->EditorMode());
            EXPECT_EQ(editor->text(), u"Baker & Sons (Tea): Ltd"_s);
            EXPECT_EQ(grid->DataSet()->State(), dsEdit);

            Press(Qt::Key_A, Qt::ControlModifier);
            Press(Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QApplication::clipboard()->text(), u"Baker & Sons (Tea): Ltd"_s);
            Press(Qt::Key_End);
            Press(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(editor->text(), u"Baker & Sons (Tea): LtdBaker & Sons (Tea): Ltd"_s);
            Press(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(editor->text(), u"Baker & Sons (Tea): Ltd"_s);
            Press(Qt::Key_Home, Qt::ShiftModifier); // from the end: selects everything
            Press(Qt::Key_X, Qt::ControlModifier);
            EXPECT_EQ(editor->text(), QString());
            Type(u"Consulting (hour) & Co: "_s);
            Press(Qt::Key_V, Qt::ControlModifier);
            const QString typed = u"Consulting (hour) & Co: Baker & Sons (Tea): Ltd"_s;
            EXPECT_EQ(editor->text(), typed);

            // Tab writes the cell and opens the next one; Shift+Tab comes back.
            Press(Qt::Key_Tab);
            EXPECT_EQ(grid->DataSet()->FieldByName(c.firstField)->AsString(), typed);
            EXPECT_EQ(grid->SelectedIndex(), next);
            EXPECT_TRUE(grid->EditorMode());
            EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(grid->SelectedIndex(), first);
            EXPECT_EQ(editor->text(), typed);
            EXPECT_EQ(editor->selectedText(), typed);

            // Saved as typed, and the window is still there to take more.
            Press(Qt::Key_Return);
            grid->DataSet()->CheckBrowseMode();
            EXPECT_EQ(grid->DataSet()->FieldByName(c.firstField)->AsString(), typed);
            EXPECT_TRUE(grid->isVisible());
        });
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front().toStdString();
    EXPECT_EQ(
        Read(u"InvoiceDetails"_s, u"ProductName"_s), u"Consulting (hour) & Co: Baker & Sons (Tea): Ltd"_s);
    EXPECT_EQ(Read(u"Customers"_s, u"Company"_s), u"Consulting (hour) & Co: Baker & Sons (Tea): Ltd"_s);
    EXPECT_EQ(Read(u"Invoices"_s, u"IssuedLine1"_s), u"Consulting (hour) & Co: Baker & Sons (Tea): Ltd"_s);
}

TEST_F(KeyboardTest, TabRunsThroughTheLineCellsAndCtrlTabLeavesTheGrid)
{
    TfrmMain* f = Open();
    TDBGrid* grid = f->DBGrid1;
    grid->setFocus(Qt::OtherFocusReason);
    grid->SetSelectedIndex(0);
    Type(u"Tea"_s);
    // Name, Cost, Quantity, Tax; Total is calculated and skipped, so the next Tab begins a line.
    Press(Qt::Key_Tab);
    Type(u"2.5"_s);
    Press(Qt::Key_Tab);
    Type(u"4"_s);
    Press(Qt::Key_Tab);
    Type(u"10"_s);
    EXPECT_EQ(grid->SelectedIndex(), 3);
    Press(Qt::Key_Tab);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(grid->DataSet()->State(), dsInsert);
    EXPECT_EQ(grid->DataSet()->RecordCount(), 2);
    EXPECT_EQ(Read(u"InvoiceDetails"_s, u"Quantity"_s, u"ProductName=Tea"_s), u"4"_s);
    EXPECT_EQ(Read(u"InvoiceDetails"_s, u"Tax"_s, u"ProductName=Tea"_s), u"10"_s);
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));

    // Shift+Tab from the first cell of the new, untouched line goes back to the line before.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->DataSet()->RecordCount(), 1);
    EXPECT_EQ(grid->SelectedIndex(), 3);
    EXPECT_TRUE(grid->EditorMode());

    // Ctrl+Tab leaves for the next box in the tab order; the header is untouched.
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), f->txtMiscPlus);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->Invoice);
    Type(u"x"_s);
    EXPECT_EQ(Inv(u"IssuedLine1"_s)->AsString(), u"Street Address"_s);
    EXPECT_EQ(Count(u"InvoiceDetails"_s), 1);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyboardTest, EscapeUndoesTheCellThenTheRowBeforeItClosesTheCatalog)
{
    TfrmMain* f = Open();
    TfrmProduct frm(f);
    frm.OpenOn(f->connDB);
    bool openAfterTwo = false;
    int rowsAfterTwo = -1;
    WhenModal([&](QWidget*) {
        TDBGrid* grid = frm.DBGrid1;
        grid->setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_Insert);
        Type(u"Scones (6)"_s);
        Press(Qt::Key_Escape); // the cell's text goes back
        Press(Qt::Key_Escape); // the new row goes
        openAfterTwo = frm.isVisible();
        rowsAfterTwo = grid->DataSet()->RecordCount();
        Press(Qt::Key_Escape); // nothing left to undo: the window closes
    });
    EXPECT_EQ(frm.exec(), int(QDialog::Rejected));
    EXPECT_TRUE(openAfterTwo);
    EXPECT_EQ(rowsAfterTwo, 1);
    EXPECT_EQ(Count(u"Products"_s), 1);
}

TEST_F(KeyboardTest, DownPastTheLastLineAndBackKeepsNoEmptyLine)
{
    TfrmMain* f = Open();
    f->DBGrid1->setFocus(Qt::OtherFocusReason);
    Press(Qt::Key_Down);
    EXPECT_EQ(f->tableInvoiceDetails->State(), dsInsert);
    Press(Qt::Key_Up);
    EXPECT_EQ(f->tableInvoiceDetails->State(), dsBrowse);
    Press(Qt::Key_Down);
    f->txtMiscPlus->setFocus(Qt::OtherFocusReason); // leaving the grid drops it as well
    EXPECT_EQ(f->tableInvoiceDetails->RecordCount(), 1);
    EXPECT_EQ(Count(u"InvoiceDetails"_s), 1);
    EXPECT_TRUE(errors_.empty());
}

} // namespace
