/*
 * Checks the transfers and goods-card code against a small database built afresh for each test,
 * with two warehouses, two persons, a supplier and one goods item received by a receipt operation.
 * Each test adds batches and lines through the fixture, calls one function of the transfers or
 * stock code, and compares both its returned outcome and the rows it left, often read back from
 * committed data. init builds the fixture, and cleanup runs after every test: it reopens the
 * database on a second connection and requires the stock check to report no differences, so each
 * test must leave its committed stock consistent. Data-driven tests get their cases from the
 * matching _data slots.
 */
#include "warehouse/stock/goods_cards.h"
#include "warehouse/transfers/transfers.h"

#include "common/action.h"
#include "common/numtools.h"
#include "fixture.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_check.h"

#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <set>

// The rules of write-offs and transfers: the shapes of new lines, refusals,
// the summa kept in step with the lines, the warehouse check of "Ok !",
// "Смена МОЛ" moving what a person holds (sold goods stay sold) as one step,
// and the goods cards list under each of its filters.
class TstTransfers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lineShapes_data();
    void lineShapes();
    void refusedQuantities_data();
    void refusedQuantities();
    void lineRefusedWritesNothing();
    void deleteLineRecomputes();
    void transferWhoseGoodsLeftIsNotDeleted();
    void summaRoundsEachLine();
    void offHeader_data();
    void offHeader();
    void saveHeaderWritesLinesAndSumma();
    void holdings_data();
    void holdings();
    void changeMolSamePersonDoesNothing();
    void changeMolMovesEachHolding();
    void changeMolIsOneStep();
    void changeMolRetriesAfterAConflict();
    void cards_data();
    void cards();
    void firstCardsThenTheRest();
    void cardPlacesAndTheirTexts();
};

namespace {

// A and B are warehouse ids and P and Q are person ids; every test moves goods between them, and
// newLine always names B and Q as the receiving side.
constexpr Id A = 3;
constexpr Id B = 7;
constexpr Id P = 101;
constexpr Id Q = 102;
constexpr Id Supplier = 501;
const QDate kDate(2026, 1, 15);

// Parses a literal into Money and dereferences the result without a check, so only literals that
// parse may be passed.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

struct TransfersFixture : AppFixture
{
    // The names, persons, supplier and goods item are committed first; every batch made later
    // belongs to the receipt operation created after that commit.
    TransfersFixture()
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

    // A batch at the price received into the warehouse by the person.
    Id batch(const QString &kolvo, Id sklad = A, Id mol = P, const QString &cena = QStringLiteral("5"))
    {
        // Every batch comes from the current receipt operation and goods item, so tests that
        // reassign goods or receipt first (cards) get batches of that item.
        return addBatch(receipt, goods, kolvo, cena, sklad, mol);
    }

    transfers::NewLine newLine(Id oper, int ttype, Id batchId, const char *kolvo, Id sklad = A,
                               Id mol = P) const
    {
        // Builds a line issued from sklad and mol, with the receiving side fixed at B and Q;
        // callers overwrite receiving or kolvo to test refusals.
        transfers::NewLine l;
        l.operId = oper;
        l.ttype = ttype;
        l.dat = kDate;
        l.receiving = B;
        l.receivingMol = Q;
        l.idobrt = batchId;
        l.idsklad = sklad;
        l.idmol = mol;
        l.kolvo = m(kolvo);
        return l;
    }

    Money committedSumma(Id oper) const
    {
        // Reads the operation's stored summa from the committed oper row, which the transfers code
        // keeps equal to the sum of its lines.
        return Money::fromVariant(committedRow(QStringLiteral("oper"), oper).value("summa"));
    }

    int committedLines(Id oper) const
    {
        // Counts the operation's committed obrt2 lines; 0 after a refusal shows that nothing was
        // written.
        return committedCount(QStringLiteral("select id from obrt2 where idoper=") + sqlId(oper));
    }

    // The balance of one batch at one warehouse and person, which the refusal and change-of-person
    // checks compare against.
    Money place(Id batchId, Id sklad, Id mol) { return stock::placeBalance(t.db(), batchId, sklad, mol); }

    Id goods = 0;
    Id receipt = 0;
};

// Kept outside the class because init and cleanup run around each test function and each data row;
// cleanup resets it so no state carries between cases.
std::unique_ptr<TransfersFixture> f;

} // namespace

void TstTransfers::init()
{
    f = std::make_unique<TransfersFixture>();
}

void TstTransfers::cleanup()
{
    // A second connection sees only committed rows, so work a test left uncommitted or rolled back
    // is not checked; the ternary keeps front() from being called on an empty list.
    const auto second = f->t.openSecond();
    const stock::StockCheck check = stock::checkStock(*second);
    QVERIFY2(check.differences.empty(),
             qPrintable(check.differences.empty() ? QString() : check.differences.front().what.join("; ")));
    f.reset();
}

void TstTransfers::lineShapes_data()
{
    QTest::addColumn<int>("ttype");
    QTest::addColumn<Id>("idsklad");
    // A write-off line keeps idsklad 0, while a transfer line gets the operation's receiving
    // warehouse B.
    QTest::newRow("write-off: no gaining side") << 2 << Id(0);
    QTest::newRow("transfer: the operation's receiving warehouse, nobody yet") << 3 << B;
}

// The movement card's "Ok !": the line, its batch and the summa in one commit.
void TstTransfers::lineShapes()
{
    QFETCH(int, ttype);
    QFETCH(Id, idsklad);
    // A price of 2.5 and a quantity of 4 give the expected summa of 10; for the write-off the
    // batch's oi drops from 10 to 6, while a transfer keeps all 10 inside the batch.
    const Id batchId = f->batch(QStringLiteral("10"), A, P, QStringLiteral("2.5"));
    const Id oper = f->addOperation(ttype, 0, kDate);
    transfers::NewLine added = f->newLine(oper, ttype, batchId, "4");
    added.note = QStringLiteral("брак");
    added.dokum = QStringLiteral("А-7");
    const transfers::LineOutcome outcome = transfers::addLine(f->t.db(), added);
    QCOMPARE(outcome.result, transfers::LineOutcome::Written);
    // addLine commits its own work, so nothing stays pending and the line appears in committed
    // data at once.
    QVERIFY(!f->t.db().hasPendingWork());
    QCOMPARE(f->committedLines(oper), 1);
    const QSqlRecord line = f->committedRow(QStringLiteral("obrt2"), outcome.id);
    QCOMPARE(line.value("ttype").toInt(), ttype);
    QCOMPARE(toId(line.value("idobrt")), batchId);
    QCOMPARE(toId(line.value("idoper")), oper);
    QCOMPARE(toId(line.value("idsklad")), idsklad);
    QCOMPARE(toId(line.value("idmol")), idsklad == 0 ? Id(0) : Q);
    // The issuing side always lands in idsklad2 and idmol2, taken from the line's idsklad and
    // idmol (A and P).
    QCOMPARE(toId(line.value("idsklad2")), A);
    QCOMPARE(toId(line.value("idmol2")), P);
    QCOMPARE(Money::fromVariant(line.value("kolvo")), m("4"));
    QCOMPARE(line.value("dat").toDate(), kDate);
    QCOMPARE(line.value("note").toString(), QStringLiteral("брак"));
    QCOMPARE(line.value("dokum").toString(), QStringLiteral("А-7"));
    QCOMPARE(f->committedSumma(oper), m("10"));
    QCOMPARE(Money::fromVariant(f->committedRow(QStringLiteral("obrt"), batchId).value("oi")),
             ttype == stock::WriteOff ? m("6") : m("10"));
}

void TstTransfers::refusedQuantities_data()
{
    QTest::addColumn<QString>("kolvo");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("available");
    // Zero and negative quantities are refused before the stock is looked at, so their available
    // value is not compared.
    QTest::newRow("zero") << "0" << int(transfers::LineOutcome::NotPositive) << "0";
    QTest::newRow("negative") << "-1" << int(transfers::LineOutcome::NotPositive) << "0";
    // 6.01 is 0.01 more than the 6 left and is refused, while exactly 6 passes, so the limit is
    // inclusive.
    QTest::newRow("more than the place holds") << "6.01" << int(transfers::LineOutcome::NotEnough) << "6";
    QTest::newRow("all the place holds") << "6" << int(transfers::LineOutcome::Written) << "6";
}

// The place holds 10 received less 4 another desk sold meanwhile.
void TstTransfers::refusedQuantities()
{
    QFETCH(QString, kolvo);
    QFETCH(int, result);
    QFETCH(QString, available);
    const Id batchId = f->batch(QStringLiteral("10"));
    // The sale by P from A leaves 10 − 4 = 6 at the place the write-off draws from.
    f->addLine(batchId, f->addOperation(4), stock::Sale, QStringLiteral("4"), 0, A, kDate, 0, P);
    const Id oper = f->addOperation(2);
    transfers::NewLine line = f->newLine(oper, 2, batchId, "0");
    line.kolvo = *Money::parse(kolvo);
    const transfers::LineOutcome outcome = transfers::addLine(f->t.db(), line);
    QCOMPARE(int(outcome.result), result);
    if (outcome.result != transfers::LineOutcome::NotPositive)
        QCOMPARE(outcome.available, *Money::parse(available));
    // Only the Written row may leave a line behind, so the count is 1 there and 0 for every
    // refusal.
    const int written = result == transfers::LineOutcome::Written ? 1 : 0;
    QCOMPARE(
        f->t.db().scalar(QStringLiteral("select count(*) from obrt2 where idoper=") + sqlId(oper)).toInt(),
        written);
    // Rolling back drops whatever this connection still holds uncommitted before cleanup checks
    // the committed data.
    f->t.db().rollback();
}

// A line refused for want of stock writes nothing, and a transfer needs the
// warehouse it goes to.
void TstTransfers::lineRefusedWritesNothing()
{
    const Id batchId = f->batch(QStringLiteral("10"));
    const Id oper = f->addOperation(3);
    transfers::NewLine nowhere = f->newLine(oper, 3, batchId, "3");
    // A transfer with no receiving warehouse is refused by a thrown DbError carrying this message,
    // not by a LineOutcome result.
    nowhere.receiving = 0;
    try {
        transfers::addLine(f->t.db(), nowhere);
        QFAIL("a transfer to no warehouse was written");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("Не указан склад, куда пришел товар"));
    }
    // 10.01 is 0.01 more than the 10 received, so the line is refused with NotEnough, and neither
    // a line nor a summa reaches the database.
    QCOMPARE(transfers::addLine(f->t.db(), f->newLine(oper, 3, batchId, "10.01")).result,
             transfers::LineOutcome::NotEnough);
    QCOMPARE(f->committedLines(oper), 0);
    QCOMPARE(f->committedSumma(oper), Money());
    // checkLine gives the same verdict as addLine and accepts exactly 10, but it writes nothing,
    // as the final count shows.
    QCOMPARE(transfers::checkLine(f->t.db(), f->newLine(oper, 3, batchId, "10.01")).result,
             transfers::LineOutcome::NotEnough);
    QCOMPARE(transfers::checkLine(f->t.db(), f->newLine(oper, 3, batchId, "10")).result,
             transfers::LineOutcome::Written);
    QCOMPARE(f->committedLines(oper), 0);
}

void TstTransfers::deleteLineRecomputes()
{
    const Id batchId = f->batch(QStringLiteral("10"));
    const Id oper = f->addOperation(2);
    const Id first = f->addLine(batchId, oper, stock::WriteOff, QStringLiteral("3"), 0, A, kDate, 0, P);
    f->addLine(batchId, oper, stock::WriteOff, QStringLiteral("2"), 0, A, kDate, 0, P);
    // The helper lines are written without a summa; rewriteSumma computes 3×5 + 2×5 = 25, and the
    // commit makes it visible.
    transfers::rewriteSumma(f->t.db(), oper);
    f->t.db().commit();
    QCOMPARE(f->committedSumma(oper), m("25"));
    // deleteLine removes the line of 3 and recomputes both totals in the same call: the summa
    // becomes 2×5 = 10 and the batch's oi becomes 10 − 2 = 8.
    transfers::deleteLine(f->t.db(), oper, first);
    QCOMPARE(f->committedLines(oper), 1);
    QCOMPARE(f->committedSumma(oper), m("10"));
    QCOMPARE(Money::fromVariant(f->committedRow(QStringLiteral("obrt"), batchId).value("oi")), m("8"));
}

// Taking a transfer back would leave its receiving place below zero once
// some of what it brought has been sold: refused, with what is left there.
void TstTransfers::transferWhoseGoodsLeftIsNotDeleted()
{
    const Id batchId = f->batch(QStringLiteral("10"));
    const Id oper = f->addOperation(3);
    // 4 are moved from A (P) to B (Q), then 3 of them are sold from B by Q, so B holds 1, and
    // taking the transfer back would leave it at −3.
    const Id moved = f->addLine(batchId, oper, stock::Transfer, QStringLiteral("4"), B, A, kDate, Q, P);
    const Id sale = f->addOperation(4);
    const Id sold = f->addLine(batchId, sale, stock::Sale, QStringLiteral("3"), 0, B, kDate, 0, Q);
    // As the editor runs it: through the action boundary, which shows the refusal.
    QVERIFY(!runAction(f->t.db(), f->desktop, [&] { transfers::deleteLine(f->t.db(), oper, moved); }));
    QCOMPARE(f->desktop.lastText(),
             QStringLiteral("Удаление невозможно: перемещенный товар уже выдан со склада\n"
                            "Остаток на складе = 1"));
    // The refusal undoes the whole step, so no work is pending and the transfer line remains.
    QVERIFY(!f->t.db().hasPendingWork());
    QCOMPARE(f->committedLines(oper), 1);
    QCOMPARE(f->place(batchId, B, Q), m("1"));

    // Once the sale is gone, the transfer goes back whole.
    stock::deleteLine(f->t.db(), sold);
    // With the sale gone, B holds the full 4 again, so the deletion returns all of it to A and P,
    // leaving 10 there.
    transfers::deleteLine(f->t.db(), oper, moved);
    QCOMPARE(f->committedLines(oper), 0);
    QCOMPARE(f->place(batchId, B, Q), m("0"));
    QCOMPARE(f->place(batchId, A, P), m("10"));
    QVERIFY(stock::checkStock(f->t.db()).differences.empty());
}

// 0.33 × 0.5 = 0.165 rounds to 0.17 on each line.
void TstTransfers::summaRoundsEachLine()
{
    const Id batchId = f->batch(QStringLiteral("10"), A, P, QStringLiteral("0.33"));
    const Id oper = f->addOperation(2);
    for (int i = 0; i < 2; ++i)
        f->addLine(batchId, oper, stock::WriteOff, QStringLiteral("0.5"), 0, A, kDate, 0, P);
    // Both overloads, one reading from the database and one taking lines already read, must round
    // each line and agree on 0.34, not the 0.33 that rounding 1 × 0.33 once would give.
    QCOMPARE(transfers::summa(f->t.db(), oper), m("0.34"));
    QCOMPARE(transfers::summa(transfers::readLines(f->t.db(), oper)), m("0.34"));
}

void TstTransfers::offHeader_data()
{
    QTest::addColumn<int>("ttype");
    QTest::addColumn<Id>("idsklad");
    QTest::addColumn<Id>("idsklad2");
    QTest::addColumn<bool>("service");
    QTest::addColumn<bool>("off");
    // A write-off line matches the header when it issues from the header's issuing warehouse A; a
    // transfer line must also receive into B.
    QTest::newRow("write-off from the header's warehouse") << 2 << Id(0) << A << false << false;
    QTest::newRow("write-off from another warehouse") << 2 << Id(0) << B << false << true;
    QTest::newRow("transfer between the header's warehouses") << 3 << B << A << false << false;
    QTest::newRow("transfer into another warehouse") << 3 << A << A << false << true;
    QTest::newRow("transfer from another warehouse") << 3 << B << B << false << true;
    // A service line is never off the header, even when its warehouse differs.
    QTest::newRow("a service is never off") << 2 << Id(0) << B << true << false;
}

// The header: receiving B, issuing A.
void TstTransfers::offHeader()
{
    QFETCH(int, ttype);
    QFETCH(Id, idsklad);
    QFETCH(Id, idsklad2);
    QFETCH(bool, service);
    QFETCH(bool, off);
    transfers::Line line;
    line.ttype = ttype;
    line.idsklad = idsklad;
    line.idsklad2 = idsklad2;
    line.service = service;
    QCOMPARE(transfers::offHeader(line, ttype, B, A), off);
    transfers::Line home;
    home.ttype = ttype;
    // home always matches the header, so anyOffHeader is true exactly when line is off, and false
    // for home on its own.
    home.idsklad = ttype == 2 ? 0 : B;
    home.idsklad2 = A;
    QCOMPARE(transfers::anyOffHeader({home, line}, ttype, B, A), off);
    QVERIFY(!transfers::anyOffHeader({home}, ttype, B, A));
}

void TstTransfers::saveHeaderWritesLinesAndSumma()
{
    const Id batchId = f->batch(QStringLiteral("10"));
    const Id oper = f->addOperation(3);
    const Id line = f->addLine(batchId, oper, stock::Transfer, QStringLiteral("3"), B, A, kDate, Q, P);
    transfers::Header h = transfers::readHeader(f->t.db(), oper);
    QCOMPARE(h.ttype, 3);
    // The lowercase note is stored uppercased in note2, and numdok and dat are also copied onto
    // every line as dokum and dat.
    h.dat = QDate(2026, 2, 1);
    h.numdok = QStringLiteral("П-12");
    h.note = QStringLiteral("на витрину");
    h.idsklad = B;
    h.idsklad2 = A;
    transfers::saveHeader(f->t.db(), h);
    f->t.db().commit();
    const QSqlRecord o = f->committedRow(QStringLiteral("oper"), oper);
    QCOMPARE(o.value("dat").toDate(), QDate(2026, 2, 1));
    QCOMPARE(o.value("numdok").toString(), QStringLiteral("П-12"));
    QCOMPARE(o.value("note2").toString(), QStringLiteral("НА ВИТРИНУ"));
    QCOMPARE(toId(o.value("idsklad")), B);
    QCOMPARE(toId(o.value("idsklad2")), A);
    // The helper line had no summa; saveHeader writes 3 × 5 = 15.
    QCOMPARE(Money::fromVariant(o.value("summa")), m("15"));
    const QSqlRecord l = f->committedRow(QStringLiteral("obrt2"), line);
    QCOMPARE(l.value("dokum").toString(), QStringLiteral("П-12"));
    QCOMPARE(l.value("dat").toDate(), QDate(2026, 2, 1));
    // readHeader turns both warehouse ids back into their names.
    const transfers::Header again = transfers::readHeader(f->t.db(), oper);
    QCOMPARE(again.names, QStringLiteral("Склад Б"));
    QCOMPARE(again.names2, QStringLiteral("Склад А"));
}

void TstTransfers::holdings_data()
{
    QTest::addColumn<int>("ttype");
    QTest::addColumn<QString>("kolvo");
    QTest::addColumn<QString>("inA");
    QTest::addColumn<QString>("inB");
    QTest::newRow("receipt only") << 0 << "0"
                                  << "10"
                                  << "0";
    // The transfer row moves 4 to B with P as both giver and receiver, so P holds 6 in A and 4 in
    // B.
    QTest::newRow("transfer to B by the same person") << 3 << "4"
                                                      << "6"
                                                      << "4";
    QTest::newRow("write-off") << 2 << "4"
                               << "6"
                               << "0";
    QTest::newRow("sale") << 4 << "4"
                          << "6"
                          << "0";
    QTest::newRow("sale of all") << 4 << "10"
                                 << "0"
                                 << "0";
}

// P holds a batch of 10 in A, then one more line of the kind from A.
void TstTransfers::holdings()
{
    QFETCH(int, ttype);
    QFETCH(QString, kolvo);
    QFETCH(QString, inA);
    QFETCH(QString, inB);
    const Id batchId = f->batch(QStringLiteral("10"));
    // For ttype 3 the line goes to B with P as the receiving person; the other kinds have no
    // receiving side.
    if (ttype != 0)
        f->addLine(batchId, f->addOperation(ttype), ttype, kolvo, ttype == 3 ? B : 0, A, kDate,
                   ttype == 3 ? P : 0, P);
    // operator[] inserts a default Money for a warehouse where P holds nothing, so the "0" rows
    // compare that default against a parsed zero.
    std::map<Id, Money> held;
    for (const transfers::Holding &h : transfers::holdings(f->t.db(), P)) {
        QCOMPARE(h.idobrt, batchId);
        held[h.idsklad] = h.kolvo;
    }
    QCOMPARE(held[A], *Money::parse(inA));
    QCOMPARE(held[B], *Money::parse(inB));
    // Q holds nothing in any case.
    QVERIFY(transfers::holdings(f->t.db(), Q).empty());
}

void TstTransfers::changeMolSamePersonDoesNothing()
{
    f->batch(QStringLiteral("10"));
    const Id oper = f->addOperation(3);
    // With the same person on both sides, changeMol returns 0 lines and writes nothing, not even
    // pending work.
    QCOMPARE(transfers::changeMol(f->t.db(), oper, kDate, P, P), 0);
    QVERIFY(!f->t.db().hasPendingWork());
    QCOMPARE(f->committedLines(oper), 0);
}

// P: batch 1 — 10 into A, 3 moved to B, 2 sold from A of which 1 came back,
// 1 written off in B: holds 6 in A and 2 in B. Batch 2 sold out, batch 3
// held by Q. Each holding of P moves to Q within its warehouse; what was sold
// stays sold.
void TstTransfers::changeMolMovesEachHolding()
{
    const Id first = f->batch(QStringLiteral("10"));
    f->addLine(first, f->addOperation(3), stock::Transfer, QStringLiteral("3"), B, A, kDate, P, P);
    const Id sale = f->addOperation(4);
    const Id sold = f->addLine(first, sale, stock::Sale, QStringLiteral("2"), 0, A, kDate, 0, P);
    stock::Line back;
    back.idobrt = first;
    back.idoper = f->addOperation(4, 1);
    back.ttype = stock::Sale;
    back.idsklad2 = A;
    back.idmol2 = P;
    back.kolvo = m("-1");
    back.dat = kDate;
    back.idprodaj = sold;
    // The return refers back to the sale through idprodaj and carries a negative quantity, giving
    // 1 back to A: 10 − 3 − 2 + 1 = 6.
    QVERIFY(stock::addLine(f->t.db(), back).written);
    // The write-off of 1 in B leaves 3 − 1 = 2 there.
    f->addLine(first, f->addOperation(2), stock::WriteOff, QStringLiteral("1"), 0, B, kDate, 0, P);
    const Id soldOut = f->batch(QStringLiteral("4"));
    f->addLine(soldOut, sale, stock::Sale, QStringLiteral("4"), 0, A, kDate, 0, P);
    const Id others = f->batch(QStringLiteral("5"), A, Q);

    const Id oper = f->addOperation(3, 0, QDate(2026, 2, 1));
    // P keeps two holdings, batch first in A and in B, so changeMol returns 2; the sold-out batch
    // gives no line, and Q's own batch is left alone.
    QCOMPARE(transfers::changeMol(f->t.db(), oper, QDate(2026, 2, 1), P, Q), 2);
    QVERIFY(!f->t.db().hasPendingWork());
    const auto second = f->t.openSecond();
    const DbRows lines = second->query(
        QStringLiteral(
            "select idobrt, idsklad, idmol, idsklad2, idmol2, kolvo, dat, ttype from obrt2 where idoper=") +
        sqlId(oper) + QStringLiteral(" order by idsklad"));
    QCOMPARE(lines.size(), 2);
    const std::pair<Id, const char *> expected[] = {{A, "6"}, {B, "2"}};
    // Each line is a transfer inside one warehouse, from P (idmol2) to Q (idmol), dated with the
    // date given to changeMol.
    for (int i = 0; i < 2; ++i) {
        const QSqlRecord &l = lines.at(i);
        QCOMPARE(l.value("ttype").toInt(), 3);
        QCOMPARE(toId(l.value("idobrt")), first);
        QCOMPARE(toId(l.value("idsklad")), expected[i].first);
        QCOMPARE(toId(l.value("idsklad2")), expected[i].first);
        QCOMPARE(toId(l.value("idmol")), Q);
        QCOMPARE(toId(l.value("idmol2")), P);
        QCOMPARE(Money::fromVariant(l.value("kolvo")), m(expected[i].second));
        QCOMPARE(l.value("dat").toDate(), QDate(2026, 2, 1));
    }
    for (const Id sklad : {A, B})
        QCOMPARE(f->place(first, sklad, P), Money());
    QCOMPARE(f->place(first, A, Q), m("6"));
    QCOMPARE(f->place(first, B, Q), m("2"));
    QCOMPARE(f->place(soldOut, A, P), Money());
    QCOMPARE(f->place(soldOut, A, Q), Money());
    QCOMPARE(f->place(others, A, Q), m("5"));
    // The batch's stored transfer total is recomputed in the same step.
    QCOMPARE(Money::fromVariant(f->committedRow(QStringLiteral("obrt"), first).value("perem1")), m("11"));
    // The summa is (6 + 2) × 5 = 40.
    QCOMPARE(f->committedSumma(oper), m("40"));
}

// A batch another desk touched after this transaction began fails the whole
// step, after some of its lines were written: none stays.
void TstTransfers::changeMolIsOneStep()
{
    const Id first = f->batch(QStringLiteral("10"));
    const Id last = f->batch(QStringLiteral("5"), B);
    const Id oper = f->addOperation(3);
    // This uncommitted update starts this connection's transaction and gives it work of its own
    // before the other desk commits.
    f->t.db().exec(QStringLiteral("update oper set note='своя работа' where id=") + sqlId(oper));
    {
        const auto desk = f->t.openSecond();
        // A write that leaves oi unchanged still commits a change to last's row after this
        // transaction began, and changeMol then meets that change.
        desk->exec(QStringLiteral("update foi set oi=oi where idobrt=") + sqlId(last));
        desk->commit();
    }
    // The failure leaves this connection's earlier note update pending, so the step is not started
    // again and the conflict text is shown.
    QVERIFY(!runAction(f->t.db(), f->desktop, [&] { transfers::changeMol(f->t.db(), oper, kDate, P, Q); }));
    QCOMPARE(f->desktop.lastText(), DbConflict::text());
    QCOMPARE(
        f->t.db().scalar(QStringLiteral("select count(*) from obrt2 where idoper=") + sqlId(oper)).toInt(),
        0);
    QCOMPARE(f->committedLines(oper), 0);
    QCOMPARE(f->place(first, A, P), m("10"));
    // Drops the note update so that cleanup sees only committed state.
    f->t.db().rollback();
}

// Holding nothing else, the step starts again from what the other desk committed.
// The other desk commits its change of the batch after this desk's action has
// begun its transaction, so the first attempt's lock meets the conflict.
void TstTransfers::changeMolRetriesAfterAConflict()
{
    const Id first = f->batch(QStringLiteral("10"));
    const Id oper = f->addOperation(3);
    const auto desk = f->t.openSecond();
    // Nothing is pending when the action starts, so after the conflict it can run the step again
    // on the other desk's committed rows.
    QVERIFY(runAction(f->t.db(), f->desktop, [&] {
        QVERIFY(!f->t.db().hasPendingWork());
        desk->exec(QStringLiteral("update obrt set note='другой стол' where id=") + sqlId(first));
        desk->commit();
        // Returns 1, for the one holding of P in A.
        QCOMPARE(transfers::changeMol(f->t.db(), oper, kDate, P, Q), 1);
    }));
    QCOMPARE(f->committedLines(oper), 1);
    // The other desk's note survives, so the repeated step worked from that commit rather than
    // overwriting the row.
    QCOMPARE(f->committedRow(QStringLiteral("obrt"), first).value("note").toString(),
             QStringLiteral("другой стол"));
}

namespace {

using FilterSetup = std::function<void(stock::CardsFilter &)>;

FilterSetup dates(int kind, const QDate &from, const QDate &to)
{
    // Captures by value because the setup is stored in the test data and called after this
    // function returns; the rows use dateKind 0 for receipts, 1 for write-offs and 2 for
    // movements.
    return [=](stock::CardsFilter &f) {
        f.lists.byDate = true;
        f.lists.dateKind = kind;
        f.lists.dateFrom = from;
        f.lists.dateTo = to;
    };
}

} // namespace

// Lets QTest columns hold the setup function.
Q_DECLARE_METATYPE(FilterSetup)

void TstTransfers::cards_data()
{
    QTest::addColumn<FilterSetup>("setup");
    QTest::addColumn<QStringList>("listed");
    // Names come back sorted, and the service item Доставка is never listed.
    QTest::newRow("every goods card, never a service")
        << FilterSetup([](stock::CardsFilter &) {}) << QStringList{"Болты", "Гвозди", "Шурупы"};
    // Шурупы is sold out, so the non-zero filter drops it.
    QTest::newRow("Не выводить остаток=0")
        << FilterSetup([](stock::CardsFilter &f) { f.nonZero = true; }) << QStringList{"Болты", "Гвозди"};
    // Only Болты has a line that touches B.
    QTest::newRow("warehouse B: moved through it")
        << FilterSetup([](stock::CardsFilter &f) { f.warehouse = B; }) << QStringList{"Болты"};
    QTest::newRow("person Q: given to him")
        << FilterSetup([](stock::CardsFilter &f) { f.mol = Q; }) << QStringList{"Болты"};
    // Both filters must hold: Болты passed through B and was issued by P.
    QTest::newRow("warehouse B and person P") << FilterSetup([](stock::CardsFilter &f) {
        f.warehouse = B;
        f.mol = P;
    }) << QStringList{"Болты"};
    QTest::newRow("received in February")
        << dates(0, QDate(2026, 2, 1), QDate(2026, 2, 28)) << QStringList{"Шурупы"};
    QTest::newRow("written off in January")
        << dates(1, QDate(2026, 1, 1), QDate(2026, 1, 31)) << QStringList{"Гвозди"};
    QTest::newRow("written off in March: none")
        << dates(1, QDate(2026, 3, 1), QDate(2026, 3, 31)) << QStringList{};
    QTest::newRow("moved in January")
        << dates(2, QDate(2026, 1, 1), QDate(2026, 1, 31)) << QStringList{"Болты"};
    // A lowercase fragment finds the name stored with a capital letter, so the match ignores case.
    QTest::newRow("goods name") << FilterSetup([](stock::CardsFilter &f) { f.lists.name = "гвоз"; })
                                << QStringList{"Гвозди"};
    QTest::newRow("supplier") << FilterSetup([](stock::CardsFilter &f) { f.lists.counterparty = "ромаш"; })
                              << QStringList{"Шурупы"};
    // Matched through the name of ownership id 5, which is set on the screws batch.
    QTest::newRow("ownership") << FilterSetup([](stock::CardsFilter &f) { f.lists.sobstv = "аренд"; })
                               << QStringList{"Шурупы"};
    // Expected to return nothing rather than fail.
    QTest::newRow("ownership the database cannot hold")
        << FilterSetup([](stock::CardsFilter &f) { f.lists.sobstv = "аренд❤"; }) << QStringList{};
}

// Гвозди: 10 in A, 1 written off in January. Болты: 5 in A, 2 moved to B by
// Q. Шурупы: received in February from the supplier with ownership, sold out.
// A service is received and sold too.
void TstTransfers::cards()
{
    QFETCH(FilterSetup, setup);
    QFETCH(QStringList, listed);
    // The ownership name exists before any batch, so the update on screws can point at id 5.
    f->addNamed(QStringLiteral("sobstv"), 5, QStringLiteral("Арендованное"));
    const Id nails = f->batch(QStringLiteral("10"));
    f->addLine(nails, f->addOperation(2), stock::WriteOff, QStringLiteral("1"), 0, A, kDate, 0, P);
    // Reassigning goods makes the later batch() calls belong to the new item.
    f->goods = f->addItem(QStringLiteral("Болты"));
    const Id bolts = f->batch(QStringLiteral("5"));
    f->addLine(bolts, f->addOperation(3), stock::Transfer, QStringLiteral("2"), B, A, kDate, Q, P);
    f->goods = f->addItem(QStringLiteral("Шурупы"));
    // A new receipt operation puts the batch of Шурупы under the later date that the February
    // filter selects.
    f->receipt = f->addOperation(1, 0, QDate(2026, 2, 10));
    const Id screws = f->batch(QStringLiteral("3"));
    // The supplier and ownership are set directly in the table because batch() does not take them.
    f->t.db().exec(QStringLiteral("update obrt set idpost=") + sqlId(Supplier) +
                   QStringLiteral(", idsobstv=5 where id=") + sqlId(screws));
    f->addLine(screws, f->addOperation(4, 0, QDate(2026, 2, 10)), stock::Sale, QStringLiteral("3"), 0, A,
               QDate(2026, 2, 10), 0, P);
    AppFixture::Item service;
    service.name = QStringLiteral("Доставка");
    // usl marks the item as a service, which every filter row excludes.
    service.usl = 1;
    f->goods = f->addItem(service);
    f->batch(QStringLiteral("1"));

    stock::CardsFilter cf;
    setup(cf);
    std::vector<stock::CardRow> rows;
    stock::readCards(f->t.db(), stock::cardsSql(cf), rows);
    QStringList names;
    for (const stock::CardRow &r : rows)
        names << r.namet;
    QCOMPARE(names, listed);
}

// The first rows, then the rest of the same statement without them: every
// card once, in the list's order.
void TstTransfers::firstCardsThenTheRest()
{
    // Five items with two batches each give ten cards, added out of alphabetical order so the
    // result shows the list sorts them.
    for (const char *name : {"Ящик", "Анкер", "Гвоздь", "Болт", "Винт"}) {
        f->goods = f->addItem(QString::fromUtf8(name));
        f->batch(QStringLiteral("1"));
        f->batch(QStringLiteral("2"));
    }
    stock::CardsFilter cf;
    std::vector<stock::CardRow> rows;
    // firstCardsSql limits the statement to 3 rows: Анкер twice and Болт once.
    stock::readCards(f->t.db(), stock::firstCardsSql(cf, 3), rows);
    QCOMPARE(rows.size(), size_t(3));
    std::vector<Id> shown;
    for (const stock::CardRow &r : rows)
        shown.push_back(r.id);
    // Given the ids already shown, readCards adds only the other cards and keeps the first three,
    // so rows ends up holding all ten in order.
    stock::readCards(f->t.db(), stock::cardsSql(cf), rows, shown);
    QStringList names;
    std::set<Id> ids;
    for (const stock::CardRow &r : rows) {
        names << r.namet;
        ids.insert(r.id);
    }
    QCOMPARE(names, (QStringList{"Анкер", "Анкер", "Болт", "Болт", "Винт", "Винт", "Гвоздь", "Гвоздь", "Ящик",
                                 "Ящик"}));
    // Ten distinct ids show that no card came back twice.
    QCOMPARE(ids.size(), size_t(10));
}

// 10 received into A, 3 moved to B, 2 sold from B, 1 written off from A.
void TstTransfers::cardPlacesAndTheirTexts()
{
    const Id batchId = f->batch(QStringLiteral("10"));
    f->addLine(batchId, f->addOperation(3), stock::Transfer, QStringLiteral("3"), B, A, kDate, Q, P);
    f->addLine(batchId, f->addOperation(4), stock::Sale, QStringLiteral("2"), 0, B, kDate, 0, Q);
    f->addLine(batchId, f->addOperation(2), stock::WriteOff, QStringLiteral("1"), 0, A, kDate, 0, P);
    // One place for each warehouse the batch reached, in the order A then B.
    const std::vector<stock::CardPlace> places = stock::cardPlaces(f->t.db(), batchId);
    QCOMPARE(places.size(), size_t(2));
    const stock::CardPlace &a = places.at(0);
    QCOMPARE(a.name, QStringLiteral("Склад А"));
    // plusText puts '+' before a positive amount, and both texts give an empty string for a zero
    // amount.
    QCOMPARE(stock::plusText(a.plus), QLatin1Char('+') + thousandsText(10));
    QCOMPARE(stock::minusText(a.prod), QString());
    // minus and perem2 hold outgoing quantities as negative numbers.
    QCOMPARE(stock::minusText(a.minus), thousandsText(-1));
    QCOMPARE(stock::plusText(a.perem1), QString());
    QCOMPARE(stock::minusText(a.perem2), thousandsText(-3));
    // In A: 10 − 1 − 3 = 6.
    QCOMPARE(a.oi, m("6"));
    const stock::CardPlace &b = places.at(1);
    QCOMPARE(b.name, QStringLiteral("Склад Б"));
    QCOMPARE(stock::plusText(b.plus), QString());
    QCOMPARE(stock::minusText(b.prod), thousandsText(-2));
    QCOMPARE(stock::plusText(b.perem1), QLatin1Char('+') + thousandsText(3));
    // In B: 3 − 2 = 1.
    QCOMPARE(b.oi, m("1"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstTransfers)
#include "tst_transfers.moc"
