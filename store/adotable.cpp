#include "store/adotable.h"

#include "platform/error.h"
#include "store/adoconnection.h"

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Finalizes a statement when the scope ends.
struct Finalizer {
    sqlite3_stmt* st;
    ~Finalizer() { sqlite3_finalize(st); }
};

// Rolls back unless committed.
struct Transaction {
    sqlite3* db;
    // Set only after BEGIN succeeds, so a failed BEGIN issues no ROLLBACK; the committing code
    // clears it after COMMIT so the destructor then does nothing.
    bool open = false;
    ~Transaction()
    {
        if (open)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

} // namespace

TADOTable::TADOTable(QObject* parent)
    : TCustomADODataSet(parent)
{
}

TADOTable::~TADOTable()
{
    // Finalizes the cached rowid lookup so the prepared statement does not outlive the cursor.
    DropStatements();
}

void TADOTable::SetMasterSource(TDataSource* source)
{
    masterLink_.SetDataSource(source);
}

QStringList TADOTable::SplitNames(const QString& names) const
{
    QStringList out;
    // Splits on ';' and then trims each part; parts that are empty or only blanks are dropped, so
    // "a; ;b" gives ["a", "b"].
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            out << n.trimmed();
    return out;
}

QString TADOTable::QuotedName(const QString& name) const
{
    QString n = name;
    // Doubling embedded quotes keeps the name a single SQL identifier: my"tab becomes "my""tab".
    n.replace(u'"', u"\"\""_s);
    return u'"' + n + u'"';
}

void TADOTable::DropStatements()
{
    sqlite3_finalize(fetchStmt_);
    // The null pointer lets InternalFetch report a closed cursor, and sqlite3_finalize on null
    // does nothing, so a second drop is harmless.
    fetchStmt_ = nullptr;
}

void TADOTable::InternalClose()
{
    DropStatements();
}

std::vector<TDataSet::ColumnInfo> TADOTable::InternalOpen()
{
    // Throws before anything is prepared when the connection is missing or closed.
    TADOConnection* c = CheckConnection();
    if (tableName_.isEmpty())
        throw EDatabaseError(u"Missing TableName property"_s);
    std::vector<ColumnInfo> columns;
    // Rebuilt on every open; entry i matches column i of the select list and of fetchStmt_.
    columns_.clear();
    {
        sqlite3_stmt* st = Prepare(u"PRAGMA table_info(%1)"_s.arg(QuotedName(tableName_)));
        Finalizer fin { st };
        int pkCount = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ColumnInfo col;
            col.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            col.declaredType
                = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))).toUpper();
            const bool notNull = sqlite3_column_int(st, 3) != 0;
            const bool hasDefault = sqlite3_column_type(st, 4) != SQLITE_NULL;
            // pk is the column's 1-based position in the primary key and 0 when the column is not
            // part of it.
            const int pk = sqlite3_column_int(st, 5);
            if (pk > 0)
                ++pkCount;
            // Only a lone primary key declared exactly INTEGER aliases the rowid, so only that
            // column can be auto-numbered.
            col.autoIncrement = pk == 1 && col.declaredType == u"INTEGER"_s;
            // A NOT NULL column with a default may be left empty on insert, so only NOT NULL
            // without a default is required.
            col.required = notNull && !hasDefault;
            columns.push_back(col);
        }
        if (rc != SQLITE_DONE)
            ThrowSqlite();
        if (columns.empty())
            throw EDatabaseError(u"no such table: %1"_s.arg(tableName_));
        // Example: a key over (a, b) counts 2, so column a is not auto-numbered even if it is
        // declared INTEGER.
        if (pkCount != 1)
            for (ColumnInfo& col : columns)
                col.autoIncrement = false;
    }
    QStringList names;
    for (const ColumnInfo& col : columns) {
        names << QuotedName(col.name);
        columns_.push_back({ col.name, StorageOf(col.declaredType) });
    }
    // The names keep the column order, so result column i of fetchStmt_ reads columns_[i].
    selectList_ = names.join(u", "_s);
    // Any lookup from an earlier open is finalized before it is replaced.
    DropStatements();
    // Prepared once per open and reused by every InternalFetch; its single parameter is the rowid.
    fetchStmt_ = Prepare(u"SELECT %1 FROM %2 WHERE rowid = ?"_s.arg(selectList_, QuotedName(tableName_)));
    Q_UNUSED(c);
    return columns;
}

bool TADOTable::MasterValues(QVariantList& out) const
{
    out.clear();
    TDataSet* master = masterLink_.DataSet();
    // Returns false for a missing or inactive master and for any empty key value, and also when
    // MasterFields names no field.
    if (!master || !master->Active())
        return false;
    for (const QString& name : SplitNames(masterFields_)) {
        // FieldByName throws when a named master field does not exist.
        const QVariant v = master->FieldByName(name)->AsVariant();
        if (!v.isValid())
            return false; // a new master record without its key yet has no details
        out << v;
    }
    return !out.isEmpty();
}

void TADOTable::InternalLoad(std::vector<Record>& records)
{
    // The index names drive the ORDER BY and, on a detail, the columns compared with the master's
    // values.
    const QStringList index = SplitNames(indexFieldNames_);
    QStringList order;
    for (const QString& n : index)
        order << QuotedName(n);
    // rowid is the last sort key, so rows with equal index values keep table order and the order
    // repeats between loads.
    order << u"rowid"_s;
    QString sql = u"SELECT rowid FROM %1"_s.arg(QuotedName(tableName_));
    QVariantList masterValues;
    // The cursor is a detail only when it has a master source and MasterFields is not empty.
    const bool detail = masterLink_.DataSource() && !masterFields_.isEmpty();
    if (detail) {
        // Cleared first, so an early return records the rows as loaded without a key;
        // MasterChanged compares with this.
        loadedMasterValues_.clear();
        if (!MasterValues(masterValues))
            return; // no master key: no rows
        // Master values pair by position with IndexFieldNames, or with MasterFields when no index
        // is given, and extra names on either side are ignored. Example: MasterFields "InvoiceID"
        // and IndexFieldNames "InvNo;LineNo" give WHERE "InvNo" = ? ORDER BY "InvNo", "LineNo",
        // rowid.
        const QStringList links = index.isEmpty() ? SplitNames(masterFields_) : index;
        QStringList where;
        for (int i = 0; i < masterValues.size() && i < links.size(); ++i)
            where << u"%1 = ?"_s.arg(QuotedName(links[i]));
        sql += u" WHERE "_s + where.join(u" AND "_s);
    }
    sql += u" ORDER BY "_s + order.join(u", "_s);
    sqlite3_stmt* st = Prepare(sql);
    Finalizer fin { st };
    if (detail) {
        const QStringList links = index.isEmpty() ? SplitNames(masterFields_) : index;
        for (int i = 0; i < masterValues.size() && i < links.size(); ++i) {
            TField* f = FindField(links[i]);
            // A data field binds the master value converted to its own type and its column's
            // storage; otherwise the value binds as it came.
            if (f && ColumnOf(f) >= 0)
                BindValue(
                    st, i + 1, f, f->ConvertValue(masterValues[i]), columns_[size_t(ColumnOf(f))].storage);
            else
                BindPlain(st, i + 1, masterValues[i]);
        }
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        records.push_back(Record { sqlite3_column_int64(st, 0), nullptr });
    if (rc != SQLITE_DONE)
        ThrowSqlite();
    // Set only after the whole load succeeded; a non-detail cursor records an empty list.
    loadedMasterValues_ = masterValues;
}

bool TADOTable::InternalFetch(qint64 key, std::vector<QVariant>& values)
{
    // fetchStmt_ is null after DropStatements, that is once the cursor is closed.
    if (!fetchStmt_)
        throw EDatabaseError(u"Cannot perform this operation on a closed dataset"_s);
    // Resetting first clears any step left over from before; the rowid is then the only binding.
    sqlite3_reset(fetchStmt_);
    sqlite3_bind_int64(fetchStmt_, 1, key);
    const int rc = sqlite3_step(fetchStmt_);
    if (rc == SQLITE_ROW) {
        // Fields with no column keep whatever the caller's buffer already holds; when no row
        // matches, the buffer is left untouched.
        for (int i = 0; i < FieldCount(); ++i) {
            TField* f = Fields(i);
            const int col = ColumnOf(f);
            if (col >= 0)
                values[size_t(i)] = ReadColumn(fetchStmt_, col, f, columns_[size_t(col)].storage);
        }
    }
    sqlite3_reset(fetchStmt_); // ends the read so other processes can write and checkpoint
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // ThrowSqlite never returns, so this path needs no return value.
    ThrowSqlite();
}

// Saves are checked against what this cursor read: inside the write transaction (which
// holds the file's write lock, so nobody can write between the check and the write) the row
// is read again, and every column about to be written must still hold the value read
// before the edit (or already hold the new one).  A column the other copy changed and this
// copy does not write is kept: both changes land.  A row that is gone cannot be saved.
void TADOTable::InternalPost(qint64& key, bool inserting, std::vector<QVariant>& values,
    const std::vector<bool>& changed, const std::vector<QVariant>& oldValues)
{
    sqlite3* db = CheckConnection()->Handle();
    // The guard exists before BEGIN, so every throw after BEGIN succeeds ends in a ROLLBACK.
    Transaction tx { db };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowSqlite();
    tx.open = true;

    std::vector<TField*> written;
    // Auto-numbered fields and fields with no column are never written. An insert writes every
    // field that holds a value, and an update writes only the fields changed during the edit.
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields(i);
        if (ColumnOf(f) < 0 || dynamic_cast<TAutoIncField*>(f))
            continue;
        if (inserting ? values[size_t(i)].isValid() : bool(changed[size_t(i)]))
            written.push_back(f);
    }
    if (!inserting) {
        std::vector<QVariant> current(values.size());
        if (!InternalFetch(key, current))
            throw EUpdateConflict(RecordDeletedMessage());
        for (TField* f : written) {
            const size_t i = size_t(f->Index());
            // When oldValues is shorter than the field list, the value read before counts as
            // empty.
            const QVariant& before = i < oldValues.size() ? oldValues[i] : QVariant();
            // Example: a value read as 5 and edited to 7 passes when the row now holds 5 or 7, and
            // throws when it holds 6.
            if (current[i] != before && current[i] != values[i])
                throw EUpdateConflict(RecordChangedMessage());
        }
    }
    QStringList names;
    for (TField* f : written)
        names << QuotedName(columns_[size_t(ColumnOf(f))].name);
    QString sql;
    if (inserting) {
        // An insert with nothing to write still creates a row, taking the table's defaults and a
        // new rowid.
        if (written.empty())
            sql = u"INSERT INTO %1 DEFAULT VALUES"_s.arg(QuotedName(tableName_));
        else
            sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                QuotedName(tableName_), names.join(u", "_s), QStringList(names.size(), u"?"_s).join(u", "_s));
    } else if (!written.empty()) {
        // Joining with " = ?, " plus the template's last " = ?" gives SET "a" = ?, "b" = ? WHERE
        // rowid = ?.
        sql = u"UPDATE %1 SET %2 = ? WHERE rowid = ?"_s.arg(QuotedName(tableName_), names.join(u" = ?, "_s));
    }
    // An update with no changed field writes nothing but still rereads and commits.
    if (!sql.isEmpty()) {
        sqlite3_stmt* st = Prepare(sql);
        Finalizer fin { st };
        int p = 1;
        for (TField* f : written)
            BindValue(st, p++, f, values[size_t(f->Index())], columns_[size_t(ColumnOf(f))].storage);
        if (!inserting)
            sqlite3_bind_int64(st, p, key);
        if (sqlite3_step(st) != SQLITE_DONE)
            ThrowSqlite();
        if (inserting)
            key = sqlite3_last_insert_rowid(db);
    }
    // Runs while the transaction is still open, with the final key.
    DoBeforeCommit(key);
    // The row is reread inside the transaction, so the returned values are what the database now
    // holds, such as defaults and the new auto-number.
    std::vector<QVariant> reread(values.size());
    if (!InternalFetch(key, reread))
        throw EUpdateConflict(RecordDeletedMessage());
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowSqlite();
    tx.open = false;
    // The caller's values are replaced only after COMMIT succeeds, so on any throw they still hold
    // the edit.
    for (int i = 0; i < FieldCount(); ++i)
        if (ColumnOf(Fields(i)) >= 0)
            values[size_t(i)] = reread[size_t(i)];
}

// A delete is refused when the row changed since it was read (the other copy's edit would
// vanish unseen); a row already gone is simply gone.
void TADOTable::InternalDelete(qint64 key, const std::vector<QVariant>* oldValues)
{
    sqlite3* db = CheckConnection()->Handle();
    Transaction tx { db };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowSqlite();
    tx.open = true;
    std::vector<QVariant> current(static_cast<size_t>(FieldCount()));
    // A row already gone skips the comparison, and the DELETE then removes nothing. A null
    // oldValues, a row never fetched, deletes without comparing. Otherwise every column must equal
    // what was read.
    if (InternalFetch(key, current) && oldValues) {
        for (int i = 0; i < FieldCount(); ++i)
            if (ColumnOf(Fields(i)) >= 0 && size_t(i) < oldValues->size()
                && current[size_t(i)] != (*oldValues)[size_t(i)])
                throw EUpdateConflict(RecordChangedMessage());
    }
    sqlite3_stmt* st = Prepare(u"DELETE FROM %1 WHERE rowid = ?"_s.arg(QuotedName(tableName_)));
    Finalizer fin { st };
    sqlite3_bind_int64(st, 1, key);
    if (sqlite3_step(st) != SQLITE_DONE)
        ThrowSqlite();
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowSqlite();
    tx.open = false;
}

// A line begun while its invoice has no key yet (its save was refused) would be saved with
// an empty link and vanish from the invoice.
void TADOTable::CheckCanInsertDetail() const
{
    QVariantList values;
    TDataSet* master = masterLink_.DataSet();
    // Throws only when an active master with MasterFields set cannot supply every key value;
    // without a master, or with an inactive master, the insert goes ahead.
    if (master && master->Active() && !masterFields_.isEmpty() && !MasterValues(values))
        throw EDatabaseError(u"Save the invoice before adding lines to it."_s);
}

void TADOTable::DoOnNewRecordLinks()
{
    QVariantList values;
    // Returns quietly when there is no master or the master record has no key, leaving the link
    // fields empty.
    if (!masterLink_.DataSource() || !MasterValues(values))
        return;
    // The same pairing as InternalLoad: IndexFieldNames when set, otherwise MasterFields, matched
    // by position.
    const QStringList links
        = SplitNames(indexFieldNames_).isEmpty() ? SplitNames(masterFields_) : SplitNames(indexFieldNames_);
    for (int i = 0; i < values.size() && i < links.size(); ++i)
        if (TField* f = FindField(links[i]))
            SetLinkValue(f, f->ConvertValue(values[i]));
}

void TADOTable::MasterChanged()
{
    if (!Active())
        return;
    QVariantList now;
    const bool hasKey = MasterValues(now);
    // The reload is skipped when key presence and values both match the last load. Example: loaded
    // [7], then the master moves to another record keyed 7, and nothing happens; a move to 8 or to
    // an unsaved record reloads.
    if (hasKey == !loadedMasterValues_.isEmpty() && now == loadedMasterValues_)
        return;
    // Reload first posts or cancels this cursor's pending edit.
    Reload();
}

void TADOTable::MasterLink::ActiveChanged()
{
    // An open, a data change and a scroll of the master all lead to the same check.
    owner_->MasterChanged();
}
void TADOTable::MasterLink::DataSetChanged()
{
    owner_->MasterChanged();
}
void TADOTable::MasterLink::DataSetScrolled()
{
    owner_->MasterChanged();
}

void TADOTable::MasterLink::CheckBrowseMode()
{
    // Called from the master before it moves or saves, so the detail settles its edit first; an
    // inactive detail is skipped because CheckBrowseMode would throw.
    if (owner_->Active())
        owner_->CheckBrowseMode();
}
