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
    void openCardReadsWhatOthersCommit();
    void actionKeepsItsSnapshot();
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

// A card waiting for the user with nothing of its own pending reads what
// another desk has committed since it opened; its "Отмена" after such a
// renewal still takes back its own later work, and only that.
void TstAction::openCardReadsWhatOthersCommit()
{
    AppFixture f;
    const auto count = [&f] {
        return f.t.db().scalar(QStringLiteral("select count(*) from sklad where id>=80")).toInt();
    };
    CardScope card(f.t.db());
    QCOMPARE(count(), 0);
    const auto other = f.t.openSecond();
    insertSklad(*other, 80);
    other->commit();
    QCOMPARE(count(), 1);
    QVERIFY(runAction(f.t.db(), f.desktop, [&] { insertSklad(f.t.db(), 81); }));
    insertSklad(*other, 82);
    other->commit();
    // Its own work pending, the card keeps its snapshot.
    QCOMPARE(count(), 2);
    card.cancel();
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id=81")), 0);
    QCOMPARE(f.committedCount(QStringLiteral("select id from sklad where id in (80,82)")), 2);
}

// Inside one action every read sees the same moment, so what it decides on
// does not shift under it.
void TstAction::actionKeepsItsSnapshot()
{
    AppFixture f;
    const auto other = f.t.openSecond();
    QVERIFY(runAction(f.t.db(), f.desktop, [&] {
        const int before = f.t.db().scalar(QStringLiteral("select count(*) from sklad")).toInt();
        insertSklad(*other, 90);
        other->commit();
        QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from sklad")).toInt(), before);
    }));
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from sklad where id=90")).toInt(), 1);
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
