#pragma once

#include "common/id.h"
#include "common/money.h"
#include "personnel/timesheet/period.h"
#include "personnel/timesheet/timesheet_days.h"
#include "platform/db.h"

#include <QDate>
#include <QString>

// The money side of the timesheet rows: the accrual list with its filters and
// totals, and the accrual card's amounts. Amounts are exact; each product is
// rounded once and every total is a sum of row values.
namespace accruals {

struct Filter
{
    Id branch = 0;
    Id division = 0;
    int kontur = 0;  // 0 all, 1 "Контур есть", 2 "Контур нет"
    int vysluga = 0; // 0 all, 1 used, 2 not used
    QString fio{};
    QString divisionName{};
};

// ZaprosNac: division order, or byEmployee for the FIO order (−9999).
QString listQuery(const Period &p, const Filter &f, bool byEmployee = false);

// The fields above the money columns (FPSumma); all zero for no rows.
struct Totals
{
    Money summa;
    Money summa2;
    Money sdeln;
    Money procee;
    Money boln;
    Money otpusk;
    Money accrued; // the six above
    Hours itogo;
};
Totals totals(const DbRows &rows);

// Amounts as the lists show them: thousands grouped by the locale, two
// decimals ("28 660,71"); blank for zero when asked.
QString amountText(Money value, bool blankZero = true);

// "3 лет, 2 мес" from the hiring date to the date; empty without a hiring date.
QString serviceText(const QDate &datstaj, const QDate &on);

// The amounts of one row (Rascet): sdeln = sdelt × sdelk rounded once;
// plus and minus are sums.
struct Amounts
{
    Money summa, summa2, sdelt, sdelk, sdeln, procee, boln, otpusk, plus;
    Money avans, gsm, tekvyp, nalog, minus;

    void recompute();
    Money toPay() const { return plus - minus; }
};

struct Card
{
    Id id = 0;
    Id idkart = 0;
    Id idpod = 0;
    Period period;
    Money dayotr;
    Hours itogo;
    timesheet::Tariff tariff;
    Amounts amounts;
};
Card loadCard(Db &db, Id id);
// Writes the card's amounts (recomputed first); summa and summa2 belong to
// the timesheet and are not written: plus takes them as the row holds them
// when it is written. Refused for a closed period.
void saveCard(Db &db, Card &card);

inline const QString kDuplicateMessage = QStringLiteral(
    "Для данного сотрудника с данным подразделением за текущий период уже есть запись в Начислении");

} // namespace accruals
