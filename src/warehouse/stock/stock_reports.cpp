#include "warehouse/stock/stock_reports.h"

#include "common/sql_literals.h"
#include "platform/db.h"
#include "warehouse/stock/batch_stock.h"

#include <QSqlRecord>

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace stock {

namespace {

// Orders lines by date, then id, in one number: the day (a missing date
// first) times 10^13 plus the id.
const QString kLineOrder = QStringLiteral(
    "datediff(day from date '0001-01-01' to coalesce(o2.dat, date '0001-01-01')) * 10000000000000 + o2.id");
constexpr qint64 kIdsPerDay = 10000000000000LL;

// The batches of goods (services excluded) that the stock reports read,
// joined to x: their lines summed per batch first, so the joins run once per
// batch instead of once per line.
QString goodsBatches(const QString &lineSums)
{
    return QStringLiteral(" from (") + lineSums +
           QStringLiteral(") x, post p, obrt o, tovar t, gruppat g, razdel r "
                          "where o.id=x.idobrt and t.usl<>1 and g.idrazdel=r.id and o.idpost=p.id "
                          "and o.idtovar=t.id and t.idgruppa=g.id");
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
    db.forEach(QStringLiteral("select t.id, g.name, t.name, t.edizm, t.kod, t.kod5, t.cenar, t.stnds "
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
    std::pair<qint64, int> first{std::numeric_limits<qint64>::max(), 0}; // earliest line, then side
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
    db.forEach(
        QStringLiteral("select o2.idobrt, o2.ttype, o2.idsklad, o2.idmol, o2.idsklad2, o2.idmol2, "
                       "sum(o2.kolvo), min(") +
            kLineOrder +
            // "+0" keeps the server from scanning all lines: it takes the item's
            // batches by their index, then each batch's lines by theirs.
            QStringLiteral(") from obrt2 o2, obrt ob, post p where ob.idpost=p.id and o2.idobrt=ob.id+0 "
                           "and ob.idtovar=") +
            sqlId(goodsId) + QStringLiteral(" group by 1, 2, 3, 4, 5, 6"),
        [&](const QSqlRecord &r) {
            const Id batch = toId(r.value(0));
            const int kind = r.value(1).toInt();
            const Money kolvo = money(r.value(6));
            const qint64 first = r.value(7).toLongLong();
            // Each line meets its gaining place first, then its losing place.
            PlaceSum &gain = sums[{batch, toId(r.value(3)), toId(r.value(2))}];
            gain.first = std::min(gain.first, {first, 0});
            if (kind == Receipt || kind == Transfer)
                gain.plus += kolvo;
            PlaceSum &lose = sums[{batch, toId(r.value(5)), toId(r.value(4))}];
            lose.first = std::min(lose.first, {first, 1});
            if (kind == WriteOff || kind == Transfer || kind == Sale)
                lose.minus += kolvo;
        });
    std::vector<std::pair<std::pair<qint64, int>, PlaceRow>> shown;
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

std::vector<DateBalanceRow> balancesOnDate(Db &db, const QDate &date, const ListFilter &filter)
{
    std::unordered_map<Id, std::map<Id, Money>> items;
    db.forEach(QStringLiteral("select o.idtovar, x.ttype, x.idsklad, x.idsklad2, sum(x.kolvo)") +
                   goodsBatches(QStringLiteral("select idobrt, ttype, idsklad, idsklad2, sum(kolvo) as kolvo "
                                               "from obrt2 where dat<=") +
                                sqlDate(date) + QStringLiteral(" group by 1, 2, 3, 4")) +
                   filter.goodsConditions() + QStringLiteral(" group by 1, 2, 3, 4"),
               [&](const QSqlRecord &r) {
                   const int kind = r.value(1).toInt();
                   const Money kolvo = money(r.value(4));
                   std::map<Id, Money> &places = items[toId(r.value(0))];
                   if (kind == Receipt || kind == Transfer)
                       places[toId(r.value(2))] += kolvo;
                   if (kind == WriteOff || kind == Transfer || kind == Sale)
                       places[toId(r.value(3))] -= kolvo;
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
        for (const auto &[sklad, quantity] : items[id]) {
            if (quantity.isZero())
                continue;
            row.warehouses[sklad] = quantity;
            row.itogo += quantity;
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

Movement movementOverPeriod(Db &db, Id warehouse, const QDate &from, const QDate &to,
                            const ListFilter &filter)
{
    const QString w = sqlId(warehouse);
    const QString start = sqlDate(from);
    const QString end = sqlDate(to);
    struct Sums
    {
        Money ow;
        Money plus;
        Money minus;
        qint64 first = 0;
    };
    std::unordered_map<Id, Sums> items;
    const QString gain = QStringLiteral("o2.idsklad=%1 and o2.ttype in (1,3)").arg(w);
    const QString lose = QStringLiteral("o2.idsklad2=%1 and o2.ttype in (2,3,4)").arg(w);
    const QString lineSums =
        QStringLiteral("select o2.idobrt, "
                       "sum(case when %1 and o2.dat<%3 then o2.kolvo else 0 end) - "
                       "sum(case when %2 and o2.dat<%3 then o2.kolvo else 0 end) as ow, "
                       "sum(case when %1 and o2.dat between %3 and %4 then o2.kolvo else 0 end) "
                       "as plus, "
                       "sum(case when %2 and o2.dat between %3 and %4 then o2.kolvo else 0 end) "
                       "as minus, min(")
            .arg(gain, lose, start, end) +
        kLineOrder + QStringLiteral(") as first from obrt2 o2 group by 1");
    db.forEach(
        QStringLiteral("select o.idtovar, sum(x.ow), sum(x.plus), sum(x.minus), min(x.first)") +
            goodsBatches(lineSums) + filter.goodsConditions() + QStringLiteral(" group by 1"),
        [&](const QSqlRecord &r) {
            const Sums s{money(r.value(1)), money(r.value(2)), money(r.value(3)), r.value(4).toLongLong()};
            if (!s.ow.isZero() || !s.plus.isZero() || !s.minus.isZero())
                items[toId(r.value(0))] = s;
        });
    // The price of each item is its earliest line's batch price.
    std::vector<Id> firstLines;
    for (const auto &[id, s] : items)
        firstLines.push_back(Id(s.first % kIdsPerDay));
    struct Batch
    {
        Id id;
        Money cena;
        QString sernum;
        QString model;
    };
    std::unordered_map<Id, Batch> batchOfLine;
    for (const QString &list : idLists(firstLines)) {
        db.forEach(QStringLiteral("select o2.id, ob.id, ob.cena, ob.sernum, ob.model from obrt2 o2, obrt ob "
                                  "where o2.idobrt=ob.id and o2.id in ") +
                       list,
                   [&](const QSqlRecord &r) {
                       batchOfLine[toId(r.value(0))] = {toId(r.value(1)), money(r.value(2)),
                                                        trimmed(r.value(3)), trimmed(r.value(4))};
                   });
    }
    std::unordered_map<Id, bool> present;
    for (const auto &[id, s] : items)
        present[id] = true;
    Movement movement;
    forGoodsInOrder(db, present, filter, [&](Id id, const GoodsNames &n) {
        const Sums &s = items[id];
        const Batch &b = batchOfLine[Id(s.first % kIdsPerDay)];
        MovementRow row;
        row.idt = id;
        row.idos = b.id;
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
        row.oi = s.ow + s.plus - s.minus;
        movement.owSum += row.cena.times(row.ow);
        movement.plusSum += row.cena.times(row.plus);
        movement.minusSum += row.cena.times(row.minus);
        movement.oiSum += row.cena.times(row.oi);
        movement.rows.push_back(std::move(row));
    });
    return movement;
}

} // namespace stock
