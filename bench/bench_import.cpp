// Goods import against the plain insert of the same rows: a workbook of
// 20,000 goods read and transferred into the catalogue, and the same for a
// cash-register goods file, each against inserting the rows it produces with
// one prepared statement in one transaction. Runs on a copy of the generated
// benchmark database (the original is never written).
// Run: bench_import PATH (a database made by make_bench_db)

#include "bench_support.h"
#include "common/id.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "platform/xlsx.h"
#include "warehouse/exchange/cash_register_file.h"
#include "warehouse/exchange/goods_import.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <numeric>

namespace {

constexpr int kGoods = 20000;

QString goodsName(int i)
{
    return QStringLiteral("Импорт замер %1 товар").arg(i);
}

// The default layout: name D, price G, quantity F, code H, manufacturer J, from row 4.
bool writeWorkbook(const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 2, 3, "Наименование", nullptr);
    for (int i = 0; i < kGoods; ++i) {
        const int row = 3 + i;
        worksheet_write_string(sheet, row, 3, goodsName(i).toUtf8().constData(), nullptr);
        worksheet_write_number(sheet, row, 5, i % 17, nullptr);
        worksheet_write_number(sheet, row, 6, 10 + (i % 1000) / 100.0, nullptr);
        worksheet_write_string(sheet, row, 7, QString::number(4600000000000LL + i).toUtf8().constData(),
                               nullptr);
        worksheet_write_string(sheet, row, 9, "Фабрика", nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writeRegisterFile(const QString &path)
{
    QVector<exchange::RegisterGoods> goods;
    for (int i = 0; i < kGoods; ++i)
        goods.append({QString::number(1000000 + i), QString::number(4600000000000LL + i), goodsName(i),
                      Money::fromCents(1000 + i % 1000)});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(exchange::registerFile(goods, 1)) > 0;
}

// Removes what a round inserted, so every round starts from the same catalogue.
void removeAbove(Db &db, Id last)
{
    db.exec(QStringLiteral("delete from tovar where id>") + sqlId(last));
    db.commit();
    db.exec(QStringLiteral("select count(*) from tovar")); // lets the engine collect the garbage now
}

// The rows an import leaves, in one text to compare.
QString insertedRows(Db &db, Id last)
{
    QString text;
    db.forEach(
        QStringLiteral("select name, name2, kod, kod2, kod5, kod52, atolkod, cenar, stnds, edizm, usl, "
                       "idgruppa, price from tovar where id>") +
            sqlId(last) + QStringLiteral(" order by name2"),
        [&text](const QSqlRecord &r) {
            for (int i = 0; i < r.count(); ++i)
                text += r.value(i).toString().trimmed() + QLatin1Char('|');
            text += QLatin1Char('\n');
        });
    return text;
}

// The reference: the same rows inserted with one prepared statement in one transaction.
void insertPlainly(Db &db, const QVector<exchange::StagedGoods> &rows)
{
    Id id = toId(db.scalar(QStringLiteral("select GEN_ID(deti,%1) from RDB$DATABASE").arg(rows.size()))) -
            rows.size();
    DbStatement insert = db.prepare(
        QStringLiteral("insert into tovar (id,idgruppa,edizm,usl,price,stnds,name,name2,kod,kod2,kod5,"
                       "kod52,atolkod,cenar) values (?,0,'шт.',0,0,0,?,?,?,?,?,?,?,?)"));
    for (const exchange::StagedGoods &row : rows) {
        const QString maker = row.maker.left(25).trimmed();
        insert.bind(0, qlonglong(++id));
        insert.bind(1, row.name);
        insert.bind(2, upperSearch(row.name));
        insert.bind(3, row.code);
        insert.bind(4, upperSearch(row.code));
        insert.bind(5, maker);
        insert.bind(6, upperSearch(maker));
        insert.bind(7, row.externalCode);
        insert.bind(8, row.price.toString());
        insert.exec();
    }
    db.commit();
}

// Best of three rounds of ours and of the reference, alternating, with the
// results compared. False when they differ.
bool measure(Db &db, const char *name, const std::function<exchange::ImportResult()> &read)
{
    const Id last = toId(db.scalar(QStringLiteral("select GEN_ID(deti,0) from RDB$DATABASE")));
    double ours = 1e9;
    double reference = 1e9;
    QString oursRows;
    QString referenceRows;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        exchange::ImportResult result = read();
        QVector<int> all(result.rows.size());
        std::iota(all.begin(), all.end(), 0);
        const exchange::TransferResult moved = exchange::transfer(db, result.rows, all);
        ours = std::min(ours, timer.nsecsElapsed() / 1e9);
        if (moved.moved != kGoods) {
            std::fprintf(stderr, "%s: moved %d of %d\n", name, moved.moved, kGoods);
            return false;
        }
        oursRows = insertedRows(db, last);
        removeAbove(db, last);

        timer.restart();
        insertPlainly(db, result.rows);
        reference = std::min(reference, timer.nsecsElapsed() / 1e9);
        referenceRows = insertedRows(db, last);
        removeAbove(db, last);
        if (oursRows != referenceRows) {
            std::fprintf(stderr, "%s: the imported rows differ from the reference\n", name);
            return false;
        }
    }
    report(name, ours, reference);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(
            stderr,
            "usage: bench_import PATH (a database made by make_bench_db; it is copied, not written)\n");
        return 2;
    }
    const QString source = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_import.fdb"));
    const QString book = dir.filePath(QStringLiteral("goods.xlsx"));
    const QString spr = dir.filePath(QStringLiteral("goods.spr"));
    if (!QFile::copy(source, path) || !writeWorkbook(book) || !writeRegisterFile(spr)) {
        std::fprintf(stderr, "cannot prepare the files in %s\n", qPrintable(dir.path()));
        return 1;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        std::printf("goods in the catalogue: %lld\n",
                    db.scalar(QStringLiteral("select count(*) from tovar")).toLongLong());
        const bool same =
            measure(db, "IMPORT_WORKBOOK_20000_GOODS",
                    [&book] { return exchange::readWorkbook(book, exchange::WorkbookLayout()); }) &&
            measure(db, "IMPORT_CASH_REGISTER_FILE_20000_GOODS", [&spr] {
                exchange::ImportResult result;
                QString error;
                exchange::readRegisterFile(spr, result, error);
                return result;
            });
        db.close();
        return same ? 0 : 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    } catch (const XlsxError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
