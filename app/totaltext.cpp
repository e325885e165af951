#include "app/totaltext.h"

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

} // namespace billora::app
