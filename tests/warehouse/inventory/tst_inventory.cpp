/*
 * Checks the inventory functions against the database InventoryFixture builds. For each stock
 * history it checks the book lines a sheet gets on kCountDate, and it checks that those lines are
 * stored once and survive later stock. It also covers how typed counts are parsed or refused, the
 * amounts and totals written back, the list filters and the numbering settings. The last tests
 * fill copies of both spreadsheet templates and read them back through a Python openpyxl script.
 * Each test function gets a fresh fixture from init.
 */
#include "warehouse/inventory/inventory.h"

#include "common/record_fields.h"
#include "inventory_fixture.h"
#include "platform/xlsx.h"
#include "sheet_reader.h"
#include "warehouse/inventory/inventory_sheets.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// The inventory rules: the book lines of a warehouse (and person) on a date,
// the sheet's lines stored once, counted quantities refused or written with
// their amounts, "Ok !", deleting with the lines, the list's filters, and both
// printed sheets read back cell by cell.
class TstInventory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bookLines_data();
    void bookLines();
    void openLinesStoresThemOnce();
    void removeDeletesTheLines();
    void countValue_data();
    void countValue();
    void countAndOkWriteAmounts();
    void listFilters();
    void numberingRoundTrip();
    void listSheet();
    void comparisonSheet();
    void emptySheets();

private:
    std::unique_ptr<InventoryFixture> f;
};

namespace {

using F = InventoryFixture;

// Each value names one stock history that build sets up; bookLines_data pairs it with a person
// filter and the expected line texts.
enum Scenario {
    SoldBeforeTheDate,
    SamePriceTwice,
    TwoPrices,
    TransferOut,
    TransferIn,
    MovementAfterTheDate,
    NettingToZero,
    PersonOnReceivingSide,
    PersonOnGivingSide,
    OtherWarehouseWithLongerName,
};

// Takes an int because the data column is declared as int, and QFETCH must read it back with that
// type.
void build(F &f, int scenario)
{
    switch (Scenario(scenario)) {
    case SoldBeforeTheDate:
        f.sell(f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5")), QStringLiteral("3"));
        break;
    case SamePriceTwice:
        f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"));
        f.batch(f.nails, QStringLiteral("4"), QStringLiteral("5"));
        break;
    case TwoPrices:
        f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"));
        f.batch(f.nails, QStringLiteral("4"), QStringLiteral("6.5"));
        break;
    // 10 at 5.00 received at W by P, then 4 sent to W10 and Q, so W keeps 6 × 5.00 = 30.00.
    case TransferOut:
        f.transfer(f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5")), QStringLiteral("4"), F::W,
                   F::P, F::W10, F::Q);
        break;
    // The batch is received at W10 by Q and 4 are moved into W for P, so W holds 4 × 5.00 = 20.00.
    case TransferIn:
        f.transfer(f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"), F::W10, F::Q),
                   QStringLiteral("4"), F::W10, F::Q, F::W, F::P);
        break;
    // The sale and the screws receipt are dated kAfter, so the sheet on kCountDate sees only the
    // 10 nails and no screws line.
    case MovementAfterTheDate: {
        const Id b = f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"));
        f.sell(b, QStringLiteral("3"), F::W, F::P, F::kAfter);
        f.batch(f.screws, QStringLiteral("2"), QStringLiteral("1"), F::W, F::P, F::kAfter);
        break;
    }
    // Nails are sold down to exactly 0 and get no line; the screws give 2 × 1.25 = 2.50.
    case NettingToZero:
        f.sell(f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5")), QStringLiteral("10"));
        f.batch(f.screws, QStringLiteral("2"), QStringLiteral("1.25"));
        break;
    // P receives 10 and Q receives 4 in the same warehouse: filtered by Q the sheet shows 4
    // (20.00), unfiltered 14 (70.00).
    case PersonOnReceivingSide:
        f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"), F::W, F::P);
        f.batch(f.nails, QStringLiteral("4"), QStringLiteral("5"), F::W, F::Q);
        break;
    // P: 10 − 5 moved to Q − 1 sold = 4 left; Q: 5 received − 2 sold = 3 left. Both movements must
    // be matched to the right person.
    case PersonOnGivingSide: {
        const Id b = f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"), F::W, F::P);
        f.transfer(b, QStringLiteral("5"), F::W, F::P, F::W, F::Q);
        f.sell(b, QStringLiteral("2"), F::W, F::Q);
        f.sell(b, QStringLiteral("1"), F::W, F::P);
        break;
    }
    // W10 holds 10 and W holds 1, and the expected sheet for W has only the 1, so stock filed
    // under "Склад 10" must not count for "Склад 1".
    case OtherWarehouseWithLongerName:
        f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5"), F::W10, F::P);
        f.batch(f.nails, QStringLiteral("1"), QStringLiteral("5"), F::W, F::P);
        break;
    }
}

// Dereferences the parse result without a check, so it is only for literals that parse.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Copies a template from the forms directory into the temporary directory and gives the owner
// write access, so the copy can be saved even if the source file is read-only.
QString formsCopy(const QTemporaryDir &dir, const QString &name)
{
    const QString target = dir.filePath(name);
    QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, target);
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

} // namespace

void TstInventory::init()
{
    f = std::make_unique<InventoryFixture>();
}

void TstInventory::cleanup()
{
    f.reset();
}

void TstInventory::bookLines_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<qint64>("person");
    QTest::addColumn<QStringList>("expected");
    // A person of 0 asks for every person in the warehouse.
    const qint64 all = 0;
    QTest::newRow("10 at 5.00 less 3 sold")
        << int(SoldBeforeTheDate) << all << QStringList{QStringLiteral("Гвозди 5.00 7.00 35.00")};
    QTest::newRow("same price twice, one line")
        << int(SamePriceTwice) << all << QStringList{QStringLiteral("Гвозди 5.00 14.00 70.00")};
    QTest::newRow("two prices, two lines")
        << int(TwoPrices) << all
        << QStringList{QStringLiteral("Гвозди 5.00 10.00 50.00"), QStringLiteral("Гвозди 6.50 4.00 26.00")};
    QTest::newRow("transfer out") << int(TransferOut) << all
                                  << QStringList{QStringLiteral("Гвозди 5.00 6.00 30.00")};
    QTest::newRow("transfer in") << int(TransferIn) << all
                                 << QStringList{QStringLiteral("Гвозди 5.00 4.00 20.00")};
    QTest::newRow("movement after the date ignored")
        << int(MovementAfterTheDate) << all << QStringList{QStringLiteral("Гвозди 5.00 10.00 50.00")};
    QTest::newRow("netting to 0 not stored")
        << int(NettingToZero) << all << QStringList{QStringLiteral("Шурупы 1.25 2.00 2.50")};
    QTest::newRow("person on the receiving side") << int(PersonOnReceivingSide) << qint64(F::Q)
                                                  << QStringList{QStringLiteral("Гвозди 5.00 4.00 20.00")};
    QTest::newRow("all persons") << int(PersonOnReceivingSide) << all
                                 << QStringList{QStringLiteral("Гвозди 5.00 14.00 70.00")};
    QTest::newRow("person on the giving side, P")
        << int(PersonOnGivingSide) << qint64(F::P) << QStringList{QStringLiteral("Гвозди 5.00 4.00 20.00")};
    QTest::newRow("person on the giving side, Q")
        << int(PersonOnGivingSide) << qint64(F::Q) << QStringList{QStringLiteral("Гвозди 5.00 3.00 15.00")};
    QTest::newRow("a warehouse whose name holds the other's")
        << int(OtherWarehouseWithLongerName) << all << QStringList{QStringLiteral("Гвозди 5.00 1.00 5.00")};
}

void TstInventory::bookLines()
{
    QFETCH(int, scenario);
    QFETCH(qint64, person);
    QFETCH(QStringList, expected);
    build(*f, scenario);
    Db &db = f->t.db();
    // The sheet is created empty; openLines computes its book lines on the first call.
    const Id id = inventory::create(db, F::W, person, F::kCountDate);
    QCOMPARE(F::texts(inventory::openLines(db, id)), expected);
    // Stored and committed: another desk reads the same lines.
    QCOMPARE(f->committedCount(QStringLiteral("select id from invobrt where idinvent=") + sqlId(id)),
             int(expected.size()));
}

// The first openLines stores the lines, and the second must read the stored ones back rather than
// recompute them.
void TstInventory::openLinesStoresThemOnce()
{
    build(*f, TwoPrices);
    Db &db = f->t.db();
    const Id id = inventory::create(db, F::W, 0, F::kCountDate);
    const auto first = inventory::openLines(db, id);
    // Stock that arrives later does not change a sheet already computed.
    f->batch(f->nails, QStringLiteral("3"), QStringLiteral("5"));
    const auto second = inventory::openLines(db, id);
    QCOMPARE(F::texts(second), F::texts(first));
    // Two prices give two lines. A fresh line has a non-zero ids and no counted quantity yet.
    QCOMPARE(second.size(), size_t(2));
    QCOMPARE(second[0].ids != 0, true);
    QCOMPARE(second[0].kolvo2.has_value(), false);
}

void TstInventory::removeDeletesTheLines()
{
    build(*f, TwoPrices);
    Db &db = f->t.db();
    // Two sheets on the same warehouse and date show that remove takes only the lines of the sheet
    // it deletes, leaving the other sheet's 2 lines.
    const Id keep = inventory::create(db, F::W, 0, F::kCountDate);
    const Id gone = inventory::create(db, F::W, 0, F::kCountDate);
    inventory::openLines(db, keep);
    inventory::openLines(db, gone);
    inventory::remove(db, gone);
    QCOMPARE(f->committedCount(QStringLiteral("select id from invobrt where idinvent=") + sqlId(gone)), 0);
    QCOMPARE(f->committedCount(QStringLiteral("select id from invent where id=") + sqlId(gone)), 0);
    QCOMPARE(f->committedCount(QStringLiteral("select id from invobrt where idinvent=") + sqlId(keep)), 2);
}

void TstInventory::countValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");
    // A comma is accepted as the decimal point, and the value is normalised to two decimals
    // ("1,25" → "1.25").
    QTest::newRow("whole") << "8"
                           << "8.00"
                           << "";
    QTest::newRow("two decimals, comma") << "1,25"
                                         << "1.25"
                                         << "";
    // "1.500" is accepted but "1.005" is refused: zeros past the second decimal are allowed, other
    // digits there are not.
    QTest::newRow("trailing zeros") << "1.500"
                                    << "1.50"
                                    << "";
    QTest::newRow("zero") << "0"
                          << "0.00"
                          << "";
    QTest::newRow("below zero") << "-1"
                                << ""
                                << "Количество по факту не может быть меньше 0";
    QTest::newRow("three decimals") << "1.005"
                                    << ""
                                    << "Количество указывается не более чем с двумя знаками после запятой";
    QTest::newRow("not a number") << "abc"
                                  << ""
                                  << "Введите количество числом";
    QTest::newRow("empty") << ""
                           << ""
                           << "Введите количество числом";
}

void TstInventory::countValue()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    // countRefusal returns an empty string for accepted text. countValue gives a value exactly for
    // the rows whose expected value is non-empty.
    QCOMPARE(inventory::countRefusal(text), refusal);
    const std::optional<Money> v = inventory::countValue(text);
    QCOMPARE(v.has_value(), !value.isEmpty());
    if (v)
        QCOMPARE(v->toString(), value);
}

void TstInventory::countAndOkWriteAmounts()
{
    build(*f, TwoPrices);
    Db &db = f->t.db();
    const Id id = inventory::create(db, F::W, 0, F::kCountDate);
    auto lines = inventory::openLines(db, id);
    // Lines come in price order: lines[0] is the 10 nails at 5.00, lines[1] the 4 at 6.50. A count
    // of 8.5 gives summa2 = 8.5 × 5.00 = 42.50.
    inventory::setCount(db, lines[0].id, m("8.5"));
    inventory::setCount(db, lines[1].id, m("3"));
    const QSqlRecord line = f->committedRow(QStringLiteral("invobrt"), lines[0].id);
    QCOMPARE(fields::amount(line, "kolvo2"), m("8.5"));
    QCOMPARE(fields::amount(line, "summa2"), m("42.5"));
    lines = inventory::readLines(db, id);
    const inventory::Totals t = inventory::totals(lines);
    // Book total 10 × 5.00 + 4 × 6.50 = 76. Counted total 42.50 + 3 × 6.50 = 62.
    QCOMPARE(t.summa, m("76"));
    QCOMPARE(t.summa2, m("62"));

    inventory::Header h = inventory::readHeader(db, id);
    h.dokum = QStringLiteral("ИНВ-7");
    h.note = QStringLiteral("Плановая");
    // Only dokum and note are changed, yet the committed header must also carry the totals 76 and
    // 62.
    inventory::saveHeader(db, h);
    const QSqlRecord head = f->committedRow(QStringLiteral("invent"), id);
    QCOMPARE(fields::text(head, "dokum"), QStringLiteral("ИНВ-7"));
    QCOMPARE(fields::text(head, "note"), QStringLiteral("Плановая"));
    QCOMPARE(fields::amount(head, "summa"), m("76"));
    QCOMPARE(fields::amount(head, "summa2"), m("62"));
}

void TstInventory::listFilters()
{
    Db &db = f->t.db();
    // Three sheets ten days into January, February and March. b is on W10, and only a has no
    // person.
    const Id a = inventory::create(db, F::W, 0, QDate(2026, 1, 10));
    const Id b = inventory::create(db, F::W10, F::P, QDate(2026, 2, 10));
    const Id c = inventory::create(db, F::W, F::Q, QDate(2026, 3, 10));
    const auto ids = [&db](const inventory::ListFilter &filter) {
        QList<Id> out;
        for (const inventory::ListRow &row : inventory::listRows(db, filter))
            out << row.id;
        return out;
    };
    // An empty filter returns every sheet, newest date first.
    QCOMPARE(ids({}), (QList<Id>{c, b, a}));
    // The braces fill the filter's fields in order. The range 1 Feb–10 Mar keeps b and c, so a
    // sheet on the end date is included.
    QCOMPARE(ids({true, QDate(2026, 2, 1), QDate(2026, 3, 10), false, 0}), (QList<Id>{c, b}));
    // Filtering by W keeps c and a and drops b on W10.
    QCOMPARE(ids({false, {}, {}, true, F::W}), (QList<Id>{c, a}));
    const auto rows = inventory::listRows(db, {});
    // rows[0] is c (W, person Q), which carries a person's name; rows[2] is a, created with person
    // 0, which has an empty one.
    QCOMPARE(rows[0].names, QStringLiteral("Склад 1"));
    QCOMPARE(rows[0].fiomol.isEmpty(), false);
    QCOMPARE(rows[2].fiomol, QString());
}

void TstInventory::numberingRoundTrip()
{
    Db &db = f->t.db();
    // Prefix, suffix and next number go to the database and are committed before they are read
    // back.
    inventory::writeNumbering(db, {QStringLiteral("ИН-"), QStringLiteral("/26"), m("125")});
    db.commit();
    const inventory::Numbering n = inventory::readNumbering(db);
    QCOMPARE(n.prefix, QStringLiteral("ИН-"));
    QCOMPARE(n.suffix, QStringLiteral("/26"));
    // shortNumber drops trailing zeros after the point: 125.00 → "125", 12.50 → "12.5", 0.25 stays
    // "0.25".
    QCOMPARE(inventory::shortNumber(n.number), QStringLiteral("125"));
    QCOMPARE(inventory::shortNumber(m("12.5")), QStringLiteral("12.5"));
    QCOMPARE(inventory::shortNumber(m("0.25")), QStringLiteral("0.25"));
}

namespace {

// 7 nails at 5.00 counted as 8, 4 at 6.50 counted as 4, screws 2 at 1.25
// counted as 0.5; the sheet as the screen would print it.
inventory::SheetData countedSheet(InventoryFixture &f, Id person = 0)
{
    Db &db = f.t.db();
    f.sell(f.batch(f.nails, QStringLiteral("10"), QStringLiteral("5")), QStringLiteral("3"));
    f.batch(f.nails, QStringLiteral("4"), QStringLiteral("6.5"));
    f.batch(f.screws, QStringLiteral("2"), QStringLiteral("1.25"));
    // Gives the screws' stock rows a model, serial and inventory number, which the list sheet
    // joins with line breaks in column B.
    db.exec(QStringLiteral("update obrt set model='М-1', sernum='С-2', invnum='И-3' where idtovar=") +
            sqlId(f.screws));
    db.commit();
    const Id id = inventory::create(db, InventoryFixture::W, person, InventoryFixture::kCountDate);
    const auto lines = inventory::openLines(db, id);
    inventory::setCount(db, lines[0].id, *Money::parse(QStringLiteral("8")));
    inventory::setCount(db, lines[1].id, *Money::parse(QStringLiteral("4")));
    inventory::setCount(db, lines[2].id, *Money::parse(QStringLiteral("0.5")));
    // The sheet data is the header, the organisation name printed on the sheet, and the stored
    // lines with their counts.
    return {inventory::readHeader(db, id), QStringLiteral("ООО Вектор"), inventory::readLines(db, id)};
}

const char *const kReadRows = R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[ws.cell(row=r, column=c).value for c in range(1, 10)] for r in range(12, ws.max_row + 1)]
out({"a3": ws["A3"].value, "c5": ws["C5"].value, "c7": ws["C7"].value, "b10": ws["B10"].value,
     "rows": rows, "last": ws.max_row, "border": ws.cell(row=ws.max_row - 1, column=9).border.bottom.style,
     "after": ws.cell(row=ws.max_row, column=9).border.bottom.style})
)";

// Index 0 is sheet row 12, the first data row.
QJsonArray row(const QJsonObject &seen, int index)
{
    return seen[QStringLiteral("rows")].toArray()[index].toArray();
}

} // namespace

void TstInventory::listSheet()
{
    const inventory::SheetData data = countedSheet(*f, F::P);
    QTemporaryDir dir;
    const QString path = formsCopy(dir, inventory::kListTemplate);
    {
        XlsxBook book(path);
        // Three lines fill rows 12–14, and fillListSheet returns the totals row, 15.
        QCOMPARE(inventory::fillListSheet(book.sheet(1), data), 15);
        book.save();
    }
    const QJsonObject seen = sheet_reader::run(QString::fromLatin1(kReadRows), {path}).toObject();
    QCOMPARE(seen[QStringLiteral("a3")].toString(),
             QStringLiteral("Инвентаризация\u00A0на складе на 01.02.2026"));
    QCOMPARE(seen[QStringLiteral("c5")].toString(), QStringLiteral("Организация: ООО Вектор"));
    QCOMPARE(seen[QStringLiteral("c7")].toString(),
             QStringLiteral("Склад: Склад 1, МОЛ: ИВАНОВ ИВАН ИВАНОВИЧ"));
    QCOMPARE(seen[QStringLiteral("b10")].toString(), QStringLiteral("Модель / Сер. № / Инв. №"));
    QCOMPARE(seen[QStringLiteral("last")].toInt(), 15);
    const QJsonArray first = row(seen, 0);
    QCOMPARE(first[0].toInt(), 1);
    // Column C stacks name, group and section on separate lines, with the goods code after the
    // section.
    QCOMPARE(first[2].toString(), QStringLiteral("Гвозди\nКрепёж\nМетизы Г-1"));
    QCOMPARE(first[3].toString(), QStringLiteral("шт."));
    QCOMPARE(first[4].toDouble(), 5.0);
    QCOMPARE(first[5].toDouble(), 8.0);
    // Counted 8 × 5.00 = 40 in G; book 7 × 5.00 = 35 in I.
    QCOMPARE(first[6].toDouble(), 40.0);
    QCOMPARE(first[7].toDouble(), 7.0);
    QCOMPARE(first[8].toDouble(), 35.0);
    const QJsonArray screws = row(seen, 2);
    QCOMPARE(screws[1].toString(), QStringLiteral("М-1\nС-2\nИ-3"));
    QCOMPARE(screws[5].toDouble(), 0.5);
    // 0.5 × 1.25 = 0.625, shown as 0.63.
    QCOMPARE(screws[6].toDouble(), 0.63);
    const QJsonArray totals = row(seen, 3);
    QCOMPARE(totals[0].isNull(), true);
    // Counted 40 + 26 + 0.63 = 66.63; book 35 + 26 + 2.50 = 63.50.
    QCOMPARE(totals[6].toDouble(), 66.63);
    QCOMPARE(totals[8].toDouble(), 63.5);
    // Row 14, the last line, carries a thin bottom border in column I.
    QCOMPARE(seen[QStringLiteral("border")].toString(), QStringLiteral("thin"));
}

void TstInventory::comparisonSheet()
{
    const inventory::SheetData data = countedSheet(*f);
    QTemporaryDir dir;
    const QString path = formsCopy(dir, inventory::kComparisonTemplate);
    {
        XlsxBook book(path);
        // Only the nails at 5.00 and the screws differ from the book, so two rows (12, 13) come
        // before the totals on 14. Without a person, C7 names only the warehouse.
        QCOMPARE(inventory::fillComparisonSheet(book.sheet(1), data), 14);
        book.save();
    }
    const QJsonObject seen = sheet_reader::run(QString::fromLatin1(kReadRows), {path}).toObject();
    QCOMPARE(seen[QStringLiteral("a3")].toString(),
             QStringLiteral("Сличительная ведомость\u00A0на складе на 01.02.2026"));
    QCOMPARE(seen[QStringLiteral("c7")].toString(), QStringLiteral("Склад: Склад 1"));
    // Surplus 8 against 7 at 5.00: F 1, G 5.00; the line counted as booked is left out.
    const QJsonArray surplus = row(seen, 0);
    QCOMPARE(surplus[0].toInt(), 1);
    QCOMPARE(surplus[5].toString(), QStringLiteral("1"));
    QCOMPARE(surplus[6].toDouble(), 5.0);
    QCOMPARE(surplus[7].isNull(), true);
    QCOMPARE(surplus[8].isNull(), true);
    const QJsonArray shortage = row(seen, 1);
    QCOMPARE(shortage[0].toInt(), 2);
    QCOMPARE(shortage[2].toString().startsWith(QStringLiteral("Шурупы")), true);
    QCOMPARE(shortage[5].isNull(), true);
    // Screws 2 booked − 0.5 counted = 1.5 short; 1.5 × 1.25 = 1.875, shown as 1.87.
    QCOMPARE(shortage[7].toString(), QStringLiteral("1.5"));
    QCOMPARE(shortage[8].toDouble(), 1.87);
    const QJsonArray totals = row(seen, 2);
    QCOMPARE(totals[6].toDouble(), 5.0);
    QCOMPARE(totals[8].toDouble(), 1.87);
}

void TstInventory::emptySheets()
{
    Db &db = f->t.db();
    const Id id = inventory::create(db, F::W, 0, F::kCountDate);
    const inventory::SheetData data{inventory::readHeader(db, id), QString(), inventory::openLines(db, id)};
    QTemporaryDir dir;
    // With no stock, both templates put their totals straight on row 12, with 0 in G and nothing
    // in A.
    for (const QString &name : {inventory::kListTemplate, inventory::kComparisonTemplate}) {
        const QString path = formsCopy(dir, name);
        XlsxBook book(path);
        const int totals = name == inventory::kListTemplate
                               ? inventory::fillListSheet(book.sheet(1), data)
                               : inventory::fillComparisonSheet(book.sheet(1), data);
        QCOMPARE(totals, 12);
        QCOMPARE(book.sheet(1).value(12, 7).toDouble(), 0.0);
        QCOMPARE(book.sheet(1).value(12, 1).isNull() || book.sheet(1).value(12, 1).toString().isEmpty(),
                 true);
    }
}

QTEST_GUILESS_MAIN(TstInventory)
#include "tst_inventory.moc"
