// Saving on the Invoice page: numbers are unique and never run backwards, a bad number is
// refused before anything is written, the invoice and the counter land together, two copies
// of the program on one file never give out the same number nor overwrite each other, and
// a new line keeps its invoice when the totals cannot be computed.

#include "appfixture.h"

#include "app/dbcontrols/dbedit.h"
#include "app/dbcontrols/dbgrid.h"
#include "app/prompt.h"
#include "store/adoconnection.h"
#include "store/adoquery.h"
#include "store/adotable.h"
#include "store/field.h"
#include "store/invoicedb.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class SavingTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (int n : { 1, 2, 5 })
            AddRow(
                u"Invoices"_s, { { u"InvoiceNum"_s, n }, { u"ReceiverLine1"_s, u"Customer %1"_s.arg(n) } });
        Exec(u"update Settings set InvoiceNum = 5"_s);
    }

    // Replaces the text of the "Invoice Num:" box by keyboard and presses Enter (Save).
    static void TypeNumberAndEnter(TfrmMain* f, const QString& text)
    {
        f->txtInvoiceID->setFocus(Qt::OtherFocusReason);
        Key(f->txtInvoiceID, Qt::Key_End);
        for (int i = 0; i < 12; ++i)
            Key(f->txtInvoiceID, Qt::Key_Backspace);
        QTest::keyClicks(f->txtInvoiceID, text);
        Key(f->txtInvoiceID, Qt::Key_Return);
    }

    int InvoicesNumbered(int n)
    {
        TADOConnection conn;
        conn.SetConnectionString(billora::InvoiceDb::ConnectionString(Dir()));
        conn.Open();
        TADOQuery q;
        q.SetConnection(&conn);
        q.SetSQL(u"select count(*) from Invoices where InvoiceNum = %1"_s.arg(n));
        q.Open();
        return q.Fields(0)->AsInteger();
    }
};

TEST_F(SavingTest, ANewInvoiceTakesTheNextFreeNumberAndTheCounterFollows)
{
    TfrmMain* f = Open();
    Click(f->btnNew);
    EXPECT_EQ(Inv(u"InvoiceNum"_s)->AsInteger(), 6); // 5 is taken: skipped
    TypeInto(f->txtReceiverLine1, u"Acme"_s);
    Click(f->btnSave);
    EXPECT_EQ(Read(u"Invoices"_s, u"ReceiverLine1"_s, u"InvoiceNum=6"_s), u"Acme"_s);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"7"_s);
    EXPECT_EQ(Setting(u"InvoiceNum"_s)->AsInteger(), 7); // the Defaults page shows it
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SavingTest, AnEmptyOrNonPositiveNumberIsRefusedAndNothingIsWritten)
{
    TfrmMain* f = Open();
    for (const QString& typed : { u""_s, u"0"_s, u"-3"_s }) {
        SCOPED_TRACE(typed.toStdString());
        errors_.clear();
        Click(f->btnNew);
        TypeNumberAndEnter(f, typed);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0], u"The invoice number must be a whole number of 1 or more."_s);
        EXPECT_EQ(f->tableInvoice->State(), dsInsert);
        EXPECT_EQ(Count(u"Invoices"_s), 3);
        EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"5"_s);
        Click(f->btnCancel);
    }
    // The same on an invoice already saved: clearing its number does not save it.
    errors_.clear();
    Click(f->btnFirst);
    TypeNumberAndEnter(f, u""_s);
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(InvoicesNumbered(1), 1);
}

TEST_F(SavingTest, ANumberAnotherInvoiceHasAsksBeforeSaving)
{
    TfrmMain* f = Open();
    struct Case {
        const char* name;
        bool answer;
        int invoicesNumbered2;
    } cases[] = { { "No keeps it unsaved", false, 1 }, { "Yes saves it", true, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions_.clear();
        errors_.clear();
        answers_ = { c.answer };
        if (f->tableInvoice->State() != dsInsert)
            Click(f->btnNew);
        TypeNumberAndEnter(f, u"2"_s);
        ASSERT_EQ(questions_.size(), 1u);
        EXPECT_EQ(questions_[0], u"Invoice number 2 is already used by another invoice. Save anyway?"_s);
        EXPECT_EQ(InvoicesNumbered(2), c.invoicesNumbered2);
        EXPECT_EQ(f->tableInvoice->State(), c.answer ? dsBrowse : dsInsert);
    }
    // Saving it again without touching the number asks nothing.
    questions_.clear();
    TypeInto(f->txtReceiverLine2, u"again"_s);
    Click(f->btnSave);
    EXPECT_TRUE(questions_.empty());
    // A number typed below the counter does not move the counter back.
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"5"_s);
}

TEST_F(SavingTest, AnInvalidPendingDefaultsValueStopsTheSaveBeforeAnythingIsWritten)
{
    TfrmMain* f = Open();
    Click(f->btnNew);
    TypeInto(f->txtReceiverLine1, u"pending"_s);
    f->PageControl1->setCurrentWidget(f->Settings);
    TypeInto(f->DBEdit15, u"a"_s); // "Current Invoice Number" now reads "5a"
    f->PageControl1->setCurrentWidget(f->Invoice);
    errors_.clear();
    Click(f->btnSave);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(errors_[0].contains(u"5a"_s)) << errors_[0].toStdString();
    EXPECT_EQ(f->tableInvoice->State(), dsInsert);
    EXPECT_EQ(Count(u"Invoices"_s), 3);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"5"_s);
}

TEST_F(SavingTest, WhenTheCounterCannotBeWrittenTheInvoiceIsNotSavedEither)
{
    TfrmMain* f = Open();
    Exec(
        u"CREATE TRIGGER NoCounter BEFORE UPDATE ON Settings BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"_s);
    Click(f->btnNew);
    TypeInto(f->txtReceiverLine1, u"kept"_s);
    Click(f->btnSave);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], u"disk I/O error"_s);
    EXPECT_EQ(f->tableInvoice->State(), dsInsert);
    EXPECT_EQ(Inv(u"ReceiverLine1"_s)->AsString(), u"kept"_s);
    EXPECT_EQ(Count(u"Invoices"_s), 3);

    Exec(u"DROP TRIGGER NoCounter"_s);
    Click(f->btnSave);
    EXPECT_EQ(Read(u"Invoices"_s, u"ReceiverLine1"_s, u"InvoiceNum=6"_s), u"kept"_s);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"7"_s);
}

// Two copies of the program on one file, both showing the same next number.
TEST_F(SavingTest, TwoCopiesSavingNewInvoicesNeverShareANumber)
{
    TfrmMain* a = Open();
    TfrmMain b(Dir());
    a->btnNew->click();
    b.btnNew->click();
    EXPECT_EQ(a->tableInvoice->FieldByName(u"InvoiceNum"_s)->AsInteger(), 6);
    EXPECT_EQ(b.tableInvoice->FieldByName(u"InvoiceNum"_s)->AsInteger(), 6);
    a->btnSave->click();
    b.btnSave->click();
    EXPECT_EQ(InvoicesNumbered(6), 1);
    EXPECT_EQ(InvoicesNumbered(7), 1);
    EXPECT_EQ(b.tableInvoice->FieldByName(u"InvoiceNum"_s)->AsInteger(), 7);
    ASSERT_EQ(errors_.size(), 1u); // B's user is told
    EXPECT_EQ(errors_[0],
        u"Invoice number 6 was taken by another user meanwhile; this invoice was saved as number 7."_s);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"8"_s);
}

// B's Defaults page still shows the counter A has moved since: B's edit of it is refused and
// the page reloaded, and it does not block B's next invoice save.
TEST_F(SavingTest, AStaleDefaultsEditIsReloadedAndDoesNotBlockSaving)
{
    TfrmMain* a = Open();
    TfrmMain b(Dir());
    b.show();
    ASSERT_EQ(b.tableSettings->FieldByName(u"InvoiceNum"_s)->AsInteger(), 5);
    a->btnNew->click();
    a->btnSave->click(); // the counter is 7 now
    b.PageControl1->setCurrentWidget(b.Settings);
    TypeInto(b.DBEdit15, u"0"_s); // "50"
    b.btnSaveSettingsDefaultValues->click();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0],
        u"Another user changed the default values meanwhile. They have been reloaded: enter your changes again."_s);
    EXPECT_EQ(b.tableSettings->State(), dsBrowse);
    EXPECT_EQ(b.tableSettings->FieldByName(u"InvoiceNum"_s)->AsInteger(), 7);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"7"_s);

    errors_.clear();
    b.PageControl1->setCurrentWidget(b.Invoice);
    b.btnNew->click();
    EXPECT_EQ(b.tableInvoice->FieldByName(u"InvoiceNum"_s)->AsInteger(), 7);
    b.btnSave->click();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(InvoicesNumbered(7), 1);
}

// Both copies show invoice 1; A saves a change first, so B's save of the same box is refused
// and B keeps what was typed.  An invoice A deletes leaves B's list with a note.
TEST_F(SavingTest, TheOtherCopysChangesAreNeverOverwrittenUnseen)
{
    TfrmMain* a = Open();
    TfrmMain b(Dir());
    b.show();
    TypeInto(a->txtReceiverLine2, u"A"_s);
    a->btnSave->click();
    TypeInto(b.txtReceiverLine2, u"B"_s);
    b.btnSave->click();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], u"This record was changed by another user. Reload it and try again."_s);
    EXPECT_EQ(b.tableInvoice->State(), dsEdit);
    EXPECT_EQ(b.tableInvoice->FieldByName(u"ReceiverLine2"_s)->AsString(), u"B"_s);
    EXPECT_EQ(Read(u"Invoices"_s, u"ReceiverLine2"_s, u"InvoiceNum=1"_s), u"A"_s);
    b.btnCancel->click();
    EXPECT_EQ(b.tableInvoice->FieldByName(u"ReceiverLine2"_s)->AsString(), u"A"_s);

    errors_.clear();
    Exec(u"delete from Invoices where InvoiceNum = 2"_s);
    b.btnNext->click(); // shows the deleted invoice empty for a moment
    QApplication::processEvents();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], u"One invoice deleted by another user was removed from the list."_s);
    EXPECT_EQ(b.tableInvoice->RecordCount(), 2);
    EXPECT_EQ(b.tableInvoice->FieldByName(u"InvoiceNum"_s)->AsInteger(), 5);
}

// An invoice whose save was refused has no key yet: no line can be begun for it, so none
// can be saved without its invoice.
TEST_F(SavingTest, NoLineIsBegunForAnInvoiceThatCouldNotBeSaved)
{
    TfrmMain* f = Open();
    Click(f->btnNew);
    TypeNumberAndEnter(f, u""_s); // refused: the invoice stays unsaved
    errors_.clear();
    Click(f->DBGrid1); // entering the grid tries to save it again: refused again
    Key(f->DBGrid1, Qt::Key_Insert);
    ASSERT_FALSE(errors_.empty());
    EXPECT_EQ(errors_.back(), u"Save the invoice before adding lines to it."_s);
    EXPECT_EQ(f->tableInvoiceDetails->State(), dsBrowse);
    EXPECT_EQ(Count(u"InvoiceDetails"_s), 0);
}

// An existing line whose total is out of range makes every totals refresh fail; a line begun
// in the grid then still belongs to the invoice and is saved with it.
TEST_F(SavingTest, ANewLineKeepsItsInvoiceWhenTheTotalsCannotBeComputed)
{
    TfrmMain* f = Open();
    // Saved meanwhile (by an older program, or another copy).
    Exec(u"insert into InvoiceDetails (InvoiceID, ProductName, Cost, Tax, Quantity) values "
         "(1, 'huge', 1000000000000, 0, 1000000000000)"_s);
    errors_.clear();
    f->DBGrid1->setFocus(Qt::OtherFocusReason);
    Key(f->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(f->txtInvoiceTotal->text(), u"(Overflow)"_s); // no wrong total is shown ...
    ASSERT_EQ(f->tableInvoiceDetails->State(), dsInsert); // ... and the line is begun all the same
    EXPECT_EQ(f->tableInvoiceDetails->FieldByName(u"InvoiceID"_s)->AsInteger(), 1);
    f->tableInvoiceDetails->FieldByName(u"ProductName"_s)->SetAsString(u"tea"_s);
    billora::app::Protect(f, [&] { f->tableInvoiceDetails->Post(); });
    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(Dir()));
    conn.Open();
    TADOQuery q;
    q.SetConnection(&conn);
    q.SetSQL(u"select InvoiceID from InvoiceDetails where ProductName = 'tea'"_s);
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.Fields(0)->AsInteger(), 1);
}

} // namespace
