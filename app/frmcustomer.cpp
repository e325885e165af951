#include "app/frmcustomer.h"

#include "app/dbcontrols/dbgrid.h"
#include "store/adoconnection.h"
#include "store/adotable.h"
#include "store/field.h"

using namespace Qt::Literals::StringLiterals;

TfrmCustomer::TfrmCustomer(QWidget* parent)
    : TfrmCatalog(
        parent, u"frmCustomer"_s, u"Customers"_s, QSize(691, 353), QPoint(262, 245), 669, u"Customers"_s)
{
    Table()->AddField<TAutoIncField>(u"CustomerID"_s);
    for (const char16_t* name : { u"Receiver", u"Company", u"Address", u"StateZip", u"Extra" })
        Table()->AddField<TWideStringField>(QString::fromUtf16(name));
    const Qt::Alignment centred = Qt::AlignCenter;
    // The four columns are the four receiver lines they fill, in the order of the invoice's
    // lines (company, name, street address, city/state/zip); the extra note is kept here
    // but not copied.
    DBGrid1->AddColumn(u"Company"_s, u"Company"_s, 150, false, centred);
    DBGrid1->AddColumn(u"Receiver"_s, u"Receiver"_s, 130, false, centred);
    DBGrid1->AddColumn(u"Address"_s, u"Address"_s, 130, false, centred);
    DBGrid1->AddColumn(u"StateZip"_s, u"State, Zip"_s, 130, false, centred);
    DBGrid1->AddColumn(u"Extra"_s, u"Extra Info"_s, 100, false, centred);
}

void TfrmCustomer::SetTitlesFrom(TDataSet* settings)
{
    for (int i = 0; i < 4; ++i)
        DBGrid1->SetColumnTitle(
            i, settings->FieldByName(u"ReceiverLine"_s + QString::number(i + 1) + u"Text"_s)->AsString());
}

TfrmCustomer::TChoice TfrmCustomer::Chosen() const
{
    if (Table()->State() == dsEdit || Table()->State() == dsInsert)
        Table()->UpdateRecord(); // a cell still open in the grid counts as typed
    auto text = [this](const QString& name) { return Table()->FieldByName(name)->AsString(); };
    return { text(u"Company"_s), text(u"Receiver"_s), text(u"Address"_s), text(u"StateZip"_s),
        text(u"Extra"_s) };
}
