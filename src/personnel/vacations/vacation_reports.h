#pragma once

#include "common/money.h"
#include "personnel/reports/report_table.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;

// The two vacation reports of the employee tab's "Отчеты" menu, without
// widgets: the balance of every employee (RepOtpusk) and the vacations that
// start inside a period (RepOtp2). Nothing is written; reads throw DbError.
namespace vacation_reports {

struct BalanceRow
{
    QString name; // "фамилия имя отчество"
    QDate hired;  // datstaj
    Money nday;
    Money nday2;
    Money nday3;
    Money remaining; // as the vacation screen counts it on the report's day
};

// Every employee, dismissed ones included, by name.
std::vector<BalanceRow> balances(Db &db, const QDate &today);

struct ListRow
{
    QString name;
    QDate d1;
    QDate d2;
    int days = 0;
    QString nprikaz;
    QDate dprikaz;
    Money summa;
};

// Vacations (typer 2) starting from..to, the name filter on fio2 when given.
std::vector<ListRow> vacationList(Db &db, const QDate &from, const QDate &to, const QString &fio);

// The order as the list's grid shows it ("......" for no date) and as its sheet does (".......").
QString gridOrder(const ListRow &row);
QString sheetOrder(const ListRow &row);

// The sheets' rows from row 5, columns A-F, with borders; template отпуск.xlsx / отпуск2.xlsx.
personnel_reports::Table balanceTable(const std::vector<BalanceRow> &rows);
personnel_reports::Table listTable(const std::vector<ListRow> &rows);

} // namespace vacation_reports
