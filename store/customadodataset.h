#pragma once
// TCustomADODataSet: the SQLite provider behind table and query cursors.
//
// Table cursors read only the keys (rowids) of their rows when they open and fetch each
// row's values the first time the row is visited, keeping it until the cursor closes: a
// static row set that opens fast on a large table.  Query cursors read all their rows when
// they open.  Posting writes one row in its own transaction and rereads that row.
//
// Column types (declared type of the column, case-insensitive):
//   INTEGER PRIMARY KEY  auto-number (TAutoIncField)      ...INT...       TIntegerField
//   MONEY, CURRENCY      TBCDField, stored as INTEGER ten-thousandths
//   DECIMAL, NUMERIC     TBCDField, stored as plain numbers
//   REAL, FLOAT, DOUBLE  TFloatField                       BOOL..., BIT    TBooleanField
//   LONGTEXT, MEMO, CLOB TMemoField                        DATE..., TIME.. TDateTimeField
//   BLOB                 TBlobField                        anything else   TWideStringField
// A query column that is an expression has no declared type: it takes its kind from its
// first value (integer, float or text).  Declare the field (e.g. a TBCDField) to choose;
// a TBCDField reads an integer expression as ten-thousandths (sums of money columns) and a
// float expression as an amount.

#include "store/dataset.h"

#include <QPointer>

struct sqlite3_stmt;
#include "store/adoconnection.h"

enum TCursorType { ctStatic };

class TCustomADODataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TCustomADODataSet(QObject* parent = nullptr);
    ~TCustomADODataSet() override;

    void SetConnection(TADOConnection* connection);
    TADOConnection* Connection() const { return connection_; }
    TCursorType CursorType = ctStatic;

protected:
    // How a column stores numbers: plain values, money as whole ten-thousandths (MONEY,
    // CURRENCY), or an expression without a declared type (integers read into a money
    // field are ten-thousandths, floats are amounts).
    enum class Storage { Plain, TenThousandths, Expression };
    struct Column {
        QString name;
        Storage storage = Storage::Plain;
    };

    TADOConnection* CheckConnection() const; // throws when missing or closed
    sqlite3_stmt* Prepare(const QString& sql) const; // throws with the database's text
    static QVariant RawValue(sqlite3_stmt* st, int col); // invalid QVariant for NULL
    static QVariant ConvertRaw(const QVariant& raw, const TField* field, Storage storage);
    static QVariant ReadColumn(sqlite3_stmt* st, int col, const TField* field, Storage storage);
    void BindPlain(sqlite3_stmt* st, int param, const QVariant& value) const;
    void BindValue(
        sqlite3_stmt* st, int param, const TField* field, const QVariant& stored, Storage storage) const;
    [[noreturn]] void ThrowSqlite(const QString& context = QString()) const;
    static Storage StorageOf(const QString& declaredType);

    void InternalClose() override;
    virtual void DropStatements();

    QPointer<TADOConnection> connection_;
    std::vector<Column> columns_;
};
