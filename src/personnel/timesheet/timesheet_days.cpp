/*
 * Holds the day-level rules of a timesheet: parsing and showing hours, the month totals, amounts
 * by rate, and finding the contract tariff valid on a date. The totals and tariff checks build on
 * these helpers.
 */
#include "personnel/timesheet/timesheet_days.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"

namespace timesheet {

std::optional<Hours> parseDayHours(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Hours();
    const std::optional<Money> value = Money::parse(t);
    // Hours must fall from 0 to 24.00 (2400 cents), so "25" or "-1" are refused, while a blank box
    // reads as 0.
    if (!value || value->isNegative() || *value > Money::fromCents(2400))
        return std::nullopt;
    return value;
}

QString hoursText(Hours h)
{
    if (h.isZero())
        return {};
    // For example, 7.50 shows as "7,5" when shortText gives "7.5".
    return h.shortText().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString badHoursMessage(int day, const QString &text)
{
    return QStringLiteral("День %1: \"%2\" - не число часов от 0 до 24").arg(day).arg(text.trimmed());
}

DayTotals sumDays(Days &days, int monthDays)
{
    DayTotals t;
    for (int d = 1; d <= monthDays && d <= kMaxDays; ++d) {
        Day &day = days[d - 1];
        // Only the first hours ("Час") give the code "Я"; a day with only second hours keeps an
        // empty code. The days array is changed in place.
        if (!day.n.isZero() && day.kod.trimmed().isEmpty())
            day.kod = QStringLiteral("Я");
        const Hours both = day.n + day.m;
        // A day counts once even when both hours are set; for example, day 10 with 8 + 2 adds 1
        // day, and 10 hours both to the month and to the first half.
        if (!both.isZero()) {
            ++t.days;
            if (d <= 15)
                ++t.firstHalfDays;
        }
        t.hours += both;
        if (d <= 15)
            t.firstHalfHours += both;
    }
    return t;
}

Money byRate(Money rate, Hours hours, Money rateHours)
{
    if (rateHours.isZero())
        return Money();
    // In kopecks: rate¢ × hours¢ / rateHours¢, rounded half away from zero.
    const __int128 num = static_cast<__int128>(rate.cents()) * hours.cents();
    const __int128 den = rateHours.cents();
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    const __int128 absDen = den < 0 ? -den : den;
    // Integer division truncates toward zero, so the rounding step moves the quotient away from
    // zero in the result's sign.
    if (twice >= absDen)
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Money::fromCents(static_cast<qint64>(q));
}

namespace {

// The contract runs on start: it began by then and has no end (empty or
// before 2000) or ends on start or later.
bool validOn(const QSqlRecord &r, const QDate &start)
{
    const QDate dat = fields::date(r, "dat");
    const QDate end = fields::date(r, "datend");
    if (!dat.isValid() || dat > start)
        return false;
    // An end date before 2000 counts as no end; an end on the start date itself still counts as
    // valid.
    return !end.isValid() || end < QDate(2000, 1, 1) || end >= start;
}

Tariff tariffOf(const QSqlRecord &r)
{
    return {fields::amount(r, "tarif"), fields::amount(r, "tarif2"), fields::amount(r, "tarif3"),
            fields::amount(r, "norma4")};
}

} // namespace

ValidContract validContract(Db &db, Id idkart, Id idpod, const QDate &start)
{
    ValidContract v;
    db.forEach(QStringLiteral("select dat, datend, tarif, tarif2, tarif3, norma4 from dog where idkart=") +
                   sqlId(idkart) + QStringLiteral(" and idpod=") + sqlId(idpod) +
                   QStringLiteral(" order by dat, id"),
               [&](const QSqlRecord &r) {
                   // Rows come in dat, id order and each valid one overwrites the last, so the
                   // latest valid contract wins.
                   if (!validOn(r, start))
                       return;
                   v.found = true;
                   v.tariff = tariffOf(r);
               });
    return v;
}

std::map<std::pair<Id, Id>, Tariff> validContracts(Db &db, const QDate &start)
{
    std::map<std::pair<Id, Id>, Tariff> out;
    // dat ≤ start is checked in SQL, and validOn still applies the end-date rule; within each
    // (idkart, idpod) the later rows overwrite the earlier ones.
    db.forEach(QStringLiteral("select idkart, idpod, dat, datend, tarif, tarif2, tarif3, norma4 from dog"
                              " where dat<=") +
                   sqlDate(start) + QStringLiteral(" order by idkart, idpod, dat, id"),
               [&](const QSqlRecord &r) {
                   if (validOn(r, start))
                       out[{fields::id(r, "idkart"), fields::id(r, "idpod")}] = tariffOf(r);
               });
    return out;
}

TariffCheck checkPair(Money cardAmount, Money cardHours, Money expectedAmount, Money expectedHours)
{
    // Equal is tested first, so a card at 0/0 against a contract at 0/0 is Equal, not Fill; card
    // 0/0 against 1500/8 gives Fill.
    if (cardAmount == expectedAmount && cardHours == expectedHours)
        return TariffCheck::Equal;
    if (!cardAmount.isZero() || !cardHours.isZero())
        return TariffCheck::Warn;
    return TariffCheck::Fill;
}

QStringList tariffWarning(const Tariff &expected)
{
    return {QStringLiteral("Тариф не совпадает, должно быть"),
            expected.tarif.toString() + QLatin1Char('/') + expected.tarif2.toString()};
}

QStringList serviceWarning(const Tariff &expected)
{
    return {QStringLiteral("Выслуга не совпадает, должно быть"),
            expected.tarif3.toString() + QLatin1Char('/') + expected.norma4.toString()};
}

} // namespace timesheet
