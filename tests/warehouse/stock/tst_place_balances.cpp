/*
 * Checks stock::placeBalances and stock::fillPlaceBalancesSheet against movements built in a fresh
 * InventoryFixture, which init creates and cleanup drops for each test function. Each test fills
 * the fixture and runs placeBalances with a PlaceBalanceFilter dated kCountDate. It then compares
 * the rows, flattened by texts(), and the total string. The data-driven places() picks its
 * movements through build(), and orders() covers both groupings and the name and code filters. The
 * sheet tests copy the template into a temporary dir, fill and save sheet 1, and read it back with
 * an openpyxl script run by sheet_reader.
 */
#include "warehouse/stock/place_balances.h"

#include "../inventory/inventory_fixture.h"
#include "platform/xlsx.h"
#include "sheet_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// "Отчет в разрезе Склад/МОЛ": places of every batch from the movement lines
// up to the report's date, the warehouse chosen by id, the filters, the two
// orders and the sheet's subtotals read back cell by cell.
class TstPlaceBalances : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void places_data();
    void places();
    void personWithBirthday_data();
    void personWithBirthday();
    void orders();
    void sheetByWarehouse();
    void sheetByPerson();

private:
    // Recreated by init for every test function, so the movements of one test never reach the
    // next.
    std::unique_ptr<InventoryFixture> f;
};

namespace {

using F = InventoryFixture;

// Passed through the int "scenario" data column and switched on in build().
enum Scenario { TransferOf4, FullySold, FullReturn, AfterTheDate, TwoWarehouses };

// Judging by the expected rows, batch takes a quantity and a unit price: 10 nails at 5 give 50.00.
// From the expected rows, W is "Склад 1" with person P (Иванов), and W10 is "Склад 10" with Q
// (Петров).
void build(F &f, int scenario)
{
    switch (scenario) {
    case TransferOf4:
        // Moving 4 of the 10 leaves 6 × 5 = 30.00 at Склад 1 and 4 × 5 = 20.00 at Склад 10, which
        // totals 50.00.
        f.transfer(f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5")), QStringLiteral("4"), F::W,
                   F::P, F::W10, F::Q);
        break;
    case FullySold:
        // Selling all 10 brings the nails to zero, so only the screws row remains: 2 × 1.5 = 3.00.
        f.sell(f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5")), QStringLiteral("10"));
        f.batch(f.screws, QStringLiteral("2"), QStringLiteral("1.5"));
        break;
    case FullReturn: {
        const Id b = f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"));
        f.sell(b, QStringLiteral("3"));
        // The sale of -3 cancels the sale of 3, so the balance is back at 10.
        f.sell(b, QStringLiteral("-3"));
        break;
    }
    case AfterTheDate: {
        const Id b = f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"));
        // Both movements are dated kAfter, past the report date, so neither the sale nor the
        // screws batch is counted.
        f.sell(b, QStringLiteral("4"), F::W, F::P, F::kAfter);
        f.batch(f.screws, QStringLiteral("2"), QStringLiteral("1.5"), F::W, F::P, F::kAfter);
        break;
    }
    case TwoWarehouses:
        f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"), F::W, F::P);
        // Putting the second batch at W10 with Q gives the warehouse filter a second warehouse
        // whose name contains the first one's.
        f.batch(f.screws, QStringLiteral("3"), QStringLiteral("2"), F::W10, F::Q);
        break;
    }
}

// "Склад 1|ИВАНОВ ИВАН ИВАНОВИЧ |Гвозди|6.00|30.00" per row.
QStringList texts(const stock::PlaceBalances &report)
{
    QStringList out;
    // Amounts are formatted by toString, which the expected rows show with two decimals.
    for (const stock::PlaceBalanceRow &r : report.rows)
        out << QStringList{r.names, r.namem, r.namet, r.kolvo.toString(), r.summa.toString()}.join(
            QLatin1Char('|'));
    return out;
}

// The trailing space is part of the stored name, and the report returns it untrimmed, so every
// expected row keeps it.
const QString kIvanov = QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ ");
const QString kPetrov = QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ ");

} // namespace

void TstPlaceBalances::init()
{
    f = std::make_unique<InventoryFixture>();
}

void TstPlaceBalances::cleanup()
{
    f.reset();
}

void TstPlaceBalances::places_data()
{
    QTest::addColumn<int>("scenario");
    // A warehouse of -1 means no warehouse filter, and an empty person means no person filter.
    QTest::addColumn<qint64>("warehouse");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("total");
    QTest::newRow("transfer: 6 and 4 on each side")
        << int(TransferOf4) << qint64(-1) << QString()
        << QStringList{QStringLiteral("Склад 1|") + kIvanov + QStringLiteral("|Гвозди|6.00|30.00"),
                       QStringLiteral("Склад 10|") + kPetrov + QStringLiteral("|Гвозди|4.00|20.00")}
        << QStringLiteral("50.00");
    QTest::newRow("fully sold batch hidden")
        << int(FullySold) << qint64(-1) << QString()
        << QStringList{QStringLiteral("Склад 1|") + kIvanov + QStringLiteral("|Шурупы|2.00|3.00")}
        << QStringLiteral("3.00");
    QTest::newRow("full return restores")
        << int(FullReturn) << qint64(-1) << QString()
        << QStringList{QStringLiteral("Склад 1|") + kIvanov + QStringLiteral("|Гвозди|10.00|50.00")}
        << QStringLiteral("50.00");
    QTest::newRow("movements after the date not counted")
        << int(AfterTheDate) << qint64(-1) << QString()
        << QStringList{QStringLiteral("Склад 1|") + kIvanov + QStringLiteral("|Гвозди|10.00|50.00")}
        << QStringLiteral("50.00");
    // "Склад 10" contains "Склад 1", so matching by name would also bring in the screws row. Only
    // the id keeps it out.
    QTest::newRow("warehouse chosen by id, not by name")
        << int(TwoWarehouses) << qint64(F::W) << QString()
        << QStringList{QStringLiteral("Склад 1|") + kIvanov + QStringLiteral("|Гвозди|10.00|50.00")}
        << QStringLiteral("50.00");
    QTest::newRow("the other warehouse")
        << int(TwoWarehouses) << qint64(F::W10) << QString()
        << QStringList{QStringLiteral("Склад 10|") + kPetrov + QStringLiteral("|Шурупы|3.00|6.00")}
        << QStringLiteral("6.00");
    // The padded, lower-case " петр " still matches ПЕТРОВ. Only his row at Склад 10 is left, with
    // a total of 20.00.
    QTest::newRow("person filter") << int(TransferOf4) << qint64(-1) << QStringLiteral(" петр ")
                                   << QStringList{QStringLiteral("Склад 10|") + kPetrov +
                                                  QStringLiteral("|Гвозди|4.00|20.00")}
                                   << QStringLiteral("20.00");
    // After the transfer, W10 holds only the 4 it received.
    QTest::newRow("transfer's receiving warehouse chosen")
        << int(TransferOf4) << qint64(F::W10) << QString()
        << QStringList{QStringLiteral("Склад 10|") + kPetrov + QStringLiteral("|Гвозди|4.00|20.00")}
        << QStringLiteral("20.00");
}

void TstPlaceBalances::places()
{
    QFETCH(int, scenario);
    QFETCH(qint64, warehouse);
    QFETCH(QString, person);
    QFETCH(QStringList, expected);
    QFETCH(QString, total);
    build(*f, scenario);
    stock::PlaceBalanceFilter filter;
    filter.date = F::kCountDate;
    filter.warehouse = warehouse;
    filter.person = person;
    const stock::PlaceBalances report = stock::placeBalances(f->t.db(), filter);
    QCOMPARE(texts(report), expected);
    QCOMPARE(report.total.toString(), total);
}

void TstPlaceBalances::personWithBirthday_data()
{
    QTest::addColumn<QDate>("birthday");
    QTest::addColumn<QString>("expected");
    // The leading space of the input is dropped and the trailing one is kept. A real date follows
    // as dd.MM.yy in parentheses, while no date and 01.01.1910 both leave the name bare.
    QTest::newRow("born 1980") << QDate(1980, 2, 1) << "ИВАНОВ И.И. (01.02.80)";
    QTest::newRow("no date") << QDate() << "ИВАНОВ И.И. ";
    QTest::newRow("on 01.01.1910") << QDate(1910, 1, 1) << "ИВАНОВ И.И. ";
}

void TstPlaceBalances::personWithBirthday()
{
    QFETCH(QDate, birthday);
    QFETCH(QString, expected);
    QCOMPARE(stock::personWithBirthday(QStringLiteral(" ИВАНОВ И.И. "), birthday), expected);
}

void TstPlaceBalances::orders()
{
    // Nails at Склад 10 for Иванов, 4 of them moved to Склад 1 for Петров, and screws at Склад 1
    // for Иванов.
    const Id b = f->batch(f->nails, QStringLiteral("10"), QStringLiteral("5"), F::W10, F::P);
    f->transfer(b, QStringLiteral("4"), F::W10, F::P, F::W, F::Q);
    f->batch(f->screws, QStringLiteral("3"), QStringLiteral("2"), F::W, F::P);
    stock::PlaceBalanceFilter filter;
    filter.date = F::kCountDate;
    // The default grouping sorts by warehouse and then by person.
    QCOMPARE(texts(stock::placeBalances(f->t.db(), filter)),
             (QStringList{QStringLiteral("Склад 1|") + kIvanov + QStringLiteral("|Шурупы|3.00|6.00"),
                          QStringLiteral("Склад 1|") + kPetrov + QStringLiteral("|Гвозди|4.00|20.00"),
                          QStringLiteral("Склад 10|") + kIvanov + QStringLiteral("|Гвозди|6.00|30.00")}));
    // PersonWarehouse sorts by person first, so both of Иванов's rows come before Петров's.
    filter.grouping = stock::PlaceGrouping::PersonWarehouse;
    QCOMPARE(texts(stock::placeBalances(f->t.db(), filter)),
             (QStringList{QStringLiteral("Склад 1|") + kIvanov + QStringLiteral("|Шурупы|3.00|6.00"),
                          QStringLiteral("Склад 10|") + kIvanov + QStringLiteral("|Гвозди|6.00|30.00"),
                          QStringLiteral("Склад 1|") + kPetrov + QStringLiteral("|Гвозди|4.00|20.00")}));
    // The lower-case "гвоз" matches both nail rows, and the grouping set above stays in force.
    filter.name = QStringLiteral("гвоз");
    QCOMPARE(stock::placeBalances(f->t.db(), filter).rows.size(), size_t(2));
    // The name is cleared so that only the code narrows the next query.
    filter.name.clear();
    // The lower-case "ш-2" matches the screws' code Ш-2, which leaves one row.
    filter.code = QStringLiteral("ш-2");
    QCOMPARE(stock::placeBalances(f->t.db(), filter).rows.size(), size_t(1));
}

namespace {

// Copies the template from TEVO_FORMS_DIR into dir, gives the owner read and write so the book can
// be saved over the copy, and fills sheet 1 from report. The returned path stays valid only while
// dir lives.
QString sheetOf(const QTemporaryDir &dir, const stock::PlaceBalances &report)
{
    const QString path = dir.filePath(stock::kPlaceBalancesTemplate);
    QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + stock::kPlaceBalancesTemplate, path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    XlsxBook book(path);
    stock::fillPlaceBalancesSheet(book.sheet(1), report);
    book.save();
    return path;
}

// The script reads columns 1 to 8 of every row from 5, where the data starts, to the last row, and
// cuts dates to their ISO yyyy-mm-dd part. It also reads column A's italic, bold and fill colour
// per row, and the right border of column 8 on the last row.
const char *const kReadSheet = R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def text(v):
    return v.isoformat()[:10] if hasattr(v, "isoformat") else v
rows = [[text(ws.cell(row=r, column=c).value) for c in range(1, 9)] for r in range(5, ws.max_row + 1)]
styles = [[ws.cell(row=r, column=1).font.i, ws.cell(row=r, column=1).font.b,
           ws.cell(row=r, column=1).fill.fgColor.rgb] for r in range(5, ws.max_row + 1)]
out({"a1": ws["A1"].value, "a3": ws["A3"].value, "b3": ws["B3"].value, "rows": rows, "styles": styles,
     "border": ws.cell(row=ws.max_row, column=8).border.right.style})
)";

// Builds the same movements as orders(), then stores model, serial and inventory numbers on the
// nails batch and commits that update.
void build3(F &f)
{
    const Id b = f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"), F::W10, F::P);
    f.transfer(b, QStringLiteral("4"), F::W10, F::P, F::W, F::Q);
    f.batch(f.screws, QStringLiteral("3"), QStringLiteral("2"), F::W, F::P);
    f.t.db().exec(QStringLiteral("update obrt set model='М-1', sernum='С-2', invnum='И-3' where id=") +
                  sqlId(b));
    f.t.db().commit();
}

} // namespace

void TstPlaceBalances::sheetByWarehouse()
{
    build3(*f);
    stock::PlaceBalanceFilter filter;
    filter.date = F::kCountDate;
    QTemporaryDir dir;
    const QJsonObject seen = sheet_reader::run(QString::fromLatin1(kReadSheet),
                                               {sheetOf(dir, stock::placeBalances(f->t.db(), filter))})
                                 .toObject();
    QCOMPARE(seen[QStringLiteral("a1")].toString(), QStringLiteral("Остатки на 01.02.2026"));
    QCOMPARE(seen[QStringLiteral("a3")].toString(), QStringLiteral("Склад"));
    const QJsonArray rows = seen[QStringLiteral("rows")].toArray();
    // Maps a 1-based sheet row and column onto the arrays, whose first entry is sheet row 5.
    const auto cell = [&rows](int row, int col) -> QJsonValue { return rows[row - 5].toArray()[col - 1]; };
    // Rows 5 to 13 hold 3 item rows, 3 person subtotals, 2 warehouse subtotals and 1 grand total.
    QCOMPARE(rows.size(), 9);
    QCOMPARE(cell(5, 1).toString(), QStringLiteral("Склад 1"));
    QCOMPARE(cell(5, 2).toString(), kIvanov);
    // The name cell carries a second line after a newline that ends in the item's code.
    QCOMPARE(cell(5, 3).toString(), QStringLiteral("Шурупы\nКрепёж Ш-2"));
    QCOMPARE(cell(5, 4).toString(), QStringLiteral("3 шт."));
    QCOMPARE(cell(5, 5).toDouble(), 2.0);
    QCOMPARE(cell(5, 6).toDouble(), 6.0);
    // The date reads as ISO text because the script's text() cut it to ten characters.
    QCOMPARE(cell(5, 7).toString(), QStringLiteral("2026-01-15"));
    // The person changes: the inner subtotal of Иванов.
    QCOMPARE(cell(6, 2).toString(), QStringLiteral("Итого по ") + kIvanov);
    QCOMPARE(cell(6, 6).toDouble(), 6.0);
    QCOMPARE(cell(7, 2).toString(), kPetrov);
    QCOMPARE(cell(7, 4).toString(), QStringLiteral("4 шт."));
    // Column 8 of the nails row lists model, serial and inventory number on separate lines.
    QCOMPARE(cell(7, 8).toString(), QStringLiteral("М-1\nСер № С-2\nИнв.№ И-3"));
    // The warehouse changes: the inner subtotal, then the outer one.
    QCOMPARE(cell(8, 2).toString(), QStringLiteral("Итого по ") + kPetrov);
    QCOMPARE(cell(8, 6).toDouble(), 20.0);
    QCOMPARE(cell(9, 1).toString(), QStringLiteral("Итого по Склад 1"));
    // 6.00 of screws plus 20.00 of nails gives 26.00.
    QCOMPARE(cell(9, 6).toDouble(), 26.0);
    QCOMPARE(cell(10, 1).toString(), QStringLiteral("Склад 10"));
    QCOMPARE(cell(10, 6).toDouble(), 30.0);
    QCOMPARE(cell(11, 2).toString(), QStringLiteral("Итого по ") + kIvanov);
    QCOMPARE(cell(12, 1).toString(), QStringLiteral("Итого по Склад 10"));
    QCOMPARE(cell(12, 6).toDouble(), 30.0);
    // 26 + 30 gives the grand total of 56.00, which leaves column A empty.
    QCOMPARE(cell(13, 6).toDouble(), 56.0);
    QCOMPARE(cell(13, 1).isNull(), true);
    const QJsonArray styles = seen[QStringLiteral("styles")].toArray();
    // styles index 1 is sheet row 6, the inner subtotal. Index 4 is row 9, the outer subtotal, and
    // index 8 is row 13, the grand total.
    QCOMPARE(styles[1].toArray()[0].toBool(), true);  // inner: italic
    QCOMPARE(styles[1].toArray()[1].toBool(), false); // not bold
    QCOMPARE(styles[1].toArray()[2].toString(), QStringLiteral("FFF0ECFF"));
    QCOMPARE(styles[4].toArray()[1].toBool(), true); // outer: bold
    QCOMPARE(styles[4].toArray()[2].toString(), QStringLiteral("FFFFFFEA"));
    QCOMPARE(styles[8].toArray()[1].toBool(), true); // grand total
    QCOMPARE(seen[QStringLiteral("border")].toString(), QStringLiteral("thin"));
}

void TstPlaceBalances::sheetByPerson()
{
    build3(*f);
    stock::PlaceBalanceFilter filter;
    filter.date = F::kCountDate;
    filter.grouping = stock::PlaceGrouping::PersonWarehouse;
    QTemporaryDir dir;
    const QJsonObject seen = sheet_reader::run(QString::fromLatin1(kReadSheet),
                                               {sheetOf(dir, stock::placeBalances(f->t.db(), filter))})
                                 .toObject();
    // With PersonWarehouse the headers swap, putting МОЛ in A3 and Склад in B3.
    QCOMPARE(seen[QStringLiteral("a3")].toString(), QStringLiteral("МОЛ"));
    QCOMPARE(seen[QStringLiteral("b3")].toString(), QStringLiteral("Склад"));
    const QJsonArray rows = seen[QStringLiteral("rows")].toArray();
    const auto cell = [&rows](int row, int col) -> QJsonValue { return rows[row - 5].toArray()[col - 1]; };
    // Иванов: Склад 1 (6.00), Склад 10 (30.00); then Петров: Склад 1 (20.00).
    QCOMPARE(cell(5, 1).toString(), kIvanov);
    QCOMPARE(cell(5, 2).toString(), QStringLiteral("Склад 1"));
    // Here column 4 reads back as the number 3, while under warehouse grouping it held the text "3
    // шт.".
    QCOMPARE(cell(5, 4).toDouble(), 3.0);
    QCOMPARE(cell(6, 2).toString(), QStringLiteral("Итого по Склад 1"));
    QCOMPARE(cell(7, 2).toString(), QStringLiteral("Склад 10"));
    QCOMPARE(cell(8, 2).toString(), QStringLiteral("Итого по Склад 10"));
    QCOMPARE(cell(9, 1).toString(), QStringLiteral("Итого по ") + kIvanov);
    // Иванов's 6.00 at Склад 1 plus 30.00 at Склад 10 gives 36.00.
    QCOMPARE(cell(9, 6).toDouble(), 36.0);
    QCOMPARE(cell(10, 1).toString(), kPetrov);
    QCOMPARE(cell(12, 1).toString(), QStringLiteral("Итого по ") + kPetrov);
    // 36 + 20 for Петров gives 56.00.
    QCOMPARE(cell(13, 6).toDouble(), 56.0);
}

QTEST_GUILESS_MAIN(TstPlaceBalances)
#include "tst_place_balances.moc"
