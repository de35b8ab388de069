#include "warehouse/transfers/transfers.h"

#include "common/numtools.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "platform/db.h"
#include "warehouse/stock/batch_stock.h"

#include <QSqlRecord>

#include <algorithm>
#include <map>
#include <unordered_set>

namespace transfers {

namespace {

// Batches locked or read per statement: well inside the server's limit on an IN list.
constexpr size_t kChunk = 500;

using fields::amount;
using fields::number;
using fields::text;

QString fullName(const QSqlRecord &r, const char *fam, const char *im, const char *ot)
{
    return QStringList{text(r, fam), text(r, im), text(r, ot)}.join(QLatin1Char(' ')).simplified();
}

QString idList(const std::vector<double> &ids, size_t from, size_t to)
{
    QStringList list;
    for (size_t i = from; i < to; ++i)
        list << sqlId(ids[i]);
    return list.join(QLatin1Char(','));
}

void lockOperationOrRefuse(Db &db, double operId)
{
    // A desk deleting the operation as empty waits for this step, and then sees its lines.
    if (!stock::lockOperation(db, operId))
        throw DbError(QStringLiteral("Операция удалена другим пользователем"));
}

// Locks the batches in a few statements; a batch another desk has changed
// since this transaction began throws DbConflict.
void lockBatches(Db &db, const std::vector<double> &ids)
{
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const size_t to = std::min(ids.size(), from + kChunk);
        db.lockRows(QStringLiteral("select id from obrt where id in (") + idList(ids, from, to) +
                    QStringLiteral(") with lock"));
    }
}

// Recomputes the batches from their lines, reading the lines of many
// batches per statement. No commit.
void recomputeBatches(Db &db, const std::vector<double> &ids)
{
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const size_t to = std::min(ids.size(), from + kChunk);
        std::map<double, std::vector<stock::LineSum>> sums;
        db.forEach(QStringLiteral(
                       "select idobrt, ttype, idsklad, idsklad2, sum(kolvo) from obrt2 where idobrt in (") +
                       idList(ids, from, to) + QStringLiteral(") group by idobrt, ttype, idsklad, idsklad2"),
                   [&sums](const QSqlRecord &r) {
                       sums[r.value(0).toDouble()].push_back({r.value(1).toInt(), r.value(2).toDouble(),
                                                              r.value(3).toDouble(),
                                                              Money::fromDouble(r.value(4).toDouble())});
                   });
        for (size_t i = from; i < to; ++i)
            stock::writeBalance(db, ids[i], stock::balanceFromLines(sums[ids[i]]));
    }
}

int moveHoldings(Db &db, double operId, const QDate &date, double from, double to)
{
    lockOperationOrRefuse(db, operId);
    const std::vector<Holding> held = holdings(db, from);
    std::vector<double> batches;
    for (const Holding &h : held) {
        if (batches.empty() || batches.back() != h.idobrt)
            batches.push_back(h.idobrt);
    }
    lockBatches(db, batches);
    for (const Holding &h : held) {
        const QString sklad = sqlId(h.idsklad);
        db.exec(QStringLiteral(
                    "insert into obrt2 (id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat) "
                    "values (") +
                sqlId(db.newId(QStringLiteral("deti"))) + QLatin1Char(',') + sqlId(h.idobrt) +
                QLatin1Char(',') + sqlId(operId) + QStringLiteral(",3,") + sklad + QLatin1Char(',') +
                sqlId(to) + QLatin1Char(',') + sklad + QLatin1Char(',') + sqlId(from) + QLatin1Char(',') +
                sqlNum(h.kolvo) + QLatin1Char(',') + sqlDate(date) + QLatin1Char(')'));
    }
    recomputeBatches(db, batches);
    rewriteSumma(db, operId);
    return int(held.size());
}

const char *const kCardColumns =
    "o.id, o.idoper, o.dat, o.dokum, o.cena, o.oi, p.name as namep, g.name as nameg, t.name as namet, "
    "t.cenar as cenareal, t.kod as kodt, t.kod5 as kodt5, r.name as namer";

// The cards whose batch some movement lines name, as a table of batch ids
// joined to the cards: read once through the lines' own indexes, where a
// condition per card would probe those indexes again for every card.
QString namedBy(const QString &alias, const QString &lines)
{
    return QStringLiteral("(select distinct idobrt from obrt2 where ") + lines + QStringLiteral(") ") +
           alias + QStringLiteral(", ");
}

QString cardsFrom(const CardsFilter &f)
{
    QString tables;
    QString joins;
    const auto restrict = [&tables, &joins](const QString &alias, const QString &lines) {
        tables += namedBy(alias, lines);
        joins += QStringLiteral(" and ") + alias + QStringLiteral(".idobrt=o.id");
    };
    const ListFilter &l = f.lists;
    QString conditions;
    if (l.counterpartyId != 0)
        conditions += QStringLiteral(" and o.idpost=") + sqlId(l.counterpartyId);
    conditions += l.goodsConditions();
    if (!l.counterparty.trimmed().isEmpty())
        conditions += QStringLiteral(" and ") + sqlContains(QStringLiteral("p.name2"), l.counterparty);
    if (!l.sobstv.trimmed().isEmpty())
        conditions += QStringLiteral(" and ") + sqlContains(QStringLiteral("so.name2"), l.sobstv);
    if (l.byDate) {
        const QString range =
            QStringLiteral("%1>=") + sqlDate(l.dateFrom) + QStringLiteral(" and %1<=") + sqlDate(l.dateTo);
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
    if (f.mol != 0)
        restrict(QStringLiteral("m"), QStringLiteral("idmol2=%1 or idmol=%1").arg(sqlId(f.mol)));
    if (f.warehouse != 0)
        restrict(QStringLiteral("w"), QStringLiteral("idsklad2=%1 or idsklad=%1").arg(sqlId(f.warehouse)));
    static const char *const orders[] = {" order by o.dat", " order by t.name2", " order by g.name2,t.name2",
                                         " order by o.dat DESC"};
    return QStringLiteral(" from ") + tables +
           QStringLiteral(
               "post p, obrt o, tovar t, gruppat g, razdel r, sobstv so where o.idsobstv=so.id and "
               "o.idpost=p.id and o.idtovar=t.id and t.idgruppa=g.id and r.id=g.idrazdel and t.usl<>1") +
           joins + conditions + QString::fromLatin1(orders[f.order]);
}

} // namespace

bool validDate(const QDate &date)
{
    return date.isValid() && date >= QDate(1910, 1, 1);
}

QString operationName(int ttype)
{
    switch (ttype) {
    case stock::WriteOff:
        return QStringLiteral("Списание");
    case stock::Transfer:
        return QStringLiteral("Перемещение");
    default:
        return QStringLiteral("???");
    }
}

QString warehouseName(Db &db, double id)
{
    return db.scalar(QStringLiteral("select name from sklad where id=") + sqlId(id)).toString().trimmed();
}

QString personName(Db &db, double id)
{
    return db.scalar(QStringLiteral("select fio2 from kart where id=") + sqlId(id)).toString().trimmed();
}

Header readHeader(Db &db, double operId)
{
    const DbRows rows = db.query(
        QStringLiteral("select o.*, o.id as idoper, p.name as namep, s.name as names, s2.name as names2 "
                       "from oper o, post p, sklad s, sklad s2 where o.idpost=p.id and s.id=o.idsklad and "
                       "s2.id=o.idsklad2 and o.id=") +
        sqlId(operId));
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Операция [ID=%1] не найдена").arg(sqlId(operId)));
    const QSqlRecord &r = rows.first();
    Header h;
    h.id = operId;
    h.ttype = int(number(r, "ttype"));
    h.dat = r.value(QStringLiteral("dat")).toDate();
    h.numdok = text(r, "numdok");
    h.note = text(r, "note");
    h.idsklad = number(r, "idsklad");
    h.names = text(r, "names");
    h.idsklad2 = number(r, "idsklad2");
    h.names2 = text(r, "names2");
    h.idpost = number(r, "idpost");
    h.namep = text(r, "namep");
    h.summa = amount(r, "summa");
    return h;
}

std::vector<Line> readLines(Db &db, double operId)
{
    std::vector<Line> lines;
    db.forEach(
        QStringLiteral(
            "select ob.cena, g.name as nameg, r.name as namer, t.name as namet, t.edizm, o.*, m.fam as fam, "
            "m.im as im, m.ot as ot, s.name as names, m2.fam as fam2, m2.im as im2, m2.ot as ot2, s2.name "
            "as names2, t.kod as kodt, t.kod5 as kodt5, t.usl from obrt ob, sklad s, obrt2 o, kart m, "
            "sklad s2, kart m2, tovar t, gruppat g, razdel r, sobstv so where ob.idtovar=t.id and "
            "o.idsklad=s.id and o.idmol=m.id and o.idsklad2=s2.id and o.idmol2=m2.id and g.idrazdel=r.id "
            "and t.idgruppa=g.id and ob.id=o.idobrt and so.id=ob.idsobstv and o.idoper=") +
            sqlId(operId) + QStringLiteral(" order by o.dat, o.id"),
        [&lines](const QSqlRecord &r) {
            Line l;
            l.id = number(r, "id");
            l.idobrt = number(r, "idobrt");
            l.ttype = int(number(r, "ttype"));
            l.dat = r.value(QStringLiteral("dat")).toDate();
            l.kolvo = amount(r, "kolvo");
            l.idsklad = number(r, "idsklad");
            l.idmol = number(r, "idmol");
            l.idsklad2 = number(r, "idsklad2");
            l.idmol2 = number(r, "idmol2");
            l.names = text(r, "names");
            l.namem = fullName(r, "fam", "im", "ot");
            l.names2 = text(r, "names2");
            l.namem2 = fullName(r, "fam2", "im2", "ot2");
            l.cena = amount(r, "cena");
            l.namet = text(r, "namet");
            l.nameg = text(r, "nameg");
            l.namer = text(r, "namer");
            l.edizm = text(r, "edizm");
            l.kodt = text(r, "kodt");
            l.kodt5 = text(r, "kodt5");
            l.service = number(r, "usl") == 1;
            l.note = text(r, "note");
            l.kac = text(r, "kac");
            lines.push_back(l);
        });
    return lines;
}

Money summa(Db &db, double operId)
{
    Money total;
    db.forEach(
        QStringLiteral("select ob.cena, o.kolvo from obrt2 o, obrt ob where ob.id=o.idobrt and o.idoper=") +
            sqlId(operId),
        [&total](const QSqlRecord &r) {
            total += Money::fromDouble(r.value(0).toDouble()).times(Money::fromDouble(r.value(1).toDouble()));
        });
    return total;
}

Money summa(const std::vector<Line> &lines)
{
    Money total;
    for (const Line &l : lines)
        total += l.cena.times(l.kolvo);
    return total;
}

void rewriteSumma(Db &db, double operId)
{
    db.exec(QStringLiteral("update oper set summa=") + sqlNum(summa(db, operId)) +
            QStringLiteral(" where id=") + sqlId(operId));
}

bool offHeader(const Line &l, int ttype, double idsklad, double idsklad2)
{
    if (l.service)
        return false;
    if (ttype == stock::WriteOff)
        return l.idsklad2 != idsklad2;
    return l.idsklad != idsklad || l.idsklad2 != idsklad2;
}

bool anyOffHeader(const std::vector<Line> &lines, int ttype, double idsklad, double idsklad2)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line &l) { return offHeader(l, ttype, idsklad, idsklad2); });
}

Warehouses warehousesFromLines(Db &db, double operId)
{
    return {stock::FGetIdSklad2(db, 1, operId), stock::FGetIdSklad2(db, 2, operId)};
}

void saveHeader(Db &db, const Header &h)
{
    const QString id = sqlId(h.id);
    db.exec(QStringLiteral("update obrt2 set dokum=") + sqlText(h.numdok) + QStringLiteral(",dat=") +
            sqlDate(h.dat) + QStringLiteral(" where idoper=") + id);
    db.exec(QStringLiteral("update oper set note=") + sqlText(h.note) + QStringLiteral(", numdok=") +
            sqlText(h.numdok) + QStringLiteral(", note2=") + sqlText(upperSearch(h.note)) +
            QStringLiteral(",dat=") + sqlDate(h.dat) + QStringLiteral(", idsklad=") + sqlId(h.idsklad) +
            QStringLiteral(", idsklad2=") + sqlId(h.idsklad2) + QStringLiteral(",summa=") +
            sqlNum(summa(db, h.id)) + QStringLiteral(",idpost=") + sqlId(h.idpost) +
            QStringLiteral(" where id=") + id);
}

LineOutcome addLine(Db &db, const NewLine &line)
{
    LineOutcome outcome;
    if (line.kolvo <= Money())
        return outcome;
    lockOperationOrRefuse(db, line.operId);
    outcome.available = stock::placeBalance(db, line.idobrt, line.idsklad, line.idmol);
    if (outcome.available < line.kolvo) {
        outcome.result = LineOutcome::NotEnough;
        return outcome;
    }
    const bool transfer = line.ttype == stock::Transfer;
    outcome.id = db.newId(QStringLiteral("deti"));
    db.exec(
        QStringLiteral("insert into obrt2 (id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat) "
                       "values (") +
        sqlId(outcome.id) + QLatin1Char(',') + sqlId(line.idobrt) + QLatin1Char(',') + sqlId(line.operId) +
        QLatin1Char(',') + QString::number(transfer ? stock::Transfer : stock::WriteOff) + QLatin1Char(',') +
        sqlId(transfer ? line.receiving : 0) + QStringLiteral(",0,") + sqlId(line.idsklad) +
        QLatin1Char(',') + sqlId(line.idmol) + QLatin1Char(',') + sqlNum(line.kolvo) + QLatin1Char(',') +
        sqlDate(line.dat) + QLatin1Char(')'));
    rewriteSumma(db, line.operId);
    outcome.result = LineOutcome::Written;
    return outcome;
}

void deleteLine(Db &db, double operId, double lineId)
{
    const QVariant batch = db.scalar(QStringLiteral("select idobrt from obrt2 where id=") + sqlId(lineId));
    if (!batch.isValid())
        return;
    stock::changeBatch(db, batch.toDouble(), [&] {
        lockOperationOrRefuse(db, operId);
        db.exec(QStringLiteral("delete from obrt2 where id=") + sqlId(lineId));
        rewriteSumma(db, operId);
    });
}

std::vector<Holding> holdings(Db &db, double idmol)
{
    std::vector<Holding> held;
    const QString mol = sqlId(idmol);
    db.forEach(
        QStringLiteral("select idobrt, idsklad, sum(kolvo) from (select idobrt, idsklad, kolvo from obrt2 "
                       "where idmol=%1 and ttype in (1,3) union all select idobrt, idsklad2, -kolvo from "
                       "obrt2 where idmol2=%1 and ttype in (2,3,4)) group by idobrt, idsklad having "
                       "sum(kolvo)>0 order by idobrt, idsklad")
            .arg(mol),
        [&held](const QSqlRecord &r) {
            held.push_back(
                {r.value(0).toDouble(), r.value(1).toDouble(), Money::fromDouble(r.value(2).toDouble())});
        });
    return held;
}

int changeMol(Db &db, double operId, const QDate &date, double from, double to)
{
    if (from == to)
        return 0;
    int added = 0;
    stock::committedStep(db, [&] { added = moveHoldings(db, operId, date, from, to); });
    return added;
}

QString cardsSql(const CardsFilter &filter)
{
    return QStringLiteral("select ") + QString::fromLatin1(kCardColumns) + cardsFrom(filter);
}

QString firstCardsSql(const CardsFilter &filter, int count)
{
    return QStringLiteral("select first ") + QString::number(count) + QLatin1Char(' ') +
           QString::fromLatin1(kCardColumns) + cardsFrom(filter);
}

void readCards(Db &db, const QString &sql, std::vector<CardRow> &rows, const std::vector<double> &skip)
{
    const std::unordered_set<double> skipped(skip.begin(), skip.end());
    db.forEach(sql, [&rows, &skipped](const QSqlRecord &r) {
        // The columns stand in the order of kCardColumns.
        const double id = r.value(0).toDouble();
        if (skipped.count(id))
            return;
        CardRow c;
        c.id = id;
        c.idoper = r.value(1).toDouble();
        c.dat = r.value(2).toDate();
        c.dokum = r.value(3).toString().trimmed();
        c.cena = Money::fromDouble(r.value(4).toDouble());
        c.oi = Money::fromDouble(r.value(5).toDouble());
        c.namep = r.value(6).toString().trimmed();
        c.nameg = r.value(7).toString().trimmed();
        c.namet = r.value(8).toString().trimmed();
        c.cenareal = Money::fromDouble(r.value(9).toDouble());
        c.kodt = r.value(10).toString().trimmed();
        c.kodt5 = r.value(11).toString().trimmed();
        c.namer = r.value(12).toString().trimmed();
        rows.push_back(std::move(c));
    });
}

std::vector<CardPlace> cardPlaces(Db &db, double batchId)
{
    std::vector<CardPlace> places;
    db.forEach(QStringLiteral("select f.*, s.name from foi f, sklad s where s.id=f.idsklad and f.idobrt=") +
                   sqlId(batchId) + QStringLiteral(" order by f.plus DESC, f.oi DESC"),
               [&places](const QSqlRecord &r) {
                   places.push_back({text(r, "name"), amount(r, "plus"), amount(r, "prod"),
                                     amount(r, "minus"), amount(r, "perem1"), amount(r, "perem2"),
                                     amount(r, "oi")});
               });
    return places;
}

QString plusText(Money value)
{
    if (value.isZero())
        return {};
    const QString number = thousandsText(value.toDouble());
    return value.isNegative() ? number : QLatin1Char('+') + number;
}

QString minusText(Money value)
{
    return value.isZero() ? QString() : thousandsText((-value).toDouble());
}

} // namespace transfers
