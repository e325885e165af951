#pragma once
// The expense catalog, kept from the "&Data" menu and used as the expense line picker.

#include "app/frmcatalog.h"

class TfrmExpense : public TfrmItemCatalog {
    Q_OBJECT
public:
    explicit TfrmExpense(QWidget* parent = nullptr);
    TADOTable* tableExpenses() const { return Table(); }
    TDataSource* dsExpenses() const { return Source(); }
};
