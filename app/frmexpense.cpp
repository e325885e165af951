/*
 * Names the expense catalog's window, table and id field; TfrmItemCatalog does the rest.
 */
#include "app/frmexpense.h"

using namespace Qt::Literals::StringLiterals;

TfrmExpense::TfrmExpense(QWidget* parent)
    : TfrmItemCatalog(parent, u"frmExpense"_s, u"Expenses"_s, QSize(462, 350), QPoint(250, 157),
        u"Expenses"_s, u"ExpenseID"_s)
{
}
