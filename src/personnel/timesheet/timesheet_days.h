#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <vector>

class Db;

// Hours of a day carry two decimals, as amounts do: exact hundredths.
using Hours = Money;

namespace timesheet {

inline constexpr int kMaxDays = 31;

// The hours typed into a day box: blank is 0, a decimal comma reads as a
// point ("7,5" is 7.50); a text that is not a number, or hours outside
// 0…24, give nothing.
std::optional<Hours> parseDayHours(const QString &text);
// Hours as the grid and the boxes show them: "8", "7,5", "7,25"; blank for 0.
QString hoursText(Hours h);
// The message shown for a refused day box.
QString badHoursMessage(int day, const QString &text);

// One day of a timesheet row: code and hours ("Код", "Час"), second code and
// second hours ("Код2", "Час2").
struct Day
{
    QString kod;
    Hours n;
    QString dkod;
    Hours m;
};
using Days = std::array<Day, kMaxDays>;

// Days and hours worked over the month's days (FSumma): a day counts when its
// two hours are not both zero; days 1–15 also count for the first half.
struct DayTotals
{
    int days = 0;
    Hours hours;
    int firstHalfDays = 0;
    Hours firstHalfHours;
};
// A day with hours and no code gets the code "Я" (only "Час" counts for that);
// days after monthDays are not looked at.
DayTotals sumDays(Days &days, int monthDays);

// rate × hours / rateHours rounded once to kopecks; 0 when rateHours is 0.
Money byRate(Money rate, Hours hours, Money rateHours);

// The tariff and long-service pairs of a timesheet row or a contract.
struct Tariff
{
    Money tarif;
    Money tarif2;
    Money tarif3;
    Money norma4;

    friend bool operator==(const Tariff &, const Tariff &) = default;
};

// The contract of the employee in the division valid on start: among those
// with dat ≤ start and either no end (empty or before 2000) or start ≤ datend,
// the latest in date order. All zero when there is none.
struct ValidContract
{
    bool found = false;
    Tariff tariff;
};
ValidContract validContract(Db &db, Id idkart, Id idpod, const QDate &start);
// The same for every employee and division at once, in one query.
std::map<std::pair<Id, Id>, Tariff> validContracts(Db &db, const QDate &start);

// What the tariff check does with a card's pair against the contract's: keep
// it (equal), fill it (both card values zero) or warn (differs).
enum class TariffCheck { Equal, Fill, Warn };
TariffCheck checkPair(Money cardAmount, Money cardHours, Money expectedAmount, Money expectedHours);
// "Тариф не совпадает, должно быть" / "1500.00/8.00"
QStringList tariffWarning(const Tariff &expected);
QStringList serviceWarning(const Tariff &expected);

} // namespace timesheet
