/*
 * Logs a user into the main window with the personnel module switched on, then checks that the
 * three payroll exchange menu actions are shown and enabled and that each one reacts. The user row
 * and the config flag are written and committed before the login reads them. The reconciliation
 * action is expected only to report an error, because no payroll folder has been recorded. The
 * other two actions run modal dialogs, which a zero-delay timer armed just before each trigger
 * identifies and closes.
 */
#include "fixture.h"
#include "shell/login_screen.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The payroll exchange's menu items of the main window, shown with the
// personnel module, open their screens.
class TestPayrollRoutes : public QObject
{
    Q_OBJECT

private slots:
    void menuItemsOpenTheExchangeScreens()
    {
        AppFixture f;
        f.session.AccessLevel = -1;
        f.session.fillNameTables();
        f.t.db().exec(QStringLiteral("insert into userp (id,login,passw,uroven) values (10,'u','p',0)"));
        f.t.db().exec(QStringLiteral("update config2 set kadr=1"));
        // Committed so that the login, which opens the file named in the database edit through its
        // own Db, finds user 10 and the kadr flag.
        f.t.db().commit();
        Db db;
        MainWindow window(f.session, db, f.desktop);
        window.passw()->databaseEdit()->setText(f.t.path());
        window.passw()->loginEdit()->setText(QStringLiteral("u"));
        window.passw()->passwordEdit()->setText(QStringLiteral("p"));
        // start() must succeed before afterLogin() builds the menus that are searched below.
        QVERIFY(window.passw()->start());
        QVERIFY(window.afterLogin());

        QAction *folder = window.menuItem(QStringLiteral("Сервис"),
                                          QStringLiteral("Синхронизация с TEVO Заработная плата и Кадры"));
        QAction *reconciliation =
            window.menuItem(QStringLiteral("Сервис"),
                            QStringLiteral("Сверка карточек Сотрудников (синхронизация с TEVO ЗПиК) "));
        QAction *codes =
            window.menuItem(QStringLiteral("Настройки"),
                            QStringLiteral("Коды переноса начисленйи в TEVO Заработная плата и Кадры"));
        // Each action must be both visible and enabled; a missing item would fail here, before any
        // trigger.
        for (QAction *action : {folder, reconciliation, codes})
            QVERIFY(action->isVisible() && action->isEnabled());

        // No dbdir.txt: the reconciliation has no payroll card table to compare with.
        f.desktop.clear();
        reconciliation->trigger();
        QCOMPARE(f.desktop.texts(),
                 QStringList{QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников")});

        // The two dialogs come up over the main window; each is closed by its own button.
        const auto closeWith = [](const char *form, const char *button) {
            // The timer is armed before the trigger and fires inside the modal dialog's own event
            // loop, so the active modal widget is the dialog just opened. The timer's check is
            // checked there.
            QTimer::singleShot(0, [form, button] {
                QWidget *modal = QApplication::activeModalWidget();
                QVERIFY(modal != nullptr);
                QCOMPARE(modal->objectName(), QLatin1String(form));
                // When no push button carries the given object name, the dialog is closed directly
                // instead.
                if (auto *b = modal->findChild<QPushButton *>(QString::fromUtf8(button)))
                    b->click();
                else
                    modal->close();
            });
        };
        closeWith("TForm42", "Отмена");
        codes->trigger();
        // No button is named "none", so TForm41 is shut through close().
        closeWith("TForm41", "none");
        folder->trigger();
        // Both dialogs have returned, so no modal widget may remain over the main window.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

QTEST_MAIN(TestPayrollRoutes)
#include "tst_payroll_routes.moc"
