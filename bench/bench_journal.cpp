// The operations journal on the generated benchmark database: the page's list
// of a month of sales with its total against the plain list statement and the
// plain sum over the same rows, and the time until the first rows are painted.
// The database is only read.
// Run: bench_journal PATH (a database made by make_bench_db)

#include "common/screen_registry.h"
#include "common/session.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/jurnal_oper.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QDate kFrom(2026, 11, 1);
const QDate kTo(2026, 11, 30);

// Nothing is asked during the run; anything told is printed.
class ConsoleDesktop final : public Desktop
{
public:
    void info(const QStringList &lines) override { print(lines); }
    void warn(const QStringList &lines) override { print(lines); }
    void error(const QStringList &lines) override { print(lines); }
    bool ask(const QStringList &, bool) override { return false; }
    bool askDestructive(const QStringList &) override { return false; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    bool startProgram(const QString &, const QStringList &, bool, bool) override { return false; }
    bool openDocument(const QString &) override { return false; }
    void copyPicture(const QImage &) override {}

private:
    static void print(const QStringList &lines)
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(lines.join('\n')));
    }
};

double seconds(const std::function<void()> &work, int rounds = 5)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

void report(const char *name, double ours, double reference)
{
    std::printf("%s: ours %.3f s, reference %.3f s, ratio %.2f\n", name, ours, reference, ours / reference);
    std::fflush(stdout);
}

// The statement as a plain client would write it, every value touched.
qint64 raw(Db &db, const QString &sql)
{
    qint64 values = 0;
    db.forEach(sql, [&values](const QSqlRecord &r) {
        for (int i = 0; i < r.count(); ++i)
            values += r.value(i).isValid() ? 1 : 0;
    });
    return values;
}

const QString kFromWhere = QStringLiteral(
    " from post p, oper o, kart k, sklad s, sklad s2 where o.idsklad=s.id and o.idsklad2=s2.id and "
    "o.prodavec=k.id and o.idpost=p.id and o.TTYPE=4 and o.TTYPE2=0");

QString plainList(const QString &conditions)
{
    return QStringLiteral(
               "select o.* , o.id as idoper, p.name as namep, k.fio2, (select op.name from oplata op "
               "where op.id=o.oplata) as opname, s.name as names, s2.name as names2") +
           kFromWhere + conditions + QStringLiteral(" order by dat DESC");
}

QString plainSum(const QString &conditions)
{
    return QStringLiteral("select sum(o.summa)") + kFromWhere + conditions;
}

const QString kMonth = QStringLiteral(" and o.dat>='01.11.2026' and o.dat<='30.11.2026'");

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_journal PATH (a database made by make_bench_db)\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        Session session;
        session.fillNameTables();
        ConsoleDesktop desktop;
        ScreenRegistry screens;
        AppContext ctx{session, db, desktop, screens};
        JurnalOper page(ctx);
        page.resize(1280, 720);
        page.show();
        page.dateFrom()->setDate(kFrom);
        page.dateTo()->setDate(kTo);
        page.setKind(journal::Sales);
        page.finishLoading();
        std::printf("sales in November 2026: %d\n", page.rowCount());

        const auto wholeList = [&page] {
            page.apply();
            page.finishLoading();
        };
        report("JOURNAL_MONTH_SALES", seconds(wholeList), seconds([&db] {
                   raw(db, plainList(kMonth));
                   raw(db, plainSum(kMonth));
               }));
        // From "Применить" until the first rows are painted; the rest is read afterwards.
        const double firstRows = seconds([&page] {
            page.apply();
            page.grid()->viewport()->grab();
        });
        page.finishLoading();
        std::printf("JOURNAL_MONTH_SALES_FIRST_ROWS: %.3f s\n", firstRows);

        page.setKind(journal::Sales);
        page.dateBox()->setChecked(false);
        const double allFirst = seconds(
            [&page] {
                page.apply();
                page.grid()->viewport()->grab();
            },
            3);
        page.finishLoading();
        std::printf("sales of all years: %d\n", page.rowCount());
        report("JOURNAL_ALL_SALES", seconds(wholeList, 3),
               seconds(
                   [&db] {
                       raw(db, plainList(QString()));
                       raw(db, plainSum(QString()));
                   },
                   3));
        std::printf("JOURNAL_ALL_SALES_FIRST_ROWS: %.3f s\n", allFirst);
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
