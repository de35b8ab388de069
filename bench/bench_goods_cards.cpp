// The goods cards page and "Смена МОЛ" on a copy of the generated benchmark
// database (the database given is never written): the page's list of every
// goods card, and of the cards of one warehouse, against the list statement
// run by a plain client; the time until the first rows are painted; moving
// everything one responsible person holds to another as one step.
// Run: bench_goods_cards PATH (a database made by make_bench_db)

#include "bench_support.h"
#include "common/action.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/journal/operations.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/goods_cards.h"
#include "warehouse/stock/goods_cards_page.h"
#include "warehouse/stock/place_filter.h"
#include "warehouse/stock/stock_check.h"
#include "warehouse/transfers/transfers.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr Id kWarehouse = 5;
// A keeper of the generated data: the responsible person of one warehouse.
constexpr double kKeeper = 20091;
constexpr double kTarget = 20002;

// The list statement with every column and name the cards page once read.
QString fullList(const QString &conditions)
{
    return QStringLiteral(
               "select o.*, p.name as namep, g.name as nameg, t.name as namet, t.cenar as cenareal, t.kod as "
               "kodt, "
               "t.kod5 as kodt5, r.name as namer, so.name as nameso ,(select name from sklad where "
               "id=o.idsklad1) as names ,(select name from sklad where id=o.idsklad2) as names2 ,(select "
               "trim(fam) ||' '|| trim(im) ||' ' || trim(ot) from kart where id=o.idmol2) as namem2 from "
               "post p, "
               "obrt o, tovar t, gruppat g, razdel r, sobstv so where o.idsobstv=so.id and o.idpost=p.id and "
               "o.idtovar=t.id and t.idgruppa=g.id and r.id=g.idrazdel and t.usl<>1") +
           conditions + QStringLiteral(" order by t.name2");
}

const QString kInWarehouse =
    QStringLiteral(" and (o.id in (select idobrt from obrt2 where idsklad2=5 or idsklad=5))");

void benchPage(Db &db, GoodsCardsPage &page)
{
    const auto wholeList = [&page] {
        page.apply();
        page.finishLoading();
    };
    const auto firstRows = [&page] {
        page.apply();
        page.grid()->viewport()->grab();
    };
    page.showPage();
    page.finishLoading();
    std::printf("goods cards: %d\n", page.rowCount());
    stock::CardsFilter all = page.filter();
    report("GOODS_CARDS_ALL", seconds(wholeList), seconds([&db, &all] { raw(db, stock::cardsSql(all)); }));
    std::printf("GOODS_CARDS_ALL the full statement with every column and name: reference %.3f s\n",
                seconds([&db] { raw(db, fullList(QString())); }));
    std::printf("GOODS_CARDS_ALL_FIRST_ROWS: %.3f s\n", seconds(firstRows));
    page.finishLoading();

    page.sortBox()->setCurrentIndex(stock::ByDate);
    page.finishLoading();
    const stock::CardsFilter byDate = page.filter();
    report("GOODS_CARDS_ALL_BY_DATE", seconds(wholeList),
           seconds([&db, &byDate] { raw(db, stock::cardsSql(byDate)); }));
    std::printf("GOODS_CARDS_ALL_BY_DATE_FIRST_ROWS: %.3f s\n", seconds(firstRows));
    page.finishLoading();
    page.sortBox()->setCurrentIndex(stock::ByName);
    page.finishLoading();

    page.warehouseFilter()->setDialogRunner([](PlaceFilter &s) { s.chooseWarehouse(); });
    page.openWarehouseFilter();
    page.finishLoading();
    std::printf("goods cards through warehouse 5: %d\n", page.rowCount());
    const stock::CardsFilter inWarehouse = page.filter();
    report("GOODS_CARDS_WAREHOUSE", seconds(wholeList),
           seconds([&db, &inWarehouse] { raw(db, stock::cardsSql(inWarehouse)); }));
    // The condition per card probes the lines' indexes again for every card: once is enough to see it.
    std::printf("GOODS_CARDS_WAREHOUSE the full statement with a condition per card: reference %.3f s\n",
                seconds([&db] { raw(db, fullList(kInWarehouse)); }, 1));
    std::printf("GOODS_CARDS_WAREHOUSE_FIRST_ROWS: %.3f s\n", seconds(firstRows));
    page.finishLoading();
}

void benchChangeMol(Db &db, Desktop &desktop)
{
    const size_t held = transfers::holdings(db, kKeeper).size();
    const double oper = operations::newOperation(db, stock::Transfer, 0, 0, QDate(2026, 12, 31));
    db.commit();
    int moved = 0;
    QElapsedTimer timer;
    timer.start();
    const bool done = runAction(
        db, desktop, [&] { moved = transfers::changeMol(db, oper, QDate(2026, 12, 31), kKeeper, kTarget); });
    const double took = timer.nsecsElapsed() / 1e9;
    std::printf("CHANGE_MOL: %s, %zu batch rows held, %d transfer lines, one step %.3f s\n",
                done ? "done" : "failed", held, moved, took);
    std::printf("after: %zu rows held by the source, %zu by the target\n",
                transfers::holdings(db, kKeeper).size(), transfers::holdings(db, kTarget).size());
    const stock::StockCheck check = stock::checkStock(db);
    std::printf("stock check: %lld batches, %zu differences\n", check.batches, check.differences.size());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_goods_cards PATH (a database made by make_bench_db)\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    if (!QFile::copy(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(), path)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        Session session;
        session.fillNameTables();
        ConsoleDesktop desktop;
        ScreenRegistry screens;
        screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = kWarehouse;
        });
        AppContext ctx{session, db, desktop, screens};
        GoodsCardsPage page(ctx);
        page.resize(1280, 720);
        page.show();
        benchPage(db, page);
        benchChangeMol(db, desktop);
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
