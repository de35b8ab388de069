/*
 * Drives the accruals page and its card through the fixture's scripted desktop. Pick screens
 * registered by name in screens stand in for the dialogs, and the card's dialog runner calls
 * whatever the test puts in onCard. desktop records every message and opened document, which the
 * tests then compare. Each test builds a fresh Fixture, adds and commits tabel rows, then calls
 * apply or showPage before pressing buttons, so the grid and totals reflect the committed rows.
 */
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "personnel/accruals/accrual_card.h"
#include "personnel/accruals/accruals_page.h"
#include "personnel/payroll/payroll_exchange.h"
#include "widgets/grid_delegate.h"

#include "../timesheet/staff_fixture.h"
#include "sheet_reader.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The "Начисления" page and the accrual card through the scripted desktop:
// adding, giving up, piece-work, the timesheet's sums kept, the closed month,
// the totals, the statements, the transfer and the levels.
class TstAccrualsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showingCopiesTheTimesheetPeriod();
    void addedRowSavedFromTheCard();
    void givenUpCardLeavesNothing();
    void pieceWorkOnTheCard();
    void badAmountRefused();
    void closedMonthRefuses_data();
    void closedMonthRefuses();
    void totalsFollowTheList();
    void transferGoesThroughTheExchange();
    void transferWithoutTheExchangeSaysSo();
    void statements_data();
    void statements();
    void yearTextRefused();
    void readOnlyLevelsOnlyLook();
    void grabScreens();
};

namespace {

// The period the fixture's timesheet source returns by default.
const Period kMarch{3, 2026};

struct Fixture : StaffFixture
{
    Fixture()
    {
        addStandardPlaces();
        addKart(101, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович"));
        addKart(102, QStringLiteral("Петрова"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"));
        setKart(101, QStringLiteral("datstaj='15.01.2023', kontur=1"));
        t.db().commit();
        // Adding a row picks employee 101 here and division 11 below without any dialog, so addRow
        // always targets the same pair.
        screens.add(QStringLiteral("VybKart"), [this](Pick &pick) {
            pick.chosen = true;
            pick.id = 101;
            pick.name = QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ");
        });
        screens.add(QStringLiteral("vyborPod"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = 11;
            pick.name = QStringLiteral("ООО Север/Магазин 1/Зал");
        });
        // The page asks this source for its period on each showPage. Changing timesheetPeriod and
        // calling showPage moves the page to that period.
        page.setPeriodSource([this] { return timesheetPeriod; });
        // Replaces running the card as a modal dialog. cardShown records that the card was reached
        // even when no onCard is set.
        page.card()->setDialogRunner([this](AccrualCard &card) {
            cardShown = true;
            if (onCard)
                onCard(card);
        });
        // Shown at construction so every test starts on March with default filters.
        page.showPage();
    }

    QSqlRecord row(Id id) const { return committedRow(QStringLiteral("tabel"), id); }

    Period timesheetPeriod = kMarch;
    bool cardShown = false;
    std::function<void(AccrualCard &)> onCard;
    AccrualsPage page{ctx};
};

} // namespace

void TstAccrualsPage::initTestCase()
{
    // Numbers then format with a non-breaking space for grouping and a comma as the decimal mark,
    // e.g. "1 000,25", and months get Russian names.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstAccrualsPage::showingCopiesTheTimesheetPeriod()
{
    Fixture f;
    QCOMPARE(f.page.period(), kMarch);
    QCOMPARE(f.page.monthBox()->currentText(), QStringLiteral("март"));
    // The service-length date defaults to today.
    QCOMPARE(f.page.serviceDate()->date(), QDate::currentDate());
    f.page.konturBox()->setCurrentIndex(2);
    f.page.fioEdit()->setText(QStringLiteral("ив"));
    f.timesheetPeriod = Period{11, 2025};
    f.page.showPage();
    QCOMPARE(f.page.period(), (Period{11, 2025}));
    QCOMPARE(f.page.yearBox()->currentText(), QStringLiteral("2025"));
    // showPage resets the kontur filter and the name text, not just the period.
    QCOMPARE(f.page.konturBox()->currentIndex(), 0);
    QVERIFY(f.page.fioEdit()->text().isEmpty());
    QVERIFY(f.page.button(QStringLiteral("Заказы"))->isEnabled());
}

void TstAccrualsPage::addedRowSavedFromTheCard()
{
    Fixture f;
    f.onCard = [](AccrualCard &card) {
        QCOMPARE(card.objectName(), QStringLiteral("TForm29"));
        // The card parses space grouping and a decimal comma: "1 000,25" becomes 100025 kopecks.
        card.proceeEdit()->setText(QStringLiteral("1 000,25"));
        card.okClicked();
    };
    f.page.addRow();
    QVERIFY(f.cardShown);
    // Saving a new row shows no message at all.
    QVERIFY(f.desktop.texts().isEmpty());
    const Id id = f.page.grid()->currentId();
    QCOMPARE(fields::amount(f.row(id), "procee"), Money::fromCents(100025));
    // Nothing else is set, so plus equals procee.
    QCOMPARE(fields::amount(f.row(id), "plus"), Money::fromCents(100025));
    QCOMPARE(f.page.total(3)->text(), QStringLiteral("1\u00A0000,25"));
    // The same employee and division again: shown, not added.
    f.page.addRow();
    QCOMPARE(
        f.desktop.lastText(),
        QStringLiteral(
            "Для данного сотрудника с данным подразделением за текущий период уже есть запись в Начислении"));
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 1);
}

// After an edit, reject asks whether to leave without saving. The answer is primed as yes before
// reject, so the card closes and neither the row nor pending work remains.
void TstAccrualsPage::givenUpCardLeavesNothing()
{
    Fixture f;
    f.onCard = [&f](AccrualCard &card) {
        card.show();
        card.bolnEdit()->setText(QStringLiteral("500"));
        f.desktop.answer(true);
        card.reject();
    };
    f.page.addRow();
    QVERIFY(f.cardShown);
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Выйти без сохранения")});
    QVERIFY(!f.t.db().hasPendingWork());
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 0);
    QCOMPARE(f.page.grid()->rowCount(), 0);
}

void TstAccrualsPage::pieceWorkOnTheCard()
{
    Fixture f;
    // A contract from 1 January 2026 at 30000 per 168 hours. The card shows it as of the period's
    // first day.
    f.addDog(101, 11, QDate(2026, 1, 1), QDate(), QStringLiteral("30000"), QStringLiteral("168"));
    const Id id =
        f.addTabel(101, 11, kMarch,
                   QStringLiteral("summa=3482.14, summa2=580.36, itogo=19.5, dayotr=3, plus=4062.50,"
                                  " sdelt=50, sdelk=0, sdeln=0"));
    f.t.db().commit();
    f.page.apply();
    f.onCard = [](AccrualCard &card) {
        QCOMPARE(card.contractLabel()->text(), QStringLiteral("Тариф на 01.03.2026"));
        QCOMPARE(card.contractTariff()->text(), QStringLiteral("30\u00A0000,00 руб / 168ч."));
        QCOMPARE(card.plusLabel()->text(), QStringLiteral("4\u00A0062,50"));
        card.sdelkEdit()->setText(QStringLiteral("10"));
        QVERIFY(card.recompute());
        // sdelt 50 × sdelk 10 gives 500.00, and plus becomes 4062.50 + 500 = 4562.50.
        QCOMPARE(card.sdelnLabel()->text(), QStringLiteral("500,00"));
        QCOMPARE(card.plusLabel()->text(), QStringLiteral("4\u00A0562,50"));
        card.okClicked();
    };
    f.page.editRow();
    QVERIFY(f.cardShown);
    const QSqlRecord r = f.row(id);
    QCOMPARE(fields::amount(r, "sdeln"), Money::fromCents(50000));
    QCOMPARE(fields::amount(r, "plus"), Money::fromCents(456250));
    QCOMPARE(fields::amount(r, "summa"), Money::fromCents(348214));
    QCOMPARE(fields::amount(r, "summa2"), Money::fromCents(58036));
    // Column 8 shows sdeln, and its second line shows the rate and quantity it came from.
    QCOMPARE(f.page.grid()->model()->index(0, 8).data().toString(), QStringLiteral("500,00"));
    QCOMPARE(f.page.grid()->model()->index(0, 8).data(GridDelegate::SecondLineRole).toString(),
             QStringLiteral("50.00*10.00"));
    // total(6) is the total accrued over the list.
    QCOMPARE(f.page.total(6)->text(), QStringLiteral("4\u00A0562,50"));
}

void TstAccrualsPage::badAmountRefused()
{
    Fixture f;
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("procee=1"));
    f.t.db().commit();
    f.page.apply();
    bool stayed = false;
    f.onCard = [&](AccrualCard &card) {
        // "12б" is not a number, so okClicked must keep the card open with focus on that field and
        // leave the row's procee at 1.00.
        card.otpuskEdit()->setText(QStringLiteral("12б"));
        card.okClicked();
        stayed = card.result() != QDialog::Accepted;
        QCOMPARE(card.focusWidget(), card.otpuskEdit());
    };
    f.page.editRow();
    QVERIFY(stayed);
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Неверное число: 12б"));
    QCOMPARE(fields::amount(f.row(id), "procee"), Money::fromCents(100));
}

void TstAccrualsPage::closedMonthRefuses_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("add") << QStringLiteral("Добавить");
    QTest::newRow("edit") << QStringLiteral("Изменить");
    QTest::newRow("transfer") << QStringLiteral("Перенос");
}

// Each of the three buttons must stop at the closed-period message. No card opens and the exchange
// screen is not called, even for the transfer.
void TstAccrualsPage::closedMonthRefuses()
{
    QFETCH(QString, action);
    Fixture f;
    bool exchanged = false;
    f.screens.add(QStringLiteral("sinchron"), [&](Pick &) { exchanged = true; });
    f.addTabel(101, 11, kMarch);
    f.close(kMarch);
    f.t.db().commit();
    f.page.apply();
    f.page.button(action)->click();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Период закрыт для редактирования")});
    QVERIFY(!f.cardShown);
    QVERIFY(!exchanged);
}

void TstAccrualsPage::totalsFollowTheList()
{
    Fixture f;
    f.addTabel(101, 11, kMarch, QStringLiteral("summa=1000.10, itogo=8, plus=1000.10"));
    f.addTabel(102, 21, kMarch, QStringLiteral("summa=0.20, boln=5, itogo=7.5, plus=5.20"));
    f.t.db().commit();
    f.page.apply();
    // summa 1000.10 + 0.20.
    QCOMPARE(f.page.total(0)->text(), QStringLiteral("1\u00A0000,30"));
    QCOMPARE(f.page.total(4)->text(), QStringLiteral("5,00"));
    // plus 1000.10 + 5.20.
    QCOMPARE(f.page.total(6)->text(), QStringLiteral("1\u00A0005,30"));
    // Hours are shown with one decimal: 8 + 7.5.
    QCOMPARE(f.page.total(7)->text(), QStringLiteral("15,5"));
    // Employee 102 has no hiring date, so its service-length column stays empty.
    QCOMPARE(f.page.grid()->model()->index(1, 2).data().toString(), QString()); // no hiring date
    f.page.konturBox()->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the signal the page reacts to is sent by
    // hand. Index 1 keeps only employee 101, the one with kontur=1.
    emit f.page.konturBox()->activated(1);
    QCOMPARE(f.page.grid()->rowCount(), 1);
    QCOMPARE(f.page.total(0)->text(), QStringLiteral("1\u00A0000,10"));
    // A month without rows shows zeros, not the totals shown before.
    f.page.monthBox()->setCurrentIndex(3);
    emit f.page.monthBox()->activated(3);
    QCOMPARE(f.page.grid()->rowCount(), 0);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f.page.total(i)->text(), QStringLiteral("0,00"));
    // With no rows, the hours total shows a bare 0 while the money totals show 0,00.
    QCOMPARE(f.page.total(7)->text(), QStringLiteral("0"));
}

void TstAccrualsPage::transferGoesThroughTheExchange()
{
    Fixture f;
    QList<Pick> picks;
    f.screens.add(QStringLiteral("sinchron"), [&](Pick &pick) { picks << pick; });
    f.page.button(QStringLiteral("Перенос"))->click();
    QCOMPARE(picks.size(), 1);
    // kind 202603 is year × 100 + month for March 2026.
    QCOMPARE(picks.first().mode, int(payroll::Accruals));
    QCOMPARE(picks.first().kind, 202603);
    // A successful hand-off to the exchange shows no message.
    QVERIFY(f.desktop.texts().isEmpty());
}

void TstAccrualsPage::transferWithoutTheExchangeSaysSo()
{
    Fixture f;
    f.page.button(QStringLiteral("Перенос"))->click();
    // Without a registered "sinchron" screen, the transfer reports that the exchange is
    // unavailable and that nothing was transferred.
    QCOMPARE(f.desktop.texts(),
             QStringList{QStringLiteral("Обмен с программой TEVO Заработная плата и Кадры недоступен\n"
                                        "Перенос начислений не выполнен")});
}

void TstAccrualsPage::statements_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("lastLabel");
    // Excel1 lays the statement out by division and Excel2 by employee. Each ends with the
    // subtotal label given here just above the grand total.
    QTest::newRow("by division") << QStringLiteral("Excel1") << QStringLiteral("Итого по Торговой точке: ");
    QTest::newRow("by employee") << QStringLiteral("Excel2") << QStringLiteral("Итого по Сотруднику: ");
}

void TstAccrualsPage::statements()
{
    QFETCH(QString, button);
    QFETCH(QString, lastLabel);
    Fixture f;
    f.copyForms();
    f.page.button(button)->click();
    // With no rows, the statement is refused with a message and no document opens.
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Данные отсутствуют")});
    QVERIFY(f.desktop.openedDocuments().isEmpty());
    f.desktop.clear();
    f.addTabel(101, 11, kMarch, QStringLiteral("summa=100, plus=100, itogo=1"));
    f.addTabel(102, 21, kMarch, QStringLiteral("summa=50.5, plus=50.5, itogo=2"));
    f.t.db().commit();
    f.page.konturBox()->setCurrentIndex(1);
    emit f.page.konturBox()->activated(1);
    f.page.button(button)->click();
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QJsonValue s = sheet_reader::run(QStringLiteral(R"(
import sys
ws = openpyxl.load_workbook(sys.argv[1]).active
out({"a3": ws["A3"].value, "last": ws.max_row, "label": ws.cell(row=ws.max_row - 1, column=1).value,
     "total": ws.cell(row=ws.max_row, column=13).value})
)"),
                                           {f.desktop.openedDocuments().first()});
    // The empty branch and other filter parts leave leading spaces before the kontur text in the
    // A3 heading.
    QCOMPARE(s[QStringLiteral("a3")].toString(), QStringLiteral("  Контур: Контур есть"));
    QCOMPARE(s[QStringLiteral("label")].toString(), lastLabel);
    // The kontur filter drops employee 102's 50.5, so the grand total in column 13 is 100 alone.
    QCOMPARE(s[QStringLiteral("total")].toDouble(), 100.0);
    // The list keeps its order and filter.
    QCOMPARE(f.page.grid()->rowCount(), 1);
}

void TstAccrualsPage::yearTextRefused()
{
    Fixture f;
    f.page.yearBox()->setEditText(QStringLiteral("abc"));
    emit f.page.yearBox()->lineEdit()->editingFinished();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Год указан неверно: abc")});
    QCOMPARE(f.page.period(), kMarch);
    // A bad year leaves the period at March, and the year list still ends at next year.
    QCOMPARE(f.page.yearBox()->itemText(f.page.yearBox()->count() - 1),
             QString::number(QDate::currentDate().year() + 1));
}

void TstAccrualsPage::readOnlyLevelsOnlyLook()
{
    Fixture f;
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("procee=1"));
    f.t.db().commit();
    // Level 5 hides Добавить and Перенос and makes every amount field on the card read-only.
    // okClicked then saves nothing, so procee stays at 1.00 despite the typed 99.
    f.session.AccessLevel = 5;
    f.page.showPage();
    QVERIFY(!f.page.button(QStringLiteral("Добавить"))->isVisibleTo(&f.page));
    QVERIFY(!f.page.button(QStringLiteral("Перенос"))->isVisibleTo(&f.page));
    f.onCard = [](AccrualCard &card) {
        for (QLineEdit *edit :
             {card.sdeltEdit(), card.sdelkEdit(), card.proceeEdit(), card.bolnEdit(), card.otpuskEdit()})
            QVERIFY(!edit->isEnabled());
        card.proceeEdit()->setText(QStringLiteral("99"));
        card.okClicked();
    };
    f.page.editRow();
    QVERIFY(f.cardShown);
    QCOMPARE(fields::amount(f.row(id), "procee"), Money::fromCents(100));
}

void TstAccrualsPage::grabScreens()
{
    Fixture f;
    f.addDog(101, 11, QDate(2026, 1, 1), QDate(), QStringLiteral("30000"), QStringLiteral("168"));
    f.addTabel(
        101, 11, kMarch,
        QStringLiteral("doljn='продавец', tarif=30000, tarif2=168, dayotr=20, itogo=160, summa=28571.43,"
                       " summa2=1500, sdelt=50, sdelk=10, sdeln=500, procee=1000, plus=31571.43"));
    f.addTabel(
        102, 21, kMarch,
        QStringLiteral("doljn='кассир', tarif=200, tarif2=1, dayotr=2, itogo=24, summa=4800, boln=1200.5,"
                       " plus=6000.5"));
    f.t.db().commit();
    f.page.apply();
    const QString folder = QStringLiteral(TEVO_SCREENSHOTS_DIR);
    // Saves pictures of the page and the card into the folder given at build time. QVERIFY fails
    // the test if either save fails.
    QDir().mkpath(folder);
    f.page.resize(1400, 360);
    f.page.show();
    QVERIFY(f.page.grab().save(folder + QStringLiteral("/accruals_page.png")));
    f.onCard = [&](AccrualCard &card) {
        card.show();
        QVERIFY(card.grab().save(folder + QStringLiteral("/accrual_card.png")));
        card.hide();
    };
    // The first row is made current so editRow opens its card.
    f.page.grid()->setCurrentRow(0);
    f.page.editRow();
}

// The page and card are widgets, so a full application object is needed.
QTEST_MAIN(TstAccrualsPage)
#include "tst_accruals_page.moc"
