#pragma once
// The invoice database: file name, connection string, schema, the totals queries and the
// report query.  See docs/database.md for the schema and how the totals map onto SQLite.

#include <QString>
#include <QStringList>

#include <optional>

class TADOQuery;
class TDataSet;
class TField;

namespace billora::InvoiceDb {

// "invoice_db.mdb"
QString FileName();

// The connection string for |directory| (a trailing separator is added when missing):
// "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=<dir>/invoice_db.mdb;
//  Mode=Share Deny None;Persist Security Info=False;"
QString ConnectionString(const QString& directory);

// The totals queries as the program words them (what is summed, with the null rules):
// "select sum(Cost*Quantity*(1+Tax/100)) as Total" / "from InvoiceDetails" /
// "where InvoiceID = :InvoiceID" (and InvoiceExpenses).
QStringList ProductTotalText();
QStringList ExpenseTotalText();

// The same queries as run on SQLite: LineTotal(Cost, Quantity, Tax, 'InvoiceDetails') is
// the exact line total (NULL when any of the three is NULL, so the line is skipped), its
// operands read by the declared types of the table's columns exactly as the line cursors
// read them; sum() yields NULL for an invoice without contributing lines.
QStringList ProductTotalSQL();
QStringList ExpenseTotalSQL();

// "select * from Invoices" / "where InvoiceID = :InvoiceID"
QStringList ReportQuerySQL();

// Gives |query| the products (or expenses) totals text and declares its one field, the
// money field "Total" shown with "#0.00".  Call once, before the first Open().
enum class Section { Products, Expenses };
void SetupTotalsQuery(TADOQuery& query, Section section);

// Declares the fields of a line cursor (InvoiceDetails or InvoiceExpenses), before it opens:
// the line's auto-number `idField`, InvoiceID and the catalog reference `refField`
// (integers), `nameField` (text), Cost and Tax (money shown with "#0.00"), Quantity (money)
// and the calculated money field Total ("#0.00").  The Invoice page and the printed invoice
// declare them alike.
void DeclareLineFields(
    TDataSet* lines, const QString& idField, const QString& refField, const QString& nameField);

// OnCalcFields of a line cursor: Total := Cost x Quantity x (1 + Tax / 100), rounded once to
// the cent (Money::LineTotal, the rule the totals queries sum, so a line and its section
// always agree to the cent).  An empty operand, or a cursor without these money fields, leaves Total
// empty: a line without a tax percentage counts nothing, as in the totals queries.
void CalcLineTotal(TDataSet* lines);

// The invoice total the customer pays: products + expenses + MiscPlus - Discount, all in
// ten-thousandths (an empty section total or amount counts 0), exact.  nullopt when the sum
// is out of range.
std::optional<qint64> InvoiceTotal(qint64 products, qint64 expenses, qint64 miscPlus, qint64 discount);

// A money amount of any numeric field in ten-thousandths: exact for money fields, rounded
// half away from zero for floating ones; 0 for an empty field or none.  nullopt when the
// value is out of range.
std::optional<qint64> MoneyOf(const TField* field);

// The schema: the seven tables and the indexes on the line tables' InvoiceID.
QStringList SchemaDDL();

// Creates a new database file at |path|: the schema, one Settings row with English
// captions and defaults, and with |demo| a small catalog and two invoices with lines.
// The file is built under a temporary name beside |path| and moved into place only when
// complete; an existing file is never touched.  Throws EInOutError (file exists, cannot
// write) or EDatabaseError.
void CreateDatabase(const QString& path, bool demo);

} // namespace billora::InvoiceDb
