#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>

// An exact number of hundredths: quantities, prices, VAT rates and amounts
// all carry two decimals. Products are rounded once, half away from zero, to
// hundredths (what DRound does on decimal text); sums of rounded values are
// exact, so a total never drifts by 1e-15 and equality and limits are exact.
class Money final
{
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // The double rounded half away from zero on its decimal text
    // (2.675 → 2.68, −0.005 → −0.01).
    static Money fromDouble(double value);
    // Decimal text with a point or a comma, blanks as thousands separators,
    // an optional minus; more than two decimals round half away from zero.
    // Nothing, when the text is not a number.
    static std::optional<Money> parse(const QString &text);
    // A value read from the driver: exact for decimal text and integers,
    // rounded once for a floating value; null is zero.
    static Money fromVariant(const QVariant &value);

    constexpr qint64 cents() const { return m_cents; }
    double toDouble() const { return double(m_cents) / 100.0; }
    // "-1234.50": a point and two decimals, no grouping.
    QString toString() const;
    // "8", "8.5", "-3": no trailing zeros, for quantities in messages.
    QString shortText() const;
    constexpr qint64 whole() const { return m_cents / 100; } // towards zero
    constexpr int fraction() const { return int((m_cents < 0 ? -m_cents : m_cents) % 100); }

    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }
    constexpr Money abs() const { return Money(m_cents < 0 ? -m_cents : m_cents); }

    // a × b rounded to hundredths (quantity × price).
    Money times(Money factor) const;
    // this percent of base, rounded to hundredths (rate × net / 100).
    Money percentOf(Money base) const;

    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money operator+(Money o) const { return Money(m_cents + o.m_cents); }
    constexpr Money operator-(Money o) const { return Money(m_cents - o.m_cents); }
    constexpr Money &operator+=(Money o)
    {
        m_cents += o.m_cents;
        return *this;
    }
    constexpr Money &operator-=(Money o)
    {
        m_cents -= o.m_cents;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// The amounts of one goods line: net = quantity × price, VAT = rate × net / 100,
// each rounded once; the total is their sum.
struct LineAmounts
{
    Money net;
    Money vat;
    Money total;
};
LineAmounts lineAmounts(Money quantity, Money price, Money vatRate);
// Adds one line's rounded amounts: totals are sums of rounded line values.
constexpr LineAmounts &operator+=(LineAmounts &sum, const LineAmounts &line)
{
    sum.net += line.net;
    sum.vat += line.vat;
    sum.total += line.total;
    return sum;
}
