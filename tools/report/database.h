#pragma once
// Opening the invoice database a command names with --db.

class QString;
class TADOConnection;

namespace billora::tools {

// Opens `connection` on the database file `db` with the program's connection string, naming
// this file instead of invoice_db.mdb.  The connection never creates a file, so a missing one,
// or a name the connection string cannot hold (';'), raises EInOutError naming it.
void OpenInvoiceDatabase(TADOConnection& connection, const QString& db);

} // namespace billora::tools
