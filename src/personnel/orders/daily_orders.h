#pragma once

#include "common/id.h"
#include "common/money.h"
#include "personnel/timesheet/period.h"
#include "platform/db.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class XlsxSheet;

// The daily piece-work orders (daysdeln): the list of one day, adding and
// deleting an order, the sheet of the day, the monthly summary per employee
// and division with one column per day, and the carry of each monthly total
// into the piece-work quantity of the timesheet row. Counts are exact
// hundredths; the callers' actions commit.
namespace daily_orders {

struct Filter
{
    Id branch = 0;   // tt.id, 0 = any
    Id division = 0; // pod.id, 0 = any
    QString fio{};
};

// Zapros: the orders of the day in employer, branch, division, name order.
QString listQuery(const QDate &day, const Filter &f);
// The sum of kolvo of the listed rows.
Money total(const DbRows &rows);
// "Иванов Иван Петрович": surname, first name and patronymic of an order row.
QString fullName(const QSqlRecord &r);
// "8", "8.5": the total as the screen shows it.
QString countText(Money value);

inline const QString kNegativeMessage = QStringLiteral("Число заказов не может быть меньше 0");
// Why a count cannot be stored; empty when it can.
QString refusal(Money kolvo);
// Inserts the order (id from deti); a negative count is refused with
// DbError carrying kNegativeMessage. Returns the new id.
Id addOrder(Db &db, Id idkart, Id idpod, const QDate &day, Money kolvo);
void deleteOrder(Db &db, Id id);

// The filter line of both sheets: branch "/" division, then "%fio%" on a
// line of its own when the name filter is given.
QString filterLine(const QString &branch, const QString &division, const QString &fio);
// The day's list from row 5: name and position, employer and place, count;
// the total in the row after the last order.
void writeDaySheet(XlsxSheet &sheet, const DbRows &rows, const QDate &day, const QString &filter);

constexpr int kDays = 31;

// One employee in one division over the month; the names come from the pair's first order.
struct SummaryRow
{
    Id idk = 0;
    Id idp = 0;
    QString fio2, doljnost, nameorg, namett, namep;
    std::array<Money, kDays> kolvo{};

    Money total() const;
};

struct Summary
{
    Period period;
    std::vector<SummaryRow> rows; // in the order of the pairs' first orders
    std::array<Money, kDays> dayTotals{};
    std::array<bool, kDays> hasOrders{}; // a day with an order of 0 counts too

    Money total() const;
};

// The month's (employee, division) pairs with their names, in the summary's
// name order, and their counts per day summed by the server.
QString pairsQuery(const Period &p, const Filter &f);
QString cellsQuery(const Period &p, const Filter &f);
// The summary of the month: one row per pair, each day's count of the pair
// and the day totals; a day with only orders of 0 still has orders.
Summary loadSummary(Db &db, const Period &p, const Filter &f);
// Row 4 the dates, from row 5 one row per pair with the count of each day
// and its total, then the day totals; the columns of days without orders
// (and after the month's end) are removed.
void writeSummarySheet(XlsxSheet &sheet, const Summary &summary, const QString &filter);

struct Carried
{
    int updated = 0; // timesheet rows written
    int created = 0; // rows added for pairs without one
};
// Writes each pair's month total into sdelk of its timesheet rows with
// sdeln = sdelt × sdelk and plus recomputed by the accrual rule, adding a
// row (tvyvod 1) where the pair has none. Refused for a closed month. All
// rows are written in the caller's one action; progress gets 0…100.
Carried carry(Db &db, const Summary &summary, const std::function<void(int)> &progress = {});

inline const QString kCarryQuestion =
    QStringLiteral("Сформировано. Перенести в карточки начислений поле Количество ?");

} // namespace daily_orders
