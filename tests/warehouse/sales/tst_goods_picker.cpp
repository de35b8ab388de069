/*
 * Drives the GoodsPicker over the SalesFixture shop and checks what it lists and returns. Each
 * test builds a PickerFixture and calls open with a warehouse, an optional action and an item to
 * start on. The action receives the picker while run is in progress and plays the user by
 * clicking, typing or calling slots; the returned Pick is checked afterwards. Screens the picker
 * calls, such as the warehouse list and the barcode search, are answered through f.screens by
 * lambdas that fill the Pick they receive. f.desktop presets answers to questions and records
 * their text.
 */
#include "warehouse/sales/goods_picker.h"

#include "sales_fixture.h"
#include "widgets/grid_delegate.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// The goods picker with stock: its opening state, balances of all warehouses
// or one, the goods and batch boxes, the order buttons, the warehouse and code
// controls, the zero-balance question and the typed answer.
class TstGoodsPicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openingState();
    void warehouseBalances_data();
    void warehouseBalances();
    void servicesNeverListed();
    void cells();
    void batchPanel_data();
    void batchPanel();
    void sortCycleKeepsCurrentItem();
    void zeroBalanceQuestion_data();
    void zeroBalanceQuestion();
    void typedAnswer_data();
    void typedAnswer();
    void cancelChoosesNothing();
    void warehouseChosenAndCleared();
    void barcodeFillsTheCodeFilter();
    void keepsGroupAndItemBetweenCalls();
    void grabWithManyGoods();
};

namespace {

using F = SalesFixture;

struct PickerFixture : SalesFixture
{
    PickerFixture() : screen(ctx)
    {
        // Starts with a runner that does nothing; open replaces it on every call.
        screen.setDialogRunner([](GoodsPicker &) {});
    }

    Pick open(Id warehouse = -1, const std::function<void(GoodsPicker &)> &action = {}, Id currentId = 0)
    {
        // Because the runner is replaced on each call, an action from an earlier open never runs
        // again. Actions capture the fixture and locals by reference, which holds because run
        // finishes inside open.
        screen.setDialogRunner(action ? action : [](GoodsPicker &) {});
        Pick pick;
        pick.screen = QStringLiteral("VyborOS_GroupTovar");
        // -1 means all warehouses, as the "all warehouses" data rows and clearWarehouse's result
        // show.
        pick.warehouse = warehouse;
        // 0 leaves the starting item to the picker; keepsGroupAndItemBetweenCalls relies on this
        // to check that the last choice is restored.
        pick.currentId = currentId;
        screen.run(pick);
        return pick;
    }

    void showAllGroups() { screen.allGroupsBox()->click(); }

    // Reads one column of the goods grid, top to bottom, as text for the given role, so
    // comparisons follow the grid's current sort and filters.
    QStringList column(int c, int role = Qt::DisplayRole) const
    {
        QStringList texts;
        const QAbstractItemModel *model = screen.itemGrid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, c).data(role).toString();
        return texts;
    }

    // Does the same for the batch grid, whose rows follow the item selected in the goods grid.
    QStringList batchColumn(int c, int role = Qt::DisplayRole) const
    {
        QStringList texts;
        const QAbstractItemModel *model = screen.batchGrid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, c).data(role).toString();
        return texts;
    }

    GoodsPicker screen;
};

// Goods grid columns in display order, matching the header titles checked in cells. Balance is
// last, which grabWithManyGoods relies on.
enum Column { Name, Code, Price, Vat, PriceWithVat, Balance };

} // namespace

void TstGoodsPicker::initTestCase()
{
    // Prices and balances are compared as Russian-formatted text, with comma decimals and
    // non-breaking-space thousands, so the default locale must be set before any picker is built.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// The empty "no group" comes first and is skipped; service groups are not offered.
void TstGoodsPicker::openingState()
{
    PickerFixture f;
    f.open();
    QCOMPARE(f.screen.objectName(), QStringLiteral("TForm580_2"));
    QCOMPARE(f.screen.windowTitle(), QStringLiteral("Выбор "));
    QCOMPARE(f.screen.nameOrder(), 1);
    QCOMPARE(f.screen.priceOrder(), 1);
    QCOMPARE(f.screen.nameSortButton()->arrowType(), Qt::UpArrow);
    QVERIFY(!f.screen.nonZeroGoodsBox()->isChecked());
    QVERIFY(f.screen.nonZeroBatchesBox()->isChecked());
    QVERIFY(f.screen.warehouseEdit()->text().isEmpty());
    QVERIFY(f.screen.warehouseEdit()->isEnabled());
    QCOMPARE(AppFixture::column(f.screen.groupGrid()->model()),
             (QStringList{QString(), QStringLiteral("Гвозди и шурупы"), QStringLiteral("Краски")}));
    QCOMPARE(f.screen.currentGroupId(), f.hardware);
    // Only the four goods of Гвозди и шурупы show, in ascending name order because nameOrder
    // starts at 1; Краска белая is in another group.
    QCOMPARE(f.column(Name), (QStringList{"Болт", "Гвозди 100 мм", "Шайба", "Шурупы 3x30"}));
    // Filters left from a previous call are cleared.
    f.screen.nameFilter()->setText(QStringLiteral("гвозд"));
    f.screen.apply();
    // Lowercase "гвозд" still finds Гвозди 100 мм, so the name filter matches regardless of case.
    QCOMPARE(f.screen.rowCount(), 1);
    // Reopening the same screen object must clear the name filter and bring back all four rows.
    f.open();
    QVERIFY(f.screen.nameFilter()->text().isEmpty());
    QCOMPARE(f.screen.rowCount(), 4);
}

void TstGoodsPicker::warehouseBalances_data()
{
    QTest::addColumn<Id>("warehouse");
    QTest::addColumn<QString>("warehouseName");
    QTest::addColumn<QStringList>("all");
    QTest::addColumn<QStringList>("nonZero");
    // Balances follow the four hardware goods in name order. Nails show 147, which is 87 in А plus
    // 60 in Б; screws show 180, all in А; Болт and Шайба stay at 0 everywhere.
    QTest::newRow("all warehouses") << Id(-1) << QString() << QStringList{"0,00", "147,00", "0,00", "180,00"}
                                    << QStringList{"Гвозди 100 мм", "Шурупы 3x30"};
    QTest::newRow("warehouse А") << F::A << QStringLiteral("Склад А")
                                 << QStringList{"0,00", "87,00", "0,00", "180,00"}
                                 << QStringList{"Гвозди 100 мм", "Шурупы 3x30"};
    // In Б, nails have 50 from batch 2 plus the 10 moved from А, and screws have none, so only
    // nails pass the non-zero filter.
    QTest::newRow("warehouse Б") << F::B << QStringLiteral("Склад Б")
                                 << QStringList{"0,00", "60,00", "0,00", "0,00"}
                                 << QStringList{"Гвозди 100 мм"};
}

void TstGoodsPicker::warehouseBalances()
{
    QFETCH(Id, warehouse);
    QFETCH(QString, warehouseName);
    QFETCH(QStringList, all);
    QFETCH(QStringList, nonZero);
    PickerFixture f;
    f.open(warehouse);
    QCOMPARE(f.screen.warehouseEdit()->text(), warehouseName);
    QCOMPARE(f.column(Balance), all);
    // Clicking the non-zero box twice must restore the full list with the same balances.
    f.screen.nonZeroGoodsBox()->click();
    QCOMPARE(f.column(Name), nonZero);
    f.screen.nonZeroGoodsBox()->click();
    QCOMPARE(f.column(Balance), all);
}

void TstGoodsPicker::servicesNeverListed()
{
    PickerFixture f;
    f.open();
    f.showAllGroups();
    // The all-groups box hides the group grid and lists goods from every goods group, five in all.
    QVERIFY(!f.screen.groupGrid()->isVisibleTo(&f.screen));
    QCOMPARE(f.column(Name), (QStringList{"Болт", "Гвозди 100 мм", "Краска белая", "Шайба", "Шурупы 3x30"}));
    f.screen.nameFilter()->setText(QStringLiteral("доставка"));
    f.screen.apply();
    // Even a name filter that matches Доставка finds nothing, so the service stays out while all
    // groups are shown.
    QCOMPARE(f.screen.rowCount(), 0);
}

void TstGoodsPicker::cells()
{
    PickerFixture f;
    // Анкер has VAT 0 and a price over a thousand, which exercises the "-" VAT cell and the
    // grouped thousands.
    const Id free =
        f.addItem(F::item(QStringLiteral("Анкер"), f.hardware, 1234.5, 0, QStringLiteral("AN")));
    f.t.db().commit();
    // Passing nails as currentId makes it current without a click.
    f.open(-1, {}, f.nails);
    QCOMPARE(f.screen.currentId(), f.nails);
    const QAbstractItemModel *model = f.screen.itemGrid()->model();
    const QStringList titles{"Наименование", "Код / Произв.", "Цена реал.",
                             "НДС, %",       "Цена с НДС",    "Остаток"};
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
    // selectItem must succeed, since Анкер was added to the hardware group shown on opening.
    QVERIFY(f.screen.selectItem(free));
    const int row = f.column(Name).indexOf(QStringLiteral("Анкер"));
    // 1234.5 shows as 1 234,50 in the Russian locale, and with VAT 0 the price with VAT stays the
    // same.
    QCOMPARE(model->index(row, Price).data().toString(), QStringLiteral("1\u00A0234,50"));
    QCOMPARE(model->index(row, Vat).data().toString(), QStringLiteral("-"));
    QCOMPARE(model->index(row, PriceWithVat).data().toString(), QStringLiteral("1\u00A0234,50"));
    const int nails = f.column(Name).indexOf(QStringLiteral("Гвозди 100 мм"));
    // The name cell's second line joins group and section with a slash; the code cell's second
    // line holds the maker.
    QCOMPARE(model->index(nails, Name).data(GridDelegate::SecondLineRole).toString(),
             QStringLiteral("Гвозди и шурупы/Крепёж"));
    QCOMPARE(model->index(nails, Code).data().toString(), QStringLiteral("4600000000008"));
    QCOMPARE(model->index(nails, Code).data(GridDelegate::SecondLineRole).toString(),
             QStringLiteral("Северсталь"));
    QCOMPARE(model->index(nails, Vat).data().toString(), QStringLiteral("20%"));
    // 10.00 plus 20 % VAT gives 12,00.
    QCOMPARE(model->index(nails, PriceWithVat).data().toString(), QStringLiteral("12,00"));
    QCOMPARE(model->index(nails, Balance).data(GridDelegate::SecondLineRole).toString(),
             QStringLiteral("шт."));
    // The nails' balance cell carries the unit шт. on its second line and is drawn in blue.
    QCOMPARE(model->index(nails, Balance).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
}

void TstGoodsPicker::batchPanel_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<Id>("warehouse");
    QTest::addColumn<bool>("nonZero");
    QTest::addColumn<QStringList>("rows");
    // Each row reads warehouse, received amount with a plus sign, and amount left. Batch 1 has 87
    // left in А and batch 2 has all 50 in Б. The 10 moved from batch 1 show as a Б row with +0,00
    // received and 10 left.
    QTest::newRow("nails, all warehouses")
        << "nails" << Id(-1) << true
        << QStringList{"Склад А +100,00 87,00", "Склад Б +50,00 50,00", "Склад Б +0,00 10,00"};
    // Limiting the picker to Б drops batch 1's row in А.
    QTest::newRow("nails in Б") << "nails" << F::B << true
                                << QStringList{"Склад Б +50,00 50,00", "Склад Б +0,00 10,00"};
    // The washer's only batch has 0 left, so the non-zero batches box, checked on opening, hides
    // it. Unchecking the box shows +5,00 received and 0,00 left.
    QTest::newRow("written-off washer with the box") << "washer" << Id(-1) << true << QStringList{};
    QTest::newRow("written-off washer without the box")
        << "washer" << Id(-1) << false << QStringList{"Склад А +5,00 0,00"};
}

void TstGoodsPicker::batchPanel()
{
    QFETCH(QString, item);
    QFETCH(Id, warehouse);
    QFETCH(bool, nonZero);
    QFETCH(QStringList, rows);
    PickerFixture f;
    f.open(warehouse);
    QVERIFY(f.screen.selectItem(item == QLatin1String("nails") ? f.nails : f.washer));
    // The box starts checked, so one click turns the filter off.
    if (!nonZero)
        f.screen.nonZeroBatchesBox()->click();
    QStringList shown;
    // Joins the three batch columns of each row with spaces to match the strings in the data rows.
    for (int r = 0; r < f.screen.batchCount(); ++r)
        shown << f.batchColumn(0)[r] + QStringLiteral(" ") + f.batchColumn(1)[r] + QStringLiteral(" ") +
                     f.batchColumn(2)[r];
    QCOMPARE(shown, rows);
}

void TstGoodsPicker::sortCycleKeepsCurrentItem()
{
    PickerFixture f;
    f.open();
    QVERIFY(f.screen.selectItem(f.screws));
    // Each click steps nameOrder from 1 to 2 (descending), then to 0 (neither name order), then
    // back to 1 (ascending, up arrow). Screws stay current at every step.
    const QList<std::pair<int, QStringList>> nameSteps = {
        {2, {"Шурупы 3x30", "Шайба", "Гвозди 100 мм", "Болт"}},
        {0, {"Шайба", "Шурупы 3x30", "Болт", "Гвозди 100 мм"}},
        {1, {"Болт", "Гвозди 100 мм", "Шайба", "Шурупы 3x30"}}};
    for (const auto &[order, listed] : nameSteps) {
        f.screen.nameSortButton()->click();
        QCOMPARE(f.screen.nameOrder(), order);
        QCOMPARE(f.column(Name), listed);
        QCOMPARE(f.screen.currentId(), f.screws);
    }
    QCOMPARE(f.screen.nameSortButton()->arrowType(), Qt::UpArrow);
    // The price order starts at 1; one click moves it to 2 with a down arrow, and the current item
    // is kept.
    f.screen.priceSortButton()->click();
    QCOMPARE(f.screen.priceOrder(), 2);
    QCOMPARE(f.screen.priceSortButton()->arrowType(), Qt::DownArrow);
    QCOMPARE(f.screen.currentId(), f.screws);
}

void TstGoodsPicker::zeroBalanceQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes chooses") << true;
    QTest::newRow("No keeps the picker open") << false;
}

void TstGoodsPicker::zeroBalanceQuestion()
{
    QFETCH(bool, yes);
    PickerFixture f;
    // The answer is set before open, because the question comes up while the action runs.
    f.desktop.answer(yes);
    bool openAfterward = false;
    // In warehouse А the washer's written-off batch leaves a balance of 0, which raises the
    // question on Ok.
    const Pick pick = f.open(F::A, [&](GoodsPicker &screen) {
        screen.show();
        QVERIFY(screen.selectItem(f.washer));
        screen.okButton()->click();
        // Read right after the click: Yes closes the picker with the washer chosen, and No leaves
        // it visible with nothing chosen.
        openAfterward = screen.isVisible();
        screen.hide();
    });
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Остаток равен 0\nВсе равно продолжить выбор ?"));
    QCOMPARE(pick.chosen, yes);
    QCOMPARE(openAfterward, !yes);
    if (yes)
        QCOMPARE(pick.id, f.washer);
}

void TstGoodsPicker::typedAnswer_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ok !") << "ok";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("double click") << "double click";
}

// An item with stock is chosen without a question.
void TstGoodsPicker::typedAnswer()
{
    QFETCH(QString, how);
    PickerFixture f;
    // Nails have 60 in Б, so no question is asked and desktop records no message.
    const Pick pick = f.open(F::B, [&](GoodsPicker &screen) {
        screen.show();
        QVERIFY(screen.selectItem(f.nails));
        QTableView *grid = screen.itemGrid();
        if (how == QLatin1String("ok")) {
            screen.okButton()->click();
        } else if (how == QLatin1String("enter")) {
            QTest::keyClick(grid, Qt::Key_Return);
        } else {
            // The click point is the centre of the current cell, so both clicks land on the
            // selected nails row.
            const QRect cell = grid->visualRect(grid->currentIndex());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        }
        screen.hide();
    });
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, f.nails);
    QCOMPARE(pick.name, QStringLiteral("Гвозди 100 мм"));
    QCOMPARE(pick.goods.price, *Money::parse(QStringLiteral("10")));
    QCOMPARE(pick.goods.vatRate, *Money::parse(QStringLiteral("20")));
    QCOMPARE(pick.goods.unit, QStringLiteral("шт."));
    // The picker's warehouse, Б, comes back in the Pick together with price, VAT rate and unit.
    QCOMPARE(pick.goods.warehouse, F::B);
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstGoodsPicker::cancelChoosesNothing()
{
    PickerFixture f;
    const Pick pick = f.open(-1, [](GoodsPicker &screen) { screen.cancelButton()->click(); });
    QVERIFY(!pick.chosen);
    // Cancel leaves id at 0.
    QCOMPARE(pick.id, 0.0);
}

void TstGoodsPicker::warehouseChosenAndCleared()
{
    PickerFixture f;
    // -2 matches neither a warehouse id nor -1, so a change proves the gruppa screen was called
    // and shows which warehouse it was offered.
    Id offered = -2;
    // Answers the picker's call to the gruppa screen: it checks that the table is sklad, records
    // the warehouse offered and returns Б.
    f.screens.add(QStringLiteral("gruppa"), [&offered](Pick &pick) {
        QCOMPARE(pick.table, QStringLiteral("sklad"));
        offered = pick.currentId;
        pick.chosen = true;
        pick.id = F::B;
        pick.name = QStringLiteral("Склад Б");
    });
    const Pick pick = f.open(F::A, [&](GoodsPicker &screen) {
        QVERIFY(screen.selectItem(f.nails));
        screen.chooseWarehouse();
        QCOMPARE(offered, F::A);
        QCOMPARE(screen.warehouseEdit()->text(), QStringLiteral("Склад Б"));
        // Row 1 is nails in name order: 60 in Б, held in two batches there.
        QCOMPARE(f.column(Balance)[1], QStringLiteral("60,00"));
        QCOMPARE(screen.batchCount(), 2);
        QCOMPARE(screen.currentId(), f.nails);
        // Clearing sets the warehouse back to -1 and the nails' balance back to 147, and the Pick
        // then reports -1 too.
        screen.clearWarehouse();
        QCOMPARE(screen.warehouse(), -1.0);
        QVERIFY(screen.warehouseEdit()->text().isEmpty());
        QCOMPARE(f.column(Balance)[1], QStringLiteral("147,00"));
        screen.okButton()->click();
    });
    QCOMPARE(pick.goods.warehouse, -1.0);
}

void TstGoodsPicker::barcodeFillsTheCodeFilter()
{
    PickerFixture f;
    // Answers the barcode search: mode must be 1, and it returns paint with its code KR-1 as the
    // name.
    f.screens.add(QStringLiteral("Findtovar_Barcode"), [&f](Pick &pick) {
        QCOMPARE(pick.mode, 1);
        pick.chosen = true;
        pick.name = QStringLiteral("KR-1");
        pick.id = f.paint;
    });
    f.open(-1, [&](GoodsPicker &screen) {
        screen.scanCode();
        // Paint is in Краски, not the hardware group shown on opening, so the picker must tick all
        // groups and put the returned name into the code filter.
        QVERIFY(screen.allGroupsBox()->isChecked());
        QCOMPARE(screen.codeFilter()->text(), QStringLiteral("KR-1"));
        QCOMPARE(f.column(Name), QStringList{"Краска белая"});
        screen.clearCode();
        QVERIFY(screen.codeFilter()->text().isEmpty());
        // Clearing the code brings back all five goods of every group, with the all-groups box
        // still ticked.
        QCOMPARE(screen.rowCount(), 5);
    });
}

void TstGoodsPicker::keepsGroupAndItemBetweenCalls()
{
    PickerFixture f;
    f.open(-1, [&](GoodsPicker &screen) {
        // Row 2 is Краски, coming after the empty row and Гвозди и шурупы.
        screen.setCurrentGroupRow(2);
        QVERIFY(screen.selectItem(f.paint));
        screen.okButton()->click();
    });
    // The second open has no action and no currentId, so the group and item must come from the
    // previous call's choice on the same screen.
    f.open();
    QCOMPARE(f.screen.currentGroupId(), f.paints);
    QCOMPARE(f.screen.currentId(), f.paint);
}

// A few hundred goods with stock in five warehouses.
void TstGoodsPicker::grabWithManyGoods()
{
    PickerFixture f;
    const QStringList stores{QStringLiteral("Магазин №1 (торговый зал)"), QStringLiteral("Магазин №2"),
                             QStringLiteral("Склад оптовый")};
    // Warehouses 11 to 13 join А and Б, making five.
    for (int i = 0; i < stores.size(); ++i)
        f.addNamed(QStringLiteral("sklad"), 11 + i, stores[i]);
    f.addPost(503, QStringLiteral("ООО \"СтройСнаб\""));
    const Id group = f.addGroup(QStringLiteral("Инструмент"), 0, f.fasteners);
    f.t.db().commit();
    const Id receipt = f.addOperation(1, 0, QDate(2026, 3, 1));
    const QStringList kinds{QStringLiteral("Молоток"), QStringLiteral("Отвёртка"),
                            QStringLiteral("Ключ гаечный"), QStringLiteral("Плоскогубцы"),
                            QStringLiteral("Рулетка")};
    Id shown = 0;
    // Every third item (i % 3 == 0) gets no batch, every fourth has VAT 0, and odd items add 0.50
    // to the price. For i = 5: price 50 + 185 + 0.5 = 235.50. Its warehouse is 13, because 5 % 5 =
    // 0 and 11 + 5 % 3 = 13. It receives 10, moves 2 to Б because 5 % 4 = 1, and gets a second
    // batch of 30 in 13 because 5 % 5 = 0.
    for (int i = 0; i < 300; ++i) {
        const Id item = f.addItem(F::item(kinds[i % kinds.size()] + QStringLiteral(" №%1").arg(i + 1), group,
                                          50 + (i * 37) % 900 + 0.5 * (i % 2), i % 4 ? 20 : 0,
                                          QStringLiteral("IN-%1").arg(1000 + i), QStringLiteral("Зубр")));
        f.t.db().commit();
        if (i % 3 == 0)
            continue;
        const Id warehouse = i % 5 < 2 ? F::A : 11 + i % 3;
        const Id batch = f.addBatch(receipt, item, QString::number(5 + i % 40), QStringLiteral("40"),
                                    warehouse, 0, QStringLiteral("20"));
        if (i % 4 == 1)
            f.addLine(batch, f.addOperation(3, 0, QDate(2026, 3, 2)), stock::Transfer, QStringLiteral("2"),
                      F::B, warehouse, QDate(2026, 3, 2));
        if (i % 5 == 0)
            f.addBatch(receipt, item, QStringLiteral("30"), QStringLiteral("38.5"), 13, 0,
                       QStringLiteral("20"));
        if (i == 5)
            shown = item;
        // Every batch of the item, including those just added, gets idpost 503, the СтройСнаб row
        // added above.
        f.t.db().exec(QStringLiteral("update obrt set idpost=503 where idtovar=") + sqlId(item));
        f.t.db().commit();
    }
    f.open(-1, [&](GoodsPicker &screen) {
        screen.resize(1280, 1000);
        screen.show();
        // The QCOMPARE pins row 2 to the new Инструмент group.
        screen.setCurrentGroupRow(2);
        QCOMPARE(screen.currentGroupId(), group);
        QVERIFY(screen.selectItem(shown));
        // All 300 items are listed, with or without stock, because the non-zero goods box starts
        // unchecked.
        QCOMPARE(screen.rowCount(), 300);
        // Item 5 has batches in 13 and Б, so its batch panel cannot be empty.
        QVERIFY(screen.batchCount() > 0);
        // "Остаток" is seen without scrolling on a 1280×1024 desk.
        const QTableView *items = screen.itemGrid();
        const int stock = items->model()->columnCount() - 1;
        // The right edge of the last column must fit inside the viewport at a window width of
        // 1280.
        QVERIFY(items->columnViewportPosition(stock) + items->columnWidth(stock) <= items->viewport()->width());
        // The grab is written to the test build directory and must save.
        QVERIFY(screen.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) +
                                   QStringLiteral("/vyboros_grouptovar.png")));
        screen.hide();
    });
}

QTEST_MAIN(TstGoodsPicker)
#include "tst_goods_picker.moc"
