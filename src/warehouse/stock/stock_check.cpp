/*
 * Compares each batch's stored stock with the balance its movement lines give. The stored side is
 * the obrt totals and the per-warehouse foi rows, and the computed side comes from
 * balanceFromLines. readStored loads every stored batch into a map, and forEachComputed streams
 * grouped line sums ordered by batch, handing over one computed balance per batch. compareAll
 * turns mismatches into BatchDifference entries and, when repairing, passes each one to a
 * BalanceWriter. run wraps all of this in one savepoint: it commits only for a repair and rolls
 * back after a plain check or on a DbError. checkStock then reads the negative foi balances.
 */
#include "warehouse/stock/stock_check.h"

#include "platform/db.h"
#include "warehouse/stock/batch_stock.h"

#include <QSqlRecord>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace stock {

namespace {

Money money(const QVariant &value)
{
    return Money::fromVariant(value);
}

// One batch as stored. The warehouses and goods maps are both keyed by the idsklad of its foi
// rows.
struct Stored
{
    Money plus;
    Money minus;
    Money perem1;
    Money oi;
    QVariant idsklad1; // null until the batch is first recomputed
    QVariant oi1;
    Id idtovar = 0;
    std::map<Id, WarehouseBalance> warehouses;
    std::map<Id, Id> goods; // the goods each foi row carries (-1 for none)
};

// Returns empty text when the two values match, otherwise "what stored ≠ computed". This lets add
// skip matches.
QString compare(const QString &what, Money stored, Money computed)
{
    if (stored == computed)
        return {};
    return QStringLiteral("%1 %2 ≠ %3").arg(what, stored.toString(), computed.toString());
}

QStringList differences(const Stored &s, const BatchBalance &b)
{
    QStringList found;
    const auto add = [&found](const QString &text) {
        if (!text.isEmpty())
            found << text;
    };
    add(compare(QStringLiteral("obrt.plus"), s.plus, b.plus));
    add(compare(QStringLiteral("obrt.minus"), s.minus, b.minus));
    add(compare(QStringLiteral("obrt.perem1"), s.perem1, b.perem1));
    add(compare(QStringLiteral("obrt.oi"), s.oi, b.oi));
    // A batch never recomputed has no holder yet, which is what no stock gives.
    const Id idsklad1 = s.idsklad1.isNull() ? -1 : toId(s.idsklad1);
    // A null idsklad1 becomes -1 and a null oi1 becomes Money::fromCents(-100), and these then go
    // through the same comparisons as stored values.
    const Money oi1 = s.oi1.isNull() ? Money::fromCents(-100) : money(s.oi1);
    // idsklad1 is an id rather than Money, so it gets its own message instead of going through
    // compare.
    if (idsklad1 != b.idsklad1)
        found << QStringLiteral("obrt.idsklad1 %1 ≠ %2").arg(idsklad1).arg(b.idsklad1);
    add(compare(QStringLiteral("obrt.oi1"), oi1, b.oi1));
    std::map<Id, WarehouseBalance> computed;
    for (const WarehouseBalance &w : b.warehouses)
        computed[w.idsklad] = w;
    // The warehouses checked are every stored foi warehouse plus every computed warehouse with a
    // non-zero balance. For example, stored {3} and computed {3, 5 non-zero, 7 zero} gives {3, 5}:
    // warehouse 5 is reported as missing a row, and warehouse 7 is not reported at all.
    std::map<Id, bool> places;
    for (const auto &[id, w] : s.warehouses)
        places[id] = true;
    for (const auto &[id, w] : computed) {
        if (!w.isZero())
            places[id] = true;
    }
    for (const auto &[id, unused] : places) {
        // When the lines give nothing for a warehouse, the expected value is an all-zero balance
        // with that id. A stored foi row with no lines must therefore be all zero.
        WarehouseBalance expected;
        expected.idsklad = id;
        if (computed.count(id))
            expected = computed[id];
        const auto stored = s.warehouses.find(id);
        // A missing stored row is reported once, with the expected oi, and its fields are not
        // compared.
        if (stored == s.warehouses.end()) {
            found << QStringLiteral("foi склад %1: нет строки, oi должен быть %2")
                         .arg(id)
                         .arg(expected.oi.toString());
            continue;
        }
        const WarehouseBalance &w = stored->second;
        const QString prefix = QStringLiteral("foi склад %1: ").arg(id);
        add(compare(prefix + QStringLiteral("plus"), w.plus, expected.plus));
        add(compare(prefix + QStringLiteral("minus"), w.minus, expected.minus));
        add(compare(prefix + QStringLiteral("prod"), w.prod, expected.prod));
        add(compare(prefix + QStringLiteral("perem1"), w.perem1, expected.perem1));
        add(compare(prefix + QStringLiteral("perem2"), w.perem2, expected.perem2));
        add(compare(prefix + QStringLiteral("oi"), w.oi, expected.oi));
    }
    // Every foi row of the batch carries the batch's goods.
    for (const auto &[id, goods] : s.goods) {
        if (goods != s.idtovar)
            found << QStringLiteral("foi склад %1: idtovar %2 ≠ %3").arg(id).arg(goods).arg(s.idtovar);
    }
    return found;
}

std::unordered_map<Id, Stored> readStored(Db &db)
{
    std::unordered_map<Id, Stored> stored;
    db.forEach(QStringLiteral("select id, plus, minus, perem1, oi, idsklad1, oi1, idtovar from obrt"),
               [&](const QSqlRecord &r) {
                   // Rows are keyed by obrt id, so a repeated id keeps the values of the later
                   // row.
                   Stored &s = stored[toId(r.value(0))];
                   s.plus = money(r.value(1));
                   s.minus = money(r.value(2));
                   s.perem1 = money(r.value(3));
                   s.oi = money(r.value(4));
                   s.idsklad1 = r.value(5);
                   s.oi1 = r.value(6);
                   s.idtovar = r.value(7).isNull() ? -1 : toId(r.value(7));
               });
    db.forEach(
        QStringLiteral("select idobrt, idsklad, plus, minus, prod, perem1, perem2, oi, idtovar from foi"),
        [&](const QSqlRecord &r) {
            const auto batch = stored.find(toId(r.value(0)));
            // A foi row whose idobrt has no obrt row is ignored.
            if (batch == stored.end())
                return;
            const Id id = toId(r.value(1));
            // The brace order follows the selected columns: idsklad, plus, minus, prod, perem1,
            // perem2, oi.
            batch->second.warehouses[id] = {id,
                                            money(r.value(2)),
                                            money(r.value(3)),
                                            money(r.value(4)),
                                            money(r.value(5)),
                                            money(r.value(6)),
                                            money(r.value(7))};
            batch->second.goods[id] = r.value(8).isNull() ? -1 : toId(r.value(8));
        });
    return stored;
}

// Calls fn(batch, computed balance) for every batch, from one grouped read of
// all lines; batches without lines get the empty balance.
void forEachComputed(Db &db, const std::unordered_map<Id, Stored> &stored, const Progress &progress,
                     const std::function<void(Id, const BatchBalance &)> &fn)
{
    const qint64 total = qint64(stored.size());
    qint64 done = 0;
    // seen records which batches received a computed balance from their lines.
    std::unordered_map<Id, bool> seen;
    Id current = 0;
    std::vector<LineSum> sums;
    // flush hands over the collected sums only for batches present in the stored map, so lines of
    // unknown batches are dropped. Progress is reported every 5000 batches handed over.
    const auto flush = [&] {
        if (sums.empty())
            return;
        if (stored.count(current)) {
            seen[current] = true;
            fn(current, balanceFromLines(sums));
            if (progress && ++done % 5000 == 0)
                progress(done, total);
        }
        sums.clear();
    };
    // Because the query orders by idobrt, all of a batch's groups arrive together, and a change of
    // id means the previous batch is complete.
    db.forEach(
        QStringLiteral("select idobrt, ttype, idsklad, idsklad2, sum(kolvo) from obrt2 "
                       "group by idobrt, ttype, idsklad, idsklad2 order by idobrt"),
        [&](const QSqlRecord &r) {
            const Id batch = toId(r.value(0));
            // On the first row current is 0 and sums is empty, so this flush does nothing.
            if (batch != current)
                flush();
            current = batch;
            sums.push_back({r.value(1).toInt(), toId(r.value(2)), toId(r.value(3)), money(r.value(4))});
        });
    // The last batch has no following id to trigger it, so it is flushed here.
    flush();
    // Batches with no lines at all are compared with the balance of an empty line list.
    for (const auto &[batch, unused] : stored) {
        if (!seen.count(batch))
            fn(batch, balanceFromLines({}));
    }
    // A final call reports total of total, even when the count is not a multiple of 5000.
    if (progress)
        progress(total, total);
}

StockCheck compareAll(Db &db, const Progress &progress, bool repair)
{
    const std::unordered_map<Id, Stored> stored = readStored(db);
    StockCheck check;
    check.batches = qint64(stored.size());
    // The foi rows a batch has are known from the read, so none is looked up again.
    std::unique_ptr<BalanceWriter> writer = repair ? std::make_unique<BalanceWriter>(db) : nullptr;
    forEachComputed(db, stored, progress, [&](Id batch, const BatchBalance &balance) {
        const Stored &s = stored.at(batch);
        const QStringList found = differences(s, balance);
        if (found.isEmpty())
            return;
        // Each entry records the batch, the stored and computed oi, and every mismatch text.
        check.differences.push_back({batch, s.oi, balance.oi, found});
        if (writer)
            writer->write(
                batch, [&s](Id idsklad) { return s.warehouses.count(idsklad) > 0; }, !s.warehouses.empty(),
                balance);
    });
    // The differences are sorted by batch id because they were collected in the unordered map's
    // order.
    std::sort(check.differences.begin(), check.differences.end(),
              [](const BatchDifference &a, const BatchDifference &b) { return a.batch < b.batch; });
    return check;
}

// All reads (and the writes of a repair) share one snapshot, held by a
// savepoint: a batch another desk changes meanwhile conflicts instead of
// being compared with, or overwritten by, stale values.
StockCheck run(Db &db, const Progress &progress, bool repair)
{
    db.renew();
    const Db::Mark mark = db.beginSavepoint();
    try {
        StockCheck check = compareAll(db, progress, repair);
        // A check only reads, so it rolls back to the mark. A repair commits its writes.
        if (repair)
            db.commit();
        else
            db.rollbackTo(mark);
        return check;
    } catch (const DbError &) {
        db.rollbackTo(mark);
        throw;
    }
}

} // namespace

StockCheck checkStock(Db &db, const Progress &progress)
{
    // The negatives are read after run has committed or rolled back, so they reflect the stored
    // values as they are now.
    StockCheck check = run(db, progress, false);
    // The left join keeps foi rows whose warehouse has no sklad row, and these get an empty name.
    // Rows are ordered by batch and then warehouse.
    db.forEach(QStringLiteral("select f.idobrt, f.idsklad, s.name, f.oi from foi f left join sklad s on "
                              "s.id=f.idsklad where f.oi<0 order by f.idobrt, f.idsklad"),
               [&check](const QSqlRecord &r) {
                   check.negatives.push_back({toId(r.value(0)), toId(r.value(1)),
                                              r.value(2).toString().trimmed(),
                                              Money::fromVariant(r.value(3))});
               });
    return check;
}

StockCheck recomputeStock(Db &db, const Progress &progress)
{
    // Same as checkStock but with repair on, and it reads no negatives.
    return run(db, progress, true);
}

} // namespace stock
