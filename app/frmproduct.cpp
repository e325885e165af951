/*
 * Sets up the shared catalog window for the Products table, keyed by ProductID.
 */
#include "app/frmproduct.h"

using namespace Qt::Literals::StringLiterals;

TfrmProduct::TfrmProduct(QWidget* parent)
    : TfrmItemCatalog(parent, u"frmProduct"_s, u"Products and Services"_s, QSize(466, 351), QPoint(383, 198),
        u"Products"_s, u"ProductID"_s)
{
}
