// The line steps of a sale against one raw SQL aggregation of the same lines
// giving the balances the step stores, on a copy of the generated benchmark
// database (the original is never written): the automatic issue of a goods
// item with 200 batches and 100,000 lines, and a service line on a service
// with 200,000 sale lines, whose pseudo-batch is recomputed with every line.
// After the runs, the stored balance of every batch is checked equal to the
// statement's.
// Run: bench_sale PATH (a database made by make_bench_db)

#include "bench_support.h"
#include "common/money.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "warehouse/journal/operations.h"
#include "warehouse/sales/sale_lines.h"
#include "warehouse/stock/batch_stock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// These two ids go into every goods line and into the issue, so the issue finds the batches on the
// same warehouse as their lines.
constexpr Id kWarehouse = 1;
constexpr Id kMol = 20001;
const QDate kDay(2026, 12, 11);

Id newItem(Db &db, const QString &code, int usl)
{
    const Id item = db.newId(QStringLiteral("deti"));
    // The same code is written into both kod and kod2; usl is 0 for the goods item and 1 for the
    // service.
    db.exec(QStringLiteral(
                "insert into tovar (id,name,name2,kod,kod2,edizm,cenar,stnds,usl,idgruppa,price) values (") +
            sqlId(item) + QStringLiteral(",'Замер продажи','ЗАМЕР ПРОДАЖИ',") + sqlText(code) +
            QLatin1Char(',') + sqlText(code) + QStringLiteral(",'шт.',100,20,") + QString::number(usl) +
            QStringLiteral(",1050,0)"));
    return item;
}

DbStatement lineStatement(Db &db)
{
    // The statement is prepared once and re-executed for every line; cenap, ndsp and idprodaj are
    // fixed for all of them.
    return db.prepare(
        QStringLiteral("insert into obrt2 "
                       "(id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat,cenap,ndsp,idprodaj) "
                       "values (?,?,?,?,?,?,?,?,?,?,100,20,0)"));
}

void bindLine(DbStatement &line, Id id, Id batch, Id oper, int kind, int kolvo, const QDate &day)
{
    line.bind(0, id);
    line.bind(1, batch);
    line.bind(2, oper);
    line.bind(3, kind);
    // Kind 1 lines carry the warehouse and mol in idsklad and idmol, while other kinds carry them
    // in idsklad2 and idmol2 with the first pair zero.
    line.bind(4, kind == 1 ? kWarehouse : 0);
    line.bind(5, kind == 1 ? kMol : 0);
    line.bind(6, kind == 1 ? 0 : kWarehouse);
    line.bind(7, kind == 1 ? 0 : kMol);
    line.bind(8, kolvo);
    line.bind(9, day);
    line.exec();
}

// 200 batches of 500 lines: 1,000 received, 499 sales of 2, so each batch
// holds 2 and an issue of 5 draws on three of them.
Id goodsWithManyBatches(Db &db)
{
    const Id item = newItem(db, QStringLiteral("ЗАМЕР-ВЫДАЧА"), 0);
    const Id receipt = operations::newOperation(db, 1, 0, 0, QDate(2024, 1, 1));
    const Id sale = operations::newOperation(db, 4, 0, 0, QDate(2024, 6, 1));
    DbStatement line = lineStatement(db);
    // Each batch gets 1000 in and 499 times 2 out, which leaves 2. The issue of 5 therefore takes
    // 2, 2 and 1 from the three earliest batches.
    for (int b = 0; b < 200; ++b) {
        const QDate day = QDate(2024, 1, 1).addDays(b);
        const Id batch = operations::newBatch(db, {receipt, item, day, {}, 10001, {}, {}, {}});
        bindLine(line, db.newId(QStringLiteral("deti")), batch, receipt, 1, 1000, day);
        for (int i = 1; i < 500; ++i)
            bindLine(line, db.newId(QStringLiteral("deti")), batch, sale, 4, 2, day.addDays(1));
        // Each batch's lines are committed before stock::SetOi stores its balance, which makes 200
        // commits of 500 lines each.
        db.commit();
        stock::SetOi(db, batch);
    }
    return item;
}

// One service sold 200,000 times over 2,000 sales.
Id serviceWithManyLines(Db &db)
{
    const Id service = newItem(db, QStringLiteral("ЗАМЕР-УСЛУГА"), 1);
    const Id batch = db.newId(QStringLiteral("deti"));
    // The pseudo-batch is inserted directly with idoper -1, which main later uses to find it
    // again.
    db.exec(QStringLiteral(
                "insert into obrt (dat,dokum,id,idtovar,ttype,idsklad,idmol,idoper,idpost,idsobstv,stnds) "
                "values ('31.12.1999','',") +
            sqlId(batch) + QLatin1Char(',') + sqlId(service) + QStringLiteral(",-1,0,0,-1,0,0,18)"));
    DbStatement line = db.prepare(
        QStringLiteral("insert into obrt2 "
                       "(id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat,cenap,ndsp,idprodaj) "
                       "values (?,?,?,4,0,0,0,0,1,?,500,20,0)"));
    for (int s = 0; s < 2000; ++s) {
        // The day repeats every 1000 sales, so each day carries two sales of 100 lines.
        const QDate day = QDate(2024, 1, 1).addDays(s % 1000);
        const Id sale = operations::newOperation(db, 4, 0, 0, day);
        for (int i = 0; i < 100; ++i) {
            line.bind(0, db.newId(QStringLiteral("deti")));
            line.bind(1, batch);
            line.bind(2, sale);
            line.bind(3, day);
            line.exec();
        }
        // Lines are committed every 100 sales, that is 10,000 lines at a time, and once more at
        // the end; the balance is stored only once, after all of them.
        if (s % 100 == 99)
            db.commit();
    }
    db.commit();
    stock::SetOi(db, batch);
    return service;
}

// A batch's balance from its lines: received less written off and sold.
const QString kBalance = QStringLiteral(
    "sum(case o2.ttype when 1 then o2.kolvo when 2 then -o2.kolvo when 4 then -o2.kolvo else 0 end)");

QString itemBalances(Id goods)
{
    return QStringLiteral("select o2.idobrt, ") + kBalance +
           QStringLiteral(" from obrt2 o2, obrt ob where o2.idobrt=ob.id+0 and ob.idtovar=") + sqlId(goods) +
           QStringLiteral(" group by o2.idobrt");
}

QString batchBalance(Id batch)
{
    return QStringLiteral("select o2.idobrt, ") + kBalance +
           QStringLiteral(" from obrt2 o2 where o2.idobrt=") + sqlId(batch) +
           QStringLiteral(" group by o2.idobrt");
}

// The stored oi of every batch the statement gives equals its balance there.
bool sameBalances(Db &db, const char *name, const QString &statement)
{
    std::map<Id, Money> fromLines;
    db.forEach(statement, [&fromLines](const QSqlRecord &r) {
        fromLines[toId(r.value(0))] = Money::fromVariant(r.value(1));
    });
    for (const auto &[batch, balance] : fromLines) {
        const Money stored =
            Money::fromVariant(db.scalar(QStringLiteral("select oi from obrt where id=") + sqlId(batch)));
        if (stored != balance) {
            std::fprintf(stderr, "%s: batch %s stores %s, its lines give %s\n", name,
                         qPrintable(sqlId(batch)), qPrintable(stored.toString()),
                         qPrintable(balance.toString()));
            return false;
        }
    }
    return !fromLines.empty();
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(
            stderr, "usage: bench_sale PATH (a database made by make_bench_db; it is copied, not written)\n");
        return 2;
    }
    const QString source = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_sale.fdb"));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    // The copy is made writable by its owner even when the source file was read-only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        std::fprintf(stderr,
                     "adding an item of 200 batches with 100,000 lines and a service with 200,000 lines\n");
        const Id goods = goodsWithManyBatches(db);
        const Id service = serviceWithManyLines(db);
        const Id pseudoBatch = toId(
            db.scalar(QStringLiteral("select id from obrt where idoper=-1 and idtovar=") + sqlId(service)));
        // The sale operation is created and committed before timing, so the timings cover only the
        // line steps.
        const Id sale = operations::newOperation(db, 4, 0, 0, kDay);
        db.commit();
        std::printf("lines: %lld\n", db.scalar(QStringLiteral("select count(*) from obrt2")).toLongLong());

        int lines = 0;
        const double issue = seconds([&] {
            const sale_lines::Outcome o =
                sale_lines::issueOldestFirst(db, {sale, goods, kWarehouse, Money::fromCents(500), kDay,
                                                  Money::fromCents(10000), Money::fromCents(2000)});
            lines = int(o.lines.size());
        });
        std::printf("issue of 5 wrote %d lines\n", lines);
        // The reference is timed as one raw aggregation over all of the item's lines.
        const double issueReference = seconds([&] { raw(db, itemBalances(goods)); });
        // Balances are checked after both timings, so the check's own queries are not part of the
        // measurement.
        if (!sameBalances(db, "AUTOMATIC_ISSUE_200_BATCHES_100000_LINES", itemBalances(goods)))
            return 1;
        report("AUTOMATIC_ISSUE_200_BATCHES_100000_LINES", issue, issueReference);

        const double serviceLine = seconds([&] {
            sale_lines::addServiceLine(db, sale, service, kDay, Money::fromCents(50000),
                                       Money::fromCents(2000));
        });
        // Only the pseudo-batch's lines are aggregated, the 200,000 earlier lines plus the one
        // just added.
        const double serviceReference = seconds([&] { raw(db, batchBalance(pseudoBatch)); });
        if (!sameBalances(db, "SERVICE_LINE_200000_LINES", batchBalance(pseudoBatch)))
            return 1;
        report("SERVICE_LINE_200000_LINES", serviceLine, serviceReference);
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
