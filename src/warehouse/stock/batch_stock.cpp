/*
 * Keeps each batch's stored balances equal to what its movement lines in obrt2 give. changeBatch
 * runs lock, change and recompute as one committedStep, which commits and retries on DbConflict.
 * recomputeLocked sums the lines, balanceFromLines turns the sums into totals per batch and per
 * warehouse, and writeBalance stores them into foi and obrt through BalanceWriter. addLine checks
 * the losing place's balance inside that locked step before it inserts. placeBalance, issuedFrom
 * and FGetIdSklad2 only read the lines.
 */
#include "warehouse/stock/batch_stock.h"

#include "common/sql_literals.h"
#include "platform/db.h"

#include <QRandomGenerator>
#include <QSqlRecord>
#include <QThread>

#include <map>
#include <set>

namespace stock {

namespace {

Money money(const QVariant &value)
{
    return Money::fromVariant(value);
}

std::vector<LineSum> readLineSums(Db &db, Id batchId)
{
    std::vector<LineSum> sums;
    db.forEach(
        QStringLiteral("select ttype, idsklad, idsklad2, sum(kolvo) from obrt2 where idobrt=") +
            sqlId(batchId) + QStringLiteral(" group by ttype, idsklad, idsklad2"),
        [&sums](const QSqlRecord &r) {
            sums.push_back({r.value(0).toInt(), toId(r.value(1)), toId(r.value(2)), money(r.value(3))});
        });
    return sums;
}

} // namespace

void recomputeLocked(Db &db, Id batchId)
{
    writeBalance(db, batchId, balanceFromLines(readLineSums(db, batchId)));
}

void committedStep(Db &db, const std::function<void()> &step, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        // Taken before the step runs: a retry is allowed only when the transaction held no earlier
        // work, which the rollback would discard.
        const bool clean = !db.hasPendingWork();
        try {
            step();
            db.commit();
            return;
        } catch (const DbConflict &) {
            // Another desk changed what the step read since this transaction
            // began: nothing of ours is lost by starting again from its new state.
            if (!clean || attempt >= attempts)
                throw;
            db.rollback();
            // The pause is 1 to 10×attempt milliseconds: 1–10 after the first conflict and 1–20
            // after the second; with the default 3 attempts the third conflict is rethrown.
            QThread::msleep(QRandomGenerator::global()->bounded(1u, 10u * unsigned(attempt) + 1u));
        }
    }
}

BatchBalance balanceFromLines(const std::vector<LineSum> &sums)
{
    BatchBalance b;
    std::map<Id, WarehouseBalance> places;
    // Creating an entry stamps its id, so every warehouse named by a line gets one, even when its
    // values cancel out.
    const auto place = [&places](Id idsklad) -> WarehouseBalance & {
        WarehouseBalance &w = places[idsklad];
        w.idsklad = idsklad;
        return w;
    };
    for (const LineSum &s : sums) {
        // A receipt adds to the gaining warehouse, write-offs and sales take from the losing one,
        // and a transfer moves stock between both; other kinds are ignored.
        switch (s.ttype) {
        case Receipt:
            b.plus += s.kolvo;
            place(s.idsklad).plus += s.kolvo;
            break;
        case WriteOff:
            b.minus += s.kolvo;
            place(s.idsklad2).minus += s.kolvo;
            break;
        case Transfer:
            b.perem1 += s.kolvo;
            place(s.idsklad).perem1 += s.kolvo;
            place(s.idsklad2).perem2 += s.kolvo;
            break;
        case Sale:
            b.sold += s.kolvo;
            place(s.idsklad2).prod += s.kolvo;
            break;
        default:
            break;
        }
    }
    // Transfers do not change the batch total, so only receipts, write-offs and sales count here.
    b.oi = b.plus - b.minus - b.sold;
    // best starts as Money(), so only a positive balance can claim idsklad1; with none, idsklad1
    // and oi1 keep their defaults.
    Money best;
    for (auto &[idsklad, w] : places) {
        // Example: receiving 10 into warehouse 5, moving 4 from 5 to 7 and selling 3 from 7 give 6
        // for warehouse 5 and 1 for warehouse 7. The batch oi is 7, idsklad1 is 5 and oi1 is 6.
        w.oi = w.plus - w.minus - w.prod + w.perem1 - w.perem2;
        // Strictly greater: the lowest id keeps a tie.
        if (w.oi > best) {
            best = w.oi;
            b.idsklad1 = idsklad;
            b.oi1 = w.oi;
        }
        b.warehouses.push_back(w);
    }
    return b;
}

bool lockOperation(Db &db, Id operId)
{
    return db.lockRows(QStringLiteral("select id from oper where id=") + sqlId(operId) +
                       QStringLiteral(" with lock"));
}

void lockBatch(Db &db, Id batchId)
{
    db.lockRows(QStringLiteral("select id from obrt where id=") + sqlId(batchId) +
                QStringLiteral(" with lock"));
}

void writeBalance(Db &db, Id batchId, const BatchBalance &balance)
{
    // The warehouses that already have a foi row decide between insert and update, and whether
    // there is anything to zero.
    std::set<Id> existing;
    db.forEach(QStringLiteral("select idsklad from foi where idobrt=") + sqlId(batchId),
               [&existing](const QSqlRecord &r) { existing.insert(toId(r.value(0))); });
    BalanceWriter(db).write(
        batchId, [&existing](Id idsklad) { return existing.count(idsklad) > 0; }, !existing.empty(), balance);
}

BalanceWriter::BalanceWriter(Db &db)
    : m_zero(db.prepare(QStringLiteral("update foi set plus=0, minus=0, prod=0, perem1=0, perem2=0, oi=0, "
                                       "idtovar=(select o.idtovar from obrt o where o.id=foi.idobrt) "
                                       "where idobrt=?"))),
      m_insert(db.prepare(QStringLiteral("insert into foi (idsklad,idobrt) values (?,?)"))),
      m_foi(db.prepare(QStringLiteral("update foi set plus=?, prod=?, minus=?, perem1=?, perem2=?, oi=? "
                                      "where idsklad=? and idobrt=?"))),
      m_obrt(db.prepare(QStringLiteral("update obrt set plus=?, minus=?, perem1=?, oi=?, idsklad1=?, oi1=? "
                                       "where id=?")))
{
}

void BalanceWriter::write(Id batchId, const std::function<bool(Id)> &hasRow, bool anyRow,
                          const BatchBalance &balance)
{
    // All of the batch's rows are zeroed first, so a warehouse missing from the new balance keeps
    // a row of zeros instead of stale values.
    if (anyRow) {
        m_zero.bind(0, batchId);
        m_zero.exec();
    }
    for (const WarehouseBalance &w : balance.warehouses) {
        // A warehouse with nothing at all gets no new row; an existing one was already cleared
        // above.
        if (w.isZero())
            continue;
        if (!hasRow(w.idsklad)) {
            m_insert.bind(0, w.idsklad);
            m_insert.bind(1, batchId);
            m_insert.exec();
        }
        int i = 0;
        // Bind order follows the statement, not the struct: plus, prod, minus, perem1, perem2, oi,
        // then the two keys.
        for (const Money value : {w.plus, w.prod, w.minus, w.perem1, w.perem2, w.oi})
            m_foi.bind(i++, value.toString());
        m_foi.bind(i++, w.idsklad);
        m_foi.bind(i, batchId);
        m_foi.exec();
    }
    int i = 0;
    for (const Money value : {balance.plus, balance.minus, balance.perem1, balance.oi})
        m_obrt.bind(i++, value.toString());
    m_obrt.bind(i++, balance.idsklad1);
    m_obrt.bind(i++, balance.oi1.toString());
    m_obrt.bind(i, batchId);
    m_obrt.exec();
}

void changeBatch(Db &db, Id batchId, const std::function<void()> &change)
{
    // Locking before the change means no other desk can alter the lines the recompute reads before
    // the commit.
    committedStep(db, [&] {
        lockBatch(db, batchId);
        change();
        recomputeLocked(db, batchId);
    });
}

void SetOi(Db &db, Id batchId)
{
    changeBatch(db, batchId, [] {});
}

Id FGetIdSklad2(Db &db, int kind, Id operId)
{
    const QString column = kind == 2 ? QStringLiteral("idsklad2") : QStringLiteral("idsklad");
    Id result = 0;
    qint64 most = 0;
    db.forEach(QStringLiteral("select o.%1, count(o.id) as kolvo from obrt2 o, tovar t, obrt ob "
                              "where o.idobrt=ob.id and ob.idtovar=t.id and t.usl<>1 and o.idoper=")
                       .arg(column) +
                   sqlId(operId) + QStringLiteral(" group by o.%1 order by o.%1").arg(column),
               [&](const QSqlRecord &r) {
                   const qint64 count = r.value(1).toLongLong();
                   // A later group with an equal count wins.
                   if (count >= most) {
                       most = count;
                       result = toId(r.value(0));
                   }
               });
    return result;
}

Money placeBalance(Db &db, Id batchId, Id idsklad, Id idmol)
{
    const QString sklad = sqlId(idsklad);
    const QString mol = sqlId(idmol);
    // Incoming lines (kinds 1 and 3) to this warehouse and person minus outgoing lines (kinds 2, 3
    // and 4) from them: a receipt of 10 and a sale of 4 leave 6.
    return money(
        db.scalar(QStringLiteral("select coalesce(sum(case when ttype in (1,3) and idsklad=%1 and idmol=%2 "
                                 "then kolvo else 0 end), 0) - coalesce(sum(case when ttype in (2,3,4) "
                                 "and idsklad2=%1 and idmol2=%2 then kolvo else 0 end), 0) "
                                 "from obrt2 where idobrt=")
                      .arg(sklad, mol) +
                  sqlId(batchId)));
}

Money issuedFrom(Db &db, Id batchId, Id idsklad, Id idmol)
{
    return money(db.scalar(QStringLiteral("select coalesce(sum(kolvo), 0) from obrt2 where ttype in (2,3,4) "
                                          "and idsklad2=%1 and idmol2=%2 and idobrt=%3")
                               .arg(sqlId(idsklad), sqlId(idmol), sqlId(batchId))));
}

LineOutcome addLine(Db &db, const Line &line)
{
    // Goods that arrive arrive somewhere: a line with no gaining warehouse
    // would be stock no balance shows under any warehouse.
    if ((line.ttype == Receipt || line.ttype == Transfer) && line.idsklad == 0)
        throw DbError(QStringLiteral("Не указан склад, куда пришел товар"));
    LineOutcome outcome;
    // Only positive issues with checkBalance set are checked; receipts and zero or negative
    // quantities pass.
    const bool issue = (line.ttype == WriteOff || line.ttype == Transfer || line.ttype == Sale) &&
                       line.kolvo > Money() && line.checkBalance;
    changeBatch(db, line.idobrt, [&] {
        // Reset on each run, because committedStep may repeat the step after a conflict.
        outcome = {};
        // The operation is locked too, so a desk deleting it as empty cannot
        // miss this line.
        if (line.idoper > 0 && !lockOperation(db, line.idoper))
            throw DbError(QStringLiteral("Операция удалена другим пользователем"));
        if (issue) {
            // Checked under the batch's lock, so no other desk can take the
            // same units between the check and the write.
            const Money available = placeBalance(db, line.idobrt, line.idsklad2, line.idmol2);
            if (available < line.kolvo) {
                outcome.available = available;
                // No line is written, but changeBatch still recomputes from the unchanged lines
                // and commits.
                return;
            }
        }
        outcome.id = db.newId(QStringLiteral("deti"));
        db.exec(QStringLiteral(
                    "insert into obrt2 (id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat,"
                    "cenap,ndsp,idprodaj,note,dokum) values (") +
                sqlId(outcome.id) + QLatin1Char(',') + sqlId(line.idobrt) + QLatin1Char(',') +
                sqlId(line.idoper) + QLatin1Char(',') + QString::number(line.ttype) + QLatin1Char(',') +
                sqlId(line.idsklad) + QLatin1Char(',') + sqlId(line.idmol) + QLatin1Char(',') +
                sqlId(line.idsklad2) + QLatin1Char(',') + sqlId(line.idmol2) + QLatin1Char(',') +
                sqlNum(line.kolvo) + QLatin1Char(',') + sqlDate(line.dat) + QLatin1Char(',') +
                sqlNum(line.cenap) + QLatin1Char(',') + sqlNum(line.ndsp) + QLatin1Char(',') +
                sqlId(line.idprodaj) + QLatin1Char(',') + sqlText(line.note) + QLatin1Char(',') +
                sqlText(line.dokum) + QLatin1Char(')'));
        outcome.written = true;
    });
    return outcome;
}

void deleteLine(Db &db, Id lineId)
{
    // The batch is looked up before the step; an unknown line id does nothing.
    const QVariant batch = db.scalar(QStringLiteral("select idobrt from obrt2 where id=") + sqlId(lineId));
    if (!batch.isValid())
        return;
    changeBatch(db, toId(batch),
                [&] { db.exec(QStringLiteral("delete from obrt2 where id=") + sqlId(lineId)); });
}

} // namespace stock
