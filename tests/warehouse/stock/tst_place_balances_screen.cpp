/*
 * Drives PlaceBalancesScreen and YearlySheetScreen through their widgets and slots. init copies
 * both templates into FORM_EXCEL under the session work dir and seeds the same movements for every
 * test. It also registers stub pickers and builds both screens with dialog runners that do
 * nothing. Tests set edits, call run, form, chooseWarehouse or exportSheet, and check the grid
 * model and total text. Exported files are read back with openpyxl from the paths the fixture's
 * desktop records as opened.
 */
#include "warehouse/stock/place_balances_screen.h"

#include "../inventory/inventory_fixture.h"
#include "sheet_reader.h"
#include "warehouse/stock/yearly_sheet_screen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

// The screens of the stock sheets: "Отчет в разрезе Склад/МОЛ" with its
// filters, warehouse choice, date, total and sheet; the yearly sheet in both
// modes with its year, filter screen and sheet.
class TstPlaceBalancesScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensCleared();
    void formWithFiltersAndTotal();
    void warehouseChosenAndCleared();
    void placeSheet();
    void yearlyModesAndYear();
    void yearlyFilterAndSheet();
    void grabScreens();

private:
    std::unique_ptr<InventoryFixture> f;
    std::unique_ptr<PlaceBalancesScreen> screen;
    std::unique_ptr<YearlySheetScreen> yearly;
    // Every Pick the "filter_poisk" stub received, in order.
    QList<Pick> filterRequests;
    // The filter the stub hands back for any request that is not a reset.
    ListFilter nextFilter;
};

namespace {

using F = InventoryFixture;

} // namespace

void TstPlaceBalancesScreen::init()
{
    f = std::make_unique<InventoryFixture>();
    // The templates sit in the session's work dir before either screen exports.
    const QString forms = QDir(f->session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
    QDir().mkpath(forms);
    for (const QString &name : {stock::kPlaceBalancesTemplate, stock::kYearlyTemplate})
        QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, QDir(forms).filePath(name));
    // At kCountDate this leaves 6 nails at W (30.00), and 4 nails (20.00) plus 3 screws (6.00) at
    // W10, 56.00 in all. At kAfter the sale of 1 leaves 5 nails at W.
    const Id b = f->batch(f->nails, QStringLiteral("10"), QStringLiteral("5"));
    f->transfer(b, QStringLiteral("4"), F::W, F::P, F::W10, F::Q);
    f->batch(f->screws, QStringLiteral("3"), QStringLiteral("2"), F::W10, F::Q);
    f->sell(b, QStringLiteral("1"), F::W, F::P, F::kAfter);
    // The picked name has a trailing space, which warehouseChosenAndCleared expects the screen to
    // trim.
    f->screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
        pick.chosen = true;
        pick.id = F::W;
        pick.name = QStringLiteral("Склад 1 ");
    });
    filterRequests.clear();
    nextFilter = {};
    f->screens.add(QStringLiteral("filter_poisk"), [this](Pick &pick) {
        filterRequests << pick;
        // On a reset request, pick.filter is left as the screen sent it.
        if (!pick.filterRequest.reset)
            pick.filter = nextFilter;
    });
    screen = std::make_unique<PlaceBalancesScreen>(f->ctx);
    // With a runner that does nothing, run() returns at once and the test works the widgets
    // itself.
    screen->setDialogRunner([](PlaceBalancesScreen &) {});
    yearly = std::make_unique<YearlySheetScreen>(f->ctx);
    yearly->setDialogRunner([](YearlySheetScreen &) {});
}

void TstPlaceBalancesScreen::cleanup()
{
    // The screens are dropped before the fixture whose ctx they were built with.
    screen.reset();
    yearly.reset();
    f.reset();
}

void TstPlaceBalancesScreen::opensCleared()
{
    // Leaves a name, a warehouse and grouping 1 set, so the checks show that run() resets each of
    // them.
    screen->nameEdit()->setText(QStringLiteral("x"));
    screen->chooseWarehouse();
    screen->groupingBox()->setCurrentIndex(1);
    screen->run();
    QCOMPARE(screen->nameEdit()->text(), QString());
    QCOMPARE(screen->warehouseEdit()->text(), QString());
    QCOMPARE(screen->filter().warehouse, Id(-1));
    QCOMPARE(screen->groupingBox()->currentText(), QStringLiteral("Склад/МОЛ"));
    QCOMPARE(screen->dateEdit()->date(), QDate::currentDate());
    QCOMPARE(screen->objectName(), QStringLiteral("TForm630"));
}

void TstPlaceBalancesScreen::formWithFiltersAndTotal()
{
    screen->run();
    screen->dateEdit()->setDate(F::kCountDate);
    screen->form();
    const QAbstractItemModel *model = screen->grid()->model();
    // Before the sale after the date: 6 nails at W, 4 at W10, 3 screws at W10.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Склад 1"));
    QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("6"));
    // Whitespace is stripped and the expected point follows the locale, so any locale's group
    // separator and decimal point pass.
    QCOMPARE(screen->totalEdit()->text().remove(QRegularExpression(QStringLiteral("\\s"))),
             QStringLiteral("56.00").replace(QLatin1Char('.'), QLocale().decimalPoint()));
    screen->dateEdit()->setDate(F::kAfter);
    screen->form();
    // At kAfter the sale of 1 nail is counted: 6 - 1 = 5.
    QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("5"));
    screen->personEdit()->setText(QStringLiteral("петров"));
    screen->form();
    // "петров" matches both of Q's rows at W10.
    QCOMPARE(model->rowCount(), 2);
    // The person is cleared so that only the code narrows the next form().
    screen->personEdit()->clear();
    screen->codeEdit()->setText(QStringLiteral("Ш-2"));
    screen->form();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Шурупы"));
}

void TstPlaceBalancesScreen::warehouseChosenAndCleared()
{
    screen->run();
    screen->chooseWarehouse();
    QCOMPARE(screen->warehouseEdit()->text(), QStringLiteral("Склад 1"));
    screen->form();
    // "Склад 10" is not "Склад 1" though its name holds it.
    QCOMPARE(screen->grid()->model()->rowCount(), 1);
    screen->clearWarehouse();
    screen->form();
    QCOMPARE(screen->grid()->model()->rowCount(), 3);
}

void TstPlaceBalancesScreen::placeSheet()
{
    screen->run();
    screen->dateEdit()->setDate(F::kCountDate);
    // Index 1 is the person-first grouping, as A3 reading МОЛ shows.
    screen->groupingBox()->setCurrentIndex(1);
    screen->form();
    screen->exportSheet();
    QCOMPARE(f->desktop.openedDocuments().size(), 1);
    // The exported file is handed to the desktop to open, and its name starts with 'J'.
    QVERIFY(QFileInfo(f->desktop.openedDocuments()[0]).fileName().startsWith(QLatin1Char('J')));
    const QJsonObject seen = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out({"a1": ws["A1"].value, "a3": ws["A3"].value, "a5": ws["A5"].value, "b6": ws["B6"].value,
     "a7": ws["A7"].value, "f7": ws["F7"].value, "last": ws.max_row, "total": ws.cell(row=ws.max_row, column=6).value})
)"),
                                               {f->desktop.openedDocuments()[0]})
                                 .toObject();
    QCOMPARE(seen[QStringLiteral("a1")].toString(), QStringLiteral("Остатки на 01.02.2026"));
    QCOMPARE(seen[QStringLiteral("a3")].toString(), QStringLiteral("МОЛ"));
    QCOMPARE(seen[QStringLiteral("a5")].toString(), QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ "));
    QCOMPARE(seen[QStringLiteral("b6")].toString(), QStringLiteral("Итого по Склад 1"));
    // Иванов holds only the 6 nails at Склад 1, so his subtotal is 30.00.
    QCOMPARE(seen[QStringLiteral("a7")].toString(), QStringLiteral("Итого по ИВАНОВ ИВАН ИВАНОВИЧ "));
    QCOMPARE(seen[QStringLiteral("f7")].toDouble(), 30.0);
    QCOMPARE(seen[QStringLiteral("total")].toDouble(), 56.0);
}

void TstPlaceBalancesScreen::yearlyModesAndYear()
{
    // run() sets the title and object name, starts the year at 2021, and sends one reset request
    // to the filter picker. The grid stays empty until form().
    yearly->run(stock::YearlyKind::Sales);
    QCOMPARE(yearly->windowTitle(), QStringLiteral("Ведомость по продажам"));
    QCOMPARE(yearly->objectName(), QStringLiteral("TForm55"));
    QCOMPARE(yearly->yearEdit()->text(), QStringLiteral("2021"));
    QCOMPARE(filterRequests.size(), 1);
    QCOMPARE(filterRequests[0].filterRequest.reset, true);
    QCOMPARE(yearly->grid()->model()->rowCount(), 0);
    // "20x6" is not a year, so form() leaves the sheet unformed and exportSheet opens nothing.
    yearly->yearEdit()->setText(QStringLiteral("20x6"));
    yearly->form();
    QCOMPARE(yearly->isFormed(), false);
    yearly->exportSheet();
    QCOMPARE(f->desktop.openedDocuments().size(), 0);
    yearly->yearEdit()->setText(QStringLiteral("2026"));
    yearly->form();
    QCOMPARE(yearly->isFormed(), true);
    // A sale of 1 nail with no price: the total row, and no item above 0.
    QCOMPARE(yearly->grid()->model()->rowCount(), 1);
    // Switching to write-offs keeps the year typed before.
    yearly->run(stock::YearlyKind::WriteOffs);
    QCOMPARE(yearly->windowTitle(), QStringLiteral("Ведомость по списанию"));
    QCOMPARE(yearly->yearEdit()->text(), QStringLiteral("2026"));
}

void TstPlaceBalancesScreen::yearlyFilterAndSheet()
{
    const Id off = Id(f->addOperation(2, 0, QDate(2026, 3, 3)));
    const Id b = f->batch(f->screws, QStringLiteral("5"), QStringLiteral("2.5"));
    // A write-off of 3 screws at 2.5 each gives 7.50.
    f->addLine(b, off, stock::WriteOff, QStringLiteral("3"), 0, F::W,
               QDate(2026, 3, 3), 0, F::P);
    yearly->run(stock::YearlyKind::WriteOffs);
    yearly->yearEdit()->setText(QStringLiteral("2026"));
    nextFilter.name = QStringLiteral("шуруп");
    // The picker gets a request without counterparty or goods-and-services parts and returns a
    // filter on "шуруп". The grid already has rows afterwards without a call to form().
    yearly->openFilter();
    QCOMPARE(filterRequests.last().filterRequest.counterparty, false);
    QCOMPARE(filterRequests.last().filterRequest.goodsAndServices, false);
    QCOMPARE(yearly->filterLabel()->text(), nextFilter.description().trimmed());
    QCOMPARE(yearly->grid()->model()->rowCount(), 2);
    // Row 1, column 3 reads 3 × 2.5 = 7.50.
    QCOMPARE(yearly->grid()->model()->index(1, 3).data().toString().remove(
                 QRegularExpression(QStringLiteral("\\s"))),
             QStringLiteral("7.50").replace(QLatin1Char('.'), QLocale().decimalPoint()));
    yearly->exportSheet();
    // Reads the title, the filter line, the ИТОГО row and the 7.5 amounts from the exported
    // write-off sheet.
    const QJsonObject seen = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out({"a3": ws["A3"].value, "a7": ws["A7"].value, "a12": ws["A12"].value, "d13": ws["D13"].value,
     "n12": ws["N12"].value})
)"),
                                               {f->desktop.openedDocuments().last()})
                                 .toObject();
    QCOMPARE(seen[QStringLiteral("a3")].toString(), QStringLiteral("Ведомость по списанию за 2026 год"));
    QCOMPARE(seen[QStringLiteral("a7")].toString(), nextFilter.description().trimmed());
    QCOMPARE(seen[QStringLiteral("a12")].toString(), QStringLiteral("ИТОГО"));
    QCOMPARE(seen[QStringLiteral("d13")].toDouble(), 7.5);
    QCOMPARE(seen[QStringLiteral("n12")].toDouble(), 7.5);
}

// Saves both screens as PNGs in the temp dir and checks only that each save succeeds.
void TstPlaceBalancesScreen::grabScreens()
{
    screen->run();
    screen->form();
    QVERIFY(screen->grab().save(QDir::temp().filePath(QStringLiteral("place_balances.png"))));
    yearly->run(stock::YearlyKind::Sales);
    yearly->yearEdit()->setText(QStringLiteral("2026"));
    yearly->form();
    QVERIFY(yearly->grab().save(QDir::temp().filePath(QStringLiteral("yearly_sheet.png"))));
}

// Uses a full GUI application because the screens are widgets and grab() renders them.
QTEST_MAIN(TstPlaceBalancesScreen)
#include "tst_place_balances_screen.moc"
