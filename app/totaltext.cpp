#include "app/totaltext.h"

#include "store/field.h"
#include "store/invoicedb.h"
#include "store/money.h"

#include <QtGlobal>
#include <cmath>

namespace billora::app {

QString InvoiceTotalText(double total, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (!std::isfinite(total) || std::fabs(total) >= 9.0e14) // beyond exact ten-thousandths
        return plain.toString(total, 'f', 2);
    // The sum is one of four-decimal amounts, so its exact value is the nearest count of
    // ten-thousandths; round that to cents with ties away from zero, as the money mask does
    // (the binary double of 2.345 lies just below it and would round down).
    const qint64 tenThousandths = std::llround(total * 10000.0);
    const qint64 cents = (tenThousandths + (tenThousandths < 0 ? -50 : 50)) / 100;
    const qint64 whole = cents / 100;
    const qint64 frac = std::llabs(cents % 100);
    QString text = QString::number(std::llabs(whole)) + plain.decimalPoint()
        + QString::number(frac).rightJustified(2, u'0');
    if (cents < 0)
        text.prepend(plain.negativeSign());
    return text;
}

QString InvoiceTotalText(const TField* products, const TField* expenses, const TField* miscPlus,
    const TField* discount, const QLocale& locale)
{
    const auto p = InvoiceDb::MoneyOf(products), e = InvoiceDb::MoneyOf(expenses),
               m = InvoiceDb::MoneyOf(miscPlus), d = InvoiceDb::MoneyOf(discount);
    const std::optional<qint64> total
        = p && e && m && d ? InvoiceDb::InvoiceTotal(*p, *e, *m, *d) : std::nullopt;
    if (!total) {
        // Beyond exact ten-thousandths: the nearest the floating sum can show.
        auto value = [](const TField* f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; };
        return InvoiceTotalText(
            value(products) + value(expenses) + value(miscPlus) - value(discount), locale);
    }
    QString text = Money::ToFixed2(*total);
    text.replace(u'.', locale.decimalPoint());
    if (text.startsWith(u'-'))
        text.replace(0, 1, locale.negativeSign());
    return text;
}

} // namespace billora::app
