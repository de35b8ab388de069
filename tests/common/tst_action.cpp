#include "common/action.h"

#include "fixture.h"
#include "platform/xlsx.h"

#include <QTest>

// The action boundary: what a failed action leaves, and whose work a card or
// a picker may undo.
class TstAction : public QObject
{
    Q_OBJECT

private slots:
    void failureAfterFirstStatementLeavesNothing_data();
    void failureAfterFirstStatementLeavesNothing();
    void failingPickerKeepsCallersWork();
    void successKeepsWorkPendingForTheCommitPoint();
    void failureAfterCommitUndoesOnlyTheRest();
    void cardCancelUndoesOnlyTheCard();
    void cardKeepLeavesWorkToTheCaller();
    void unendedCardIsCancelled();
    void conflictMessageIsTheUsersText();
};

namespace {

void insertSklad(Db &db, int id)
{
    db.exec(QStringLiteral("insert into sklad (id,name,name2) values (%1,'S%1','S%1')").arg(id));
}

} // namespace

void TstAction::failureAfterFirstStatementLeavesNothing_data()
{
    QTest::addColumn<bool>("spreadsheet");
    QTest::newRow("server error") << false;
    QTest::newRow("spreadsheet error") << true;
}

// The first statement ran; the second failed. The next commit, anywhere,
// must not write the first.
void TstAction::failureAfterFirstStatementLeavesNothing()
{
    QFETCH(bool, spreadsheet);
    AppFixture f;
    const bool done = runAction(f.t.db(), f.desktop, [&] {
        insertSklad(f.t.db(), 10);
        if (spreadsheet)
            throw XlsxError(QStringLiteral("Не удалось открыть шаблон"));
        f.t.db().exec(QStringLiteral("insert into nosuchtable (id) values (1)"));
    });
    QVERIFY(!done);
    QCOMPARE(f.desktop.messages().size(), 1);
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Error);
    QVERIFY(f.desktop.lastText().contains(spreadsheet ? QStringLiteral("шаблон")
                                                      : QStringLiteral("NOSUCHTABLE")));
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=10")), 0);
}

void TstAction::failingPickerKeepsCallersWork()
{
    AppFixture f;
    insertSklad(f.t.db(), 20); // the caller's unsaved work
    QVERIFY(!runAction(f.t.db(), f.desktop, [&] {
        insertSklad(f.t.db(), 21);
        insertSklad(f.t.db(), 21); // duplicate key
    }));
    QVERIFY(f.t.db().hasPendingWork());
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=20")), 1);
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=21")), 0);
}

void TstAction::successKeepsWorkPendingForTheCommitPoint()
{
    AppFixture f;
    QVERIFY(runAction(f.t.db(), f.desktop, [&] { insertSklad(f.t.db(), 30); }));
    QVERIFY(f.desktop.messages().isEmpty());
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=30")), 0);
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=30")), 1);
}

// A line committed by its recomputation stays; what followed the commit goes.
void TstAction::failureAfterCommitUndoesOnlyTheRest()
{
    AppFixture f;
    QVERIFY(!runAction(f.t.db(), f.desktop, [&] {
        insertSklad(f.t.db(), 40);
        f.t.db().commit();
        insertSklad(f.t.db(), 41);
        throw DbError(QStringLiteral("отказ сервера"));
    }));
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=40")), 1);
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=41")), 0);
    QCOMPARE(f.desktop.lastText(), QStringLiteral("отказ сервера"));
}

void TstAction::cardCancelUndoesOnlyTheCard()
{
    AppFixture f;
    insertSklad(f.t.db(), 50); // the editor's pending row
    CardScope card(f.t.db());
    insertSklad(f.t.db(), 51);
    QVERIFY(runAction(f.t.db(), f.desktop, [&] { insertSklad(f.t.db(), 52); }));
    card.cancel();
    QVERIFY(!card.isOpen());
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=50")), 1);
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id in (51,52)")), 0);
}

void TstAction::cardKeepLeavesWorkToTheCaller()
{
    AppFixture f;
    {
        CardScope card(f.t.db());
        insertSklad(f.t.db(), 60);
        card.keep();
    }
    QVERIFY(f.t.db().hasPendingWork());
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=60")), 1);
}

void TstAction::unendedCardIsCancelled()
{
    AppFixture f;
    {
        CardScope card(f.t.db());
        insertSklad(f.t.db(), 70);
    }
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=70")), 0);
}

void TstAction::conflictMessageIsTheUsersText()
{
    AppFixture f;
    QVERIFY(!runAction(f.t.db(), f.desktop, [] { throw DbConflict(); }));
    QCOMPARE(f.desktop.lastText(),
             QStringLiteral("Данные изменены другим пользователем, повторите действие"));
}

QTEST_GUILESS_MAIN(TstAction)
#include "tst_action.moc"
