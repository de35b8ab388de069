#include "common/money.h"

#include "common/numtools.h"

#include <cmath>

namespace {

// n / d rounded half away from zero.
qint64 divideRounded(__int128 n, qint64 d)
{
    const bool negative = n < 0;
    const __int128 magnitude = negative ? -n : n;
    const __int128 q = (magnitude + d / 2) / d;
    return qint64(negative ? -q : q);
}

} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Money();
    // Values read from two-decimal columns lie next to a whole number of
    // hundredths: no half to decide, and no decimal text to write.
    const double scaled = value * 100.0;
    if (std::fabs(scaled) < 1e15) {
        const double nearest = std::nearbyint(scaled);
        if (std::fabs(scaled - nearest) < 1e-6)
            return Money(qint64(nearest));
    }
    // DRound decides the half on decimal text; its result is the double
    // nearest to a two-decimal number, so ×100 is within rounding of a whole.
    return Money(std::llround(DRound(2, value) * 100.0));
}

std::optional<Money> Money::parse(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? t : t.left(point);
    const QString decimals = point < 0 ? QString() : t.mid(point + 1);
    if (whole.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    if (whole.size() > 15)
        return std::nullopt;
    qint64 units = 0;
    for (const QChar c : whole) {
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        units = units * 10 + (c.unicode() - '0');
    }
    qint64 cents = 0;
    for (int i = 0; i < decimals.size(); ++i) {
        const QChar c = decimals.at(i);
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        const int digit = c.unicode() - '0';
        if (i < 2)
            cents = cents * 10 + digit;
        else if (i == 2 && digit >= 5)
            cents += 1; // the third decimal decides, half away from zero
    }
    if (decimals.size() == 1)
        cents *= 10;
    const qint64 total = units * 100 + cents;
    return Money(negative ? -total : total);
}

QString Money::toString() const
{
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    return (m_cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

QString Money::shortText() const
{
    QString s = toString();
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

Money Money::times(Money factor) const
{
    return Money(divideRounded(__int128(m_cents) * factor.m_cents, 100));
}

Money Money::percentOf(Money base) const
{
    return Money(divideRounded(__int128(m_cents) * base.m_cents, 10000));
}

LineAmounts lineAmounts(Money quantity, Money price, Money vatRate)
{
    const Money net = quantity.times(price);
    const Money vat = vatRate.percentOf(net);
    return {net, vat, net + vat};
}

// The driver writes a round amount in its shortest form, with an exponent:
// 100000.00 comes as "1e+05". Read exactly: the mantissa times the power of ten.
static std::optional<Money> fromExponentText(const QString &text)
{
    const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e <= 0)
        return std::nullopt;
    const std::optional<Money> mantissa = Money::parse(text.left(e));
    bool ok = false;
    const int exponent = text.mid(e + 1).toInt(&ok);
    if (!mantissa || !ok || exponent < -2 || exponent > 15)
        return std::nullopt;
    qint64 cents = mantissa->cents();
    for (int i = 0; i < exponent; ++i)
        cents *= 10;
    for (int i = 0; i > exponent; --i)
        cents = (cents + (cents < 0 ? -5 : 5)) / 10; // below a kopeck: half away from zero
    return Money::fromCents(cents);
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money(value.toLongLong() * 100);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        if (const std::optional<Money> m = parse(text))
            return *m;
        return fromExponentText(text).value_or(Money());
    }
    default:
        // The database gives exact text or integers; a floating value comes
        // only from outside (a spreadsheet cell), and is rounded once here.
        return fromDouble(value.toDouble());
    }
}
