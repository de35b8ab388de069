// The daily piece-work orders of one month for 330 employee-division pairs
// (two orders a day each) on a copy of the benchmark database: the list of
// one day, the monthly summary and the carry into the timesheet, each
// against the fastest single raw statement giving the same result (checked
// equal first). The copy gets its places, employees, orders and timesheet
// rows here.
// Run: bench_orders PATH (a database made by make_bench_db)

#include "bench_support.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "personnel/orders/daily_orders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <tuple>

namespace {

// The month every order and timesheet row is written for; prepare, carried and benchCarry also
// spell it out as mes=3 and god=2026 in their SQL, so a different month needs those literals
// changed with it.
const Period kMonth{3, 2026};
constexpr int kEmployees = 300;
// Employee ids run from kFirstKart to kFirstKart+299 and division ids from kFirstPod to
// kFirstPod+9; benchSummary's and benchCarry's results are keyed by these ids.
constexpr Id kFirstKart = 9100001;
constexpr Id kFirstPod = 910001;
constexpr int kDivisions = 10;

// Exits with status 1 at once, so a mismatch stops the run before its report line or any later
// benchmark.
[[noreturn]] void differ(const char *what)
{
    std::fprintf(stderr, "%s: ours and the reference differ\n", what);
    std::exit(1);
}

// One employer, two branches, ten divisions, 300 employees (every tenth in a
// second division), two orders a day for every pair and a timesheet row each.
void prepare(Db &db)
{
    // The employer's id 910001 is what both branch rows below give as idorg.
    db.exec(QStringLiteral("insert into org (id,name,name2) values (910001,'ООО Заказ','ООО ЗАКАЗ')"));
    // Branches get ids 910001 and 910002.
    for (int b = 1; b <= 2; ++b)
        db.exec(
            QStringLiteral("insert into tt (id,idorg,name,name2) values (%1,910001,'Точка %2','ТОЧКА %2')")
                .arg(910000 + b)
                .arg(b));
    // Divisions alternate between the two branches: an even p goes to 910001 and an odd p to
    // 910002, e.g. p=3 gives division 910004, named 'Цех 4', under branch 910002.
    for (int p = 0; p < kDivisions; ++p)
        db.exec(QStringLiteral("insert into pod (id,idtt,name,name2) values (%1,%2,'Цех %3','ЦЕХ %3')")
                    .arg(kFirstPod + p)
                    .arg(910001 + p % 2)
                    .arg(p + 1));
    // Each prepared statement is bound and executed once per row; the positions bound below follow
    // the order of the question marks.
    DbStatement kart = db.prepare(QStringLiteral(
        "insert into kart (id,fam,im,ot,fio2,doljnost,nday) values (?,?,'Иван','Петрович',?,'курьер',28)"));
    // Order ids come from the server's generator inside the statement, so no id is bound.
    DbStatement order = db.prepare(
        QStringLiteral("insert into daysdeln (id,idkart,idpod,dat,kolvo) values (gen_id(deti,1),?,?,?,?)"));
    // Only idkart, idpod, sdelt and summa vary; tvyvod, summa2 and procee are the same for every
    // row.
    DbStatement tabel = db.prepare(
        QStringLiteral("insert into tabel (id,idkart,idpod,mes,god,tvyvod,sdelt,summa,summa2,procee) "
                       "values (gen_id(tabel,1),?,?,3,2026,1,?,?,0,10.01)"));
    for (int i = 0; i < kEmployees; ++i) {
        const Id id = kFirstKart + i;
        // The surname is zero-padded to three digits, e.g. i=7 gives "Курьер007".
        const QString fam = QStringLiteral("Курьер%1").arg(i, 3, 10, QLatin1Char('0'));
        kart.bind(0, qlonglong(id));
        kart.bind(1, fam);
        kart.bind(2, fam.toUpper() + QStringLiteral(" ИВАН ПЕТРОВИЧ"));
        kart.exec();
        // For i=20 this gives division kFirstPod+0, and the push below adds kFirstPod+1; 30 of the
        // 300 employees get a second division, giving 330 pairs.
        std::vector<Id> pods{kFirstPod + i % kDivisions};
        if (i % 10 == 0)
            pods.push_back(kFirstPod + (i + 1) % kDivisions);
        for (const Id pod : pods) {
            for (int day = 1; day <= kMonth.days(); ++day)
                for (int n = 0; n < 2; ++n) {
                    order.bind(0, qlonglong(id));
                    order.bind(1, qlonglong(pod));
                    order.bind(2, QDate(kMonth.year, kMonth.month, day));
                    // The quantity text is "(i+day)%7" then "0" or "5" after the point, e.g. i=3,
                    // day=5 gives "1.0" and "1.5".
                    order.bind(3, QStringLiteral("%1.%2").arg((i + day) % 7).arg(n * 5));
                    order.exec();
                }
            tabel.bind(0, qlonglong(id));
            tabel.bind(1, qlonglong(pod));
            // For i=12: sdelt "12.47".
            tabel.bind(2, QStringLiteral("%1.%2").arg(10 + i % 5).arg(35 + i % 50));
            // For i=12: summa "20120.00".
            tabel.bind(3, QStringLiteral("%1.00").arg(20000 + 10 * i));
            tabel.exec();
        }
    }
    // One commit after all inserts, so the benchmarks read everything prepare wrote.
    db.commit();
}

// Times the day's list statement with its total against raw over the same SQL. The check compares
// counts only: the number of values raw read must equal the rows times the first row's columns.
void benchDayList(Db &db)
{
    const QDate day(2026, 3, 14);
    const QString sql = daily_orders::listQuery(day, {});
    DbRows rows;
    Money total;
    // Our time covers both the query and summing the list's total.
    const double ours = seconds([&] {
        rows = db.query(sql);
        total = daily_orders::total(rows);
    });
    qint64 values = 0;
    const double reference = seconds([&] { values = raw(db, sql); });
    if (rows.isEmpty() || values != qint64(rows.size()) * rows.first().count())
        differ("orders day list");
    report("orders day list", ours, reference);
}

using Cell = std::tuple<Id, Id, int>;

// Compares our monthly summary with a grouped statement, cell by cell, keyed by employee, division
// and day of month.
void benchSummary(Db &db)
{
    daily_orders::Summary summary;
    const double ours = seconds([&] { summary = daily_orders::loadSummary(db, kMonth, {}); });
    const QString sql =
        QStringLiteral("select d.idkart, d.idpod, extract(day from d.dat), sum(d.kolvo) from daysdeln d"
                       " join kart k on k.id=d.idkart join pod p on p.id=d.idpod join tt on tt.id=p.idtt"
                       " join org o on o.id=tt.idorg where d.dat>=%1 and d.dat<=%2 group by 1,2,3")
            .arg(sqlDate(kMonth.first()), sqlDate(kMonth.last()));
    std::map<Cell, Money> cells;
    const double reference = seconds([&] {
        // Cleared first so that a repeated run of the lambda does not keep cells from an earlier
        // one.
        cells.clear();
        db.forEach(sql, [&](const QSqlRecord &r) {
            cells[{toId(r.value(0)), toId(r.value(1)), r.value(2).toInt()}] = Money::fromVariant(r.value(3));
        });
    });
    std::map<Cell, Money> mine;
    // Day index d becomes day d+1, as extract(day) gives it. Only days the summary marks as having
    // orders, and within the month's length, are kept.
    for (const daily_orders::SummaryRow &row : summary.rows)
        for (int d = 0; d < daily_orders::kDays; ++d)
            if (summary.hasOrders[d] && d < kMonth.days())
                mine[{row.idk, row.idp, d + 1}] = row.kolvo[d];
    // An empty summary also counts as a difference, so two empty results never pass.
    if (summary.rows.empty() || mine != cells)
        differ("orders monthly summary");
    report("orders monthly summary", ours, reference);
}

using Amounts = std::map<Id, std::tuple<Money, Money, Money>>;
// The three carried amounts of every timesheet row of the month, by row id, so that the two ways
// of carrying can be compared row by row.
Amounts carried(Db &db)
{
    Amounts out;
    db.forEach(QStringLiteral("select id, sdelk, sdeln, plus from tabel where mes=3 and god=2026"),
               [&](const QSqlRecord &r) {
                   out[fields::id(r, "id")] = {fields::amount(r, "sdelk"), fields::amount(r, "sdeln"),
                                               fields::amount(r, "plus")};
               });
    return out;
}

void benchCarry(Db &db)
{
    // The summary is loaded once, outside the timing, so only the carry itself is measured.
    const daily_orders::Summary summary = daily_orders::loadSummary(db, kMonth, {});
    // One pass over the month's orders, each pair's rows found through the timesheet's index.
    const QString reference =
        QStringLiteral(
            "merge into tabel t using (select d.idkart, d.idpod, sum(d.kolvo) as q from daysdeln d"
            " where d.dat>=%1 and d.dat<=%2 group by d.idkart, d.idpod) s"
            " on t.idkart=s.idkart and t.idpod=s.idpod and t.mes=3 and t.god=2026"
            " when matched then update set sdelk=s.q, sdeln=cast(t.sdelt*s.q as numeric(18,2)),"
            " plus=coalesce(t.summa,0)+coalesce(t.summa2,0)+coalesce(t.procee,0)+coalesce(t.boln,0)"
            "+coalesce(t.otpusk,0)+cast(t.sdelt*s.q as numeric(18,2))")
            .arg(sqlDate(kMonth.first()), sqlDate(kMonth.last()));
    // Start high so that the first round's time always replaces them.
    double best[2] = {1e9, 1e9};
    Amounts results[2];
    for (int i = 0; i < 3; ++i) {
        // Every timed carry starts from the same zeroed, committed amounts, so neither way finds
        // the other's results already in place.
        db.exec(QStringLiteral("update tabel set sdelk=0, sdeln=0, plus=0 where mes=3 and god=2026"));
        db.commit();
        // One run per round; the commit after it is outside the timing.
        best[0] = std::min(best[0], seconds([&] { daily_orders::carry(db, summary); }, 1));
        db.commit();
        results[0] = carried(db);
        db.exec(QStringLiteral("update tabel set sdelk=0, sdeln=0, plus=0 where mes=3 and god=2026"));
        db.commit();
        best[1] = std::min(best[1], seconds([&] { db.exec(reference); }, 1));
        db.commit();
        results[1] = carried(db);
        // The results are checked after every round, not just the last.
        if (results[0] != results[1])
            differ("orders carry");
    }
    report("orders carry", best[0], best[1]);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own name.
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench_orders PATH\n");
        return 2;
    }
    // The copy lives in a temporary folder removed on exit, so prepare's inserts never reach the
    // database given.
    QTemporaryDir work;
    const QString copy = QDir(work.path()).filePath(QStringLiteral("BENCH.FDB"));
    if (!QFile::copy(arguments.first(), copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(arguments.first()));
        return 1;
    }
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), copy);
        prepare(db);
        benchDayList(db);
        benchSummary(db);
        benchCarry(db);
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
