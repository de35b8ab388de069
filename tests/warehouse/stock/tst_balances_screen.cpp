/*
 * Drives the balances-on-date screen through a fixture with a seeded database and checks its grid,
 * its filter line and its exported sheet. BalancesFixture adds two warehouses, two goods and a
 * transfer. It replaces the modal dialog with a runner that does nothing and answers the filter
 * screen from nextFilter. Each test after initTestCase builds its own fixture, may add stock, sets
 * the date and then forms, filters or exports. Grid cells are found by heading, and exported
 * workbooks are read back by readCells through a Python openpyxl script, so the checks see the
 * file as it was stored.
 */
#include "warehouse/stock/balances_screen.h"

#include "fixture.h"
#include "sheet_reader.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_sheets.h"
#include "widgets/grid_delegate.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QTest>

// "Остатки на дату": a column per warehouse however many there are, the
// balances at the end of the chosen day, the filter screen and the sheet.
class TstBalancesScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensOnToday();
    void enterInTheDateForms();
    void beforeAndAfterTransfer_data();
    void beforeAndAfterTransfer();
    void moreThan98Warehouses();
    void filterNarrowsAndIsShown();
    void sheetReadBack();
    void sheetWithManyWarehouses();
    void noWarehouseColumnOnlyWithStock();
    void grabWithManyOperations();
};

namespace {

// Warehouse ids, used both when the warehouses are added and as the place of each batch and of the
// transfer.
constexpr Id A = 3;
constexpr Id B = 7;

// Гвозди (group Крепёж, 12.00 + 20 %): 10 received at A on 10.01, 4 moved
// A→B on 01.02; Шурупы: 2 received at B.
struct BalancesFixture : AppFixture
{
    BalancesFixture() : screen(ctx)
    {
        // The balances template is copied into FORM_EXCEL under the session's work directory,
        // where exportSheet in the sheet tests is expected to find it.
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + stock::kBalancesTemplate,
                    QDir(forms).filePath(stock::kBalancesTemplate));
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        Item nails;
        nails.name = QStringLiteral("Гвозди");
        nails.group = group = addGroup(QStringLiteral("Крепёж"));
        nails.price = 12;
        nails.vat = 20;
        nails.code = QStringLiteral("Г-1");
        nails.maker = QStringLiteral("Завод \"Метиз\"");
        goods = addItem(nails);
        screws = addItem(QStringLiteral("Шурупы"), nails.group, 10);
        t.db().commit();
        // Receipt on 10.01 that brings 10 nails at 5.00 into A and 2 screws at 1.00 into B.
        const Id receipt = addOperation(1, 0, QDate(2026, 1, 10));
        const Id batch = addBatch(receipt, goods, QStringLiteral("10"), QStringLiteral("5.00"), A);
        addBatch(receipt, screws, QStringLiteral("2"), QStringLiteral("1.00"), B);
        // Moves 4 of the nails batch from A to B on 01.02. A report for 31.01 therefore shows 10
        // at A, and one for 01.02 shows 6 at A and 4 at B.
        addLine(batch, addOperation(3, 0, QDate(2026, 2, 1)), stock::Transfer, QStringLiteral("4"), B, A,
                QDate(2026, 2, 1));
        // A runner that does nothing lets run() return without waiting for input; tests that need
        // the dialog install their own runner.
        screen.setDialogRunner([](BalancesScreen &) {});
        // Stands in for the filter screen: it records each request and answers with nextFilter,
        // which a test sets before calling openFilter.
        screens.add(QStringLiteral("filter_poisk"), [this](Pick &pick) {
            filterRequests << pick;
            pick.filter = nextFilter;
        });
    }

    void form(const QDate &date)
    {
        // Forms the report for the given date directly, without going through the dialog runner.
        screen.dateEdit()->setDate(date);
        screen.form();
    }

    QStringList headings() const
    {
        QStringList titles;
        const QAbstractItemModel *model = screen.grid()->model();
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        return titles;
    }

    // The cells of row r under the given headings.
    QStringList cells(int r, const QStringList &titles) const
    {
        // Columns are looked up by heading text, because the warehouse columns shift as warehouses
        // are added.
        const QStringList all = headings();
        QStringList texts;
        for (const QString &title : titles)
            texts << screen.grid()->model()->index(r, int(all.indexOf(title))).data().toString();
        return texts;
    }

    BalancesScreen screen;
    Id group = 0;
    Id goods = 0;
    Id screws = 0;
    // The filter that the stub hands back on the next openFilter call.
    ListFilter nextFilter;
    // Every request the filter screen received, in call order.
    QList<Pick> filterRequests;
};

// Values and formats of the first sheet's cells, read with openpyxl.
QJsonObject readCells(const QString &path, const QStringList &addresses)
{
    // The script returns max_row, max_column and, for each address, its value, number format and
    // bold flag. An empty cell's value comes back as JSON null, which the isNull checks rely on.
    return sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
seen = {"max_row": ws.max_row, "max_column": ws.max_column}
for a in sys.argv[2:]:
    seen[a] = ws[a].value
    seen[a + " format"] = ws[a].number_format
    seen[a + " bold"] = bool(ws[a].font.b)
out(seen)
)"),
                             QStringList{path} + addresses)
        .toObject();
}

} // namespace

void TstBalancesScreen::initTestCase()
{
    // The Russian locale makes numbers read as "10,00" with a decimal comma, which the text
    // comparisons below expect.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstBalancesScreen::opensOnToday()
{
    BalancesFixture f;
    f.screen.run();
    // Object name and title are compared exactly, trailing space included.
    QCOMPARE(f.screen.objectName(), QStringLiteral("TForm600"));
    QCOMPARE(f.screen.windowTitle(), QStringLiteral("Остатки на дату "));
    QCOMPARE(f.screen.dateEdit()->date(), QDate::currentDate());
    // With no filter set, the filter line stays hidden.
    QVERIFY(f.screen.filterLabel()->isHidden());
}

void TstBalancesScreen::enterInTheDateForms()
{
    BalancesFixture f;
    // The runner only types a date and presses Return. That key alone must form the report,
    // because run() is given no other step.
    f.screen.setDialogRunner([](BalancesScreen &screen) {
        screen.show();
        screen.dateEdit()->setDate(QDate(2026, 1, 31));
        QTest::keyClick(screen.dateEdit(), Qt::Key_Return);
        screen.hide();
    });
    f.screen.run();
    QCOMPARE(f.screen.report().date, QDate(2026, 1, 31));
    // On 31.01 both goods have stock, so the grid has two rows.
    QCOMPARE(f.screen.grid()->model()->rowCount(), 2);
}

void TstBalancesScreen::beforeAndAfterTransfer_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("nails"); // Склад А, Склад Б, Итого
    QTest::newRow("the day before: only the source warehouse")
        << QDate(2026, 1, 31) << QStringList{QStringLiteral("10,00"), QString(), QStringLiteral("10,00")};
    QTest::newRow("the day of the transfer counts it")
        << QDate(2026, 2, 1)
        << QStringList{QStringLiteral("6,00"), QStringLiteral("4,00"), QStringLiteral("10,00")};
}

void TstBalancesScreen::beforeAndAfterTransfer()
{
    QFETCH(QDate, date);
    QFETCH(QStringList, nails);
    BalancesFixture f;
    f.form(date);
    // Every warehouse in the order of its search name.
    QCOMPARE(f.headings(), (QStringList{QStringLiteral("Наименование"), QStringLiteral("Код / Произв."),
                                        QStringLiteral("Цена реал."), QStringLiteral("Склад А"),
                                        QStringLiteral("Склад Б"), QStringLiteral("Итого")}));
    QCOMPARE(AppFixture::column(f.screen.grid()->model()),
             (QStringList{QStringLiteral("Гвозди"), QStringLiteral("Шурупы")}));
    const QStringList warehouses{QStringLiteral("Склад А"), QStringLiteral("Склад Б"),
                                 QStringLiteral("Итого")};
    QCOMPARE(f.cells(0, warehouses), nails);
    // Screws have nothing at A, so that cell is empty rather than 0,00; the 2 at B is also their
    // total.
    QCOMPARE(f.cells(1, warehouses),
             (QStringList{QString(), QStringLiteral("2,00"), QStringLiteral("2,00")}));
    const QAbstractItemModel *model = f.screen.grid()->model();
    // Code and maker share column 1 as its first and second lines, and the group is the second
    // line under the name.
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Г-1"));
    QCOMPARE(model->index(0, 1).data(GridDelegate::SecondLineRole).toString(),
             QStringLiteral("Завод \"Метиз\""));
    QCOMPARE(model->index(0, 0).data(GridDelegate::SecondLineRole).toString(), QStringLiteral("Крепёж"));
    // Selling price with VAT: 12 plus 20 % gives 14,40.
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("14,40"));
}

// Each of 120 warehouses gets a column; stock in the last ones shows under their names.
void TstBalancesScreen::moreThan98Warehouses()
{
    BalancesFixture f;
    // Zero padding keeps text order the same as number order, so Филиал 120 sorts last among the
    // headings.
    for (int i = 1; i <= 120; ++i)
        f.addNamed(QStringLiteral("sklad"), 1000 + i,
                   QStringLiteral("Филиал %1").arg(i, 3, 10, QLatin1Char('0')));
    f.t.db().commit();
    const Id receipt = f.addOperation(1, 0, QDate(2026, 1, 5));
    f.addBatch(receipt, f.goods, QStringLiteral("3"), QStringLiteral("5.00"), 1099);
    f.addBatch(receipt, f.goods, QStringLiteral("5"), QStringLiteral("5.00"), 1120);
    f.form(QDate(2026, 1, 31));
    const QStringList titles = f.headings();
    // 3 leading columns, then the 2 fixture warehouses plus 120 new ones, then the total.
    QCOMPARE(titles.size(), 3 + 122 + 1);
    QCOMPARE(titles.mid(3, 3), (QStringList{QStringLiteral("Склад А"), QStringLiteral("Склад Б"),
                                            QStringLiteral("Филиал 001")}));
    QCOMPARE(titles.at(titles.size() - 2), QStringLiteral("Филиал 120"));
    QCOMPARE(titles.last(), QStringLiteral("Итого"));
    // Nails on 31.01: 3 at Филиал 099, 5 at Филиал 120, and 10 still at A before the transfer,
    // which gives 18 in all.
    QCOMPARE(f.cells(0, {QStringLiteral("Филиал 099"), QStringLiteral("Филиал 120"),
                         QStringLiteral("Склад А"), QStringLiteral("Итого")}),
             (QStringList{QStringLiteral("3,00"), QStringLiteral("5,00"), QStringLiteral("10,00"),
                          QStringLiteral("18,00")}));
}

// The filter screen gets the filter the report holds and answers the new one.
void TstBalancesScreen::filterNarrowsAndIsShown()
{
    BalancesFixture f;
    // Only the date is set here; the row check below shows that openFilter forms the report by
    // itself.
    f.screen.dateEdit()->setDate(QDate(2026, 2, 1));
    f.nextFilter.name = QStringLiteral("шуруп");
    f.screen.openFilter();
    QCOMPARE(f.filterRequests.size(), 1);
    // The first request carries no filter, since the report does not hold one yet.
    QVERIFY(!f.filterRequests[0].filterRequest.counterparty);
    QVERIFY(!f.filterRequests[0].filter.isSet());
    QCOMPARE(AppFixture::column(f.screen.grid()->model()), QStringList{QStringLiteral("Шурупы")});
    QVERIFY(!f.screen.filterLabel()->isHidden());
    // A name filter is shown as its text wrapped in %.
    QCOMPARE(f.screen.filterLabel()->text(), QStringLiteral("Наименование: %шуруп%"));

    // An empty answer clears the filter. The second request still carries шуруп, and both rows
    // come back.
    f.nextFilter.clear();
    f.screen.openFilter();
    QCOMPARE(f.filterRequests[1].filter.name, QStringLiteral("шуруп"));
    QCOMPARE(f.screen.grid()->model()->rowCount(), 2);
    QVERIFY(f.screen.filterLabel()->isHidden());
}

void TstBalancesScreen::sheetReadBack()
{
    BalancesFixture f;
    // A group filter that keeps both goods, so the sheet gets two rows and a filter line.
    f.nextFilter.groupId = f.group;
    f.nextFilter.groupName = QStringLiteral("Крепёж");
    f.screen.dateEdit()->setDate(QDate(2026, 2, 1));
    f.screen.openFilter();
    f.screen.exportSheet();
    // Any message would mean the export failed; their texts are printed if the check fails.
    QVERIFY2(f.desktop.messages().isEmpty(), qPrintable(f.desktop.texts().join(QLatin1Char('\n'))));
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QString path = f.desktop.openedDocuments().last();
    // The workbook is written under TMP_XLS in the work directory and opened exactly once.
    QVERIFY(path.startsWith(QDir(f.session.WorkDir).filePath(QStringLiteral("TMP_XLS"))));
    const QJsonObject seen = readCells(
        path, {QStringLiteral("A3"), QStringLiteral("A5"), QStringLiteral("D7"), QStringLiteral("E7"),
               QStringLiteral("F7"), QStringLiteral("A8"), QStringLiteral("B8"), QStringLiteral("C8"),
               QStringLiteral("D8"), QStringLiteral("E8"), QStringLiteral("F8"), QStringLiteral("A9"),
               QStringLiteral("B9"), QStringLiteral("D9")});
    // Row 3 holds the title, 5 the filter line, 7 the headings, 8 the nails and 9 the screws;
    // columns D to F are А, Б and the total.
    QCOMPARE(seen[QStringLiteral("A3")].toString(), QStringLiteral("Остатки на 01.02.2026"));
    QCOMPARE(seen[QStringLiteral("A5")].toString(), QStringLiteral("Группа: Крепёж"));
    QCOMPARE(seen[QStringLiteral("D7")].toString(), QStringLiteral("Склад А"));
    QCOMPARE(seen[QStringLiteral("E7")].toString(), QStringLiteral("Склад Б"));
    QCOMPARE(seen[QStringLiteral("F7")].toString(), QStringLiteral("Итого"));
    QVERIFY(seen[QStringLiteral("F7 bold")].toBool());
    // The name cell joins name and unit, then the group, with a line break; the code cell joins
    // code and maker the same way.
    QCOMPARE(seen[QStringLiteral("A8")].toString(), QStringLiteral("Гвозди, шт.\nКрепёж"));
    QCOMPARE(seen[QStringLiteral("B8")].toString(), QStringLiteral("Г-1\nЗавод \"Метиз\""));
    // 14.4 is 12 plus 20 % VAT; 6, 4 and 10 are the balances on the day of the transfer.
    QCOMPARE(seen[QStringLiteral("C8")].toDouble(), 14.4);
    QCOMPARE(seen[QStringLiteral("D8")].toDouble(), 6.0);
    QCOMPARE(seen[QStringLiteral("E8")].toDouble(), 4.0);
    QCOMPARE(seen[QStringLiteral("F8")].toDouble(), 10.0);
    QCOMPARE(seen[QStringLiteral("D8 format")].toString(), QStringLiteral("#,##0.00"));
    QCOMPARE(seen[QStringLiteral("A9")].toString(), QStringLiteral("Шурупы, шт.\nКрепёж"));
    QCOMPARE(seen[QStringLiteral("B9")].toString(), QString());
    // A warehouse holding nothing of the item stays empty.
    QVERIFY(seen[QStringLiteral("D9")].isNull());
    // Nothing lies beyond row 9 or column F: 3 + 2 + 1 columns.
    QCOMPARE(seen[QStringLiteral("max_row")].toInt(), 9);
    QCOMPARE(seen[QStringLiteral("max_column")].toInt(), 6);
}

void TstBalancesScreen::sheetWithManyWarehouses()
{
    BalancesFixture f;
    for (int i = 1; i <= 150; ++i)
        f.addNamed(QStringLiteral("sklad"), 1000 + i,
                   QStringLiteral("Филиал %1").arg(i, 3, 10, QLatin1Char('0')));
    f.t.db().commit();
    // Puts 5 nails into Филиал 150 on 05.01.
    f.addBatch(f.addOperation(1, 0, QDate(2026, 1, 5)), f.goods, QStringLiteral("5"), QStringLiteral("5.00"),
               1150);
    f.form(QDate(2026, 2, 1));
    f.screen.exportSheet();
    QVERIFY2(f.desktop.messages().isEmpty(), qPrintable(f.desktop.texts().join(QLatin1Char('\n'))));
    // D and E Склад А and Б, F..EY Филиал 001..150, EZ the total.
    const QJsonObject seen =
        readCells(f.desktop.openedDocuments().last(),
                  {QStringLiteral("A5"), QStringLiteral("D8"), QStringLiteral("F7"), QStringLiteral("EY7"),
                   QStringLiteral("EY8"), QStringLiteral("EZ7"), QStringLiteral("EZ8")});
    // Without a filter there is no filter line.
    QVERIFY(seen[QStringLiteral("A5")].isNull());
    // On 01.02, A holds 6 nails after the transfer.
    QCOMPARE(seen[QStringLiteral("D8")].toDouble(), 6.0);
    QCOMPARE(seen[QStringLiteral("F7")].toString(), QStringLiteral("Филиал 001"));
    QCOMPARE(seen[QStringLiteral("EY7")].toString(), QStringLiteral("Филиал 150"));
    // The last warehouse heading is bold like the others, and its amount keeps the number format.
    QVERIFY(seen[QStringLiteral("EY7 bold")].toBool());
    QCOMPARE(seen[QStringLiteral("EY8")].toDouble(), 5.0);
    QCOMPARE(seen[QStringLiteral("EY8 format")].toString(), QStringLiteral("#,##0.00"));
    QCOMPARE(seen[QStringLiteral("EZ7")].toString(), QStringLiteral("Итого"));
    // Total of 15: 6 at A, 4 at B and 5 at Филиал 150.
    QCOMPARE(seen[QStringLiteral("EZ8")].toDouble(), 15.0);
    // EZ is column 156, that is 3 + 152 + 1.
    QCOMPARE(seen[QStringLiteral("max_column")].toInt(), 3 + 152 + 1);
}

// Stock left on the "no warehouse" row gets a column, so the total adds up.
void TstBalancesScreen::noWarehouseColumnOnlyWithStock()
{
    BalancesFixture f;
    const Id receipt = f.addOperation(1, 0, QDate(2026, 1, 5));
    // A screws batch with quantity 0 and warehouse 0 under a receipt on 05.01; its stock comes
    // only from the line inserted next.
    const Id batch = f.addBatch(receipt, f.screws, QStringLiteral("0"), QStringLiteral("1.00"), 0);
    // As an older database may hold it: a receipt line with no warehouse,
    // which no path of the program writes any more.
    f.t.db().exec(QStringLiteral("insert into obrt2 (id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,"
                                 "dat) values (gen_id(deti,1),") +
                  sqlId(batch) + QLatin1Char(',') + sqlId(receipt) + QStringLiteral(",1,0,0,0,0,1,") +
                  sqlDate(QDate(2026, 1, 5)) + QLatin1Char(')'));
    stock::SetOi(f.t.db(), batch);
    f.form(QDate(2026, 1, 31));
    // The column for stock with no warehouse has an empty heading and comes before the named
    // warehouses.
    QCOMPARE(f.headings().mid(3), (QStringList{QString(), QStringLiteral("Склад А"),
                                               QStringLiteral("Склад Б"), QStringLiteral("Итого")}));
    const QAbstractItemModel *model = f.screen.grid()->model();
    // Screws: 1 with no warehouse plus 2 at B make the total of 3.
    QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("1,00"));
    QCOMPARE(model->index(1, 6).data().toString(), QStringLiteral("3,00"));
}

// Forty goods in four groups moved among five warehouses: a few hundred operations.
void TstBalancesScreen::grabWithManyOperations()
{
    BalancesFixture f;
    const QString names[] = {QStringLiteral("Центральный склад"), QStringLiteral("Магазин на Ленина"),
                             QStringLiteral("Магазин на Мира"), QStringLiteral("Склад брака")};
    for (int i = 0; i < 4; ++i)
        f.addNamed(QStringLiteral("sklad"), 21 + i, names[i]);
    const QString groups[] = {QStringLiteral("Лакокрасочные"), QStringLiteral("Сантехника"),
                              QStringLiteral("Электрика"), QStringLiteral("Инструмент")};
    Id groupIds[4];
    for (int i = 0; i < 4; ++i)
        groupIds[i] = f.addGroup(groups[i]);
    std::vector<Id> items;
    for (int i = 0; i < 40; ++i) {
        AppFixture::Item item;
        item.name = QStringLiteral("Товар %1 «%2»").arg(i + 1).arg(groups[i % 4]);
        item.group = groupIds[i % 4];
        item.price = 100 + 7.5 * i;
        item.vat = i % 5 ? 20 : 0;
        item.code = QStringLiteral("46%1").arg(1000 + i);
        item.maker = i % 2 ? QStringLiteral("ООО \"Стройпром\"") : QString();
        items.push_back(f.addItem(item));
    }
    f.t.db().commit();
    std::vector<Id> batches;
    // Each of the 40 items gets a receipt of 100 at 50.00 into warehouse 21, dated from 02.01 to
    // 21.01.
    for (int i = 0; i < 40; ++i)
        batches.push_back(f.addBatch(f.addOperation(1, 0, QDate(2026, 1, 2 + i % 20)), items[size_t(i)],
                                     QStringLiteral("100"), QStringLiteral("50.00"), 21));
    // 240 lines at four a day from 01.02. Every third line is a sale of 3 from 21; the rest move 5
    // from 21 to 22, 23 or 24 in blocks of 40. Each batch gets six lines, so at most 30 of its 100
    // leave.
    for (int i = 0; i < 240; ++i) {
        const QDate day = QDate(2026, 2, 1).addDays(i / 4);
        const Id batch = batches[size_t(i % 40)];
        const Id to = 22 + (i / 40) % 3;
        if (i % 3 == 2)
            f.addLine(batch, f.addOperation(4, 0, day), stock::Sale, QStringLiteral("3"), 0, 21, day);
        else
            f.addLine(batch, f.addOperation(3, 0, day), stock::Transfer, QStringLiteral("5"), to, 21, day);
    }
    // The 40 receipts and 240 lines alone make 280, so this count also takes in the fixture's own
    // operations.
    QVERIFY(f.committedCount(QStringLiteral("select id from oper")) > 280);
    // Only odd-numbered items have a maker, written in a different case from this filter text, so
    // the check expects 20 rows.
    f.nextFilter.maker = QStringLiteral("стройпром");
    // A date after every operation, so all of them are counted.
    f.screen.dateEdit()->setDate(QDate(2026, 12, 31));
    f.screen.openFilter();
    // Installed after openFilter, so only run() shows the screen; the grab is saved in the test
    // build directory.
    f.screen.setDialogRunner([](BalancesScreen &screen) {
        screen.show();
        QVERIFY(screen.grid()->model()->rowCount() == 20);
        QVERIFY(screen.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/jurnalos.png")));
        screen.hide();
    });
    f.screen.run();
}

QTEST_MAIN(TstBalancesScreen)
#include "tst_balances_screen.moc"
