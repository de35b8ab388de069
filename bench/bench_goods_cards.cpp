// The goods cards page and "Смена МОЛ" on a copy of the generated benchmark
// database (the database given is never written): the page's list of every
// goods card, and of the cards of one warehouse, against a list statement
// run by a plain client, the page's cards checked equal to that statement's
// and to the old full statement's; the time until the first rows are
// painted; moving everything one responsible person holds to another as one
// step, checked against the stored stock.
// Run: bench_goods_cards PATH (a database made by make_bench_db)

#include "bench_support.h"
#include "common/action.h"
#include "common/money.h"
#include "common/record_fields.h"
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
#include <map>
#include <stdexcept>

namespace {

constexpr Id kWarehouse = 5;
// A keeper of the generated data: the responsible person of one warehouse.
constexpr Id kKeeper = 20091;
constexpr Id kTarget = 20002;

// A result that differs from its reference; the message says where.
struct Mismatch : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// What the list shows of a card.
struct Card
{
    QDate dat;
    QString namet;
    QString namep;
    Money cena;
    Money cenareal;
    Money oi;

    bool operator==(const Card &) const = default;
};

using Cards = std::map<Id, Card>;

// The cards of a statement read by column name, so the full statement's o.* serves as well.
Cards readCards(Db &db, const QString &sql)
{
    Cards cards;
    db.forEach(sql, [&cards](const QSqlRecord &r) {
        cards[fields::id(r, "id")] = {fields::date(r, "dat"),        fields::text(r, "namet"),
                                      fields::text(r, "namep"),      fields::amount(r, "cena"),
                                      fields::amount(r, "cenareal"), fields::amount(r, "oi")};
    });
    return cards;
}

Cards pageCards(const GoodsCardsPage &page)
{
    Cards cards;
    for (int i = 0; i < page.rowCount(); ++i) {
        const stock::CardRow &c = page.card(i);
        if (!cards.emplace(c.id, Card{c.dat, c.namet, c.namep, c.cena, c.cenareal, c.oi}).second)
            throw Mismatch(QStringLiteral("the page shows card %1 twice").arg(c.id).toStdString());
    }
    return cards;
}

QString described(Id id, const Card &c)
{
    return QStringLiteral("card %1 (%2, %3, price %4, balance %5)")
        .arg(id)
        .arg(c.dat.toString(QStringLiteral("dd.MM.yyyy")), c.namet, c.cena.toString(), c.oi.toString());
}

// Throws Mismatch naming the first card that differs.
void checkEqual(const char *name, const char *reference, const Cards &ours, const Cards &theirs)
{
    auto a = ours.begin();
    auto b = theirs.begin();
    for (; a != ours.end() && b != theirs.end(); ++a, ++b) {
        if (a->first != b->first || a->second != b->second)
            break;
    }
    if (a == ours.end() && b == theirs.end())
        return;
    QString where;
    if (a == ours.end())
        where = QStringLiteral("only the reference has ") + described(b->first, b->second);
    else if (b == theirs.end() || a->first < b->first)
        where = QStringLiteral("only the page has ") + described(a->first, a->second);
    else if (b->first < a->first)
        where = QStringLiteral("only the reference has ") + described(b->first, b->second);
    else
        where = QStringLiteral("the page has ") + described(a->first, a->second) +
                QStringLiteral(", the reference ") + described(b->first, b->second);
    throw Mismatch(QStringLiteral("%1: the page's %2 cards and %3's %4 differ: %5")
                       .arg(QLatin1String(name))
                       .arg(ours.size())
                       .arg(QLatin1String(reference))
                       .arg(theirs.size())
                       .arg(where)
                       .toStdString());
}

// The list statement as a plain client writes it: every column the page
// reads, the small ownership and counterparty tables kept from leading the
// join ("+0") so the cards come in their order from an index.
QString referenceSql(const QString &restriction, const QString &order)
{
    return QStringLiteral("select o.id, o.idoper, o.dat, o.dokum, o.cena, o.oi, p.name as namep, g.name as "
                          "nameg, t.name as namet, t.cenar as cenareal, t.kod as kodt, t.kod5 as kodt5, "
                          "r.name as namer from ") +
           restriction +
           QStringLiteral("obrt o, tovar t, gruppat g, razdel r, post p, sobstv so where t.id=o.idtovar and "
                          "g.id=t.idgruppa and r.id=g.idrazdel and p.id=o.idpost+0 and so.id=o.idsobstv+0 "
                          "and t.usl<>1") +
           (restriction.isEmpty() ? QString() : QStringLiteral(" and w.idobrt=o.id")) +
           QStringLiteral(" order by ") + order;
}

// The batches some line moves into or out of the warehouse, once each.
const QString kThroughWarehouse =
    QStringLiteral("(select distinct idobrt from obrt2 where idsklad=5 or idsklad2=5) w, ");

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
    const QString all = referenceSql(QString(), QStringLiteral("t.name2"));
    const double oursAll = seconds(wholeList);
    const Cards shownAll = pageCards(page);
    checkEqual("GOODS_CARDS_ALL", "the reference", shownAll, readCards(db, all));
    checkEqual("GOODS_CARDS_ALL", "the full statement", shownAll, readCards(db, fullList(QString())));
    report("GOODS_CARDS_ALL", oursAll, seconds([&db, &all] { raw(db, all); }));
    std::printf("GOODS_CARDS_ALL the full statement with every column and name: reference %.3f s\n",
                seconds([&db] { raw(db, fullList(QString())); }));
    std::printf("GOODS_CARDS_ALL_FIRST_ROWS: %.3f s\n", seconds(firstRows));
    page.finishLoading();

    page.sortBox()->setCurrentIndex(stock::ByDate);
    page.finishLoading();
    const QString byDate = referenceSql(QString(), QStringLiteral("o.dat"));
    const double oursByDate = seconds(wholeList);
    checkEqual("GOODS_CARDS_ALL_BY_DATE", "the reference", pageCards(page), readCards(db, byDate));
    for (int i = 1; i < page.rowCount(); ++i)
        if (page.card(i).dat < page.card(i - 1).dat)
            throw Mismatch(QStringLiteral("GOODS_CARDS_ALL_BY_DATE: card %1 of %2 comes after card %3 of %4")
                               .arg(page.card(i).id)
                               .arg(page.card(i).dat.toString(QStringLiteral("dd.MM.yyyy")))
                               .arg(page.card(i - 1).id)
                               .arg(page.card(i - 1).dat.toString(QStringLiteral("dd.MM.yyyy")))
                               .toStdString());
    report("GOODS_CARDS_ALL_BY_DATE", oursByDate, seconds([&db, &byDate] { raw(db, byDate); }));
    std::printf("GOODS_CARDS_ALL_BY_DATE_FIRST_ROWS: %.3f s\n", seconds(firstRows));
    page.finishLoading();
    page.sortBox()->setCurrentIndex(stock::ByName);
    page.finishLoading();

    page.warehouseFilter()->setDialogRunner([](PlaceFilter &s) { s.chooseWarehouse(); });
    page.openWarehouseFilter();
    page.finishLoading();
    std::printf("goods cards through warehouse 5: %d\n", page.rowCount());
    const QString inWarehouse = referenceSql(kThroughWarehouse, QStringLiteral("t.name2"));
    const double oursInWarehouse = seconds(wholeList);
    const Cards shownInWarehouse = pageCards(page);
    checkEqual("GOODS_CARDS_WAREHOUSE", "the reference", shownInWarehouse, readCards(db, inWarehouse));
    const double referenceInWarehouse = seconds([&db, &inWarehouse] { raw(db, inWarehouse); });
    // The condition per card probes the lines' indexes again for every card: once is enough to see it.
    Cards full;
    const double fullInWarehouse = seconds([&db, &full] { full = readCards(db, fullList(kInWarehouse)); }, 1);
    checkEqual("GOODS_CARDS_WAREHOUSE", "the full statement", shownInWarehouse, full);
    report("GOODS_CARDS_WAREHOUSE", oursInWarehouse, referenceInWarehouse);
    std::printf("GOODS_CARDS_WAREHOUSE the full statement with a condition per card: reference %.3f s\n",
                fullInWarehouse);
    std::printf("GOODS_CARDS_WAREHOUSE_FIRST_ROWS: %.3f s\n", seconds(firstRows));
    page.finishLoading();
}

void benchChangeMol(Db &db, Desktop &desktop)
{
    const size_t held = transfers::holdings(db, kKeeper).size();
    const Id oper = operations::newOperation(db, stock::Transfer, 0, 0, QDate(2026, 12, 31));
    db.commit();
    int moved = 0;
    QElapsedTimer timer;
    timer.start();
    const bool done = runAction(
        db, desktop, [&] { moved = transfers::changeMol(db, oper, QDate(2026, 12, 31), kKeeper, kTarget); });
    const double took = timer.nsecsElapsed() / 1e9;
    std::printf("CHANGE_MOL: %s, %zu batch rows held, %d transfer lines, one step %.3f s\n",
                done ? "done" : "failed", held, moved, took);
    const size_t left = transfers::holdings(db, kKeeper).size();
    std::printf("after: %zu rows held by the source, %zu by the target\n", left,
                transfers::holdings(db, kTarget).size());
    const stock::StockCheck check = stock::checkStock(db);
    std::printf("stock check: %lld batches, %zu differences\n", check.batches, check.differences.size());
    if (!done || left != 0 || !check.differences.empty())
        throw Mismatch("CHANGE_MOL: the step failed, left rows with the source, or the stored stock differs "
                       "from the lines");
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
    } catch (const Mismatch &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
