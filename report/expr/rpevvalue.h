#pragma once
// TRpEvValue: the one value type of report expressions.  A plain record copied by value;
// exactly one payload is meaningful, chosen by Kind.  Strings (and error messages, which
// travel in StringValue) never exceed 255 characters: every factory below cuts them.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QtGlobal>

enum TRpEvKind : quint8 { evInteger, evFloat, evString, evBoolean, evError };

struct TRpEvValue {
    TRpEvKind Kind = evError;
    qint32 IntegerValue = 0;
    double FloatValue = 0.0;
    QString StringValue; // evString payload, or the message of an evError
    bool BooleanValue = false;

    static TRpEvValue Integer(qint32 v);
    static TRpEvValue Float(double v);
    static TRpEvValue String(const QString& s);
    static TRpEvValue Boolean(bool v);
    static TRpEvValue Error(const QString& message = QString());
};

namespace billora {

// Longest string a value may hold.
inline constexpr qsizetype MaxEvStringLength = 255;

// Cuts to MaxEvStringLength characters without splitting a surrogate pair.
QString CutEvString(const QString& s);

// Text form used when kinds are mixed and by STR: integers in decimal, floats in general
// format with 15 significant digits and the locale's decimal separator, strings unchanged,
// booleans "True"/"False", errors their message.
QString EvValueText(const TRpEvValue& v, const QLocale& locale = QLocale());

// General format, 15 significant digits, with the given decimal separator.
QString FormatGeneral15(double v, const QString& decimalSeparator = QStringLiteral("."));

// "INTEGER", "FLOAT", "STRING", "BOOLEAN", "ERROR".
QString EvKindName(TRpEvKind kind);

// Integers and floats are the numbers of the language.
inline bool IsNumeric(const TRpEvValue& v)
{
    return v.Kind == evInteger || v.Kind == evFloat;
}

// A number's value as a double (an integer converts exactly).
inline double NumberOf(const TRpEvValue& v)
{
    return v.Kind == evInteger ? double(v.IntegerValue) : v.FloatValue;
}

} // namespace billora

namespace billora {
// The locale's long time text (without a time-zone part) and short date text, as the TIME
// and DATE functions and the global environment show them.
QString LocaleTimeText(const QTime& time, const QLocale& locale = QLocale());
QString LocaleDateText(const QDate& date, const QLocale& locale = QLocale());
} // namespace billora
