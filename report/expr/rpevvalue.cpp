/*
 * Builds TRpEvValue records through factories that each set Kind and one payload, and turns values
 * into text. String and Error both pass their text through CutEvString, so a held string never
 * exceeds MaxEvStringLength. EvValueText and FormatGeneral15 give the text forms that mixed-kind
 * operators and STR use. The locale helpers give the TIME and DATE texts.
 */
#include "report/expr/rpevvalue.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

TRpEvValue TRpEvValue::Integer(qint32 v)
{
    TRpEvValue r;
    r.Kind = evInteger;
    r.IntegerValue = v;
    return r;
}

TRpEvValue TRpEvValue::Float(double v)
{
    TRpEvValue r;
    r.Kind = evFloat;
    r.FloatValue = v;
    return r;
}

TRpEvValue TRpEvValue::String(const QString& s)
{
    TRpEvValue r;
    r.Kind = evString;
    r.StringValue = billora::CutEvString(s);
    return r;
}

TRpEvValue TRpEvValue::Boolean(bool v)
{
    TRpEvValue r;
    r.Kind = evBoolean;
    r.BooleanValue = v;
    return r;
}

TRpEvValue TRpEvValue::Error(const QString& message)
{
    TRpEvValue r;
    r.Kind = evError;
    r.StringValue = billora::CutEvString(message);
    return r;
}

namespace billora {

QString CutEvString(const QString& s)
{
    if (s.size() <= MaxEvStringLength)
        return s;
    // A text over 255 characters is cut to 255. If index 254 is a high surrogate and index 255 a
    // low one, a cut at 255 would split the pair, so n drops to 254 and the whole pair is left
    // out. s.at(n) is in range because the size is above 255.
    qsizetype n = MaxEvStringLength;
    if (s.at(n - 1).isHighSurrogate() && s.at(n).isLowSurrogate())
        --n;
    return s.left(n);
}

QString FormatGeneral15(double v, const QString& decimalSeparator)
{
    QString text = QString::number(v, 'g', 15);
    // With a ',' separator, "1.5" becomes "1,5" and "1.5e+20" becomes "1,5e+20". Texts with no '.'
    // are left as they are.
    if (decimalSeparator != u".")
        text.replace(u'.', decimalSeparator);
    return text;
}

QString EvValueText(const TRpEvValue& v, const QLocale& locale)
{
    switch (v.Kind) {
    case evInteger:
        return QString::number(v.IntegerValue);
    case evFloat:
        return FormatGeneral15(v.FloatValue, locale.decimalPoint());
    case evBoolean:
        return v.BooleanValue ? u"True"_s : u"False"_s;
    case evString:
    case evError:
        break;
    }
    return v.StringValue;
}

QString EvKindName(TRpEvKind kind)
{
    switch (kind) {
    case evInteger:
        return u"INTEGER"_s;
    case evFloat:
        return u"FLOAT"_s;
    case evString:
        return u"STRING"_s;
    case evBoolean:
        return u"BOOLEAN"_s;
    case evError:
        break;
    }
    // evError and any value outside the enum both fall through to "ERROR".
    return u"ERROR"_s;
}

} // namespace billora

namespace billora {

QString LocaleTimeText(const QTime& time, const QLocale& locale)
{
    // Qt's long formats name the time zone ("t"); a report's time text never did.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Removes each run of 't' together with the blanks around it, so "HH:mm:ss t" becomes
    // "HH:mm:ss". trimmed() then drops any blank left at either end.
    static const QRegularExpression zone(u"\\s*t+\\s*"_s);
    format.replace(zone, QString());
    return locale.toString(time, format.trimmed());
}

QString LocaleDateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

} // namespace billora
