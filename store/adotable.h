#pragma once
// TADOTable: a cursor over all rows of one table (TableName), in table order (the rowid),
// or ordered by IndexFieldNames.  With MasterSource, MasterFields and IndexFieldNames set it
// is a detail cursor: it shows exactly the rows whose IndexFieldNames column equals the
// master's MasterFields value, follows every move of the master, finishes its editing
// before the master moves, inserts, posts, cancels or deletes, and gives a new record the
// master's key before OnNewRecord runs.  A master record without a key has no detail rows.
//
// Failures: Open() throws EDatabaseError with the database's text when the table is missing;
// a declared field whose column is absent: "Field '%s' not found".

#include "store/customadodataset.h"
#include "store/datasource.h"

#include <QStringList>

class TADOTable : public TCustomADODataSet {
    Q_OBJECT
public:
    explicit TADOTable(QObject* parent = nullptr);
    ~TADOTable() override;

    QString TableName() const { return tableName_; }
    void SetTableName(const QString& name) { tableName_ = name; }
    TDataSource* MasterSource() const { return masterLink_.DataSource(); }
    void SetMasterSource(TDataSource* source);
    QString MasterFields() const { return masterFields_; }
    void SetMasterFields(const QString& names) { masterFields_ = names; }
    // ";"-separated column names the rows are ordered by (the link field of a detail).
    QString IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& names) { indexFieldNames_ = names; }

protected:
    std::vector<ColumnInfo> InternalOpen() override;
    void InternalLoad(std::vector<Record>& records) override;
    bool InternalFetch(qint64 key, std::vector<QVariant>& values) override;
    void InternalPost(qint64& key, bool inserting, std::vector<QVariant>& values,
        const std::vector<bool>& changed, const std::vector<QVariant>& oldValues) override;
    void InternalDelete(qint64 key, const std::vector<QVariant>* oldValues) override;
    void InternalClose() override;
    void DropStatements() override;
    void CheckCanInsertDetail() const override;
    void DoOnNewRecordLinks() override;

private:
    class MasterLink : public TDataLink {
    public:
        explicit MasterLink(TADOTable* owner)
            : owner_(owner)
        {
        }
        void ActiveChanged() override;
        void DataSetChanged() override;
        void DataSetScrolled() override;
        void CheckBrowseMode() override;
        TADOTable* owner_;
    };
    void MasterChanged();
    QStringList SplitNames(const QString& names) const;
    QString QuotedName(const QString& name) const;
    // The master's key values for the link; false when the master has no key.
    bool MasterValues(QVariantList& out) const;

    QString tableName_;
    QString masterFields_;
    QString indexFieldNames_;
    MasterLink masterLink_ { this };
    QVariantList loadedMasterValues_;
    sqlite3_stmt* fetchStmt_ = nullptr;
    QString selectList_;
};
