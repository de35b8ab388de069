/*
 * Logs a user in to the real main window over a committed database and checks that the timesheet
 * and accruals pages come up wired to it. WindowFixture seeds two March 2026 timesheet rows for
 * one employee in two divisions, a user at the level under test, the personnel flag and the config
 * period, then fills the login fields. login() runs the password screen and afterLogin in that
 * order. The tests then switch pages through pages() and read the period, grid rows, lock button,
 * control menu and stored config.
 */
#include "common/list_grid.h"
#include "personnel/accruals/accruals_page.h"
#include "personnel/timesheet/timesheet_check_screen.h"
#include "personnel/timesheet/timesheet_page.h"
#include "shell/login_screen.h"
#include "shell/main_window.h"

#include "staff_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The timesheet and accruals pages inside the main window: reached with the
// personnel module on, the period kept in config, the control menu wired,
// the lock by level.
class TstTimesheetMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void pagesWiredWithTheModule_data();
    void pagesWiredWithTheModule();
    void periodKeptInConfig();
};

namespace {

struct WindowFixture : StaffFixture
{
    // AccessLevel is set to -1 before login; the level under test is stored only in the userp
    // row's uroven. Both timesheet rows have hours on day 2, one in division 11 and one in 21.
    explicit WindowFixture(int level)
    {
        session.AccessLevel = -1;
        session.fillNameTables();
        addStandardPlaces();
        addKart(101, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович"));
        addTabel(101, 11, Period{3, 2026}, QStringLiteral("N2=8"));
        addTabel(101, 21, Period{3, 2026}, QStringLiteral("N2=4"));
        t.db().exec(
            QStringLiteral("insert into userp (id,login,passw,uroven) values (10,'u','p',%1)").arg(level));
        // kadr=1 in config2 switches the personnel module on, and mes/god in config give the
        // period the pages open on.
        t.db().exec(QStringLiteral("update config2 set kadr=1"));
        t.db().exec(QStringLiteral("update config set mes=3, god=2026"));
        // The data is committed before login, because the window works through its own Db member
        // rather than t.db().
        t.db().commit();
        // These texts match the userp row above and the test database path.
        window.passw()->serverEdit()->setText(QStringLiteral("127.0.0.1"));
        window.passw()->databaseEdit()->setText(t.path());
        window.passw()->loginEdit()->setText(QStringLiteral("u"));
        window.passw()->passwordEdit()->setText(QStringLiteral("p"));
    }

    // && stops after a failed start(), so afterLogin runs only once the password screen accepts.
    bool login() { return window.passw()->start() && window.afterLogin(); }
    TimesheetPage *timesheet() const
    {
        return window.page(MainWindow::Timesheet)->findChild<TimesheetPage *>();
    }
    AccrualsPage *accruals() const { return window.page(MainWindow::Accruals)->findChild<AccrualsPage *>(); }

    // db is declared before window, so it is already constructed when window receives it in its
    // constructor.
    Db db;
    MainWindow window{session, db, desktop};
};

} // namespace

void TstTimesheetMainWindow::pagesWiredWithTheModule_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("lock");
    // Level 1 expects an enabled lock button and level 2 a disabled one, matching the below-two
    // rule on the page itself.
    QTest::newRow("administrator") << 1 << true;
    QTest::newRow("accountant") << 2 << false;
}

void TstTimesheetMainWindow::pagesWiredWithTheModule()
{
    QFETCH(int, level);
    QFETCH(bool, lock);
    WindowFixture f(level);
    QVERIFY(f.login());
    QVERIFY(f.timesheet());
    QVERIFY(f.accruals());
    QVERIFY(f.window.isPageShown(MainWindow::Timesheet));
    f.window.pages()->setCurrentIndex(MainWindow::Timesheet);
    QCOMPARE(f.timesheet()->period(), (Period{3, 2026}));
    // Two rows, one for each division seeded above.
    QCOMPARE(f.timesheet()->grid()->rowCount(), 2);
    QCOMPARE(f.timesheet()->lockButton()->isEnabled(), lock);
    // The Контроль button carries a menu with two actions, and both must be enabled.
    QPushButton *control = f.window.pageButton(MainWindow::Timesheet, QStringLiteral("Контроль"));
    QVERIFY(control->isEnabled());
    const QList<QAction *> items = control->findChild<QMenu *>()->actions();
    QCOMPARE(items.size(), 2);
    QVERIFY(items.at(0)->isEnabled() && items.at(1)->isEnabled());
    int shown = 0;
    // The runner replaces the check screen's modal run and only records how many rows it lists.
    f.timesheet()->checkScreen()->setDialogRunner(
        [&shown](TimesheetCheckScreen &screen) { shown = screen.grid()->model()->rowCount(); });
    items.at(1)->trigger();
    // Three rows come back for the one employee whose day 2 is split over two divisions.
    QCOMPARE(shown, 3);
    // Accruals reads the same config period and also lists two rows.
    f.window.pages()->setCurrentIndex(MainWindow::Accruals);
    QCOMPARE(f.accruals()->period(), (Period{3, 2026}));
    QCOMPARE(f.accruals()->grid()->rowCount(), 2);
    QVERIFY(f.accruals()->button(QStringLiteral("Заказы"))->isEnabled());
    QVERIFY(f.window.screens().has(QStringLiteral("VvodDaySdeln")));
    // Only the administrator run saves a screenshot. The window is resized to 1400 by 600 and
    // shown before grab, then hidden again.
    if (level == 1) {
        const QString folder = QStringLiteral(TEVO_SCREENSHOTS_DIR);
        QDir().mkpath(folder);
        f.window.pages()->setCurrentIndex(MainWindow::Timesheet);
        f.window.resize(1400, 600);
        f.window.show();
        QVERIFY(f.window.grab().save(folder + QStringLiteral("/main_window_timesheet.png")));
        f.window.hide();
    }
}

void TstTimesheetMainWindow::periodKeptInConfig()
{
    WindowFixture f(1);
    QVERIFY(f.login());
    f.window.pages()->setCurrentIndex(MainWindow::Timesheet);
    // Index 1 is February. activated is emitted by hand because setCurrentIndex does not emit it,
    // and config then holds mes 2.
    f.timesheet()->monthBox()->setCurrentIndex(1);
    emit f.timesheet()->monthBox()->activated(1);
    QCOMPARE(f.committed(QStringLiteral("select mes, god from config")).value(0).toInt(), 2);
    // The bad year text is reported and config keeps god 2026.
    f.timesheet()->yearBox()->setEditText(QStringLiteral("god=abc"));
    emit f.timesheet()->yearBox()->lineEdit()->editingFinished();
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Год указан неверно: god=abc"));
    QCOMPARE(f.committed(QStringLiteral("select god from config")).value(0).toInt(), 2026);
    f.window.pages()->setCurrentIndex(MainWindow::Accruals);
    // Accruals opens on February 2026, the period the timesheet page stored.
    QCOMPARE(f.accruals()->period(), (Period{2, 2026}));
    f.window.close();
    // After close, config still holds mes 2.
    QCOMPARE(f.committed(QStringLiteral("select mes, god from config")).value(0).toInt(), 2);
}

QTEST_MAIN(TstTimesheetMainWindow)
#include "tst_timesheet_main_window.moc"
