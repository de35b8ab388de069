#pragma once

#include "common/id.h"
#include "personnel/timesheet/period.h"
#include "personnel/timesheet/timesheet_days.h"
#include "platform/db.h"

#include <QDate>
#include <QPair>
#include <QSqlRecord>
#include <QString>

#include <vector>

// The rows of the monthly timesheet (table tabel): the list with its filters,
// adding, deleting, the fill from contracts and the timesheet card's reading
// and saving. Every write refuses a closed period with its reason and leaves
// the commit to the caller's action.
namespace timesheet {

struct Filter
{
    Id branch = 0;   // tt.id, 0 = any
    Id division = 0; // pod.id, 0 = any
    QString fio{};
    QString divisionName{};
    int output = 0; // "[+] / [-]": 0 all, 1 only shown, 2 only not shown
    int sort = 0;   // 0 "Подразделение/ФИО", 1 "ФИО"
};

// "Иванов.И.П": surname, first and patronymic initials, as lists show a name.
QString shortFio(const QString &fam, const QString &im, const QString &ot);
// Day d of a list row as the grid shows it: the codes, then the hours
// ("8" or "8+2"); first is empty when the day has no code.
QPair<QString, QString> dayText(const QSqlRecord &row, int d);

// ZaprosTab; periodOnly drops every filter but the period (the whole
// timesheet for the control).
QString listQuery(const Period &p, const Filter &f, bool periodOnly = false);

// The row of employee and division in the period, or 0.
Id findRow(Db &db, Id idkart, Id idpod, const Period &p);
struct Added
{
    Id id = 0;
    bool existed = false; // the row was there already; nothing inserted
};
Added addRow(Db &db, Id idkart, Id idpod, const Period &p);
inline const QString kDuplicateMessage = QStringLiteral(
    "Для данного сотрудника с данным подразделением за текущий период уже есть запись в Табеле");
// Refused for a row of a closed period.
void deleteRow(Db &db, Id id);

// "Договор": one row per employee and division that has a contract taken for
// the period and no row yet, in one statement. A contract is taken when it
// started by the period's end and is open-ended, or when it ends in 2000 or
// later and runs into the period; a dismissed employee's are never taken.
// Among several taken contracts of one division the latest gives the
// position and the timesheet flag. Returns the number of rows added.
int fillFromContracts(Db &db, const Period &p);

// The timesheet card's row.
struct Card
{
    Id id = 0;
    Id idkart = 0;
    Id idpod = 0;
    Period period;
    QString fam, im, ot;
    QString place; // employer "/" branch "/" division
    QDate datstaj;
    QString doljn;
    bool tvyvod = true;
    Tariff tariff;
    Days days;
    DayTotals totals;
    Money summa;
    Money summa2;
    Money others; // sdeln + procee + boln + otpusk, kept as they are

    QString fio() const;
    Money plus() const { return summa + summa2 + others; }
};
Card loadCard(Db &db, Id id);
// A card from a row of the list query or the card's own query.
Card cardFromRecord(const QSqlRecord &r);
// Every row of the month as cards, in one query.
std::vector<Card> loadMonth(Db &db, const Period &p);
// FSumma: days, hours, the automatic "Я" and both amounts, each rounded once.
void compute(Card &card);
// Writes what the card shows (computed first); days after the month's length
// are not written, and plus adds the row's other accruals as they stand when
// it is written. Refused for a closed period.
void saveCard(Db &db, Card &card);
// The same for many cards of one month through one prepared statement.
void saveCards(Db &db, std::vector<Card> &cards);

} // namespace timesheet
