/*
 * Drives the material value screens headlessly: the directory with its name editor, the employee
 * card's issue block with the selection and issue editor, the card itself, and the main window's
 * menu item. Dialogs are not executed for real: DialogScript hands each opened dialog to the next
 * step queued with then. A step may queue further steps before it triggers the action that opens
 * the next dialog. ScriptedDesktop answers questions with the value given to answer and records
 * message texts, kinds and opened documents for the checks. count reads the fixture's connection,
 * while committedCount shows what the screens committed.
 */
#include "personnel/employees/employee_card.h"
#include "personnel/values/card_issue_block.h"
#include "personnel/values/issue_editor.h"
#include "personnel/values/material_values.h"
#include "personnel/values/value_directory.h"
#include "personnel/values/value_name_editor.h"
#include "personnel/values/value_selection.h"
#include "shell/login_screen.h"
#include "shell/main_window.h"

#include "../employees/card_script.h"
#include "values_fixture.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/rows_model.h"
#include "common/win1251.h"
#include "personnel/employees/card_fields.h"
#include "sheet_reader.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

// The directory of material values, its name editor and selection, the
// issue editor and the employee card's issues, headless through the scripted
// desktop and a dialog script.
class TstValuesScreens : public QObject
{
    Q_OBJECT

private slots:
    void addGivenUpLeavesNoRow();
    void addCommitsTheNamedRow();
    void badNameRefusedInEditor_data();
    void badNameRefusedInEditor();
    void renameCommits();
    void deleteRefusedUntilEveryIssueIsDeleted();
    void deleteAnsweredNoKeepsTheValue();
    void addedIssueKeptWhenItsEditorIsGivenUp();
    void returnedTurnsGreenAndBack();
    void returnedWithoutReturnDateRefused_data();
    void returnedWithoutReturnDateRefused();
    void returnBeforeIssueRefused();
    void secondOpenIssueRefusedOnTheCard();
    void reopeningBesideAnOpenIssueRefused();
    void deleteIssueAsks();
    void readOnlyLevelsOnlyLook();
    void clearanceSheetFromTheCard();
    void issuesFollowTheEmployeeCard_data();
    void issuesFollowTheEmployeeCard();
    void directoryFromTheMenu();
    void grabScreens();
};

namespace {

// The refusal text for a second open issue of value 102, shared by two card cases.
const QString kNotReturnedTwice =
    QStringLiteral("Материальная ценность «Ноутбук» уже выдана сотруднику и не сдана");

// Routes the directory's and the block's dialogs through the script. The block takes the sheet's
// employee line from a source that here returns fixed text.
struct Fixture : ValuesFixture
{
    Fixture()
    {
        directory.setDialogRunner(script.runner());
        block.setDialogRunner(script.runner());
        block.setPersonSource([] { return QStringLiteral("Сотрудник: Петров Пётр Петрович, 17.05.1990"); });
    }

    // The employee's issues on the card's block.
    void open(Id kart = 7)
    {
        // Loading runs inside runAction, as the screens' own actions do.
        QVERIFY(runAction(t.db(), desktop, [this, kart] { block.load(kart); }));
    }

    // The selection step: chooses the value.
    void choose(Id cen)
    {
        // Queues the ValueSelection step. The test fails if cen is not in the selection grid.
        script.then([cen](QDialog &d) {
            auto &selection = as<ValueSelection>(d);
            QVERIFY(selection.grid()->selectId(cen));
            selection.okClicked();
        });
    }

    QSqlRecord issue(Id id)
    {
        return t.db().query(QStringLiteral("select * from cenob where id=") + sqlId(id)).value(0);
    }

    QVariant cell(int row, int column, int role = Qt::DisplayRole)
    {
        // Reads the block grid's model directly. Column 0 holds the value name, column 1 the [+]
        // returned mark; ForegroundRole gives the row colour.
        const QAbstractItemModel *model = block.grid()->model();
        return model->data(model->index(row, column), role);
    }

    DialogScript script;
    // Declared after script so the constructor can hand both screens script's runner.
    ValueDirectory directory{ctx};
    CardIssueBlock block{ctx};
};

} // namespace

void TstValuesScreens::addGivenUpLeavesNoRow()
{
    Fixture f;
    // The outer step gets the directory. It answers yes to the add question, queues the name
    // editor step, then calls addRecord, which asks and opens the editor. The editor is given up,
    // so the count stays 3 both in the open transaction and in committed data.
    f.script.then([&](QDialog &) {
        f.desktop.answer(true);
        f.script.then([](QDialog &d) {
            as<ValueNameEditor>(d).nameEdit()->setText(QStringLiteral("Рация"));
            d.reject();
        });
        f.directory.addRecord();
        f.directory.accept();
    });
    f.directory.run();
    // Only the add question is shown; giving up the editor shows no message.
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Добавить новую материальную ценность")});
    QCOMPARE(f.count(QStringLiteral("select count(*) from cen")), 3);
    QCOMPARE(f.committedCount(QStringLiteral("select id from cen")), 3);
}

void TstValuesScreens::addCommitsTheNamedRow()
{
    Fixture f;
    f.script.then([&](QDialog &) {
        f.desktop.answer(true);
        f.script.then([](QDialog &d) {
            auto &editor = as<ValueNameEditor>(d);
            // A new record's editor opens empty. The trimmed name becomes the grid's current row,
            // and accept commits it.
            QCOMPARE(editor.nameEdit()->text(), QString());
            editor.nameEdit()->setText(QStringLiteral("  Рация "));
            editor.okClicked();
        });
        f.directory.addRecord();
        QCOMPARE(f.directory.grid()->currentText(QStringLiteral("name")), QStringLiteral("Рация"));
        f.directory.accept();
    });
    f.directory.run();
    QCOMPARE(f.committedCount(QStringLiteral("select id from cen where name='Рация'")), 1);
    // After the add, the grid lists the names in order.
    QCOMPARE(AppFixture::column(f.directory.grid()->model()),
             (QStringList{"Ключ от склада", "Ноутбук", "Рация", "Спецодежда"}));
}

void TstValuesScreens::badNameRefusedInEditor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "Введите наименование материальной ценности";
    QTest::newRow("blanks") << "    "
                            << "Введите наименование материальной ценности";
    QTest::newRow("not WIN1251") << QStringLiteral("Каска ✓") << win1251::unfitMessage(QStringLiteral("✓"));
}

// The editor stays open with the refusal; giving it up then leaves nothing.
void TstValuesScreens::badNameRefusedInEditor()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    Fixture f;
    f.script.then([&](QDialog &) {
        f.desktop.answer(true);
        f.script.then([&](QDialog &d) {
            auto &editor = as<ValueNameEditor>(d);
            editor.nameEdit()->setText(name);
            editor.okClicked();
            // OK with a bad name leaves the editor with result Rejected and shows the refusal
            // through the desktop. Only the later reject closes it.
            QCOMPARE(editor.result(), int(QDialog::Rejected));
            QCOMPARE(f.desktop.lastText(), message);
            d.reject();
        });
        f.directory.addRecord();
        f.directory.accept();
    });
    f.directory.run();
    QCOMPARE(f.count(QStringLiteral("select count(*) from cen")), 3);
}

void TstValuesScreens::renameCommits()
{
    Fixture f;
    f.script.then([&](QDialog &) {
        // editRecord edits the selected row, and 102 stays current after the edit.
        QVERIFY(f.directory.grid()->selectId(102));
        f.script.then([](QDialog &d) {
            auto &editor = as<ValueNameEditor>(d);
            QCOMPARE(editor.nameEdit()->text(), QStringLiteral("Ноутбук"));
            editor.nameEdit()->setText(QStringLiteral("Ноутбук Lenovo"));
            editor.okClicked();
        });
        f.directory.editRecord();
        QCOMPARE(f.directory.grid()->currentId(), Id(102));
        f.directory.accept();
    });
    f.directory.run();
    QCOMPARE(fields::text(f.committedRow(QStringLiteral("cen"), 102), "name"),
             QStringLiteral("Ноутбук Lenovo"));
}

// Issued to two employees: refused with the message, no question, until both issues are gone.
void TstValuesScreens::deleteRefusedUntilEveryIssueIsDeleted()
{
    Fixture f;
    f.addIssue(901, 7, 101, QDate(2024, 1, 10));
    f.addIssue(902, 8, 101, QDate(2024, 2, 1), QDate(2024, 3, 1), 1);
    f.t.db().commit();
    // Each attempt reopens the directory, selects 101 and deletes. The expected outcome is an
    // Error message, no question, and the value still committed.
    const auto tryDelete = [&f] {
        f.script.then([&f](QDialog &) {
            QVERIFY(f.directory.grid()->selectId(101));
            f.directory.deleteRecord();
            f.directory.accept();
        });
        f.directory.run();
    };
    // Each pass deletes one issue directly and commits. 901 is open and 902 returned, so a
    // returned issue alone still blocks the delete.
    for (const Id issue : {Id(901), Id(902)}) {
        f.desktop.clear();
        tryDelete();
        QCOMPARE(f.desktop.texts(), QStringList{material_values::kReferencedRefusal});
        QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Error);
        QCOMPARE(f.committedCount(QStringLiteral("select id from cen where id=101")), 1);
        f.t.db().exec(QStringLiteral("delete from cenob where id=") + sqlId(issue));
        f.t.db().commit();
    }
    f.desktop.clear();
    // With no issue left the question is asked and answered yes, and 101 leaves both the table and
    // the grid.
    f.desktop.answer(true);
    tryDelete();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Удалить запись ?")});
    QCOMPARE(f.committedCount(QStringLiteral("select id from cen where id=101")), 0);
    QCOMPARE(AppFixture::column(f.directory.grid()->model()), (QStringList{"Ноутбук", "Спецодежда"}));
}

void TstValuesScreens::deleteAnsweredNoKeepsTheValue()
{
    Fixture f;
    // Answering no shows the question but keeps 103.
    f.desktop.answer(false);
    f.script.then([&](QDialog &) {
        QVERIFY(f.directory.grid()->selectId(103));
        f.directory.deleteRecord();
        f.directory.accept();
    });
    f.directory.run();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Удалить запись ?")});
    QCOMPARE(f.committedCount(QStringLiteral("select id from cen where id=103")), 1);
}

void TstValuesScreens::addedIssueKeptWhenItsEditorIsGivenUp()
{
    Fixture f;
    // Employee 7 starts with no issues. Choosing 102 shows the selection (TForm27), then the issue
    // editor (TForm33) titled with the value's name.
    f.open();
    f.choose(102);
    f.script.then([](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Ноутбук"));
        d.reject();
    });
    f.block.addIssue();
    QCOMPARE(f.script.shown, (QStringList{"TForm27", "TForm33"}));
    // Giving up the editor keeps the added row: open, without dates, red and without the [+] mark.
    QCOMPARE(f.block.grid()->rowCount(), 1);
    const QSqlRecord row = f.issue(f.block.grid()->currentId());
    QCOMPARE(fields::id(row, "idkart"), Id(7));
    QCOMPARE(fields::id(row, "idcen"), Id(102));
    QCOMPARE(row.value(QStringLiteral("tclose")).toInt(), 0);
    QVERIFY(row.value(QStringLiteral("datvyd")).isNull());
    QVERIFY(row.value(QStringLiteral("datsdal")).isNull());
    QCOMPARE(f.cell(0, 0).toString(), QStringLiteral("Ноутбук"));
    QCOMPARE(f.cell(0, 1).toString(), QString());
    QCOMPARE(f.cell(0, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // Pending for the card: no other desk sees it yet.
    QCOMPARE(f.committedCount(QStringLiteral("select id from cenob")), 0);
}

void TstValuesScreens::returnedTurnsGreenAndBack()
{
    Fixture f;
    // 901 is the only row on the block, so editIssue works on it without a selection.
    f.addIssue(901, 7, 102, QDate(2024, 1, 10));
    f.t.db().commit();
    f.open();
    f.script.then([](QDialog &d) {
        auto &editor = as<IssueEditor>(d);
        QCOMPARE(card_fields::date(editor.issuedEdit()), QDate(2024, 1, 10));
        QVERIFY(!editor.returnedBox()->isChecked());
        card_fields::setDate(editor.returnedEdit(), QDate(2025, 6, 30));
        editor.returnedBox()->setChecked(true);
        editor.okClicked();
    });
    f.block.editIssue();
    // A return date with Сдано ticked writes tclose 1 and datsdal, and turns the name and mark
    // dark green. Unticking brings back red, an empty mark and tclose 0, with no message either
    // way.
    QCOMPARE(f.cell(0, 1).toString(), QStringLiteral("[+]"));
    QCOMPARE(f.cell(0, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
    QCOMPARE(f.cell(0, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
    QCOMPARE(f.issue(901).value(QStringLiteral("tclose")).toInt(), 1);
    QCOMPARE(fields::date(f.issue(901), "datsdal"), QDate(2025, 6, 30));
    f.script.then([](QDialog &d) {
        auto &editor = as<IssueEditor>(d);
        QVERIFY(editor.returnedBox()->isChecked());
        editor.returnedBox()->setChecked(false);
        editor.okClicked();
    });
    f.block.editIssue();
    QCOMPARE(f.cell(0, 1).toString(), QString());
    QCOMPARE(f.cell(0, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(f.issue(901).value(QStringLiteral("tclose")).toInt(), 0);
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstValuesScreens::returnedWithoutReturnDateRefused_data()
{
    QTest::addColumn<QDate>("returned");
    QTest::newRow("blank") << QDate();
    // Both a blank date and 31.12.1909 count as no valid return date.
    QTest::newRow("31.12.1909") << QDate(1909, 12, 31);
}

// Ticked "Сдано" without a valid return date: the focus goes to the date, nothing is written.
void TstValuesScreens::returnedWithoutReturnDateRefused()
{
    QFETCH(QDate, returned);
    Fixture f;
    f.addIssue(901, 7, 102, QDate(2024, 1, 10));
    f.t.db().commit();
    f.open();
    f.script.then([&](QDialog &d) {
        auto &editor = as<IssueEditor>(d);
        // The issue date is changed as well, to show the refusal writes nothing. tclose stays 0
        // and datvyd keeps 10.01.2024, with no message.
        card_fields::setDate(editor.issuedEdit(), QDate(2024, 2, 2));
        card_fields::setDate(editor.returnedEdit(), returned);
        editor.returnedBox()->setChecked(true);
        editor.okClicked();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(editor.focusWidget(), static_cast<QWidget *>(editor.returnedEdit()));
        const QSqlRecord row = f.issue(901);
        QCOMPARE(row.value(QStringLiteral("tclose")).toInt(), 0);
        QCOMPARE(fields::date(row, "datvyd"), QDate(2024, 1, 10));
        d.reject();
    });
    f.block.editIssue();
    QVERIFY(f.desktop.messages().isEmpty());
    QCOMPARE(fields::date(f.issue(901), "datvyd"), QDate(2024, 1, 10));
    QCOMPARE(f.cell(0, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

void TstValuesScreens::returnBeforeIssueRefused()
{
    Fixture f;
    f.addIssue(901, 7, 102, QDate(2024, 1, 10));
    f.t.db().commit();
    f.open();
    f.script.then([&](QDialog &d) {
        auto &editor = as<IssueEditor>(d);
        // A return one day before the issue date is refused with a message and focus on the return
        // date. The same day then passes on a second OK in the same dialog.
        card_fields::setDate(editor.returnedEdit(), QDate(2024, 1, 9));
        editor.returnedBox()->setChecked(true);
        editor.okClicked();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Дата сдачи раньше даты выдачи"));
        QCOMPARE(editor.focusWidget(), static_cast<QWidget *>(editor.returnedEdit()));
        card_fields::setDate(editor.returnedEdit(), QDate(2024, 1, 10));
        editor.okClicked();
    });
    f.block.editIssue();
    QCOMPARE(f.issue(901).value(QStringLiteral("tclose")).toInt(), 1);
    QCOMPARE(fields::date(f.issue(901), "datsdal"), QDate(2024, 1, 10));
}

void TstValuesScreens::secondOpenIssueRefusedOnTheCard()
{
    Fixture f;
    f.addIssue(901, 7, 102, QDate(2024, 1, 10));
    f.t.db().commit();
    f.open();
    f.choose(102);
    f.block.addIssue();
    // The second open issue stops after the selection: no editor, one message, still one row.
    QCOMPARE(f.script.shown, QStringList{"TForm27"});
    QCOMPARE(f.desktop.texts(), QStringList{kNotReturnedTwice});
    QCOMPARE(f.count(QStringLiteral("select count(*) from cenob")), 1);
    // Once returned, the same value may be issued again.
    f.t.db().exec(QStringLiteral("update cenob set tclose=1, datsdal='01.03.2024' where id=901"));
    f.choose(102);
    f.script.then([](QDialog &d) { d.reject(); });
    f.block.addIssue();
    QCOMPARE(f.count(QStringLiteral("select count(*) from cenob where idkart=7 and idcen=102")), 2);
    QCOMPARE(f.block.grid()->rowCount(), 2);
}

void TstValuesScreens::reopeningBesideAnOpenIssueRefused()
{
    Fixture f;
    f.addIssue(901, 7, 102, QDate(2023, 1, 10), QDate(2023, 6, 1), 1);
    f.addIssue(902, 7, 102, QDate(2024, 1, 10));
    f.t.db().commit();
    f.open();
    // Unticking returned on 901 beside the open 902 is refused with the shared text, and tclose
    // stays 1.
    QVERIFY(f.block.grid()->selectId(901));
    f.script.then([&](QDialog &d) {
        auto &editor = as<IssueEditor>(d);
        editor.returnedBox()->setChecked(false);
        editor.okClicked();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(f.desktop.lastText(), kNotReturnedTwice);
        d.reject();
    });
    f.block.editIssue();
    QCOMPARE(f.issue(901).value(QStringLiteral("tclose")).toInt(), 1);
}

void TstValuesScreens::deleteIssueAsks()
{
    Fixture f;
    f.addIssue(901, 7, 101, QDate(2024, 1, 10));
    f.addIssue(902, 7, 103, QDate(2024, 1, 10));
    f.t.db().commit();
    f.open();
    QVERIFY(f.block.grid()->selectId(902));
    // The first delete is answered no and keeps both rows. The second, answered yes, removes 902
    // from the grid and the table. The question is asked each time.
    f.desktop.answer(false);
    f.block.deleteIssue();
    QCOMPARE(f.block.grid()->rowCount(), 2);
    f.desktop.answer(true);
    f.block.deleteIssue();
    QCOMPARE(f.desktop.texts(), (QStringList{"Удалить запись ?", "Удалить запись ?"}));
    QCOMPARE(AppFixture::column(f.block.grid()->model()), QStringList{"Ключ от склада"});
    QCOMPARE(f.count(QStringLiteral("select count(*) from cenob where id=902")), 0);
}

// Levels 4 and 5 see the issues and may print, but change nothing.
void TstValuesScreens::readOnlyLevelsOnlyLook()
{
    Fixture f;
    f.addIssue(901, 7, 101, QDate(2024, 1, 10));
    f.t.db().commit();
    // At level 4 the record buttons are disabled while the sheet button works. Calling add, edit
    // and delete directly still opens no dialog and writes nothing.
    f.session.AccessLevel = 4;
    f.open();
    QCOMPARE(f.block.grid()->rowCount(), 1);
    for (QPushButton *b : f.block.recordButtons())
        QVERIFY(!b->isEnabled());
    QVERIFY(f.block.sheetButton()->isEnabled());
    f.block.addIssue();
    f.block.editIssue();
    f.block.deleteIssue();
    QVERIFY(f.script.shown.isEmpty());
    QCOMPARE(f.count(QStringLiteral("select count(*) from cenob")), 1);
}

void TstValuesScreens::clearanceSheetFromTheCard()
{
    Fixture f;
    f.copyForms();
    f.addIssue(901, 7, 103, QDate(2024, 2, 1), QDate(2025, 3, 4), 1);
    f.addIssue(902, 7, 101);
    f.addIssue(903, 8, 102, QDate(2024, 2, 1));
    f.t.db().commit();
    f.open();
    QCOMPARE(f.block.sheetButton()->toolTip(), QStringLiteral("Обходной лист"));
    f.block.sheetButton()->click();
    // The sheet opens as one document whose file name starts with J. Employee 8's issue is left
    // out, and 902 without a date prints blank cells.
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QString path = f.desktop.openedDocuments().first();
    QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1Char('J')));
    const QJsonValue s = sheet_reader::run(QStringLiteral(R"(
import sys
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def cell(v):
    if v is None:
        return None
    if hasattr(v, "strftime"):
        return v.strftime("%d.%m.%Y")
    return str(v)
out({"a2": ws["A2"].value,
     "rows": [[cell(ws.cell(row=r, column=c).value) for c in range(1, 5)] for r in range(5, 8)],
     "box": [ws.cell(row=r, column=c).border.bottom.style for r in (5, 6) for c in range(1, 5)]})
)"),
                                           {path});
    QCOMPARE(s[QStringLiteral("a2")].toString(),
             QStringLiteral("Сотрудник: Петров Пётр Петрович, 17.05.1990"));
    const QJsonArray expected{
        QJsonArray{"Ключ от склада", QJsonValue(), QJsonValue(), QJsonValue()},
        QJsonArray{"Спецодежда", "01.02.2024", "04.03.2025", "Сдано"},
        QJsonArray{QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()},
    };
    QCOMPARE(s[QStringLiteral("rows")].toArray(), expected);
    // The bottom borders of both filled rows are thin in all four columns.
    for (const QJsonValue &style : s[QStringLiteral("box")].toArray())
        QCOMPARE(style.toString(), QStringLiteral("thin"));
}

void TstValuesScreens::issuesFollowTheEmployeeCard_data()
{
    QTest::addColumn<bool>("save");
    // Each row is named after the card button it presses.
    QTest::newRow("Ok !") << true;
    QTest::newRow("Отмена") << false;
}

// The card's "Ok !" makes the issues permanent, its "Отмена" takes them back;
// the clearance sheet names the employee as the card shows him.
void TstValuesScreens::issuesFollowTheEmployeeCard()
{
    QFETCH(bool, save);
    Fixture f;
    f.copyForms();
    f.addIssue(901, 7, 101, QDate(2024, 1, 10));
    f.t.db().commit();
    EmployeeCard card(f.ctx);
    card.setDialogRunner(f.script.runner());
    f.script.then([&](QDialog &) {
        // Inside the card's step, the block shows 901. The first name becomes Павел, 103 is added
        // with an issue date, 901 is deleted with yes, and the sheet is printed. Then the card is
        // closed with OK, or cancelled with yes to its question.
        CardIssueBlock *block = card.values();
        QCOMPARE(block->grid()->rowCount(), 1);
        card.field(QStringLiteral("im"))->setText(QStringLiteral("Павел"));
        f.choose(103);
        f.script.then([](QDialog &d) {
            auto &editor = as<IssueEditor>(d);
            card_fields::setDate(editor.issuedEdit(), QDate(2026, 2, 3));
            editor.okClicked();
        });
        block->addIssue();
        QVERIFY(block->grid()->selectId(901));
        f.desktop.answer(true);
        block->deleteIssue();
        QCOMPARE(AppFixture::column(block->grid()->model()), QStringList{"Спецодежда"});
        block->printSheet();
        if (save) {
            card.okClicked();
        } else {
            f.desktop.answer(true);
            card.reject();
        }
    });
    // run reports true for OK and false for Отмена.
    QCOMPARE(card.run(7), save);
    const QJsonValue a2 = sheet_reader::run(
        QStringLiteral("import sys\nout(openpyxl.load_workbook(sys.argv[1]).worksheets[0]['A2'].value)"),
        {f.desktop.openedDocuments().value(0)});
    // The sheet was printed before the card closed, yet carries Павел, so the block's line follows
    // the card's edited fields.
    QCOMPARE(a2.toString(), QStringLiteral("Сотрудник: Петров Павел Петрович, 17.05.1990"));
    if (save) {
        // Saved: only the new 103 issue, open and dated 03.02.2026, is committed for employee 7.
        // Cancelled: 901 is still the committed one.
        QCOMPARE(f.committedCount(QStringLiteral("select id from cenob where idkart=7")), 1);
        QCOMPARE(f.committedCount(QStringLiteral("select id from cenob where idcen=103 and tclose=0 and "
                                                 "datvyd='03.02.2026'")),
                 1);
    } else {
        QCOMPARE(f.committedCount(QStringLiteral("select id from cenob where idkart=7")), 1);
        QCOMPARE(f.committedCount(QStringLiteral("select id from cenob where id=901")), 1);
    }
}

void TstValuesScreens::directoryFromTheMenu()
{
    AppFixture f;
    // Level -1 and kadr=1 are set before login, and the menu item must then be visible and
    // enabled.
    f.session.AccessLevel = -1;
    f.session.fillNameTables();
    f.t.db().exec(QStringLiteral("update config2 set kadr=1"));
    f.t.db().commit();
    // The window gets its own Db, which login connects to the test database by path. The insert of
    // 900 stays pending on that connection.
    Db db;
    MainWindow window(f.session, db, f.desktop);
    window.passw()->serverEdit()->setText(QStringLiteral("127.0.0.1"));
    window.passw()->databaseEdit()->setText(f.t.path());
    window.passw()->loginEdit()->setText(QStringLiteral("user1"));
    QVERIFY(window.passw()->start());
    QVERIFY(window.afterLogin());
    QAction *item = window.menuItem(QStringLiteral("Настройки"), QStringLiteral("Материальные ценности"));
    QVERIFY(item->isVisible());
    QVERIFY(item->isEnabled());
    // Starts from Journal so that the switch to Employees after the menu item can be seen.
    window.pages()->setCurrentIndex(MainWindow::Journal);
    // Work left pending before the directory opens is committed when it closes.
    db.exec(QStringLiteral("insert into cen (id,name) values (900,'Каска')"));
    QString shown;
    // The timer fires inside the modal loop trigger starts. It records the dialog's name and title
    // and rejects it, so trigger returns.
    QTimer::singleShot(0, [&shown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->objectName() + QLatin1Char(' ') + dialog->windowTitle();
            dialog->reject();
        }
    });
    item->trigger();
    QCOMPARE(shown, QStringLiteral("TForm25 Материальные ценности"));
    // Opening the directory switches to the Employees page, and closing it commits the pending
    // 900.
    QCOMPARE(window.pages()->currentIndex(), int(MainWindow::Employees));
    QCOMPARE(f.committedCount(QStringLiteral("select id from cen where id=900")), 1);
}

void TstValuesScreens::grabScreens()
{
    Fixture f;
    f.addIssue(901, 7, 101, QDate(2024, 1, 10));
    f.addIssue(902, 7, 103, QDate(2024, 2, 1), QDate(2025, 3, 4), 1);
    f.t.db().commit();
    const QString folder = QDir(QStringLiteral(TEVO_PNG_DIR)).absolutePath();
    QDir().mkpath(folder);
    // Each widget grows to at least its size hint and must fit 1280×1024 before it is saved as
    // PNG.
    const auto grab = [&folder](QWidget &w, const QString &name) {
        w.resize(w.sizeHint().expandedTo(w.size()));
        QVERIFY(w.width() <= 1280 && w.height() <= 1024);
        QVERIFY(w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    };
    // Grabs the directory, then the name editor for 102, which is given up, then accepts the
    // directory.
    f.script.then([&](QDialog &d) {
        grab(d, QStringLiteral("value_directory"));
        QVERIFY(f.directory.grid()->selectId(102));
        f.script.then([&](QDialog &e) {
            grab(e, QStringLiteral("value_name_editor"));
            e.reject();
        });
        f.directory.editRecord();
        d.accept();
    });
    f.directory.run();
    EmployeeCard card(f.ctx);
    card.setDialogRunner(f.script.runner());
    // Shows the values tab and saves the whole card at 1200×900, then grabs the selection and the
    // issue editor. The card is cancelled with yes, so nothing is kept.
    f.script.then([&](QDialog &d) {
        card.tabs()->setCurrentWidget(card.values());
        d.resize(1200, 900);
        QVERIFY(d.grab().save(folder + QStringLiteral("/card_values.png")));
        f.script.then([&](QDialog &s) {
            grab(s, QStringLiteral("value_selection"));
            as<ValueSelection>(s).grid()->selectId(102);
            as<ValueSelection>(s).okClicked();
        });
        f.script.then([&](QDialog &e) {
            card_fields::setDate(as<IssueEditor>(e).issuedEdit(), QDate(2026, 1, 12));
            grab(e, QStringLiteral("issue_editor"));
            e.reject();
        });
        card.values()->addIssue();
        f.desktop.answer(true);
        card.reject();
    });
    card.run(7);
}

QTEST_MAIN(TstValuesScreens)
#include "tst_values_screens.moc"
