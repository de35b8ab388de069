/*
 * A QtTest suite that runs the Db wrapper against a real database made by TestDb. It covers
 * transactions seen from a second connection, savepoints, server error text, generators, quoting
 * through sqlText, what close and destruction do with pending work, the query, forEach, exists and
 * scalar readers, and exact reading of scaled numeric columns through fields and Money. Each test
 * builds its own TestDb, so no state carries over between tests. openSecond gives a separate
 * connection that sees only committed rows, which is how the tests tell committed work from
 * pending work.
 */
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "test_db.h"

#include <QSqlRecord>

#include <QTest>

class TstDb : public QObject
{
    Q_OBJECT

private slots:
    void commitIsSeenBySecondConnection();
    void rollbackDiscards();
    void savepointRollbackKeepsEarlierWork();
    void serverErrorCarriesServerText();
    void generatorsIncrease();
    void textRoundTrips_data();
    void textRoundTrips();
    void unfitTextIsRefusedBeforeSending();
    void closingCommits();
    void closingTellsARefusedCommit();
    void destroyingRollsBack();
    void queryKeepsNamesAndValues();
    void forEachStreamsEveryRow();
    void existsFetchesOnlyTheFirst();
    void markAfterCommitUndoesOnlyLaterWork();
    void numericsReadExactly_data();
    void numericsReadExactly();
};

namespace {

// The where text is pasted in raw, so callers pass literal SQL conditions.
int count(Db &db, const QString &where)
{
    return db.scalar(QStringLiteral("select count(*) from sklad where ") + where).toInt();
}

} // namespace

void TstDb::commitIsSeenBySecondConnection()
{
    TestDb t;
    auto second = t.openSecond();
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (10,'Склад 1','СКЛАД 1')"));
    // The insert is still uncommitted, so the other connection's transaction cannot see it yet.
    QCOMPARE(count(*second, QStringLiteral("id=10")), 0);
    t.db().commit();
    QCOMPARE(count(*second, QStringLiteral("id=10")), 1);
}

void TstDb::rollbackDiscards()
{
    TestDb t;
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (11,'A','A')"));
    t.db().commit();
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (12,'B','B')"));
    t.db().exec(QStringLiteral("update sklad set name='X' where id=11"));
    t.db().rollback();
    // One rollback discards both the insert of 12 and the update of 11, back to the last commit.
    QCOMPARE(count(t.db(), QStringLiteral("id=12")), 0);
    QCOMPARE(t.db().scalar(QStringLiteral("select name from sklad where id=11")).toString(),
             QStringLiteral("A"));
    // The next statement runs in a new transaction that commits as usual.
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (13,'C','C')"));
    t.db().commit();
    // The check uses a fresh connection to show that the commit reached the database and not only
    // this session.
    QCOMPARE(count(*t.openSecond(), QStringLiteral("id=13")), 1);
}

void TstDb::savepointRollbackKeepsEarlierWork()
{
    TestDb t;
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (20,'before','BEFORE')"));
    const Db::Mark card = t.db().beginSavepoint();
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (21,'inside','INSIDE')"));
    // Row 20 was written before the mark, so only row 21 is undone.
    t.db().rollbackTo(card);
    // Row 20 is still uncommitted after the partial rollback, so work remains pending.
    QVERIFY(t.db().hasPendingWork());
    t.db().commit();
    auto second = t.openSecond();
    QCOMPARE(count(*second, QStringLiteral("id=20")), 1);
    QCOMPARE(count(*second, QStringLiteral("id=21")), 0);
}

void TstDb::serverErrorCarriesServerText()
{
    TestDb t;
    try {
        t.db().exec(QStringLiteral("insert into nosuchtable (id) values (1)"));
        QFAIL("no error");
    } catch (const DbError &e) {
        // The server reports the table name in upper case, and the wrapper passes that text
        // through unchanged.
        QVERIFY2(e.message().contains(QLatin1String("NOSUCHTABLE")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QLatin1String("Table unknown")), qPrintable(e.message()));
    }
    try {
        // An unknown generator fails the same way as an unknown table.
        t.db().newId(QStringLiteral("nosuchgen"));
        QFAIL("no error");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(QLatin1String("NOSUCHGEN")), qPrintable(e.message()));
    }
    // The connection stays usable after a failed statement.
    QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from userp")).toInt(), 1);
}

void TstDb::generatorsIncrease()
{
    TestDb t;
    const Id first = t.db().newId(QStringLiteral("deti"));
    const Id second = t.db().newId(QStringLiteral("deti"));
    QVERIFY(first > 1947); // above the payment kinds the schema creates
    // Consecutive calls on one generator differ by exactly one.
    QCOMPARE(second, first + 1);
    // A generator that nothing has used yet yields 1 on its first call.
    QCOMPARE(t.db().newId(QStringLiteral("atol")), Id(1));
}

void TstDb::textRoundTrips_data()
{
    // Each row holds text that breaks naive quoting: a lone or doubled apostrophe, double quotes,
    // a LIKE wildcard, comment dashes, or non-ASCII letters and signs.
    QTest::addColumn<QString>("name");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien");
    QTest::newRow("quotes") << QStringLiteral("ООО \"Ромашка\"");
    QTest::newRow("percent") << QStringLiteral("100%");
    QTest::newRow("comment dashes") << QStringLiteral("-- drop table userp");
    QTest::newRow("yo and sign") << QStringLiteral("Ёлка № 5 — «лучшая»");
    QTest::newRow("two apostrophes") << QStringLiteral("''");
}

void TstDb::textRoundTrips()
{
    QFETCH(QString, name);
    TestDb t;
    // Both columns pass through sqlText, and name2 gets the upper-case form.
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (30,%1,%2)")
                    .arg(sqlText(name), sqlText(name.toUpper())));
    t.db().commit();
    auto second = t.openSecond();
    const DbRows rows =
        second->query(QStringLiteral("select id, name from sklad where name=") + sqlText(name));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("name")).toString(), name);
    // userp still has its one row, so the "-- drop table userp" text was stored as data and never
    // ran as SQL.
    QCOMPARE(second->scalar(QStringLiteral("select count(*) from userp")).toInt(), 1);
}

void TstDb::unfitTextIsRefusedBeforeSending()
{
    TestDb t;
    try {
        t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (40,%1,'X')")
                        .arg(sqlText(QStringLiteral("Склад 😀 и ü"))));
        QFAIL("no error");
    } catch (const DbError &e) {
        // The message names only the emoji, so ü is accepted and only the characters the database
        // cannot store are listed.
        QCOMPARE(e.message(),
                 QStringLiteral("Текст содержит символы, которые нельзя сохранить в базе данных: 😀"));
    }
    t.db().commit();
    // The commit succeeds and row 40 is absent, so the refused statement never reached the server.
    QCOMPARE(count(*t.openSecond(), QStringLiteral("id=40")), 0);
}

void TstDb::closingCommits()
{
    TestDb t;
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (50,'end','END')"));
    // close commits pending work. The new Db on the same path proves that row 50 was saved.
    t.db().close();
    Db reopened;
    reopened.open(QStringLiteral("localhost"), t.path());
    QCOMPARE(count(reopened, QStringLiteral("id=50")), 1);
}

// A commit the server refuses at close is told, and the connection ends
// without the work, as after any refused commit.
void TstDb::closingTellsARefusedCommit()
{
    TestDb t;
    t.db().exec(QStringLiteral("create exception close_refused 'запись отклонена сервером'"));
    // The exception is committed before the trigger that raises it is created.
    t.db().commit();
    // The trigger fires on every commit but raises only while row 52 exists, so the commits of
    // these definitions pass and only the close's commit is refused.
    t.db().exec(
        QStringLiteral("create trigger close_refused on transaction commit as begin if (exists(select "
                       "1 from sklad where id=52)) then exception close_refused; end"));
    t.db().commit();
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (52,'end','END')"));
    try {
        t.db().close();
        QFAIL("the refused commit was not told");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("запись отклонена сервером")), qPrintable(e.message()));
    }
    // The connection ends even though its commit failed.
    QVERIFY(!t.db().isOpen());
    Db reopened;
    reopened.open(QStringLiteral("localhost"), t.path());
    QCOMPARE(count(reopened, QStringLiteral("id=52")), 0);
}

// A program that ends in any other way than an orderly close leaves nothing.
void TstDb::destroyingRollsBack()
{
    TestDb t;
    {
        // other leaves scope without a commit, so destroying it must drop its insert.
        auto other = t.openSecond();
        other->exec(QStringLiteral("insert into sklad (id,name,name2) values (51,'cut','CUT')"));
    }
    // The read comes after other is destroyed, so a commit made at destruction would show row 51
    // here.
    QCOMPARE(count(t.db(), QStringLiteral("id=51")), 0);
}

void TstDb::queryKeepsNamesAndValues()
{
    TestDb t;
    for (int id = 60; id < 63; ++id)
        t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (%1,'S%1','S%1')").arg(id));
    const DbRows rows =
        t.db().query(QStringLiteral("select id, name from sklad where id between 60 and 62 order by id"));
    QCOMPARE(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rows[i].value(QStringLiteral("id")).toInt(), 60 + i);
        QCOMPARE(rows[i].value(QStringLiteral("name")).toString(), QStringLiteral("S%1").arg(60 + i));
    }
    // Rows are independent copies, not views of the last one fetched.
    QCOMPARE(rows[0].value(1).toString(), QStringLiteral("S60"));
}

void TstDb::forEachStreamsEveryRow()
{
    TestDb t;
    for (int id = 70; id < 80; ++id)
        t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (%1,'S','S')").arg(id));
    QList<int> seen;
    // Rows come in descending order, so the callback sees 79 first and 70 last, one call per row.
    t.db().forEach(QStringLiteral("select id from sklad where id>=70 order by id desc"),
                   [&seen](const QSqlRecord &r) { seen << r.value(QStringLiteral("id")).toInt(); });
    QCOMPARE(seen.size(), 10);
    QCOMPARE(seen.first(), 79);
    QCOMPARE(seen.last(), 70);
    // An unknown column makes forEach throw DbError instead of calling the callback.
    QVERIFY_THROWS_EXCEPTION(
        DbError, t.db().forEach(QStringLiteral("select nothing from sklad"), [](const QSqlRecord &) {}));
}

void TstDb::existsFetchesOnlyTheFirst()
{
    TestDb t;
    QVERIFY(!t.db().exists(QStringLiteral("select first 1 1 from sklad where id=90")));
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (90,'S','S')"));
    // exists sees this connection's own uncommitted insert.
    QVERIFY(t.db().exists(QStringLiteral("select first 1 1 from sklad where id=90")));
    // A scalar query that returns no row gives an invalid QVariant, not an empty string or zero.
    QVERIFY(!t.db().scalar(QStringLiteral("select name from sklad where id=91")).isValid());
}

// A commit inside a marked stretch ends the mark's transaction: rolling back
// to the mark then undoes what came after the commit, and keeps the commit.
void TstDb::markAfterCommitUndoesOnlyLaterWork()
{
    TestDb t;
    const Db::Mark mark = t.db().beginSavepoint();
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (95,'kept','KEPT')"));
    // This commit ends the savepoint's transaction, so row 95 is safe from the later rollbackTo.
    t.db().commit();
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (96,'undone','UNDONE')"));
    t.db().rollbackTo(mark);
    // Only row 96 came after the commit, and it is undone, so nothing is left pending.
    QVERIFY(!t.db().hasPendingWork());
    t.db().commit();
    auto second = t.openSecond();
    QCOMPARE(count(*second, QStringLiteral("id=95")), 1);
    QCOMPARE(count(*second, QStringLiteral("id=96")), 0);
}

void TstDb::numericsReadExactly_data()
{
    QTest::addColumn<QString>("summa");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<Id>("id");
    // A double holds neither: 999999999999999.00 comes back as ...04 kopecks and
    // an id above 2^53 loses its last digits.
    QTest::newRow("largest amount") << QStringLiteral("999999999999999.00")
                                    << QStringLiteral("999999999999999.00") << Id(999999999999999999);
    // 9007199254740993 is 2^53 + 1, the smallest positive integer a double cannot hold.
    QTest::newRow("below a ruble, negative")
        << QStringLiteral("-0.05") << QStringLiteral("-0.05") << Id(9007199254740993);
    QTest::newRow("tenths") << QStringLiteral("1234567.10") << QStringLiteral("1234567.10") << Id(1);
    // A whole amount reads back with two decimals, as 42.00.
    QTest::newRow("whole") << QStringLiteral("42") << QStringLiteral("42.00") << Id(123456789012345678);
    // Round amounts whose shortest text has an exponent ("1e+05").
    QTest::newRow("a round hundred thousand")
        << QStringLiteral("100000") << QStringLiteral("100000.00") << Id(2);
    QTest::newRow("two million") << QStringLiteral("2000000.00") << QStringLiteral("2000000.00") << Id(3);
    QTest::newRow("minus three hundred thousand")
        << QStringLiteral("-300000") << QStringLiteral("-300000.00") << Id(4);
}

void TstDb::numericsReadExactly()
{
    QFETCH(QString, summa);
    QFETCH(QString, expected);
    QFETCH(Id, id);
    TestDb t;
    // summa is pasted in as raw literal text, so the server parses exactly the digits given.
    // idsklad is 7 in every row.
    t.db().exec(QStringLiteral("insert into oper (id,summa,idsklad) values (") + sqlId(id) +
                QLatin1Char(',') + summa + QStringLiteral(",7)"));
    const QString sql = QStringLiteral("select id, summa, idsklad from oper where id=") + sqlId(id);
    const DbRows rows = t.db().query(sql);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(fields::amount(rows[0], "summa").toString(), expected);
    QCOMPARE(fields::id(rows[0], "id"), id);
    QCOMPARE(fields::id(rows[0], "idsklad"), Id(7)); // a scaled column holding an id
    int seen = 0;
    // The forEach path must read the row the same way as query does.
    t.db().forEach(sql, [&](const QSqlRecord &r) {
        QCOMPARE(fields::amount(r, "summa").toString(), expected);
        QCOMPARE(fields::id(r, "id"), id);
        ++seen;
    });
    QCOMPARE(seen, 1);
    // The scalar path, through Money::fromVariant, must match the other two readers.
    QCOMPARE(Money::fromVariant(t.db().scalar(QStringLiteral("select summa from oper where id=") + sqlId(id)))
                 .toString(),
             expected);
    // Sums of scaled columns and NULL come exactly too.
    QCOMPARE(
        Money::fromVariant(t.db().scalar(QStringLiteral("select sum(summa) from oper where id=") + sqlId(id)))
            .toString(),
        expected);
    // A sum over no rows is NULL, and Money::fromVariant turns it into a default Money.
    QCOMPARE(Money::fromVariant(t.db().scalar(QStringLiteral("select sum(summa) from oper where id=0"))),
             Money());
}

// The class is declared in this source file with Q_OBJECT, so its moc output is included here. The
// main function creates no GUI application.
QTEST_GUILESS_MAIN(TstDb)
#include "tst_db.moc"
