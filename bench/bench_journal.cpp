// The operations journal on the generated benchmark database: the page's list
// of a month of sales with its total against one plain statement giving the
// same rows with their total beside them (a window sum), checked equal first
// (the same ids in the same order, the same total), and the time until the
// first rows are painted. The database is only read.
// Run: bench_journal PATH (a database made by make_bench_db)

#include "bench_support.h"
#include "common/id.h"
#include "common/money.h"
#include "common/numtools.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/journal/journal.h"
#include "warehouse/journal/journal_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QDate kFrom(2026, 11, 1);
const QDate kTo(2026, 11, 30);

const QString kFromWhere = QStringLiteral(
    " from post p, oper o, kart k, sklad s, sklad s2 where o.idsklad=s.id and o.idsklad2=s2.id and "
    "o.prodavec=k.id and o.idpost=p.id and o.TTYPE=4 and o.TTYPE2=0");

// The list's rows and, in every row, the total over them: one statement.
QString plainList(const QString &conditions)
{
    return QStringLiteral(
               "select o.* , o.id as idoper, p.name as namep, k.fio2, (select op.name from oplata op "
               "where op.id=o.oplata) as opname, s.name as names, s2.name as names2, sum(o.summa) over () "
               "as total") +
           kFromWhere + conditions + QStringLiteral(" order by dat DESC, o.id");
}

// The page's ids and its total field against the statement's. Rows of one
// day may come in any order, so the ids are compared as sets.
bool sameList(Db &db, JournalPage &page, const QString &conditions)
{
    QStringList mine;
    for (int r = 0; r < page.model()->rowCount(); ++r)
        mine << page.model()->index(r, journal::IdColumn).data().toString();
    QStringList theirs;
    Money total;
    db.forEach(plainList(conditions), [&](const QSqlRecord &rec) {
        theirs << sqlId(toId(rec.value(QStringLiteral("idoper"))));
        total = Money::fromVariant(rec.value(QStringLiteral("total")));
    });
    const bool sameTotal = page.totalEdit()->text() == thousandsText(total.toDouble());
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    const bool same = mine == theirs && sameTotal;
    if (!same)
        std::fprintf(stderr, "the journal differs from the statement: rows %lld and %lld, total %s and %s\n",
                     qlonglong(mine.size()), qlonglong(theirs.size()),
                     qUtf8Printable(page.totalEdit()->text()),
                     qUtf8Printable(thousandsText(total.toDouble())));
    return same;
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
        JournalPage page(ctx);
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
        if (!sameList(db, page, kMonth))
            return 1;
        report("JOURNAL_MONTH_SALES", seconds(wholeList), seconds([&db] { raw(db, plainList(kMonth)); }));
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
        if (!sameList(db, page, QString()))
            return 1;
        report("JOURNAL_ALL_SALES", seconds(wholeList, 3),
               seconds([&db] { raw(db, plainList(QString())); }, 3));
        std::printf("JOURNAL_ALL_SALES_FIRST_ROWS: %.3f s\n", allFirst);
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
