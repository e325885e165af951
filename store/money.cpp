#include "store/money.h"

#include <cmath>
#include <limits>
#include <string>

namespace billora::Money {
namespace {

using i128 = __int128;

// n / d rounded half away from zero (d > 0).
i128 RoundDiv(i128 n, i128 d)
{
    i128 q = n / d;
    i128 r = n % d;
    if (r < 0)
        r = -r;
    if (2 * r >= d)
        q += n < 0 ? -1 : 1;
    return q;
}

bool Fits(i128 v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

} // namespace

std::optional<qint64> FromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Scale through the shortest decimal that reads back as |value| so that 0.125 or 2.345
    // are taken as written, not as their binary neighbours.
    return Parse(QString::number(value, 'g', QLocale::FloatingPointShortest), u'.');
}

double ToDouble(qint64 tenThousandths)
{
    return double(tenThousandths) / double(kScale);
}

std::optional<qint64> Parse(const QString& input, QChar decimalSeparator)
{
    const QString text = input.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string digits;
    int fracDigits = 0;
    bool any = false;
    bool seenPoint = false;
    for (; i < n; ++i) {
        QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits += char(c.unicode());
            if (seenPoint)
                ++fracDigits;
            any = true;
        } else if (c == decimalSeparator && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!any)
        return std::nullopt;
    long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNeg = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) {
            expNeg = text[i] == u'-';
            ++i;
        }
        bool expAny = false;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            expAny = true;
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
        if (!expAny)
            return std::nullopt;
        if (expNeg)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    // value = digits * 10^(exponent - fracDigits); we want it * 10^4, rounded.
    size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos)
        return 0;
    digits.erase(0, lead);
    long shift = exponent - fracDigits + 4;
    if (shift > 0) {
        if (long(digits.size()) + shift > 20)
            return std::nullopt;
        digits.append(size_t(shift), '0');
    } else if (shift < 0) {
        long drop = -shift;
        if (drop > long(digits.size()))
            return 0;
        const bool up = digits[digits.size() - size_t(drop)] >= '5';
        digits.resize(digits.size() - size_t(drop));
        if (digits.size() > 20)
            return std::nullopt;
        i128 v = 0;
        for (char c : digits)
            v = v * 10 + (c - '0');
        if (up)
            ++v;
        if (negative)
            v = -v;
        if (!Fits(v))
            return std::nullopt;
        return qint64(v);
    }
    if (digits.size() > 20)
        return std::nullopt;
    i128 v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    if (negative)
        v = -v;
    if (!Fits(v))
        return std::nullopt;
    return qint64(v);
}

bool StoresTenThousandths(const QString& declaredType)
{
    return declaredType.contains(QLatin1String("MONEY"), Qt::CaseInsensitive)
        || declaredType.contains(QLatin1String("CURRENCY"), Qt::CaseInsensitive);
}

std::optional<qint64> FromStoredInteger(qint64 stored, bool tenThousandths)
{
    if (tenThousandths)
        return stored;
    if (stored > std::numeric_limits<qint64>::max() / kScale
        || stored < std::numeric_limits<qint64>::min() / kScale)
        return std::nullopt;
    return stored * kScale;
}

std::optional<qint64> FromStoredReal(double stored, bool tenThousandths)
{
    if (!tenThousandths)
        return FromDouble(stored);
    if (!std::isfinite(stored) || std::fabs(stored) >= 9.2e18)
        return std::nullopt;
    return qint64(std::llround(stored));
}

std::optional<qint64> LineTotal(qint64 cost, qint64 quantity, qint64 taxPercent)
{
    // cost*quantity*(100 + tax)/100 in cents:
    //   C/1e4 * Q/1e4 * (1e6 + T)/1e6 * 1e2 = C*Q*(1e6 + T) / 1e12.
    // Rounded once from the exact product, so a printed line is its exact value to the cent
    // and the printed lines add up to the printed section total.  The product is held in 128
    // bits in two steps so it cannot wrap; values whose exact product does not fit are
    // reported as out of range.
    const i128 cq = i128(cost) * i128(quantity); // |cq| < 2^126
    const i128 factor = i128(1000000) + i128(taxPercent);
    // Split cq = hi * 1e12 + lo so that cq*factor/1e12 = hi*factor + lo*factor/1e12.
    const i128 tenE12 = i128(1000000000000LL);
    const i128 hi = cq / tenE12;
    const i128 lo = cq % tenE12;
    const i128 limit = i128(std::numeric_limits<qint64>::max()) * 4;
    if (hi != 0 && (factor > limit / (hi < 0 ? -hi : hi) || factor < -limit / (hi < 0 ? -hi : hi)))
        return std::nullopt;
    const i128 whole = hi * factor;
    const i128 part = RoundDiv(lo * factor, tenE12); // |lo*factor| < 1e12 * 2^64
    // whole is exact; rounding only the part is exact too because whole is an integer.
    const i128 cents = whole + part;
    if (cents > limit || cents < -limit || !Fits(cents * 100))
        return std::nullopt;
    return qint64(cents * 100);
}

qint64 RoundTo(qint64 tenThousandths, int decimals)
{
    if (decimals >= 4)
        return tenThousandths;
    i128 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    i128 r = RoundDiv(tenThousandths, step) * step;
    return Fits(r) ? qint64(r) : tenThousandths;
}

QString ToFixed2(qint64 tenThousandths)
{
    i128 cents = RoundDiv(tenThousandths, 100);
    const bool negative = cents < 0;
    if (negative)
        cents = -cents;
    const quint64 mag = quint64(cents);
    QString s
        = QString::number(mag / 100) + u'.' + QStringLiteral("%1").arg(mag % 100, 2, 10, QLatin1Char('0'));
    return negative ? u'-' + s : s;
}

} // namespace billora::Money
