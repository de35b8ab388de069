/*
 * Exercises PersonnelReportScreen in each of its kinds against one fixed data set of two
 * employees. Orlov is dismissed today under order 12, and Panova was born today. Dialog and
 * chooser runners replace the modal loops, so each test fills filters, calls form() or open(), and
 * reads the grid's model. One test compares the screen's exported sheet with the one written by
 * the command line for the same filters. Another triggers report items from the main window's
 * Employees menu and uses timers to identify and close the modal screens they open.
 */
#include "app/command_line.h"
#include "personnel/candidates/candidates_page.h"
#include "personnel/reports/column_chooser.h"
#include "personnel/reports/personnel_report_screen.h"
#include "shell/main_window.h"

#include "personnel_data.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

using namespace personnel_reports;

// The one report screen in each of its kinds: filters, the rows it shows, its
// sheet against the command line's, and the main window's menu leading to it.
class TstPersonnelReportScreens : public QObject
{
    Q_OBJECT

private slots:
    void eachKindShowsItsRows_data();
    void eachKindShowsItsRows();
    void childrenRerunOnEveryChange();
    void birthdaysAcrossTheYearRefused();
    void chooserOrderIsTheGridsOrder();
    void tariffJournalPlacePickers();
    void sheetEqualsCommandLine();
    void mainWindowRoutes_data();
    void mainWindowRoutes();
};

namespace {

// Dates are set relative to today: Orlov's dismissal and order, Panova's birthday, her child's
// twentieth year, this year's patent payment and the tariff change. The filters therefore give the
// same results in any year.
struct Fixture : PersonnelData
{
    Fixture()
    {
        session.AccessLevel = 0;
        structure();
        employee(101, QStringLiteral("Орлов"), QStringLiteral("Олег"), QStringLiteral("Ильич"),
                 QStringLiteral("birthday='01.02.1990', tuvoln=1, datstaj='10.01.2023', datuvoln=current_date, "
                                "nprikaz='12', dprikaz=current_date, doljnost='КЛАДОВЩИК', idpod=20"));
        employee(102, QStringLiteral("Панова"), QStringLiteral("Юлия"), QString(),
                 QStringLiteral("birthday=current_date, datstaj='01.06.2020'"));
        child(101, QStringLiteral("Орлов Илья"), QDate(2015, 1, 1));
        // Twenty years falls between the default age limit of 18 and the 21 set later, so the age
        // filter decides whether this child is shown.
        child(102, QStringLiteral("Панов Глеб"), QDate::currentDate().addYears(-20));
        const Id p = patent(102, QStringLiteral("77"), QStringLiteral("1"), QDate(2025, 1, 1), QDate(2025, 12, 31));
        payment(p, QDate(QDate::currentDate().year(), 1, 1), QDate(QDate::currentDate().year(), 1, 1),
                QDate(QDate::currentDate().year(), 1, 31));
        medical(101, 0, QStringLiteral("МК"), QStringLiteral("5"), QDate(2024, 1, 1), QDate(2025, 1, 1));
        medical(102, 1, QStringLiteral("ПП"), QStringLiteral("6"), QDate(2024, 1, 1), QDate(2025, 1, 1));
        const Id d = contract(101, 20, QStringLiteral("Кладовщик"), QDate(2023, 1, 10));
        contract(102, 21, QStringLiteral("Кассир"), QDate(2020, 6, 1));
        // The tariff change is on Orlov's contract in division 20, under branch 10.
        tariffChange(d, QDate::currentDate(), QStringLiteral("100,8,0,0"), QStringLiteral("110,8,0,0"));
        t.db().commit();
    }
};

// Line breaks in header titles are turned into spaces so they compare with one-line strings.
QStringList headers(const ReportScreen &s)
{
    QStringList titles;
    for (int c = 0; c < s.grid()->model()->columnCount(); ++c)
        titles << s.grid()->model()->headerData(c, Qt::Horizontal).toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
    return titles;
}

} // namespace

void TstPersonnelReportScreens::eachKindShowsItsRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("png");
    // Each row gives the form's object name, its caption, the rows expected on first show, and the
    // screenshot name.
    QTest::newRow("children") << int(Kind::Children) << "TForm13" << "Отчет по детям" << 1 << "deti_report";
    QTest::newRow("patents") << int(Kind::Patents) << "TForm16" << "Патент контроль оплаты" << 1 << "PatentRep";
    QTest::newRow("books") << int(Kind::MedicalBooks) << "TForm18" << "Медицинские книжки" << 0 << "medkn_Rep";
    QTest::newRow("policies") << int(Kind::MedicalPolicies) << "TForm18" << "Медицинские полисы" << 1
                              << "medkn_Rep_policies";
    QTest::newRow("patent table") << int(Kind::PatentTable) << "TForm23" << "Патент таблица" << 1 << "RepPat2";
    QTest::newRow("dismissed") << int(Kind::Dismissed) << "TForm28" << "Уволенные сотрудники" << 1 << "RepUvol";
    QTest::newRow("staff") << int(Kind::Staff) << "TForm35" << "Кадровые отчеты" << 2 << "kadr";
    QTest::newRow("tariffs") << int(Kind::TariffJournal) << "TForm38" << "Журнал изменения тарифов" << 1
                             << "hist_tarif";
    QTest::newRow("orders") << int(Kind::Orders) << "TForm39" << "Отчет по Приказам за период" << 1 << "rep_prikaz";
    QTest::newRow("birthdays") << int(Kind::Birthdays) << "TForm641" << "Дни рождения сотрудников" << 1
                               << "vvodperiod";
}

void TstPersonnelReportScreens::eachKindShowsItsRows()
{
    QFETCH(int, kind);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(int, rows);
    QFETCH(QString, png);
    Fixture f;
    PersonnelReportScreen screen(f.ctx, Kind(kind));
    QCOMPARE(screen.objectName(), form);
    QCOMPARE(screen.windowTitle(), caption);
    QCOMPARE(screen.exitButton()->text(), QStringLiteral("Ok !"));
    QCOMPARE(screen.formButton()->text(),
             Kind(kind) == Kind::Birthdays ? QStringLiteral("Сформировать") : QStringLiteral("Применить"));
    // An empty chooser runner keeps the staff kind from blocking on its column chooser.
    screen.setChooserRunner([](ColumnChooser &) {});
    int shown = -1;
    bool grabbed = false;
    screen.setDialogRunner([&](ReportScreen &s) {
        s.resize(1200, 360);
        s.show(); // showing reads the rows
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        shown = s.grid()->model()->rowCount();
        grabbed = s.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/") + png + QStringLiteral(".png"));
        s.close();
    });
    // open() hands the screen to the runner and returns once the runner has closed it.
    screen.open();
    QCOMPARE(shown, rows);
    QVERIFY(grabbed);
    QVERIFY(f.desktop.messages().isEmpty());
    QCOMPARE(screen.grid()->model()->rowCount(), 0); // dropped on closing
}

void TstPersonnelReportScreens::childrenRerunOnEveryChange()
{
    Fixture f;
    PersonnelReportScreen screen(f.ctx, Kind::Children);
    // Children re-query on every filter change without form(). The default shows one child, and
    // AnyStaff shows both. Ticking "younger" at 18 years leaves only Orlov Ilya, born 2015.
    // Raising the limit to 21 brings back Panov Gleb, who is 20.
    screen.form();
    QCOMPARE(screen.grid()->model()->rowCount(), 1);
    screen.staffCombo()->setCurrentIndex(AnyStaff);
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    QCOMPARE(screen.yearsSpin()->value(), 18);
    screen.youngerCheck()->setChecked(true);
    QCOMPARE(AppFixture::column(screen.grid()->model(), 1), QStringList{QStringLiteral("Орлов Илья")});
    screen.yearsSpin()->setValue(21);
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    QCOMPARE(headers(screen), (QStringList{QStringLiteral("ФИО Сотрудника"), QStringLiteral("ФИО ребенка"),
                                           QStringLiteral("Д.рожд."), QStringLiteral("Возраст")}));
}

void TstPersonnelReportScreens::birthdaysAcrossTheYearRefused()
{
    Fixture f;
    PersonnelReportScreen screen(f.ctx, Kind::Birthdays);
    const int year = QDate::currentDate().year();
    // December 1 to January 31 of the next year crosses the year, so the request is refused with a
    // message and an empty grid.
    screen.fromEdit()->setDate(QDate(year, 12, 1));
    screen.toEdit()->setDate(QDate(year + 1, 1, 31));
    screen.form();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Выборка возможна в пределах текущего года")});
    QCOMPARE(screen.grid()->model()->rowCount(), 0);
    f.desktop.clear();
    // Over the whole current year only Panova shows, since the dismissed Orlov stays hidden until
    // the dismissed box is ticked. With the box ticked, column 4 marks his row "Уволен" and leaves
    // hers blank.
    screen.fromEdit()->setDate(QDate(year, 1, 1));
    screen.toEdit()->setDate(QDate(year, 12, 31));
    screen.form();
    QVERIFY(f.desktop.messages().isEmpty());
    QCOMPARE(AppFixture::column(screen.grid()->model(), 0), QStringList{QStringLiteral("Панова Юлия")});
    screen.withDismissedCheck()->setChecked(true);
    screen.form();
    QCOMPARE(AppFixture::column(screen.grid()->model(), 4), (QStringList{QStringLiteral("Уволен"), QString()}));
}

void TstPersonnelReportScreens::chooserOrderIsTheGridsOrder()
{
    Fixture f;
    PersonnelReportScreen screen(f.ctx, Kind::Staff);
    // Default ticks before any chooser has run.
    QVERIFY(screen.chooser()->box(QStringLiteral("ФИО"))->isChecked());
    QVERIFY(screen.chooser()->box(QStringLiteral("Дата рождения"))->isChecked());
    QVERIFY(!screen.chooser()->box(QStringLiteral("Пол"))->isChecked());
    screen.setChooserRunner([](ColumnChooser &chooser) {
        chooser.box(QStringLiteral("Дата рождения"))->setChecked(false);
        chooser.box(QStringLiteral("Приказ прием"))->setChecked(true);
        chooser.box(QStringLiteral("Приказ увольнение"))->setChecked(true);
        chooser.box(QStringLiteral("E-Mail"))->setChecked(true);
    });
    QStringList titles;
    screen.setDialogRunner([&](ReportScreen &s) {
        s.form();
        titles = headers(s);
    });
    screen.open();
    // The grid follows the chooser's own column order, not the order of ticking, and the E-Mail
    // box appears as "EMAIL".
    QCOMPARE(titles, (QStringList{QStringLiteral("ФИО"), QStringLiteral("EMAIL"), QStringLiteral("Приказ увольнение"),
                                  QStringLiteral("Приказ прием")}));
    // "Параметры" again: the chooser keeps what was ticked.
    screen.setChooserRunner([](ColumnChooser &chooser) { chooser.box(QStringLiteral("E-Mail"))->setChecked(false); });
    // The chooser keeps its earlier ticks, so unticking E-Mail drops only that column.
    screen.chooseColumns();
    QCOMPARE(headers(screen), (QStringList{QStringLiteral("ФИО"), QStringLiteral("Приказ увольнение"),
                                           QStringLiteral("Приказ прием")}));
    // Order columns read "number от date", here "12 от" followed by today's date.
    QCOMPARE(AppFixture::column(screen.grid()->model(), 2).first(),
             QStringLiteral("12 от ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

void TstPersonnelReportScreens::tariffJournalPlacePickers()
{
    Fixture f;
    QList<Pick> picks;
    // The picker records every request. Mode 1 returns branch 11 with a trailing space, and any
    // other mode returns division 20.
    f.screens.add(QStringLiteral("VyborTt_Pod"), [&picks](Pick &pick) {
        picks << pick;
        pick.chosen = true;
        pick.id = pick.mode == 1 ? 11 : 20;
        pick.name = pick.mode == 1 ? QStringLiteral("Север ") : QStringLiteral("Склад");
    });
    PersonnelReportScreen screen(f.ctx, Kind::TariffJournal);
    screen.form();
    QCOMPARE(screen.grid()->model()->rowCount(), 1);
    screen.pickPlace(1);
    // The branch name arrives trimmed. Branch 11 holds no contract with tariff history, so the
    // journal empties.
    QCOMPARE(screen.branchEdit()->text(), QStringLiteral("Север"));
    QCOMPARE(screen.grid()->model()->rowCount(), 0);
    screen.resetPlace(1);
    // With the branch cleared, picking division 20 brings Orlov's row back; the second request has
    // mode 2.
    screen.pickPlace(2);
    QCOMPARE(screen.grid()->model()->rowCount(), 1);
    QCOMPARE(picks.size(), 2);
    QCOMPARE(picks.at(1).mode, 2);
    // No employee with tariff history matches "пан", so the grid is empty.
    screen.fioEdit()->setText(QStringLiteral("пан"));
    screen.form();
    QCOMPARE(screen.grid()->model()->rowCount(), 0);
}

void TstPersonnelReportScreens::sheetEqualsCommandLine()
{
    Fixture f;
    PersonnelReportScreen screen(f.ctx, Kind::MedicalBooks);
    // These filters correspond to the "--documents all" and "--staff all" flags given below.
    screen.documentsCombo()->setCurrentIndex(AllDocuments);
    screen.staffCombo()->setCurrentIndex(AnyStaff);
    screen.form();
    screen.exportSheet();
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QJsonObject fromScreen = readPersonnelSheet(f.desktop.openedDocuments().last());
    QCOMPARE(sheetRow(fromScreen, 5, 4).first(), QStringLiteral("Орлов Олег Ильич"));

    const QString cliSheet = QDir(f.session.WorkDir).filePath(QStringLiteral("cli.xlsx"));
    const QString before = QDir::currentPath();
    // The command line runs with the work directory as the current directory, which is restored
    // straight afterwards so later tests start from the same place.
    QDir::setCurrent(f.session.WorkDir);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = runCommandLine(
        {QStringLiteral("tevo-sklad"), QStringLiteral("--db"), f.t.path(), QStringLiteral("--report"),
         QStringLiteral("personnel-medical-books"), QStringLiteral("--documents"), QStringLiteral("all"),
         QStringLiteral("--staff"), QStringLiteral("all"), QStringLiteral("--xlsx"), cliSheet},
        outStream, errStream);
    QDir::setCurrent(before);
    QVERIFY2(status == 0, qPrintable(err));
    // The whole read-back is compared, every cell and the boxed flag of the last row.
    QCOMPARE(readPersonnelSheet(cliSheet), fromScreen);
}

void TstPersonnelReportScreens::mainWindowRoutes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("opened");
    QTest::newRow("children") << "Дети" << "TForm13|Отчет по детям";
    QTest::newRow("policies") << "Медицинские полисы" << "TForm18|Медицинские полисы";
    QTest::newRow("birthdays") << "Отчет по дням рождения" << "TForm641|Дни рождения сотрудников";
    // The staff item opens its column chooser before the report itself.
    QTest::newRow("staff: the chooser first") << "Кадровые отчеты" << "TForm36|Параметры запроса";
    QTest::newRow("vacations") << "Отпуска" << "TForm32|Отчет по отпускам";
}

void TstPersonnelReportScreens::mainWindowRoutes()
{
    QFETCH(QString, item);
    QFETCH(QString, opened);
    // The main window is built on the fixture's database with the personnel module switched on and
    // without a login.
    AppFixture f;
    f.session.PersonnelModule = true;
    MainWindow window(f.session, f.t.db(), f.desktop);
    QVERIFY(window.page(MainWindow::Interviews)->findChild<CandidatesPage *>());
    QMenu *menu = window.pageButton(MainWindow::Employees, QStringLiteral("Отчеты"))->findChild<QMenu *>();
    QAction *action = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text() == item)
            action = a;
    }
    QVERIFY(action);
    // An empty expected value would require a disabled item; every row here expects a screen.
    QCOMPARE(action->isEnabled(), !opened.isEmpty());
    if (opened.isEmpty())
        return;
    QString seen;
    // Fires inside the first modal loop the action starts, records that screen's name and title,
    // and closes it.
    QTimer::singleShot(0, [&seen] {
        if (QWidget *screen = QApplication::activeModalWidget()) {
            seen = screen->objectName() + QLatin1Char('|') + screen->windowTitle();
            screen->close();
        }
    });
    // The staff report's own screen follows its chooser; close that too.
    QTimer::singleShot(50, [] {
        if (QWidget *screen = QApplication::activeModalWidget())
            screen->close();
    });
    action->trigger();
    QCOMPARE(seen, opened);
}

QTEST_MAIN(TstPersonnelReportScreens)
#include "tst_personnel_report_screens.moc"
