/*
 * Builds and runs the SQL behind the goods picker, the sale and service line cards and the
 * sold-lines list, and turns each result row into a plain struct whose fields are read by column
 * position. The picker's items come from two statements: pickerGoodsSql lists the goods,
 * pickerBalancesSql sums stored balances per item, and pickerItems matches them in memory by a
 * rounded integer key. The card saves share saveLine, which reads the line, then locks its
 * operation, checks the line again and rewrites it inside the callback given to stock::changeBatch
 * for the line's batch. Text filters go through sqlContains; ids and dates go through sqlId and
 * sqlDate.
 */
#include "warehouse/sales/goods_picker_rows.h"

#include "common/numtools.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "warehouse/receipts/receipts.h"
#include "warehouse/sales/sale_lines.h"
#include "warehouse/stock/batch_stock.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>

#include <cmath>

namespace sales {

namespace {

// Every text column is trimmed, so spaces stored around a value never reach the models or the
// messages.
QString text(const QSqlRecord &r, int column)
{
    return r.value(column).toString().trimmed();
}

Money amount(const QSqlRecord &r, int column)
{
    return Money::fromVariant(r.value(column));
}

// The balance hash is keyed by the id rounded to the nearest integer, so an item id and the same
// id read back from the balance query meet as one key; for example, 42.0 and 42 both give 42.
qint64 key(Id id)
{
    return std::llround(id);
}

// The conditions the goods list and its balances share.
QString goodsConditions(const PickerQuery &q)
{
    // The "none" row is no goods to sell.
    QString sql = QStringLiteral(" and t.usl<>1 and t.id<>0");
    // Each pair links a search-copy column to a query field. A blank field adds no condition, so a
    // query with only a name adds a single sqlContains clause on t.name2.
    const std::pair<const char *, const QString *> texts[] = {
        {"t.name2", &q.name}, {"t.kod2", &q.code}, {"t.kod52", &q.maker}, {"g.name2", &q.group}};
    for (const auto &[column, value] : texts) {
        if (!value->trimmed().isEmpty())
            sql += QStringLiteral(" and ") + sqlContains(QLatin1String(column), *value);
    }
    // Unless allGroups is set, exactly one group is listed: the one in groupId.
    if (!q.allGroups)
        sql += QStringLiteral(" and g.id=") + sqlId(q.groupId);
    return sql;
}

// Sorts by name first, then by the price with VAT computed in SQL as cenar + cenar×stnds/100, so
// with both set the price only orders items of equal name. When both are NoOrder there is no order
// clause at all.
QString orderBy(const PickerQuery &q)
{
    QStringList order;
    if (q.nameOrder != NoOrder)
        order << (q.nameOrder == Ascending ? QStringLiteral("t.name2") : QStringLiteral("t.name2 DESC"));
    if (q.priceOrder != NoOrder)
        order << (q.priceOrder == Ascending ? QStringLiteral("(t.cenar + t.cenar*t.stnds/100)")
                                            : QStringLiteral("(t.cenar + t.cenar*t.stnds/100) DESC"));
    return order.isEmpty() ? QString() : QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
}

// Items missing from the returned hash have no nonzero stored balance in the queried warehouses,
// and the lookup in pickerItems gives them an empty Money.
QHash<qint64, Money> balances(Db &db, const PickerQuery &query)
{
    QHash<qint64, Money> oi;
    db.forEach(pickerBalancesSql(query),
               [&oi](const QSqlRecord &r) { oi.insert(key(toId(r.value(0))), amount(r, 1)); });
    return oi;
}

void saveLine(Db &db, Id lineId, const QString &assignments)
{
    const DbRows found =
        db.query(QStringLiteral("select idobrt, idoper from obrt2 where id=") + sqlId(lineId));
    // A line that is already gone is refused before any batch is touched.
    if (found.isEmpty())
        throw DbError(QStringLiteral("Запись удалена другим пользователем"));
    const Id operId = toId(found.first().value(1));
    const QString line = sqlId(lineId);
    stock::changeBatch(db, toId(found.first().value(0)), [&] {
        // The operation's summa is shared with its editor on other desks.
        if (operId > 0 && !stock::lockOperation(db, operId))
            throw DbError(QStringLiteral("Операция удалена другим пользователем"));
        // The line is checked again after the lock, because another desk can delete it between the
        // first read and the lock.
        if (!db.exists(QStringLiteral("select first 1 id from obrt2 where id=") + line))
            throw DbError(QStringLiteral("Запись удалена другим пользователем"));
        db.exec(QStringLiteral("update obrt2 set ") + assignments + QStringLiteral(" where id=") + line);
        // The operation's lines are rewritten only when the line belongs to an operation, that is
        // when operId is above 0.
        if (operId > 0)
            sale_lines::rewriteOperation(db, operId);
    });
}

} // namespace

Money priceWithVat(Money price, Money rate)
{
    return price + rate.percentOf(price);
}

QString rateText(Money rate)
{
    // A whole rate shows without decimals, so 20 gives "20"; any fraction goes through
    // thousandsText.
    return rate.fraction() == 0 ? QString::number(rate.whole()) : thousandsText(rate.toDouble());
}

QString purchasePriceText(Money price, Money rate)
{
    QString text = thousandsText(price.toDouble());
    // At a zero rate only the price is shown.
    if (!rate.isZero())
        text += QStringLiteral(" + НДС ") + rateText(rate) + QStringLiteral("% = ") +
                thousandsText(priceWithVat(price, rate).toDouble());
    return text;
}

QString pickerGoodsSql(const PickerQuery &query)
{
    // pickerItems reads the columns by position: 0 id, 1 group name, 2 item name, 3 section name,
    // 4 cenar, 5 edizm, 6 kod, 7 kod5, 8 stnds. Their order here must not change.
    return QStringLiteral(
               "select t.id, g.name as nameg, t.name as namet, r.name as namer, t.cenar as cenareal, "
               "t.edizm as edizm, t.kod as kodt, t.kod5 as kodt5 , t.stnds as stnds5 "
               "from tovar t, gruppat g, razdel r where t.idgruppa=g.id and r.id=g.idrazdel") +
           goodsConditions(query) + orderBy(query);
}

QString pickerBalancesSql(const PickerQuery &query)
{
    // The stored balances carry their goods: summed per item without a
    // join; the goods listed decide which of them are shown. Grouped by an
    // expression, so that the rows are read in their order and sorted, not
    // fetched one by one through the goods index.
    QString sql = QStringLiteral("select idtovar+0, sum(oi) from foi where oi<>0");
    // A warehouse of -1 sums over all warehouses; any other id restricts the sums to that
    // warehouse.
    if (query.warehouse != -1)
        sql += QStringLiteral(" and idsklad=") + sqlId(query.warehouse);
    return sql + QStringLiteral(" group by 1");
}

// Two statements are used instead of a join: the goods are read first, then each one's balance is
// looked up by key. The nonZero filter runs after the lookup, so an item that has stock only in
// other warehouses is dropped when one warehouse is queried.
std::vector<PickerItem> pickerItems(Db &db, const PickerQuery &query)
{
    std::vector<PickerItem> items;
    db.forEach(pickerGoodsSql(query), [&items](const QSqlRecord &r) {
        // The fields follow PickerItem's order: id, namet(2), nameg(1), namer(3), kodt(6),
        // kodt5(7), edizm(5), cenar(4), stnds(8). oi is filled in below.
        items.push_back({toId(r.value(0)), text(r, 2), text(r, 1), text(r, 3), text(r, 6), text(r, 7),
                         text(r, 5), amount(r, 4), amount(r, 8), Money()});
    });
    const QHash<qint64, Money> oi = balances(db, query);
    for (PickerItem &item : items)
        item.oi = oi.value(key(item.id));
    if (query.nonZero)
        std::erase_if(items, [](const PickerItem &item) { return item.oi.isZero(); });
    return items;
}

std::vector<PickerBatch> pickerBatches(Db &db, Id goodsId, Id warehouse, bool nonZero)
{
    // Each foi row of the item is joined to its warehouse, its receipt row in obrt and that
    // receipt's supplier. The item is matched through o.idtovar, not through foi.
    QString sql = QStringLiteral("select f.idobrt, f.idsklad, s.name, p.name as namep, f.plus, f.oi, "
                                 "o.cena as cenap, o.stnds from foi f, sklad s, obrt o, post p "
                                 "where o.idpost=p.id and o.id=f.idobrt and s.id=f.idsklad and o.idtovar=") +
                  sqlId(goodsId);
    if (warehouse != -1)
        sql += QStringLiteral(" and f.idsklad=") + sqlId(warehouse);
    // nonZero leaves out the batch shares whose balance is 0.
    if (nonZero)
        sql += QStringLiteral(" and f.oi<>0");
    sql += QStringLiteral(" order by f.plus DESC, f.oi DESC");
    std::vector<PickerBatch> batches;
    db.forEach(sql, [&batches](const QSqlRecord &r) {
        batches.push_back({toId(r.value(0)), toId(r.value(1)), text(r, 2), text(r, 3), amount(r, 4),
                           amount(r, 5), amount(r, 6), amount(r, 7)});
    });
    return batches;
}

QString warehouseName(Db &db, Id warehouse)
{
    return db.scalar(QStringLiteral("select name from sklad where id=") + sqlId(warehouse))
        .toString()
        .trimmed();
}

// The query uses inner joins to both warehouses and both persons of the line, so a line whose
// idsklad, idmol, idsklad2 or idmol2 has no row is reported as deleted, just like a missing line.
CardLine readSaleLine(Db &db, Id lineId)
{
    const DbRows rows = db.query(
        QStringLiteral(
            "select o.id, o.idoper, o.idobrt, o.dat, o.kolvo, o.cenap, o.ndsp, m2.fio2 as namem2, "
            "s2.name as names2 from sklad s, obrt2 o, kart m, sklad s2, kart m2 "
            "where o.idsklad=s.id and o.idmol=m.id and o.idsklad2=s2.id and o.idmol2=m2.id and o.id=") +
        sqlId(lineId));
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Запись удалена другим пользователем"));
    const QSqlRecord &r = rows.first();
    // names2 is column 8 and namem2 is column 7, taken in CardLine's field order.
    return {toId(r.value(0)), toId(r.value(1)), toId(r.value(2)), r.value(3).toDate(), amount(r, 4),
            amount(r, 5),     amount(r, 6),     text(r, 8),       text(r, 7)};
}

QString lineUnit(Db &db, Id lineId)
{
    // The unit is found by going from the line through its receipt row in obrt to the goods item.
    return db
        .scalar(QStringLiteral("select t.edizm from tovar t, obrt o, obrt2 o2 where o.id=o2.idobrt and "
                               "o.idtovar=t.id and o2.id=") +
                sqlId(lineId))
        .toString()
        .trimmed();
}

std::optional<Money> cardAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A blank text is accepted as 0. Any other text must match the receipts' amount pattern before
    // it is parsed; anything the pattern rejects gives nullopt.
    if (trimmed.isEmpty())
        return Money();
    if (!receipts::amountPattern().match(trimmed).hasMatch())
        return std::nullopt;
    return Money::parse(trimmed);
}

QString cardAmountRefusal()
{
    return QStringLiteral("Введите число не меньше 0, не более двух знаков после запятой");
}

void saveSaleLine(Db &db, Id lineId, Money cenap, Money ndsp)
{
    // Only the price and the rate are written; the quantity of a goods line is left as it is.
    saveLine(db, lineId, QStringLiteral("ndsp=") + sqlNum(ndsp) + QStringLiteral(",cenap=") + sqlNum(cenap));
}

void saveServiceLine(Db &db, Id lineId, Money cenap, Money ndsp, Money kolvo)
{
    // This is the same step as saveSaleLine, with kolvo written as well.
    saveLine(db, lineId,
             QStringLiteral("ndsp=") + sqlNum(ndsp) + QStringLiteral(",cenap=") + sqlNum(cenap) +
                 QStringLiteral(",kolvo=") + sqlNum(kolvo));
}

QString soldLinesSql(const SoldLineFilter &filter)
{
    // Starts from the sale lines joined to their operation, goods, group, section, buyer, seller
    // card and issuing warehouse. The shared list filter's goods conditions come first, then this
    // screen's own fields.
    QString sql = QStringLiteral(
        "select o2.id as idprodaja, op.id as idoper, o.idtovar, g.name as nameg, t.name as namet, t.kod as "
        "kodt, "
        "t.edizm as edizm, o2.kolvo, o2.dat, o2.cenap, o2.ndsp, p.id as idpost, p.name as namep, "
        "k.id as idprodavec, k.fio2 as namek, s.name as names "
        "from post p, obrt o, tovar t, gruppat g, obrt2 o2, oper op, razdel r, kart k, sklad s "
        "where k.id=op.prodavec and s.id=o2.idsklad2 and g.idrazdel=r.id and o2.idoper=op.id and "
        "op.idpost=p.id and o.idtovar=t.id and t.idgruppa=g.id and o2.idobrt=o.id");
    sql += filter.lists.goodsConditions();
    if (!filter.code.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("t.kod2"), filter.code);
    if (!filter.lists.counterparty.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("p.name2"), filter.lists.counterparty);
    sql += QStringLiteral(" and t.usl<>1");
    // A zero id here, and in the checks below, means no restriction.
    if (filter.lists.counterpartyId != 0)
        sql += QStringLiteral(" and p.id=") + sqlId(filter.lists.counterpartyId);
    if (filter.operId != 0)
        sql += QStringLiteral(" and op.id=") + sqlId(filter.operId);
    if (filter.saleId != 0)
        sql += QStringLiteral(" and op.id=") + sqlId(filter.saleId);
    if (filter.byDate)
        sql += QStringLiteral(" and o2.dat>=") + sqlDate(filter.from) + QStringLiteral(" and o2.dat<=") +
               sqlDate(filter.to);
    // Only lines with o2.ttype=4 and a quantity above 0 pass.
    sql += QStringLiteral(" and o2.ttype=4 and o2.kolvo>0");
    if (filter.seller != 0)
        sql += QStringLiteral(" and op.prodavec=") + sqlId(filter.seller);
    // The order keeps the lines of one item together, in date order.
    return sql + QStringLiteral(" order by t.name2,t.id, g.name2,g.id, o2.dat");
}

std::vector<SoldLine> soldLines(Db &db, const SoldLineFilter &filter)
{
    std::vector<SoldLine> lines;
    db.forEach(soldLinesSql(filter), [&lines](const QSqlRecord &r) {
        // The buyer is column 11 (p.id) and the seller is column 13 (k.id), placed in the fields'
        // own order rather than the columns' order.
        lines.push_back({toId(r.value(0)), toId(r.value(1)), toId(r.value(2)), toId(r.value(11)),
                         toId(r.value(13)), text(r, 3), text(r, 4), text(r, 5), text(r, 6),
                         r.value(8).toDate(), amount(r, 7), amount(r, 9), amount(r, 10), text(r, 12),
                         text(r, 14), text(r, 15)});
    });
    return lines;
}

} // namespace sales
