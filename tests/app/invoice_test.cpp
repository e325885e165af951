// Invoice editing on the Invoice page: new invoices and their numbers, saving, cancelling,
// moving, lines and totals, the print buttons, the date picker and deleting.

#include "appfixture.h"

#include "app/dbcontrols/datetimepicker.h"
#include "app/dbcontrols/dbedit.h"
#include "app/dbcontrols/dbgrid.h"
#include "app/dbcontrols/dbmemo.h"
#include "app/dbcontrols/dbtext.h"
#include "platform/error.h"
#include "store/adotable.h"
#include "store/field.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds invoices and lines through the fixture's own connections before the window opens.
class InvoiceTest : public AppTest {
protected:
    // An invoice with the given number; returns its InvoiceID.
    int AddInvoice(int number, const QDate& date = QDate(2024, 1, 15))
    {
        AddRow(u"Invoices"_s,
            { { u"InvoiceNum"_s, number }, { u"InvoiceDate"_s, date },
                { u"ReceiverLine1"_s, u"Customer %1"_s.arg(number) } });
        // The new InvoiceID is found by number, so each test gives its invoices distinct numbers.
        return Read(u"Invoices"_s, u"InvoiceID"_s, u"InvoiceNum="_s + QString::number(number)).toInt();
    }
    void AddLine(const QString& table, int invoiceId, const QVariant& cost, const QVariant& quantity,
        const QVariant& tax)
    {
        std::map<QString, QVariant> values { { u"InvoiceID"_s, invoiceId },
            { table == u"InvoiceDetails"_s ? u"ProductName"_s : u"ExpenseName"_s, u"item"_s } };
        // An invalid QVariant leaves the column out, so it stays null; a line with QVariant() as
        // tax has no Total.
        if (cost.isValid())
            values[u"Cost"_s] = cost;
        if (quantity.isValid())
            values[u"Quantity"_s] = quantity;
        if (tax.isValid())
            values[u"Tax"_s] = tax;
        AddRow(table, values);
    }
};

TEST_F(InvoiceTest, NewInvoiceTakesTheNextNumberTodayAndTheDefaults)
{
    Exec(u"update Settings set InvoiceNum = 7, IssuedText = 'From:', ReceiverText = 'To:', "
         "CurrencyCode = 'CHF', IssuedLine1Def = 'Acme', IssuedLine4Def = 'Zurich', "
         "HeaderText = 'Thanks', FooterText = '30 days'"_s);
    TfrmMain* f = Open();
    Click(f->btnNew);
    EXPECT_EQ(f->tableInvoice->State(), dsInsert);
    EXPECT_EQ(Inv(u"InvoiceNum"_s)->AsInteger(), 7);
    // A new invoice is dated today at the start of the day.
    EXPECT_EQ(Inv(u"InvoiceDate"_s)->AsDateTime(), QDate::currentDate().startOfDay());
    const std::pair<const char16_t*, const char16_t*> expected[] = {
        { u"IssuedByText", u"From:" },
        { u"ReceiverText", u"To:" },
        { u"CurrencyCode", u"CHF" },
        { u"IssuedLine1", u"Acme" },
        { u"IssuedLine4", u"Zurich" },
        { u"HeaderNote", u"Thanks" },
        { u"FooterNote", u"30 days" },
        { u"ReceiverLine1", u"" },
        { u"MiscPlus", u"" },
    };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(Inv(QString::fromUtf16(field))->AsString(), QString::fromUtf16(value))
            << QString::fromUtf16(field).toStdString();
    // The first issuer line gets the focus so typing can start at once.
    EXPECT_EQ(QApplication::focusWidget(), f->txtIssuedLine1);
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"0.00"_s);
    EXPECT_EQ(f->dateLastCall->Date(), QDate::currentDate());

    Click(f->btnSave);
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    // Saving a new invoice takes number 7 and moves the next number in Settings to 8.
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"8"_s);
    EXPECT_EQ(Read(u"Invoices"_s, u"IssuedLine1"_s, u"InvoiceNum=7"_s), u"Acme"_s);
}

// Numbers never run backwards: saving an older invoice leaves the next number alone.
TEST_F(InvoiceTest, SavingAnOldInvoiceKeepsTheNextNumber)
{
    AddInvoice(3);
    AddInvoice(7);
    Exec(u"update Settings set InvoiceNum = 8"_s);
    TfrmMain* f = Open();
    // The window opens on the invoice with number 3.
    ASSERT_EQ(Inv(u"InvoiceNum"_s)->AsInteger(), 3);
    f->txtReceiverLine2->setFocus();
    TypeInto(f->txtReceiverLine2, u"changed"_s);
    Click(f->btnSave);
    // 3 is below 8, so the next number stays at 8, both stored and in the open Settings cursor.
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"8"_s);
    EXPECT_EQ(Setting(u"InvoiceNum"_s)->AsInteger(), 8);
}

// The note boxes: the first key puts the invoice into edit state and keeps what was typed;
// Save writes the pending text, Cancel brings the stored note back.
TEST_F(InvoiceTest, TypingANoteEditsTheInvoiceAndSaveOrCancelSettleIt)
{
    AddInvoice(3);
    Exec(u"update Invoices set HeaderNote = 'Note'"_s);
    TfrmMain* f = Open();
    ASSERT_EQ(f->txtHeaderNote->toPlainText(), u"Note"_s);
    f->txtHeaderNote->setFocus(Qt::OtherFocusReason);
    // The cursor goes to the end so the typed text is appended to "Note".
    f->txtHeaderNote->moveCursor(QTextCursor::End);
    QTest::keyClicks(f->txtHeaderNote, u" one"_s);
    EXPECT_EQ(f->tableInvoice->State(), dsEdit);
    // Modified means the text is typed but not yet written to the field; Save writes it.
    EXPECT_TRUE(f->txtHeaderNote->Modified());
    EXPECT_EQ(f->txtHeaderNote->toPlainText(), u"Note one"_s);
    Click(f->btnSave);
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    EXPECT_EQ(Read(u"Invoices"_s, u"HeaderNote"_s), u"Note one"_s);

    TypeInto(f->txtFooterNote, u"Draft"_s);
    EXPECT_EQ(f->tableInvoice->State(), dsEdit);
    Click(f->btnCancel);
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    // Cancel shows the stored note again, which was empty for the footer.
    EXPECT_EQ(f->txtFooterNote->toPlainText(), QString());
    EXPECT_FALSE(f->txtFooterNote->Modified());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(InvoiceTest, CancellingANewInvoiceLeavesNoTrace)
{
    AddInvoice(3);
    Exec(u"update Settings set InvoiceNum = 4"_s);
    TfrmMain* f = Open();
    Click(f->btnNew);
    TypeInto(f->txtReceiverLine1, u"Someone"_s);
    Click(f->btnCancel);
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    // Back on invoice 3, with no row added and the next number still 4: a number is used only when
    // a new invoice is saved.
    EXPECT_EQ(Inv(u"InvoiceNum"_s)->AsInteger(), 3);
    EXPECT_EQ(Count(u"Invoices"_s), 1);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"4"_s);
    EXPECT_TRUE(f->btnPrint->isEnabled());
}

TEST_F(InvoiceTest, NextPastTheLastInvoiceBeginsANewOne)
{
    struct Case {
        const char* how;
        std::function<void(TfrmMain*)> act;
    };
    const Case cases[] = {
        { "> > on two invoices",
            [](TfrmMain* f) {
                Click(f->btnNext);
                Click(f->btnNext);
            } },
        { ">> then >",
            [](TfrmMain* f) {
                Click(f->btnLast);
                Click(f->btnNext);
            } },
    };
    AddInvoice(1);
    AddInvoice(2);
    Exec(u"update Settings set InvoiceNum = 3"_s);
    // Each case opens a fresh window on the same two invoices and cancels and closes it, so the
    // next case starts the same way.
    for (const auto& c : cases) {
        TfrmMain* f = Open();
        c.act(f);
        EXPECT_EQ(f->tableInvoice->State(), dsInsert) << c.how;
        // The new invoice takes the next number from Settings, 3.
        EXPECT_EQ(Inv(u"InvoiceNum"_s)->AsInteger(), 3) << c.how;
        Click(f->btnCancel);
        Close();
    }
    // ">" on a changed new invoice saves it first, then begins the next one.
    TfrmMain* f = Open();
    Click(f->btnLast);
    Click(f->btnNext);
    TypeInto(f->txtReceiverLine1, u"Third"_s);
    // The second ">" saves the typed invoice as number 3 and begins number 4.
    Click(f->btnNext);
    EXPECT_EQ(Count(u"Invoices"_s), 3);
    EXPECT_EQ(Read(u"Invoices"_s, u"ReceiverLine1"_s, u"InvoiceNum=3"_s), u"Third"_s);
    EXPECT_EQ(f->tableInvoice->State(), dsInsert);
    EXPECT_EQ(Inv(u"InvoiceNum"_s)->AsInteger(), 4);
}

TEST_F(InvoiceTest, LineTotalsAndTheInvoiceTotal)
{
    struct Case {
        const char* name;
        QVariant cost, quantity, tax;
        QString lineTotal, invoiceTotal;
    };
    // The last case is 1250 ten-thousandths x 1 at 0 %, exactly 12.5 cents; half away from zero
    // gives 13 cents, shown "0.13".
    const Case cases[] = {
        { "10 x 2 at 15 %", 10.0, 2.0, 15.0, u"23.00"_s, u"23.00"_s },
        { "no tax percentage counts nothing", 10.0, 2.0, QVariant(), QString(), u"0.00"_s },
        { "zero tax", 10.0, 3.0, 0.0, u"30.00"_s, u"30.00"_s },
        { "a tie rounds away from zero", 0.125, 1.0, 0.0, u"0.13"_s, u"0.13"_s },
    };
    for (const auto& c : cases) {
        // Rows are cleared each time so every case sees one invoice with one line.
        Exec(u"delete from InvoiceDetails"_s);
        Exec(u"delete from Invoices"_s);
        const int id = AddInvoice(1);
        AddLine(u"InvoiceDetails"_s, id, c.cost, c.quantity, c.tax);
        TfrmMain* f = Open();
        EXPECT_EQ(f->tableInvoiceDetails->FieldByName(u"Total"_s)->DisplayText(), c.lineTotal) << c.name;
        EXPECT_EQ(f->txtInvoiceTotal->text(), c.invoiceTotal) << c.name;
        // With one line the section total equals the line total, and is empty when the line has
        // none.
        EXPECT_EQ(f->DBText3->text(), c.lineTotal) << c.name; // the section total
        Close();
    }
}

// The total the customer pays: both sections, plus Misc., less the discount.
TEST_F(InvoiceTest, InvoiceTotalIsBothSectionsPlusMiscLessDiscount)
{
    AddRow(u"Invoices"_s, { { u"InvoiceNum"_s, 1 }, { u"MiscPlus"_s, 5.0 }, { u"Discount"_s, 7.0 } });
    const int id = Read(u"Invoices"_s, u"InvoiceID"_s).toInt();
    AddLine(u"InvoiceDetails"_s, id, 40.0, 2.0, 0.0);
    AddLine(u"InvoiceDetails"_s, id, 20.0, 1.0, 0.0);
    AddLine(u"InvoiceExpenses"_s, id, 20.5, 1.0, 0.0);
    const int empty = AddInvoice(2);
    TfrmMain* f = Open();
    // 40 x 2 + 20 x 1 = 100.00 in the products section; the expenses section is the single 20.50.
    EXPECT_EQ(f->DBText3->text(), u"100.00"_s);
    EXPECT_EQ(f->DBText2->text(), u"20.50"_s);
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"118.50"_s); // 100 + 20.50 + 5 - 7
    EXPECT_FALSE(f->txtMiscPlus->text().isEmpty());

    // A new discount shows in the total once it is entered (the box is left), and stays.
    f->txtDiscount->setFocus(Qt::OtherFocusReason);
    f->txtDiscount->selectAll();
    // The old discount is selected so the typed 20.5 replaces it: 100 + 20.50 + 5 - 20.50 =
    // 105.00.
    QTest::keyClicks(f->txtDiscount, u"20.5"_s);
    Key(f->txtDiscount, Qt::Key_Tab);
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"105.00"_s);
    Click(f->btnSave);
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"105.00"_s);

    Click(f->btnNext); // an invoice without lines: empty section totals, total 0.00
    ASSERT_EQ(Inv(u"InvoiceID"_s)->AsInteger(), empty);
    // Sections without lines show empty text, not 0.00, while the invoice total shows 0.00.
    EXPECT_EQ(f->DBText3->text(), QString());
    EXPECT_EQ(f->DBText2->text(), QString());
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"0.00"_s);
}

TEST_F(InvoiceTest, LinesTypedIntoTheGridAreSavedAndTotalled)
{
    Exec(u"update Settings set InvoiceNum = 12"_s);
    TfrmMain* f = Open();
    Click(f->btnNew);
    TypeInto(f->txtReceiverLine1, u"Buyer"_s);
    // Entering the grid saves (and numbers) the new invoice first.
    f->DBGrid1->setFocus();
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"13"_s);
    Key(f->DBGrid1, Qt::Key_Insert);
    ASSERT_EQ(f->tableInvoiceDetails->State(), dsInsert);
    // A new line starts with Quantity 1 and belongs to the current invoice.
    EXPECT_EQ(f->tableInvoiceDetails->FieldByName(u"Quantity"_s)->AsString(), u"1"_s);
    EXPECT_EQ(
        f->tableInvoiceDetails->FieldByName(u"InvoiceID"_s)->AsInteger(), Inv(u"InvoiceID"_s)->AsInteger());
    TypeInto(f->DBGrid1, u"Design"_s);
    Key(QApplication::focusWidget(), Qt::Key_Return);
    // Right moves from the name to Cost; the two Rights after it skip Quantity and reach Tax.
    Key(f->DBGrid1, Qt::Key_Right);
    TypeInto(f->DBGrid1, u"10"_s);
    Key(QApplication::focusWidget(), Qt::Key_Return);
    Key(f->DBGrid1, Qt::Key_Right);
    Key(f->DBGrid1, Qt::Key_Right);
    TypeInto(f->DBGrid1, u"15"_s);
    Key(QApplication::focusWidget(), Qt::Key_Return);
    // 10 x 1 x 1.15 = 11.50, shown before the row is saved.
    EXPECT_EQ(f->tableInvoiceDetails->FieldByName(u"Total"_s)->DisplayText(), u"11.50"_s);
    // Leaving the row (Down past the last begins another) saves it; the totals follow.
    Key(f->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(Count(u"InvoiceDetails"_s), 1);
    EXPECT_EQ(Read(u"InvoiceDetails"_s, u"ProductName"_s), u"Design"_s);
    EXPECT_EQ(f->DBText3->text(), u"11.50"_s);
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"11.50"_s);
}

TEST_F(InvoiceTest, AMoneyCellThatIsNotANumberKeepsItsTextAndItsRow)
{
    const int id = AddInvoice(1);
    AddLine(u"InvoiceDetails"_s, id, 1.0, 1.0, 0.0);
    AddLine(u"InvoiceDetails"_s, id, 2.0, 1.0, 0.0);
    TfrmMain* f = Open();
    f->DBGrid1->setFocus();
    // Column 1 is Cost, as the error names.
    f->DBGrid1->SetSelectedIndex(1);
    TypeInto(f->DBGrid1, u"x1"_s);
    Key(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(
        errors_, std::vector<QString> { u"'x1' is not a valid floating point value for field 'Cost'"_s });
    // The bad text keeps the selection on row 1 with the editor open and the text kept, so the
    // user can correct it.
    EXPECT_EQ(f->tableInvoiceDetails->RecNo(), 1);
    EXPECT_TRUE(f->DBGrid1->EditorMode());
    EXPECT_EQ(f->DBGrid1->InplaceEditor()->text(), u"x1"_s);
    // Corrected, the row is saved as the selection leaves it.
    f->DBGrid1->InplaceEditor()->selectAll();
    TypeInto(f->DBGrid1->InplaceEditor(), u"3"_s);
    Key(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(f->tableInvoiceDetails->RecNo(), 2);
    // The corrected cost 3 plus the other line's 2 gives 5.00.
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"5.00"_s);
}

TEST_F(InvoiceTest, PrintAndPreviewAreOffWhileTheInvoiceIsEdited)
{
    AddInvoice(1);
    TfrmMain* f = Open();
    auto enabled = [f] { return f->btnPrint->isEnabled() && f->btnPreview->isEnabled(); };
    auto disabled = [f] { return !f->btnPrint->isEnabled() && !f->btnPreview->isEnabled(); };
    EXPECT_TRUE(enabled());
    TypeInto(f->txtIssuedLine2, u"a"_s);
    // The first keystroke already puts the invoice in edit and turns printing off.
    EXPECT_TRUE(disabled()) << "first keystroke";
    Click(f->btnSave);
    EXPECT_TRUE(enabled()) << "after Save";
    TypeInto(f->txtIssuedLine2, u"b"_s);
    EXPECT_TRUE(disabled());
    Click(f->btnCancel);
    EXPECT_TRUE(enabled()) << "after Cancel";
    Click(f->btnNew);
    EXPECT_TRUE(disabled()) << "new invoice";
}

TEST_F(InvoiceTest, PickingADateSavesTheInvoiceAndRenumbers)
{
    AddInvoice(3, QDate(2024, 1, 15));
    AddInvoice(9, QDate(2024, 2, 20));
    Exec(u"update Settings set InvoiceNum = 10"_s);
    TfrmMain* f = Open();
    EXPECT_EQ(f->dateLastCall->Date(), QDate(2024, 1, 15));
    TypeInto(f->txtReceiverLine3, u"pending"_s);
    // setDate stands for picking a day in the calendar: the invoice is posted with its pending
    // receiver text too.
    f->dateLastCall->setDate(QDate(2024, 5, 6)); // as the calendar does when a day is picked
    EXPECT_EQ(f->tableInvoice->State(), dsBrowse);
    EXPECT_EQ(Read(u"Invoices"_s, u"InvoiceDate"_s, u"InvoiceNum=3"_s),
        f->tableInvoice->FieldByName(u"InvoiceDate"_s)->AsString());
    EXPECT_EQ(Inv(u"InvoiceDate"_s)->AsDateTime(), QDate(2024, 5, 6).startOfDay());
    EXPECT_EQ(Read(u"Invoices"_s, u"ReceiverLine3"_s, u"InvoiceNum=3"_s), u"pending"_s);
    // 3 is below 10, so the next number is left alone.
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"10"_s); // never backwards

    // The picker follows the invoice, and setting it so saves nothing.
    Exec(u"update Settings set InvoiceNum = 12"_s);
    Click(f->btnNext);
    EXPECT_EQ(f->dateLastCall->Date(), QDate(2024, 2, 20));
    // Settings still reads the 12 set just before, so moving to invoice 9 updated the picker
    // without saving.
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"12"_s);
}

TEST_F(InvoiceTest, DeletingAnInvoiceAsksFirst)
{
    AddInvoice(1);
    AddInvoice(2);
    TfrmMain* f = Open();
    f->mniInvoices->trigger();
    answers_ = { false };
    // No keeps both invoices; the question is asked before anything is deleted.
    Click(f->btnDeleteInvoice);
    EXPECT_EQ(questions_, std::vector<QString> { u"Delete selected Record?"_s });
    EXPECT_EQ(Count(u"Invoices"_s), 2);
    answers_ = { true };
    Click(f->btnDeleteInvoice);
    EXPECT_EQ(Count(u"Invoices"_s), 1);
    // The open invoice, number 1, was deleted and the window moved on to number 2.
    EXPECT_EQ(Inv(u"InvoiceNum"_s)->AsInteger(), 2);
}

TEST_F(InvoiceTest, DeleteRowRemovesALineWithoutAskingAndFailsOnAnEmptyList)
{
    const int id = AddInvoice(1);
    AddLine(u"InvoiceExpenses"_s, id, 5.0, 1.0, 0.0);
    TfrmMain* f = Open();
    Click(f->btnDeleteExpense);
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(Count(u"InvoiceExpenses"_s), 0);
    // Both sections are now empty, so each click reports an error and asks nothing.
    Click(f->btnDeleteExpense);
    Click(f->btnDeleteInvoiceDetail);
    EXPECT_EQ(
        errors_, (std::vector<QString> { u"There is no line to delete"_s, u"There is no line to delete"_s }));
}

TEST_F(InvoiceTest, MoneyTextThatIsNotANumberIsRefusedAndKept)
{
    AddInvoice(1);
    TfrmMain* f = Open();
    TypeInto(f->txtMiscPlus, u"abc"_s);
    // Leaving the box writes it back, which fails for text that is not a number.
    f->txtDiscount->setFocus(); // leaving the box writes it back
    ASSERT_EQ(errors_.size(), 1u);
    // The box is named as the page labels it.
    EXPECT_EQ(errors_[0], u"'abc' is not a valid floating point value for field 'Misc.'"_s);
    EXPECT_EQ(f->txtMiscPlus->text(), u"abc"_s);
    EXPECT_EQ(f->tableInvoice->State(), dsEdit);
    // Saving with the text still there fails the same way and keeps the invoice in edit.
    errors_.clear();
    Click(f->btnSave);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(f->tableInvoice->State(), dsEdit);
}

} // namespace

namespace {

TEST_F(InvoiceTest, SaveFinishesTheLineBeingTypedToo)
{
    const int id = AddInvoice(1);
    AddLine(u"InvoiceDetails"_s, id, 10.0, 1.0, 0.0);
    TfrmMain* f = Open();
    // A new line with a tax still in its open cell, then straight to "Save".
    f->DBGrid1->setFocus();
    Key(f->DBGrid1, Qt::Key_Insert);
    TypeInto(f->DBGrid1, u"Tea"_s);
    // Tab moves to Cost; the two Tabs after "5" skip Quantity, which keeps its default 1, and
    // reach Tax.
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    TypeInto(QApplication::focusWidget(), u"5"_s);
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    TypeInto(QApplication::focusWidget(), u"20"_s);
    // Save first writes the open cell and posts the line: 10 + 5 x 1 x 1.20 = 16.00.
    Click(f->btnSave);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(f->tableInvoiceDetails->State(), dsBrowse);
    EXPECT_FALSE(f->DBGrid1->EditorMode());
    EXPECT_EQ(Count(u"InvoiceDetails"_s), 2);
    EXPECT_EQ(Read(u"InvoiceDetails"_s, u"Tax"_s, u"ProductName=Tea"_s), u"20"_s);
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"16.00"_s);
}

TEST_F(InvoiceTest, ALineWhoseTotalCannotBeHeldIsRefusedBeforeItIsSaved)
{
    const int id = AddInvoice(1);
    AddLine(u"InvoiceDetails"_s, id, 10.0, 1.0, 0.0);
    TfrmMain* f = Open();
    TADOTable* lines = f->tableInvoiceDetails;
    lines->Append();
    // 100000000 is 10^12 ten-thousandths in each field; with Tax 10 the line total is 1.1 x 10^16,
    // whose ten-thousandths, 1.1 x 10^20, exceed a signed 64-bit count.
    lines->FieldByName(u"Cost"_s)->SetAsString(u"100000000"_s);
    lines->FieldByName(u"Quantity"_s)->SetAsString(u"100000000"_s);
    // Refused whether or not the tax is filled in: it would overflow once it is.
    EXPECT_THROW(lines->Post(), billora::Exception);
    lines->FieldByName(u"Tax"_s)->SetAsString(u"10"_s);
    try {
        lines->Post();
        ADD_FAILURE() << "posted";
    } catch (const billora::Exception& e) {
        EXPECT_EQ(e.Message(), u"The line total is too large"_s);
    }
    // The refused row stays in insert with the user's values and nothing is written.
    EXPECT_EQ(lines->State(), dsInsert); // the user's values stay to be corrected
    EXPECT_EQ(Count(u"InvoiceDetails"_s), 1);
    // With Quantity 2 the total is 200000000.00 and the line posts.
    lines->FieldByName(u"Quantity"_s)->SetAsString(u"2"_s);
    lines->Post();
    EXPECT_EQ(Count(u"InvoiceDetails"_s), 2);
}

TEST_F(InvoiceTest, TheTotalShownIsAlwaysThisInvoicesOwn)
{
    const int first = AddInvoice(1);
    AddLine(u"InvoiceDetails"_s, first, 7.0, 1.0, 0.0);
    const int second = AddInvoice(2);
    AddLine(u"InvoiceDetails"_s, second, 3.0, 1.0, 0.0);
    AddLine(u"InvoiceExpenses"_s, second, 2.0, 1.0, 0.0);
    // A line written by an older version, beyond what a total can hold.
    Exec(u"insert into InvoiceDetails (InvoiceID, ProductName, Cost, Quantity, Tax) values (%1, 'huge', "
         "9000000000000000000, 9000000000000000000, 0)"_s.arg(second));
    TfrmMain* f = Open();
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"7.00"_s);
    Click(f->btnNext);
    EXPECT_NE(f->txtInvoiceTotal->text(), u"7.00"_s);
    // The invoice total reads "(Overflow)" instead of a wrapped number, its products section is
    // empty, and no error box is shown.
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"(Overflow)"_s);
    EXPECT_TRUE(f->DBText3->text().isEmpty());
    EXPECT_TRUE(errors_.empty());

    // "Delete Row" takes the line out of the totals at once.
    f->tableInvoiceDetails->Last();
    Click(f->btnDeleteInvoiceDetail);
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"5.00"_s);
    Click(f->btnDeleteExpense);
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"3.00"_s);
    EXPECT_EQ(f->DBText2->text(), QString());
    Click(f->btnPrev);
    // Back on the first invoice its own 7.00 shows again.
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"7.00"_s);
}

// A message box takes the focus while it shows, as a real one does.
class FocusTakingBoxTest : public InvoiceTest {
protected:
    // Replaces the fixture's hook for the rest of the test; TearDown still restores the hook saved
    // before the fixture's own.
    void SetUp() override
    {
        InvoiceTest::SetUp();
        billora::app::SetPromptHook([this](billora::app::TPromptKind, const QString&, const QString& text) {
            errors_.push_back(text);
            // The owner is taken before the box shows, while it is still the active window.
            QWidget* owner = QApplication::activeWindow();
            QDialog box(owner);
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            box.close();
            if (owner) { // the desktop gives the window back its activation
                owner->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(owner));
            }
            // Focus and activation events caused by the box run before the hook returns, as they
            // would around a real message box.
            QApplication::processEvents();
            return 1;
        });
    }
};

TEST_F(FocusTakingBoxTest, ARefusedBoxIsReportedOnceWithItsCaption)
{
    AddInvoice(1);
    Exec(u"update Settings set InvoiceNum = 5"_s);
    TfrmMain* f = Open();
    struct Case {
        QLineEdit* box;
        QString text, message;
    };
    const Case cases[] = {
        { f->txtMiscPlus, u"abc"_s, u"'abc' is not a valid floating point value for field 'Misc.'"_s },
        { f->txtInvoiceID, u"x7"_s, u"'x7' is not a valid integer value for field 'Invoice Num'"_s },
        { f->txtDiscount, u"999999999999999999"_s,
            u"'999999999999999999' is too large for field 'Discount'"_s },
        { f->DBEdit15, u"abc"_s, u"'abc' is not a valid integer value for field 'Current Invoice Number'"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Each box is on its own page, which must be current for typing and Return to reach it.
        f->PageControl1->setCurrentWidget(c.box->parentWidget());
        errors_.clear();
        c.box->selectAll();
        TypeInto(c.box, c.text);
        Key(c.box, Qt::Key_Return); // the page's save button
        QApplication::processEvents();
        // Exactly one message: the box losing the focus to the dialog and getting it back must not
        // report the same text a second time.
        EXPECT_EQ(errors_, std::vector<QString> { c.message });
        EXPECT_EQ(c.box->text(), c.text);
        c.box->selectAll();
        Key(c.box, Qt::Key_Escape);
        // Both cursors are cancelled so the next case starts with nothing pending on either page.
        f->tableInvoice->Cancel();
        f->tableSettings->Cancel();
    }
}

} // namespace
