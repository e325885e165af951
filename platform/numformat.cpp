/*
 * Formats doubles and money amounts through a mask. Each value is first turned into a Decimal,
 * then rounded to the section's number of fraction digits as plain digit strings (ScaledRounded,
 * ToFixed). A walk over the parsed items of one mask section then places digits, separators and
 * literal text (Render). FormatDecimal splits the mask into at most three sections and chooses the
 * positive, negative or zero section. It uses the general form, computed by the caller, when the
 * chosen section has no text. The public functions handle NaN, infinities and empty masks
 * themselves before this path is taken.
 */
#include "platform/numformat.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

// Design: every value is first turned into an exact decimal (a digit string and a power of
// ten).  Money is exact already; a double is written as its shortest round-trip decimal, so
// rounding "2.345" behaves as the user reads the number, not as the binary fraction
// 2.34499999... would.  Rounding, padding and placing digits into the mask then work on
// digit strings only, which cannot overflow and never produce "-0.00".

namespace billora {
namespace {

// After Normalize the digits also carry no trailing zeros, and zero is held as empty digits with
// exp 0. The negative flag may still be set on a zero that came from -0.0.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading zeros; empty means zero
    int exp = 0; // value = digits * 10^exp
    bool IsZero() const { return digits.empty(); }
};

// Strips leading zeros, then moves each trailing zero into exp. Example: "001200" with exp -4
// (0.12) becomes "12" with exp -2.
void Normalize(Decimal& d)
{
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.exp = 0;
        return;
    }
    d.digits.erase(0, lead);
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exp;
    }
}

// Money is counted in ten-thousandths, so exp starts at -4. Example: 12345 gives "12345" with exp
// -4, and 0 normalises to the empty zero.
Decimal FromMoney(qint64 v)
{
    Decimal d;
    d.negative = v < 0;
    // Negating in unsigned arithmetic also gives the magnitude of the smallest qint64, which has
    // no positive signed counterpart.
    quint64 mag = d.negative ? quint64(0) - quint64(v) : quint64(v);
    d.digits = std::to_string(mag);
    d.exp = -4;
    Normalize(d);
    return d;
}

// Called only with finite values. NaN and infinities are filtered before this point, and their
// text has no exponent to split on.
Decimal FromDouble(double v)
{
    Decimal d;
    d.negative = std::signbit(v);
    char buf[64];
    // to_chars without a precision gives the shortest text that reads back as the same double, in
    // the form "d.ddde+XX".
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string s(buf, res.ptr);
    size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    // Example: 2.345 prints as "2.345e+00". The mantissa becomes "2345" with fracLen 3, so exp = 0
    // - 3 = -3.
    int exponent = std::stoi(s.substr(e + 1));
    size_t point = mant.find('.');
    int fracLen = 0;
    if (point != std::string::npos) {
        fracLen = int(mant.size() - point - 1);
        mant.erase(point, 1);
    }
    d.digits = mant;
    d.exp = exponent - fracLen;
    Normalize(d);
    return d;
}

// Increments a decimal digit string by one ("" counts as 0).
void Increment(std::string& s)
{
    // Turns trailing 9s into 0s and carries left: "199" becomes "200", "999" becomes "1000", and
    // "" becomes "1".
    int i = int(s.size()) - 1;
    while (i >= 0 && s[size_t(i)] == '9') {
        s[size_t(i)] = '0';
        --i;
    }
    if (i < 0)
        s.insert(s.begin(), '1');
    else
        ++s[size_t(i)];
}

// |d| * 10^k rounded half away from zero to an integer, as a digit string without leading
// zeros ("" for zero).
std::string ScaledRounded(const Decimal& d, int k)
{
    if (d.IsZero())
        return {};
    const int n = int(d.digits.size());
    // shift is the power of ten still applied to the digit string once the value is scaled by
    // 10^k. Widening to long keeps exp + k from overflowing.
    const long shift = long(d.exp) + k;
    if (shift >= 0)
        return d.digits + std::string(size_t(shift), '0');
    const long drop = -shift;
    // More digits would be dropped than exist, so the value is below 0.1 of a unit and rounds to
    // zero.
    if (drop > n)
        return {};
    std::string kept = d.digits.substr(0, size_t(n - drop));
    // Only the first dropped digit decides: '5' or more means at least half a unit. Example: 2.345
    // at k=2 keeps "234", drops '5', and gives "235". At drop == n, kept is "" and 0.6 at k=0
    // becomes "1".
    if (d.digits[size_t(n - drop)] >= '5')
        Increment(kept);
    size_t lead = kept.find_first_not_of('0');
    return lead == std::string::npos ? std::string() : kept.substr(lead);
}

// A value rounded to k decimals, split into integer digits ("" for zero) and exactly k
// fraction digits.
struct Fixed {
    // Empty for a value below one; callers pad or print "0" themselves.
    std::string intDigits;
    std::string fracDigits;
    bool IsZero() const
    {
        return intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
    }
};

// Splits the rounded, scaled integer at k digits from the right. Example: "235" with k=2 gives "2"
// and "35"; "5" with k=2 gives "" and "05"; with k=0 every digit is integer and the fraction is
// "".
Fixed ToFixed(const Decimal& d, int k)
{
    std::string s = ScaledRounded(d, k);
    Fixed f;
    if (int(s.size()) > k) {
        f.intDigits = s.substr(0, s.size() - size_t(k));
        f.fracDigits = s.substr(s.size() - size_t(k));
    } else {
        f.fracDigits = std::string(size_t(k) - s.size(), '0') + s;
    }
    return f;
}

// ---- mask sections

enum class ItemKind { Literal, IntDigit, Point, FracDigit, Exponent };

// Literal items use text. Digit items use digit ('0' pads, '#' only shows significant digits).
// Point and Exponent items carry neither.
struct Item {
    ItemKind kind;
    QString text; // literal text
    char digit = '0'; // '0' or '#'
};

// intPlaceholders and fracPlaceholders count the digit items before and after the point. The exp
// fields describe the single exponent item, if there is one.
struct Section {
    std::vector<Item> items;
    bool grouping = false;
    bool percent = false;
    bool scientific = false;
    bool expAlwaysSign = false;
    int expDigits = 1;
    QChar expLetter = u'E';
    int intPlaceholders = 0;
    int fracPlaceholders = 0;
    bool empty = true; // nothing at all in the section text
};

// Text inside quotes and a backslash with its next character are copied whole, so their ';' does
// not split. Only the first two free ';' split, so there are at most three sections, and a third
// ';' stays in the zero section as text. At least one section is always returned.
std::vector<QString> SplitSections(const QString& mask)
{
    std::vector<QString> out;
    QString cur;
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        QChar c = mask[i];
        // An unclosed quote makes the rest of the mask part of the current section.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u'\\' && i + 1 < mask.size()) {
            cur += c;
            cur += mask[++i];
        } else if (c == u';' && out.size() < 2) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// After the exponent marker, '0', '#', '.' and ',' no longer match their branches and fall through
// to literal text. A second '.' and a ',' after the point are literal too.
Section ParseSection(const QString& text)
{
    Section s;
    s.empty = text.isEmpty();
    bool afterPoint = false;
    // Adjacent literal text is merged into one item, so rendering appends fewer strings.
    auto literal = [&](const QString& t) {
        if (!s.items.empty() && s.items.back().kind == ItemKind::Literal)
            s.items.back().text += t;
        else
            s.items.push_back({ ItemKind::Literal, t });
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            // An unclosed quote runs to the end of the section.
            qsizetype end = text.indexOf(c, i + 1);
            if (end < 0)
                end = text.size();
            literal(text.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'\\' && i + 1 < text.size()) {
            literal(QString(text[++i]));
        } else if ((c == u'0' || c == u'#') && !s.scientific) {
            if (afterPoint) {
                s.items.push_back({ ItemKind::FracDigit, {}, char(c.unicode()) });
                ++s.fracPlaceholders;
            } else {
                s.items.push_back({ ItemKind::IntDigit, {}, char(c.unicode()) });
                ++s.intPlaceholders;
            }
        } else if (c == u'.' && !afterPoint && !s.scientific) {
            afterPoint = true;
            s.items.push_back({ ItemKind::Point, {} });
        } else if (c == u',' && !afterPoint && !s.scientific) {
            // A comma only switches grouping on; it leaves no item, so its position among the
            // integer placeholders makes no difference.
            s.grouping = true;
        } else if ((c == u'E' || c == u'e') && !s.scientific && i + 1 < text.size()
            && (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            s.scientific = true;
            s.expLetter = c;
            s.expAlwaysSign = text[i + 1] == u'+';
            i += 1;
            int zeros = 0;
            // Counts the zeros after the sign: "E+00" gives expDigits 2. "E+" with no zeros still
            // shows at least one digit.
            while (i + 1 < text.size() && text[i + 1] == u'0') {
                ++zeros;
                ++i;
            }
            s.expDigits = qMax(1, zeros);
            s.items.push_back({ ItemKind::Exponent, {} });
        } else {
            if (c == u'%')
                s.percent = true;
            literal(QString(c));
        }
    }
    return s;
}

// Puts a separator wherever the number of digits still to come is a multiple of three: "1234567"
// becomes "1,234,567".
QString Group(const std::string& digits, const QString& sep)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += QLatin1Char(digits[size_t(i)]);
    }
    return out;
}

struct Rendered {
    QString text;
    bool zero = false;
};

// Writes |d| (its sign ignored) into section |s|.
Rendered Render(const Section& s, Decimal d, const QLocale& locale)
{
    // Percent multiplies by 100 by raising the exponent, which is exact. Zero is left alone
    // because its exp must stay 0.
    if (s.percent && !d.IsZero())
        d.exp += 2;
    Fixed f;
    int exponent = 0;
    if (s.scientific) {
        const int m = qMax(1, s.intPlaceholders);
        if (!d.IsZero()) {
            // lead is the power of ten of the first digit. Example: 12345 with "0.00E+00" gives
            // m=1, lead=4 and exponent=4. The mantissa 1.2345 rounds to "1" and "23".
            int lead = d.exp + int(d.digits.size()) - 1;
            exponent = lead - (m - 1);
            Decimal mant = d;
            mant.exp -= exponent;
            f = ToFixed(mant, s.fracPlaceholders);
            // Example: 9.996 with two fraction digits rounds to "10.00". The exponent then grows
            // by one, and 0.9996 is rounded again to "1.00".
            if (int(f.intDigits.size()) > m) { // 9.99 rounded up to 10.0
                ++exponent;
                mant.exp -= 1;
                f = ToFixed(mant, s.fracPlaceholders);
            }
        } else {
            f = ToFixed(d, s.fracPlaceholders);
        }
    } else {
        f = ToFixed(d, s.fracPlaceholders);
    }

    // Integer digits padded to the placeholders from the first '0' onwards.
    std::string intDigits = f.intDigits;
    // forced is the number of integer placeholders from the first '0' to the right end. Example:
    // "#,#00" has four placeholders with the first '0' third, so 5 shows as "05".
    int forced = 0;
    {
        int seen = 0;
        for (const Item& it : s.items) {
            if (it.kind != ItemKind::IntDigit)
                continue;
            if (it.digit == '0') {
                forced = s.intPlaceholders - seen;
                break;
            }
            ++seen;
        }
    }
    if (int(intDigits.size()) < forced)
        intDigits.insert(0, size_t(forced - int(intDigits.size())), '0');

    // Fraction digits: trailing zeros beyond the last '0' placeholder are dropped.
    std::string fracDigits = f.fracDigits;
    // lastForced is the index of the last '0' among the fraction placeholders, or -1 when there is
    // none.
    int lastForced = -1;
    {
        int idx = 0;
        for (const Item& it : s.items)
            if (it.kind == ItemKind::FracDigit) {
                if (it.digit == '0')
                    lastForced = idx;
                ++idx;
            }
    }
    // Example: with "0.0#", 2.50 keeps "5" and 2.00 keeps "0". With "0.##", 2.00 keeps nothing,
    // and the Point item then omits the separator.
    while (int(fracDigits.size()) > lastForced + 1 && !fracDigits.empty() && fracDigits.back() == '0')
        fracDigits.pop_back();

    const QString point = locale.decimalPoint();
    const QString groupSep = locale.groupSeparator();
    QString out;
    int intSeen = 0;
    int fracSeen = 0;
    // excess is how many digits exceed the placeholders. It is negative when '#' placeholders have
    // no digit to show.
    const int excess = int(intDigits.size()) - s.intPlaceholders;
    bool intWritten = false;
    for (const Item& it : s.items) {
        switch (it.kind) {
        case ItemKind::Literal:
            out += it.text;
            break;
        case ItemKind::IntDigit: {
            // With grouping, all integer digits are written once, grouped, at the first integer
            // placeholder; later placeholders add nothing.
            if (s.grouping) {
                if (!intWritten)
                    out += Group(intDigits, groupSep);
                intWritten = true;
                break;
            }
            // Placeholder intSeen (from the left) shows digit intSeen + excess; the first
            // placeholder also takes every digit that has no placeholder of its own.
            if (intSeen == 0 && excess > 0)
                out += QString::fromLatin1(intDigits.substr(0, size_t(excess) + 1));
            else {
                // Example: "###" with 5 gives excess -2, so only the third placeholder writes '5'.
                // "00" with 12345 gives excess 3: the first writes "1234" and the second writes
                // '5'.
                int pos = intSeen + excess;
                if (pos >= 0 && pos < int(intDigits.size()))
                    out += QLatin1Char(intDigits[size_t(pos)]);
            }
            ++intSeen;
            break;
        }
        case ItemKind::Point:
            // A mask such as ".00" has no integer placeholders, so the point writes the integer
            // digits itself: 12.5 shows as "12.50".
            if (s.intPlaceholders == 0 && !intDigits.empty())
                out += QString::fromLatin1(intDigits);
            if (!fracDigits.empty())
                out += point;
            break;
        case ItemKind::FracDigit:
            if (fracSeen < int(fracDigits.size()))
                out += QLatin1Char(fracDigits[size_t(fracSeen)]);
            ++fracSeen;
            break;
        case ItemKind::Exponent: {
            if (s.intPlaceholders == 0 && s.fracPlaceholders == 0 && !intDigits.empty())
                out += QString::fromLatin1(intDigits);
            out += s.expLetter;
            if (exponent < 0)
                out += u'-';
            else if (s.expAlwaysSign)
                out += u'+';
            // std::abs is used on an int exponent that comes from a digit count, far from the int
            // limits.
            QString digits = QString::number(std::abs(exponent));
            out += QString(qMax(0, s.expDigits - int(digits.size())), u'0') + digits;
            break;
        }
        }
    }
    // A mask without integer placeholders or point (".00" handled above) still shows the
    // integer part of a plain number ("#" sections always have a placeholder).
    return { out, f.IsZero() };
}

// The general text is returned only when the positive section has no text and neither a negative
// nor a zero section is used. Example: ";(0)" leaves every positive value in the general form.
QString FormatDecimal(
    const QString& mask, const Decimal& value, const QLocale& locale, const QString& generalText)
{
    std::vector<QString> texts = SplitSections(mask);
    std::vector<Section> sections;
    for (const QString& t : texts)
        sections.push_back(ParseSection(t));
    // A section must have text to count. With "0;;0" the negative section is empty, so negative
    // values use the first section with a '-' in front.
    const bool hasNeg = sections.size() >= 2 && !sections[1].empty;
    const bool hasZero = sections.size() >= 3 && !sections[2].empty;
    if (sections[0].empty && !(value.negative && hasNeg) && !(value.IsZero() && hasZero))
        return generalText;

    Decimal mag = value;
    mag.negative = false;
    // A value that is exactly zero never reaches the negative section.
    if (value.IsZero())
        return Render(hasZero ? sections[2] : sections[0], mag, locale).text;

    const Section& chosen = (value.negative && hasNeg) ? sections[1] : sections[0];
    Rendered r = Render(chosen, mag, locale);
    // r.zero catches values that only round to zero. Example: -0.001 with "0.00" shows the zero
    // section if there is one. Otherwise it shows the positive section without any sign, even when
    // a negative section was chosen.
    if (r.zero) {
        if (hasZero)
            return Render(sections[2], Decimal {}, locale).text;
        if (value.negative)
            return Render(sections[0], mag, locale).text; // never "-0.00"
        return r.text;
    }
    // A negative section writes its own sign marks; only the first section gets a '-' added.
    if (value.negative && !hasNeg)
        return u'-' + r.text;
    return r.text;
}

} // namespace

// Every money value has at most four fraction digits, so ToFixed(d, 4) is exact, and trimming
// trailing zeros gives the shortest form. Example: 1250 gives "0.125" and -30001 gives "-3.0001".
QString FormatMoneyGeneral(qint64 tenThousandths, const QLocale& locale)
{
    Decimal d = FromMoney(tenThousandths);
    Fixed f = ToFixed(d, 4);
    std::string frac = f.fracDigits;
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    QString out;
    if (d.negative)
        out += u'-';
    out += f.intDigits.empty() ? QStringLiteral("0") : QString::fromLatin1(f.intDigits);
    if (!frac.empty())
        out += locale.decimalPoint() + QString::fromLatin1(frac);
    return out;
}

QString FormatFloatGeneral(double value, const QLocale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Also catches -0.0, so no "-0" is produced.
    if (value == 0)
        return QStringLiteral("0");
    // QString::number always writes '.', which is then swapped for the locale's point. No group
    // separators are ever added.
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', locale.decimalPoint());
    return s;
}

QString FormatFloatMask(const QString& mask, double value, const QLocale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (mask.isEmpty())
        return FormatFloatGeneral(value, locale);
    Decimal d = FromDouble(value);
    // A -0.0 would keep its sign bit. Clearing it makes zero choose the positive or zero section.
    if (d.IsZero())
        d.negative = false;
    return FormatDecimal(mask, d, locale, FormatFloatGeneral(value, locale));
}

QString FormatMoneyMask(const QString& mask, qint64 tenThousandths, const QLocale& locale)
{
    if (mask.isEmpty())
        return FormatMoneyGeneral(tenThousandths, locale);
    return FormatDecimal(mask, FromMoney(tenThousandths), locale, FormatMoneyGeneral(tenThousandths, locale));
}

} // namespace billora
