/*
 * Builds the SQL for the goods cards list and reads its rows, and reads one card's per-warehouse
 * rows. cardsFrom turns a CardsFilter into the from, where and order clause that both cardsSql and
 * firstCardsSql use; the two differ only in the "first N" limit. readCards streams a statement's
 * rows into CardRow values by column position and drops ids it is told to skip. cardPlaces reads
 * the foi rows of one batch. plusText and minusText format the panel's amounts, with zero left
 * blank.
 */
#include "warehouse/stock/goods_cards.h"

#include "common/numtools.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "warehouse/stock/batch_stock.h"

#include <QSqlRecord>

#include <unordered_set>

namespace stock {

namespace {

using fields::amount;
using fields::text;

// readCards reads these columns by position, 0 to 12, so any column added or moved here must be
// matched there.
const char *const kCardColumns =
    "o.id, o.idoper, o.dat, o.dokum, o.cena, o.oi, p.name as namep, g.name as nameg, t.name as namet, "
    "t.cenar as cenareal, t.kod as kodt, t.kod5 as kodt5, r.name as namer";

// The cards whose batch some movement lines name, as a table of batch ids
// joined to the cards: read once through the lines' own indexes, where a
// condition per card would probe those indexes again for every card.
QString namedBy(const QString &alias, const QString &lines)
{
    // "distinct" keeps a batch that several lines name from repeating its card in the join. For
    // example, alias "m" with lines "idmol2=5 or idmol=5" gives "(select distinct idobrt from
    // obrt2 where idmol2=5 or idmol=5) m, ". The trailing comma lets the text stand in front of
    // the fixed table list.
    return QStringLiteral("(select distinct idobrt from obrt2 where ") + lines + QStringLiteral(") ") +
           alias + QStringLiteral(", ");
}

QString cardsFrom(const CardsFilter &f)
{
    // Each restriction that needs movement lines gets its own derived table and its own join to
    // o.id. A card must therefore match every restriction chosen, for example both the person and
    // the warehouse.
    QString tables;
    QString joins;
    const auto restrict = [&tables, &joins](const QString &alias, const QString &lines) {
        tables += namedBy(alias, lines);
        joins += QStringLiteral(" and ") + alias + QStringLiteral(".idobrt=o.id");
    };
    const ListFilter &l = f.lists;
    QString conditions;
    // An id of 0 means no counterparty is chosen and adds nothing.
    if (l.counterpartyId != 0)
        conditions += QStringLiteral(" and o.idpost=") + sqlId(l.counterpartyId);
    conditions += l.goodsConditions();
    // A blank or whitespace-only name adds no condition.
    if (!l.counterparty.trimmed().isEmpty())
        conditions += QStringLiteral(" and ") + sqlContains(QStringLiteral("p.name2"), l.counterparty);
    if (!l.sobstv.trimmed().isEmpty())
        conditions += QStringLiteral(" and ") + sqlContains(QStringLiteral("so.name2"), l.sobstv);
    // Both bounds are inclusive. The %1 placeholders take the column, which gives "o.dat>=... and
    // o.dat<=..." for the card's own date.
    if (l.byDate) {
        const QString range =
            QStringLiteral("%1>=") + sqlDate(l.dateFrom) + QStringLiteral(" and %1<=") + sqlDate(l.dateTo);
        // dateKind 0 tests the card's own date. Any other value tests the dates of its movement
        // lines instead: 1 selects write-off lines and every other value selects transfer lines.
        if (l.dateKind == 0)
            conditions += QStringLiteral(" and ") + range.arg(QStringLiteral("o.dat"));
        else
            restrict(QStringLiteral("d"),
                     QStringLiteral("ttype=") +
                         QString::number(l.dateKind == 1 ? stock::WriteOff : stock::Transfer) +
                         QStringLiteral(" and ") + range.arg(QStringLiteral("dat")));
    }
    if (f.nonZero)
        conditions += QStringLiteral(" and o.oi<>0");
    // A line matches if the person is on either its giving side or its receiving side; the
    // warehouse filter below works the same way.
    if (f.mol != 0)
        restrict(QStringLiteral("m"), QStringLiteral("idmol2=%1 or idmol=%1").arg(sqlId(f.mol)));
    if (f.warehouse != 0)
        restrict(QStringLiteral("w"), QStringLiteral("idsklad2=%1 or idsklad=%1").arg(sqlId(f.warehouse)));
    // Indexed directly by f.order, so the entries must stay in the order of CardsOrder.
    static const char *const orders[] = {" order by o.dat", " order by t.name2", " order by g.name2,t.name2",
                                         " order by o.dat DESC"};
    // "+0" keeps the small ownership and counterparty tables from leading the
    // join, so the cards are read in their order straight from an index and
    // the first rows come without a sort of every card.
    return QStringLiteral(" from ") + tables +
           QStringLiteral(
               "post p, obrt o, tovar t, gruppat g, razdel r, sobstv so where o.idsobstv+0=so.id and "
               "o.idpost+0=p.id and o.idtovar=t.id and t.idgruppa=g.id and r.id=g.idrazdel and t.usl<>1") +
           joins + conditions + QString::fromLatin1(orders[f.order]);
}

} // namespace

QString cardsSql(const CardsFilter &filter)
{
    return QStringLiteral("select ") + QString::fromLatin1(kCardColumns) + cardsFrom(filter);
}

QString firstCardsSql(const CardsFilter &filter, int count)
{
    // The "first N" limit goes between "select" and the column list. With count 100, the first 100
    // rows are read in the filter's order.
    return QStringLiteral("select first ") + QString::number(count) + QLatin1Char(' ') +
           QString::fromLatin1(kCardColumns) + cardsFrom(filter);
}

void readCards(Db &db, const QString &sql, std::vector<CardRow> &rows, const std::vector<Id> &skip)
{
    // A hash set makes each row's check constant time rather than a scan of skip.
    const std::unordered_set<Id> skipped(skip.begin(), skip.end());
    db.forEach(sql, [&rows, &skipped](const QSqlRecord &r) {
        // The columns stand in the order of kCardColumns.
        const Id id = toId(r.value(0));
        // A skipped row is dropped before any of its other columns are converted.
        if (skipped.count(id))
            return;
        CardRow c;
        c.id = id;
        c.idoper = toId(r.value(1));
        c.dat = r.value(2).toDate();
        c.dokum = r.value(3).toString().trimmed();
        c.cena = Money::fromVariant(r.value(4));
        c.oi = Money::fromVariant(r.value(5));
        c.namep = r.value(6).toString().trimmed();
        c.nameg = r.value(7).toString().trimmed();
        c.namet = r.value(8).toString().trimmed();
        c.cenareal = Money::fromVariant(r.value(9));
        c.kodt = r.value(10).toString().trimmed();
        c.kodt5 = r.value(11).toString().trimmed();
        c.namer = r.value(12).toString().trimmed();
        rows.push_back(std::move(c));
    });
}

std::vector<CardPlace> cardPlaces(Db &db, Id batchId)
{
    std::vector<CardPlace> places;
    // Rows come by "plus" descending, and rows with equal "plus" by "oi" descending. Columns are
    // read by name from f.* and s.name.
    db.forEach(QStringLiteral("select f.*, s.name from foi f, sklad s where s.id=f.idsklad and f.idobrt=") +
                   sqlId(batchId) + QStringLiteral(" order by f.plus DESC, f.oi DESC"),
               [&places](const QSqlRecord &r) {
                   // The values follow CardPlace's field order, from name through oi.
                   places.push_back({text(r, "name"), amount(r, "plus"), amount(r, "prod"),
                                     amount(r, "minus"), amount(r, "perem1"), amount(r, "perem2"),
                                     amount(r, "oi")});
               });
    return places;
}

QString plusText(Money value)
{
    // Zero gives an empty cell.
    if (value.isZero())
        return {};
    const QString number = thousandsText(value.toDouble());
    // Only non-negative values get "+": 1500 becomes "+" followed by thousandsText(1500), while
    // -20 becomes thousandsText(-20) with no sign added.
    return value.isNegative() ? number : QLatin1Char('+') + number;
}

QString minusText(Money value)
{
    // The value is negated before formatting: 30 is shown as thousandsText(-30) and -30 as
    // thousandsText(30).
    return value.isZero() ? QString() : thousandsText((-value).toDouble());
}

} // namespace stock
