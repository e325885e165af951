#pragma once
// The grid columns the invoice's two line cursors share (their fields and line total:
// InvoiceDb::DeclareLineFields and InvoiceDb::CalcLineTotal).

#include <QString>

class TDBGrid;

namespace billora::app {

// The line grid's columns: the name (with the ellipsis button that opens the picker), Cost,
// Quantity, "Tax %" and the read-only Total; titles centred.
void AddLineColumns(TDBGrid* grid, const QString& nameField, const QString& nameTitle);

} // namespace billora::app
