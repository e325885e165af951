#pragma once
// The numeric format mask language shared by field display masks, the FORMATNUMERIC report
// function and report expression masks.  The language is described for users in
// docs/format-masks.md; in short:
//
//   0        digit placeholder, always shown (pads with zeros)
//   #        digit placeholder, shown only when significant
//   .        decimal point (the first one in a section); shown as the locale's separator
//   ,        anywhere among the integer placeholders: group thousands with the locale's
//            group separator
//   E+0 E-0  scientific notation (also e+ e-); the zeros after the sign give the minimum
//            number of exponent digits, "E+" always shows the exponent's sign, "E-" only "-"
//   %        multiplies the value by 100 and shows a percent sign
//   "x" 'x'  literal text; \x is one literal character; any other character is literal
//   ;        separates up to three sections: positive;negative;zero
//
// Rounding is half away from zero on the exact decimal value: a money amount is exact, a
// double is first written as its shortest round-trip decimal (so 2.345 rounds to 2.35).
// A value that rounds to zero never shows a minus sign.  An empty mask gives the shortest
// general form.  None of these functions throws.

#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace billora {

// Formats |value| with |mask| using |locale|'s decimal and group separators.
// Infinities and NaN come out as "INF", "-INF" and "NAN".
QString FormatFloatMask(const QString& mask, double value, const QLocale& locale);

// Formats a money amount given as a count of ten-thousandths (12345 = 1.2345) exactly.
QString FormatMoneyMask(const QString& mask, qint64 tenThousandths, const QLocale& locale);

// Shortest general form of a money amount: 1, 2.5, 0.125, -3.0001 (no grouping).
QString FormatMoneyGeneral(qint64 tenThousandths, const QLocale& locale);

// General form of a double: at most 15 significant digits, trailing zeros dropped,
// exponent notation only for very large or very small magnitudes; no grouping.
QString FormatFloatGeneral(double value, const QLocale& locale);

} // namespace billora
