/*
 * Drives the counterparty list and card against a test database, replacing their modal loops with
 * scripted runners so each test acts while a dialog is "open" and then checks the post table and
 * the recorded messages. The list is run through open(), which builds a Pick for the vyb_kagent
 * screen and returns it once run() has filled in chosen, id and name. Editing or adding from the
 * list reaches the card through the kagent screen that the fixture registers, and that screen
 * counts each opening. Answers to questions are queued with desktop.answer before the call that
 * asks them, so the order of calls inside each test matters.
 */
#include "fixture.h"
#include "goods/counterparty_card.h"
#include "goods/counterparty_list.h"
#include "warehouse/documents/document_parts.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

// The counterparty list and card over table post.
class TstCounterpartyCard : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot supplies rows for the test slot of the same name, and QTest runs that slot
    // once per row, fetching the columns with QFETCH.
    void zeroRowNeverListed_data();
    void zeroRowNeverListed();
    void filterInAnyCase_data();
    void filterInAnyCase();
    void actualAddressSavedForDocuments_data();
    void actualAddressSavedForDocuments();
    void nameRoundTrips_data();
    void nameRoundTrips();
    void cancelAnsweredNoKeepsCardOpen();
    void cancelAnsweredYesWritesNothing();
    void valuesRefused_data();
    void valuesRefused();
    void fieldsKeepEditLimits_data();
    void fieldsKeepEditLimits();
    void deleteRefusedWhileInUse_data();
    void deleteRefusedWhileInUse();
    void selectModeAnswersThePick_data();
    void selectModeAnswersThePick();
    void addGivenUpLeavesNothing();
    void maintenanceDoubleClickEdits();
    void enterInFilterAppliesIt();
    void cardFocusesNameAgain();
    void grabCard();
};

namespace {

// Extends the application fixture with one card and one list as members, so a test can replace
// their runners between calls and inspect their state after each run.
struct Fixture : AppFixture
{
    Fixture()
    {
        // Editing from the list reaches the card only through this handler, so cardOpenings shows
        // whether a list action actually opened the card; the Pick from the list is passed on to
        // card.run unchanged.
        screens.add(QStringLiteral("kagent"), [this](Pick &pick) {
            ++cardOpenings;
            card.run(pick);
        });
        // Empty runners make run() return at once instead of blocking; tests that must act inside
        // a dialog install their own runner before the call that opens it.
        card.setDialogRunner([](CounterpartyCard &) {});
        list.setDialogRunner([](CounterpartyList &) {});
    }

    // With the default empty runner the list only loads and positions itself on id, which lets
    // tests filter, delete or add on it directly afterwards.
    Pick open(int mode, Id id = 0)
    {
        Pick pick;
        pick.screen = QStringLiteral("vyb_kagent");
        pick.mode = mode;
        pick.currentId = id;
        list.run(pick);
        return pick;
    }

    // Reads what the grid model shows, so filtering and deletion are checked by the visible rows
    // rather than by a query.
    QStringList listedNames() const { return column(list.grid()->model()); }
    // An empty record means no committed row with that id, which deleteRefusedWhileInUse relies on
    // to tell a deleted row from a kept one.
    QSqlRecord committedPost(Id id) const { return committedRow(QStringLiteral("post"), id); }

    CounterpartyCard card{ctx};
    CounterpartyList list{ctx};
    // Never reset within a test, so each check compares it with the total number of card openings
    // made so far.
    int cardOpenings = 0;
};

} // namespace

// The named zero row contains the text matched by the filter, so the last row shows that the id-0
// row is left out even when it would match; the blank-only filter must behave like no filter at
// all.
void TstCounterpartyCard::zeroRowNeverListed_data()
{
    QTest::addColumn<QString>("zeroName");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("empty filter") << QString() << QString()
                                  << QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")};
    QTest::newRow("blank filter") << QString() << QStringLiteral("   ")
                                  << QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")};
    QTest::newRow("zero row named, empty filter")
        << QStringLiteral("Альфа без номера") << QString()
        << QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")};
    QTest::newRow("zero row matching the filter")
        << QStringLiteral("Альфа без номера") << QStringLiteral("альфа")
        << QStringList{QStringLiteral("Альфа")};
}

void TstCounterpartyCard::zeroRowNeverListed()
{
    QFETCH(QString, zeroName);
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    Fixture f;
    // The id-0 row already exists; naming it, with an upper-cased name2, makes it a candidate for
    // the filter so that only an explicit exclusion can keep it out.
    if (!zeroName.isEmpty())
        f.t.db().exec(QStringLiteral("update post set name=") + sqlText(zeroName) +
                      QStringLiteral(",name2=") + sqlText(upperSearch(zeroName)) +
                      QStringLiteral(" where id=0"));
    // Added in the reverse of the expected listing order, so the comparison does not depend on
    // insertion order.
    f.addPost(5001, QStringLiteral("Бета"));
    f.addPost(5000, QStringLiteral("Альфа"));
    // The main menu opens the list in maintenance mode positioned on id 0.
    f.open(CounterpartyList::Maintain, 0);
    // Setting the text alone must refilter the grid; no Enter is pressed here.
    f.list.filterEdit()->setText(filter);
    QCOMPARE(f.listedNames(), listed);
    // Although asked to start on id 0, the list must land on a real row, because the zero row is
    // never shown.
    QVERIFY(f.list.currentId() != 0);
}

// Every row must match regardless of letter case and surrounding blanks. "%" and "_" are LIKE
// wildcards in SQL, so if they were not matched literally, each would list all six rows instead of
// one; the apostrophe would end an unescaped SQL literal. The ☺ row must give an empty list and no
// message at all.
void TstCounterpartyCard::filterInAnyCase_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    const QStringList both = {QStringLiteral("ООО Ромашка"), QStringLiteral("ромашка-2")};
    QTest::newRow("lower") << QStringLiteral("ромаш") << both;
    QTest::newRow("upper") << QStringLiteral("РОМАШ") << both;
    QTest::newRow("mixed with blanks") << QStringLiteral("  рОмАш ") << both;
    QTest::newRow("latin with apostrophe") << QStringLiteral("o'b") << QStringList{QStringLiteral("O'Brien")};
    QTest::newRow("yo") << QStringLiteral("ёлк") << QStringList{QStringLiteral("ЁЛКИ")};
    QTest::newRow("nothing found") << QStringLiteral("лютик") << QStringList{};
    QTest::newRow("letter the database lacks") << QStringLiteral("☺") << QStringList{};
    QTest::newRow("percent sign") << QStringLiteral("%") << QStringList{QStringLiteral("Скидка 5%")};
    QTest::newRow("underscore") << QStringLiteral("_") << QStringList{QStringLiteral("ИП_Петров")};
}

void TstCounterpartyCard::filterInAnyCase()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    Fixture f;
    f.addPost(5000, QStringLiteral("ООО Ромашка"));
    f.addPost(5001, QStringLiteral("ромашка-2"));
    f.addPost(5002, QStringLiteral("O'Brien"));
    f.addPost(5003, QStringLiteral("ЁЛКИ"));
    f.addPost(5004, QStringLiteral("Скидка 5%"));
    f.addPost(5005, QStringLiteral("ИП_Петров"));
    f.open(CounterpartyList::Select);
    // Six rows for six added counterparties confirms the id-0 row adds nothing to the count.
    QCOMPARE(f.list.rowCount(), 6);
    f.list.filterEdit()->setText(filter);
    QCOMPARE(f.listedNames(), listed);
    // No warning or error may appear for any filter, including a character the database cannot
    // hold.
    QVERIFY(f.desktop.messages().isEmpty());
    // Opening again clears the filter.
    f.open(CounterpartyList::Select);
    QCOMPARE(f.list.filterEdit()->text(), QString());
    QCOMPARE(f.list.rowCount(), 6);
}

// The expected value is the typed text trimmed at both ends with letter case kept; the emptied row
// checks that clearing the field stores an empty address.
void TstCounterpartyCard::actualAddressSavedForDocuments_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("adres2");
    QTest::newRow("cyrillic lower case")
        << QStringLiteral("г. тверь, ул. советская, 5") << QStringLiteral("г. тверь, ул. советская, 5");
    QTest::newRow("yo and latin") << QStringLiteral("пос. ёлкино, Green st.")
                                  << QStringLiteral("пос. ёлкино, Green st.");
    QTest::newRow("blanks trimmed") << QStringLiteral("  ул. мира  ") << QStringLiteral("ул. мира");
    QTest::newRow("emptied") << QString() << QString();
}

// The actual address typed is what the documents print for the counterparty
// and what the card shows when opened again.
void TstCounterpartyCard::actualAddressSavedForDocuments()
{
    QFETCH(QString, typed);
    QFETCH(QString, adres2);
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    // The stored starting address differs from every typed value, so the first runner can check
    // that the card loaded it and any later match proves a write happened.
    f.t.db().exec(QStringLiteral("update post set adres2='старый', adres3='СТАРЫЙ' where id=5000"));
    f.open(CounterpartyList::Maintain, 5000);
    f.card.setDialogRunner([typed](CounterpartyCard &card) {
        QCOMPARE(card.field(QStringLiteral("adres2"))->text(), QStringLiteral("старый"));
        card.field(QStringLiteral("adres2"))->setText(typed);
        card.okClicked();
        // The card must report Accepted after Ok, since a refused save would leave it open.
        QCOMPARE(card.result(), int(QDialog::Accepted));
    });
    // editRecord opens the card for the current row through the kagent screen, which is why
    // cardOpenings rises to 1.
    f.list.editRecord();
    QCOMPARE(f.cardOpenings, 1);
    const QSqlRecord row = f.committedPost(5000);
    QCOMPARE(row.value(QStringLiteral("name")).toString(), QStringLiteral("Альфа"));
    QCOMPARE(documents::counterparty(f.t.db(), 5000).adres2, adres2);
    // After the save the list stays positioned on the edited row.
    QCOMPARE(f.list.currentId(), 5000.0);
    QString shown;
    // The second opening answers Yes to the cancel question so nothing is written; it only records
    // what the card shows, which must be the trimmed stored value rather than the typed one.
    f.card.setDialogRunner([&f, &shown](CounterpartyCard &card) {
        shown = card.field(QStringLiteral("adres2"))->text();
        f.desktop.answer(true);
        card.cancelClicked();
    });
    f.list.editRecord();
    QCOMPARE(f.cardOpenings, 2);
    QCOMPARE(shown, adres2);
}

// Double quotes, single and doubled apostrophes must come back unchanged apart from trimming, e.g.
// "  ИП Д'Артаньян ''и К°''  " is stored without its outer blanks and with both doubled
// apostrophes intact.
void TstCounterpartyCard::nameRoundTrips_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("double quotes") << QStringLiteral("ООО \"Ромашка\"") << QStringLiteral("ООО \"Ромашка\"");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien") << QStringLiteral("O'Brien");
    QTest::newRow("apostrophes and blanks")
        << QStringLiteral("  ИП Д'Артаньян ''и К°''  ") << QStringLiteral("ИП Д'Артаньян ''и К°''");
}

void TstCounterpartyCard::nameRoundTrips()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    f.open(CounterpartyList::Maintain, 5000);
    // The same text goes into name and vlicefio, so one row checks quoting for two columns.
    f.card.setDialogRunner([typed](CounterpartyCard &card) {
        card.field(QStringLiteral("name"))->setText(typed);
        card.field(QStringLiteral("vlicefio"))->setText(typed);
        card.okClicked();
    });
    f.list.editRecord();
    // No message may appear: quotes and apostrophes are storable text, not refused input.
    QVERIFY(f.desktop.messages().isEmpty());
    const QSqlRecord row = f.committedPost(5000);
    QCOMPARE(row.value(QStringLiteral("name")).toString(), stored);
    // name2 must hold the upper-case copy exactly as upperWin1251 produces it for the stored,
    // already trimmed name.
    QCOMPARE(row.value(QStringLiteral("name2")).toString(), upperWin1251(stored));
    QCOMPARE(row.value(QStringLiteral("vlicefio")).toString(), stored);

    // The card shows it back as stored, and a pick answers it.
    f.card.setDialogRunner([stored](CounterpartyCard &card) {
        QCOMPARE(card.field(QStringLiteral("name"))->text(), stored);
        QCOMPARE(card.field(QStringLiteral("vlicefio"))->text(), stored);
        card.okClicked();
    });
    f.list.editRecord();
    QCOMPARE(f.cardOpenings, 2);
    // The list runner presses Ok at once, so the pick answers the row the list was positioned on.
    f.list.setDialogRunner([](CounterpartyList &list) { list.okClicked(); });
    const Pick pick = f.open(CounterpartyList::Select, 5000);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, 5000.0);
    // The pick carries the stored name, not the typed text with its blanks.
    QCOMPARE(pick.name, stored);
}

void TstCounterpartyCard::cancelAnsweredNoKeepsCardOpen()
{
    Fixture f;
    // The third argument sets inn, which the final query reads back after the card saves.
    f.addPost(5000, QStringLiteral("Альфа"), QStringLiteral("6901000000"));
    f.card.setDialogRunner([&f](CounterpartyCard &card) {
        // show() makes isVisible meaningful, so the checks below can tell whether a cancel closed
        // the card.
        card.show();
        card.field(QStringLiteral("inn"))->setText(QStringLiteral("6902111111"));
        // The No answer is queued before cancelClicked asks; answering No must keep the card open
        // with the typed inn intact.
        f.desktop.answer(false);
        card.cancelClicked();
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Выйти без сохранения ?"));
        QVERIFY(f.desktop.messages().last().defaultNo);
        QVERIFY(card.isVisible());
        QCOMPARE(card.field(QStringLiteral("inn"))->text(), QStringLiteral("6902111111"));
        // Escape asks the same question.
        f.desktop.answer(false);
        QTest::keyClick(&card, Qt::Key_Escape);
        // Two questions recorded in total, one from cancelClicked and one from Escape, both
        // answered No.
        QCOMPARE(f.desktop.texts().size(), 2);
        QVERIFY(card.isVisible());
        // Ok then saves and closes the card, so the pick comes back chosen and the new inn is
        // stored.
        card.okClicked();
        QVERIFY(!card.isVisible());
    });
    // Opening the kagent screen directly runs the card without the list; currentId selects the row
    // to edit.
    Pick pick;
    pick.screen = QStringLiteral("kagent");
    pick.currentId = 5000;
    f.screens.open(pick);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.name, QStringLiteral("Альфа"));
    QCOMPARE(f.t.db().scalar(QStringLiteral("select inn from post where id=5000")).toString(),
             QStringLiteral("6902111111"));
}

void TstCounterpartyCard::cancelAnsweredYesWritesNothing()
{
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"), QStringLiteral("6901000000"));
    // The caller's own work, not yet committed, is none of the card's business.
    f.t.db().exec(QStringLiteral("insert into oper (id,ttype,ttype2,idpost) values (7000,4,0,5000)"));
    f.card.setDialogRunner([&f](CounterpartyCard &card) {
        card.show();
        card.field(QStringLiteral("inn"))->setText(QStringLiteral("6902111111"));
        // Yes to the cancel question closes the card without saving the typed inn.
        f.desktop.answer(true);
        card.cancelClicked();
        QVERIFY(!card.isVisible());
    });
    Pick pick;
    pick.screen = QStringLiteral("kagent");
    pick.currentId = 5000;
    f.screens.open(pick);
    QVERIFY(!pick.chosen);
    QCOMPARE(f.t.db().scalar(QStringLiteral("select inn from post where id=5000")).toString(),
             QStringLiteral("6901000000"));
    // The pending oper row is still visible through the same connection, so cancelling must undo
    // only what the card itself wrote.
    QVERIFY(f.t.db().exists(QStringLiteral("select first 1 id from oper where id=7000")));
}

// Each row puts one bad value into one column and names the single warning expected; 11 digits is
// refused because an inn must have 10 or 12.
void TstCounterpartyCard::valuesRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString unfit = QStringLiteral("Текст содержит символы, которые нельзя сохранить в базе данных: ☺");
    const QString inn = QStringLiteral("ИНН должен состоять из 10 или 12 цифр");
    QTest::newRow("name the database cannot hold") << "name"
                                                   << "Зоя ☺" << unfit;
    QTest::newRow("actual address the database cannot hold") << "adres2"
                                                             << "Зоя ☺" << unfit;
    QTest::newRow("signatory the database cannot hold") << "vlicefio"
                                                        << "Зоя ☺" << unfit;
    QTest::newRow("blank name") << "name"
                                << "   "
                                << "Не указано наименование";
    QTest::newRow("ИНН with letters") << "inn"
                                      << "69010000АБ" << inn;
    QTest::newRow("ИНН of 11 digits") << "inn"
                                      << "69010000001" << inn;
}

void TstCounterpartyCard::valuesRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    // load() fills the card without running it, so okClicked can be called directly and result()
    // and focus checked afterwards.
    f.card.load(5000);
    // kpp is changed as well, so the final check shows nothing at all was written, not only the
    // refused column.
    f.card.field(QStringLiteral("kpp"))->setText(QStringLiteral("690101001"));
    f.card.field(column)->setText(typed);
    f.card.okClicked();
    // Exactly one warning, whose text is the row's expected message.
    QCOMPARE(f.desktop.texts(), QStringList{message});
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
    QVERIFY(f.card.result() != QDialog::Accepted);
    // Focus moves to the refused field so the user can correct it.
    QCOMPARE(f.card.focusWidget(), f.card.field(column));
    // Queried through t.db(), which also sees uncommitted work, so this shows the refused save
    // wrote nothing even pending.
    const QSqlRecord row = f.t.db().query(QStringLiteral("select * from post where id=5000")).value(0);
    QCOMPARE(row.value(QStringLiteral("kpp")).toString(), QString());
    QCOMPARE(row.value(QStringLiteral("name")).toString(), QStringLiteral("Альфа"));
}

// One row per post column with the editor's maximum length; the row is named after the column.
void TstCounterpartyCard::fieldsKeepEditLimits_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("limit");
    const QList<QPair<const char *, int>> limits = {
        {"name", 100}, {"inn", 20},     {"kpp", 20},      {"adres", 100},  {"adres2", 100},  {"phone", 50},
        {"ogrn", 25},  {"rukovod", 60}, {"doljnruk", 60}, {"glbuh", 60},   {"bank", 100},    {"bik", 30},
        {"ksc", 30},   {"rsc", 30},     {"vlice", 100},   {"vliced", 100}, {"vlicefio", 100}};
    for (const auto &[column, limit] : limits)
        QTest::newRow(column) << QString::fromLatin1(column) << limit;
}

void TstCounterpartyCard::fieldsKeepEditLimits()
{
    QFETCH(QString, column);
    QFETCH(int, limit);
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    f.card.load(5000);
    QLineEdit *edit = f.card.field(column);
    QVERIFY(edit);
    edit->clear();
    // Five characters more than the limit are inserted and the editor must cut them, e.g. 105
    // letters typed into name leave 100.
    edit->insert(QString(limit + 5, QChar(u'я')));
    QCOMPARE(edit->text().size(), limit);
    // An ИНН is ten or twelve digits, so its longest text is never stored.
    if (column == QLatin1String("inn"))
        return;
    // The longest text the card takes fits the column, upper-case copies included.
    QVERIFY(f.card.save());
    QCOMPARE(f.t.db()
                 .scalar(QStringLiteral("select ") + column + QStringLiteral(" from post where id=5000"))
                 .toString(),
             QString(limit, QChar(u'я')));
}

// An in-use row gets a warning and no question, so its answer column is unused; a free row is
// deleted only on Yes.
void TstCounterpartyCard::deleteRefusedWhileInUse_data()
{
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("named by an operation") << true << false << false;
    QTest::newRow("free, answered Yes") << false << true << true;
    QTest::newRow("free, answered No") << false << false << false;
}

void TstCounterpartyCard::deleteRefusedWhileInUse()
{
    QFETCH(bool, inUse);
    QFETCH(bool, answer);
    QFETCH(bool, deleted);
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    f.addPost(5001, QStringLiteral("Бета"));
    // An operation naming the other counterparty must not block this one.
    f.t.db().exec(QStringLiteral("insert into oper (id,ttype,ttype2,idpost) values (7001,4,0,5001)"));
    if (inUse)
        f.t.db().exec(QStringLiteral("insert into oper (id,ttype,ttype2,idpost) values (7000,1,0,5000)"));
    // The setup is committed first, so committedPost afterwards reflects only what deleteRecord
    // did.
    f.t.db().commit();
    f.open(CounterpartyList::Maintain, 5000);
    // An answer is queued only where a question is expected.
    if (!inUse)
        f.desktop.answer(answer);
    f.list.deleteRecord();
    QCOMPARE(f.desktop.lastText(), inUse ? QStringLiteral("Удаление невозможно, есть ссылки на данную запись")
                                         : QStringLiteral("Удалить запись"));
    // Exactly one message either way: no question is asked after the in-use warning.
    QCOMPARE(f.desktop.messages().size(), 1);
    QCOMPARE(f.desktop.messages().first().kind,
             inUse ? ScriptedDesktop::Kind::Warning : ScriptedDesktop::Kind::Question);
    // The delete question has No as its default button; the warning does not.
    QCOMPARE(f.desktop.messages().first().defaultNo, !inUse);
    QCOMPARE(f.committedPost(5000).isEmpty(), deleted);
    // The grid is refreshed after a delete and keeps the row when it was not deleted.
    QCOMPARE(f.listedNames().contains(QStringLiteral("Альфа")), !deleted);
    // The other counterparty is untouched in every case.
    QVERIFY(!f.committedPost(5001).isEmpty());
}

// Only Select mode with Ok answers the pick; Maintain mode leaves it unchosen even when the list
// is closed with Ok.
void TstCounterpartyCard::selectModeAnswersThePick_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("select, Ok") << int(CounterpartyList::Select) << true << true;
    QTest::newRow("select, Отмена") << int(CounterpartyList::Select) << false << false;
    QTest::newRow("maintenance, Ok") << int(CounterpartyList::Maintain) << true << false;
}

void TstCounterpartyCard::selectModeAnswersThePick()
{
    QFETCH(int, mode);
    QFETCH(bool, ok);
    QFETCH(bool, chosen);
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    // Inserted with trailing blanks in name, so the pick's name must come back trimmed.
    f.t.db().exec(QStringLiteral("insert into post (id,name,name2) values (5001,'Бета   ','БЕТА')"));
    f.addPost(5002, QStringLiteral("Гамма"));
    f.list.setDialogRunner([ok](CounterpartyList &list) {
        // The list opens positioned on the requested row in both modes.
        QCOMPARE(list.currentId(), 5001.0);
        ok ? list.okClicked() : list.cancelClicked();
    });
    const Pick pick = f.open(mode, 5001);
    QCOMPARE(pick.chosen, chosen);
    QCOMPARE(pick.id, chosen ? 5001.0 : 0.0);
    QCOMPARE(pick.name, chosen ? QStringLiteral("Бета") : QString());
    // Whatever mode was passed in, mode() reads Select once the run has returned.
    QCOMPARE(f.list.mode(), int(CounterpartyList::Select));
    // Ok in either mode never opens the card.
    QCOMPARE(f.cardOpenings, 0);
}

void TstCounterpartyCard::addGivenUpLeavesNothing()
{
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    // Committed so the later committed count shows the abandoned add left nothing behind.
    f.t.db().commit();
    f.open(CounterpartyList::Maintain, 0);
    f.card.setDialogRunner([&f](CounterpartyCard &card) {
        // A new card starts with an empty name.
        QCOMPARE(card.field(QStringLiteral("name"))->text(), QString());
        // "Ok !" with no name is refused; the card stays open.
        card.okClicked();
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Не указано наименование"));
        card.field(QStringLiteral("name"))->setText(QStringLiteral("Не сохранится"));
        f.desktop.answer(true);
        card.cancelClicked();
    });
    f.list.addRecord();
    // The list still holds only Альфа and stays on it after the add is given up.
    QCOMPARE(f.list.rowCount(), 1);
    QCOMPARE(f.list.currentId(), 5000.0);
    // Both counts exclude the id-0 row; the first also sees pending work, so the abandoned add
    // left no row even uncommitted.
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from post where id<>0")).toInt(), 1);
    QCOMPARE(f.committedCount(QStringLiteral("select * from post where id<>0")), 1);

    // Adding and saving positions the list on the new row.
    f.card.setDialogRunner([](CounterpartyCard &card) {
        card.field(QStringLiteral("name"))->setText(QStringLiteral("ааа первый"));
        card.okClicked();
    });
    // Adding and saving makes the new row current, so currentId gives its id.
    f.list.addRecord();
    const Id added = f.list.currentId();
    QVERIFY(added != 5000);
    QCOMPARE(f.list.currentName(), QStringLiteral("ааа первый"));
    // name2 holds the upper-case copy of the name, e.g. "ааа первый" becomes "ААА ПЕРВЫЙ".
    QCOMPARE(f.committedPost(added).value(QStringLiteral("name2")).toString(), QStringLiteral("ААА ПЕРВЫЙ"));
}

void TstCounterpartyCard::maintenanceDoubleClickEdits()
{
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    f.card.setDialogRunner([](CounterpartyCard &card) {
        QCOMPARE(card.id(), 5000.0);
        card.field(QStringLiteral("phone"))->setText(QStringLiteral("8 (4822) 00-00-00"));
        card.okClicked();
    });
    f.list.setDialogRunner([](CounterpartyList &list) {
        // In Maintain mode a double click on a row opens the card for that row; the card runner
        // checks it received id 5000.
        emit list.grid()->doubleClicked(list.grid()->model()->index(0, 0));
        list.okClicked();
    });
    const Pick pick = f.open(CounterpartyList::Maintain, 5000);
    // Closing with Ok in Maintain mode still leaves the pick unchosen, while the edit made in the
    // card is committed.
    QVERIFY(!pick.chosen);
    QCOMPARE(f.cardOpenings, 1);
    QCOMPARE(f.committedPost(5000).value(QStringLiteral("phone")).toString(),
             QStringLiteral("8 (4822) 00-00-00"));
}

void TstCounterpartyCard::enterInFilterAppliesIt()
{
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    f.addPost(5001, QStringLiteral("Бета"));
    f.list.setDialogRunner([](CounterpartyList &list) {
        list.show();
        // When the list is shown, focus starts in the filter field.
        QCOMPARE(list.focusWidget(), list.filterEdit());
        list.filterEdit()->setText(QStringLiteral("бет"));
        // Return in the filter applies it and moves focus to the grid without closing the list.
        QTest::keyClick(list.filterEdit(), Qt::Key_Return);
        QVERIFY(list.isVisible());
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.focusWidget(), list.grid());
        // Return in the grid accepts the current row, closing the list and choosing Бета.
        QTest::keyClick(list.grid(), Qt::Key_Return);
        QVERIFY(!list.isVisible());
    });
    const Pick pick = f.open(CounterpartyList::Select, 5000);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, 5001.0);
}

void TstCounterpartyCard::cardFocusesNameAgain()
{
    Fixture f;
    f.addPost(5000, QStringLiteral("Альфа"));
    f.card.setDialogRunner([](CounterpartyCard &card) {
        card.show();
        QCOMPARE(card.focusWidget(), card.field(QStringLiteral("name")));
        // Focus is moved away on the first opening so the second opening shows it does not carry
        // over.
        card.field(QStringLiteral("bank"))->setFocus();
        card.okClicked();
    });
    f.open(CounterpartyList::Maintain, 5000);
    f.list.editRecord();
    f.card.setDialogRunner([](CounterpartyCard &card) {
        card.show();
        // Each opening starts with focus on name again.
        QCOMPARE(card.focusWidget(), card.field(QStringLiteral("name")));
        card.okClicked();
    });
    f.list.editRecord();
    QCOMPARE(f.cardOpenings, 2);
}

// Saves pictures of the card and the list into the build directory; the card must fit within 1280
// by 1024.
void TstCounterpartyCard::grabCard()
{
    Fixture f;
    f.addPost(5000, QStringLiteral("ООО \"Ромашка\""), QStringLiteral("6901000000"),
              QStringLiteral("170000, г. Тверь, ул. Советская, д. 5"));
    f.open(CounterpartyList::Maintain, 5000);
    f.card.setDialogRunner([](CounterpartyCard &card) {
        card.show();
        QVERIFY(card.width() <= 1280 && card.height() <= 1024);
        QVERIFY(card.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/kagent.png")));
        card.okClicked();
    });
    f.list.editRecord();
    f.list.setDialogRunner([](CounterpartyList &list) {
        list.show();
        // The list runner hides the list itself, since nothing else closes it.
        QVERIFY(list.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/vyb_kagent.png")));
        list.hide();
    });
    f.open(CounterpartyList::Maintain, 5000);
}

// QTEST_MAIN creates the application and runs every private slot; the moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TstCounterpartyCard)
#include "tst_counterparty_card.moc"
