/*
 * Turns money amounts and VAT rates into the strings that price screens, the price list and tags
 * display.
 */
#include "warehouse/prices/price_texts.h"

#include "common/numtools.h"

namespace prices {

QString moneyText(Money amount)
{
    QString digits = QString::number(amount.abs().whole());
    const QString separator = thousandsSeparator();
    // Separators are inserted from the right every three digits. For example, "1234567" becomes
    // "1234 567" and then "1 234 567".
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, separator);
    // The sign is added apart from the digits because they were grouped from the absolute value;
    // the kopecks are padded, so 5 reads "05".
    return (amount.isNegative() ? QStringLiteral("-") : QString()) + digits + QLatin1Char('.') +
           QString::number(amount.fraction()).rightJustified(2, QLatin1Char('0'));
}

QString rateNumber(Money rate)
{
    return rate.shortText();
}

QString rateText(Money rate)
{
    return rate.isZero() ? QStringLiteral("-") : rateNumber(rate) + QLatin1Char('%');
}

QString vatMark(Money rate)
{
    return rate.isZero() ? QStringLiteral("-") : QStringLiteral("ндс=") + rateNumber(rate) + QLatin1Char('%');
}

} // namespace prices
