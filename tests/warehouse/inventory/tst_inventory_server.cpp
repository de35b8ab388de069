/*
 * Checks that two connections opening the same freshly created inventory sheet at the same moment
 * on a Firebird server end up with one set of book lines. stockUp receives three items at two
 * prices into warehouse 3, which gives six batches. Each round creates a new sheet. Two threads
 * then open their own connections, wait for each other and call inventory::openLines. Both threads
 * must see six lines, and the database must hold six invobrt rows totalling 60.
 */
#include "warehouse/inventory/inventory.h"

#include "common/sql_literals.h"
#include "test_db.h"
#include "warehouse/journal/operations.h"
#include "warehouse/stock/batch_stock.h"

#include "server_required.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

// Two desks opening the same new inventory sheet at once through the
// Firebird server: its book lines are stored once, and both desks see them.
class TstInventoryServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoDesksOpenANewSheetAtOnce();

private:
    ServerTestDb m_server;
};

void TstInventoryServer::initTestCase()
{
    // Without a reachable server, the whole test case is skipped rather than failed.
    if (!m_server.available())
        SKIP_WITHOUT_SERVER(m_server.skipReason());
}

namespace {

// Receipts of three items at two prices each into warehouse 3.
void stockUp(Db &db)
{
    const QDate date(2026, 3, 1);
    const Id receipt = operations::newOperation(db, 1, 0, 0, date);
    for (int item = 0; item < 3; ++item) {
        // Item ids are 900 to 902; each item's two batches differ only in the amount of 100 ×
        // price cents, that is 1.00 or 2.00.
        db.exec(QStringLiteral("insert into tovar (id,name,name2,idgruppa,usl) values (") +
                sqlId(900 + item) + QStringLiteral(",'Товар ") + QString::number(item) +
                QStringLiteral("','ТОВАР ") + QString::number(item) + QStringLiteral("',0,0)"));
        for (int price = 1; price <= 2; ++price) {
            const Id batch = operations::newBatch(db, {receipt,
                                                           Id(900 + item),
                                                           date,
                                                           {},
                                                           0,
                                                           {},
                                                           Money::fromCents(1000),
                                                           Money::fromCents(100 * price)});
            stock::Line line;
            line.idobrt = batch;
            line.idoper = receipt;
            line.ttype = stock::Receipt;
            line.idsklad = 3;
            // Each batch holds 10.00, so six batches hold 60, the sum expected later in invobrt.
            line.kolvo = Money::fromCents(1000);
            line.dat = date;
            stock::addLine(db, line);
        }
    }
}

} // namespace

void TstInventoryServer::twoDesksOpenANewSheetAtOnce()
{
    auto setup = m_server.open();
    stockUp(*setup);
    // Five rounds, each with a new sheet, give the two desks more chances to overlap.
    for (int round = 0; round < 5; ++round) {
        const Id id = inventory::create(*setup, 3, 0, QDate(2026, 3, 2));
        std::atomic<int> ready = 0;
        std::vector<size_t> seen(2);
        const auto desk = [&](int n) {
            Db db;
            db.open(ServerTestDb::server(), m_server.path());
            // Each desk connects first and then spins until both have connected, so the two
            // openLines calls start as close together as possible.
            ++ready;
            while (ready < 2)
                QThread::yieldCurrentThread();
            // Each thread writes only its own slot; the main thread reads both slots only after
            // both joins.
            seen[size_t(n)] = inventory::openLines(db, id).size();
            db.close();
        };
        std::thread one(desk, 0);
        std::thread two(desk, 1);
        one.join();
        two.join();
        QCOMPARE(seen[0], size_t(6));
        QCOMPARE(seen[1], size_t(6));
        auto check = m_server.open();
        // Lines stored by both desks would show here as more than six rows and a sum above 60.
        QCOMPARE(
            check->scalar(QStringLiteral("select count(*) from invobrt where idinvent=") + sqlId(id)).toInt(),
            6);
        QCOMPARE(check->scalar(QStringLiteral("select sum(kolvo) from invobrt where idinvent=") + sqlId(id))
                     .toDouble(),
                 60.0);
    }
}

QTEST_GUILESS_MAIN(TstInventoryServer)
#include "tst_inventory_server.moc"
