// Stock rules against one raw SQL statement giving the same balances from the
// same rows, on the generated benchmark database, each checked equal first:
// the recomputation of a batch (its balance per warehouse), the places of an
// item's batches (balance per batch, warehouse and person) and the stock check
// (the batches whose stored balances differ from their lines). Balances on a
// date and the movement over a period are measured, and checked, by
// bench_stock_history. This program CHANGES the database it is given: the
// first run adds a batch with 10,000 lines and a goods item with 100,000
// lines, and every run ends by recomputing the stored stock.
// Run: bench_stock PATH

#include "bench_support.h"
#include "common/money.h"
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
#include <map>
#include <set>
#include <tuple>

namespace {

// Every line as what it adds to or takes from a place (batch, warehouse,
// person): receipts and transfers in add, write-offs, transfers out and sales
// take (returns, being negative sales, give back). %1 narrows the lines.
QString placeLines(const QString &narrow)
{
    return QStringLiteral(
               "select o2.idobrt, o2.idsklad, o2.idmol, o2.kolvo from obrt2 o2 %1 o2.ttype in (1,3) "
               "union all select o2.idobrt, o2.idsklad2, o2.idmol2, -o2.kolvo from obrt2 o2 %1 "
               "o2.ttype in (2,3,4)")
        .arg(narrow);
}

// A batch's balance per warehouse, non-zero ones.
QString batchWarehouses(Id batch)
{
    return QStringLiteral("select p.w, sum(p.k) from (") +
           placeLines(QStringLiteral("where o2.idobrt=") + sqlId(batch) + QStringLiteral(" and")) +
           QStringLiteral(") p (b, w, m, k) group by p.w having sum(p.k)<>0");
}

// The places of an item's batches with a non-zero balance.
QString itemPlaces(Id goods)
{
    return QStringLiteral("select p.b, p.w, p.m, sum(p.k) from (") +
           placeLines(QStringLiteral(", obrt ob where o2.idobrt=ob.id+0 and ob.idtovar=") + sqlId(goods) +
                      QStringLiteral(" and")) +
           QStringLiteral(") p (b, w, m, k) group by 1, 2, 3 having sum(p.k)<>0");
}

// The batches whose stored balance, in all or in a warehouse, is not what
// their lines give.
const QString kDiffering = QStringLiteral(
    "select distinct coalesce(f.idobrt, l.b) from foi f full join (select p.b, p.w, sum(p.k) from (select "
    "o2.idobrt, o2.idsklad, o2.kolvo from obrt2 o2 where o2.ttype in (1,3) union all select o2.idobrt, "
    "o2.idsklad2, -o2.kolvo from obrt2 o2 where o2.ttype in (2,3,4)) p (b, w, k) group by 1, 2) l (b, w, s) "
    "on l.b=f.idobrt and l.w=f.idsklad where coalesce(f.oi, 0)<>coalesce(l.s, 0)");

using Key = std::tuple<Id, Id, Id>;

bool differ(const char *name, size_t ours, size_t theirs)
{
    std::fprintf(stderr, "%s: ours and the reference differ (%zu and %zu rows)\n", name, ours, theirs);
    return false;
}

// A goods item whose batches hold the given number of lines in all, made once
// and found again by its code.
Id preparedItem(Db &db, const QString &code, int batches, int linesPerBatch)
{
    const QVariant found = db.scalar(QStringLiteral("select id from tovar where kod=") + sqlText(code));
    if (found.isValid())
        return toId(found);
    std::fprintf(stderr, "adding %s: %d lines\n", qPrintable(code), batches * linesPerBatch);
    const Id item = db.newId(QStringLiteral("deti"));
    db.exec(QStringLiteral(
                "insert into tovar (id,name,name2,kod,kod2,edizm,cenar,stnds,usl,idgruppa,price) values (") +
            sqlId(item) + QStringLiteral(",'Товар для замера','ТОВАР ДЛЯ ЗАМЕРА',") + sqlText(code) +
            QLatin1Char(',') + sqlText(code) + QStringLiteral(",'шт.',100,20,0,1050,0)"));
    const Id oper = db.newId(QStringLiteral("deti"));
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
        const Id bigBatchItem = preparedItem(db, QStringLiteral("ЗАМЕР-10000"), 1, 10000);
        const Id bigItem = preparedItem(db, QStringLiteral("ЗАМЕР-100000"), 100, 1000);
        const Id bigBatch =
            toId(db.scalar(QStringLiteral("select id from obrt where idtovar=") + sqlId(bigBatchItem)));
        std::printf("lines: %lld\n", db.scalar(QStringLiteral("select count(*) from obrt2")).toLongLong());

        {
            stock::SetOi(db, bigBatch);
            std::map<Id, Money> ours;
            db.forEach(
                QStringLiteral("select idsklad, oi from foi where oi<>0 and idobrt=") + sqlId(bigBatch),
                [&ours](const QSqlRecord &r) { ours[toId(r.value(0))] = Money::fromVariant(r.value(1)); });
            std::map<Id, Money> theirs;
            db.forEach(batchWarehouses(bigBatch), [&theirs](const QSqlRecord &r) {
                theirs[toId(r.value(0))] = Money::fromVariant(r.value(1));
            });
            if (ours != theirs)
                return differ("SETOI_10000_LINES", ours.size(), theirs.size()) ? 0 : 1;
        }
        report("SETOI_10000_LINES", seconds([&] { stock::SetOi(db, bigBatch); }, 5),
               seconds([&] { raw(db, batchWarehouses(bigBatch)); }, 5));

        {
            std::map<Key, Money> ours;
            for (const stock::PlaceRow &row : stock::batchPlaceRows(db, bigItem))
                ours[{row.idobrt, row.idsklad, row.idmol}] = row.oi;
            std::map<Key, Money> theirs;
            db.forEach(itemPlaces(bigItem), [&theirs](const QSqlRecord &r) {
                theirs[{toId(r.value(0)), toId(r.value(1)), toId(r.value(2))}] =
                    Money::fromVariant(r.value(3));
            });
            if (ours != theirs)
                return differ("BATCH_PLACES_100000_LINES", ours.size(), theirs.size()) ? 0 : 1;
        }
        report("BATCH_PLACES_100000_LINES", seconds([&] { stock::batchPlaceRows(db, bigItem); }),
               seconds([&] { raw(db, itemPlaces(bigItem)); }));

        {
            std::set<Id> ours;
            for (const stock::BatchDifference &d : stock::checkStock(db).differences)
                ours.insert(d.batch);
            std::set<Id> theirs;
            db.forEach(kDiffering, [&theirs](const QSqlRecord &r) { theirs.insert(toId(r.value(0))); });
            std::printf("CHECK_STOCK: %zu batches differ\n", ours.size());
            if (ours != theirs)
                return differ("CHECK_STOCK", ours.size(), theirs.size()) ? 0 : 1;
        }
        report("CHECK_STOCK", seconds([&] { stock::checkStock(db); }, 1),
               seconds([&] { raw(db, kDiffering); }, 1));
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
