/*
 * Drives inventory results posting end to end against a fixture database. Stock is received as
 * batches, an inventory sheet is created and its lines counted, then inventory::postResults is
 * called. Each test checks the Posting result and message, and the oper, obrt and obrt2 rows it
 * wrote. The checks read through a second connection, so they see only what was committed. Each
 * refusal case confirms that no operation was committed, and two cases run stock::checkStock to
 * confirm nothing is left out of balance. countedInventory builds the scenario of one shortage and
 * one surplus shared by the first two tests.
 */
#include "warehouse/inventory/inventory_results.h"

#include "common/record_fields.h"
#include "inventory_fixture.h"
#include "warehouse/stock/stock_check.h"

#include <QTest>

// "Провести результаты": shortages written off oldest batch first, surpluses
// received at the line's price, both dated with the inventory and bound to it
// by their notes; refused a second time, before counting ends, and without
// differences; the stock check is clean and a new count agrees afterwards.
class TstInventoryResults : public QObject
{
    Q_OBJECT

private slots:
    // Each test function gets its own InventoryFixture: init builds it and cleanup destroys it, so
    // no test starts from another's posted operations.
    void init();
    void cleanup();
    void shortagesAndSurpluses();
    void secondAttemptRefused();
    void uncountedLineRefused();
    void noDifferences();
    void shortageBeyondWhatIsLeftNowRefused();

private:
    // Nails: 3 at 5.00 received on 10.01, 10 at 5.00 on 15.01, both with P;
    // screws: 4 at 6.00. Counted: nails 7 (short 6), screws 5 (surplus 1).
    Id countedInventory();

    std::unique_ptr<InventoryFixture> f;
    // Set by countedInventory, in the order the oldest-first write-off must consume them.
    Id m_older = 0;
    Id m_newer = 0;
};

namespace {

using F = InventoryFixture;

// Turns a literal such as "7" or "7.2" into Money; the parse result is dereferenced without a
// check, so only texts that parse may be passed.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

} // namespace

void TstInventoryResults::init()
{
    f = std::make_unique<InventoryFixture>();
}

void TstInventoryResults::cleanup()
{
    f.reset();
}

Id TstInventoryResults::countedInventory()
{
    Db &db = f->t.db();
    // The older nails batch gets an explicit earlier date, so an oldest-first write-off must take
    // its 3 before touching the newer batch.
    m_older = f->batch(f->nails, QStringLiteral("3"), QStringLiteral("5"), F::W, F::P, QDate(2026, 1, 10));
    m_newer = f->batch(f->nails, QStringLiteral("10"), QStringLiteral("5"));
    f->batch(f->screws, QStringLiteral("4"), QStringLiteral("6"));
    // Gives the screws' stock the rate 20; the surplus batch is expected to carry the same 20, and
    // its receipt sum 7.2 is 1 × 6.00 plus 20%.
    db.exec(QStringLiteral("update obrt set stnds=20 where idtovar=") + sqlId(f->screws));
    // Committed so the second connection used by the checks sees these batches.
    db.commit();
    const Id id = inventory::create(db, F::W, F::P, F::kCountDate);
    // Lines come back nails first, then screws, as the final text comparison also shows; the two
    // setCount calls rely on that order.
    const auto lines = inventory::openLines(db, id);
    inventory::setCount(db, lines[0].id, m("7"));
    inventory::setCount(db, lines[1].id, m("5"));
    return id;
}

void TstInventoryResults::shortagesAndSurpluses()
{
    const Id id = countedInventory();
    Db &db = f->t.db();
    // 13 nails on the book against 7 counted, and 4 screws against 5 counted, give one shortage
    // line and one surplus line.
    const inventory::Posting p = inventory::postResults(db, id);
    QCOMPARE(int(p.result), int(inventory::Posting::Posted));
    QCOMPARE(p.shortages, 1);
    QCOMPARE(p.surpluses, 1);
    QVERIFY(p.writeOff != 0 && p.receipt != 0);
    QCOMPARE(inventory::postingMessage(p),
             QStringLiteral("Недостачи списаны операцией списания (строк: 1)\n"
                            "Излишки оприходованы операцией поступления (строк: 1)"));

    // The write-off: 3 from the older batch, then 3 from the newer, from W and P.
    const auto second = f->t.openSecond();
    const QSqlRecord off =
        second->query(QStringLiteral("select * from oper where id=") + sqlId(p.writeOff)).first();
    QCOMPARE(fields::number(off, "ttype"), 2.0);
    QCOMPARE(fields::date(off, "dat"), F::kCountDate);
    QCOMPARE(fields::id(off, "idsklad2"), F::W);
    // 6 nails at 5.00 each: 6 × 5.00 = 30.
    QCOMPARE(fields::amount(off, "summa"), m("30"));
    // The note ties the operation to this inventory and its date; the receipt is checked further
    // down to carry the same text.
    QCOMPARE(fields::text(off, "note"), inventory::resultsNote(id, QString(), F::kCountDate));
    const DbRows lines = second->query(
        QStringLiteral(
            "select idobrt, ttype, idsklad, idmol, idsklad2, idmol2, kolvo, dat from obrt2 where idoper=") +
        sqlId(p.writeOff) + QStringLiteral(" order by idobrt"));
    // Two lines because the shortage of 6 is more than the older batch's 3: all 3 come from it,
    // then the remaining 3 from the newer batch.
    QCOMPARE(lines.size(), 2);
    const Id batches[] = {m_older, m_newer};
    for (int i = 0; i < 2; ++i) {
        const QSqlRecord &l = lines[i];
        QCOMPARE(fields::id(l, "idobrt"), batches[i]);
        QCOMPARE(fields::number(l, "ttype"), 2.0);
        // Write-off lines leave idsklad empty and put the source in idsklad2 and idmol2.
        QCOMPARE(fields::id(l, "idsklad"), Id(0));
        QCOMPARE(fields::id(l, "idsklad2"), F::W);
        QCOMPARE(fields::id(l, "idmol2"), F::P);
        QCOMPARE(fields::amount(l, "kolvo"), m("3"));
        QCOMPARE(fields::date(l, "dat"), F::kCountDate);
    }
    // The older batch's oi drops to zero once all 3 of its units are written off.
    QCOMPARE(
        fields::amount(
            second->query(QStringLiteral("select oi from obrt where id=") + sqlId(m_older)).first(), "oi"),
        Money());

    // The receipt: one batch of 1 screw at 6.00 with its VAT, received into W by P.
    const QSqlRecord in =
        second->query(QStringLiteral("select * from oper where id=") + sqlId(p.receipt)).first();
    QCOMPARE(fields::number(in, "ttype"), 1.0);
    QCOMPARE(fields::id(in, "idsklad"), F::W);
    // 1 screw at 6.00 with the rate 20 set on the screws' stock: 6.00 × 1.2 = 7.2.
    QCOMPARE(fields::amount(in, "summa"), m("7.2"));
    QCOMPARE(fields::number(in, "oprix"), 1.0);
    QCOMPARE(fields::text(in, "note"), fields::text(off, "note"));
    const DbRows batch = second->query(QStringLiteral("select id, idtovar, kolvo, cena, stnds, dat from obrt "
                                                      "where idoper=") +
                                       sqlId(p.receipt));
    QCOMPARE(batch.size(), 1);
    QCOMPARE(fields::id(batch[0], "idtovar"), f->screws);
    QCOMPARE(fields::amount(batch[0], "kolvo"), m("1"));
    QCOMPARE(fields::amount(batch[0], "cena"), m("6"));
    QCOMPARE(fields::amount(batch[0], "stnds"), m("20"));
    const QSqlRecord gain =
        second->query(QStringLiteral("select * from obrt2 where idobrt=") + sqlId(fields::id(batch[0], "id")))
            .first();
    QCOMPARE(fields::number(gain, "ttype"), 1.0);
    QCOMPARE(fields::id(gain, "idsklad"), F::W);
    QCOMPARE(fields::id(gain, "idmol"), F::P);
    QCOMPARE(fields::amount(gain, "kolvo"), m("1"));

    // Posting both operations must leave stock::checkStock with no differences.
    QVERIFY(stock::checkStock(db).differences.empty());
    // A new count on the same day finds what was counted.
    const Id again = inventory::create(db, F::W, F::P, F::kCountDate);
    // Nails 13 − 6 = 7 at 5.00 gives 35.00; screws 4 + 1 = 5 at 6.00 gives 30.00.
    QCOMPARE(
        F::texts(inventory::openLines(db, again)),
        (QStringList{QStringLiteral("Гвозди 5.00 7.00 35.00"), QStringLiteral("Шурупы 6.00 5.00 30.00")}));
}

void TstInventoryResults::secondAttemptRefused()
{
    const Id id = countedInventory();
    Db &db = f->t.db();
    QCOMPARE(int(inventory::postResults(db, id).result), int(inventory::Posting::Posted));
    // The number of obrt2 rows after the first posting; the refused second attempt must leave it
    // unchanged.
    const int lines = f->committedCount(QStringLiteral("select id from obrt2"));
    const inventory::Posting again = inventory::postResults(db, id);
    QCOMPARE(int(again.result), int(inventory::Posting::AlreadyPosted));
    QCOMPARE(inventory::postingMessage(again),
             QStringLiteral("Результаты этой инвентаризации уже проведены"));
    QCOMPARE(f->committedCount(QStringLiteral("select id from obrt2")), lines);
    // Only the write-off and the receipt from the first posting carry the inventory mark in note2.
    QCOMPARE(f->committedCount(QStringLiteral("select id from oper where note2 like '%ИНВЕНТАРИЗАЦИИ%'")), 2);
}

void TstInventoryResults::uncountedLineRefused()
{
    Db &db = f->t.db();
    f->batch(f->nails, QStringLiteral("3"), QStringLiteral("5"));
    f->batch(f->screws, QStringLiteral("4"), QStringLiteral("6"));
    // Only the first line, nails, gets a count; the screws line is left without one, so posting
    // stops and names it.
    const Id id = inventory::create(db, F::W, 0, F::kCountDate);
    const auto lines = inventory::openLines(db, id);
    inventory::setCount(db, lines[0].id, m("2"));
    // The number of operations committed before the attempt; the refusal must add none.
    const int opers = f->committedCount(QStringLiteral("select id from oper"));
    const inventory::Posting p = inventory::postResults(db, id);
    QCOMPARE(int(p.result), int(inventory::Posting::NotCounted));
    QCOMPARE(inventory::postingMessage(p), QStringLiteral("Не введено количество по факту: Шурупы"));
    QCOMPARE(f->committedCount(QStringLiteral("select id from oper")), opers);
}

void TstInventoryResults::noDifferences()
{
    Db &db = f->t.db();
    f->batch(f->nails, QStringLiteral("3"), QStringLiteral("5"));
    const Id id = inventory::create(db, F::W, 0, F::kCountDate);
    // The count of 3 equals the 3 received, so there is no difference to post.
    inventory::setCount(db, inventory::openLines(db, id)[0].id, m("3"));
    QCOMPARE(int(inventory::postResults(db, id).result), int(inventory::Posting::NoDifferences));
    QCOMPARE(f->committedCount(QStringLiteral("select id from oper where note2 like '%ИНВЕНТАРИЗАЦИИ%'")), 0);
}

void TstInventoryResults::shortageBeyondWhatIsLeftNowRefused()
{
    Db &db = f->t.db();
    const Id b = f->batch(f->nails, QStringLiteral("10"), QStringLiteral("5"));
    const Id id = inventory::create(db, F::W, 0, F::kCountDate);
    // 2 counted against 10 on the book gives a shortage of 8.
    inventory::setCount(db, inventory::openLines(db, id)[0].id, m("2"));
    // Sold after the count: only 1 is left to write off the shortage of 8 from.
    f->sell(b, QStringLiteral("9"), F::W, F::P, F::kAfter);
    // Posting checks what is left now, which is 1, not the book at the count date, so the shortage
    // of 8 cannot be written off.
    const inventory::Posting p = inventory::postResults(db, id);
    QCOMPARE(int(p.result), int(inventory::Posting::NotEnough));
    QCOMPARE(inventory::postingMessage(p),
             QStringLiteral("Недостаточно остатка для списания недостачи: Гвозди"));
    // The refusal leaves nothing half posted: there is no marked operation, and the stock check is
    // still clean.
    QCOMPARE(f->committedCount(QStringLiteral("select id from oper where note2 like '%ИНВЕНТАРИЗАЦИИ%'")), 0);
    QVERIFY(stock::checkStock(db).differences.empty());
}

QTEST_GUILESS_MAIN(TstInventoryResults)
#include "tst_inventory_results.moc"
