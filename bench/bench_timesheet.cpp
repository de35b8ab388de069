// The month's timesheet and accruals for 300 employees on a copy of the
// benchmark database: the fill from contracts, the 300 cards filled and
// totalled, the list with its totals and both payroll statements, each
// against the fastest single raw statement giving the same result (checked
// equal first). The copy gets its employer, branches, divisions, employees
// and contracts here.
// Run: bench_timesheet PATH (a database made by make_bench_db)

#include "bench_support.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "personnel/accruals/accruals.h"
#include "personnel/accruals/payroll_statement.h"
#include "personnel/timesheet/timesheet_rows.h"
#include "platform/xlsx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <tuple>

namespace {

// March 2026: 31 days, 22 weekdays (2nd to 6th, 9th to 13th, 16th to 20th, 23rd to 27th, 30th and
// 31st), 10 of them by the 15th.
const Period kMonth{3, 2026};
constexpr int kEmployees = 300;
// The kart ids of the added employees run from here to kFirstKart + 299; the reference fill takes
// only d.idkart >= 9000001, and the update in main derives numbers from idkart - 9000000.
constexpr Id kFirstKart = 9000001;
// Division ids run from here to kFirstPod + 9.
constexpr Id kFirstPod = 900001;
constexpr int kDivisions = 10;

// Stops the whole run with status 1 at the first difference instead of throwing.
[[noreturn]] void differ(const char *what)
{
    std::fprintf(stderr, "%s: ours and the reference differ\n", what);
    std::exit(1);
}

// Ours and the reference take turns; before each run, untimed, the work of
// the previous one is committed, as a desk commits after each action.
void compare(Db &db, const char *name, const std::function<void()> &ours,
             const std::function<void()> &reference)
{
    // Each side runs once per round for three rounds; the commit before each run keeps one side's
    // pending work out of the other's time.
    double best[2] = {1e9, 1e9};
    for (int i = 0; i < 3; ++i) {
        db.commit();
        best[0] = std::min(best[0], seconds(ours, 1));
        db.commit();
        best[1] = std::min(best[1], seconds(reference, 1));
    }
    report(name, best[0], best[1]);
}

// One employer, two branches, ten divisions, 300 employees with a contract
// each (every tenth also in a second division), ten hired after the month.
void prepare(Db &db)
{
    // The ids are fixed; main runs prepare once, on a fresh copy.
    db.exec(QStringLiteral("insert into org (id,name,name2) values (900001,'ООО Бенч','ООО БЕНЧ')"));
    for (int b = 1; b <= 2; ++b)
        db.exec(QStringLiteral(
                    "insert into tt (id,idorg,name,name2) values (%1,900001,'Магазин %2','МАГАЗИН %2')")
                    .arg(900000 + b)
                    .arg(b));
    // Divisions alternate between the two branches: even p on 900001, odd p on 900002.
    for (int p = 0; p < kDivisions; ++p)
        db.exec(QStringLiteral("insert into pod (id,idtt,name,name2) values (%1,%2,'Отдел %3','ОТДЕЛ %3')")
                    .arg(kFirstPod + p)
                    .arg(900001 + p % 2)
                    .arg(p + 1));
    // Per employee, tuvoln is 0, kontur alternates 0 and 1, vysluga is 1 for every third, and
    // datstaj cycles through first days of years 2015 to 2024.
    DbStatement kart =
        db.prepare(QStringLiteral("insert into kart (id,fam,im,ot,fio2,tuvoln,kontur,vysluga,datstaj,nday) "
                                  "values (?,?,?,?,?,0,?,?,?,28)"));
    // Contracts have no end date, tarif2 and norma4 both 168, ttype 0, tvyvod 1 and tclose 0; dog
    // ids count up from 9000001 across all contracts.
    DbStatement dog = db.prepare(QStringLiteral(
        "insert into dog (id,idkart,idpod,num,doljn,dat,datend,tarif,tarif2,tarif3,norma4,ttype,tvyvod,"
        "tclose) values (?,?,?,'1',?,?,null,?,168,?,168,0,1,0)"));
    Id dogId = 9000001;
    for (int i = 0; i < kEmployees; ++i) {
        const Id id = kFirstKart + i;
        // Zero-padded so names sort in index order: 7 gives Сотрудник007.
        const QString fam = QStringLiteral("Сотрудник%1").arg(i, 3, 10, QLatin1Char('0'));
        kart.bind(0, qlonglong(id));
        kart.bind(1, fam);
        kart.bind(2, QStringLiteral("Иван"));
        kart.bind(3, QStringLiteral("Петрович"));
        kart.bind(4, fam.toUpper() + QStringLiteral(" ИВАН ПЕТРОВИЧ"));
        kart.bind(5, i % 2);
        kart.bind(6, i % 3 == 0 ? 1 : 0);
        kart.bind(7, QDate(2015 + i % 10, 1 + i % 12, 1));
        kart.exec();
        const auto contract = [&](Id pod, const QDate &from) {
            dog.bind(0, qlonglong(dogId++));
            dog.bind(1, qlonglong(id));
            dog.bind(2, qlonglong(pod));
            dog.bind(3, QStringLiteral("продавец"));
            dog.bind(4, from);
            // tarif runs 25000.00 to 29900.00 in steps of 100 by i % 50; tarif3 is 3000.00 for
            // every third employee, 0 otherwise.
            dog.bind(5, QStringLiteral("%1.00").arg(25000 + 100 * (i % 50)));
            dog.bind(6, i % 3 == 0 ? QStringLiteral("3000.00") : QStringLiteral("0"));
            dog.exec();
        };
        // Employees 29, 59, ..., 299 (i % 30 == 29) start on 01.04.2026, after the month; the rest
        // on 01.01.2024.
        contract(kFirstPod + i % kDivisions, i % 30 == 29 ? QDate(2026, 4, 1) : QDate(2024, 1, 1));
        // Every tenth employee gets a second contract in the next division from 01.06.2025, 30 in
        // all; none of the late ten, whose i % 10 is 9, is among them.
        if (i % 10 == 0)
            contract(kFirstPod + (i + 1) % kDivisions, QDate(2025, 6, 1));
    }
    db.commit();
}

QString monthCondition()
{
    // The leading space lets callers append it straight after "where".
    return QStringLiteral(" t.mes=%1 and t.god=%2").arg(kMonth.month).arg(kMonth.year);
}

void clearMonth(Db &db)
{
    // Both fills start from an empty month, so neither sees the other's rows.
    db.exec(QStringLiteral("delete from tabel t where") + monthCondition());
}

using Key = std::tuple<Id, Id, QString>;
// Counts rows per employee, division and position, so a row filled twice shows as 2 and the
// comparison catches it.
std::map<Key, int> monthRows(Db &db)
{
    std::map<Key, int> rows;
    db.forEach(QStringLiteral("select idkart, idpod, doljn from tabel t where") + monthCondition(),
               [&](const QSqlRecord &r) {
                   ++rows[{fields::id(r, "idkart"), fields::id(r, "idpod"), fields::text(r, "doljn")}];
               });
    return rows;
}

void benchFill(Db &db)
{
    // Every contract dated by the month's end of an added employee whose tuvoln is not 1, one new
    // tabel row each via gen_id; with prepare's data that is 290 first contracts plus 30 second
    // ones, 320 rows.
    const QString reference = QStringLiteral(
        "insert into tabel (id,idkart,idpod,mes,god,tarif,tarif2,doljn,tarif3,norma4,tvyvod)"
        " select gen_id(tabel,1), d.idkart, d.idpod, 3, 2026, 0, 0, d.doljn, 0, 0, d.tvyvod from dog d"
        " join kart k on k.id=d.idkart where k.tuvoln<>1 and d.dat<='31.03.2026' and d.idkart>=9000001");
    clearMonth(db);
    timesheet::fillFromContracts(db, kMonth);
    const auto ours = monthRows(db);
    clearMonth(db);
    db.exec(reference);
    // An empty fill would equal an empty reference, hence the check that ours filled something.
    if (monthRows(db) != ours || ours.empty())
        differ("timesheet_fill");
    std::fprintf(stderr, "%zu rows filled\n", ours.size());
    compare(
        db, "timesheet_fill",
        [&] {
            clearMonth(db);
            timesheet::fillFromContracts(db, kMonth);
        },
        [&] {
            clearMonth(db);
            db.exec(reference);
        });
}

// The month's cards filled and totalled: eight hours on every working day
// (the code "Я" comes from the totals), the tariffs the contracts give.
void fillCards(Db &db)
{
    std::vector<timesheet::Card> cards = timesheet::loadMonth(db, kMonth);
    // Tariffs by employee and division as of the month's first day.
    const auto tariffs = timesheet::validContracts(db, kMonth.first());
    for (timesheet::Card &card : cards) {
        const auto found = tariffs.find({card.idkart, card.idpod});
        if (found != tariffs.end())
            card.tariff = found->second;
        for (int d = 1; d <= kMonth.days(); ++d) {
            // dayOfWeek 1 to 5 are Monday to Friday, and fromCents(800) is 8.00 hours; weekend
            // days keep what was loaded.
            if (QDate(kMonth.year, kMonth.month, d).dayOfWeek() < 6)
                card.days[d - 1].n = Money::fromCents(800);
        }
    }
    timesheet::saveCards(db, cards);
}

// One update giving every row of the month what fillCards and saveCards are checked to give: 8
// hours and code Я on weekdays, 0 and empty elsewhere, and sums from the contract.
QString referenceCards()
{
    QString sql = QStringLiteral("update tabel t set ");
    int workdays = 0;
    int firstHalf = 0;
    for (int d = 1; d <= kMonth.days(); ++d) {
        const bool work = QDate(kMonth.year, kMonth.month, d).dayOfWeek() < 6;
        workdays += work;
        firstHalf += work && d <= 15;
        sql += QStringLiteral("N%1=%2, KOD%1='%3', M%1=0, DKOD%1='', ")
                   .arg(d)
                   .arg(work ? 8 : 0)
                   .arg(work ? QStringLiteral("Я") : QString());
    }
    // The latest contract of the row's employee and division dated by 01.03.2026, the higher id
    // first on a tie; %1 names the column.
    const QString contract =
        QStringLiteral("(select first 1 d.%1 from dog d where d.idkart=t.idkart and d.idpod=t.idpod"
                       " and d.dat<='01.03.2026' order by d.dat desc, d.id desc)");
    // For March 2026 this sets dayotr 22, itogo 176, dayotr1 10 and casotr1 80.
    sql += QStringLiteral(
               "tarif=%1, tarif2=%2, tarif3=%3, norma4=%4, dayotr=%5, itogo=%6, dayotr1=%7, casotr1=%8,")
               .arg(contract.arg(QStringLiteral("tarif")), contract.arg(QStringLiteral("tarif2")),
                    contract.arg(QStringLiteral("tarif3")), contract.arg(QStringLiteral("norma4")))
               .arg(workdays)
               .arg(workdays * 8)
               .arg(firstHalf)
               .arg(firstHalf * 8);
    // The args fill %1 and %2 first, then %3 with 176, then %4 and %5: summa = tarif * 176 /
    // tarif2, so 25000 * 176 / 168 is about 26190.48, and summa2 = tarif3 * 176 / norma4; coalesce
    // gives 0 where no contract is found.
    sql += QStringLiteral(" summa=coalesce(cast(%1*%3/%2 as numeric(18,2)),0),"
                          " summa2=coalesce(cast(%4*%3/%5 as numeric(18,2)),0)")
               .arg(contract.arg(QStringLiteral("tarif")), contract.arg(QStringLiteral("tarif2")))
               .arg(workdays * 8)
               .arg(contract.arg(QStringLiteral("tarif3")), contract.arg(QStringLiteral("norma4")));
    return sql + QStringLiteral(" where") + monthCondition();
}

QStringList cardValues(Db &db)
{
    QStringList out;
    db.forEach(QStringLiteral(
                   "select idkart, idpod, itogo, dayotr, dayotr1, casotr1, summa, summa2, N2, KOD2, N7, KOD7"
                   " from tabel t where") +
                   monthCondition() + QStringLiteral(" order by idkart, idpod"),
               [&](const QSqlRecord &r) {
                   // Columns 9 and 11 are KOD2 and KOD7, compared as trimmed text, every other
                   // value as Money text; March 2 is a Monday and March 7 a Saturday, so one
                   // working and one rest day are checked.
                   QStringList v;
                   for (int i = 0; i < r.count(); ++i)
                       v << (i == 9 || i == 11 ? r.value(i).toString().trimmed()
                                               : Money::fromVariant(r.value(i)).toString());
                   out << v.join(QLatin1Char(';'));
               });
    return out;
}

void benchCards(Db &db)
{
    // Ours first, then the reference overwrites the same rows, and the values read back must be
    // the same.
    fillCards(db);
    const QStringList ours = cardValues(db);
    db.exec(referenceCards());
    if (cardValues(db) != ours)
        differ("timesheet_cards");
    compare(
        db, "timesheet_cards", [&] { fillCards(db); }, [&] { db.exec(referenceCards()); });
}

void benchTotals(Db &db)
{
    const QString reference = QStringLiteral("select sum(t.summa), sum(t.summa2), sum(t.sdeln), "
                                             "sum(t.procee), sum(t.boln), sum(t.otpusk), sum(t.itogo)"
                                             " from tabel t where") +
                              monthCondition();
    accruals::Totals ours;
    const auto runOurs = [&] { ours = accruals::totals(db.query(accruals::listQuery(kMonth, {}))); };
    runOurs();
    const QSqlRecord r = db.query(reference).first();
    // Only summa, summa2 and itogo are compared; a zero summa, as with no cards filled, fails too.
    if (Money::fromVariant(r.value(0)) != ours.summa || Money::fromVariant(r.value(1)) != ours.summa2 ||
        Money::fromVariant(r.value(6)) != ours.itogo || ours.summa.isZero())
        differ("accruals_totals");
    compare(db, "accruals_totals", runOurs, [&] { raw(db, reference); });
}

void benchStatement(Db &db, const QString &folder, accruals::StatementKind kind)
{
    const bool byEmployee = kind == accruals::StatementKind::ByEmployee;
    const char *name = byEmployee ? "statement_by_employee" : "statement_by_division";
    const QString templ = QStringLiteral(TEVO_FORMS_DIR "/ведомость.xlsx");
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".xlsx"));
    const auto runOurs = [&] {
        // Our statement reads the list query and writes into a fresh copy of the template from
        // TEVO_FORMS_DIR, saved under the work folder.
        const DbRows rows = db.query(accruals::listQuery(kMonth, {}, byEmployee));
        XlsxBook book(templ);
        accruals::writeStatement(book.sheet(1), rows, kMonth, QString(), QDate(2026, 3, 31), kind);
        book.saveAs(path);
    };
    // The reference reads the same columns in the statement's order: by name for the employee
    // statement, by employer, branch and division for the other.
    const QString reference =
        QStringLiteral("select k.fio2, t.doljn, o.name, tt.name, p.name, k.datstaj, t.tarif, t.tarif2, "
                       "t.dayotr, t.itogo,"
                       " t.summa, t.summa2, t.sdeln, t.procee, t.boln, t.otpusk, t.plus from tabel t"
                       " join kart k on k.id=t.idkart join pod p on p.id=t.idpod join tt on tt.id=p.idtt "
                       "join org o on o.id=tt.idorg"
                       " where") +
        monthCondition() +
        (byEmployee ? QStringLiteral(" order by k.fio2,k.birthday,o.id,tt.id,p.id,t.id")
                    : QStringLiteral(" order by o.id, tt.id, p.id, k.fio2, t.id"));
    runOurs();
    XlsxBook written(path);
    XlsxSheet &sheet = written.sheet(1);
    // The last row's column 13 is taken as the total of plus and must equal the month's sum of
    // plus, which must not be zero.
    const Money total = Money::fromDouble(sheet.value(sheet.lastRow(), 13).toDouble());
    const Money expected = Money::fromVariant(
        db.scalar(QStringLiteral("select sum(t.plus) from tabel t where") + monthCondition()));
    if (total != expected || expected.isZero())
        differ(name);
    compare(db, name, runOurs, [&] { raw(db, reference); });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench_timesheet PATH\n");
        return 2;
    }
    QTemporaryDir work;
    // All writes go to a copy in a temporary folder; the given database is left as it is.
    const QString copy = QDir(work.path()).filePath(QStringLiteral("BENCH.FDB"));
    if (!QFile::copy(arguments.first(), copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(arguments.first()));
        return 1;
    }
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), copy);
        prepare(db);
        benchFill(db);
        benchCards(db);
        // Fills the columns the totals and statements add up: sdeln = 50 * (idkart - 9000000),
        // from 50 for the first employee to 15000 for the last, procee 100.01 each, and plus as
        // their sum with summa and summa2.
        db.exec(QStringLiteral("update tabel t set sdelt=50, sdelk=idkart-9000000, sdeln=50*(idkart-9000000),"
                               " procee=100.01, plus=summa+summa2+50*(idkart-9000000)+100.01 where") +
                monthCondition());
        benchTotals(db);
        benchStatement(db, work.path(), accruals::StatementKind::ByDivision);
        benchStatement(db, work.path(), accruals::StatementKind::ByEmployee);
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    } catch (const XlsxError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
