/*
 * Checks the rows that sales_report::build makes from the warehouse sales fixture's database, and
 * the text helpers sheetTitle, filterSummary, quantityText, codeLine and linesByDate. Most tests
 * create a ReportFixture, may change its tables by SQL and commit, add sales dated 10.03 through
 * marchSale, marchLine and marchReturn, and then build a report for February or for 10.03 with
 * chosen Options. Reports are checked through describe, which turns each row into one line of
 * text, or through lineNames, which maps line rows back to the fixture's named sale lines. Each
 * *_data slot supplies the rows its namesake reads with QFETCH.
 */
#include "reports/sales_report_rows.h"

#include "../warehouse/sales/sales_fixture.h"

#include <QTest>

// The rows of the sales report: levels, order, amounts rounded once per line
// and summed, averages, the condensed keys, the cost options and every filter.
class TstRepProdajRows : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills the table that QTest runs its same-named slot over, once per row.
    // Slots without a *_data partner run once.
    void itemSecondLine_data();
    void itemSecondLine();
    void februaryInDetail();
    void februaryCondensed();
    void threeAtTenWithVat();
    void returnNetsOrStandsAlone_data();
    void returnNetsOrStandsAlone();
    void twoSalePrices_data();
    void twoSalePrices();
    void receiptPrices_data();
    void receiptPrices();
    void serviceCost_data();
    void serviceCost();
    void cancellingOut_data();
    void cancellingOut();
    void roundedOncePerLine();
    void groupOrder_data();
    void groupOrder();
    void equalDatesByLineId();
    void eachFilter_data();
    void eachFilter();
    void missingNamesDropTheLine_data();
    void missingNamesDropTheLine();
    void progressToTheEnd();
    void sheetTitle_data();
    void sheetTitle();
    void filterSummary_data();
    void filterSummary();
    void quantityText_data();
    void quantityText();
};

namespace {

using sales_report::Cost;
using sales_report::Options;
using sales_report::Order;
using sales_report::Paid;
using sales_report::Report;
using sales_report::Row;

// kMarch10 is the date that marchSale, marchLine and marchReturn write. It is also both ends of
// march()'s period, so a report built by march() holds only the lines a test adds on that day.
const QDate kFebruary1(2026, 2, 1);
const QDate kFebruary28(2026, 2, 28);
const QDate kMarch10(2026, 3, 10);

QString amounts(const Row &r)
{
    // The six amounts are split three and three around the slash, as in "18.00 3.60 21.60 / 30.00
    // 6.00 36.00". For values like these the left half plus its trailing space is 17 characters,
    // which threeAtTenWithVat uses to cut out the receipt side.
    return QStringLiteral("%1 %2 %3 / %4 %5 %6")
        .arg(r.s1.toString(), r.nds.toString(), r.s2.toString(), r.sp1.toString(), r.ndsp.toString(),
             r.sp2.toString());
}

// One row in a line of text, so a whole report compares at a glance.
QString describe(const Row &r)
{
    // Total, Group and Item each return their own format. Line breaks out of the switch, so it and
    // any other level value get the long format after the switch.
    switch (r.level) {
    case sales_report::Total:
        return QStringLiteral("Итого | ") + amounts(r);
    case sales_report::Group:
        return QStringLiteral("Группа %1 | ").arg(r.nameg) + amounts(r);
    case sales_report::Item:
        // Empty kodt, kodt5 or edizm leave double spaces inside the brackets, as in "[SH-30  шт.]"
        // and "[  усл.]", which the expected strings keep.
        return QStringLiteral("Товар %1 [%2 %3 %4] %5 x %6 / %7 | ")
                   .arg(r.namet, r.kodt, r.kodt5, r.edizm, r.kolvo.toString(), r.cena.toString(),
                        r.cenap.toString()) +
               amounts(r);
    case sales_report::Line:
        break;
    }
    // The first arg call fills %1 to %9. The chained arg then replaces the lowest marker left,
    // %10, with cenap. Dates print as dd.MM, so the year never appears.
    return QStringLiteral("Строка %1 %2 %3 %4/%5 прих %6 %7 %8 x %9 / %10 | ")
               .arg(r.namet5, r.dat.toString(QStringLiteral("dd.MM")), r.namet, r.namep, r.namek,
                    r.odat.toString(QStringLiteral("dd.MM")), r.odokum, r.kolvo.toString(), r.cena.toString())
               .arg(r.cenap.toString()) +
           amounts(r);
}

// Keeps report order, so a QCOMPARE with a QStringList checks the rows' order and count as well as
// their text.
QStringList describe(const Report &report)
{
    QStringList rows;
    for (const Row &r : report.rows)
        rows << describe(r);
    return rows;
}

// The sales shop of the warehouse tests; March is left for each test's own sales.
struct ReportFixture : SalesFixture
{
    // Sets only from and to. Every other option keeps its default.
    Options period(const QDate &from, const QDate &to) const
    {
        Options o;
        o.from = from;
        o.to = to;
        return o;
    }

    // Reads through the fixture's own connection, so SQL a test has committed beforehand is seen
    // by the report.
    Report build(const Options &o) { return sales_report::build(t.db(), o); }
    // Overwrites the period of the passed Options with all of February. Other fields pass through,
    // so tests can set detailed, cost, order or filters and still get February.
    Report february(Options o = {})
    {
        o.from = kFebruary1;
        o.to = kFebruary28;
        return build(o);
    }
    // Both ends are 10.03, so only the lines the march helpers add on that day appear.
    Report march(Options o = {})
    {
        o.from = kMarch10;
        o.to = kMarch10;
        return build(o);
    }

    // A sale to ООО Ромашка by Иванов from А on 10.03.
    Id marchSale() { return sale(kMarch10, Romashka, Ivanov); }
    // The order differs from saleLine's: warehouse and the linked sale line id come last,
    // defaulting to A and 0. Most calls can then give only batch, operation, quantity, sale price
    // and VAT percent. Returns pass the sold line's id as idprodaj.
    Id marchLine(Id batch, Id oper, const char *kolvo, const char *cenap, const char *ndsp,
                     Id sklad = A, Id idprodaj = 0)
    {
        return saleLine(batch, oper, kolvo, sklad, cenap, ndsp, kMarch10, idprodaj);
    }
    // Creates an operation dated 10.03 and then writes idpost and prodavec by SQL.
    // missingNamesDropTheLine shows that a line whose operation's buyer or seller has no name is
    // dropped, so the return lines show up only while these ids name existing records. The commit
    // makes the change visible to the later build.
    Id marchReturn()
    {
        const Id id = addOperation(4, 1, kMarch10);
        t.db().exec(QStringLiteral("update oper set idpost=501, prodavec=101 where id=") + sqlId(id));
        t.db().commit();
        return id;
    }

    // The ids of the sale lines a report lists, named.
    QStringList lineNames(const Report &report) const
    {
        // Fixed map from fixture line ids to names. The result follows report row order, not this
        // table's order. Non-line rows and lines with any other id are skipped. For the full
        // February report the order is nails, return, screws, paint, service.
        const std::pair<Id, const char *> names[] = {{nailsLine, "nails"},
                                                         {screwsLine, "screws"},
                                                         {serviceLine, "service"},
                                                         {paintLine, "paint"},
                                                         {returnLine, "return"}};
        QStringList listed;
        for (const Row &r : report.rows) {
            if (r.level != sales_report::Line)
                continue;
            for (const auto &[id, name] : names) {
                if (r.lineId == id)
                    listed << QString::fromLatin1(name);
            }
        }
        return listed;
    }
};

// Returns the first item row with exactly that name, or nullptr when there is none. The pointer
// points into report.rows, so the Report must outlive its use.
const Row *itemRow(const Report &report, const QString &name)
{
    for (const Row &r : report.rows) {
        if (r.level == sales_report::Item && r.namet == name)
            return &r;
    }
    return nullptr;
}

// Counts rows of one level, used to check that condensed reports have no lines and to count groups
// after a line is dropped.
int countLevel(const Report &report, sales_report::Level level)
{
    return int(std::count_if(report.rows.begin(), report.rows.end(),
                             [level](const Row &r) { return r.level == level; }));
}

} // namespace

// Goods groups first, each item by name, its lines by date; names trimmed,
// the item prices averaged over the lines, the service's empty cost.
void TstRepProdajRows::februaryInDetail()
{
    ReportFixture f;
    // Pads the nails batch's document number with spaces. Both expected lines show "ТН-17", so
    // this checks that the report trims it.
    f.t.db().exec(QStringLiteral("update obrt set dokum='  ТН-17  ' where id=") + sqlId(f.nails1));
    f.t.db().commit();
    // Amounts are summed line by line. Nails: 30.00 − 12.00 = 18.00 and 50.00 − 20.00 = 30.00,
    // with quantity 5 − 2 = 3.00. Group "Гвозди и шурупы" adds screws: 18 + 24 = 42.00 and 30 + 50
    // = 80.00. The total adds the groups: 42 + 180 + 0 = 222.00 and 80 + 300 + 500 = 880.00. The
    // service line has no warehouse name and a receipt price of 0.00.
    const QStringList expected{
        QStringLiteral("Итого | 222.00 3.60 225.60 / 880.00 171.00 1051.00"),
        QStringLiteral("Группа Гвозди и шурупы | 42.00 3.60 45.60 / 80.00 11.00 91.00"),
        QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] 3.00 x 6.00 / 10.00 | "
                       "18.00 3.60 21.60 / 30.00 6.00 36.00"),
        QStringLiteral("Строка Гвозди 100 мм 01.02 Склад А ООО Ромашка/ИВАНОВ ИВАН ИВАНОВИЧ прих 10.01 ТН-17 "
                       "5.00 x 6.00 / 10.00 | 30.00 6.00 36.00 / 50.00 10.00 60.00"),
        QStringLiteral("Строка Гвозди 100 мм 25.02 Склад А ООО Ромашка/ИВАНОВ ИВАН ИВАНОВИЧ прих 10.01 ТН-17 "
                       "-2.00 x 6.00 / 10.00 | -12.00 -2.40 -14.40 / -20.00 -4.00 -24.00"),
        QStringLiteral(
            "Товар Шурупы 3x30 [SH-30  шт.] 20.00 x 1.20 / 2.50 | 24.00 0.00 24.00 / 50.00 5.00 55.00"),
        QStringLiteral("Строка Шурупы 3x30 01.02 Склад А ООО Ромашка/ИВАНОВ ИВАН ИВАНОВИЧ прих 10.01  "
                       "20.00 x 1.20 / 2.50 | 24.00 0.00 24.00 / 50.00 5.00 55.00"),
        QStringLiteral("Группа Краски | 180.00 0.00 180.00 / 300.00 60.00 360.00"),
        QStringLiteral("Товар Краска белая [KR-1  шт.] 2.00 x 90.00 / 150.00 | "
                       "180.00 0.00 180.00 / 300.00 60.00 360.00"),
        QStringLiteral("Строка Краска белая 20.02 Склад Б ИП Смирнов/ПЕТРОВ ПЁТР ПЕТРОВИЧ прих 10.01  "
                       "2.00 x 90.00 / 150.00 | 180.00 0.00 180.00 / 300.00 60.00 360.00"),
        QStringLiteral("Группа Работы | 0.00 0.00 0.00 / 500.00 100.00 600.00"),
        QStringLiteral(
            "Товар Доставка [  усл.] 1.00 x 0.00 / 500.00 | 0.00 0.00 0.00 / 500.00 100.00 600.00"),
        QStringLiteral("Строка Доставка 01.02  ООО Ромашка/ИВАНОВ ИВАН ИВАНОВИЧ прих 31.12  "
                       "1.00 x 0.00 / 500.00 | 0.00 0.00 0.00 / 500.00 100.00 600.00"),
    };
    QCOMPARE(describe(f.february()), expected);
}

void TstRepProdajRows::februaryCondensed()
{
    ReportFixture f;
    // With detailed off, the total, group and item rows keep exactly the amounts and prices of the
    // detailed February report; only the line rows go.
    Options o;
    o.detailed = false;
    const Report report = f.february(o);
    const QStringList expected{
        QStringLiteral("Итого | 222.00 3.60 225.60 / 880.00 171.00 1051.00"),
        QStringLiteral("Группа Гвозди и шурупы | 42.00 3.60 45.60 / 80.00 11.00 91.00"),
        QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] 3.00 x 6.00 / 10.00 | "
                       "18.00 3.60 21.60 / 30.00 6.00 36.00"),
        QStringLiteral(
            "Товар Шурупы 3x30 [SH-30  шт.] 20.00 x 1.20 / 2.50 | 24.00 0.00 24.00 / 50.00 5.00 55.00"),
        QStringLiteral("Группа Краски | 180.00 0.00 180.00 / 300.00 60.00 360.00"),
        QStringLiteral("Товар Краска белая [KR-1  шт.] 2.00 x 90.00 / 150.00 | "
                       "180.00 0.00 180.00 / 300.00 60.00 360.00"),
        QStringLiteral("Группа Работы | 0.00 0.00 0.00 / 500.00 100.00 600.00"),
        QStringLiteral(
            "Товар Доставка [  усл.] 1.00 x 0.00 / 500.00 | 0.00 0.00 0.00 / 500.00 100.00 600.00"),
    };
    QCOMPARE(describe(report), expected);
    QCOMPARE(countLevel(report, sales_report::Line), 0);
}

// 3 × 10.00 at 18 %: 30.00, 5.40, 35.40 on the line, the item, the group and the total.
void TstRepProdajRows::threeAtTenWithVat()
{
    // One line gives four rows: total, group, item and line. Each carries the same six amounts,
    // because nothing else is summed in.
    ReportFixture f;
    f.marchLine(f.nails1, f.marchSale(), "3", "10", "18");
    const Report report = f.march();
    // The row count also confirms that the fixture's February sales fall outside the 10.03 period.
    QCOMPARE(report.rows.size(), size_t(4));
    for (const Row &r : report.rows) {
        QCOMPARE(r.sp1, Money::fromCents(3000));
        QCOMPARE(r.ndsp, Money::fromCents(540));
        QCOMPARE(r.sp2, Money::fromCents(3540));
        // The receipt side: 3 × 6.00 at the batch's 20 %.
        QCOMPARE(amounts(r).left(17), QStringLiteral("18.00 3.60 21.60 "));
    }
}

void TstRepProdajRows::returnNetsOrStandsAlone_data()
{
    // Nets: a sale of 3 and a return of 1 at 10.00 leave 2 × 10.00 = 20.00, 4.00, 24.00. Alone:
    // only the return counts, at −10.00, −2.00, −12.00, with the batch's 6.00 receipt price giving
    // −6.00 on the left.
    QTest::addColumn<bool>("returns");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("sales net the return")
        << false
        << QStringList{
               QStringLiteral("Итого | 12.00 2.40 14.40 / 20.00 4.00 24.00"),
               QStringLiteral("Группа Гвозди и шурупы | 12.00 2.40 14.40 / 20.00 4.00 24.00"),
               QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] 2.00 x 6.00 / 10.00 | "
                              "12.00 2.40 14.40 / 20.00 4.00 24.00")};
    QTest::newRow("returns alone")
        << true
        << QStringList{
               QStringLiteral("Итого | -6.00 -1.20 -7.20 / -10.00 -2.00 -12.00"),
               QStringLiteral("Группа Гвозди и шурупы | -6.00 -1.20 -7.20 / -10.00 -2.00 -12.00"),
               QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] -1.00 x 6.00 / 10.00 | "
                              "-6.00 -1.20 -7.20 / -10.00 -2.00 -12.00")};
}

void TstRepProdajRows::returnNetsOrStandsAlone()
{
    QFETCH(bool, returns);
    QFETCH(QStringList, expected);
    ReportFixture f;
    // sold is passed to the return as idprodaj, linking the return line to this sale line.
    const Id sold = f.marchLine(f.nails1, f.marchSale(), "3", "10", "20");
    // The return line is also on warehouse A and batch nails1, so both lines fall on the same
    // condensed item row.
    f.marchLine(f.nails1, f.marchReturn(), "-1", "10", "20", SalesFixture::A, sold);
    Options o;
    o.returns = returns;
    o.detailed = false;
    QCOMPARE(describe(f.march(o)), expected);
}

void TstRepProdajRows::twoSalePrices_data()
{
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<QStringList>("items");
    // (2 × 10.00 + 1 × 13.00) / 3 = 11.00 on average.
    QTest::newRow("detailed: one item at the average")
        << true
        << QStringList{
               QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] 3.00 x 6.00 / 11.00 | "
                              "18.00 3.60 21.60 / 33.00 6.60 39.60")};
    QTest::newRow("condensed: one item row per sale price")
        << false
        << QStringList{
               QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] 2.00 x 6.00 / 10.00 | "
                              "12.00 2.40 14.40 / 20.00 4.00 24.00"),
               QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] 1.00 x 6.00 / 13.00 | "
                              "6.00 1.20 7.20 / 13.00 2.60 15.60")};
}

// Both lines come from nails1 and share the receipt price 6.00; only the sale price differs.
// Detailed mode merges them into one item at the average. Condensed mode keys item rows by sale
// price and so splits them.
void TstRepProdajRows::twoSalePrices()
{
    QFETCH(bool, detailed);
    QFETCH(QStringList, items);
    ReportFixture f;
    const Id sale = f.marchSale();
    f.marchLine(f.nails1, sale, "2", "10", "20");
    f.marchLine(f.nails1, sale, "1", "13", "20");
    Options o;
    o.detailed = detailed;
    QStringList listed;
    // Only item rows are compared; total and group rows are not checked here.
    for (const Row &r : f.march(o).rows) {
        if (r.level == sales_report::Item)
            listed << describe(r);
    }
    QCOMPARE(listed, items);
}

void TstRepProdajRows::receiptPrices_data()
{
    QTest::addColumn<int>("cost");
    QTest::addColumn<QStringList>("items");
    // nails1 gives 1 × 6.00 with 1.20 of VAT on the receipt side. nails2, on warehouse B, gives 2
    // × 6.50 = 13.00 with 0.00 of VAT.
    const QString at6 =
        QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] 1.00 x 6.00 / 10.00 | "
                       "6.00 1.20 7.20 / 10.00 2.00 12.00");
    const QString at65 =
        QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] 2.00 x 6.50 / 10.00 | "
                       "13.00 0.00 13.00 / 20.00 4.00 24.00");
    QTest::newRow("Отбирать: by receipt price") << int(Cost::Select) << QStringList{at6, at65};
    // Merged: 6.00 + 13.00 = 19.00 and 1.20 + 0.00 = 1.20 on the left. The sale side is 3 × 10.00
    // = 30.00, and the receipt price prints as 0.00.
    QTest::newRow("Не отбирать: merged")
        << int(Cost::Skip)
        << QStringList{
               QStringLiteral("Товар Гвозди 100 мм [4600000000008 Северсталь шт.] 3.00 x 0.00 / 10.00 | "
                              "19.00 1.20 20.20 / 30.00 6.00 36.00")};
    // The cost is selected here too; only services take their sale amounts.
    QTest::newRow("services at the sale price: goods by receipt price")
        << int(Cost::ServicesAtSalePrice) << QStringList{at6, at65};
}

// Condensed: one item at one sale price from two batches of different receipt prices.
void TstRepProdajRows::receiptPrices()
{
    QFETCH(int, cost);
    QFETCH(QStringList, items);
    ReportFixture f;
    const Id sale = f.marchSale();
    f.marchLine(f.nails1, sale, "1", "10", "20");
    // Same sale price 10.00 from two batches, so any split in the condensed rows can only come
    // from the receipt price.
    f.marchLine(f.nails2, sale, "2", "10", "20", SalesFixture::B);
    Options o;
    o.detailed = false;
    o.cost = Cost(cost);
    QStringList listed;
    for (const Row &r : f.march(o).rows) {
        if (r.level == sales_report::Item)
            listed << describe(r);
    }
    QCOMPARE(listed, items);
}

void TstRepProdajRows::serviceCost_data()
{
    QTest::addColumn<int>("cost");
    QTest::addColumn<QString>("service");
    // The sale side of the service is 2 × 500.00 = 1000.00 with 20 % VAT, 200.00. With Select the
    // receipt side is the pseudo-batch's zero. With ServicesAtSalePrice the receipt side copies
    // the sale amounts.
    QTest::newRow("Отбирать: the pseudo-batch's cost")
        << int(Cost::Select) << QStringLiteral("0.00 0.00 0.00 / 1000.00 200.00 1200.00");
    QTest::newRow("services at the sale price")
        << int(Cost::ServicesAtSalePrice)
        << QStringLiteral("1000.00 200.00 1200.00 / 1000.00 200.00 1200.00");
}

void TstRepProdajRows::serviceCost()
{
    QFETCH(int, cost);
    QFETCH(QString, service);
    ReportFixture f;
    const Id sale = f.marchSale();
    // The service line is stored with warehouse 0.
    f.marchLine(f.serviceBatch, sale, "2", "500", "20", 0);
    // One nails line is added so the test also checks that goods rows keep their receipt amounts
    // under both options.
    f.marchLine(f.nails1, sale, "1", "10", "20");
    Options o;
    o.cost = Cost(cost);
    const Report report = f.march(o);
    // The total mixes service and goods amounts, so it is skipped.
    for (const Row &r : report.rows) {
        if (r.level == sales_report::Total)
            continue;
        // Item and line rows are recognised by idtovar, the group row by its name "Работы".
        const bool isService = r.idtovar == f.service || r.nameg == QStringLiteral("Работы");
        QCOMPARE(amounts(r), isService ? service : QStringLiteral("6.00 1.20 7.20 / 10.00 2.00 12.00"));
    }
    // The service line keeps its receipt price.
    QCOMPARE(itemRow(report, QStringLiteral("Доставка"))->cena, Money());
}

void TstRepProdajRows::cancellingOut_data()
{
    QTest::addColumn<bool>("detailed");
    // A sale of 2 and a return of 2 cancel out in both modes.
    QTest::newRow("detailed") << true;
    QTest::newRow("condensed") << false;
}

void TstRepProdajRows::cancellingOut()
{
    QFETCH(bool, detailed);
    ReportFixture f;
    const Id sold = f.marchLine(f.nails1, f.marchSale(), "2", "10", "20");
    f.marchLine(f.nails1, f.marchReturn(), "-2", "10", "20", SalesFixture::A, sold);
    Options o;
    o.detailed = detailed;
    const Report report = f.march(o);
    const Row *item = itemRow(report, QStringLiteral("Гвозди 100 мм"));
    QVERIFY(item);
    // Quantity and every amount come to zero. In detailed mode the item prices are averages over
    // that zero quantity and come out zero. Condensed rows keep the 6.00 and 10.00 they are keyed
    // by.
    QCOMPARE(item->kolvo, Money());
    QCOMPARE(item->cena, detailed ? Money() : Money::fromCents(600));
    QCOMPARE(item->cenap, detailed ? Money() : Money::fromCents(1000));
    QCOMPARE(amounts(*item), QStringLiteral("0.00 0.00 0.00 / 0.00 0.00 0.00"));
    // Lines that cancel still appear in detailed mode, so both the sale and the return line are
    // listed.
    QCOMPARE(countLevel(report, sales_report::Line), detailed ? 2 : 0);
}

// 0.5 × 0.01 is 0.005 on each line, so 0.01 each: three sales and a
// return give 0.02, where rounding their sum (0.01) would give 0.01.
void TstRepProdajRows::roundedOncePerLine()
{
    ReportFixture f;
    const Id sale = f.marchSale();
    // The return is linked to the first of three identical sales.
    const Id first = f.marchLine(f.screws1, sale, "0.5", "0.01", "18");
    f.marchLine(f.screws1, sale, "0.5", "0.01", "18");
    f.marchLine(f.screws1, sale, "0.5", "0.01", "18");
    f.marchLine(f.screws1, f.marchReturn(), "-0.5", "0.01", "18", SalesFixture::A, first);
    const Report report = f.march();
    // Rows: total, group, item, the three sale lines and the return line last, as it is written
    // last on the same day.
    QCOMPARE(report.rows.size(), size_t(7));
    // Left side: each line is 0.5 × 1.20 = 0.60, so 3 × 0.60 − 0.60 = 1.20. Right side: 3 × 0.01 −
    // 0.01 = 0.02.
    QCOMPARE(describe(report.rows[0]), QStringLiteral("Итого | 1.20 0.00 1.20 / 0.02 0.00 0.02"));
    for (size_t i = 3; i < 6; ++i)
        QVERIFY(describe(report.rows[i])
                    .endsWith(QStringLiteral("x 1.20 / 0.01 | 0.60 0.00 0.60 / 0.01 0.00 0.01")));
    QVERIFY(describe(report.rows[6]).endsWith(QStringLiteral("-0.60 0.00 -0.60 / -0.01 0.00 -0.01")));
    // The average: (3 − 1) × 0.005 over 1.00 is 0.01.
    QCOMPARE(report.rows[2].cenap, Money::fromCents(1));
}

void TstRepProdajRows::groupOrder_data()
{
    // Renaming the service group to "Аренда" puts it first in the alphabet. GoodsFirst then
    // differs from Alphabet, while ServicesFirst happens to give the same list.
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("groups");
    QTest::newRow("Товары / услуги") << int(Order::GoodsFirst)
                                     << QStringList{QStringLiteral("Гвозди и шурупы"),
                                                    QStringLiteral("Краски"), QStringLiteral("Аренда")};
    QTest::newRow("Услуги / товары") << int(Order::ServicesFirst)
                                     << QStringList{QStringLiteral("Аренда"),
                                                    QStringLiteral("Гвозди и шурупы"),
                                                    QStringLiteral("Краски")};
    QTest::newRow("По алфавиту") << int(Order::Alphabet)
                                 << QStringList{QStringLiteral("Аренда"), QStringLiteral("Гвозди и шурупы"),
                                                QStringLiteral("Краски")};
}

void TstRepProdajRows::groupOrder()
{
    QFETCH(int, order);
    QFETCH(QStringList, groups);
    ReportFixture f;
    // Both name and name2 are set, so no ordering key still holds the old "Работы".
    f.t.db().exec(QStringLiteral("update gruppat set name='Аренда', name2='АРЕНДА' where id=") +
                  sqlId(f.works));
    f.t.db().commit();
    Options o;
    o.order = Order(order);
    QStringList listed;
    for (const Row &r : f.february(o).rows) {
        if (r.level == sales_report::Group)
            listed << r.nameg;
    }
    QCOMPARE(listed, groups);
}

// Lines of one day come by id, whatever order the server reads them in; the
// simple list orders by date, then item name, then id.
void TstRepProdajRows::equalDatesByLineId()
{
    ReportFixture f;
    const Id sale = f.marchSale();
    const Id first = f.marchLine(f.nails1, sale, "1", "10", "20");
    const Id second = f.marchLine(f.nails1, sale, "2", "10", "20");
    const Id third = f.marchLine(f.nails1, sale, "3", "10", "20");
    // The first line written gets the highest id.
    const Id top = f.t.db().newId(QStringLiteral("deti"));
    f.t.db().exec(QStringLiteral("update obrt2 set id=") + sqlId(top) + QStringLiteral(" where id=") +
                  sqlId(first));
    f.t.db().commit();
    const Report report = f.march();
    QList<Id> ids;
    for (const Row &r : report.rows) {
        if (r.level == sales_report::Line)
            ids << r.lineId;
    }
    // second, third, then top: the order follows ids, not the order in which the lines were added.
    QCOMPARE(ids, (QList<Id>{second, third, top}));

    // A screws line on the same day checks that linesByDate sorts by item name before id.
    f.marchLine(f.screws1, sale, "1", "2.5", "10");
    QStringList listed;
    const Report withScrews = f.march();
    for (const Row *r : sales_report::linesByDate(withScrews))
        listed << r->namet5 + QLatin1Char(' ') + r->kolvo.toString();
    // Same date, so "Гвозди 100 мм" comes before "Шурупы 3x30", and the three nails lines keep
    // their id order: quantities 2, 3, then 1 for the moved line.
    QCOMPARE(listed, (QStringList{QStringLiteral("Гвозди 100 мм 2.00"), QStringLiteral("Гвозди 100 мм 3.00"),
                                  QStringLiteral("Гвозди 100 мм 1.00"), QStringLiteral("Шурупы 3x30 1.00")}));
}

void TstRepProdajRows::eachFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("lines");
    const QStringList all{QStringLiteral("nails"), QStringLiteral("return"), QStringLiteral("screws"),
                          QStringLiteral("paint"), QStringLiteral("service")};
    // With no filter every line of February appears, in the report's group, item and date order.
    QTest::newRow("none") << QString() << all;
    // The returns variant keeps only the return line, as in returnNetsOrStandsAlone.
    QTest::newRow("returns variant") << "returns" << QStringList{QStringLiteral("return")};
    // Only sale1's lines carry payment kind 1946. The return's operation does not, so it is
    // excluded.
    QTest::newRow("payment kind") << "oplata"
                                  << QStringList{QStringLiteral("nails"), QStringLiteral("screws"),
                                                 QStringLiteral("service")};
    QTest::newRow("seller") << "seller" << QStringList{QStringLiteral("paint")};
    // sale2 is the only operation marked paid, and it holds only the paint line.
    QTest::newRow("Оплачено") << "paid" << QStringList{QStringLiteral("paint")};
    QTest::newRow("Не оплачено") << "unpaid"
                                 << QStringList{QStringLiteral("nails"), QStringLiteral("return"),
                                                QStringLiteral("screws"), QStringLiteral("service")};
    // The service by its operation's warehouse, the return by its line's.
    QTest::newRow("warehouse А") << "warehouse A"
                                 << QStringList{QStringLiteral("nails"), QStringLiteral("return"),
                                                QStringLiteral("screws"), QStringLiteral("service")};
    QTest::newRow("warehouse Б") << "warehouse B" << QStringList{QStringLiteral("paint")};
    QTest::newRow("warehouse 0 of the service line") << "warehouse 0" << QStringList{};
    // Text filters match ignoring case. The name " гвозд " has its spaces trimmed and still
    // matches "Гвозди 100 мм", and "sh-3" matches the code SH-30.
    QTest::newRow("name") << "name" << QStringList{QStringLiteral("nails"), QStringLiteral("return")};
    QTest::newRow("group") << "group" << QStringList{QStringLiteral("paint")};
    QTest::newRow("section") << "section"
                             << QStringList{QStringLiteral("nails"), QStringLiteral("return"),
                                            QStringLiteral("screws")};
    QTest::newRow("code") << "code" << QStringList{QStringLiteral("screws")};
    QTest::newRow("maker") << "maker" << QStringList{QStringLiteral("nails"), QStringLiteral("return")};
    QTest::newRow("counterparty text") << "counterparty" << QStringList{QStringLiteral("paint")};
    QTest::newRow("goods id") << "goodsId" << QStringList{QStringLiteral("paint")};
    QTest::newRow("counterparty id") << "counterpartyId"
                                     << QStringList{QStringLiteral("nails"), QStringLiteral("return"),
                                                    QStringLiteral("screws"), QStringLiteral("service")};
    QTest::newRow("group id") << "groupId" << QStringList{QStringLiteral("service")};
    QTest::newRow("section id") << "sectionId" << QStringList{QStringLiteral("paint")};
    QTest::newRow("text the database cannot hold") << "foreign" << QStringList{};
}

// Sale 1 is paid in cash; sale 2 paid by transfer and marked paid; the return unpaid.
void TstRepProdajRows::eachFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, lines);
    ReportFixture f;
    // Changes sale1 and sale2 by SQL, and commits both before any report is built, so the filters
    // see both updates.
    f.t.db().exec(QStringLiteral("update oper set oplata=1946, oplaceno=0 where id=") + sqlId(f.sale1));
    f.t.db().exec(QStringLiteral("update oper set oplata=1947, oplaceno=1 where id=") + sqlId(f.sale2));
    f.t.db().commit();
    Options o;
    // The lambdas capture o and f by reference, so calling one edits the Options used below.
    // set.at throws std::out_of_range for a key missing from the map instead of running
    // unfiltered.
    const std::map<QString, std::function<void()>> set{
        {QStringLiteral("returns"), [&] { o.returns = true; }},
        {QStringLiteral("oplata"), [&] { o.oplata = 1946; }},
        {QStringLiteral("seller"), [&] { o.seller = SalesFixture::Petrov; }},
        {QStringLiteral("paid"), [&] { o.paid = Paid::Paid; }},
        {QStringLiteral("unpaid"), [&] { o.paid = Paid::Unpaid; }},
        {QStringLiteral("warehouse A"), [&] { o.warehouse = SalesFixture::A; }},
        {QStringLiteral("warehouse B"), [&] { o.warehouse = SalesFixture::B; }},
        {QStringLiteral("warehouse 0"), [&] { o.warehouse = 0; }},
        {QStringLiteral("name"), [&] { o.filter.name = QStringLiteral(" гвозд "); }},
        {QStringLiteral("group"), [&] { o.filter.group = QStringLiteral("краск"); }},
        {QStringLiteral("section"), [&] { o.filter.section = QStringLiteral("КРЕП"); }},
        {QStringLiteral("code"), [&] { o.filter.code = QStringLiteral("sh-3"); }},
        {QStringLiteral("maker"), [&] { o.filter.maker = QStringLiteral("север"); }},
        {QStringLiteral("counterparty"), [&] { o.filter.counterparty = QStringLiteral("смирн"); }},
        {QStringLiteral("goodsId"), [&] { o.filter.goodsId = f.paint; }},
        {QStringLiteral("counterpartyId"), [&] { o.filter.counterpartyId = SalesFixture::Romashka; }},
        {QStringLiteral("groupId"), [&] { o.filter.groupId = f.works; }},
        {QStringLiteral("sectionId"), [&] { o.filter.sectionId = f.coatings; }},
        {QStringLiteral("foreign"), [&] { o.filter.name = QStringLiteral("漢字"); }},
    };
    if (!filter.isEmpty())
        set.at(filter)();
    // Compares names in report order, so a filter that keeps the right lines in a different order
    // also fails.
    QCOMPARE(f.lineNames(f.february(o)), lines);
}

void TstRepProdajRows::missingNamesDropTheLine_data()
{
    QTest::addColumn<QString>("sql");
    // Each statement breaks one name link of sale2, which holds only the paint line.
    QTest::newRow("buyer") << "update oper set idpost=999 where id=%1";
    QTest::newRow("seller") << "update oper set prodavec=999 where id=%1";
    QTest::newRow("warehouse") << "update obrt2 set idsklad2=999 where idoper=%1";
    QTest::newRow("warehouse NULL") << "update obrt2 set idsklad2=NULL where idoper=%1";
}

// As the lines' inner joins with the name tables would.
void TstRepProdajRows::missingNamesDropTheLine()
{
    QFETCH(QString, sql);
    ReportFixture f;
    // sale2's id fills %1 in the statement.
    f.t.db().exec(sql.arg(sqlId(f.sale2)));
    f.t.db().commit();
    // The paint line is dropped and the other lines stay. The "Краски" group then has no lines and
    // disappears, leaving two groups.
    QCOMPARE(f.lineNames(f.february()), (QStringList{QStringLiteral("nails"), QStringLiteral("return"),
                                                     QStringLiteral("screws"), QStringLiteral("service")}));
    QCOMPARE(countLevel(f.february(), sales_report::Group), 2);
}

void TstRepProdajRows::progressToTheEnd()
{
    ReportFixture f;
    QList<int> seen;
    Options o = f.period(kFebruary1, kFebruary28);
    // The callback collects every percentage that build reports.
    sales_report::build(f.t.db(), o, [&seen](int percent) { seen << percent; });
    // For this February report the callback is called five times, in steps of 20, ending at 100.
    QCOMPARE(seen, (QList<int>{20, 40, 60, 80, 100}));
}

void TstRepProdajRows::sheetTitle_data()
{
    QTest::addColumn<bool>("returns");
    QTest::addColumn<QString>("title");
    // The period prints as dd.MM.yyyy, and only the heading's wording depends on returns.
    QTest::newRow("sales") << false << QStringLiteral("Отчет по продажам за 01.02.2026 - 28.02.2026");
    QTest::newRow("returns") << true
                             << QStringLiteral("Отчет по возвратам от Покупателя за 01.02.2026 - 28.02.2026");
}

void TstRepProdajRows::sheetTitle()
{
    QFETCH(bool, returns);
    QFETCH(QString, title);
    Options o;
    o.from = kFebruary1;
    o.to = kFebruary28;
    o.returns = returns;
    QCOMPARE(sales_report::sheetTitle(o), title);
}

void TstRepProdajRows::filterSummary_data()
{
    // filter sets the group text and the counterparty; choices sets payment kind, seller and
    // warehouse with their display names. No database is used, so the summary can show only the
    // *Name fields the test fills in.
    QTest::addColumn<bool>("filter");
    QTest::addColumn<int>("paid");
    QTest::addColumn<bool>("choices");
    QTest::addColumn<QString>("summary");
    QTest::newRow("nothing") << false << int(Paid::All) << false << QString();
    // Order: the group text wrapped in %, the counterparty name, "опл: " and the payment name, the
    // payment status, the seller name as given in lower case, then the warehouse name.
    QTest::newRow("filter and every choice")
        << true << int(Paid::Unpaid) << true
        << QStringLiteral("Группа: %краск% Поставщик: ИП Смирнов, опл: Наличный расчет, Не оплачено, "
                          "петров пётр петрович, Склад Б");
    // With only the status set, the summary starts straight with "Оплачено", without a leading
    // separator.
    QTest::newRow("status alone, no leading comma")
        << false << int(Paid::Paid) << false << QStringLiteral("Оплачено");
}

void TstRepProdajRows::filterSummary()
{
    QFETCH(bool, filter);
    QFETCH(int, paid);
    QFETCH(bool, choices);
    QFETCH(QString, summary);
    Options o;
    if (filter) {
        o.filter.group = QStringLiteral("краск");
        o.filter.counterpartyId = SalesFixture::Smirnov;
        o.filter.counterpartyName = QStringLiteral("ИП Смирнов");
    }
    o.paid = Paid(paid);
    if (choices) {
        o.oplata = 1946;
        o.oplataName = QStringLiteral("Наличный расчет");
        o.seller = SalesFixture::Petrov;
        o.sellerName = QStringLiteral("петров пётр петрович");
        o.warehouse = SalesFixture::B;
        o.warehouseName = QStringLiteral("Склад Б");
    }
    QCOMPARE(sales_report::filterSummary(o), summary);
}

void TstRepProdajRows::quantityText_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << "3" << QStringLiteral("3");
    // The decimal separator is a comma, and trailing zeros are dropped: 1234.50 becomes "1234,5",
    // with no thousands grouping.
    QTest::newRow("half") << "2.5" << QStringLiteral("2,5");
    QTest::newRow("negative hundredths") << "-1.25" << QStringLiteral("-1,25");
    QTest::newRow("thousands, no grouping") << "1234.50" << QStringLiteral("1234,5");
    // Zero prints as a bare "0", without a separator.
    QTest::newRow("zero") << "0" << QStringLiteral("0");
}

void TstRepProdajRows::quantityText()
{
    QFETCH(QString, quantity);
    QFETCH(QString, text);
    QCOMPARE(sales_report::quantityText(*Money::parse(quantity)), text);
}

// The item row's second line on the screen and the sheet: code and
// manufacturer whenever either is there.
void TstRepProdajRows::itemSecondLine_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("line");
    // Each row gives a code and a maker and the line codeLine should make from them.
    const int item = int(sales_report::Item);
    // Code and maker are each preceded by one space, so a missing part still leaves its space: "
    // Северсталь" and " KRA5 ".
    QTest::newRow("code and maker") << item << "4600000000008"
                                    << "Северсталь"
                                    << " 4600000000008 Северсталь";
    QTest::newRow("maker without code") << item << ""
                                        << "Северсталь"
                                        << "  Северсталь";
    QTest::newRow("code without maker") << item << "KRA5"
                                        << ""
                                        << " KRA5 ";
    QTest::newRow("neither") << item << ""
                             << ""
                             << "";
    // Any level other than Item gives an empty line even when code and maker are set.
    QTest::newRow("not an item row") << int(sales_report::Line) << "KRA5"
                                     << "Северсталь"
                                     << "";
}

void TstRepProdajRows::itemSecondLine()
{
    QFETCH(int, level);
    QFETCH(QString, code);
    QFETCH(QString, maker);
    QFETCH(QString, line);
    sales_report::Row row;
    row.level = sales_report::Level(level);
    // namet is fixed and does not appear in any expected line, so the result depends only on
    // level, kodt and kodt5.
    row.namet = QStringLiteral("Гвозди");
    row.kodt = code;
    row.kodt5 = maker;
    QCOMPARE(sales_report::codeLine(row), line);
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TstRepProdajRows)
#include "tst_sales_report_rows.moc"
