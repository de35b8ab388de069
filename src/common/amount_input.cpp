/*
 * Checks amounts typed by the user. read removes blanks and accepts a sign, up to thirteen whole
 * digits and a comma or point part. It refuses extra decimals and a forbidden minus, and lets
 * Money::parse build the value.
 */
#include "common/amount_input.h"

#include <QRegularExpression>

namespace amount_input {

QString pattern()
{
    return QStringLiteral("^\\d{0,13}([.,]\\d{0,2})?$");
}

Reading read(const QString &text, bool negativeAllowed)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    static const QRegularExpression number(QStringLiteral("^([-+]?)(\\d{0,13})(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = number.match(t);
    // A lone sign or separator, such as "-" or ",", matches the pattern but holds no digit, so it
    // is refused.
    if (t.isEmpty() || !m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return {std::nullopt, QStringLiteral("Введите число, например 1000,50")};
    // "1,505" is refused here instead of being rounded by Money::parse.
    if (m.captured(3).size() > 2)
        return {std::nullopt, QStringLiteral("Допускается не более двух знаков после запятой")};
    const std::optional<Money> value = Money::parse(t);
    if (!value)
        return {std::nullopt, QStringLiteral("Введите число, например 1000,50")};
    if (value->isNegative() && !negativeAllowed)
        return {std::nullopt, QStringLiteral("Отрицательное значение недопустимо")};
    return {value, {}};
}

} // namespace amount_input
