#pragma once
// The text of the invoice total shown on the Invoice page (and copied into the printed
// invoice): fixed notation with exactly two decimals.

#include <QLocale>
#include <QString>

class TField;

namespace billora::app {

// `total` in currency units.  Two decimals with the locale's decimal separator, no digit
// grouping, a leading minus sign for a negative sum (1234.5 -> "1234.50").  A sum that rounds
// to zero shows as "0.00", never "-0.00".
QString InvoiceTotalText(double total, const QLocale& locale = QLocale());

// The invoice total the customer pays, written as above: the products and expenses totals
// (the totals queries' Total fields) plus the invoice's MiscPlus less its Discount.  Empty
// values count 0.  Summed exactly in ten-thousandths.
QString InvoiceTotalText(const TField* products, const TField* expenses, const TField* miscPlus,
    const TField* discount, const QLocale& locale = QLocale());

} // namespace billora::app
