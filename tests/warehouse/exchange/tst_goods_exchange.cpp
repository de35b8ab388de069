/*
 * Checks the exchange functions without screens. It covers export codes drawn for goods and
 * committed at once, the saved export list and the register file written from it, exchange
 * settings, and workbook reading in both formats. It also covers column layout limits, transfer of
 * staged goods with duplicate checks, a round trip from export to import, and the command line.
 * Workbooks come from a Python script run through sheet_reader, with the cells passed as JSON, and
 * the command-line helper captures both output streams and the exit status.
 */
#include "app/command_line.h"
#include "fixture.h"
#include "sheet_reader.h"
#include "warehouse/exchange/export_list.h"
#include "warehouse/exchange/goods_import.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace exchange;

namespace {

// A workbook written by the system's Python: openpyxl for .xlsx, xlwt for
// .xls. Cells are [row, column, value], 1-based.
void writeWorkbook(const QString &path, const QJsonArray &cells)
{
    // The format follows the file suffix. openpyxl takes the 1-based row and column as given,
    // while xlwt counts from 0, so the xls branch subtracts 1 from each.
    const char *script = R"(
kind, path, cells = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
if kind == 'xlsx':
    book = openpyxl.Workbook()
    sheet = book.active
    for r, c, v in cells:
        sheet.cell(row=r, column=c, value=v)
    book.save(path)
else:
    import xlwt
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('List1')
    for r, c, v in cells:
        sheet.write(r - 1, c - 1, v)
    book.save(path)
out(True)
)";
    // The cells travel as one compact JSON argument, which json.loads decodes in the script.
    sheet_reader::run(QString::fromLatin1(script),
                      {QFileInfo(path).suffix(), path,
                       QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact))});
}

QJsonArray cell(int row, int col, const QJsonValue &value)
{
    return QJsonArray{row, col, value};
}

// Goods rows at the given columns, from row 4.
QJsonArray goodsRows(int nameCol, int codeCol, int priceCol)
{
    // Row 1 is a title and row 3 a header, both above the start row 4. The first record has a
    // maker in column 10 and quantity 3 in column 6. The second has a numeric code and a price
    // typed as text with a decimal comma, 7,05.
    QJsonArray cells;
    cells.append(cell(1, 1, QStringLiteral("Прайс")));
    cells.append(cell(3, nameCol, QStringLiteral("Наименование")));
    cells.append(cell(4, nameCol, QStringLiteral("Чай 'Липтон'")));
    cells.append(cell(4, codeCol, QStringLiteral("4600000000017")));
    cells.append(cell(4, priceCol, 12.5));
    cells.append(cell(4, 10, QStringLiteral("Фабрика")));
    cells.append(cell(4, 6, 3));
    cells.append(cell(5, nameCol, QStringLiteral("Кофе")));
    cells.append(cell(5, codeCol, 123456));
    cells.append(cell(5, priceCol, QStringLiteral("7,05")));
    return cells;
}

QStringList texts(const QVector<StagedGoods> &rows, QString StagedGoods::*field)
{
    // Collects one string member from every row through a pointer to member, for example
    // &StagedGoods::name.
    QStringList result;
    for (const StagedGoods &row : rows)
        result << row.*field;
    return result;
}

struct Run
{
    // Stays -1 unless runCommandLine returned.
    int status = -1;
    QString out;
    QString err;
};

Run command(const QStringList &arguments)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // The program name goes first, as argv[0] would. Both streams are flushed before returning so
    // the captured strings hold all output.
    r.status = runCommandLine(QStringList{QStringLiteral("tevo-sklad")} + arguments, out, err);
    out.flush();
    err.flush();
    return r;
}

QVector<int> allOf(const QVector<StagedGoods> &rows)
{
    // Indexes of every row, so transfer handles all of them.
    QVector<int> all;
    for (int i = 0; i < rows.size(); ++i)
        all << i;
    return all;
}

} // namespace

class TestGoodsExchange : public QObject
{
    Q_OBJECT

private slots:
    void generatedCodesCommittedWithTheItem()
    {
        AppFixture f;
        const Id first = Id(f.addItem(QStringLiteral("Хлеб"), 0, 100, 18, QStringLiteral("2000000000011")));
        const Id second = Id(f.addItem(QStringLiteral("Соль")));
        AppFixture::Item kept;
        kept.name = QStringLiteral("Сахар");
        kept.externalCode = QStringLiteral("555");
        const Id third = Id(f.addItem(kept));
        f.t.db().commit();

        const ExportRow a = exportRowOf(f.t.db(), first);
        const ExportRow b = exportRowOf(f.t.db(), second);
        const ExportRow c = exportRowOf(f.t.db(), third);
        // Items without an external code get the next generated one in order, 9999991 and then
        // 9999992, while the item given 555 keeps it; the price of 11800 cents is 118.00.
        QCOMPARE(a.externalCode, QStringLiteral("9999991"));
        QCOMPARE(b.externalCode, QStringLiteral("9999992"));
        QCOMPARE(c.externalCode, QStringLiteral("555"));
        QCOMPARE(a.price, Money::fromCents(11800));
        QCOMPARE(a.code, QStringLiteral("2000000000011"));
        // Committed: another desk sees the codes without any later commit.
        QCOMPARE(f.committedItem(first).value("atolkod").toString().trimmed(), QStringLiteral("9999991"));
        QCOMPARE(f.committedItem(second).value("atolkod").toString().trimmed(), QStringLiteral("9999992"));
        // A second add reads the stored code and draws nothing.
        QCOMPARE(exportRowOf(f.t.db(), first).externalCode, QStringLiteral("9999991"));
        // gen_id with step 0 reads the generator without advancing it. The value 2 means exactly
        // two codes were drawn, none of them by the repeated call.
        QCOMPARE(toId(f.t.db().scalar(QStringLiteral("select gen_id(atol,0) from rdb$database"))), Id(2));
    }

    void anotherDeskKeepsTheFirstCode()
    {
        AppFixture f;
        const Id item = Id(f.addItem(QStringLiteral("Хлеб")));
        const Id salt = Id(f.addItem(QStringLiteral("Соль")));
        f.t.db().commit();
        // A second connection to the same database sees the code the first drew and committed, and
        // it draws the next one for an item that still has no code.
        const std::unique_ptr<Db> second = f.t.openSecond();
        QCOMPARE(exportRowOf(f.t.db(), item).externalCode, QStringLiteral("9999991"));
        // The other desk finds the committed code and draws none of its own.
        QCOMPARE(exportRowOf(*second, item).externalCode, QStringLiteral("9999991"));
        QCOMPARE(exportRowOf(*second, salt).externalCode, QStringLiteral("9999992"));
        QCOMPARE(f.committedItem(salt).value("atolkod").toString().trimmed(), QStringLiteral("9999992"));
        second->close();
    }

    void exportListKeptAndWritten()
    {
        AppFixture f;
        const Id bread = Id(f.addItem(QStringLiteral("Хлеб"), 0, 25.30));
        const Id cheese =
            Id(f.addItem(QStringLiteral("Сыр; твёрдый"), 0, 100, 18, QStringLiteral("4600000000017")));
        // A 50-character code is saved and read back whole.
        const QString longCode = QString(50, QLatin1Char('7'));
        const Id sugar = Id(f.addItem(QStringLiteral("Сахар"), 0, 1, 0, longCode));
        f.t.db().commit();
        ExportList list;
        QVERIFY(list.load(f.t.folder()));
        QVERIFY(list.rows().isEmpty());
        list.append(exportRowOf(f.t.db(), bread));
        list.append(exportRowOf(f.t.db(), cheese));
        QVERIFY(list.save());
        // Saving twice shows later appends are kept, and the reload before removeAt confirms the
        // third row reached the file.
        list.append(exportRowOf(f.t.db(), sugar));
        QVERIFY(list.save());
        ExportList whole;
        QVERIFY(whole.load(f.t.folder()));
        QCOMPARE(whole.rows().at(2).code, longCode);
        list.removeAt(2);
        QVERIFY(list.save());

        ExportList again;
        QVERIFY(again.load(f.t.folder()));
        QCOMPARE(again.rows().size(), 2);
        QVERIFY(again.contains(cheese));
        // The semicolon inside the name survives the list file, and the stored price and id come
        // back as appended.
        QCOMPARE(again.rows().at(1).name, QStringLiteral("Сыр; твёрдый"));
        QCOMPARE(again.rows().at(1).price, Money::fromCents(11800));
        QCOMPARE(again.rows().at(1).id, cheese);
        // Rows start unmarked, ok 0, until an export.
        QCOMPARE(again.rows().at(0).ok, 0);

        const QString path = QDir(f.t.folder()).filePath(QStringLiteral("atol_out.spr"));
        // Variant 1 layout: writeExport's bytes equal registerFile for the same goods and variant,
        // and the list on disk is then marked ok 1 for every exported row.
        const ExportResult result = writeExport(again, path, 1);
        QVERIFY2(result.written && result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.count, 2);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes, registerFile(again.goods(), 1));
        QVERIFY(bytes.endsWith("9999992;4600000000017;\xD1\xFB\xF0, \xF2\xE2\xB8\xF0\xE4\xFB\xE9;"
                               "\xD1\xFB\xF0, \xF2\xE2\xB8\xF0\xE4\xFB\xE9;118.00;10000;0;1;0;;0;0;0;1;0;"
                               "999999;1;3;;\r\n"));
        ExportList marked;
        QVERIFY(marked.load(f.t.folder()));
        QCOMPARE(marked.rows().at(0).ok, 1);
        QCOMPARE(marked.rows().at(1).ok, 1);

        // A folder that does not exist: nothing written, the list unchanged.
        ExportList unchanged;
        QVERIFY(unchanged.load(f.t.folder()));
        // Writing into a folder that does not exist gives written false and the write-error text.
        const ExportResult failed = writeExport(unchanged, f.t.folder() + QStringLiteral("/none/x.spr"), 1);
        QVERIFY(!failed.written);
        QVERIFY(failed.error.startsWith(QStringLiteral("Ошибка записи в файл ")));
    }

    void exchangeSettings()
    {
        AppFixture f;
        ExchangeSettings s = readExchangeSettings(f.t.db(), f.t.folder());
        // With no folder stored, the default is the database folder in native separators, and the
        // default file name is atol_out.spr.
        QCOMPARE(s.folder, QDir::toNativeSeparators(f.t.folder()));
        QCOMPARE(s.fileName, QStringLiteral("atol_out.spr"));
        s.folder = QStringLiteral("/tmp/обмен");
        s.fileName = QStringLiteral("goods.spr");
        QCOMPARE(settingsProblem(s), QString());
        // Saving commits the folder to config2.atoldir; when read back, path() joins folder and
        // file name.
        saveExchangeSettings(f.t.db(), s);
        QCOMPARE(f.committed(QStringLiteral("select atoldir from config2")).value(0).toString().trimmed(),
                 QStringLiteral("/tmp/обмен"));
        const ExchangeSettings read = readExchangeSettings(f.t.db(), f.t.folder());
        QCOMPARE(read.path(), QStringLiteral("/tmp/обмен/goods.spr"));
        // A 21-character file name is reported as a problem.
        s.fileName = QString(21, QLatin1Char('x'));
        QVERIFY(!settingsProblem(s).isEmpty());
    }

    void workbooks_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("nameCol");
        QTest::addColumn<int>("codeCol");
        QTest::addColumn<int>("priceCol");
        for (const char *suffix : {"xlsx", "xls"}) {
            // Columns 4, 8 and 7 are D, H and G. Columns 27, 53 and 28 are AA, BA and AB, past the
            // single-letter range.
            QTest::addRow("%s defaults", suffix) << QString::fromLatin1(suffix) << 4 << 8 << 7;
            QTest::addRow("%s moved columns", suffix) << QString::fromLatin1(suffix) << 27 << 53 << 28;
        }
    }
    void workbooks()
    {
        QFETCH(QString, suffix);
        QFETCH(int, nameCol);
        QFETCH(int, codeCol);
        QFETCH(int, priceCol);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("goods.") + suffix);
        writeWorkbook(path, goodsRows(nameCol, codeCol, priceCol));
        QVERIFY(isWorkbook(path));
        WorkbookLayout layout;
        layout.nameCol = nameCol;
        layout.codeCol = codeCol;
        layout.priceCol = priceCol;
        const ImportResult r = readWorkbook(path, layout);
        QVERIFY(r.failure.isEmpty());
        // The apostrophes are stripped from the name and the numeric cell 123456 reads as the text
        // code. The price 7,05 with a decimal comma becomes 705 cents, the quantity 3 is held as
        // Money, 300 cents, and the second row has no maker.
        QCOMPARE(texts(r.rows, &StagedGoods::name), QStringList({"Чай Липтон", "Кофе"}));
        QCOMPARE(texts(r.rows, &StagedGoods::code), QStringList({"4600000000017", "123456"}));
        QCOMPARE(texts(r.rows, &StagedGoods::maker), QStringList({"Фабрика", ""}));
        QCOMPARE(r.rows.at(0).price, Money::fromCents(1250));
        QCOMPARE(r.rows.at(1).price, Money::fromCents(705));
        QCOMPARE(r.rows.at(0).quantity, Money::fromCents(300));
    }

    void columnLettersOfMovedColumns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
        QJsonArray cells = goodsRows(27, 53, 28);
        cells.append(cell(5, 28, QStringLiteral("дорого")));
        writeWorkbook(path, cells);
        WorkbookLayout layout;
        layout.nameCol = 27;
        layout.codeCol = 53;
        layout.priceCol = 28;
        const ImportResult r = readWorkbook(path, layout);
        // The second row's price is text: the reading ends there, naming AB5.
        QCOMPARE(r.failure, QStringList({"Ошибка чтения поля ЦЕНА РЕАЛИЗАЦИИ", "AB5"}));
        QCOMPARE(r.rows.size(), 1);
        // A price column of 0 is not read, so prices stay zero. Column 54 is empty, so codes are
        // empty, and both rows are read.
        layout.priceCol = 0;
        layout.codeCol = 54;
        const ImportResult skipped = readWorkbook(path, layout);
        QCOMPARE(skipped.rows.size(), 2);
        QCOMPARE(skipped.rows.at(0).price, Money());
        QCOMPARE(skipped.rows.at(0).code, QString());
    }

    void emptyFirstNameImportsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.xls"));
        // Row 4's name is only spaces, so reading stops there and never reaches the name in row 5,
        // and no failure is reported.
        writeWorkbook(path, QJsonArray{cell(4, 4, QStringLiteral("  ")), cell(5, 4, QStringLiteral("Чай"))});
        const ImportResult r = readWorkbook(path, WorkbookLayout());
        QCOMPARE(r.rows.size(), 0);
        QVERIFY(r.failure.isEmpty());
        // With zero records the summary keeps the same three lines.
        QCOMPARE(importSummary(0), QStringList({"Выполнено", "Импортировано записей 0",
                                                "Далее для переноса в базу данных выполнить Перенос"}));
    }

    void unfitTextRefusesItsRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unfit.xlsx"));
        // Unfit text refuses only its own row, reported with its sheet row number, and reading
        // goes on to row 5.
        writeWorkbook(path,
                      QJsonArray{cell(4, 4, QStringLiteral("Чай ☕")), cell(5, 4, QStringLiteral("Кофе"))});
        const ImportResult r = readWorkbook(path, WorkbookLayout());
        QCOMPARE(texts(r.rows, &StagedGoods::name), QStringList({"Кофе"}));
        QCOMPARE(r.refusals.size(), 1);
        QVERIFY(r.refusals.first().startsWith(QStringLiteral("Строка 4: ")));
    }

    void layoutLimits_data()
    {
        QTest::addColumn<int>("nameCol");
        QTest::addColumn<int>("codeCol");
        QTest::addColumn<bool>("fits");
        QTest::newRow("defaults") << 4 << 8 << true;
        // 16384 is the last column of an xlsx sheet, and a code column of 0 is accepted. A name
        // column of 0, a negative column and 16385 are refused.
        QTest::newRow("last column") << 16384 << 0 << true;
        QTest::newRow("past the last") << 4 << 16385 << false;
        QTest::newRow("no name column") << 0 << 8 << false;
        QTest::newRow("negative") << 4 << -1 << false;
    }
    void layoutLimits()
    {
        QFETCH(int, nameCol);
        QFETCH(int, codeCol);
        QFETCH(bool, fits);
        WorkbookLayout layout;
        layout.nameCol = nameCol;
        layout.codeCol = codeCol;
        QCOMPARE(layout.problem().isEmpty(), fits);
    }

    void transferSkipsDuplicates()
    {
        AppFixture f;
        AppFixture::Item existing;
        existing.name = QStringLiteral("Кофе");
        existing.code = QStringLiteral("123");
        existing.maker = QStringLiteral("Фабрика");
        f.addItem(existing);
        f.t.db().commit();
        // Row 1 repeats row 0 in lower case, row 2 matches the stored coffee in other letter case,
        // and row 3 differs from it only by code. So name matching ignores case, and maker
        // matching does as well.
        QVector<StagedGoods> rows(4);
        rows[0].name = QStringLiteral("Чай");
        rows[0].code = QStringLiteral("46");
        rows[0].maker = QString(30, QLatin1Char('M'));
        rows[0].price = Money::fromCents(1250);
        rows[0].externalCode = QStringLiteral("77");
        rows[1] = rows[0];
        rows[1].name = QStringLiteral("чай"); // the same item in other letters
        rows[2].name = QStringLiteral("кофе");
        rows[2].code = QStringLiteral("123");
        rows[2].maker = QStringLiteral("фабрика");
        rows[3].name = QStringLiteral("Кофе");
        rows[3].code = QStringLiteral("124");
        const TransferResult r = transfer(f.t.db(), rows, allOf(rows));
        QCOMPARE(r.moved, 2);
        QCOMPARE(r.notMoved, 2);
        QCOMPARE(rows[0].ok, int(StagedGoods::Moved));
        QCOMPARE(rows[1].ok, int(StagedGoods::Present));
        QCOMPARE(rows[2].ok, int(StagedGoods::Present));
        QCOMPARE(rows[3].ok, int(StagedGoods::Moved));
        const QSqlRecord tea = f.committed(QStringLiteral("select * from tovar where name2='ЧАЙ'"));
        // The 30-character maker is cut to 25 in both kod5 and kod52. stnds is stored as zero
        // rather than null, the external code goes to atolkod, the unit defaults to шт. and the
        // group to 0.
        QCOMPARE(tea.value("kod5").toString().trimmed(), QString(25, QLatin1Char('M')));
        QCOMPARE(tea.value("kod52").toString().trimmed(), QString(25, QLatin1Char('M')));
        QCOMPARE(Money::fromVariant(tea.value("stnds")), Money());
        QVERIFY(!tea.value("stnds").isNull());
        QCOMPARE(Money::fromVariant(tea.value("cenar")), Money::fromCents(1250));
        QCOMPARE(tea.value("atolkod").toString().trimmed(), QStringLiteral("77"));
        QCOMPARE(tea.value("edizm").toString().trimmed(), QStringLiteral("шт."));
        QCOMPARE(tea.value("idgruppa").toInt(), 0);
        // Again: everything is present now, the cut manufacturer included.
        const TransferResult again = transfer(f.t.db(), rows, allOf(rows));
        // All four now match, row 0 included, whose maker is compared against the value stored cut
        // to 25, so no second tea row appears.
        QCOMPARE(again.moved, 0);
        QCOMPARE(again.notMoved, 4);
        QCOMPARE(f.committedCount(QStringLiteral("select count(*) from tovar where name2='ЧАЙ'")), 1);
    }

    void roundTrip()
    {
        QVector<ExportRow> sent;
        QString file;
        QTemporaryDir dir;
        {
            // The source fixture is destroyed at the block's end, before the target opens; only
            // the rows sent and the file path leave the block.
            AppFixture source;
            const Id a = Id(source.addItem(QStringLiteral("Хлеб \"Бородинский\""), 0, 25.30));
            const Id b =
                Id(source.addItem(QStringLiteral("Сыр"), 0, 100, 18, QStringLiteral("4600000000017")));
            source.t.db().commit();
            ExportList list;
            QVERIFY(list.load(dir.path()));
            list.append(exportRowOf(source.t.db(), a));
            list.append(exportRowOf(source.t.db(), b));
            sent = list.rows();
            file = dir.filePath(QStringLiteral("atol_out.spr"));
            // The file is written in variant 2, and readRegisterFile reads that file back below.
            QVERIFY(writeExport(list, file, 2).written);
        }
        AppFixture target;
        ImportResult read;
        QString error;
        QVERIFY(readRegisterFile(file, read, error));
        QCOMPARE(read.rows.size(), 2);
        const TransferResult moved = transfer(target.t.db(), read.rows, allOf(read.rows));
        QCOMPARE(moved.moved, 2);
        // Each sent row is found by its external code, and its name, code and full price must
        // survive, including the quotes inside the first name.
        for (const ExportRow &row : sent) {
            const QSqlRecord item = target.committed(QStringLiteral("select * from tovar where atolkod=") +
                                                     sqlText(row.externalCode));
            QCOMPARE(item.value("name").toString().trimmed(), row.name);
            QCOMPARE(item.value("kod").toString().trimmed(), row.code);
            QCOMPARE(goods_price(item), row.price);
        }
    }

    void commandLine()
    {
        AppFixture f;
        // Coffee with code 123456 already exists, so the workbook's second row is not transferred
        // and only the tea is added.
        f.addItem(QStringLiteral("Кофе"), 0, 0, 0, QStringLiteral("123456"));
        f.t.db().commit();
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("goods.xlsx"));
        writeWorkbook(book, goodsRows(27, 53, 28));
        const Run r =
            command({QStringLiteral("--db"), f.t.path(), QStringLiteral("--import-goods"), book,
                     QStringLiteral("--name-col"), QStringLiteral("27"), QStringLiteral("--code-col"),
                     QStringLiteral("53"), QStringLiteral("--price-col"), QStringLiteral("28")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out,
                 QStringLiteral("Импортировано записей 2\nПеренесено товаров: 1\nНе перенесено : 1\n"));
        QCOMPARE(f.committedCount(QStringLiteral("select count(*) from tovar where name2='ЧАЙ ЛИПТОН'")), 1);

        // A cash-register file with a malformed price: the rest moves, the status tells.
        const QString spr = dir.filePath(QStringLiteral("goods.spr"));
        QFile sprFile(spr);
        QVERIFY(sprFile.open(QIODevice::WriteOnly));
        sprFile.write("##@@&&\r\n1;77;x;4600;Bread;m;12.5;\r\n2;78;x;4601;Bad;m;x;\r\n");
        sprFile.close();
        const Run partly =
            command({QStringLiteral("--db"), f.t.path(), QStringLiteral("--import-goods"), spr});
        // Status 1 comes from a run that finished with refused lines: the refusal goes to the
        // error stream and the skipped count to the output.
        QCOMPARE(partly.status, 1);
        QCOMPARE(partly.err, QStringLiteral("Строка 3: неверная цена \"x\"\n"));
        QCOMPARE(partly.out,
                 QStringLiteral("Импортировано записей 1\nПропущено строк: 1\nПеренесено товаров: 1\n"
                                "Не перенесено : 0\n"));
        const Run misplaced =
            command({QStringLiteral("--db"), f.t.path(), QStringLiteral("--export-atol"),
                     QStringLiteral("x.spr"), QStringLiteral("--sheet"), QStringLiteral("2")});
        // Status 2 follows from refused arguments: --sheet with an export, a non-numeric column,
        // and variant 3.
        QCOMPARE(misplaced.status, 2);

        const Run bad = command({QStringLiteral("--db"), f.t.path(), QStringLiteral("--import-goods"), book,
                                 QStringLiteral("--name-col"), QStringLiteral("x")});
        QCOMPARE(bad.status, 2);
        const Run variant =
            command({QStringLiteral("--db"), f.t.path(), QStringLiteral("--export-atol"),
                     QStringLiteral("x.spr"), QStringLiteral("--variant"), QStringLiteral("3")});
        QCOMPARE(variant.status, 2);

        // The export list of the folder the command runs in.
        const QString before = QDir::currentPath();
        // The export reads the list saved in the current folder and writes a relative file name
        // there, so the folder is switched for the call and restored afterwards.
        QDir::setCurrent(dir.path());
        ExportList list;
        QVERIFY(list.load(dir.path()));
        list.append(exportRowOf(f.t.db(), Id(f.addItem(QStringLiteral("Хлеб"), 0, 25.30))));
        f.t.db().commit();
        QVERIFY(list.save());
        const Run exported =
            command({QStringLiteral("--db"), f.t.path(), QStringLiteral("--export-atol"),
                     QStringLiteral("out.spr"), QStringLiteral("--variant"), QStringLiteral("2")});
        QDir::setCurrent(before);
        QCOMPARE(exported.status, 0);
        const QString out = dir.filePath(QStringLiteral("out.spr"));
        // The output names the file's full path in the list folder, and the line uses variant 2
        // with the price 25.30.
        QCOMPARE(exported.out,
                 QStringLiteral("Выгружено в файл %1\nКоличество выгруженных товаров: 1\n").arg(out));
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().endsWith("9999991;;\xD5\xEB\xE5\xE1;\xD5\xEB\xE5\xE1;25.30;10000;;0,1,1,0,"
                                           "0,0,0,1;;;;;;1;;;1;;;;;;3;;;;;;;;;;\r\n"));
    }

private:
    static Money goods_price(const QSqlRecord &item)
    {
        // The full price is cenar plus stnds percent of it. Transfer stores stnds as zero, so for
        // transferred goods this is cenar alone.
        const Money price = Money::fromVariant(item.value("cenar"));
        return price + Money::fromVariant(item.value("stnds")).percentOf(price);
    }
};

QTEST_GUILESS_MAIN(TestGoodsExchange)
#include "tst_goods_exchange.moc"
