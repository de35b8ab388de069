/*
 * Drives the vacation screen, its period dialog, the employee card's vacations button and the two
 * vacation report screens with no display. Fixture extends VacationData with employee 7, commits
 * it, and routes every dialog through a DialogScript. Each script.then queues a handler for the
 * next dialog shown, and a then inside a handler queues one for the dialog that handler opens, so
 * nested dialogs run in the order written. Checks read grid cells, labels and desktop messages
 * inside the handlers, and database rows after run returns. f.row sees the open transaction, while
 * f.committed sees only committed data.
 */
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "personnel/employees/card_fields.h"
#include "personnel/employees/employee_card.h"
#include "personnel/vacations/period_dialog.h"
#include "personnel/vacations/vacation_report_screen.h"
#include "personnel/vacations/vacation_screen.h"
#include "shell/main_window.h"

#include "../employees/card_script.h"
#include "vacation_data.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using vacations::Excluded;
using vacations::Vacation;

// The vacation screen and its period dialog driven headless, under the
// employee card's savepoint; the two vacation reports with their sheets.
class TstVacationScreens : public QObject
{
    Q_OBJECT

private slots:
    void opensWith28AndSavesIt();
    void daysPerYearTypedAndChecked();
    void addsVacationRefusingOverlap();
    void endBeforeStartRefused();
    void leavingWithoutOkUndoes();
    void deleteAsksAndRereads();
    void readOnlyLevels();
    void cardHandsOverItsDates();
    void cardCancelDropsVacations();
    void cardOkCommitsVacations();
    void balanceReportScreen();
    void listReportScreen();
    void mainWindowRoutes_data();
    void mainWindowRoutes();
    void grabScreens();
};

namespace {

// A fixed day for the screen to compute with, so remainders do not depend on the clock.
const QDate kToday(2026, 3, 10);
// kLeave and kLeaveCard are the exact questions asked when leaving the screen or the card with
// unsaved changes.
const QString kLeave =
    QStringLiteral("Выйти без сохранения ? Изменения в отпусках сотрудника будут утеряны.");
const QString kLeaveCard =
    QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.");

struct Fixture : VacationData
{
    // Employee 7 starts with nday=0, and the commit lets tests tell the screen's own writes apart
    // from committed data. The screen gets the script's runner in place of real dialog execution,
    // and the fixed day as its today.
    Fixture()
    {
        employee(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"),
                 QStringLiteral("nday=0, birthday='17.05.1990'"));
        t.db().commit();
        screen.setDialogRunner(script.runner());
        screen.setTodaySource([] { return kToday; });
    }

    // The text of one cell in VacationList or ExcludedList, read from that grid's model.
    QString cell(int list, int row, int column)
    {
        const QAbstractItemModel *m = screen.grid(list)->model();
        return m->data(m->index(row, column)).toString();
    }

    // A period typed into the dialog and confirmed; true when the dialog took it.
    static bool typePeriod(QDialog &d, const QDate &from, const QDate &to)
    {
        // Both dates go through card_fields::setDate and then the OK handler, so refusals are
        // shown just as on a click. A refused dialog stays open, which lets one handler try again
        // with other dates.
        auto &p = as<PeriodDialog>(d);
        card_fields::setDate(p.fromEdit(), from);
        card_fields::setDate(p.toEdit(), to);
        p.okClicked();
        return p.result() == QDialog::Accepted;
    }

    DialogScript script;
    VacationScreen screen{ctx};
};

// A report screen has a single grid, so a row and a column are enough.
QString reportCell(const ReportScreen &screen, int row, int column)
{
    const QAbstractItemModel *m = screen.grid()->model();
    return m->data(m->index(row, column)).toString();
}

} // namespace

// With nday=0 the screen shows 28. A hiring date 366 days before today gives 28 × 367 / 365 =
// 28.15, as in the rules test.
void TstVacationScreens::opensWith28AndSavesIt()
{
    Fixture f;
    f.script.then([&](QDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("TForm30"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Отпуска"));
        QCOMPARE(*Money::parse(f.screen.daysPerYearEdit()->text()), days("28"));
        QCOMPARE(f.screen.hiredEdit()->text(), kToday.addDays(-366).toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(f.screen.remainingLabel()->text(), QStringLiteral("28.15"));
        QCOMPARE(f.screen.totalLabel(VacationScreen::ExcludedList)->text(), QStringLiteral("Итого: 0"));
        f.screen.okClicked();
    });
    // run returns true after OK.
    QVERIFY(f.screen.run(7, kToday.addDays(-366)));
    // Inside the transaction, the screen has written 28 and two zero totals over the stored 0.
    const QSqlRecord k = f.row(QStringLiteral("select nday,nday2,nday3 from kart where id=7"));
    QCOMPARE(fields::amount(k, "nday"), days("28"));
    QCOMPARE(fields::amount(k, "nday2"), days("0"));
    QCOMPARE(fields::amount(k, "nday3"), days("0"));
    // The host commits: nothing has reached the other desks yet.
    QCOMPARE(fields::amount(f.committed(QStringLiteral("select nday from kart where id=7")), "nday"),
             days("0"));
}

// The remainder follows typing. A negative value is refused with a message, and a non-number is
// refused with nothing saved. A valid value is then stored together with the recomputed used
// total.
void TstVacationScreens::daysPerYearTypedAndChecked()
{
    Fixture f;
    f.vacation(7, QDate(2026, 1, 12), QDate(2026, 1, 25));
    f.t.db().commit();
    f.script.then([&](QDialog &) {
        QLineEdit *perYear = f.screen.daysPerYearEdit();
        QCOMPARE(perYear->objectName(), QStringLiteral("JvCalcEdit4"));
        perYear->selectAll();
        // A comma is accepted as the decimal separator, and the label updates as keys are typed.
        QTest::keyClicks(perYear, QStringLiteral("36,5"));
        // 36.5 × 365 / 365 − 14.
        QCOMPARE(f.screen.remainingLabel()->text(), QStringLiteral("22.50"));
        perYear->setText(QStringLiteral("-1"));
        f.screen.okClicked();
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Отрицательное значение недопустимо"));
        perYear->setText(QStringLiteral("двадцать"));
        f.desktop.clear();
        f.screen.okClicked();
        // The non-number produces exactly one message, and nday is still 0 because nothing was
        // written.
        QCOMPARE(f.desktop.messages().size(), 1);
        QCOMPARE(f.count(QStringLiteral("select nday from kart where id=7")), 0);
        perYear->setText(QStringLiteral("36.5"));
        f.screen.okClicked();
    });
    // Hired 364 days before today, which gives 365 days of service.
    QVERIFY(f.screen.run(7, kToday.addDays(-364)));
    QCOMPARE(fields::amount(f.row(QStringLiteral("select nday from kart where id=7")), "nday"), days("36.5"));
    // nday3 holds the 14 days of the stored January vacation.
    QCOMPARE(fields::amount(f.row(QStringLiteral("select nday3 from kart where id=7")), "nday3"), days("14"));
}

// Employee 7 has a 14-day vacation from 12.01.2026 and a 3-day excluded period from 01.02. The new
// vacation from 02.02 to 07.02 is accepted even though it lies over the excluded days.
void TstVacationScreens::addsVacationRefusingOverlap()
{
    Fixture f;
    const Id earlier = f.vacation(7, QDate(2026, 1, 12), QDate(2026, 1, 25), QStringLiteral("3"),
                                  QDate(2026, 1, 5), QStringLiteral("15000"));
    f.excluded(7, QDate(2026, 2, 1), QDate(2026, 2, 3), QStringLiteral("больничный"));
    f.t.db().commit();
    f.script.then([&](QDialog &) {
        QCOMPARE(f.screen.grid(VacationScreen::VacationList)->rowCount(), 1);
        // Column 4 joins the order number and its date. Column 5 shows the sum grouped with a
        // space and two decimals.
        QCOMPARE(f.cell(VacationScreen::VacationList, 0, 4), QStringLiteral("3 от 05.01.2026"));
        QCOMPARE(f.cell(VacationScreen::VacationList, 0, 5), QStringLiteral("15 000.00"));
        f.script.then([&](QDialog &d) {
            auto &p = as<PeriodDialog>(d);
            QCOMPARE(d.objectName(), QStringLiteral("TForm31"));
            // The order field is shown for vacations; endBeforeStartRefused finds it hidden for an
            // excluded period.
            QVERIFY(!p.orderEdit()->isHidden());
            p.orderEdit()->setText(QStringLiteral("8"));
            // Both the space grouping and the comma decimal are accepted, and the value is saved
            // as 12345.67.
            p.sumEdit()->setText(QStringLiteral("12 345,67"));
            // 20.01–02.02 meets 12.01–25.01, so the dialog refuses and stays open for a second
            // try.
            QVERIFY(!Fixture::typePeriod(d, QDate(2026, 1, 20), QDate(2026, 2, 2)));
            QCOMPARE(f.desktop.lastText(),
                     QStringLiteral(
                         "Отпуск пересекается с другим отпуском сотрудника с 12.01.2026 по 25.01.2026"));
            QVERIFY(Fixture::typePeriod(d, QDate(2026, 2, 2), QDate(2026, 2, 7)));
            // 02.02 to 07.02 inclusive is 6 days.
            QCOMPARE(p.daysLabel()->text(), QStringLiteral("6"));
        });
        f.screen.addPeriod(Vacation);
        ListGrid *grid = f.screen.grid(VacationScreen::VacationList);
        QCOMPARE(grid->rowCount(), 2);
        // Latest first, and the new row is the current one.
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(f.cell(VacationScreen::VacationList, 0, 2), QStringLiteral("6"));
        QCOMPARE(f.cell(VacationScreen::VacationList, 0, 5), QStringLiteral("12 345.67"));
        // 14 + 6 = 20 vacation days. The excluded total is the 3 days from 01.02 to 03.02.
        QCOMPARE(f.screen.totalLabel(VacationScreen::VacationList)->text(), QStringLiteral("Итого: 20"));
        QCOMPARE(f.screen.totalLabel(VacationScreen::ExcludedList)->text(), QStringLiteral("Итого: 3"));
        // 01.01 to 10.03.2026 are 69 days: (28 × (69 − 3) − 20 × 365) / 365 = −14.9369...
        QCOMPARE(f.screen.remaining(), days("-14.94"));
        // Editing the earlier one keeps it current.
        grid->selectId(earlier);
        f.script.then(
            [&](QDialog &d) { QVERIFY(Fixture::typePeriod(d, QDate(2026, 1, 12), QDate(2026, 1, 26))); });
        f.screen.editPeriod(Vacation);
        QCOMPARE(grid->currentId(), earlier);
        QCOMPARE(f.screen.totalLabel(VacationScreen::VacationList)->text(), QStringLiteral("Итого: 21"));
        f.screen.okClicked();
    });
    // Hired on 01.01.2026, which gives the 69 days used above.
    QVERIFY(f.screen.run(7, QDate(2026, 1, 1)));
    // The screen and then its two period dialogs, in the order they opened.
    QCOMPARE(f.script.shown, (QStringList{"TForm30", "TForm31", "TForm31"}));
    const QSqlRecord added = f.row(QStringLiteral("select * from otpusk where typer=2 and d1='02.02.2026'"));
    QCOMPARE(fields::date(added, "d2"), QDate(2026, 2, 7));
    QCOMPARE(fields::text(added, "nprikaz"), QStringLiteral("8"));
    QCOMPARE(fields::amount(added, "summa"), days("12345.67"));
    // OK stores the final totals: 21 used days and 3 excluded days.
    QCOMPARE(fields::amount(f.row(QStringLiteral("select nday3 from kart where id=7")), "nday3"), days("21"));
    QCOMPARE(fields::amount(f.row(QStringLiteral("select nday2 from kart where id=7")), "nday2"), days("3"));
}

// An excluded period ending before its start is refused. The days label shows 01.03 − 10.03 + 1 =
// −8, not the 0 that periodDays gives.
void TstVacationScreens::endBeforeStartRefused()
{
    Fixture f;
    f.script.then([&](QDialog &) {
        f.script.then([&](QDialog &d) {
            auto &p = as<PeriodDialog>(d);
            QVERIFY(p.orderEdit()->isHidden());
            QVERIFY(!Fixture::typePeriod(d, QDate(2026, 3, 10), QDate(2026, 3, 1)));
            QCOMPARE(f.desktop.lastText(),
                     QStringLiteral("Дата окончания периода 01.03.2026 раньше даты начала 10.03.2026"));
            QCOMPARE(p.daysLabel()->text(), QStringLiteral("-8"));
            // A date before 1910 takes the focus without a message.
            f.desktop.clear();
            QVERIFY(!Fixture::typePeriod(d, QDate(1900, 1, 1), QDate(2026, 3, 1)));
            QVERIFY(f.desktop.messages().isEmpty());
            // Cancelling the dialog leaves no period, either in the list or in the table.
            d.reject();
        });
        f.screen.addPeriod(Excluded);
        QCOMPARE(f.screen.grid(VacationScreen::ExcludedList)->rowCount(), 0);
        f.screen.okClicked();
    });
    QVERIFY(f.screen.run(7, QDate(2025, 1, 1)));
    // Even after OK, nothing has reached otpusk.
    QCOMPARE(f.count(QStringLiteral("select count(*) from otpusk")), 0);
}

// Leaving with Yes rolls back the screen's changes. Answering No stays on the screen, and a later
// OK keeps the changes. With no changes, leaving asks nothing.
void TstVacationScreens::leavingWithoutOkUndoes()
{
    Fixture f;
    const auto addOne = [&f] {
        f.script.then(
            [](QDialog &d) { QVERIFY(Fixture::typePeriod(d, QDate(2026, 2, 1), QDate(2026, 2, 5))); });
        f.screen.addPeriod(Excluded);
    };
    f.script.then([&](QDialog &) {
        addOne();
        f.desktop.answer(true);
        f.screen.reject();
    });
    // run returns false on leaving, and both the period and the nday2 total are undone.
    QVERIFY(!f.screen.run(7, QDate(2025, 1, 1)));
    QCOMPARE(f.desktop.lastText(), kLeave);
    QCOMPARE(f.count(QStringLiteral("select count(*) from otpusk")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart where nday2<>0")), 0);
    // "Нет" stays; "Ok !" then keeps the period with its totals.
    f.script.then([&](QDialog &) {
        addOne();
        f.desktop.answer(false);
        f.screen.reject();
        f.screen.okClicked();
    });
    QVERIFY(f.screen.run(7, QDate(2025, 1, 1)));
    QCOMPARE(f.count(QStringLiteral("select count(*) from otpusk")), 1);
    // nday2 holds the five excluded days from 01.02 to 05.02.
    QCOMPARE(f.count(QStringLiteral("select nday2 from kart where id=7")), 5);
    // Nothing changed: leaving asks nothing.
    f.script.then([&](QDialog &) { f.screen.reject(); });
    f.desktop.clear();
    QVERIFY(!f.screen.run(7, QDate(2025, 1, 1)));
    QVERIFY(f.desktop.messages().isEmpty());
}

// Deletion asks for confirmation first, and declining keeps both rows.
void TstVacationScreens::deleteAsksAndRereads()
{
    Fixture f;
    f.vacation(7, QDate(2026, 1, 12), QDate(2026, 1, 25));
    const Id later = f.vacation(7, QDate(2026, 2, 2), QDate(2026, 2, 2));
    f.t.db().commit();
    f.script.then([&](QDialog &) {
        ListGrid *grid = f.screen.grid(VacationScreen::VacationList);
        // The newest vacation, 02.02, is the current row when the screen opens.
        QCOMPARE(grid->currentId(), later);
        QCOMPARE(f.cell(VacationScreen::VacationList, 0, 2), QStringLiteral("1"));
        f.desktop.answer(false);
        f.screen.deletePeriod(Vacation);
        QCOMPARE(grid->rowCount(), 2);
        f.desktop.answer(true);
        // Once confirmed, the current one-day vacation is removed and the list is read again,
        // leaving the 14 days of 12.01–25.01.
        f.screen.deletePeriod(Vacation);
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Удалить запись ?"));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(f.screen.totalLabel(VacationScreen::VacationList)->text(), QStringLiteral("Итого: 14"));
        f.screen.okClicked();
    });
    QVERIFY(f.screen.run(7, QDate(2025, 1, 1)));
    // OK stores the total that was read again.
    QCOMPARE(f.count(QStringLiteral("select nday3 from kart where id=7")), 14);
}

// At access level 4, the record buttons are hidden and disabled, and days per year cannot be
// edited.
void TstVacationScreens::readOnlyLevels()
{
    Fixture f;
    f.session.AccessLevel = 4;
    f.vacation(7, QDate(2026, 1, 12), QDate(2026, 1, 25));
    f.t.db().commit();
    f.script.then([&](QDialog &) {
        for (QPushButton *b : f.screen.recordButtons())
            QVERIFY(b->isHidden() && !b->isEnabled());
        QVERIFY(!f.screen.daysPerYearEdit()->isEnabled());
        // Add and delete open no dialog and remove nothing, as the list of shown dialogs and the
        // row count below confirm.
        f.screen.addPeriod(Vacation);
        f.screen.deletePeriod(Vacation);
        // The period can be looked at, not written.
        f.script.then([](QDialog &d) {
            QVERIFY(as<PeriodDialog>(d).okButton()->isHidden());
            d.reject();
        });
        f.screen.editPeriod(Vacation);
        // OK does not save here: run returns false and nday stays 0.
        f.screen.okClicked();
    });
    QVERIFY(!f.screen.run(7, QDate(2025, 1, 1)));
    QCOMPARE(f.script.shown, (QStringList{"TForm30", "TForm31"}));
    QCOMPARE(f.count(QStringLiteral("select count(*) from otpusk")), 1);
    QCOMPARE(f.count(QStringLiteral("select nday from kart where id=7")), 0);
}

// The card passes its employee, contract date and dismissal date to whatever the registry holds
// under otpusk. On the first run there is no such entry, so the button stays disabled. On the
// second run the entry records each Pick it receives.
void TstVacationScreens::cardHandsOverItsDates()
{
    Fixture f;
    f.structure();
    f.contract(7, 20, QStringLiteral("продавец"), QDate(2024, 5, 6));
    f.t.db().commit();
    QList<Pick> picks;
    DialogScript cardScript;
    EmployeeCard card(f.ctx);
    card.setDialogRunner(cardScript.runner());
    cardScript.then([&](QDialog &) {
        QVERIFY(!card.vacationsButton()->isEnabled());
        cardScript.then([&](QDialog &) {
            QVERIFY(card.vacationsButton()->isEnabled());
            card.vacationsButton()->click();
            // The status is changed and datuvoln is set before the second click, so the second
            // pick carries that dismissal date.
            card.statusBox()->setCurrentIndex(1);
            card_fields::setDate(card.dateField(QStringLiteral("datuvoln")), QDate(2026, 1, 31));
            card.vacationsButton()->click();
            // Each card run ends by leaving with Yes to the question.
            f.desktop.answer(true);
            card.reject();
        });
        f.desktop.answer(true);
        card.reject();
    });
    // Without the vacation screen in the registry the button stays off.
    card.run(7);
    f.screens.add(QStringLiteral("otpusk"), [&picks](Pick &pick) { picks << pick; });
    card.run(7);
    QCOMPARE(picks.size(), 2);
    QCOMPARE(picks[0].currentId, Id(7));
    // hired comes from the contract date, 06.05.2024.
    QCOMPARE(picks[0].hired, QDate(2024, 5, 6));
    QVERIFY(!picks[0].dismissed.isValid());
    QCOMPARE(picks[1].dismissed, QDate(2026, 1, 31));
}

namespace {

// The card on employee 7 hired 01.01.2026, whose vacation screen adds a
// two-week vacation and keeps it with "Ok !".
struct CardFixture : Fixture
{
    // The otpusk entry runs the real screen with the card's Pick, so the screen opens on the
    // card's employee and its dates.
    CardFixture()
    {
        structure();
        contract(7, 20, QStringLiteral("продавец"), QDate(2026, 1, 1));
        t.db().commit();
        card.setDialogRunner(script.runner());
        screens.add(QStringLiteral("otpusk"), [this](Pick &pick) { screen.run(pick); });
    }

    // The screen's handlers are queued before the click, so they run inside the card's handler.
    // The vacation row exists as soon as the screen's OK is pressed, before the card decides
    // whether to keep it.
    void addVacationThroughCard()
    {
        script.then([this](QDialog &) {
            QCOMPARE(screen.hiredEdit()->text(), QStringLiteral("01.01.2026"));
            script.then([](QDialog &d) { QVERIFY(typePeriod(d, QDate(2026, 2, 2), QDate(2026, 2, 15))); });
            screen.addPeriod(Vacation);
            // 69 days: 28 × 69 / 365 − 14 = −8.7068...
            QCOMPARE(screen.remainingLabel()->text(), QStringLiteral("-8.71"));
            screen.okClicked();
        });
        card.vacationsButton()->click();
        QCOMPARE(count(QStringLiteral("select count(*) from otpusk")), 1);
    }

    EmployeeCard card{ctx};
};

} // namespace

// Leaving the card with Yes undoes the vacation and the numbers the nested screen stored. This
// holds both in the open transaction and in committed data.
void TstVacationScreens::cardCancelDropsVacations()
{
    CardFixture f;
    f.script.then([&](QDialog &) {
        f.addVacationThroughCard();
        f.desktop.answer(true);
        f.card.reject();
    });
    QVERIFY(!f.card.run(7));
    QCOMPARE(f.desktop.lastText(), kLeaveCard);
    QCOMPARE(f.script.shown, (QStringList{"TForm4", "TForm30", "TForm31"}));
    QCOMPARE(f.count(QStringLiteral("select count(*) from otpusk")), 0);
    QCOMPARE(f.count(QStringLiteral("select nday+nday2+nday3 from kart where id=7")), 0);
    // Nothing was committed at any point.
    QCOMPARE(f.committedCount(QStringLiteral("select id from otpusk")), 0);
}

// OK on the card commits what the nested screen wrote: the vacation row, nday 28 and nday3 14.
void TstVacationScreens::cardOkCommitsVacations()
{
    CardFixture f;
    f.script.then([&](QDialog &) {
        f.addVacationThroughCard();
        f.card.okClicked();
    });
    QVERIFY(f.card.run(7));
    QCOMPARE(f.committedCount(QStringLiteral("select id from otpusk where idkart=7 and typer=2")), 1);
    const QSqlRecord k = f.committed(QStringLiteral("select nday,nday2,nday3 from kart where id=7"));
    QCOMPARE(fields::amount(k, "nday"), days("28"));
    QCOMPARE(fields::amount(k, "nday3"), days("14"));
}

// The balance screen computes on the day given to setToday and keeps its form button hidden. form
// is called directly, and the export is opened through the desktop and read back.
void TstVacationScreens::balanceReportScreen()
{
    VacationData f;
    f.employee(1, QStringLiteral("Яковлев"), QStringLiteral("Яков"), QStringLiteral("Ильич"),
               QStringLiteral("datstaj='01.01.2025', nday=28, nday2=30, nday3=14"));
    f.employee(2, QStringLiteral("Андреев"), QStringLiteral("Андрей"), QString(),
               QStringLiteral("datstaj='01.01.2025', nday=28, nday3=1000, tuvoln=1, datuvoln='30.06.2025'"));
    f.t.db().commit();
    VacationReportScreen screen(f.ctx, VacationReportScreen::Kind::Balance);
    QCOMPARE(screen.objectName(), QStringLiteral("TForm32"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Отчет по отпускам"));
    QVERIFY(screen.formButton()->isHidden());
    screen.setToday(QDate(2025, 12, 31));
    screen.form();
    // Rows come in name order, with employee 2 first.
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    QCOMPARE(screen.grid()->model()->headerData(5, Qt::Horizontal).toString(),
             QStringLiteral("Не использ. дн."));
    // 28 × 181 / 365 − 1000.
    QCOMPARE(reportCell(screen, 0, 5), QStringLiteral("-986.12"));
    QCOMPARE(reportCell(screen, 1, 1), QStringLiteral("01.01.2025"));
    // 28 × (365 − 30) / 365 − 14.
    QCOMPARE(reportCell(screen, 1, 5), QStringLiteral("11.70"));
    screen.exportSheet();
    // exportSheet hands exactly one file to the desktop to open.
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QJsonObject sheet = readPersonnelSheet(f.desktop.openedDocuments().last());
    // The sheet drops trailing zeros that the grid keeps: 11.70 in the grid becomes 11.7 here.
    QCOMPARE(sheetRow(sheet, 5, 6),
             (QStringList{"Андреев Андрей", "01.01.2025", "28", "0", "1000", "-986.12"}));
    QCOMPARE(sheetRow(sheet, 6, 6),
             (QStringList{"Яковлев Яков Ильич", "01.01.2025", "28", "30", "14", "11.7"}));
    QCOMPARE(sheetRowCount(sheet), 6);
}

// The list screen shows vacations that start within the chosen dates, optionally narrowed by part
// of a name.
void TstVacationScreens::listReportScreen()
{
    VacationData f;
    f.employee(1, QStringLiteral("Зуев"), QStringLiteral("Иван"), QStringLiteral("Ильич"));
    f.employee(2, QStringLiteral("Орлов"), QStringLiteral("Олег"), QStringLiteral("Ильич"));
    f.vacation(1, QDate(2026, 6, 25), QDate(2026, 7, 8));
    f.vacation(1, QDate(2026, 7, 20), QDate(2026, 7, 20), QStringLiteral("9"), QDate(),
               QStringLiteral("1500.5"));
    f.vacation(2, QDate(2026, 7, 1), QDate(2026, 7, 28), QStringLiteral("7"), QDate(2026, 6, 15),
               QStringLiteral("98765.43"));
    f.excluded(2, QDate(2026, 7, 2), QDate(2026, 7, 3));
    f.t.db().commit();
    VacationReportScreen screen(f.ctx, VacationReportScreen::Kind::List);
    QCOMPARE(screen.objectName(), QStringLiteral("TForm34"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Отпуска"));
    // The start date defaults to the real current date, not to a fixed day.
    QCOMPARE(screen.fromEdit()->date(), QDate::currentDate());
    screen.fromEdit()->setDate(QDate(2026, 7, 1));
    screen.toEdit()->setDate(QDate(2026, 7, 31));
    screen.form();
    // 25.06–08.07 starts before July, and the excluded period is not a vacation, so two rows
    // remain.
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    QCOMPARE(reportCell(screen, 0, 0), QStringLiteral("Зуев Иван Ильич"));
    // An order with no date shows dots in place of the date.
    QCOMPARE(reportCell(screen, 0, 4), QStringLiteral("9 от ......"));
    // The grid groups the sum with a space; the exported sheet below does not.
    QCOMPARE(reportCell(screen, 0, 5), QStringLiteral("1 500.50"));
    QCOMPARE(reportCell(screen, 1, 3), QStringLiteral("28"));
    QCOMPARE(reportCell(screen, 1, 5), QStringLiteral("98 765.43"));
    screen.exportSheet();
    const QJsonObject sheet = readPersonnelSheet(f.desktop.openedDocuments().last());
    QCOMPARE(sheetRow(sheet, 5, 6),
             (QStringList{"Зуев Иван Ильич", "20.07.2026", "20.07.2026", "1", "9 от .......", "1500.5"}));
    QCOMPARE(sheetRow(sheet, 6, 6), (QStringList{"Орлов Олег Ильич", "01.07.2026", "28.07.2026", "28",
                                                 "7 от 15.06.2026", "98765.43"}));
    QCOMPARE(sheetRowCount(sheet), 6);
    // A lower-case prefix of a name keeps only that employee's vacation.
    screen.fioEdit()->setText(QStringLiteral("орл"));
    screen.form();
    QCOMPARE(screen.grid()->model()->rowCount(), 1);
}

// Each row holds a menu item's text and the objectName|windowTitle of the screen it must open.
void TstVacationScreens::mainWindowRoutes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("opened");
    QTest::newRow("balance") << "Отпуска"
                             << "TForm32|Отчет по отпускам";
    QTest::newRow("list") << "Список отпусков"
                          << "TForm34|Отпуска";
}

// With the personnel module on, each report item must be present and enabled in the employees
// page's Отчеты menu, and must open its screen.
void TstVacationScreens::mainWindowRoutes()
{
    QFETCH(QString, item);
    QFETCH(QString, opened);
    AppFixture f;
    f.session.PersonnelModule = true;
    MainWindow window(f.session, f.t.db(), f.desktop);
    QMenu *menu = window.pageButton(MainWindow::Employees, QStringLiteral("Отчеты"))->findChild<QMenu *>();
    QAction *action = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text() == item)
            action = a;
    }
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    QString seen;
    // trigger waits in the screen's modal loop. This zero timer fires inside that loop, records
    // the active modal screen and closes it, so trigger can return.
    QTimer::singleShot(0, [&seen] {
        if (QWidget *screen = QApplication::activeModalWidget()) {
            seen = screen->objectName() + QLatin1Char('|') + screen->windowTitle();
            screen->close();
        }
    });
    action->trigger();
    QCOMPARE(seen, opened);
}

// Saves pictures of the vacation screen, the period dialog and both report screens into
// TEVO_PNG_DIR. The stored numbers are set directly on kart.
void TstVacationScreens::grabScreens()
{
    Fixture f;
    f.excluded(7, QDate(2025, 9, 1), QDate(2025, 9, 30), QStringLiteral("отпуск по уходу за ребенком"));
    f.vacation(7, QDate(2025, 7, 1), QDate(2025, 7, 14), QStringLiteral("12-к"), QDate(2025, 6, 20),
               QStringLiteral("35400.50"));
    f.vacation(7, QDate(2026, 1, 12), QDate(2026, 1, 18), QStringLiteral("3-к"), QDate(2026, 1, 5),
               QStringLiteral("18250"));
    f.t.db().exec(
        QStringLiteral("update kart set datstaj='01.03.2024', nday=28, nday2=30, nday3=21 where id=7"));
    f.t.db().commit();
    const QString folder = QDir(QStringLiteral(TEVO_PNG_DIR)).absolutePath();
    QDir().mkpath(folder);
    f.script.then([&](QDialog &d) {
        // The screen must fit a 1280 × 1024 display.
        QVERIFY(d.width() <= 1280 && d.height() <= 1024);
        QVERIFY(d.grab().save(folder + QStringLiteral("/vacation_screen.png")));
        f.script.then([&](QDialog &p) {
            QVERIFY(p.grab().save(folder + QStringLiteral("/vacation_period.png")));
            p.reject();
        });
        f.screen.editPeriod(Vacation);
        f.screen.reject();
    });
    f.screen.run(7, QDate(2024, 3, 1));
    for (const auto kind : {VacationReportScreen::Kind::Balance, VacationReportScreen::Kind::List}) {
        VacationReportScreen screen(f.ctx, kind);
        // Only the list screen has period edits; for the balance screen, fromEdit is null.
        if (screen.fromEdit()) {
            screen.fromEdit()->setDate(QDate(2025, 1, 1));
            screen.toEdit()->setDate(QDate(2026, 12, 31));
        }
        // A fixed size, so the report pictures do not depend on default window sizes.
        screen.resize(1100, 500);
        screen.form();
        QVERIFY(screen.grab().save(folder + (kind == VacationReportScreen::Kind::Balance
                                                 ? QStringLiteral("/vacation_report.png")
                                                 : QStringLiteral("/vacation_list.png"))));
    }
}

QTEST_MAIN(TstVacationScreens)
#include "tst_vacation_screens.moc"
