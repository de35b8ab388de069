/*
 * Builds the SQL and the spreadsheets of daily piece-work orders. listQuery feeds the day's list,
 * which writeDaySheet lays out. loadSummary runs pairsQuery for one row per employee and division,
 * then cellsQuery for the server-summed counts per day, and places each cell by pair and day
 * index. writeSummarySheet writes that summary and drops empty day columns, and carry writes each
 * pair's month total into the timesheet rows. Every query adds the same filter conditions, so the
 * list, the summary and the carry see the same orders.
 */
#include "personnel/orders/daily_orders.h"

#include "common/dates.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "personnel/accruals/accruals.h"
#include "personnel/timesheet/timesheet_rows.h"
#include "platform/xlsx.h"

#include <QHash>

namespace daily_orders {

namespace {

// The shared from/where tail joins orders to employee, division, branch and employer; the select
// list written before it must end with a comma.
const QString kFrom =
    QStringLiteral(" tt.name as namett, p.name as namep, o.name as nameorg from kart k, pod p, daysdeln d,"
                   " tt tt, org o where d.idkart=k.id and d.idpod=p.id and o.id=tt.idorg and  p.idtt=tt.id");

// Rows 2 to 4 hold the period, the filter line and the dates, so data starts at row 5.
constexpr int kFirstRow = 5;
constexpr int kFirstDayColumn = 3;
// Day d (0-based) goes to column 3 + d, so day 31 lands in column 33 and the total in column 34.
constexpr int kTotalColumn = kFirstDayColumn + kDays; // AH

QString filterConditions(const Filter &f)
{
    QString sql;
    // An id of 0 or below adds no condition; branch and division can both apply at once.
    if (f.division > 0)
        sql += QStringLiteral(" and p.id=") + sqlId(f.division);
    if (f.branch > 0)
        sql += QStringLiteral(" and tt.id=") + sqlId(f.branch);
    return sql;
}

QString fioCondition(const Filter &f)
{
    // A blank or whitespace-only name adds no condition; otherwise k.fio2 must contain the text,
    // through sqlContains.
    if (f.fio.trimmed().isEmpty())
        return {};
    return QStringLiteral(" and ") + sqlContains(QStringLiteral("k.fio2"), f.fio);
}

QString placeText(const QString &nameorg, const QString &namett, const QString &namep)
{
    // The employer goes on the first line and "branch/division" on the second, each part trimmed.
    return nameorg.trimmed() + QLatin1Char('\n') + namett.trimmed() + QLatin1Char('/') + namep.trimmed();
}

void writeTitle(XlsxSheet &sheet, const QString &period, const QString &filter)
{
    sheet.setValue(2, 1, QStringLiteral("за ") + period);
    sheet.setValue(3, 1, filter);
}

} // namespace

QString listQuery(const QDate &day, const Filter &f)
{
    // Equality on d.dat limits the list to one day; d.id last fixes the order among one employee's
    // orders in the same division.
    return QStringLiteral("select k.fio2, k.fam,k.im,k.ot,k.birthday,k.doljnost, d.*,") + kFrom +
           filterConditions(f) + QStringLiteral(" and d.dat=") + sqlDate(day) + fioCondition(f) +
           QStringLiteral(" order by d.dat, o.id, tt.id, p.id, k.fio2, d.id");
}

QString fullName(const QSqlRecord &r)
{
    QStringList parts;
    // Empty name parts are skipped, so a missing patronymic leaves no trailing space.
    for (const char *field : {"fam", "im", "ot"})
        if (const QString part = fields::text(r, field); !part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

Money total(const DbRows &rows)
{
    Money sum;
    for (const QSqlRecord &r : rows)
        sum += fields::amount(r, "kolvo");
    return sum;
}

QString countText(Money value)
{
    return value.shortText();
}

QString refusal(Money kolvo)
{
    // Zero is allowed; only a negative count is refused.
    return kolvo.isNegative() ? kNegativeMessage : QString();
}

Id addOrder(Db &db, Id idkart, Id idpod, const QDate &day, Money kolvo)
{
    // The check repeats here so that no caller can store a negative count; the DbError lets the
    // caller's action report it.
    if (const QString why = refusal(kolvo); !why.isEmpty())
        throw DbError(why);
    const Id id = db.newId(QStringLiteral("deti"));
    db.exec(QStringLiteral("insert into daysdeln (id,idkart,idpod,dat,kolvo) values (%1,%2,%3,%4,%5)")
                .arg(sqlId(id), sqlId(idkart), sqlId(idpod), sqlDate(day), sqlNum(kolvo)));
    return id;
}

void deleteOrder(Db &db, Id id)
{
    db.exec(QStringLiteral("delete from daysdeln where id=") + sqlId(id));
}

QString filterLine(const QString &branch, const QString &division, const QString &fio)
{
    QString line = branch.trimmed() + QLatin1Char('/') + division.trimmed();
    // Example: (" Shop ", "Hall", " Ivan ") gives "Shop/Hall" and then "%Ivan%" on a second line.
    if (!fio.trimmed().isEmpty())
        line += QStringLiteral("\n%") + fio.trimmed() + QLatin1Char('%');
    return line;
}

void writeDaySheet(XlsxSheet &sheet, const DbRows &rows, const QDate &day, const QString &filter)
{
    writeTitle(sheet, day.toString(QStringLiteral("dd.MM.yyyy")), filter);
    // Only the name, place and count columns belong to the day's list.
    sheet.deleteColumns(kFirstDayColumn + 1, kTotalColumn - kFirstDayColumn);
    int row = kFirstRow;
    for (const QSqlRecord &r : rows) {
        sheet.setValue(row, 1, fullName(r) + QLatin1Char('\n') + fields::text(r, "doljnost"));
        sheet.setValue(
            row, 2,
            placeText(fields::text(r, "nameorg"), fields::text(r, "namett"), fields::text(r, "namep")));
        sheet.setValue(row, 3, fields::amount(r, "kolvo").toDouble());
        ++row;
    }
    // Borders are drawn only when at least one order was written; with none, the total 0 lands in
    // row 5.
    if (row > kFirstRow)
        sheet.setBorders({kFirstRow, 1, row - 1, 3});
    // The total goes in the row after the last order, in the count column.
    sheet.setValue(row, 3, total(rows).toDouble());
}

Money SummaryRow::total() const
{
    Money sum;
    for (const Money &m : kolvo)
        sum += m;
    return sum;
}

Money Summary::total() const
{
    Money sum;
    for (const Money &m : dayTotals)
        sum += m;
    return sum;
}

namespace {

QString monthCondition(const Period &p)
{
    return QStringLiteral(" and d.dat>=") + sqlDate(p.first()) + QStringLiteral(" and d.dat<=") +
           sqlDate(p.last());
}

} // namespace

QString pairsQuery(const Period &p, const Filter &f)
{
    return QStringLiteral("select k.id as idk, p.id as idp, k.fio2, k.doljnost, tt.name as namett,"
                          " p.name as namep, o.name as nameorg from kart k, pod p,"
                          " (select distinct d.idkart, d.idpod from daysdeln d where d.dat>=") +
           sqlDate(p.first()) + QStringLiteral(" and d.dat<=") + sqlDate(p.last()) +
           QStringLiteral(") d, tt tt, org o where d.idkart=k.id and d.idpod=p.id and o.id=tt.idorg and "
                          "p.idtt=tt.id") +
           filterConditions(f) + fioCondition(f) +
           QStringLiteral(" order by k.fio2, k.doljnost, namett, namep, nameorg, k.id, p.id");
}

QString cellsQuery(const Period &p, const Filter &f)
{
    return QStringLiteral("select d.idkart as idk, d.idpod as idp, extract(day from d.dat) as dd,"
                          " sum(d.kolvo) as kolvo from kart k, pod p, daysdeln d, tt tt, org o"
                          " where d.idkart=k.id and d.idpod=p.id and o.id=tt.idorg and p.idtt=tt.id") +
           filterConditions(f) + monthCondition(p) + fioCondition(f) +
           QStringLiteral(" group by d.idkart, d.idpod, extract(day from d.dat)");
}

Summary loadSummary(Db &db, const Period &p, const Filter &f)
{
    Summary s;
    s.period = p;
    QHash<QPair<Id, Id>, std::size_t> index;
    for (const QSqlRecord &r : db.query(pairsQuery(p, f))) {
        SummaryRow row;
        row.idk = fields::id(r, "idk");
        row.idp = fields::id(r, "idp");
        row.fio2 = fields::text(r, "fio2");
        row.doljnost = fields::text(r, "doljnost");
        row.nameorg = fields::text(r, "nameorg");
        row.namett = fields::text(r, "namett");
        row.namep = fields::text(r, "namep");
        // The subquery yields each (employee, division) pair once, and index records where that
        // pair's row sits in s.rows.
        index.insert({row.idk, row.idp}, s.rows.size());
        s.rows.push_back(row);
    }
    db.forEach(cellsQuery(p, f), [&](const QSqlRecord &r) {
        const auto it = index.constFind({fields::id(r, "idk"), fields::id(r, "idp")});
        // extract(day) is 1-based, so day 1 maps to index 0. A cell for an unknown pair or outside
        // 0..30 is skipped.
        const int d = r.value(QStringLiteral("dd")).toInt() - 1;
        if (it == index.constEnd() || d < 0 || d >= kDays)
            return;
        const Money kolvo = fields::amount(r, "kolvo");
        s.rows[*it].kolvo[d] += kolvo;
        s.dayTotals[d] += kolvo;
        // The day is marked even when its sum is 0, so its column survives in the sheet.
        s.hasOrders[d] = true;
    });
    return s;
}

void writeSummarySheet(XlsxSheet &sheet, const Summary &summary, const QString &filter)
{
    const Period &p = summary.period;
    writeTitle(sheet, MonthName(p.month) + QLatin1Char(' ') + QString::number(p.year), filter);
    // Dates are written only up to the month's length, for example 28 columns for February 2023.
    for (int d = 1; d <= p.days(); ++d)
        sheet.setValue(4, d + kFirstDayColumn - 1,
                       QDate(p.year, p.month, d).toString(QStringLiteral("dd.MM.yy")));
    int row = kFirstRow;
    for (const SummaryRow &r : summary.rows) {
        sheet.setValue(row, 1, r.fio2 + QLatin1Char('\n') + r.doljnost);
        sheet.setValue(row, 2, placeText(r.nameorg, r.namett, r.namep));
        // Zero counts are left blank rather than written as 0.
        for (int d = 0; d < kDays; ++d)
            if (!r.kolvo[d].isZero())
                sheet.setValue(row, kFirstDayColumn + d, r.kolvo[d].toDouble());
        sheet.setValue(row, kTotalColumn, r.total().toDouble());
        ++row;
    }
    if (row > kFirstRow)
        sheet.setBorders({kFirstRow, 1, row - 1, kTotalColumn});
    // The day totals go in the row after the last pair, under their day columns.
    for (int d = 0; d < kDays; ++d)
        sheet.setValue(row, kFirstDayColumn + d, summary.dayTotals[d].toDouble());
    // The grand total adds up the day totals, so it equals the sum of the pairs' total column.
    sheet.setValue(row, kTotalColumn, summary.total().toDouble());
    // Right to left, so the columns still to be judged keep their place.
    for (int d = kDays; d >= 1; --d)
        if (d > p.days() || !summary.hasOrders[d - 1])
            sheet.deleteColumns(kFirstDayColumn + d - 1);
}

namespace {

// The accrual columns of a locked timesheet row.
accruals::Amounts amountsOf(const QSqlRecord &r)
{
    // Only the columns read by carry's select are filled; every other amount keeps its default.
    accruals::Amounts a;
    a.summa = fields::amount(r, "summa");
    a.summa2 = fields::amount(r, "summa2");
    a.sdelt = fields::amount(r, "sdelt");
    a.sdelk = fields::amount(r, "sdelk");
    a.procee = fields::amount(r, "procee");
    a.boln = fields::amount(r, "boln");
    a.otpusk = fields::amount(r, "otpusk");
    a.avans = fields::amount(r, "avans");
    a.gsm = fields::amount(r, "gsm");
    a.tekvyp = fields::amount(r, "tekvyp");
    a.nalog = fields::amount(r, "nalog");
    return a;
}

} // namespace

Carried carry(Db &db, const Summary &summary, const std::function<void(int)> &progress)
{
    const Period &p = summary.period;
    // A closed month throws before anything is read or written.
    period::refuseIfClosed(db, p);
    // The month's rows are read once; the transaction's snapshot makes each
    // update below refuse a row another desk has saved since.
    QMultiHash<QPair<Id, Id>, QSqlRecord> month;
    db.forEach(
        QStringLiteral("select id, idkart, idpod, summa, summa2, sdelt, sdelk, procee, boln, otpusk, avans,"
                       " gsm, tekvyp, nalog from tabel where mes=%1 and god=%2")
            .arg(p.month)
            .arg(p.year),
        [&](const QSqlRecord &r) {
            // This is a multi-hash because one pair may have several timesheet rows; each of them
            // later receives the same month total.
            month.insert({fields::id(r, "idkart"), fields::id(r, "idpod")}, r);
        });
    // The update is prepared once and bound again for each row.
    DbStatement update = db.prepare(QStringLiteral("update tabel set sdelk=?, sdeln=?, plus=? where id=?"));
    // a is taken by value, so each call recomputes on its own copy.
    const auto write = [&](Id id, accruals::Amounts a, Money quantity) {
        // The accrual card's own rule: sdeln = sdelt × sdelk, plus the sum of the accruals.
        a.sdelk = quantity;
        // recompute derives sdeln and plus from the amounts once sdelk is replaced by the
        // quantity.
        a.recompute();
        update.bind(0, a.sdelk.toString());
        update.bind(1, a.sdeln.toString());
        update.bind(2, a.plus.toString());
        update.bind(3, qlonglong(id));
        update.exec();
    };
    Carried done;
    int walked = 0;
    for (const SummaryRow &r : summary.rows) {
        const QList<QSqlRecord> rows = month.values({r.idk, r.idp});
        // A pair with no timesheet row gets one from timesheet::addRow, written with all-zero
        // amounts plus the total. It counts as both created and updated.
        if (rows.isEmpty()) {
            write(timesheet::addRow(db, r.idk, r.idp, p).id, {}, r.total());
            ++done.created;
            ++done.updated;
        }
        // An existing row keeps its other amounts; only sdelk, sdeln and plus change.
        for (const QSqlRecord &row : rows) {
            write(fields::id(row, "id"), amountsOf(row), r.total());
            ++done.updated;
        }
        ++walked;
        // Example: with 4 pairs, progress gets 75 after the third. With no pairs the loop never
        // runs, so there is no division by zero.
        if (progress)
            progress(walked * 100 / int(summary.rows.size()));
    }
    return done;
}

} // namespace daily_orders
