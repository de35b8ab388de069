// The goods picker with stock and the sales-line selection on the generated
// benchmark database: the picker over all goods with their balances in all
// warehouses and in one (and only those with stock), against one plain grouped
// statement giving the same goods and balances; the sold lines of a month
// against the plain list statement. Each pair is checked equal first (the
// same goods with the same balances; the same lines with the same
// quantities). The database is only read.
// Run: bench_sales PATH (a database made by make_bench_db)

#include "bench_support.h"
#include "common/money.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/sales/goods_picker.h"
#include "warehouse/sales/goods_picker_rows.h"
#include "warehouse/sales/sold_lines_selection.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// These bounds must match the dates written into plainSoldLines ('01.11.2026' to '30.11.2026').
// Changing one without the other makes SOLD_LINES_MONTH report a difference.
const QDate kFrom(2026, 11, 1);
const QDate kTo(2026, 11, 30);
// Must match the literal " and f.idsklad=5" passed to plainPicker in benchPicker, or the
// one-warehouse checks compare different warehouses.
constexpr Id kWarehouse = 5;

// Every goods item with its balance summed from foi, read per item through
// the batches' goods index; optionally only the warehouse's and non-zero ones.
QString plainPicker(const QString &warehouse, bool nonZero = false)
{
    // The warehouse text is spliced into the correlated sum's where clause, so it must be empty or
    // start with " and". The outer select lets "where oi<>0" filter on the alias. Column 9
    // (0-based) is oi, which samePicker reads by position.
    return QStringLiteral(
               "select * from (select t.id, g.name as nameg, t.name as namet, r.name as namer, t.cenar, "
               "t.edizm, t.kod, t.kod5, "
               "t.stnds, (select sum(f.oi) from obrt o, foi f where o.idtovar=t.id and f.idobrt=o.id") +
           warehouse +
           QStringLiteral(
               ") as oi, t.name2, t.cenar + t.cenar*t.stnds/100 as price from tovar t join gruppat g "
               "on t.idgruppa=g.id join razdel r on r.id=g.idrazdel where t.usl<>1 and t.id<>0) ") +
           (nonZero ? QStringLiteral("where oi<>0 ") : QString()) + QStringLiteral("order by name2, price");
}

// The picker's goods and balances (by its own rules) against the statement's.
bool samePicker(Db &db, const char *name, Id warehouse, bool nonZero, const QString &statement)
{
    // The query mirrors the picker's settings: -1 for all warehouses, allGroups as the checkbox
    // set in benchPicker, and nonZero as the goods box.
    sales::PickerQuery query;
    query.warehouse = warehouse;
    query.allGroups = true;
    query.nonZero = nonZero;
    // Keying by id makes the comparison ignore row order. Only the set of goods and each balance
    // matter.
    std::map<Id, Money> ours;
    for (const sales::PickerItem &item : sales::pickerItems(db, query))
        ours[item.id] = item.oi;
    std::map<Id, Money> theirs;
    // Index 9 is the oi column of plainPicker's select list. Reordering that list breaks this
    // read.
    db.forEach(statement,
               [&theirs](const QSqlRecord &r) { theirs[toId(r.value(0))] = Money::fromVariant(r.value(9)); });
    // Map inequality catches both a missing or extra item and a differing balance. The message
    // shows only the two counts.
    if (ours != theirs) {
        std::fprintf(stderr, "%s: the picker's goods or balances differ (%zu and %zu goods)\n", name,
                     ours.size(), theirs.size());
        return false;
    }
    return true;
}

// Sold lines are ttype 4 with a positive quantity inside the month. The check below reads
// idprodaja and kolvo by name, so those aliases must stay.
QString plainSoldLines()
{
    return QStringLiteral(
        "select o.id as idos, op.id as idoper,o.idtovar, g.id as idg, o.sernum, o.model, o.cena, o.stnds, "
        "g.name as nameg, t.name as namet, k.fio2 as namek, t.edizm as edizm, o2.idsklad, o2.idsklad2, "
        "o2.kolvo, "
        "o2.dat, o2.ttype as toper, o2.cenap, o2.ndsp, t.kod as kodt, p.name as namep, o2.id as idprodaja, "
        "p.id as idpost, k.id as idprodavec, s.name as names "
        "from post p, obrt o, tovar t, gruppat g, obrt2 o2, oper op, razdel r, kart k, sklad s "
        "where k.id=op.prodavec and s.id=o2.idsklad2 and g.idrazdel=r.id and o2.idoper=op.id and "
        "op.idpost=p.id "
        "and o.idtovar=t.id and t.idgruppa=g.id and o2.idobrt=o.id and t.usl<>1 "
        "and o2.dat>='01.11.2026' and o2.dat<='30.11.2026' and o2.ttype=4 and o2.kolvo>0 "
        "order by t.name2,t.id, g.name2,g.id, o2.dat");
}

// One picker and one Pick are reused, so each stage starts from the settings left by the previous
// one. Every stage is checked before it is timed, and the first mismatch stops the rest.
bool benchPicker(AppContext &ctx)
{
    GoodsPicker picker(ctx);
    // A do-nothing dialog runner lets run() return without showing a dialog or waiting on a user,
    // since this program runs offscreen with nobody to press buttons.
    picker.setDialogRunner([](GoodsPicker &) {});
    Pick pick;
    picker.run(pick);
    picker.allGroupsBox()->setChecked(true);
    picker.apply();
    std::printf("goods listed: %d\n", picker.rowCount());
    // -1 together with an empty narrowing string is the all-warehouses case.
    if (!samePicker(ctx.db, "PICKER_ALL_WAREHOUSES", -1, false, plainPicker(QString())))
        return false;
    report("PICKER_ALL_WAREHOUSES", seconds([&picker] { picker.apply(); }),
           seconds([&ctx] { raw(ctx.db, plainPicker(QString())); }));

    // Rerunning with a warehouse in the Pick switches the same picker to warehouse 5.
    pick.warehouse = kWarehouse;
    picker.run(pick);
    picker.apply();
    if (!samePicker(ctx.db, "PICKER_ONE_WAREHOUSE", kWarehouse, false,
                    plainPicker(QStringLiteral(" and f.idsklad=5"))))
        return false;
    report("PICKER_ONE_WAREHOUSE", seconds([&picker] { picker.apply(); }),
           seconds([&ctx] { raw(ctx.db, plainPicker(QStringLiteral(" and f.idsklad=5"))); }));

    // The checkbox and nonZero=true with "where oi<>0" below must describe the same filter.
    picker.nonZeroGoodsBox()->setChecked(true);
    picker.apply();
    std::printf("goods with stock in warehouse 5: %d\n", picker.rowCount());
    if (!samePicker(ctx.db, "PICKER_ONE_WAREHOUSE_NONZERO", kWarehouse, true,
                    plainPicker(QStringLiteral(" and f.idsklad=5"), true)))
        return false;
    report("PICKER_ONE_WAREHOUSE_NONZERO", seconds([&picker] { picker.apply(); }),
           seconds([&ctx] { raw(ctx.db, plainPicker(QStringLiteral(" and f.idsklad=5"), true)); }));
    return true;
}

bool benchSoldLines(AppContext &ctx)
{
    SoldLinesSelection selection(ctx);
    selection.setDialogRunner([](SoldLinesSelection &) {});
    Pick pick;
    selection.run(pick);
    selection.dateBox()->setChecked(true);
    selection.dateFrom()->setDate(kFrom);
    selection.dateTo()->setDate(kTo);
    selection.apply();
    std::printf("sold lines in November 2026: %d\n", selection.rowCount());
    sales::SoldLineFilter filter;
    filter.byDate = true;
    filter.from = kFrom;
    filter.to = kTo;
    std::map<Id, Money> ours;
    for (const sales::SoldLine &line : sales::soldLines(ctx.db, filter))
        ours[line.lineId] = line.kolvo;
    std::map<Id, Money> theirs;
    ctx.db.forEach(plainSoldLines(), [&theirs](const QSqlRecord &r) {
        theirs[toId(r.value(QStringLiteral("idprodaja")))] =
            Money::fromVariant(r.value(QStringLiteral("kolvo")));
    });
    // Duplicate line ids would collapse in the map, so comparing its size with the shown rowCount
    // also catches lines the selection shows twice or drops.
    if (ours != theirs || int(ours.size()) != selection.rowCount()) {
        std::fprintf(stderr, "SOLD_LINES_MONTH: the lines differ (%zu, %zu and %d shown)\n", ours.size(),
                     theirs.size(), selection.rowCount());
        return false;
    }
    report("SOLD_LINES_MONTH", seconds([&selection] { selection.apply(); }),
           seconds([&ctx] { raw(ctx.db, plainSoldLines()); }));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is used only when the variable is unset, so widgets can be built
    // without a display while a caller's choice still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_sales PATH (a database made by make_bench_db)\n");
        return 2;
    }
    // A relative path is resolved against this process's current directory before being handed to
    // Db::open.
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        Session session;
        session.fillNameTables();
        ConsoleDesktop desktop;
        ScreenRegistry screens;
        AppContext ctx{session, db, desktop, screens};
        // The && skips the sold-lines stage when the picker stage fails. The result is 0 when
        // equal, 1 on a difference or DbError, and 2 on bad usage.
        const bool same = benchPicker(ctx) && benchSoldLines(ctx);
        db.close();
        return same ? 0 : 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
