/*
 * Drives InventoryPage and InventoryEditor with every dialog replaced. init copies both sheet
 * templates into the session's FORM_EXCEL folder and stocks W with 7 nails at 5.00 and 4 screws at
 * 6.00. It also registers pickers that always choose W and Q. The page's date question answers
 * with nextDate, and its editor opener records the id in opened before opening it in the editor.
 * Each count question takes the next entry of nextCounts. Yes/no questions are answered by calling
 * f->desktop.answer before the action, and f->desktop records the texts shown.
 */
#include "warehouse/inventory/inventory_editor.h"

#include "common/record_fields.h"
#include "inventory_fixture.h"
#include "sheet_reader.h"
#include "warehouse/inventory/inventory_page.h"
#include "warehouse/inventory/inventory_sheets.h"
#include "warehouse/inventory/numbering_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The inventory screens: the page's create, filter and delete with their
// questions, the counting sheet's lines, counts refused or stored, "Ok !",
// both sheets, "Провести результаты", and the numbering dialog.
class TstInventoryEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void createByWarehouseOpensTheSheet();
    void createByWarehouseAndPerson();
    void createCancelledAtTheDate();
    void deleteAsksAndTakesTheLines();
    void filtersAndLevels();
    void sheetLinesAndTotals();
    void countsRefusedOrStored_data();
    void countsRefusedOrStored();
    void okWritesDocumentAndTotals();
    void okRefusesTextTheDatabaseCannotHold();
    void printsBothSheets();
    void postResultsOnce();
    void numberingDialog();
    void grabScreens();

private:
    std::unique_ptr<InventoryFixture> f;
    std::unique_ptr<InventoryPage> page;
    std::unique_ptr<InventoryEditor> editor;
    // Ids the page asked to open, in order.
    QList<Id> opened;
    // An empty value makes the date question act as cancelled.
    std::optional<QDate> nextDate;
    // One entry is consumed per enterCount; when the list is empty, the count question gets no
    // answer.
    QStringList nextCounts;
};

namespace {

using F = InventoryFixture;

} // namespace

void TstInventoryEditor::init()
{
    f = std::make_unique<InventoryFixture>();
    const QString forms = QDir(f->session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
    QDir().mkpath(forms);
    for (const QString &name : {inventory::kListTemplate, inventory::kComparisonTemplate})
        QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, QDir(forms).filePath(name));
    // Book total for W: 7 × 5.00 + 4 × 6.00 = 59.00.
    f->sell(f->batch(f->nails, QStringLiteral("10"), QStringLiteral("5")), QStringLiteral("3"));
    f->batch(f->screws, QStringLiteral("4"), QStringLiteral("6"));
    f->screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
        pick.chosen = true;
        pick.id = F::W;
        pick.name = QStringLiteral("Склад 1 ");
    });
    f->screens.add(QStringLiteral("VybKart"), [](Pick &pick) {
        pick.chosen = true;
        pick.id = F::Q;
        pick.name = QStringLiteral("Петров");
    });
    editor = std::make_unique<InventoryEditor>(f->ctx);
    // A no-op runner lets open return without showing a modal dialog.
    editor->setDialogRunner([](InventoryEditor &) {});
    editor->setCountAsker([this](const inventory::Line &) -> std::optional<QString> {
        if (nextCounts.isEmpty())
            return std::nullopt;
        return nextCounts.takeFirst();
    });
    page = std::make_unique<InventoryPage>(f->ctx);
    nextDate = F::kCountDate;
    page->setDateAsker([this](const QDate &) { return nextDate; });
    page->setEditorOpener([this](Id id) {
        opened << id;
        editor->open(id);
    });
    opened.clear();
    nextCounts.clear();
}

void TstInventoryEditor::cleanup()
{
    // page goes first because its opener calls editor; both were built on f->ctx, so f goes last.
    page.reset();
    editor.reset();
    f.reset();
}

void TstInventoryEditor::createByWarehouseOpensTheSheet()
{
    page->showPage();
    f->desktop.answer(true);
    page->createByWarehouse();
    // The confirmation question names the kind of sheet; answering yes creates it for W with no
    // person on nextDate.
    QCOMPARE(f->desktop.texts().first(), QStringLiteral("Создать инвентаризацию по Складу, по всем МОЛ"));
    QCOMPARE(opened.size(), 1);
    const QSqlRecord head = f->committedRow(QStringLiteral("invent"), opened[0]);
    QCOMPARE(fields::id(head, "idsklad"), F::W);
    QCOMPARE(fields::id(head, "idmol"), Id(0));
    QCOMPARE(fields::date(head, "dat"), F::kCountDate);
    // Nails and screws each give one line.
    QCOMPARE(editor->lines().size(), size_t(2));
    QCOMPARE(page->rowCount(), 1);
    QCOMPARE(page->currentId(), opened[0]);
    QCOMPARE(page->row(0).names, QStringLiteral("Склад 1"));
}

void TstInventoryEditor::createByWarehouseAndPerson()
{
    f->desktop.answer(true);
    page->createByWarehouseAndPerson();
    QCOMPARE(f->desktop.texts().first(), QStringLiteral("Создать инвентаризацию по Склад + МОЛ"));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(fields::id(f->committedRow(QStringLiteral("invent"), opened[0]), "idmol"), F::Q);
    // Q holds nothing in the warehouse: the sheet stays empty.
    QCOMPARE(editor->lines().size(), size_t(0));
    // The person's full name is shown in capitals.
    QCOMPARE(editor->header().fiomol, QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ"));
}

void TstInventoryEditor::createCancelledAtTheDate()
{
    // With no date, nothing is created even though the question was answered yes.
    nextDate.reset();
    f->desktop.answer(true);
    page->createByWarehouse();
    QCOMPARE(opened.size(), 0);
    QCOMPARE(f->committedCount(QStringLiteral("select id from invent")), 0);
    // Answering no to the question also creates nothing.
    f->desktop.answer(false);
    page->createByWarehouse();
    QCOMPARE(f->committedCount(QStringLiteral("select id from invent")), 0);
}

void TstInventoryEditor::deleteAsksAndTakesTheLines()
{
    f->desktop.answer(true);
    page->createByWarehouse();
    const Id id = opened[0];
    // The first delete is answered no and must keep the record.
    f->desktop.answer(false);
    page->deleteCurrent();
    QCOMPARE(f->committedCount(QStringLiteral("select id from invent")), 1);
    f->desktop.answer(true);
    page->deleteCurrent();
    QCOMPARE(f->desktop.lastText(), QStringLiteral("Удалить запись об инвентаризации"));
    QCOMPARE(f->committedCount(QStringLiteral("select id from invent")), 0);
    QCOMPARE(f->committedCount(QStringLiteral("select id from invobrt where idinvent=") + sqlId(id)), 0);
    QCOMPARE(page->rowCount(), 0);
}

void TstInventoryEditor::filtersAndLevels()
{
    Db &db = f->t.db();
    inventory::create(db, F::W, 0, QDate(2026, 1, 5));
    inventory::create(db, F::W10, 0, QDate(2026, 3, 5));
    page->showPage();
    QCOMPARE(page->rowCount(), 2);
    // The March range keeps only the W10 sheet dated 5 March.
    page->dateFilter()->setChecked(true);
    page->dateFrom()->setDate(QDate(2026, 3, 1));
    page->dateTo()->setDate(QDate(2026, 3, 31));
    page->apply();
    QCOMPARE(page->rowCount(), 1);
    QCOMPARE(page->row(0).names, QStringLiteral("Склад 10"));
    page->dateFilter()->setChecked(false);
    // chooseWarehouse uses the "gruppa" picker registered in init, which returns W.
    page->chooseWarehouse();
    page->warehouseFilter()->setChecked(true);
    page->apply();
    QCOMPARE(page->rowCount(), 1);
    QCOMPARE(page->row(0).names, QStringLiteral("Склад 1"));
    // Showing the page again clears both filters.
    page->showPage();
    QCOMPARE(page->rowCount(), 2);
    QCOMPARE(page->warehouseFilter()->isChecked(), false);
    // Level 4 hides creating by warehouse and deleting but keeps creating by warehouse and person;
    // level 1 shows delete again.
    page->applyAccessLevel(4);
    QCOMPARE(page->button(QStringLiteral("createBySklad"))->isHidden(), true);
    QCOMPARE(page->button(QStringLiteral("delete"))->isHidden(), true);
    QCOMPARE(page->button(QStringLiteral("createBySkladMol"))->isHidden(), false);
    page->applyAccessLevel(1);
    QCOMPARE(page->button(QStringLiteral("delete"))->isHidden(), false);
}

void TstInventoryEditor::sheetLinesAndTotals()
{
    const Id id = inventory::create(f->t.db(), F::W, 0, F::kCountDate);
    editor->open(id);
    const QAbstractItemModel *model = editor->grid()->model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Гвозди"));
    // A custom role carries the group and section path of the goods.
    QCOMPARE(model->index(0, 0).data(Qt::UserRole + 100).toString(), QStringLiteral("Крепёж/Метизы"));
    // Column 5 holds the book quantity 7. Column 6 holds 7 × 5.00 = 35.00 in the locale's decimal
    // form, and whitespace is stripped before comparing it.
    QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("7"));
    QCOMPARE(model->index(0, 6).data().toString().remove(QRegularExpression(QStringLiteral("\\s"))),
             QStringLiteral("35.00").replace(QLatin1Char('.'), QLocale().decimalPoint()));
    // The counted column stays empty until a count is entered.
    QCOMPARE(model->index(0, 3).data().toString(), QString());
    QCOMPARE(editor->bookTotal()->text().remove(QRegularExpression(QStringLiteral("\\s"))),
             QStringLiteral("59.00").replace(QLatin1Char('.'), QLocale().decimalPoint()));
}

void TstInventoryEditor::countsRefusedOrStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("eight") << "8"
                           << ""
                           << "8.00";
    QTest::newRow("below zero") << "-2"
                                << "Количество по факту не может быть меньше 0"
                                << "";
    QTest::newRow("three decimals") << "2.125"
                                    << "Количество указывается не более чем с двумя знаками после запятой"
                                    << "";
}

void TstInventoryEditor::countsRefusedOrStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    const Id id = inventory::create(f->t.db(), F::W, 0, F::kCountDate);
    editor->open(id);
    nextCounts << typed;
    editor->selectLine(0);
    editor->enterCount();
    const QSqlRecord line = f->committedRow(QStringLiteral("invobrt"), Id(editor->lines()[0].id));
    if (message.isEmpty()) {
        QCOMPARE(f->desktop.texts(), QStringList());
        QCOMPARE(fields::amount(line, "kolvo2").toString(), stored);
        // The first line is the nails, so 8 × 5.00 = 40.00 is stored as the counted amount.
        QCOMPARE(fields::amount(line, "summa2").toString(), QStringLiteral("40.00"));
        QCOMPARE(editor->lines()[0].kolvo2.has_value(), true);
    } else {
        QCOMPARE(f->desktop.lastText(), message);
        // A refused count leaves kolvo2 null in the database.
        QCOMPARE(line.value(QStringLiteral("kolvo2")).isNull(), true);
    }
}

void TstInventoryEditor::okWritesDocumentAndTotals()
{
    const Id id = inventory::create(f->t.db(), F::W, 0, F::kCountDate);
    editor->open(id);
    nextCounts << QStringLiteral("6");
    editor->selectLine(0);
    editor->enterCount();
    // The surrounding spaces must be trimmed before dokum is written.
    editor->documentEdit()->setText(QStringLiteral(" ИНВ-1 "));
    editor->noteEdit()->setText(QStringLiteral("Годовая"));
    QVERIFY(editor->save());
    const QSqlRecord head = f->committedRow(QStringLiteral("invent"), id);
    QCOMPARE(fields::text(head, "dokum"), QStringLiteral("ИНВ-1"));
    QCOMPARE(fields::text(head, "note"), QStringLiteral("Годовая"));
    QCOMPARE(fields::amount(head, "summa").toString(), QStringLiteral("59.00"));
    // Only the nails are counted: 6 × 5.00 = 30.00. The book total stays 59.00.
    QCOMPARE(fields::amount(head, "summa2").toString(), QStringLiteral("30.00"));
}

void TstInventoryEditor::okRefusesTextTheDatabaseCannotHold()
{
    const Id id = inventory::create(f->t.db(), F::W, 0, F::kCountDate);
    editor->open(id);
    // The note ends in a character the database cannot store. save must refuse it with one message
    // and leave the note null.
    editor->noteEdit()->setText(QStringLiteral("Годовая ✓"));
    QCOMPARE(editor->save(), false);
    QCOMPARE(f->desktop.texts().size(), 1);
    QCOMPARE(f->committedRow(QStringLiteral("invent"), id).value(QStringLiteral("note")).isNull(),
             true);
}

void TstInventoryEditor::printsBothSheets()
{
    const Id id = inventory::create(f->t.db(), F::W, 0, F::kCountDate);
    editor->open(id);
    nextCounts << QStringLiteral("8");
    editor->selectLine(0);
    editor->enterCount();
    editor->printList();
    editor->printComparison();
    const QStringList docs = f->desktop.openedDocuments();
    QCOMPARE(docs.size(), 2);
    // The list sheet is saved under a file name beginning with 'J'.
    QVERIFY(QFileInfo(docs[0]).fileName().startsWith(QLatin1Char('J')));
    const QJsonObject list = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out({"a3": ws["A3"].value, "f12": ws["F12"].value, "h12": ws["H12"].value, "g14": ws["G14"].value,
     "i14": ws["I14"].value})
)"),
                                               {docs[0]})
                                 .toObject();
    QCOMPARE(list[QStringLiteral("a3")].toString(),
             QStringLiteral("Инвентаризация\u00A0на складе на 01.02.2026"));
    // F12 counted 8, H12 book 7. In the totals row, G14 is 8 × 5.00 = 40 and I14 the full book 59.
    QCOMPARE(list[QStringLiteral("f12")].toDouble(), 8.0);
    QCOMPARE(list[QStringLiteral("h12")].toDouble(), 7.0);
    QCOMPARE(list[QStringLiteral("g14")].toDouble(), 40.0);
    QCOMPARE(list[QStringLiteral("i14")].toDouble(), 59.0);
    const QJsonObject comparison = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out({"f12": ws["F12"].value, "g12": ws["G12"].value, "h13": ws["H13"].value, "i13": ws["I13"].value,
     "g14": ws["G14"].value, "i14": ws["I14"].value})
)"),
                                                     {docs[1]})
                                       .toObject();
    QCOMPARE(comparison[QStringLiteral("f12")].toString(), QStringLiteral("1"));
    QCOMPARE(comparison[QStringLiteral("g12")].toDouble(), 5.0);
    // Screws not counted: all 4 short.
    QCOMPARE(comparison[QStringLiteral("h13")].toString(), QStringLiteral("4"));
    // 4 × 6.00 = 24 short, which is also the shortage total in I14.
    QCOMPARE(comparison[QStringLiteral("i13")].toDouble(), 24.0);
    QCOMPARE(comparison[QStringLiteral("g14")].toDouble(), 5.0);
    QCOMPARE(comparison[QStringLiteral("i14")].toDouble(), 24.0);
}

void TstInventoryEditor::postResultsOnce()
{
    const Id id = inventory::create(f->t.db(), F::W, 0, F::kCountDate);
    editor->open(id);
    // Nails counted 8 against 7 (one surplus), screws 3 against 4 (one short).
    nextCounts << QStringLiteral("8") << QStringLiteral("3");
    editor->selectLine(0);
    editor->enterCount();
    editor->selectLine(1);
    editor->enterCount();
    f->desktop.answer(true);
    // Posting creates one write-off for the shortage and one receipt for the surplus, each with
    // one line, and reports both.
    editor->postResults();
    QCOMPARE(f->desktop.lastText(), QStringLiteral("Недостачи списаны операцией списания (строк: 1)\n"
                                                   "Излишки оприходованы операцией поступления (строк: 1)"));
    QCOMPARE(f->committedCount(QStringLiteral("select id from oper where note2 like '%ИНВЕНТАРИЗАЦИИ%'")), 2);
    f->desktop.answer(true);
    // A second post is refused, and the two operations marked in note2 stay the only ones.
    editor->postResults();
    QCOMPARE(f->desktop.lastText(), QStringLiteral("Результаты этой инвентаризации уже проведены"));
    QCOMPARE(f->committedCount(QStringLiteral("select id from oper where note2 like '%ИНВЕНТАРИЗАЦИИ%'")), 2);
}

void TstInventoryEditor::numberingDialog()
{
    NumberingDialog dialog(f->ctx);
    dialog.setDialogRunner([](NumberingDialog &) {});
    // The no-op runner lets run load the fields and return at once.
    dialog.run();
    dialog.prefixEdit()->setText(QStringLiteral("ИН-"));
    dialog.suffixEdit()->setText(QStringLiteral("/26"));
    dialog.numberEdit()->setText(QStringLiteral("17"));
    QVERIFY(dialog.save());
    const QSqlRecord config = f->committed(QStringLiteral("select invpref, invsuf, invnum from config"));
    QCOMPARE(fields::text(config, "invpref"), QStringLiteral("ИН-"));
    QCOMPARE(fields::text(config, "invsuf"), QStringLiteral("/26"));
    // The number is stored as an amount, so 17 reads back as 17.00.
    QCOMPARE(fields::amount(config, "invnum").toString(), QStringLiteral("17.00"));
    dialog.numberEdit()->setText(QStringLiteral("x"));
    // Non-numeric text in the number field makes save fail.
    QCOMPARE(dialog.save(), false);
    f->desktop.answer(false);
    // Answering no to the exit question keeps the dialog open.
    QCOMPARE(dialog.cancel(), false);
    QCOMPARE(f->desktop.lastText(),
             QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны."));
    dialog.run();
    // On the next run the stored 17.00 is shown as "17".
    QCOMPARE(dialog.numberEdit()->text(), QStringLiteral("17"));
    // Giving up takes back nothing of the caller's pending work.
    f->t.db().exec(QStringLiteral("update config set invpref='ПЕНД-'"));
    f->desktop.answer(true);
    QVERIFY(dialog.cancel());
    QCOMPARE(f->t.db().scalar(QStringLiteral("select invpref from config")).toString().trimmed(),
             QStringLiteral("ПЕНД-"));
    // Drops the pending update so it is not committed.
    f->t.db().rollback();
}

void TstInventoryEditor::grabScreens()
{
    // Produces screenshots of the page and the editor with one count entered. It checks only that
    // each image is saved to the temporary directory.
    const Id id = inventory::create(f->t.db(), F::W, F::P, F::kCountDate);
    page->showPage();
    page->resize(1100, 400);
    QVERIFY(page->grab().save(QDir::temp().filePath(QStringLiteral("inventory_page.png"))));
    editor->open(id);
    nextCounts << QStringLiteral("8");
    editor->selectLine(0);
    editor->enterCount();
    QVERIFY(editor->grab().save(QDir::temp().filePath(QStringLiteral("inventory_editor.png"))));
}

QTEST_MAIN(TstInventoryEditor)
#include "tst_inventory_editor.moc"
