#pragma once
// TADOQuery: a cursor over the rows of a query text (SQL) with named parameters, set before
// opening.  Its rows are read-only: Insert/Edit/Delete throw "Cannot modify a read-only
// dataset".  ExecSQL() runs a text that returns no rows.

#include "store/customadodataset.h"
#include "store/parameters.h"

#include <QStringList>

class TADOQuery : public TCustomADODataSet {
    Q_OBJECT
public:
    explicit TADOQuery(QObject* parent = nullptr);
    ~TADOQuery() override;

    QString SQL() const { return sql_; }
    void SetSQL(const QString& text);
    void SetSQL(const QStringList& lines); // joined with line breaks
    TParameters& Parameters() { return parameters_; }
    const TParameters& Parameters() const { return parameters_; }
    // Runs the text with the current parameters; returns the rows changed.
    int ExecSQL();

protected:
    std::vector<ColumnInfo> InternalOpen() override;
    void InternalLoad(std::vector<Record>& records) override;
    bool InternalFetch(qint64 key, std::vector<QVariant>& values) override;
    void InternalPost(qint64& key, bool inserting, std::vector<QVariant>& values,
        const std::vector<bool>& changed, const std::vector<QVariant>& oldValues) override;
    void InternalDelete(qint64 key, const std::vector<QVariant>* oldValues) override;
    void InternalClose() override;
    bool InternalCanModify() const override { return false; }

private:
    void DropStatements() override;
    void BindParameters(sqlite3_stmt* st);
    QString sql_;
    TParameters parameters_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<std::vector<QVariant>> rows_; // raw values as SQLite returned them
};
