/*
 * Tests the employee_records functions against rows built through EmployeeFixture. Each case adds
 * kart, dog and related rows to a fresh fixture database, then calls one employee_records
 * function. It then checks that function's return value or the rows it leaves behind. Each _data
 * method pairs with a body that fetches the same columns by name, so column names and types must
 * match the QFETCH calls. The helper addReference plants exactly one kind of reference to employee
 * 7 and commits it before any refusal is asked for.
 */
#include "personnel/employees/employee_records.h"

#include "employee_fixture.h"

#include "common/record_fields.h"

#include <QTest>

// The rows behind the employee card: delete refusals, the values that follow
// the latest contract, tariff history and patent payments.
class TstEmployeeRecords : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void childrenAndPatentsDoNotBlock();
    void latestContractRefreshesKart();
    void noContractClearsKart();
    void hiringDate_data();
    void hiringDate();
    void longServiceContract();
    void tariffHistory_data();
    void tariffHistory();
    void paymentGaps();
    void nextPaymentStart();
    void discardRemovesEverything();
};

using employee_records::DeletePlace;

namespace {

// Kinds of row that addReference can plant pointing at kEmployee. Mol and Mol2 differ in where the
// employee id goes: Mol puts it in the last addBatch argument, while Mol2 leaves that 0 and puts
// it in the last addLine argument instead.
enum class Reference { Mol, Mol2, InventoryPerson, Seller, Timesheet, Contract };

// The raw SQL strings below hard-code 7 as well (invent, tabel, prodavec, the kart selects), so
// changing this constant alone would break those cases.
constexpr Id kEmployee = 7;

// Plants the requested reference and ends with one commit that covers every branch of the switch.
void addReference(EmployeeFixture &f, Reference reference)
{
    Db &db = f.t.db();
    switch (reference) {
    case Reference::Mol:
    case Reference::Mol2: {
        f.addNamed(QStringLiteral("sklad"), 1, QStringLiteral("Основной"));
        const Id item = f.addItem(QStringLiteral("Гвозди"));
        const Id oper = f.addOperation(1);
        // Only the Mol case stores kEmployee on the batch; Mol2 stores 0 here so that its refusal
        // can come only from the line added next.
        const Id batch = f.addBatch(oper, item, QStringLiteral("5"), QStringLiteral("2"), 1,
                                    reference == Reference::Mol ? kEmployee : 0);
        if (reference == Reference::Mol2)
            f.addLine(batch, f.addOperation(3), 3, QStringLiteral("1"), 1, 1, QDate(2026, 1, 15), 0,
                      kEmployee);
        break;
    }
    case Reference::InventoryPerson:
        // idmol is written as the literal 7, matching kEmployee.
        db.exec(QStringLiteral("insert into invent (id,idsklad,idmol) values (5,0,7)"));
        break;
    case Reference::Seller: {
        const Id oper = f.addOperation(4);
        // The operation id comes from the fixture, so it is spliced into the SQL with sqlId rather
        // than written as a literal.
        db.exec(QStringLiteral("update oper set prodavec=7 where id=") + sqlId(oper));
        break;
    }
    case Reference::Timesheet:
        // A tabel row for kart 7 with idpod 0, month 1 of 2026.
        db.exec(QStringLiteral("insert into tabel (id,idkart,idpod,mes,god) values (3,7,0,1,2026)"));
        break;
    case Reference::Contract:
        // addTree runs before addDog, as in every other test that adds dog rows under division
        // 111.
        f.addTree();
        f.addDog(20, kEmployee, 111, QDate(2025, 1, 1), QStringLiteral("продавец"), QStringLiteral("100"));
        break;
    }
    db.commit();
}

} // namespace

// Each row plants one reference and names the delete place. The expected text depends on both: a
// Mol reference gives the plain MOL text from the Directory but the MOL OS text from the ListPage.
// Seller, timesheet and contract references give the same text in both places.
void TstEmployeeRecords::refusals_data()
{
    QTest::addColumn<Reference>("reference");
    QTest::addColumn<DeletePlace>("place");
    QTest::addColumn<QString>("message");
    const QString mol = QStringLiteral("У данного сотрудника имеются ссылки на МОЛ");
    const QString molOs = QStringLiteral("У данного сотрудника имеются ссылки на МОЛ ОС");
    const QString seller = QStringLiteral("У данного сотрудника имеются ссылки продажу товара (Продавец)");
    const QString tabel = QStringLiteral("У данного сотрудника имеются ссылки в Табеле/Начислениях");
    const QString dog = QStringLiteral("У данного сотрудника имеются ссылки на договоры");
    QTest::newRow("receiving person, directory") << Reference::Mol << DeletePlace::Directory << mol;
    QTest::newRow("receiving person, list") << Reference::Mol << DeletePlace::ListPage << molOs;
    // Mol2 is checked only from the ListPage.
    QTest::newRow("giving person, list") << Reference::Mol2 << DeletePlace::ListPage << molOs;
    // The invent reference is checked only from the Directory.
    QTest::newRow("inventory person, directory")
        << Reference::InventoryPerson << DeletePlace::Directory << mol;
    QTest::newRow("seller, directory") << Reference::Seller << DeletePlace::Directory << seller;
    QTest::newRow("seller, list") << Reference::Seller << DeletePlace::ListPage << seller;
    QTest::newRow("timesheet, directory") << Reference::Timesheet << DeletePlace::Directory << tabel;
    QTest::newRow("timesheet, list") << Reference::Timesheet << DeletePlace::ListPage << tabel;
    QTest::newRow("contract, directory") << Reference::Contract << DeletePlace::Directory << dog;
    QTest::newRow("contract, list") << Reference::Contract << DeletePlace::ListPage << dog;
}

// Two employees are added so the second call shows the refusal is tied to kEmployee's rows.
// Employee 8 has no references and must get an empty string.
void TstEmployeeRecords::refusals()
{
    QFETCH(Reference, reference);
    QFETCH(DeletePlace, place);
    QFETCH(QString, message);
    EmployeeFixture f;
    f.addKart(kEmployee, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    f.addKart(8, QStringLiteral("Сидоров"), QStringLiteral("Сидор"), QStringLiteral("Сидорович"));
    addReference(f, reference);
    QCOMPARE(employee_records::deleteRefusal(f.t.db(), kEmployee, place), message);
    // An empty QString means deletion is not refused.
    QCOMPARE(employee_records::deleteRefusal(f.t.db(), 8, place), QString());
}

// deti, patent and med rows all point at employee 7, yet the ListPage check is expected to return
// no refusal, so none of these tables may block deletion.
void TstEmployeeRecords::childrenAndPatentsDoNotBlock()
{
    EmployeeFixture f;
    f.addKart(kEmployee, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
    f.t.db().exec(QStringLiteral("insert into deti (id,idkart,name) values (1,7,'Сын')"));
    f.t.db().exec(QStringLiteral("insert into patent (id,idkart,ser) values (1,7,'77')"));
    f.t.db().exec(QStringLiteral("insert into med (id,idkart,typemed) values (1,7,0)"));
    QCOMPARE(employee_records::deleteRefusal(f.t.db(), kEmployee, DeletePlace::ListPage), QString());
}

// The test expects dog 21 to win: it starts later than dog 20, and its division 112 exists. Its
// position, division and two amounts must be copied onto the kart row.
void TstEmployeeRecords::latestContractRefreshesKart()
{
    EmployeeFixture f;
    f.addTree();
    f.addKart(kEmployee, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
    f.addDog(20, kEmployee, 111, QDate(2024, 3, 1), QStringLiteral("продавец"), QStringLiteral("150.50"));
    f.addDog(21, kEmployee, 112, QDate(2025, 6, 1), QStringLiteral("старший кладовщик"),
             QStringLiteral("210.05"), QStringLiteral("12.30"), QStringLiteral("1"));
    // A contract whose division is gone is not listed on the card and so not followed.
    f.addDog(22, kEmployee, 999, QDate(2026, 1, 1), QStringLiteral("директор"), QStringLiteral("999"));
    employee_records::refreshFromLatestContract(f.t.db(), kEmployee);
    const QSqlRecord kart = f.t.db().query(QStringLiteral("select * from kart where id=7")).value(0);
    // The position is expected upper-cased on the kart row.
    QCOMPARE(fields::text(kart, "doljnost"), QStringLiteral("СТАРШИЙ КЛАДОВЩИК"));
    QCOMPARE(fields::id(kart, "idpod"), Id(112));
    // Amounts compare in cents: 210.05 becomes 21005 and 12.30 becomes 1230, the two amount
    // arguments given to addDog for dog 21.
    QCOMPARE(fields::amount(kart, "sum5"), Money::fromCents(21005));
    QCOMPARE(fields::amount(kart, "sum6"), Money::fromCents(1230));
}

// With no dog rows at all, the refresh is expected to blank doljnost and reset idpod, sum5 and
// sum6 to zero.
void TstEmployeeRecords::noContractClearsKart()
{
    EmployeeFixture f;
    f.addKart(kEmployee, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(),
              QStringLiteral("бывший"));
    // Seeds non-zero values so the checks below prove they were cleared, not merely left at their
    // defaults.
    f.t.db().exec(QStringLiteral("update kart set idpod=111, sum5=5, sum6=6 where id=7"));
    employee_records::refreshFromLatestContract(f.t.db(), kEmployee);
    const QSqlRecord kart = f.t.db().query(QStringLiteral("select * from kart where id=7")).value(0);
    QCOMPARE(fields::text(kart, "doljnost"), QString());
    QCOMPARE(fields::id(kart, "idpod"), Id(0));
    QCOMPARE(fields::amount(kart, "sum5"), Money());
    QCOMPARE(fields::amount(kart, "sum6"), Money());
}

// The expected hire date is the earliest dog start that is not after today, or today itself when
// there is none. For example, starts 2025-01-31 and 2024-02-29 give 2024-02-29, while a sole start
// of 2026-04-01 gives today.
void TstEmployeeRecords::hiringDate_data()
{
    QTest::addColumn<QList<QDate>>("starts");
    QTest::addColumn<QDate>("hired");
    // Must equal the date passed to hiringDate in the body, which is written out separately there.
    const QDate today(2026, 3, 15);
    QTest::newRow("no contract") << QList<QDate>{} << today;
    QTest::newRow("earliest of several")
        << QList<QDate>{QDate(2025, 1, 31), QDate(2024, 2, 29)} << QDate(2024, 2, 29);
    QTest::newRow("only a future contract") << QList<QDate>{QDate(2026, 4, 1)} << today;
    QTest::newRow("starting today") << QList<QDate>{today} << today;
}

void TstEmployeeRecords::hiringDate()
{
    QFETCH(QList<QDate>, starts);
    QFETCH(QDate, hired);
    EmployeeFixture f;
    f.addTree();
    f.addKart(kEmployee, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
    // Dog ids start at 30 and count up, one per start date.
    Id id = 30;
    for (const QDate &start : starts)
        f.addDog(id++, kEmployee, 111, start, QStringLiteral("продавец"), QStringLiteral("1"));
    QCOMPARE(employee_records::hiringDate(f.t.db(), kEmployee, QDate(2026, 3, 15)), hired);
}

// No kart row is added; the check works from dog rows alone. The two dog rows differ only in their
// last addDog argument. With only the '0' row the answer is false, and adding one '40' row makes
// it true.
void TstEmployeeRecords::longServiceContract()
{
    EmployeeFixture f;
    f.addTree();
    f.addDog(30, kEmployee, 111, QDate(2025, 1, 1), QStringLiteral("a"), QStringLiteral("1"),
             QStringLiteral("5"), QStringLiteral("0"));
    QVERIFY(!employee_records::hasLongServiceContract(f.t.db(), kEmployee));
    f.addDog(31, kEmployee, 111, QDate(2025, 1, 1), QStringLiteral("a"), QStringLiteral("1"),
             QStringLiteral("5"), QStringLiteral("40"));
    QVERIFY(employee_records::hasLongServiceContract(f.t.db(), kEmployee));
}

// changed indexes into the body's values array (tarif, tarif2, tarif3, norma4). Raising any one
// value by one cent must write exactly one history row, and no change must write none.
void TstEmployeeRecords::tariffHistory_data()
{
    QTest::addColumn<int>("changed"); // which of the four values changes, -1 none
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing changed") << -1 << 0;
    QTest::newRow("tariff") << 0 << 1;
    QTest::newRow("tariff hours") << 1 << 1;
    QTest::newRow("long service") << 2 << 1;
    // norma4 changing alone still counts as a change.
    QTest::newRow("long service hours alone") << 3 << 1;
}

void TstEmployeeRecords::tariffHistory()
{
    QFETCH(int, changed);
    QFETCH(int, rows);
    EmployeeFixture f;
    using employee_records::Tariffs;
    // In cents: 100.00, 40.00, 5.00 and 40.00.
    const Tariffs before{Money::fromCents(10000), Money::fromCents(4000), Money::fromCents(500),
                         Money::fromCents(4000)};
    Tariffs after = before;
    // The order of this array must match the indices used in tariffHistory_data.
    Money *values[] = {&after.tarif, &after.tarif2, &after.tarif3, &after.norma4};
    if (changed >= 0)
        *values[changed] += Money::fromCents(1);
    // Records against dog id 20 with change date 2026-02-03.
    employee_records::recordTariffChange(f.t.db(), 20, before, after, QDate(2026, 2, 3));
    QCOMPARE(f.count(QStringLiteral("select count(*) from history where iddog=20")), rows);
    if (rows == 0)
        return;
    // At most one history row exists at this point, so the unfiltered select reads it.
    const QSqlRecord h = f.t.db().query(QStringLiteral("select * from history")).value(0);
    QCOMPARE(fields::date(h, "dat"), QDate(2026, 2, 3));
    // The old norma4 is expected in tarif4 and the old tarif in tarif. Each new value goes into
    // its n-prefixed column.
    QCOMPARE(fields::amount(h, "tarif4"), before.norma4);
    QCOMPARE(fields::amount(h, "tarif"), before.tarif);
    QCOMPARE(fields::amount(h, "ntarif"), after.tarif);
    QCOMPARE(fields::amount(h, "ntarif2"), after.tarif2);
    QCOMPARE(fields::amount(h, "ntarif3"), after.tarif3);
    QCOMPARE(fields::amount(h, "ntarif4"), after.norma4);
}

// Payments are checked in the given order. The test expects a gap wherever a start is not the day
// after the previous end. 2026-04-30 to 2026-05-03 skips two days and counts. 2026-05-20 after an
// end of 2026-05-31 overlaps and also counts. 2026-03-31 to 2026-04-01 does not count.
void TstEmployeeRecords::paymentGaps()
{
    using employee_records::PatentPayment;
    const std::vector<PatentPayment> payments{{QDate(2026, 1, 1), QDate(2026, 3, 31)},
                                              {QDate(2026, 4, 1), QDate(2026, 4, 30)},
                                              {QDate(2026, 5, 3), QDate(2026, 5, 31)},
                                              {QDate(2026, 5, 20), QDate(2026, 6, 30)}};
    const auto gaps = employee_records::paymentGaps(payments);
    QCOMPARE(gaps.size(), size_t(2));
    QCOMPARE(gaps[0].previousEnd, QDate(2026, 4, 30));
    QCOMPARE(gaps[0].start, QDate(2026, 5, 3));
    QCOMPARE(gaps[1].previousEnd, QDate(2026, 5, 31));
    QCOMPARE(gaps[1].start, QDate(2026, 5, 20));
    // The first two payments meet end to start, so no gap is reported.
    QVERIFY(employee_records::paymentGaps({payments[0], payments[1]}).empty());
}

// With no patobrt rows for idpat 5 the answer is today. Otherwise it is the day after the latest
// datend, even when that day is before today. An end of 31.03.2026 gives 2026-04-01, and the
// leap-day end 29.02.2028 gives 2028-03-01.
void TstEmployeeRecords::nextPaymentStart()
{
    EmployeeFixture f;
    const QDate today(2026, 6, 10);
    QCOMPARE(employee_records::nextPaymentStart(f.t.db(), 5, today), today);
    // Dates are written as dd.MM.yyyy literals inside the SQL.
    f.t.db().exec(QStringLiteral("insert into patobrt (id,idpat,dat,datstart,datend) values "
                                 "(1,5,'01.01.2026','01.01.2026','31.03.2026')"));
    QCOMPARE(employee_records::nextPaymentStart(f.t.db(), 5, today), QDate(2026, 4, 1));
    f.t.db().exec(QStringLiteral("insert into patobrt (id,idpat,dat,datstart,datend) values "
                                 "(2,5,'01.04.2026','01.04.2026','29.02.2028')"));
    QCOMPARE(employee_records::nextPaymentStart(f.t.db(), 5, today), QDate(2028, 3, 1));
}

// Both employees get one row in each of eight tables, with ids derived from the kart id. Dog and
// history rows use kart*10, and the rest use the kart id itself. patobrt links by idpat to the
// patent row of the same id. After discarding employee 7, every table must shrink by exactly one.
void TstEmployeeRecords::discardRemovesEverything()
{
    EmployeeFixture f;
    f.addTree();
    f.addKart(kEmployee, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
    f.addKart(8, QStringLiteral("Сидоров"), QStringLiteral("Сидор"), QString());
    Db &db = f.t.db();
    for (const Id kart : {kEmployee, Id(8)}) {
        const QString k = sqlId(kart);
        // Dog ids 70 and 80.
        f.addDog(kart * 10, kart, 111, QDate(2025, 1, 1), QStringLiteral("a"), QStringLiteral("1"));
        db.exec(QStringLiteral("insert into history (id,iddog) values (") + sqlId(kart * 10) +
                QLatin1Char(',') + sqlId(kart * 10) + QLatin1Char(')'));
        db.exec(QStringLiteral("insert into deti (id,idkart) values (") + k + QLatin1Char(',') + k +
                QLatin1Char(')'));
        db.exec(QStringLiteral("insert into patent (id,idkart) values (") + k + QLatin1Char(',') + k +
                QLatin1Char(')'));
        // patobrt carries no kart id, only idpat, so its row can go only by way of the employee's
        // patent row.
        db.exec(QStringLiteral("insert into patobrt (id,idpat) values (") + k + QLatin1Char(',') + k +
                QLatin1Char(')'));
        db.exec(QStringLiteral("insert into med (id,idkart,typemed) values (") + k + QLatin1Char(',') + k +
                QStringLiteral(",1)"));
        db.exec(QStringLiteral("insert into filearchiv (id,idkart,idkand) values (") + k + QLatin1Char(',') +
                k + QStringLiteral(",0)"));
    }
    // kart is listed too, so the employee row itself must be removed.
    const char *tables[] = {"kart", "dog", "history", "deti", "patent", "patobrt", "med", "filearchiv"};
    QList<int> before;
    for (const char *table : tables)
        before << f.count(QStringLiteral("select count(*) from ") + QLatin1String(table));
    employee_records::discardEmployee(db, kEmployee);
    // Exactly the employee's own row of each table goes; the other employee keeps his.
    for (int i = 0; i < int(std::size(tables)); ++i)
        QCOMPARE(f.count(QStringLiteral("select count(*) from ") + QLatin1String(tables[i])), before[i] - 1);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets needed.
QTEST_GUILESS_MAIN(TstEmployeeRecords)
#include "tst_employee_records.moc"
