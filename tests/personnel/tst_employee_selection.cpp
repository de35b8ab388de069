/*
 * Exercises the employee directory in its selection and directory modes, the employee short card
 * and the responsible-person picker against a test database. Fixture registers both pickers under
 * screen names and swaps their modal runs for callbacks. Each test sets onShown, onMolShown or
 * whileShown to act while the dialog is up, then calls open() the way a caller screen does and
 * reads back the Pick. Answers to questions are queued in advance with desktop.answer, and every
 * shown message is recorded for the checks. The card runner fails the test by default, so only
 * tests that install their own runner may let a card open.
 */
#include "personnel/employee_selection.h"
#include "personnel/employee_short_card.h"
#include "personnel/person_picker.h"

#include "fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

// The employee directory in both modes, its short card and the responsible-person picker.
class TstEmployeeSelection : public QObject
{
    Q_OBJECT

private slots:
    void placeholderListedButUntouched_data();
    void placeholderListedButUntouched();
    void deleteRefusedWhileReferenced_data();
    void deleteRefusedWhileReferenced();
    void deleteAsksDestructivelyAndCommits();
    void failedDeleteKeepsCallersWork();
    void searchNarrowsOnEveryKey_data();
    void searchNarrowsOnEveryKey();
    void searchMatchesTypedTextOnly_data();
    void searchMatchesTypedTextOnly();
    void arrowsInSearchMoveTheList();
    void addedRowWaitsForTheCard();
    void cancelledNewCardUndoesOnlyItsRow();
    void addedEmployeeIsSavedAndCurrent();
    void cardStoresNames_data();
    void cardStoresNames();
    void cardRefusesUnfitText_data();
    void cardRefusesUnfitText();
    void failedCardSaveStaysOpen();
    void cardCancelAsks_data();
    void cardCancelAsks();
    void pickAnswers_data();
    void pickAnswers();
    void emptyListChoosesNothing_data();
    void emptyListChoosesNothing();
    void directoryDoubleClickEdits();
    void reopenedPickerFocusesSearch_data();
    void reopenedPickerFocusesSearch();
    void reopenedCardFocusesSurname();
    void listSeesOtherDesks();
};

namespace {

// The question asked when a card is closed without saving. Tests expect it even when nothing was
// typed, and with "No" as the default button.
const QString kLeaveCard =
    QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.");

// The test database plus both pickers. The runners call the std::function members at the moment of
// showing, so a test may replace onShown after construction and before open().
struct Fixture : AppFixture
{
    Fixture()
    {
        screens.add(QStringLiteral("VybKart"), [this](Pick &pick) { vybKart.run(pick); });
        screens.add(QStringLiteral("VyborMol"), [this](Pick &pick) { vyborMol.run(pick); });
        vybKart.setDialogRunner([this](EmployeeSelection &screen) { onShown(screen); });
        vyborMol.setDialogRunner([this](PersonPicker &screen) { onMolShown(screen); });
        // Any test in which a card opens fails here unless it installed its own runner first.
        vybKart.setCardRunner([](EmployeeShortCard &) { QFAIL("the card must not open"); });
    }

    void addStaff()
    {
        // Five employees, committed so they survive later rollbacks and show in committedKart.
        // With the placeholder row of id 0 the lists hold six rows. Борисов has the first name
        // Сидор and Сидоренко has no patronymic, which the search and card tests rely on.
        addKart(101, QStringLiteral("Сидоров"), QStringLiteral("Пётр"), QStringLiteral("Ильич"),
                QStringLiteral("кладовщик"));
        addKart(102, QStringLiteral("Андреева"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"));
        addKart(103, QStringLiteral("Сидоренко"), QStringLiteral("Олег"), QString());
        addKart(104, QStringLiteral("Борисов"), QStringLiteral("Сидор"), QStringLiteral("Петрович"));
        addKart(105, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        t.db().commit();
    }

    // A server refusal of every such statement on kart ("update", "delete"), as a trigger gives it.
    void refuseOnKart(const QString &statement)
    {
        // The exception's text is what tests later look for inside the error message. The trigger
        // is committed before any test work, so a later rollback cannot drop it.
        t.db().exec(QStringLiteral("create exception kart_refused 'Сотрудник занят в расчёте'"));
        t.db().exec(QStringLiteral("create trigger kart_refuse for kart before ") + statement +
                    QStringLiteral(" as begin exception kart_refused; end"));
        t.db().commit();
    }

    // Work of the screen that opened a picker, not yet committed.
    void addCallersWork() { addNamed(QStringLiteral("sklad"), 900, QStringLiteral("Склад вызывающего")); }
    // Reads through the fixture's own connection, so it sees row 900 of sklad while that row is
    // still uncommitted. True after a failed picker action means the action did not roll back the
    // caller's transaction.
    bool callersWorkPending()
    {
        return t.db().exists(QStringLiteral("select first 1 1 from sklad where id=900"));
    }

    // Opens a picker through the registry, as a warehouse card does.
    Pick open(const QString &screen, int mode = EmployeeSelection::Select, Id currentId = 0)
    {
        // Defaults to selection mode positioned on id 0. The returned Pick carries chosen, id and
        // name as the picker set them.
        Pick pick;
        pick.screen = screen;
        pick.mode = mode;
        pick.currentId = currentId;
        screens.open(pick);
        return pick;
    }

    KartList *list(const QString &screen) const
    {
        // Any name other than "VybKart" maps to the responsible-person picker.
        return screen == QLatin1String("VybKart") ? vybKart.list() : vyborMol.list();
    }

    // What the user does while either picker is shown.
    void whileShown(const std::function<void(QDialog &, KartList &)> &action)
    {
        // Both callbacks are set, so one action serves whichever picker the test opens. The picker
        // is passed as a plain QDialog, which is why closeWithOk is needed to press Ok.
        onShown = [action](EmployeeSelection &picker) { action(picker, *picker.list()); };
        onMolShown = [action](PersonPicker &picker) { action(picker, *picker.list()); };
    }

    // Tests treat an empty record as "no committed row with this id".
    QSqlRecord committedKart(Id id) const { return committedRow(QStringLiteral("kart"), id); }

    EmployeeSelection vybKart{ctx};
    PersonPicker vyborMol{ctx};
    // The default callbacks do nothing, so an opened picker closes at once without a choice; the
    // first opening in pickAnswers relies on this.
    std::function<void(EmployeeSelection &)> onShown = [](EmployeeSelection &) {};
    std::function<void(PersonPicker &)> onMolShown = [](PersonPicker &) {};
};

// Ids in the order the list shows them, including the placeholder when it is listed.
QList<Id> listedIds(const KartList &list)
{
    QList<Id> ids;
    for (int r = 0; r < list.rowCount(); ++r)
        ids << list.idAt(r);
    return ids;
}

// One key click per character, so a list that filters on each key has filtered again after every
// character.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Cyrillic has no key code of its own: the key event carries the typed text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Data rows for tests that run once per picker, keyed by screen name.
void addPickers()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("VybKart") << QStringLiteral("VybKart");
    QTest::newRow("VyborMol") << QStringLiteral("VyborMol");
}

// The dialog must be one of the two pickers, whose Ok slots are separate members.
void closeWithOk(QDialog &picker)
{
    if (auto *directory = qobject_cast<EmployeeSelection *>(&picker))
        directory->okClicked();
    else
        qobject_cast<PersonPicker *>(&picker)->okClicked();
}

} // namespace

void TstEmployeeSelection::placeholderListedButUntouched_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("selection") << int(EmployeeSelection::Select);
    QTest::newRow("directory") << int(EmployeeSelection::Directory);
}

// Row id 0 is listed, but editing and deleting it do nothing: no card opens, no question is asked
// and the row stays committed. A count of six is the five employees plus this row.
void TstEmployeeSelection::placeholderListedButUntouched()
{
    QFETCH(int, mode);
    Fixture f;
    f.addStaff();
    f.onShown = [](EmployeeSelection &screen) {
        QVERIFY(screen.list()->selectId(0));
        screen.editRecord();   // the card runner fails the test if it opens
        screen.deleteRecord(); // an unexpected question fails the test
    };
    f.open(QStringLiteral("VybKart"), mode, 0);
    QVERIFY(f.desktop.messages().isEmpty());
    QCOMPARE(f.committedKart(0).value(QStringLiteral("id")).toInt(), 0);
    QCOMPARE(f.vybKart.list()->rowCount(), 6);

    // The responsible-person picker lists the same row too, and closing it without Ok leaves the
    // pick unchosen.
    const Pick mol = f.open(QStringLiteral("VyborMol"), EmployeeSelection::Select, 0);
    QVERIFY(listedIds(*f.vyborMol.list()).contains(0));
    QCOMPARE(f.vyborMol.list()->rowCount(), 6);
    QVERIFY(!mol.chosen);
}

// Each row references employee 101 from a different column: obrt2.idmol, obrt2.idmol2 or
// oper.prodavec. The two obrt2 columns share one warning text.
void TstEmployeeSelection::deleteRefusedWhileReferenced_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("message");
    const QString mol = QStringLiteral("У данного сотрудника имеются ссылки на МОЛ");
    const QString seller = QStringLiteral("У данного сотрудника имеются ссылки продажу товара (Продавец)");
    QTest::newRow("gaining responsible person")
        << QStringLiteral("insert into obrt2 (id,ttype,idmol,idmol2) values (900,3,101,0)") << mol;
    QTest::newRow("losing responsible person")
        << QStringLiteral("insert into obrt2 (id,ttype,idmol,idmol2) values (900,3,0,101)") << mol;
    QTest::newRow("seller only") << QStringLiteral(
                                        "insert into oper (id,ttype,ttype2,prodavec) values (900,4,0,101)")
                                 << seller;
}

// The reference is committed first. Deleting 101 then shows only the warning with no yes/no
// question, and the current row stays on 101.
void TstEmployeeSelection::deleteRefusedWhileReferenced()
{
    QFETCH(QString, reference);
    QFETCH(QString, message);
    Fixture f;
    f.addStaff();
    f.t.db().exec(reference);
    f.t.db().commit();
    f.onShown = [](EmployeeSelection &screen) {
        QVERIFY(screen.list()->selectId(101));
        screen.deleteRecord(); // refused before the question is asked
        QCOMPARE(screen.list()->currentId(), 101.0);
    };
    f.open(QStringLiteral("VybKart"), EmployeeSelection::Directory);
    QCOMPARE(f.desktop.texts(), QStringList{message});
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
    // The rollback drops anything the screen left pending, so the count proves the row was not
    // deleted even without a commit.
    f.t.db().rollback();
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from kart where id=101")).toInt(), 1);
}

// The references of 102 only show that another employee's references do not block deleting 101.
// Both questions are asked with "No" as the default. The deletion is committed while 102 stays.
void TstEmployeeSelection::deleteAsksDestructivelyAndCommits()
{
    Fixture f;
    f.addStaff();
    // Another employee's references do not hold this one back.
    f.t.db().exec(QStringLiteral("insert into obrt2 (id,ttype,idmol,idmol2) values (900,3,102,0)"));
    f.t.db().exec(QStringLiteral("insert into oper (id,ttype,ttype2,prodavec) values (900,4,0,102)"));
    f.t.db().commit();
    // Answers are taken in order: the first deleteRecord gets "No", the second gets "Yes".
    f.desktop.answer(false);
    f.desktop.answer(true);
    f.onShown = [](EmployeeSelection &screen) {
        QVERIFY(screen.list()->selectId(101));
        screen.deleteRecord(); // "Нет": kept
        QCOMPARE(screen.list()->rowCount(), 6);
        screen.deleteRecord();
        QCOMPARE(screen.list()->rowCount(), 5);
        QVERIFY(!screen.list()->selectId(101));
    };
    f.open(QStringLiteral("VybKart"), EmployeeSelection::Directory);
    QCOMPARE(f.desktop.texts(),
             (QStringList{QStringLiteral("Удалить запись ?"), QStringLiteral("Удалить запись ?")}));
    for (const ScriptedDesktop::Message &question : f.desktop.messages())
        QVERIFY(question.defaultNo);
    QVERIFY(f.committedKart(101).isEmpty());
    QVERIFY(!f.committedKart(102).isEmpty());
}

// The trigger refuses the delete after the user has confirmed, giving two messages: the question
// and an error carrying the server's text. The caller's uncommitted sklad row survives and 101
// stays committed, so the failed delete undoes only its own work.
void TstEmployeeSelection::failedDeleteKeepsCallersWork()
{
    Fixture f;
    f.addStaff();
    f.refuseOnKart(QStringLiteral("delete"));
    f.addCallersWork();
    f.desktop.answer(true);
    f.onShown = [](EmployeeSelection &screen) {
        QVERIFY(screen.list()->selectId(101));
        screen.deleteRecord();
        QCOMPARE(screen.list()->rowCount(), 6);
    };
    f.open(QStringLiteral("VybKart"), EmployeeSelection::Directory);
    QCOMPARE(f.desktop.messages().size(), 2);
    QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Error);
    QVERIFY(f.desktop.lastText().contains(QStringLiteral("Сотрудник занят в расчёте")));
    QVERIFY(f.callersWorkPending());
    QVERIFY(!f.committedKart(101).isEmpty());
}

void TstEmployeeSelection::searchNarrowsOnEveryKey_data()
{
    addPickers();
}

// Takes a snapshot of the grid's first column after clearing the search and again after each typed
// character. Rows are ordered by name, with the placeholder's empty name first.
void TstEmployeeSelection::searchNarrowsOnEveryKey()
{
    QFETCH(QString, screen);
    Fixture f;
    f.addStaff();
    QList<QStringList> steps;
    f.whileShown([&steps](QDialog &, KartList &list) {
        list.searchEdit()->clear();
        steps << AppFixture::column(list.grid()->model());
        // Lower case and a leading blank: the filter trims and upper-cases what is typed.
        for (const QChar c : QStringLiteral(" сидор")) {
            typeInto(list.searchEdit(), QString(c));
            steps << AppFixture::column(list.grid()->model());
        }
    });
    f.open(screen);

    const QString andreeva = QStringLiteral("АНДРЕЕВА АННА СЕРГЕЕВНА");
    const QString borisov = QStringLiteral("БОРИСОВ СИДОР ПЕТРОВИЧ");
    const QString ivanov = QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ");
    const QString sidorenko = QStringLiteral("СИДОРЕНКО ОЛЕГ");
    const QString sidorov = QStringLiteral("СИДОРОВ ПЁТР ИЛЬИЧ");
    const QStringList everybody = {QString(), andreeva, borisov, ivanov, sidorenko, sidorov};
    const QStringList sidor = {borisov, sidorenko, sidorov};
    // "", " ", " с", " си", " сид", " сидо", " сидор"
    const QList<QStringList> expected = {
        everybody, everybody, {andreeva, borisov, sidorenko, sidorov}, sidor, sidor, sidor, sidor};
    // Matching is on any part of the name. " с" keeps Андреева for the С in СЕРГЕЕВНА and Борисов
    // for the С inside his surname, but drops Иванов. " си" keeps Борисов only through his first
    // name СИДОР.
    QCOMPARE(steps, expected);
}

void TstEmployeeSelection::searchMatchesTypedTextOnly_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Id>>("listed");
    // Each screen gets the same six rows, told apart by the screen-name prefix.
    for (const QString &screen : {QStringLiteral("VybKart"), QStringLiteral("VyborMol")}) {
        const QByteArray name = screen.toLatin1();
        // A letter the database's code page lacks: no error on any key, and nobody has it in his name.
        QTest::newRow(name + " letter outside the code page")
            << screen << QStringLiteral("сидә") << QList<Id>{};
        QTest::newRow(name + " unfit letter alone") << screen << QStringLiteral("☺") << QList<Id>{};
        // Taken as a wildcard, '_' would match every non-empty name.
        QTest::newRow(name + " underscore is a character")
            << screen << QStringLiteral("_") << QList<Id>{};
        // '%' is also literal: as a wildcard, "ан%ч" would have matched ИВАН ИВАНОВИЧ (105).
        QTest::newRow(name + " percent is a character")
            << screen << QStringLiteral("ан%ч") << QList<Id>{};
        // The apostrophe reaches the filter as text and matches О'Брайен, who is added as 106 by
        // the test itself.
        QTest::newRow(name + " apostrophe") << screen << QStringLiteral("о'б") << QList<Id>{106};
        // Matches Петрович (104) and Иванович (105), but not Ильич.
        QTest::newRow(name + " patronymic") << screen << QStringLiteral("вич") << QList<Id>{104, 105};
    }
}

void TstEmployeeSelection::searchMatchesTypedTextOnly()
{
    QFETCH(QString, screen);
    QFETCH(QString, typed);
    QFETCH(QList<Id>, listed);
    Fixture f;
    // Added before addStaff, so addStaff's commit also commits row 106.
    f.addKart(106, QStringLiteral("О'Брайен"), QStringLiteral("Пат"), QString());
    f.addStaff();
    f.whileShown([&typed](QDialog &, KartList &list) { typeInto(list.searchEdit(), typed); });
    f.open(screen);
    // No message appears on any key, even for characters the database cannot store.
    QVERIFY(f.desktop.messages().isEmpty());
    QCOMPARE(listedIds(*f.list(screen)), listed);
}

void TstEmployeeSelection::arrowsInSearchMoveTheList()
{
    Fixture f;
    f.addStaff();
    f.whileShown([](QDialog &, KartList &list) {
        // Starting on the placeholder, two Down presses pass Андреева and land on Борисов; Up goes
        // back to Андреева.
        QVERIFY(list.selectId(0));
        QTest::keyClick(list.searchEdit(), Qt::Key_Down);
        QTest::keyClick(list.searchEdit(), Qt::Key_Down);
        QCOMPARE(list.currentId(), 104.0); // after the placeholder and Андреева
        QTest::keyClick(list.searchEdit(), Qt::Key_Up);
        QCOMPARE(list.currentId(), 102.0);
    });
    f.open(QStringLiteral("VyborMol"));
}

// No staff here. The first addRecord is declined and adds nothing; the second inserts a row before
// the card shows it. Closing the untouched card still asks to leave, and leaving deletes the row,
// so the count returns to its starting value.
void TstEmployeeSelection::addedRowWaitsForTheCard()
{
    Fixture f;
    f.desktop.answer(false); // "Добавить нового Сотрудника": no
    f.desktop.answer(true);  // yes
    f.desktop.answer(true);  // leave the card
    Id cardId = -1;
    f.vybKart.setCardRunner([&](EmployeeShortCard &card) {
        cardId = card.id();
        QCOMPARE(card.famEdit()->text(), QString());
        // The new row stands as inserted while the card is open.
        const QSqlRecord row =
            f.t.db().query(QStringLiteral("select * from kart where id=") + sqlId(cardId)).value(0);
        // nday is already 28 at insertion; every other listed column starts null.
        QCOMPARE(row.value(QStringLiteral("nday")).toInt(), 28);
        for (const char *column :
             {"fam", "im", "ot", "fio2", "doljnost", "idpod", "tuvoln", "birthday", "nls"})
            QVERIFY2(row.value(QLatin1String(column)).isNull(), column);
        card.reject();
    });
    const int before = f.t.db().scalar(QStringLiteral("select count(*) from kart")).toInt();
    f.onShown = [](EmployeeSelection &screen) {
        screen.addRecord();
        screen.addRecord();
    };
    f.open(QStringLiteral("VybKart"), EmployeeSelection::Directory);
    QVERIFY(cardId > 0);
    QCOMPARE(f.desktop.texts(), (QStringList{QStringLiteral("Добавить нового Сотрудника"),
                                             QStringLiteral("Добавить нового Сотрудника"), kLeaveCard}));
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from kart")).toInt(), before);
}

// With 103 current, adding a row and then leaving the card keeps six rows. The new row is gone
// even from the uncommitted data, and the caller's sklad row survives to be committed on its own.
void TstEmployeeSelection::cancelledNewCardUndoesOnlyItsRow()
{
    Fixture f;
    f.addStaff();
    f.addCallersWork();
    f.desktop.answer(true);
    f.desktop.answer(true);
    Id cardId = -1;
    f.vybKart.setCardRunner([&cardId](EmployeeShortCard &card) {
        cardId = card.id();
        card.famEdit()->setText(QStringLiteral("Черновик"));
        card.reject();
    });
    f.onShown = [](EmployeeSelection &screen) {
        QVERIFY(screen.list()->selectId(103));
        screen.addRecord();
        QCOMPARE(screen.list()->rowCount(), 6);
    };
    f.open(QStringLiteral("VybKart"), EmployeeSelection::Directory);
    QVERIFY(cardId > 0);
    QVERIFY(!f.t.db().exists(QStringLiteral("select first 1 1 from kart where id=") + sqlId(cardId)));
    QVERIFY(f.callersWorkPending());
    // After this commit the caller's row is committed and the discarded card row is not.
    f.t.db().commit();
    QVERIFY(f.committedKart(cardId).isEmpty());
    QCOMPARE(f.committedRow(QStringLiteral("sklad"), 900).value(QStringLiteral("name")).toString(),
             QStringLiteral("Склад вызывающего"));
}

// Only one answer is queued, because saving with Ok asks nothing more. After the save the list's
// current row is the new employee, even in selection mode positioned on 102, so Ok picks it. Its
// row is committed with nday 28.
void TstEmployeeSelection::addedEmployeeIsSavedAndCurrent()
{
    Fixture f;
    f.addStaff();
    f.desktop.answer(true);
    f.vybKart.setCardRunner([](EmployeeShortCard &card) {
        card.famEdit()->setText(QStringLiteral("Яковлев"));
        card.imEdit()->setText(QStringLiteral("Яков"));
        card.okClicked();
        QCOMPARE(card.result(), int(QDialog::Accepted));
    });
    f.onShown = [](EmployeeSelection &screen) {
        screen.addRecord();
        QCOMPARE(screen.list()->currentFio(), QStringLiteral("ЯКОВЛЕВ ЯКОВ"));
        screen.okClicked();
    };
    const Pick pick = f.open(QStringLiteral("VybKart"), EmployeeSelection::Select, 102);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.name, QStringLiteral("ЯКОВЛЕВ ЯКОВ"));
    QCOMPARE(f.committedKart(pick.id).value(QStringLiteral("nday")).toInt(), 28);
    QCOMPARE(f.committedKart(pick.id).value(QStringLiteral("fam")).toString(), QStringLiteral("Яковлев"));
}

// Each edit is stored trimmed, with its case and apostrophes kept. fio2 is the non-empty name
// parts upper-cased and joined by single blanks, so a surname alone gives "ЛИ" with no trailing
// blank.
void TstEmployeeSelection::cardStoresNames_data()
{
    QTest::addColumn<QString>("fam");
    QTest::addColumn<QString>("im");
    QTest::addColumn<QString>("ot");
    QTest::addColumn<QString>("doljnost");
    QTest::addColumn<QStringList>("stored"); // fam, im, ot, doljnost, fio2
    QTest::newRow("plain") << QStringLiteral("Петрова") << QStringLiteral("Мария")
                           << QStringLiteral("Ивановна") << QStringLiteral("Продавец")
                           << QStringList{QStringLiteral("Петрова"), QStringLiteral("Мария"),
                                          QStringLiteral("Ивановна"), QStringLiteral("Продавец"),
                                          QStringLiteral("ПЕТРОВА МАРИЯ ИВАНОВНА")};
    QTest::newRow("apostrophes kept")
        << QStringLiteral("О'Брайен") << QStringLiteral("Д'Артаньян") << QString()
        << QStringLiteral("l'agent")
        << QStringList{QStringLiteral("О'Брайен"), QStringLiteral("Д'Артаньян"), QString(),
                       QStringLiteral("l'agent"), QStringLiteral("О'БРАЙЕН Д'АРТАНЬЯН")};
    QTest::newRow("blanks around parts")
        << QStringLiteral("  Ёлкин ") << QStringLiteral(" Фёдор") << QStringLiteral("Саввич  ")
        << QStringLiteral(" старший кассир ")
        << QStringList{QStringLiteral("Ёлкин"), QStringLiteral("Фёдор"), QStringLiteral("Саввич"),
                       QStringLiteral("старший кассир"), QStringLiteral("ЁЛКИН ФЁДОР САВВИЧ")};
    QTest::newRow("surname only") << QStringLiteral("Ли") << QString() << QString() << QString()
                                  << QStringList{QStringLiteral("Ли"), QString(), QString(), QString(),
                                                 QStringLiteral("ЛИ")};
    QTest::newRow("latin and digits")
        << QStringLiteral("Smith-2") << QStringLiteral("john") << QString() << QString()
        << QStringList{QStringLiteral("Smith-2"), QStringLiteral("john"), QString(), QString(),
                       QStringLiteral("SMITH-2 JOHN")};
}

// The card opens on 101 with its stored values and saves without any message. Employee 102 and the
// current row are left untouched.
void TstEmployeeSelection::cardStoresNames()
{
    QFETCH(QString, fam);
    QFETCH(QString, im);
    QFETCH(QString, ot);
    QFETCH(QString, doljnost);
    QFETCH(QStringList, stored);
    Fixture f;
    f.addKart(101, QStringLiteral("Старая"), QStringLiteral("Запись"), QStringLiteral("Была"),
              QStringLiteral("Старая"));
    f.addKart(102, QStringLiteral("Соседняя"), QString(), QString());
    f.t.db().commit();
    f.vybKart.setCardRunner([&](EmployeeShortCard &card) {
        QCOMPARE(card.famEdit()->text(), QStringLiteral("Старая"));
        QCOMPARE(card.doljnostEdit()->text(), QStringLiteral("Старая"));
        card.famEdit()->setText(fam);
        card.imEdit()->setText(im);
        card.otEdit()->setText(ot);
        card.doljnostEdit()->setText(doljnost);
        card.okClicked();
    });
    f.onShown = [](EmployeeSelection &screen) {
        QVERIFY(screen.list()->selectId(101));
        screen.editRecord();
        QCOMPARE(screen.list()->currentId(), 101.0);
    };
    f.open(QStringLiteral("VybKart"), EmployeeSelection::Directory);
    QVERIFY(f.desktop.messages().isEmpty());
    const QSqlRecord row = f.committedKart(101);
    const QStringList columns = {QStringLiteral("fam"), QStringLiteral("im"), QStringLiteral("ot"),
                                 QStringLiteral("doljnost"), QStringLiteral("fio2")};
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(row.value(columns.at(i)).toString(), stored.at(i));
    QCOMPARE(f.committedKart(102).value(QStringLiteral("fam")).toString(), QStringLiteral("Соседняя"));
}

void TstEmployeeSelection::cardRefusesUnfitText_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("surname") << 0;
    QTest::newRow("first name") << 1;
    QTest::newRow("patronymic") << 2;
    QTest::newRow("position") << 3;
}

// The card is built directly on the database and desktop, without the directory.
void TstEmployeeSelection::cardRefusesUnfitText()
{
    QFETCH(int, field);
    Fixture f;
    f.addKart(101, QStringLiteral("Старая"), QStringLiteral("Запись"), QString());
    f.t.db().commit();
    EmployeeShortCard card(f.t.db(), f.desktop);
    card.load(101);
    QLineEdit *edits[] = {card.famEdit(), card.imEdit(), card.otEdit(), card.doljnostEdit()};
    // Each of the four edits caps input at 20 characters.
    for (QLineEdit *edit : edits)
        QCOMPARE(edit->maxLength(), 20);
    edits[field]->setText(QStringLiteral("Зоя ☺"));
    card.okClicked();
    // QDialog::Rejected is also a dialog's initial result, so this only shows that Ok did not
    // accept the card.
    QCOMPARE(card.result(), int(QDialog::Rejected));
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral(
                                    "Текст содержит символы, которые нельзя сохранить в базе данных: ☺")});
    // The committed row keeps its old values, including fio2 without a trailing blank for the
    // empty patronymic.
    const QSqlRecord row = f.committedKart(101);
    QCOMPARE(row.value(QStringLiteral("fam")).toString(), QStringLiteral("Старая"));
    QCOMPARE(row.value(QStringLiteral("fio2")).toString(), QStringLiteral("СТАРАЯ ЗАПИСЬ"));
}

// The server refuses the card's write: its text shows once, the card stays
// open, and leaving it undoes the card's row but not the caller's work.
void TstEmployeeSelection::failedCardSaveStaysOpen()
{
    Fixture f;
    // Only updates are refused. Adding still inserts the new row, and the refusal hits the card's
    // save.
    f.refuseOnKart(QStringLiteral("update"));
    f.addCallersWork();
    f.desktop.answer(true); // add
    f.desktop.answer(true); // leave the card
    Id cardId = -1;
    f.vybKart.setCardRunner([&](EmployeeShortCard &card) {
        cardId = card.id();
        card.famEdit()->setText(QStringLiteral("Новиков"));
        card.okClicked();
        QCOMPARE(card.result(), int(QDialog::Rejected));
        // Two messages so far: the add question and the error.
        QCOMPARE(f.desktop.messages().size(), 2);
        QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Error);
        QVERIFY(f.desktop.lastText().contains(QStringLiteral("Сотрудник занят в расчёте")));
        QVERIFY(f.t.db().exists(QStringLiteral("select first 1 1 from kart where id=") + sqlId(cardId)));
        card.reject();
    });
    f.onShown = [](EmployeeSelection &screen) { screen.addRecord(); };
    f.open(QStringLiteral("VybKart"), EmployeeSelection::Directory);
    // The third message is the question on leaving the card.
    QCOMPARE(f.desktop.messages().size(), 3);
    QVERIFY(!f.t.db().exists(QStringLiteral("select first 1 1 from kart where id=") + sqlId(cardId)));
    QVERIFY(f.callersWorkPending());
}

void TstEmployeeSelection::cardCancelAsks_data()
{
    QTest::addColumn<bool>("leave");
    QTest::newRow("leave") << true;
    QTest::newRow("stay") << false;
}

void TstEmployeeSelection::cardCancelAsks()
{
    QFETCH(bool, leave);
    Fixture f;
    f.addKart(101, QStringLiteral("Старая"), QString(), QString());
    f.t.db().commit();
    EmployeeShortCard card(f.t.db(), f.desktop);
    card.load(101);
    // A result of -1 cannot come from closing. A card the user chose to stay in keeps -1, while
    // one that was left turns Rejected.
    card.setResult(-1);
    card.famEdit()->setText(QStringLiteral("Новая"));
    f.desktop.answer(leave);
    card.reject();
    QCOMPARE(f.desktop.texts(), QStringList{kLeaveCard});
    QVERIFY(f.desktop.messages().first().defaultNo);
    QCOMPARE(card.result(), leave ? int(QDialog::Rejected) : -1);
    // Either way nothing was saved, so the committed surname is unchanged.
    QCOMPARE(f.committedKart(101).value(QStringLiteral("fam")).toString(), QStringLiteral("Старая"));
}

void TstEmployeeSelection::pickAnswers_data()
{
    addPickers();
}

// The first opening runs the default do-nothing callback, so the picker closes without Ok. The
// second opening is positioned on 104, moves to 101 and presses Ok; the pick carries 101 and its
// upper-cased name.
void TstEmployeeSelection::pickAnswers()
{
    QFETCH(QString, screen);
    Fixture f;
    f.addStaff();
    Pick pick = f.open(screen, EmployeeSelection::Select, 104);
    QVERIFY(!pick.chosen); // closed without "Ok !"
    f.whileShown([](QDialog &picker, KartList &list) {
        QCOMPARE(list.currentId(), 104.0);
        QVERIFY(list.selectId(101));
        closeWithOk(picker);
    });
    pick = f.open(screen, EmployeeSelection::Select, 104);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, 101.0);
    QCOMPARE(pick.name, QStringLiteral("СИДОРОВ ПЁТР ИЛЬИЧ"));

    // The next opening is positioned on the id passed in, not on the last choice.
    f.whileShown([](QDialog &, KartList &list) { QCOMPARE(list.currentId(), 105.0); });
    f.open(screen, EmployeeSelection::Select, 105);
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstEmployeeSelection::emptyListChoosesNothing_data()
{
    addPickers();
}

// Setting the search text filters the list at once to nothing. Ok on the empty list neither closes
// the picker (the result stays -1) nor chooses anyone.
void TstEmployeeSelection::emptyListChoosesNothing()
{
    QFETCH(QString, screen);
    Fixture f;
    f.addStaff();
    bool okClosed = true;
    f.whileShown([&okClosed](QDialog &picker, KartList &list) {
        picker.setResult(-1);
        list.searchEdit()->setText(QStringLiteral("нет такого"));
        QCOMPARE(list.rowCount(), 0);
        closeWithOk(picker);
        okClosed = picker.result() != -1;
    });
    f.vybKart.setCardRunner([](EmployeeShortCard &) { QFAIL("the card must not open on an empty list"); });
    const Pick pick = f.open(screen);
    QVERIFY(!pick.chosen);
    QVERIFY(!okClosed);
    // Edit and delete called on the directory after its run ask nothing and open no card.
    if (screen == QLatin1String("VybKart")) {
        f.vybKart.editRecord();
        f.vybKart.deleteRecord(); // nothing asked
    }
    QVERIFY(f.desktop.messages().isEmpty());
}

// In directory mode a double-click opens the card for the clicked row, and Ok only closes without
// choosing; saving the patronymic rewrites fio2. In selection mode the same double-click chooses
// 103 and no card opens.
void TstEmployeeSelection::directoryDoubleClickEdits()
{
    Fixture f;
    f.addStaff();
    int cards = 0;
    f.vybKart.setCardRunner([&cards](EmployeeShortCard &card) {
        ++cards;
        QCOMPARE(card.id(), 103.0);
        card.otEdit()->setText(QStringLiteral("Олегович"));
        card.okClicked();
    });
    const auto doubleClick = [](EmployeeSelection &screen) {
        QVERIFY(screen.list()->selectId(103));
        QTableView *grid = screen.list()->grid();
        const QRect cell = grid->visualRect(grid->currentIndex());
        // The view takes a double-click only on the row the first click pressed.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    f.onShown = [&](EmployeeSelection &screen) {
        // The dialog is shown and exposed so the grid has a layout for visualRect and the clicks
        // reach its viewport.
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        doubleClick(screen);
        screen.okClicked(); // only closes
    };
    Pick pick = f.open(QStringLiteral("VybKart"), EmployeeSelection::Directory);
    QCOMPARE(cards, 1);
    QVERIFY(!pick.chosen);
    QCOMPARE(f.committedKart(103).value(QStringLiteral("fio2")).toString(),
             QStringLiteral("СИДОРЕНКО ОЛЕГ ОЛЕГОВИЧ"));

    // In selection mode the same double-click chooses.
    f.onShown = [&](EmployeeSelection &screen) {
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        doubleClick(screen);
    };
    pick = f.open(QStringLiteral("VybKart"), EmployeeSelection::Select);
    QCOMPARE(cards, 1);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, 103.0);
}

void TstEmployeeSelection::reopenedPickerFocusesSearch_data()
{
    addPickers();
}

// Focus is moved to the grid before closing, yet each opening starts in the search field again.
void TstEmployeeSelection::reopenedPickerFocusesSearch()
{
    QFETCH(QString, screen);
    Fixture f;
    f.addStaff();
    QList<QWidget *> focused;
    f.whileShown([&focused](QDialog &picker, KartList &list) {
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        focused << QApplication::focusWidget();
        list.grid()->setFocus(); // the user moves on to the list
        closeWithOk(picker);
    });
    f.open(screen);
    f.open(screen);
    QCOMPARE(focused, (QList<QWidget *>{f.list(screen)->searchEdit(), f.list(screen)->searchEdit()}));
}

// Edit is called twice on 101. Each time the card opens with focus on the surname, even though the
// previous run left focus on the position.
void TstEmployeeSelection::reopenedCardFocusesSurname()
{
    Fixture f;
    f.addStaff();
    QList<QWidget *> focused;
    f.vybKart.setCardRunner([&focused](EmployeeShortCard &card) {
        card.show();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        focused << QApplication::focusWidget();
        card.doljnostEdit()->setFocus(); // the user moves on to the position
        card.okClicked();
    });
    f.onShown = [](EmployeeSelection &screen) {
        QVERIFY(screen.list()->selectId(101));
        screen.editRecord();
        screen.editRecord();
    };
    f.open(QStringLiteral("VybKart"), EmployeeSelection::Directory);
    QCOMPARE(focused, (QList<QWidget *>{f.vybKart.card()->famEdit(), f.vybKart.card()->famEdit()}));
}

// The list is read anew on every opening and every key, so it shows what
// another workstation has committed meanwhile.
void TstEmployeeSelection::listSeesOtherDesks()
{
    Fixture f;
    f.addStaff();
    // The row is written and committed through a second connection. Its fio2 is built with
    // upperSearch, the same form the search compares against.
    const auto addElsewhere = [&f](Id id, const QString &fam) {
        auto second = f.t.openSecond();
        second->exec(QStringLiteral("insert into kart (id,fam,fio2,nday) values (") + sqlId(id) +
                     QLatin1Char(',') + sqlText(fam) + QLatin1Char(',') + sqlText(upperSearch(fam)) +
                     QStringLiteral(",28)"));
        second->commit();
    };
    QStringList shown;
    f.whileShown([&](QDialog &, KartList &list) {
        addElsewhere(201, QStringLiteral("Новиков"));
        typeInto(list.searchEdit(), QStringLiteral("нов"));
        shown = AppFixture::column(list.grid()->model());
    });
    f.open(QStringLiteral("VyborMol"));
    // "нов" matches ИВАНОВ as well as the new НОВИКОВ.
    QCOMPARE(shown, (QStringList{QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"), QStringLiteral("НОВИКОВ")}));

    // This row is committed while no picker is open.
    addElsewhere(202, QStringLiteral("Новоселова"));
    f.whileShown([&](QDialog &, KartList &list) { shown = AppFixture::column(list.grid()->model()); });
    // Nothing is typed this time, yet only names containing "НОВ" appear. The search text stays
    // from the previous opening, and the list, read anew, also finds Новоселова.
    f.open(QStringLiteral("VyborMol"));
    QCOMPARE(shown, (QStringList{QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"), QStringLiteral("НОВИКОВ"),
                                 QStringLiteral("НОВОСЕЛОВА")}));
}

QTEST_MAIN(TstEmployeeSelection)
#include "tst_employee_selection.moc"
