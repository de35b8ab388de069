/*
 * Tests SoldLinesSelection, the dialog that lists sold lines so one can be picked, on a
 * SalesFixture with two sales, a return and a service line. SelectionFixture runs the screen as a
 * pick named vyb_prodaj and lets each test act inside the open dialog through its runner. The
 * grid's model is then read as name and quantity texts. The screens the dialog calls for the
 * seller, the barcode and the filter are stubbed through the fixture's screens table, each filling
 * the Pick it is handed. A fixture is opened again in several tests to show that no filter carries
 * over.
 */
#include "warehouse/sales/sold_lines_selection.h"

#include "sales_fixture.h"
#include "widgets/grid_delegate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The sales-line selection: its opening state, the lines it never offers,
// the preset sale, every filter control, the cells and the typed answer.
class TstSoldLinesSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openingState();
    void openingClearsTheLastFilters();
    void presetSaleRestrictsToItsLines();
    void filters_data();
    void filters();
    void sellerPickerShownInLowerCase();
    void barcodeFillsTheCodeAndApplies();
    void filterScreen();
    void cells();
    void typedAnswer_data();
    void typedAnswer();
    void cancelAndEmptyListChooseNothing();
    void grabWithManySales();
};

namespace {

using F = SalesFixture;

// Owns the dialog under test together with the sales data it lists.
struct SelectionFixture : SalesFixture
{
    SelectionFixture() : screen(ctx)
    {
        // A no-op runner returns at once, so run only loads the list.
        screen.setDialogRunner([](SoldLinesSelection &) {});
    }

    // saleId becomes currentId, which presets the list to that sale's lines. The runner acts while
    // the dialog is open, and the filled Pick is returned.
    Pick open(Id saleId = 0, const std::function<void(SoldLinesSelection &)> &action = {})
    {
        screen.setDialogRunner(action ? action : [](SoldLinesSelection &) {});
        Pick pick;
        pick.screen = QStringLiteral("vyb_prodaj");
        pick.currentId = saleId;
        screen.run(pick);
        return pick;
    }

    // "name quantity" of every listed line.
    QStringList listed() const
    {
        QStringList texts;
        const QAbstractItemModel *model = screen.grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, 1).data().toString().section(QStringLiteral(" код:"), 0, 0) +
                         QLatin1Char(' ') + model->index(r, 3).data().toString();
        return texts;
    }

    // Built on the fixture's ctx and reused by every open call.
    SoldLinesSelection screen;
};

// The three goods lines in grid order; kSale1 and kSale2 split them by sale.
const QStringList kAll{"Гвозди 100 мм 5,00 шт.", "Краска белая 2,00 шт.", "Шурупы 3x30 20,00 шт."};
const QStringList kSale1{"Гвозди 100 мм 5,00 шт.", "Шурупы 3x30 20,00 шт."};
const QStringList kSale2{"Краска белая 2,00 шт."};

} // namespace

void TstSoldLinesSelection::initTestCase()
{
    // Russian number formats give the comma decimals, as in "5,00", that the expected texts use.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// The return line (−2) and the service line are never offered.
void TstSoldLinesSelection::openingState()
{
    SelectionFixture f;
    f.open();
    QCOMPARE(f.screen.objectName(), QStringLiteral("TForm64"));
    QCOMPARE(f.screen.windowTitle(), QStringLiteral("Продажи товара"));
    // The period filter starts switched off, with both ends on today.
    QVERIFY(!f.screen.dateBox()->isChecked());
    QCOMPARE(f.screen.dateFrom()->date(), QDate::currentDate());
    QCOMPARE(f.screen.dateTo()->date(), QDate::currentDate());
    QVERIFY(f.screen.sellerEdit()->text().isEmpty());
    QVERIFY(f.screen.codeEdit()->text().isEmpty());
    QVERIFY(f.screen.idEdit()->text().isEmpty());
    QVERIFY(f.screen.filterLabel()->text().isEmpty());
    QCOMPARE(f.listed(), kAll);
}

void TstSoldLinesSelection::openingClearsTheLastFilters()
{
    SelectionFixture f;
    // The seller picker stub answers with a fixed seller.
    f.screens.add(QStringLiteral("VybKart"), [](Pick &pick) {
        pick.chosen = true;
        pick.id = F::Petrov;
        pick.name = QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ");
    });
    // The first opening sets the date, code, ID and seller filters; the second must start with
    // none of them.
    f.open(0, [](SoldLinesSelection &screen) {
        screen.dateBox()->setChecked(true);
        screen.dateFrom()->setDate(QDate(2026, 2, 1));
        screen.codeEdit()->setText(QStringLiteral("SH"));
        screen.idEdit()->setText(QStringLiteral("1"));
        screen.chooseSeller();
    });
    f.open();
    QVERIFY(!f.screen.dateBox()->isChecked());
    QCOMPARE(f.screen.dateFrom()->date(), QDate::currentDate());
    QVERIFY(f.screen.codeEdit()->text().isEmpty());
    QVERIFY(f.screen.idEdit()->text().isEmpty());
    QVERIFY(f.screen.sellerEdit()->text().isEmpty());
    // The filter's seller id is cleared as well as the edit.
    QCOMPARE(f.screen.filter().seller, 0.0);
    QCOMPARE(f.listed(), kAll);
}

// Applying other filters keeps the restriction.
void TstSoldLinesSelection::presetSaleRestrictsToItsLines()
{
    SelectionFixture f;
    // Preset to sale1 the list has 2 lines, and clearing the code filter keeps it at 2.
    f.open(f.sale1, [](SoldLinesSelection &screen) {
        QCOMPARE(screen.rowCount(), 2);
        screen.clearCode();
        QCOMPARE(screen.rowCount(), 2);
    });
    QCOMPARE(f.listed(), kSale1);
    QCOMPARE(f.screen.filter().saleId, f.sale1);
    f.open();
    QCOMPARE(f.listed(), kAll);
}

void TstSoldLinesSelection::filters_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("afterReset");
    // "sh-" matches only the screws line.
    QTest::newRow("code, Enter applies") << "code" << QStringList{"Шурупы 3x30 20,00 шт."} << kAll;
    QTest::newRow("ID, Enter applies") << "id" << kSale2 << kAll;
    // The period matches only sale1's lines.
    QTest::newRow("period, Применить") << "period" << kSale1 << kAll;
}

// Each control applied, then reset by its own button.
void TstSoldLinesSelection::filters()
{
    QFETCH(QString, control);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, afterReset);
    SelectionFixture f;
    f.open(0, [&](SoldLinesSelection &screen) {
        // Shown so key clicks reach the edits, and hidden again before the runner returns.
        screen.show();
        if (control == QLatin1String("code")) {
            screen.codeEdit()->setText(QStringLiteral("sh-"));
            QTest::keyClick(screen.codeEdit(), Qt::Key_Return);
        } else if (control == QLatin1String("id")) {
            // The ID filter takes the sale id as text.
            screen.idEdit()->setText(QString::number(qint64(f.sale2)));
            QTest::keyClick(screen.idEdit(), Qt::Key_Return);
        } else {
            screen.dateBox()->setChecked(true);
            screen.dateFrom()->setDate(QDate(2026, 1, 1));
            screen.dateTo()->setDate(QDate(2026, 2, 19));
            screen.apply();
        }
        QCOMPARE(f.listed(), listed);
        // Each control is reset by its own clear call, or by unticking the date box and applying,
        // and all three lines come back.
        if (control == QLatin1String("code"))
            screen.clearCode();
        else if (control == QLatin1String("id"))
            screen.clearId();
        else {
            screen.dateBox()->setChecked(false);
            screen.apply();
        }
        QCOMPARE(f.listed(), afterReset);
        screen.hide();
    });
}

void TstSoldLinesSelection::sellerPickerShownInLowerCase()
{
    SelectionFixture f;
    Id offered = -1;
    // The stub records the id it was offered, 0 while no seller is set, and answers with an
    // upper-case name.
    f.screens.add(QStringLiteral("VybKart"), [&offered](Pick &pick) {
        offered = pick.currentId;
        pick.chosen = true;
        pick.id = F::Petrov;
        pick.name = QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ");
    });
    f.open(0, [&](SoldLinesSelection &screen) {
        screen.chooseSeller();
        QCOMPARE(offered, 0.0);
        // The name is shown in lower case, and the list narrows to the seller's sale2.
        QCOMPARE(screen.sellerEdit()->text(), QStringLiteral("петров пётр петрович"));
        QCOMPARE(f.listed(), kSale2);
        screen.clearSeller();
        QCOMPARE(f.listed(), kAll);
    });
}

void TstSoldLinesSelection::barcodeFillsTheCodeAndApplies()
{
    SelectionFixture f;
    bool found = false;
    f.screens.add(QStringLiteral("Findtovar_Barcode"), [&found, &f](Pick &pick) {
        // The barcode screen must be opened in mode 1; found decides whether it answers.
        QCOMPARE(pick.mode, 1);
        pick.chosen = found;
        pick.name = found ? QStringLiteral("4600000000008") : QString();
        pick.id = found ? f.nails : -1;
    });
    f.open(0, [&](SoldLinesSelection &screen) {
        // When nothing is found, the code edit stays empty and the list is unchanged.
        screen.scanCode();
        QVERIFY(screen.codeEdit()->text().isEmpty());
        QCOMPARE(f.listed(), kAll);
        found = true;
        // When found, the barcode goes into the code edit and is applied at once, leaving only the
        // nails line.
        screen.scanCode();
        QCOMPARE(screen.codeEdit()->text(), QStringLiteral("4600000000008"));
        QCOMPARE(f.listed(), QStringList{"Гвозди 100 мм 5,00 шт."});
    });
}

// The counterparty filters stay, the goods-card extras are hidden.
void TstSoldLinesSelection::filterScreen()
{
    SelectionFixture f;
    FilterRequest asked;
    f.screens.add(QStringLiteral("filter_poisk"), [&asked](Pick &pick) {
        // The request asks for the counterparty fields and not the goods-card extras, and the stub
        // answers with a counterparty fragment.
        asked = pick.filterRequest;
        pick.filter.counterparty = QStringLiteral("смирн");
        pick.chosen = true;
    });
    f.open(0, [&](SoldLinesSelection &screen) {
        screen.openFilter();
        QVERIFY(asked.counterparty);
        QVERIFY(!asked.goodsCardExtras);
        // The label shows the fragment wrapped in % signs, and only sale2 remains.
        QCOMPARE(screen.filterLabel()->text(), QStringLiteral("Контрагент: %смирн%"));
        QCOMPARE(f.listed(), kSale2);
    });
    // A new opening starts without the filter.
    f.open();
    QVERIFY(f.screen.filterLabel()->text().isEmpty());
    QCOMPARE(f.listed(), kAll);
}

void TstSoldLinesSelection::cells()
{
    SelectionFixture f;
    f.open();
    const QAbstractItemModel *model = f.screen.grid()->model();
    const QStringList titles{"Группа",
                             "Наименование",
                             "Дата",
                             "Кол-во",
                             "Цена продаж.",
                             "Стоим. продажи",
                             "НДС,%",
                             "Итого стоимость",
                             "Покупатель / Продавец",
                             "Склад",
                             "ID"};
    // Eleven column titles, in this order.
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
    QStringList nails;
    for (int c = 0; c < titles.size(); ++c)
        nails << model->index(0, c).data().toString();
    // First row: nails in sale1, where 5 × 10,00 = 50,00 plus 20 % gives 60,00, with the code
    // appended to the name.
    QCOMPARE(nails, (QStringList{"Гвозди и шурупы", "Гвозди 100 мм код: 4600000000008", "01.02.2026",
                                 "5,00 шт.", "10,00", "50,00", "20%", "60,00", "ООО Ромашка", "Склад А",
                                 QString::number(qint64(f.sale1))}));
    // Column 8 also carries the seller in lower case under GridDelegate::SecondLineRole.
    QCOMPARE(model->index(0, 8).data(GridDelegate::SecondLineRole).toString(),
             QStringLiteral("иванов иван иванович"));
    // 20 × 2.50 = 50.00 with 10 %.
    QCOMPARE(model->index(2, 6).data().toString(), QStringLiteral("10%"));
    QCOMPARE(model->index(2, 7).data().toString(), QStringLiteral("55,00"));
}

void TstSoldLinesSelection::typedAnswer_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ok !") << "ok";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("double click") << "double click";
}

void TstSoldLinesSelection::typedAnswer()
{
    QFETCH(QString, how);
    SelectionFixture f;
    const Pick pick = f.open(0, [&](SoldLinesSelection &screen) {
        screen.show();
        // Row 1 is the paint line of sale2.
        screen.setCurrentRow(1);
        QTableView *grid = screen.grid();
        if (how == QLatin1String("ok")) {
            screen.okButton()->click();
        } else if (how == QLatin1String("enter")) {
            QTest::keyClick(grid, Qt::Key_Return);
        } else {
            // The cell is clicked once at its centre before the double click.
            const QRect cell = grid->visualRect(grid->currentIndex());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        }
        screen.hide();
    });
    // Each way answers the pick with the paint line together with its sale, buyer and seller.
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, f.paintLine);
    QCOMPARE(pick.sale.lineId, f.paintLine);
    QCOMPARE(pick.sale.operId, f.sale2);
    QCOMPARE(pick.sale.buyer, F::Smirnov);
    QCOMPARE(pick.sale.seller, F::Petrov);
}

void TstSoldLinesSelection::cancelAndEmptyListChooseNothing()
{
    SelectionFixture f;
    // Cancel leaves the pick unchosen.
    Pick pick = f.open(0, [](SoldLinesSelection &screen) { screen.cancelButton()->click(); });
    QVERIFY(!pick.chosen);
    // Preset to the return operation, the list is empty because return lines are never offered,
    // and Ok then rejects the dialog.
    pick = f.open(f.returnOper, [](SoldLinesSelection &screen) { screen.okButton()->click(); });
    QCOMPARE(f.screen.rowCount(), 0);
    QVERIFY(!pick.chosen);
    QCOMPARE(f.screen.result(), int(QDialog::Rejected));
}

// A few hundred sold lines of many buyers.
void TstSoldLinesSelection::grabWithManySales()
{
    SelectionFixture f;
    const QStringList buyers{QStringLiteral("ООО \"СтройСнаб\""), QStringLiteral("ИП Кузнецов О. И."),
                             QStringLiteral("АО \"Ремонт-Сервис\"")};
    // Three more buyers with ids 510 to 512, committed before the sales.
    for (int i = 0; i < buyers.size(); ++i)
        f.addPost(510 + i, buyers[i]);
    f.t.db().commit();
    const Id batches[] = {f.nails1, f.screws1, f.paint1};
    const char *const prices[] = {"10", "2.5", "150"};
    // 60 sales, three per day, with buyers cycling over the three and sellers alternating. Each
    // sale gets 3 nails at 10 with 10 %, 3 screws at 2.5 and 1 paint at 150, the last two with 20
    // %.
    for (int i = 0; i < 60; ++i) {
        const QDate day = QDate(2026, 3, 1).addDays(i / 3);
        const Id sale = f.sale(day, 510 + i % 3, i % 2 ? F::Ivanov : F::Petrov);
        for (int k = 0; k < 3; ++k)
            f.saleLine(batches[k], sale, k == 2 ? "1" : "3", k == 2 ? F::B : F::A, prices[k], k ? "20" : "10",
                       day);
    }
    f.open(0, [](SoldLinesSelection &screen) {
        screen.resize(1280, 640);
        screen.show();
        // 60 × 3 = 180 new lines plus the fixture's 3 offered lines give 183.
        QCOMPARE(screen.rowCount(), 183);
        screen.setCurrentRow(3);
        // The picture is saved in the test build directory.
        QVERIFY(screen.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/vybprodaja.png")));
        screen.hide();
    });
}

QTEST_MAIN(TstSoldLinesSelection)
#include "tst_sold_lines_selection.moc"
