/*
 * Turns a file name into an open connection: the path is checked, made absolute, then spliced into
 * a fixed connection string after Data Source=.
 */
#include "tools/report/database.h"

#include "platform/error.h"
#include "store/adoconnection.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

void billora::tools::OpenInvoiceDatabase(TADOConnection& connection, const QString& db)
{
    if (!QFileInfo(db).isFile())
        throw EInOutError(u"The database file '%1' does not exist"_s.arg(db));
    const QString file = QFileInfo(db).absoluteFilePath();
    // A ';' would end the Data Source value early, so the check runs on the absolute path actually
    // spliced in.
    if (file.contains(u';'))
        throw EInOutError(u"The database file name '%1' may not contain ';'"_s.arg(db));
    connection.SetConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source="_s + file
        + u";Mode=Share Deny None;Persist Security Info=False;"_s);
    connection.Open();
}
