#include "warehouse/stock/stock_reports.h"

#include "common/id.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "warehouse/stock/batch_stock.h"

#include <QSqlRecord>

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace stock {

namespace {

// Lines count by date (a missing date first), then id.
using LineOrder = std::tuple<qint64, qint64, int>; // day, id, side (gaining first)

qint64 dayOf(const QVariant &date)
{
    const QDate d = date.toDate();
    return d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min();
}

// The one goods item a filter may name, as a condition on the goods id of
// "o" (a batch or a stored balance); the other goods conditions apply when
// the goods are listed in order.
QString goodsCondition(const ListFilter &filter)
{
    return filter.goodsId != 0 ? QStringLiteral(" and o.idtovar=") + sqlId(filter.goodsId) : QString();
}

Money money(const QVariant &value)
{
    return Money::fromVariant(value);
}

QString trimmed(const QVariant &value)
{
    return value.toString().trimmed();
}

// "(1,2,3)" lists of at most 1000 ids, for "in" conditions.
std::vector<QString> idLists(const std::vector<Id> &ids)
{
    std::vector<QString> lists;
    for (size_t from = 0; from < ids.size(); from += 1000) {
        QStringList part;
        for (size_t i = from; i < std::min(ids.size(), from + 1000); ++i)
            part << sqlId(ids[i]);
        lists.push_back(QLatin1Char('(') + part.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return lists;
}

struct GoodsNames
{
    QString nameg;
    QString namet;
    QString edizm;
    QString kod;
    QString kod5;
    Money cenar;
    Money stnds;
};

// Calls fn for the goods in ids, in the reports' order: group name, group,
// goods name, goods.
void forGoodsInOrder(Db &db, const std::unordered_map<Id, bool> &ids, const ListFilter &filter,
                     const std::function<void(Id, const GoodsNames &)> &fn)
{
    // Trimmed by the server: the padded names cost more to convert than to trim.
    db.forEach(
        QStringLiteral("select t.id, trim(g.name), trim(t.name), trim(t.edizm), trim(t.kod), trim(t.kod5), "
                       "t.cenar, t.stnds "
                       "from tovar t, gruppat g, razdel r where t.usl<>1 and t.idgruppa=g.id "
                       "and g.idrazdel=r.id") +
            filter.goodsConditions() + QStringLiteral(" order by g.name2,g.id, t.name2,t.id"),
        [&](const QSqlRecord &r) {
            const Id id = toId(r.value(0));
            if (!ids.count(id))
                return;
            fn(id, {trimmed(r.value(1)), trimmed(r.value(2)), trimmed(r.value(3)), trimmed(r.value(4)),
                    trimmed(r.value(5)), money(r.value(6)), money(r.value(7))});
        });
}

struct PlaceKey
{
    Id idobrt;
    Id idmol;
    Id idsklad;
    bool operator==(const PlaceKey &) const = default;
};

struct PlaceKeyHash
{
    size_t operator()(const PlaceKey &k) const
    {
        const std::hash<Id> h;
        return h(k.idobrt) ^ (h(k.idmol) * 31) ^ (h(k.idsklad) * 1009);
    }
};

struct PlaceSum
{
    LineOrder first{std::numeric_limits<qint64>::max(), 0, 0}; // earliest line
    Money plus;
    Money minus;
};

QString personName(const QSqlRecord &r)
{
    QStringList parts;
    for (int i = 1; i <= 3; ++i) {
        const QString part = trimmed(r.value(i));
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

void fillPlaceNames(Db &db, Id goodsId, std::vector<PlaceRow> &rows)
{
    std::unordered_map<Id, QString> warehouses;
    db.forEach(QStringLiteral("select id, name from sklad"),
               [&](const QSqlRecord &r) { warehouses[toId(r.value(0))] = trimmed(r.value(1)); });
    struct Batch
    {
        Money cena;
        Money stnds;
        QString supplier;
    };
    std::unordered_map<Id, Batch> batches;
    db.forEach(QStringLiteral("select ob.id, ob.cena, ob.stnds, p.name from obrt ob, post p "
                              "where ob.idpost=p.id and ob.idtovar=") +
                   sqlId(goodsId),
               [&](const QSqlRecord &r) {
                   batches[toId(r.value(0))] = {money(r.value(1)), money(r.value(2)), trimmed(r.value(3))};
               });
    std::vector<Id> people;
    for (const PlaceRow &row : rows)
        people.push_back(row.idmol);
    std::unordered_map<Id, QString> names;
    for (const QString &list : idLists(people)) {
        db.forEach(QStringLiteral("select id, fam, im, ot from kart where id in ") + list,
                   [&](const QSqlRecord &r) { names[toId(r.value(0))] = personName(r); });
    }
    for (PlaceRow &row : rows) {
        row.names = warehouses[row.idsklad];
        row.namem = names[row.idmol];
        const Batch &b = batches[row.idobrt];
        row.cenap = b.cena;
        row.stnds = b.stnds;
        row.namep = b.supplier;
    }
}

} // namespace

std::vector<PlaceRow> batchPlaceRows(Db &db, Id goodsId, Id warehouse)
{
    std::unordered_map<PlaceKey, PlaceSum, PlaceKeyHash> sums;
    db.forEach(QStringLiteral("select o2.idobrt, o2.ttype, o2.idsklad, o2.idmol, o2.idsklad2, o2.idmol2, "
                              "sum(o2.kolvo), o2.dat, min(o2.id) "
                              // "+0" keeps the server from scanning all lines: it takes the item's
                              // batches by their index, then each batch's lines by theirs.
                              "from obrt2 o2, obrt ob, post p where ob.idpost=p.id and o2.idobrt=ob.id+0 "
                              "and ob.idtovar=") +
                   sqlId(goodsId) + QStringLiteral(" group by 1, 2, 3, 4, 5, 6, 8"),
               [&](const QSqlRecord &r) {
                   const Id batch = toId(r.value(0));
                   const int kind = r.value(1).toInt();
                   const Money kolvo = money(r.value(6));
                   const qint64 day = dayOf(r.value(7));
                   const qint64 firstId = r.value(8).toLongLong();
                   // Each line meets its gaining place first, then its losing place.
                   PlaceSum &gain = sums[{batch, toId(r.value(3)), toId(r.value(2))}];
                   gain.first = std::min(gain.first, LineOrder{day, firstId, 0});
                   if (kind == Receipt || kind == Transfer)
                       gain.plus += kolvo;
                   PlaceSum &lose = sums[{batch, toId(r.value(5)), toId(r.value(4))}];
                   lose.first = std::min(lose.first, LineOrder{day, firstId, 1});
                   if (kind == WriteOff || kind == Transfer || kind == Sale)
                       lose.minus += kolvo;
               });
    std::vector<std::pair<LineOrder, PlaceRow>> shown;
    for (const auto &[key, sum] : sums) {
        const Money oi = sum.plus - sum.minus;
        if (oi.isZero() || (warehouse != -1 && key.idsklad != warehouse))
            continue;
        PlaceRow row;
        row.idobrt = key.idobrt;
        row.idmol = key.idmol;
        row.idsklad = key.idsklad;
        row.plus = sum.plus;
        row.minus = sum.minus;
        row.oi = oi;
        shown.push_back({sum.first, row});
    }
    std::sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<PlaceRow> rows;
    rows.reserve(shown.size());
    for (auto &entry : shown)
        rows.push_back(std::move(entry.second));
    fillPlaceNames(db, goodsId, rows);
    return rows;
}

namespace {

// Net quantities per goods item and warehouse.
using ItemPlaces = std::unordered_map<Id, std::map<Id, Money>>;

// The net quantity per goods item and warehouse of the lines chosen by
// lineCondition (a condition on obrt2 o2), times sign: each line gains its
// receiving warehouse and loses its issuing one. Summed per batch first, so
// the batch is read once per batch; which goods are shown is decided when the
// goods are listed.
QString lineNets(const QString &lineCondition, const ListFilter &filter, int sign)
{
    const QString gain = sign < 0 ? QStringLiteral("-") : QString();
    const QString loss = sign < 0 ? QString() : QStringLiteral("-");
    return QStringLiteral(
               "select o.idtovar, y.idsklad, y.q from (select o2.idobrt, o2.idsklad, %1sum(o2.kolvo) "
               "as q from obrt2 o2 where %3 and o2.ttype in (1,3) group by 1, 2 union all select "
               "o2.idobrt, o2.idsklad2, %2sum(o2.kolvo) from obrt2 o2 where %3 and o2.ttype in "
               "(2,3,4) group by 1, 2) y, obrt o where o.id=y.idobrt")
               .arg(gain, loss, lineCondition) +
           goodsCondition(filter);
}

// How many lines a condition on obrt2 o2 selects, counted up to limit.
qint64 linesUpTo(Db &db, const QString &condition, qint64 limit)
{
    return db
        .scalar(
            QStringLiteral("select count(*) from (select first %1 1 as x from obrt2 o2 where ").arg(limit) +
            condition + QStringLiteral(")"))
        .toLongLong();
}

// Lines that the stored balances hold but a day's balance does not: those
// dated after the day, and those with no date (never counted on a date).
QString linesAfter(const QDate &date)
{
    return QStringLiteral("(o2.dat>") + sqlDate(date) + QStringLiteral(" or o2.dat is null)");
}

} // namespace

bool balancesFromStoredSide(Db &db, const QDate &date)
{
    // Whichever side of the day holds fewer lines is read: the stored
    // balances less the later lines, or the earlier lines summed.
    constexpr qint64 kEnough = 100000;
    const qint64 after = linesUpTo(db, linesAfter(date), kEnough);
    if (after < kEnough)
        return true;
    const qint64 before = linesUpTo(db, QStringLiteral("o2.dat<=") + sqlDate(date), kEnough);
    return before >= kEnough;
}

std::vector<DateBalanceRow> balancesOnDate(Db &db, const QDate &date, const ListFilter &filter,
                                           BalanceSide side)
{
    ItemPlaces items;
    const bool stored =
        side == BalanceSide::Auto ? balancesFromStoredSide(db, date) : side == BalanceSide::Stored;
    // The stored balances carry their goods, so either side is one grouped
    // statement per item and warehouse; quantities come as whole hundredths.
    const QString places =
        stored ? QStringLiteral("select o.idtovar, o.idsklad, o.oi as q from foi o where o.oi<>0") +
                     goodsCondition(filter) + QStringLiteral(" union all ") +
                     lineNets(linesAfter(date), filter, -1)
               : lineNets(QStringLiteral("o2.dat<=") + sqlDate(date), filter, 1);
    db.forEach(QStringLiteral("select x.idtovar, x.idsklad, cast(sum(x.q)*100 as bigint) from (") + places +
                   QStringLiteral(") x group by 1, 2"),
               [&](const QSqlRecord &r) {
                   items[toId(r.value(0))][toId(r.value(1))] += Money::fromCents(r.value(2).toLongLong());
               });
    std::unordered_map<Id, bool> present;
    for (auto &[id, places] : items) {
        Money total;
        for (const auto &[sklad, quantity] : places)
            total += quantity;
        if (!total.isZero())
            present[id] = true;
    }
    std::vector<DateBalanceRow> rows;
    forGoodsInOrder(db, present, filter, [&](Id id, const GoodsNames &n) {
        DateBalanceRow row;
        row.idtovar = id;
        row.nameg = n.nameg;
        row.namet = n.namet;
        row.edizm = n.edizm;
        row.kodt = n.kod;
        row.kodt5 = n.kod5;
        row.cenar = n.cenar + n.stnds.percentOf(n.cenar);
        row.warehouses = std::move(items[id]);
        std::erase_if(row.warehouses, [](const auto &place) { return place.second.isZero(); });
        for (const auto &[sklad, quantity] : row.warehouses)
            row.itogo += quantity;
        rows.push_back(std::move(row));
    });
    return rows;
}

Movement movementOverPeriod(Db &db, Id warehouse, const QDate &from, const QDate &to,
                            const ListFilter &filter)
{
    const QString w = sqlId(warehouse);
    // Lines of this warehouse: a gain where it receives, a loss where it
    // issues. A transfer within the warehouse (a change of responsible
    // person) moves nothing in or out of it.
    const QString gain = QStringLiteral("o2.idsklad=%1 and o2.ttype in (1,3)").arg(w);
    const QString lose = QStringLiteral("o2.idsklad2=%1 and o2.ttype in (2,3,4)").arg(w);
    const QString inside = QStringLiteral("(o2.ttype=3 and o2.idsklad=o2.idsklad2)");
    const QString period = QStringLiteral("o2.dat between %1 and %2").arg(sqlDate(from), sqlDate(to));
    const QString later = linesAfter(to);
    struct BatchSums
    {
        Money plus;
        Money minus;
        Money later; // net of the lines after the period, or undated
        Money stored;
    };
    std::unordered_map<Id, BatchSums> batches;
    struct Batch
    {
        Id idtovar = 0;
        qint64 day = 0;
        Money cena;
        QString sernum;
        QString model;
    };
    std::unordered_map<Id, Batch> batchInfo;
    const auto readBatch = [&batchInfo](const QSqlRecord &r, int from) {
        batchInfo[toId(r.value(0))] = {toId(r.value(from)), dayOf(r.value(from + 1)),
                                       money(r.value(from + 2)), trimmed(r.value(from + 3)),
                                       trimmed(r.value(from + 4))};
    };
    const QString batchColumns = QStringLiteral(", o.idtovar, o.dat, o.cena, o.sernum, o.model");
    // The warehouse's lines in and after the period, by batch: its gains and
    // its losses apart, each read through its own (warehouse, date) index.
    const QString since = QStringLiteral("(o2.dat>=%1 or o2.dat is null)").arg(sqlDate(from));
    const QString lineSums =
        QStringLiteral(
            "select y.idobrt, sum(y.plus) as plus, sum(y.minus) as minus, sum(y.later) as later "
            "from (select o2.idobrt, case when %3 and not %4 then o2.kolvo else 0 end as plus, "
            "0 as minus, case when %5 then o2.kolvo else 0 end as later from obrt2 o2 where %1 and %6 "
            "union all select o2.idobrt, 0, case when %3 and not %4 then o2.kolvo else 0 end, "
            "case when %5 then -o2.kolvo else 0 end from obrt2 o2 where %2 and %6) y group by 1")
            .arg(gain, lose, period, inside, later, since);
    // Which goods are shown is decided when the goods are listed.
    db.forEach(QStringLiteral("select x.idobrt, x.plus, x.minus, x.later") + batchColumns +
                   QStringLiteral(" from (") + lineSums + QStringLiteral(") x, obrt o where o.id=x.idobrt") +
                   goodsCondition(filter),
               [&](const QSqlRecord &r) {
                   BatchSums &b = batches[toId(r.value(0))];
                   b.plus = money(r.value(1));
                   b.minus = money(r.value(2));
                   b.later = money(r.value(3));
                   readBatch(r, 4);
               });
    // What each batch holds in the warehouse now.
    db.forEach(QStringLiteral("select f.idobrt, f.oi") + batchColumns +
                   QStringLiteral(" from foi f, obrt o where f.oi<>0 and f.idsklad=") + w +
                   QStringLiteral(" and o.id=f.idobrt") + goodsCondition(filter),
               [&](const QSqlRecord &r) {
                   batches[toId(r.value(0))].stored = money(r.value(1));
                   readBatch(r, 2);
               });

    struct ItemSums
    {
        Money ow, plus, minus, oi;
        Money owAmount, plusAmount, minusAmount, oiAmount;
        Id firstBatch = 0;
    };
    std::unordered_map<Id, ItemSums> items;
    for (const auto &[id, b] : batches) {
        const Money oi = b.stored - b.later;
        const Money ow = oi - b.plus + b.minus;
        if (ow.isZero() && b.plus.isZero() && b.minus.isZero() && oi.isZero())
            continue;
        const Batch &info = batchInfo[id];
        ItemSums &item = items[info.idtovar];
        item.ow += ow;
        item.plus += b.plus;
        item.minus += b.minus;
        item.oi += oi;
        // Each batch is valued at its own receipt price.
        item.owAmount += info.cena.times(ow);
        item.plusAmount += info.cena.times(b.plus);
        item.minusAmount += info.cena.times(b.minus);
        item.oiAmount += info.cena.times(oi);
        // The row shows the item's earliest batch here, by receipt date, then id.
        const auto order = std::pair(info.day, id);
        if (item.firstBatch == 0 || order < std::pair(batchInfo[item.firstBatch].day, item.firstBatch))
            item.firstBatch = id;
    }
    std::unordered_map<Id, bool> present;
    for (const auto &[id, s] : items) {
        if (!s.ow.isZero() || !s.plus.isZero() || !s.minus.isZero() || !s.oi.isZero())
            present[id] = true;
    }
    Movement movement;
    forGoodsInOrder(db, present, filter, [&](Id id, const GoodsNames &n) {
        const ItemSums &s = items[id];
        const Batch &b = batchInfo[s.firstBatch];
        MovementRow row;
        row.idt = id;
        row.idos = s.firstBatch;
        row.cena = b.cena;
        row.sernum = b.sernum;
        row.model = b.model;
        row.nameg = n.nameg;
        row.namet = n.namet;
        row.kod = n.kod;
        row.kod5 = n.kod5;
        row.edizm = n.edizm;
        row.ow = s.ow;
        row.plus = s.plus;
        row.minus = s.minus;
        row.oi = s.oi;
        row.owAmount = s.owAmount;
        row.plusAmount = s.plusAmount;
        row.minusAmount = s.minusAmount;
        row.oiAmount = s.oiAmount;
        movement.owSum += s.owAmount;
        movement.plusSum += s.plusAmount;
        movement.minusSum += s.minusAmount;
        movement.oiSum += s.oiAmount;
        movement.rows.push_back(std::move(row));
    });
    return movement;
}

} // namespace stock
