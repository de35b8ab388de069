// Stock answers that must not grow with the history: balances of every item
// in every warehouse on today and on a month ago, the movement of one
// warehouse over a year, and the goods picker's balances over all warehouses.
// Each is checked equal to the full aggregation over the movement lines (run
// once, untimed) and timed against the fastest single statement giving the
// same numbers. Run on databases made by make_bench_db at --scale 1 and 4 to
// see that the cost follows goods × warehouses, not the lines.
// Run: bench_stock_history PATH

#include "bench_support.h"

#include "common/id.h"
#include "common/money.h"
#include "common/sql_literals.h"
#include "warehouse/sales/goods_picker_rows.h"
#include "warehouse/stock/stock_reports.h"

#include <QCoreApplication>
#include <QDate>

#include <map>

namespace {

// A fixed day rather than the clock keeps the dates and results repeatable. "A month ago" is
// 2026-11-11 and the year runs 2025-12-12 to 2026-12-11.
const QDate kToday(2026, 12, 11);

using Quantities = std::map<std::pair<Id, Id>, Money>; // (item, warehouse) → quantity

// Quantities are added with +=, so several statements can accumulate into one map. Column 0 is the
// item, 1 the warehouse and 2 the quantity.
void addRows(Db &db, const QString &sql, Quantities &into)
{
    db.forEach(sql, [&into](const QSqlRecord &r) {
        into[{toId(r.value(0)), toId(r.value(1))}] += Money::fromVariant(r.value(2));
    });
}

// Dropping zero entries makes a place whose lines cancel out compare equal to a place that never
// appears.
Quantities nonZero(const Quantities &q)
{
    Quantities out;
    for (const auto &[key, value] : q)
        if (!value.isZero())
            out[key] = value;
    return out;
}

// Batches of goods (not services) listed in a group of a section.
const QString kGoods = QStringLiteral(" obrt o, tovar t, gruppat g, razdel r where o.idtovar=t.id and "
                                      "t.idgruppa=g.id and g.idrazdel=r.id and t.usl<>1");

// Every line up to the day, summed: what a balance on a date is by definition.
Quantities fullBalances(Db &db, const QDate &date)
{
    // Example: a receipt of 10 into warehouse 1 and a transfer of 3 from 1 to 2 give
    // (item,1)=10−3=7 and (item,2)=3. Type 3 is counted once on each side.
    Quantities q;
    // The comparison o2.dat<=d is inclusive of the day and leaves out lines with a null date.
    const QString d = sqlDate(date);
    addRows(db,
            QStringLiteral("select o.idtovar, o2.idsklad, sum(o2.kolvo) from obrt2 o2,") + kGoods +
                QStringLiteral(" and o2.idobrt=o.id and o2.ttype in (1,3) and o2.dat<=") + d +
                QStringLiteral(" group by 1, 2"),
            q);
    addRows(db,
            QStringLiteral("select o.idtovar, o2.idsklad2, -sum(o2.kolvo) from obrt2 o2,") + kGoods +
                QStringLiteral(" and o2.idobrt=o.id and o2.ttype in (2,3,4) and o2.dat<=") + d +
                QStringLiteral(" group by 1, 2"),
            q);
    return nonZero(q);
}

// One statement: the stored balances (which carry their goods) less the
// lines after the day, summed per item and warehouse, then kept for goods.
QString referenceBalances(const QDate &date)
{
    // Null-dated lines are treated as "after", because the stored balances include them while
    // fullBalances does not. Subtracting them keeps both sides equal.
    const QString after = QStringLiteral("(o2.dat>") + sqlDate(date) + QStringLiteral(" or o2.dat is null)");
    // The signs are reversed from fullBalances: later incoming lines are subtracted from the
    // stored balance and later outgoing ones added back. The goods filter is applied after
    // grouping.
    return QStringLiteral("select y.idtovar, y.idsklad, y.q from (select x.idtovar, x.idsklad, sum(x.q) as q "
                          "from (select f.idtovar, f.idsklad, f.oi as q from foi f where f.oi<>0 "
                          "union all select o.idtovar, o2.idsklad, -o2.kolvo from obrt2 o2, obrt o where "
                          "o.id=o2.idobrt and ") +
           after +
           QStringLiteral(
               " and o2.ttype in (1,3) union all select o.idtovar, o2.idsklad2, o2.kolvo from obrt2 "
               "o2, obrt o where o.id=o2.idobrt and ") +
           after +
           QStringLiteral(" and o2.ttype in (2,3,4)) x group by 1, 2) y, tovar t, gruppat g, razdel r "
                          "where y.idtovar=t.id and t.idgruppa=g.id and g.idrazdel=r.id and t.usl<>1");
}

// Entries are taken as given with no zero filter, so balancesOnDate must itself omit zero places
// to equal full.
Quantities oursBalances(Db &db, const QDate &date)
{
    Quantities q;
    for (const stock::DateBalanceRow &row : stock::balancesOnDate(db, date))
        for (const auto &[sklad, quantity] : row.warehouses)
            q[{Id(row.idtovar), Id(sklad)}] = quantity;
    return q;
}

bool benchBalances(Db &db, const char *name, const QDate &date)
{
    const Quantities full = fullBalances(db, date);
    const Quantities ours = oursBalances(db, date);
    Quantities reference;
    addRows(db, referenceBalances(date), reference);
    // reference can hold zero sums and is filtered first, while ours is compared unfiltered. All
    // three must agree or nothing is timed.
    if (ours != full || nonZero(reference) != full) {
        std::fprintf(stderr, "%s: results differ (%zu, %zu and %zu places)\n", name, ours.size(),
                     nonZero(reference).size(), full.size());
        return false;
    }
    // The stored-or-earlier side is only printed. It does not affect the check.
    std::printf("%s: %zu places, read from the %s side\n", name, full.size(),
                stock::balancesFromStoredSide(db, date) ? "stored" : "earlier lines'");
    report(name, seconds([&] { stock::balancesOnDate(db, date); }),
           seconds([&] { raw(db, referenceBalances(date)); }));
    return true;
}

// Per item: opening, received, issued and closing quantities.
using MovementSums = std::map<Id, std::array<Money, 4>>;

// Opening is every line dated before from. Received and issued count lines in [from, to]
// inclusive. Transfers within the same warehouse count in neither. Null dates fall in no bucket.
MovementSums fullMovement(Db &db, int warehouse, const QDate &from, const QDate &to)
{
    MovementSums m;
    const QString w = QString::number(warehouse);
    db.forEach(
        QStringLiteral("select o.idtovar, "
                       "sum(case when o2.dat<%2 and o2.idsklad=%1 and o2.ttype in (1,3) then o2.kolvo "
                       "else 0 end) - sum(case when o2.dat<%2 and o2.idsklad2=%1 and o2.ttype in "
                       "(2,3,4) then o2.kolvo else 0 end), "
                       "sum(case when o2.dat between %2 and %3 and o2.idsklad=%1 and o2.ttype in (1,3) "
                       "and not (o2.ttype=3 and o2.idsklad2=%1) then o2.kolvo else 0 end), "
                       "sum(case when o2.dat between %2 and %3 and o2.idsklad2=%1 and o2.ttype in "
                       "(2,3,4) and not (o2.ttype=3 and o2.idsklad=%1) then o2.kolvo else 0 end) "
                       "from obrt2 o2,")
                .arg(w, sqlDate(from), sqlDate(to)) +
            kGoods + QStringLiteral(" and o2.idobrt=o.id group by 1"),
        [&m](const QSqlRecord &r) {
            const Money ow = Money::fromVariant(r.value(1)), plus = Money::fromVariant(r.value(2)),
                        minus = Money::fromVariant(r.value(3));
            const Money oi = ow + plus - minus;
            // Items whose four figures are all zero are left out, matching the filter on reference
            // in benchMovement. Example: opening 5, received 4, issued 2 gives closing 7.
            if (!ow.isZero() || !plus.isZero() || !minus.isZero() || !oi.isZero())
                m[toId(r.value(0))] = {ow, plus, minus, oi};
        });
    return m;
}

// Starting from the stored balance of the warehouse, lines after to (or undated) are undone to
// give closing. Lines inside the period supply plus and minus. Example: stored 10 with a later
// receipt of 3 gives closing 7; with 4 received and 2 issued, opening is 7−4+2=5.
QString referenceMovement(int warehouse, const QDate &from, const QDate &to)
{
    const QString w = QString::number(warehouse);
    const QString period = QStringLiteral("o2.dat between %1 and %2").arg(sqlDate(from), sqlDate(to));
    const QString later = QStringLiteral("(o2.dat>%1 or o2.dat is null)").arg(sqlDate(to));
    // An inside transfer's later parts appear in both unions with opposite signs, so they cancel
    // in the closing.
    const QString inside = QStringLiteral("(o2.ttype=3 and o2.idsklad=o2.idsklad2)");
    // Closing = stored − later; opening = closing − received + issued.
    return QStringLiteral(
               "select o.idtovar, sum(x.oi - x.plus + x.minus), sum(x.plus), sum(x.minus), sum(x.oi) from ("
               "select f.idobrt, f.oi, 0 as plus, 0 as minus from foi f where f.idsklad=%1 and f.oi<>0 "
               "union all select o2.idobrt, case when %2 then -o2.kolvo else 0 end, "
               "case when %3 and not %4 then o2.kolvo else 0 end, 0 from obrt2 o2 "
               "where o2.idsklad=%1 and o2.ttype in (1,3) and (o2.dat>=%5 or o2.dat is null) "
               "union all select o2.idobrt, case when %2 then o2.kolvo else 0 end, 0, "
               "case when %3 and not %4 then o2.kolvo else 0 end from obrt2 o2 "
               "where o2.idsklad2=%1 and o2.ttype in (2,3,4) and (o2.dat>=%5 or o2.dat is null)) x,")
               .arg(w, later, period, inside, sqlDate(from)) +
           kGoods + QStringLiteral(" and x.idobrt=o.id group by 1");
}

bool benchMovement(Db &db, int warehouse, const QDate &from, const QDate &to)
{
    const MovementSums full = fullMovement(db, warehouse, from, to);
    MovementSums ours;
    // Rows are taken unfiltered, so movementOverPeriod must omit all-zero items to equal full.
    for (const stock::MovementRow &row : stock::movementOverPeriod(db, warehouse, from, to).rows)
        ours[Id(row.idt)] = {row.ow, row.plus, row.minus, row.oi};
    MovementSums reference;
    db.forEach(referenceMovement(warehouse, from, to), [&reference](const QSqlRecord &r) {
        const std::array<Money, 4> v{Money::fromVariant(r.value(1)), Money::fromVariant(r.value(2)),
                                     Money::fromVariant(r.value(3)), Money::fromVariant(r.value(4))};
        if (!v[0].isZero() || !v[1].isZero() || !v[2].isZero() || !v[3].isZero())
            reference[toId(r.value(0))] = v;
    });
    if (ours != full || reference != full) {
        std::fprintf(stderr, "MOVEMENT_YEAR_ONE_WAREHOUSE: results differ (%zu, %zu and %zu items)\n",
                     ours.size(), reference.size(), full.size());
        return false;
    }
    std::printf("MOVEMENT_YEAR_ONE_WAREHOUSE: %zu items\n", full.size());
    report("MOVEMENT_YEAR_ONE_WAREHOUSE",
           seconds([&] { stock::movementOverPeriod(db, warehouse, from, to); }),
           seconds([&] { raw(db, referenceMovement(warehouse, from, to)); }));
    return true;
}

// This full aggregation ignores dates and warehouses, so a transfer (type 3) nets to zero per item
// and undated lines are included. The reference statement is only timed, never compared.
bool benchPicker(Db &db)
{
    sales::PickerQuery query;
    query.allGroups = true;
    // The picker lists every goods item with its balance: the reference reads
    // the same goods and balances in one statement.
    const QString reference = QStringLiteral(
        "select t.id, t.name, g.name, r.name, t.cenar, t.edizm, t.kod, t.kod5, t.stnds, "
        "(select sum(f.oi) from foi f where f.idtovar=t.id) "
        "from tovar t, gruppat g, razdel r where t.idgruppa=g.id and r.id=g.idrazdel and t.usl<>1 "
        "order by t.name2, t.id");
    std::map<Id, Money> full;
    db.forEach(
        QStringLiteral("select o.idtovar, sum(o2.kolvo * case when o2.ttype in (1,3) then 1 else 0 end) - "
                       "sum(o2.kolvo * case when o2.ttype in (2,3,4) then 1 else 0 end) from obrt2 o2,") +
            kGoods + QStringLiteral(" and o2.idobrt=o.id group by 1"),
        [&full](const QSqlRecord &r) { full[toId(r.value(0))] = Money::fromVariant(r.value(1)); });
    std::map<Id, Money> ours;
    // Zero balances are skipped here and erased from full below, so only items with stock are
    // compared.
    for (const sales::PickerItem &item : sales::pickerItems(db, query))
        if (!item.oi.isZero())
            ours[Id(item.id)] = item.oi;
    for (auto it = full.begin(); it != full.end();)
        it = it->second.isZero() ? full.erase(it) : std::next(it);
    if (ours != full) {
        std::fprintf(stderr, "PICKER_ALL_WAREHOUSES: balances differ (%zu and %zu items)\n", ours.size(),
                     full.size());
        return false;
    }
    report("PICKER_ALL_WAREHOUSES", seconds([&] { sales::pickerItems(db, query); }),
           seconds([&] { raw(db, reference); }));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_stock_history PATH (a database made by make_bench_db)\n");
        return 2;
    }
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), QString::fromLocal8Bit(argv[1]));
        std::printf("lines: %lld\n", db.scalar(QStringLiteral("select count(*) from obrt2")).toLongLong());
        // Each check runs even after an earlier failure because the call comes before "&& same".
        // The exit code is still 1 if any differ.
        bool same = benchBalances(db, "BALANCES_TODAY", kToday);
        same = benchBalances(db, "BALANCES_MONTH_AGO", kToday.addMonths(-1)) && same;
        // Warehouse 1 over 365 days ending on kToday inclusive.
        same = benchMovement(db, 1, kToday.addYears(-1).addDays(1), kToday) && same;
        same = benchPicker(db) && same;
        db.close();
        return same ? 0 : 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
