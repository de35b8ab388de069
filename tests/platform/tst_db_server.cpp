/*
 * Checks a shared database from several connections at once, each opened through a database server
 * address on this computer with one file path. The path comes from ServerTestDb in initTestCase,
 * and every other test uses it. The tests cover three things: that one connection sees another's
 * commits but not its uncommitted work, that the loopback address reaches the same database, and
 * that a second writer on a held row waits. While it waits, the main thread decides whether the
 * first writer commits or rolls back.
 */
#include "common/sql_literals.h"
#include "platform/db.h"
#include "test_db.h"

#include "server_required.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

// Several workstations: connections through a Firebird server on this
// computer. Skipped when no server listens on 127.0.0.1.
class TstDbServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoConnectionsSeeEachOthersCommits();
    void localAddressReachesTheServerHoldingTheFile();
    void secondWriterWaitsForTheFirst_data();
    void secondWriterWaitsForTheFirst();

private:
    ServerTestDb m_server;
    QString m_path;
};

namespace {

// Read once when the program starts; every test opens this address, except where the loopback
// address is compared against it.
const QString kServer = ServerTestDb::server();

} // namespace

void TstDbServer::initTestCase()
{
    // Without a server nothing below can run, so the reason from ServerTestDb is reported instead.
    if (!m_server.available())
        SKIP_WITHOUT_SERVER(m_server.skipReason());
    m_path = m_server.path();
}

void TstDbServer::twoConnectionsSeeEachOthersCommits()
{
    // Two connections stand for two workstations on one database.
    Db first;
    Db second;
    first.open(kServer, m_path);
    second.open(kServer, m_path);
    // The name holds an apostrophe, so it goes through sqlText; reading back exactly O'Brien shows
    // the literal survived quoting.
    first.exec(
        QStringLiteral("insert into sklad (id,name,name2) values (101,%1,'X')").arg(sqlText("O'Brien")));
    first.commit();
    QCOMPARE(second.scalar(QStringLiteral("select name from sklad where id=101")).toString(),
             QStringLiteral("O'Brien"));
    // This change is not committed yet, so the next read through first must still see the old
    // name.
    second.exec(QStringLiteral("update sklad set name='Склад Б' where id=101"));
    QCOMPARE(first.scalar(QStringLiteral("select name from sklad where id=101")).toString(),
             QStringLiteral("O'Brien"));
    second.commit();
    QCOMPARE(first.scalar(QStringLiteral("select name from sklad where id=101")).toString(),
             QStringLiteral("Склад Б"));
    // Ids drawn through two connections must differ, so both draw from the one sequence the server
    // keeps.
    QVERIFY(first.newId(QStringLiteral("deti")) != second.newId(QStringLiteral("deti")));
}

void TstDbServer::localAddressReachesTheServerHoldingTheFile()
{
    Db remote;
    remote.open(kServer, m_path);
    Db local;
    // The same file reached through the loopback address must be the same database, so the row
    // committed here is counted through the other connection.
    local.open(QStringLiteral("127.0.0.1"), m_path);
    local.exec(QStringLiteral("insert into sklad (id,name,name2) values (102,'local','LOCAL')"));
    local.commit();
    QCOMPARE(remote.scalar(QStringLiteral("select count(*) from sklad where id=102")).toInt(), 1);
}

void TstDbServer::secondWriterWaitsForTheFirst_data()
{
    QTest::addColumn<bool>("firstCommits");
    QTest::addColumn<bool>("secondLocksFirst");
    QTest::addColumn<QString>("secondOutcome");
    QTest::addColumn<QString>("finalName");
    const QString refused = DbConflict::text();
    QTest::newRow("first commits: second refused") << true << false << refused << QStringLiteral("первый");
    QTest::newRow("first rolls back: second writes")
        << false << false << QStringLiteral("записано") << QStringLiteral("второй");
    QTest::newRow("lock then update: second refused") << true << true << refused << QStringLiteral("первый");
}

// Desk one changes a row and holds it; desk two, in its own thread, changes
// the same row: it waits, and then either writes (desk one rolled back) or
// gets the message with nothing of its action written.
void TstDbServer::secondWriterWaitsForTheFirst()
{
    QFETCH(bool, firstCommits);
    QFETCH(bool, secondLocksFirst);
    QFETCH(QString, secondOutcome);
    QFETCH(QString, finalName);
    Db first;
    first.open(kServer, m_path);
    // Resets row 201 to a known name and commits it, so every data row starts from the same state
    // whatever an earlier row left.
    first.exec(
        QStringLiteral("update or insert into sklad (id,name,name2) values (201,'исходный','ИСХОДНЫЙ')"));
    first.commit();
    // Left uncommitted: first now holds row 201 until it commits or rolls back below.
    first.exec(QStringLiteral("update sklad set name='первый' where id=201"));

    // started is shared with the thread and read in a loop, hence atomic; outcome is read only
    // after join.
    std::atomic<bool> started = false;
    QString outcome;
    std::thread desk([&] {
        Db second;
        second.open(kServer, m_path);
        try {
            second.scalar(QStringLiteral("select count(*) from sklad")); // its snapshot starts here
            // Set only after the snapshot query, so the main thread never ends first's transaction
            // before second's snapshot exists.
            started = true;
            if (secondLocksFirst)
                second.lockRows(QStringLiteral("select id from sklad where id=201 with lock"));
            second.exec(QStringLiteral("insert into sklad (id,name,name2) values (202,'часть','ЧАСТЬ')"));
            // Blocks here, on the row first holds, until first's transaction ends.
            second.exec(QStringLiteral("update sklad set name='второй' where id=201"));
            second.commit();
            outcome = QStringLiteral("записано");
        } catch (const DbError &e) {
            // Also set on failure, so the wait loop below still ends if an error comes before the
            // snapshot.
            started = true;
            outcome = e.message();
            // Rolling back drops the insert of 202 as well, so a refused desk leaves nothing of
            // its action.
            second.rollback();
        }
        second.close();
    });
    while (!started)
        QThread::msleep(10);
    // Gives the thread time to reach the blocking update before first ends its transaction.
    QThread::msleep(300); // desk two is waiting for the row now
    if (firstCommits)
        first.commit();
    else
        first.rollback();
    // Joining before reading outcome makes the thread's write to it visible here.
    desk.join();
    QCOMPARE(outcome, secondOutcome);
    Db check;
    check.open(kServer, m_path);
    QCOMPARE(check.scalar(QStringLiteral("select name from sklad where id=201")).toString(), finalName);
    // Row 202 exists exactly when second committed, e.g. 1 for the rolled-back row of data and 0
    // for both refused ones.
    QCOMPARE(check.scalar(QStringLiteral("select count(*) from sklad where id=202")).toInt(),
             outcome == QStringLiteral("записано") ? 1 : 0);
    // Removes 202 so the next row of data starts without it.
    check.exec(QStringLiteral("delete from sklad where id=202"));
    check.close();
}

QTEST_GUILESS_MAIN(TstDbServer)
#include "tst_db_server.moc"
