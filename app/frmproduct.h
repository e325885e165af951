#pragma once
// The products and services catalog, kept from the "&Data" menu and used as the product
// line picker.

#include "app/frmcatalog.h"

class TfrmProduct : public TfrmItemCatalog {
    Q_OBJECT
public:
    explicit TfrmProduct(QWidget* parent = nullptr);
    TADOTable* tableProducts() const { return Table(); }
    TDataSource* dsProducts() const { return Source(); }
};
