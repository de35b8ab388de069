/*
 * Exercises the sales report screen against the warehouse sales fixture and checks the
 * spreadsheets it writes. ScreenFixture builds the shop, copies the Excel templates and answers
 * every picker from fields the tests set, recording each request in picks. Most tests set
 * parameters, call formFebruary to build and load the grid, then read cells through the grid's
 * model by role. Export tests read the written workbook back through an openpyxl script and
 * compare its text, fills, fonts, borders and hidden columns. The command-line tests run the same
 * report outside the screen and require an identical sheet, or a given status and message for bad
 * arguments.
 */
#include "reports/sales_report.h"

#include "../warehouse/sales/sales_fixture.h"
#include "app/command_line.h"
#include "reports/sales_report_wording.h"
#include "sheet_reader.h"
#include "widgets/grid_delegate.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// "Отчет по продажам": the parameters and their reset on opening, the grid
// with its columns, cells and styles, the filter screen and the pickers, the
// three sheets read back, the wording dialog and the command line's sheet.
class TstSalesReport : public QObject
{
    Q_OBJECT

private slots:
    // Slots run in declaration order; each test builds its own ScreenFixture, so only
    // initTestCase's locale carries over between them.
    void initTestCase();
    void opensReset_data();
    void opensReset();
    void detailedGrid();
    void condensedGrid();
    void columns_data();
    void columns();
    void longWarehouseOnTwoLines();
    void detailedToggleForms();
    void filterScreen_data();
    void filterScreen();
    void pickersAndClears();
    void exitDropsTheReport();
    void tableSheet_data();
    void tableSheet();
    void listSheets_data();
    void listSheets();
    void wordingKeptOrCancelled();
    void commandLineSheetIsTheScreens_data();
    void commandLineSheetIsTheScreens();
    void commandLineUsage_data();
    void commandLineUsage();
    void grabBothModes();
};

namespace {

// Period every formFebruary run uses; the fixture's sales that the row counts rely on fall inside
// it.
const QDate kFebruary1(2026, 2, 1);
const QDate kFebruary28(2026, 2, 28);
// Payment id written into sale 1 by the fixture and returned by the "oplata" picker, so choosing
// payment keeps only sale 1's lines.
constexpr Id kCash = 1946;

// Grid column order, 0 to 12; in the table sheet the same columns land on A to M, so Dat is C and
// Cena to S2 are F to I.
enum Col { NameG, NameT, Dat, Edizm, Kolvo, Cena, S1, Nds, S2, Cenap, Sp1, Ndsp, Sp2 };

// The sales shop of the warehouse tests with sale 1 paid in cash, the
// templates in its folder and pickers that answer what the test set.
struct ScreenFixture : SalesFixture
{
    // Copies both templates into FORM_EXCEL under the session's work folder, gives sale 1 the
    // kCash payment, and installs a no-op dialog runner so run() returns at once instead of
    // blocking on a modal window.
    ScreenFixture() : screen(ctx)
    {
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        // QFile::copy does not overwrite, and its result is not checked, so an existing file of
        // the same name is kept.
        for (const QString &name : {sales_report::kTableTemplate, sales_report::kListTemplate})
            QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, QDir(forms).filePath(name));
        // Committed here so every later query, including the command line's own connection, sees
        // sale 1 as paid in cash.
        t.db().exec(QStringLiteral("update oper set oplata=1946 where id=") + sqlId(sale1));
        t.db().commit();
        screen.setDialogRunner([](SalesReport &) {});
        // The filter screen records the request before answering, so picks keeps the filter the
        // report sent in, not the one handed back in nextFilter.
        screens.add(QStringLiteral("filter_poisk"), [this](Pick &pick) {
            picks << pick;
            pick.filter = nextFilter;
        });
        // One handler serves both the payment and warehouse pickers, told apart by pick.table; any
        // table other than "oplata" gets id B.
        screens.add(QStringLiteral("gruppa"), [this](Pick &pick) {
            picks << pick;
            pick.chosen = true;
            if (pick.table == QLatin1String("oplata")) {
                pick.id = kCash;
                // The trailing spaces test that the screen trims the picked name before showing it
                // in oplataEdit.
                pick.name = QStringLiteral("Наличный расчет  ");
            } else {
                pick.id = B;
                pick.name = QStringLiteral("Склад Б");
            }
        });
        // The card picker always answers with the same seller in upper case; the screen is
        // expected to show it in lower case.
        screens.add(QStringLiteral("VybKart"), [this](Pick &pick) {
            picks << pick;
            pick.chosen = true;
            pick.id = Petrov;
            pick.name = QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ");
        });
    }

    // Sets the February period, builds the report and finishes loading in one step, so the grid is
    // complete when it returns; a changed parameter takes effect only on the next call, or on
    // finishLoading alone for the detail toggle.
    void formFebruary()
    {
        screen.fromEdit()->setDate(kFebruary1);
        screen.toEdit()->setDate(kFebruary28);
        screen.form();
        screen.finishLoading();
    }

    // Reads through the grid's model, so the values are those the view draws, per role, not the
    // report's raw rows.
    QVariant data(int r, int c, int role = Qt::DisplayRole) const
    {
        return screen.grid()->model()->index(r, c).data(role);
    }
    QString cell(int r, int c) const { return data(r, c).toString(); }
    // The text the grid delegate draws under the main line, such as an item's code or a buyer's
    // seller.
    QString second(int r, int c) const { return data(r, c, GridDelegate::SecondLineRole).toString(); }
    QFont font(int r, int c) const { return data(r, c, Qt::FontRole).value<QFont>(); }
    // Row backgrounds are read from the first column only; an invalid variant means the row has no
    // background of its own.
    QColor background(int r) const { return data(r, NameG, Qt::BackgroundRole).value<QColor>(); }
    int rows() const { return screen.grid()->model()->rowCount(); }

    // The newest document handed to the desktop, or an empty string when nothing was opened, as
    // after a cancelled wording dialog.
    QString exported()
    {
        return desktop.openedDocuments().isEmpty() ? QString() : desktop.openedDocuments().last();
    }

    // The screen under test; it takes the fixture's context, so it is constructed after
    // SalesFixture's members.
    SalesReport screen;
    // Every pick in the order made, each copied as the report sent it; the tests read its screen,
    // table, mode and filter request.
    QList<Pick> picks;
    // The filter the filter screen hands back on its next call; default-constructed it leaves the
    // report unfiltered.
    ListFilter nextFilter;
};

// Every cell of A1:O<last> as text, and the formats a report row takes.
const char *const kReadSheet = R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def text(v):
    if v is None: return ""
    if isinstance(v, (int, float)): return "%.2f" % v
    if hasattr(v, "strftime"): return v.strftime("%d.%m.%Y")
    return str(v)
last = ws.max_row
cells = [[text(ws.cell(row=r, column=c).value) for c in range(1, 16)] for r in range(1, last + 1)]
def fill(c):
    return c.fill.fgColor.rgb[-6:] if c.fill.fill_type == "solid" else ""
rows = []
for r in range(5, last + 1):
    rows.append({"fill": fill(ws.cell(row=r, column=1)), "fill M": fill(ws.cell(row=r, column=13)),
                 "bold": bool(ws.cell(row=r, column=11).font.b), "italic B": bool(ws.cell(row=r, column=2).font.i),
                 "italic A": bool(ws.cell(row=r, column=1).font.i)})
width = int(sys.argv[2])
boxed = all(all(getattr(ws.cell(row=r, column=c).border, side).style == "thin"
                for side in ("left", "right", "top", "bottom"))
            for r in range(5, int(sys.argv[3]) + 1) for c in range(1, width + 1))
hidden = [l for l in "ABCDEFGHIJKLMNO" if ws.column_dimensions[l].hidden]
out({"cells": cells, "rows": rows, "boxed": boxed, "hidden": hidden,
     "after": ws.cell(row=int(sys.argv[3]) + 1, column=1).border.left.style})
)";

// The script takes three arguments: the file, the width of the boxed area in columns, and its last
// row. It returns every cell of columns A to O as text, with numbers as two decimals and a point,
// dates as dd.mm.yyyy and empty cells as "". Formats are read from row 5 onward. "boxed" is true
// only if every cell from row 5 to the last boxed row, across the width, has thin borders on all
// four sides. "after" is the left border style of column A one row below that area.
QJsonObject readSheet(const QString &path, int width, int lastBoxedRow)
{
    return sheet_reader::run(QString::fromUtf8(kReadSheet),
                             {path, QString::number(width), QString::number(lastBoxedRow)})
        .toObject();
}

// Rows are numbered as in the sheet, from 1; row 1 is the first element of "cells".
QStringList rowOf(const QJsonObject &sheet, int row)
{
    return sheet[QStringLiteral("cells")].toArray().at(row - 1).toVariant().toStringList();
}

// Pads a row to the width the reader returns: a 13-column table row compared against the 15
// columns A to O gets two empty strings appended.
QStringList filled(QStringList cells, int width)
{
    while (cells.size() < width)
        cells << QString();
    return cells;
}

} // namespace

// With the Russian locale the grid writes "222,00" with a decimal comma and groups thousands with
// a no-break space, as in "1 051,00"; the sheet reader is unaffected because it formats numbers
// itself.
void TstSalesReport::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// Sales and returns differ only in the caption and the returns() flag the screen reports.
void TstSalesReport::opensReset_data()
{
    QTest::addColumn<bool>("returns");
    QTest::addColumn<QString>("caption");
    QTest::newRow("sales") << false << QStringLiteral("Отчет по продажам");
    QTest::newRow("returns") << true << QStringLiteral("Отчет по возвратам от Покупателей");
}

// Whatever the last opening left, the parameters start over; "Подробно" stays.
void TstSalesReport::opensReset()
{
    // Each parameter is first moved off its default before run(), so every reset checked in the
    // runner is a real change and not a value left untouched.
    QFETCH(bool, returns);
    QFETCH(QString, caption);
    ScreenFixture f;
    f.screen.chooseOplata();
    f.screen.chooseSeller();
    f.screen.chooseWarehouse();
    f.screen.paidBox()->setCurrentIndex(2);
    f.screen.orderBox()->setCurrentIndex(1);
    f.screen.costBox()->setCurrentIndex(1);
    f.nextFilter.name = QStringLiteral("гвозд");
    f.screen.openFilter();
    // Unchecked before opening; the runner expects it still unchecked, since the detail box is the
    // one setting that survives run().
    f.screen.detailedBox()->setChecked(false);
    f.screen.fromEdit()->setDate(kFebruary1);
    bool shown = false;
    f.screen.setDialogRunner([&](SalesReport &screen) {
        shown = true;
        QCOMPARE(screen.windowTitle(), caption);
        QVERIFY(screen.windowState() & Qt::WindowMaximized);
        QCOMPARE(screen.returns(), returns);
        QCOMPARE(screen.fromEdit()->date(), QDate::currentDate());
        QCOMPARE(screen.toEdit()->date(), QDate::currentDate());
        QCOMPARE(screen.paidBox()->currentText(), QStringLiteral("Все"));
        QCOMPARE(screen.orderBox()->currentText(), QStringLiteral("Товары / услуги"));
        QCOMPARE(screen.costBox()->currentText(), QStringLiteral("Отбирать"));
        QCOMPARE(screen.oplataEdit()->text(), QString());
        QCOMPARE(screen.sellerEdit()->text(), QString());
        QCOMPARE(screen.warehouseEdit()->text(), QString());
        QCOMPARE(screen.filterLabel()->text(), QString());
        QCOMPARE(screen.options().oplata, 0.0);
        QCOMPARE(screen.options().seller, 0.0);
        // Zero means no payment or seller chosen, but the warehouse uses -1 for none, the same
        // value clearWarehouse sets.
        QCOMPARE(screen.options().warehouse, -1.0);
        QVERIFY(!screen.options().filter.isSet());
        QVERIFY(!screen.detailedBox()->isChecked());
        // The grid is empty on opening even though the fixture has sales, so a report from an
        // earlier opening is not shown again.
        QCOMPARE(screen.grid()->model()->rowCount(), 0);
    });
    f.screen.run(returns);
    // Guards against run() returning without calling the runner, which would let every check
    // inside it pass unseen.
    QVERIFY(shown);
    QCOMPARE(f.screen.objectName(), QStringLiteral("TForm61"));
    QCOMPARE(f.screen.detailedBox()->toolTip(), QStringLiteral("Подробно с датами продаж"));
    QStringList captions;
    // Labels and buttons are looked up by text among all children, so the test does not depend on
    // their object names or layout.
    for (const QLabel *label : f.screen.findChildren<QLabel *>())
        captions << label->text();
    for (const char *text :
         {"Период", "Оплата товара", "Продавец", "Статус оплаты", "Склад", "Цена, стоимость оприходования"})
        QVERIFY2(captions.contains(QString::fromUtf8(text)), text);
    QStringList buttons;
    for (const QPushButton *button : f.screen.findChildren<QPushButton *>())
        buttons << button->text();
    for (const char *text : {"Фильтр", "Сформировать", "Excel", "Выход"})
        QVERIFY2(buttons.contains(QString::fromUtf8(text)), text);
    QStringList hints;
    for (const QToolButton *button : f.screen.findChildren<QToolButton *>())
        hints << button->toolTip();
    for (const char *text : {"Фильтр по виду оплаты  при продаже", "Очистить фильтр по оплате",
                             "Выбрать склад", "Очистить выбор Склад"})
        QVERIFY2(hints.contains(QString::fromUtf8(text)), text);
    QStringList entries;
    for (const QAction *action : f.screen.excelButton()->menu()->actions())
        entries << action->text();
    // The menu texts are compared whole, trailing spaces included, and in this order.
    QCOMPARE(entries,
             (QStringList{
                 QStringLiteral("Экспорт текущей таблицы в Excel"),
                 QStringLiteral("Простой список без группировки (для выгрузки в КУДиР TEVO Зарплата) "),
                 QStringLiteral(
                     "Простой список с добавлением формулировки (для выгрузки в КУДиР TEVO Зарплата) ")}));
}

// Total, groups, items with their average prices, sale lines with buyer and
// seller; "-" for nothing except in group rows; a style per level.
void TstSalesReport::detailedGrid()
{
    // Detailed mode, the default: 13 rows made of the grand total, groups, items and their sale
    // lines; condensedGrid's 8 rows leave the 5 sale lines out.
    ScreenFixture f;
    f.formFebruary();
    QCOMPARE(f.rows(), 13);
    // The current row is placed on the grand total after forming.
    QCOMPARE(f.screen.grid()->currentIndex().row(), 0);
    // The grand total.
    QCOMPARE(f.cell(0, NameG), QString());
    QCOMPARE(f.cell(0, Kolvo), QString());
    QCOMPARE(f.cell(0, Cena), QString());
    QCOMPARE(f.cell(0, S1), QStringLiteral("222,00"));
    QCOMPARE(f.cell(0, Nds), QStringLiteral("3,60"));
    // Grouping of thousands shows the locale in effect: 1051 is written with a no-break space.
    QCOMPARE(f.cell(0, Sp2), QStringLiteral("1\u00A0051,00"));
    // A group with no cost shows its zeros.
    QCOMPARE(f.cell(10, NameG), QStringLiteral("Работы"));
    // A group prints "0,00" where an item without cost prints "-".
    QCOMPARE(f.cell(10, S1), QStringLiteral("0,00"));
    // An item: code and manufacturer under the name, averages.
    QCOMPARE(f.cell(2, NameT), QStringLiteral("Гвозди 100 мм"));
    // The leading space separates the code from the name when the delegate draws the second line.
    QCOMPARE(f.second(2, NameT), QStringLiteral(" 4600000000008 Северсталь"));
    QCOMPARE(f.cell(2, Kolvo), QStringLiteral("3,00"));
    QCOMPARE(f.cell(2, Cena), QStringLiteral("6,00"));
    QCOMPARE(f.second(2, Cena), QStringLiteral("(средняя)"));
    QCOMPARE(f.second(2, Cenap), QStringLiteral("(средняя)"));
    QCOMPARE(f.second(2, S1), QString());
    // The service item has no cost: "-".
    QCOMPARE(f.cell(11, Cena), QStringLiteral("-"));
    QCOMPARE(f.cell(11, S1), QStringLiteral("-"));
    QCOMPARE(f.second(11, NameT), QString());
    // A sale line: buyer over the seller in lower case, the warehouse, the date.
    QCOMPARE(f.cell(3, NameG), QStringLiteral("ООО Ромашка"));
    QCOMPARE(f.second(3, NameG), QStringLiteral("иванов иван иванович"));
    QCOMPARE(f.cell(3, NameT), QStringLiteral("Склад А"));
    QCOMPARE(f.cell(3, Dat), QStringLiteral("01.02.2026"));
    QCOMPARE(f.cell(3, Edizm), QStringLiteral("шт."));
    // Row 4 is a return of the same item: negative quantity and sums on their own line, not netted
    // into row 3.
    QCOMPARE(f.cell(4, Kolvo), QStringLiteral("-2,00"));
    QCOMPARE(f.cell(4, Sp1), QStringLiteral("-20,00"));
    QCOMPARE(f.cell(6, Nds), QStringLiteral("-"));
    QCOMPARE(f.second(3, Cena), QString());
    // The alignment role is compared as an int because the model returns it as a plain number.
    QCOMPARE(f.data(3, S1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // Total, group and item rows each have their own background; sale lines have none.
    QCOMPARE(f.background(0), QColor(255, 255, 234));
    QCOMPARE(f.background(1), QColor(240, 236, 255));
    QCOMPARE(f.background(2), QColor(235, 255, 234));
    QVERIFY(!f.data(3, NameG, Qt::BackgroundRole).isValid());
    // The three summary levels are bold at 10 points in the sums column; the sale line below is
    // not.
    for (int row : {0, 1, 2}) {
        QVERIFY(f.font(row, S1).bold());
        QCOMPARE(f.font(row, S1).pointSize(), 10);
    }
    // In an item row only the price column, which carries "(средняя)", is italic; in a sale line
    // the warehouse column is italic and the buyer column is not.
    QVERIFY(f.font(2, Cena).italic());
    QVERIFY(!f.font(2, S1).italic());
    QVERIFY(f.font(3, NameT).italic());
    QVERIFY(!f.font(3, NameG).italic());
    QVERIFY(!f.font(3, S1).bold());
}

void TstSalesReport::condensedGrid()
{
    // Unchecked before forming, so the first and only report built is the condensed one.
    ScreenFixture f;
    f.screen.detailedBox()->setChecked(false);
    f.formFebruary();
    QCOMPARE(f.rows(), 8);
    QCOMPARE(f.cell(2, NameT), QStringLiteral("Гвозди 100 мм"));
    QCOMPARE(f.cell(2, Kolvo), QStringLiteral("3,00"));
    // Without sale lines beneath it the item row carries no "(средняя)" marker and loses its bold,
    // yet keeps its background and point size.
    QCOMPARE(f.second(2, Cena), QString());
    QCOMPARE(f.background(2), QColor(235, 255, 234));
    QVERIFY(!f.font(2, S1).bold());
    QCOMPARE(f.font(2, S1).pointSize(), 10);
    QVERIFY(!f.font(2, Cena).italic());
}

void TstSalesReport::columns_data()
{
    // The "cost not selected" row is detailed with costBox at index 1; its titles match the
    // detailed row, because the cost columns are hidden, not removed.
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<int>("cost");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("detailed") << true << 0 << QStringLiteral("Группа / Покупатель / Продавец")
                              << QStringLiteral("Наименование товара (услуги) / Склад");
    QTest::newRow("condensed") << false << 0 << QStringLiteral("Группа товаров / услуг")
                               << QStringLiteral("Наименование товара (услуги)");
    QTest::newRow("cost not selected") << true << 1 << QStringLiteral("Группа / Покупатель / Продавец")
                                       << QStringLiteral("Наименование товара (услуги) / Склад");
}

// Rebuilt on every run: titles broken into lines, the date only in detail,
// the cost columns only when selected.
void TstSalesReport::columns()
{
    // Every title must still be present in the model, hidden or not; only their visibility changes
    // with the parameters.
    QFETCH(bool, detailed);
    QFETCH(int, cost);
    QFETCH(QString, first);
    QFETCH(QString, second);
    ScreenFixture f;
    f.screen.detailedBox()->setChecked(detailed);
    f.screen.costBox()->setCurrentIndex(cost);
    f.formFebruary();
    const QAbstractItemModel *model = f.screen.grid()->model();
    QStringList titles;
    bool multiLine = false;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        // Titles are compared with line breaks turned into spaces, but at least one title must
        // really hold a break.
        multiLine = multiLine || title.contains(QLatin1Char('\n'));
        titles << QString(title).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    QVERIFY(multiLine);
    QCOMPARE(titles, (QStringList{first, second, QStringLiteral("Дата"), QStringLiteral("Ед.изм"),
                                  QStringLiteral("Кол-во"), QStringLiteral("Цена оприх."),
                                  QStringLiteral("Стоим. оприх"), QStringLiteral("НДС,руб."),
                                  QStringLiteral("Итого стоим. оприх. с НДС"), QStringLiteral("Цена продаж."),
                                  QStringLiteral("Стоим. продажи"), QStringLiteral("НДС,руб."),
                                  QStringLiteral("Итого стоимость продажи с НДС")}));
    QCOMPARE(f.screen.grid()->isColumnHidden(Dat), !detailed);
    for (int c = Cena; c <= S2; ++c)
        QCOMPARE(f.screen.grid()->isColumnHidden(c), cost == 1);
    // Fixed widths in pixels, the first and last columns, checked after forming because the
    // columns are rebuilt on every run.
    QCOMPARE(f.screen.grid()->columnWidth(NameG), 210);
    QCOMPARE(f.screen.grid()->columnWidth(Sp2), 75);
}

// A sale line's second column: 40 characters, the next hundred below.
void TstSalesReport::longWarehouseOnTwoLines()
{
    // Renames the warehouse with id 3, the one the first sale line shows, to a name longer than 40
    // characters.
    ScreenFixture f;
    const QString name =
        QStringLiteral("Центральный склад строительных материалов на улице Заводской, корпус 2");
    f.t.db().exec(QStringLiteral("update sklad set name=") + sqlText(name) + QStringLiteral(" where id=3"));
    f.t.db().commit();
    f.formFebruary();
    // The first 40 characters go on the main line and the rest on the second line, so nothing is
    // cut at the break.
    QCOMPARE(f.cell(3, NameT), name.left(40));
    QCOMPARE(f.second(3, NameT), name.mid(40));
}

void TstSalesReport::detailedToggleForms()
{
    // The detail box alone, followed by finishLoading, rebuilds the grid between 13 and 8 rows and
    // hides or shows the date column each time.
    ScreenFixture f;
    f.formFebruary();
    QCOMPARE(f.rows(), 13);
    f.screen.detailedBox()->setChecked(false);
    f.screen.finishLoading();
    QCOMPARE(f.rows(), 8);
    QVERIFY(f.screen.grid()->isColumnHidden(Dat));
    f.screen.detailedBox()->setChecked(true);
    f.screen.finishLoading();
    QCOMPARE(f.rows(), 13);
    QVERIFY(!f.screen.grid()->isColumnHidden(Dat));
}

void TstSalesReport::filterScreen_data()
{
    // Row counts of the filtered report in each mode, checked after the filter comes back.
    QTest::addColumn<bool>("returns");
    QTest::addColumn<int>("rows");
    // Sales: the nails' item with its sale and return; returns: the return alone.
    QTest::newRow("sales: goods and services") << false << 5;
    QTest::newRow("returns: goods") << true << 4;
}

// The filter screen opens on the report's filter without the goods card's
// extras, its description stands under the parameters, the report follows.
void TstSalesReport::filterScreen()
{
    QFETCH(bool, returns);
    QFETCH(int, rows);
    ScreenFixture f;
    // With the no-op runner, run(returns) only switches the screen to sales or returns and resets
    // it; the period is set afterwards because run resets it to today.
    f.screen.run(returns);
    f.screen.fromEdit()->setDate(kFebruary1);
    f.screen.toEdit()->setDate(kFebruary28);
    f.nextFilter.maker = QStringLiteral("север");
    f.screen.openFilter();
    f.screen.finishLoading();
    QCOMPARE(f.picks.size(), 1);
    const Pick &pick = f.picks[0];
    QCOMPARE(pick.screen, QStringLiteral("filter_poisk"));
    // Sales ask the filter screen for goods and services together; returns do not.
    QCOMPARE(pick.filterRequest.goodsAndServices, !returns);
    QVERIFY(pick.filterRequest.counterparty);
    QVERIFY(!pick.filterRequest.goodsCardExtras);
    // The first request goes out with no filter; the maker filter exists only in the answer.
    QVERIFY(!pick.filter.isSet());
    // The maker filter is described under the parameters with the value between percent signs.
    QCOMPARE(f.screen.filterLabel()->text(), QStringLiteral("Произв: %север%"));
    QCOMPARE(f.rows(), rows);
    QCOMPARE(f.cell(2, NameT), QStringLiteral("Гвозди 100 мм"));
    // The filter comes back to the screen the next time.
    f.screen.openFilter();
    QCOMPARE(f.picks[1].filter.maker, QStringLiteral("север"));
}

// Payment kind, seller (in lower case) and warehouse narrow the report; the
// clear buttons take them away.
void TstSalesReport::pickersAndClears()
{
    // Each picker is tried alone: the previous choice is cleared before the next is made, so the
    // row counts reflect one narrowing at a time.
    ScreenFixture f;
    f.screen.chooseOplata();
    QCOMPARE(f.picks.last().table, QStringLiteral("oplata"));
    // The payment picker is the "gruppa" screen opened on the "oplata" table in mode 1.
    QCOMPARE(f.picks.last().mode, 1);
    QCOMPARE(f.screen.oplataEdit()->text(), QStringLiteral("Наличный расчет"));
    f.formFebruary();
    // 9 rows: total, groups, items and sale lines of sale 1 only, the sale given kCash in the
    // fixture.
    QCOMPARE(f.rows(), 9); // sale 1: nails, screws, delivery
    f.screen.clearOplata();
    f.screen.chooseSeller();
    QCOMPARE(f.picks.last().screen, QStringLiteral("VybKart"));
    QCOMPARE(f.screen.sellerEdit()->text(), QStringLiteral("петров пётр петрович"));
    f.formFebruary();
    QCOMPARE(f.rows(), 4);
    QCOMPARE(f.cell(2, NameT), QStringLiteral("Краска белая"));
    f.screen.clearSeller();
    f.screen.chooseWarehouse();
    QCOMPARE(f.picks.last().table, QStringLiteral("sklad"));
    QCOMPARE(f.screen.warehouseEdit()->text(), QStringLiteral("Склад Б"));
    f.formFebruary();
    QCOMPARE(f.rows(), 4);
    f.screen.clearWarehouse();
    // Clearing the warehouse returns the option to -1, the same value as a fresh opening.
    QCOMPARE(f.screen.options().warehouse, -1.0);
    f.formFebruary();
    // With every choice cleared the full 13 rows come back.
    QCOMPARE(f.rows(), 13);
}

void TstSalesReport::exitDropsTheReport()
{
    ScreenFixture f;
    // The report is formed inside the runner, while the dialog is running, and Выход is clicked
    // from there.
    f.screen.setDialogRunner([&f](SalesReport &screen) {
        f.formFebruary();
        QCOMPARE(screen.grid()->model()->rowCount(), 13);
        for (QPushButton *button : screen.findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Выход"))
                button->click();
        }
    });
    f.screen.run(false);
    // After run() returns, both the grid and the report's rows are empty, so nothing from this
    // opening remains.
    QCOMPARE(f.rows(), 0);
    QVERIFY(f.screen.report().rows.empty());
}

void TstSalesReport::tableSheet_data()
{
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<int>("cost");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("detailed") << true << 0 << QStringList{};
    QTest::newRow("condensed") << false << 0 << QStringList{QStringLiteral("C")};
    QTest::newRow("detailed, cost not selected")
        << true << 1
        << QStringList{QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I")};
}

void TstSalesReport::tableSheet()
{
    QFETCH(bool, detailed);
    QFETCH(int, cost);
    QFETCH(QStringList, hidden);
    ScreenFixture f;
    f.screen.detailedBox()->setChecked(detailed);
    f.screen.costBox()->setCurrentIndex(cost);
    // Index 2 is the payment status the sheet names "Не оплачено" in its second row.
    f.screen.paidBox()->setCurrentIndex(2);
    f.formFebruary();
    f.screen.exportTable();
    // On failure the desktop's message texts are printed, so an export error shows why.
    QVERIFY2(f.desktop.messages().isEmpty(), qPrintable(f.desktop.texts().join(QLatin1Char('\n'))));
    const QString path = f.exported();
    // Exports go to the TMP_XLS folder under a name starting with P.
    QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1Char('P')));
    QCOMPARE(QFileInfo(path).dir().dirName(), QStringLiteral("TMP_XLS"));
    const int count = int(f.screen.report().rows.size());
    // Rows 1 to 4 are the title, the parameters, the column titles and one more header row; report
    // rows start at row 5, so 13 report rows put the last boxed row at 17.
    const QJsonObject sheet = readSheet(path, 13, 4 + count);
    QCOMPARE(rowOf(sheet, 1)[0], QStringLiteral("Отчет по продажам за 01.02.2026 - 28.02.2026"));
    QCOMPARE(rowOf(sheet, 2)[0], QStringLiteral("Не оплачено"));
    // Only the first two titles are compared, the ones that change with the mode.
    QCOMPARE(rowOf(sheet, 3).mid(0, 2), sales_report::columnTitles(detailed).mid(0, 2));
    QCOMPARE(sheet[QStringLiteral("cells")].toArray().size(), 4 + count);
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
    QCOMPARE(sheet[QStringLiteral("hidden")].toVariant().toStringList(), hidden);
    QCOMPARE(
        rowOf(sheet, 5),
        filled({"", "", "", "", "", "", "222.00", "3.60", "225.60", "", "880.00", "171.00", "1051.00"}, 15));
    QCOMPARE(rowOf(sheet, 6), filled({QStringLiteral("Гвозди и шурупы"), "", "", "", "", "", "42.00", "3.60",
                                      "45.60", "", "80.00", "11.00", "91.00"},
                                     15));
    // The item keeps its second line in the same cell after a newline; its quantity "3" comes back
    // unformatted, so it is stored as text, while prices and sums are numbers.
    QCOMPARE(rowOf(sheet, 7), filled({"", QStringLiteral("Гвозди 100 мм\n 4600000000008 Северсталь"), "",
                                      QStringLiteral("шт."), "3", "6.00", "18.00", "3.60", "21.60", "10.00",
                                      "30.00", "6.00", "36.00"},
                                     15));
    const QJsonArray formats = sheet[QStringLiteral("rows")].toArray();
    const auto format = [&](int row) { return formats.at(row - 5).toObject(); };
    QCOMPARE(format(5)[QStringLiteral("fill")].toString(), QStringLiteral("FFFFEA"));
    QVERIFY(!format(5)[QStringLiteral("bold")].toBool());
    QCOMPARE(format(6)[QStringLiteral("fill")].toString(), QStringLiteral("F0ECFF"));
    // Column M is checked as well as A, so a group's fill runs across the whole row.
    QCOMPARE(format(6)[QStringLiteral("fill M")].toString(), QStringLiteral("F0ECFF"));
    QVERIFY(format(6)[QStringLiteral("bold")].toBool());
    // In condensed mode the item row has no fill and no bold, as in the grid.
    QCOMPARE(format(7)[QStringLiteral("fill")].toString(), detailed ? QStringLiteral("EBFFEA") : QString());
    QCOMPARE(format(7)[QStringLiteral("bold")].toBool(), detailed);
    if (detailed) {
        // The buyer and the lower-case seller share one cell, split by a newline, as on two lines
        // in the grid.
        QCOMPARE(rowOf(sheet, 8),
                 filled({QStringLiteral("ООО Ромашка\nиванов иван иванович"), QStringLiteral("Склад А"),
                         QStringLiteral("01.02.2026"), QStringLiteral("шт."), "5", "6.00", "30.00", "6.00",
                         "36.00", "10.00", "50.00", "10.00", "60.00"},
                        15));
        QCOMPARE(format(8)[QStringLiteral("fill")].toString(), QString());
        QVERIFY(format(8)[QStringLiteral("italic B")].toBool());
        QVERIFY(!format(8)[QStringLiteral("italic A")].toBool());
        QVERIFY(!format(8)[QStringLiteral("bold")].toBool());
        QVERIFY(!format(7)[QStringLiteral("italic B")].toBool());
    }
    // Nothing is drawn below the report: the row after the last boxed row has no left border.
    QCOMPARE(sheet[QStringLiteral("after")].toString(), QString());
}

void TstSalesReport::listSheets_data()
{
    QTest::addColumn<bool>("withWording");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("without wording") << false << QString();
    // The stored wording is saved without its trailing space; the list puts one space between it
    // and the item name.
    QTest::newRow("with the stored wording") << true << QStringLiteral("Реализация товара ");
}

// The sale lines alone by date, item name and id, each under its wording,
// with the sums of the amounts under them.
void TstSalesReport::listSheets()
{
    QFETCH(bool, withWording);
    QFETCH(QString, prefix);
    ScreenFixture f;
    // Stores the wording the dialog will offer and gives the nails' first sale line a document
    // number for the list to show.
    f.t.db().exec(QStringLiteral("update config2 set svyvod='Реализация товара'"));
    f.t.db().exec(QStringLiteral("update obrt set dokum='ТН-17' where id=") + sqlId(f.nails1));
    f.t.db().commit();
    // The wording dialog confirms at once, keeping whatever it was opened with.
    f.screen.wordingDialog()->setDialogRunner([](SalesReportWording &dialog) { dialog.confirm(); });
    // Choosing and then clearing the warehouse still leaves "Склад" in row 3 of the list.
    f.screen.chooseWarehouse();
    f.screen.clearWarehouse();
    // Payment narrows the list to sale 1, the only one paid in cash: three lines in rows 5 to 7
    // and their sums in row 8.
    f.screen.chooseOplata();
    f.formFebruary();
    f.screen.exportList(withWording);
    QVERIFY2(f.desktop.messages().isEmpty(), qPrintable(f.desktop.texts().join(QLatin1Char('\n'))));
    // 15 columns and rows 5 to 7 boxed; "after" therefore reads row 8, the sums row, whose column
    // A has no left border.
    const QJsonObject sheet = readSheet(f.exported(), 15, 7);
    QCOMPARE(rowOf(sheet, 1)[0], QStringLiteral("Отчет по продажам за 01.02.2026 - 28.02.2026"));
    QCOMPARE(rowOf(sheet, 2)[0], QStringLiteral("опл: Наличный расчет"));
    QCOMPARE(rowOf(sheet, 3)[0], QStringLiteral("Склад"));
    QCOMPARE(sheet[QStringLiteral("cells")].toArray().size(), 8);
    // The lines of 01.02 by item name.
    QStringList names;
    for (int row = 5; row <= 7; ++row)
        names << rowOf(sheet, row)[0] + QLatin1Char('|') + rowOf(sheet, row)[1];
    // Lines of the same date follow in item name order; the service line has no warehouse, so its
    // first cell is empty.
    QCOMPARE(names, (QStringList{QStringLiteral("Склад А|") + prefix + QStringLiteral("Гвозди 100 мм"),
                                 QStringLiteral("|") + prefix + QStringLiteral("Доставка"),
                                 QStringLiteral("Склад А|") + prefix + QStringLiteral("Шурупы 3x30")}));
    QCOMPARE(rowOf(sheet, 5),
             (QStringList{QStringLiteral("Склад А"), prefix + QStringLiteral("Гвозди 100 мм"), "01.02.2026",
                          QStringLiteral("ТН-17"), "10.01.2026", QStringLiteral("шт."), "5", "6.00", "30.00",
                          "6.00", "36.00", "10.00", "50.00", "10.00", "60.00"}));
    // The sums row: only the amount columns are filled, the price columns between them stay empty.
    QCOMPARE(rowOf(sheet, 8), (QStringList{"", "", "", "", "", "", "", "", "54.00", "6.00", "60.00", "",
                                           "600.00", "115.00", "715.00"}));
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
    QCOMPARE(sheet[QStringLiteral("after")].toString(), QString());
}

// "Ok !" keeps the trimmed wording for next time; "Отмена" writes nothing and
// no list is made.
void TstSalesReport::wordingKeptOrCancelled()
{
    ScreenFixture f;
    f.formFebruary();
    SalesReportWording *dialog = f.screen.wordingDialog();
    QCOMPARE(dialog->objectName(), QStringLiteral("TForm70"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Формулировка перед наименование товара"));
    // The field gets spaces on both sides and the result comes back trimmed.
    dialog->setDialogRunner([](SalesReportWording &d) {
        d.field()->setText(QStringLiteral("  Услуги по  "));
        d.confirm();
    });
    // run() returns the trimmed text on confirm; committed reads config2 after the commit, so the
    // saved value is checked, not the one in memory.
    QCOMPARE(dialog->run(), std::optional<QString>(QStringLiteral("Услуги по")));
    QCOMPARE(f.committed(QStringLiteral("select svyvod from config2")).value(0).toString().trimmed(),
             QStringLiteral("Услуги по"));
    QString shown;
    // The second run records what the dialog opened with, then changes the text and cancels.
    dialog->setDialogRunner([&shown](SalesReportWording &d) {
        shown = d.field()->text();
        d.field()->setText(QStringLiteral("Другое"));
        d.reject();
    });
    f.screen.exportList(true);
    // The dialog opens with the wording saved by the first run.
    QCOMPARE(shown, QStringLiteral("Услуги по"));
    // A cancelled wording makes no list: no document is opened, and config2 keeps the earlier
    // value despite the edited field.
    QVERIFY(f.desktop.openedDocuments().isEmpty());
    QCOMPARE(f.committed(QStringLiteral("select svyvod from config2")).value(0).toString().trimmed(),
             QStringLiteral("Услуги по"));
}

void TstSalesReport::commandLineSheetIsTheScreens_data()
{
    // Returns are only tried in detail; the cases vary the two switches the command line also has.
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<bool>("returns");
    QTest::newRow("detailed") << true << false;
    QTest::newRow("condensed") << false << false;
    QTest::newRow("returns") << true << true;
}

// Cell for cell and format for format.
void TstSalesReport::commandLineSheetIsTheScreens()
{
    QFETCH(bool, detailed);
    QFETCH(bool, returns);
    ScreenFixture f;
    // run(returns) switches the screen before the detail box is set, because run resets the
    // parameters but keeps the box.
    f.screen.run(returns);
    f.screen.detailedBox()->setChecked(detailed);
    f.formFebruary();
    f.screen.exportTable();
    const QString screenSheet = f.exported();
    QVERIFY(!screenSheet.isEmpty());

    const QString cliSheet = QDir(f.session.WorkDir).filePath(QStringLiteral("cli.xlsx"));
    const QString before = QDir::currentPath();
    // The command line runs from the work folder, so anything it resolves relative to the current
    // directory matches the screen's session.
    QDir::setCurrent(f.session.WorkDir);
    QStringList arguments{QStringLiteral("tevo-sklad"),
                          QStringLiteral("--db"),
                          f.t.path(),
                          QStringLiteral("--report"),
                          QStringLiteral("sales"),
                          QStringLiteral("--from"),
                          QStringLiteral("01.02.2026"),
                          QStringLiteral("--to"),
                          QStringLiteral("28.02.2026"),
                          QStringLiteral("--xlsx"),
                          cliSheet};
    // Detail and returns are passed as --condensed and --returns, the command line's counterparts
    // of the screen's switches.
    if (!detailed)
        arguments << QStringLiteral("--condensed");
    if (returns)
        arguments << QStringLiteral("--returns");
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = runCommandLine(arguments, outStream, errStream);
    // The current directory is restored before any check, so a failed check does not leave it
    // changed for the next tests.
    QDir::setCurrent(before);
    QVERIFY2(status == 0, qPrintable(err));
    QVERIFY(out.contains(cliSheet));
    // Both sheets are read over the same boxed area, the screen's row count plus the four header
    // rows.
    const int last = 4 + int(f.screen.report().rows.size());
    const QJsonObject fromScreen = readSheet(screenSheet, 13, last);
    const QJsonObject fromCli = readSheet(cliSheet, 13, last);
    // Text, per-row formats and hidden columns must match exactly; only the boxed flag is checked
    // on its own.
    QCOMPARE(fromCli[QStringLiteral("cells")], fromScreen[QStringLiteral("cells")]);
    QCOMPARE(fromCli[QStringLiteral("rows")], fromScreen[QStringLiteral("rows")]);
    QCOMPARE(fromCli[QStringLiteral("hidden")], fromScreen[QStringLiteral("hidden")]);
    QVERIFY(fromCli[QStringLiteral("boxed")].toBool());
}

void TstSalesReport::commandLineUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    // Argument pieces combined per case; "@DB@" stands in the list until the test knows the
    // fixture's database path.
    const QStringList period{QStringLiteral("--from"), QStringLiteral("01.02.2026"), QStringLiteral("--to"),
                             QStringLiteral("28.02.2026")};
    const QStringList sales{QStringLiteral("--report"), QStringLiteral("sales")};
    const QStringList file{QStringLiteral("--xlsx"), QStringLiteral("r.xlsx")};
    const QStringList db{QStringLiteral("--db"), QStringLiteral("@DB@")};
    // Status 2 is a usage error; the reason is a piece of the message expected on the error
    // stream.
    QTest::newRow("without a database") << sales + period + file << 2 << QStringLiteral("--db PATH");
    QTest::newRow("without a file") << db + sales + period << 2 << QStringLiteral("--xlsx");
    QTest::newRow("without the period") << db + sales + file << 2 << QStringLiteral("--from");
    QTest::newRow("a date that is none")
        << db + sales + file +
               QStringList{QStringLiteral("--from"), QStringLiteral("31.02.2026"), QStringLiteral("--to"),
                           QStringLiteral("28.02.2026")}
        << 2 << QStringLiteral("ДД.ММ.ГГГГ");
    QTest::newRow("another report") << db + QStringList{QStringLiteral("--report"), QStringLiteral("stock")} +
                                           period + file
                                    << 2 << QStringLiteral("stock");
    QTest::newRow("report options alone")
        << db + QStringList{QStringLiteral("--condensed")} << 2 << QStringLiteral("--condensed");
    QTest::newRow("with another verb")
        << db + sales + period + file + QStringList{QStringLiteral("--check-stock")} << 2
        << QStringLiteral("одну команду");
    // Status 1 is a failure to open the database, reported with its path.
    QTest::newRow("no such database")
        << QStringList{QStringLiteral("--db"), QStringLiteral("/nonexistent/X.FDB")} + sales + period + file
        << 1 << QStringLiteral("/nonexistent/X.FDB");
}

void TstSalesReport::commandLineUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, reason);
    ScreenFixture f;
    // The database path is known only once the fixture exists, so it replaces "@DB@" here.
    arguments.replaceInStrings(QStringLiteral("@DB@"), f.t.path());
    arguments.prepend(QStringLiteral("tevo-sklad"));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QCOMPARE(runCommandLine(arguments, outStream, errStream), status);
    // QTextStream buffers, so the stream is flushed before err is searched.
    errStream.flush();
    QVERIFY2(err.contains(reason), qPrintable(err));
    // A failing invocation writes nothing to standard output.
    QVERIFY(out.isEmpty());
}

// A month of a busier shop in both modes, shown for a look.
void TstSalesReport::grabBothModes()
{
    ScreenFixture f;
    // A long warehouse name puts the two-line split into the picture.
    f.t.db().exec(
        QStringLiteral("update sklad set name='Центральный склад стройматериалов на Заводской улице' "
                       "where id=3"));
    f.t.db().commit();
    // Adds sales on days 2, 5, 8 and so on up to 26, nine in all; odd days take the first buyer
    // and seller and a price of 10.50, even days the other pair and 11.
    for (int day = 2; day <= 27; day += 3) {
        const QDate date(2026, 2, day);
        const Id sale = f.sale(date, day % 2 ? SalesFixture::Romashka : SalesFixture::Smirnov,
                               day % 2 ? SalesFixture::Ivanov : SalesFixture::Petrov);
        f.saleLine(f.nails2, sale, "3", SalesFixture::B, day % 2 ? "10.50" : "11", "20", date);
        f.saleLine(f.screws1, sale, "15", SalesFixture::A, "2.5", "10", date);
        // The service line has warehouse 0, as a service does not come from a store.
        f.saleLine(f.serviceBatch, sale, "1", 0, "350", "20", date);
    }
    for (const bool detailed : {true, false}) {
        // Each mode runs the screen once; the runner forms, shows, checks and saves the window,
        // then hides it before run() returns.
        f.screen.setDialogRunner([&f, detailed](SalesReport &screen) {
            screen.detailedBox()->setChecked(detailed);
            f.formFebruary();
            // The size of a desk's screen rather than the test platform's.
            screen.setWindowState(Qt::WindowNoState);
            screen.resize(screen.size().boundedTo(QSize(1280, 1000)));
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            QVERIFY(screen.width() <= 1280);
            // The last column is seen without scrolling on a 1280×1024 desk.
            const QTableView *grid = screen.grid();
            const int last = grid->model()->columnCount() - 1;
            // The right edge of the last column must fit inside the grid's viewport.
            QVERIFY(grid->columnViewportPosition(last) + grid->columnWidth(last) <= grid->viewport()->width());
            const QString name = detailed ? QStringLiteral("repprodaj_detailed.png")
                                          : QStringLiteral("repprodaj_condensed.png");
            // Pictures are saved in the test build folder, one per mode.
            QVERIFY(screen.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/") + name));
            screen.hide();
        });
        f.screen.run(false);
    }
}

QTEST_MAIN(TstSalesReport)
#include "tst_sales_report.moc"
