/*
 * Exercises the sales rules against a SalesFixture database. The pure helpers priceWithVat and
 * cardAmount are checked from data rows. pickerItems, pickerBatches, saleTotals, the saveSaleLine
 * and saveServiceLine writers and soldLines each run on an F built inside the test, so writes
 * never carry from one test to the next. Helpers in the anonymous namespace flatten results into
 * name lists, name-to-oi maps or name-and-quantity texts, so a whole result compares in one
 * QCOMPARE. Writer tests read back committed rows and end with a stock check, so the lines and the
 * stock they move must still agree.
 */
#include "warehouse/sales/goods_picker_rows.h"

#include "common/sql_literals.h"
#include "sales_fixture.h"
#include "warehouse/journal/operations.h"
#include "warehouse/stock/stock_check.h"

#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <map>

// The rules of sales: the picker's goods with their balances and batches,
// the amounts a line card takes, the line cards' committed writes and the
// sold lines a return is taken from.
class TstSales : public QObject
{
    Q_OBJECT

private slots:
    void priceWithVat_data();
    void priceWithVat();
    void cardAmount_data();
    void cardAmount();
    void pickerBalances_data();
    void pickerBalances();
    void balancesAgreeWithPerItemSums();
    void pickerFiltersAndOrder_data();
    void pickerFiltersAndOrder();
    void pickerBatches_data();
    void pickerBatches();
    void saleTotals();
    void saveSaleLine();
    void saveServiceLine();
    void paidStateFollowsTheNewTotal();
    void saveOfADeletedLineIsRefused();
    void soldLinesNeverReturnsNorServices();
    void soldLinesFilters_data();
    void soldLinesFilters();
    void soldLineFields();
};

namespace {

using F = SalesFixture;

// Dereferences the parsed optional without checking it, so only well-formed literals may be passed
// here.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Keeps the order pickerItems returned, so comparing this list checks both which goods are listed
// and how they are sorted.
QStringList names(const std::vector<sales::PickerItem> &items)
{
    QStringList list;
    for (const sales::PickerItem &i : items)
        list << i.namet;
    return list;
}

// Keyed by name, so the map comes out sorted by name rather than in picker order, and a later item
// with the same name would replace an earlier one.
std::map<QString, Money> balances(const std::vector<sales::PickerItem> &items)
{
    std::map<QString, Money> oi;
    for (const sales::PickerItem &i : items)
        oi[i.namet] = i.oi;
    return oi;
}

// -1 is the warehouse value the data rows use for all warehouses. allGroups lifts the group
// restriction, so each test starts from the widest query and narrows one field.
sales::PickerQuery everything(Id warehouse = -1)
{
    sales::PickerQuery q;
    q.allGroups = true;
    q.warehouse = warehouse;
    return q;
}

// Joins name and kolvo into one text, such as a name followed by 5.00, so each sold line's goods
// and quantity are checked together.
QStringList soldNames(const std::vector<sales::SoldLine> &lines)
{
    QStringList list;
    for (const sales::SoldLine &l : lines)
        list << l.namet + QLatin1Char(' ') + l.kolvo.toString();
    return list;
}

} // namespace

void TstSales::priceWithVat_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("withVat");
    QTest::newRow("no VAT") << "100"
                            << "0"
                            << "100.00";
    QTest::newRow("whole VAT") << "10"
                               << "20"
                               << "12.00";
    // 0.05 × 10 % = 0.005, which rounds up to 0.01 and gives 0.06.
    QTest::newRow("VAT part rounded up at the half") << "0.05"
                                                     << "10"
                                                     << "0.06";
    // 10.04 × 20 % = 2.008, which rounds down to 2.01 and gives 12.05.
    QTest::newRow("VAT part rounded down") << "10.04"
                                           << "20"
                                           << "12.05";
    // 1.25 × 18.5 % = 0.23125, which rounds to 0.23 and gives 1.48. The rate's decimals enter the
    // product before rounding.
    QTest::newRow("rate with decimals") << "1.25"
                                        << "18.5"
                                        << "1.48";
    // 12.35 × 18 % = 2.223, which rounds to 2.22 and gives 14.57.
    QTest::newRow("half of a kopeck from a rate") << "12.35"
                                                  << "18"
                                                  << "14.57";
}

void TstSales::priceWithVat()
{
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, withVat);
    // The rate goes through Money::parse as well. The result is compared as text, so the two
    // decimal places are checked too.
    QCOMPARE(sales::priceWithVat(*Money::parse(price), *Money::parse(rate)).toString(), withVat);
}

void TstSales::cardAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("value");
    QTest::newRow("whole") << "12" << true << "12.00";
    QTest::newRow("comma") << "12,5" << true << "12.50";
    QTest::newRow("two decimals") << "0.05" << true << "0.05";
    // A blank text is taken as zero, not refused.
    QTest::newRow("blank is 0") << " " << true << "0.00";
    // Refusals come back as an empty optional, so the value column is left empty and never read.
    QTest::newRow("negative refused") << "-1" << false << "";
    QTest::newRow("three decimals refused") << "1.005" << false << "";
    QTest::newRow("letters refused") << "12a" << false << "";
    QTest::newRow("two separators refused") << "1.2.3" << false << "";
}

void TstSales::cardAmount()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(QString, value);
    const std::optional<Money> read = sales::cardAmount(text);
    QCOMPARE(read.has_value(), taken);
    // The value is read only when taken, because dereferencing an empty optional is undefined.
    if (taken)
        QCOMPARE(read->toString(), value);
}

void TstSales::pickerBalances_data()
{
    QTest::addColumn<Id>("warehouse");
    QTest::addColumn<bool>("nonZero");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("oi");
    // Without the nonZero box, goods whose oi is zero stay listed. Rows give names and oi texts in
    // name order.
    QTest::newRow("all warehouses") << Id(-1) << false
                                    << QStringList{"Болт", "Гвозди 100 мм", "Краска белая", "Шайба",
                                                   "Шурупы 3x30"}
                                    << QStringList{"0.00", "147.00", "8.00", "0.00", "180.00"};
    QTest::newRow("all warehouses, only with a balance")
        << Id(-1) << true << QStringList{"Гвозди 100 мм", "Краска белая", "Шурупы 3x30"}
        << QStringList{"147.00", "8.00", "180.00"};
    // For the nails, the all-warehouse 147.00 is 87.00 here plus the 60.00 of warehouse Б in the
    // row below.
    QTest::newRow("warehouse А") << F::A << false
                                 << QStringList{"Болт", "Гвозди 100 мм", "Краска белая", "Шайба",
                                                "Шурупы 3x30"}
                                 << QStringList{"0.00", "87.00", "0.00", "0.00", "180.00"};
    QTest::newRow("warehouse А hides what is only in Б")
        << F::A << true << QStringList{"Гвозди 100 мм", "Шурупы 3x30"} << QStringList{"87.00", "180.00"};
    QTest::newRow("warehouse Б hides what is only in А")
        << F::B << true << QStringList{"Гвозди 100 мм", "Краска белая"} << QStringList{"60.00", "8.00"};
    // With the box on, a warehouse that holds nothing lists no goods at all.
    QTest::newRow("a warehouse holding nothing") << Id(99) << true << QStringList{} << QStringList{};
}

// Services are never listed, whatever their pseudo-batch holds.
void TstSales::pickerBalances()
{
    QFETCH(Id, warehouse);
    QFETCH(bool, nonZero);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, oi);
    F f;
    sales::PickerQuery q = everything(warehouse);
    // nonZero is the only field changed from the widest query, so each row varies only the
    // warehouse and the box.
    q.nonZero = nonZero;
    const std::vector<sales::PickerItem> items = sales::pickerItems(f.t.db(), q);
    QCOMPARE(names(items), listed);
    QStringList shown;
    for (const sales::PickerItem &i : items)
        shown << i.oi.toString();
    // Compared as texts, so each value's two decimal places are checked as well.
    QCOMPARE(shown, oi);
}

// The grouped statement gives what the per-item sum of foi gives.
void TstSales::balancesAgreeWithPerItemSums()
{
    F f;
    // -1 checks the grouped query with no warehouse clause; A and B check it with one.
    for (const Id warehouse : {Id(-1), F::A, F::B}) {
        const std::map<QString, Money> oi = balances(sales::pickerItems(f.t.db(), everything(warehouse)));
        for (const auto &[name, balance] : oi) {
            // Sums foi joined through obrt to tovar by name, independently of pickerItems.
            // coalesce turns goods with no foi rows into 0, so they still match a zero balance.
            const QString sql =
                QStringLiteral(
                    "select coalesce(sum(f.oi), 0) from foi f, obrt o, tovar t where f.idobrt=o.id and "
                    "o.idtovar=t.id and t.name=") +
                sqlText(name) +
                (warehouse == -1 ? QString() : QStringLiteral(" and f.idsklad=") + sqlId(warehouse));
            // The scalar read from the database is converted by fromVariant, so the two sides
            // compare as Money.
            QCOMPARE(balance, Money::fromVariant(f.t.db().scalar(sql)));
        }
    }
}

void TstSales::pickerFiltersAndOrder_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("listed");
    // Lower-case parts match capitalised names, so these text filters ignore case and match on
    // part of the field.
    QTest::newRow("name") << "name"
                          << "гвозд" << QStringList{"Гвозди 100 мм"};
    QTest::newRow("code") << "code"
                          << "sh-" << QStringList{"Шурупы 3x30"};
    QTest::newRow("maker") << "maker"
                           << "север" << QStringList{"Гвозди 100 мм"};
    QTest::newRow("group text") << "group"
                                << "крас" << QStringList{"Краска белая"};
    // The value column is unused here; the fixture's paints group is set in the test body.
    QTest::newRow("one group") << "groupId"
                               << "" << QStringList{"Краска белая"};
    QTest::newRow("names descending")
        << "nameOrder"
        << "2" << QStringList{"Шурупы 3x30", "Шайба", "Краска белая", "Гвозди 100 мм", "Болт"};
    QTest::newRow("price with VAT ascending")
        << "byPrice"
        << "1" << QStringList{"Шайба", "Шурупы 3x30", "Болт", "Гвозди 100 мм", "Краска белая"};
    // Exactly the reverse of the ascending row, so no two goods tie on price with VAT.
    QTest::newRow("price with VAT descending")
        << "byPrice"
        << "2" << QStringList{"Краска белая", "Гвозди 100 мм", "Болт", "Шурупы 3x30", "Шайба"};
}

void TstSales::pickerFiltersAndOrder()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QStringList, listed);
    F f;
    sales::PickerQuery q = everything();
    if (field == QLatin1String("name"))
        q.name = value;
    else if (field == QLatin1String("code"))
        q.code = value;
    else if (field == QLatin1String("maker"))
        q.maker = value;
    else if (field == QLatin1String("group"))
        q.group = value;
    else if (field == QLatin1String("groupId")) {
        // Both fields change: the query leaves all-groups mode and names one group.
        q.allGroups = false;
        q.groupId = f.paints;
    } else if (field == QLatin1String("nameOrder")) {
        q.nameOrder = value.toInt();
    } else {
        // NoOrder takes names out of the sort, so priceOrder alone decides the rows.
        q.nameOrder = sales::NoOrder;
        q.priceOrder = value.toInt();
    }
    QCOMPARE(names(sales::pickerItems(f.t.db(), q)), listed);
}

void TstSales::pickerBatches_data()
{
    QTest::addColumn<Id>("warehouse");
    QTest::addColumn<bool>("nonZero");
    QTest::addColumn<QStringList>("rows");
    // Each row is the warehouse name, plus, oi, cenap and stnds, in the format built by the loop
    // below.
    QTest::newRow("all warehouses, largest receipt first")
        << Id(-1) << true
        << QStringList{"Склад А +100.00 87.00 6.00/20.00", "Склад Б +50.00 50.00 6.50/0.00",
                       "Склад Б +0.00 10.00 6.00/20.00"};
    QTest::newRow("warehouse Б") << F::B << true
                                 << QStringList{"Склад Б +50.00 50.00 6.50/0.00",
                                                "Склад Б +0.00 10.00 6.00/20.00"};
    QTest::newRow("warehouse А") << F::A << true << QStringList{"Склад А +100.00 87.00 6.00/20.00"};
}

void TstSales::pickerBatches()
{
    QFETCH(Id, warehouse);
    QFETCH(bool, nonZero);
    QFETCH(QStringList, rows);
    F f;
    QStringList shown;
    // Each batch is flattened to one text, so the order and all five fields compare at once.
    for (const sales::PickerBatch &b : sales::pickerBatches(f.t.db(), f.nails, warehouse, nonZero))
        shown << QStringLiteral("%1 +%2 %3 %4/%5")
                     .arg(b.names, b.plus.toString(), b.oi.toString(), b.cenap.toString(),
                          b.stnds.toString());
    QCOMPARE(shown, rows);
    // The written-off washer keeps its emptied row, shown only without the box.
    QCOMPARE(sales::pickerBatches(f.t.db(), f.washer, -1, true).size(), size_t(0));
    QCOMPARE(sales::pickerBatches(f.t.db(), f.washer, -1, false).size(), size_t(1));
}

// Each line is rounded on its own, then the rounded values are summed.
void TstSales::saleTotals()
{
    F f;
    const LineAmounts sale = operations::saleTotals(f.t.db(), f.sale1);
    QCOMPARE(sale.net, m("600.00")); // 50.00 + 50.00 + 500.00
    QCOMPARE(sale.vat, m("115.00")); // 10.00 + 5.00 + 100.00
    QCOMPARE(sale.total, m("715.00"));
    // A return's total is signed, not made positive.
    QCOMPARE(operations::saleTotals(f.t.db(), f.returnOper).total, m("-24.00"));
}

// Price and rate written, the batch recomputed and the operation's summa
// rewritten, all committed together; the stock still agrees with the lines.
void TstSales::saveSaleLine()
{
    F f;
    // 12.35 at 18 % over the line's 5 pieces gives 61.75 net and 11.12 VAT.
    sales::saveSaleLine(f.t.db(), f.nailsLine, m("12.35"), m("18"));
    const QSqlRecord line = f.committedRow(QStringLiteral("obrt2"), f.nailsLine);
    QCOMPARE(line.value(QStringLiteral("cenap")).toDouble(), 12.35);
    QCOMPARE(line.value(QStringLiteral("ndsp")).toDouble(), 18.0);
    QCOMPARE(line.value(QStringLiteral("kolvo")).toDouble(), 5.0);
    // 61.75 + 11.12 (11.115 rounded) + 55.00 + 600.00
    QCOMPARE(f.committedRow(QStringLiteral("oper"), f.sale1).value(QStringLiteral("summa")).toDouble(),
             727.87);
    // No pending work is left, so the save committed itself rather than waiting for a later commit
    // or rollback.
    QVERIFY(!f.t.db().hasPendingWork());
    // checkStock finds no differences, so the recomputed batch still agrees with the lines.
    QVERIFY(stock::checkStock(f.t.db()).differences.empty());
}

void TstSales::saveServiceLine()
{
    F f;
    // The amounts are price, rate and quantity, as the row read back shows: 450, 10 and 3.
    sales::saveServiceLine(f.t.db(), f.serviceLine, m("450"), m("10"), m("3"));
    const QSqlRecord line = f.committedRow(QStringLiteral("obrt2"), f.serviceLine);
    QCOMPARE(line.value(QStringLiteral("kolvo")).toDouble(), 3.0);
    QCOMPARE(line.value(QStringLiteral("cenap")).toDouble(), 450.0);
    QCOMPARE(line.value(QStringLiteral("ndsp")).toDouble(), 10.0);
    // The service's pseudo-batch holds the negative of the 3 sold.
    QCOMPARE(f.committedRow(QStringLiteral("obrt"), f.serviceBatch).value(QStringLiteral("oi")).toDouble(),
             -3.0);
    // 60.00 + 55.00 + 1350.00 + 135.00
    QCOMPARE(f.committedRow(QStringLiteral("oper"), f.sale1).value(QStringLiteral("summa")).toDouble(),
             1600.0);
    QVERIFY(stock::checkStock(f.t.db()).differences.empty());
}

// One cash payment of 715.00 pays the sale until a dearer price outgrows it.
void TstSales::paidStateFollowsTheNewTotal()
{
    F f;
    // The payment row and the paid flag are set by hand and committed, so the save starts from a
    // paid sale of 715.00.
    f.t.db().exec(
        QStringLiteral("insert into oboplata (id,dat,summa,ttype,idoper,idpost,oplata) values (3001,"
                       "'01.02.2026',715,1,") +
        sqlId(f.sale1) + QStringLiteral(",501,1946)"));
    f.t.db().exec(QStringLiteral("update oper set summa=715, oplata=1946, oplaceno=1 where id=") +
                  sqlId(f.sale1));
    f.t.db().commit();
    // Raises the nails line to 72.87 with VAT and the total to 727.87. That is above the 715.00
    // paid, so the sale turns unpaid.
    sales::saveSaleLine(f.t.db(), f.nailsLine, m("12.35"), m("18"));
    QSqlRecord sale = f.committedRow(QStringLiteral("oper"), f.sale1);
    QCOMPARE(sale.value(QStringLiteral("oplaceno")).toInt(), 0);
    // 5 at 10 plus 20 % is 60.00. This brings the total back to 715.00, which the payment covers
    // again, and the oplata value is kept.
    sales::saveSaleLine(f.t.db(), f.nailsLine, m("10"), m("20"));
    sale = f.committedRow(QStringLiteral("oper"), f.sale1);
    QCOMPARE(sale.value(QStringLiteral("summa")).toDouble(), 715.0);
    QCOMPARE(sale.value(QStringLiteral("oplaceno")).toInt(), 1);
    QCOMPARE(toId(sale.value(QStringLiteral("oplata"))), Id(1946));
}

void TstSales::saveOfADeletedLineIsRefused()
{
    F f;
    // The count of 0 after the rollback below shows that deleteLine commits the removal itself.
    stock::deleteLine(f.t.db(), f.screwsLine);
    QVERIFY_THROWS_EXCEPTION(DbError, sales::saveSaleLine(f.t.db(), f.screwsLine, m("1"), m("0")));
    // Discards whatever the refused save left pending before committed data is read.
    f.t.db().rollback();
    QCOMPARE(f.committedCount(QStringLiteral("select id from obrt2 where id=") + sqlId(f.screwsLine)), 0);
}

// The nails line shows what was sold, though 2 of it came back.
void TstSales::soldLinesNeverReturnsNorServices()
{
    F f;
    // {} is a default filter with no id, text, list or date restriction set.
    QCOMPARE(soldNames(sales::soldLines(f.t.db(), {})),
             (QStringList{"Гвозди 100 мм 5.00", "Краска белая 2.00", "Шурупы 3x30 20.00"}));
}

void TstSales::soldLinesFilters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("listed");
    const QStringList sale1{"Гвозди 100 мм 5.00", "Шурупы 3x30 20.00"};
    const QStringList sale2{"Краска белая 2.00"};
    QTest::newRow("preset sale") << "saleId"
                                 << "sale1" << sale1;
    QTest::newRow("ID field") << "operId"
                              << "sale2" << sale2;
    // saleId and operId both apply, so naming two different operations matches no line.
    QTest::newRow("both ids disagree") << "bothIds"
                                       << "" << QStringList{};
    QTest::newRow("own code field") << "code"
                                    << "sh-3" << QStringList{"Шурупы 3x30 20.00"};
    // lists.code is a separate field from code; this part matches the nails' code.
    QTest::newRow("filter screen code") << "listsCode"
                                        << "46000" << QStringList{"Гвозди 100 мм 5.00"};
    QTest::newRow("goods name") << "name"
                                << "краск" << sale2;
    QTest::newRow("group name") << "group"
                                << "гвозди и" << sale1;
    QTest::newRow("section name") << "section"
                                  << "лакокр" << sale2;
    QTest::newRow("counterparty name") << "counterparty"
                                       << "смирн" << sale2;
    QTest::newRow("counterparty picked") << "counterpartyId"
                                         << "" << sale1;
    QTest::newRow("goods picked") << "goodsId"
                                  << "" << QStringList{"Гвозди 100 мм 5.00"};
    QTest::newRow("group picked") << "groupId"
                                  << "" << sale2;
    QTest::newRow("section picked") << "sectionId"
                                    << "" << sale1;
    QTest::newRow("period") << "dates"
                            << "" << sale1;
    QTest::newRow("seller") << "seller"
                            << "" << sale2;
    // The % is matched literally, not as a wildcard, so no line matches.
    QTest::newRow("a percent sign matches itself") << "name"
                                                   << "%" << QStringList{};
}

void TstSales::soldLinesFilters()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QStringList, listed);
    F f;
    sales::SoldLineFilter filter;
    // Computed for every row but read only by the saleId and operId rows; other rows' texts fall
    // to sale2 unused.
    const Id oper = value == QLatin1String("sale1") ? f.sale1 : f.sale2;
    if (field == QLatin1String("saleId"))
        filter.saleId = oper;
    else if (field == QLatin1String("operId"))
        filter.operId = oper;
    else if (field == QLatin1String("bothIds")) {
        filter.saleId = f.sale1;
        filter.operId = f.sale2;
    } else if (field == QLatin1String("code"))
        filter.code = value;
    else if (field == QLatin1String("listsCode"))
        filter.lists.code = value;
    else if (field == QLatin1String("name"))
        filter.lists.name = value;
    else if (field == QLatin1String("group"))
        filter.lists.group = value;
    else if (field == QLatin1String("section"))
        filter.lists.section = value;
    else if (field == QLatin1String("counterparty"))
        filter.lists.counterparty = value;
    else if (field == QLatin1String("counterpartyId"))
        filter.lists.counterpartyId = F::Romashka;
    else if (field == QLatin1String("goodsId"))
        filter.lists.goodsId = f.nails;
    else if (field == QLatin1String("groupId"))
        filter.lists.groupId = f.paints;
    else if (field == QLatin1String("sectionId"))
        filter.lists.sectionId = f.fasteners;
    else if (field == QLatin1String("dates")) {
        // The period applies with byDate set. Its bounds take in sale1 but not sale2.
        filter.byDate = true;
        filter.from = QDate(2026, 2, 1);
        filter.to = QDate(2026, 2, 19);
    } else if (field == QLatin1String("seller"))
        filter.seller = F::Petrov;
    QCOMPARE(soldNames(sales::soldLines(f.t.db(), filter)), listed);
}

void TstSales::soldLineFields()
{
    F f;
    sales::SoldLineFilter filter;
    // Restricting to the nails leaves exactly one line, whose joined fields are then checked one
    // by one.
    filter.lists.goodsId = f.nails;
    const std::vector<sales::SoldLine> lines = sales::soldLines(f.t.db(), filter);
    QCOMPARE(lines.size(), size_t(1));
    const sales::SoldLine &l = lines.front();
    QCOMPARE(l.lineId, f.nailsLine);
    QCOMPARE(l.operId, f.sale1);
    QCOMPARE(l.idtovar, f.nails);
    QCOMPARE(l.buyer, F::Romashka);
    QCOMPARE(l.seller, F::Ivanov);
    QCOMPARE(l.nameg, QStringLiteral("Гвозди и шурупы"));
    QCOMPARE(l.kodt, QStringLiteral("4600000000008"));
    QCOMPARE(l.edizm, QStringLiteral("шт."));
    QCOMPARE(l.dat, QDate(2026, 2, 1));
    QCOMPARE(l.namep, QStringLiteral("ООО Ромашка"));
    QCOMPARE(l.namek, QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"));
    QCOMPARE(l.names, QStringLiteral("Склад А"));
    // 5 at 10.00 plus 20 % gives 60.00, matching the nails line's original price.
    QCOMPARE(l.amounts().total, m("60.00"));
}

QTEST_GUILESS_MAIN(TstSales)
#include "tst_goods_picker_rows.moc"
