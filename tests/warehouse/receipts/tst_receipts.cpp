/*
 * Tests the receipts module in two ways: data-driven checks of its pure calculations (totals,
 * proposed quantity, amount input, date limits, place summaries, movement texts), and database
 * scenarios built on ReceiptFixture. Before each test, init builds a fresh fixture with two
 * warehouses, two people, a supplier, one item and one receipt operation. After each test, cleanup
 * checks the stored stock on a second connection and then drops the fixture. The scenarios change
 * batches through changeBatchLines, deleteMovementLine, deleteBatch, saveHeader and payments. They
 * then read the committed oper and obrt rows to see that the header's sum, received flag and paid
 * state follow the lines.
 */
#include "warehouse/receipts/receipts.h"

#include "fixture.h"
#include "warehouse/journal/operations.h"
#include "warehouse/payments/payments.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_check.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

// Registers Batch with the meta-type system so that QList<receipts::Batch> can serve as a QTest
// data column in totals_data.
Q_DECLARE_METATYPE(receipts::Batch)

// The rules of receipts: totals and received state, the proposed quantity,
// the summary of a batch's places, the texts of movement lines, and the
// receipt header kept in step with every committed change of its lines.
class TstReceipts : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init before and cleanup after every test function. Each *_data slot fills the
    // rows that its namesake then runs once per row.
    void init();
    void cleanup();
    void totals_data();
    void totals();
    void proposedQuantity_data();
    void proposedQuantity();
    void amountInput_data();
    void amountInput();
    void dates_data();
    void dates();
    void summaryOfReceiptAndTransfer();
    void summarySaleAndWriteOff();
    void movementTexts();
    void linesFromTheDatabase();
    void headerFollowsCommittedLineChanges();
    void emptyReceiptIsNotReceived();
    void batchWithLinesIsNotDeleted();
    void savedBatchTakesItsFirstReceiptPlace();
    void saveHeader();
    void paidStateFollowsTheBatches();
};

namespace {

// Ids that the fixture inserts for two warehouses (A, B) and two people (P, Q). The expected texts
// below are keyed on them. In movement(), id 0 stands for an empty side.
constexpr Id A = 3;
constexpr Id B = 7;
constexpr Id P = 101;
constexpr Id Q = 102;
constexpr Id Supplier = 501;
// The date of the receipt operation and of every line that batch() adds.
const QDate kDate(2026, 1, 15);

// Every text passed here must parse, because the parse result is dereferenced without a check.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

struct ReceiptFixture : AppFixture
{
    // The reference rows are committed in one step, and the receipt operation is then added on
    // kDate. Its id is kept in receipt for every scenario.
    ReceiptFixture()
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        addKart(P, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Q, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        addPost(Supplier, QStringLiteral("ООО Ромашка"));
        goods = addItem(QStringLiteral("Гвозди"), 0, 12, 20, QStringLiteral("Г-1"));
        t.db().commit();
        receipt = addOperation(1, 0, kDate);
    }

    // A batch of the receipt stating kolvo, received by the given receipt lines into A by P.
    Id batch(const QString &kolvo, const QStringList &received, const QString &cena = QStringLiteral("5"),
             const QString &stnds = QStringLiteral("20"))
    {
        // The batch row is added first and its kolvo is then set by a direct update and committed.
        // The stated quantity is therefore stored before any receipt line exists. For example,
        // batch("10", {"6", "4"}) gives a stated 10 received by two lines into A by P.
        const Id id = addBatch(receipt, goods, QStringLiteral("0"), cena, A, 0, stnds);
        t.db().exec(QStringLiteral("update obrt set kolvo=") + sqlNum(*Money::parse(kolvo)) +
                    QStringLiteral(" where id=") + sqlId(id));
        t.db().commit();
        for (const QString &line : received)
            addLine(id, receipt, stock::Receipt, line, A, 0, kDate, P, 0);
        return id;
    }

    // Reads the oper row through committedRow, so that assertions check the receipt header as
    // stored rather than pending changes.
    QSqlRecord header() const { return committedRow(QStringLiteral("oper"), receipt); }

    Id goods = 0;
    Id receipt = 0;
};

// One fixture per test function, since QTest slots take no arguments. It is replaced in init and
// released in cleanup.
std::unique_ptr<ReceiptFixture> f;

// Builds a batch line in memory with its received quantity given directly, without any database
// rows.
receipts::Batch line(const char *kolvo, const char *received, const char *cena, const char *stnds)
{
    receipts::Batch l;
    l.kolvo = m(kolvo);
    l.received = m(received);
    l.cena = m(cena);
    l.stnds = m(stnds);
    return l;
}

// Names are filled from static tables keyed by id, so id 0 yields an empty warehouse name and
// three empty name parts. Only 0, P and Q may be passed as people ids, because any other id gives
// an empty list and at() would fail on it.
receipts::MovementLine movement(int ttype, const char *kolvo, Id idsklad, Id idmol, Id idsklad2, Id idmol2)
{
    static const QHash<Id, QString> warehouses{
        {0, QString()}, {A, QStringLiteral("Склад А")}, {B, QStringLiteral("Склад Б")}};
    static const QHash<Id, QStringList> people{
        {0, {QString(), QString(), QString()}},
        {P, {QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович")}},
        {Q, {QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович")}}};
    receipts::MovementLine l;
    l.ttype = ttype;
    l.kolvo = m(kolvo);
    l.idsklad = idsklad;
    l.idmol = idmol;
    l.idsklad2 = idsklad2;
    l.idmol2 = idmol2;
    l.names = warehouses.value(idsklad);
    l.names2 = warehouses.value(idsklad2);
    l.fam = people.value(idmol).at(0);
    l.im = people.value(idmol).at(1);
    l.ot = people.value(idmol).at(2);
    l.fam2 = people.value(idmol2).at(0);
    l.im2 = people.value(idmol2).at(1);
    l.ot2 = people.value(idmol2).at(2);
    return l;
}

// The rows shown with "Только <>0" and without, as "склад|МОЛ|plus|prod|minus|perem1|perem2|oi".
QStringList summary(const std::vector<receipts::MovementLine> &lines, bool onlyNonZero)
{
    QStringList rows;
    for (const receipts::SummaryRow &r : receipts::summaryRows(lines)) {
        if (!receipts::isShown(r, onlyNonZero))
            continue;
        rows << QStringList{r.names,
                            r.namem,
                            r.plus.toString(),
                            r.prod.toString(),
                            r.minus.toString(),
                            r.perem1.toString(),
                            r.perem2.toString(),
                            r.oi.toString()}
                    .join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

void TstReceipts::init()
{
    // A new fixture for each test, so that no scenario sees rows left by another.
    f = std::make_unique<ReceiptFixture>();
}

// Every scenario leaves the stored stock as the lines give it.
void TstReceipts::cleanup()
{
    // The check runs while the fixture still exists. On failure, the texts of the first difference
    // are joined into the message.
    const auto second = f->t.openSecond();
    const stock::StockCheck check = stock::checkStock(*second);
    QVERIFY2(check.differences.empty(),
             qPrintable(check.differences.empty() ? QString() : check.differences.front().what.join("; ")));
    f.reset();
}

void TstReceipts::totals_data()
{
    QTest::addColumn<QList<receipts::Batch>>("lines");
    QTest::addColumn<Money>("net");
    QTest::addColumn<Money>("vat");
    QTest::addColumn<bool>("received");
    QTest::newRow("no lines: nothing, not received")
        << QList<receipts::Batch>{} << Money() << Money() << false;
    // Net is kolvo times cena, and VAT is net times stnds percent: 10 × 5 = 50 and 20% of that is
    // 10.
    QTest::newRow("one line received in full")
        << QList<receipts::Batch>{line("10", "10", "5", "20")} << m("50") << m("10") << true;
    // Received means the received quantity equals the stated one. Falling 0.01 short or going past
    // it, as in the next row, both count as not received.
    QTest::newRow("one line short by a hundredth")
        << QList<receipts::Batch>{line("10", "9.99", "5", "20")} << m("50") << m("10") << false;
    QTest::newRow("received beyond the quantity is not in full")
        << QList<receipts::Batch>{line("10", "11", "5", "0")} << m("50") << Money() << false;
    // 3 × 0.35 = 1.05 with VAT 0.189 → 0.19, and 1 × 0.35 = 0.35 with VAT 0.063 → 0.06. That gives
    // net 1.40 and VAT 0.25.
    QTest::newRow("each line rounded once, then summed")
        << QList<receipts::Batch>{line("3", "3", "0.35", "18"), line("1", "1", "0.35", "18")} << m("1.40")
        << m("0.25") << true;
    // Net is 2 + 1 = 3 and VAT is 0.20 + 0.10 = 0.30. The second line has nothing received, so the
    // whole receipt is not received.
    QTest::newRow("one line of two not received")
        << QList<receipts::Batch>{line("2", "2", "1", "10"), line("1", "0", "1", "10")} << m("3") << m("0.30")
        << false;
}

void TstReceipts::totals()
{
    QFETCH(QList<receipts::Batch>, lines);
    QFETCH(Money, net);
    QFETCH(Money, vat);
    QFETCH(bool, received);
    const receipts::Totals t = receipts::totals(std::vector<receipts::Batch>(lines.begin(), lines.end()));
    QCOMPARE(t.net, net);
    QCOMPARE(t.vat, vat);
    // Total is always checked to be net plus VAT.
    QCOMPARE(t.total, net + vat);
    QCOMPARE(t.received, received);
}

void TstReceipts::proposedQuantity_data()
{
    QTest::addColumn<Money>("card");
    QTest::addColumn<Money>("received");
    QTest::addColumn<Money>("proposed");
    // The proposal is the card quantity less what has been received, floored at zero: 10 − 12
    // gives 0, not −2.
    QTest::newRow("nothing received: all of it") << m("10") << Money() << m("10");
    QTest::newRow("4 received: the other 6") << m("10") << m("4") << m("6");
    QTest::newRow("all received: nothing") << m("10") << m("10") << Money();
    QTest::newRow("more received: never negative") << m("10") << m("12") << Money();
    QTest::newRow("hundredths") << m("0.5") << m("0.25") << m("0.25");
}

void TstReceipts::proposedQuantity()
{
    QFETCH(Money, card);
    QFETCH(Money, received);
    QFETCH(Money, proposed);
    QCOMPARE(receipts::proposedQuantity(card, received), proposed);
}

void TstReceipts::amountInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    // The pattern takes a point or a comma with up to two decimals, and an empty text so typing
    // can begin. It rejects a sign, three decimals and letters.
    QTest::newRow("whole") << "10" << true;
    QTest::newRow("two decimals with a point") << "10.25" << true;
    QTest::newRow("a comma") << "10,5" << true;
    QTest::newRow("empty while typing") << "" << true;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("three decimals") << "1.234" << false;
    QTest::newRow("letters") << "1a" << false;
}

void TstReceipts::amountInput()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QCOMPARE(receipts::amountPattern().match(text).hasMatch(), taken);
}

void TstReceipts::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("addsLines");
    QTest::addColumn<bool>("saves");
    // canAddLines is false on 01.01.2000 and true from 02.01.2000. validDate is true on 01.01.1910
    // and false on 31.12.1909.
    QTest::newRow("01.01.2000: saved, no lines added") << QDate(2000, 1, 1) << false << true;
    QTest::newRow("02.01.2000: both") << QDate(2000, 1, 2) << true << true;
    QTest::newRow("01.01.1910: saved") << QDate(1910, 1, 1) << false << true;
    QTest::newRow("31.12.1909: neither") << QDate(1909, 12, 31) << false << false;
}

void TstReceipts::dates()
{
    QFETCH(QDate, date);
    QFETCH(bool, addsLines);
    QFETCH(bool, saves);
    QCOMPARE(receipts::canAddLines(date), addsLines);
    QCOMPARE(receipts::validDate(date), saves);
}

// 10 received into A by P, then 3 moved to B and Q: the empty side of the
// receipt line is never shown.
void TstReceipts::summaryOfReceiptAndTransfer()
{
    // For A/P, 10 received less 3 moved out (perem2) leaves 7. For B/Q, 3 moved in (perem1) leaves
    // 3. Both rows are non-zero, so the filter changes nothing, and receivedTotal adds only plus.
    const std::vector<receipts::MovementLine> lines{movement(stock::Receipt, "10", A, P, 0, 0),
                                                    movement(stock::Transfer, "3", B, Q, A, P)};
    const QStringList both{QStringLiteral("Склад А|Иванов И.И.|10.00|0.00|0.00|0.00|3.00|7.00"),
                           QStringLiteral("Склад Б|Петров П.П.|0.00|0.00|0.00|3.00|0.00|3.00")};
    QCOMPARE(summary(lines, false), both);
    QCOMPARE(summary(lines, true), both);
    QCOMPARE(receipts::receivedTotal(receipts::summaryRows(lines)), m("10"));
}

// A place emptied by a sale and a write-off is shown only without "Только <>0".
void TstReceipts::summarySaleAndWriteOff()
{
    // A/P has 4 − 3 sold (prod) − 1 written off (minus) = 0, so "Только <>0" hides it. B/Q has 6 −
    // 2 = 4. Both receipts still add up to 10 received.
    const std::vector<receipts::MovementLine> lines{
        movement(stock::Receipt, "4", A, P, 0, 0), movement(stock::Receipt, "6", B, Q, 0, 0),
        movement(stock::Sale, "3", 0, 0, A, P), movement(stock::WriteOff, "1", 0, 0, A, P),
        movement(stock::Sale, "2", 0, 0, B, Q)};
    QCOMPARE(summary(lines, false),
             (QStringList{QStringLiteral("Склад А|Иванов И.И.|4.00|3.00|1.00|0.00|0.00|0.00"),
                          QStringLiteral("Склад Б|Петров П.П.|6.00|2.00|0.00|0.00|0.00|4.00")}));
    QCOMPARE(summary(lines, true),
             QStringList{QStringLiteral("Склад Б|Петров П.П.|6.00|2.00|0.00|0.00|0.00|4.00")});
    QCOMPARE(receipts::receivedTotal(receipts::summaryRows(lines)), m("10"));
}

void TstReceipts::movementTexts()
{
    QCOMPARE(receipts::kindText(stock::Receipt), QStringLiteral("оприход"));
    QCOMPARE(receipts::kindText(stock::WriteOff), QStringLiteral("списани"));
    QCOMPARE(receipts::kindText(stock::Transfer), QStringLiteral("перемещ"));
    QCOMPARE(receipts::kindText(stock::Sale), QStringLiteral("продажа"));
    // With no patronymic, shortName gives only the first-name initial.
    QCOMPARE(receipts::shortName(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString()),
             QStringLiteral("Петров П."));
    // The gaining side shows idsklad/idmol and the losing side shows idsklad2/idmol2. With idmol2
    // set to 0, only the warehouse name is shown, with no " / ".
    const receipts::MovementLine transfer = movement(stock::Transfer, "3", B, Q, A, 0);
    QCOMPARE(receipts::gainingSide(transfer), QStringLiteral("Склад Б / Петров П.П."));
    QCOMPARE(receipts::losingSide(transfer), QStringLiteral("Склад А"));
    const receipts::MovementLine receipt = movement(stock::Receipt, "3", A, P, 0, 0);
    QCOMPARE(receipts::losingSide(receipt), QString());
    const receipts::MovementLine sale = movement(stock::Sale, "3", 0, 0, A, P);
    QCOMPARE(receipts::gainingSide(sale), QString());
    QCOMPARE(receipts::losingSide(sale), QStringLiteral("Склад А / Иванов И.И."));
}

// The lines read back as the editor lists them, with the received quantity
// from the stored balances.
void TstReceipts::linesFromTheDatabase()
{
    const Id first = f->batch(QStringLiteral("10"), {QStringLiteral("6"), QStringLiteral("4")});
    const Id second = f->batch(QStringLiteral("5"), {}, QStringLiteral("2.5"), QStringLiteral("0"));
    // Before its card is saved, the first batch has no place name.
    QCOMPARE(receipts::readBatches(f->t.db(), f->receipt).at(0).names, QString());
    // The place of the first receipt line is the batch's once its card is saved.
    const receipts::BatchDetails saved = receipts::readBatch(f->t.db(), first);
    // saveBatch runs inside changeBatchLines, so the change is committed together with the header
    // update.
    receipts::changeBatchLines(f->t.db(), first, [&] { receipts::saveBatch(f->t.db(), saved); });
    const std::vector<receipts::Batch> lines = receipts::readBatches(f->t.db(), f->receipt);
    QCOMPARE(lines.size(), size_t(2));
    QCOMPARE(lines[0].id, first);
    QCOMPARE(lines[0].received, m("10"));
    QCOMPARE(lines[0].idsklad2, A);
    QCOMPARE(lines[0].names, QStringLiteral("Склад А"));
    QCOMPARE(lines[0].namem2, QStringLiteral("Иванов Иван Иванович"));
    QCOMPARE(lines[1].id, second);
    QCOMPARE(lines[1].received, Money());
    // First batch: 10 × 5 = 50 plus 20% gives 60. Second batch: 5 × 2.5 = 12.50 with no VAT. The
    // total is 72.50, and the second batch has nothing received.
    const receipts::Totals t = receipts::totals(lines);
    QCOMPARE(t.total, m("72.50"));
    QVERIFY(!t.received);
    const std::vector<receipts::MovementLine> movements = receipts::readMovementLines(f->t.db(), first);
    QCOMPARE(movements.size(), size_t(2));
    QCOMPARE(receipts::gainingSide(movements[0]), QStringLiteral("Склад А / Иванов И.И."));
}

// Receipt lines of 6 and 4 receive the batch of 10; deleting the 4 commits
// the receipt's "not received" with it.
void TstReceipts::headerFollowsCommittedLineChanges()
{
    const Id batch = f->batch(QStringLiteral("10"), {QStringLiteral("6"), QStringLiteral("4")});
    // Even an empty change goes through changeBatchLines, so the header is brought in line:
    // received, with a sum of 10 × 5 × 1.2 = 60.
    receipts::changeBatchLines(f->t.db(), batch, [] {});
    QCOMPARE(f->header().value("oprix").toInt(), 1);
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("60"));
    // The id is read back as a number and stored as an Id.
    const Id four =
        f->t.db()
            .scalar(QStringLiteral("select id from obrt2 where kolvo=4 and idobrt=") + sqlId(batch))
            .toDouble();
    // Deleting the line of 4 leaves 6 of 10 received, so oprix drops to 0. The sum stays 60
    // because it follows the stated quantity.
    receipts::deleteMovementLine(f->t.db(), four);
    QCOMPARE(f->header().value("oprix").toInt(), 0);
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("60"));
    QCOMPARE(Money::fromVariant(f->committedRow(QStringLiteral("obrt"), batch).value("plus")), m("6"));
}

void TstReceipts::emptyReceiptIsNotReceived()
{
    // A receipt with no batches is not received and has a zero sum, matching the "no lines" row of
    // totals_data.
    QCOMPARE(f->header().value("oprix").toInt(), 0);
    const Id batch = f->batch(QStringLiteral("1"), {});
    QVERIFY(receipts::deleteBatch(f->t.db(), batch));
    QVERIFY(f->committedRow(QStringLiteral("obrt"), batch).isEmpty());
    QCOMPARE(f->header().value("oprix").toInt(), 0);
    QCOMPARE(Money::fromVariant(f->header().value("summa")), Money());
}

void TstReceipts::batchWithLinesIsNotDeleted()
{
    const Id batch = f->batch(QStringLiteral("10"), {QStringLiteral("10")});
    // A batch that still has movement lines is refused, and its row stays.
    QVERIFY(!receipts::deleteBatch(f->t.db(), batch));
    QCOMPARE(toId(f->committedRow(QStringLiteral("obrt"), batch).value("id")), batch);
}

// The earliest receipt line gives the batch its place, whatever the order of ids.
void TstReceipts::savedBatchTakesItsFirstReceiptPlace()
{
    const Id batch = f->batch(QStringLiteral("10"), {});
    // This line has the lower id but the later date (kDate + 2) and goes into B by Q. The earlier
    // line, into A by P, is the one that gives the batch its place.
    f->addLine(batch, f->receipt, stock::Receipt, QStringLiteral("6"), B, 0, kDate.addDays(2), Q, 0);
    f->addLine(batch, f->receipt, stock::Receipt, QStringLiteral("4"), A, 0, kDate, P, 0);
    receipts::BatchDetails values = receipts::readBatch(f->t.db(), batch);
    values.note = QStringLiteral("с завода");
    values.cena = m("7.50");
    receipts::changeBatchLines(f->t.db(), batch, [&] { receipts::saveBatch(f->t.db(), values); });
    const QSqlRecord row = f->committedRow(QStringLiteral("obrt"), batch);
    QCOMPARE(toId(row.value("idsklad2")), A);
    QCOMPARE(toId(row.value("idmol2")), P);
    QCOMPARE(row.value("note").toString(), QStringLiteral("с завода"));
    QCOMPARE(Money::fromVariant(row.value("plus")), m("10"));
    // The sum is 10 × 7.50 = 75 plus 20%, which gives 90.
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("90"));
    QCOMPARE(f->header().value("oprix").toInt(), 1);
}

void TstReceipts::saveHeader()
{
    // Sum: 2 × 10 = 20 plus 20%, which gives 24.
    const Id batch = f->batch(QStringLiteral("2"), {QStringLiteral("2")}, QStringLiteral("10"));
    receipts::Header h = receipts::readHeader(f->t.db(), f->receipt);
    h.dat = QDate(2026, 2, 1);
    h.idpost = Supplier;
    h.numdok = QStringLiteral("Н-15");
    h.datdok = QDate(2026, 1, 30);
    h.idsklad = A;
    h.note = QStringLiteral(" по договору ");
    receipts::saveHeader(f->t.db(), h);
    f->t.db().commit();
    const QSqlRecord oper = f->header();
    // saveHeader trims the note and stores an upper-case copy in note2. It also copies the
    // document number, the date and the supplier onto the receipt's batch row.
    QCOMPARE(oper.value("note").toString(), QStringLiteral("по договору"));
    QCOMPARE(oper.value("note2").toString(), QStringLiteral("ПО ДОГОВОРУ"));
    QCOMPARE(oper.value("numdok").toString(), QStringLiteral("Н-15"));
    QCOMPARE(oper.value("datdok").toDate(), QDate(2026, 1, 30));
    QCOMPARE(toId(oper.value("idsklad")), A);
    QCOMPARE(oper.value("oprix").toInt(), 1);
    QCOMPARE(Money::fromVariant(oper.value("summa")), m("24"));
    const QSqlRecord obrt = f->committedRow(QStringLiteral("obrt"), batch);
    QCOMPARE(obrt.value("dokum").toString(), QStringLiteral("Н-15"));
    QCOMPARE(obrt.value("dat").toDate(), QDate(2026, 2, 1));
    QCOMPARE(toId(obrt.value("idpost")), Supplier);
}

// A receipt paid 100.00 that gains a batch of 50.00 is not paid, in the commit
// that adds the batch; a header saved from a copy read while it was paid does
// not bring the paid state back, and taking the batch away does.
void TstReceipts::paidStateFollowsTheBatches()
{
    Db &db = f->t.db();
    // 1 × 83.33 plus 20% is 99.996, which rounds to a sum of 100.00 and matches the payment below
    // exactly.
    const Id first = f->batch(QStringLiteral("1"), {QStringLiteral("1")}, QStringLiteral("83.33"));
    receipts::changeBatchLines(db, first, [] {});
    payments::Payment p;
    p.dat = kDate;
    p.summa = m("100");
    p.ttype = payments::Expense;
    p.idoper = f->receipt;
    p.idpost = Supplier;
    p.oplata = 1946;
    // insert gives the payment its id, which save then needs. After save, the sum of 100 is shown
    // as paid (oplaceno 1).
    p.id = payments::insert(db, p);
    payments::save(db, p);
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("100"));
    QCOMPARE(f->header().value("oplaceno").toInt(), 1);
    const receipts::Header paidCopy = receipts::readHeader(db, f->receipt);
    QVERIFY(paidCopy.paid);

    // 41.67 plus 20% is 50.004, which rounds to 50.00, so the sum becomes 150 and the 100 paid no
    // longer covers it.
    const Id second = f->batch(QStringLiteral("1"), {}, QStringLiteral("41.67"));
    receipts::changeBatchLines(db, second, [] {});
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("150"));
    QCOMPARE(f->header().value("oplaceno").toInt(), 0);
    QCOMPARE(f->header().value("oplata").toDouble(), 0.0);

    // The copy read while paid still has paid set, but saving it keeps oplaceno at 0.
    receipts::saveHeader(db, paidCopy);
    db.commit();
    QCOMPARE(f->header().value("oplaceno").toInt(), 0);

    // With the second batch gone the sum is 100 again, so the paid state and the payment's oplata
    // value come back.
    QVERIFY(receipts::deleteBatch(db, second));
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("100"));
    QCOMPARE(f->header().value("oplaceno").toInt(), 1);
    QCOMPARE(f->header().value("oplata").toDouble(), 1946.0);
}

QTEST_GUILESS_MAIN(TstReceipts)
#include "tst_receipts.moc"
