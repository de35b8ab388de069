// The goods picker with stock and the sales-line selection on the generated
// benchmark database: the picker over all goods with their balances in all
// warehouses and in one, against one plain grouped statement giving the same
// balances; the sold lines of a month against the plain list statement. The
// database is only read.
// Run: bench_sales PATH (a database made by make_bench_db)

#include "bench_support.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/sales/goods_picker.h"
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

namespace {

const QDate kFrom(2026, 11, 1);
const QDate kTo(2026, 11, 30);
constexpr Id kWarehouse = 5;

// Every goods item with its balance summed from foi in one grouped statement.
QString plainPicker(const QString &warehouse)
{
    return QStringLiteral(
               "select t.id, g.name, t.name, r.name, t.cenar, t.edizm, t.kod, t.kod5, t.stnds, b.oi "
               "from tovar t join gruppat g on t.idgruppa=g.id join razdel r on r.id=g.idrazdel "
               "left join (select o.idtovar, sum(f.oi) as oi from foi f join obrt o on f.idobrt=o.id ") +
           warehouse +
           QStringLiteral(" group by o.idtovar) b on b.idtovar=t.id where t.usl<>1 and t.id<>0 "
                          "order by t.name2, (t.cenar + t.cenar*t.stnds/100)");
}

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

void benchPicker(AppContext &ctx)
{
    GoodsPicker picker(ctx);
    picker.setDialogRunner([](GoodsPicker &) {});
    Pick pick;
    picker.run(pick);
    picker.allGroupsBox()->setChecked(true);
    picker.apply();
    std::printf("goods listed: %d\n", picker.rowCount());
    report("PICKER_ALL_WAREHOUSES", seconds([&picker] { picker.apply(); }),
           seconds([&ctx] { raw(ctx.db, plainPicker(QString())); }));

    pick.warehouse = kWarehouse;
    picker.run(pick);
    picker.apply();
    report("PICKER_ONE_WAREHOUSE", seconds([&picker] { picker.apply(); }),
           seconds([&ctx] { raw(ctx.db, plainPicker(QStringLiteral("where f.idsklad=5"))); }));

    picker.nonZeroGoodsBox()->setChecked(true);
    picker.apply();
    std::printf("goods with stock in warehouse 5: %d\n", picker.rowCount());
    report("PICKER_ONE_WAREHOUSE_NONZERO", seconds([&picker] { picker.apply(); }),
           seconds([&ctx] { raw(ctx.db, plainPicker(QStringLiteral("where f.idsklad=5"))); }));
}

void benchSoldLines(AppContext &ctx)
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
    report("SOLD_LINES_MONTH", seconds([&selection] { selection.apply(); }),
           seconds([&ctx] { raw(ctx.db, plainSoldLines()); }));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_sales PATH (a database made by make_bench_db)\n");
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
        benchPicker(ctx);
        benchSoldLines(ctx);
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
