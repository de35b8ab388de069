/*
 * Tests how batch stock is kept: each movement line (receipt, transfer, sale, write-off, or a sale
 * of negative quantity as a return) updates the batch row in obrt and one foi row per warehouse of
 * that batch. Each slot builds a fresh StockFixture with warehouses A and B, one item and a
 * receipt operation, then adds batches and lines through the fixture. It compares the stored
 * columns, or the reports built on them: the header warehouse, the batch place rows, balances on a
 * date and movement over a period. verifyInvariants checks after a step that the stored rows agree
 * with their lines. The last two slots break rows by hand and drive the check and repair, once
 * from the command line and once directly.
 */
#include "warehouse/stock/batch_stock.h"

#include "app/command_line.h"
#include "fixture.h"
#include "warehouse/stock/stock_check.h"
#include "warehouse/stock/stock_reports.h"

#include <QTest>

// Batch stock recomputed from movement lines, the header-warehouse search,
// the balance rows of the batch selection, balances on a date, movement over
// a period, and the administrator's check and repair.
class TstStock : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleStepByStep();
    void returnReducesSold();
    void allLinesDeletedLeavesZeroRows();
    void saleBeforeReceiptIsNegative();
    void tieGoesToTheLowerWarehouse();
    void warehouseAbove100Counts();
    void issueBeyondBalanceIsRefused();
    // Qt Test runs headerWarehouse once for each row added here, and each run gets its own
    // fixture.
    void headerWarehouse_data();
    void headerWarehouse();
    void placeRowsInOrderOfFirstAppearance();
    void placeRowsSidesAndFilter();
    void placeRowsOrderByDateThenId();
    void balancesOnDateBeforeTransfer();
    void movementOverPeriod();
    void movementValuesEachBatchAtItsPrice();
    void changeOfPersonInsideAWarehouseIsNoMovement();
    void balancesAgreeFromEitherSide_data();
    void balancesAgreeFromEitherSide();
    void checkAndRecomputeFromTheCommandLine();
    void storedBalancesCarryTheirGoods();
};

namespace {

// A is the lower id and B the higher; the tie tests depend on that order.
constexpr Id A = 3;
constexpr Id B = 7;

// Lets expected amounts be written as decimal text. The parse result is dereferenced without a
// test, so only valid decimal literals belong here.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Two named warehouses, one item and one dated receipt operation, which every slot reuses; batches
// and lines are added per test.
struct StockFixture : AppFixture
{
    StockFixture()
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        t.db().commit();
        // The 12 and 20 come back in balancesOnDateBeforeTransfer as a selling price of 12.00 plus
        // 20 %, that is 14.40.
        goods = addItem(QStringLiteral("Гвозди"), 0, 12, 20, QStringLiteral("Г-1"));
        // Receipts made on this operation date from 2026-01-10, so balances on any earlier date
        // are empty.
        receipt = addOperation(1, 0, QDate(2026, 1, 10));
        t.db().commit();
    }

    // The batch row holds whole-batch totals plus idsklad1 and oi1, which compareBatch reads.
    QSqlRecord batchRow(Id batch) const { return committedRow(QStringLiteral("obrt"), batch); }

    // Gives an empty record when the batch never touched that warehouse; compareFoi fails on that
    // before comparing any column.
    QSqlRecord foi(Id batch, Id sklad) const
    {
        return committed(QStringLiteral("select * from foi where idobrt=") + sqlId(batch) +
                         QStringLiteral(" and idsklad=") + sqlId(sklad));
    }

    // foi and obrt as the lines give them, and the foi balances add up to obrt.oi.
    void verifyInvariants(Id batch) const
    {
        // The check runs on a second connection, so it sees the committed state rather than this
        // connection's own work in progress.
        auto second = t.openSecond();
        const stock::StockCheck check = stock::checkStock(*second);
        // On failure only the first difference is shown, with its parts joined by "; ".
        QVERIFY2(
            check.differences.empty(),
            qPrintable(check.differences.empty() ? QString() : check.differences.front().what.join("; ")));
        // Summed straight in SQL, so this compares the per-warehouse rows against the batch total
        // without going through the check code.
        const QVariant sum =
            second->scalar(QStringLiteral("select sum(oi) from foi where idobrt=") + sqlId(batch));
        QCOMPARE(Money::fromVariant(sum), Money::fromVariant(batchRow(batch).value("oi")));
    }

    // Both are filled in by the constructor; 0 means not yet set.
    Id goods = 0;
    Id receipt = 0;
};

// The six columns keep oi = plus − minus − prod + perem1 − perem2. In the worked example A has 10
// − 1 − 0 + 0 − 3 = 6 and B has 0 − 0 − 2 + 3 − 0 = 1.
void compareFoi(const QSqlRecord &row, const char *plus, const char *minus, const char *prod,
                const char *perem1, const char *perem2, const char *oi)
{
    QVERIFY(!row.isEmpty());
    QCOMPARE(Money::fromVariant(row.value("plus")), m(plus));
    QCOMPARE(Money::fromVariant(row.value("minus")), m(minus));
    QCOMPARE(Money::fromVariant(row.value("prod")), m(prod));
    QCOMPARE(Money::fromVariant(row.value("perem1")), m(perem1));
    QCOMPARE(Money::fromVariant(row.value("perem2")), m(perem2));
    QCOMPARE(Money::fromVariant(row.value("oi")), m(oi));
}

// idsklad1 is the warehouse holding the most of the batch and oi1 is its balance. Both read −1
// when no place holds a positive balance, as in the deleted-lines, sale-before-receipt and
// fully-sold tests.
void compareBatch(const QSqlRecord &row, const char *plus, const char *minus, const char *perem1,
                  const char *oi, Id idsklad1, const char *oi1)
{
    QCOMPARE(Money::fromVariant(row.value("plus")), m(plus));
    QCOMPARE(Money::fromVariant(row.value("minus")), m(minus));
    QCOMPARE(Money::fromVariant(row.value("perem1")), m(perem1));
    QCOMPARE(Money::fromVariant(row.value("oi")), m(oi));
    QCOMPARE(toId(row.value("idsklad1")), idsklad1);
    QCOMPARE(Money::fromVariant(row.value("oi1")), m(oi1));
}

} // namespace

// 10 received at A, 3 moved A→B, 2 sold from B, 1 written off at A.
void TstStock::workedExampleStepByStep()
{
    StockFixture f;
    // The receipt line for 10 comes with the batch, so the invariants already hold before any
    // other movement.
    const Id batch = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    f.verifyInvariants(batch);
    const Id transfer = f.addOperation(3);
    f.addLine(batch, transfer, stock::Transfer, "3", B, A);
    f.verifyInvariants(batch);
    const Id sale = f.addOperation(4);
    f.addLine(batch, sale, stock::Sale, "2", 0, B);
    f.verifyInvariants(batch);
    const Id writeOff = f.addOperation(2);
    f.addLine(batch, writeOff, stock::WriteOff, "1", 0, A);
    f.verifyInvariants(batch);

    // Batch minus counts only the write-off (1), and sales do not appear in it. oi = 10 − 1 − 2 =
    // 7, and A with 6 beats B with 1 for idsklad1.
    compareBatch(f.batchRow(batch), "10", "1", "3", "7", A, "6");
    // A gave 3 away in perem2 and wrote 1 off, so 10 − 1 − 3 = 6.
    compareFoi(f.foi(batch, A), "10", "1", "0", "0", "3", "6");
    // B received 3 in perem1 and sold 2, so 3 − 2 = 1.
    compareFoi(f.foi(batch, B), "0", "0", "2", "3", "0", "1");
}

void TstStock::returnReducesSold()
{
    StockFixture f;
    const Id batch = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    f.addLine(batch, f.addOperation(3), stock::Transfer, "3", B, A);
    const Id sale = f.addOperation(4);
    f.addLine(batch, sale, stock::Sale, "2", 0, B);
    // A sale line with −2 cancels the earlier sale of 2 at B: prod drops back to 0 and no plus is
    // recorded.
    f.addLine(batch, f.addOperation(4, 1), stock::Sale, "-2", 0, B);
    compareFoi(f.foi(batch, B), "0", "0", "0", "3", "0", "3");
    // With the return the batch total is back to 10; A still holds 7 after giving 3 to B, so it
    // stays idsklad1.
    compareBatch(f.batchRow(batch), "10", "0", "3", "10", A, "7");
    f.verifyInvariants(batch);
}

void TstStock::allLinesDeletedLeavesZeroRows()
{
    StockFixture f;
    const Id batch = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    const Id moved = f.addLine(batch, f.addOperation(3), stock::Transfer, "4", B, A);
    // Deleting a line undoes its effect on the stored rows.
    stock::deleteLine(f.t.db(), moved);
    const QVariant receiptLine =
        f.t.db().scalar(QStringLiteral("select id from obrt2 where idobrt=") + sqlId(batch));
    // The receipt line is looked up by batch; after the transfer is deleted it is the batch's only
    // line.
    stock::deleteLine(f.t.db(), receiptLine.toDouble());
    // With nothing held anywhere, idsklad1 and oi1 fall back to −1.
    compareBatch(f.batchRow(batch), "0", "0", "0", "0", -1, "-1");
    // The foi rows stay in place with every column at zero rather than being removed.
    compareFoi(f.foi(batch, A), "0", "0", "0", "0", "0", "0");
    compareFoi(f.foi(batch, B), "0", "0", "0", "0", "0", "0");
    f.verifyInvariants(batch);
}

// Goods sold before their receipt is completed.
void TstStock::saleBeforeReceiptIsNegative()
{
    StockFixture f;
    // A zero receipt, so the sale below leaves warehouse B negative.
    const Id batch = f.addBatch(f.receipt, f.goods, "0", "5.00", A);
    // The fixture's line writer lets this sale through although B holds nothing.
    f.addLine(batch, f.addOperation(4), stock::Sale, "5", 0, B);
    compareFoi(f.foi(batch, B), "0", "0", "5", "0", "0", "-5");
    // A holds 0 and B −5, so neither counts as holding the batch and idsklad1 is −1.
    compareBatch(f.batchRow(batch), "0", "0", "0", "-5", -1, "-1");
    f.verifyInvariants(batch);
}

void TstStock::tieGoesToTheLowerWarehouse()
{
    StockFixture f;
    // Starting from 8 at B and moving 4 to A leaves 4 in each place.
    const Id batch = f.addBatch(f.receipt, f.goods, "8", "5.00", B);
    f.addLine(batch, f.addOperation(3), stock::Transfer, "4", A, B);
    // Equal balances of 4 resolve to A, the lower id, for idsklad1.
    compareBatch(f.batchRow(batch), "8", "0", "4", "8", A, "4");
}

// A warehouse added by another desk after this one started, with an id
// beyond any fixed table.
void TstStock::warehouseAbove100Counts()
{
    StockFixture f;
    // Committed before use so the new warehouse is visible to the later reads.
    f.addNamed(QStringLiteral("sklad"), 250, QStringLiteral("Склад 250"));
    f.t.db().commit();
    const Id batch = f.addBatch(f.receipt, f.goods, "6", "5.00", A);
    f.addLine(batch, f.addOperation(3), stock::Transfer, "5", 250, A);
    compareFoi(f.foi(batch, 250), "0", "0", "0", "5", "0", "5");
    // Warehouse 250 holds 5 against A's 1, so it is chosen as idsklad1 like any other id.
    compareBatch(f.batchRow(batch), "6", "0", "5", "6", 250, "5");
    f.verifyInvariants(batch);
}

void TstStock::issueBeyondBalanceIsRefused()
{
    StockFixture f;
    // Batch of 3 at A held by person 101; the sixth argument is the person that the issue checks
    // below match against.
    const Id batch = f.addBatch(f.receipt, f.goods, "3", "5.00", A, 101);
    stock::Line line;
    line.idobrt = batch;
    line.idoper = f.addOperation(4);
    line.ttype = stock::Sale;
    line.idsklad2 = A;
    line.idmol2 = 101;
    line.kolvo = m("3.01");
    line.dat = QDate(2026, 1, 15);
    // stock::addLine checks the issue against what the source person holds in that warehouse
    // before writing.
    stock::LineOutcome outcome = stock::addLine(f.t.db(), line);
    QVERIFY(!outcome.written);
    // On a refusal, available reports the quantity that could have been issued, here the full 3.
    QCOMPARE(outcome.available, m("3"));
    // Another person's stock in the same warehouse is not this person's.
    line.idmol2 = 102;
    line.kolvo = m("1");
    // Person 102 holds nothing of this batch in A, so even 1 is refused.
    QVERIFY(!stock::addLine(f.t.db(), line).written);
    line.idmol2 = 101;
    line.kolvo = m("3");
    // Exactly the whole balance is accepted: the limit is inclusive.
    outcome = stock::addLine(f.t.db(), line);
    QVERIFY(outcome.written);
    // Two lines in total, the receipt and the accepted sale, so the two refusals wrote nothing.
    QCOMPARE(f.committedCount(QStringLiteral("select id from obrt2 where idobrt=") + sqlId(batch)), 2);
    // The batch is fully sold: oi is 0, so idsklad1 and oi1 go back to −1.
    compareBatch(f.batchRow(batch), "3", "0", "0", "0", -1, "-1");
}

void TstStock::headerWarehouse_data()
{
    QTest::addColumn<bool>("services");
    QTest::addColumn<Id>("expected");
    // The sale below takes two lines from A (3) and two from B (7), so the header warehouse comes
    // from a tie.
    QTest::newRow("2 lines from 3 and 2 from 7") << false << Id(7);
    QTest::newRow("only services") << true << Id(0);
}

void TstStock::headerWarehouse()
{
    QFETCH(bool, services);
    QFETCH(Id, expected);
    StockFixture f;
    const Id group = f.addGroup(QStringLiteral("Группа"), services ? 1 : 0);
    AppFixture::Item item;
    item.name = QStringLiteral("Позиция");
    item.group = group;
    item.usl = services ? 1 : 0;
    const Id goods = f.addItem(item);
    f.t.db().commit();
    const Id batch = f.addBatch(f.receipt, goods, "10", "1.00", A);
    f.addLine(batch, f.addOperation(3), stock::Transfer, "5", B, A);
    const Id sale = f.addOperation(4);
    // Alternating A, B, A, B so each warehouse appears twice on the same sale operation.
    for (const Id sklad : {A, B, A, B})
        f.addLine(batch, sale, stock::Sale, "1", 0, sklad);
    // With two lines from each warehouse, goods resolve to 7 here, while services give 0.
    QCOMPARE(stock::FGetIdSklad2(f.t.db(), 2, sale), expected);
    // The receipt header for goods resolves to A, the warehouse of its only receipt line; a
    // services item gives 0 again.
    QCOMPARE(stock::FGetIdSklad2(f.t.db(), 1, f.receipt), services ? 0.0 : A);
}

// A transfer creates the receiving place after the source place.
void TstStock::placeRowsInOrderOfFirstAppearance()
{
    StockFixture f;
    // Person cards: 102 has no patronymic, which checks how the full name is joined.
    f.addKart(101, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
    f.addKart(102, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
    f.addPost(501, QStringLiteral("ООО \"Ромашка\""));
    f.t.db().commit();
    const Id first = f.addBatch(f.receipt, f.goods, "10", "5.00", A, 101, "20");
    // The supplier is set directly on the batch row and committed so the place rows can show its
    // name.
    f.t.db().exec(QStringLiteral("update obrt set idpost=501 where id=") + sqlId(first));
    f.t.db().commit();
    const Id later = f.addOperation(1, 0, QDate(2026, 2, 1));
    const Id second = f.addBatch(later, f.goods, "4", "6.00", B, 102);
    // The transfer is dated 2026-03-01, and the trailing ids are the receiving person (102) and
    // the source person (101).
    f.addLine(first, f.addOperation(3, 0, QDate(2026, 3, 1)), stock::Transfer, "3", B, A, QDate(2026, 3, 1),
              102, 101);

    const std::vector<stock::PlaceRow> rows = stock::batchPlaceRows(f.t.db(), f.goods);
    // Three places ordered by first line date: first at A (01-10), second at B (02-01), then first
    // at B (03-01).
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0].idobrt, first);
    QCOMPARE(rows[0].idsklad, A);
    QCOMPARE(rows[0].oi, m("7"));
    // The person's name is built from surname, name and patronymic separated by spaces.
    QCOMPARE(rows[0].namem, QStringLiteral("Иванов Иван Иванович"));
    QCOMPARE(rows[0].names, QStringLiteral("Склад А"));
    QCOMPARE(rows[0].namep, QStringLiteral("ООО \"Ромашка\""));
    QCOMPARE(rows[0].cenap, m("5"));
    QCOMPARE(rows[0].stnds, m("20"));
    QCOMPARE(rows[1].idobrt, second);
    QCOMPARE(rows[1].oi, m("4"));
    QCOMPARE(rows[2].idobrt, first);
    QCOMPARE(rows[2].idsklad, B);
    QCOMPARE(rows[2].idmol, 102.0);
    // An empty patronymic is skipped instead of leaving a trailing space.
    QCOMPARE(rows[2].namem, QStringLiteral("Петров Пётр"));
    // In place rows a received transfer counts as plus for the receiving place.
    QCOMPARE(rows[2].plus, m("3"));
    QCOMPARE(rows[2].oi, m("3"));
}

// Write-offs and sales take from the losing side, returns give back to it;
// places without stock and other warehouses are left out.
void TstStock::placeRowsSidesAndFilter()
{
    StockFixture f;
    const Id batch = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    // A loses 1 by write-off, 4 by sale, gets 1 back by return and sends 6 to B: 10 − 1 − 4 + 1 −
    // 6 = 0.
    f.addLine(batch, f.addOperation(2), stock::WriteOff, "1", 0, A);
    f.addLine(batch, f.addOperation(4), stock::Sale, "4", 0, A);
    f.addLine(batch, f.addOperation(4, 1), stock::Sale, "-1", 0, A);
    f.addLine(batch, f.addOperation(3), stock::Transfer, "6", B, A);
    std::vector<stock::PlaceRow> rows = stock::batchPlaceRows(f.t.db(), f.goods);
    // A holds exactly 0, so only B's row is returned.
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].idsklad, B);
    QCOMPARE(rows[0].oi, m("6"));
    // A's row exists but holds nothing; a return of 1 more brings it back.
    f.addLine(batch, f.addOperation(4, 1), stock::Sale, "-1", 0, A);
    rows = stock::batchPlaceRows(f.t.db(), f.goods);
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0].idsklad, A);
    QCOMPARE(rows[0].plus, m("10"));
    // Minus collects everything that left A, less the returns: 1 + 4 + 6 − 1 − 1 = 9.
    QCOMPARE(rows[0].minus, m("9"));
    QCOMPARE(rows[0].oi, m("1"));
    // The third argument limits the rows to one warehouse.
    rows = stock::batchPlaceRows(f.t.db(), f.goods, B);
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].idsklad, B);
    // A warehouse id with no stock gives an empty list rather than an error.
    QVERIFY(stock::batchPlaceRows(f.t.db(), f.goods, 99).empty());
}

// Two batches received the same day: the one whose line came first leads,
// whatever the batch ids.
void TstStock::placeRowsOrderByDateThenId()
{
    StockFixture f;
    // Zero quantity at creation, so each batch's places come only from the lines added below.
    const Id early = f.addBatch(f.receipt, f.goods, "0", "5.00", A);
    const Id late = f.addBatch(f.receipt, f.goods, "0", "6.00", A);
    f.addLine(late, f.receipt, stock::Receipt, "2", A, 0, QDate(2026, 1, 10));
    f.addLine(early, f.receipt, stock::Receipt, "3", A, 0, QDate(2026, 1, 10));
    // A line dated a day earlier puts early's place at B ahead of everything else.
    f.addLine(early, f.receipt, stock::Receipt, "1", B, 0, QDate(2026, 1, 9));
    const std::vector<stock::PlaceRow> rows = stock::batchPlaceRows(f.t.db(), f.goods);
    QCOMPARE(rows.size(), size_t(3));
    // early at B leads on its 01-09 date; on 01-10, late's line was written first and so comes
    // before early at A.
    QCOMPARE(rows[0].idobrt, early);
    QCOMPARE(rows[0].idsklad, B);
    QCOMPARE(rows[1].idobrt, late);
    QCOMPARE(rows[2].idobrt, early);
    QCOMPARE(rows[2].idsklad, A);
}

void TstStock::balancesOnDateBeforeTransfer()
{
    StockFixture f;
    // A second item at price 10 with no rate; its batch at B gives the report a second row.
    const Id other = f.addItem(QStringLiteral("Шурупы"), 0, 10, 0);
    f.t.db().commit();
    const Id batch = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    f.addBatch(f.receipt, other, "2", "1.00", B);
    f.addLine(batch, f.addOperation(3, 0, QDate(2026, 2, 1)), stock::Transfer, "4", B, A, QDate(2026, 2, 1));

    // Rows are sorted by item name, so Гвозди comes before Шурупы.
    std::vector<stock::DateBalanceRow> rows = stock::balancesOnDate(f.t.db(), QDate(2026, 1, 31));
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0].namet, QStringLiteral("Гвозди"));
    // On 01-31 the transfer has not happened yet, so only A appears among the goods' warehouses.
    QCOMPARE(rows[0].warehouses.size(), size_t(1));
    QCOMPARE(rows[0].warehouses.at(A), m("10"));
    QCOMPARE(rows[0].itogo, m("10"));
    QCOMPARE(rows[0].cenar, m("14.40")); // 12.00 + 20 %
    QCOMPARE(rows[0].kodt, QStringLiteral("Г-1"));
    QCOMPARE(rows[1].namet, QStringLiteral("Шурупы"));

    // The transfer dated 02-01 already counts on 02-01: the date is inclusive.
    rows = stock::balancesOnDate(f.t.db(), QDate(2026, 2, 1));
    QCOMPARE(rows[0].warehouses.at(A), m("6"));
    QCOMPARE(rows[0].warehouses.at(B), m("4"));
    QCOMPARE(rows[0].itogo, m("10"));
    // Before any receipt there is nothing to show; the filter narrows to one item.
    QVERIFY(stock::balancesOnDate(f.t.db(), QDate(2026, 1, 9)).empty());
    ListFilter filter;
    // Lower-case "шуруп" matches "Шурупы", so the name filter ignores case.
    filter.name = QStringLiteral("шуруп");
    rows = stock::balancesOnDate(f.t.db(), QDate(2026, 2, 1), filter);
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].idtovar, other);
}

// Lines before, inside and after the period; priced at the item's earliest line.
void TstStock::movementOverPeriod()
{
    StockFixture f;
    // The item's earliest line is this batch at 5.00, which prices the row.
    const Id cheap = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    const Id dear = f.addBatch(f.addOperation(1, 0, QDate(2026, 3, 1)), f.goods, "5", "7.00", A);
    // The sale of 3 and the transfer of 2 fall inside the period and count as minus at A.
    f.addLine(cheap, f.addOperation(4, 0, QDate(2026, 2, 10)), stock::Sale, "3", 0, A, QDate(2026, 2, 10));
    f.addLine(cheap, f.addOperation(3, 0, QDate(2026, 2, 20)), stock::Transfer, "2", B, A,
              QDate(2026, 2, 20));
    // This sale on 04-05 is after the period ends and leaves every figure untouched.
    f.addLine(dear, f.addOperation(4, 0, QDate(2026, 4, 5)), stock::Sale, "1", 0, A, QDate(2026, 4, 5));

    const stock::Movement movement =
        stock::movementOverPeriod(f.t.db(), A, QDate(2026, 2, 1), QDate(2026, 3, 31));
    // Both batches are folded into a single row per item.
    QCOMPARE(movement.rows.size(), size_t(1));
    const stock::MovementRow &row = movement.rows.front();
    QCOMPARE(row.idos, cheap);
    QCOMPARE(row.cena, m("5"));
    // Opening balance 10 on 02-01; plus 5 is the dearer batch received on 03-01.
    QCOMPARE(row.ow, m("10"));
    QCOMPARE(row.plus, m("5"));
    // Minus is 3 sold plus 2 sent to B, so oi = 10 + 5 − 5 = 10.
    QCOMPARE(row.minus, m("5"));
    QCOMPARE(row.oi, m("10"));
    // Each batch at its own price: the 5 received came at 7.00.
    QCOMPARE(movement.owSum, m("50"));
    // 5 × 7.00 = 35 for the receipt, and 5 × 5.00 = 25 for what left the cheap batch; 10 × 5.00 =
    // 50 was the opening value.
    QCOMPARE(movement.plusSum, m("35"));
    QCOMPARE(movement.minusSum, m("25"));
    // 50 + 35 − 25 = 60, which is more than 10 × 5.00 because the 5 at 7.00 are still held.
    QCOMPARE(movement.oiSum, m("60"));
    QCOMPARE(row.oiAmount, m("60"));
    // Warehouse B received only the transfer, inside the period.
    const stock::Movement atB = stock::movementOverPeriod(f.t.db(), B, QDate(2026, 2, 1), QDate(2026, 3, 31));
    QCOMPARE(atB.rows.size(), size_t(1));
    // B held nothing on 02-01, so its opening balance is zero and only the transfer in counts.
    QCOMPARE(atB.rows.front().ow, Money());
    QCOMPARE(atB.rows.front().plus, m("2"));
}

void TstStock::movementValuesEachBatchAtItsPrice()
{
    StockFixture f;
    // 10 at 10.00 stay in A; 30 at 11.00 go to B, whose goods cost 330.00.
    f.addBatch(f.receipt, f.goods, "10", "10.00", A);
    f.addBatch(f.addOperation(1, 0, QDate(2026, 1, 12)), f.goods, "30", "11.00", B);
    const stock::Movement atB = stock::movementOverPeriod(f.t.db(), B, QDate(2026, 1, 1), QDate(2026, 1, 31));
    QCOMPARE(atB.rows.size(), size_t(1));
    QCOMPARE(atB.rows.front().oi, m("30"));
    // 30 × 11.00 = 330.00 from B's own batch, rather than 30 × 10.00 from the item's earlier batch
    // at A.
    QCOMPARE(atB.rows.front().plusAmount, m("330"));
    QCOMPARE(atB.rows.front().oiAmount, m("330"));
    QCOMPARE(atB.oiSum, m("330"));
}

void TstStock::changeOfPersonInsideAWarehouseIsNoMovement()
{
    StockFixture f;
    const Id batch = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    // "Смена МОЛ": 3 move from one person to another inside A.
    f.addLine(batch, f.addOperation(3, 0, QDate(2026, 2, 5)), stock::Transfer, "3", A, A, QDate(2026, 2, 5));
    const stock::Movement atA = stock::movementOverPeriod(f.t.db(), A, QDate(2026, 2, 1), QDate(2026, 2, 28));
    QCOMPARE(atA.rows.size(), size_t(1));
    QCOMPARE(atA.rows.front().ow, m("10"));
    // Neither plus nor minus picks up the 3, and the balance stays at 10.
    QCOMPARE(atA.rows.front().plus, Money());
    QCOMPARE(atA.rows.front().minus, Money());
    QCOMPARE(atA.rows.front().oi, m("10"));
}

void TstStock::balancesAgreeFromEitherSide_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("before everything") << QDate(2026, 1, 1);
    QTest::newRow("receipt day") << QDate(2026, 1, 10);
    QTest::newRow("between") << QDate(2026, 2, 15);
    QTest::newRow("after the transfer") << QDate(2026, 2, 20);
    QTest::newRow("after everything") << QDate(2026, 12, 31);
}

void TstStock::balancesAgreeFromEitherSide()
{
    QFETCH(QDate, date);
    StockFixture f;
    const Id batch = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    const Id second = f.addBatch(f.addOperation(1, 0, QDate(2026, 2, 1)), f.goods, "4", "6.00", B);
    f.addLine(batch, f.addOperation(4, 0, QDate(2026, 2, 10)), stock::Sale, "3", 0, A, QDate(2026, 2, 10));
    f.addLine(batch, f.addOperation(3, 0, QDate(2026, 2, 20)), stock::Transfer, "2", B, A,
              QDate(2026, 2, 20));
    f.addLine(second, f.addOperation(2, 0, QDate(2026, 3, 1)), stock::WriteOff, "1", 0, B, QDate(2026, 3, 1));
    // A line without a date counts in the stored balances but on no date.
    f.addLine(batch, f.addOperation(4, 0), stock::Sale, "1", 0, A, QDate());
    // Flattens report rows into (item, warehouse) → quantity so that the two sides can be compared
    // as a whole.
    const auto flat = [](const std::vector<stock::DateBalanceRow> &rows) {
        std::map<std::pair<Id, Id>, Money> out;
        for (const stock::DateBalanceRow &row : rows)
            for (const auto &[sklad, q] : row.warehouses)
                out[{row.idtovar, sklad}] = q;
        return out;
    };
    // Stored builds the balances from the foi rows and Lines from the movement lines; both must
    // agree on each test date.
    const auto stored = flat(stock::balancesOnDate(f.t.db(), date, {}, stock::BalanceSide::Stored));
    const auto lines = flat(stock::balancesOnDate(f.t.db(), date, {}, stock::BalanceSide::Lines));
    // Both sides must also agree on dates when nothing had been received yet.
    QCOMPARE(stored, lines);
    if (date == QDate(2026, 12, 31)) {
        // At year end A shows 10 − 3 − 2 = 5 without the undated sale, and B shows 4 + 2 − 1 = 5.
        QCOMPARE(lines.at({f.goods, A}), m("5"));
        QCOMPARE(lines.at({f.goods, B}), m("5"));
    }
}

void TstStock::checkAndRecomputeFromTheCommandLine()
{
    StockFixture f;
    const Id batch = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    f.addLine(batch, f.addOperation(3), stock::Transfer, "3", B, A);
    // Runs the command-line entry point against the fixture's database file, with one verb,
    // capturing standard output in out.
    const auto run = [&f](const char *verb, QString &out) {
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        return runCommandLine(
            {QStringLiteral("tevo-sklad"), QStringLiteral("--db"), f.t.path(), QString::fromLatin1(verb)}, o,
            e);
    };
    QString out;
    // Exit code 0 means the check found no differences.
    QCOMPARE(run("--check-stock", out), 0);
    QVERIFY2(out.contains(QStringLiteral("с расхождениями: 0")), qPrintable(out));

    // A hand-broken balance row.
    f.t.db().exec(QStringLiteral("update foi set oi=99 where idsklad=") + sqlId(B) +
                  QStringLiteral(" and idobrt=") + sqlId(batch));
    f.t.db().commit();
    out.clear();
    // After one foi row is broken by hand, the check exits with 1 and names the batch, warehouse
    // and both balances.
    QCOMPARE(run("--check-stock", out), 1);
    QVERIFY2(out.contains(QStringLiteral("Партия %1: foi склад 7: oi 99.00 ≠ 3.00").arg(sqlId(batch))),
             qPrintable(out));
    compareFoi(f.foi(batch, B), "0", "0", "0", "3", "0", "99"); // the check changed nothing

    out.clear();
    // The repair rewrites the rows from their lines and exits with 0.
    QCOMPARE(run("--recompute-stock", out), 0);
    QVERIFY2(out.contains(QStringLiteral("Партий пересчитано: 1 из 1")), qPrintable(out));
    // The batch total was never broken, so it reads 10.00 before and after; only B's foi row
    // changes.
    QVERIFY2(out.contains(QStringLiteral("Партия %1: остаток 10.00 -> 10.00").arg(sqlId(batch))),
             qPrintable(out));
    compareFoi(f.foi(batch, B), "0", "0", "0", "3", "0", "3");
    out.clear();
    QCOMPARE(run("--check-stock", out), 0);
    QVERIFY2(out.contains(QStringLiteral("с отрицательным остатком: 0")), qPrintable(out));

    // Sold beyond what warehouse B holds: the stored stock agrees with its
    // lines, so the check passes, warning of the place below zero.
    f.addLine(batch, f.addOperation(4), stock::Sale, "5", 0, B);
    out.clear();
    // A negative balance that matches its lines is only a warning, so the exit code stays 0.
    QCOMPARE(run("--check-stock", out), 0);
    QVERIFY2(out.contains(QStringLiteral("Предупреждение: партия %1, склад %2").arg(sqlId(batch), sqlId(B))),
             qPrintable(out));
    // B held 3 and sold 5, so it shows 3 − 5 = −2.
    QVERIFY2(out.contains(QStringLiteral("остаток -2")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("с расхождениями: 0, с отрицательным остатком: 1")),
             qPrintable(out));
}

// Balances per item are summed from the goods each foi row carries: the copy
// follows the batch's goods, and the check finds (and the repair mends) a
// row whose copy went wrong.
void TstStock::storedBalancesCarryTheirGoods()
{
    StockFixture f;
    const Id other = f.addItem(QStringLiteral("Шурупы"));
    const Id batch = f.addBatch(f.receipt, f.goods, "10", "5.00", A);
    f.addLine(batch, f.addOperation(3), stock::Transfer, "3", B, A);
    Db &db = f.t.db();
    // Reads the goods id stored in each warehouse row of the batch, A first then B.
    const auto goodsOfRows = [&f, batch] {
        QList<Id> goods;
        for (const Id sklad : {A, B})
            goods << toId(f.foi(batch, sklad).value("idtovar"));
        return goods;
    };
    QCOMPARE(goodsOfRows(), (QList<Id>{f.goods, f.goods}));

    // The batch is given other goods: its balances move with it.
    db.exec(QStringLiteral("update obrt set idtovar=") + sqlId(other) + QStringLiteral(" where id=") +
            sqlId(batch));
    db.commit();
    // Changing only obrt.idtovar is enough: both foi rows follow without any write to foi.
    QCOMPARE(goodsOfRows(), (QList<Id>{other, other}));
    const auto itemTotals = [&db] {
        std::map<Id, Money> totals;
        // Totals are keyed by the goods in the foi rows, so the old item drops out and "other"
        // carries the whole 10.
        for (const stock::DateBalanceRow &row : stock::balancesOnDate(db, QDate(2026, 12, 31)))
            totals[row.idtovar] = row.itogo;
        return totals;
    };
    QCOMPARE(itemTotals(), (std::map<Id, Money>{{other, m("10")}}));
    f.verifyInvariants(batch);

    // A copy written while the database's keeper was switched off.
    db.exec(QStringLiteral("alter trigger foi_idtovar inactive"));
    db.commit();
    // Only B's row gets the old goods, which leaves exactly one mismatch for the check to find.
    db.exec(QStringLiteral("update foi set idtovar=") + sqlId(f.goods) + QStringLiteral(" where idsklad=") +
            sqlId(B));
    db.exec(QStringLiteral("alter trigger foi_idtovar active"));
    db.commit();
    stock::StockCheck check = stock::checkStock(db);
    QCOMPARE(check.differences.size(), size_t(1));
    // The difference names the warehouse and gives the stored goods against the batch's goods.
    QCOMPARE(check.differences.front().what,
             QStringList{QStringLiteral("foi склад 7: idtovar %1 ≠ %2").arg(f.goods).arg(other)});
    // recomputeStock puts the batch's goods back on B's row, and a fresh check then finds nothing.
    stock::recomputeStock(db);
    QCOMPARE(goodsOfRows(), (QList<Id>{other, other}));
    QVERIFY(stock::checkStock(db).differences.empty());
}

// Creates a main function without a GUI application object and runs every slot of TstStock.
QTEST_GUILESS_MAIN(TstStock)
#include "tst_batch_stock.moc"
