// The Defaults and Template pages: one Settings row, where each value takes effect.

#include "appfixture.h"

#include "app/dbcontrols/dbedit.h"
#include "app/dbcontrols/dbgrid.h"
#include "app/dbcontrols/dbtext.h"
#include "store/adotable.h"
#include "store/field.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds two helpers to the shared application fixture for finding and overwriting the data-bound
// edit boxes on the Defaults and Template pages.
class SettingsTest : public AppTest {
protected:
    // Looks the box up by object name anywhere under `page`; if none exists, the current test is
    // marked failed and null is still returned to the caller.
    TDBEdit* Box(QWidget* page, const char16_t* name)
    {
        auto* box = page->findChild<TDBEdit*>(QString::fromUtf16(name));
        EXPECT_NE(box, nullptr) << QString::fromUtf16(name).toStdString();
        return box;
    }
    // Select-all before typing makes the keys replace the whole text instead of appending; typing
    // through the keyboard puts the bound table into edit mode the way a user's typing does.
    void Replace(TDBEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

// A Defaults save changes only the Settings row: an invoice already written keeps its "Old Name",
// and only the invoice begun afterwards takes the new counter (100) and name.
TEST_F(SettingsTest, CurrentInvoiceNumberAndDefaultsApplyToTheNextNewInvoiceOnly)
{
    AddRow(u"Invoices"_s, { { u"InvoiceNum"_s, 1 }, { u"IssuedLine1"_s, u"Old Name"_s } });
    TfrmMain* f = Open();
    f->mniSettings->trigger();
    Replace(f->DBEdit15, u"100"_s);
    Replace(Box(f->Settings, u"DBEdit3"), u"New Name"_s);
    Click(f->btnSaveSettingsDefaultValues);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"100"_s);
    EXPECT_EQ(Read(u"Invoices"_s, u"IssuedLine1"_s), u"Old Name"_s); // written invoices keep theirs

    Click(f->btnNew);
    EXPECT_EQ(Inv(u"InvoiceNum"_s)->AsInteger(), 100);
    EXPECT_EQ(Inv(u"IssuedLine1"_s)->AsString(), u"New Name"_s);
}

TEST_F(SettingsTest, AnInvoiceNumberThatIsNotWholeIsRefused)
{
    TfrmMain* f = Open();
    f->mniSettings->trigger();
    Replace(f->DBEdit15, u"12x"_s);
    // Moving focus away from the box is what makes the field check "12x"; the refusal leaves the
    // table in edit mode and the typed text in place.
    f->Settings->findChild<TDBEdit*>(u"DBEdit14"_s)->setFocus();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], u"'12x' is not a valid integer value for field 'Current Invoice Number'"_s);
    EXPECT_EQ(f->tableSettings->State(), dsEdit);
    EXPECT_EQ(f->DBEdit15->text(), u"12x"_s);
}

// Template captions change as soon as they are typed, on the Invoice page and in the labels of the
// Defaults page, while nothing has yet been written to the file.
TEST_F(SettingsTest, CaptionsFollowTypingOnTheInvoicePageAndTheGreenLabels)
{
    TfrmMain* f = Open();
    f->mniInvoiceTemplate->trigger();
    Replace(Box(f->InvoiceTemplate, u"DBEdit24"), u"Firma"_s); // ReceiverLine1Text
    Replace(Box(f->InvoiceTemplate, u"DBEdit18"), u"Absender"_s); // IssuedLine1Text
    Replace(Box(f->InvoiceTemplate, u"DBEdit2"), u"RECHNUNG"_s); // InvoiceText
    EXPECT_EQ(f->DBText8->text(), u"Firma"_s);
    EXPECT_EQ(f->DBText1->text(), u"Absender"_s);
    EXPECT_EQ(f->DBText25->text(), u"RECHNUNG"_s);
    EXPECT_EQ(f->Settings->findChild<TDBText*>(u"DBText18"_s)->text(), u"Absender"_s);
    EXPECT_EQ(Read(u"Settings"_s, u"ReceiverLine1Text"_s) == u"Firma"_s, false); // still pending
}

TEST_F(SettingsTest, HistoryTitlesAreReadOnlyAtStart)
{
    Exec(u"update Settings set IssuedText = 'From', ReceiverLine1Text = 'To', "
         "ReceiverLine2Text = 'Street', ReceiverLine3Text = 'City'"_s);
    TfrmMain* f = Open();
    // Reads through frm() instead of `f`, so the same lambda still works on the window opened
    // again below.
    auto titles = [this] {
        QStringList t;
        for (int i = 0; i < frm()->gridInvoices->ColumnCount(); ++i)
            t << frm()->gridInvoices->Column(i).Title;
        return t;
    };
    const QStringList atStart { u"Num"_s, u"Date"_s, u"From"_s, u"To"_s, u"Street"_s, u"City"_s };
    EXPECT_EQ(titles(), atStart);
    f->mniInvoiceTemplate->trigger();
    Replace(Box(f->InvoiceTemplate, u"DBEdit25"), u"Road"_s); // ReceiverLine2Text
    // The template is written to the file at once, but the history grid keeps the titles it was
    // built with.
    Click(f->BitBtn1);
    EXPECT_EQ(Read(u"Settings"_s, u"ReceiverLine2Text"_s), u"Road"_s);
    EXPECT_EQ(titles(), atStart);
    Close();
    Open();
    // Index 4 is the fifth column, Street in `atStart`, the ReceiverLine2Text column.
    EXPECT_EQ(titles()[4], u"Road"_s);
}

TEST_F(SettingsTest, SavingAnInvoiceAlsoSavesPendingTemplateEdits)
{
    AddRow(u"Invoices"_s, { { u"InvoiceNum"_s, 4 } });
    TfrmMain* f = Open();
    f->mniInvoiceTemplate->trigger();
    Replace(Box(f->InvoiceTemplate, u"DBEdit24"), u"Kunde"_s);
    f->PageControl1->setCurrentWidget(f->Invoice);
    TypeInto(f->txtReceiverLine1, u"x"_s);
    Click(f->btnSave);
    EXPECT_EQ(Read(u"Settings"_s, u"ReceiverLine1Text"_s), u"Kunde"_s);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"5"_s);
}

// With no Settings row the counter acts as 0, so the first invoice is 1; its save creates the row
// with the next number, 2.
TEST_F(SettingsTest, AnEmptySettingsTableStartsEmptyAndTheFirstSaveMakesTheRow)
{
    Exec(u"delete from Settings"_s);
    TfrmMain* f = Open();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(f->DBText8->text(), QString());
    Click(f->btnNew);
    EXPECT_EQ(Inv(u"InvoiceNum"_s)->AsInteger(), 1); // numbers start at 1
    EXPECT_EQ(Inv(u"CurrencyCode"_s)->AsString(), QString());
    Click(f->btnSave);
    EXPECT_EQ(Count(u"Settings"_s), 1);
    EXPECT_EQ(Read(u"Settings"_s, u"InvoiceNum"_s), u"2"_s);
    EXPECT_EQ(Setting(u"InvoiceNum"_s)->AsInteger(), 2); // the new row shows on the Defaults page
}

TEST_F(SettingsTest, TypingOnAnEmptySettingsTableBeginsTheRow)
{
    Exec(u"delete from Settings"_s);
    TfrmMain* f = Open();
    f->mniSettings->trigger();
    Replace(Box(f->Settings, u"DBEdit14"), u"GBP"_s);
    // Typing alone begins the missing row (insert state); Return then writes it.
    EXPECT_EQ(f->tableSettings->State(), dsInsert);
    Key(Box(f->Settings, u"DBEdit14"), Qt::Key_Return);
    EXPECT_EQ(Count(u"Settings"_s), 1);
    EXPECT_EQ(Read(u"Settings"_s, u"CurrencyCode"_s), u"GBP"_s);
}

} // namespace
