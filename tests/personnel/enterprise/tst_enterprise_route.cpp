/*
 * Logs in through MainWindow against the fixture database, once with config2.kadr set to 1 and
 * once with it set to 0. It checks that the shared enterprise pickers are registered either way
 * and that the employers menu item follows the flag. A single-shot timer closes whatever modal
 * dialog the item opens, recording its object name and title, so the test never blocks.
 */
#include "shell/login_screen.h"
#include "shell/main_window.h"

#include "fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// The menu item "Работодатели" and the shared pickers of the enterprise tree in the main window.
class TstEnterpriseRoute : public QObject
{
    Q_OBJECT

private slots:
    void employersFromTheMenu_data();
    void employersFromTheMenu();
};

void TstEnterpriseRoute::employersFromTheMenu_data()
{
    QTest::addColumn<bool>("module");
    QTest::newRow("module on") << true;
    QTest::newRow("module off") << false;
}

void TstEnterpriseRoute::employersFromTheMenu()
{
    QFETCH(bool, module);
    AppFixture f;
    f.session.AccessLevel = -1;
    f.session.fillNameTables();
    f.t.db().exec(QStringLiteral("update config2 set kadr=%1").arg(module ? 1 : 0));
    // Committed so the window's own Db sees the new kadr value.
    f.t.db().commit();
    Db db;
    MainWindow window(f.session, db, f.desktop);
    window.passw()->serverEdit()->setText(QStringLiteral("127.0.0.1"));
    window.passw()->databaseEdit()->setText(f.t.path());
    window.passw()->loginEdit()->setText(QStringLiteral("user1"));
    QVERIFY(window.passw()->start());
    QVERIFY(window.afterLogin());
    // These picker screens must be registered whether the flag is on or off.
    for (const char *screen : {"vyborPod", "VyborTt_Pod", "kladr_vvod"})
        QVERIFY2(window.screens().has(QString::fromLatin1(screen)), screen);

    QAction *item = window.menuItem(QStringLiteral("Настройки"), QStringLiteral("Работодатели"));
    QCOMPARE(item->isVisible(), module);
    QCOMPARE(item->isEnabled(), module);
    // Work left pending before the list opens is committed when it closes.
    db.exec(QStringLiteral("insert into org (id,name,name2) values (900,'Ромашка','РОМАШКА')"));
    QString shown;
    // Queued before trigger, so it runs inside the modal loop and rejects the dialog. With the
    // module off nothing opens, so processEvents below runs it instead and shown stays empty.
    QTimer::singleShot(0, [&shown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->objectName() + QLatin1Char(' ') + dialog->windowTitle();
            dialog->reject();
        }
    });
    item->trigger();
    if (module) {
        QCOMPARE(shown, QStringLiteral("TForm24 Работодатели"));
        // Opening the employers list also switches the page stack to Employees.
        QCOMPARE(window.pages()->currentIndex(), int(MainWindow::Employees));
        QCOMPARE(f.committedCount(QStringLiteral("select id from org where id=900")), 1);
    } else {
        QCoreApplication::processEvents();
        QCOMPARE(shown, QString());
        QCOMPARE(f.committedCount(QStringLiteral("select id from org where id=900")), 0);
    }
}

QTEST_MAIN(TstEnterpriseRoute)
#include "tst_enterprise_route.moc"
