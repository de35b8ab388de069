/*
 * Tests for the users screen and its user editor, run against a test database whose one starting
 * user has id 1, login user1 and level 1. Each test installs an editor runner: a callback that
 * gets the UserCard in place of a modal run, fills its fields, then confirms or rejects it.
 * Results are checked in four places: the rows committed, read through a second connection, the
 * messages the fake desktop recorded, the screen's row list, and whether a fresh login on its own
 * Db accepts the saved password.
 */
#include "fixture.h"
#include "shell/login_screen.h"
#include "shell/main_window.h"
#include "shell/user_card.h"
#include "shell/users_screen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

// The users screen and its editor, and what a saved user can do at the next login.
class TstUsersScreen : public QObject
{
    Q_OBJECT

private slots:
    void addedUserLogsIn();
    void cancelledAddLeavesNothing_data();
    void cancelledAddLeavesNothing();
    void duplicateLoginIsRefused_data();
    void duplicateLoginIsRefused();
    void levelChoice_data();
    void levelChoice();
    void levelListOnlyForAdministrators_data();
    void levelListOnlyForAdministrators();
    void lastAdministratorKeepsLevel();
    void unfitTextIsRefused();
    void deleteRules_data();
    void deleteRules();
    void editorFocusesLoginAgain();
    void grabScreens();
    void menuByLevel_data();
    void menuByLevel();
};

namespace {

struct Fixture : AppFixture
{
    // The session is logged in as the starting user; deleteRules replaces this id for some rows.
    Fixture() { session.UserId = 1; }

    // Logs in on a connection of its own, as the next start of the program would.
    bool login(const QString &name, const QString &password, Session &next)
    {
        Db db;
        // The work folder is set the same way AppFixture sets it for the main session.
        next.WorkDir = t.folder();
        LoginScreen passw(next, db, desktop);
        // The login screen connects using what its fields hold, so server and database file are
        // filled in before the login and password.
        passw.serverEdit()->setText(QStringLiteral("127.0.0.1"));
        passw.databaseEdit()->setText(t.path());
        passw.loginEdit()->setText(name);
        passw.passwordEdit()->setText(password);
        // The result of start() tells whether the login was accepted; addedUserLogsIn expects
        // false for a stale password.
        return passw.start();
    }

    // Every user added here has the password p, which menuByLevel logs in with. The level is
    // stored as given, so levelChoice can store 7, a level outside the editor's list.
    void addUser(Id id, const QString &login, int level)
    {
        t.db().exec(QStringLiteral("insert into userp (id,login,passw,uroven) values (%1,%2,'p',%3)")
                        .arg(sqlId(id), sqlText(login))
                        .arg(level));
        // The commit makes the row visible to the second connection and to a login on a separate
        // Db.
        t.db().commit();
    }

    // Counts on the test's own connection, so uncommitted rows count too.
    int users() { return t.db().scalar(QStringLiteral("select count(*) from userp")).toInt(); }
};

} // namespace

void TstUsersScreen::addedUserLogsIn()
{
    Fixture f;
    UsersScreen users(f.session, f.t.db(), f.desktop);
    // After load the list holds only the starting user.
    users.load();
    QCOMPARE(users.rowCount(), 1);
    users.setEditorRunner([](UserCard &editor) {
        // An empty login field shows that addUser opens a blank card. The apostrophe in the
        // password and the space in the patronymic must survive both saving and logging in.
        QCOMPARE(editor.loginEdit()->text(), QString());
        editor.loginEdit()->setText(QStringLiteral("ivanov"));
        editor.passwordEdit()->setText(QStringLiteral("O'Key 1"));
        editor.famEdit()->setText(QStringLiteral("Иванов"));
        editor.imEdit()->setText(QStringLiteral("Иван"));
        editor.otEdit()->setText(QStringLiteral("Мамед оглы"));
        QVERIFY(editor.confirm());
    });
    users.addUser();
    // The new row is listed and made current, and its id differs from the starting user's 1.
    QCOMPARE(users.rowCount(), 2);
    const Id id = users.currentId();
    QVERIFY(id > 1);
    // Kept by "Ok !" means committed: another desk sees the user.
    QCOMPARE(f.committedCount(QStringLiteral("select id from userp where trim(login)='ivanov'")), 1);

    // editUser reopens the current row, so the card shows what the first runner saved.
    users.setEditorRunner([](UserCard &editor) {
        QCOMPARE(editor.loginEdit()->text(), QStringLiteral("ivanov"));
        QCOMPARE(editor.otEdit()->text(), QStringLiteral("Мамед оглы"));
        editor.passwordEdit()->setText(QStringLiteral("O'Key 2"));
        QVERIFY(editor.confirm());
    });
    users.editUser();
    QCOMPARE(users.currentId(), id);

    Session next;
    // The first password was replaced by the edit. The new user was saved without a level being
    // chosen and logs in at level 1.
    QVERIFY(!f.login(QStringLiteral("ivanov"), QStringLiteral("O'Key 1"), next));
    QVERIFY(f.login(QStringLiteral("ivanov"), QStringLiteral("O'Key 2"), next));
    QCOMPARE(next.AccessLevel, 1);
    QCOMPARE(next.UserId, id);

    // The new session shows in the editor's history.
    users.setEditorRunner([](UserCard &editor) { QCOMPARE(editor.history()->rowCount(), 1); });
    users.editUser();
}

void TstUsersScreen::cancelledAddLeavesNothing_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("message");
    // With nothing typed, no confirm is tried and no message is expected. A login of blanks is
    // refused with the login message, even though a surname was filled.
    QTest::newRow("nothing typed") << QString() << QString();
    QTest::newRow("blank login refused first")
        << QStringLiteral("   ") << QStringLiteral("Не указан логин пользователя");
}

void TstUsersScreen::cancelledAddLeavesNothing()
{
    QFETCH(QString, login);
    QFETCH(QString, message);
    Fixture f;
    UsersScreen users(f.session, f.t.db(), f.desktop);
    users.setEditorRunner([login](UserCard &editor) {
        editor.famEdit()->setText(QStringLiteral("Петров"));
        editor.loginEdit()->setText(login);
        // Confirm is only tried when something was typed; the empty row goes straight to reject.
        if (!login.isEmpty())
            QVERIFY(!editor.confirm());
        editor.reject();
    });
    users.addUser();
    // An empty last text means the desktop showed no message at all.
    QCOMPARE(f.desktop.lastText(), message);
    QCOMPARE(f.users(), 1);
    QVERIFY(!f.t.db().hasPendingWork());
    // load() was never called here, so the list is still empty.
    QCOMPARE(users.rowCount(), 0); // nothing was listed, nothing reloaded
}

void TstUsersScreen::duplicateLoginIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // The starting user's login is user1. Surrounding blanks are trimmed before the clash check,
    // but letter case is not folded, so User1 is accepted.
    QTest::newRow("same login") << QStringLiteral("user1") << true;
    QTest::newRow("same login with blanks") << QStringLiteral(" user1 ") << true;
    QTest::newRow("case differs") << QStringLiteral("User1") << false;
    QTest::newRow("other login") << QStringLiteral("user2") << false;
}

void TstUsersScreen::duplicateLoginIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    Fixture f;
    UsersScreen users(f.session, f.t.db(), f.desktop);
    users.setEditorRunner([typed, refused](UserCard &editor) {
        editor.loginEdit()->setText(typed);
        QCOMPARE(editor.confirm(), !refused);
    });
    users.addUser();
    if (refused)
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Пользователь с таким именем (Login) уже есть"));
    // A refused login leaves only the starting user committed; an accepted one commits a second
    // row.
    QCOMPARE(f.committedCount(QStringLiteral("select id from userp")), refused ? 1 : 2);

    // A user saved again under its own login is no duplicate of itself.
    users.load();
    // Row 0 is the starting user.
    users.setCurrentRow(0);
    users.setEditorRunner([](UserCard &editor) { QVERIFY(editor.confirm()); });
    users.editUser();
}

void TstUsersScreen::levelChoice_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("chosen"); // -1: left as shown
    QTest::addColumn<int>("saved");
    // Levels 1 to 5 are in the editor's list. A stored 7 has no item, but it is kept when the box
    // is left alone and replaced when a level is chosen.
    QTest::newRow("level 3 kept") << 3 << -1 << 3;
    QTest::newRow("level outside the list kept") << 7 << -1 << 7;
    QTest::newRow("outside the list, then chosen") << 7 << 4 << 4;
    QTest::newRow("made read-only") << 1 << 5 << 5;
    QTest::newRow("made accountant") << 3 << 2 << 2;
}

void TstUsersScreen::levelChoice()
{
    QFETCH(int, stored);
    QFETCH(int, chosen);
    QFETCH(int, saved);
    Fixture f;
    f.addUser(20, QStringLiteral("kadry"), stored);
    UsersScreen users(f.session, f.t.db(), f.desktop);
    users.load();
    // Row 1 is the user added with id 20.
    users.setCurrentRow(1);
    QCOMPARE(users.currentId(), 20.0);
    users.setEditorRunner([stored, chosen](UserCard &editor) {
        QComboBox *level = editor.levelBox();
        // The level box shows no item (index -1) exactly when the stored level is above 5.
        QCOMPARE(level->currentIndex() == -1, stored > 5);
        if (chosen != -1)
            level->setCurrentIndex(level->findData(chosen));
        editor.famEdit()->setText(QStringLiteral("Петрова"));
        QVERIFY(editor.confirm());
    });
    users.editUser();
    const QSqlRecord row = f.committedRow(QStringLiteral("userp"), 20);
    QCOMPARE(row.value(QStringLiteral("uroven")).toInt(), saved);
    QCOMPARE(row.value(QStringLiteral("fam")).toString(), QStringLiteral("Петрова"));
}

void TstUsersScreen::levelListOnlyForAdministrators_data()
{
    QTest::addColumn<int>("sessionLevel");
    QTest::addColumn<bool>("enabled");
    // Only sessions at level 0 or 1 may change the level; the list is shown at every level.
    QTest::newRow("developer") << 0 << true;
    QTest::newRow("administrator") << 1 << true;
    QTest::newRow("accountant") << 2 << false;
}

void TstUsersScreen::levelListOnlyForAdministrators()
{
    QFETCH(int, sessionLevel);
    QFETCH(bool, enabled);
    Fixture f;
    f.session.AccessLevel = sessionLevel;
    UserCard editor(f.session, f.t.db(), f.desktop);
    // Loading the starting user makes item 1 current.
    editor.load(1);
    QComboBox *level = editor.levelBox();
    QStringList texts;
    for (int i = 0; i < level->count(); ++i)
        texts << level->itemText(i);
    QCOMPARE(texts,
             (QStringList{QStringLiteral("1 — Администратор"), QStringLiteral("2 — Бухгалтер"),
                          QStringLiteral("3 — Кадровый работник"), QStringLiteral("4 — только просмотр"),
                          QStringLiteral("5 — только просмотр, без начислений")}));
    QCOMPARE(level->currentText(), QStringLiteral("1 — Администратор"));
    QCOMPARE(level->isEnabled(), enabled);
}

void TstUsersScreen::lastAdministratorKeepsLevel()
{
    Fixture f;
    UsersScreen users(f.session, f.t.db(), f.desktop);
    users.load();
    users.setEditorRunner([](UserCard &editor) {
        editor.levelBox()->setCurrentIndex(editor.levelBox()->findData(2));
        QVERIFY(!editor.confirm());
    });
    // With no row set after load, the edit applies to row 0, the only administrator.
    users.editUser();
    QCOMPARE(f.desktop.lastText(),
             QStringLiteral("Нельзя понизить уровень доступа последнего администратора"));
    // This reads through the test's own connection, so a level written but not committed would
    // show here.
    QCOMPARE(f.t.db().scalar(QStringLiteral("select uroven from userp where id=1")).toInt(), 1);

    // With a second administrator the first may step down.
    f.addUser(21, QStringLiteral("admin2"), 1);
    users.load();
    users.setCurrentRow(0);
    users.setEditorRunner([](UserCard &editor) {
        editor.levelBox()->setCurrentIndex(editor.levelBox()->findData(2));
        QVERIFY(editor.confirm());
    });
    users.editUser();
    QCOMPARE(f.committed(QStringLiteral("select uroven from userp where id=1")).value(0).toInt(), 2);
}

void TstUsersScreen::unfitTextIsRefused()
{
    Fixture f;
    UsersScreen users(f.session, f.t.db(), f.desktop);
    users.load();
    users.setEditorRunner([](UserCard &editor) {
        // The smiley is a character the database cannot store. The refusal message names the
        // offending characters.
        editor.famEdit()->setText(QStringLiteral("Зоя ☺"));
        QVERIFY(!editor.confirm());
    });
    users.editUser();
    QCOMPARE(f.desktop.lastText(),
             QStringLiteral("Текст содержит символы, которые нельзя сохранить в базе данных: ☺"));
    // The surname was empty before the edit and is still empty, so nothing was written.
    QCOMPARE(f.t.db().scalar(QStringLiteral("select fam from userp where id=1")).toString(), QString());
}

void TstUsersScreen::deleteRules_data()
{
    QTest::addColumn<Id>("loggedIn");
    QTest::addColumn<int>("otherLevel"); // the level of a second user, 0 for none
    QTest::addColumn<Id>("deleted");
    QTest::addColumn<QVariant>("answer"); // invalid: nothing is asked
    QTest::addColumn<QString>("refusal");
    // With the logged-in user as the target, the refusal comes before any question. With user 22
    // at level 3, user 1 is the last administrator.
    QTest::newRow("the user logged in")
        << Id(1) << 1 << Id(1) << QVariant() << "Нельзя удалить пользователя, под которым выполнен вход";
    QTest::newRow("the last administrator")
        << Id(22) << 3 << Id(1) << QVariant() << "Нельзя удалить последнего администратора";
    // When both users are administrators, or the target is an accountant, the question is asked;
    // the answer decides the outcome.
    QTest::newRow("one of two administrators") << Id(22) << 1 << Id(1) << QVariant(true) << QString();
    QTest::newRow("an accountant") << Id(1) << 2 << Id(22) << QVariant(true) << QString();
    QTest::newRow("answered no") << Id(1) << 2 << Id(22) << QVariant(false) << QString();
}

void TstUsersScreen::deleteRules()
{
    QFETCH(Id, loggedIn);
    QFETCH(int, otherLevel);
    QFETCH(Id, deleted);
    QFETCH(QVariant, answer);
    QFETCH(QString, refusal);
    Fixture f;
    f.session.UserId = loggedIn;
    f.addUser(22, QStringLiteral("other"), otherLevel);
    UsersScreen users(f.session, f.t.db(), f.desktop);
    users.load();
    // Row 0 holds id 1 and row 1 holds id 22.
    users.setCurrentRow(deleted == 1 ? 0 : 1);
    QCOMPARE(users.currentId(), deleted);
    // The answer is queued before deleteUser so the confirmation question receives it.
    if (answer.isValid())
        f.desktop.answer(answer.toBool());
    users.deleteUser();
    const bool gone = answer.isValid() && answer.toBool();
    if (answer.isValid()) {
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Удалить запись ?"));
        // The question defaults to No.
        QVERIFY(f.desktop.messages().last().defaultNo);
    } else {
        // A refusal shows exactly one message and never asks.
        QCOMPARE(f.desktop.texts(), QStringList{refusal});
    }
    QCOMPARE(users.rowCount(), gone ? 1 : 2);
    // A deletion is committed at once, not held until the screen closes.
    QCOMPARE(f.committedCount(QStringLiteral("select id from userp where id=") + sqlId(deleted)),
             gone ? 0 : 1);
    // No transaction is left open after the delete, whether or not a row went.
    QVERIFY(!f.t.db().hasPendingWork());
}

void TstUsersScreen::editorFocusesLoginAgain()
{
    Fixture f;
    UserCard editor(f.session, f.t.db(), f.desktop);
    editor.load(1);
    editor.show();
    // The window must be active before focus can be checked.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QVERIFY(editor.loginEdit()->hasFocus());
    // Focus is moved away before rejecting, to show that the next load and show put it back on the
    // login field.
    editor.imEdit()->setFocus();
    editor.reject();
    editor.load(1);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QVERIFY(editor.loginEdit()->hasFocus());
}

void TstUsersScreen::grabScreens()
{
    Fixture f;
    f.addUser(23, QStringLiteral("kassa"), 4);
    UsersScreen users(f.session, f.t.db(), f.desktop);
    users.setEditorRunner([](UserCard &editor) {
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The editor fits a 1280×1024 screen and every button lies wholly inside it.
        QVERIFY(editor.width() <= 1280 && editor.height() <= 1024);
        for (const QPushButton *button : editor.findChildren<QPushButton *>())
            QVERIFY(editor.rect().contains(QRect(button->mapTo(&editor, QPoint()), button->size())));
        // The images are written to the build folder of the test.
        QVERIFY(editor.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/eduser.png")));
        editor.reject();
    });
    users.show();
    QVERIFY(QTest::qWaitForWindowExposed(&users));
    QVERIFY(users.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/puser.png")));
    // Row 1 is the added user kassa, so its card is the one shown and saved.
    users.setCurrentRow(1);
    users.editUser();
    users.hide();
}

void TstUsersScreen::menuByLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("users");
    QTest::addColumn<bool>("service");
    QTest::newRow("developer") << 0 << true << true;
    QTest::newRow("administrator") << 1 << true << false;
    QTest::newRow("accountant") << 2 << false << false;
    QTest::newRow("read-only") << 4 << false << false;
}

void TstUsersScreen::menuByLevel()
{
    QFETCH(int, level);
    QFETCH(bool, users);
    QFETCH(bool, service);
    Fixture f;
    f.addUser(40, QStringLiteral("u"), level);
    // The main window gets a Db of its own and logs in through its own login screen with the
    // password addUser stored.
    Db db;
    MainWindow window(f.session, db, f.desktop);
    window.passw()->databaseEdit()->setText(f.t.path());
    window.passw()->loginEdit()->setText(QStringLiteral("u"));
    window.passw()->passwordEdit()->setText(QStringLiteral("p"));
    QVERIFY(window.passw()->start());
    QVERIFY(window.afterLogin());
    const bool settingsOpen = window.menu(QStringLiteral("Настройки"))->menuAction()->isEnabled();
    const QAction *usersItem = window.menuItem(QStringLiteral("Настройки"), QStringLiteral("Пользователи"));
    // The users item only counts as open if the Settings menu holding it is enabled too.
    QCOMPARE(settingsOpen && usersItem->isEnabled(), users);
    const bool serviceOpen = window.menu(QStringLiteral("Сервис"))->menuAction()->isEnabled();
    QCOMPARE(serviceOpen && window.menuItem(QStringLiteral("Сервис"), QStringLiteral("Сервис"))->isEnabled(),
             service);
    if (!users) {
        // At levels without the item, calling openUsers directly still creates no users screen.
        window.openUsers();
        QVERIFY(window.users() == nullptr);
    }
    // The page "Настройки" stays, and its buttons follow the menu.
    QVERIFY(window.isPageShown(MainWindow::Settings));
    bool opened = false;
    // Registers a handler under the key gruppa that only records that it ran. The click below
    // counts as opened only if the registry reached this handler.
    window.screens().add(QStringLiteral("gruppa"), [&opened](Pick &) { opened = true; });
    for (const char *text : {"Настройки организации", "Справочник Склады", "Справочник Товары"}) {
        QPushButton *button = window.pageButton(MainWindow::Settings, QString::fromUtf8(text));
        QVERIFY(!button->isHidden());
        QCOMPARE(button->isEnabled(), settingsOpen);
    }
    window.pageButton(MainWindow::Settings, QStringLiteral("Справочник Склады"))->click();
    QCOMPARE(opened, settingsOpen);
    // The exit button stays enabled at every level.
    QVERIFY(window.pageButton(MainWindow::Settings, QStringLiteral("Выход"))->isEnabled());
}

// QTEST_MAIN creates the application and runs each slot once for every row of its _data function.
QTEST_MAIN(TstUsersScreen)
#include "tst_users_screen.moc"
