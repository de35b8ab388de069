/*
 * Exercises the batch selection dialog for one goods item against a seeded database. BatchFixture
 * adds two warehouses, two people, a supplier, two receipts of nails and a transfer. open() fills
 * a Pick the way a caller would, runs the screen with an optional dialog runner and returns that
 * Pick. The tests read the rows back by column and role, and check what the Pick holds after OK,
 * Enter, a double click or cancel.
 */
#include "warehouse/stock/batch_selection.h"

#include "fixture.h"
#include "warehouse/stock/batch_stock.h"
#include "widgets/grid_delegate.h"

#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The batch selection: the places of one goods item that hold stock, the
// warehouse restriction, the cells it shows and the typed answer.
class TstBatchSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void placesInOrderOfFirstAppearance();
    void warehouseRestriction_data();
    void warehouseRestriction();
    void secondLines();
    void purchasePrice_data();
    void purchasePrice();
    void cancelReturnsNothing();
    void typedAnswer_data();
    void typedAnswer();
    void emptyListOkReturnsNothing();
    void grabWithManyOperations();
};

namespace {

constexpr Id A = 3;
constexpr Id B = 7;
// Card ids of the people recorded on the batches and the transfer.
constexpr Id Ivanov = 101;
constexpr Id Petrov = 102;

// Turns a decimal literal into Money, for comparison with the Pick's amounts.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Гвозди: batch "first" 10 at A by Иванов (5.00 + 20 %), batch "second" 4 at
// B by Петров (6.00, no VAT) a month later, then 3 of "first" moved A→B.
struct BatchFixture : AppFixture
{
    BatchFixture() : screen(ctx)
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        addKart(Ivanov, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Petrov, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
        // Supplier 501 is attached to the first batch below by a direct update.
        addPost(501, QStringLiteral("ООО \"Ромашка\""));
        goods = addItem(QStringLiteral("Гвозди"), 0, 12, 20, QStringLiteral("Г-1"));
        t.db().commit();
        // First batch: 10 at A by Иванов, at 5.00 with a VAT rate of 20.
        first = addBatch(addOperation(1, 0, QDate(2026, 1, 10)), goods, QStringLiteral("10"),
                         QStringLiteral("5.00"), A, Ivanov, QStringLiteral("20"));
        t.db().exec(QStringLiteral("update obrt set idpost=501 where id=") + sqlId(first));
        t.db().commit();
        second = addBatch(addOperation(1, 0, QDate(2026, 2, 1)), goods, QStringLiteral("4"),
                          QStringLiteral("6.00"), B, Petrov);
        // Moves 3 of the first batch from A/Иванов to B/Петров on 01.03. That leaves 7 at A and
        // creates a third place.
        addLine(first, addOperation(3, 0, QDate(2026, 3, 1)), stock::Transfer, QStringLiteral("3"), B, A,
                QDate(2026, 3, 1), Petrov, Ivanov);
        // A runner that does nothing, so run() returns at once unless a test passes its own
        // action.
        screen.setDialogRunner([](BatchSelection &) {});
    }

    // A warehouse of -1 means any warehouse. A given action replaces the dialog runner, and it
    // stays installed for later calls.
    Pick open(Id warehouse = -1, const std::function<void(BatchSelection &)> &action = {})
    {
        if (action)
            screen.setDialogRunner(action);
        Pick pick;
        pick.screen = QStringLiteral("SkladMol_Vyb_2");
        pick.currentId = goods;
        // The name carries extra spaces; the title shows it trimmed.
        pick.name = QStringLiteral("  Гвозди ");
        pick.warehouse = warehouse;
        // The unit becomes the second line of each balance.
        pick.unit = QStringLiteral("шт.");
        screen.run(pick);
        return pick;
    }

    QStringList lines(int column, int role) const
    {
        QStringList texts;
        const QAbstractItemModel *model = screen.grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, column).data(role).toString();
        return texts;
    }

    BatchSelection screen;
    Id goods = 0;
    Id first = 0;
    Id second = 0;
};

} // namespace

void TstBatchSelection::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// The transfer's receiving place appears after the second batch, which came earlier.
void TstBatchSelection::placesInOrderOfFirstAppearance()
{
    BatchFixture f;
    f.open();
    QCOMPARE(f.screen.objectName(), QStringLiteral("TForm540_2"));
    QCOMPARE(f.screen.windowTitle(), QStringLiteral("Выбор партии товара [Гвозди]"));
    const QAbstractItemModel *model = f.screen.grid()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Остаток"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Склад"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Поставщик, Цена закуп"));
    QCOMPARE(f.lines(1, Qt::DisplayRole),
             (QStringList{QStringLiteral("Склад А"), QStringLiteral("Склад Б"), QStringLiteral("Склад Б")}));
    // 7 left at A after the transfer, 4 of the second batch, and the 3 moved to B.
    QCOMPARE(f.lines(0, Qt::DisplayRole),
             (QStringList{QStringLiteral("7,00"), QStringLiteral("4,00"), QStringLiteral("3,00")}));
    QCOMPARE(f.lines(1, GridDelegate::SecondLineRole),
             (QStringList{QStringLiteral("Иванов Иван Иванович"), QStringLiteral("Петров Пётр"),
                          QStringLiteral("Петров Пётр")}));
}

void TstBatchSelection::warehouseRestriction_data()
{
    QTest::addColumn<Id>("warehouse");
    QTest::addColumn<QStringList>("balances");
    // -1 places no restriction on the warehouse.
    QTest::newRow("any warehouse") << Id(-1)
                                   << QStringList{QStringLiteral("7,00"), QStringLiteral("4,00"),
                                                  QStringLiteral("3,00")};
    QTest::newRow("A: the first batch only") << A << QStringList{QStringLiteral("7,00")};
    QTest::newRow("B: both batches") << B << QStringList{QStringLiteral("4,00"), QStringLiteral("3,00")};
    QTest::newRow("a warehouse holding nothing") << Id(99) << QStringList{};
}

void TstBatchSelection::warehouseRestriction()
{
    QFETCH(Id, warehouse);
    QFETCH(QStringList, balances);
    BatchFixture f;
    f.open(warehouse);
    QCOMPARE(f.lines(0, Qt::DisplayRole), balances);
}

// Places emptied by issues are left out; the balance's second line is the caller's unit.
void TstBatchSelection::secondLines()
{
    BatchFixture f;
    // Selling all 4 of the second batch from B empties that place, which leaves the first batch's
    // two places.
    f.addLine(f.second, f.addOperation(4, 0, QDate(2026, 3, 2)), stock::Sale, QStringLiteral("4"), 0, B,
              QDate(2026, 3, 2), 0, Petrov);
    f.open();
    QCOMPARE(f.lines(0, GridDelegate::SecondLineRole),
             (QStringList{QStringLiteral("шт."), QStringLiteral("шт.")}));
    QCOMPARE(f.lines(2, Qt::DisplayRole),
             (QStringList{QStringLiteral("ООО \"Ромашка\""), QStringLiteral("ООО \"Ромашка\"")}));
    // 5,00 plus 20 % gives 6,00 for the first batch, at both of its places.
    QCOMPARE(f.lines(2, GridDelegate::SecondLineRole),
             (QStringList{QStringLiteral("5,00 + НДС 20% = 6,00"), QStringLiteral("5,00 + НДС 20% = 6,00")}));
}

void TstBatchSelection::purchasePrice_data()
{
    QTest::addColumn<QString>("cena");
    QTest::addColumn<QString>("stnds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no VAT: the price alone") << "6.00"
                                             << "0" << QStringLiteral("6,00");
    // A whole rate is shown without decimals.
    QTest::newRow("whole rate") << "10.00"
                                << "10" << QStringLiteral("10,00 + НДС 10% = 11,00");
    // 18.5 % of 10.00 is 1.85; a fractional rate is shown with two decimals.
    QTest::newRow("rate with decimals") << "10.00"
                                        << "18.5" << QStringLiteral("10,00 + НДС 18,50% = 11,85");
    // 10 % of 0.05 is 0.005, which rounds half up to 0.01 and gives 0,06.
    QTest::newRow("VAT rounded half up") << "0.05"
                                         << "10" << QStringLiteral("0,05 + НДС 10% = 0,06");
    // 1 234,50 × 1.2 = 1 481,40, grouped with a non-breaking space in the Russian locale.
    QTest::newRow("thousands grouped") << "1234.50"
                                       << "20" << QStringLiteral("1\u00A0234,50 + НДС 20% = 1\u00A0481,40");
}

void TstBatchSelection::purchasePrice()
{
    QFETCH(QString, cena);
    QFETCH(QString, stnds);
    QFETCH(QString, shown);
    BatchFixture f;
    // A separate item with one batch of 1 at A, so the list has a single row.
    const Id item = f.addItem(QStringLiteral("Краска"));
    f.t.db().commit();
    f.addBatch(f.addOperation(1), item, QStringLiteral("1"), cena, A, 0, stnds);
    // open() asks for f.goods, so it now points at the new item.
    f.goods = item;
    f.open();
    QCOMPARE(f.lines(2, GridDelegate::SecondLineRole), QStringList{shown});
}

void TstBatchSelection::cancelReturnsNothing()
{
    BatchFixture f;
    const Pick pick = f.open(-1, [](BatchSelection &screen) {
        // Even with a row current, cancel leaves the pick empty.
        screen.setCurrentRow(1);
        screen.cancelButton()->click();
    });
    QVERIFY(!pick.chosen);
    QCOMPARE(pick.batch.idobrt, 0.0);
    QCOMPARE(pick.batch.oi, Money());
}

void TstBatchSelection::typedAnswer_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ok !") << "ok";
    QTest::newRow("double click") << "double click";
    QTest::newRow("Enter") << "enter";
}

void TstBatchSelection::typedAnswer()
{
    QFETCH(QString, how);
    BatchFixture f;
    const Pick pick = f.open(-1, [how](BatchSelection &screen) {
        screen.show();
        // Row 2 is the 3 of the first batch that were moved to B for Петров.
        screen.setCurrentRow(2);
        QTableView *grid = screen.grid();
        if (how == QLatin1String("ok")) {
            screen.okButton()->click();
        } else if (how == QLatin1String("enter")) {
            QTest::keyClick(grid, Qt::Key_Return);
        } else {
            const QRect cell = grid->visualRect(grid->model()->index(2, 1));
            // The view takes a double click only on the cell the first click pressed.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        }
        screen.hide();
    });
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, f.first);
    QCOMPARE(pick.batch.idobrt, f.first);
    QCOMPARE(pick.batch.idsklad, B);
    QCOMPARE(pick.batch.idmol, Petrov);
    QCOMPARE(pick.batch.names, QStringLiteral("Склад Б"));
    QCOMPARE(pick.batch.namem, QStringLiteral("Петров Пётр"));
    // Balance 3, purchase price 5 and rate 20 all come from the first batch at its new place.
    QCOMPARE(pick.batch.oi, m("3"));
    QCOMPARE(pick.batch.cenap, m("5"));
    QCOMPARE(pick.batch.stnds, m("20"));
    // A later opening for another item starts unchosen.
    f.goods = f.addItem(QStringLiteral("Шурупы"));
    f.t.db().commit();
    QVERIFY(!f.open(-1, [](BatchSelection &) {}).chosen);
    // The list is rebuilt for the new item instead of keeping the nails' rows.
    QCOMPARE(f.screen.rowCount(), 0);
}

void TstBatchSelection::emptyListOkReturnsNothing()
{
    BatchFixture f;
    // Warehouse 99 holds nothing, so OK on the empty list rejects the dialog.
    const Pick pick = f.open(99, [](BatchSelection &screen) { screen.okButton()->click(); });
    QVERIFY(!pick.chosen);
    QCOMPARE(f.screen.result(), int(QDialog::Rejected));
}

// A few hundred operations over three warehouses and four people.
void TstBatchSelection::grabWithManyOperations()
{
    BatchFixture f;
    f.addNamed(QStringLiteral("sklad"), 11, QStringLiteral("Магазин №1 (торговый зал)"));
    f.addKart(103, QStringLiteral("Сидорова"), QStringLiteral("Анна"), QStringLiteral("Павловна"));
    f.addKart(104, QStringLiteral("Кузнецов"), QStringLiteral("Олег"), QStringLiteral("Игоревич"));
    f.addPost(502, QStringLiteral("ИП Смирнов А. В."));
    f.t.db().commit();
    // Destinations as warehouse and person pairs; index 0 is the source, A/Иванов.
    const Id places[][2] = {{A, Ivanov}, {B, Petrov}, {11, 103}, {11, 104}};
    std::vector<Id> batches;
    for (int i = 0; i < 12; ++i) {
        const QDate day = QDate(2026, 1, 1).addDays(7 * i);
        // 12 weekly receipts into A by Иванов, 200 to 310 units at 5.50 to 16.50. Every third has
        // no VAT, and the odd ones get supplier 502.
        const Id batch = f.addBatch(f.addOperation(1, 0, day), f.goods, QString::number(200 + 10 * i),
                                    QString::number(5.5 + i, 'f', 2), A, Ivanov,
                                    i % 3 == 0 ? QStringLiteral("0") : QStringLiteral("20"));
        if (i % 2)
            f.t.db().exec(QStringLiteral("update obrt set idpost=502 where id=") + sqlId(batch));
        batches.push_back(batch);
    }
    f.t.db().commit();
    for (int i = 0; i < 300; ++i) {
        const Id batch = batches[size_t(i % 12)];
        const QDate day = QDate(2026, 4, 1).addDays(i / 3);
        // Since 12 is a multiple of 3, batch k always goes to places[1 + k % 3]. The fourth-round
        // sales therefore come from a place that already received that batch.
        const auto &to = places[1 + i % 3];
        // Each batch is moved out three rounds and sold from in the fourth.
        if ((i / 12) % 4 == 3)
            f.addLine(batch, f.addOperation(4, 0, day), stock::Sale, QStringLiteral("1"), 0, to[0], day, 0,
                      to[1]);
        else
            f.addLine(batch, f.addOperation(3, 0, day), stock::Transfer, QStringLiteral("2"), to[0], A, day,
                      to[1], Ivanov);
    }
    // The fixture's operations, 12 receipts and 300 lines.
    QVERIFY(f.committedCount(QStringLiteral("select id from oper")) > 300);
    f.open(-1, [](BatchSelection &screen) {
        screen.show();
        // More rows than batches, because each batch is spread over A and its destination.
        QVERIFY(screen.rowCount() > 12);
        screen.setCurrentRow(2);
        QVERIFY(
            screen.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/skladmol_vyb_2.png")));
        screen.hide();
    });
}

QTEST_MAIN(TstBatchSelection)
#include "tst_batch_selection.moc"
