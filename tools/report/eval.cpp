// billora-report eval [--db FILE] EXPRESSION
// Compiles and evaluates one report expression and prints "KIND VALUE" on one line.  With
// --db every table of that database is opened as a cursor named after the table, standing
// on its first row, so field names resolve as they do in a report.

#include "tools/report/command.h"

#include "platform/error.h"
#include "report/expr/rpevaluator.h"
#include "store/adoconnection.h"
#include "store/adotable.h"

#include <QFileInfo>
#include <QTextStream>
#include <memory>
#include <sqlite3.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Formats a value as its kind name, a space and its text; evError breaks out of the switch to the
// final line, which prints the error's StringValue.
QString ValueLine(const TRpEvValue& v)
{
    switch (v.Kind) {
    case evInteger:
        return u"evInteger "_s + QString::number(v.IntegerValue);
    case evFloat:
        return u"evFloat "_s + billora::FormatGeneral15(v.FloatValue); // always '.'
    case evString:
        return u"evString "_s + v.StringValue;
    case evBoolean:
        return v.BooleanValue ? u"evBoolean True"_s : u"evBoolean False"_s;
    case evError:
        break;
    }
    return u"evError "_s + v.StringValue;
}

// Table names in creation order (the order cursors are searched for undotted names).
QStringList TableNames(TADOConnection& connection)
{
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' "
                      "order by rowid";
    // The error text is read before finalizing, because finalize can change the handle's message;
    // a null stmt here is harmless to finalize.
    if (sqlite3_prepare_v2(connection.Handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(connection.Handle()));
        sqlite3_finalize(stmt);
        throw EDatabaseError(u"%1: %2"_s.arg(connection.FileName(), reason));
    }
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    // The message is captured before finalize for the same reason; an rc other than SQLITE_DONE
    // means the step loop stopped on an error, not at the last row.
    const QString reason = QString::fromUtf8(sqlite3_errmsg(connection.Handle()));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw EDatabaseError(u"%1: %2"_s.arg(connection.FileName(), reason));
    return names;
}

// Only a leading --db is an option: {"--db","a.mdb","1+2"} leaves rest {"1+2"}, while
// {"1+2","--db","a.mdb"} has three items and fails with status 2.
int RunEval(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString dbFile;
    QStringList rest = args;
    if (!rest.isEmpty() && rest.first() == u"--db") {
        if (rest.size() < 2) {
            err << "billora-report eval: --db needs a file\n";
            return 2;
        }
        dbFile = rest.at(1);
        rest = rest.mid(2);
    }
    // Exactly one argument must remain, and one starting with "--" is treated as a mistyped option
    // rather than an expression.
    if (rest.size() != 1 || rest.first().startsWith(u"--"_s)) {
        err << "usage: billora-report eval [--db FILE] EXPRESSION\n";
        return 2;
    }

    // tables owns the cursors and cursors only points into it; both are declared before the
    // evaluator, so they are destroyed after it.
    TADOConnection connection;
    std::vector<std::unique_ptr<TADOTable>> tables;
    QList<TDataSet*> cursors;
    try {
        if (!dbFile.isEmpty()) {
            // A missing file is reported with status 1 before any connection string is built.
            if (!QFileInfo(dbFile).isFile()) {
                err << "billora-report eval: " << dbFile << ": no such database file\n";
                return 1;
            }
            connection.SetConnectionString(
                u"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=%1;Mode=Share Deny None;"
                u"Persist Security Info=False;"_s.arg(QFileInfo(dbFile).absoluteFilePath()));
            connection.Open();
            for (const QString& name : TableNames(connection)) {
                auto table = std::make_unique<TADOTable>();
                table->setObjectName(name);
                table->SetConnection(&connection);
                table->SetTableName(name);
                table->Open();
                cursors.append(table.get());
                tables.push_back(std::move(table));
            }
        }
    } catch (const billora::Exception& e) {
        err << "billora-report eval: " << e.Message() << '\n';
        return 1;
    }

    TRpEvaluator evaluator;
    // Without --db the evaluator gets no cursors at all, so names that would be fields have
    // nothing to resolve against.
    evaluator.SetCursors(dbFile.isEmpty() ? nullptr : &cursors);
    TRpEvValue value;
    evaluator.EvaluateText(rest.first(), value);
    // An evError result is still printed and still exits with 0; only usage and database problems
    // give 2 or 1.
    out << ValueLine(value) << '\n';
    return 0;
}

// The call runs during static initialisation; the flag exists only so the call has an initialiser
// to sit in.
const bool registered = billora::tools::RegisterReportCommand(
    { "eval", "eval [--db FILE] EXPRESSION   evaluate a report expression, print KIND VALUE", RunEval });

} // namespace
