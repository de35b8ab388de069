// Reads 50,000 goods rows with Db::query and with a bare loop of Qt's driver
// over the same statement; every value of every row is checked equal before
// both times and their ratio are printed.
// Run: bench_read PATH (the database is created and filled when PATH is missing
// or holds fewer rows).

#include "common/money.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "shell/database_setup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Must equal the "first 50000" in kSql.
constexpr int kRows = 50000;
// Ordered by id, so the two reads return rows in the same order for the value-by-value check. The
// nine columns are what kColumns counts.
const QString kSql =
    QStringLiteral("select first 50000 id, name, kod, edizm, cenar, stnds, usl, idgruppa, price "
                   "from tovar where id>0 order by id");

void fill(Db &db)
{
    // Only the missing rows are inserted: with 12000 present, i runs from 12000 to 49999. With
    // 50000 or more, nothing is inserted.
    const int have = db.scalar(QStringLiteral("select count(*) from tovar where id>0")).toInt();
    // The price cycles through 10.00, 11.00, … 109.00; e.g. i=12345 gives 1000+100*45 cents,
    // 55.00.
    for (int i = have; i < kRows; ++i) {
        const QString name = QStringLiteral("Товар %1").arg(i);
        db.exec(
            QStringLiteral("insert into tovar (id,name,name2,kod,kod2,edizm,cenar,stnds,usl,idgruppa,price) "
                           "values (") +
            sqlId(db.newId(QStringLiteral("deti"))) + QLatin1Char(',') + sqlText(name) + QLatin1Char(',') +
            sqlText(name.toUpper()) + QStringLiteral(",'K") + QString::number(i) + QStringLiteral("','K") +
            QString::number(i) + QStringLiteral("','шт.',") +
            sqlNum(Money::fromCents(1000 + 100 * (i % 100))) + QStringLiteral(",20,0,0,0)"));
        // A commit every 5000 rows keeps each transaction bounded.
        if (i % 5000 == 0)
            db.commit();
    }
    db.commit();
}

constexpr int kColumns = 9;

// Times only the query; the rows are handed back for the check.
double timeOurs(Db &db, DbRows &rows)
{
    QElapsedTimer timer;
    timer.start();
    rows = db.query(kSql);
    return timer.nsecsElapsed() / 1e9;
}

// A separate connection named "bare" leaves the default one alone. The timer starts after open, so
// connecting is not timed. Values are kept flat, row after row, nine per row.
double timeDriver(const QString &path, QVariantList &keep)
{
    QElapsedTimer timer;
    double seconds = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bare"));
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(Db::password());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        db.open();
        timer.start();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(kSql);
        keep.clear();
        while (q.next()) {
            for (int i = 0; i < kColumns; ++i)
                keep << q.value(i);
        }
        seconds = timer.nsecsElapsed() / 1e9;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_read PATH\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    try {
        if (!QFileInfo::exists(path))
            database_setup::createMainDatabase(QStringLiteral("127.0.0.1"), path);
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        fill(db);
        DbRows oursRows;
        QVariantList driverValues;
        // The first, untimed read brings the data into the cache, so neither timed read pays for
        // the disk alone.
        timeOurs(db, oursRows); // warm the page cache for both
        double ours = 1e9;
        double reference = 1e9;
        // The two reads take turns and the best of three rounds counts for each.
        for (int round = 0; round < 3; ++round) {
            ours = std::min(ours, timeOurs(db, oursRows));
            reference = std::min(reference, timeDriver(path, driverValues));
        }
        const int rows = int(oursRows.size());
        if (qsizetype(rows) * kColumns != driverValues.size()) {
            std::fprintf(stderr, "READ: %d rows read, the driver's loop read %lld\n", rows,
                         static_cast<long long>(driverValues.size() / kColumns));
            return 1;
        }
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < kColumns; ++col) {
                const QVariant &a = oursRows[row].value(col);
                // Row r's column c sits at r*kColumns+c in the flat list.
                const QVariant &b = driverValues[qsizetype(row) * kColumns + col];
                // Nullness is checked apart from equality, so a null never passes as equal to an
                // empty or zero value.
                if (a != b || a.isNull() != b.isNull()) {
                    std::fprintf(stderr,
                                 "READ: row %d, column %s: \"%s\" read, \"%s\" by the driver's loop\n",
                                 row + 1, qPrintable(oursRows[row].fieldName(col)),
                                 qUtf8Printable(a.toString()), qUtf8Printable(b.toString()));
                    return 1;
                }
            }
        // A ratio above 1 means our read is slower than the bare loop.
        std::printf("READ_%d_ROWS: ours %.3f s, reference %.3f s, ratio %.2f\n", rows, ours, reference,
                    ours / reference);
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
