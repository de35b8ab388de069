/*
 * Drives DailyOrdersScreen through a Fixture that registers scripted pickers for employee, branch
 * and division, replaces the modal dialog with a call counter and the count prompt with a settable
 * answer, then opens the screen. Each test builds its own Fixture, seeds orders and timesheet rows
 * with the OrdersFixture helpers and commits them so the screen can read them. It then calls
 * screen methods or clicks buttons found by caption. Results are checked in the grid columns and
 * total field, in the texts and opened documents the desktop records, in rows read back as
 * committed, and in sheet cells read back as JSON.
 */
#include "common/dates.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "personnel/accruals/accruals_page.h"
#include "personnel/orders/daily_orders_screen.h"

#include "orders_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace daily_orders;

// The daily orders screen through the scripted desktop: opening, adding
// (committed at once, negative counts refused), deleting, the filters, both
// sheets, the monthly summary with its carry and the closed month, and the
// accrual page's "Заказы".
class TstDailyOrdersScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openingResets();
    void addWithoutDivisionWarns();
    void addedOrderIsCommitted();
    void badCountRefused_data();
    void badCountRefused();
    void givenUpCountAddsNothing();
    void deleteAsksAndCommits();
    void filters();
    void daySheet();
    void summaryCarriesWhenTicked();
    void summaryWithoutTickCarriesNothing();
    void carryRefusedForClosedMonth();
    void noSheetNoCarry();
    void yearTextRefused();
    void accrualPageOpensOrders();
    void grabScreen();
};

namespace {

// Fixed once at program start, so every comparison against today in these tests uses the same
// date.
const QDate kToday = QDate::currentDate();

// Each test gets a fresh screen and fresh recorders. The constructor opens the screen, so `shown`
// is already 1 when a test begins.
struct Fixture : OrdersFixture
{
    Fixture()
    {
        // Mode 1 is the only mode this handler treats as the employee pick. It always picks card
        // 101, whose name is given in upper case.
        screens.add(QStringLiteral("VybKart"), [this](Pick &pick) {
            employeePicked = pick.mode == 1;
            pick.chosen = true;
            pick.id = 101;
            pick.name = QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ");
        });
        // Mode 1 answers the branch pick with 10. Any other mode answers the division pick with 11
        // and first records the id the screen passed as current. Test addedOrderIsCommitted uses
        // that id to check that the division list was asked for under branch 10.
        screens.add(QStringLiteral("VyborTt_Pod"), [this](Pick &pick) {
            pick.chosen = true;
            if (pick.mode == 1) {
                pick.id = 10;
                pick.name = QStringLiteral("ООО Север/Магазин 1");
            } else {
                divisionAskedFor = pick.currentId;
                pick.id = 11;
                pick.name = QStringLiteral("Зал");
            }
        });
        // Counts showings instead of blocking on a modal dialog, so openingResets can tell each
        // `open()` call apart.
        screen.setDialogRunner([this](DailyOrdersScreen &) { ++shown; });
        // Records which employee and place the prompt was shown for. It returns the test's chosen
        // text, and an empty optional stands for the user giving up.
        screen.setCountAsker([this](const QString &fio, const QString &place) -> std::optional<QString> {
            askedFio = fio;
            askedPlace = place;
            return count;
        });
        screen.open();
    }

    // Branch first, then division. The division pick needs a chosen branch, as the end of the
    // filters test shows.
    void chooseZal()
    {
        screen.chooseBranch();
        screen.chooseDivision();
    }

    // Column 2 holds the order counts, so a test compares the visible rows by their quantities.
    QStringList listed() const { return column(screen.grid()->model(), 2); }

    int shown = 0;
    bool employeePicked = false;
    // Stays 0 until the division picker runs. Tests overwrite it to detect whether the picker was
    // called.
    Id divisionAskedFor = 0;
    QString askedFio, askedPlace;
    // Comma decimal, parsed under the Russian locale set in initTestCase; it is stored as 250
    // cents.
    std::optional<QString> count = QStringLiteral("2,5");
    DailyOrdersScreen screen{ctx};
};

// A number cell is formatted with QString::number, so 3.25 comes back as "3.25" and 4 as "4". A
// text cell is returned as is, and a missing address gives an empty string.
QString cellText(const QJsonObject &cells, const char *address)
{
    const QJsonValue v = cells.value(QLatin1String(address));
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

} // namespace

void TstDailyOrdersScreen::initTestCase()
{
    // Needed for comma decimals in typed counts and for totals shown as "0,00" on the accruals
    // page.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstDailyOrdersScreen::openingResets()
{
    Fixture f;
    QCOMPARE(f.shown, 1);
    QCOMPARE(f.screen.objectName(), QStringLiteral("TForm701"));
    QCOMPARE(f.screen.windowTitle(), QStringLiteral("Форма ввод ежедневных заказов"));
    QCOMPARE(f.screen.dayEdit()->date(), kToday);
    QCOMPARE(f.screen.monthBox()->count(), 12);
    QCOMPARE(f.screen.monthBox()->currentIndex(), kToday.month() - 1);
    QCOMPARE(f.screen.yearEdit()->text(), QString::number(kToday.year()));
    QVERIFY(!f.screen.carryBox()->isChecked());
    QCOMPARE(f.screen.totalEdit()->text(), QStringLiteral("0"));
    f.chooseZal();
    f.screen.fioEdit()->setText(QStringLiteral("ив"));
    f.screen.dayEdit()->setDate(kToday.addDays(-3));
    // Selects a month other than the current one. For December, 12 % 12 gives index 0, January,
    // while the current index is 11.
    f.screen.monthBox()->setCurrentIndex(kToday.month() % 12);
    f.screen.yearEdit()->setText(QStringLiteral("2020"));
    f.screen.carryBox()->setChecked(true);
    // Reopening must put the day, month and year back to today and clear the name, branch and
    // division filters.
    f.screen.open();
    QCOMPARE(f.shown, 2);
    QCOMPARE(f.screen.dayEdit()->date(), kToday);
    QVERIFY(f.screen.fioEdit()->text().isEmpty());
    QVERIFY(f.screen.branchEdit()->text().isEmpty());
    QVERIFY(f.screen.divisionEdit()->text().isEmpty());
    QCOMPARE(f.screen.monthBox()->currentIndex(), kToday.month() - 1);
    QCOMPARE(f.screen.yearEdit()->text(), QString::number(kToday.year()));
    // The tick is kept between openings.
    QVERIFY(f.screen.carryBox()->isChecked());
    // No message may be shown while opening.
    QVERIFY(f.desktop.texts().isEmpty());
}

void TstDailyOrdersScreen::addWithoutDivisionWarns()
{
    Fixture f;
    f.screen.addOrder();
    // Without a division the employee picker is never opened and no count is asked.
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Не выбрано Подразделение"));
    QVERIFY(!f.employeePicked);
    QVERIFY(f.askedFio.isEmpty());
}

void TstDailyOrdersScreen::addedOrderIsCommitted()
{
    Fixture f;
    f.chooseZal();
    QCOMPARE(f.divisionAskedFor, Id(10));
    f.screen.addOrder();
    QVERIFY(f.employeePicked);
    QCOMPARE(f.askedFio, QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ"));
    // The place is the branch path joined with the division by a slash.
    QCOMPARE(f.askedPlace, QStringLiteral("ООО Север/Магазин 1/Зал"));
    QVERIFY(f.desktop.texts().isEmpty());
    // Committed as entered: another desk sees it, and a rollback elsewhere keeps it.
    f.t.db().rollback();
    const QSqlRecord r = f.committed(QStringLiteral("select * from daysdeln"));
    QCOMPARE(fields::amount(r, "kolvo"), Money::fromCents(250));
    QCOMPARE(fields::id(r, "idkart"), Id(101));
    QCOMPARE(fields::id(r, "idpod"), Id(11));
    QCOMPARE(fields::date(r, "dat"), kToday);
    QCOMPARE(f.screen.grid()->currentId(), fields::id(r, "id"));
    f.count = QStringLiteral("3");
    f.screen.addOrder();
    // Two orders of one employee on one day stay two rows.
    QCOMPARE(f.listed(), (QStringList{"2.5", "3"}));
    QCOMPARE(f.screen.totalEdit()->text(), QStringLiteral("5.5"));
    QCOMPARE(f.committedCount(QStringLiteral("select * from daysdeln")), 2);
    // The grid shows the stored name in title case rather than the upper-case text the picker
    // returned.
    QCOMPARE(AppFixture::column(f.screen.grid()->model(), 1).first(), QStringLiteral("Иванов Иван Петрович"));
    QCOMPARE(AppFixture::column(f.screen.grid()->model(), 0).first(),
             kToday.toString(QStringLiteral("dd.MM.yyyy")));
}

void TstDailyOrdersScreen::badCountRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("below zero") << "-1" << kNegativeMessage;
    // The smallest negative amount at two decimals is refused with the same message as -1.
    QTest::newRow("a hundredth below zero") << "-0,01" << kNegativeMessage;
}

void TstDailyOrdersScreen::badCountRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    f.chooseZal();
    f.count = typed;
    f.screen.addOrder();
    QCOMPARE(f.desktop.lastText(), message);
    QCOMPARE(f.committedCount(QStringLiteral("select * from daysdeln")), 0);
    QCOMPARE(f.screen.grid()->rowCount(), 0);
}

void TstDailyOrdersScreen::givenUpCountAddsNothing()
{
    Fixture f;
    f.chooseZal();
    // The prompt is given up: no warning is shown and nothing is stored.
    f.count.reset();
    f.screen.addOrder();
    QVERIFY(f.desktop.texts().isEmpty());
    QCOMPARE(f.committedCount(QStringLiteral("select * from daysdeln")), 0);
}

void TstDailyOrdersScreen::deleteAsksAndCommits()
{
    Fixture f;
    f.addOrder(101, 11, kToday, QStringLiteral("4"));
    const Id second = f.addOrder(102, 12, kToday, QStringLiteral("6"));
    // Rows seeded through the helper become visible to the screen only after this commit.
    f.t.db().commit();
    // Reloads the grid and makes the second order current, which deleteOrder then removes.
    f.screen.apply(second);
    // Total of both orders: 4 + 6 = 10.
    QCOMPARE(f.screen.totalEdit()->text(), QStringLiteral("10"));
    // Queues a No answer for the confirmation, so the first delete must leave both rows.
    f.desktop.answer(false);
    f.screen.deleteOrder();
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Удалить запись ?"));
    QCOMPARE(f.committedCount(QStringLiteral("select * from daysdeln")), 2);
    f.desktop.answer(true);
    f.screen.deleteOrder();
    QCOMPARE(f.committedCount(QStringLiteral("select * from daysdeln where id=") + sqlId(second)), 0);
    QCOMPARE(f.listed(), QStringList{"4"});
    QCOMPARE(f.screen.totalEdit()->text(), QStringLiteral("4"));
}

void TstDailyOrdersScreen::filters()
{
    Fixture f;
    f.addOrder(101, 11, kToday, QStringLiteral("1"));
    f.addOrder(101, 12, kToday, QStringLiteral("2"));
    f.addOrder(102, 21, kToday, QStringLiteral("3"));
    f.addOrder(102, 21, kToday.addDays(-1), QStringLiteral("4"));
    f.t.db().commit();
    f.screen.apply();
    // Only today's three orders are listed; the fourth is dated yesterday.
    QCOMPARE(f.listed(), (QStringList{"1", "2", "3"}));
    f.screen.chooseBranch();
    // Branch 10 keeps the two orders of divisions 11 and 12.
    QCOMPARE(f.listed(), (QStringList{"1", "2"}));
    f.screen.chooseDivision();
    QCOMPARE(f.listed(), QStringList{"1"});
    QCOMPARE(f.screen.divisionEdit()->text(), QStringLiteral("Зал"));
    // Clearing the division falls back to the branch filter, which stays set.
    f.screen.resetDivision();
    QCOMPARE(f.listed(), (QStringList{"1", "2"}));
    QCOMPARE(f.screen.branchEdit()->text(), QStringLiteral("ООО Север/Магазин 1"));
    f.screen.chooseDivision();
    // Clearing the branch also clears the chosen division and lists everything for the day.
    f.screen.resetBranch();
    QVERIFY(f.screen.divisionEdit()->text().isEmpty());
    QCOMPARE(f.listed(), (QStringList{"1", "2", "3"}));
    // Typing does not filter; the button does.
    f.screen.fioEdit()->setText(QStringLiteral("анна"));
    QCOMPARE(f.listed(), (QStringList{"1", "2", "3"}));
    f.screen.button(QStringLiteral("Фильтр"))->click();
    // The name filter matches only employee 102's order for today.
    QCOMPARE(f.listed(), QStringList{"3"});
    // Unlike typing a name, changing the day reloads at once, and the total follows: 4.
    f.screen.dayEdit()->setDate(kToday.addDays(-1));
    QCOMPARE(f.listed(), QStringList{"4"});
    QCOMPARE(f.screen.totalEdit()->text(), QStringLiteral("4"));
    // A name the database cannot hold is refused, not searched.
    f.screen.fioEdit()->setText(QStringLiteral("Ли 李"));
    f.screen.button(QStringLiteral("Фильтр"))->click();
    QVERIFY(f.desktop.lastText().contains(QStringLiteral("李")));
    // Without a branch there is no division to choose.
    f.screen.resetBranch();
    // -1 is a marker: if it is still there afterwards, the division picker was never called.
    f.divisionAskedFor = -1;
    f.screen.chooseDivision();
    QCOMPARE(f.divisionAskedFor, Id(-1));
}

void TstDailyOrdersScreen::daySheet()
{
    Fixture f;
    f.copyOrdersForm();
    f.addOrder(101, 11, kToday, QStringLiteral("1.25"));
    f.addOrder(102, 12, kToday, QStringLiteral("2"));
    f.t.db().commit();
    f.screen.chooseBranch();
    f.screen.button(QStringLiteral("Excel"))->click();
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    // The day sheet's file name starts with 'J'.
    QVERIFY(QFileInfo(f.screen.lastSheet()).fileName().startsWith(QLatin1Char('J')));
    const QJsonObject cells =
        OrdersFixture::readSheet(f.screen.lastSheet()).value(QStringLiteral("cells")).toObject();
    QCOMPARE(cellText(cells, "A2"), QStringLiteral("за ") + kToday.toString(QStringLiteral("dd.MM.yyyy")));
    // Only a branch is chosen, so the place line ends with an empty division after the slash.
    QCOMPARE(cellText(cells, "A3"), QStringLiteral("ООО Север/Магазин 1/"));
    QCOMPARE(cellText(cells, "A5"), QStringLiteral("Иванов Иван Петрович\nкурьер"));
    QCOMPARE(cellText(cells, "C5"), QStringLiteral("1.25"));
    QCOMPARE(cellText(cells, "A6"), QStringLiteral("Петрова Анна Сергеевна\nпродавец"));
    QCOMPARE(cellText(cells, "B6"), QStringLiteral("ООО Север\nМагазин 1/Склад"));
    QCOMPARE(cellText(cells, "C6"), QStringLiteral("2"));
    // Row 7 carries only the sum, 1.25 + 2 = 3.25, with no label in A7.
    QCOMPARE(cellText(cells, "C7"), QStringLiteral("3.25"));
    QVERIFY(!cells.contains(QStringLiteral("A7")));
}

void TstDailyOrdersScreen::summaryCarriesWhenTicked()
{
    Fixture f;
    f.copyOrdersForm();
    const Period month{kToday.month(), kToday.year()};
    // Rate sdelt 12.50 for division 11, with a summa of 1000 already there.
    const Id zal = f.addTabel(101, 11, month, QStringLiteral("sdelt=12.50, summa=1000"));
    for (int i = 0; i < 8; ++i)
        f.addOrder(101, 11, QDate(month.year, month.month, 1 + i % 2), QStringLiteral("1"));
    f.addOrder(101, 12, QDate(month.year, month.month, 5), QStringLiteral("3"));
    f.t.db().commit();
    f.screen.carryBox()->setChecked(true);
    f.desktop.answer(true);
    // With the tick set and Yes queued, the report asks the carry question once, opens one sheet
    // and writes the carry.
    f.screen.button(QStringLiteral("Отчет"))->click();
    QCOMPARE(f.desktop.texts(), QStringList{kCarryQuestion});
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QSqlRecord r = f.committedRow(QStringLiteral("tabel"), zal);
    // 8 pieces × 12.50 = 100.00 go to sdeln, and plus becomes 1000 + 100 = 1100.00.
    QCOMPARE(fields::amount(r, "sdelk"), Money::fromCents(800));
    QCOMPARE(fields::amount(r, "sdeln"), Money::fromCents(10000));
    QCOMPARE(fields::amount(r, "plus"), Money::fromCents(110000));
    // The second division had no row: it gets one with the quantity and no amount.
    const QSqlRecord added = f.committed(QStringLiteral("select * from tabel where idkart=101 and idpod=12"));
    QCOMPARE(fields::amount(added, "sdelk"), Money::fromCents(300));
    QCOMPARE(fields::amount(added, "sdeln"), Money());
    QCOMPARE(added.value(QStringLiteral("tvyvod")).toInt(), 1);
    const QJsonObject cells =
        OrdersFixture::readSheet(f.screen.lastSheet()).value(QStringLiteral("cells")).toObject();
    QCOMPARE(cellText(cells, "A2"),
             QStringLiteral("за ") + MonthName(month.month) + QLatin1Char(' ') + QString::number(month.year));
    QCOMPARE(cellText(cells, "C4"), QDate(month.year, month.month, 1).toString(QStringLiteral("dd.MM.yy")));
    QCOMPARE(cellText(cells, "D4"), QDate(month.year, month.month, 2).toString(QStringLiteral("dd.MM.yy")));
    QCOMPARE(cellText(cells, "E4"), QDate(month.year, month.month, 5).toString(QStringLiteral("dd.MM.yy")));
    QCOMPARE(cellText(cells, "F4"), QStringLiteral("Итого"));
    // Day-1 column gives 4 and the Итого column 8 for division 11. Division 12 has 3 on day 5, and
    // F7 totals 8 + 3 = 11.
    QCOMPARE(cellText(cells, "C5"), QStringLiteral("4"));
    QCOMPARE(cellText(cells, "F5"), QStringLiteral("8"));
    QCOMPARE(cellText(cells, "E6"), QStringLiteral("3"));
    QCOMPARE(cellText(cells, "F7"), QStringLiteral("11"));
    // Answering No writes nothing more.
    f.t.db().exec(QStringLiteral("update tabel set sdelk=1 where id=") + sqlId(zal));
    f.t.db().commit();
    f.desktop.answer(false);
    f.screen.monthlySummary();
    QCOMPARE(fields::amount(f.committedRow(QStringLiteral("tabel"), zal), "sdelk"), Money::fromCents(100));
}

void TstDailyOrdersScreen::summaryWithoutTickCarriesNothing()
{
    Fixture f;
    f.copyOrdersForm();
    f.addOrder(101, 11, kToday, QStringLiteral("5"));
    f.t.db().commit();
    // The tick is unset by default, so no question is asked, the sheet still opens and no
    // timesheet row is written.
    f.screen.monthlySummary();
    QVERIFY(f.desktop.texts().isEmpty());
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 0);
}

void TstDailyOrdersScreen::carryRefusedForClosedMonth()
{
    Fixture f;
    f.copyOrdersForm();
    const Period month{kToday.month(), kToday.year()};
    const Id row = f.addTabel(101, 11, month, QStringLiteral("sdelt=10"));
    f.addOrder(101, 11, kToday, QStringLiteral("5"));
    // Closing the month refuses the carry with the closed-month message, yet the sheet is still
    // opened and sdelk stays empty.
    f.close(month);
    f.t.db().commit();
    f.screen.carryBox()->setChecked(true);
    f.screen.monthlySummary();
    QCOMPARE(f.desktop.texts(), QStringList{period::kClosedMessage});
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    QCOMPARE(fields::amount(f.committedRow(QStringLiteral("tabel"), row), "sdelk"), Money());
}

// Without its template the summary is not written, and nothing is carried.
void TstDailyOrdersScreen::noSheetNoCarry()
{
    Fixture f;
    const Period month{kToday.month(), kToday.year()};
    const Id row = f.addTabel(101, 11, month, QStringLiteral("sdelt=10"));
    f.addOrder(101, 11, kToday, QStringLiteral("5"));
    f.t.db().commit();
    f.screen.carryBox()->setChecked(true);
    f.screen.monthlySummary();
    // A single message naming the template file; no document is opened.
    QCOMPARE(f.desktop.messages().size(), 1);
    QVERIFY(f.desktop.lastText().contains(QStringLiteral("датасдельно.xlsx")));
    QVERIFY(f.desktop.openedDocuments().isEmpty());
    QCOMPARE(fields::amount(f.committedRow(QStringLiteral("tabel"), row), "sdelk"), Money());
}

void TstDailyOrdersScreen::yearTextRefused()
{
    Fixture f;
    f.copyOrdersForm();
    f.screen.yearEdit()->setText(QStringLiteral("20x6"));
    f.screen.monthlySummary();
    // A year that is not a number stops the summary before any sheet is opened.
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Год указан неверно: 20x6"));
    QVERIFY(f.desktop.openedDocuments().isEmpty());
}

// "Заказы" opens the orders through the registry; the page reads its month again afterwards.
void TstDailyOrdersScreen::accrualPageOpensOrders()
{
    Fixture f;
    const Period month{kToday.month(), kToday.year()};
    const Id row = f.addTabel(101, 11, month, QStringLiteral("sdelt=10"));
    f.t.db().commit();
    AccrualsPage page(f.ctx);
    // The page takes its month from this callback instead of a period control.
    page.setPeriodSource([month] { return month; });
    page.showPage();
    // Before the orders are opened, total 2 of the page is zero.
    QCOMPARE(page.total(2)->text(), QStringLiteral("0,00"));
    bool opened = false;
    // Registered under the name the page opens. It stands in for the orders screen and changes
    // sdeln and plus behind the page's back.
    f.screens.add(QStringLiteral("VvodDaySdeln"), [&](Pick &) {
        opened = true;
        f.t.db().exec(QStringLiteral("update tabel set sdelk=2, sdeln=20, plus=20 where id=") + sqlId(row));
        f.t.db().commit();
    });
    QVERIFY(page.button(QStringLiteral("Заказы"))->isEnabled());
    page.button(QStringLiteral("Заказы"))->click();
    QVERIFY(opened);
    // The page reloaded its month after the orders closed, so it shows the new 20.
    QCOMPARE(page.total(2)->text(), QStringLiteral("20,00"));
}

void TstDailyOrdersScreen::grabScreen()
{
    Fixture f;
    f.addOrder(101, 11, kToday, QStringLiteral("3"));
    f.addOrder(101, 11, kToday, QStringLiteral("2.5"));
    f.addOrder(102, 21, kToday, QStringLiteral("4"));
    f.t.db().commit();
    f.chooseZal();
    // Clearing the branch also clears the division, so the picture shows all three of today's
    // orders with empty filters.
    f.screen.resetBranch();
    f.screen.show();
    // The folder comes from a build-time macro and is created if missing before the image is
    // saved.
    const QString folder = QStringLiteral(TEVO_SCREENSHOTS_DIR);
    QDir().mkpath(folder);
    QVERIFY(f.screen.grab().save(folder + QStringLiteral("/daily_orders.png")));
}

QTEST_MAIN(TstDailyOrdersScreen)
#include "tst_daily_orders_screen.moc"
