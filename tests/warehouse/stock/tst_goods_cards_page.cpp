/*
 * Builds a PageFixture for each test, holding three goods cards, a received service and their
 * movements across two warehouses and two persons. It then drives GoodsCardsPage through its
 * filter screen, warehouse/person filter, non-zero tick box, sort box, staged loading,
 * per-warehouse panel and edit action, and compares the grid's display texts. Pickers and dialogs
 * are scripted through the fixture's screens and each dialog's runner, so no test waits for a
 * user. init shows the page before every test. cleanup checks the stock through a second
 * connection and deletes leftover FilterScreen windows before the fixture is dropped, so each test
 * starts from the same rows and widgets.
 */
#include "warehouse/stock/goods_cards_page.h"

#include "fixture.h"
#include "warehouse/journal/filter_screen.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/place_filter.h"
#include "warehouse/stock/stock_check.h"
#include "widgets/grid_delegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

// The goods cards page: its filters (the filter screen with the ownership and
// date filter, "Склад/МОЛ", the balance tick box, the sort order) and their
// reset on showing, the first rows before the rest, the per-warehouse panel
// following the card, and edit opening the receipt card.
class TstGoodsCardsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsGoodsCardsOnly();
    void nonZeroHidesEmptyCards();
    void warehouseAndPersonFilter_data();
    void warehouseAndPersonFilter();
    void dateFilter_data();
    void dateFilter();
    void sortOrders_data();
    void sortOrders();
    void showPageResetsTheFilters();
    void firstRowsBeforeTheRest();
    void panelFollowsTheCard();
    void editOpensTheReceiptCard_data();
    void editOpensTheReceiptCard();
    void lookAtThePage();
};

namespace {

// A and B are the warehouses, P and Q the person cards, Supplier the supplier row; the pickers
// below answer B and Q, so the filter tests rely on these ids being the ones the movements use.
constexpr Id A = 3;
constexpr Id B = 7;
constexpr Id P = 101;
constexpr Id Q = 102;
constexpr Id Supplier = 501;
// Grid column of the goods name; names() reads it to compare which cards are listed and in what
// order.
constexpr int kName = 1;

// Болты: 10 received 10.01 into A, 4 moved to B by Q 20.01, 1 sold from B.
// Гвозди: 5 received 15.01 into A, 2 written off 25.01. Шурупы: 3 received
// 01.02 into A, all sold. A service is received and sold too.
struct PageFixture : AppFixture
{
    // The page is built on the fixture's context before any rows exist; init's showPage is what
    // first loads it.
    PageFixture() : page(ctx)
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        addKart(P, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Q, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        addPost(Supplier, QStringLiteral("ООО Ромашка"));
        // The two groups sit in different sections; Анкеры sorts before Крепёж, which is why the
        // by-group order puts Гвозди first.
        const Id fasteners = addGroup(QStringLiteral("Крепёж"), 0, addSection(QStringLiteral("Метизы")));
        const Id anchors = addGroup(QStringLiteral("Анкеры"), 0, addSection(QStringLiteral("Стройка")));
        t.db().commit();
        // Bolts get 10 at 4 into A. Then 4 move A to B (gaining side B/Q, losing side A/P) and 1
        // is sold from B, so the card holds 9: 6 in A and 3 in B.
        bolts = card(addItem(QStringLiteral("Болты"), fasteners, 12), QDate(2026, 1, 10), "10", "4");
        addLine(bolts, addOperation(3, 0, QDate(2026, 1, 20)), stock::Transfer, QStringLiteral("4"), B, A,
                QDate(2026, 1, 20), Q, P);
        addLine(bolts, addOperation(4, 0, QDate(2026, 1, 21)), stock::Sale, QStringLiteral("1"), 0, B,
                QDate(2026, 1, 21), 0, Q);
        // Nails get 5 at 1.5 into A, and the write-off of 2 on 25.01 leaves 3.
        nails = card(addItem(QStringLiteral("Гвозди"), anchors, 3), QDate(2026, 1, 15), "5", "1.5");
        addLine(nails, addOperation(2, 0, QDate(2026, 1, 25)), stock::WriteOff, QStringLiteral("2"), 0, A,
                QDate(2026, 1, 25), 0, P);
        // Screws get 3 and sell all 3 the same day, so their balance is zero;
        // nonZeroHidesEmptyCards relies on that.
        screws = card(addItem(QStringLiteral("Шурупы"), fasteners, 2), QDate(2026, 2, 1), "3", "0.5");
        addLine(screws, addOperation(4, 0, QDate(2026, 2, 1)), stock::Sale, QStringLiteral("3"), 0, A,
                QDate(2026, 2, 1), 0, P);
        // The service (usl set) also gets a receipt batch, so listsGoodsCardsOnly can check that
        // the page leaves it out.
        Item delivery;
        delivery.name = QStringLiteral("Доставка");
        delivery.usl = 1;
        card(addItem(delivery), QDate(2026, 1, 12), "1", "100");
        // The update has no where clause, so every batch gets the same supplier and document; that
        // is why row 0 shows ООО Ромашка and ТН-1.
        t.db().exec(QStringLiteral("update obrt set idpost=") + sqlId(Supplier) +
                    QStringLiteral(", dokum='ТН-1'"));
        t.db().commit();
        registerPickers();
    }

    // Creates a fresh dated operation and adds goodsId to it as a batch into warehouse A for
    // person P; the batch id returned is the card's id.
    Id card(Id goodsId, const QDate &date, const char *kolvo, const char *cena)
    {
        return addBatch(addOperation(1, 0, date), goodsId, QString::fromLatin1(kolvo),
                        QString::fromLatin1(cena), A, P);
    }

    void registerPickers()
    {
        // Registers the filter screen with the context, so that filterScreen can later open
        // filter_poisk through screens and find the window it creates.
        FilterScreen::registerIn(ctx, nullptr);
        // The warehouse picker: it insists on being asked for the sklad table and always answers
        // Склад Б.
        screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
            QCOMPARE(pick.table, QStringLiteral("sklad"));
            pick.chosen = true;
            pick.id = B;
            pick.name = QStringLiteral("Склад Б");
        });
        // The person picker expects mode 1 and answers Q with the upper-case full name; the
        // PlaceFilter's person edit is then expected to show exactly that text.
        screens.add(QStringLiteral("VybKart"), [](Pick &pick) {
            QCOMPARE(pick.mode, 1);
            pick.chosen = true;
            pick.id = Q;
            pick.name = QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ");
        });
        // Records the whole pick so editOpensTheReceiptCard can check the screen, the id and the
        // read-only flag; marking it chosen reports the edit as accepted.
        screens.add(QStringLiteral("obrt_edit"), [this](Pick &pick) {
            edited = pick;
            pick.chosen = true;
        });
    }

    // The filter screen as the user leaves it.
    void filterScreen(const std::function<void(FilterScreen &)> &action)
    {
        // Opening filter_poisk with a reset request makes a FilterScreen exist. The loop keeps the
        // last one among the top-level windows, which is why cleanup deletes them between tests.
        // The action then becomes its runner and plays the user when the page opens the filter.
        Pick probe;
        probe.screen = QStringLiteral("filter_poisk");
        probe.filterRequest.reset = true;
        screens.open(probe);
        FilterScreen *screen = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *f = qobject_cast<FilterScreen *>(w))
                screen = f;
        }
        QVERIFY(screen);
        screen->setDialogRunner(action);
    }

    QStringList names() const { return column(page.grid()->model(), kName); }

    GoodsCardsPage page;
    Id bolts = 0;
    Id nails = 0;
    Id screws = 0;
    Pick edited;
};

// Created in init and reset in cleanup, so each test gets fresh rows and a fresh page.
std::unique_ptr<PageFixture> f;

} // namespace

void TstGoodsCardsPage::initTestCase()
{
    // The Russian default locale gives the decimal comma and the dd.MM.yyyy dates that the
    // expected texts use, such as 1,50 and 10.01.2026.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstGoodsCardsPage::init()
{
    f = std::make_unique<PageFixture>();
    // The empty runner lets openWarehouseFilter return without choosing anything; tests that need
    // a choice install their own runner.
    f->page.warehouseFilter()->setDialogRunner([](PlaceFilter &) {});
    f->page.showPage();
}

void TstGoodsCardsPage::cleanup()
{
    // Every test must leave stock that checkStock, reading through a second connection, finds
    // consistent; on failure the first difference's text becomes the message.
    const auto second = f->t.openSecond();
    const stock::StockCheck check = stock::checkStock(*second);
    QVERIFY2(check.differences.empty(),
             qPrintable(check.differences.empty() ? QString() : check.differences.front().what.join("; ")));
    // Filter screens are top-level windows, so resetting the fixture does not remove them; left
    // alive, they would be found again by the next test's filterScreen.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<FilterScreen *>(w))
            delete w;
    }
    f.reset();
}

// Services and their pseudo-batches never appear; the cells of a card.
void TstGoodsCardsPage::listsGoodsCardsOnly()
{
    // The default order is by name, and the Доставка service is absent.
    QCOMPARE(f->names(), (QStringList{"Болты", "Гвозди", "Шурупы"}));
    const QAbstractItemModel *model = f->page.grid()->model();
    // Row 0 is Болты: the date of its receipt, then group/section as the second line of the name
    // cell, then the supplier with the document beneath it in column 3.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("10.01.2026"));
    QCOMPARE(model->index(0, 1).data(GridDelegate::SecondLineRole).toString(),
             QStringLiteral("Крепёж/Метизы"));
    QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(model->index(0, 3).data(GridDelegate::SecondLineRole).toString(), QStringLiteral("ТН-1"));
    // Row 1 is Гвозди: its receipt price 1.5 and the 3 given to addItem, both shown with two
    // decimals and a comma.
    QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("1,50"));
    QCOMPARE(model->index(1, 5).data().toString(), QStringLiteral("3,00"));
    // The balance is the card's total over all warehouses: 10 received − 1 sold = 9, since the 4
    // moved to B stay on the card.
    QCOMPARE(model->index(0, 6).data().toString(), QStringLiteral("9,00"));
    QCOMPARE(model->index(0, 6).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Дата", "Наименование", "Код товара", "Поставщик, документ", "Цена поступ.",
                                  "Цена реализ.", "Остат."}));
}

void TstGoodsCardsPage::nonZeroHidesEmptyCards()
{
    // Ticking the box reloads at once. Шурупы (3 in, 3 sold, 0 left) drop out, and unticking
    // brings them back.
    f->page.nonZeroBox()->setChecked(true);
    QCOMPARE(f->names(), (QStringList{"Болты", "Гвозди"}));
    f->page.nonZeroBox()->setChecked(false);
    QCOMPARE(f->names(), (QStringList{"Болты", "Гвозди", "Шурупы"}));
}

void TstGoodsCardsPage::warehouseAndPersonFilter_data()
{
    QTest::addColumn<bool>("warehouse");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Склад Б: the card moved through it") << true << "Склад Б";
    QTest::newRow("Петров: the card given to him") << false << "ПЕТРОВ ПЁТР ПЕТРОВИЧ";
}

void TstGoodsCardsPage::warehouseAndPersonFilter()
{
    QFETCH(bool, warehouse);
    QFETCH(QString, shown);
    PlaceFilter *screen = f->page.warehouseFilter();
    // These checks pin the dialog's object name and title, which the screen is expected to keep.
    QCOMPARE(screen->objectName(), QStringLiteral("TForm54"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Отбор ОС по МОЛ. Склад"));
    // Choosing Склад Б or Петров leaves only Болты, the one card that passed through B and was
    // given to Q by the transfer.
    screen->setDialogRunner([warehouse](PlaceFilter &s) { warehouse ? s.chooseWarehouse() : s.chooseMol(); });
    f->page.openWarehouseFilter();
    QCOMPARE(f->names(), QStringList{"Болты"});
    // Opened again, it names what it keeps; a clear button lets go of it.
    screen->setDialogRunner([warehouse, shown](PlaceFilter &s) {
        QLineEdit *edit = warehouse ? s.warehouseEdit() : s.molEdit();
        QCOMPARE(edit->text(), shown);
        warehouse ? s.clearWarehouse() : s.clearMol();
        QCOMPARE(edit->text(), QString());
    });
    // With the kept choice cleared, the page lists all three cards again.
    f->page.openWarehouseFilter();
    QCOMPARE(f->names(), (QStringList{"Болты", "Гвозди", "Шурупы"}));
}

void TstGoodsCardsPage::dateFilter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("received in January") << 0 << QDate(2026, 1, 1) << QStringList{"Болты", "Гвозди"};
    QTest::newRow("written off in January") << 1 << QDate(2026, 1, 1) << QStringList{"Гвозди"};
    QTest::newRow("written off from 26.01: none") << 1 << QDate(2026, 1, 26) << QStringList{};
    QTest::newRow("moved in January") << 2 << QDate(2026, 1, 1) << QStringList{"Болты"};
}

// Through the filter screen with its goods cards extras shown.
void TstGoodsCardsPage::dateFilter()
{
    QFETCH(int, kind);
    QFETCH(QDate, from);
    QFETCH(QStringList, listed);
    // The range ends 31.01. Kind 0, receipts: Болты 10.01 and Гвозди 15.01 match, and Шурупы on
    // 01.02 fall outside. Kind 1, write-offs: Гвозди on 25.01, gone once the range starts at
    // 26.01. Kind 2, transfers: Болты on 20.01.
    f->filterScreen([kind, from](FilterScreen &s) {
        QVERIFY(s.sobstvEdit()->isVisibleTo(&s));
        QVERIFY(s.dateBox()->isVisibleTo(&s));
        QVERIFY(!s.dateBox()->isChecked());
        QCOMPARE(s.dateFromEdit()->date(), QDate::currentDate());
        s.dateBox()->setChecked(true);
        s.dateKindBox()->setCurrentIndex(kind);
        s.dateFromEdit()->setDate(from);
        s.dateToEdit()->setDate(QDate(2026, 1, 31));
    });
    f->page.openFilter();
    QCOMPARE(f->names(), listed);
    // A date filter that is set is kept in the page's filter lists.
    QVERIFY(f->page.filter().lists.byDate);
}

void TstGoodsCardsPage::sortOrders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("По дате поступления") << 0 << QStringList{"Болты", "Гвозди", "Шурупы"};
    QTest::newRow("По Наименованию") << 1 << QStringList{"Болты", "Гвозди", "Шурупы"};
    // By group: Анкеры holds Гвозди and comes before Крепёж, where Болты precedes Шурупы by name.
    QTest::newRow("По Группе, по Наименованию") << 2 << QStringList{"Гвозди", "Болты", "Шурупы"};
    // Descending receipt dates 01.02, 15.01 and 10.01 reverse the date order.
    QTest::newRow("По дате поступления по убыванию") << 3 << QStringList{"Шурупы", "Гвозди", "Болты"};
}

void TstGoodsCardsPage::sortOrders()
{
    QFETCH(int, order);
    QFETCH(QStringList, listed);
    // Changing the sort box alone reloads the grid; no apply call is needed.
    f->page.sortBox()->setCurrentIndex(order);
    QCOMPARE(f->names(), listed);
}

// Every filter of the page goes back to its start, except what the next
// showing clears anyway.
void TstGoodsCardsPage::showPageResetsTheFilters()
{
    f->page.show();
    QVERIFY(f->page.isActive());
    // The page starts sorted by name, index 1 of the sort box.
    QCOMPARE(f->page.sortBox()->currentText(), QStringLiteral("По Наименованию"));
    f->page.sortBox()->setCurrentIndex(3);
    f->page.nonZeroBox()->setChecked(true);
    f->page.warehouseFilter()->setDialogRunner([](PlaceFilter &s) { s.chooseWarehouse(); });
    f->page.openWarehouseFilter();
    f->filterScreen([](FilterScreen &s) {
        s.nameEdit()->setText(QStringLiteral("бол"));
        s.sobstvEdit()->setText(QStringLiteral("своё"));
        s.dateBox()->setChecked(true);
    });
    f->page.openFilter();
    // Name "бол", ownership "своё" and the date box on with both ends at today together match no
    // card.
    QCOMPARE(f->names(), QStringList{});
    f->page.hide();
    QVERIFY(!f->page.isActive());
    // Hiding and showing again is what resets every filter checked below back to its start value.
    f->page.showPage();
    QVERIFY(f->page.isActive());
    const stock::CardsFilter filter = f->page.filter();
    QCOMPARE(filter.order, stock::ByName);
    QVERIFY(!filter.nonZero);
    QCOMPARE(filter.warehouse, 0.0);
    QCOMPARE(filter.mol, 0.0);
    QVERIFY(!filter.lists.isSet());
    QVERIFY(filter.lists.sobstv.isEmpty());
    QVERIFY(!filter.lists.byDate);
    QCOMPARE(filter.lists.dateKind, 0);
    QCOMPARE(filter.lists.dateFrom, QDate::currentDate());
    QCOMPARE(filter.lists.dateTo, QDate::currentDate());
    QCOMPARE(f->names(), (QStringList{"Болты", "Гвозди", "Шурупы"}));
}

// The edited card is found again after the rest of the list is read.
void TstGoodsCardsPage::firstRowsBeforeTheRest()
{
    // With first rows set to 2, showPage reads only two rows; finishLoading reads the rest.
    f->page.setFirstRows(2);
    f->page.showPage();
    QCOMPARE(f->page.rowCount(), 2);
    f->page.finishLoading();
    QCOMPARE(f->names(), (QStringList{"Болты", "Гвозди", "Шурупы"}));
    f->page.setCurrentRow(2);
    // editCard reloads the list in two stages as well. The edited Шурупы sit in the third row, so
    // they can become current only after finishLoading.
    f->page.editCard();
    QCOMPARE(f->page.rowCount(), 2);
    f->page.finishLoading();
    QCOMPARE(f->page.currentId(), f->screws);
    // The rest comes by itself once the event loop runs.
    f->page.apply();
    QTRY_COMPARE(f->page.rowCount(), 3);
}

void TstGoodsCardsPage::panelFollowsTheCard()
{
    // After showing, the first row, Болты, is current, and the panel lists each warehouse the card
    // touched.
    f->page.show();
    const QAbstractItemModel *panel = f->page.placesGrid()->model();
    QCOMPARE(f->page.currentId(), f->bolts);
    QCOMPARE(AppFixture::column(panel, 0), (QStringList{"Склад А", "Склад Б"}));
    // Reads every column of a panel row and then appends the second line of column 4, which holds
    // the transfer-out amount.
    const auto row = [panel](int r) {
        QStringList cells;
        for (int c = 0; c < panel->columnCount(); ++c)
            cells << panel->index(r, c).data().toString();
        cells << panel->index(r, 4).data(GridDelegate::SecondLineRole).toString();
        return cells;
    };
    // Склад А: +10 received − 4 moved out = 6 left. Склад Б: +4 moved in − 1 sold = 3 left. Empty
    // cells are movements that did not occur.
    QCOMPARE(row(0), (QStringList{"Склад А", "+10,00", "", "", "", "6,00", "-4,00"}));
    QCOMPARE(row(1), (QStringList{"Склад Б", "", "-1,00", "", "+4,00", "3,00", ""}));
    QCOMPARE(panel->index(0, 5).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    f->page.setCurrentRow(1);
    // On Гвозди the panel shows only A: +5 received, −2 written off, 3 left.
    QCOMPARE(row(0), (QStringList{"Склад А", "+5,00", "", "-2,00", "", "3,00", ""}));
    f->page.setCurrentRow(2);
    // On Шурупы: +3 received and −3 sold, with the zero balance shown as an empty cell.
    QCOMPARE(row(0), (QStringList{"Склад А", "+3,00", "-3,00", "", "", "", ""}));
    // Left, the page no longer reads the panel.
    f->page.hide();
    // Once hidden, moving to Болты no longer refreshes the panel, so it still shows the Шурупы
    // row.
    f->page.setCurrentRow(0);
    QCOMPARE(AppFixture::column(panel, 1), QStringList{"+3,00"});
}

void TstGoodsCardsPage::editOpensTheReceiptCard_data()
{
    QTest::addColumn<bool>("ofOperation");
    QTest::newRow("a card of a receipt: read-only") << true;
    QTest::newRow("a card of its own") << false;
}

void TstGoodsCardsPage::editOpensTheReceiptCard()
{
    QFETCH(bool, ofOperation);
    if (!ofOperation) {
        // Clearing idoper on the Гвозди batch makes it a card of its own; apply reloads the page
        // so the change is seen.
        f->t.db().exec(QStringLiteral("update obrt set idoper=0 where id=") + sqlId(f->nails));
        f->t.db().commit();
        f->page.apply();
    }
    f->page.setCurrentRow(1);
    // A double-click on the current cell is the edit path, and it reaches the obrt_edit picker
    // registered by the fixture.
    f->page.grid()->doubleClicked(f->page.grid()->currentIndex());
    QCOMPARE(f->edited.screen, QStringLiteral("obrt_edit"));
    QCOMPARE(f->edited.currentId, f->nails);
    // A card belonging to a receipt operation opens read-only, while a card of its own opens
    // editable.
    QCOMPARE(f->edited.readOnly, ofOperation);
    QCOMPARE(f->page.currentId(), f->nails);
    // After the edit, Гвозди stay current and the panel shows their +5,00 receipt.
    QCOMPARE(AppFixture::column(f->page.placesGrid()->model(), 1), QStringList{"+5,00"});
}

void TstGoodsCardsPage::lookAtThePage()
{
    // Renders the page at a fixed size into a picture in the build directory; the warehouse
    // filter's runner then shows, waits for and grabs that dialog too.
    f->page.resize(1280, 600);
    f->page.show();
    f->page.showPage();
    QVERIFY(QTest::qWaitForWindowExposed(&f->page));
    QVERIFY(
        f->page.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/goods_cards_page.png")));
    PlaceFilter *screen = f->page.warehouseFilter();
    screen->setDialogRunner([](PlaceFilter &s) {
        s.chooseWarehouse();
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QVERIFY(s.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/vyb_sklad_mol.png")));
        s.hide();
    });
    f->page.openWarehouseFilter();
}

QTEST_MAIN(TstGoodsCardsPage)
#include "tst_goods_cards_page.moc"
