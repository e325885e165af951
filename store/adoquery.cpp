/*
 * Runs a query text and keeps its whole result in memory. InternalOpen prepares the statement,
 * binds parameters by name from parameters_, and steps every row into rows_ as raw values. It then
 * builds column info from the statement. InternalLoad hands out row positions as record keys, and
 * InternalFetch converts a row's raw values into field values by column storage. Posting and
 * deleting always throw. SetSQL closes the cursor and drops the statement before it replaces the
 * text.
 */
#include "store/adoquery.h"

#include "platform/error.h"
#include "store/adoconnection.h"

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

TADOQuery::TADOQuery(QObject* parent)
    : TCustomADODataSet(parent)
{
}

TADOQuery::~TADOQuery()
{
    DropStatements();
}

void TADOQuery::SetSQL(const QString& text)
{
    if (Active())
        Close();
    DropStatements();
    sql_ = text;
    parameters_.ParseSQL(text);
}

void TADOQuery::SetSQL(const QStringList& lines)
{
    SetSQL(lines.join(u'\n'));
}

void TADOQuery::DropStatements()
{
    // Finalizing nullptr does nothing, so this may be called again and again.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

void TADOQuery::BindParameters(sqlite3_stmt* st)
{
    // Clearing first leaves any parameter without a matching entry in parameters_ as NULL instead
    // of a value from an earlier run.
    sqlite3_clear_bindings(st);
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(st, i);
        // Positional "?" parameters have no name and stay NULL.
        if (!raw)
            continue;
        // For example, ":Id" is looked up as "Id".
        const QString name = QString::fromUtf8(raw + 1); // drop the ':' (or '@', '$')
        if (TParameter* p = parameters_.FindParam(name))
            BindPlain(st, i, p->Value());
    }
}

std::vector<TDataSet::ColumnInfo> TADOQuery::InternalOpen()
{
    CheckConnection();
    DropStatements();
    stmt_ = Prepare(sql_);
    BindParameters(stmt_);
    rows_.clear();
    const int count = sqlite3_column_count(stmt_);
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
        std::vector<QVariant> row(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c)
            row[size_t(c)] = RawValue(stmt_, c);
        rows_.push_back(std::move(row));
    }
    // Resetting ends the read while keeping the statement prepared, so column names and declared
    // types can still be read below.
    sqlite3_reset(stmt_);
    // A failure partway through discards the rows read so far.
    if (rc != SQLITE_DONE) {
        rows_.clear();
        ThrowSqlite();
    }
    // This is checked after stepping, so a text that returns no rows has already run when this
    // throws.
    if (count == 0)
        throw EDatabaseError(u"The query returns no rows; use ExecSQL"_s);
    std::vector<ColumnInfo> columns;
    columns_.clear();
    for (int c = 0; c < count; ++c) {
        ColumnInfo col;
        col.name = QString::fromUtf8(sqlite3_column_name(stmt_, c));
        const char* decl = sqlite3_column_decltype(stmt_, c);
        col.declaredType = decl ? QString::fromUtf8(decl).toUpper() : QString();
        // firstValue is the column's first non-NULL value; it stays invalid when there are no rows
        // or every value is NULL.
        for (const std::vector<QVariant>& row : rows_)
            if (row[size_t(c)].isValid()) {
                col.firstValue = row[size_t(c)];
                break;
            }
        col.readOnly = true;
        columns.push_back(col);
        columns_.push_back({ col.name, StorageOf(col.declaredType) });
    }
    return columns;
}

void TADOQuery::InternalLoad(std::vector<Record>& records)
{
    records.reserve(rows_.size());
    // Keys are row positions; the third row has key 2, which InternalFetch uses as its index.
    for (size_t i = 0; i < rows_.size(); ++i)
        records.push_back(Record { qint64(i), nullptr });
}

bool TADOQuery::InternalFetch(qint64 key, std::vector<QVariant>& values)
{
    if (key < 0 || key >= qint64(rows_.size()))
        return false;
    const std::vector<QVariant>& row = rows_[size_t(key)];
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields(i);
        const int col = ColumnOf(f);
        // Fields with no matching result column keep the value they already had.
        if (col >= 0)
            values[size_t(i)] = ConvertRaw(row[size_t(col)], f, columns_[size_t(col)].storage);
    }
    return true;
}

void TADOQuery::InternalPost(
    qint64&, bool, std::vector<QVariant>&, const std::vector<bool>&, const std::vector<QVariant>&)
{
    throw EDatabaseError(u"Cannot modify a read-only dataset"_s);
}

void TADOQuery::InternalDelete(qint64, const std::vector<QVariant>*)
{
    throw EDatabaseError(u"Cannot modify a read-only dataset"_s);
}

// The statement goes with the rows: a statement kept across a closed connection could
// outlive its database handle.
void TADOQuery::InternalClose()
{
    rows_.clear();
    DropStatements();
}

int TADOQuery::ExecSQL()
{
    CheckConnection();
    if (Active())
        Close();
    DropStatements();
    stmt_ = Prepare(sql_);
    BindParameters(stmt_);
    int rc;
    // Any rows the text returns are stepped past and discarded.
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) { }
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE)
        ThrowSqlite();
    return sqlite3_changes(connection_->Handle());
}
