// Stock rules against one raw SQL statement doing the same aggregation on the
// same rows, on the generated benchmark database. The first run adds a batch
// with 10,000 lines and a goods item with 100,000 lines to the database.
// Run: bench_stock PATH

#include "bench_support.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_check.h"
#include "warehouse/stock/stock_reports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QDate kToday(2026, 12, 11);

// A goods item whose batches hold the given number of lines in all, made once
// and found again by its code.
double preparedItem(Db &db, const QString &code, int batches, int linesPerBatch)
{
    const QVariant found = db.scalar(QStringLiteral("select id from tovar where kod=") + sqlText(code));
    if (found.isValid())
        return found.toDouble();
    std::fprintf(stderr, "adding %s: %d lines\n", qPrintable(code), batches * linesPerBatch);
    const Id item = db.newId(QStringLiteral("deti"));
    db.exec(QStringLiteral(
                "insert into tovar (id,name,name2,kod,kod2,edizm,cenar,stnds,usl,idgruppa,price) values (") +
            sqlId(item) + QStringLiteral(",'Товар для замера','ТОВАР ДЛЯ ЗАМЕРА',") + sqlText(code) +
            QLatin1Char(',') + sqlText(code) + QStringLiteral(",'шт.',100,20,0,1050,0)"));
    const double oper = db.newId(QStringLiteral("deti"));
    db.exec(QStringLiteral(
                "insert into oper (id,ttype,ttype2,dat,idpost,prodavec,oplata,oplaceno,idsklad,idsklad2,"
                "oprix) values (") +
            sqlId(oper) + QStringLiteral(",1,0,'01.01.2024',10001,0,0,1,1,0,1)"));
    DbStatement batch = db.prepare(QStringLiteral(
        "insert into obrt (id,idtovar,ttype,idoper,dat,idpost,idsobstv,kolvo,cena,stnds,idsklad,idmol) "
        "values (?,?,1,?,'01.01.2024',10001,0,?,50,20,0,0)"));
    DbStatement line = db.prepare(
        QStringLiteral("insert into obrt2 "
                       "(id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat,cenap,ndsp,idprodaj) "
                       "values (?,?,?,?,?,?,?,?,?,?,0,0,0)"));
    for (int b = 0; b < batches; ++b) {
        const Id batchId = db.newId(QStringLiteral("deti"));
        batch.bind(0, batchId);
        batch.bind(1, item);
        batch.bind(2, oper);
        batch.bind(3, linesPerBatch * 10);
        batch.exec();
        for (int i = 0; i < linesPerBatch; ++i) {
            // A receipt, then transfers, sales and write-offs among three warehouses.
            const int kind = i == 0 ? 1 : 2 + i % 3;
            const int to = kind == 3 ? 1 + (i / 3) % 3 : 0;
            const int from = kind == 1 ? 0 : 1 + (i / 7) % 3;
            line.bind(0, db.newId(QStringLiteral("deti")));
            line.bind(1, batchId);
            line.bind(2, oper);
            line.bind(3, kind);
            line.bind(4, kind == 1 ? 1 : to);
            line.bind(5, kind == 1 || kind == 3 ? 20001 + to : 0);
            line.bind(6, from);
            line.bind(7, from ? 20001 + from : 0);
            line.bind(8, kind == 1 ? linesPerBatch * 10 : 1);
            line.bind(9, QDate(2024, 1, 1).addDays(i % 1000));
            line.exec();
        }
        db.commit();
    }
    return item;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_stock PATH (a database made by make_bench_db)\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        const double bigBatchItem = preparedItem(db, QStringLiteral("ЗАМЕР-10000"), 1, 10000);
        const double bigItem = preparedItem(db, QStringLiteral("ЗАМЕР-100000"), 100, 1000);
        const double bigBatch =
            db.scalar(QStringLiteral("select id from obrt where idtovar=") + sqlId(bigBatchItem)).toDouble();
        std::printf("lines: %lld\n", db.scalar(QStringLiteral("select count(*) from obrt2")).toLongLong());

        report("SETOI_10000_LINES", seconds([&] { stock::SetOi(db, bigBatch); }, 5),
               seconds(
                   [&] {
                       raw(db, QStringLiteral(
                                   "select ttype, idsklad, idsklad2, sum(kolvo) from obrt2 where idobrt=") +
                                   sqlId(bigBatch) + QStringLiteral(" group by ttype, idsklad, idsklad2"));
                   },
                   5));

        report("BATCH_PLACES_100000_LINES", seconds([&] { stock::batchPlaceRows(db, bigItem); }),
               seconds([&] {
                   raw(db, QStringLiteral(
                               "select o2.idobrt, o2.idsklad, o2.idmol, o2.idsklad2, o2.idmol2, o2.ttype, "
                               "sum(o2.kolvo) from obrt2 o2, obrt ob where o2.idobrt=ob.id+0 and "
                               "ob.idtovar=") +
                               sqlId(bigItem) + QStringLiteral(" group by 1, 2, 3, 4, 5, 6"));
               }));

        const QString goodsLines = QStringLiteral(
            " from post p, obrt o, tovar t, gruppat g, obrt2 o2, razdel r where t.usl<>1 and g.idrazdel=r.id "
            "and o.idpost=p.id and o.idtovar=t.id and t.idgruppa=g.id and o2.idobrt=o.id");
        report("BALANCES_ON_DATE", seconds([&] { stock::balancesOnDate(db, kToday); }, 2),
               seconds(
                   [&] {
                       raw(db, QStringLiteral(
                                   "select o.idtovar, o2.ttype, o2.idsklad, o2.idsklad2, sum(o2.kolvo)") +
                                   goodsLines + QStringLiteral(" and o2.dat<=") + sqlDate(kToday) +
                                   QStringLiteral(" group by 1, 2, 3, 4"));
                   },
                   2));

        const QDate from = kToday.addYears(-1).addDays(1);
        report("MOVEMENT_YEAR_ONE_WAREHOUSE",
               seconds([&] { stock::movementOverPeriod(db, 1, from, kToday); }, 2),
               seconds(
                   [&] {
                       raw(db,
                           QStringLiteral(
                               "select o.idtovar, "
                               "sum(case when o2.idsklad=1 and o2.ttype in (1,3) and o2.dat<%1 then "
                               "o2.kolvo else 0 end) - sum(case when o2.idsklad2=1 and o2.ttype in (2,3,4) "
                               "and o2.dat<%1 then o2.kolvo else 0 end), "
                               "sum(case when o2.idsklad=1 and o2.ttype in (1,3) and o2.dat between %1 "
                               "and %2 then o2.kolvo else 0 end), "
                               "sum(case when o2.idsklad2=1 and o2.ttype in (2,3,4) and o2.dat between %1 "
                               "and %2 then o2.kolvo else 0 end)")
                                   .arg(sqlDate(from), sqlDate(kToday)) +
                               goodsLines + QStringLiteral(" group by 1"));
                   },
                   2));

        report("CHECK_STOCK", seconds([&] { stock::checkStock(db); }, 1),
               seconds(
                   [&] {
                       raw(db,
                           QStringLiteral("select idobrt, ttype, idsklad, idsklad2, sum(kolvo) from obrt2 "
                                          "group by idobrt, ttype, idsklad, idsklad2"));
                   },
                   1));
        QElapsedTimer recompute;
        recompute.start();
        const stock::StockCheck repaired = stock::recomputeStock(db);
        std::printf("RECOMPUTE_STOCK: %.3f s, %zu of %lld batches rewritten\n",
                    recompute.nsecsElapsed() / 1e9, repaired.differences.size(), repaired.batches);
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
