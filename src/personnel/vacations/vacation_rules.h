#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Db;

// The vacation entitlement of an employee and the rows of otpusk behind it,
// without widgets. Day counts and entitlements are exact hundredths: the
// entitlement is one fraction rounded once, half away from zero. Writes take
// bound values and leave the commit to the employee card that hosts them;
// every function throws DbError.
namespace vacations {

// otpusk.typer
enum Typer { Excluded = 1, Vacation = 2 };

// A vacation year when kart.nday holds nothing.
constexpr int kDefaultDaysPerYear = 28;

struct Period
{
    Id id = 0;
    Id idkart = 0;
    int typer = Vacation;
    QDate d1;
    QDate d2;
    QString note;
    QDate dprikaz;
    QString nprikaz;
    Money summa;
};

// Both ends count: a one-day period is 1; an unset or reversed period is 0.
int periodDays(const QDate &d1, const QDate &d2);

// Rascet: days per year × (on − hired + 1 − excluded) / 365 − used. A
// dismissed employee's service ends on the dismissal date; service before
// hiring or wholly excluded counts as none. Invalid hired: no service.
Money Rascet(Money daysPerYear, const QDate &hired, const QDate &onDate, Money excluded, Money used,
             const QDate &dismissed = QDate());

// kart.nday, or 28 when it holds 0.
Money daysPerYear(Db &db, Id kart);

// Rows of one kind: excluded periods by id, vacations latest first.
std::vector<Period> periods(Db &db, Id kart, int typer);
Period period(Db &db, Id id);

struct Totals
{
    Money excluded; // nday2
    Money used;     // nday3
};
Totals totals(Db &db, Id kart);

// Why a period cannot be written: its end before its start, or (a
// vacation) another vacation of the employee covering one of its days;
// empty when it can be written.
QString refusal(Db &db, const Period &p);
// The first other vacation of the employee sharing a day with [d1, d2].
std::optional<Period> overlapping(Db &db, Id kart, Id exceptId, const QDate &d1, const QDate &d2);

// A new empty row of the kind for the employee (id from generator deti).
Id addPeriod(Db &db, Id kart, int typer);
void savePeriod(Db &db, const Period &p);
void deletePeriod(Db &db, Id id);
// "Ok !" of the vacation screen: kart.nday, nday2, nday3.
void saveNumbers(Db &db, Id kart, Money daysPerYear, const Totals &totals);

// "12 от 01.02.2026"; an order date before 01.01.1910 shows as dots.
QString orderText(const QString &nprikaz, const QDate &dprikaz, const QString &dots);
// A date that counts as one: on or after 01.01.1910.
QDate realDate(const QDate &date);

} // namespace vacations
