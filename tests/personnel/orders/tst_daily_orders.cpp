/*
 * Exercises daily_orders against the database. Orders go in raw through OrdersFixture::addOrder or
 * checked through daily_orders::addOrder. listQuery lists them per day, and loadSummary groups
 * them per employee and division over a month. The summary and day writers fill copies of the
 * orders template, which openpyxl reads back cell by cell, and carry moves the month's quantities
 * and amounts into tabel rows. Most tests share MarchFixture's committed orders, so the expected
 * counts and money below are traced from them. Carries run inside runAction, as the screen runs
 * them, so a refusal or database error shows up three ways: a false return, a desktop message and
 * unchanged committed rows.
 */
#include "common/action.h"
#include "common/record_fields.h"
#include "personnel/orders/daily_orders.h"
#include "platform/xlsx.h"

#include "orders_fixture.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace daily_orders;

// The rules of the daily orders: the day's list and its filters, the count
// refusal, the monthly summary, both sheets read back cell by cell, and the
// carry into the timesheet with its closed-month refusal and its one step.
class TstDailyOrders : public QObject
{
    Q_OBJECT

private slots:
    void dayListKeepsOrdersApart_data();
    void dayListKeepsOrdersApart();
    void countRefusal_data();
    void countRefusal();
    void addedOrderStoredExactly();
    void summaryGroupsPairs();
    void summarySheetCells();
    void emptyMonthSheet();
    void daySheetCells();
    void carryAmounts_data();
    void carryAmounts();
    void carryTwoDivisions();
    void carryCreatesMissingRow();
    void carryKeepsEachRowsRate();
    void carryEmptyMonthTouchesNothing();
    void carryRefusedForClosedMonth();
    void carryIsOneStep();
};

namespace {

// Period is month, then year. The three days are MarchFixture's order dates, which sit at indices
// 2, 9 and 19 in the summary's per-day arrays.
const Period kMarch{3, 2026};
const QDate kDay3(2026, 3, 3);
const QDate kDay10(2026, 3, 10);
const QDate kDay20(2026, 3, 20);

// Иванов has two orders on the 3rd in "Зал" and one on the 10th, one more in
// "Склад" on the 10th; Петрова an order of 0 on the 20th; April's order
// stays out of March.
struct MarchFixture : OrdersFixture
{
    // Totals traced from these inserts and used below: pair 101/11 sums 6.5, pair 101/12 sums 4
    // and pair 102/11 sums 0. By day, the 3rd totals 5, the 10th 5.5 and the 20th 0. March totals
    // 10.5 and April 7. The raw inserts skip the count refusal.
    MarchFixture()
    {
        addOrder(101, 11, kDay3, QStringLiteral("3"));
        addOrder(101, 11, kDay3, QStringLiteral("2"));
        addOrder(101, 11, kDay10, QStringLiteral("1.5"));
        addOrder(101, 12, kDay10, QStringLiteral("4"));
        addOrder(102, 11, kDay20, QStringLiteral("0"));
        addOrder(102, 11, QDate(2026, 4, 1), QStringLiteral("7"));
        t.db().commit();
    }

    // Reads the committed row, so after a failed carry the checks see what survived the rollback.
    QSqlRecord tabel(Id id) const { return committedRow(QStringLiteral("tabel"), id); }

    // The carry as the screen runs it: one action, committed at its end.
    bool carryMonth(const Period &p, Carried *result = nullptr)
    {
        // Carries the whole month with no filter. result is assigned only after the commit, so a
        // carry that fails leaves the caller's Carried unchanged, and the tests read the failure
        // text from desktop.
        return runAction(t.db(), desktop, [&] {
            const Carried done = carry(t.db(), loadSummary(t.db(), p, {}));
            t.db().commit();
            if (result)
                *result = done;
        });
    }
};

// Copies the template and makes the copy owner read-write, so it can be saved even if the template
// file is read-only. It then fills sheet 1, saves, and returns the path for the reader; the file
// lasts only as long as dir.
QString writeSheet(const QTemporaryDir &dir, const std::function<void(XlsxSheet &)> &fill)
{
    const QString path = dir.filePath(QStringLiteral("orders.xlsx"));
    QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/датасдельно.xlsx"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    XlsxBook book(path);
    fill(book.sheet(1));
    book.save();
    return path;
}

QString cellText(const QJsonObject &cells, const char *address)
{
    const QJsonValue v = cells.value(QLatin1String(address));
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

} // namespace

// Two orders of one pair on one day stay two rows (3 and 2, total 5). Branch 10 with division 12
// keeps only the 4 of the 10th, and branch 20 has nothing that day. The name filter is trimmed and
// ignores case. An empty list totals "0".
void TstDailyOrders::dayListKeepsOrdersApart_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<Id>("branch");
    QTest::addColumn<Id>("division");
    QTest::addColumn<QString>("fio");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QString>("total");

    QTest::newRow("two orders of one pair, one day")
        << kDay3 << Id(0) << Id(0) << QString() << QStringList{"3", "2"} << "5";
    QTest::newRow("division order") << kDay10 << Id(0) << Id(0) << QString() << QStringList{"1.5", "4"}
                                    << "5.5";
    QTest::newRow("division filter") << kDay10 << Id(10) << Id(12) << QString() << QStringList{"4"} << "4";
    QTest::newRow("other branch") << kDay10 << Id(20) << Id(0) << QString() << QStringList{} << "0";
    QTest::newRow("name filter, lower case")
        << kDay20 << Id(0) << Id(0) << QStringLiteral(" петр ") << QStringList{"0"} << "0";
    QTest::newRow("name filter misses")
        << kDay3 << Id(0) << Id(0) << QStringLiteral("анна") << QStringList{} << "0";
}

// The filter is a {branch, division, name} triple in which 0 or an empty name sets no restriction.
// Counts are read back in query order and summed by daily_orders::total.
void TstDailyOrders::dayListKeepsOrdersApart()
{
    QFETCH(QDate, day);
    QFETCH(Id, branch);
    QFETCH(Id, division);
    QFETCH(QString, fio);
    QFETCH(QStringList, counts);
    QFETCH(QString, total);
    MarchFixture f;
    const DbRows rows = f.t.db().query(listQuery(day, {branch, division, fio}));
    QStringList seen;
    for (const QSqlRecord &r : rows)
        seen << fields::amount(r, "kolvo").shortText();
    QCOMPARE(seen, counts);
    QCOMPARE(countText(daily_orders::total(rows)), total);
}

void TstDailyOrders::countRefusal_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("refused");
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("fraction") << "2.75" << false;
    QTest::newRow("one hundredth below zero") << "-0.01" << true;
    QTest::newRow("minus one") << "-1" << true;
}

// Zero and fractions pass, while anything below zero is refused, down to one hundredth. The
// refusal is checked in two ways: refusal returns kNegativeMessage, and addOrder inside runAction
// fails, commits nothing and leaves that message on the desktop.
void TstDailyOrders::countRefusal()
{
    QFETCH(QString, count);
    QFETCH(bool, refused);
    OrdersFixture f;
    const Money kolvo = *Money::parse(count);
    QCOMPARE(refusal(kolvo), refused ? kNegativeMessage : QString());
    const bool done = runAction(f.t.db(), f.desktop, [&] {
        addOrder(f.t.db(), 101, 11, kDay3, kolvo);
        f.t.db().commit();
    });
    QCOMPARE(done, !refused);
    QCOMPARE(f.committedCount(QStringLiteral("select * from daysdeln")), refused ? 0 : 1);
    if (refused)
        QCOMPARE(f.desktop.lastText(), kNegativeMessage);
}

// 12345.67 is given as cents, so the stored kolvo can be compared exactly. Every column is read
// back committed, then deleteOrder removes the row.
void TstDailyOrders::addedOrderStoredExactly()
{
    OrdersFixture f;
    const Id id = addOrder(f.t.db(), 102, 21, kDay10, Money::fromCents(1234567));
    f.t.db().commit();
    const QSqlRecord r = f.committedRow(QStringLiteral("daysdeln"), id);
    QCOMPARE(fields::amount(r, "kolvo"), Money::fromCents(1234567));
    QCOMPARE(fields::id(r, "idkart"), Id(102));
    QCOMPARE(fields::id(r, "idpod"), Id(21));
    QCOMPARE(fields::date(r, "dat"), kDay10);
    deleteOrder(f.t.db(), id);
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select * from daysdeln")), 0);
}

// There is one row per employee and division pair, not per order: 101/11, 101/12, then 102/11.
// kolvo is indexed by day minus one, so kolvo[2] is the 3rd. hasOrders marks each day that has any
// order, so the 20th counts even though its only order is 0. The April order stays out of March
// and is the whole of April's 7.00.
void TstDailyOrders::summaryGroupsPairs()
{
    MarchFixture f;
    const Summary s = loadSummary(f.t.db(), kMarch, {});
    QCOMPARE(s.rows.size(), std::size_t(3));
    const SummaryRow &zal = s.rows[0];
    QCOMPARE(zal.idk, Id(101));
    QCOMPARE(zal.idp, Id(11));
    QCOMPARE(zal.fio2, QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ"));
    QCOMPARE(zal.kolvo[2], Money::fromCents(500)); // both orders of the 3rd
    QCOMPARE(zal.kolvo[9], Money::fromCents(150));
    QCOMPARE(zal.total(), Money::fromCents(650));
    QCOMPARE(s.rows[1].idp, Id(12));
    QCOMPARE(s.rows[1].total(), Money::fromCents(400));
    QCOMPARE(s.rows[2].idk, Id(102));
    QCOMPARE(s.rows[2].total(), Money());
    QCOMPARE(s.dayTotals[9], Money::fromCents(550));
    QCOMPARE(s.total(), Money::fromCents(1050));
    for (int d = 0; d < kDays; ++d)
        QCOMPARE(s.hasOrders[d], d == 2 || d == 9 || d == 19);
    // The filters narrow the month as they narrow the day.
    QCOMPARE(loadSummary(f.t.db(), kMarch, {10, 12, {}}).rows.size(), std::size_t(1));
    QCOMPARE(loadSummary(f.t.db(), kMarch, {0, 0, QStringLiteral("анна")}).rows.size(), std::size_t(1));
    QCOMPARE(loadSummary(f.t.db(), Period{4, 2026}, {}).total(), Money::fromCents(700));
}

void TstDailyOrders::summarySheetCells()
{
    MarchFixture f;
    const Summary s = loadSummary(f.t.db(), kMarch, {});
    QTemporaryDir dir;
    const QString path = writeSheet(dir, [&](XlsxSheet &sheet) {
        // With only a branch text given, filterLine yields that text followed by '/' and no name
        // line.
        writeSummarySheet(sheet, s, filterLine(QStringLiteral("ООО Север/Магазин 1"), QString(), QString()));
    });
    const QJsonObject seen = OrdersFixture::readSheet(path);
    const QJsonObject cells = seen.value(QStringLiteral("cells")).toObject();
    // Only the 3rd, 10th and 20th keep their columns; the total moves up to F.
    const std::pair<const char *, QString> expected[] = {
        {"A1", QStringLiteral("Ежедневные заказы")},
        {"A2", QStringLiteral("за март 2026")},
        {"A3", QStringLiteral("ООО Север/Магазин 1/")},
        {"A4", QStringLiteral("ФИО, должность")},
        {"B4", QStringLiteral("Подразделение")},
        {"C4", QStringLiteral("03.03.26")},
        {"D4", QStringLiteral("10.03.26")},
        {"E4", QStringLiteral("20.03.26")},
        {"F4", QStringLiteral("Итого")},
        {"A5", QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ\nкурьер")},
        {"B5", QStringLiteral("ООО Север\nМагазин 1/Зал")},
        {"C5", QStringLiteral("5")},
        {"D5", QStringLiteral("1.5")},
        {"F5", QStringLiteral("6.5")},
        {"A6", QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ\nкурьер")},
        {"B6", QStringLiteral("ООО Север\nМагазин 1/Склад")},
        {"D6", QStringLiteral("4")},
        {"F6", QStringLiteral("4")},
        {"A7", QStringLiteral("ПЕТРОВА АННА СЕРГЕЕВНА\nпродавец")},
        {"B7", QStringLiteral("ООО Север\nМагазин 1/Зал")},
        {"F7", QStringLiteral("0")},
        {"C8", QStringLiteral("5")},
        {"D8", QStringLiteral("5.5")},
        {"E8", QStringLiteral("0")},
        {"F8", QStringLiteral("10.5")},
    };
    // Comparing the cell count with this list means every unlisted cell is empty. E7 stays blank
    // even though Петрова has an order of 0 there, while F7 and E8 show 0. Names are upper case
    // with the position after a line break. Divisions show the employer, a line break, then
    // branch/division.
    for (const auto &[address, text] : expected)
        QVERIFY2(cellText(cells, address) == text,
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(address), cellText(cells, address))));
    QCOMPARE(cells.size(), int(std::size(expected)));
    // Thin top and right borders from row 5 on mark the three pair rows across six columns, 18
    // cells; the totals row is not boxed, hence no A8. A maxColumn of 6 shows that no template
    // columns remain past the total.
    QCOMPARE(seen.value(QStringLiteral("maxColumn")).toInt(), 6);
    QStringList boxed;
    for (const QJsonValue &v : seen.value(QStringLiteral("boxed")).toArray())
        boxed << v.toString();
    QCOMPARE(boxed.size(), 3 * 6);
    QVERIFY(boxed.contains(QStringLiteral("F7")) && !boxed.contains(QStringLiteral("A8")));
}

// February has no orders, so there are no pair rows and no date columns. Итого therefore sits in C
// right after the two headers, its 0 total lands on row 5, nothing is boxed and the sheet is three
// columns wide.
void TstDailyOrders::emptyMonthSheet()
{
    MarchFixture f;
    const Summary s = loadSummary(f.t.db(), Period{2, 2026}, {});
    QVERIFY(s.rows.empty());
    QTemporaryDir dir;
    const QString path =
        writeSheet(dir, [&](XlsxSheet &sheet) { writeSummarySheet(sheet, s, QStringLiteral("/")); });
    const QJsonObject seen = OrdersFixture::readSheet(path);
    const QJsonObject cells = seen.value(QStringLiteral("cells")).toObject();
    QCOMPARE(cellText(cells, "A2"), QStringLiteral("за февраль 2026"));
    QCOMPARE(cellText(cells, "A4"), QStringLiteral("ФИО, должность"));
    QCOMPARE(cellText(cells, "B4"), QStringLiteral("Подразделение"));
    QCOMPARE(cellText(cells, "C4"), QStringLiteral("Итого"));
    QCOMPARE(cellText(cells, "C5"), QStringLiteral("0"));
    QVERIFY(!cells.contains(QStringLiteral("A5")) && !cells.contains(QStringLiteral("D5")));
    QCOMPARE(seen.value(QStringLiteral("maxColumn")).toInt(), 3);
    QVERIFY(seen.value(QStringLiteral("boxed")).toArray().isEmpty());
}

// The day sheet gives each order its own row, writes names in stored case rather than the upper
// copy, and puts the total 5 in C7 under the two rows. filterLine joins the branch and division
// texts with '/' and puts the name filter on a second line wrapped in %.
void TstDailyOrders::daySheetCells()
{
    MarchFixture f;
    const DbRows rows = f.t.db().query(listQuery(kDay3, {0, 0, QStringLiteral("иван")}));
    QTemporaryDir dir;
    const QString path = writeSheet(dir, [&](XlsxSheet &sheet) {
        writeDaySheet(sheet, rows, kDay3,
                      filterLine(QStringLiteral("ООО Север/Магазин 1"),
                                 QStringLiteral("ООО Север/Магазин 1/Зал"), QStringLiteral("иван")));
    });
    const QJsonObject seen = OrdersFixture::readSheet(path);
    const QJsonObject cells = seen.value(QStringLiteral("cells")).toObject();
    const std::pair<const char *, QString> expected[] = {
        {"A1", QStringLiteral("Ежедневные заказы")},
        {"A2", QStringLiteral("за 03.03.2026")},
        {"A3", QStringLiteral("ООО Север/Магазин 1/ООО Север/Магазин 1/Зал\n%иван%")},
        {"A4", QStringLiteral("ФИО, должность")},
        {"B4", QStringLiteral("Подразделение")},
        {"C4", QStringLiteral("Кол-во")},
        {"A5", QStringLiteral("Иванов Иван Петрович\nкурьер")},
        {"B5", QStringLiteral("ООО Север\nМагазин 1/Зал")},
        {"C5", QStringLiteral("3")},
        {"A6", QStringLiteral("Иванов Иван Петрович\nкурьер")},
        {"B6", QStringLiteral("ООО Север\nМагазин 1/Зал")},
        {"C6", QStringLiteral("2")},
        {"C7", QStringLiteral("5")},
    };
    for (const auto &[address, text] : expected)
        QVERIFY2(cellText(cells, address) == text,
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(address), cellText(cells, address))));
    QCOMPARE(cells.size(), int(std::size(expected)));
    QCOMPARE(seen.value(QStringLiteral("maxColumn")).toInt(), 3);
    QCOMPARE(seen.value(QStringLiteral("boxed")).toArray().size(), 2 * 3);
}

// The non-piece-work accruals in the row below sum to 1260.00 (1000+200+50+7+3), and the old plus
// of 2259 is that sum plus the old sdeln of 999. Rows: 12.50 × 8 = 100.00. 3.33 × 1.5 = 4.995,
// which becomes 5.00. A rate of 0 still stores the quantity 4 but no amount.
void TstDailyOrders::carryAmounts_data()
{
    QTest::addColumn<QString>("sdelt");
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<Money>("sdelk");
    QTest::addColumn<Money>("sdeln");

    QTest::newRow("12.50 × 8 orders")
        << "12.50" << QStringList(8, QStringLiteral("1")) << Money::fromCents(800) << Money::fromCents(10000);
    QTest::newRow("half a cent rounds away from zero")
        << "3.33" << QStringList{"1", "0.5"} << Money::fromCents(150) << Money::fromCents(500);
    QTest::newRow("no rate") << "0" << QStringList{"4"} << Money::fromCents(400) << Money();
}

// The row's other accruals stay; plus is their sum with the new piece-work.
void TstDailyOrders::carryAmounts()
{
    QFETCH(QString, sdelt);
    QFETCH(QStringList, orders);
    QFETCH(Money, sdelk);
    QFETCH(Money, sdeln);
    OrdersFixture f;
    const Id row =
        f.addTabel(101, 21, kMarch,
                   QStringLiteral("sdelt=%1, sdelk=99, sdeln=999, summa=1000, summa2=200, procee=50, "
                                  "boln=7, otpusk=3, plus=2259, avans=100, minus=100")
                       .arg(sdelt));
    // One order per day from the 1st, all for employee 101 in division 21, so every order lands in
    // one pair and one tabel row.
    int day = 1;
    for (const QString &kolvo : orders)
        f.addOrder(101, 21, QDate(2026, 3, day++), kolvo);
    f.t.db().commit();
    Carried done;
    QVERIFY(runAction(f.t.db(), f.desktop, [&] {
        done = carry(f.t.db(), loadSummary(f.t.db(), kMarch, {}));
        f.t.db().commit();
    }));
    // sdelk becomes the month's quantity and sdeln becomes rate × quantity. plus is rebuilt from
    // the other accruals, while sdelt and minus (100.00) keep their values.
    QCOMPARE(done.updated, 1);
    QCOMPARE(done.created, 0);
    const QSqlRecord r = f.committedRow(QStringLiteral("tabel"), row);
    QCOMPARE(fields::amount(r, "sdelk"), sdelk);
    QCOMPARE(fields::amount(r, "sdeln"), sdeln);
    QCOMPARE(fields::amount(r, "plus"), Money::fromCents(126000) + sdeln);
    QCOMPARE(fields::amount(r, "sdelt"), *Money::parse(sdelt));
    QCOMPARE(fields::amount(r, "minus"), Money::fromCents(10000));
}

// Traced: Зал gives 10 × 6.5 = 65.00, with plus 65.00. Склад gives 2 × 4 = 8.00, with plus 100 + 8
// = 108.00. Петрова's old 3, 15 and 15 all give way to 0, since her quantity is 0 and plus is
// rebuilt rather than added to.
void TstDailyOrders::carryTwoDivisions()
{
    MarchFixture f;
    const Id zal = f.addTabel(101, 11, kMarch, QStringLiteral("sdelt=10"));
    const Id sklad = f.addTabel(101, 12, kMarch, QStringLiteral("sdelt=2, summa=100"));
    const Id petrova = f.addTabel(102, 11, kMarch, QStringLiteral("sdelt=5, sdelk=3, sdeln=15, plus=15"));
    f.t.db().commit();
    Carried done;
    QVERIFY(f.carryMonth(kMarch, &done));
    QCOMPARE(done.updated, 3);
    QCOMPARE(done.created, 0);
    QCOMPARE(fields::amount(f.tabel(zal), "sdelk"), Money::fromCents(650));
    QCOMPARE(fields::amount(f.tabel(zal), "sdeln"), Money::fromCents(6500));
    QCOMPARE(fields::amount(f.tabel(zal), "plus"), Money::fromCents(6500));
    QCOMPARE(fields::amount(f.tabel(sklad), "sdelk"), Money::fromCents(400));
    QCOMPARE(fields::amount(f.tabel(sklad), "sdeln"), Money::fromCents(800));
    QCOMPARE(fields::amount(f.tabel(sklad), "plus"), Money::fromCents(10800));
    // An order of 0 still carries: the month's quantity becomes 0.
    QCOMPARE(fields::amount(f.tabel(petrova), "sdelk"), Money());
    QCOMPARE(fields::amount(f.tabel(petrova), "plus"), Money());
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 3);
}

// With no tabel rows, each of the three pairs gets a new March row with tvyvod 1 and the quantity
// but no rate, so sdeln and plus are 0. Created rows also count as updated, hence 3 and 3.
void TstDailyOrders::carryCreatesMissingRow()
{
    MarchFixture f;
    Carried done;
    QVERIFY(f.carryMonth(kMarch, &done));
    QCOMPARE(done.created, 3);
    QCOMPARE(done.updated, 3);
    const QSqlRecord r = f.committed(QStringLiteral("select * from tabel where idkart=101 and idpod=11"));
    QCOMPARE(r.value(QStringLiteral("mes")).toInt(), 3);
    QCOMPARE(r.value(QStringLiteral("god")).toInt(), 2026);
    QCOMPARE(r.value(QStringLiteral("tvyvod")).toInt(), 1);
    QCOMPARE(fields::amount(r, "sdelk"), Money::fromCents(650));
    QCOMPARE(fields::amount(r, "sdeln"), Money());
    QCOMPARE(fields::amount(r, "plus"), Money());
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel where mes=3 and god=2026")), 3);
}

// Two rows of one pair in a month (written around the timesheet's own check):
// each gets the quantity, and its amount stays its own rate × quantity.
void TstDailyOrders::carryKeepsEachRowsRate()
{
    // Both Склад rows get quantity 4. The first gives 10 × 4 = 40.00; the second gives 2.5 × 4 =
    // 10.00, and its plus is 10 + procee 1 = 11.00. The other two pairs have no row and are
    // created, so updated is 2 + 2 = 4 and created is 2.
    MarchFixture f;
    const Id first = f.addTabel(101, 12, kMarch, QStringLiteral("sdelt=10"));
    const Id second = f.addTabel(101, 12, kMarch, QStringLiteral("sdelt=2.5, procee=1"));
    f.t.db().commit();
    Carried done;
    QVERIFY(f.carryMonth(kMarch, &done));
    QCOMPARE(done.updated, 4);
    QCOMPARE(done.created, 2);
    QCOMPARE(fields::amount(f.tabel(first), "sdelk"), Money::fromCents(400));
    QCOMPARE(fields::amount(f.tabel(first), "sdeln"), Money::fromCents(4000));
    QCOMPARE(fields::amount(f.tabel(second), "sdelk"), Money::fromCents(400));
    QCOMPARE(fields::amount(f.tabel(second), "sdeln"), Money::fromCents(1000));
    QCOMPARE(fields::amount(f.tabel(second), "plus"), Money::fromCents(1100));
}

// February has no orders, so nothing is updated or created and its row keeps 3.00 and 30.00.
void TstDailyOrders::carryEmptyMonthTouchesNothing()
{
    MarchFixture f;
    const Id row =
        f.addTabel(101, 11, Period{2, 2026}, QStringLiteral("sdelt=10, sdelk=3, sdeln=30, plus=30"));
    f.t.db().commit();
    Carried done;
    QVERIFY(f.carryMonth(Period{2, 2026}, &done));
    QCOMPARE(done.updated, 0);
    QCOMPARE(done.created, 0);
    QCOMPARE(fields::amount(f.tabel(row), "sdelk"), Money::fromCents(300));
    QCOMPARE(fields::amount(f.tabel(row), "sdeln"), Money::fromCents(3000));
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 1);
}

// close marks March closed. The carry then fails with period::kClosedMessage, the row's sdelk
// stays empty, and no rows are created for the pairs that lack one.
void TstDailyOrders::carryRefusedForClosedMonth()
{
    MarchFixture f;
    const Id row = f.addTabel(101, 11, kMarch, QStringLiteral("sdelt=10"));
    f.close(kMarch);
    f.t.db().commit();
    QVERIFY(!f.carryMonth(kMarch));
    QCOMPARE(f.desktop.lastText(), period::kClosedMessage);
    QCOMPARE(fields::amount(f.tabel(row), "sdelk"), Money());
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 1);
}

// A failure on the last pair leaves the earlier pairs' rows as they were.
void TstDailyOrders::carryIsOneStep()
{
    // The trigger raises the named exception on any tabel insert for employee 102. That makes the
    // carry fail only at Петрова's pair, which has no row and must be created. Each DDL statement
    // is committed before the carry runs.
    MarchFixture f;
    const Id zal = f.addTabel(101, 11, kMarch, QStringLiteral("sdelt=10"));
    f.t.db().commit();
    f.t.db().exec(QStringLiteral("create exception e_orders_test 'Сбой записи табеля'"));
    f.t.db().commit();
    f.t.db().exec(QStringLiteral("create trigger t_orders_test for tabel before insert as begin "
                                 "if (new.idkart = 102) then exception e_orders_test; end"));
    f.t.db().commit();
    // The exception's text reaches the desktop. Both the Зал update and the Склад insert made
    // before the failure are gone: sdelk is still empty and the table holds one row.
    QVERIFY(!f.carryMonth(kMarch));
    QVERIFY(f.desktop.lastText().contains(QStringLiteral("Сбой записи табеля")));
    QCOMPARE(fields::amount(f.tabel(zal), "sdelk"), Money());
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 1);
}

QTEST_GUILESS_MAIN(TstDailyOrders)
#include "tst_daily_orders.moc"
