/*
 * Tests the sale_lines functions against a SaleLinesFixture database built fresh for each test.
 * Batches are received, sales and returns opened, and lines written, issued, returned or deleted
 * through sale_lines. The committed rows of obrt2, obrt, oper, foi and config2 are then read back
 * through the fixture. Most cases check both the Outcome (result code, available quantity, first
 * line id) and what reached storage, because a refused step must leave no pending work and no new
 * row. Returns are written against a sold line id, so each return test first sells through
 * soldLine, and cleanup checks the stored balances before the fixture is dropped.
 */
#include "warehouse/sales/sale_lines.h"

#include "common/action.h"
#include "common/numtools.h"
#include "sale_lines_fixture.h"
#include "warehouse/stock/stock_reports.h"

#include <QTest>

#include <memory>

// The line steps of sales and returns: the automatic issue oldest first,
// returns up to what is left of a sold line, the operation's summa and paid
// state kept with every committed step, goods sold without a receipt, service
// lines, invoice numbers. After every test the stored stock matches the lines.
class TstSaleLines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void planIssue_data();
    void planIssue();
    void automaticIssue_data();
    void automaticIssue();
    void issueNeverTakesFromANegativePlace();
    void issueWithinOneWarehouse();
    void shortageMessage();
    void chosenBatchLine();
    void quantitiesOfZeroOrBelowAreRefused_data();
    void quantitiesOfZeroOrBelowAreRefused();
    void secondReturnInOneOperationIsRefused();
    void returnsInOtherOperationsUpToWhatIsLeft();
    void returnLineTakesTheOperationDate();
    void firstReturnLineBindsTheSale();
    void returnAskedWithWhatIsLeft();
    void returnGivenUpWritesNothing();
    void saleLineWithReturnsIsNotDeleted();
    void returnLineWhoseGoodsLeftAgainIsKept();
    void summaFollowsEveryLineStep();
    void paidState_data();
    void paidState();
    void paymentKindKeptWithoutPayments();
    void serviceLineOnItsPseudoBatch();
    void serviceWithoutPseudoBatch();
    void unreceivedGoods();
    void unreceivedGoodsGivenUp();
    void invoiceNumbersAreTakenAtOnce();
    void saveHeaderDatesTheLines();
    void linesAndTotals();

private:
    // f() and db() dereference m_f, so they are valid only between init and cleanup.
    SaleLinesFixture &f() { return *m_f; }
    Db &db() { return m_f->t.db(); }
    // Builds an oldest-first issue of the fixture goods at price 10 with VAT 20, so each unit adds
    // 12 to the summa. The warehouse defaults to W3, and -1 lets the issue search every warehouse.
    sale_lines::Issue issueOf(Id sale, const char *kolvo, Id warehouse = SaleLinesFixture::W3) const;
    // Writes a line on a chosen batch in W3 at price 10 with VAT 20 and returns its id, recording
    // a test failure when the step is refused.
    Id soldLine(Id sale, Id batch, const char *kolvo);

    // Recreated in init and released in cleanup, so no test sees another test's rows.
    std::unique_ptr<SaleLinesFixture> m_f;
};

namespace {

// Shorthand for the fixture's decimal parser, used for every quantity and price below.
Money m(const char *text)
{
    return SaleLinesFixture::m(text);
}

// Builds an in-memory place row for planIssue from a batch id and a balance oi in W3; no database
// row is involved.
stock::PlaceRow place(Id batch, const char *oi)
{
    stock::PlaceRow p;
    p.idobrt = batch;
    p.idsklad = SaleLinesFixture::W3;
    p.oi = m(oi);
    return p;
}

} // namespace

void TstSaleLines::init()
{
    m_f = std::make_unique<SaleLinesFixture>();
}

void TstSaleLines::cleanup()
{
    // Whatever the test did, the stored balances are those the lines give.
    QVERIFY(m_f->stockClean());
    m_f.reset();
}

sale_lines::Issue TstSaleLines::issueOf(Id sale, const char *kolvo, Id warehouse) const
{
    return {sale, m_f->goods, warehouse, m(kolvo), QDate(2026, 3, 1), m("10"), m("20")};
}

Id TstSaleLines::soldLine(Id sale, Id batch, const char *kolvo)
{
    const sale_lines::Outcome o = sale_lines::addBatchLine(
        db(), {sale, batch, SaleLinesFixture::W3, 0, m(kolvo), QDate(2026, 3, 1), m("10"), m("20")});
    if (!o.written())
        QTest::qFail("the sale line was refused", __FILE__, __LINE__);
    return o.firstLine();
}

void TstSaleLines::planIssue_data()
{
    // Each row gives the place balances in order, the quantity asked and the expected takes. An
    // empty takes list means the plan refuses the whole request rather than issuing part of it.
    QTest::addColumn<QStringList>("balances");
    QTest::addColumn<QString>("kolvo");
    QTest::addColumn<QStringList>("takes");

    QTest::newRow("7 of 5 and 4: the older first")
        << QStringList{"5", "4"} << "7" << QStringList{"5.00", "2.00"};
    QTest::newRow("exactly all") << QStringList{"5", "4"} << "9" << QStringList{"5.00", "4.00"};
    QTest::newRow("less than the first") << QStringList{"5", "4"} << "0.5" << QStringList{"0.50"};
    // 9.01 against 5 + 4 = 9 is short by one hundredth and yields no takes at all.
    QTest::newRow("more than there is") << QStringList{"5", "4"} << "9.01" << QStringList{};
    // With -3 then 5, asking 4 skips the negative place and takes 4 from the second. Asking 5 in
    // the next row still takes just 5, so the -3 neither adds to nor subtracts from what can be
    // issued.
    QTest::newRow("a negative place is passed") << QStringList{"-3", "5"} << "4" << QStringList{"4.00"};
    QTest::newRow("a negative place adds nothing") << QStringList{"-3", "5"} << "5" << QStringList{"5.00"};
    // For 2, -3, 5 and 6 asked, 2 comes from the first place, the -3 is skipped and 4 comes from
    // the third.
    QTest::newRow("a negative place between")
        << QStringList{"2", "-3", "5"} << "6" << QStringList{"2.00", "4.00"};
    QTest::newRow("nothing held") << QStringList{} << "1" << QStringList{};
}

void TstSaleLines::planIssue()
{
    QFETCH(QStringList, balances);
    QFETCH(QString, kolvo);
    QFETCH(QStringList, takes);
    std::vector<stock::PlaceRow> places;
    // Batch ids 100, 101, ... follow the order of the balances, which planIssue takes from first
    // to last.
    for (int i = 0; i < balances.size(); ++i)
        places.push_back(place(100 + i, balances.at(i).toLatin1().constData()));
    const std::vector<sale_lines::Take> plan = sale_lines::planIssue(places, *Money::parse(kolvo));
    QStringList got;
    for (const sale_lines::Take &t : plan) {
        // No take may be zero or negative, even where a negative place is passed over.
        QVERIFY(t.kolvo > Money());
        got << t.kolvo.toString();
    }
    QCOMPARE(got, takes);
}

void TstSaleLines::automaticIssue_data()
{
    QTest::addColumn<QString>("kolvo");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("olderLeft");
    QTest::addColumn<QString>("newerLeft");

    // 5 (older) + 4 (newer) = 9 held: asking 7 takes all 5 from the older batch and 2 from the
    // newer, leaving 0 and 2.
    QTest::newRow("7 of 5 and 4") << "7" << QStringList{"5.00", "2.00"} << "0.00"
                                  << "2.00";
    QTest::newRow("exactly the total") << "9" << QStringList{"5.00", "4.00"} << "0.00"
                                       << "0.00";
    QTest::newRow("from the older only") << "3" << QStringList{"3.00"} << "2.00"
                                         << "4.00";
    // 10 exceeds the 9 held, so nothing is written and both batches keep their stock.
    QTest::newRow("more than held") << "10" << QStringList{} << "5.00"
                                    << "4.00";
}

// The newer batch is created first, so only the dates of their lines make the
// other one older.
void TstSaleLines::automaticIssue()
{
    QFETCH(QString, kolvo);
    QFETCH(QStringList, lines);
    QFETCH(QString, olderLeft);
    QFETCH(QString, newerLeft);
    const Id newer = f().received("4", QDate(2026, 2, 10));
    const Id older = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale();

    // Each take becomes its own line, so the count of Outcome lines matches the count of written
    // quantities.
    const sale_lines::Outcome o =
        sale_lines::issueOldestFirst(db(), issueOf(sale, kolvo.toLatin1().constData()));

    QCOMPARE(o.written(), !lines.isEmpty());
    QStringList written;
    for (const Money q : f().lineQuantities(sale))
        written << q.toString();
    QCOMPARE(written, lines);
    QCOMPARE(int(o.lines.size()), lines.size());
    QCOMPARE(f().batchOi(older).toString(), olderLeft);
    QCOMPARE(f().batchOi(newer).toString(), newerLeft);
    // On a shortage, available reports the full 5 + 4 held, not the missing amount.
    if (lines.isEmpty()) {
        QCOMPARE(o.result, sale_lines::Result::Shortage);
        QCOMPARE(o.available, m("9"));
    }
}

// Goods sold before their receipt leave a negative place in the oldest batch:
// it is neither counted nor taken from, and no line of 0 or below is written.
void TstSaleLines::issueNeverTakesFromANegativePlace()
{
    // This batch is received with 0 and then sold 3, so its place stands at -3.
    const Id old = f().received("0", QDate(2026, 1, 5));
    const Id earlier = f().newSale(QDate(2026, 1, 6));
    f().addLine(old, earlier, stock::Sale, QStringLiteral("3"), 0, SaleLinesFixture::W3, QDate(2026, 1, 6));
    const Id fresh = f().received("5", QDate(2026, 2, 1));
    const Id sale = f().newSale();

    // Asking 6 is refused with available 5: the -3 is not subtracted from the fresh batch's 5.
    sale_lines::Outcome o = sale_lines::issueOldestFirst(db(), issueOf(sale, "6"));
    QCOMPARE(o.result, sale_lines::Result::Shortage);
    QCOMPARE(o.available, m("5"));

    o = sale_lines::issueOldestFirst(db(), issueOf(sale, "4"));
    QVERIFY(o.written());
    QCOMPARE(f().lineQuantities(sale), QVector<Money>{m("4")});
    // The single line of 4 names the fresh batch, while the old place stays at -3.
    QCOMPARE(f().committed(QStringLiteral("select idobrt from obrt2 where id=") + sqlId(o.firstLine()))
                 .value(0)
                 .toDouble(),
             fresh);
    QCOMPARE(f().batchOi(old), m("-3"));
}

void TstSaleLines::issueWithinOneWarehouse()
{
    const Id elsewhere = f().received("10", QDate(2026, 1, 1), SaleLinesFixture::W7);
    const Id here = f().received("2", QDate(2026, 2, 1));
    const Id sale = f().newSale();

    // Limited to W3, only the 2 held there count, so asking 3 is a shortage.
    QCOMPARE(sale_lines::issueOldestFirst(db(), issueOf(sale, "3")).available, m("2"));
    // Here -1 lifts the warehouse limit.
    QVERIFY(sale_lines::issueOldestFirst(db(), issueOf(sale, "3", -1)).written());
    // Any warehouse: the older batch, in warehouse 7.
    QCOMPARE(f().batchOi(elsewhere), m("7"));
    QCOMPARE(f().batchOi(here), m("2"));
    // The line's idsklad2 records the warehouse the goods came from, W7, and not the one first
    // asked.
    QCOMPARE(f().committed(QStringLiteral("select idsklad2 from obrt2 where idoper=") + sqlId(sale))
                 .value(0)
                 .toDouble(),
             SaleLinesFixture::W7);
}

void TstSaleLines::shortageMessage()
{
    f().received("5", QDate(2026, 1, 10));
    f().received("4", QDate(2026, 2, 10));
    const Id sale = f().newSale();
    const sale_lines::Outcome o = sale_lines::issueOldestFirst(db(), issueOf(sale, "12"));
    // The message carries the warehouse text passed in and the available 9 formatted by
    // thousandsText. Nothing is written for the 12 asked.
    QCOMPARE(sale_lines::message(o, QStringLiteral("Склад 3")),
             QStringList{QStringLiteral("Количество для продажи превышает остатки на складе Склад 3 = ") +
                         thousandsText(9)});
    QVERIFY(f().lineQuantities(sale).isEmpty());
}

void TstSaleLines::chosenBatchLine()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale(QDate(2026, 3, 2));
    // Fields in order: sale, batch, warehouse, a 0, quantity, date, price and VAT, the same order
    // soldLine uses.
    sale_lines::BatchLine line{sale,    batch,  SaleLinesFixture::W3, 0, m("6"), QDate(2026, 3, 2),
                               m("10"), m("20")};

    // Asking 6 from a batch of 5 is refused with available 5.
    sale_lines::Outcome o = sale_lines::addBatchLine(db(), line);
    QCOMPARE(o.result, sale_lines::Result::Shortage);
    QCOMPARE(o.available, m("5"));

    line.kolvo = m("2.5");
    o = sale_lines::addBatchLine(db(), line);
    QVERIFY(o.written());
    const QSqlRecord r =
        f().committed(QStringLiteral("select kolvo, dat, cenap, ndsp, ttype, idsklad, idsklad2 from "
                                     "obrt2 where id=") +
                      sqlId(o.firstLine()));
    QCOMPARE(Money::fromVariant(r.value(0)), m("2.5"));
    QCOMPARE(r.value(1).toDate(), QDate(2026, 3, 2));
    QCOMPARE(Money::fromVariant(r.value(2)), m("10"));
    // A sale line is stored with ttype 4, idsklad 0 and its warehouse in idsklad2. The batch keeps
    // 5 - 2.5 = 2.5.
    QCOMPARE(r.value(4).toInt(), 4);
    QCOMPARE(r.value(5).toDouble(), 0.0);
    QCOMPARE(r.value(6).toDouble(), SaleLinesFixture::W3);
    QCOMPARE(f().batchOi(batch), m("2.5"));
}

void TstSaleLines::quantitiesOfZeroOrBelowAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("kolvo");
    // Eight rows: each of the four entry points with 0 and with -1.
    for (const char *kind : {"hand", "issue", "return", "unreceived"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 0").arg(QLatin1String(kind)))) << kind << "0";
        QTest::newRow(qPrintable(QStringLiteral("%1 -1").arg(QLatin1String(kind)))) << kind << "-1";
    }
}

void TstSaleLines::quantitiesOfZeroOrBelowAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, kolvo);
    const Money q = *Money::parse(kolvo);
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale();
    const Id sold = soldLine(sale, batch, "2");
    const Id ret = f().newReturn();
    // Rows in obrt2 are counted before the attempt and after the setup sale of 2 has been written.
    const int before = f().committedCount(QStringLiteral("select id from obrt2"));

    sale_lines::Result result = sale_lines::Result::Written;
    // The four kinds call, in order, the chosen-batch line, the oldest-first issue over any
    // warehouse, a return against the sold line and the unreceived-goods step. addUnreceived
    // returns only an optional, so an empty one is read as NotPositive.
    if (kind == QLatin1String("hand"))
        result = sale_lines::addBatchLine(
                     db(), {sale, batch, SaleLinesFixture::W3, 0, q, QDate(2026, 3, 1), {}, {}})
                     .result;
    else if (kind == QLatin1String("issue"))
        result =
            sale_lines::issueOldestFirst(db(), {sale, f().goods, -1, q, QDate(2026, 3, 1), {}, {}}).result;
    else if (kind == QLatin1String("return"))
        result = sale_lines::writeReturnLine(db(), ret, sold, q).result;
    else
        result = sale_lines::addUnreceived(
                     db(),
                     {sale, f().goods, q, SaleLinesFixture::W3, QDate(2026, 3, 1), QDate(2026, 3, 1), {}, {}})
                         .has_value()
                     ? sale_lines::Result::Written
                     : sale_lines::Result::NotPositive;
    QCOMPARE(result, sale_lines::Result::NotPositive);
    // A refused quantity must leave no open work and no new obrt2 row.
    QVERIFY(!db().hasPendingWork());
    QCOMPARE(f().committedCount(QStringLiteral("select id from obrt2")), before);
}

void TstSaleLines::secondReturnInOneOperationIsRefused()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sold = soldLine(f().newSale(), batch, "5");
    const Id ret = f().newReturn();

    // The first return of 1 is written. A second line for the same sold line in the same return
    // operation is refused, whatever its quantity.
    QVERIFY(sale_lines::writeReturnLine(db(), ret, sold, m("1")).written());
    const sale_lines::Outcome again = sale_lines::writeReturnLine(db(), ret, sold, m("1"));
    QCOMPARE(again.result, sale_lines::Result::AlreadyInOperation);
    QCOMPARE(sale_lines::message(again),
             QStringList{QStringLiteral("Возврат данного товара уже есть в данной операции")});
    // Only the first -1 line exists, and the batch holds 5 - 5 + 1 = 1.
    QCOMPARE(f().lineQuantities(ret), QVector<Money>{m("-1")});
    QCOMPARE(f().batchOi(batch), m("1"));
}

// The old maximum was the sold quantity in every return, so three returns
// could bring back 9 of 5 sold.
void TstSaleLines::returnsInOtherOperationsUpToWhatIsLeft()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sold = soldLine(f().newSale(), batch, "5");
    const Id first = f().newReturn();
    const Id second = f().newReturn();
    const Id third = f().newReturn();

    // After 3 of the 5 come back in the first return, returnSource for another operation reports 2
    // left.
    QVERIFY(sale_lines::writeReturnLine(db(), first, sold, m("3")).written());
    QCOMPARE(sale_lines::returnSource(db(), second, sold).left, m("2"));
    // Asking 3 against the 2 left is refused with available 2.
    const sale_lines::Outcome tooMuch = sale_lines::writeReturnLine(db(), second, sold, m("3"));
    QCOMPARE(tooMuch.result, sale_lines::Result::MoreThanLeft);
    QCOMPARE(tooMuch.available, m("2"));
    QVERIFY(sale_lines::writeReturnLine(db(), second, sold, m("2")).written());
    // After 3 + 2 = 5 nothing is left. The third operation is refused as FullyReturned both by
    // returnSource and by the write, even for 0.01.
    QCOMPARE(sale_lines::returnSource(db(), third, sold).refusal, sale_lines::Result::FullyReturned);
    QCOMPARE(sale_lines::writeReturnLine(db(), third, sold, m("0.01")).result,
             sale_lines::Result::FullyReturned);
    // The batch is back to 5 - 5 + 3 + 2 = 5, and the prod total in foi for this batch in
    // warehouse 3 nets to 0.
    QCOMPARE(f().batchOi(batch), m("5"));
    QCOMPARE(
        f().committedMoney(QStringLiteral("select prod from foi where idsklad=3 and idobrt=") + sqlId(batch)),
        m("0"));
}

// Undated return lines vanished from every report by period.
void TstSaleLines::returnLineTakesTheOperationDate()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sold = soldLine(f().newSale(), batch, "5");
    const Id ret = f().newReturn(QDate(2026, 4, 7));
    const sale_lines::Outcome o = sale_lines::writeReturnLine(db(), ret, sold, m("2"));
    QVERIFY(o.written());
    const QSqlRecord r =
        f().committed(QStringLiteral("select dat, kolvo, idprodaj, idsklad2, cenap, ndsp from obrt2 "
                                     "where id=") +
                      sqlId(o.firstLine()));
    // The return line takes the return operation's date, not the sale's, has a quantity of -2 and
    // an idprodaj pointing at the sold line. It copies the sold line's warehouse, price 10 and VAT
    // 20.
    QCOMPARE(r.value(0).toDate(), QDate(2026, 4, 7));
    QCOMPARE(Money::fromVariant(r.value(1)), m("-2"));
    QCOMPARE(r.value(2).toDouble(), sold);
    QCOMPARE(r.value(3).toDouble(), SaleLinesFixture::W3);
    QCOMPARE(Money::fromVariant(r.value(4)), m("10"));
    QCOMPARE(Money::fromVariant(r.value(5)), m("20"));
}

void TstSaleLines::firstReturnLineBindsTheSale()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale();
    const Id sold = soldLine(sale, batch, "5");
    const Id ret = f().newReturn();
    QVERIFY(sale_lines::writeReturnLine(db(), ret, sold, m("1")).written());
    // The return operation's own row gets idprodaj set to the sale and idpost set to the buyer
    // once its first line is written.
    const QSqlRecord r = f().committedRow(QStringLiteral("oper"), ret);
    QCOMPARE(toId(r.value(QStringLiteral("idprodaj"))), sale);
    QCOMPARE(toId(r.value(QStringLiteral("idpost"))), SaleLinesFixture::Buyer);
    // −(1 × 10.00 + 20 %)
    QCOMPARE(Money::fromVariant(r.value(QStringLiteral("summa"))), m("-12"));
}

void TstSaleLines::returnAskedWithWhatIsLeft()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sold = soldLine(f().newSale(), batch, "5");
    QVERIFY(sale_lines::writeReturnLine(db(), f().newReturn(), sold, m("2")).written());
    const Id ret = f().newReturn();

    sale_lines::QuantityRequest asked;
    // The callback records the request it is shown and answers 3.
    const auto ask = [&asked](const sale_lines::QuantityRequest &r) -> std::optional<Money> {
        asked = r;
        return m("3");
    };
    // With 2 of the 5 already returned in another operation, the request's maximum is the 3 left,
    // and no message reaches the desktop.
    const std::optional<Id> line = sale_lines::addReturnLine(db(), f().desktop, ask, ret, sold);
    QVERIFY(line);
    QCOMPARE(asked.caption, QStringLiteral("Введите количество для возврата"));
    QCOMPARE(asked.maximum, std::optional<Money>(m("3")));
    QVERIFY(f().desktop.messages().isEmpty());

    // Nothing is left now: refused before any question.
    QVERIFY(!sale_lines::addReturnLine(db(), f().desktop, ask, f().newReturn(), sold));
    // The refusal reaches the user as the desktop's last message.
    QCOMPARE(f().desktop.lastText(), QStringLiteral("Данный товар по этой продаже уже возвращен полностью"));
}

// The journal's return start: a quantity given up leaves nothing; a quantity
// given leaves the line for the journal's step to commit.
void TstSaleLines::returnGivenUpWritesNothing()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sold = soldLine(f().newSale(), batch, "5");
    const Id ret = f().newReturn();
    // The callback answers with an empty optional, as when the quantity question is given up.
    const auto adder = sale_lines::returnLineAdder(
        db(), f().desktop, [](const sale_lines::QuantityRequest &) { return std::optional<Money>(); });
    // A given-up quantity returns false and leaves no open work.
    QVERIFY(!adder(ret, sold));
    QVERIFY(!db().hasPendingWork());
    QVERIFY(f().lineQuantities(ret).isEmpty());

    const auto giving = sale_lines::returnLineAdder(
        db(), f().desktop, [](const sale_lines::QuantityRequest &) { return std::optional<Money>(m("5")); });
    // The adder returns true without committing.
    QVERIFY(giving(ret, sold));
    // Written inside the journal's step, which commits it with the header.
    QVERIFY(db().hasPendingWork());
    QVERIFY(f().lineQuantities(ret).isEmpty());
    db().commit();
    QCOMPARE(f().lineQuantities(ret), QVector<Money>{m("-5")});
}

void TstSaleLines::saleLineWithReturnsIsNotDeleted()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale();
    const Id sold = soldLine(sale, batch, "5");
    const Id ret = f().newReturn();
    const Id back = sale_lines::writeReturnLine(db(), ret, sold, m("2")).firstLine();

    // A sold line with a return against it is refused with HasReturns and a non-empty message, and
    // it stays at 5.
    const sale_lines::Outcome refused = sale_lines::deleteLine(db(), sold);
    QCOMPARE(refused.result, sale_lines::Result::HasReturns);
    QVERIFY(!sale_lines::message(refused).isEmpty());
    QCOMPARE(f().lineQuantities(sale), QVector<Money>{m("5")});

    // Deleting the return line first is allowed and brings the return's summa to 0. After that the
    // sold line can go, and the batch is back to its full 5.
    QVERIFY(sale_lines::deleteLine(db(), back).written());
    QCOMPARE(f().committedMoney(QStringLiteral("select summa from oper where id=") + sqlId(ret)), m("0"));
    QVERIFY(sale_lines::deleteLine(db(), sold).written());
    QCOMPARE(f().batchOi(batch), m("5"));
    // A second delete of the same id finds no line.
    QCOMPARE(sale_lines::deleteLine(db(), sold).result, sale_lines::Result::LineMissing);
}

// Taking back a return whose goods were sold again would leave the place
// below nothing, as an issue beyond the balance would.
void TstSaleLines::returnLineWhoseGoodsLeftAgainIsKept()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale();
    const Id sold = soldLine(sale, batch, "5");
    // Stock path: 5 received, 5 sold leaves 0, 2 returned gives 2, and 1.5 sold again leaves 0.5.
    const Id back = sale_lines::writeReturnLine(db(), f().newReturn(), sold, m("2")).firstLine();
    const Id again = sale_lines::issueOldestFirst(db(), issueOf(sale, "1.5")).firstLine();
    QVERIFY(again != 0);

    // Deleting the return would take 2 from 0.5 and leave -1.5. It is refused with ReturnIssued
    // and available 0.5, and the batch is untouched.
    const sale_lines::Outcome refused = sale_lines::deleteLine(db(), back);
    QCOMPARE(refused.result, sale_lines::Result::ReturnIssued);
    QCOMPARE(refused.available, m("0.5"));
    QCOMPARE(f().batchOi(batch), m("0.5"));

    // Once the second sale is deleted the place is 2 again, so the return can go and the batch
    // ends at 0.
    QVERIFY(sale_lines::deleteLine(db(), again).written());
    QVERIFY(sale_lines::deleteLine(db(), back).written());
    QCOMPARE(f().batchOi(batch), m("0"));
}

// The stored summa went stale when lines changed and the editor was left
// with "Отмена": each committed step now rewrites it.
void TstSaleLines::summaFollowsEveryLineStep()
{
    const Id batch = f().received("10", QDate(2026, 1, 10));
    const Id sale = f().newSale();
    // Reads the committed summa, so each check sees only what a step has committed.
    const auto summa = [&] {
        return f().committedMoney(QStringLiteral("select summa from oper where id=") + sqlId(sale));
    };

    const Id first = soldLine(sale, batch, "3"); // 30.00 + 6.00
    QCOMPARE(summa(), m("36"));
    QVERIFY(sale_lines::issueOldestFirst(db(), issueOf(sale, "1.5")).written()); // 15.00 + 3.00
    QCOMPARE(summa(), m("54"));
    // The service line adds 500 + 20 % = 600.
    QVERIFY(
        sale_lines::addServiceLine(db(), sale, f().service, QDate(2026, 3, 1), m("500"), m("20")).written());
    QCOMPARE(summa(), m("654"));
    // Deleting the first line takes its 36 off: 654 - 36 = 618.
    QVERIFY(sale_lines::deleteLine(db(), first).written());
    QCOMPARE(summa(), m("618"));
}

void TstSaleLines::paidState_data()
{
    QTest::addColumn<bool>("isReturn");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<bool>("paid");

    // The operation is paid when the payment reaches its absolute summa. 100.00 and 100.01 pay
    // 100.00 and 99.99 does not, for a sale and a return alike.
    QTest::newRow("sale 100.00 paid 100.00") << false << "100" << true;
    QTest::newRow("sale 100.00 paid 100.01") << false << "100.01" << true;
    QTest::newRow("sale 100.00 paid 99.99") << false << "99.99" << false;
    QTest::newRow("return -100.00 paid 100.00") << true << "100" << true;
    QTest::newRow("return -100.00 paid 99.99") << true << "99.99" << false;
}

// One line of 1 × 83.33 + 20 % = 100.00; a return of it is −100.00, judged
// by its absolute value.
void TstSaleLines::paidState()
{
    QFETCH(bool, isReturn);
    QFETCH(QString, payment);
    QFETCH(bool, paid);
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale();
    const sale_lines::BatchLine line{sale,       batch,  SaleLinesFixture::W3, 0, m("1"), QDate(2026, 3, 1),
                                     m("83.33"), m("20")};
    const Id sold = sale_lines::addBatchLine(db(), line).firstLine();
    // A return gets its own operation. The payment goes to whichever operation is checked, as
    // Expense for a return and Income for a sale.
    const Id oper = isReturn ? f().newReturn() : sale;
    payments::Payment p;
    p.dat = QDate(2026, 3, 1);
    p.summa = *Money::parse(payment);
    p.ttype = isReturn ? payments::Expense : payments::Income;
    p.idoper = oper;
    p.idpost = SaleLinesFixture::Buyer;
    // The oplata value is a marker that the checks below expect on a paid operation.
    p.oplata = 1947;
    payments::insert(db(), p);
    // The payment is committed before the line step, so the step's paid check sees it.
    db().commit();

    // For a return, writing its line recomputes summa and paid state. For the sale, refresh does
    // the same without changing any line.
    if (isReturn)
        QVERIFY(sale_lines::writeReturnLine(db(), oper, sold, m("1")).written());
    else
        sale_lines::refresh(db(), oper);
    const QSqlRecord r = f().committedRow(QStringLiteral("oper"), oper);
    QCOMPARE(Money::fromVariant(r.value(QStringLiteral("summa"))), isReturn ? m("-100") : m("100"));
    // Unpaid leaves oplaceno and oplata at 0; paid sets oplaceno to 1 and oplata to the payment's
    // value.
    QCOMPARE(r.value(QStringLiteral("oplaceno")).toInt(), paid ? 1 : 0);
    QCOMPARE(toId(r.value(QStringLiteral("oplata"))), paid ? Id(1947) : Id(0));
}

void TstSaleLines::paymentKindKeptWithoutPayments()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale();
    // The sale is marked paid by hand, with no payment rows behind it.
    db().exec(QStringLiteral("update oper set oplaceno=1 where id=") + sqlId(sale));
    db().commit();
    // The line step recomputes the paid state, so oplaceno drops to 0, while oplata is not cleared
    // to 0 the way paidState's unpaid rows are.
    soldLine(sale, batch, "1");
    const QSqlRecord r = f().committedRow(QStringLiteral("oper"), sale);
    QCOMPARE(toId(r.value(QStringLiteral("oplata"))), Id(1946));
    QCOMPARE(r.value(QStringLiteral("oplaceno")).toInt(), 0);
}

void TstSaleLines::serviceLineOnItsPseudoBatch()
{
    const Id sale = f().newSale();
    const sale_lines::Outcome o =
        sale_lines::addServiceLine(db(), sale, f().service, QDate(2026, 3, 1), m("500"), m("20"));
    QVERIFY(o.written());
    // Columns 2 to 5 are idsklad, idmol, idsklad2 and idmol2, all 0 for a service. The quantity is
    // 1, and the price 500 goes in cenap.
    const QSqlRecord r = f().committed(
        QStringLiteral("select idobrt, kolvo, idsklad, idmol, idsklad2, idmol2, cenap from obrt2 where id=") +
        sqlId(o.firstLine()));
    QCOMPARE(r.value(0).toDouble(), f().pseudoBatch);
    QCOMPARE(Money::fromVariant(r.value(1)), m("1"));
    for (int c = 2; c <= 5; ++c)
        QCOMPARE(r.value(c).toDouble(), 0.0);
    QCOMPARE(Money::fromVariant(r.value(6)), m("500"));
    // Each service line draws 1 from the pseudo batch, so it stands at -1 after one line.
    QCOMPARE(f().batchOi(f().pseudoBatch), m("-1"));
    // Services name no warehouse for the operation.
    QCOMPARE(stock::FGetIdSklad2(db(), 2, sale), 0.0);
}

void TstSaleLines::serviceWithoutPseudoBatch()
{
    // With the pseudo batch row deleted and committed, a service line has no batch to go on.
    db().exec(QStringLiteral("delete from obrt where id=") + sqlId(f().pseudoBatch));
    db().commit();
    const Id sale = f().newSale();
    const sale_lines::Outcome o =
        sale_lines::addServiceLine(db(), sale, f().service, QDate(2026, 3, 1), m("500"), m("20"));
    QCOMPARE(o.result, sale_lines::Result::NoPseudoBatch);
    QVERIFY(f().lineQuantities(sale).isEmpty());
}

void TstSaleLines::unreceivedGoods()
{
    const Id sale = f().newSale(QDate(2026, 3, 3));
    // The receipt is dated later than the line, so each date can be checked on its own.
    const std::optional<sale_lines::UnreceivedRows> rows =
        sale_lines::addUnreceived(db(), {sale, f().goods, m("4"), SaleLinesFixture::W7, QDate(2026, 3, 9),
                                         QDate(2026, 3, 3), m("10"), m("20")});
    QVERIFY(rows);
    // Pending for the line card until it is kept.
    QCOMPARE(f().committedCount(QStringLiteral("select id from oper where id=") + sqlId(rows->receiptId)), 0);
    // recompute runs for the new batch and the sale, and the rows below are then read as
    // committed.
    sale_lines::recompute(db(), rows->batchId, sale);

    const QSqlRecord receipt = f().committedRow(QStringLiteral("oper"), rows->receiptId);
    // The receipt is an operation of ttype 1 with oprix 0 in W7, carrying the receipt date.
    QCOMPARE(receipt.value(QStringLiteral("ttype")).toInt(), 1);
    QCOMPARE(receipt.value(QStringLiteral("oprix")).toInt(), 0);
    QCOMPARE(toId(receipt.value(QStringLiteral("idsklad"))), SaleLinesFixture::W7);
    QCOMPARE(receipt.value(QStringLiteral("dat")).toDate(), QDate(2026, 3, 9));
    const QSqlRecord batch = f().committedRow(QStringLiteral("obrt"), rows->batchId);
    // Its batch of 4 belongs to the receipt and stands at oi -4, with exactly one line drawing on
    // it.
    QCOMPARE(toId(batch.value(QStringLiteral("idoper"))), rows->receiptId);
    QCOMPARE(Money::fromVariant(batch.value(QStringLiteral("kolvo"))), m("4"));
    QCOMPARE(Money::fromVariant(batch.value(QStringLiteral("oi"))), m("-4"));
    QCOMPARE(Money::fromVariant(batch.value(QStringLiteral("stnds"))), m("20"));
    QCOMPARE(f().committedCount(QStringLiteral("select id from obrt2 where idobrt=") + sqlId(rows->batchId)),
             1);
    const QSqlRecord line = f().committedRow(QStringLiteral("obrt2"), rows->lineId);
    // The line is in W7 with the line date, and the sale's summa is 4 × 10 + 20 % = 48.
    QCOMPARE(toId(line.value(QStringLiteral("idsklad2"))), SaleLinesFixture::W7);
    QCOMPARE(line.value(QStringLiteral("dat")).toDate(), QDate(2026, 3, 3));
    QCOMPARE(f().committedMoney(QStringLiteral("select summa from oper where id=") + sqlId(sale)), m("48"));
}

void TstSaleLines::unreceivedGoodsGivenUp()
{
    const Id sale = f().newSale();
    {
        // CardScope wraps the step, and cancel gives up everything addUnreceived wrote, so the
        // later commit has nothing to store.
        CardScope card(db());
        QVERIFY(sale_lines::addUnreceived(db(), {sale, f().goods, m("4"), SaleLinesFixture::W3,
                                                 QDate(2026, 3, 9), QDate(2026, 3, 1), m("10"), m("20")}));
        card.cancel();
    }
    db().commit();
    // No receipt operation, no batch of the goods and no line remain.
    QCOMPARE(f().committedCount(QStringLiteral("select id from oper where ttype=1")), 0);
    QCOMPARE(f().committedCount(QStringLiteral("select id from obrt where idtovar=") + sqlId(f().goods)), 0);
    QCOMPARE(f().committedCount(QStringLiteral("select id from obrt2")), 0);
}

// The counters were read and raised without a lock or a commit: two desks, or
// an editor left with "Отмена", gave the same number twice.
void TstSaleLines::invoiceNumbersAreTakenAtOnce()
{
    // Each call returns the next number of its own counter and stores it at once.
    QCOMPARE(sale_lines::takeNumber(db(), sale_lines::Counter::PaymentInvoice), qint64(1));
    QCOMPARE(sale_lines::takeNumber(db(), sale_lines::Counter::PaymentInvoice), qint64(2));
    QCOMPARE(sale_lines::takeNumber(db(), sale_lines::Counter::VatInvoice), qint64(1));
    // The rollback does not undo numbers already taken. config2 holds 3 for payment invoices and 2
    // for VAT invoices, the next numbers to give.
    db().rollback();
    QCOMPARE(f().committed(QStringLiteral("select numscet, numscf from config2")).value(0).toInt(), 3);
    QCOMPARE(f().committed(QStringLiteral("select numscet, numscf from config2")).value(1).toInt(), 2);

    // A second connection shares the counter: it gets 3, and the first connection then gets 4.
    auto other = f().t.openSecond();
    QCOMPARE(sale_lines::takeNumber(*other, sale_lines::Counter::PaymentInvoice), qint64(3));
    QCOMPARE(sale_lines::takeNumber(db(), sale_lines::Counter::PaymentInvoice), qint64(4));
}

void TstSaleLines::saveHeaderDatesTheLines()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale();
    soldLine(sale, batch, "2");
    sale_lines::Header h = sale_lines::readHeader(db(), sale);
    QCOMPARE(h.namep, QStringLiteral("ООО Ромашка"));
    QCOMPARE(h.namek, QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"));
    // The header's date, note, warehouse and invoice fields are changed together.
    h.dat = QDate(2026, 5, 20);
    h.note = QStringLiteral("  за наличные ");
    h.idsklad2 = SaleLinesFixture::W7;
    h.psc = true;
    h.nsc = QStringLiteral("17");
    h.dsc = QDate(2026, 5, 21);
    // saveHeader writes but does not commit; the commit below stores the changes.
    sale_lines::saveHeader(db(), h);
    db().commit();

    const QSqlRecord r = f().committedRow(QStringLiteral("oper"), sale);
    QCOMPARE(r.value(QStringLiteral("dat")).toDate(), QDate(2026, 5, 20));
    // The note is stored trimmed and in upper case.
    QCOMPARE(r.value(QStringLiteral("note2")).toString(), QStringLiteral("ЗА НАЛИЧНЫЕ"));
    QCOMPARE(toId(r.value(QStringLiteral("idsklad2"))), SaleLinesFixture::W7);
    QCOMPARE(r.value(QStringLiteral("psc")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("nsc")).toString(), QStringLiteral("17"));
    // The summa stays 2 × 10 + 20 % = 24, and the sale's line takes the new header date.
    QCOMPARE(Money::fromVariant(r.value(QStringLiteral("summa"))), m("24"));
    QCOMPARE(
        f().committed(QStringLiteral("select dat from obrt2 where idoper=") + sqlId(sale)).value(0).toDate(),
        QDate(2026, 5, 20));
}

void TstSaleLines::linesAndTotals()
{
    const Id batch = f().received("5", QDate(2026, 1, 10));
    const Id sale = f().newSale();
    soldLine(sale, batch, "3");
    sale_lines::addServiceLine(db(), sale, f().service, QDate(2026, 3, 1), m("33.33"), m("18"));
    // One goods line and one service line, in that order.
    const std::vector<sale_lines::Line> lines = sale_lines::readLines(db(), sale);
    QCOMPARE(int(lines.size()), 2);
    QCOMPARE(lines[0].namet, QStringLiteral("Гвозди 100 мм"));
    QCOMPARE(lines[0].names2, QStringLiteral("Склад 3"));
    QCOMPARE(lines[0].cena, m("6"));
    QVERIFY(!lines[0].service);
    QVERIFY(lines[1].service);
    const LineAmounts t = sale_lines::totals(lines);
    // 30.00 + 6.00; 33.33 + round2(18 × 33.33 / 100) = 6.00
    QCOMPARE(t.net, m("63.33"));
    QCOMPARE(t.vat, m("12"));
    QCOMPARE(t.total, m("75.33"));
    // linesElsewhere is false for W3, where the goods line was sold from, and true for W7. The
    // service line is among the lines in both calls.
    QVERIFY(!sale_lines::linesElsewhere(lines, SaleLinesFixture::W3));
    QVERIFY(sale_lines::linesElsewhere(lines, SaleLinesFixture::W7));
}

QTEST_GUILESS_MAIN(TstSaleLines)
#include "tst_sale_lines.moc"
