#include "warehouse/stock/batch_stock.h"

#include "common/sql_literals.h"
#include "test_db.h"
#include "warehouse/journal/journal.h"
#include "warehouse/journal/operations.h"
#include "warehouse/stock/stock_check.h"

#include "server_required.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

// Two desks selling from one batch through the Firebird server: the batch
// never oversells and its stored stock always matches its lines.
class TstStockServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoDesksSellAtOnce();
    void issueBeyondWhatTheOtherDeskLeftIsRefused();
    void lineForAnOperationDeletedMeanwhileIsRefused();

private:
    // A received batch of the quantity at warehouse 3, person 0.
    Id receivedBatch(const QString &kolvo);
    stock::Line sale(Id batch, const QString &kolvo) const;

    ServerTestDb m_server;
    Id m_saleOper = 0;
};

void TstStockServer::initTestCase()
{
    if (!m_server.available())
        SKIP_WITHOUT_SERVER(m_server.skipReason());
    auto db = m_server.open();
    m_saleOper = operations::newOperation(*db, 4, 0, 0, QDate(2026, 3, 1));
    db->commit();
}

Id TstStockServer::receivedBatch(const QString &kolvo)
{
    auto db = m_server.open();
    const Id receipt = operations::newOperation(*db, 1, 0, 0, QDate(2026, 3, 1));
    const Id batch =
        operations::newBatch(*db, {receipt, 0, QDate(2026, 3, 1), {}, 0, {}, *Money::parse(kolvo), Money()});
    stock::Line line;
    line.idobrt = batch;
    line.idoper = receipt;
    line.ttype = stock::Receipt;
    line.idsklad = 3;
    line.kolvo = *Money::parse(kolvo);
    line.dat = QDate(2026, 3, 1);
    stock::addLine(*db, line);
    db->close();
    return batch;
}

stock::Line TstStockServer::sale(Id batch, const QString &kolvo) const
{
    stock::Line line;
    line.idobrt = batch;
    line.idoper = m_saleOper;
    line.ttype = stock::Sale;
    line.idsklad2 = 3;
    line.kolvo = *Money::parse(kolvo);
    line.dat = QDate(2026, 3, 1);
    return line;
}

// Each desk tries to sell 3 units five times from a batch of 10: exactly
// three sales go through, the rest are refused for want of stock or by the
// conflict message; nothing is half-written.
void TstStockServer::twoDesksSellAtOnce()
{
    const Id batch = receivedBatch(QStringLiteral("10"));
    std::atomic<int> written = 0;
    std::atomic<int> refused = 0;
    std::atomic<int> conflicts = 0;
    std::atomic<int> ready = 0;
    const auto desk = [&] {
        Db db;
        db.open(ServerTestDb::server(), m_server.path());
        ++ready;
        while (ready < 2)
            QThread::yieldCurrentThread();
        for (int i = 0; i < 5; ++i) {
            try {
                if (stock::addLine(db, sale(batch, QStringLiteral("3"))).written)
                    ++written;
                else
                    ++refused;
            } catch (const DbConflict &) {
                ++conflicts;
                db.rollback();
            }
        }
        db.close();
    };
    std::thread one(desk);
    std::thread two(desk);
    one.join();
    two.join();
    QCOMPARE(written + refused + conflicts, 10);
    QCOMPARE(int(written), 3);
    auto db = m_server.open();
    QCOMPARE(db->scalar(QStringLiteral("select count(*) from obrt2 where ttype=4 and idobrt=") + sqlId(batch))
                 .toInt(),
             3);
    QCOMPARE(Money::fromDouble(
                 db->scalar(QStringLiteral("select oi from obrt where id=") + sqlId(batch)).toDouble()),
             Money::fromCents(100));
    const stock::StockCheck check = stock::checkStock(*db);
    QVERIFY(check.differences.empty());
}

// Desk one holds the batch while it sells 8 of 10; desk two asks for 5,
// waits, and is refused under the lock with the 2 units left.
void TstStockServer::issueBeyondWhatTheOtherDeskLeftIsRefused()
{
    const Id batch = receivedBatch(QStringLiteral("10"));
    auto first = m_server.open();
    stock::lockBatch(*first, batch);
    first->exec(
        QStringLiteral("insert into obrt2 (id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat) "
                       "values (") +
        sqlId(first->newId(QStringLiteral("deti"))) + QLatin1Char(',') + sqlId(batch) + QLatin1Char(',') +
        sqlId(m_saleOper) + QStringLiteral(",4,0,0,3,0,8,'01.03.2026')"));

    std::atomic<bool> started = false;
    stock::LineOutcome outcome;
    QString failure;
    std::thread desk([&] {
        Db second;
        second.open(ServerTestDb::server(), m_server.path());
        started = true;
        try {
            outcome = stock::addLine(second, sale(batch, QStringLiteral("5")));
        } catch (const DbError &e) {
            failure = e.message();
        }
        second.close();
    });
    while (!started)
        QThread::msleep(10);
    QThread::msleep(300); // desk two waits for the batch now
    stock::SetOi(*first, batch);
    desk.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(!outcome.written);
    QCOMPARE(outcome.available, Money::fromCents(200));
    auto db = m_server.open();
    QCOMPARE(Money::fromDouble(
                 db->scalar(QStringLiteral("select oi from obrt where id=") + sqlId(batch)).toDouble()),
             Money::fromCents(200));
    QVERIFY(stock::checkStock(*db).differences.empty());
}

// Desk one deletes an empty sale while desk two adds a line to it: desk two
// waits, then is refused; no line is left without its operation.
void TstStockServer::lineForAnOperationDeletedMeanwhileIsRefused()
{
    const Id batch = receivedBatch(QStringLiteral("10"));
    auto first = m_server.open();
    const Id doomed = operations::newOperation(*first, 4, 0, 0, QDate(2026, 3, 2));
    first->commit();
    QVERIFY(journal::deleteOperation(*first, doomed));

    std::atomic<bool> started = false;
    QString failure;
    std::thread desk([&] {
        Db second;
        second.open(ServerTestDb::server(), m_server.path());
        started = true;
        stock::Line line = sale(batch, QStringLiteral("1"));
        line.idoper = doomed;
        try {
            stock::addLine(second, line);
        } catch (const DbError &e) {
            failure = e.message();
            second.rollback();
        }
        second.close();
    });
    while (!started)
        QThread::msleep(10);
    QThread::msleep(300);
    first->commit();
    desk.join();
    QCOMPARE(failure, QStringLiteral("Операция удалена другим пользователем"));
    auto db = m_server.open();
    QVERIFY(!db->exists(QStringLiteral("select first 1 1 from obrt2 where idoper=") + sqlId(doomed)));
    QVERIFY(stock::checkStock(*db).differences.empty());
}

QTEST_GUILESS_MAIN(TstStockServer)
#include "tst_stock_server.moc"
