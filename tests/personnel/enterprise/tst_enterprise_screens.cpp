/*
 * Exercises the employers list, the employer card, the unit name dialog and the two enterprise
 * pickers through a Fixture. The Fixture installs runner lambdas where the screens would run their
 * dialogs. A test scripts the user's actions by assigning onCard, onName, onDivisions or
 * onBranches, then starts from list.run, addRecord, editRecord, deleteRecord or screens.open. The
 * runners call back synchronously, so assertions inside the lambdas run before the outer call
 * returns. Confirmation answers are queued on desktop.answer beforehand. Outcomes are read through
 * committed, committedCount and committedRow to check what reached the database.
 */
#include "personnel/enterprise/branch_division_selection.h"
#include "personnel/enterprise/division_selection.h"
#include "personnel/enterprise/employer_card.h"
#include "personnel/enterprise/employer_list.h"
#include "personnel/enterprise/enterprise_tree.h"
#include "personnel/enterprise/unit_name_dialog.h"

#include "common/list_grid.h"
#include "common/record_fields.h"
#include "fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

using enterprise::Level;

// The employers list, the employer card with its name dialog, and both pickers through the registry.
class TstEnterpriseScreens : public QObject
{
    Q_OBJECT

private slots:
    void addedEmployerCommittedWithItsTree();
    void givenUpEmployerLeavesNothing();
    void givenUpNameRemovesOnlyThatRow_data();
    void givenUpNameRemovesOnlyThatRow();
    void editGivenUpKeepsName();
    void emptyNameRefused();
    void deleteRefusalsShown_data();
    void deleteRefusalsShown();
    void divisionOnlyInTimesheetDeleted();
    void employerDeleteAsksAndCommits_data();
    void employerDeleteAsksAndCommits();
    void divisionNeedsBranch();
    void closingListCommits();
    void divisionPickerFilterAndAnswer_data();
    void divisionPickerFilterAndAnswer();
    void divisionPickerCancelAndReopen();
    void branchOrDivisionPicker_data();
    void branchOrDivisionPicker();
    void grabScreens();
};

namespace {

// Registers the pickers under vyborPod and VyborTt_Pod and routes every dialog through the
// std::function members. A test therefore changes behaviour by reassigning those members after
// construction.
struct Fixture : AppFixture
{
    Fixture()
    {
        // screens.open with a Pick naming one of these screens runs the matching picker.
        screens.add(QStringLiteral("vyborPod"), [this](Pick &pick) { divisions.run(pick); });
        screens.add(QStringLiteral("VyborTt_Pod"), [this](Pick &pick) { branches.run(pick); });
        // The list's own dialog returns at once by default, so list.run only loads the grid and
        // finishes.
        list.setDialogRunner([](EmployerList &) {});
        // The runners call through the members instead of holding a fixed lambda, so a later
        // reassignment of onCard or onName takes effect.
        list.setCardRunner([this](EmployerCard &card) { onCard(card); });
        list.card()->setNameDialogRunner([this](UnitNameDialog &dialog) { onName(dialog); });
        divisions.setDialogRunner([this](DivisionSelection &d) { onDivisions(d); });
        branches.setDialogRunner([this](BranchDivisionSelection &d) { onBranches(d); });
    }

    // ООО Ромашка: Магазин (Торговый зал, Касса), Склад Кот Д'Ивуар (Погрузка); O'Brien Ltd: Office (Front
    // desk).
    void addTree()
    {
        Db &db = t.db();
        // Employers take parent 0; each branch and division takes the id created just above it.
        org = named(Level::Employer, 0, QStringLiteral("ООО Ромашка"));
        org2 = named(Level::Employer, 0, QStringLiteral("O'Brien Ltd"));
        shop = named(Level::Branch, org, QStringLiteral("Магазин"));
        // Names with apostrophes, in both Cyrillic and Latin, feed the filter tests.
        store = named(Level::Branch, org, QStringLiteral("Склад Кот Д'Ивуар"));
        office = named(Level::Branch, org2, QStringLiteral("Office"));
        sales = named(Level::Division, shop, QStringLiteral("Торговый зал"));
        cash = named(Level::Division, shop, QStringLiteral("Касса"));
        loading = named(Level::Division, store, QStringLiteral("Погрузка"));
        desk = named(Level::Division, office, QStringLiteral("Front desk"));
        // Committed so that committed-only checks see the tree as their baseline.
        db.commit();
    }

    // Adds the row, then names it through enterprise, without committing; callers commit when
    // needed.
    Id named(Level level, Id parent, const QString &name)
    {
        const Id id = enterprise::add(t.db(), level, parent);
        enterprise::rename(t.db(), level, id, name);
        return id;
    }

    // The name dialog answers with this name, or gives up when it is empty.
    void nameAnswers(const QStringList &names)
    {
        // Held by shared pointer so each copy of the lambda consumes the same queue across calls.
        // An empty entry means give up, and a call after the queue is exhausted fails the test.
        auto queue = std::make_shared<QStringList>(names);
        onName = [queue](UnitNameDialog &dialog) {
            QVERIFY(!queue->isEmpty());
            const QString name = queue->takeFirst();
            if (name.isEmpty()) {
                dialog.reject();
                return;
            }
            dialog.nameEdit()->setText(name);
            dialog.okClicked();
        };
    }

    // Counts rows by the size of the result read through t.db(), not by count(*).
    int count(const QString &sql) { return int(t.db().query(sql).size()); }

    EmployerList list{ctx};
    DivisionSelection divisions{ctx};
    BranchDivisionSelection branches{ctx};
    std::function<void(EmployerCard &)> onCard = [](EmployerCard &) {};
    // Any name dialog a test did not script fails the test.
    std::function<void(UnitNameDialog &)> onName = [](UnitNameDialog &) { QFAIL("no name dialog expected"); };
    std::function<void(DivisionSelection &)> onDivisions = [](DivisionSelection &) {};
    std::function<void(BranchDivisionSelection &)> onBranches = [](BranchDivisionSelection &) {};
    // These ids stay 0 until addTree fills them.
    Id org = 0, org2 = 0, shop = 0, store = 0, office = 0, sales = 0, cash = 0, loading = 0, desk = 0;
};

} // namespace

// The card names the employer with surrounding spaces, adds a branch and a division named from the
// queued answers, and confirms. Afterwards org, tt and pod must each hold a committed row, linked
// by idorg and idtt. Names must be trimmed, and name2 upper-cased.
void TstEnterpriseScreens::addedEmployerCommittedWithItsTree()
{
    Fixture f;
    f.nameAnswers({QStringLiteral("Магазин"), QStringLiteral("Торговый зал")});
    f.onCard = [](EmployerCard &card) {
        card.nameEdit()->setText(QStringLiteral("  ООО Ромашка "));
        card.addBranch();
        card.addDivision();
        QCOMPARE(card.branches()->rowCount(), 1);
        QCOMPARE(card.divisions()->currentText(QStringLiteral("name")), QStringLiteral("Торговый зал"));
        card.okClicked();
    };
    // This yes answers the add-new prompt checked just after addRecord.
    f.desktop.answer(true);
    f.list.addRecord();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Добавить новую организацию")});
    const QSqlRecord org = f.committed(QStringLiteral("select * from org"));
    QCOMPARE(fields::text(org, "name"), QStringLiteral("ООО Ромашка"));
    QCOMPARE(fields::text(org, "name2"), QStringLiteral("ООО РОМАШКА"));
    const QSqlRecord branch = f.committed(QStringLiteral("select * from tt"));
    QCOMPARE(fields::id(branch, "idorg"), fields::id(org, "id"));
    QCOMPARE(fields::text(branch, "name2"), QStringLiteral("МАГАЗИН"));
    const QSqlRecord division = f.committed(QStringLiteral("select * from pod"));
    QCOMPARE(fields::id(division, "idtt"), fields::id(branch, "id"));
    QCOMPARE(fields::text(division, "name"), QStringLiteral("Торговый зал"));
    // The list must land on the new employer.
    QCOMPARE(f.list.grid()->currentId(), fields::id(org, "id"));
    // The card's OK must leave nothing pending.
    QVERIFY(!f.t.db().hasPendingWork());
}

// The card adds a branch and is then rejected, with yes given to the leave-without-saving prompt.
// The new employer and branch must vanish, while the two addTree employers and the uncommitted
// sklad row 900 made beforehand survive.
void TstEnterpriseScreens::givenUpEmployerLeavesNothing()
{
    Fixture f;
    f.addTree();
    // Left uncommitted on purpose, as the caller's own pending work.
    f.addNamed(QStringLiteral("sklad"), 900, QStringLiteral("Склад вызывающего"));
    f.nameAnswers({QStringLiteral("Новый филиал")});
    f.onCard = [&f](EmployerCard &card) {
        card.nameEdit()->setText(QStringLiteral("Брошенный"));
        card.addBranch();
        // Queued inside the card, behind the yes queued before addRecord, so it answers the leave
        // prompt rather than the add prompt.
        f.desktop.answer(true);
        card.reject();
    };
    f.desktop.answer(true);
    f.list.run();
    f.list.addRecord();
    QCOMPARE(f.desktop.texts().last(),
             QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны."));
    // The leave prompt defaults to No.
    QVERIFY(f.desktop.messages().last().defaultNo);
    QCOMPARE(f.count(QStringLiteral("select id from org")), 2);
    QCOMPARE(f.count(QStringLiteral("select id from tt where name='Новый филиал'")), 0);
    // The caller's own pending work is not the card's to undo.
    QVERIFY(f.t.db().exists(QStringLiteral("select first 1 1 from sklad where id=900")));
    QCOMPARE(f.committedCount(QStringLiteral("select id from org")), 2);
    QCOMPARE(f.list.grid()->rowCount(), 2);
}

void TstEnterpriseScreens::givenUpNameRemovesOnlyThatRow_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("branch") << int(Level::Branch);
    QTest::newRow("division") << int(Level::Division);
}

// For a branch or a division, the card adds two rows: the first is named and the second given up,
// then the card is confirmed. Only the named row may be committed, and no row with a null name may
// remain.
void TstEnterpriseScreens::givenUpNameRemovesOnlyThatRow()
{
    QFETCH(int, level);
    Fixture f;
    f.addTree();
    // The table comes from enterprise::tableOf, so the same checks serve both levels.
    const QString table = enterprise::tableOf(Level(level));
    const int before = f.count(QStringLiteral("select id from ") + table);
    f.nameAnswers({QStringLiteral("Оставленный"), QString()});
    f.onCard = [level](EmployerCard &card) {
        if (Level(level) == Level::Branch) {
            card.addBranch();
            card.addBranch();
        } else {
            card.addDivision();
            card.addDivision();
        }
        card.okClicked();
    };
    // Fills the grid with the employers and makes f.org current, so editRecord opens that
    // employer's card.
    f.list.grid()->setRows(enterprise::children(f.t.db(), Level::Employer), f.org);
    f.list.editRecord();
    QCOMPARE(f.committedCount(QStringLiteral("select id from ") + table), before + 1);
    QCOMPARE(
        f.committedCount(QStringLiteral("select id from ") + table + QStringLiteral(" where name is null")),
        0);
    QCOMPARE(f.committedCount(QStringLiteral("select id from ") + table +
                              QStringLiteral(" where name='Оставленный'")),
             1);
}

// When editing the first branch, the dialog must show the current name; it is changed and then
// rejected. The branch grid and the committed tt row must keep the old name.
void TstEnterpriseScreens::editGivenUpKeepsName()
{
    Fixture f;
    f.addTree();
    f.onName = [](UnitNameDialog &dialog) {
        QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Магазин"));
        dialog.nameEdit()->setText(QStringLiteral("Другое"));
        dialog.reject();
    };
    f.onCard = [](EmployerCard &card) {
        card.editBranch();
        QCOMPARE(card.branches()->currentText(QStringLiteral("name")), QStringLiteral("Магазин"));
        card.okClicked();
    };
    f.list.grid()->setRows(enterprise::children(f.t.db(), Level::Employer), f.org);
    f.list.editRecord();
    QCOMPARE(fields::text(f.committedRow(QStringLiteral("tt"), f.shop), "name"), QStringLiteral("Магазин"));
}

// A whitespace-only name is refused both in the name dialog and on the card. OK leaves each
// un-accepted and shows the missing-name message, after which each is rejected explicitly. The
// added branch must not survive, leaving addTree's three tt rows, and the employer's committed
// name must be unchanged.
void TstEnterpriseScreens::emptyNameRefused()
{
    Fixture f;
    f.addTree();
    f.onName = [&f](UnitNameDialog &dialog) {
        dialog.nameEdit()->setText(QStringLiteral("  "));
        dialog.okClicked();
        // Still Rejected, because okClicked did not accept the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Не указано наименование"));
        dialog.reject();
    };
    f.onCard = [&f](EmployerCard &card) {
        card.addBranch();
        card.nameEdit()->clear();
        card.okClicked();
        QCOMPARE(card.result(), int(QDialog::Rejected));
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Не указано наименование"));
        card.reject();
    };
    f.list.grid()->setRows(enterprise::children(f.t.db(), Level::Employer), f.org);
    f.list.editRecord();
    QCOMPARE(f.count(QStringLiteral("select id from tt")), 3);
    QCOMPARE(fields::text(f.committedRow(QStringLiteral("org"), f.org), "name"),
             QStringLiteral("ООО Ромашка"));
}

// One row per level, each giving the expected error text. The division case names the employee
// found through the dog row.
void TstEnterpriseScreens::deleteRefusalsShown_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");
    QTest::newRow("employer with branches")
        << int(Level::Employer) << QStringLiteral("В данной организации имеются Торговые точки (филиалы)");
    QTest::newRow("branch with divisions")
        << int(Level::Branch) << QStringLiteral("В данной Торговой точке имеются Подразделения");
    QTest::newRow("division in a contract")
        << int(Level::Division)
        << QStringLiteral(
               "Имеются ссылки на данное подразделение в договорах\nСотрудник: Д'Артаньян Шарль Ожьевич");
}

// A dog row ties kart 501 to the sales division and is committed before any screen opens. Employer
// deletion goes straight through the list, while branch and division deletion go through the card.
// Afterwards exactly one message, an error, must have been shown. The committed org, tt and pod
// counts must still be addTree's 2, 3 and 4.
void TstEnterpriseScreens::deleteRefusalsShown()
{
    QFETCH(int, level);
    QFETCH(QString, message);
    Fixture f;
    f.addTree();
    f.addKart(501, QStringLiteral("Д'Артаньян"), QStringLiteral("Шарль"), QStringLiteral("Ожьевич"));
    f.t.db().exec(QStringLiteral("insert into dog (id,idkart,idpod) values (10,501,") + sqlId(f.sales) +
                  QLatin1Char(')'));
    f.t.db().commit();
    f.list.grid()->setRows(enterprise::children(f.t.db(), Level::Employer), f.org);
    if (Level(level) == Level::Employer) {
        f.list.deleteRecord();
    } else {
        f.onCard = [level, &f](EmployerCard &card) {
            if (Level(level) == Level::Branch) {
                card.deleteBranch();
            } else {
                // Selects the division that the dog row refers to.
                card.divisions()->selectId(f.sales);
                card.deleteDivision();
            }
            card.okClicked();
        };
        f.list.editRecord();
    }
    QCOMPARE(f.desktop.messages().size(), 1);
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Error);
    QCOMPARE(f.desktop.lastText(), message);
    QCOMPARE(f.committedCount(QStringLiteral("select id from org")), 2);
    QCOMPARE(f.committedCount(QStringLiteral("select id from tt")), 3);
    QCOMPARE(f.committedCount(QStringLiteral("select id from pod")), 4);
}

// A tabel row alone must not block deleting a division. After the store branch is selected,
// Погрузка is current, yes confirms the delete, and the committed pod row must disappear.
void TstEnterpriseScreens::divisionOnlyInTimesheetDeleted()
{
    Fixture f;
    f.addTree();
    f.addKart(501, QStringLiteral("Портос"), QString(), QString());
    f.t.db().exec(QStringLiteral("insert into tabel (id,idkart,idpod,mes,god) values (1,501,") +
                  sqlId(f.loading) + QStringLiteral(",3,2026)"));
    f.t.db().commit();
    f.onCard = [&f](EmployerCard &card) {
        card.branches()->selectId(f.store);
        QCOMPARE(card.divisions()->currentId(), f.loading);
        f.desktop.answer(true);
        card.deleteDivision();
        QCOMPARE(card.divisions()->rowCount(), 0);
        card.okClicked();
    };
    f.list.grid()->setRows(enterprise::children(f.t.db(), Level::Employer), f.org);
    f.list.editRecord();
    QCOMPARE(f.desktop.messages().first().text, QStringLiteral("Удалить запись ?"));
    // The delete prompt defaults to No.
    QVERIFY(f.desktop.messages().first().defaultNo);
    QCOMPARE(f.committedCount(QStringLiteral("select id from pod where id=") + sqlId(f.loading)), 0);
}

void TstEnterpriseScreens::employerDeleteAsksAndCommits_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// An employer with no branches can be deleted. The same prompt is shown either way, and the answer
// decides whether the committed row and the grid row go.
void TstEnterpriseScreens::employerDeleteAsksAndCommits()
{
    QFETCH(bool, yes);
    Fixture f;
    const Id lonely = f.named(Level::Employer, 0, QStringLiteral("Без филиалов"));
    f.t.db().commit();
    f.list.run();
    // list.run makes the only employer current.
    QCOMPARE(f.list.grid()->currentId(), lonely);
    f.desktop.answer(yes);
    f.list.deleteRecord();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Удалить запись ?")});
    QCOMPARE(f.committedCount(QStringLiteral("select id from org")), yes ? 0 : 1);
    QCOMPARE(f.list.grid()->rowCount(), yes ? 0 : 1);
}

// Adding a division under an employer with no branches must show the no-branch message and add no
// pod row.
void TstEnterpriseScreens::divisionNeedsBranch()
{
    Fixture f;
    const Id lonely = f.named(Level::Employer, 0, QStringLiteral("Без филиалов"));
    f.t.db().commit();
    f.onCard = [&f](EmployerCard &card) {
        card.addDivision();
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Не выбран Филиал (Торговая точка)"));
        card.okClicked();
    };
    f.list.grid()->setRows(enterprise::children(f.t.db(), Level::Employer), lonely);
    f.list.editRecord();
    QCOMPARE(f.count(QStringLiteral("select id from pod")), 0);
}

// An employer added while the list's dialog runs must be committed once run returns, making three.
// The grid lists O'Brien Ltd before ООО Ромашка.
void TstEnterpriseScreens::closingListCommits()
{
    Fixture f;
    f.addTree();
    f.list.setDialogRunner([&f](EmployerList &list) {
        QCOMPARE(list.grid()->rowCount(), 2);
        QCOMPARE(AppFixture::column(list.grid()->model()),
                 (QStringList{QStringLiteral("O'Brien Ltd"), QStringLiteral("ООО Ромашка")}));
        f.named(Level::Employer, 0, QStringLiteral("Ещё один"));
    });
    f.list.run();
    QCOMPARE(f.committedCount(QStringLiteral("select id from org")), 3);
}

// Filtering must ignore case and keep apostrophes: 'кот д'ивуар' finds the division under Склад
// Кот Д'Ивуар, and 'o'BRIEN' finds Front desk. The answer is the path employer/branch/division.
void TstEnterpriseScreens::divisionPickerFilterAndAnswer_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("apostrophe, any case")
        << QStringLiteral("кот д'ивуар") << QStringList{QStringLiteral("Погрузка")}
        << QStringLiteral("ООО Ромашка/Склад Кот Д'Ивуар/Погрузка");
    QTest::newRow("latin apostrophe")
        << QStringLiteral("o'BRIEN") << QStringList{QStringLiteral("Front desk")}
        << QStringLiteral("O'Brien Ltd/Office/Front desk");
    QTest::newRow("nothing") << QStringLiteral("нет такого") << QStringList() << QString();
}

// The picker must open with all four divisions and the passed currentId selected, and Return
// applies the filter. OK accepts only while rows remain, and pick.chosen and pick.name follow that
// result.
void TstEnterpriseScreens::divisionPickerFilterAndAnswer()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    QFETCH(QString, answer);
    Fixture f;
    f.addTree();
    f.onDivisions = [&](DivisionSelection &d) {
        QCOMPARE(d.grid()->rowCount(), 4);
        QCOMPARE(d.grid()->currentId(), f.cash);
        d.filterEdit()->setText(filter);
        QTest::keyClick(d.filterEdit(), Qt::Key_Return);
        // Column 2 of the grid is expected to hold the division names.
        QCOMPARE(AppFixture::column(d.grid()->model(), 2), listed);
        d.okClicked();
        QCOMPARE(d.result(), listed.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
    };
    Pick pick;
    pick.screen = QStringLiteral("vyborPod");
    pick.currentId = f.cash;
    f.screens.open(pick);
    QCOMPARE(pick.chosen, !listed.isEmpty());
    QCOMPARE(pick.name, answer);
    // divisionText must build the same path from the chosen id.
    if (pick.chosen)
        QCOMPARE(enterprise::divisionText(f.t.db(), pick.id), answer);
}

// Cancelling leaves pick.chosen false. A second connection then adds division 900 under Office and
// commits. Reopening must show five rows, with 900 current and an empty filter, so neither the
// earlier filter nor the earlier row set carries over.
void TstEnterpriseScreens::divisionPickerCancelAndReopen()
{
    Fixture f;
    f.addTree();
    f.onDivisions = [](DivisionSelection &d) {
        d.filterEdit()->setText(QStringLiteral("касса"));
        d.applyFilter();
        d.reject();
    };
    Pick pick;
    pick.screen = QStringLiteral("vyborPod");
    f.screens.open(pick);
    QVERIFY(!pick.chosen);
    // A division another desk adds shows the next time; the filter starts empty.
    auto other = f.t.openSecond();
    other->exec(QStringLiteral("insert into pod (id,idtt,name,name2) values (900,") + sqlId(f.office) +
                QStringLiteral(",'Back office','BACK OFFICE')"));
    other->commit();
    f.onDivisions = [](DivisionSelection &d) {
        QCOMPARE(d.filterEdit()->text(), QString());
        QCOMPARE(d.grid()->rowCount(), 5);
        QCOMPARE(d.grid()->currentId(), Id(900));
        d.okClicked();
    };
    Pick again;
    again.screen = QStringLiteral("vyborPod");
    again.currentId = 900;
    f.screens.open(again);
    QVERIFY(again.chosen);
    QCOMPARE(again.name, QStringLiteral("O'Brien Ltd/Office/Back office"));
}

// Mode 1 lists branches and mode 2 lists divisions, each with its own caption. A branch value of
// 'shop' puts f.shop in currentId, which must limit mode 2 to that branch's divisions. Filters
// match the employer name for branches and the branch name for divisions. An empty result means
// nothing is chosen.
void TstEnterpriseScreens::branchOrDivisionPicker_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("branches") << 1 << QString() << QString() << QStringLiteral("Выбор Торговой точки/филиала")
                              << QStringList{"Office", "Магазин", "Склад Кот Д'Ивуар"}
                              << QStringLiteral("O'Brien Ltd/Office");
    QTest::newRow("branches by employer")
        << 1 << QString() << QStringLiteral("ромашка") << QStringLiteral("Выбор Торговой точки/филиала")
        << QStringList{"Магазин", "Склад Кот Д'Ивуар"} << QStringLiteral("ООО Ромашка/Магазин");
    QTest::newRow("divisions of a branch")
        << 2 << QStringLiteral("shop") << QString() << QStringLiteral("Выбор Подразделения")
        << QStringList{"Касса", "Торговый зал"} << QStringLiteral("Магазин/Касса");
    QTest::newRow("divisions by branch name")
        << 2 << QString() << QStringLiteral("КОТ д'ив") << QStringLiteral("Выбор Подразделения")
        << QStringList{"Погрузка"} << QStringLiteral("Склад Кот Д'Ивуар/Погрузка");
    QTest::newRow("empty list chooses nothing")
        << 2 << QStringLiteral("shop") << QStringLiteral("погрузка") << QStringLiteral("Выбор Подразделения")
        << QStringList() << QString();
}

// OK is pressed whatever remains. The answer must be the path to the first listed row, for example
// O'Brien Ltd/Office when all three branches show.
void TstEnterpriseScreens::branchOrDivisionPicker()
{
    QFETCH(int, mode);
    QFETCH(QString, branch);
    QFETCH(QString, filter);
    QFETCH(QString, caption);
    QFETCH(QStringList, listed);
    QFETCH(QString, answer);
    Fixture f;
    f.addTree();
    f.onBranches = [&](BranchDivisionSelection &d) {
        QCOMPARE(d.windowTitle(), caption);
        d.filterEdit()->setText(filter);
        d.applyFilter();
        QCOMPARE(AppFixture::column(d.grid()->model(), 1), listed);
        d.okClicked();
    };
    Pick pick;
    pick.screen = QStringLiteral("VyborTt_Pod");
    pick.mode = mode;
    // Any non-empty branch value stands for f.shop.
    pick.currentId = branch.isEmpty() ? 0 : f.shop;
    f.screens.open(pick);
    QCOMPARE(pick.chosen, !listed.isEmpty());
    QCOMPARE(pick.name, answer);
}

// Pictures of the screens, to look at.
void TstEnterpriseScreens::grabScreens()
{
    // Each runner shows its widget, waits for it to be exposed, saves a PNG into the tevo-screens
    // folder under the temp directory, and hides it. The list, the card, the name dialog, the
    // division picker and both branch picker modes are saved in turn.
    Fixture f;
    f.addTree();
    const QString folder = QDir::temp().filePath(QStringLiteral("tevo-screens"));
    QDir().mkpath(folder);
    const auto save = [&folder](QWidget &w, const QString &name) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
        w.hide();
    };
    f.list.setDialogRunner([&](EmployerList &list) { save(list, QStringLiteral("TForm24")); });
    f.list.run();
    // Set before editRecord, so the name dialog that editBranch opens inside the card is saved as
    // well.
    f.onName = [&](UnitNameDialog &dialog) { save(dialog, QStringLiteral("UnitNameDialog")); };
    f.onCard = [&](EmployerCard &card) {
        card.editBranch();
        save(card, QStringLiteral("TForm3"));
    };
    f.list.grid()->selectId(f.org);
    f.list.editRecord();
    f.onDivisions = [&](DivisionSelection &d) { save(d, QStringLiteral("TForm9")); };
    Pick pick;
    pick.screen = QStringLiteral("vyborPod");
    f.screens.open(pick);
    f.onBranches = [&](BranchDivisionSelection &d) {
        // The file name carries the mode, so the two saves do not overwrite each other.
        save(d, QStringLiteral("TForm21_mode%1").arg(d.mode()));
    };
    for (const int mode : {1, 2}) {
        Pick p;
        p.screen = QStringLiteral("VyborTt_Pod");
        p.mode = mode;
        f.screens.open(p);
    }
}

QTEST_MAIN(TstEnterpriseScreens)
#include "tst_enterprise_screens.moc"
