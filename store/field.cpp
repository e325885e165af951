/*
 * Converts between the stored form of each column kind and the text, number, date and boolean
 * views that callers read and write. Every read goes through Value() and every write through
 * SetValue(), and both hand the current record's value to the owning TDataSet. The base SetAs...
 * methods pass their argument through the virtual ConvertValue. Each subclass implements that
 * method to produce its own stored type or to throw EConvertError. Subclasses override readers and
 * writers where a direct route exists, such as integers stored as they are or money kept in
 * ten-thousandths. Two helpers parse locale decimal text and format a date with an optional time.
 */
#include "store/field.h"

#include "platform/error.h"
#include "platform/numformat.h"
#include "store/dataset.h"
#include "store/money.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
namespace Money = billora::Money;

namespace {

// A decimal number in the user's notation: sign, digits, the locale's separator, digits,
// optional exponent.  No group separators (they would make "1.234" ambiguous).
bool ParseFloatText(const QString& input, double& out)
{
    // Example with ',' as the locale separator: " -1,5e3 " is trimmed and rewritten to "-1.5e3",
    // which the grammar accepts. "1.5" is rejected, because '.' is then neither the separator nor
    // an allowed character. Inner spaces and group separators are rejected the same way.
    const QString text = input.trimmed();
    const QString sep = QLocale().decimalPoint();
    QString normal;
    normal.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The separator is matched as a whole string, since a locale's decimal point may be longer
        // than one QChar; the index then skips its remaining characters.
        if (!sep.isEmpty() && QStringView(text).mid(i, sep.size()) == sep) {
            normal += u'.';
            i += sep.size() - 1;
            continue;
        }
        const QChar c = text[i];
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'e' || c == u'E')
            normal += c;
        else
            return false;
    }
    // The character filter alone would let through text like "1-2" or "e5". The grammar requires
    // an optional sign, digits with at most one point ("1." and ".5" pass) and an optional signed
    // exponent.
    static const QRegularExpression grammar(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_s);
    if (!grammar.match(normal).hasMatch())
        return false;
    bool ok = false;
    out = normal.toDouble(&ok);
    return ok && std::isfinite(out);
}

QString DateTimeText(const QDateTime& dt)
{
    // An invalid date-time gives empty text.
    if (!dt.isValid())
        return {};
    const QLocale loc;
    QString s = loc.toString(dt.date(), QLocale::ShortFormat);
    const QTime t = dt.time();
    // Midnight shows the date only. Otherwise the seconds choose the format: 14:30:00 uses the
    // short time format, and 14:30:05 uses the long one so the seconds are kept.
    if (t != QTime(0, 0)) {
        QString fmt
            = t.second() == 0 ? loc.timeFormat(QLocale::ShortFormat) : loc.timeFormat(QLocale::LongFormat);
        // Qt's 't' format letter prints the time zone; it is removed with its leading space so
        // only clock time is appended.
        fmt.remove(u" t"_s).remove(u't');
        s += u' ' + loc.toString(t, fmt.trimmed());
    }
    return s;
}

// Zero point for TDateTimeField's day numbers: 0.0 is this midnight and each whole unit is one
// day.
const QDateTime kDayZero(QDate(1899, 12, 30), QTime(0, 0));

} // namespace

// ---------------------------------------------------------------- TField

TField::TField(const QString& fieldName, TFieldKind kind)
    : fieldName_(fieldName)
    , kind_(kind)
{
}

TField::~TField() = default;

QVariant TField::Value() const
{
    // Reads and writes both need the owning cursor, which TDataSet sets when the field joins it; a
    // detached field throws instead of reading as empty.
    if (!dataSet_)
        throw EDatabaseError(u"Field '%1' has no dataset"_s.arg(fieldName_));
    return dataSet_->FieldValue(this);
}

void TField::SetValue(const QVariant& stored)
{
    if (!dataSet_)
        throw EDatabaseError(u"Field '%1' has no dataset"_s.arg(fieldName_));
    dataSet_->SetFieldValue(this, stored);
}

// Declared [[noreturn]], so callers can use it in branches that must not fall through to a return.
void TField::ThrowConvert(const QString& text, const QString& kindWord) const
{
    throw EConvertError(u"'%1' is not a valid %2 value for field '%3'"_s.arg(text, kindWord, DisplayName()));
}

// Empty means an invalid QVariant, the form every ConvertValue here returns for null input.
bool TField::IsNull() const
{
    return !Value().isValid();
}
void TField::Clear()
{
    SetValue(QVariant());
}

QString TField::AsString() const
{
    return Value().toString();
}
qint32 TField::AsInteger() const
{
    return Value().toInt();
}
double TField::AsFloat() const
{
    return Value().toDouble();
}
QDateTime TField::AsDateTime() const
{
    return Value().toDateTime();
}
bool TField::AsBoolean() const
{
    return Value().toBool();
}
QVariant TField::AsVariant() const
{
    return Value();
}

// The base writers send every input through the subclass's ConvertValue, so a kind without its own
// override still stores its own type or throws EConvertError.
void TField::SetAsString(const QString& text)
{
    SetValue(ConvertValue(text));
}
void TField::SetAsInteger(qint32 value)
{
    SetValue(ConvertValue(value));
}
void TField::SetAsFloat(double value)
{
    SetValue(ConvertValue(value));
}
void TField::SetAsDateTime(const QDateTime& value)
{
    SetValue(ConvertValue(value));
}
void TField::SetAsBoolean(bool value)
{
    SetValue(ConvertValue(value));
}

void TField::SetAsVariant(const QVariant& value)
{
    // Both an invalid QVariant and a typed null QVariant empty the field before any conversion is
    // tried.
    if (!value.isValid() || value.isNull()) {
        SetValue(QVariant());
        return;
    }
    // Strings and dates go through the virtual SetAsString and SetAsDateTime, so a subclass's own
    // parsing applies; a QDate becomes a QDateTime through toDateTime. All other types go straight
    // to ConvertValue.
    switch (value.typeId()) {
    case QMetaType::QString:
        SetAsString(value.toString());
        return;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        SetAsDateTime(value.toDateTime());
        return;
    default:
        SetValue(ConvertValue(value));
    }
}

QString TField::DisplayText() const
{
    return AsString();
}
QString TField::Text() const
{
    return AsString();
}
void TField::SetText(const QString& text)
{
    SetAsString(text);
}

// ---------------------------------------------------------------- TStringField

QVariant TStringField::ConvertValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    // Numbers and dates are stored as the text a user would see: a double in locale general form,
    // a date-time through DateTimeText. Raw bytes are read as UTF-8.
    if (value.typeId() == QMetaType::Double)
        return billora::FormatFloatGeneral(value.toDouble(), QLocale());
    if (value.typeId() == QMetaType::QDateTime)
        return DateTimeText(value.toDateTime());
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

QString TStringField::AsString() const
{
    return Value().toString();
}

qint32 TStringField::AsInteger() const
{
    const QString s = AsString();
    // An empty string reads as 0, matching the empty-field rule. Any other non-integer text
    // throws, and surrounding spaces are ignored.
    if (s.isEmpty())
        return 0;
    bool ok = false;
    qint32 v = s.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(u"'%1' is not a valid integer value"_s.arg(s));
    return v;
}

double TStringField::AsFloat() const
{
    const QString s = AsString();
    if (s.isEmpty())
        return 0;
    double v = 0;
    // Parsed in the user's notation: with ',' as separator, "2,5" gives 2.5 and "2.5" throws.
    if (!ParseFloatText(s, v))
        throw EConvertError(u"'%1' is not a valid floating point value"_s.arg(s));
    return v;
}

QDateTime TStringField::AsDateTime() const
{
    const QString s = AsString();
    if (s.isEmpty())
        return {};
    // ISO text is tried first, then the locale's short format; text that fits neither throws.
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QLocale().toDateTime(s, QLocale::ShortFormat);
    if (!dt.isValid())
        throw EConvertError(u"'%1' is not a valid date and time"_s.arg(s));
    return dt;
}

bool TStringField::AsBoolean() const
{
    const QString s = AsString().trimmed();
    // Only "true", "yes" (any case) and "1" read as true. Every other text, empty included, reads
    // as false instead of throwing.
    return s.compare(u"true"_s, Qt::CaseInsensitive) == 0 || s == u"1"_s
        || s.compare(u"yes"_s, Qt::CaseInsensitive) == 0;
}

void TStringField::SetAsString(const QString& text)
{
    // An empty string is stored as an empty field, so IsNull holds afterwards.
    SetValue(text.isEmpty() ? QVariant() : QVariant(text));
}
void TStringField::SetAsInteger(qint32 value)
{
    SetValue(QString::number(value));
}
void TStringField::SetAsFloat(double value)
{
    SetValue(billora::FormatFloatGeneral(value, QLocale()));
}
void TStringField::SetAsDateTime(const QDateTime& value)
{
    SetValue(value.isValid() ? QVariant(DateTimeText(value)) : QVariant());
}
void TStringField::SetAsBoolean(bool value)
{
    // Written as "True" or "False", which AsBoolean reads back as the same value.
    SetValue(value ? u"True"_s : u"False"_s);
}

// ---------------------------------------------------------------- TIntegerField

QVariant TIntegerField::ConvertValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        // true is stored as 1, false as 0.
        return qint32(value.toBool());
    case QMetaType::Double: {
        // std::round rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. Infinity,
        // NaN and results outside qint32 throw instead of wrapping.
        const double d = std::round(value.toDouble());
        if (!std::isfinite(d) || d < std::numeric_limits<qint32>::min()
            || d > std::numeric_limits<qint32>::max())
            throw EConvertError(
                u"Value %1 is out of range for field '%2'"_s.arg(value.toDouble()).arg(FieldName()));
        return qint32(d);
    }
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        // Blank text empties the field instead of throwing.
        if (s.isEmpty())
            return {};
        bool ok = false;
        qint32 v = s.toInt(&ok);
        if (!ok)
            v = QLocale().toInt(s, &ok);
        if (!ok)
            ThrowConvert(value.toString(), u"integer"_s);
        return v;
    }
    default: {
        bool ok = false;
        // Other types, such as qint64 or unsigned values, are widened to qlonglong before the
        // range check, so 3000000000 throws instead of wrapping.
        const qlonglong v = value.toLongLong(&ok);
        if (!ok)
            ThrowConvert(value.toString(), u"integer"_s);
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            throw EConvertError(u"Value %1 is out of range for field '%2'"_s.arg(v).arg(FieldName()));
        return qint32(v);
    }
    }
}

QString TIntegerField::AsString() const
{
    const QVariant v = Value();
    // Plain decimal digits with no locale grouping; an empty field gives "".
    return v.isValid() ? QString::number(v.toInt()) : QString();
}
qint32 TIntegerField::AsInteger() const
{
    return Value().toInt();
}
double TIntegerField::AsFloat() const
{
    return Value().toInt();
}
bool TIntegerField::AsBoolean() const
{
    return Value().toInt() != 0;
}
void TIntegerField::SetAsString(const QString& text)
{
    SetValue(ConvertValue(text));
}
void TIntegerField::SetAsInteger(qint32 value)
{
    SetValue(value);
}
void TIntegerField::SetAsFloat(double value)
{
    SetValue(ConvertValue(value));
}
void TIntegerField::SetAsBoolean(bool value)
{
    SetValue(qint32(value));
}

QString TIntegerField::DisplayText() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    if (DisplayFormat().isEmpty())
        return QString::number(v.toInt());
    // With a mask, the integer goes through the money formatter as a whole amount, scaled by
    // Money::kScale: 12 is passed as 12 whole units.
    return billora::FormatMoneyMask(DisplayFormat(), qint64(v.toInt()) * Money::kScale, QLocale());
}

// ---------------------------------------------------------------- TBCDField

QVariant TBCDField::ConvertValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return {};
        const QString sep = QLocale().decimalPoint();
        // Money::Parse takes a single-character separator; a locale whose decimal point is longer
        // falls back to '.'.
        std::optional<qint64> v = Money::Parse(text, sep.size() == 1 ? sep[0] : QChar(u'.'));
        if (!v) {
            // A number, only beyond what a money field holds: say so.
            const QString point = QRegularExpression::escape(sep.size() == 1 ? sep : u"."_s);
            const QRegularExpression number(u"^[-+]?[0-9]+(%1[0-9]*)?([eE][-+]?[0-9]+)?$"_s.arg(point));
            if (number.match(text.trimmed()).hasMatch())
                throw EConvertError(u"'%1' is too large for field '%2'"_s.arg(text, DisplayName()));
            ThrowConvert(text, u"floating point"_s);
        }
        return qlonglong(*v);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // Money::FromDouble turns the double into ten-thousandths; an empty result means the
        // amount cannot be held, and it throws.
        std::optional<qint64> v = Money::FromDouble(value.toDouble());
        if (!v)
            throw EConvertError(
                u"Value %1 is out of range for field '%2'"_s.arg(value.toDouble()).arg(FieldName()));
        return qlonglong(*v);
    }
    case QMetaType::Bool:
        // true is one whole unit (Money::kScale ten-thousandths), false is zero.
        return qlonglong(value.toBool() ? Money::kScale : 0);
    default: {
        bool ok = false;
        const qlonglong whole = value.toLongLong(&ok);
        if (!ok)
            ThrowConvert(value.toString(), u"floating point"_s);
        // Integers are whole units. The limits are divided before the multiplication, so the
        // product cannot overflow: 12 is stored as 12 × Money::kScale.
        if (whole > std::numeric_limits<qint64>::max() / Money::kScale
            || whole < std::numeric_limits<qint64>::min() / Money::kScale)
            throw EConvertError(u"Value %1 is out of range for field '%2'"_s.arg(whole).arg(FieldName()));
        return qlonglong(whole * Money::kScale);
    }
    }
}

qint64 TBCDField::AsMoney() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    // A double in storage is an amount that did not fit in the qint64 form. AsMoney throws on it,
    // while AsFloat, AsString and AsVariant still return it.
    if (v.typeId() == QMetaType::Double) // a stored value beyond the range
        throw EConvertError(u"(Overflow)"_s);
    return v.toLongLong();
}

void TBCDField::SetAsMoney(qint64 tenThousandths)
{
    SetValue(qlonglong(tenThousandths));
}

QString TBCDField::AsString() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    // An out-of-range double is shown in general float form; a normal amount goes through the
    // money formatter in general form.
    if (v.typeId() == QMetaType::Double)
        return billora::FormatFloatGeneral(v.toDouble(), QLocale());
    return billora::FormatMoneyGeneral(v.toLongLong(), QLocale());
}

qint32 TBCDField::AsInteger() const
{
    // Reads through the double amount and rounds halves away from zero, so 2.5 units read as 3;
    // results outside qint32 throw.
    const double d = std::round(AsFloat());
    if (d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
        throw EConvertError(u"Value %1 is out of range for field '%2'"_s.arg(d).arg(FieldName()));
    return qint32(d);
}

double TBCDField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    // A double view only; the exact amount comes from AsMoney.
    return Money::ToDouble(v.toLongLong());
}

bool TBCDField::AsBoolean() const
{
    return AsFloat() != 0;
}
void TBCDField::SetAsString(const QString& text)
{
    SetValue(ConvertValue(text));
}
void TBCDField::SetAsInteger(qint32 value)
{
    // Whole units are scaled directly; widening to qlonglong before multiplying keeps the product
    // of any qint32 in range.
    SetValue(qlonglong(value) * Money::kScale);
}
void TBCDField::SetAsFloat(double value)
{
    SetValue(ConvertValue(value));
}
void TBCDField::SetAsBoolean(bool value)
{
    SetValue(ConvertValue(value));
}

QString TBCDField::DisplayText() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    // A stored double cannot be masked as money and shows the fixed text "(Overflow)".
    if (v.typeId() == QMetaType::Double)
        return u"(Overflow)"_s;
    return billora::FormatMoneyMask(DisplayFormat(), v.toLongLong(), QLocale());
}

QString TBCDField::Text() const
{
    // Editors get the masked display text, not the general form that AsString returns.
    return DisplayText();
}

QVariant TBCDField::AsVariant() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.typeId() == QMetaType::Double)
        return v;
    // Gives the amount in units as a double; an empty value or an out-of-range stored double is
    // returned unchanged.
    return Money::ToDouble(v.toLongLong());
}

// ---------------------------------------------------------------- TFloatField

QVariant TFloatField::ConvertValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    // Text goes through the locale-aware ParseFloatText, and blank text empties the field. Other
    // types use QVariant's own conversion and throw when it fails.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return {};
        double d = 0;
        if (!ParseFloatText(text, d))
            ThrowConvert(text, u"floating point"_s);
        return d;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        ThrowConvert(value.toString(), u"floating point"_s);
    return d;
}

QString TFloatField::AsString() const
{
    const QVariant v = Value();
    return v.isValid() ? billora::FormatFloatGeneral(v.toDouble(), QLocale()) : QString();
}
qint32 TFloatField::AsInteger() const
{
    const double d = std::round(Value().toDouble());
    // Rounds halves away from zero; infinity, NaN and values beyond qint32 throw.
    if (!std::isfinite(d) || d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
        throw EConvertError(u"Value %1 is out of range for field '%2'"_s.arg(d).arg(FieldName()));
    return qint32(d);
}
double TFloatField::AsFloat() const
{
    return Value().toDouble();
}
bool TFloatField::AsBoolean() const
{
    return Value().toDouble() != 0;
}
void TFloatField::SetAsString(const QString& text)
{
    SetValue(ConvertValue(text));
}
void TFloatField::SetAsInteger(qint32 value)
{
    // Stored as a double; every qint32 fits a double exactly.
    SetValue(double(value));
}
void TFloatField::SetAsFloat(double value)
{
    SetValue(value);
}

QString TFloatField::DisplayText() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    // Only DisplayText applies the mask; AsString, which editors get through Text, stays in
    // general form.
    return billora::FormatFloatMask(DisplayFormat(), v.toDouble(), QLocale());
}

// ---------------------------------------------------------------- TBooleanField

QVariant TBooleanField::ConvertValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return {};
        // Accepted words, in any case, are true, yes and 1, or false, no and 0. Any other
        // non-blank text throws, so "2" is not read as true here.
        for (const char* t : { "true", "yes", "1" })
            if (s.compare(QLatin1StringView(t), Qt::CaseInsensitive) == 0)
                return true;
        for (const char* f : { "false", "no", "0" })
            if (s.compare(QLatin1StringView(f), Qt::CaseInsensitive) == 0)
                return false;
        ThrowConvert(value.toString(), u"boolean"_s);
    }
    // A non-text value is true when it converts to true or to a non-zero number.
    return value.toBool() || value.toDouble() != 0;
}

QString TBooleanField::AsString() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    return v.toBool() ? u"True"_s : u"False"_s;
}
qint32 TBooleanField::AsInteger() const
{
    return Value().toBool() ? 1 : 0;
}
bool TBooleanField::AsBoolean() const
{
    return Value().toBool();
}
void TBooleanField::SetAsString(const QString& text)
{
    SetValue(ConvertValue(text));
}
void TBooleanField::SetAsInteger(qint32 value)
{
    SetValue(value != 0);
}
void TBooleanField::SetAsBoolean(bool value)
{
    SetValue(value);
}

// ---------------------------------------------------------------- TDateTimeField

QVariant TDateTimeField::ConvertValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case QMetaType::QDate:
        // A date alone becomes that day at midnight.
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return {};
        const QLocale loc;
        QDateTime dt;
        // The user's formats; a two-digit year "yy" is read as 1950..2049, and a four-digit
        // year is accepted where the format has two.
        for (QLocale::FormatType f : { QLocale::ShortFormat, QLocale::LongFormat }) {
            QString dateFormat = loc.dateFormat(f);
            // A format with a two-digit year also gets a four-digit variant, tried first. For
            // example, "05.03.2049" then parses where the locale format is dd.MM.yy.
            const bool shortYear = dateFormat.contains(u"yy"_s) && !dateFormat.contains(u"yyyy"_s);
            QString timeFormat = loc.timeFormat(f);
            timeFormat.remove(u" t"_s).remove(u't');
            timeFormat = timeFormat.trimmed();
            QStringList dateFormats { dateFormat };
            if (shortYear)
                dateFormats.prepend(QString(dateFormat).replace(u"yy"_s, u"yyyy"_s));
            for (const QString& df : dateFormats) {
                // Once a format has matched, the remaining variants and the long format are
                // skipped.
                if (dt.isValid())
                    break;
                // Each variant is tried first as a bare date, giving midnight, then as date plus
                // the locale time format with the zone letter removed.
                const QDate d = loc.toDate(s, df);
                if (d.isValid())
                    dt = QDateTime(d, QTime(0, 0));
                if (!dt.isValid())
                    dt = loc.toDateTime(s, df + u' ' + timeFormat);
                // Only a match of the original two-digit format is shifted: a year read as 1949
                // becomes 2049, while 1950 stays. A year matched by the four-digit variant is kept
                // as typed.
                if (dt.isValid() && df == dateFormat && shortYear && dt.date().year() < 1950)
                    dt = dt.addYears(100);
            }
        }
        // Fallbacks when no user format matches: full ISO first, then the "yyyy-MM-dd HH:mm:ss"
        // storage form, then an ISO date alone.
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, u"yyyy-MM-dd HH:mm:ss"_s);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s, Qt::ISODate);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid())
            throw EConvertError(u"'%1' is not a valid date and time"_s.arg(value.toString()));
        return dt;
    }
    default: {
        bool ok = false;
        const double days = value.toDouble(&ok);
        // Numbers are days since kDayZero, with the fraction as the time of day. Magnitudes above
        // 3e6 days, NaN and infinity throw. Example: 2.5 is 216000000 ms after day zero, that is
        // 1900-01-01 12:00.
        if (!ok || !std::isfinite(days) || std::fabs(days) > 3e6)
            ThrowConvert(value.toString(), u"date and time"_s);
        return kDayZero.addMSecs(qint64(std::llround(days * 86400000.0)));
    }
    }
}

QString TDateTimeField::AsString() const
{
    return DateTimeText(Value().toDateTime());
}

double TDateTimeField::AsFloat() const
{
    const QDateTime dt = Value().toDateTime();
    if (!dt.isValid())
        return 0;
    // Day zero is built in the value's own time spec, so daysTo counts calendar days with no zone
    // shift. Example: 1900-01-01 12:00 gives 2 + 0.5 = 2.5. 1899-12-29 06:00 gives -1 + 0.25 =
    // -0.75, which ConvertValue maps back to the same moment.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), dt.timeSpec());
    return double(zero.daysTo(dt)) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime TDateTimeField::AsDateTime() const
{
    return Value().toDateTime();
}
void TDateTimeField::SetAsString(const QString& text)
{
    SetValue(ConvertValue(text));
}
void TDateTimeField::SetAsFloat(double value)
{
    SetValue(ConvertValue(value));
}
void TDateTimeField::SetAsDateTime(const QDateTime& value)
{
    SetValue(ConvertValue(value));
}

// ---------------------------------------------------------------- TBlobField, TMemoField

QVariant TBlobField::ConvertValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    // Text is stored as its UTF-8 bytes, which AsString decodes back.
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    return value.toByteArray();
}

QByteArray TBlobField::AsBytes() const
{
    return Value().toByteArray();
}
void TBlobField::SetAsBytes(const QByteArray& bytes)
{
    // A null QByteArray empties the field; an empty but non-null one is stored as it is.
    SetValue(bytes.isNull() ? QVariant() : QVariant(bytes));
}
QString TBlobField::AsString() const
{
    return QString::fromUtf8(Value().toByteArray());
}
void TBlobField::SetAsString(const QString& text)
{
    SetValue(ConvertValue(text));
}

QVariant TMemoField::ConvertValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    // Bytes are decoded as UTF-8, so the stored form is text.
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

QString TMemoField::AsString() const
{
    return Value().toString();
}
void TMemoField::SetAsString(const QString& text)
{
    // Empty text empties the field, as in TStringField.
    SetValue(text.isEmpty() ? QVariant() : QVariant(text));
}
QString TMemoField::DisplayText() const
{
    return AsString();
}
