/*
 * Drives the goods-exchange screens through the application fixture. Its scripted desktop answers
 * questions and file dialogs and records every message shown, and its screen registry replaces the
 * item picker. Each test builds its own fixture and queues answers before the click that uses
 * them. It then checks the message texts, grid cells and committed database rows. The export
 * screen is driven through a settings runner that fills and accepts the settings dialog instead of
 * showing it, and the import screen through a parameters runner; the route test clicks a real
 * main-window button and closes the modal it opens.
 */
#include "common/numtools.h"
#include "fixture.h"
#include "sheet_reader.h"
#include "shell/main_window.h"
#include "warehouse/exchange/cash_register_export.h"
#include "warehouse/exchange/exchange_settings_dialog.h"
#include "warehouse/exchange/goods_import_screen.h"
#include "warehouse/exchange/import_parameters_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

using Kind = ScriptedDesktop::Kind;

// Saves a picture of the screen for a look by eye.
void grab(QWidget &screen, const QString &name)
{
    // Showing the widget and processing pending events lets it lay out and paint before the grab.
    // The picture lands in the temporary folder as the given name plus .png, and the widget is
    // hidden again so later steps find it closed.
    screen.show();
    QCoreApplication::processEvents();
    screen.grab().save(QDir::temp().filePath(name + QStringLiteral(".png")));
    screen.hide();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open returns from this helper only: QtTest records the failure, but the calling
    // test carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString cellText(QTableView *grid, int row, int col)
{
    // Reads the model's display text, so numbers come back as the grid formats them.
    return grid->model()->index(row, col).data().toString();
}

} // namespace

class TestExchangeScreens : public QObject
{
    Q_OBJECT

private slots:
    // Walks the export screen: pick an item, refuse it a second time, and export through the
    // settings dialog. It then checks that the list persists, that clearing works and that a write
    // failure is reported.
    void exportScreen()
    {
        AppFixture f;
        const Id bread = Id(f.addItem(QStringLiteral("Хлеб"), 0, 100, 18));
        f.t.db().commit();
        Id picked = bread;
        // Replaces the item picker: it checks that the picker is called with warehouse -1 and
        // answers with the id in picked. The lambda holds picked by reference, so it always
        // returns whatever picked holds at the time of the add.
        f.screens.add(QStringLiteral("VyborOS_GroupTovar"), [&picked](Pick &pick) {
            QCOMPARE(pick.warehouse, -1.0);
            pick.chosen = true;
            pick.id = picked;
        });
        CashRegisterExport screen(f.ctx);
        QCOMPARE(screen.objectName(), QStringLiteral("TForm74"));
        screen.load();
        screen.addClicked();
        QCOMPARE(screen.list().rows().size(), 1);
        // Column 1 holds the generated external code, 9999991 being the first code drawn for an
        // item without one. Column 4 holds the price as thousandsText formats it.
        QCOMPARE(cellText(screen.grid(), 0, 1), QStringLiteral("9999991"));
        QCOMPARE(cellText(screen.grid(), 0, 4), thousandsText(118.0));
        screen.addClicked();
        // Adding the same item again only shows this notice, and the list keeps one row.
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Данный товар уже есть в списке на выгрузку"));
        QCOMPARE(screen.list().rows().size(), 1);

        const QString folder = QDir(f.t.folder()).filePath(QStringLiteral("exchange"));
        QVERIFY(QDir().mkpath(folder));
        QString shownName;
        // The runner replaces showing the settings dialog: it records the proposed file name,
        // points the folder at the test folder, presses OK and reports whether that accepted the
        // dialog.
        screen.setSettingsRunner([&folder, &shownName](ExchangeSettingsDialog &dialog) {
            shownName = dialog.nameEdit()->text();
            dialog.folderEdit()->setText(folder);
            dialog.okClicked();
            return dialog.result() == QDialog::Accepted;
        });
        // The argument picks the line layout: 2 gives the layout whose flags are joined by commas,
        // as the expected line below shows. 1 gives the layout with separate fields, checked in
        // the goods-exchange tests.
        screen.exportClicked(2);
        QCOMPARE(shownName, QStringLiteral("atol_out.spr"));
        const QString path = QDir(folder).filePath(QStringLiteral("atol_out.spr"));
        QCOMPARE(f.desktop.lastText(),
                 QStringLiteral("Выгружено в файл %1\nКоличество выгруженных товаров: 1")
                     .arg(QDir::toNativeSeparators(path)));
        // After writing, the screen asks the desktop to open the file, and the row is marked as
        // exported.
        QCOMPARE(f.desktop.openedDocuments(), QStringList(path));
        QCOMPARE(cellText(screen.grid(), 0, 0), QStringLiteral("выгружено"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The name's bytes appear twice in a single-byte encoding, the price has two decimals, and
        // the line ends with CR LF.
        QVERIFY(file.readAll().endsWith("9999991;;\xD5\xEB\xE5\xE1;\xD5\xEB\xE5\xE1;118.00;10000;;0,1,1,0,0,"
                                        "0,0,1;;;;;;1;;;1;;;;;;3;;;;;;;;;;\r\n"));
        // The chosen folder is stored in config2.atoldir and committed, so a separate read sees
        // it.
        QCOMPARE(f.committed(QStringLiteral("select atoldir from config2")).value(0).toString().trimmed(),
                 folder);
        grab(screen, QStringLiteral("tform74"));
        grab(*screen.settingsDialog(), QStringLiteral("tform73"));

        // "Нет" keeps the row; the list survives a new screen.
        f.desktop.answer(false);
        // With the question answered no, the row stays; a fresh screen loads the saved list and
        // finds that row still marked ok 1 from the export.
        screen.removeClicked();
        CashRegisterExport later(f.ctx);
        later.load();
        QCOMPARE(later.list().rows().size(), 1);
        QCOMPARE(later.list().rows().first().ok, 1);
        f.desktop.answer(true);
        // Answered yes, clearing empties the list, and the question asked is the last message
        // recorded.
        later.clearClicked();
        QVERIFY(later.list().rows().isEmpty());
        QCOMPARE(f.desktop.messages().last().text, QStringLiteral("Очистить список для выгрузки ?"));

        // A folder that is not there: the system's reason, nothing marked.
        later.setSettingsRunner([](ExchangeSettingsDialog &dialog) {
            dialog.folderEdit()->setText(QStringLiteral("/no/such/folder"));
            dialog.okClicked();
            return true;
        });
        later.exportClicked(1);
        // The failure is reported as an error-kind message starting with the write-error prefix.
        QCOMPARE(f.desktop.messages().last().kind, Kind::Error);
        QVERIFY(f.desktop.lastText().startsWith(QStringLiteral("Ошибка записи в файл ")));
    }

    void exchangePageRoutes_data()
    {
        // Button labels must match exactly, trailing space included; form is the object name and
        // title the window title of the screen the button opens.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        QTest::newRow("workbook") << "Импорт товаров из Excel"
                                  << "TForm71"
                                  << "Импорт товаров из файла Excel";
        QTest::newRow("cash register file") << "Импорт товаров из АТОЛ "
                                            << "TForm71"
                                            << "Импорт товаров из файла обмена с кассами АТОЛ";
        QTest::newRow("export") << "Экспорт товаров в АТОЛ "
                                << "TForm74"
                                << "Выгрузка товаров в кассы АТОЛ";
    }
    void exchangePageRoutes()
    {
        QFETCH(QString, button);
        QFETCH(QString, form);
        QFETCH(QString, title);
        AppFixture f;
        MainWindow window(f.session, f.t.db(), f.desktop);
        QPushButton *pushButton = window.pageButton(MainWindow::Exchange, button);
        QVERIFY(pushButton && pushButton->isEnabled());
        QString opened;
        // The click runs the screen modally and does not return until it closes. A zero timer
        // fires inside that modal loop, records the active modal's name and title, and closes it
        // so the click can return.
        QTimer::singleShot(0, [&opened] {
            if (QWidget *screen = QApplication::activeModalWidget()) {
                opened = screen->objectName() + QLatin1Char('|') + screen->windowTitle();
                screen->close();
            }
        });
        pushButton->click();
        QCOMPARE(opened, form + QLatin1Char('|') + title);
    }

    // A list file that cannot be parsed is reported as an error on load. Afterwards, adding opens
    // no picker and clearing leaves the file's bytes as they were.
    void unreadableListIsNeverOverwritten()
    {
        AppFixture f;
        const QString path = exchange::ExportList::pathIn(f.t.folder());
        writeFile(path, "not a table");
        CashRegisterExport screen(f.ctx);
        screen.load();
        QCOMPARE(f.desktop.messages().last().kind, Kind::Error);
        f.screens.add(QStringLiteral("VyborOS_GroupTovar"),
                      [](Pick &) { QFAIL("the picker must not open"); });
        screen.addClicked();
        screen.clearClicked();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not a table"));
    }

    void importFromWorkbookRefusesBadParameters()
    {
        AppFixture f;
        ImportParametersDialog dialog(f.desktop);
        QCOMPARE(dialog.objectName(), QStringLiteral("TForm72"));
        // Field 1 starts at 4. Field 2 feeds the name column, so 4.5 is refused with a message and
        // the dialog stays open, while 27 is accepted and lands in layout().nameCol.
        QCOMPARE(dialog.field(1)->text(), QStringLiteral("4"));
        dialog.field(2)->setText(QStringLiteral("4.5"));
        dialog.okClicked();
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Ошибка в параметрах"));
        QVERIFY(dialog.result() != QDialog::Accepted);
        dialog.field(2)->setText(QStringLiteral("27"));
        dialog.okClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.layout().nameCol, 27);
        grab(dialog, QStringLiteral("tform72"));
    }

    void importFromCashRegisterFile()
    {
        AppFixture f;
        // Milk with code 4601 and maker m is already in the goods table, so its staged row later
        // counts as not transferred.
        AppFixture::Item present;
        present.name = QStringLiteral("Milk");
        present.code = QStringLiteral("4601");
        present.maker = QStringLiteral("m");
        f.addItem(present);
        f.t.db().commit();
        GoodsImportScreen screen(f.ctx);
        screen.prepare(GoodsImportScreen::Source::CashRegister);
        QCOMPARE(screen.windowTitle(), QStringLiteral("Импорт товаров из файла обмена с кассами АТОЛ"));
        // Transfer before any import only asks for an import first.
        screen.transferClicked();
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Выполните предварительно импорт из файла"));

        const QString path = QDir(f.t.folder()).filePath(QStringLiteral("goods.spr"));
        writeFile(path, "##@@&&\r\n#\r\n$$$REPLACEQUANTITYWITHOUTSALE\r\n"
                        "1;77;x;4600;Bread;Maker's;12.5;1;\r\n"
                        "2;78;x;4601;Milk;m;7;\r\n"
                        "3;79;x;4602;Salt;m;12.50;\r\n"
                        "4;80;x;4603;Bad;m;1.2.3;\r\n"
                        "5;81;x;4604;Short;\r\n");
        // Both answers are queued before the click: the yes confirms the question and the path
        // answers the file dialog.
        f.desktop.answer(true);
        f.desktop.answerFile(path);
        screen.importClicked();
        const QStringList texts = f.desktop.texts();
        // The refusal list comes second to last and the summary last: three records import and the
        // bad price is refused.
        QCOMPARE(texts.at(texts.size() - 2),
                 QStringLiteral("Не импортированы строки:\nСтрока 7: неверная цена \"1.2.3\""));
        QCOMPARE(texts.last(),
                 QStringLiteral("Выполнено\nИмпортировано записей 3\nДалее для переноса в базу данных "
                                "выполнить Перенос\nПропущено строк без товара: 4"));
        QCOMPARE(screen.countLabel()->text(), QStringLiteral("Количество записей: 3"));
        // The first row keeps price 12.5, and the apostrophe is dropped from the maker.
        QCOMPARE(cellText(screen.grid(), 0, 2), thousandsText(12.5));
        QCOMPARE(cellText(screen.grid(), 0, 4), QStringLiteral("Makers"));

        f.desktop.answer(true);
        screen.transferClicked();
        // Bread and Salt are new and move; Milk matches the stored item and does not. Bread is
        // stored with the upper-case name2 BREAD and cenar 12.5.
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Выполнено\nПеренесено товаров: 2\nНе перенесено : 1"));
        QCOMPARE(cellText(screen.grid(), 0, 0), QStringLiteral("перенесено"));
        QCOMPARE(cellText(screen.grid(), 1, 0), QStringLiteral("не перенесено"));
        QCOMPARE(
            f.committedCount(QStringLiteral("select count(*) from tovar where name2='BREAD' and cenar=12.5")),
            1);
        // Filter 2 shows the one row not transferred, and filter 1 the two transferred ones.
        screen.setFilter(2);
        QCOMPARE(screen.shownCount(), 1);
        screen.setFilter(1);
        QCOMPARE(screen.shownCount(), 2);
        grab(screen, QStringLiteral("tform71"));

        // Under the filter "Перенесено", a second transfer finds both present.
        f.desktop.answer(true);
        // Only the two shown rows are transferred again, and both are now in the table, so none
        // moves.
        screen.transferClicked();
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Выполнено\nПеренесено товаров: 0\nНе перенесено : 2"));
    }

    void importWorkbookWithDuplicates()
    {
        // The first two names differ only by apostrophes, which import drops, and share code and
        // maker, so the second row duplicates the first.
        AppFixture f;
        const QString path = QDir(f.t.folder()).filePath(QStringLiteral("price.xlsx"));
        // Name D, quantity F, price G, code H, manufacturer J; the same item twice.
        sheet_reader::run(QStringLiteral(R"(
book = openpyxl.Workbook()
sheet = book.active
for row, name in ((4, "Чай 'Липтон'"), (5, "Чай Липтон"), (6, "Кофе")):
    sheet.cell(row=row, column=4, value=name)
    sheet.cell(row=row, column=6, value=2)
    sheet.cell(row=row, column=7, value=99.9)
    sheet.cell(row=row, column=8, value="4600")
    sheet.cell(row=row, column=10, value="Фабрика")
book.save(sys.argv[1])
out(True)
)"),
                          {path});
        GoodsImportScreen screen(f.ctx);
        screen.prepare(GoodsImportScreen::Source::Workbook);
        // The runner accepts the dialog's defaults, which read the name from column D starting at
        // row 4, matching the sheet written above.
        screen.setParametersRunner([](ImportParametersDialog &dialog) {
            dialog.okClicked();
            return dialog.result() == QDialog::Accepted;
        });
        f.desktop.answer(true);
        f.desktop.answerFile(path);
        screen.importClicked();
        QCOMPARE(f.desktop.lastText(),
                 QStringLiteral("Выполнено\nИмпортировано записей 3\nДалее для переноса в базу "
                                "данных выполнить Перенос"));
        // The apostrophes are gone from the first name, and the quantity cell shows 2 with two
        // decimals.
        QCOMPARE(cellText(screen.grid(), 0, 1), QStringLiteral("Чай Липтон"));
        QCOMPARE(cellText(screen.grid(), 0, 5), QStringLiteral("2.00"));
        f.desktop.answer(true);
        screen.transferClicked();
        // Rows 0 and 2 are new; row 1 matches row 0 once that row has moved, so only one tea item
        // is stored with that maker and price.
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Выполнено\nПеренесено товаров: 2\nНе перенесено : 1"));
        QCOMPARE(AppFixture::column(screen.grid()->model(), 0),
                 QStringList({"перенесено", "не перенесено", "перенесено"}));
        QCOMPARE(f.committedCount(QStringLiteral("select count(*) from tovar where name2='ЧАЙ ЛИПТОН' and "
                                                 "kod5='Фабрика' and cenar=99.9")),
                 1);
    }

    void importFromWorkbookScreen()
    {
        AppFixture f;
        GoodsImportScreen screen(f.ctx);
        screen.prepare(GoodsImportScreen::Source::Workbook);
        QVERIFY(screen.importButton()->toolTip().startsWith(
            QStringLiteral("Открыть файл с данными в формате Excel")));
        const QString path = QDir(f.t.folder()).filePath(QStringLiteral("not_a_book.xlsx"));
        writeFile(path, "plain text");
        f.desktop.answer(true);
        f.desktop.answerFile(path);
        screen.setParametersRunner([](ImportParametersDialog &dialog) {
            dialog.okClicked();
            return true;
        });
        // A plain-text file with a workbook suffix is refused with an error naming the path, shown
        // after the notice about sheet 1 and start row 4.
        screen.importClicked();
        QCOMPARE(f.desktop.messages().last().kind, Kind::Error);
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Файл не является книгой Excel: ") + path);
        QCOMPARE(f.desktop.texts().at(f.desktop.texts().size() - 2),
                 QStringLiteral("Данные будут импортированы с Листа № 1 начиная со строки № 4"));
        // Cancelling the file leaves an empty list and asks nothing more.
        f.desktop.answer(true);
        f.desktop.answerFile(QString());
        screen.importClicked();
        QCOMPARE(screen.rows().size(), 0);
    }
};

QTEST_MAIN(TestExchangeScreens)
#include "tst_exchange_screens.moc"
