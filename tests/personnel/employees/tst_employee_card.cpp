/*
 * Drives the employee card and its record dialogs through whole scenarios against a test database.
 * Every dialog, the card included, is shown through a DialogScript runner. card.run(id) shows the
 * card as the first step, and steps queued inside that step are taken, in order, by the dialogs
 * the card's actions open. Each step must close its dialog. cancelCard answers the leave question
 * and rejects, so run returns false. Afterwards committedCount and committedRow check what reached
 * the database for good, while count reads through the test's own connection.
 */
#include "personnel/employees/child_dialog.h"
#include "personnel/employees/contract_card.h"
#include "personnel/employees/country_list.h"
#include "personnel/employees/employee_card.h"
#include "personnel/employees/medical_dialog.h"
#include "personnel/employees/passport_dialog.h"
#include "personnel/employees/patent_dialog.h"
#include "personnel/employees/patent_payment_dialog.h"
#include "personnel/employees/tariff_history.h"

#include "card_script.h"
#include "employee_fixture.h"

#include "common/list_grid.h"
#include "common/record_fields.h"
#include "widgets/attached_files.h"
#include "widgets/text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The employee card: its savepoints, the values it writes and refreshes, the
// checks of its fields, the level rules and its record dialogs.
class TstEmployeeCard : public QObject
{
    Q_OBJECT

private slots:
    void newCardCancelledLeavesNoRow();
    void newCardCancelledAfterFileCommitLeavesNoRow();
    void newCardSaved();
    void subRecordCancelUndoesOnlyItsOwn_data();
    void subRecordCancelUndoesOnlyItsOwn();
    void contractSavedRefreshesCardOnSave();
    void tariffChangeCopiesSelectedContract();
    void contractWithoutDivisionRefused();
    void contractDeleteChangesCardOnlyOnSave();
    void levels_data();
    void levels();
    void innCheckedOnLeaving_data();
    void innCheckedOnLeaving();
    void snilsCheckedOnLeaving_data();
    void snilsCheckedOnLeaving();
    void snilsOfWrongLengthRefusedOnSave();
    void unfitTextRefused();
    void datesRequiredOnSave();
    void sexFromPatronymicAsks();
    void actualAddressCopiesRegistration();
    void addressFromDialog();
    void passportAndCountry();
    void patentPaymentsAndGapQuestion();
    void medicalBookWritesEveryField();
    void expiredDocumentsInRed();
    void positionFromReferenceBook();
    void cardShowsOtherDesksWork();
    void payrollLinkResetUndoneByCancel();
    void grabScreens();
};

namespace {

const QString kLeaveCard =
    QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.");
// This is the question the card asks after a contract is saved. contractSavedRefreshesCardOnSave
// answers yes and then looks for this text among the texts asked.
const QString kLongService =
    QStringLiteral("На оновании списка Договоров выставить флаг  ВЫСЛУГА ЛЕТ ИСПОЛЬЗУЕТСЯ");

// Sets up each test: the employer tree committed, the two picker screens scripted, and the card
// wired to the script.
struct Fixture : EmployeeFixture
{
    Fixture()
    {
        addTree();
        t.db().commit();
        // The division picker records every request and chooses only while division is above zero,
        // so setting division to 0 plays a user giving the picker up. The name it returns is the
        // same whatever id is chosen.
        screens.add(QStringLiteral("vyborPod"), [this](Pick &pick) {
            picks << pick;
            pick.chosen = division > 0;
            pick.id = division;
            pick.name = QStringLiteral("ООО Север/Магазин/Зал");
        });
        // The address picker always chooses and returns address. The recorded Pick keeps the name
        // the card handed in.
        screens.add(QStringLiteral("kladr_vvod"), [this](Pick &pick) {
            picks << pick;
            pick.chosen = true;
            pick.name = address;
        });
        // From here on, the card and every dialog it opens are shown through the script, each
        // showing taking the next step.
        card.setDialogRunner(script.runner());
    }

    // Line edits are looked up by their database column name, so tests write and read the card
    // column by column.
    QLineEdit *f(const char *column) { return card.field(QString::fromLatin1(column)); }

    // Surname, first name, patronymic and birth date, so the card may be saved.
    void fillNames(const QString &fam = QStringLiteral("Петров"))
    {
        f("fam")->setText(fam);
        f("im")->setText(QStringLiteral("Пётр"));
        f("ot")->setText(QStringLiteral("Петрович"));
        card_fields::setDate(card.dateField(QStringLiteral("birthday")), QDate(1990, 5, 17));
    }

    // okClicked may refuse and leave the card open, so tests check card.result() afterwards or
    // save again.
    void saveCard() { card.okClicked(); }

    // The queued yes answers the card's leave question; reject then closes the card without
    // saving.
    void cancelCard()
    {
        desktop.answer(true);
        card.reject();
    }

    // These are the values the pickers hand back; tests change them before the next pick.
    Id division = 111;
    QString address = QStringLiteral("РОССИЯ,123456,Москва г,,,,Ленина ул,1,2");
    QList<Pick> picks;
    DialogScript script;
    EmployeeCard card{ctx};
};

} // namespace

void TstEmployeeCard::newCardCancelledLeavesNoRow()
{
    Fixture x;
    // This outer step receives the card itself. The child step queued inside it is taken by the
    // dialog addChild opens.
    x.script.then([&](QDialog &) {
        x.fillNames();
        x.script.then([](QDialog &d) {
            auto &child = as<ChildDialog>(d);
            child.nameEdit()->setText(QStringLiteral("Петров Иван"));
            card_fields::setDate(child.birthdayEdit(), QDate(2015, 1, 1));
            child.okClicked();
        });
        x.card.addChild();
        QCOMPARE(x.card.grid(EmployeeCard::Children)->rowCount(), 1);
        x.cancelCard();
    });
    // run returns false for a cancelled card. Neither the kart row nor the deti row may remain, in
    // the test connection or in committed data.
    QVERIFY(!x.card.run(0));
    // objectNames in showing order: the card, then the child dialog. Any unplanned dialog would
    // already have failed inside the runner.
    QCOMPARE(x.script.shown, (QStringList{"TForm4", "TForm7"}));
    QCOMPARE(x.count(QStringLiteral("select count(*) from kart where id>0")), 0);
    QCOMPARE(x.count(QStringLiteral("select count(*) from deti")), 0);
    QCOMPARE(x.committedCount(QStringLiteral("select id from kart where id>0")), 0);
}

void TstEmployeeCard::newCardCancelledAfterFileCommitLeavesNoRow()
{
    Fixture x;
    // The file is written into the session's work folder so the scripted file answer can point at
    // it.
    QFile file(QDir(x.session.WorkDir).filePath(QStringLiteral("скан.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("passport scan");
    file.close();
    // The note asked for when a file is attached is filled and confirmed without a visible dialog.
    x.card.files()->setNoteRunner([](TextDialog &dialog) {
        dialog.field()->setText(QStringLiteral("паспорт"));
        dialog.confirm();
    });
    x.script.then([&](QDialog &) {
        x.fillNames();
        x.script.then([&](QDialog &d) {
            // answerFile picks the file just written for the file choice that addFile makes.
            x.desktop.answerFile(file.fileName());
            as<AttachedFiles>(d).addFile();
            d.accept();
        });
        x.card.openFiles();
        QCOMPARE(x.card.filesButton()->text(), QStringLiteral("Файлы: [1]"));
        // The file's commit made the new row permanent too.
        QCOMPARE(x.committedCount(QStringLiteral("select id from kart where id>0")), 1);
        x.cancelCard();
    });
    QVERIFY(!x.card.run(0));
    // Cancelling must remove both the card row and the archived file, even though attaching the
    // file committed them.
    QCOMPARE(x.committedCount(QStringLiteral("select id from kart where id>0")), 0);
    QCOMPARE(x.committedCount(QStringLiteral("select id from filearchiv")), 0);
}

void TstEmployeeCard::newCardSaved()
{
    Fixture x;
    x.script.then([&](QDialog &) {
        x.fillNames(QStringLiteral("  сидорова "));
        // Leaving the surname field tidies it. The padded lower-case text is stored as Сидорова,
        // and the upper-case fio2 is built from the tidied parts.
        x.card.nameLeft(x.f("fam"));
        x.f("phone")->setText(QStringLiteral("+7 900 000-00-00"));
        x.f("inn")->setText(QStringLiteral("500123456750"));
        x.f("npfr")->setText(QStringLiteral("112-233-445 95"));
        // The apostrophe checks that the text is quoted correctly on its way into the row.
        x.f("pricina")->setText(QStringLiteral("по собственному желанию, О'Нил"));
        x.card.noteEdit()->setPlainText(QStringLiteral("аккуратна"));
        x.card.konturBox()->setChecked(true);
        x.saveCard();
    });
    // A Pick with currentId 0 opens a blank card. On save, chosen is set and id carries the new
    // row's id.
    Pick pick;
    pick.currentId = 0;
    x.card.run(pick);
    QVERIFY(pick.chosen);
    const QSqlRecord kart = x.committedRow(QStringLiteral("kart"), pick.id);
    QCOMPARE(fields::text(kart, "fam"), QStringLiteral("Сидорова"));
    QCOMPARE(fields::text(kart, "fio2"), QStringLiteral("СИДОРОВА ПЁТР ПЕТРОВИЧ"));
    QCOMPARE(fields::text(kart, "pricina"), QStringLiteral("по собственному желанию, О'Нил"));
    QCOMPARE(fields::text(kart, "strana"), QStringLiteral("643"));
    QCOMPARE(fields::text(kart, "note"), QStringLiteral("аккуратна"));
    QCOMPARE(kart.value(QStringLiteral("kontur")).toInt(), 1);
    QCOMPARE(fields::date(kart, "birthday"), QDate(1990, 5, 17));
    // Without contracts: hired today, no position, division or tariffs.
    QCOMPARE(fields::date(kart, "datstaj"), QDate::currentDate());
    QCOMPARE(fields::text(kart, "doljnost"), QString());
    QCOMPARE(fields::id(kart, "idpod"), Id(0));
    QCOMPARE(fields::amount(kart, "sum5"), Money());
    QCOMPARE(fields::amount(kart, "nday"), Money::fromCents(2800));
}

void TstEmployeeCard::subRecordCancelUndoesOnlyItsOwn_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("table");
    QTest::newRow("contract") << int(EmployeeCard::Contracts) << "dog";
    QTest::newRow("child") << int(EmployeeCard::Children) << "deti";
    QTest::newRow("patent") << int(EmployeeCard::Patents) << "patent";
    QTest::newRow("medical book") << int(EmployeeCard::Books) << "med";
    QTest::newRow("medical policy") << int(EmployeeCard::Policies) << "med";
}

// A record added and given up leaves nothing, while the card's own change made
// before it (the phone) and a record kept before it both reach the database.
void TstEmployeeCard::subRecordCancelUndoesOnlyItsOwn()
{
    QFETCH(int, list);
    QFETCH(QString, table);
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().exec(QStringLiteral("update kart set birthday='17.05.1990' where id=7"));
    x.t.db().commit();
    // Opens the add dialog for the row's list. The medical book and the medical policy share one
    // dialog and one table (med), and addMedical's argument tells them apart.
    const auto add = [&x, list] {
        switch (list) {
        case EmployeeCard::Contracts:
            x.card.addContract();
            break;
        case EmployeeCard::Children:
            x.card.addChild();
            break;
        case EmployeeCard::Patents:
            x.card.addPatent();
            break;
        default:
            x.card.addMedical(list == EmployeeCard::Policies ? 1 : 0);
        }
    };
    x.script.then([&](QDialog &) {
        x.f("phone")->setText(QStringLiteral("111"));
        // The first record is kept ...
        x.script.then([&](QDialog &d) {
            // One step serves all five lists. It fills the least each dialog needs to be accepted,
            // and as<> stops the run for any other dialog kind.
            if (auto *contract = qobject_cast<ContractCard *>(&d)) {
                card_fields::setDate(contract->startEdit(), QDate(2024, 1, 1));
                contract->okClicked();
            } else if (auto *child = qobject_cast<ChildDialog *>(&d)) {
                card_fields::setDate(child->birthdayEdit(), QDate(2020, 1, 1));
                child->okClicked();
            } else if (auto *patent = qobject_cast<PatentDialog *>(&d)) {
                card_fields::setDate(patent->issuedEdit(), QDate(2025, 1, 1));
                patent->okClicked();
            } else {
                auto &medical = as<MedicalDialog>(d);
                card_fields::setDate(medical.issuedEdit(), QDate(2025, 1, 1));
                card_fields::setDate(medical.endEdit(), QDate(2027, 1, 1));
                medical.okClicked();
            }
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        add();
        // ... the second given up, after changing the first one's row in the same dialog kind.
        x.script.then([&](QDialog &d) { d.reject(); });
        add();
        // Only the kept record shows; the given-up one leaves no grid row either.
        QCOMPARE(x.card.grid(list)->rowCount(), 1);
        x.saveCard();
    });
    // After saving, exactly one row of the list's table is committed, and so is the earlier phone
    // change.
    QVERIFY(x.card.run(7));
    QCOMPARE(x.committedCount(QStringLiteral("select id from ") + table), 1);
    QCOMPARE(fields::text(x.committedRow(QStringLiteral("kart"), 7), "phone"), QStringLiteral("111"));
}

void TstEmployeeCard::contractSavedRefreshesCardOnSave()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().exec(QStringLiteral("update kart set birthday='17.05.1990' where id=7"));
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        x.script.then([&](QDialog &d) {
            auto &contract = as<ContractCard>(d);
            // The division text is the name the vyborPod picker returns, so the new contract took
            // its division from that picker. The timesheet box starts ticked.
            QCOMPARE(contract.divisionEdit()->text(), QStringLiteral("ООО Север/Магазин/Зал"));
            QVERIFY(contract.timesheetBox()->isChecked());
            contract.numberEdit()->setText(QStringLiteral("12/24"));
            card_fields::setDate(contract.startEdit(), QDate(2024, 2, 29));
            contract.positionEdit()->setText(QStringLiteral("старший продавец"));
            // The comma decimal 150,5 is stored as 15050 cents in sum5 and 10 as 1000 in sum6. 40
            // appears as 4000 in history's ntarif4. The position is stored upper-cased.
            contract.tariffEdit(0)->setText(QStringLiteral("150,5"));
            contract.tariffEdit(1)->setText(QStringLiteral("1"));
            contract.tariffEdit(2)->setText(QStringLiteral("10"));
            contract.tariffEdit(3)->setText(QStringLiteral("40"));
            contract.okClicked();
        });
        x.desktop.answer(true); // the long-service flag
        x.card.addContract();
        // The yes answer ticks the long-service box, and the start date 29.02.2024 becomes the
        // card's datstaj on screen at once.
        QVERIFY(x.card.vyslugaBox()->isChecked());
        QCOMPARE(card_fields::date(x.card.dateField(QStringLiteral("datstaj"))), QDate(2024, 2, 29));
        // Nothing of the contract reaches the card's row before the card is saved.
        QCOMPARE(fields::text(x.committedRow(QStringLiteral("kart"), 7), "doljnost"), QString());
        x.saveCard();
    });
    QVERIFY(x.card.run(7));
    QVERIFY(x.desktop.texts().contains(kLongService));
    const QSqlRecord kart = x.committedRow(QStringLiteral("kart"), 7);
    QCOMPARE(fields::text(kart, "doljnost"), QStringLiteral("СТАРШИЙ ПРОДАВЕЦ"));
    QCOMPARE(fields::id(kart, "idpod"), Id(111));
    QCOMPARE(fields::amount(kart, "sum5"), Money::fromCents(15050));
    QCOMPARE(fields::amount(kart, "sum6"), Money::fromCents(1000));
    QCOMPARE(fields::date(kart, "datstaj"), QDate(2024, 2, 29));
    QCOMPARE(kart.value(QStringLiteral("vysluga")).toInt(), 1);
    // For a first contract, the history row has no old tarif and ntarif equal to the contract's
    // 150.50.
    const QSqlRecord history = x.committed(QStringLiteral("select * from history"));
    QCOMPARE(fields::amount(history, "tarif"), Money());
    QCOMPARE(fields::amount(history, "ntarif"), Money::fromCents(15050));
    QCOMPARE(fields::amount(history, "ntarif4"), Money::fromCents(4000));
}

void TstEmployeeCard::tariffChangeCopiesSelectedContract()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.addDog(20, 7, 111, QDate(2023, 1, 1), QStringLiteral("продавец"), QStringLiteral("100"));
    x.t.db().exec(QStringLiteral("update dog set num='A-1' where id=20"));
    x.addDog(21, 7, 112, QDate(2025, 1, 1), QStringLiteral("кладовщик"), QStringLiteral("120"));
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        ListGrid *grid = x.card.grid(EmployeeCard::Contracts);
        QVERIFY(grid->selectId(20)); // the older one, not the latest
        x.script.then([&](QDialog &d) {
            auto &contract = as<ContractCard>(d);
            QCOMPARE(contract.numberEdit()->text(), QStringLiteral("A-1"));
            QCOMPARE(contract.positionEdit()->text(), QStringLiteral("продавец"));
            QCOMPARE(contract.divisionEdit()->text(), QStringLiteral("ООО Север/Магазин/Зал"));
            // The new contract starts as a copy of the selected one, not the latest, with its kind
            // box at index 1.
            QCOMPARE(contract.kindBox()->currentIndex(), 1);
            d.reject();
        });
        x.card.addTariffChange();
        // Rejecting adds no grid row, and cancelling the card leaves the two committed contracts
        // as they were.
        QCOMPARE(grid->rowCount(), 2);
        x.cancelCard();
    });
    x.card.run(7);
    QCOMPARE(x.committedCount(QStringLiteral("select id from dog")), 2);
}

void TstEmployeeCard::contractWithoutDivisionRefused()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.addDog(20, 7, 111, QDate(2023, 1, 1), QStringLiteral("продавец"), QStringLiteral("100"));
    x.t.db().exec(QStringLiteral("update dog set idpod=0 where id=20"));
    x.t.db().commit();
    ContractCard contract(x.ctx);
    contract.load(20);
    x.division = 0; // the picker is given up
    // With no division on the contract, okClicked opens the picker itself. With the picker given
    // up, it warns once and the dialog stays open.
    contract.okClicked();
    QCOMPARE(x.desktop.lastText(),
             QStringLiteral("Не выбран Работодатель/Торговая точка (филиал)/Подразделение"));
    QCOMPARE(x.picks.size(), 1);
    QCOMPARE(contract.result(), int(QDialog::Rejected));
    // A start before 2000 is refused silently.
    x.division = 112;
    // The picker now returns division 112.
    contract.pickDivision();
    card_fields::setDate(contract.startEdit(), QDate(1999, 12, 31));
    x.desktop.clear();
    contract.okClicked();
    QCOMPARE(contract.result(), int(QDialog::Rejected));
    QVERIFY(x.desktop.messages().isEmpty());
    // This save is refused, yet the division just picked has already reached the row as 112 on the
    // test's connection.
    QCOMPARE(x.count(QStringLiteral("select idpod from dog where id=20")), 112);
}

void TstEmployeeCard::contractDeleteChangesCardOnlyOnSave()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().exec(QStringLiteral("update kart set birthday='17.05.1990' where id=7"));
    x.addDog(20, 7, 111, QDate(2023, 1, 1), QStringLiteral("продавец"), QStringLiteral("100"));
    x.addDog(21, 7, 112, QDate(2025, 1, 1), QStringLiteral("кладовщик"), QStringLiteral("120"));
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        // Deleting the latest contract makes contract 20 the source of the card's position,
        // division and tariff once the card is saved. 100 becomes 10000 cents and the position is
        // upper-cased.
        x.card.grid(EmployeeCard::Contracts)->selectId(21);
        x.desktop.answer(true);
        x.card.deleteContract();
        x.saveCard();
    });
    QVERIFY(x.card.run(7));
    const QSqlRecord kart = x.committedRow(QStringLiteral("kart"), 7);
    QCOMPARE(fields::text(kart, "doljnost"), QStringLiteral("ПРОДАВЕЦ"));
    QCOMPARE(fields::id(kart, "idpod"), Id(111));
    QCOMPARE(fields::amount(kart, "sum5"), Money::fromCents(10000));
}

void TstEmployeeCard::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("contracts");
    QTest::addColumn<bool>("records");
    // Level 1 alone may work on contracts. Levels 2 and 3 may change the card and its records.
    // Levels 4 and 5 may only view.
    QTest::newRow("administrator") << 1 << true << true;
    QTest::newRow("accountant") << 2 << false << true;
    QTest::newRow("personnel officer") << 3 << false << true;
    QTest::newRow("level 4") << 4 << false << false;
    QTest::newRow("level 5") << 5 << false << false;
}

void TstEmployeeCard::levels()
{
    QFETCH(int, level);
    QFETCH(bool, contracts);
    QFETCH(bool, records);
    Fixture x;
    x.session.AccessLevel = level;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.addDog(20, 7, 111, QDate(2023, 1, 1), QStringLiteral("продавец"), QStringLiteral("100"));
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        // There are four contract buttons. recordButtons includes them, so in the loop below their
        // enabled state is left to the contracts check.
        QCOMPARE(x.card.contractButtons().size(), 4);
        for (QPushButton *b : x.card.contractButtons())
            QCOMPARE(b->isEnabled(), contracts);
        for (QPushButton *b : x.card.recordButtons()) {
            QCOMPARE(!b->isHidden(), records);
            if (!x.card.contractButtons().contains(b))
                QCOMPARE(b->isEnabled(), records);
        }
        QCOMPARE(!x.card.cancelButton()->isHidden(), records);
        QCOMPARE(x.f("fam")->isEnabled(), records);
        QCOMPARE(x.card.konturBox()->isEnabled(), records);
        // At every level the note stays editable and the vacations button stays disabled.
        QVERIFY(x.card.noteEdit()->isEnabled());
        QVERIFY(!x.card.vacationsButton()->isEnabled());
        if (!contracts) {
            // The buttons' actions are inert too.
            x.card.addContract();
            x.card.addTariffChange();
            x.card.deleteContract();
            QVERIFY(x.picks.isEmpty());
        }
        if (records) {
            x.cancelCard();
            return;
        }
        // "Ok !" only closes.
        x.f("fam")->setText(QStringLiteral("Другой"));
        x.saveCard();
        QCOMPARE(x.card.result(), int(QDialog::Rejected));
    });
    const bool saved = x.card.run(7);
    // No level adds or removes a contract. At levels 4 and 5, run returns false and the surname
    // change never reaches the row.
    QCOMPARE(x.committedCount(QStringLiteral("select id from dog")), 1);
    if (level >= 4) {
        QVERIFY(!saved);
        QCOMPARE(fields::text(x.committedRow(QStringLiteral("kart"), 7), "fam"), QStringLiteral("Петров"));
    }
}

void TstEmployeeCard::innCheckedOnLeaving_data()
{
    QTest::addColumn<QString>("inn");
    QTest::addColumn<bool>("warned");
    // A blank INN is not checked. The field keeps exactly what was typed, whatever the outcome.
    QTest::newRow("blank") << "  " << false;
    QTest::newRow("valid 10") << "7707083893" << false;
    QTest::newRow("valid 12") << "500123456750" << false;
    QTest::newRow("12th digit wrong") << "500123456751" << true;
    QTest::newRow("11 digits") << "50012345675" << true;
}

void TstEmployeeCard::innCheckedOnLeaving()
{
    QFETCH(QString, inn);
    QFETCH(bool, warned);
    Fixture x;
    x.f("inn")->setText(inn);
    x.card.innLeft();
    QCOMPARE(x.desktop.texts(), warned ? QStringList{QStringLiteral("Неверный ИНН")} : QStringList());
    QCOMPARE(x.f("inn")->text(), inn);
}

void TstEmployeeCard::snilsCheckedOnLeaving_data()
{
    QTest::addColumn<QString>("snils");
    QTest::addColumn<QString>("message");
    // Bare digits with a right control get the format message; with a wrong control they get the
    // checksum message, as in card_rules::NStrPFR.
    QTest::newRow("blank") << ""
                           << "";
    QTest::newRow("valid") << "112-233-445 95"
                           << "";
    QTest::newRow("without separators") << "11223344595"
                                        << "Неверный формат СНИЛС: 999-999-999 99";
    QTest::newRow("wrong control") << "11223344596"
                                   << "Неверный СНИЛС";
    QTest::newRow("short") << "12-3"
                           << "Неверный СНИЛС: нужно 11 цифр в виде 999-999-999 99";
}

void TstEmployeeCard::snilsCheckedOnLeaving()
{
    QFETCH(QString, snils);
    QFETCH(QString, message);
    Fixture x;
    x.f("npfr")->setText(snils);
    x.card.snilsLeft();
    QCOMPARE(x.desktop.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TstEmployeeCard::snilsOfWrongLengthRefusedOnSave()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        x.fillNames();
        x.f("npfr")->setText(QStringLiteral("112-233-445"));
        x.saveCard();
        QCOMPARE(x.card.result(), int(QDialog::Rejected));
        // A count other than eleven digits blocks saving, while the wrong control below does not.
        QCOMPARE(x.desktop.lastText(), QStringLiteral("Неверный СНИЛС: нужно 11 цифр в виде 999-999-999 99"));
        // A number with a wrong control is only warned about, as on leaving the field.
        x.f("npfr")->setText(QStringLiteral("112-233-445 96"));
        x.saveCard();
    });
    QVERIFY(x.card.run(7));
    QCOMPARE(fields::text(x.committedRow(QStringLiteral("kart"), 7), "npfr"),
             QStringLiteral("112-233-445 96"));
}

void TstEmployeeCard::unfitTextRefused()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        x.fillNames();
        // The e-mail holds a character the card refuses. One warning appears, the card stays open,
        // and after cancelling the row's email is still empty.
        x.f("email")->setText(QStringLiteral("ivan\u2603@mail.ru"));
        x.saveCard();
        QCOMPARE(x.card.result(), int(QDialog::Rejected));
        QCOMPARE(x.desktop.messages().size(), 1);
        QCOMPARE(x.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
        x.cancelCard();
    });
    QVERIFY(!x.card.run(7));
    QCOMPARE(fields::text(x.committedRow(QStringLiteral("kart"), 7), "email"), QString());
}

void TstEmployeeCard::datesRequiredOnSave()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        x.fillNames();
        x.card.statusBox()->setCurrentIndex(1);
        x.saveCard(); // dismissed without a date
        QCOMPARE(x.card.result(), int(QDialog::Rejected));
        card_fields::setDate(x.card.dateField(QStringLiteral("datuvoln")), QDate(2026, 1, 31));
        // Birth dates before 1910 are refused with no message at all; 1 January 1910 is accepted.
        card_fields::setDate(x.card.dateField(QStringLiteral("birthday")), QDate(1909, 12, 31));
        x.saveCard();
        QCOMPARE(x.card.result(), int(QDialog::Rejected));
        QVERIFY(x.desktop.messages().isEmpty());
        card_fields::setDate(x.card.dateField(QStringLiteral("birthday")), QDate(1910, 1, 1));
        x.saveCard();
    });
    QVERIFY(x.card.run(7));
    const QSqlRecord kart = x.committedRow(QStringLiteral("kart"), 7);
    // Status index 1 is stored as tuvoln 1, together with the dismissal date.
    QCOMPARE(kart.value(QStringLiteral("tuvoln")).toInt(), 1);
    QCOMPARE(fields::date(kart, "datuvoln"), QDate(2026, 1, 31));
}

void TstEmployeeCard::sexFromPatronymicAsks()
{
    Fixture x;
    x.f("fam")->setText(QStringLiteral("Алиева"));
    x.f("im")->setText(QStringLiteral("Айгуль"));
    // Leaving the patronymic capitalises only its first letter. With sex blank, the кызы ending
    // sets Ж without asking.
    x.f("ot")->setText(QStringLiteral("ахмед кЫЗЫ"));
    x.card.sexBox()->setCurrentText(QString());
    x.card.patronymicLeft();
    QCOMPARE(x.f("ot")->text(), QStringLiteral("Ахмед кызы"));
    QCOMPARE(x.card.sexBox()->currentText(), QStringLiteral("Ж"));
    // A lower-case м counts as М, which conflicts with Ж. The card asks, showing the full name,
    // and on yes corrects the sex.
    x.card.sexBox()->setCurrentText(QStringLiteral("м"));
    x.desktop.answer(true);
    x.card.patronymicLeft();
    QCOMPARE(x.desktop.lastText(), QStringLiteral("Пол М\nАлиева Айгуль Ахмед кызы\nИсправить на Ж"));
    QCOMPARE(x.card.sexBox()->currentText(), QStringLiteral("Ж"));
    x.f("ot")->setText(QStringLiteral("Петров"));
    // A patronymic with no known ending leaves the sex as it is.
    x.card.patronymicLeft();
    QCOMPARE(x.card.sexBox()->currentText(), QStringLiteral("Ж"));
}

void TstEmployeeCard::actualAddressCopiesRegistration()
{
    Fixture x;
    x.f("adres")->setText(QStringLiteral("РОССИЯ,,Тверь г"));
    // With the actual address empty, the card first asks whether to copy the registration address.
    // Yes copies it without the picker; no opens the picker.
    x.desktop.answer(true);
    x.card.pickAddress(x.f("adres2"));
    QCOMPARE(x.f("adres2")->text(), QStringLiteral("РОССИЯ,,Тверь г"));
    QVERIFY(x.picks.isEmpty());
    x.desktop.answer(false);
    x.f("adres2")->clear();
    x.card.pickAddress(x.f("adres2"));
    QCOMPARE(x.picks.size(), 1);
    QCOMPARE(x.f("adres2")->text(), x.address);
}

void TstEmployeeCard::addressFromDialog()
{
    Fixture x;
    x.f("adres")->setText(QStringLiteral("старый"));
    x.card.pickAddress(x.f("adres"));
    // The picker is handed the field's current text as its starting name.
    QCOMPARE(x.picks.first().name, QStringLiteral("старый"));
    QCOMPARE(x.f("adres")->text(), x.address);
    // Text longer than the column is refused, not cut.
    x.address = QString(300, QLatin1Char('a'));
    x.card.pickAddress(x.f("adres"));
    // A 300-character result is refused: the field keeps the previous address, and a warning is
    // the last message.
    QCOMPARE(x.f("adres")->text().size(), QStringLiteral("РОССИЯ,123456,Москва г,,,,Ленина ул,1,2").size());
    QCOMPARE(x.desktop.messages().last().kind, ScriptedDesktop::Kind::Warning);
}

void TstEmployeeCard::passportAndCountry()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().exec(QStringLiteral("update kart set birthday='17.05.1990', strana='860' where id=7"));
    x.t.db().exec(QStringLiteral("insert into strana (kod,name) values ('643','РОССИЯ')"));
    x.t.db().exec(QStringLiteral("insert into strana (kod,name) values ('384','КОТ Д''ИВУАР')"));
    x.t.db().exec(QStringLiteral("insert into strana (kod,name) values ('860','УЗБЕКИСТАН')"));
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        // strana shows the code, three blanks and the country name, and this whole text is what
        // gets stored.
        QCOMPARE(x.f("strana")->text(), QStringLiteral("860   УЗБЕКИСТАН"));
        x.script.then([&](QDialog &d) {
            auto &list = as<CountryList>(d);
            QCOMPARE(list.grid()->currentText(QStringLiteral("kod")), QStringLiteral("860"));
            // The filter, apostrophe included, must match the country inserted with a doubled
            // quote and no other.
            list.filterEdit()->setText(QStringLiteral("д'ив"));
            QCOMPARE(list.grid()->rowCount(), 1);
            list.okClicked();
        });
        x.card.pickCountry();
        QCOMPARE(x.f("strana")->text(), QStringLiteral("384   КОТ Д'ИВУАР"));
        x.script.then([&](QDialog &d) {
            auto &passport = as<PassportDialog>(d);
            passport.kindBox()->setCurrentIndex(1);
            passport.seriesEdit()->setText(QStringLiteral("AA"));
            passport.numberEdit()->setText(QStringLiteral("777"));
            passport.issuerEdit()->setText(QStringLiteral("МВД"));
            card_fields::setDate(passport.issuedEdit(), QDate(2019, 4, 2));
            passport.okClicked();
        });
        x.card.editPassport();
        // Saving never opens the passport dialog again, so this step stays in the queue, as the
        // last check shows.
        x.script.then([](QDialog &d) {
            as<PassportDialog>(d).numberEdit()->setText(QStringLiteral("000"));
            as<PassportDialog>(d).okClicked();
            d.reject();
        });
        x.saveCard();
    });
    QVERIFY(x.card.run(7));
    const QSqlRecord kart = x.committedRow(QStringLiteral("kart"), 7);
    QCOMPARE(fields::text(kart, "strana"), QStringLiteral("384   КОТ Д'ИВУАР"));
    QCOMPARE(fields::text(kart, "koddoc"), QStringLiteral("1"));
    QCOMPARE(fields::text(kart, "pass"), QStringLiteral("777"));
    QCOMPARE(fields::date(kart, "datvyd"), QDate(2019, 4, 2));
    QCOMPARE(x.script.steps.size(), 1); // the second passport step was never needed
}

void TstEmployeeCard::patentPaymentsAndGapQuestion()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().exec(
        QStringLiteral("insert into patent (id,idkart,ser,num,dat) values (5,7,'77','1234','10.01.2026')"));
    x.t.db().exec(QStringLiteral("insert into patobrt (id,idpat,dat,datstart,datend) values "
                                 "(100,5,'10.01.2026','10.01.2026','31.03.2026')"));
    x.t.db().commit();
    PatentDialog patent(x.ctx);
    patent.setDialogRunner(x.script.runner());
    patent.load(5);
    // Оплачен до comes from the latest payment's end date.
    QCOMPARE(card_fields::date(patent.paidUntilEdit()), QDate(2026, 3, 31));
    x.script.then([](QDialog &d) {
        auto &payment = as<PatentPaymentDialog>(d);
        // A new payment starts the day after the paid-until date, and its paid date defaults to
        // today.
        QCOMPARE(card_fields::date(payment.startEdit()), QDate(2026, 4, 1));
        QCOMPARE(card_fields::date(payment.paidEdit()), QDate::currentDate());
        card_fields::setDate(payment.startEdit(), QDate(2026, 4, 3)); // a gap of two days
        card_fields::setDate(payment.endEdit(), QDate(2026, 6, 30));
        payment.okClicked();
    });
    patent.addPayment();
    // The payment itself raises no question. The two-day gap from 31.03 to 03.04 is raised only
    // when the patent is saved.
    QCOMPARE(x.desktop.texts().join(QLatin1Char('|')), QString());
    QCOMPARE(card_fields::date(patent.paidUntilEdit()), QDate(2026, 6, 30));
    x.desktop.answer(false);
    patent.okClicked();
    QCOMPARE(x.desktop.lastText(),
             QStringLiteral("Ошибка перехода дат в оплате:\n31.03.2026\n03.04.2026\nПродолжить ?"));
    // No keeps the patent dialog open; yes saves it and writes the paid-until date to
    // patent.datend.
    QCOMPARE(patent.result(), int(QDialog::Rejected));
    x.desktop.answer(true);
    patent.okClicked();
    QCOMPARE(patent.result(), int(QDialog::Accepted));
    QCOMPARE(x.count(QStringLiteral("select count(*) from patent where datend='30.06.2026'")), 1);
    // Deleting the last payment moves "Оплачен до" back.
    patent.payments()->selectId(
        x.t.db().scalar(QStringLiteral("select id from patobrt where datstart='03.04.2026'")).toLongLong());
    x.desktop.answer(true);
    patent.deletePayment();
    QCOMPARE(card_fields::date(patent.paidUntilEdit()), QDate(2026, 3, 31));
}

void TstEmployeeCard::medicalBookWritesEveryField()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().exec(QStringLiteral("insert into med (id,idkart,typemed,mes) values (9,7,0,13)"));
    x.t.db().commit();
    MedicalDialog medical(x.ctx);
    medical.load(9);
    QCOMPARE(medical.windowTitle(), QStringLiteral("Медицинская книжка"));
    // mes 13 shows as index 0. Index 4 is stored below as mes 5.
    QCOMPARE(medical.monthBox()->currentIndex(), 0);
    medical.seriesEdit()->setText(QStringLiteral("МК"));
    medical.numberEdit()->setText(QStringLiteral("55"));
    card_fields::setDate(medical.issuedEdit(), QDate(2025, 3, 1));
    medical.okClicked();
    QCOMPARE(medical.result(), int(QDialog::Rejected)); // no end date
    card_fields::setDate(medical.endEdit(), QDate(2026, 3, 1));
    medical.monthBox()->setCurrentIndex(4);
    // The sum takes a blank thousands separator and a comma decimal, so 1 234,56 becomes 123456
    // cents; percent 50 becomes 5000.
    medical.sumEdit()->setText(QStringLiteral("1 234,567"));
    medical.setPercent(50);
    medical.okClicked(); // more than two decimals are refused, not rounded
    QCOMPARE(medical.result(), int(QDialog::Rejected));
    QCOMPARE(x.desktop.lastText(), QStringLiteral("Допускается не более двух знаков после запятой"));
    medical.sumEdit()->setText(QStringLiteral("1 234,56"));
    medical.okClicked();
    QCOMPARE(medical.result(), int(QDialog::Accepted));
    const QSqlRecord row = x.t.db().query(QStringLiteral("select * from med where id=9")).value(0);
    QCOMPARE(fields::text(row, "ser"), QStringLiteral("МК"));
    QCOMPARE(row.value(QStringLiteral("mes")).toInt(), 5);
    QCOMPARE(fields::amount(row, "summa"), Money::fromCents(123456));
    QCOMPARE(fields::amount(row, "proc"), Money::fromCents(5000));
    QCOMPARE(fields::date(row, "datend"), QDate(2026, 3, 1));
}

void TstEmployeeCard::expiredDocumentsInRed()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    const QDate today = QDate::currentDate();
    const auto add = [&x](Id id, const QDate &end, int tclose) {
        x.t.db().exec(
            QStringLiteral("insert into med (id,idkart,typemed,ser,num,dat,datend,tclose,summa,proc,mes) "
                           "values (") +
            sqlId(id) + QStringLiteral(",7,0,'МК','1','01.01.2020',") + sqlDate(end) + QLatin1Char(',') +
            QString::number(tclose) + QStringLiteral(",12345.6,50,2)"));
    };
    // The three documents end today, tomorrow and yesterday, and the last one is archived (tclose
    // 1).
    add(1, today, 0);
    add(2, today.addDays(1), 0);
    add(3, today.addDays(-1), 1);
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        const QAbstractItemModel *model = x.card.grid(EmployeeCard::Books)->model();
        QCOMPARE(model->rowCount(), 3);
        QStringList red;
        for (int r = 0; r < model->rowCount(); ++r) {
            // Red is read from column 0's foreground. Only the open document ending today is red;
            // the one ending tomorrow is not, and neither is the archived one, though its end has
            // passed.
            const bool isRed = model->index(r, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
            red << model->index(r, 2).data().toString() + (isRed ? QStringLiteral(" red") : QString());
        }
        // Ordered by archived state, then issue date: the archived one last.
        QCOMPARE(red, (QStringList{today.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" red"),
                                   today.addDays(1).toString(QStringLiteral("dd.MM.yyyy")),
                                   today.addDays(-1).toString(QStringLiteral("dd.MM.yyyy"))}));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("МК № 1"));
        QCOMPARE(model->index(2, 3).data().toString(), QStringLiteral("архив"));
        // Amounts show with a blank thousands separator and a dot, the percent with a % sign, and
        // mes 2 as a short month name.
        QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("12 345.60"));
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("50%"));
        QCOMPARE(model->index(0, 7).data().toString(), QStringLiteral("фев"));
        x.cancelCard();
    });
    x.card.run(7);
}

void TstEmployeeCard::positionFromReferenceBook()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.addDog(20, 7, 111, QDate(2023, 1, 1), QStringLiteral("прод"), QStringLiteral("100"));
    x.t.db().commit();
    Pick asked;
    // The position book is the gruppa screen. The recorded Pick shows the table, the mode and the
    // contract's current text as the name to find.
    x.screens.add(QStringLiteral("gruppa"), [&asked](Pick &pick) {
        asked = pick;
        pick.chosen = true;
        pick.id = 3;
        pick.name = QStringLiteral("Продавец-кассир ");
    });
    ContractCard contract(x.ctx);
    contract.load(20);
    contract.pickPosition();
    QCOMPARE(asked.table, QStringLiteral("doljnost"));
    QCOMPARE(asked.mode, 1);
    QCOMPARE(asked.nameToFind, QStringLiteral("прод"));
    // The trailing blank of the chosen name is trimmed.
    QCOMPARE(contract.positionEdit()->text(), QStringLiteral("Продавец-кассир"));
    // Only the position changed: no history row.
    contract.okClicked();
    QCOMPARE(contract.result(), int(QDialog::Accepted));
    QCOMPARE(x.count(QStringLiteral("select count(*) from history")), 0);
}

void TstEmployeeCard::cardShowsOtherDesksWork()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().commit();
    QCOMPARE(x.count(QStringLiteral("select count(*) from kart where id=7")),
             1); // this desk's snapshot starts
    // A second connection changes the phone, adds a child and commits. The card opened afterwards
    // must show both, not what this desk read earlier.
    const std::unique_ptr<Db> other = x.t.openSecond();
    other->exec(QStringLiteral("update kart set phone='222-33-44' where id=7"));
    other->exec(QStringLiteral("insert into deti (id,idkart,name) values (900,7,'Дочь')"));
    other->commit();
    x.script.then([&](QDialog &) {
        QCOMPARE(x.f("phone")->text(), QStringLiteral("222-33-44"));
        QCOMPARE(x.card.grid(EmployeeCard::Children)->rowCount(), 1);
        x.cancelCard();
    });
    x.card.run(7);
}

void TstEmployeeCard::payrollLinkResetUndoneByCancel()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().exec(QStringLiteral("update kart set nls=55 where id=7"));
    x.t.db().commit();
    x.script.then([&](QDialog &) {
        QCOMPARE(x.card.payrollIdEdit()->text(), QStringLiteral("55"));
        x.desktop.answer(true);
        x.card.resetPayrollLink();
        // The reset question defaults to no. Yes writes nls 0 to the row at once, before the card
        // is saved.
        QCOMPARE(x.desktop.messages().last().defaultNo, true);
        QCOMPARE(x.card.payrollIdEdit()->text(), QStringLiteral("0"));
        QCOMPARE(x.count(QStringLiteral("select nls from kart where id=7")), 0);
        // With nls at 0, the link check reports the sync error.
        x.card.checkPayrollLink();
        QCOMPARE(x.desktop.lastText(),
                 QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников"));
        x.cancelCard();
    });
    x.card.run(7);
    // Cancelling the card undoes the reset, so the committed nls is 55 again.
    QCOMPARE(fields::id(x.committedRow(QStringLiteral("kart"), 7), "nls"), Id(55));
}

void TstEmployeeCard::grabScreens()
{
    Fixture x;
    x.addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    x.t.db().exec(
        QStringLiteral("update kart set birthday='17.05.1990', inn='500123456750', "
                       "npfr='112-233-445 95', adres='РОССИЯ,123456,Москва г,,,,Ленина ул,1,2' where id=7"));
    x.addDog(20, 7, 111, QDate(2023, 1, 1), QStringLiteral("продавец"), QStringLiteral("100"));
    x.addDog(21, 7, 112, QDate(2025, 1, 1), QStringLiteral("старший кладовщик"), QStringLiteral("120"),
             QStringLiteral("10"), QStringLiteral("40"), 1);
    x.t.db().exec(QStringLiteral("update kart set vysluga=1 where id=7"));
    x.t.db().commit();
    // Screenshots go to the folder TEVO_PNG_DIR names, which is created if missing.
    const QString folder = QDir(QStringLiteral(TEVO_PNG_DIR)).absolutePath();
    QDir().mkpath(folder);
    x.script.then([&](QDialog &d) {
        // The card grows to at least 1200 by 900 but must still fit within 1280 by 1024.
        d.resize(d.sizeHint().expandedTo(QSize(1200, 900)));
        QVERIFY(d.width() <= 1280 && d.height() <= 1024);
        QVERIFY(d.grab().save(folder + QStringLiteral("/employee_card.png")));
        x.script.then([&](QDialog &c) {
            c.resize(c.sizeHint().expandedTo(c.size()));
            QVERIFY(c.grab().save(folder + QStringLiteral("/contract_card.png")));
            c.reject();
        });
        x.card.editContract();
        // Returns a step that grabs and rejects a dialog. name is captured by value because the
        // step runs after this call's argument is gone; folder is taken by reference and lives
        // until the test ends.
        const auto grabbed = [&](const QString &name) {
            return [&, name](QDialog &c) {
                c.resize(c.sizeHint().expandedTo(c.size()));
                QVERIFY(c.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
                c.reject();
            };
        };
        x.script.then(grabbed(QStringLiteral("child_dialog")));
        x.card.addChild();
        x.script.then(grabbed(QStringLiteral("patent_dialog")));
        x.card.addPatent();
        x.script.then(grabbed(QStringLiteral("medical_book")));
        x.card.addMedical(0);
        x.script.then(grabbed(QStringLiteral("passport_dialog")));
        x.card.editPassport();
        x.script.then(grabbed(QStringLiteral("country_list")));
        x.card.pickCountry();
        // Every sub-dialog was rejected, and the card is left without saving.
        x.cancelCard();
    });
    x.card.run(7);
}

QTEST_MAIN(TstEmployeeCard)
#include "tst_employee_card.moc"
