/*
 * Builds supplier and buyer reports over a fixture database and checks their rows and sheets.
 * DocumentsFixture records receipts, and sell adds a sale and a return; each test sets Options for
 * one month and a kind, optionally a filter, goods list or notes, and compares rows flattened by
 * describe. Rows nest as total, counterparty, document and line. The expected values show each
 * line rounded on its own and every higher row the sum of the rows under it, with returns entering
 * as negative lines. The sheet tests pass the built report to fillSheet through filledSheet and
 * check cells and styles.
 */
#include "reports/supplier_buyer_rows.h"

#include "counterparty_fixture.h"

#include <QTest>

// The supplier and buyer reports: counterparty, document and line rows,
// each line rounded once and every sum a sum of its rows, returns lowering
// the sales, the goods list and notes, each filter alone, and the sheets.
class TstSupplierBuyerRows : public QObject
{
    Q_OBJECT

private slots:
    void twoAtTenOnEveryLevel();
    void withoutGoodsListTheSameSums();
    void withoutNotes();
    void buyersWithReturns();
    void eachFilter_data();
    void eachFilter();
    void equalNamesStayTwo();
    void supplierSheet();
    void buyerSheet();
};

namespace {

using supplier_buyer_report::Kind;
using supplier_buyer_report::Options;
using supplier_buyer_report::Report;
using supplier_buyer_report::Row;

const QDate kMarch1(2026, 3, 1);
const QDate kMarch31(2026, 3, 31);

// goodsList and notes keep their defaults, which the tests show include level-3 line rows and
// document notes.
Options march(Kind kind = Kind::Suppliers)
{
    Options o;
    o.kind = kind;
    o.from = kMarch1;
    o.to = kMarch31;
    return o;
}

// Document rows add number and date, line rows add goods name, quantity and price; line rows have
// an empty namep, so the goods name follows the level directly. Every row ends with s1, nds and
// s2, where s2 = s1 + nds, e.g. 20.00 + 4.00 = 24.00.
QString describe(const Row &r)
{
    QString text = QStringLiteral("%1 %2").arg(r.level).arg(r.namep);
    if (r.level == counterparty_rows::Document)
        text += QStringLiteral(" [%1 %2]").arg(r.doc, counterparty_rows::dateText(r.dat));
    if (r.level == counterparty_rows::Detail)
        text += QStringLiteral("%1 %2 x %3").arg(r.namet, r.kolvo.toString(), r.cena.toString());
    return text + QStringLiteral(" | %1 %2 %3").arg(r.s1.toString(), r.nds.toString(), r.s2.toString());
}

QStringList describe(const Report &report)
{
    QStringList rows;
    for (const Row &r : report.rows)
        rows << describe(r);
    return rows;
}

// In March: ООО Ромашка delivers 2 nails at 10.00 + 20 % (ПН-5, "срочно"),
// ИП Смирнов 3 l of paint at 7.77 + 10 % and 1 nail at 0.05 + 10 %; in
// February Ромашка delivered 100 nails. Лютик buys 5 nails at 1.15 + 20 %
// and 1 l of paint at 12.50 + 10 %, and returns 2 nails.
struct DocumentsFixture : CounterpartyFixture
{
    // The February receipt of 100 nails at 1.00 lies before the period, so it never enters
    // supplier totals, and it is the batch sold from later. The second supplier's document number
    // has surrounding blanks, which the report trims.
    DocumentsFixture()
    {
        const Id february = receipt(QDate(2026, 2, 1), Romashka, QStringLiteral("ПН-1"));
        stock = receiptBatch(february, nails, "100", "1", "0");
        romashkaIn = receipt(QDate(2026, 3, 5), Romashka, QStringLiteral("ПН-5"), QStringLiteral("срочно"));
        receiptBatch(romashkaIn, nails, "2", "10", "20");
        smirnovIn = receipt(QDate(2026, 3, 6), Smirnov, QStringLiteral("  СМ-2 "));
        paint1 = receiptBatch(smirnovIn, paint, "3", "7.77", "10");
        receiptBatch(smirnovIn, nails, "1", "0.05", "10");
    }

    // Sells 5 × 1.15 at 20 % and 1 × 12.50 at 10 %, then makes a return document (extra argument
    // 1) taking back 2 of the first line. Number and note are set by SQL and committed before the
    // lines are added.
    void sell()
    {
        sale1 = sale(QDate(2026, 3, 10), Lutik, Ivanov);
        t.db().exec(QStringLiteral("update oper set numdok='Р-10', note='в долг' where id=") + sqlId(sale1));
        t.db().commit();
        const Id line = saleLine(sale1, stock, "5", "1.15", "20");
        saleLine(sale1, paint1, "1", "12.5", "10");
        back = sale(QDate(2026, 3, 12), Lutik, Ivanov, 1);
        returnLine(back, line, "2");
    }

    // Ids kept for tests that sell from a batch (stock, paint1) or refer to documents.
    Id stock = 0;
    Id romashkaIn = 0;
    Id smirnovIn = 0;
    Id paint1 = 0;
    Id sale1 = 0;
    Id back = 0;
};

} // namespace

// Filtered to the first supplier: 2 × 10.00 = 20.00, 20 % tax 4.00, 24.00 gross, identical on the
// line, document, counterparty and total rows. The document row's name is the operation's note.
void TstSupplierBuyerRows::twoAtTenOnEveryLevel()
{
    DocumentsFixture f;
    Options o = march();
    o.filter.counterpartyId = f.Romashka;
    QCOMPARE(describe(supplier_buyer_report::build(f.t.db(), o)),
             (QStringList{QStringLiteral("0 Итого | 20.00 4.00 24.00"),
                          QStringLiteral("1 ООО Ромашка | 20.00 4.00 24.00"),
                          QStringLiteral("2 срочно [ПН-5 05.03.2026] | 20.00 4.00 24.00"),
                          QStringLiteral("3 Гвозди 2.00 x 10.00 | 20.00 4.00 24.00")}));
}

// Paint 3 × 7.77 = 23.31, tax 2.331 → 2.33; nails 1 × 0.05 = 0.05, tax 0.005 → 0.01; the document
// is the sum of these rounded lines, 23.36, 2.34 and 25.70. Lines here come by goods name, nails
// before paint, though paint was received first.
void TstSupplierBuyerRows::withoutGoodsListTheSameSums()
{
    DocumentsFixture f;
    Options o = march();
    const QStringList expected{QStringLiteral("0 Итого | 43.36 6.34 49.70"),
                               QStringLiteral("1 ИП Смирнов | 23.36 2.34 25.70"),
                               QStringLiteral("2  [СМ-2 06.03.2026] | 23.36 2.34 25.70"),
                               QStringLiteral("3 Гвозди 1.00 x 0.05 | 0.05 0.01 0.06"),
                               QStringLiteral("3 Краска 3.00 x 7.77 | 23.31 2.33 25.64"),
                               QStringLiteral("1 ООО Ромашка | 20.00 4.00 24.00"),
                               QStringLiteral("2 срочно [ПН-5 05.03.2026] | 20.00 4.00 24.00"),
                               QStringLiteral("3 Гвозди 2.00 x 10.00 | 20.00 4.00 24.00")};
    QCOMPARE(describe(supplier_buyer_report::build(f.t.db(), o)), expected);
    // Turning goodsList off drops only the level-3 rows and changes no sum; indices are removed
    // from the highest down so each earlier index still names the same row.
    o.goodsList = false;
    QStringList documents = expected;
    documents.removeAt(7);
    documents.removeAt(4);
    documents.removeAt(3);
    QCOMPARE(describe(supplier_buyer_report::build(f.t.db(), o)), documents);
}

// With notes off the document row's name is empty and the first column title loses its note
// suffix; the kind switches the first title and the price and sum titles to buyer wording.
void TstSupplierBuyerRows::withoutNotes()
{
    DocumentsFixture f;
    Options o = march();
    o.notes = false;
    o.filter.counterpartyId = f.Romashka;
    const Report report = supplier_buyer_report::build(f.t.db(), o);
    QCOMPARE(describe(report.rows[2]), QStringLiteral("2  [ПН-5 05.03.2026] | 20.00 4.00 24.00"));
    QCOMPARE(supplier_buyer_report::columnTitles(o).first(), QStringLiteral("Поставщик"));
    o.notes = true;
    QCOMPARE(supplier_buyer_report::columnTitles(o).first(),
             QStringLiteral("Поставщик / Примечание к операции"));
    o.kind = Kind::Buyers;
    QCOMPARE(
        supplier_buyer_report::columnTitles(o),
        (QStringList{QStringLiteral("Покупатель / Примечание к операции"), QStringLiteral("Дата"),
                     QStringLiteral("Документ"), QStringLiteral("Товар, услуга"), QStringLiteral("Кол-во"),
                     QStringLiteral("Цена продажи"), QStringLiteral("Стоимость продажи"),
                     QStringLiteral("НДС"), QStringLiteral("Итого сумма продажи")}));
}

// 5 × 1.15 = 5.75 + 1.15; 12.50 + 1.25; the return of 2 is −2.30 − 0.46.
void TstSupplierBuyerRows::buyersWithReturns()
{
    // The return document has no number or note, so its bracket starts with a blank, and its
    // amounts are negative: 2 × 1.15 = 2.30 with tax 0.46. Counterparty and total are sale less
    // return: 18.25 − 2.30 = 15.95, 2.40 − 0.46 = 1.94, 20.65 − 2.76 = 17.89.
    DocumentsFixture f;
    f.sell();
    const QStringList expected{QStringLiteral("0 Итого | 15.95 1.94 17.89"),
                               QStringLiteral("1 Лютик | 15.95 1.94 17.89"),
                               QStringLiteral("2 в долг [Р-10 10.03.2026] | 18.25 2.40 20.65"),
                               QStringLiteral("3 Гвозди 5.00 x 1.15 | 5.75 1.15 6.90"),
                               QStringLiteral("3 Краска 1.00 x 12.50 | 12.50 1.25 13.75"),
                               QStringLiteral("2  [ 12.03.2026] | -2.30 -0.46 -2.76"),
                               QStringLiteral("3 Гвозди -2.00 x 1.15 | -2.30 -0.46 -2.76")};
    Options o = march(Kind::Buyers);
    QCOMPARE(describe(supplier_buyer_report::build(f.t.db(), o)), expected);
    // Without the goods list the rows kept are the total, counterparty and both documents, with
    // unchanged values.
    o.goodsList = false;
    QCOMPARE(describe(supplier_buyer_report::build(f.t.db(), o)),
             (QStringList{expected[0], expected[1], expected[2], expected[5]}));
}

// Each data row sets one filter field and gives the expected total. Text filters ignore case and
// surrounding blanks (" ромаш ", "КРЕП"); "%" finds nothing rather than everything, and unmatched
// text gives zeros. Goods, group and section ids are given by symbolic names and resolved in
// eachFilter, where the fixture exists. nailsIn covers both nail receipts of the period: 20.00 +
// 0.05, 4.00 + 0.01 and 24.00 + 0.06.
void TstSupplierBuyerRows::eachFilter_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("total");
    const QString all = QStringLiteral("43.36 6.34 49.70");
    const QString romashka = QStringLiteral("20.00 4.00 24.00");
    const QString smirnov = QStringLiteral("23.36 2.34 25.70");
    const QString nailsIn = QStringLiteral("20.05 4.01 24.06");
    const QString paintIn = QStringLiteral("23.31 2.33 25.64");
    const QString nothing = QStringLiteral("0.00 0.00 0.00");
    QTest::newRow("none") << Kind::Suppliers << QString() << QString() << all;
    QTest::newRow("counterparty") << Kind::Suppliers << "counterparty"
                                  << " ромаш " << romashka;
    QTest::newRow("counterparty id") << Kind::Suppliers << "counterpartyId"
                                     << "502" << smirnov;
    QTest::newRow("name") << Kind::Suppliers << "name"
                          << "краск" << paintIn;
    QTest::newRow("group") << Kind::Suppliers << "group"
                           << "КРЕП" << nailsIn;
    QTest::newRow("section") << Kind::Suppliers << "section"
                             << "хим" << paintIn;
    QTest::newRow("code") << Kind::Suppliers << "code"
                          << "g-1" << nailsIn;
    QTest::newRow("maker") << Kind::Suppliers << "maker"
                           << "текс" << paintIn;
    QTest::newRow("goods id") << Kind::Suppliers << "goodsId"
                              << "paint" << paintIn;
    QTest::newRow("group id") << Kind::Suppliers << "groupId"
                              << "fasteners" << nailsIn;
    QTest::newRow("section id") << Kind::Suppliers << "sectionId"
                                << "chemistry" << paintIn;
    QTest::newRow("percent matched as itself") << Kind::Suppliers << "name"
                                               << "%" << nothing;
    QTest::newRow("unfit text") << Kind::Suppliers << "counterparty"
                                << "☃" << nothing;
    // For buyers the nails filter leaves the sold nails less the return: 5.75 − 2.30 = 3.45, 1.15
    // − 0.46 = 0.69, 6.90 − 2.76 = 4.14; the first supplier bought nothing, so filtering buyers by
    // its name gives zeros.
    QTest::newRow("buyers by name") << Kind::Buyers << "name"
                                    << "гвозд" << QStringLiteral("3.45 0.69 4.14");
    QTest::newRow("buyers by counterparty") << Kind::Buyers << "counterparty"
                                            << "ромаш" << nothing;
}

void TstSupplierBuyerRows::eachFilter()
{
    QFETCH(Kind, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, total);
    DocumentsFixture f;
    f.sell();
    Options o = march(kind);
    ListFilter &filter = o.filter;
    // Maps the symbolic values to fixture ids and otherwise reads the text as a number, so "502"
    // selects that counterparty id directly.
    const auto id = [&f, &value]() -> Id {
        if (value == QLatin1String("paint"))
            return f.paint;
        if (value == QLatin1String("fasteners"))
            return f.fasteners;
        if (value == QLatin1String("chemistry"))
            return f.chemistry;
        return value.toDouble();
    };
    // Only the field named by the data row is set; every other filter field keeps its default, so
    // each case tests one filter alone.
    if (field == QLatin1String("counterparty"))
        filter.counterparty = value;
    else if (field == QLatin1String("counterpartyId"))
        filter.counterpartyId = id();
    else if (field == QLatin1String("name"))
        filter.name = value;
    else if (field == QLatin1String("group"))
        filter.group = value;
    else if (field == QLatin1String("section"))
        filter.section = value;
    else if (field == QLatin1String("code"))
        filter.code = value;
    else if (field == QLatin1String("maker"))
        filter.maker = value;
    else if (field == QLatin1String("goodsId"))
        filter.goodsId = id();
    else if (field == QLatin1String("groupId"))
        filter.groupId = id();
    else if (field == QLatin1String("sectionId"))
        filter.sectionId = id();
    const Report report = supplier_buyer_report::build(f.t.db(), o);
    const Row &sum = report.rows.front();
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(sum.s1.toString(), sum.nds.toString(), sum.s2.toString()), total);
    // The total is the sum of the counterparties, each the sum of its documents and those of their lines.
    Money counterparties, documents, lines;
    // Summing s2 separately per level checks that each level adds up to the total under any
    // filter; an empty report gives 0.00 on every level.
    for (const Row &r : report.rows) {
        if (r.level == counterparty_rows::Counterparty)
            counterparties += r.s2;
        else if (r.level == counterparty_rows::Document)
            documents += r.s2;
        else if (r.level == counterparty_rows::Detail)
            lines += r.s2;
    }
    QCOMPARE(counterparties, sum.s2);
    QCOMPARE(documents, sum.s2);
    QCOMPARE(lines, sum.s2);
}

void TstSupplierBuyerRows::equalNamesStayTwo()
{
    DocumentsFixture f;
    // A counterparty with id 700 and the same name receives 1 × 1.00 of paint at 0 %. The name
    // filter matches both, and they stay two rows, each with its own document; the total is 20 + 1
    // = 21.00, 4.00 and 24 + 1 = 25.00.
    f.addPost(700, QStringLiteral("ООО Ромашка"));
    f.t.db().commit();
    f.receiptBatch(f.receipt(QDate(2026, 3, 2), 700, QStringLiteral("Д-7")), f.paint, "1", "1", "0");
    Options o = march();
    o.goodsList = false;
    o.filter.counterparty = QStringLiteral("ромашка");
    QCOMPARE(describe(supplier_buyer_report::build(f.t.db(), o)),
             (QStringList{QStringLiteral("0 Итого | 21.00 4.00 25.00"),
                          QStringLiteral("1 ООО Ромашка | 20.00 4.00 24.00"),
                          QStringLiteral("2 срочно [ПН-5 05.03.2026] | 20.00 4.00 24.00"),
                          QStringLiteral("1 ООО Ромашка | 1.00 0.00 1.00"),
                          QStringLiteral("2  [Д-7 02.03.2026] | 1.00 0.00 1.00")}));
}

void TstSupplierBuyerRows::supplierSheet()
{
    // With 9 columns: row 1 is the title with the period, row 2 the trimmed filter description,
    // row 3 the titles, and from row 5 come total, counterparty, document and line. The document
    // row carries note, date and number in its first three cells; the line row puts the goods name
    // in column D, with group, code and maker on a second line.
    DocumentsFixture f;
    Options o = march();
    o.filter.counterparty = QStringLiteral("ромаш");
    const Report report = supplier_buyer_report::build(f.t.db(), o);
    const QJsonObject sheet =
        filledSheet(f.t.folder(), supplier_buyer_report::templateName(o.kind), 9,
                    [&report](XlsxSheet &s) { supplier_buyer_report::fillSheet(s, report); });
    QCOMPARE(sheetRow(sheet, 1).first(), QStringLiteral("Отчет по Поставщикам за 01.03.2026 - 31.03.2026"));
    QCOMPARE(sheetRow(sheet, 2).first(), o.filter.description().trimmed());
    QVERIFY(!sheetRow(sheet, 2).first().isEmpty());
    QCOMPARE(sheetRow(sheet, 3).first(), QStringLiteral("Поставщик / Примечание к операции"));
    const QString e;
    QCOMPARE(sheetRow(sheet, 5), (QStringList{QStringLiteral("Итого"), e, e, e, e, e, QStringLiteral("20.00"),
                                              QStringLiteral("4.00"), QStringLiteral("24.00")}));
    QCOMPARE(sheetRow(sheet, 6),
             (QStringList{QStringLiteral("ООО Ромашка"), e, e, e, e, e, QStringLiteral("20.00"),
                          QStringLiteral("4.00"), QStringLiteral("24.00")}));
    QCOMPARE(sheetRow(sheet, 7),
             (QStringList{QStringLiteral("срочно"), QStringLiteral("05.03.2026"), QStringLiteral("ПН-5"), e,
                          e, e, QStringLiteral("20.00"), QStringLiteral("4.00"), QStringLiteral("24.00")}));
    QCOMPARE(sheetRow(sheet, 8),
             (QStringList{e, e, e, QStringLiteral("Гвозди\nКрепёж G-1 Северсталь"), QStringLiteral("10.00"),
                          QStringLiteral("2 шт."), QStringLiteral("20.00"), QStringLiteral("4.00"),
                          QStringLiteral("24.00")}));
    // Eight cell rows: the last report row is row 8.
    QCOMPARE(sheet[QStringLiteral("cells")].toArray().size(), 8);
    QCOMPARE(sheetStyles(sheet, 5), QStringList(9, QStringLiteral("FFFFEAb")));
    QCOMPARE(sheetStyles(sheet, 6), QStringList(9, QStringLiteral("F0ECFFb")));
    // On the document row the first cell's style differs from the other eight; line rows carry no
    // style.
    QCOMPARE(sheetStyles(sheet, 7),
             QStringList{QStringLiteral("EBFFEAi")} + QStringList(8, QStringLiteral("EBFFEAb")));
    QCOMPARE(sheetStyles(sheet, 8), QStringList(9, QString()));
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
}

void TstSupplierBuyerRows::buyerSheet()
{
    // With no filter row 2 is empty; with notes off the first title has no suffix and document
    // rows leave column A empty, and the return row also has an empty number cell and negative
    // amounts.
    DocumentsFixture f;
    f.sell();
    Options o = march(Kind::Buyers);
    o.goodsList = false;
    o.notes = false;
    const Report report = supplier_buyer_report::build(f.t.db(), o);
    const QJsonObject sheet =
        filledSheet(f.t.folder(), supplier_buyer_report::templateName(o.kind), 9,
                    [&report](XlsxSheet &s) { supplier_buyer_report::fillSheet(s, report); });
    QCOMPARE(sheetRow(sheet, 1).first(), QStringLiteral("Отчет по Покупателям за 01.03.2026 - 31.03.2026"));
    QCOMPARE(sheetRow(sheet, 2).first(), QString());
    QCOMPARE(sheetRow(sheet, 3).first(), QStringLiteral("Покупатель"));
    const QString e;
    QCOMPARE(sheetRow(sheet, 5), (QStringList{QStringLiteral("Итого"), e, e, e, e, e, QStringLiteral("15.95"),
                                              QStringLiteral("1.94"), QStringLiteral("17.89")}));
    QCOMPARE(sheetRow(sheet, 6), (QStringList{QStringLiteral("Лютик"), e, e, e, e, e, QStringLiteral("15.95"),
                                              QStringLiteral("1.94"), QStringLiteral("17.89")}));
    QCOMPARE(sheetRow(sheet, 7),
             (QStringList{e, QStringLiteral("10.03.2026"), QStringLiteral("Р-10"), e, e, e,
                          QStringLiteral("18.25"), QStringLiteral("2.40"), QStringLiteral("20.65")}));
    QCOMPARE(sheetRow(sheet, 8),
             (QStringList{e, QStringLiteral("12.03.2026"), e, e, e, e, QStringLiteral("-2.30"),
                          QStringLiteral("-0.46"), QStringLiteral("-2.76")}));
    QCOMPARE(sheet[QStringLiteral("cells")].toArray().size(), 8);
    // Without the goods list a document row is only italic in A.
    QCOMPARE(sheetStyles(sheet, 7), QStringList{QStringLiteral("i")} + QStringList(8, QString()));
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
}

QTEST_GUILESS_MAIN(TstSupplierBuyerRows)
#include "tst_supplier_buyer_rows.moc"
