// The catalog windows: kept from the menu, used as pickers that copy into the invoice.

#include "appfixture.h"

#include "app/dbcontrols/dbedit.h"
#include "app/dbcontrols/dbgrid.h"
#include "app/frmcustomer.h"
#include "app/frmproduct.h"
#include "app/placement.h"
#include "store/adotable.h"
#include "store/field.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Seeds two customers, two products, receiver captions in Settings and one invoice whose first
// receiver line reads "typed", so a test can tell a copied value from the stored one.
class CatalogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        AddRow(u"Customers"_s,
            { { u"Company"_s, u"Acme Ltd"_s }, { u"Receiver"_s, u"Ann Smith"_s },
                { u"Address"_s, u"1 Road"_s }, { u"StateZip"_s, u"NY 10001"_s },
                { u"Extra"_s, u"VAT 1"_s } });
        AddRow(u"Customers"_s,
            { { u"Company"_s, u"Beta AG"_s }, { u"Receiver"_s, u"Bo Berg"_s }, { u"Address"_s, u"2 Lane"_s },
                { u"StateZip"_s, u"ZH 8000"_s }, { u"Extra"_s, u"VAT 2"_s } });
        AddRow(u"Products"_s, { { u"Name"_s, u"Consulting"_s }, { u"Cost"_s, 80.0 } });
        // Five decimals, so the test that picks this product sees how a cost beyond four places
        // arrives in the invoice line.
        AddRow(u"Products"_s, { { u"Name"_s, u"Widget"_s }, { u"Cost"_s, 12.34567 } });
        Exec(u"update Settings set ReceiverLine1Text = 'Company', ReceiverLine2Text = 'Name', "
             "ReceiverLine3Text = 'State', ReceiverLine4Text = 'Extra'"_s);
        AddRow(u"Invoices"_s, { { u"InvoiceNum"_s, 1 }, { u"ReceiverLine1"_s, u"typed"_s } });
    }

    // Picks row `row` (1-based) of the next catalog window with "Select" (or "Cancel").
    static void PickRow(int row, bool select = true, QStringList* titles = nullptr)
    {
        // Must be called before the click that opens the catalog: that click blocks in the modal's
        // loop, and the polling timer fires from inside it.
        WhenModal([=](QWidget* w) {
            auto* frm = qobject_cast<TfrmCatalog*>(w);
            ASSERT_NE(frm, nullptr);
            if (titles)
                for (int i = 0; i < frm->DBGrid1->ColumnCount(); ++i)
                    *titles << frm->DBGrid1->model()->headerData(i, Qt::Horizontal).toString();
            // Row numbers are 1-based here: PickRow(2) selects the second customer, "Beta AG".
            frm->DBGrid1->DataSet()->SetRecNo(row);
            // btnOK is "Select" and BitBtn1 is "Cancel".
            Click(select ? frm->btnOK : frm->BitBtn1);
        });
    }
};

TEST_F(CatalogTest, CustomerPickerReplacesTheReceiverLinesAndLeavesTheInvoiceUnsaved)
{
    TfrmMain* f = Open();
    QStringList titles;
    PickRow(2, true, &titles);
    Click(f->btnLoadCustomer);
    // Each receiver line's caption titles the column that fills it; the extra note is shown
    // but not copied.
    EXPECT_EQ(titles, (QStringList { u"Company"_s, u"Name"_s, u"State"_s, u"Extra"_s, u"Extra Info"_s }));
    // dsEdit means the copy is made but not posted; Read goes through its own connection and still
    // sees "typed" stored.
    EXPECT_EQ(f->tableInvoice->State(), dsEdit);
    const std::pair<const char16_t*, const char16_t*> expected[] = { { u"ReceiverLine1", u"Beta AG" },
        { u"ReceiverLine2", u"Bo Berg" }, { u"ReceiverLine3", u"2 Lane" }, { u"ReceiverLine4", u"ZH 8000" } };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(Inv(QString::fromUtf16(field))->AsString(), QString::fromUtf16(value));
    EXPECT_EQ(f->txtReceiverLine1->text(), u"Beta AG"_s);
    EXPECT_EQ(Read(u"Invoices"_s, u"ReceiverLine1"_s), u"typed"_s);
    // Printing is off while the copied values are unsaved.
    EXPECT_TRUE(f->btnPrint->isEnabled() == false);
}

TEST_F(CatalogTest, CancelCopiesNothing)
{
    TfrmMain* f = Open();
    PickRow(1, false);
    Click(f->btnLoadCustomer);
    // Cancel leaves the invoice in browse state with nothing copied.
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    EXPECT_EQ(Inv(u"ReceiverLine1"_s)->AsString(), u"typed"_s);
}

TEST_F(CatalogTest, MenuOpensAtTheDesignedPlaceAndPickersCentred)
{
    TfrmMain* f = Open();
    QPoint fromMenu, asPicker;
    WhenModal([&](QWidget* w) {
        fromMenu = w->pos();
        Click(qobject_cast<TfrmCatalog*>(w)->BitBtn1);
    });
    f->mniExpenses->trigger();
    WhenModal([&](QWidget* w) {
        asPicker = w->pos();
        Click(qobject_cast<TfrmCatalog*>(w)->BitBtn1);
    });
    Click(f->btnLoadCustomer);
    // From the menu the catalog opens at a fixed place; as a picker it is centred on the main
    // window's screen for its 691 x 353 size.
    EXPECT_EQ(fromMenu, QPoint(250, 157));
    const QRect screen = f->screen()->geometry();
    EXPECT_EQ(asPicker, screen.topLeft() + billora::app::CenteredTopLeft(screen.size(), QSize(691, 353)));
}

TEST_F(CatalogTest, CustomerTitlesAreTheCaptionsEvenWhenEmpty)
{
    // An empty caption and a NULL caption both give an empty column title, while the fifth column
    // keeps its own "Extra Info".
    Exec(u"update Settings set ReceiverLine1Text = '', ReceiverLine2Text = NULL, "
         "ReceiverLine3Text = '', ReceiverLine4Text = ''"_s);
    TfrmMain* f = Open();
    QStringList titles;
    PickRow(1, false, &titles);
    f->mniCustomers->trigger();
    EXPECT_EQ(titles, (QStringList { QString(), QString(), QString(), QString(), u"Extra Info"_s }));
}

TEST_F(CatalogTest, ProductPickedOnAnEmptyLineListBeginsALine)
{
    TfrmMain* f = Open();
    // The product grid needs the focus for its edit button to show.
    f->DBGrid1->setFocus();
    ASSERT_TRUE(f->tableInvoiceDetails->IsEmpty());
    PickRow(2);
    ASSERT_TRUE(f->DBGrid1->EditButton()->isVisible());
    Click(f->DBGrid1->EditButton());
    TDataSet* lines = f->tableInvoiceDetails;
    EXPECT_EQ(lines->State(), dsInsert);
    EXPECT_EQ(lines->FieldByName(u"ProductName"_s)->AsString(), u"Widget"_s);
    // 12.34567 as an amount is kept to four decimals, 12.3457.
    EXPECT_EQ(lines->FieldByName(u"Cost"_s)->AsString(), u"12.3457"_s); // four decimals
    EXPECT_EQ(lines->FieldByName(u"Quantity"_s)->AsString(), u"1"_s);
    EXPECT_TRUE(lines->FieldByName(u"ProductID"_s)->IsNull());
    // No tax yet, so no Total; with Tax 0 the total is 123457 ten-thousandths times 1 rounded once
    // to the cent: 12.3457 becomes 12.35.
    EXPECT_TRUE(lines->FieldByName(u"Total"_s)->IsNull()); // no tax yet
    lines->FieldByName(u"Tax"_s)->SetAsFloat(0);
    EXPECT_EQ(lines->FieldByName(u"Total"_s)->DisplayText(), u"12.35"_s);
}

TEST_F(CatalogTest, ProductPickedOverAnExistingLineKeepsItsQuantityAndTax)
{
    const int id = Read(u"Invoices"_s, u"InvoiceID"_s).toInt();
    AddRow(u"InvoiceDetails"_s,
        { { u"InvoiceID"_s, id }, { u"ProductName"_s, u"Old"_s }, { u"Cost"_s, 1.0 }, { u"Quantity"_s, 3.0 },
            { u"Tax"_s, 10.0 } });
    TfrmMain* f = Open();
    f->DBGrid1->setFocus();
    PickRow(1);
    Click(f->DBGrid1->EditButton());
    TDataSet* lines = f->tableInvoiceDetails;
    EXPECT_EQ(lines->RecordCount(), 1);
    EXPECT_EQ(lines->State(), dsEdit);
    EXPECT_EQ(lines->FieldByName(u"ProductName"_s)->AsString(), u"Consulting"_s);
    // The cost is replaced by Consulting's 80 while the line keeps Quantity 3 and Tax 10, giving
    // 80 x 3 x 1.10 = 264.00.
    EXPECT_EQ(lines->FieldByName(u"Cost"_s)->AsString(), u"80"_s);
    EXPECT_EQ(lines->FieldByName(u"Quantity"_s)->AsString(), u"3"_s);
    EXPECT_EQ(lines->FieldByName(u"Tax"_s)->AsString(), u"10"_s);
    EXPECT_EQ(lines->FieldByName(u"Total"_s)->DisplayText(), u"264.00"_s);
}

TEST_F(CatalogTest, SelectOnAnEmptyCatalogCopiesEmptyValues)
{
    Exec(u"delete from Products"_s);
    TfrmMain* f = Open();
    f->DBGrid2->setFocus();
    WhenModal([this](QWidget* w) {
        auto* frm = qobject_cast<TfrmCatalog*>(w);
        // With nothing to delete an error box is raised; errors_ is cleared so the final check
        // covers only the copy.
        Click(frm->btnDeleteInvoiceDetail); // nothing to delete: said in the user's words
        EXPECT_EQ(errors_, std::vector<QString> { u"There is no row to delete"_s });
        errors_.clear();
        Click(frm->btnOK);
    });
    Click(f->DBGrid2->EditButton());
    TDataSet* lines = f->tableInvoiceExpenses;
    EXPECT_EQ(lines->State(), dsInsert);
    EXPECT_EQ(lines->FieldByName(u"ExpenseName"_s)->AsString(), QString());
    // Select on an empty catalog still copies: an empty name and a zero cost, with no error.
    EXPECT_EQ(lines->FieldByName(u"Cost"_s)->AsFloat(), 0.0);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(CatalogTest, TheCatalogGridKeepsTheCatalog)
{
    TfrmMain* f = Open();
    WhenModal([this](QWidget* w) {
        auto* frm = qobject_cast<TfrmCatalog*>(w);
        TDBGrid* grid = frm->DBGrid1;
        grid->setFocus();
        // A new row nobody typed into goes when the grid loses the focus.
        Key(grid, Qt::Key_Insert);
        EXPECT_EQ(grid->DataSet()->State(), dsInsert);
        frm->btnOK->setFocus();
        EXPECT_EQ(grid->DataSet()->State(), dsBrowse);
        EXPECT_EQ(grid->DataSet()->RecordCount(), 2);
        grid->setFocus();
        // Ctrl+End reaches the last row, and Down past it appends a new one.
        Key(grid, Qt::Key_End, Qt::ControlModifier);
        Key(grid, Qt::Key_Down); // past the last row: a new one
        TypeInto(grid, u"Support"_s);
        // Ctrl+Tab leaves the grid (Tab goes on to the next cell); the cell is written first.
        Key(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_FALSE(grid->hasFocus());
        EXPECT_EQ(grid->DataSet()->FieldByName(u"Name"_s)->AsString(), u"Support"_s);
        grid->setFocus();
        Key(grid, Qt::Key_Right);
        TypeInto(grid, u"55.5"_s);
        // Count reads through its own connection, so 3 proves leaving the row posted it.
        Key(QApplication::focusWidget(), Qt::Key_Up); // leaving the row saves it
        EXPECT_EQ(Count(u"Products"_s), 3);

        // "Delete Row" deletes at once; Ctrl+Delete asks, and "&No" keeps the row.
        grid->DataSet()->First();
        Click(frm->btnDeleteInvoiceDetail);
        EXPECT_EQ(Count(u"Products"_s), 2);
        grid->setFocus();
        answers_ = { false };
        Key(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(Count(u"Products"_s), 2);
        answers_ = { true };
        Key(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(Count(u"Products"_s), 1);
        EXPECT_EQ(questions_, (std::vector<QString> { u"Delete record?"_s, u"Delete record?"_s }));
        Click(frm->BitBtn1);
    });
    f->mniProductsAndServices->trigger();
    // Only the typed product is left, so Read's first row is it, with 55.5 in the column right of
    // Name.
    EXPECT_EQ(Read(u"Products"_s, u"Name"_s), u"Support"_s);
    EXPECT_EQ(Read(u"Products"_s, u"Cost"_s), u"55.5"_s);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(CatalogTest, AProductTypedAndSelectedBeforeLeavingItsRowIsCopiedButNotKept)
{
    TfrmMain* f = Open();
    f->DBGrid1->setFocus();
    WhenModal([](QWidget* w) {
        auto* frm = qobject_cast<TfrmCatalog*>(w);
        TDBGrid* grid = frm->DBGrid1;
        grid->setFocus();
        Key(grid, Qt::Key_Insert);
        TypeInto(grid, u"One-off"_s);
        // Select is pressed while the typed row is still being inserted: its name reaches the
        // invoice line, yet Count stays 2, so the row was not kept in the catalog.
        Click(frm->btnOK);
    });
    Click(f->DBGrid1->EditButton());
    EXPECT_EQ(f->tableInvoiceDetails->FieldByName(u"ProductName"_s)->AsString(), u"One-off"_s);
    EXPECT_EQ(Count(u"Products"_s), 2);
}

} // namespace
