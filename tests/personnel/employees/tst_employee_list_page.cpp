/*
 * Qt Test cases drive the employee list page, its filter dialog, the employee card and the
 * directory against a small seeded database. Each test builds a fresh Fixture that inserts four
 * employees and three contracts, commits them, stubs the branch/division picker, and routes the
 * "kart" screen to a real EmployeeCard. Page and card share one DialogScript, so steps queued with
 * script.then run when a dialog opens. The service date starts at 29.02.2024. Tests call showPage
 * first and then check grid columns, desktop messages and committed row counts.
 */
#include "personnel/employee_selection.h"
#include "personnel/employees/employee_card.h"
#include "personnel/employees/employee_filter_dialog.h"
#include "personnel/employees/employee_list_page.h"
#include "shell/main_window.h"

#include "card_script.h"
#include "employee_fixture.h"
#include "sheet_reader.h"

#include "common/list_grid.h"
#include "common/record_fields.h"
#include "widgets/grid_delegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

// The "Сотрудники" page: its filters, the length of service, the colours,
// the export sheet, and add, edit and delete with their refusals.
class TstEmployeeListPage : public QObject
{
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void showingResetsFilters();
    void dismissedInRedAndLast();
    void serviceOnChosenDate();
    void deleteRefusedWithReason_data();
    void deleteRefusedWithReason();
    void directoryDeleteRefusedToo();
    void deleteKeepsChildren();
    void addOpensCardAndPositions();
    void cancelledAddLeavesNoRow();
    void readOnlyLevelsHideAddAndDelete();
    void exportReadBack();
    void grabPage();
    void mainWindowShowsThePage();
};

namespace {

// Abramov (104) has no contract or division, so the delete tests add one referencing row for him
// at a time.
enum Employee : Id { Andreev = 101, Borisova = 102, Yakovlev = 103, Abramov = 104 };

// Each test gets its own instance, so no test sees another's inserts or filter state.
struct Fixture : EmployeeFixture
{
    Fixture()
    {
        // The employees below use idpod 111 and 112, which the grid shows as Магазин/Зал and
        // Магазин/Склад.
        addTree();
        // kontur=1 makes Andreev the only kontur match. His hire on 31.01.2023 gives "1 лет, 0
        // мес" at 29.02.2024.
        add(Andreev, QStringLiteral("Андреев"), QStringLiteral("Антон"), QStringLiteral("Антонович"),
            "kontur=1, doljnost='ПРОДАВЕЦ', sum5=150, idpod=111, datstaj='31.01.2023', "
            "birthday='17.05.1990'");
        // ig=1 makes her the only foreign match. Her 1909 birthday shows blank in the grid, and
        // her leap-day hire tests month counting.
        add(Borisova, QStringLiteral("Борисова"), QStringLiteral("Вера"), QStringLiteral("Ивановна"),
            "tuvoln=1, datuvoln='30.06.2025', ig=1, doljnost='КЛАДОВЩИК', sum5=300, sum6=12.5, idpod=112, "
            "datstaj='29.02.2020', birthday='01.01.1909'");
        // vysluga=1 makes him the only long-service match. sum5=99.99 sits just below the tariff
        // bound of 100.
        add(Yakovlev, QStringLiteral("Яковлев"), QStringLiteral("Яков"), QString(),
            "vysluga=1, doljnost='СТАРШИЙ ПРОДАВЕЦ', sum5=99.99, idpod=112, datstaj='15.02.2023'");
        // A dismissed employee with no position, division, hire date or tariff, so his grid cells
        // stay empty.
        add(Abramov, QStringLiteral("Абрамов"), QStringLiteral("Олег"), QString(),
            "tuvoln=1, datuvoln='01.02.2024'");
        addDog(1, Andreev, 111, QDate(2023, 1, 31), QStringLiteral("продавец"), QStringLiteral("150"));
        // Borisova's contract is the only one given two more arguments. Once a branch is picked
        // she drops out even though her division, 112, matches Yakovlev's.
        addDog(2, Borisova, 112, QDate(2020, 2, 29), QStringLiteral("кладовщик"), QStringLiteral("300"),
               QStringLiteral("12.5"), QStringLiteral("40"), 1);
        addDog(3, Yakovlev, 112, QDate(2023, 2, 15), QStringLiteral("старший продавец"),
               QStringLiteral("99.99"));
        // Seed rows are committed before any page query runs.
        t.db().commit();
        // Stands in for the picker and records every request in picks. Mode 1 returns branch 11;
        // any other mode returns division 112.
        screens.add(QStringLiteral("VyborTt_Pod"), [this](Pick &pick) {
            picks << pick;
            pick.chosen = true;
            pick.id = pick.mode == 1 ? 11 : 112;
            pick.name =
                pick.mode == 1 ? QStringLiteral("ООО Север/Магазин") : QStringLiteral("Магазин/Склад");
        });
        // Add and edit on the page then run the fixture's card, and the script drives it.
        screens.add(QStringLiteral("kart"), [this](Pick &pick) { card.run(pick); });
        card.setDialogRunner(script.runner());
        page.setDialogRunner(script.runner());
        // A leap day, so service counted to it exercises the 29 February cases.
        date->setDate(QDate(2024, 2, 29));
    }

    // values is raw SQL assignment text that is spliced into an update of the row addKart just
    // made.
    void add(Id id, const QString &fam, const QString &im, const QString &ot, const char *values)
    {
        addKart(id, fam, im, ot);
        t.db().exec(QStringLiteral("update kart set ") + QString::fromUtf8(values) +
                    QStringLiteral(" where id=") + sqlId(id));
    }

    // Column 0 holds the full name, e.g. "Андреев Антон Антонович", and only the first word is
    // kept.
    QStringList surnames() const
    {
        QStringList names;
        for (const QString &name : column(page.grid()->model(), 0))
            names << name.section(QLatin1Char(' '), 0, 0);
        return names;
    }

    // Filled in call order, so last() is the most recent picker request.
    QList<Pick> picks;
    DialogScript script;
    EmployeeCard card{ctx};
    // Declared before page because page takes it in its initializer, and members initialize in
    // declaration order.
    QDateEdit *date = new QDateEdit;
    EmployeeListPage page{ctx, date, nullptr};
};

} // namespace

void TstEmployeeListPage::filters_data()
{
    QTest::addColumn<QString>("fio");
    QTest::addColumn<QList<int>>("combos");
    QTest::addColumn<QString>("position");
    QTest::addColumn<bool>("tariff");
    QTest::addColumn<int>("place"); // 1 branch, 2 branch and division
    QTest::addColumn<QStringList>("listed");
    // Index 0 in all four page combos means no combo filter.
    const QList<int> all{0, 0, 0, 0};
    // Working employees come first, then dismissed ones, so Абрамов follows Яковлев despite the
    // alphabet.
    QTest::newRow("everyone") << "" << all << "" << false << 0
                              << QStringList{"Андреев", "Яковлев", "Абрамов", "Борисова"};
    // Padding is dropped and case ignored, so " яков " finds Яковлев.
    QTest::newRow("name") << " яков " << all << "" << false << 0 << QStringList{"Яковлев"};
    // The quote must give an empty list, not a query error.
    QTest::newRow("name with an apostrophe") << "д'" << all << "" << false << 0 << QStringList{};
    // Combo 0 selects kontur: index 1 keeps kontur=1 and index 2 keeps everyone else.
    QTest::newRow("kontur") << "" << QList<int>{1, 0, 0, 0} << "" << false << 0 << QStringList{"Андреев"};
    QTest::newRow("no kontur") << "" << QList<int>{2, 0, 0, 0} << "" << false << 0
                               << QStringList{"Яковлев", "Абрамов", "Борисова"};
    QTest::newRow("long service") << "" << QList<int>{0, 1, 0, 0} << "" << false << 0
                                  << QStringList{"Яковлев"};
    // Both have tuvoln=1. Borisova counts as dismissed even though her date, 30.06.2025, is after
    // the service date.
    QTest::newRow("dismissed") << "" << QList<int>{0, 0, 1, 0} << "" << false << 0
                               << QStringList{"Абрамов", "Борисова"};
    QTest::newRow("working") << "" << QList<int>{0, 0, 2, 0} << "" << false << 0
                             << QStringList{"Андреев", "Яковлев"};
    QTest::newRow("foreign") << "" << QList<int>{0, 0, 0, 1} << "" << false << 0 << QStringList{"Борисова"};
    // A case-insensitive substring match, so СТАРШИЙ ПРОДАВЕЦ matches too.
    QTest::newRow("position") << "" << all << "продавец" << false << 0 << QStringList{"Андреев", "Яковлев"};
    // Bounds 100..500: Andreev at 150 and Borisova at 300 are in. Yakovlev at 99.99 and Abramov,
    // with no tariff, are out.
    QTest::newRow("tariff range") << "" << all << "" << true << 0 << QStringList{"Андреев", "Борисова"};
    QTest::newRow("branch, open contracts only")
        << "" << all << "" << false << 1 << QStringList{"Андреев", "Яковлев"};
    // The picked division, 112, leaves only Yakovlev, since Borisova is already excluded by the
    // branch.
    QTest::newRow("division") << "" << all << "" << false << 2 << QStringList{"Яковлев"};
}

void TstEmployeeListPage::filters()
{
    QFETCH(QString, fio);
    QFETCH(QList<int>, combos);
    QFETCH(QString, position);
    QFETCH(bool, tariff);
    QFETCH(int, place);
    QFETCH(QStringList, listed);
    Fixture x;
    // Shown first, because showing the page resets every filter.
    x.page.showPage();
    EmployeeFilterDialog *filter = x.page.filterDialog();
    x.page.fioEdit()->setText(fio);
    for (int i = 0; i < 4; ++i)
        x.page.combo(i)->setCurrentIndex(combos[i]);
    filter->positionEdit()->setText(position);
    // The bounds are set in every row but only apply when the tariff box is checked. The
    // "everyone" row still lists Abramov, who has no tariff.
    filter->fromEdit()->setText(QStringLiteral("100"));
    filter->toEdit()->setText(QStringLiteral("500"));
    filter->tariffBox()->setChecked(tariff);
    // Picking is cumulative, because the division picker needs a branch first.
    if (place >= 1)
        filter->pickBranch();
    if (place >= 2)
        filter->pickDivision();
    x.page.applyClicked();
    QCOMPARE(x.surnames(), listed);
    // The division picker is opened with the branch just chosen, 11, as its current id.
    if (place == 2)
        QCOMPARE(x.picks.last().currentId, Id(11));
}

void TstEmployeeListPage::showingResetsFilters()
{
    Fixture x;
    EmployeeFilterDialog *filter = x.page.filterDialog();
    filter->pickDivision(); // no branch yet: nothing to pick from
    // The picker was never called.
    QVERIFY(x.picks.isEmpty());
    filter->pickBranch();
    filter->pickDivision();
    QCOMPARE(filter->division(), Id(112));
    filter->pickBranch(); // another branch clears the division
    QCOMPARE(filter->division(), Id(0));
    filter->tariffBox()->setChecked(true);
    x.page.combo(2)->setCurrentIndex(1);
    // Resets the status combo, branch, tariff box and upper bound, and relists all four rows.
    x.page.showPage();
    QCOMPARE(x.page.combo(2)->currentIndex(), 0);
    QCOMPARE(filter->branch(), Id(0));
    QVERIFY(!filter->tariffBox()->isChecked());
    QCOMPARE(filter->toEdit()->text(), QStringLiteral("1000000.00"));
    QCOMPARE(x.page.grid()->rowCount(), 4);
    // Bounds that are no numbers keep the dialog open.
    filter->fromEdit()->setText(QStringLiteral("сто"));
    // Validation fails, so the dialog result stays Rejected and the message gives an example
    // number.
    filter->okClicked();
    QCOMPARE(filter->result(), int(QDialog::Rejected));
    QCOMPARE(x.desktop.lastText(), QStringLiteral("Введите число, например 1000,50"));
    filter->fromEdit()->setText(QStringLiteral("100"));
    filter->okClicked();
    QCOMPARE(filter->result(), int(QDialog::Accepted));
}

void TstEmployeeListPage::dismissedInRedAndLast()
{
    Fixture x;
    x.page.showPage();
    const QAbstractItemModel *model = x.page.grid()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        // Rows 2 and 3 are the dismissed employees, and only their column 3 is red.
        const bool dismissed = r >= 2;
        QCOMPARE(model->index(r, 3).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red), dismissed);
    }
    // Column 5 holds the dismissal date.
    QCOMPARE(AppFixture::column(model, 5), (QStringList{"", "", "01.02.2024", "30.06.2025"}));
    QCOMPARE(AppFixture::column(model, 1), (QStringList{"17.05.1990", "", "", ""}));
    QCOMPARE(AppFixture::column(model, 3),
             (QStringList{"Магазин/Зал", "Магазин/Склад", "", "Магазин/Склад"}));
    // Tariffs are shown with two decimals, so 150 becomes "150.00".
    QCOMPARE(AppFixture::column(model, 10), (QStringList{"150.00", "99.99", "", "300.00"}));
    QCOMPARE(AppFixture::column(model, 11), (QStringList{"", "", "", "12.50"}));
    // Column 8 marks kontur. The export shows vysluga in column 7 and ig in column 9.
    QCOMPARE(AppFixture::column(model, 8), (QStringList{"[+]", "", "", ""}));
}

void TstEmployeeListPage::serviceOnChosenDate()
{
    Fixture x;
    x.page.showPage();
    // Hired 31.01.2023, 15.02.2023, none and 29.02.2020; counted to 29.02.2024, then 28.02.2025.
    QCOMPARE(AppFixture::column(x.page.grid()->model(), 6),
             (QStringList{"1 лет, 0 мес", "1 лет, 0 мес", "", "4 лет, 0 мес"}));
    // The grid follows the date edit without another showPage. From 29.02.2020 to 28.02.2025 the
    // day 28 falls short of 29, so the count is 4 years 11 months. From 31.01.2023 it is 2 years 0
    // months.
    x.date->setDate(QDate(2025, 2, 28));
    QCOMPARE(AppFixture::column(x.page.grid()->model(), 6),
             (QStringList{"2 лет, 0 мес", "2 лет, 0 мес", "", "4 лет, 11 мес"}));
}

void TstEmployeeListPage::deleteRefusedWithReason_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    // Each row adds one record in a different table that refers to employee 104, and each table
    // has its own refusal text.
    QTest::newRow("seller") << "insert into oper (id,ttype,ttype2,prodavec) values (900,4,0,104)"
                            << "У данного сотрудника имеются ссылки продажу товара (Продавец)";
    QTest::newRow("responsible person") << "insert into obrt2 (id,ttype,idmol2) values (900,3,104)"
                                        << "У данного сотрудника имеются ссылки на МОЛ ОС";
    QTest::newRow("timesheet") << "insert into tabel (id,idkart,mes,god) values (900,104,1,2024)"
                               << "У данного сотрудника имеются ссылки в Табеле/Начислениях";
    QTest::newRow("contract") << "insert into dog (id,idkart,idpod) values (900,104,111)"
                              << "У данного сотрудника имеются ссылки на договоры";
}

void TstEmployeeListPage::deleteRefusedWithReason()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    Fixture x;
    x.t.db().exec(statement);
    x.t.db().commit();
    x.page.showPage();
    QVERIFY(x.page.grid()->selectId(Abramov));
    x.page.deleteRecord();
    // Only one message appears: the refusal comes before any confirmation question.
    QCOMPARE(x.desktop.messages().size(), 1);
    QCOMPARE(x.desktop.messages().first().kind, ScriptedDesktop::Kind::Error);
    QCOMPARE(x.desktop.lastText(), message);
    // The employee row is still committed.
    QCOMPARE(x.committedCount(QStringLiteral("select id from kart where id=104")), 1);
}

void TstEmployeeListPage::directoryDeleteRefusedToo()
{
    Fixture x;
    x.t.db().exec(QStringLiteral("insert into tabel (id,idkart,mes,god) values (900,104,1,2024)"));
    x.t.db().commit();
    EmployeeSelection directory(x.ctx);
    // With a runner that does nothing, run() returns and the directory's list can be driven
    // directly.
    directory.setDialogRunner([](EmployeeSelection &) {});
    Pick pick;
    pick.mode = EmployeeSelection::Directory;
    directory.run(pick);
    QVERIFY(directory.list()->selectId(Abramov));
    directory.deleteRecord();
    // The directory refuses with the same text as the page.
    QCOMPARE(x.desktop.lastText(),
             QStringLiteral("У данного сотрудника имеются ссылки в Табеле/Начислениях"));
    QCOMPARE(x.committedCount(QStringLiteral("select id from kart where id=104")), 1);
}

void TstEmployeeListPage::deleteKeepsChildren()
{
    Fixture x;
    // Children and patent rows do not block deletion.
    x.t.db().exec(QStringLiteral("insert into deti (id,idkart,name) values (900,104,'Сын')"));
    x.t.db().exec(QStringLiteral("insert into patent (id,idkart) values (900,104)"));
    x.t.db().commit();
    x.page.showPage();
    QVERIFY(x.page.grid()->selectId(Abramov));
    // Answers yes to the confirmation question.
    x.desktop.answer(true);
    x.page.deleteRecord();
    QCOMPARE(x.desktop.lastText(), QStringLiteral("Удалить запись ?"));
    QCOMPARE(x.committedCount(QStringLiteral("select id from kart where id=104")), 0);
    // The child row stays after the employee is deleted.
    QCOMPARE(x.committedCount(QStringLiteral("select id from deti where idkart=104")), 1);
    QCOMPARE(x.surnames(), (QStringList{"Андреев", "Яковлев", "Борисова"}));
}

void TstEmployeeListPage::addOpensCardAndPositions()
{
    Fixture x;
    x.page.showPage();
    // Runs when the card dialog opens: it fills surname, name and birthday, then confirms.
    x.script.then([&](QDialog &) {
        x.card.field(QStringLiteral("fam"))->setText(QStringLiteral("Васильев"));
        x.card.field(QStringLiteral("im"))->setText(QStringLiteral("Василий"));
        card_fields::setDate(x.card.dateField(QStringLiteral("birthday")), QDate(1985, 1, 2));
        x.card.okClicked();
    });
    // Answers yes to "Добавить нового Сотрудника".
    x.desktop.answer(true);
    x.page.addRecord();
    QCOMPARE(x.desktop.texts().first(), QStringLiteral("Добавить нового Сотрудника"));
    // The current row moves to the new record.
    QCOMPARE(x.page.grid()->currentText(QStringLiteral("fam")), QStringLiteral("Васильев"));
    // fio2 is stored upper-cased as surname, name and patronymic. The empty patronymic leaves a
    // trailing space.
    QCOMPARE(x.committedCount(QStringLiteral("select id from kart where fio2='ВАСИЛЬЕВ ВАСИЛИЙ '")), 1);
    // The new working employee sorts among the working rows, ahead of the dismissed ones.
    QCOMPARE(x.surnames(), (QStringList{"Андреев", "Васильев", "Яковлев", "Абрамов", "Борисова"}));
}

void TstEmployeeListPage::cancelledAddLeavesNoRow()
{
    Fixture x;
    x.page.showPage();
    x.script.then([&](QDialog &) {
        x.card.field(QStringLiteral("fam"))->setText(QStringLiteral("Васильев"));
        // Queued before reject so that any question raised while closing is answered yes.
        x.desktop.answer(true);
        x.card.reject();
    });
    x.desktop.answer(true);
    x.page.addRecord();
    // Cancelling leaves neither a committed row nor a grid row.
    QCOMPARE(x.committedCount(QStringLiteral("select id from kart where id>0")), 4);
    QCOMPARE(x.page.grid()->rowCount(), 4);
}

void TstEmployeeListPage::readOnlyLevelsHideAddAndDelete()
{
    Fixture x;
    // At this access level add and delete are hidden. Calling them directly also produces no
    // message.
    x.session.AccessLevel = 4;
    x.page.showPage();
    QVERIFY(x.page.addButton()->isHidden());
    QVERIFY(x.page.deleteButton()->isHidden());
    x.page.addRecord();
    x.page.deleteRecord();
    QVERIFY(x.desktop.messages().isEmpty());
}

void TstEmployeeListPage::exportReadBack()
{
    Fixture x;
    // exportSheet is expected to find its template under WorkDir/FORM_EXCEL.
    const QString forms = QDir(x.session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
    QDir().mkpath(forms);
    QVERIFY(QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/сотрудники.xlsx"),
                        forms + QStringLiteral("/сотрудники.xlsx")));
    x.page.showPage();
    x.page.exportSheet();
    // The export opens exactly one document, which the Python reader then loads.
    QCOMPARE(x.desktop.openedDocuments().size(), 1);
    // Reads A2, G3 and columns 1–12 from row 5 down. Dates become dd.mm.yyyy and empty cells ''.
    // Rows 5 and 8 are the first and last of the four data rows, and their borders are checked.
    const QJsonObject sheet = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).active
def text(v):
    if v is None:
        return ''
    if hasattr(v, 'strftime'):
        return v.strftime('%d.%m.%Y')
    return v
rows = [[text(ws.cell(row=r, column=c).value) for c in range(1, 13)] for r in range(5, ws.max_row + 1)]
out({'a2': ws['A2'].value, 'g3': ws['G3'].value, 'rows': rows,
     'borders': [ws.cell(row=r, column=c).border.bottom.style for r in (5, 8) for c in (1, 12)]})
)"),
                                                {x.desktop.openedDocuments().first()})
                                  .toObject();
    QCOMPARE(sheet.value(QStringLiteral("a2")).toString(), QStringLiteral("Стаж на 29.02.2024"));
    QCOMPARE(sheet.value(QStringLiteral("g3")).toString(), QStringLiteral("Стаж"));
    const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), 4);
    // Numbers read back as doubles are printed with two decimals, so 150 becomes "150.00".
    const auto cells = [&rows](int r) {
        QStringList texts;
        for (const QJsonValue &v : rows.at(r).toArray())
            texts << (v.isDouble() ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        return texts;
    };
    QCOMPARE(cells(0), (QStringList{"Андреев Антон Антонович", "17.05.1990", "ПРОДАВЕЦ", "Магазин/Зал",
                                    "31.01.2023", "", "1 лет, 0 мес", "", "[+]", "", "150.00", ""}));
    QCOMPARE(cells(1), (QStringList{"Яковлев Яков", "", "СТАРШИЙ ПРОДАВЕЦ", "Магазин/Склад", "15.02.2023", "",
                                    "1 лет, 0 мес", "[+]", "", "", "99.99", ""}));
    // A dismissed employee with no data exports only his name and dismissal date.
    QCOMPARE(cells(2), (QStringList{"Абрамов Олег", "", "", "", "", "01.02.2024", "", "", "", "", "", ""}));
    QCOMPARE(cells(3), (QStringList{"Борисова Вера Ивановна", "", "КЛАДОВЩИК", "Магазин/Склад", "29.02.2020",
                                    "30.06.2025", "4 лет, 0 мес", "", "", "[+]", "300.00", "12.50"}));
    // The first and last data rows carry thin bottom borders at both edges.
    for (const QJsonValue &border : sheet.value(QStringLiteral("borders")).toArray())
        QCOMPARE(border.toString(), QStringLiteral("thin"));
}

void TstEmployeeListPage::grabPage()
{
    Fixture x;
    x.page.showPage();
    // Fixed size so the saved picture has a stable width. The test checks only that each image is
    // saved.
    x.page.resize(1260, 600);
    const QString folder = QDir(QStringLiteral(TEVO_PNG_DIR)).absolutePath();
    QDir().mkpath(folder);
    QVERIFY(x.page.grab().save(folder + QStringLiteral("/employee_list_page.png")));
    QVERIFY(x.page.filterDialog()->grab().save(folder + QStringLiteral("/employee_filter.png")));
}

// The main window puts the page on its "Сотрудники" tab with its "Стаж на"
// field, lists the employees when the tab is shown and opens the card as "kart".
void TstEmployeeListPage::mainWindowShowsThePage()
{
    Fixture x;
    MainWindow window(x.session, x.t.db(), x.desktop);
    auto *page = window.page(MainWindow::Employees)->findChild<EmployeeListPage *>();
    QVERIFY(page);
    QVERIFY(window.screens().has(QStringLiteral("kart")));
    // The "Стаж на" date edit belongs to the page itself.
    QVERIFY(page->serviceDateEdit()->parentWidget() == page);
    // The tab is made visible and current, and showing it alone must fill the grid with four rows.
    window.pages()->setTabVisible(MainWindow::Employees, true);
    window.pages()->setCurrentIndex(MainWindow::Employees);
    QCOMPARE(page->grid()->rowCount(), 4);
    QVERIFY(window.pageButton(MainWindow::Employees, QStringLiteral("Отчеты")));
}

QTEST_MAIN(TstEmployeeListPage)
#include "tst_employee_list_page.moc"
