/*
 * Provides the SQLite work shared by table and query cursors: checking the connection, preparing
 * statements, raising EDatabaseError with SQLite's message, and converting values between SQLite
 * storage classes and the forms fields keep. Reads go from RawValue to ConvertRaw. ConvertRaw
 * chooses a branch by the field's class and by the column's Storage from StorageOf. Writes go
 * through BindValue for field values and BindPlain for values with no field. SetConnection
 * registers the data set with its connection, and the destructor unregisters it.
 */
#include "store/customadodataset.h"

#include "platform/error.h"
#include "store/adoconnection.h"
#include "store/money.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
namespace Money = billora::Money;

namespace {

QDateTime ParseStoredDate(const QString& s)
{
    // Tries the two forms BindValue writes first, then ISO with milliseconds, then a bare ISO date
    // at midnight; text matching none gives an invalid QDateTime.
    QDateTime dt = QDateTime::fromString(s, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

} // namespace

TCustomADODataSet::TCustomADODataSet(QObject* parent)
    : TDataSet(parent)
{
}

TCustomADODataSet::~TCustomADODataSet()
{
    // connection_ is a QPointer, so a connection already destroyed reads as null and is not
    // touched.
    if (connection_)
        connection_->UnregisterDataSet(this);
}

void TCustomADODataSet::SetConnection(TADOConnection* connection)
{
    // Setting the same connection again is a no-op and leaves an open data set open.
    if (connection == connection_)
        return;
    // Closing first means no statement prepared on the old connection survives the switch.
    if (Active())
        Close();
    if (connection_)
        connection_->UnregisterDataSet(this);
    connection_ = connection;
    if (connection_)
        connection_->RegisterDataSet(this);
}

TADOConnection* TCustomADODataSet::CheckConnection() const
{
    if (!connection_)
        throw EDatabaseError(u"Missing Connection or ConnectionString"_s);
    if (!connection_->Connected())
        throw EDatabaseError(u"Connection is not open"_s);
    return connection_;
}

void TCustomADODataSet::ThrowSqlite(const QString& context) const
{
    // Reads the connection's last SQLite error. With a context the text becomes "context:
    // message", e.g. "Open: no such table: X".
    QString text = connection_ && connection_->Handle()
        ? QString::fromUtf8(sqlite3_errmsg(connection_->Handle()))
        : u"Connection is not open"_s;
    if (!context.isEmpty())
        text = context + u": "_s + text;
    throw EDatabaseError(text);
}

sqlite3_stmt* TCustomADODataSet::Prepare(const QString& sql) const
{
    TADOConnection* c = CheckConnection();
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT hints that the statement will be kept and reused. Only the first
    // statement in the text is compiled, because the tail pointer is null.
    if (sqlite3_prepare_v3(
            c->Handle(), utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr)
        != SQLITE_OK)
        ThrowSqlite();
    // Blank text or text holding only a comment prepares with SQLITE_OK but yields no statement to
    // step.
    if (!st)
        throw EDatabaseError(u"The query text holds no statement"_s);
    return st;
}

TCustomADODataSet::Storage TCustomADODataSet::StorageOf(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    // A column with no declared type is an expression, and Money::StoresTenThousandths picks the
    // money types; every other type stores plain numbers.
    if (t.isEmpty())
        return Storage::Expression;
    if (Money::StoresTenThousandths(t))
        return Storage::TenThousandths;
    return Storage::Plain;
}

QVariant TCustomADODataSet::RawValue(sqlite3_stmt* st, int col)
{
    // INTEGER maps to qlonglong, FLOAT to double, TEXT to QString read with its byte length, BLOB
    // to QByteArray, and NULL to an invalid QVariant.
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, col);
    case SQLITE_TEXT:
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
    case SQLITE_BLOB:
        return QByteArray(
            static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
    default:
        return {};
    }
}

QVariant TCustomADODataSet::ReadColumn(sqlite3_stmt* st, int col, const TField* field, Storage storage)
{
    return ConvertRaw(RawValue(st, col), field, storage);
}

// Turns what SQLite holds into the field's stored form.  A column may hold another kind of
// value than it declares (SQLite does not enforce types), so every pairing is handled; what
// cannot be converted reads as empty rather than failing the whole cursor.
QVariant TCustomADODataSet::ConvertRaw(const QVariant& raw, const TField* field, Storage storage)
{
    // NULL reads as empty for every field class.
    if (!raw.isValid())
        return {};
    const int type = raw.typeId();
    if (dynamic_cast<const TBCDField*>(field)) {
        // An expression column counts integers as ten-thousandths (sums of money columns)
        // and floats as amounts.
        if (type == QMetaType::LongLong) {
            const qlonglong v = raw.toLongLong();
            // The flag is true for money and expression columns, whose integers already count
            // ten-thousandths; a plain column's integer is a whole amount. When the conversion
            // gives nothing, the value is returned as a double.
            if (std::optional<qint64> m = Money::FromStoredInteger(v, storage != Storage::Plain))
                return qlonglong(*m);
            return double(v); // shows "(Overflow)"
        }
        if (type == QMetaType::Double) {
            const double d = raw.toDouble();
            // A float counts as stored ten-thousandths only in a money column; otherwise it is
            // first read by Money::FromDouble and, failing that, returned as it is.
            if (std::optional<qint64> m = Money::FromStoredReal(d, storage == Storage::TenThousandths))
                return qlonglong(*m);
            if (std::optional<qint64> v = Money::FromDouble(d))
                return qlonglong(*v);
            return d;
        }
        if (type == QMetaType::QString) {
            // Text is parsed with '.' as the decimal separator; text that cannot be parsed reads
            // as empty.
            if (std::optional<qint64> v = Money::Parse(raw.toString(), u'.'))
                return qlonglong(*v);
            return {};
        }
        return {};
    }
    if (dynamic_cast<const TFloatField*>(field)) {
        // A float field over a money column turns ten-thousandths back into an amount; any other
        // value uses QVariant's numeric conversion, and text that is not a number reads empty.
        if (type == QMetaType::LongLong && storage == Storage::TenThousandths)
            return Money::ToDouble(raw.toLongLong());
        bool ok = false;
        const double d = raw.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    if (dynamic_cast<const TDateTimeField*>(field)) {
        // Only text is parsed here; a date field holding any other kind falls through to the
        // field's own conversion at the end.
        if (type == QMetaType::QString) {
            const QDateTime dt = ParseStoredDate(raw.toString());
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
    }
    if (dynamic_cast<const TMemoField*>(field) || dynamic_cast<const TStringField*>(field)) {
        if (type == QMetaType::QString)
            return raw;
        if (type == QMetaType::QByteArray)
            return QString::fromUtf8(raw.toByteArray());
        // 17 significant digits keep every double's exact value in the text.
        if (type == QMetaType::Double)
            return QString::number(raw.toDouble(), 'g', 17);
        return raw.toString();
    }
    // Any other field uses its own conversion, and one that throws billora::Exception makes the
    // value read as empty instead of failing the cursor.
    try {
        return field->ConvertValue(raw);
    } catch (const billora::Exception&) {
        return {};
    }
}

void TCustomADODataSet::BindValue(
    sqlite3_stmt* st, int param, const TField* field, const QVariant& stored, Storage storage) const
{
    int rc = SQLITE_OK;
    if (!stored.isValid()) {
        rc = sqlite3_bind_null(st, param);
    } else if (dynamic_cast<const TBCDField*>(field) && stored.typeId() == QMetaType::LongLong) {
        const qlonglong v = stored.toLongLong();
        // Money and expression columns get the ten-thousandths unchanged. A plain column gets an
        // exact multiple of Money::kScale as an integer quotient and anything else as a double
        // amount.
        if (storage != Storage::Plain)
            rc = sqlite3_bind_int64(st, param, v);
        else if (v % Money::kScale == 0)
            rc = sqlite3_bind_int64(st, param, v / Money::kScale);
        else
            rc = sqlite3_bind_double(st, param, Money::ToDouble(v));
    } else {
        switch (stored.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(st, param, stored.toLongLong());
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int(st, param, stored.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(st, param, stored.toDouble());
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = stored.toDateTime();
            // Milliseconds are written only when they are non-zero, giving exactly the two forms
            // ParseStoredDate tries first.
            const QString text = dt.time().msec() ? dt.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)
                                                  : dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
            const QByteArray utf8 = text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed at the end of
            // this block.
            rc = sqlite3_bind_text(st, param, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = stored.toByteArray();
            rc = sqlite3_bind_blob(st, param, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = stored.toString().toUtf8();
            rc = sqlite3_bind_text(st, param, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        ThrowSqlite();
}

void TCustomADODataSet::BindPlain(sqlite3_stmt* st, int param, const QVariant& v) const
{
    int rc;
    // For values with no field, a null QVariant also binds as NULL. Bools and unsigned types bind
    // as integers, and a QDate or QDateTime binds in the seconds form without milliseconds.
    if (!v.isValid() || v.isNull())
        rc = sqlite3_bind_null(st, param);
    else
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(st, param, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, param, v.toDouble());
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            const QByteArray utf8 = v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s).toUtf8();
            rc = sqlite3_bind_text(st, param, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, param, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, param, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    if (rc != SQLITE_OK)
        ThrowSqlite();
}

void TCustomADODataSet::InternalClose()
{
    DropStatements();
}

// The base class holds no prepared statements; table cursors override this to finalize theirs.
void TCustomADODataSet::DropStatements() { }
