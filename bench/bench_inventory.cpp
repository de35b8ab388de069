// The inventory's book lines for the busiest warehouse and the balances by
// warehouse and person over the whole database, each against the fastest of
// a few single raw statements giving the same rows (checked equal first).
// Only reads. Run: bench_inventory PATH

#include "bench_support.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "warehouse/inventory/inventory.h"
#include "warehouse/stock/place_balances.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

namespace {

using Row = std::tuple<qint64, qint64, qint64, qint64>; // keys and quantity in hundredths

// The fastest of the candidate statements, with the rows the first gives.
double fastest(Db &db, const QStringList &candidates, const std::function<Row(const QSqlRecord &)> &rowOf,
               std::set<Row> &rows)
{
    // Rows are taken only from the first candidate. Rows whose quantity is zero are dropped, and
    // because the target is a set, identical rows merge. Every candidate is then timed, the first
    // included.
    db.forEach(candidates.first(), [&](const QSqlRecord &r) {
        const Row row = rowOf(r);
        if (std::get<3>(row) != 0)
            rows.insert(row);
    });
    // Starts above any real timing, so the first candidate's time always replaces it.
    double best = 1e9;
    for (const QString &sql : candidates)
        best = std::min(best, seconds([&] { raw(db, sql); }));
    return best;
}

// Returns 0 when our lines match the reference and 1 otherwise.
int benchBookLines(Db &db, const QDate &date)
{
    // Counts each line once under idsklad and once under idsklad2, skipping 0. The warehouse with
    // the largest count wins.
    const QSqlRecord busiest =
        db.query(QStringLiteral("select first 1 x.s, count(*) from (select idsklad as s from obrt2 "
                                "union all select idsklad2 from obrt2) x where x.s<>0 "
                                "group by 1 order by 2 desc"))
            .first();
    const Id w = toId(busiest.value(0));
    std::fprintf(stderr, "busiest warehouse %lld: %lld lines\n", w, busiest.value(1).toLongLong());
    std::vector<inventory::BookLine> ours;
    const double oursTime = seconds([&] { ours = inventory::bookLines(db, w, 0, date); });
    std::set<Row> mine;
    for (const inventory::BookLine &l : ours)
        mine.insert({l.idt, l.cena.cents(), l.ids, l.kolvo.cents()});

    const QString W = sqlId(w);
    const QString d = sqlDate(date);
    // The balance is what came in minus what went out. A line adds when the warehouse is idsklad
    // with ttype 1 or 3, and subtracts when it is idsklad2 with ttype 2, 3 or 4. For example, 5 in
    // with ttype 1 and 2 out with ttype 4 give 3.
    const QString sums =
        QStringLiteral("sum(case when o2.idsklad=%1 and o2.ttype in (1,3) then o2.kolvo else 0 end) - "
                       "sum(case when o2.idsklad2=%1 and o2.ttype in (2,3,4) then o2.kolvo else 0 end)")
            .arg(W);
    // The first candidate joins every line before grouping. The second sums per batch first and
    // then joins. Both drop goods with usl = 1.
    const QStringList candidates{
        QStringLiteral("select o.idtovar, o.cena, min(o.id), ") + sums +
            QStringLiteral(" from obrt2 o2, obrt o, tovar t, gruppat g, post p where o2.idobrt=o.id and "
                           "o.idtovar=t.id and t.idgruppa=g.id and o.idpost=p.id and t.usl<>1 and "
                           "(o2.idsklad=%1 or o2.idsklad2=%1) and o2.dat<=%2 group by o.idtovar, o.cena")
                .arg(W, d),
        QStringLiteral("select o.idtovar, o.cena, min(o.id), sum(x.k) from (select o2.idobrt, ") + sums +
            QStringLiteral(
                " as k from obrt2 o2 where (o2.idsklad=%1 or o2.idsklad2=%1) and o2.dat<=%2 "
                "group by o2.idobrt) x, obrt o, tovar t, gruppat g, post p where o.id=x.idobrt and "
                "o.idtovar=t.id and t.idgruppa=g.id and o.idpost=p.id and t.usl<>1 "
                "group by o.idtovar, o.cena")
                .arg(W, d),
    };
    std::set<Row> reference;
    const double referenceTime = fastest(
        db, candidates,
        [](const QSqlRecord &r) {
            return Row{toId(r.value(0)), Money::fromVariant(r.value(1)).cents(), toId(r.value(2)),
                       Money::fromVariant(r.value(3)).cents()};
        },
        reference);
    // The two sets are compared as sets, so row order does not matter.
    if (reference != mine) {
        std::fprintf(stderr, "book lines differ: ours %zu, reference %zu\n", mine.size(), reference.size());
        return 1;
    }
    std::fprintf(stderr, "book lines: %zu\n", mine.size());
    report("inventory book lines, busiest warehouse", oursTime, referenceTime);
    return 0;
}

int benchPlaceBalances(Db &db, const QDate &date)
{
    // Only the date is set; every other filter field keeps its default.
    stock::PlaceBalanceFilter filter;
    filter.date = date;
    stock::PlaceBalances ours;
    const double oursTime = seconds([&] { ours = stock::placeBalances(db, filter); });
    std::set<Row> mine;
    for (const stock::PlaceBalanceRow &r : ours.rows)
        mine.insert({r.idobrt, r.idsklad, r.idmol, r.kolvo.cents()});

    const QString d = sqlDate(date);
    // This tail is shared by both candidates. It joins the goods tables and groups by batch,
    // warehouse and person.
    const QString goods = QStringLiteral(
        ", obrt o, tovar t, gruppat g, post p where o.id=x.idobrt and o.idtovar=t.id and t.idgruppa=g.id and "
        "o.idpost=p.id and t.usl<>1 group by 1, 2, 3");
    // Incoming lines count under idsklad and idmol. Outgoing lines count negated under idsklad2
    // and idmol2. The second candidate sums each branch before the union.
    const QStringList candidates{
        QStringLiteral("select x.idobrt, x.sk, x.mol, sum(x.k) from (select o2.idobrt, o2.idsklad as sk, "
                       "o2.idmol as mol, o2.kolvo as k from obrt2 o2 where o2.ttype in (1,3) and o2.dat<=%1 "
                       "union all select o2.idobrt, o2.idsklad2, o2.idmol2, -o2.kolvo from obrt2 o2 "
                       "where o2.ttype in (2,3,4) and o2.dat<=%1) x")
                .arg(d) +
            goods,
        QStringLiteral(
            "select x.idobrt, x.sk, x.mol, sum(x.k) from (select o2.idobrt, o2.idsklad as sk, "
            "o2.idmol as mol, sum(o2.kolvo) as k from obrt2 o2 where o2.ttype in (1,3) and "
            "o2.dat<=%1 group by 1, 2, 3 union all select o2.idobrt, o2.idsklad2, o2.idmol2, "
            "-sum(o2.kolvo) from obrt2 o2 where o2.ttype in (2,3,4) and o2.dat<=%1 group by 1, 2, 3) x")
                .arg(d) +
            goods,
    };
    std::set<Row> reference;
    const double referenceTime = fastest(
        db, candidates,
        [](const QSqlRecord &r) {
            return Row{toId(r.value(0)), toId(r.value(1)), toId(r.value(2)),
                       Money::fromVariant(r.value(3)).cents()};
        },
        reference);
    if (reference != mine) {
        std::fprintf(stderr, "places differ: ours %zu, reference %zu\n", mine.size(), reference.size());
        return 1;
    }
    std::fprintf(stderr, "places: %zu, total %s\n", mine.size(), qPrintable(ours.total.toString()));
    report("balances by warehouse and person, whole database", oursTime, referenceTime);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exits with status 2 when the path is missing or does not exist.
    if (argc < 2 || !QFileInfo::exists(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: bench_inventory PATH\n");
        return 2;
    }
    Db db;
    // Opens the given database directly, without copying it, because this benchmark only reads.
    db.open(QStringLiteral("127.0.0.1"), QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    // The latest line date, so every line up to it is counted.
    const QDate date = db.scalar(QStringLiteral("select max(dat) from obrt2")).toDate();
    // The bitwise | runs both benchmarks even if the first fails, and gives status 1 if either one
    // differs.
    const int status = benchBookLines(db, date) | benchPlaceBalances(db, date);
    db.close();
    return status;
}
