/*
 * Drives LoginScreen and MainWindow against a fresh test database, with ScriptedDesktop supplying
 * answers and recording every message and started program. LoginFixture sets up a session at
 * access level -1 and fills the login screen with the local server, the test database and user1.
 * Tests then call start(), which checks the connection and the credentials and, on success, writes
 * a session row to obuser; for the main window they also call afterLogin(), which chooses the
 * pages, menus and buttons from the access level and the personnel switch in config2. Checks cover
 * offering the standard database file, server error texts, user matching, version control, the
 * attempt limit, the session's end time, the first-start message and the routing of reference-book
 * buttons.
 */
#include "fixture.h"
#include "shell/login_screen.h"
#include "shell/main_window.h"
#include "warehouse/inventory/inventory_page.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

// The login screen and the first state of the main window, on a fresh database.
class TstLoginScreen : public QObject
{
    Q_OBJECT

private slots:
    void warehouseScreensAreReachable();
    void freshInstallOffersStandardDatabase();
    void connectionFailureGivesServerReason_data();
    void connectionFailureGivesServerReason();
    void userCheck_data();
    void userCheck();
    void decliningVersionControlIsNoFailure();
    void acceptedVersionControlStoresVersion();
    void fourthFailureCloses();
    void levelMinusOneEndsAfterSessionRow();
    void sessionRowAndEndTime();
    void closeTellsARefusedCommit();
    void firstStartMessageAndSavedFields();
    void nothingPersonnelBeforeLogin();
    void pagesByLevel_data();
    void pagesByLevel();
    void referenceBooksRoute_data();
    void referenceBooksRoute();
    void grabScreens();
};

namespace {

// The login screen on a connection of its own, before anybody has logged in.
struct LoginFixture : AppFixture
{
    LoginFixture()
    {
        // Level -1 marks the session as not logged in; a refused login must leave it at that
        // value.
        session.AccessLevel = -1;
        session.fillNameTables();
        passw.serverEdit()->setText(QStringLiteral("127.0.0.1"));
        passw.databaseEdit()->setText(t.path());
        passw.loginEdit()->setText(QStringLiteral("user1"));
    }
    // Only fills the fields; start() must still be called to try them.
    void login(const QString &name, const QString &password)
    {
        passw.loginEdit()->setText(name);
        passw.passwordEdit()->setText(password);
    }
    // Counts session rows through the fixture's connection; each accepted login adds one row to
    // obuser.
    int sessions() { return t.db().scalar(QStringLiteral("select count(*) from obuser")).toInt(); }

    // The connection the login screen opens, separate from the fixture's own t connection.
    Db db;
    // Declared after db because members are constructed in declaration order and the screen is
    // built with session, db and desktop.
    LoginScreen passw{session, db, desktop};
};

} // namespace

void TstLoginScreen::freshInstallOffersStandardDatabase()
{
    LoginFixture f;
    // The database is moved to DB/DB1.FDB under the session's folder, which start() looks for when
    // the database field is empty.
    QDir(f.t.folder()).mkpath(QStringLiteral("DB"));
    const QString standard = f.session.path(QStringLiteral("DB/DB1.FDB"));
    f.t.db().close();
    QVERIFY(QFile::rename(f.t.path(), standard));
    f.passw.databaseEdit()->clear();
    // Yes to using the file that was found.
    f.desktop.answer(true);
    // The first start only reports the missing file, finds the standard one and fills the field;
    // it does not log in.
    QVERIFY(!f.passw.start());
    QCOMPARE(f.desktop.texts().value(0),
             QStringLiteral("Указан адрес сервера 127.0.0.1\nФайл с базой данных не обнаружен\n"));
    QCOMPARE(f.desktop.texts().value(1),
             QStringLiteral("Обнаружен файл с базой данных\n%1\nИспользовать его для подключения ?")
                 .arg(standard));
    QCOMPARE(f.passw.databaseEdit()->text(), standard);
    // Offering the standard file does not count as a failed attempt.
    QCOMPARE(f.passw.failedAttempts(), 0);
    // The second start uses the filled path with user1 and an empty password, which gives level 1.
    QVERIFY(f.passw.start());
    QCOMPARE(f.session.AccessLevel, 1);
}

void TstLoginScreen::connectionFailureGivesServerReason_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason"); // a part of the server's text
    // The server rejects notes.fdb as not a valid database, and for a missing file its error names
    // that file.
    QTest::newRow("not a database") << QStringLiteral("127.0.0.1") << QStringLiteral("notes.fdb")
                                    << QStringLiteral("not a valid database");
    QTest::newRow("no such file") << QStringLiteral("localhost") << QStringLiteral("missing.fdb")
                                  << QStringLiteral("missing.fdb");
}

void TstLoginScreen::connectionFailureGivesServerReason()
{
    QFETCH(QString, server);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    LoginFixture f;
    QFile notes(f.session.path(QStringLiteral("notes.fdb")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' give the server a file that exists but is not a database.
    notes.write(QByteArray(8192, 'x'));
    notes.close();
    f.passw.serverEdit()->setText(server);
    f.passw.databaseEdit()->setText(f.session.path(file));
    QVERIFY(!f.passw.start());
    // Exactly one error: the server's own text on the first line, the program's text on the
    // second.
    QCOMPARE(f.desktop.messages().size(), 1);
    const ScriptedDesktop::Message &message = f.desktop.messages().first();
    QCOMPARE(message.kind, ScriptedDesktop::Kind::Error);
    const QStringList lines = message.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().contains(reason, Qt::CaseInsensitive), qPrintable(message.text));
    QCOMPARE(lines.last(), QStringLiteral("Ошибка подключения к базе данных"));
    // No program is launched after a failed connection.
    QVERIFY(f.desktop.startedPrograms().isEmpty());
    // Connection failures do not count toward the attempt limit.
    QCOMPARE(f.passw.failedAttempts(), 0);
}

void TstLoginScreen::userCheck_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("level"); // -1: refused
    QTest::newRow("user1, empty password") << "user1"
                                           << "" << 1;
    // Typed login and password are trimmed before comparing, so "  " becomes the empty password.
    QTest::newRow("typed blanks are trimmed") << "  user1 "
                                              << "  " << 1;
    // The login comparison is case-sensitive.
    QTest::newRow("case matters") << "USER1"
                                  << "" << -1;
    // Stored values with trailing blanks still match the typed ones.
    QTest::newRow("stored blanks are trimmed") << "spaced"
                                               << "pw" << 3;
    // Rows 5 and 6 share login and password; the first one inserted, id 5 at level 2, decides the
    // level.
    QTest::newRow("first of two equal rows") << "dup"
                                             << "same" << 2;
    QTest::newRow("wrong password") << "dup"
                                    << "other" << -1;
    // Quotes and SQL text in either field must be taken as data and refused, not as part of a
    // query.
    QTest::newRow("injection in password") << "user1"
                                           << "' or '1'='1" << -1;
    QTest::newRow("injection in login") << "' or 1=1 --"
                                        << "" << -1;
    // A stored password with an apostrophe still matches; sqlText quotes it for the insert below.
    QTest::newRow("apostrophe in password") << "obrien"
                                            << "O'Brien" << 2;
    // A login and password with no userp row are refused like any other.
    QTest::newRow("no developer backdoor") << "qxwzmpjvt"
                                           << "hkt3518" << -1;
}

void TstLoginScreen::userCheck()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(int, level);
    LoginFixture f;
    // Extra users: two equal rows, values padded with blanks, and a password with an apostrophe.
    f.t.db().exec(QStringLiteral("insert into userp (id,login,passw,uroven) values (5,'dup','same',2)"));
    f.t.db().exec(QStringLiteral("insert into userp (id,login,passw,uroven) values (6,'dup','same',3)"));
    f.t.db().exec(
        QStringLiteral("insert into userp (id,login,passw,uroven) values (7,'spaced  ','pw   ',3)"));
    f.t.db().exec(QStringLiteral("insert into userp (id,login,passw,uroven) values (8,'obrien',%1,2)")
                      .arg(sqlText(QStringLiteral("O'Brien"))));
    // Committed so that the login screen's separate connection sees these rows.
    f.t.db().commit();
    f.login(login, password);
    QCOMPARE(f.passw.start(), level != -1);
    if (level == -1) {
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Неверный пользователь/пароль"));
        QCOMPARE(f.session.AccessLevel, -1);
        // A refused login writes no session row.
        QCOMPARE(f.sessions(), 0);
    } else {
        QCOMPARE(f.session.AccessLevel, level);
        QCOMPARE(f.sessions(), 1);
    }
    // Each row makes exactly one credential check, whether it is accepted or refused.
    QCOMPARE(f.passw.failedAttempts(), 1);
}

void TstLoginScreen::decliningVersionControlIsNoFailure()
{
    LoginFixture f;
    // A stored version in config2.fontname that differs from the program's makes start() ask about
    // version control.
    f.t.db().exec(QStringLiteral("update config2 set fontname='21.07'"));
    f.t.db().commit();
    f.desktop.answer(false);
    QVERIFY(!f.passw.start());
    QCOMPARE(
        f.desktop.lastText(),
        QStringLiteral("Версия программы 22.01\nне совпадает с версией базы данных 21.07\nПровести Контроль "
                       "версий ?\nВсе пользователи должны закрыть программу перед Контролем версий"));
    // Declining is not a failed attempt, but the dialog ends rejected, with no session row and the
    // stored version unchanged.
    QCOMPARE(f.passw.failedAttempts(), 0);
    QCOMPARE(f.passw.result(), int(QDialog::Rejected));
    QCOMPARE(f.sessions(), 0);
    QCOMPARE(f.t.db().scalar(QStringLiteral("select fontname from config2")).toString().trimmed(),
             QStringLiteral("21.07"));
}

void TstLoginScreen::acceptedVersionControlStoresVersion()
{
    LoginFixture f;
    f.t.db().exec(QStringLiteral("update config2 set fontname='21.07'"));
    f.t.db().commit();
    f.desktop.answer(true);
    // Accepting runs version control, logs in, reports it, and writes the program's version into
    // config2.
    QVERIFY(f.passw.start());
    QCOMPARE(f.desktop.texts().last(), QStringLiteral("Контроль версий выполнен"));
    QCOMPARE(f.t.db().scalar(QStringLiteral("select fontname from config2")).toString().trimmed(),
             QStringLiteral("22.01"));
}

void TstLoginScreen::fourthFailureCloses()
{
    LoginFixture f;
    f.login(QStringLiteral("user1"), QStringLiteral("wrong"));
    // open() shows the dialog so that its visibility can be checked after each try.
    f.passw.open();
    // Three wrong tries leave the dialog open.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QVERIFY(!f.passw.start());
        QVERIFY(f.passw.isVisible());
    }
    // The fourth wrong try closes it, and each of the four tries showed the same refusal text.
    QVERIFY(!f.passw.start());
    QCOMPARE(f.passw.failedAttempts(), 4);
    QVERIFY(!f.passw.isVisible());
    QCOMPARE(f.desktop.texts().count(QStringLiteral("Неверный пользователь/пароль")), 4);
    QCOMPARE(f.session.AccessLevel, -1);
}

void TstLoginScreen::levelMinusOneEndsAfterSessionRow()
{
    LoginFixture f;
    // A user stored at level -1.
    f.t.db().exec(QStringLiteral("insert into userp (id,login,passw,uroven) values (9,'gone','x',-1)"));
    f.t.db().commit();
    MainWindow window(f.session, f.db, f.desktop);
    window.show();
    window.passw()->databaseEdit()->setText(f.t.path());
    window.passw()->loginEdit()->setText(QStringLiteral("gone"));
    window.passw()->passwordEdit()->setText(QStringLiteral("x"));
    // The login itself succeeds and writes the session row before the level is acted on.
    QVERIFY(window.passw()->start());
    QCOMPARE(f.sessions(), 1);
    // afterLogin refuses level -1 and the main window is hidden.
    QVERIFY(!window.afterLogin());
    QVERIFY(!window.isVisible());
}

void TstLoginScreen::sessionRowAndEndTime()
{
    LoginFixture f;
    Db &db = f.db;
    MainWindow window(f.session, db, f.desktop);
    window.passw()->databaseEdit()->setText(f.t.path());
    QVERIFY(window.passw()->start());
    QVERIFY(window.afterLogin());
    // Login lands on the journal page, and the status bar shows level 1 as Администратор.
    QCOMPARE(window.pages()->currentIndex(), int(MainWindow::Journal));
    QCOMPARE(window.statusLabel()->text(), QStringLiteral("Уровень доступа=Администратор,   "));
    // sqlId turns the session id into text for the queries below.
    const QString id = sqlId(f.session.SessionId);
    // Checks go through a second connection, so only what the window's connection committed
    // counts.
    auto second = f.t.openSecond();
    // Just after login the session row has a start time and no end time.
    QCOMPARE(
        second
            ->scalar(QStringLiteral("select count(*) from obuser where iduser=1 and timestart is not null "
                                    "and timeend is null and id=") +
                     id)
            .toInt(),
        1);
    // Closing commits the end time and closes the connection.
    window.close();
    QVERIFY(!db.isOpen());
    QCOMPARE(
        second->scalar(QStringLiteral("select count(*) from obuser where timeend is not null and id=") + id)
            .toInt(),
        1);
}

// The end time is written by the close's commit; when the server refuses it,
// the window says so before the program ends.
void TstLoginScreen::closeTellsARefusedCommit()
{
    LoginFixture f;
    // The exception is committed first so the trigger below can refer to it.
    f.t.db().exec(QStringLiteral("create exception end_refused 'конец сеанса не записан'"));
    f.t.db().commit();
    // The trigger raises the exception on any commit once an obuser row has an end time, so the
    // commit made on close is refused.
    f.t.db().exec(
        QStringLiteral("create trigger end_refused on transaction commit as begin if (exists(select "
                       "1 from obuser where timeend is not null)) then exception end_refused; end"));
    f.t.db().commit();
    MainWindow window(f.session, f.db, f.desktop);
    window.passw()->databaseEdit()->setText(f.t.path());
    QVERIFY(window.passw()->start());
    QVERIFY(window.afterLogin());
    // Messages from the login are dropped, so only those from closing remain.
    f.desktop.clear();
    window.close();
    // The connection is closed even though its commit failed.
    QVERIFY(!f.db.isOpen());
    QCOMPARE(f.desktop.messages().size(), 1);
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Error);
    QVERIFY2(
        f.desktop.lastText().startsWith(QStringLiteral("Изменения не сохранены при закрытии программы:")),
        qPrintable(f.desktop.lastText()));
    QVERIFY2(f.desktop.lastText().contains(QStringLiteral("конец сеанса не записан")),
             qPrintable(f.desktop.lastText()));
    // A second connection confirms that no end time reached the database.
    auto second = f.t.openSecond();
    QCOMPARE(second->scalar(QStringLiteral("select count(*) from obuser where timeend is not null")).toInt(),
             0);
}

void TstLoginScreen::firstStartMessageAndSavedFields()
{
    LoginFixture f;
    const QString firstStart = QStringLiteral("После установки программы\nИмя пользователя = user1\nПароль "
                                              "не установлен\nЗапуск базы кнопка СТАРТ");
    // prepare() shows the first-start help on the first three openings only, counting openings in
    // start.txt.
    for (int opening = 1; opening <= 4; ++opening) {
        f.desktop.clear();
        f.passw.prepare();
        QCOMPARE(f.desktop.texts().contains(firstStart), opening <= 3);
    }
    QFile counter(f.session.path(QStringLiteral("start.txt")));
    QVERIFY(counter.open(QIODevice::ReadOnly));
    // After four openings the counter file holds 4.
    QCOMPARE(counter.readAll().trimmed(), QByteArray("4"));
    // The window title begins with the program's name and its version.
    QVERIFY(f.passw.windowTitle().startsWith(
        QStringLiteral("Вход в систему TEVO Склад [версия 22.01 от 05.08.2022]")));

    // After a successful login the server and database fields are saved, and prepare() refills
    // them over whatever was typed since.
    QVERIFY(f.passw.start());
    f.passw.serverEdit()->setText(QStringLiteral("other"));
    f.passw.databaseEdit()->clear();
    f.passw.prepare();
    QCOMPARE(f.passw.serverEdit()->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(f.passw.databaseEdit()->text(), f.t.path());
}

void TstLoginScreen::nothingPersonnelBeforeLogin()
{
    LoginFixture f;
    MainWindow window(f.session, f.db, f.desktop);
    window.resize(1280, 1024);
    // Shown and painted; no events are processed, so the login screen is still to come.
    window.show();
    QVERIFY(!window.grab().isNull());
    QStringList tabs;
    // Collects the tab names of the shown pages, in page order.
    for (int p = 0; p < MainWindow::PageCount; ++p) {
        if (window.isPageShown(MainWindow::Page(p)))
            tabs << window.pages()->tabText(p).trimmed();
    }
    // Before login only these six pages show; the personnel pages stay hidden.
    QCOMPARE(tabs, (QStringList{"Карточки Товаров", "Журнал операций", "Инвентаризация", "Настройки",
                                "Отчетность", "Обмен данными"}));
    // The current page must be one of the shown ones.
    QVERIFY(window.isPageShown(MainWindow::Page(window.pages()->currentIndex())));
    // Report and control buttons on these pages, wherever they exist, must be hidden and disabled
    // before login.
    for (const MainWindow::Page p : {MainWindow::Employees, MainWindow::Timesheet, MainWindow::GoodsCards}) {
        for (const QString &text : {QStringLiteral("Отчеты"), QStringLiteral("Контроль")}) {
            if (QPushButton *button = window.pageButton(p, text))
                QVERIFY2(!button->isVisibleTo(&window) && !button->isEnabled(), qPrintable(text));
        }
    }
    // These two must exist, so the loop above did check at least them.
    QVERIFY(window.pageButton(MainWindow::Employees, QStringLiteral("Отчеты")));
    QVERIFY(window.pageButton(MainWindow::Timesheet, QStringLiteral("Контроль")));
    window.hide();
}

void TstLoginScreen::pagesByLevel_data()
{
    QTest::addColumn<int>("level");
    // shown lists the indices of the shown pages, separated by spaces, in MainWindow::Page order.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("settingsMenu");
    QTest::addColumn<bool>("personnel");
    // Without the personnel module every level sees pages 7 to 12, except level 3, which sees only
    // 10 to 12.
    QTest::newRow("developer") << 0 << "7 8 9 10 11 12" << true << false;
    QTest::newRow("administrator") << 1 << "7 8 9 10 11 12" << true << false;
    QTest::newRow("accountant") << 2 << "7 8 9 10 11 12" << false << false;
    QTest::newRow("personnel officer") << 3 << "10 11 12" << false << false;
    QTest::newRow("read-only") << 4 << "7 8 9 10 11 12" << false << false;
    QTest::newRow("read-only without accruals") << 5 << "7 8 9 10 11 12" << false << false;
    // With the personnel module on, its tabs show, less what the level hides.
    QTest::newRow("module: administrator") << 1 << "1 2 5 6 7 8 9 10 11 12" << true << true;
    // Compared with level 1, level 2 loses page 6, level 3 loses 5 and 7 to 9, and level 5 loses
    // 5.
    QTest::newRow("module: accountant") << 2 << "1 2 5 7 8 9 10 11 12" << false << true;
    QTest::newRow("module: personnel officer") << 3 << "1 2 6 10 11 12" << false << true;
    QTest::newRow("module: read-only") << 4 << "1 2 5 6 7 8 9 10 11 12" << false << true;
    QTest::newRow("module: read-only without accruals") << 5 << "1 2 6 7 8 9 10 11 12" << false << true;
}

void TstLoginScreen::pagesByLevel()
{
    QFETCH(int, level);
    QFETCH(QString, shown);
    QFETCH(bool, settingsMenu);
    QFETCH(bool, personnel);
    LoginFixture f;
    f.t.db().exec(
        QStringLiteral("insert into userp (id,login,passw,uroven) values (10,'u','p',%1)").arg(level));
    // config2.kadr is 1 to switch the personnel module on and 0 to switch it off.
    f.t.db().exec(QStringLiteral("update config2 set kadr=%1").arg(personnel ? 1 : 0));
    f.t.db().commit();
    MainWindow window(f.session, f.db, f.desktop);
    window.passw()->databaseEdit()->setText(f.t.path());
    window.passw()->loginEdit()->setText(QStringLiteral("u"));
    window.passw()->passwordEdit()->setText(QStringLiteral("p"));
    QVERIFY(window.passw()->start());
    QVERIFY(window.afterLogin());
    QStringList visible;
    for (int p = 0; p < MainWindow::PageCount; ++p) {
        if (window.isPageShown(MainWindow::Page(p)))
            visible << QString::number(p);
    }
    QCOMPARE(visible.join(QLatin1Char(' ')), shown);
    // In these rows the settings menu is enabled only for levels 0 and 1.
    QCOMPARE(window.menu(QStringLiteral("Настройки"))->menuAction()->isEnabled(), settingsMenu);
    // The Сервис item stays visible at every level.
    QCOMPARE(window.menuItem(QStringLiteral("Сервис"), QStringLiteral("Сервис"))->isVisible(), true);
    QVERIFY(window.isPageShown(MainWindow::Page(window.pages()->currentIndex())));
    // These menu items follow the personnel module alone, not the level.
    for (const auto &[menu, item] :
         {std::pair{"Настройки", "Работодатели"}, std::pair{"Настройки", "Материальные ценности"},
          std::pair{"Сервис", "Синхронизация с TEVO Заработная плата и Кадры"}})
        QCOMPARE(window.menuItem(QString::fromUtf8(menu), QString::fromUtf8(item))->isVisible(), personnel);
    // The employees' report button is shown and enabled only with the module on.
    QPushButton *reports = window.pageButton(MainWindow::Employees, QStringLiteral("Отчеты"));
    QCOMPARE(!reports->isHidden(), personnel);
    QCOMPARE(reports->isEnabled(), personnel);
}

void TstLoginScreen::referenceBooksRoute_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("mode");
    // kind is 1 only for the two service rows; mode is 2 in every row.
    QTest::addColumn<int>("kind");
    QTest::newRow("goods groups") << "Справочник Группы товаров"
                                  << "gruppa"
                                  << "gruppat" << 2 << 0;
    QTest::newRow("service groups") << "Справочник Группы услуг"
                                    << "gruppa"
                                    << "gruppat" << 2 << 1;
    QTest::newRow("warehouses") << "Справочник Склады"
                                << "gruppa"
                                << "sklad" << 2 << 0;
    QTest::newRow("sections") << "Справочник Разделы товаров"
                              << "gruppa"
                              << "razdel" << 2 << 0;
    QTest::newRow("payment kinds") << "Справочник Виды оплаты"
                                   << "gruppa"
                                   << "oplata" << 2 << 0;
    QTest::newRow("counterparties") << "Справочник Контрагенты"
                                    << "vyb_kagent"
                                    << "post" << 2 << 0;
    // The button text ends with a blank, and the lookup by text must match it exactly.
    QTest::newRow("employees") << "Справочник Сотрудники "
                               << "VybKart"
                               << "kart" << 2 << 0;
    QTest::newRow("goods catalogue") << "Справочник Товары"
                                     << "VyborT_G"
                                     << "" << 2 << 0;
    QTest::newRow("services catalogue") << "Справочник Услуги"
                                        << "VyborT_G"
                                        << "" << 2 << 1;
}

void TstLoginScreen::referenceBooksRoute()
{
    QFETCH(QString, button);
    QFETCH(QString, screen);
    QFETCH(QString, table);
    QFETCH(int, mode);
    QFETCH(int, kind);
    LoginFixture f;
    MainWindow window(f.session, f.db, f.desktop);
    window.passw()->databaseEdit()->setText(f.t.path());
    QVERIFY(window.passw()->start());
    QVERIFY(window.afterLogin());
    Pick asked;
    // Registers a handler for the screen name that only copies the Pick it is given.
    window.screens().add(screen, [&asked](Pick &pick) { asked = pick; });
    // Starting on another page makes the later switch to Settings the click's doing.
    window.pages()->setCurrentIndex(MainWindow::Journal);
    window.pageButton(MainWindow::Settings, button)->click();
    QCOMPARE(asked.screen, screen);
    QCOMPARE(asked.table, table);
    QCOMPARE(asked.mode, mode);
    QCOMPARE(asked.kind, kind);
    QCOMPARE(window.pages()->currentIndex(), int(MainWindow::Settings));
}

// The warehouse screens the journal, the editors and the reports reach.
void TstLoginScreen::warehouseScreensAreReachable()
{
    LoginFixture f;
    MainWindow window(f.session, f.db, f.desktop);
    window.passw()->databaseEdit()->setText(f.t.path());
    QVERIFY(window.passw()->start());
    QVERIFY(window.afterLogin());
    // Each screen the warehouse pages open must be registered under its name.
    for (const char *screen : {"filter_poisk", "SkladMol_Vyb_2", "oper_postupl", "obrt_edit", "obrt2",
                               "obrt_oplata", "oper_oplata", "VyborOS_GroupTovar", "obrt2_prodaj",
                               "obrt2_uslug", "vyb_prodaj", "oper_prodaj", "oper", "inv_avto"})
        QVERIFY2(window.screens().has(QString::fromLatin1(screen)), screen);
    // For user1 at level 1, every warehouse report button on the reports page is enabled.
    for (const char *button :
         {"Движение по складу", "Остатки на дату", "Отчет по продажам", "Отчет по возвратам",
          "Отчет в разрезе Склад/МОЛ", "Ведомость по списанию", "Ведомость по продажам"})
        QVERIFY2(window.pageButton(MainWindow::Reports, QString::fromUtf8(button))->isEnabled(), button);
    QVERIFY(
        window.menuItem(QStringLiteral("Сервис"), QStringLiteral("Привязка склада к операции"))->isEnabled());
    // The inventory widget exists and sits on the Inventory tab.
    QVERIFY(window.inventory() && window.page(MainWindow::Inventory)->isAncestorOf(window.inventory()));
}

void TstLoginScreen::grabScreens()
{
    LoginFixture f;
    f.passw.prepare();
    f.passw.show();
    // The images go into the test build folder.
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR);
    QVERIFY(f.passw.grab().save(folder + QStringLiteral("/passw.png")));
    MainWindow window(f.session, f.db, f.desktop);
    window.passw()->databaseEdit()->setText(f.t.path());
    QVERIFY(window.passw()->start());
    QVERIFY(window.afterLogin());
    window.resize(1280, 1024);
    // Shown without processing events, which would open the login screen.
    window.show();
    // Page buttons and date fields keep their own width on a wide window.
    for (const MainWindow::Page p :
         {MainWindow::Settings, MainWindow::Reports, MainWindow::Exchange, MainWindow::Journal}) {
        window.pages()->setCurrentIndex(p);
        QVERIFY(!window.grab().isNull());
        for (const QWidget *field : window.pages()->currentWidget()->findChildren<QWidget *>()) {
            // Only buttons and date fields are checked; hidden ones are skipped, and visible ones
            // must stay under 400 pixels wide.
            if (qobject_cast<const QPushButton *>(field) || qobject_cast<const QDateEdit *>(field))
                QVERIFY2(field->isHidden() || field->width() < 400, qPrintable(field->objectName()));
        }
    }
    window.pages()->setCurrentIndex(MainWindow::Settings);
    // One image per page: settings, journal and goods cards.
    QVERIFY(window.grab().save(folder + QStringLiteral("/main_form.png")));
    window.pages()->setCurrentIndex(MainWindow::Journal);
    QVERIFY(window.grab().save(folder + QStringLiteral("/main_form_journal.png")));
    window.pages()->setCurrentIndex(MainWindow::GoodsCards);
    QVERIFY(window.grab().save(folder + QStringLiteral("/main_form_goods_cards.png")));
}

// QTEST_MAIN gives the shown widgets an application object to run in.
QTEST_MAIN(TstLoginScreen)
#include "tst_login_screen.moc"
