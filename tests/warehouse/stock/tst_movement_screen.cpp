/*
 * Builds a MovementFixture for each test. In warehouse A, Гвозди have two batches at different
 * prices with lines before, inside and after the tested periods, and Шурупы exist only in B. The
 * tests drive MovementScreen: choose a warehouse through the scripted picker, set the period, form
 * the grid, then compare cells, the four money totals, the filter label and the exported sheet.
 * The gruppa and filter_poisk screens answer from fixture fields that the tests set before acting.
 * The sheet is read back by a Python openpyxl script through sheet_reader.
 */
#include "warehouse/stock/movement_screen.h"

#include "fixture.h"
#include "sheet_reader.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_sheets.h"
#include "widgets/grid_delegate.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>

// "Движение по складу за период": lines before, inside and after the
// period, the money totals, the refusal without a warehouse, the filter and
// the sheet.
class TstMovementScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensWithDefaults();
    void refusedWithoutWarehouse_data();
    void refusedWithoutWarehouse();
    void linesBeforeInsideAndAfter();
    void totalsWithThousands();
    void filterNarrows();
    void sheetReadBack();
    void grabWithManyOperations();
};

namespace {

constexpr Id A = 3;
constexpr Id B = 7;

// Гвозди in warehouse A: 10 at 5.00 on 10.01 (before the period), 5 at
// 7.00 on 01.03, 3 sold on 10.02, 2 moved to B on 20.02 (inside), 1 sold on
// 05.04 (after). Шурупы only in B.
struct MovementFixture : AppFixture
{
    MovementFixture() : screen(ctx)
    {
        // exportSheet takes its template from FORM_EXCEL in the work directory, so the template is
        // copied there first.
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + stock::kMovementTemplate,
                    QDir(forms).filePath(stock::kMovementTemplate));
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        Item nails;
        nails.name = QStringLiteral("Гвозди");
        nails.group = addGroup(QStringLiteral("Крепёж"));
        nails.code = QStringLiteral("Г-1");
        nails.maker = QStringLiteral("Завод \"Метиз\"");
        nails.unit = QStringLiteral("кг");
        goods = addItem(nails);
        screws = addItem(QStringLiteral("Шурупы"), nails.group);
        t.db().commit();
        // The cheap batch, 10 at 5.00 on 10.01, lies before every tested period and makes the
        // opening balance.
        const Id cheap = addBatch(addOperation(1, 0, QDate(2026, 1, 10)), goods, QStringLiteral("10"),
                                      QStringLiteral("5.00"), A);
        // The dear batch, 5 at 7.00 on 01.03, is what the February–March period receives.
        const Id dear = addBatch(addOperation(1, 0, QDate(2026, 3, 1)), goods, QStringLiteral("5"),
                                     QStringLiteral("7.00"), A);
        addLine(cheap, addOperation(4, 0, QDate(2026, 2, 10)), stock::Sale, QStringLiteral("3"), 0, A,
                QDate(2026, 2, 10));
        addLine(cheap, addOperation(3, 0, QDate(2026, 2, 20)), stock::Transfer, QStringLiteral("2"), B, A,
                QDate(2026, 2, 20));
        addLine(dear, addOperation(4, 0, QDate(2026, 4, 5)), stock::Sale, QStringLiteral("1"), 0, A,
                QDate(2026, 4, 5));
        // Шурупы go only into B, so they never appear for A.
        addBatch(addOperation(1, 0, QDate(2026, 2, 2)), screws, QStringLiteral("4"), QStringLiteral("1.00"),
                 B);
        screen.setDialogRunner([](MovementScreen &) {});
        // Records every pick so the refusal test can count them; it chooses only when
        // pickedWarehouse is non-zero, otherwise it answers as if the picker were closed.
        screens.add(QStringLiteral("gruppa"), [this](Pick &pick) {
            warehousePicks << pick;
            pick.chosen = pickedWarehouse != 0;
            pick.id = pickedWarehouse;
            pick.name = pickedName;
        });
        // Each filter opening hands back whatever nextFilter holds at that moment.
        screens.add(QStringLiteral("filter_poisk"), [this](Pick &pick) { pick.filter = nextFilter; });
    }

    // Sets the answer first, since chooseWarehouse opens the gruppa picker.
    void chooseA()
    {
        pickedWarehouse = A;
        pickedName = QStringLiteral("Склад А");
        screen.chooseWarehouse();
    }

    // Sets both ends of the period and forms the grid at once.
    void form(const QDate &from, const QDate &to)
    {
        screen.fromEdit()->setDate(from);
        screen.toEdit()->setDate(to);
        screen.form();
    }

    QString cell(int r, int c, int role = Qt::DisplayRole) const
    {
        return screen.grid()->model()->index(r, c).data(role).toString();
    }

    QStringList totals() const
    {
        QStringList texts;
        // Walks the Total enum up to TotalCount, so the list follows the four total fields in
        // order.
        for (int i = 0; i < MovementScreen::TotalCount; ++i)
            texts << screen.totalField(MovementScreen::Total(i))->text();
        return texts;
    }

    MovementScreen screen;
    Id goods = 0;
    Id screws = 0;
    Id pickedWarehouse = 0;
    QString pickedName;
    QList<Pick> warehousePicks;
    ListFilter nextFilter;
};

} // namespace

void TstMovementScreen::initTestCase()
{
    // The Russian locale gives decimal commas and the non-breaking-space thousands separator
    // expected in totalsWithThousands.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstMovementScreen::opensWithDefaults()
{
    MovementFixture f;
    // With the empty runner, run returns at once after setting its defaults.
    f.screen.run();
    QCOMPARE(f.screen.objectName(), QStringLiteral("TForm550"));
    QCOMPARE(f.screen.windowTitle(), QStringLiteral("Движение по складу за период"));
    QCOMPARE(f.screen.fromEdit()->date(), QDate::currentDate());
    QCOMPARE(f.screen.toEdit()->date(), QDate::currentDate());
    // -1.0 is the screen's value for no warehouse chosen.
    QCOMPARE(f.screen.warehouse(), -1.0);
    QCOMPARE(f.screen.warehouseEdit()->text(), QString());
    QStringList captions;
    for (const QLabel *label : f.screen.findChildren<QLabel *>())
        captions << label->text();
    // The captions must match exactly, including the double space in "Выбыло  (сумма)".
    for (const char *caption : {"Склад", "Остаток на начало (сумма)", "Поступило (сумма)", "Выбыло  (сумма)",
                                "Остаток на конец (сумма)"})
        QVERIFY2(captions.contains(QString::fromUtf8(caption)), caption);
    const QAbstractItemModel *model = f.screen.grid()->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{QStringLiteral("Группа"), QStringLiteral("Наименование"),
                                  QStringLiteral("Код / Производитель"), QStringLiteral("Ед. изм."),
                                  QStringLiteral("Цена оприход."), QStringLiteral("Остаток на начало"),
                                  QStringLiteral("Поступило"), QStringLiteral("Выбыло "),
                                  QStringLiteral("Остаток на конец ")}));
}

void TstMovementScreen::refusedWithoutWarehouse_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("choose");
    QTest::newRow("Сформировать, a warehouse chosen") << "form" << true;
    QTest::newRow("Сформировать, the picker closed") << "form" << false;
    QTest::newRow("Excel, a warehouse chosen") << "excel" << true;
}

// The user is told, the picker opens on the warehouses; nothing is formed until asked again.
void TstMovementScreen::refusedWithoutWarehouse()
{
    QFETCH(QString, action);
    QFETCH(bool, choose);
    MovementFixture f;
    if (choose) {
        f.pickedWarehouse = A;
        f.pickedName = QStringLiteral("Склад А");
    }
    if (action == QLatin1String("form"))
        f.screen.form();
    else
        f.screen.exportSheet();
    // Either action without a warehouse gives one info message, opens no document and opens the
    // warehouse picker once, on sklad in mode 1.
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Выберите склад и повторите")});
    QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Info);
    QVERIFY(f.desktop.openedDocuments().isEmpty());
    QCOMPARE(f.warehousePicks.size(), 1);
    QCOMPARE(f.warehousePicks[0].table, QStringLiteral("sklad"));
    QCOMPARE(f.warehousePicks[0].mode, 1);
    // Even when the picker chooses, nothing is formed until the user asks again.
    QCOMPARE(f.screen.grid()->model()->rowCount(), 0);
    QCOMPARE(f.screen.warehouse(), choose ? A : -1.0);
    QCOMPARE(f.screen.warehouseEdit()->text(), choose ? QStringLiteral("Склад А") : QString());
}

void TstMovementScreen::linesBeforeInsideAndAfter()
{
    MovementFixture f;
    f.chooseA();
    // From 01.02 to 31.03 the opening balance is 10, receipts are 5 (01.03), issues are 3 sold + 2
    // moved = 5, and the closing balance is 10.
    f.form(QDate(2026, 2, 1), QDate(2026, 3, 31));
    QVERIFY(f.desktop.messages().isEmpty());
    // Шурупы never were in A.
    QCOMPARE(f.screen.grid()->model()->rowCount(), 1);
    QCOMPARE(f.cell(0, 0), QStringLiteral("Крепёж"));
    QCOMPARE(f.cell(0, 1), QStringLiteral("Гвозди"));
    QCOMPARE(f.cell(0, 2), QStringLiteral("Г-1"));
    QCOMPARE(f.cell(0, 2, GridDelegate::SecondLineRole), QStringLiteral("Завод \"Метиз\""));
    QCOMPARE(f.cell(0, 3), QStringLiteral("кг"));
    QCOMPARE(f.cell(0, 4), QStringLiteral("5,00")); // the earliest batch's price
    const QStringList quantities{f.cell(0, 5), f.cell(0, 6), f.cell(0, 7), f.cell(0, 8)};
    QCOMPARE(quantities, (QStringList{QStringLiteral("10,00"), QStringLiteral("5,00"), QStringLiteral("5,00"),
                                      QStringLiteral("10,00")}));
    const QStringList amounts{
        f.cell(0, 5, GridDelegate::SecondLineRole), f.cell(0, 6, GridDelegate::SecondLineRole),
        f.cell(0, 7, GridDelegate::SecondLineRole), f.cell(0, 8, GridDelegate::SecondLineRole)};
    // Each batch at its own price: the 5 received in March came at 7.00, the
    // 5 issued were the 5.00 batch, and the 10 left are 5 of each.
    QCOMPARE(amounts, (QStringList{QStringLiteral("50,00"), QStringLiteral("35,00"), QStringLiteral("25,00"),
                                   QStringLiteral("60,00")}));
    QCOMPARE(f.totals(), (QStringList{QStringLiteral("50,00"), QStringLiteral("35,00"),
                                      QStringLiteral("25,00"), QStringLiteral("60,00")}));

    // Extending the period takes in the sale after it.
    f.form(QDate(2026, 2, 1), QDate(2026, 4, 30));
    // The sale of 1 on 05.04 raises the issues to 6.
    QCOMPARE(f.cell(0, 7), QStringLiteral("6,00"));
    QCOMPARE(f.totals().last(), QStringLiteral("53,00")); // 5 × 5.00 + 4 × 7.00
    // A period after all lines: only the opening and closing balances.
    f.form(QDate(2026, 5, 1), QDate(2026, 5, 31));
    // From May on, the opening balance is 10 + 5 − 6 = 9, and the empty receipt cells show no
    // amount either.
    QCOMPARE(f.cell(0, 5), QStringLiteral("9,00"));
    QCOMPARE(f.cell(0, 6), QString());
    QCOMPARE(f.cell(0, 6, GridDelegate::SecondLineRole), QString());
    QCOMPARE(f.totals(), (QStringList{QStringLiteral("53,00"), QStringLiteral("0,00"), QStringLiteral("0,00"),
                                      QStringLiteral("53,00")}));
    // Before any line nothing is listed.
    f.form(QDate(2025, 1, 1), QDate(2025, 12, 31));
    // The 2025 period precedes every batch, so no row is listed.
    QCOMPARE(f.screen.grid()->model()->rowCount(), 0);
    QCOMPARE(f.totals().first(), QStringLiteral("0,00"));
}

// Each amount is rounded before it is added; the totals group thousands.
void TstMovementScreen::totalsWithThousands()
{
    MovementFixture f;
    // Краска get no group; the test relies on that to put them first.
    const Id paint = f.addItem(QStringLiteral("Краска"));
    f.t.db().commit();
    const Id receipt = f.addOperation(1, 0, QDate(2026, 2, 3));
    f.addBatch(receipt, paint, QStringLiteral("1000.05"), QStringLiteral("1234.57"), A);
    f.chooseA();
    f.form(QDate(2026, 2, 1), QDate(2026, 3, 31));
    // 1000.05 × 1234.57 = 1 234 631.7285 → 1 234 631.73, plus Гвозди's 5 × 7.00.
    QCOMPARE(f.totals().at(MovementScreen::Received), QStringLiteral("1\u00A0234\u00A0666,73"));
    // Краска has no group, so it comes first.
    QCOMPARE(f.cell(0, 6, GridDelegate::SecondLineRole), QStringLiteral("1\u00A0234\u00A0631,73"));
    QCOMPARE(f.cell(1, 6, GridDelegate::SecondLineRole), QStringLiteral("35,00"));
}

void TstMovementScreen::filterNarrows()
{
    MovementFixture f;
    f.chooseA();
    // The lower-case "г-1" still finds Гвозди, whose code is Г-1.
    f.nextFilter.code = QStringLiteral("г-1");
    f.screen.fromEdit()->setDate(QDate(2026, 1, 1));
    f.screen.toEdit()->setDate(QDate(2026, 12, 31));
    f.screen.openFilter();
    QCOMPARE(f.screen.grid()->model()->rowCount(), 1);
    // The label shows the code wrapped in % signs.
    QCOMPARE(f.screen.filterLabel()->text(), QStringLiteral("Код: %г-1%"));
    f.nextFilter.code = QStringLiteral("нет такого");
    // A code that matches nothing empties the grid, and the totals drop to 0,00.
    f.screen.openFilter();
    QCOMPARE(f.screen.grid()->model()->rowCount(), 0);
    QCOMPARE(f.totals().first(), QStringLiteral("0,00"));
}

void TstMovementScreen::sheetReadBack()
{
    MovementFixture f;
    f.chooseA();
    f.form(QDate(2026, 2, 1), QDate(2026, 3, 31));
    f.screen.exportSheet();
    QVERIFY2(f.desktop.messages().isEmpty(), qPrintable(f.desktop.texts().join(QLatin1Char('\n'))));
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    // Reads A1–A3 and then rows 5 to the last row, up to 13 columns, with empty cells as "". It
    // also reads the number format of row 5 for columns 5–13, whether A6 is bold and the sheet's
    // widest column.
    const QJsonObject seen = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {a: ws[a].value for a in ("A1", "A2", "A3")}
cells["rows"] = [["" if c.value is None else str(c.value) for c in row]
                 for row in ws.iter_rows(min_row=5, max_row=ws.max_row, max_col=13)]
cells["formats"] = [ws.cell(row=5, column=c).number_format for c in range(5, 14)]
cells["total bold"] = bool(ws["A6"].font.b)
cells["max_column"] = ws.max_column
out(cells)
)"),
                                               {f.desktop.openedDocuments().last()})
                                 .toObject();
    QCOMPARE(seen[QStringLiteral("A1")].toString(), QStringLiteral("Движение по складу"));
    QCOMPARE(seen[QStringLiteral("A2")].toString(), QStringLiteral("за период 01.02.2026 - 31.03.2026"));
    QCOMPARE(seen[QStringLiteral("A3")].toString(), QStringLiteral("Склад: Склад А"));
    const QJsonArray rows = seen[QStringLiteral("rows")].toArray();
    // Row 5 holds the Гвозди line, and row 6 holds the total.
    QCOMPARE(rows.size(), 2);
    // The sheet splits each grid cell into quantity and amount columns, giving 13 in all, and puts
    // the code and the maker in one cell separated by a newline.
    QCOMPARE(rows[0].toVariant().toStringList(),
             (QStringList{QStringLiteral("Крепёж"), QStringLiteral("Гвозди"),
                          QStringLiteral("Г-1\nЗавод \"Метиз\""), QStringLiteral("кг"), "5", "10", "50", "5",
                          "35", "5", "25", "10", "60"}));
    // The total row carries only the four amounts: 50, 35, 25 and 60.
    QCOMPARE(rows[1].toVariant().toStringList(),
             (QStringList{QStringLiteral("Итого"), "", "", "", "", "", "50", "", "35", "", "25", "", "60"}));
    QVERIFY(seen[QStringLiteral("total bold")].toBool());
    QCOMPARE(seen[QStringLiteral("max_column")].toInt(), 13);
    // Columns 5 to 13 of the goods row all use the thousands-grouped two-decimal format.
    for (const QJsonValue format : seen[QStringLiteral("formats")].toArray())
        QCOMPARE(format.toString(), QStringLiteral("#,##0.00"));
}

// Thirty goods received, sold, written off and moved in and out of the
// main warehouse: a few hundred operations.
void TstMovementScreen::grabWithManyOperations()
{
    MovementFixture f;
    // A second warehouse, 21, is the other side of the transfers.
    f.addNamed(QStringLiteral("sklad"), 21, QStringLiteral("Магазин на Ленина"));
    const Id groups[] = {f.addGroup(QStringLiteral("Лакокрасочные")),
                             f.addGroup(QStringLiteral("Сантехника")),
                             f.addGroup(QStringLiteral("Электрика"))};
    std::vector<Id> batches;
    // Thirty goods across three groups, each received as a batch of 200 into A between 05.01 and
    // 24.01. Prices are 35.25 + 12.5 × i, for example 47.75 for i = 1, and the codes run from
    // 462000 upward.
    for (int i = 0; i < 30; ++i) {
        AppFixture::Item item;
        item.name = QStringLiteral("Товар %1").arg(i + 1);
        item.group = groups[i % 3];
        item.code = QStringLiteral("46%1").arg(2000 + i);
        item.maker = i % 2 ? QStringLiteral("ООО \"Стройпром\"") : QString();
        item.unit = i % 4 ? QStringLiteral("шт.") : QStringLiteral("упак.");
        const Id goods = f.addItem(item);
        f.t.db().commit();
        batches.push_back(f.addBatch(f.addOperation(1, 0, QDate(2026, 1, 5 + i % 20)), goods,
                                     QStringLiteral("200"), QString::number(35.25 + 12.5 * i, 'f', 2), A));
    }
    // Days advance every three lines, spreading 270 lines from 01.02 to 01.05. Because 30 is even,
    // each batch gets only two of the four kinds, alternating.
    for (int i = 0; i < 270; ++i) {
        const QDate day = QDate(2026, 2, 1).addDays(i / 3);
        const Id batch = batches[size_t(i % 30)];
        switch (i % 4) {
        case 0:
            f.addLine(batch, f.addOperation(4, 0, day), stock::Sale, QStringLiteral("4"), 0, A, day);
            break;
        case 1:
            f.addLine(batch, f.addOperation(3, 0, day), stock::Transfer, QStringLiteral("6"), 21, A, day);
            break;
        case 2:
            f.addLine(batch, f.addOperation(3, 0, day), stock::Transfer, QStringLiteral("2"), A, 21, day);
            break;
        default:
            f.addLine(batch, f.addOperation(2, 0, day), stock::WriteOff, QStringLiteral("1"), 0, A, day);
        }
    }
    // There are 30 receipt operations plus 270 line operations.
    QVERIFY(f.committedCount(QStringLiteral("select id from oper")) > 290);
    f.chooseA();
    f.form(QDate(2026, 3, 1), QDate(2026, 3, 31));
    f.screen.setDialogRunner([](MovementScreen &screen) {
        screen.show();
        QVERIFY(screen.width() <= 1280);
        // March lists more than 30 rows: the thirty new goods together with the fixture's Гвозди
        // in A.
        QVERIFY(screen.grid()->model()->rowCount() > 30);
        QVERIFY(screen.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/vedomos.png")));
        screen.hide();
    });
    f.screen.run();
}

QTEST_MAIN(TstMovementScreen)
#include "tst_movement_screen.moc"
