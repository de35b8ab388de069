/*
 * Database side of write-offs, transfers and the change of a responsible person. The read
 * functions feed the editor. checkLine previews a line against its place's balance. addLine and
 * deleteLine run inside stock::changeBatch: each locks the operation, checks the balance, writes
 * the line and rewrites oper.summa. changeMol runs moveHoldings in one committed step: it locks
 * the operation and then every affected batch in chunks, adds one line per holding, recomputes
 * those batches and rewrites the sum.
 */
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
    // simplified removes the gaps left by blank parts: parts "A", "" and "B" give "A B".
    return QStringList{text(r, fam), text(r, im), text(r, ot)}.join(QLatin1Char(' ')).simplified();
}

QString idList(const std::vector<Id> &ids, size_t from, size_t to)
{
    // Covers ids[from] up to ids[to − 1]; to itself is excluded.
    QStringList list;
    for (size_t i = from; i < to; ++i)
        list << sqlId(ids[i]);
    return list.join(QLatin1Char(','));
}

void lockOperationOrRefuse(Db &db, Id operId)
{
    // A desk deleting the operation as empty waits for this step, and then sees its lines.
    if (!stock::lockOperation(db, operId))
        throw DbError(QStringLiteral("Операция удалена другим пользователем"));
}

// Locks the batches in a few statements; a batch another desk has changed
// since this transaction began throws DbConflict.
void lockBatches(Db &db, const std::vector<Id> &ids)
{
    // For example, 1203 ids take three statements: 0..499, 500..999 and 1000..1202.
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const size_t to = std::min(ids.size(), from + kChunk);
        db.lockRows(QStringLiteral("select id from obrt where id in (") + idList(ids, from, to) +
                    QStringLiteral(") with lock"));
    }
}

// Recomputes the batches from their lines, reading the lines of many
// batches per statement. No commit.
void recomputeBatches(Db &db, const std::vector<Id> &ids)
{
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const size_t to = std::min(ids.size(), from + kChunk);
        // A batch with no lines gets an empty list through operator[], so its balance is still
        // written, as the balance of no lines.
        std::map<Id, std::vector<stock::LineSum>> sums;
        db.forEach(QStringLiteral(
                       "select idobrt, ttype, idsklad, idsklad2, sum(kolvo) from obrt2 where idobrt in (") +
                       idList(ids, from, to) + QStringLiteral(") group by idobrt, ttype, idsklad, idsklad2"),
                   [&sums](const QSqlRecord &r) {
                       sums[toId(r.value(0))].push_back({r.value(1).toInt(), toId(r.value(2)),
                                                         toId(r.value(3)), Money::fromVariant(r.value(4))});
                   });
        for (size_t i = from; i < to; ++i)
            stock::writeBalance(db, ids[i], stock::balanceFromLines(sums[ids[i]]));
    }
}

int moveHoldings(Db &db, Id operId, const QDate &date, Id from, Id to)
{
    // The operation is locked before the holdings are read, so a desk deleting it as empty waits
    // and then finds these lines.
    lockOperationOrRefuse(db, operId);
    const std::vector<Holding> held = holdings(db, from);
    std::vector<Id> batches;
    for (const Holding &h : held) {
        // Holdings come ordered by idobrt, so comparing with the last id is enough to drop
        // duplicates: batches (7,1), (7,2), (9,1) give batches 7 and 9.
        if (batches.empty() || batches.back() != h.idobrt)
            batches.push_back(h.idobrt);
    }
    lockBatches(db, batches);
    for (const Holding &h : held) {
        const QString sklad = sqlId(h.idsklad);
        // Each holding becomes a line that keeps its warehouse on both sides and changes only the
        // person. idmol is the new person, which holdings counts as incoming for types 1 and 3,
        // and idmol2 is the old person, counted as outgoing for types 2, 3 and 4.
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
    // Returns the number of lines added, one per holding.
    return int(held.size());
}

} // namespace

bool validDate(const QDate &date)
{
    // Dates before 1 January 1910 are refused, as are invalid dates.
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

QString warehouseName(Db &db, Id id)
{
    return db.scalar(QStringLiteral("select name from sklad where id=") + sqlId(id)).toString().trimmed();
}

QString personName(Db &db, Id id)
{
    return db.scalar(QStringLiteral("select fio2 from kart where id=") + sqlId(id)).toString().trimmed();
}

Header readHeader(Db &db, Id operId)
{
    const DbRows rows = db.query(
        QStringLiteral("select o.*, o.id as idoper, p.name as namep, s.name as names, s2.name as names2 "
                       "from oper o, post p, sklad s, sklad s2 where o.idpost=p.id and s.id=o.idsklad and "
                       "s2.id=o.idsklad2 and o.id=") +
        sqlId(operId));
    // The inner joins need the post and both warehouse rows. Without any of them, no row comes
    // back and the error is thrown.
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Операция [ID=%1] не найдена").arg(sqlId(operId)));
    const QSqlRecord &r = rows.first();
    Header h;
    h.id = operId;
    h.ttype = int(number(r, "ttype"));
    h.dat = r.value(QStringLiteral("dat")).toDate();
    h.numdok = text(r, "numdok");
    h.note = text(r, "note");
    h.idsklad = fields::id(r, "idsklad");
    h.names = text(r, "names");
    h.idsklad2 = fields::id(r, "idsklad2");
    h.names2 = text(r, "names2");
    h.idpost = fields::id(r, "idpost");
    h.namep = text(r, "namep");
    h.summa = amount(r, "summa");
    return h;
}

std::vector<Line> readLines(Db &db, Id operId)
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
            l.id = fields::id(r, "id");
            l.idobrt = fields::id(r, "idobrt");
            l.ttype = int(number(r, "ttype"));
            l.dat = r.value(QStringLiteral("dat")).toDate();
            l.kolvo = amount(r, "kolvo");
            l.idsklad = fields::id(r, "idsklad");
            l.idmol = fields::id(r, "idmol");
            l.idsklad2 = fields::id(r, "idsklad2");
            l.idmol2 = fields::id(r, "idmol2");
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
            // Service goods are marked by usl = 1, and offHeader ignores them.
            l.service = number(r, "usl") == 1;
            l.note = text(r, "note");
            l.kac = text(r, "kac");
            lines.push_back(l);
        });
    return lines;
}

Money summa(Db &db, Id operId)
{
    Money total;
    db.forEach(
        QStringLiteral("select ob.cena, o.kolvo from obrt2 o, obrt ob where ob.id=o.idobrt and o.idoper=") +
            sqlId(operId),
        [&total](const QSqlRecord &r) {
            // Each line's product is formed on its own before adding, the same way as in the
            // in-memory overload below.
            total += Money::fromVariant(r.value(0)).times(Money::fromVariant(r.value(1)));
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

void rewriteSumma(Db &db, Id operId)
{
    // Recomputes the sum from the stored lines, so it follows every insert or delete made in the
    // same step.
    db.exec(QStringLiteral("update oper set summa=") + sqlNum(summa(db, operId)) +
            QStringLiteral(" where id=") + sqlId(operId));
}

bool offHeader(const Line &l, int ttype, Id idsklad, Id idsklad2)
{
    if (l.service)
        return false;
    // A write-off compares only the issuing warehouse. A transfer compares both, so a transfer
    // header with 5 and 7 and a line with 5 and 8 is off.
    if (ttype == stock::WriteOff)
        return l.idsklad2 != idsklad2;
    return l.idsklad != idsklad || l.idsklad2 != idsklad2;
}

bool anyOffHeader(const std::vector<Line> &lines, int ttype, Id idsklad, Id idsklad2)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line &l) { return offHeader(l, ttype, idsklad, idsklad2); });
}

Warehouses warehousesFromLines(Db &db, Id operId)
{
    return {stock::FGetIdSklad2(db, 1, operId), stock::FGetIdSklad2(db, 2, operId)};
}

void saveHeader(Db &db, const Header &h)
{
    const QString id = sqlId(h.id);
    // Every line of the operation takes the header's document number and date.
    db.exec(QStringLiteral("update obrt2 set dokum=") + sqlText(h.numdok) + QStringLiteral(",dat=") +
            sqlDate(h.dat) + QStringLiteral(" where idoper=") + id);
    // note2 holds the upper-case search form of the note. The sum is recomputed from the stored
    // lines rather than taken from h.summa.
    db.exec(QStringLiteral("update oper set note=") + sqlText(h.note) + QStringLiteral(", numdok=") +
            sqlText(h.numdok) + QStringLiteral(", note2=") + sqlText(upperSearch(h.note)) +
            QStringLiteral(",dat=") + sqlDate(h.dat) + QStringLiteral(", idsklad=") + sqlId(h.idsklad) +
            QStringLiteral(", idsklad2=") + sqlId(h.idsklad2) + QStringLiteral(",summa=") +
            sqlNum(summa(db, h.id)) + QStringLiteral(",idpost=") + sqlId(h.idpost) +
            QStringLiteral(" where id=") + id);
}

LineOutcome checkLine(Db &db, const NewLine &line)
{
    LineOutcome outcome;
    // A quantity of zero or below returns the empty outcome without reading the balance.
    if (line.kolvo <= Money())
        return outcome;
    outcome.available = stock::placeBalance(db, line.idobrt, line.idsklad, line.idmol);
    // An equal balance passes: with 5 available, asking 5 is Written and asking 6 is NotEnough
    // with 6 − 1 shown as 5 available.
    outcome.result = outcome.available < line.kolvo ? LineOutcome::NotEnough : LineOutcome::Written;
    return outcome;
}

LineOutcome addLine(Db &db, const NewLine &line)
{
    LineOutcome outcome;
    if (line.kolvo <= Money())
        return outcome;
    const bool transfer = line.ttype == stock::Transfer;
    // A transfer must name its receiving warehouse before any lock is taken.
    if (transfer && line.receiving == 0)
        throw DbError(QStringLiteral("Не указан склад, куда пришел товар"));
    stock::changeBatch(db, line.idobrt, [&] {
        // Every run of the step starts from an empty result.
        outcome = {};
        // A desk deleting the operation as empty waits for this step, and then sees its line.
        lockOperationOrRefuse(db, line.operId);
        // The balance is read again under the batch's lock, since it may have changed since
        // checkLine.
        outcome.available = stock::placeBalance(db, line.idobrt, line.idsklad, line.idmol);
        if (outcome.available < line.kolvo) {
            outcome.result = LineOutcome::NotEnough;
            return;
        }
        outcome.id = db.newId(QStringLiteral("deti"));
        // The issuing place goes into the idsklad2 and idmol2 columns. The receiving place goes
        // into idsklad and idmol, which are 0 for a write-off.
        db.exec(
            QStringLiteral("insert into obrt2 (id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,"
                           "dat,note,dokum) values (") +
            sqlId(outcome.id) + QLatin1Char(',') + sqlId(line.idobrt) + QLatin1Char(',') +
            sqlId(line.operId) + QLatin1Char(',') +
            QString::number(transfer ? stock::Transfer : stock::WriteOff) + QLatin1Char(',') +
            sqlId(transfer ? line.receiving : 0) + QLatin1Char(',') +
            sqlId(transfer ? line.receivingMol : 0) + QLatin1Char(',') + sqlId(line.idsklad) +
            QLatin1Char(',') + sqlId(line.idmol) + QLatin1Char(',') + sqlNum(line.kolvo) + QLatin1Char(',') +
            sqlDate(line.dat) + QLatin1Char(',') + sqlText(line.note) + QLatin1Char(',') +
            sqlText(line.dokum) + QLatin1Char(')'));
        rewriteSumma(db, line.operId);
        outcome.result = LineOutcome::Written;
    });
    return outcome;
}

void deleteLine(Db &db, Id operId, Id lineId)
{
    const QVariant batch = db.scalar(QStringLiteral("select idobrt from obrt2 where id=") + sqlId(lineId));
    // A line that no longer exists yields no batch, and deleting it does nothing.
    if (!batch.isValid())
        return;
    stock::changeBatch(db, toId(batch), [&] {
        lockOperationOrRefuse(db, operId);
        // A transfer's goods may have left the receiving place since: taking
        // the line back would drive that place below zero. Checked under the
        // batch's lock, so no other desk can issue from it meanwhile.
        const DbRows line = db.query(
            QStringLiteral("select ttype, kolvo, idsklad, idmol from obrt2 where id=") + sqlId(lineId));
        if (line.size() == 1 && line.first().value(0).toInt() == stock::Transfer) {
            const QSqlRecord &r = line.first();
            const Money held = stock::placeBalance(db, toId(batch), toId(r.value(2)), toId(r.value(3)));
            // For example, with 2 left at the receiving place and a line of 5, the delete is
            // refused and 2 is shown. A negative balance is shown as 0.
            if (held < Money::fromVariant(r.value(1)))
                throw DbError(QStringLiteral("Удаление невозможно: перемещенный товар уже выдан со склада\n"
                                             "Остаток на складе = ") +
                              std::max(held, Money()).shortText());
        }
        db.exec(QStringLiteral("delete from obrt2 where id=") + sqlId(lineId));
        rewriteSumma(db, operId);
    });
}

std::vector<Holding> holdings(Db &db, Id idmol)
{
    std::vector<Holding> held;
    const QString mol = sqlId(idmol);
    // Per batch and warehouse, this sums the person's incoming lines minus outgoing lines. Only
    // positive holdings are kept: in 10 and out 4 leaves 6.
    db.forEach(
        QStringLiteral("select idobrt, idsklad, sum(kolvo) from (select idobrt, idsklad, kolvo from obrt2 "
                       "where idmol=%1 and ttype in (1,3) union all select idobrt, idsklad2, -kolvo from "
                       "obrt2 where idmol2=%1 and ttype in (2,3,4)) group by idobrt, idsklad having "
                       "sum(kolvo)>0 order by idobrt, idsklad")
            .arg(mol),
        [&held](const QSqlRecord &r) {
            held.push_back({toId(r.value(0)), toId(r.value(1)), Money::fromVariant(r.value(2))});
        });
    return held;
}

int changeMol(Db &db, Id operId, const QDate &date, Id from, Id to)
{
    // Moving to the same person writes nothing and opens no step.
    if (from == to)
        return 0;
    int added = 0;
    // The whole move commits as one step, or none of it is written.
    stock::committedStep(db, [&] { added = moveHoldings(db, operId, date, from, to); });
    return added;
}

} // namespace transfers
