/*
 * Drives TimesheetPage with its TimesheetCard, check screen and contract list against a committed
 * database; scripted desktop answers reply to the page's questions. Fixture seeds three divisions,
 * two cards and the March 2026 config period. It registers VybKart and vyborPod pickers that
 * return the fixture's employee and division, and hands each opened card to onCard in place of its
 * modal run. Tests seed rows with addTabel and addDog, commit, call apply() to reload the list,
 * then trigger page actions and read back committed rows, desktop messages and grid cells. Day
 * columns start at model column 5, so day d sits in column 5 + d - 1.
 */
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "personnel/timesheet/contract_list_dialog.h"
#include "personnel/timesheet/timesheet_card.h"
#include "personnel/timesheet/timesheet_check_screen.h"
#include "personnel/timesheet/timesheet_page.h"
#include "widgets/grid_delegate.h"

#include "sheet_reader.h"
#include "staff_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The "Табель" page and its card through the scripted desktop: adding,
// giving up, the comma, refused hours, the closed month on every path, the
// tariff check, the year text, the lock, the control, the sheet and the levels.
class TstTimesheetPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addedRowSavedFromTheCard();
    void givenUpCardLeavesNothing();
    void duplicateIsShownNotAdded();
    void hoursOutsideTheDayRefused_data();
    void hoursOutsideTheDayRefused();
    void closedMonthRefusesEveryAction_data();
    void closedMonthRefusesEveryAction();
    void tariffFilledSilentlyOrWarned_data();
    void tariffFilledSilentlyOrWarned();
    void yearTextRefused();
    void periodChangeSavedAndDaysFollow();
    void lockClosesAndOpens();
    void lockDisabledFromLevelTwo();
    void readOnlyLevelsOnlyLook();
    void controlListsTwoDivisionDay();
    void fillFromContractsAsks();
    void sheetWritten();
    void emptyListActionsDoNothing();
    void grabScreens();
};

namespace {

// March 2026, the period the fixture writes into config.
const Period kMarch{3, 2026};

struct Fixture : StaffFixture
{
    Fixture()
    {
        addStandardPlaces();
        addKart(101, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович"));
        addKart(102, QStringLiteral("Петрова"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"));
        // Committed so the page's reads see the cards and the period.
        t.db().exec(QStringLiteral("update config set mes=3, god=2026"));
        t.db().commit();
        // Each picker appends its screen name to picks. It reports chosen only while employee or
        // division is positive, so setting either to 0 gives an unchosen pick.
        screens.add(QStringLiteral("VybKart"), [this](Pick &pick) {
            picks << pick.screen;
            pick.chosen = employee > 0;
            pick.id = employee;
            pick.name = QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ");
        });
        screens.add(QStringLiteral("vyborPod"), [this](Pick &pick) {
            picks << pick.screen;
            pick.chosen = division > 0;
            pick.id = division;
            pick.name = QStringLiteral("ООО Север/Магазин 1/Зал");
        });
        // readPeriod loads the config period before showPage.
        page.readPeriod();
        // The card's runner marks cardShown and passes the card to onCard when a test has set one.
        page.card()->setDialogRunner([this](TimesheetCard &card) {
            cardShown = true;
            if (onCard)
                onCard(card);
        });
        page.showPage();
    }

    // Reads the committed tabel row, so a test sees only what the page saved.
    QSqlRecord row(Id id) const { return committedRow(QStringLiteral("tabel"), id); }

    Id employee = 101;
    Id division = 11;
    QStringList picks;
    bool cardShown = false;
    std::function<void(TimesheetCard &)> onCard;
    // page is the last member and is built from ctx; the constructor body then configures it.
    TimesheetPage page{ctx};
};

} // namespace

void TstTimesheetPage::initTestCase()
{
    // The Russian locale makes the page read and write decimal commas such as "7,5" and month
    // names such as "март".
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstTimesheetPage::addedRowSavedFromTheCard()
{
    Fixture f;
    f.onCard = [](TimesheetCard &card) {
        QCOMPARE(card.objectName(), QStringLiteral("TForm19"));
        // March has 31 days, so the day 31 box is shown.
        QVERIFY(card.dayBox(TimesheetCard::Hours1, 31)->isVisibleTo(&card));
        card.dayBox(TimesheetCard::Hours1, 2)->setText(QStringLiteral("7,5"));
        card.dayBox(TimesheetCard::Hours2, 3)->setText(QStringLiteral("4"));
        card.dayBox(TimesheetCard::Kod2, 3)->setText(QStringLiteral("н"));
        card.tarifEdit()->setText(QStringLiteral("150"));
        card.tarif2Edit()->setText(QStringLiteral("1"));
        // 7.5 hours on day 2 and 4 second-line hours on day 3 make 11.5 hours. At tariff 150 over
        // tarif2 1 that gives 1725.00. Day 2 gets the code Я from its hours, day 3 has only
        // second-line hours and keeps an empty first code, and two days count.
        QVERIFY(card.recompute());
        QCOMPARE(card.dayBox(TimesheetCard::Kod, 2)->text(), QStringLiteral("Я"));
        QCOMPARE(card.dayBox(TimesheetCard::Kod, 3)->text(), QString());
        QCOMPARE(card.daysLabel()->text(), QStringLiteral("2"));
        QCOMPARE(card.hoursLabel()->text(), QStringLiteral("11,5 ч."));
        QCOMPARE(card.summaLabel()->text(), QStringLiteral("1725.00"));
        card.okClicked();
    };
    f.page.addRow();
    // addRow asks for the employee, then the division, then opens the card.
    QCOMPARE(f.picks, (QStringList{QStringLiteral("VybKart"), QStringLiteral("vyborPod")}));
    QCOMPARE(f.desktop.texts(), QStringList());
    // Nothing left pending means the card's save was committed.
    QVERIFY(!f.t.db().hasPendingWork());
    const Id id = f.page.grid()->currentId();
    const QSqlRecord r = f.row(id);
    QCOMPARE(fields::id(r, "idkart"), Id(101));
    QCOMPARE(fields::id(r, "idpod"), Id(11));
    // Saved values: N2 7.50, M3 4.00, the lower-case н stored upper-case in DKOD3, and summa and
    // plus both 1725.00.
    QCOMPARE(fields::amount(r, "N2"), Money::fromCents(750));
    QCOMPARE(fields::text(r, "KOD2"), QStringLiteral("Я"));
    QCOMPARE(fields::amount(r, "M3"), Money::fromCents(400));
    QCOMPARE(fields::text(r, "DKOD3"), QStringLiteral("Н"));
    QCOMPARE(fields::amount(r, "summa"), Money::fromCents(172500));
    QCOMPARE(fields::amount(r, "plus"), Money::fromCents(172500));
    QCOMPARE(f.page.grid()->rowCount(), 1);
    // Column 5 + 1 is day 2: the code is on the first line and the hours on the second.
    const QModelIndex day2 = f.page.grid()->model()->index(0, 5 + 1);
    QCOMPARE(day2.data().toString(), QStringLiteral("Я"));
    QCOMPARE(day2.data(GridDelegate::SecondLineRole).toString(), QStringLiteral("7,5"));
    QCOMPARE(f.page.grid()->model()->index(0, 0).data().toString(), QStringLiteral("Иванов.И.П"));
    QCOMPARE(f.page.grid()->model()->index(0, 0).data(GridDelegate::SecondLineRole).toString(),
             QStringLiteral(" [+]"));
}

void TstTimesheetPage::givenUpCardLeavesNothing()
{
    Fixture f;
    // A declined confirmation keeps the card open and an accepted one closes it, so the question
    // appears twice.
    f.onCard = [&f](TimesheetCard &card) {
        card.show();
        card.dayBox(TimesheetCard::Hours1, 1)->setText(QStringLiteral("8"));
        f.desktop.answer(false);
        card.reject();
        QVERIFY(card.isVisible());
        f.desktop.answer(true);
        card.reject();
        QVERIFY(!card.isVisible());
    };
    f.page.addRow();
    QVERIFY(f.cardShown);
    QCOMPARE(f.desktop.texts(),
             (QStringList{QStringLiteral("Выйти без сохранения"), QStringLiteral("Выйти без сохранения")}));
    QVERIFY(!f.t.db().hasPendingWork());
    f.t.db().commit();
    // No tabel row exists even after the test's own handle commits.
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 0);
    QCOMPARE(f.page.grid()->rowCount(), 0);
}

void TstTimesheetPage::duplicateIsShownNotAdded()
{
    Fixture f;
    f.addTabel(102, 11, kMarch);
    // Employee 101 in division 11 already has a March row, and those are the ids the pickers
    // return.
    const Id existing = f.addTabel(101, 11, kMarch);
    f.t.db().commit();
    f.page.apply();
    f.page.grid()->setCurrentRow(0);
    // addRow finds the existing row, moves the selection to it and shows the message instead of
    // the card.
    f.page.addRow();
    QVERIFY(!f.cardShown);
    QCOMPARE(
        f.desktop.lastText(),
        QStringLiteral(
            "Для данного сотрудника с данным подразделением за текущий период уже есть запись в Табеле"));
    QCOMPARE(f.page.grid()->currentId(), existing);
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 2);
}

void TstTimesheetPage::hoursOutsideTheDayRefused_data()
{
    QTest::addColumn<QString>("text");
    // Each text is refused: above 24, below 0, or not a number.
    QTest::newRow("over a day") << QStringLiteral("25");
    QTest::newRow("negative") << QStringLiteral("-2");
    QTest::newRow("not a number") << QStringLiteral("8ч");
}

void TstTimesheetPage::hoursOutsideTheDayRefused()
{
    QFETCH(QString, text);
    Fixture f;
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("N1=8, KOD1='Я'"));
    f.t.db().commit();
    f.page.apply();
    bool stayed = false;
    f.onCard = [&](TimesheetCard &card) {
        card.show();
        // Day 1 first gets a valid 10, so the refusal of day 5 must also keep day 1 from being
        // saved.
        card.dayBox(TimesheetCard::Hours1, 1)->setText(QStringLiteral("10"));
        card.dayBox(TimesheetCard::Hours2, 5)->setText(text);
        // okClicked leaves the card unaccepted and puts focus on the day 5 second-line box.
        card.okClicked();
        stayed = card.result() != QDialog::Accepted;
        QCOMPARE(card.focusWidget(), card.dayBox(TimesheetCard::Hours2, 5));
        card.hide();
    };
    f.page.editRow();
    QVERIFY(stayed);
    QCOMPARE(f.desktop.lastText(), QStringLiteral("День 5: \"%1\" - не число часов от 0 до 24").arg(text));
    // N1 still holds the original 8.00.
    QCOMPARE(fields::amount(f.row(id), "N1"), Money::fromCents(800));
    QVERIFY(!f.t.db().hasPendingWork());
}

void TstTimesheetPage::closedMonthRefusesEveryAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("add") << QStringLiteral("Добавить");
    QTest::newRow("edit") << QStringLiteral("Изменить");
    QTest::newRow("delete") << QStringLiteral("Удалить");
    QTest::newRow("fill") << QStringLiteral("Договор");
}

void TstTimesheetPage::closedMonthRefusesEveryAction()
{
    QFETCH(QString, action);
    Fixture f;
    // An open contract for employee 102 gives Договор something it could add.
    f.addDog(102, 12, QDate(2025, 1, 1), QDate());
    f.addTabel(101, 11, kMarch, QStringLiteral("N1=8"));
    f.t.db().commit();
    f.page.apply();
    // Another desk closes the month after the list was shown.
    const std::unique_ptr<Db> other = f.t.openSecond();
    other->exec(QStringLiteral("insert into zakrgod (god,zakr) values (202603,1)"));
    other->commit();
    f.page.button(action)->click();
    // Exactly one message appears; no picker or card opens, one row remains and the closed label
    // shows.
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Период закрыт для редактирования")});
    QVERIFY(f.picks.isEmpty());
    QVERIFY(!f.cardShown);
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 1);
    QVERIFY(f.page.closedLabel()->isVisibleTo(&f.page));
}

void TstTimesheetPage::tariffFilledSilentlyOrWarned_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("shownTarif");
    // The contract tariff is 30000 over 168. Stored zeros are replaced without a word. A different
    // pair keeps the stored 25000 and warns with the contract values. An equal pair says nothing.
    QTest::newRow("both zero: filled")
        << QStringLiteral("tarif=0, tarif2=0") << QStringList() << QStringLiteral("30000.00");
    QTest::newRow("different: warned")
        << QStringLiteral("tarif=25000, tarif2=168")
        << QStringList{QStringLiteral("Тариф не совпадает, должно быть\n30000.00/168.00")}
        << QStringLiteral("25000.00");
    QTest::newRow("equal: nothing") << QStringLiteral("tarif=30000, tarif2=168") << QStringList()
                                    << QStringLiteral("30000.00");
}

void TstTimesheetPage::tariffFilledSilentlyOrWarned()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);
    QFETCH(QString, shownTarif);
    Fixture f;
    f.addDog(101, 11, QDate(2026, 1, 1), QDate(), QStringLiteral("30000"), QStringLiteral("168"));
    const Id id = f.addTabel(101, 11, kMarch, stored + QStringLiteral(", N1=8"));
    f.t.db().commit();
    f.page.apply();
    QString shown;
    QString summa;
    f.onCard = [&](TimesheetCard &card) {
        shown = card.tarifEdit()->text();
        summa = card.summaLabel()->text();
        card.okClicked();
    };
    f.page.editRow();
    QCOMPARE(f.desktop.texts(), messages);
    QCOMPARE(shown, shownTarif);
    // The saved tariff equals what the card showed, and the saved summa equals the card's summa
    // label.
    QCOMPARE(fields::amount(f.row(id), "tarif"), *Money::parse(shownTarif));
    QCOMPARE(fields::amount(f.row(id), "summa").toString(), summa);
}

void TstTimesheetPage::yearTextRefused()
{
    Fixture f;
    // The year list ends at next year.
    QCOMPARE(f.page.yearBox()->itemText(f.page.yearBox()->count() - 1),
             QString::number(QDate::currentDate().year() + 1));
    // "abc" is refused with one message; the period, the box text and config god stay at March
    // 2026.
    f.page.yearBox()->setEditText(QStringLiteral("abc"));
    emit f.page.yearBox()->lineEdit()->editingFinished();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Год указан неверно: abc")});
    QCOMPARE(f.page.period(), kMarch);
    QCOMPARE(f.page.yearBox()->currentText(), QStringLiteral("2026"));
    QCOMPARE(f.committed(QStringLiteral("select god from config")).value(0).toInt(), 2026);
}

void TstTimesheetPage::periodChangeSavedAndDaysFollow()
{
    Fixture f;
    // A February row is committed before the switch.
    f.addTabel(101, 11, Period{2, 2026}, QStringLiteral("N28=8"));
    f.t.db().commit();
    // setCurrentIndex alone does not emit activated, so it is emitted by hand; index 1 is
    // February.
    f.page.monthBox()->setCurrentIndex(1);
    emit f.page.monthBox()->activated(1);
    QCOMPARE(f.page.period(), (Period{2, 2026}));
    QCOMPARE(f.committed(QStringLiteral("select mes from config")).value(0).toInt(), 2);
    QCOMPARE(f.page.grid()->rowCount(), 1);
    // February 2026 has 28 days: day 28 (column 32) shows and days 29 to 31 are hidden.
    QVERIFY(!f.page.grid()->isColumnHidden(5 + 27));
    for (int d = 29; d <= 31; ++d)
        QVERIFY(f.page.grid()->isColumnHidden(5 + d - 1));
    // 1 February 2026 is a Sunday, so the first day header reads "1 [вс]".
    QCOMPARE(f.page.grid()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("1 [вс]"));
    // 2024 is a leap year, so day 29 (column 33) appears and config god becomes 2024.
    f.page.yearBox()->setEditText(QStringLiteral("2024"));
    emit f.page.yearBox()->lineEdit()->editingFinished();
    QCOMPARE(f.page.period(), (Period{2, 2024}));
    QVERIFY(!f.page.grid()->isColumnHidden(5 + 28));
    QCOMPARE(f.committed(QStringLiteral("select god from config")).value(0).toInt(), 2024);
}

void TstTimesheetPage::lockClosesAndOpens()
{
    Fixture f;
    // answer(true) makes the coming confirmation return yes.
    f.desktop.answer(true);
    f.page.lockButton()->click();
    QCOMPARE(f.desktop.messages().at(0).text, QStringLiteral("Закрыть период ?"));
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Период закрыт для редактирвоания"));
    // Closing writes zakr 1 under god 202603 and shows the closed label.
    QCOMPARE(f.committed(QStringLiteral("select zakr from zakrgod where god=202603")).value(0).toInt(), 1);
    QVERIFY(f.page.closedLabel()->isVisibleTo(&f.page));
    f.desktop.clear();
    f.desktop.answer(true);
    // Opening again sets the same row back to zakr 0 and reports the change.
    f.page.lockButton()->click();
    QCOMPARE(f.desktop.texts(),
             (QStringList{QStringLiteral("Открыть период ?"), QStringLiteral("Изменено")}));
    QCOMPARE(f.committed(QStringLiteral("select zakr from zakrgod where god=202603")).value(0).toInt(), 0);
    QVERIFY(!f.page.closedLabel()->isVisibleTo(&f.page));
    f.desktop.clear();
    // A declined question changes nothing and shows only the question.
    f.desktop.answer(false);
    f.page.lockButton()->click();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Закрыть период ?")});
    QCOMPARE(f.committed(QStringLiteral("select zakr from zakrgod where god=202603")).value(0).toInt(), 0);
}

void TstTimesheetPage::lockDisabledFromLevelTwo()
{
    Fixture f;
    // Levels 0 and 1 enable the lock button; 2 and above disable it.
    for (const int level : {0, 1, 2, 3, 4, 5}) {
        f.page.applyAccessLevel(level);
        QCOMPARE(f.page.lockButton()->isEnabled(), level < 2);
    }
    // The loop ends at level 5 with the button disabled, and a disabled QAbstractButton ignores
    // click(), so no question appears.
    f.page.lockButton()->click();
    QVERIFY(f.desktop.texts().isEmpty());
}

void TstTimesheetPage::readOnlyLevelsOnlyLook()
{
    Fixture f;
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("N1=8, KOD1='Я'"));
    f.t.db().commit();
    // At level 4, showPage hides Добавить, Удалить and Договор but keeps Изменить so the card can
    // still be opened.
    f.session.AccessLevel = 4;
    f.page.showPage();
    for (const QString &name :
         {QStringLiteral("Добавить"), QStringLiteral("Удалить"), QStringLiteral("Договор")})
        QVERIFY(!f.page.button(name)->isVisibleTo(&f.page));
    QVERIFY(f.page.button(QStringLiteral("Изменить"))->isVisibleTo(&f.page));
    f.onCard = [](TimesheetCard &card) {
        QVERIFY(!card.dayBox(TimesheetCard::Hours1, 1)->isEnabled());
        QVERIFY(!card.tarifEdit()->isEnabled());
        QVERIFY(!card.doljnEdit()->isEnabled());
        QVERIFY(!card.outputBox()->isEnabled());
        // The disabled box still takes setText, yet okClicked saves nothing: N1 stays 8.00 and
        // itogo stays null.
        card.dayBox(TimesheetCard::Hours1, 1)->setText(QStringLiteral("1"));
        card.okClicked();
    };
    f.page.editRow();
    QVERIFY(f.cardShown);
    QCOMPARE(fields::amount(f.row(id), "N1"), Money::fromCents(800));
    QVERIFY(f.row(id).value(QStringLiteral("itogo")).isNull());
}

void TstTimesheetPage::controlListsTwoDivisionDay()
{
    Fixture f;
    // Employee 101 has 8 hours on day 2 in division 11 and 4 in division 21; employee 102 works
    // day 2 in one division only.
    f.addTabel(101, 11, kMarch, QStringLiteral("N2=8"));
    f.addTabel(101, 21, kMarch, QStringLiteral("N2=4"));
    f.addTabel(102, 12, kMarch, QStringLiteral("N2=8"));
    f.t.db().commit();
    // The lower-case filter leaves only Петрова's row in the list.
    f.page.fioEdit()->setText(QStringLiteral("петрова"));
    f.page.apply();
    QStringList seen;
    const auto look = [&seen](TimesheetCheckScreen &screen) {
        QCOMPARE(screen.objectName(), QStringLiteral("TForm52"));
        seen = AppFixture::column(screen.grid()->model(), 0);
        if (!seen.isEmpty()) {
            // The first row carries the day, 2, in column 2; the second carries the 8 hours, with
            // branch/division as its second line.
            QCOMPARE(screen.grid()->model()->index(0, 2).data().toString(), QStringLiteral("2"));
            QCOMPARE(screen.grid()->model()->index(1, 2).data().toString(), QStringLiteral("8"));
            QCOMPARE(screen.grid()->model()->index(1, 0).data(GridDelegate::SecondLineRole).toString(),
                     QStringLiteral("Магазин 1/Зал"));
        }
    };
    f.page.checkScreen()->setDialogRunner(look);
    // controlCurrent checks the filtered list, where nobody has two divisions on one day, so the
    // screen lists nothing.
    f.page.controlCurrent();
    QVERIFY(seen.isEmpty()); // the filter shows only Петрова
    // controlAll ignores the filter and lists three rows for Иванов, while the page's grid keeps
    // its single row.
    f.page.controlAll();
    QCOMPARE(seen,
             (QStringList{QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ"), QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ"),
                          QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ")}));
    QCOMPARE(f.page.grid()->rowCount(), 1); // the list keeps its filter
}

void TstTimesheetPage::fillFromContractsAsks()
{
    Fixture f;
    // Employee 101's contract is still running; 102's ended on 28 February 2026, so only 101 gets
    // a March row.
    f.addDog(101, 11, QDate(2025, 1, 1), QDate());
    f.addDog(102, 12, QDate(2025, 1, 1), QDate(2026, 2, 28));
    f.t.db().commit();
    // The first run is declined and adds nothing. The second is accepted after a question that
    // names the month.
    f.desktop.answer(false);
    f.page.fillFromContracts();
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 0);
    f.desktop.answer(true);
    f.page.fillFromContracts();
    QCOMPARE(f.desktop.messages().last().text,
             QStringLiteral("Добавить записи в Табель\nмарт 2026\nна основании Договоров"));
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 1);
    QCOMPARE(f.page.grid()->rowCount(), 1);
}

void TstTimesheetPage::sheetWritten()
{
    Fixture f;
    // The templates are copied first so that export finds табель.xlsx in FORM_EXCEL.
    f.copyForms();
    f.addTabel(101, 11, kMarch, QStringLiteral("N16=8, KOD16='Я', dayotr1=0, casotr1=0, dayotr=1, itogo=8"));
    f.t.db().commit();
    f.page.apply();
    f.page.spanBox()->setCurrentIndex(1);
    f.page.button(QStringLiteral("Excel"))->click();
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    // An openpyxl script opens the exported workbook from its path and reports A2, D8, row 8
    // column 20, and how many of columns 1 to 35 are hidden.
    const QJsonValue s = sheet_reader::run(QStringLiteral(R"(
import sys
ws = openpyxl.load_workbook(sys.argv[1]).active
hidden = [c for c in range(1, 36) if ws.column_dimensions[openpyxl.utils.get_column_letter(c)].hidden]
out({"a2": ws["A2"].value, "d8": ws["D8"].value, "t8": ws.cell(row=8, column=20).value, "hidden": len(hidden)})
)"),
                                           {f.desktop.openedDocuments().first()});
    // Expected with the second span entry: a title for March 2026, D8 equal to 0, T8 empty and 16
    // hidden columns.
    QCOMPARE(s[QStringLiteral("a2")].toString(), QStringLiteral("за март 2026 г"));
    QCOMPARE(s[QStringLiteral("d8")].toDouble(), 0.0);
    QVERIFY(s[QStringLiteral("t8")].isNull());
    QCOMPARE(s[QStringLiteral("hidden")].toInt(), 16);
}

void TstTimesheetPage::emptyListActionsDoNothing()
{
    Fixture f;
    // With no rows, edit and delete neither open the card nor show a message.
    f.page.editRow();
    f.page.deleteRow();
    QVERIFY(!f.cardShown);
    QVERIFY(f.desktop.texts().isEmpty());
}

void TstTimesheetPage::grabScreens()
{
    Fixture f;
    // Two rows with codes, second-line hours and totals give the page and card screenshots
    // content.
    f.addTabel(
        101, 11, kMarch,
        QStringLiteral("doljn='продавец', N1=8, KOD1='Я', N2=7.5, KOD2='Я', M2=2, DKOD2='Н', N7=8, KOD7='В',"
                       " dayotr=3, itogo=25.5, dayotr1=3, casotr1=25.5"));
    f.addTabel(102, 21, kMarch,
               QStringLiteral("doljn='кассир', tvyvod=0, N3=12, KOD3='Я', dayotr=1, itogo=12"));
    f.t.db().commit();
    f.page.apply();
    const QString folder = QStringLiteral(TEVO_SCREENSHOTS_DIR);
    QDir().mkpath(folder);
    f.page.resize(1400, 420);
    f.page.show();
    QVERIFY(f.page.grab().save(folder + QStringLiteral("/timesheet_page.png")));
    f.onCard = [&](TimesheetCard &card) {
        card.resize(1300, 480);
        card.show();
        QVERIFY(card.grab().save(folder + QStringLiteral("/timesheet_card.png")));
        card.hide();
    };
    f.page.grid()->setCurrentRow(0);
    f.page.editRow();
    // A second day 2 row for 101 in division 21 gives the check screen a two-division day.
    f.addTabel(101, 21, kMarch, QStringLiteral("N2=4"));
    f.t.db().commit();
    f.page.checkScreen()->setDialogRunner([&](TimesheetCheckScreen &screen) {
        screen.show();
        QVERIFY(screen.grab().save(folder + QStringLiteral("/timesheet_check.png")));
        screen.hide();
    });
    f.page.controlAll();
    // Two contracts for 101: the list shows the newer start, 01.01.2026, before 01.01.2024 in
    // column 3.
    f.addDog(101, 11, QDate(2024, 1, 1), QDate(2025, 12, 31), QStringLiteral("20000"), QStringLiteral("168"));
    f.addDog(101, 11, QDate(2026, 1, 1), QDate(), QStringLiteral("30000"), QStringLiteral("168"));
    ContractListDialog contracts(f.ctx);
    QStringList starts;
    // The runner replaces the dialog's modal run; it captures the start column and saves a
    // screenshot.
    contracts.setDialogRunner([&](ContractListDialog &dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("TForm50"));
        starts = AppFixture::column(dialog.grid()->model(), 3);
        dialog.resize(900, 240);
        dialog.show();
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/contract_list.png")));
        dialog.hide();
    });
    contracts.open(101, QStringLiteral("Иванов Иван Петрович"));
    QCOMPARE(starts, (QStringList{QStringLiteral("01.01.2026"), QStringLiteral("01.01.2024")}));
}

QTEST_MAIN(TstTimesheetPage)
#include "tst_timesheet_page.moc"
