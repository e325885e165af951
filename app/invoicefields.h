#pragma once
// The field lists and grid columns the invoice's two line cursors share, and their line
// total.

#include <QString>

class TDataSet;
class TDBGrid;

namespace billora::app {

// Declares, before the cursor opens: the line's auto-number `idField`, InvoiceID and
// `refField` (integers), `nameField` (text, 255), Cost, Tax, Quantity (money; Cost and Tax
// shown with "#0.00") and the calculated money field Total ("#0.00").
void DeclareLineFields(
    TDataSet* lines, const QString& idField, const QString& refField, const QString& nameField);

// The line grid's columns: the name (with the ellipsis button that opens the picker), Cost,
// Quantity, "Tax %" and the read-only Total; titles centred.
void AddLineColumns(TDBGrid* grid, const QString& nameField, const QString& nameTitle);

// The calculated Total of the current line: Cost x Quantity x (1 + Tax / 100), exact to
// four decimals, when all three are filled in; otherwise it stays empty (a line without a
// tax percentage counts nothing, as in the totals queries).
void CalcLineTotal(TDataSet* lines);

} // namespace billora::app
