#pragma once
// Money values: a signed 64-bit count of ten-thousandths (four decimal places).  Amounts,
// quantities and tax percentages all use it.  These are the exact operations the cursors,
// the line totals and the totals queries share, so that a line's Total field and the
// totals queries agree to the last ten-thousandth.

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace billora::Money {

constexpr qint64 kScale = 10000;

// value * 10000 rounded half away from zero; nullopt when not finite or out of range.
std::optional<qint64> FromDouble(double value);
double ToDouble(qint64 tenThousandths);

// Parses a decimal number ("-12", "3.5", "1.2345e3") with |decimalSeparator| as the only
// separator, rounding beyond four decimals half away from zero.  Leading and trailing
// spaces are allowed.  nullopt when the text is not a number or out of range; empty text is
// not a number here (callers treat it as "empty value").
std::optional<qint64> Parse(const QString& text, QChar decimalSeparator);

// The line total: Cost * Quantity * (1 + Tax / 100), computed exactly and rounded once,
// half away from zero, to the cent (a whole number of hundredths, still held in
// ten-thousandths).  nullopt when the result is out of range.
// The totals queries sum exactly this (SQL function LineTotal, registered on every
// connection), so Total fields and section totals always agree.
std::optional<qint64> LineTotal(qint64 cost, qint64 quantity, qint64 taxPercent);

// The one rule for reading money out of a column, shared by the cursors and the SQL totals
// function so that line totals and section totals agree whatever the column type.  MONEY
// and CURRENCY columns hold whole ten-thousandths (|tenThousandths| true; a stray float is
// rounded to the nearest count); every other numeric column (DECIMAL, NUMERIC, REAL,
// INTEGER) holds the amount itself.  nullopt when the value is out of the money range.
bool StoresTenThousandths(const QString& declaredType);
std::optional<qint64> FromStoredInteger(qint64 stored, bool tenThousandths);
std::optional<qint64> FromStoredReal(double stored, bool tenThousandths);

// Rounds to |decimals| (0..4) places, half away from zero.
qint64 RoundTo(qint64 tenThousandths, int decimals);

// Fixed notation with exactly two decimals and '.' ("12.35", "-0.50", never "-0.00").
QString ToFixed2(qint64 tenThousandths);

} // namespace billora::Money
