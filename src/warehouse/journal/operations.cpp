/*
 * Builds operation headers and receipt batches with literal SQL, each taking a fresh id from
 * db.newId on "deti", and sums a sale's lines. None of the functions commits, so they run inside
 * the step their caller opens and are taken back with it.
 */
#include "warehouse/journal/operations.h"

#include "common/sql_literals.h"
#include "platform/db.h"

#include <QSqlRecord>

namespace operations {

Id newOperation(Db &db, int ttype, int ttype2, Id oplata, const QDate &date)
{
    // The id is drawn before the insert so the same value is written into the row and returned.
    const Id id = db.newId(QStringLiteral("deti"));
    // idpost, prodavec and oplaceno start at 0, oplata is the given kind; the value list must stay
    // in the column list's order.
    db.exec(
        QStringLiteral("insert into oper (ttype2,id,oplata,idpost,prodavec,oplaceno,ttype,dat) values (") +
        QString::number(ttype2) + QLatin1Char(',') + sqlId(id) + QLatin1Char(',') + sqlId(oplata) +
        QStringLiteral(",0,0,0,") + QString::number(ttype) + QLatin1Char(',') + sqlDate(date) +
        QLatin1Char(')'));
    // A receipt starts "не оприходовано" with 0, not empty, so the state
    // filters of the journal find it.
    db.exec(QStringLiteral("update oper set idsklad=0, idsklad2=0") +
            (ttype == 1 ? QStringLiteral(", oprix=0") : QString()) + QStringLiteral(" where id=") +
            sqlId(id));
    return id;
}

Id newBatch(Db &db, const BatchHeader &batch)
{
    const Id id = db.newId(QStringLiteral("deti"));
    // The literal ",1,0,0," fills ttype, idsklad and idmol, and ",0," fills idsobstv, so
    // reordering the column list means reordering these literals too.
    db.exec(QStringLiteral(
                "insert into obrt (dat,dokum,id,idtovar,ttype,idsklad,idmol,idoper,idpost,idsobstv,stnds,"
                "kolvo,cena) values (") +
            sqlDate(batch.dat) + QLatin1Char(',') + sqlText(batch.dokum) + QLatin1Char(',') + sqlId(id) +
            QLatin1Char(',') + sqlId(batch.idtovar) + QStringLiteral(",1,0,0,") + sqlId(batch.idoper) +
            QLatin1Char(',') + sqlId(batch.idpost) + QStringLiteral(",0,") + sqlNum(batch.stnds) +
            QLatin1Char(',') + sqlNum(batch.kolvo) + QLatin1Char(',') + sqlNum(batch.cena) +
            QLatin1Char(')'));
    return id;
}

LineAmounts saleTotals(Db &db, Id operId)
{
    LineAmounts totals;
    // Each line's kolvo, cenap and ndsp go through lineAmounts and are added into totals; an
    // operation with no lines returns totals as constructed.
    db.forEach(QStringLiteral("select kolvo, cenap, ndsp from obrt2 where idoper=") + sqlId(operId),
               [&totals](const QSqlRecord &r) {
                   totals += lineAmounts(Money::fromVariant(r.value(0)), Money::fromVariant(r.value(1)),
                                         Money::fromVariant(r.value(2)));
               });
    return totals;
}

} // namespace operations
