/*
 * Qt Test suite that drives the ReferenceBook screen over each table in kTables. Each test builds
 * a fresh Fixture, opens the screen through run() with a Pick, and scripts the modal loops:
 * setDialogRunner replaces the screen's own loop and setNameDialogRunner replaces the name dialog.
 * Outcomes are read back from committed rows, the grid's model column, the scripted desktop's
 * recorded messages and the fields the screen writes into the Pick. Each *_data slot fills QTest
 * columns that the slot of the same name fetches, so that test runs once per row.
 */
#include "fixture.h"
#include "goods/reference_book.h"
#include "goods/reference_name_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

// The reference screen over its seven tables and its name dialog.
class TstReferenceBook : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs each *_data slot with the slot of the same name and calls that slot once per row
    // it adds.
    void addRow_data();
    void addRow();
    void renameRow_data();
    void renameRow();
    void filterInAnyCase_data();
    void filterInAnyCase();
    void deleteRefusedWhileInUse_data();
    void deleteRefusedWhileInUse();
    void zeroRowIsNeverTouched_data();
    void zeroRowIsNeverTouched();
    void serviceGroupListedOnlyWithServices();
    void sectionNameStoredUpperCase();
    void apostropheRoundTrips_data();
    void apostropheRoundTrips();
    void groupSectionIsChosenByName();
    void selectModeAnswersThePick();
    void nameIsRefused_data();
    void nameIsRefused();
    void addGivenUpLeavesNothing_data();
    void addGivenUpLeavesNothing();
    void eachOpeningStartsUnfiltered();
    void enterInFilterAppliesIt();
    void wildcardsMatchLiterally_data();
    void wildcardsMatchLiterally();
    void nameDialogFocusesNameAgain();
    // Saves screenshots to the build directory; it asserts only size limits and that the files
    // were written.
    void grabScreen();
};

namespace {

// Tables driven by addTables: each name becomes one QTest row whose tag is the table name.
const QStringList kTables = {QStringLiteral("gruppat"), QStringLiteral("razdel"), QStringLiteral("sklad"),
                             QStringLiteral("post"),    QStringLiteral("sobstv"), QStringLiteral("oplata"),
                             QStringLiteral("doljnost")};

// Adds to AppFixture a registered "kagent" screen that records the picks it receives, plus helpers
// that seed rows and open the screen.
struct Fixture : AppFixture
{
    // The registered lambda captures this, so a Fixture must outlive any screen that can still
    // reach "kagent".
    Fixture()
    {
        // Counterparties are edited by their own card; here it renames the row it is given.
        screens.add(QStringLiteral("kagent"), [this](Pick &pick) {
            // QList stores a copy of each pick, so renameRow can later check which screen and id
            // were asked for.
            cardPicks.append(pick);
            // Sets both name and its upper-case name2, and only for the id the pick carries, so
            // just the edited row changes.
            t.db().exec(QStringLiteral("update post set name='Из карточки', name2='ИЗ КАРТОЧКИ' where id=") +
                        sqlId(pick.currentId));
        });
    }

    // Seeds one row with a chosen id. Every table except gruppat goes through addNamed; gruppat
    // needs its own insert for idrazdel and usl. usl defaults to 0, so a seeded group is a goods
    // group unless 1 is passed.
    void insertRow(const QString &table, Id id, const QString &name, int usl = 0)
    {
        if (table != QLatin1String("gruppat")) {
            addNamed(table, id, name);
            return;
        }
        // name2 gets upperSearch(name), the upper-case form addRow expects the screen itself to
        // store. idrazdel is always 0, so a group seeded here has no section.
        t.db().exec(QStringLiteral("insert into gruppat (id,name,name2,idrazdel,usl) values (") + sqlId(id) +
                    QLatin1Char(',') + sqlText(name) + QLatin1Char(',') + sqlText(upperSearch(name)) +
                    QStringLiteral(",0,") + QString::number(usl) + QLatin1Char(')'));
    }

    // Opens the screen on a table the way a caller does, leaving it ready for actions.
    void open(ReferenceBook &screen, const QString &table, int mode = ReferenceBook::Maintain, int kind = 0,
              Id id = 0)
    {
        // The pick always names the "gruppa" screen. Mode defaults to Maintain and kind and id to
        // 0; tests pass an id to position the screen on a seeded row.
        Pick pick;
        pick.screen = QStringLiteral("gruppa");
        pick.table = table;
        pick.mode = mode;
        pick.kind = kind;
        pick.currentId = id;
        // With a runner that does nothing, run() does not wait for the user, and the test drives
        // the opened screen directly once run() returns.
        screen.setDialogRunner([](ReferenceBook &) {});
        screen.run(pick);
    }

    // Returns what column() reads from the grid's current model, so the result follows the applied
    // filter and any blank row as displayed.
    static QStringList listed(const ReferenceBook &screen) { return column(screen.grid()->model()); }

    // Every pick the "kagent" screen received, in order; an empty list means the card never
    // opened.
    QList<Pick> cardPicks;
};

// The name dialog's "Ok !" with a name typed in.
void saveName(ReferenceNameDialog &dialog, const QString &name)
{
    dialog.nameEdit()->setText(name);
    // A refused name fails the QCOMPARE below; since QCOMPARE only returns from this helper, the
    // runner carries on but the test is already marked failed.
    dialog.okClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Shared body of the plain *_data slots: one "table" column with one row per entry of kTables.
void addTables()
{
    QTest::addColumn<QString>("table");
    for (const QString &table : kTables)
        QTest::newRow(qPrintable(table)) << table;
}

// Used where an edit must go elsewhere (post rows open the card) or must be skipped (row 0), so
// any opening of the name dialog fails the test.
void failIfNameDialogRuns(ReferenceBook &screen)
{
    screen.setNameDialogRunner([](ReferenceNameDialog &) { QFAIL("the name dialog must not open"); });
}

} // namespace

void TstReferenceBook::addRow_data()
{
    addTables();
}

void TstReferenceBook::addRow()
{
    QFETCH(QString, table);
    Fixture f;
    ReferenceBook screen(f.ctx);
    // The spy is attached before open, so an emission during opening would be counted too.
    QSignalSpy added(&screen, &ReferenceBook::warehouseAdded);
    f.open(screen, table);
    const int before = screen.rowCount();
    // The runner first checks that a new record starts with an empty name, then types one with
    // surrounding spaces.
    screen.setNameDialogRunner([](ReferenceNameDialog &dialog) {
        QCOMPARE(dialog.nameEdit()->text(), QString());
        saveName(dialog, QStringLiteral("  Новая Запись  "));
    });
    screen.addRecord();

    // The count grows by exactly one and the new row becomes current, so currentId yields the new
    // id.
    QCOMPARE(screen.rowCount(), before + 1);
    const Id id = screen.currentId();
    QVERIFY(id > 2000);
    const QSqlRecord row = f.committedRow(table, id);
    // Spaces are trimmed in every table, only razdel stores name upper-cased, and name2 always
    // holds the upper-case form. "  Новая Запись  " is therefore stored as "Новая Запись", except
    // in razdel.
    const QString expected =
        table == QLatin1String("razdel") ? QStringLiteral("НОВАЯ ЗАПИСЬ") : QStringLiteral("Новая Запись");
    QCOMPARE(row.value(QStringLiteral("name")).toString(), expected);
    QCOMPARE(row.value(QStringLiteral("name2")).toString(), QStringLiteral("НОВАЯ ЗАПИСЬ"));
    // warehouseAdded fires once, and only when the table is sklad.
    QCOMPARE(added.count(), table == QLatin1String("sklad") ? 1 : 0);
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstReferenceBook::renameRow_data()
{
    addTables();
}

void TstReferenceBook::renameRow()
{
    QFETCH(QString, table);
    Fixture f;
    f.insertRow(table, 3000, QStringLiteral("Старое имя"));
    f.insertRow(table, 3001, QStringLiteral("Другое"));
    ReferenceBook screen(f.ctx);
    f.open(screen, table, ReferenceBook::Maintain, 0, 3000);
    QCOMPARE(screen.currentId(), 3000.0);
    // Editing a post row opens the "kagent" card through the screen registry instead of the name
    // dialog, so the name dialog must not run.
    const bool isPost = table == QLatin1String("post");
    if (isPost) {
        failIfNameDialogRuns(screen);
    } else {
        screen.setNameDialogRunner([](ReferenceNameDialog &dialog) {
            QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Старое имя"));
            saveName(dialog, QStringLiteral("Ящик 7"));
        });
    }
    screen.editRecord();

    QCOMPARE(screen.currentId(), 3000.0);
    const QSqlRecord row = f.committedRow(table, 3000);
    if (isPost) {
        QCOMPARE(f.cardPicks.size(), 1);
        QCOMPARE(f.cardPicks.first().screen, QStringLiteral("kagent"));
        QCOMPARE(f.cardPicks.first().currentId, 3000.0);
        QCOMPARE(row.value(QStringLiteral("name")).toString(), QStringLiteral("Из карточки"));
    } else {
        QVERIFY(f.cardPicks.isEmpty());
        // The case-insensitive compare allows for razdel's upper-casing, while the exact name2
        // check pins down the upper-case copy.
        QCOMPARE(row.value(QStringLiteral("name"))
                     .toString()
                     .compare(QStringLiteral("Ящик 7"), Qt::CaseInsensitive),
                 0);
        QCOMPARE(row.value(QStringLiteral("name2")).toString(), QStringLiteral("ЯЩИК 7"));
    }
    QCOMPARE(f.committedRow(table, 3001).value(QStringLiteral("name")).toString(), QStringLiteral("Другое"));
}

// Three spellings of one word, including padding, across seven tables give 21 rows, tagged like
// "sklad mixed".
void TstReferenceBook::filterInAnyCase_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("filter");
    const QStringList filters = {QStringLiteral("склад"), QStringLiteral("СКЛАД"), QStringLiteral(" сКлАд ")};
    const QStringList cases = {QStringLiteral("lower"), QStringLiteral("upper"), QStringLiteral("mixed")};
    for (const QString &table : kTables) {
        for (int i = 0; i < filters.size(); ++i)
            QTest::newRow(qPrintable(table + QLatin1Char(' ') + cases[i])) << table << filters[i];
    }
}

void TstReferenceBook::filterInAnyCase()
{
    QFETCH(QString, table);
    QFETCH(QString, filter);
    Fixture f;
    f.insertRow(table, 3000, QStringLiteral("Основной склад"));
    f.insertRow(table, 3001, QStringLiteral("СКЛАД №2"));
    f.insertRow(table, 3002, QStringLiteral("Магазин"));
    ReferenceBook screen(f.ctx);
    f.open(screen, table);
    // At least three, because a table may already hold more rows, such as gruppat's blank row 0.
    QVERIFY(f.listed(screen).size() >= 3);

    // Setting the text applies the filter without a key press. The match ignores case and the
    // padding of " сКлАд ", and keeps the listing order.
    screen.filterEdit()->setText(filter);
    QCOMPARE(f.listed(screen), (QStringList{QStringLiteral("Основной склад"), QStringLiteral("СКЛАД №2")}));
    screen.filterEdit()->setText(QStringLiteral("маг"));
    QCOMPARE(f.listed(screen), QStringList{QStringLiteral("Магазин")});
    screen.filterEdit()->clear();
    QVERIFY(f.listed(screen).contains(QStringLiteral("Магазин")));
    // After clearing, the listing shows every row, so its size equals rowCount.
    QCOMPARE(f.listed(screen).size(), screen.rowCount());
}

// Each row gives a table, a table that refers to it, and an insert whose %1 takes the referenced
// id. doljnost has empty strings, so no reference is made and the refusal step is skipped.
void TstReferenceBook::deleteRefusedWhileInUse_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("referrer");
    QTest::addColumn<QString>("reference");
    QTest::newRow("gruppat") << "gruppat"
                             << "tovar"
                             << "insert into tovar (id,name,name2,usl,idgruppa) values (4000,'Т','Т',0,%1)";
    QTest::newRow("razdel") << "razdel"
                            << "gruppat"
                            << "insert into gruppat (id,name,name2,usl,idrazdel) values (4000,'Г','Г',0,%1)";
    QTest::newRow("sklad") << "sklad"
                           << "obrt2"
                           << "insert into obrt2 (id,idsklad) values (4000,%1)";
    QTest::newRow("post") << "post"
                          << "oper"
                          << "insert into oper (id,idpost) values (4000,%1)";
    QTest::newRow("sobstv") << "sobstv"
                            << "obrt"
                            << "insert into obrt (id,idsobstv) values (4000,%1)";
    QTest::newRow("oplata") << "oplata"
                            << "oper"
                            << "insert into oper (id,oplata) values (4000,%1)";
    QTest::newRow("doljnost has no check") << "doljnost"
                                           << ""
                                           << "";
}

void TstReferenceBook::deleteRefusedWhileInUse()
{
    QFETCH(QString, table);
    QFETCH(QString, referrer);
    QFETCH(QString, reference);
    Fixture f;
    f.insertRow(table, 3000, QStringLiteral("Занятая"));
    // arg(3000) fills %1, so row 4000 of the referrer points at the row about to be deleted.
    if (!reference.isEmpty())
        f.t.db().exec(reference.arg(3000));
    // Committing the seed lets committedRow see row 3000 before any delete; later checks then show
    // whether a delete was itself committed.
    f.t.db().commit();
    ReferenceBook screen(f.ctx);
    f.open(screen, table, ReferenceBook::Maintain, 0, 3000);

    if (!reference.isEmpty()) {
        // While a reference exists, the screen warns without asking first and deletes nothing:
        // exactly one warning is recorded.
        screen.deleteRecord();
        QCOMPARE(f.desktop.messages().size(), 1);
        QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Удаление невозможно, есть ссылки на данную запись"));
        QVERIFY(!f.committedRow(table, 3000).isEmpty());
        // Removing the referrer lifts the block; clearing the desktop leaves only the confirmation
        // question for the checks below.
        f.t.db().exec(QStringLiteral("delete from %1 where id=4000").arg(referrer));
        f.desktop.clear();
    }

    // A scripted No to "Удалить запись" keeps the row, and the question is asked with No as its
    // default.
    f.desktop.answer(false);
    screen.deleteRecord();
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Удалить запись"));
    QVERIFY(f.desktop.messages().last().defaultNo);
    QVERIFY(!f.committedRow(table, 3000).isEmpty());

    // After a Yes, the row is gone from committed data and can no longer be selected on the
    // screen.
    f.desktop.answer(true);
    screen.deleteRecord();
    QVERIFY(f.committedRow(table, 3000).isEmpty());
    QVERIFY(!screen.selectId(3000));
}

void TstReferenceBook::zeroRowIsNeverTouched_data()
{
    addTables();
}

void TstReferenceBook::zeroRowIsNeverTouched()
{
    QFETCH(QString, table);
    Fixture f;
    // doljnost gets its row 0 here; the other tables already have one, since selectId(0) must
    // succeed for all seven.
    if (table == QLatin1String("doljnost"))
        f.insertRow(table, 0, QString());
    f.insertRow(table, 3000, QStringLiteral("Запись"));
    f.t.db().commit();
    ReferenceBook screen(f.ctx);
    f.open(screen, table);
    // With the blank row 0 current, editing opens neither the dialog nor the card, and deleting
    // asks no question and removes nothing.
    QVERIFY(screen.selectId(0));
    failIfNameDialogRuns(screen);
    screen.editRecord();
    screen.deleteRecord(); // an unexpected question would fail here
    QVERIFY(f.desktop.messages().isEmpty());
    QVERIFY(f.cardPicks.isEmpty());
    QVERIFY(!f.committedRow(table, 0).isEmpty());
    QVERIFY(screen.selectId(0));
}

void TstReferenceBook::serviceGroupListedOnlyWithServices()
{
    Fixture f;
    f.insertRow(QStringLiteral("gruppat"), 3000, QStringLiteral("Товарная группа"), 0);
    ReferenceBook screen(f.ctx);
    Pick services;
    services.table = QStringLiteral("gruppat");
    services.mode = ReferenceBook::Maintain;
    // kind 1 lists only the blank row 0 and service groups, so the seeded goods group with usl 0
    // stays hidden.
    services.kind = 1;
    Id id = 0;
    screen.setNameDialogRunner(
        [](ReferenceNameDialog &dialog) { saveName(dialog, QStringLiteral("Ремонт")); });
    // This runner works inside run(): it adds a group, keeps its id and closes with okClicked.
    screen.setDialogRunner([&](ReferenceBook &s) {
        QCOMPARE(f.listed(s), (QStringList{QString()}));
        s.addRecord();
        id = s.currentId();
        QCOMPARE(f.listed(s), (QStringList{QString(), QStringLiteral("Ремонт")}));
        s.okClicked();
    });
    screen.run(services);
    // Ok in Maintain mode only closes, so nothing is chosen; the new group is stored with usl 1
    // because kind was 1.
    QVERIFY(!services.chosen);
    QCOMPARE(f.committedRow(QStringLiteral("gruppat"), id).value(QStringLiteral("usl")).toInt(), 1);

    // The kind is reset on closing: the next opening without a kind lists goods groups.
    Pick goods;
    goods.table = QStringLiteral("gruppat");
    screen.setDialogRunner([&](ReferenceBook &s) {
        QCOMPARE(f.listed(s), (QStringList{QString(), QStringLiteral("Товарная группа")}));
        // The service group added above is absent from the goods listing, so selecting it fails.
        QVERIFY(!s.selectId(id));
    });
    screen.run(goods);
    // Read straight from the table, ordered by name: row 0 comes first and the new service group
    // second.
    const DbRows panel =
        f.t.db().query(QStringLiteral("select name, id, usl from gruppat where id=0 or usl=1 order by name"));
    QCOMPARE(panel.size(), 2);
    QCOMPARE(toId(panel.at(1).value(QStringLiteral("id"))), id);
}

void TstReferenceBook::sectionNameStoredUpperCase()
{
    Fixture f;
    f.insertRow(QStringLiteral("razdel"), 3000, QStringLiteral("ХИМИЯ"));
    ReferenceBook screen(f.ctx);
    f.open(screen, QStringLiteral("razdel"), ReferenceBook::Maintain, 0, 3000);
    // razdel's title, label and hidden section box differ from gruppat's; compare
    // groupSectionIsChosenByName.
    QCOMPARE(screen.windowTitle(), QStringLiteral("Раздел"));
    screen.setNameDialogRunner([](ReferenceNameDialog &dialog) {
        QCOMPARE(dialog.nameLabel()->text(), QStringLiteral("Наименование раздела"));
        QVERIFY(dialog.sectionBox()->isHidden());
        // Lower-case input, ё included, ends up upper-cased in both name and name2.
        saveName(dialog, QStringLiteral("бытовая химия ёлки"));
    });
    screen.editRecord();
    const QSqlRecord row = f.committedRow(QStringLiteral("razdel"), 3000);
    QCOMPARE(row.value(QStringLiteral("name")).toString(), QStringLiteral("БЫТОВАЯ ХИМИЯ ЁЛКИ"));
    QCOMPARE(row.value(QStringLiteral("name2")).toString(), QStringLiteral("БЫТОВАЯ ХИМИЯ ЁЛКИ"));
}

void TstReferenceBook::apostropheRoundTrips_data()
{
    addTables();
}

void TstReferenceBook::apostropheRoundTrips()
{
    QFETCH(QString, table);
    // razdel stores names upper-cased, so its expected name is already in upper case and
    // round-trips unchanged.
    const QString name = table == QLatin1String("razdel") ? QStringLiteral("О'КЕЙ 'ДЛЯ ДОМА'")
                                                          : QStringLiteral("О'кей 'для дома'");
    Fixture f;
    ReferenceBook screen(f.ctx);
    f.open(screen, table);
    screen.setNameDialogRunner([&name](ReferenceNameDialog &dialog) { saveName(dialog, name); });
    screen.addRecord();
    const Id id = screen.currentId();
    // The quotes must survive storage and come back through currentName.
    QCOMPARE(f.committedRow(table, id).value(QStringLiteral("name")).toString(), name);
    QCOMPARE(screen.currentName(), name);

    // A filter containing quotes must match the name and must not raise any message.
    screen.filterEdit()->setText(QStringLiteral("'кей 'для"));
    QCOMPARE(f.listed(screen), QStringList{name});
    QVERIFY(f.desktop.messages().isEmpty());

    // post edits go to the card, so the dialog check below applies only to the other tables.
    if (table == QLatin1String("post"))
        return;
    // When editing, the dialog must show the stored name with its quotes intact.
    screen.setNameDialogRunner(
        [&name](ReferenceNameDialog &dialog) { QCOMPARE(dialog.nameEdit()->text(), name); });
    screen.editRecord();
}

void TstReferenceBook::groupSectionIsChosenByName()
{
    Fixture f;
    f.insertRow(QStringLiteral("razdel"), 3100, QStringLiteral("ПРОДУКТЫ"));
    f.insertRow(QStringLiteral("razdel"), 3101, QStringLiteral("ХИМИЯ"));
    // Group 3000 is inserted directly so that it can belong to section 3101.
    f.t.db().exec(QStringLiteral(
        "insert into gruppat (id,name,name2,idrazdel,usl) values (3000,'Мыло','МЫЛО',3101,0)"));
    ReferenceBook screen(f.ctx);
    f.open(screen, QStringLiteral("gruppat"), ReferenceBook::Maintain, 0, 3000);
    // gruppat's grid has a second column showing each group's section name.
    QCOMPARE(screen.grid()->model()->columnCount(), 2);
    QCOMPARE(screen.grid()->model()->index(screen.grid()->currentIndex().row(), 1).data().toString(),
             QStringLiteral("ХИМИЯ"));
    screen.setNameDialogRunner([](ReferenceNameDialog &dialog) {
        QCOMPARE(dialog.nameLabel()->text(), QStringLiteral("Наименование группы"));
        QCOMPARE(dialog.sectionBox()->currentText(), QStringLiteral("ХИМИЯ"));
        QCOMPARE(dialog.sectionBox()->count(), 3);
        // Choosing by text stores the matching section's id, 3100, in idrazdel, and the grid's
        // second column follows.
        dialog.sectionBox()->setCurrentText(QStringLiteral("ПРОДУКТЫ"));
        dialog.okClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    screen.editRecord();
    QCOMPARE(toId(f.committedRow(QStringLiteral("gruppat"), 3000).value(QStringLiteral("idrazdel"))),
             Id(3100));
    QCOMPARE(screen.grid()->model()->index(screen.grid()->currentIndex().row(), 1).data().toString(),
             QStringLiteral("ПРОДУКТЫ"));

    // A section removed behind the dialog's back leaves the group without one.
    screen.setNameDialogRunner([&f](ReferenceNameDialog &dialog) {
        // Renaming section 3100 while the dialog is open leaves the box on a text that matches no
        // razdel row, so idrazdel becomes 0.
        f.t.db().exec(QStringLiteral("update razdel set name='ОВОЩИ' where id=3100"));
        dialog.okClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    screen.editRecord();
    QCOMPARE(toId(f.committedRow(QStringLiteral("gruppat"), 3000).value(QStringLiteral("idrazdel"))), Id(0));
}

void TstReferenceBook::selectModeAnswersThePick()
{
    Fixture f;
    f.insertRow(QStringLiteral("oplata"), 3000, QStringLiteral("Бартер  "));
    ReferenceBook screen(f.ctx);
    Pick pick;
    pick.table = QStringLiteral("oplata");
    // Without a mode the screen answers a pick. nameToFind positions the screen on the row with
    // that name before the runner starts; the test expects id 1947.
    pick.nameToFind = QStringLiteral("Безналичный расчет");
    screen.setDialogRunner([](ReferenceBook &s) {
        QCOMPARE(s.windowTitle(), QStringLiteral("Виды оплаты"));
        QCOMPARE(s.currentId(), 1947.0);
        s.selectId(3000);
        // okClicked in this mode fills chosen, id and name in the Pick passed to run().
        s.okClicked();
    });
    screen.run(pick);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, 3000.0);
    QCOMPARE(pick.name, QStringLiteral("Бартер"));

    Pick positioned;
    positioned.table = QStringLiteral("oplata");
    // Without a name, currentId positions the screen; cancelling leaves chosen false.
    positioned.currentId = 1946;
    screen.setDialogRunner([](ReferenceBook &s) {
        QCOMPARE(s.currentId(), 1946.0);
        s.cancelClicked();
    });
    screen.run(positioned);
    QVERIFY(!positioned.chosen);

    // In maintenance mode "Ok !" only closes.
    Pick maintain;
    maintain.table = QStringLiteral("oplata");
    maintain.mode = ReferenceBook::Maintain;
    screen.setDialogRunner([](ReferenceBook &s) { s.okClicked(); });
    screen.run(maintain);
    QVERIFY(!maintain.chosen);
}

// Two refusals with their exact warning texts: a character the database cannot store, named in the
// message, and a name made only of spaces.
void TstReferenceBook::nameIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letter the database lacks")
        << "Склад ☺"
        << "Текст содержит символы, которые нельзя сохранить в базе данных: ☺";
    QTest::newRow("blank") << "   "
                           << "Не указано наименование";
}

void TstReferenceBook::nameIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    f.insertRow(QStringLiteral("sklad"), 3000, QStringLiteral("Склад"));
    ReferenceBook screen(f.ctx);
    f.open(screen, QStringLiteral("sklad"), ReferenceBook::Maintain, 0, 3000);
    screen.setNameDialogRunner([&typed](ReferenceNameDialog &dialog) {
        dialog.nameEdit()->setText(typed);
        dialog.okClicked();
        // A refused name keeps the dialog from being accepted.
        QVERIFY(dialog.result() != QDialog::Accepted);
    });
    screen.editRecord();
    // Exactly one message, a warning with that text, and the stored name is unchanged.
    QCOMPARE(f.desktop.texts(), QStringList{message});
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
    QCOMPARE(f.committedRow(QStringLiteral("sklad"), 3000).value(QStringLiteral("name")).toString(),
             QStringLiteral("Склад"));
}

void TstReferenceBook::addGivenUpLeavesNothing_data()
{
    addTables();
}

void TstReferenceBook::addGivenUpLeavesNothing()
{
    QFETCH(QString, table);
    Fixture f;
    f.insertRow(table, 3000, QStringLiteral("Запись"));
    f.t.db().commit();
    ReferenceBook screen(f.ctx);
    QSignalSpy added(&screen, &ReferenceBook::warehouseAdded);
    f.open(screen, table, ReferenceBook::Maintain, 0, 3000);
    // Counting straight from the database would reveal a row inserted and left behind.
    const QString count = QStringLiteral("select count(*) from ") + table;
    const int before = f.t.db().scalar(count).toInt();
    const QStringList listed = Fixture::listed(screen);
    screen.setNameDialogRunner([](ReferenceNameDialog &dialog) {
        dialog.nameEdit()->setText(QStringLiteral("Передумал"));
        dialog.reject();
    });
    screen.addRecord();
    QCOMPARE(f.t.db().scalar(count).toInt(), before);
    // hasPendingWork must be false, so the abandoned add leaves nothing pending on the connection.
    QVERIFY(!f.t.db().hasPendingWork());
    QCOMPARE(Fixture::listed(screen), listed);
    // The current row returns to 3000, the row that was current before the add.
    QCOMPARE(screen.currentId(), 3000.0);
    QCOMPARE(added.count(), 0);
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstReferenceBook::eachOpeningStartsUnfiltered()
{
    Fixture f;
    f.insertRow(QStringLiteral("sklad"), 3000, QStringLiteral("Основной склад"));
    f.insertRow(QStringLiteral("gruppat"), 3001, QStringLiteral("Напитки"));
    ReferenceBook screen(f.ctx);
    f.open(screen, QStringLiteral("sklad"));
    screen.filterEdit()->setText(QStringLiteral("основ"));
    QCOMPARE(Fixture::listed(screen), QStringList{QStringLiteral("Основной склад")});
    // Reopening the same screen object on another table must clear the filter text; the gruppat
    // listing starts with its blank row 0.
    f.open(screen, QStringLiteral("gruppat"));
    QCOMPARE(screen.filterEdit()->text(), QString());
    QCOMPARE(Fixture::listed(screen), (QStringList{QString(), QStringLiteral("Напитки")}));
}

void TstReferenceBook::enterInFilterAppliesIt()
{
    Fixture f;
    f.insertRow(QStringLiteral("sklad"), 3000, QStringLiteral("Основной склад"));
    f.insertRow(QStringLiteral("sklad"), 3001, QStringLiteral("Магазин"));
    ReferenceBook screen(f.ctx);
    Pick pick;
    pick.table = QStringLiteral("sklad");
    screen.setDialogRunner([](ReferenceBook &s) {
        // The screen must be shown for focus to be checked, and focus starts in the filter field.
        s.show();
        QCOMPARE(s.focusWidget(), s.filterEdit());
        s.filterEdit()->setText(QStringLiteral("маг"));
        // Return in the filter applies it and keeps the screen open instead of taking a row.
        QTest::keyClick(s.filterEdit(), Qt::Key_Return);
        QVERIFY(s.isVisible());
        QCOMPARE(Fixture::listed(s), QStringList{QStringLiteral("Магазин")});
        // The list has the focus now: the next Enter takes the row.
        QCOMPARE(s.focusWidget(), s.grid());
        QTest::keyClick(s.grid(), Qt::Key_Return);
        // Return on the grid takes the current row and hides the screen, so run() returns with the
        // pick filled.
        QVERIFY(!s.isVisible());
    });
    screen.run(pick);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, 3001.0);
}

void TstReferenceBook::wildcardsMatchLiterally_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    for (const QString &table : {QStringLiteral("gruppat"), QStringLiteral("sklad")}) {
        QTest::newRow(qPrintable(table + QStringLiteral(" percent")))
            << table << "%" << QStringList{QStringLiteral("Скидка 5%")};
        QTest::newRow(qPrintable(table + QStringLiteral(" underscore")))
            << table << "_" << QStringList{QStringLiteral("Склад_2")};
        QTest::newRow(qPrintable(table + QStringLiteral(" backslash")))
            << table << "\\" << QStringList{QStringLiteral("А\\Б")};
    }
}

void TstReferenceBook::wildcardsMatchLiterally()
{
    QFETCH(QString, table);
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    Fixture f;
    f.insertRow(table, 3000, QStringLiteral("Скидка 5%"));
    f.insertRow(table, 3001, QStringLiteral("Склад_2"));
    f.insertRow(table, 3002, QStringLiteral("А\\Б"));
    // "Склад 3" must stay hidden for every filter, so a filter matching any character would fail
    // the exact comparison.
    f.insertRow(table, 3003, QStringLiteral("Склад 3"));
    ReferenceBook screen(f.ctx);
    f.open(screen, table);
    screen.filterEdit()->setText(filter);
    QCOMPARE(Fixture::listed(screen), listed);
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstReferenceBook::nameDialogFocusesNameAgain()
{
    Fixture f;
    f.insertRow(QStringLiteral("gruppat"), 3000, QStringLiteral("Мыло"));
    ReferenceBook screen(f.ctx);
    f.open(screen, QStringLiteral("gruppat"), ReferenceBook::Maintain, 0, 3000);
    screen.setNameDialogRunner([](ReferenceNameDialog &dialog) {
        dialog.show();
        // Focus is left on the section box before rejecting; the second edit must still open with
        // focus on the name field.
        dialog.sectionBox()->setFocus();
        QCOMPARE(dialog.focusWidget(), dialog.sectionBox());
        dialog.reject();
    });
    screen.editRecord();
    screen.setNameDialogRunner([](ReferenceNameDialog &dialog) {
        dialog.show();
        QCOMPARE(dialog.focusWidget(), dialog.nameEdit());
        dialog.reject();
    });
    screen.editRecord();
}

void TstReferenceBook::grabScreen()
{
    Fixture f;
    // addSection returns the new section's id, which each group added below receives.
    const Id section = f.addSection(QStringLiteral("ПРОДУКТЫ"));
    f.addNamed(QStringLiteral("sklad"), 3000, QStringLiteral("Основной склад"));
    for (const QString &name :
         {QStringLiteral("Напитки"), QStringLiteral("Бакалея"), QStringLiteral("Молочные")})
        f.addGroup(name, 0, section);
    ReferenceBook screen(f.ctx);
    Pick pick;
    pick.table = QStringLiteral("gruppat");
    screen.setDialogRunner([](ReferenceBook &s) {
        s.show();
        // The shown screen must fit within 1280×1024.
        QVERIFY(s.width() <= 1280 && s.height() <= 1024);
        // QT_TESTCASE_BUILDDIR is the test's build directory, where gruppa.png is written.
        QVERIFY(s.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/gruppa.png")));
        s.hide();
    });
    screen.run(pick);
    for (const QString &table : {QStringLiteral("gruppat"), QStringLiteral("sklad")}) {
        // Each table's name dialog is saved to its own vvod_tt_rr_<table>.png file and must be
        // under 200 pixels high.
        screen.setNameDialogRunner([&table](ReferenceNameDialog &dialog) {
            dialog.show();
            QVERIFY(dialog.height() < 200);
            QVERIFY(dialog.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/vvod_tt_rr_") +
                                       table + QStringLiteral(".png")));
            dialog.reject();
        });
        f.open(screen, table);
        // Row 1 is made current so that the edit opens the name dialog to be captured.
        screen.setCurrentRow(1);
        screen.editRecord();
    }
}

// QTEST_MAIN creates the application and runs every private slot; the .moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TstReferenceBook)
#include "tst_reference_book.moc"
