/*
 * Tests the list screen for sprkand reference rows, filtered by ttype kind and name, and the value
 * editor it opens to add or edit a row. Each test builds a Fixture with five uncommitted rows and
 * passes its ctx to the screen, which is opened with prepare(kind, id). setEditorRunner hands the
 * editor to a lambda that fills it and confirms or rejects it in place of the user. Messages land
 * in f.desktop and are checked by text and kind, while database effects are read back with scalar
 * queries.
 */
#include "fixture.h"
#include "widgets/reference_list_dialog.h"
#include "widgets/reference_value_dialog.h"

#include <QLineEdit>
#include <QPushButton>

// The candidates' reference book and its value editor.
class TstReferenceListDialog : public QObject
{
    Q_OBJECT

private slots:
    void listByKindAndFilter_data();
    void listByKindAndFilter();
    void prepareResetsChoice();
    void chooseAndCancel();
    void addAndEdit();
    void cancelledAddLeavesNothing();
    void callersWorkSurvivesCancel();
    void blankNameIsRefused_data();
    void blankNameIsRefused();
    void editorFocusesNameAgain();
    void grabScreens();
    void deleteRules_data();
    void deleteRules();
};

namespace {

// Three rows are of kind 1 and two of kind 2; name2 holds the upper-case copy of name, and the
// apostrophe is doubled to quote it inside SQL.
struct Fixture : AppFixture
{
    Fixture()
    {
        for (const char *sql : {
                 "insert into sprkand (id,ttype,name,name2) values (3001,1,'Кассир','КАССИР')",
                 "insert into sprkand (id,ttype,name,name2) values (3002,1,'Повар д''Артаньян','ПОВАР "
                 "Д''АРТАНЬЯН')",
                 "insert into sprkand (id,ttype,name,name2) values (3003,1,'Бухгалтер','БУХГАЛТЕР')",
                 "insert into sprkand (id,ttype,name,name2) values (3004,2,'Газета','ГАЗЕТА')",
                 "insert into sprkand (id,ttype,name,name2) values (3005,2,'Сайт вакансий','САЙТ ВАКАНСИЙ')",
             })
            t.db().exec(QString::fromUtf8(sql));
    }

    // Reads each row's name by making it current in turn, so the screen ends on its last row; the
    // list comes back in display order.
    QStringList names(ReferenceListDialog &screen)
    {
        QStringList result;
        for (int r = 0; r < screen.rowCount(); ++r) {
            screen.setCurrentRow(r);
            result << screen.currentName();
        }
        return result;
    }

    int rows() { return t.db().scalar(QStringLiteral("select count(*) from sprkand")).toInt(); }
};

} // namespace

void TstReferenceListDialog::listByKindAndFilter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    // Rows come sorted by name within the requested kind, and the filter is trimmed and matched
    // without regard to case, so " касс " finds one row.
    QTest::newRow("vacancies by name")
        << 1 << QString() << QStringList{"Бухгалтер", "Кассир", "Повар д'Артаньян"};
    QTest::newRow("sources") << 2 << QString() << QStringList{"Газета", "Сайт вакансий"};
    QTest::newRow("filter any case") << 1 << QStringLiteral(" касс ") << QStringList{"Кассир"};
    QTest::newRow("filter with apostrophe")
        << 1 << QStringLiteral("д'арт") << QStringList{"Повар д'Артаньян"};
    QTest::newRow("filter keeps the kind")
        << 2 << QStringLiteral("а") << QStringList{"Газета", "Сайт вакансий"};
    QTest::newRow("nothing found") << 1 << QStringLiteral("газета") << QStringList{};
    // "%" and "_" are matched as plain characters, so neither finds anything, and text the
    // database cannot store yields an empty list.
    QTest::newRow("percent is no wildcard") << 1 << QStringLiteral("%") << QStringList{};
    QTest::newRow("underscore is no wildcard") << 1 << QStringLiteral("к_ссир") << QStringList{};
    QTest::newRow("text the database cannot hold") << 1 << QStringLiteral("☺") << QStringList{};
}

void TstReferenceListDialog::listByKindAndFilter()
{
    QFETCH(int, kind);
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    Fixture f;
    ReferenceListDialog screen(f.ctx);
    screen.prepare(kind, 0);
    // prepare clears the filter, so the text is set after it and load() then applies it.
    screen.filterEdit()->setText(filter);
    screen.load();
    QCOMPARE(f.names(screen), names);
}

void TstReferenceListDialog::prepareResetsChoice()
{
    Fixture f;
    ReferenceListDialog screen(f.ctx);
    // prepare moves to the given id without choosing it; chosenName shows "<..>" until choose() is
    // called.
    screen.prepare(1, 3002);
    QCOMPARE(screen.currentId(), 3002.0);
    QVERIFY(!screen.chosen());
    QCOMPARE(screen.chosenName(), QStringLiteral("<..>"));
    screen.choose();
    QVERIFY(screen.chosen());
    screen.filterEdit()->setText(QStringLiteral("касс"));
    // Opened again: the filter is cleared and nothing is chosen yet.
    screen.prepare(1, 3003);
    QCOMPARE(screen.filterEdit()->text(), QString());
    QVERIFY(!screen.chosen());
    QCOMPARE(screen.chosenName(), QStringLiteral("<..>"));
    QCOMPARE(screen.rowCount(), 3);
    QCOMPARE(screen.currentId(), 3003.0);
}

void TstReferenceListDialog::chooseAndCancel()
{
    Fixture f;
    ReferenceListDialog screen(f.ctx);
    screen.prepare(2, 3005);
    // choose() records the current row as the choice and accepts the dialog; reject() afterwards
    // clears the choice.
    screen.choose();
    QVERIFY(screen.chosen());
    QCOMPARE(screen.chosenId(), 3005.0);
    QCOMPARE(screen.chosenName(), QStringLiteral("Сайт вакансий"));
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    screen.reject();
    QVERIFY(!screen.chosen());

    // "Выбрать" on an empty list chooses nothing.
    screen.prepare(2, 0);
    screen.filterEdit()->setText(QStringLiteral("нет такого"));
    screen.load();
    screen.choose();
    QVERIFY(!screen.chosen());
}

void TstReferenceListDialog::addAndEdit()
{
    Fixture f;
    ReferenceListDialog screen(f.ctx);
    screen.prepare(2, 0);
    // The runner stands in for the user: it receives the editor, fills it, and confirms or rejects
    // it, and the screen acts on that outcome.
    screen.setEditorRunner([](ReferenceValueDialog &editor) {
        QCOMPARE(editor.nameEdit()->text(), QString());
        editor.nameEdit()->setText(QStringLiteral("  Ярмарка д'Вакансий "));
        QVERIFY(editor.confirm());
    });
    screen.addItem();
    const Id id = screen.currentId();
    // The added row gets an id above 2000, the screen's kind 2 as ttype, the name with outer
    // blanks trimmed, and its upper-case copy in name2.
    QVERIFY(id > 2000);
    QCOMPARE(screen.currentName(), QStringLiteral("Ярмарка д'Вакансий"));
    QCOMPARE(f.t.db().scalar(QStringLiteral("select ttype from sprkand where id=%1").arg(qint64(id))).toInt(),
             2);
    QCOMPARE(
        f.t.db().scalar(QStringLiteral("select name2 from sprkand where id=%1").arg(qint64(id))).toString(),
        QStringLiteral("ЯРМАРКА Д'ВАКАНСИЙ"));

    screen.setEditorRunner([](ReferenceValueDialog &editor) {
        QCOMPARE(editor.nameEdit()->text(), QStringLiteral("Ярмарка д'Вакансий"));
        editor.nameEdit()->setText(QStringLiteral("Ёлка"));
        QVERIFY(editor.confirm());
    });
    // Editing opens the editor on the current row's name and keeps the same id; only the name and
    // its upper-case copy change.
    screen.editItem();
    QCOMPARE(screen.currentId(), id);
    QCOMPARE(
        f.t.db().scalar(QStringLiteral("select name2 from sprkand where id=%1").arg(qint64(id))).toString(),
        QStringLiteral("ЁЛКА"));

    screen.setEditorRunner([](ReferenceValueDialog &editor) {
        editor.nameEdit()->setText(QStringLiteral("Ёлка ☺"));
        QVERIFY(!editor.confirm());
        editor.reject();
    });
    screen.editItem();
    // A name with a character the database cannot store is refused before saving, and the message
    // lists the offending characters after the colon.
    QCOMPARE(f.desktop.lastText(),
             QStringLiteral("Текст содержит символы, которые нельзя сохранить в базе данных: ☺"));

    // Nothing here commits: the candidate card decides.
    f.t.db().rollback();
    QCOMPARE(f.rows(), 0);
}

void TstReferenceListDialog::cancelledAddLeavesNothing()
{
    Fixture f;
    // Committing the fixture's rows first means any pending work afterwards could come only from
    // the cancelled add.
    f.t.db().commit();
    ReferenceListDialog screen(f.ctx);
    screen.prepare(1, 3002);
    screen.setEditorRunner([](ReferenceValueDialog &editor) {
        editor.nameEdit()->setText(QStringLiteral("Грузчик"));
        editor.reject();
    });
    screen.addItem();
    QCOMPARE(f.rows(), 5);
    QVERIFY(!f.t.db().hasPendingWork());
    QCOMPARE(screen.currentId(), 3002.0);
}

void TstReferenceListDialog::callersWorkSurvivesCancel()
{
    // The candidate card's own pending rows stay when the value editor is cancelled.
    Fixture f;
    f.t.db().exec(QStringLiteral("insert into kandidat (id,fam) values (60,'Сидоров')"));
    ReferenceListDialog screen(f.ctx);
    screen.prepare(1, 0);
    screen.setEditorRunner([](ReferenceValueDialog &editor) { editor.reject(); });
    screen.addItem();
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from kandidat")).toInt(), 1);
    QCOMPARE(f.rows(), 5);
    // Here the caller's uncommitted kandidat row must survive: cancelling the editor does not roll
    // back work already pending.
    QVERIFY(f.t.db().hasPendingWork());
}

void TstReferenceListDialog::blankNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
}

void TstReferenceListDialog::blankNameIsRefused()
{
    QFETCH(QString, name);
    Fixture f;
    ReferenceListDialog screen(f.ctx);
    screen.prepare(1, 3001);
    // Both an empty name and blanks alone count as no name: confirm() fails with a warning, and
    // row 3001 keeps its stored name.
    screen.setEditorRunner([name](ReferenceValueDialog &editor) {
        editor.nameEdit()->setText(name);
        QVERIFY(!editor.confirm());
        editor.reject();
    });
    screen.editItem();
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Не указано наименование"));
    QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Warning);
    QCOMPARE(f.t.db().scalar(QStringLiteral("select name from sprkand where id=3001")).toString(),
             QStringLiteral("Кассир"));
}

void TstReferenceListDialog::editorFocusesNameAgain()
{
    Fixture f;
    ReferenceValueDialog editor(f.ctx);
    // A second line edit inside the editor takes focus away from the name field, so the later
    // check shows that reopening moves focus back to it.
    QLineEdit other(&editor);
    editor.load(3001);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QVERIFY(editor.nameEdit()->hasFocus());
    other.setFocus();
    editor.reject();
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QVERIFY(editor.nameEdit()->hasFocus());
}

void TstReferenceListDialog::deleteRules_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("kind");
    QTest::addColumn<Id>("id");
    QTest::addColumn<bool>("refused");
    // Each refused row deletes the id a candidate row points at through that reference column; the
    // allowed row deletes 3003 while 3001 is the referenced one.
    QTest::newRow("vacancy named by a candidate") << QStringLiteral("iddoljn") << 1 << Id(3001) << true;
    QTest::newRow("source named by a candidate") << QStringLiteral("idistok") << 2 << Id(3004) << true;
    QTest::newRow("unused vacancy") << QStringLiteral("iddoljn") << 1 << Id(3003) << false;
}

void TstReferenceListDialog::deleteRules()
{
    QFETCH(QString, reference);
    QFETCH(int, kind);
    QFETCH(Id, id);
    QFETCH(bool, refused);
    Fixture f;
    const Id used = kind == 1 ? 3001 : 3004;
    f.t.db().exec(
        QStringLiteral("insert into kandidat (id,fam,%1) values (50,'Петров',%2)").arg(reference).arg(used));
    ReferenceListDialog screen(f.ctx);
    screen.prepare(kind, id);
    const int before = screen.rowCount();
    if (!refused)
        f.desktop.answer(true);
    screen.deleteItem();
    if (refused) {
        QCOMPARE(f.desktop.texts(),
                 QStringList{QStringLiteral("Удаление невозможно, имеются ссылки на данную запись")});
        QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Info);
        QCOMPARE(screen.rowCount(), before);
    } else {
        QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Удалить запись ?")});
        // Deleting an unused row asks first with No as the default, then removes the row from both
        // the list and the table.
        QVERIFY(f.desktop.messages().first().defaultNo);
        QCOMPARE(screen.rowCount(), before - 1);
    }
    QCOMPARE(
        f.t.db().scalar(QStringLiteral("select count(*) from sprkand where id=%1").arg(qint64(id))).toInt(),
        refused ? 1 : 0);
}

void TstReferenceListDialog::grabScreens()
{
    Fixture f;
    ReferenceListDialog screen(f.ctx);
    screen.prepare(1, 3002);
    screen.setEditorRunner([](ReferenceValueDialog &editor) {
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The editor must stay under 150 pixels high; its image is saved in the build directory
        // before it is rejected.
        QVERIFY(editor.height() < 150);
        QVERIFY(editor.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/spr_edit.png")));
        editor.reject();
    });
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The list must fit within 1280 by 1024, and each push button must lie wholly inside it,
    // checked by mapping the button's top-left corner into the screen.
    QVERIFY(screen.width() <= 1280 && screen.height() <= 1024);
    for (const QPushButton *button : screen.findChildren<QPushButton *>())
        QVERIFY(screen.rect().contains(QRect(button->mapTo(&screen, QPoint()), button->size())));
    QVERIFY(screen.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/spr_edit2.png")));
    screen.editItem();
    screen.hide();
}

QTEST_MAIN(TstReferenceListDialog)
#include "tst_reference_list_dialog.moc"
