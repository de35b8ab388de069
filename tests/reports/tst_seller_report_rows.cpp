/*
 * Tests the seller report by filling a test database through SellerFixture, building the report
 * with seller_report::build for March and checking the result. describe turns each row into
 * "idkart fio2 s2". In every expected list the total comes first, with idkart -1 and the name
 * "Итого", followed by one row per seller. Each test starts from a fresh fixture whose stock
 * batches all sales draw on, then adds sales, returns or payments before building. sheet also
 * fills the xlsx template with fillSheet and reads the cells back.
 */
#include "reports/seller_report_rows.h"

#include "counterparty_fixture.h"

#include <QTest>

// The seller report: one sum with VAT per seller, each line rounded once,
// returns lowering the sums, sellers told apart by id, the paid filter and
// the sheet.
class TstSellerReportRows : public QObject
{
    Q_OBJECT

private slots:
    void threeAtThirtyThree();
    void roundedOncePerLine_data();
    void roundedOncePerLine();
    void returnsLowerTheSums();
    void periodOnLineDates();
    void paidStatus_data();
    void paidStatus();
    void equalNamesStayTwo();
    void sheet();
};

namespace {

using seller_report::Options;
using seller_report::Report;

const QDate kMarch1(2026, 3, 1);
const QDate kMarch31(2026, 3, 31);

// Report options for all of March, from the 1st to the 31st; the paid filter defaults to All, so
// only paidStatus and sheet narrow it.
Options march(counterparty_rows::Paid paid = counterparty_rows::Paid::All)
{
    Options o;
    o.from = kMarch1;
    o.to = kMarch31;
    o.paid = paid;
    return o;
}

// Only id, name and rounded sum are compared, so the tests check grouping, order and money and
// nothing else in a row.
QStringList describe(const Report &report)
{
    QStringList rows;
    for (const seller_report::Row &r : report.rows)
        rows << QStringLiteral("%1 %2 %3").arg(r.idkart).arg(r.fio2, r.s2.toString());
    return rows;
}

struct SellerFixture : CounterpartyFixture
{
    // One February receipt from Lutik gives two batches, nails at 10 and paint at 20, each 1000
    // pieces with no VAT, and every sale line in the tests is cut from one of them.
    SellerFixture()
    {
        const Id in = receipt(QDate(2026, 2, 1), Lutik);
        nails1 = receiptBatch(in, nails, "1000", "10", "0");
        paint1 = receiptBatch(in, paint, "1000", "20", "0");
    }
    Id nails1 = 0;
    Id paint1 = 0;
};

} // namespace

void TstSellerReportRows::threeAtThirtyThree()
{
    SellerFixture f;
    // Worked case: 3 × 33.33 is a net of 99.99, and VAT at 20 % is 19.998, rounded to 20.00, so
    // the line is 119.99.
    f.saleLine(f.sale(QDate(2026, 3, 5), f.Romashka, f.Ivanov), f.nails1, "3", "33.33", "20");
    const Report report = seller_report::build(f.t.db(), march());
    QCOMPARE(describe(report), (QStringList{QStringLiteral("-1 Итого 119.99"),
                                            QStringLiteral("101 ИВАНОВ ИВАН ИВАНОВИЧ 119.99")}));
}

// Half a kopeck of a net or a VAT goes away from zero, once per line; the
// seller's sum is the sum of the rounded lines, not the rounded sum.
void TstSellerReportRows::roundedOncePerLine_data()
{
    // Worked cases: 1.5 × 0.33 is 0.495, rounded to 0.50, and its VAT 0.0495 becomes 0.05, giving
    // 0.55 where rounding the sum would give 0.54. Three lines of 0.005 each round to 0.01 and add
    // to 0.03, not 0.02.
    QTest::addColumn<QStringList>("lines"); // kolvo/cenap/ndsp; a return "-kolvo" of the line before
    QTest::addColumn<QString>("sum");
    QTest::newRow("1.5 x 0.33 at 10 %")
        << QStringList{QStringLiteral("1.5/0.33/10")} << QStringLiteral("0.55");
    QTest::newRow("three of 0.5 x 0.01 at 0 %")
        << QStringList{QStringLiteral("0.5/0.01/0"), QStringLiteral("0.5/0.01/0"),
                       QStringLiteral("0.5/0.01/0")}
        << QStringLiteral("0.03");
    QTest::newRow("sale and return of 1.5 x 0.33 at 10 %")
        << QStringList{QStringLiteral("1.5/0.33/10"), QStringLiteral("-1.5")} << QStringLiteral("0.00");
    QTest::newRow("1 x 0.05 at 10 %") << QStringList{QStringLiteral("1/0.05/10")} << QStringLiteral("0.06");
    // 0.10 + 0.01 sold, −0.05 − 0.01 returned.
    QTest::newRow("2 x 0.05 at 10 % less a return of 1")
        << QStringList{QStringLiteral("2/0.05/10"), QStringLiteral("-1")} << QStringLiteral("0.05");
}

void TstSellerReportRows::roundedOncePerLine()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, sum);
    SellerFixture f;
    const Id sale = f.sale(QDate(2026, 3, 5), f.Romashka, f.Ivanov);
    // A second document for the same seller with an extra argument of 1, which holds the return
    // lines.
    const Id back = f.sale(QDate(2026, 3, 6), f.Romashka, f.Ivanov, 1);
    Id last = 0;
    for (const QString &line : lines) {
        const QStringList v = line.split(QLatin1Char('/'));
        // A return line points at the most recent sale line in last; mid(1) drops the leading
        // minus, so "-1.5" returns 1.5 pieces.
        if (line.startsWith(QLatin1Char('-')))
            f.returnLine(back, last, v[0].mid(1).toLatin1().constData());
        else
            last = f.saleLine(sale, f.nails1, v[0].toLatin1().constData(), v[1].toLatin1().constData(),
                              v[2].toLatin1().constData());
    }
    const Report report = seller_report::build(f.t.db(), march());
    // With one seller there are exactly two rows, and the total must equal that seller's sum.
    QCOMPARE(report.rows.size(), size_t(2));
    QCOMPARE(report.rows[1].s2.toString(), sum);
    QCOMPARE(report.rows[0].s2.toString(), sum);
}

void TstSellerReportRows::returnsLowerTheSums()
{
    SellerFixture f;
    const Id sale = f.sale(QDate(2026, 3, 5), f.Romashka, f.Petrov);
    const Id sold = f.saleLine(sale, f.nails1, "3", "33.33", "20");
    f.saleLine(sale, f.paint1, "1", "100", "20");
    const Id back = f.sale(QDate(2026, 3, 6), f.Romashka, f.Petrov, 1);
    // 3 × 33.33 plus VAT is 119.99 and the paint is 100 + 20 = 120, so 239.99 is sold; returning
    // one nail takes away 40.00, which leaves 199.99.
    f.returnLine(back, sold, "1"); // 33.33 + 6.67
    const Report report = seller_report::build(f.t.db(), march());
    QCOMPARE(describe(report), (QStringList{QStringLiteral("-1 Итого 199.99"),
                                            QStringLiteral("102 ПЕТРОВ ПЁТР ПЕТРОВИЧ 199.99")}));
}

// Lines count by their own date; before or after the period they are not in it.
void TstSellerReportRows::periodOnLineDates()
{
    SellerFixture f;
    f.saleLine(f.sale(QDate(2026, 2, 28), f.Romashka, f.Ivanov), f.nails1, "1", "10", "0");
    f.saleLine(f.sale(kMarch1, f.Romashka, f.Ivanov), f.nails1, "2", "10", "0");
    f.saleLine(f.sale(kMarch31, f.Romashka, f.Petrov), f.nails1, "3", "10", "0");
    f.saleLine(f.sale(QDate(2026, 4, 1), f.Romashka, f.Petrov), f.nails1, "4", "10", "0");
    // The report includes both ends of the period: the sales on the 1st and the 31st count, giving
    // Ivanov 2 × 10 and Petrov 3 × 10. The sales on 28 February and 1 April do not count.
    QCOMPARE(describe(seller_report::build(f.t.db(), march())),
             (QStringList{QStringLiteral("-1 Итого 50.00"), QStringLiteral("101 ИВАНОВ ИВАН ИВАНОВИЧ 20.00"),
                          QStringLiteral("102 ПЕТРОВ ПЁТР ПЕТРОВИЧ 30.00")}));
}

void TstSellerReportRows::paidStatus_data()
{
    // The filter goes into the table as an int and is cast back to counterparty_rows::Paid in
    // paidStatus.
    QTest::addColumn<int>("paid");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("Все") << int(counterparty_rows::Paid::All)
                         << QStringList{QStringLiteral("-1 Итого 30.00"),
                                        QStringLiteral("101 ИВАНОВ ИВАН ИВАНОВИЧ 10.00"),
                                        QStringLiteral("102 ПЕТРОВ ПЁТР ПЕТРОВИЧ 20.00")};
    QTest::newRow("Оплачено") << int(counterparty_rows::Paid::Paid)
                              << QStringList{QStringLiteral("-1 Итого 10.00"),
                                             QStringLiteral("101 ИВАНОВ ИВАН ИВАНОВИЧ 10.00")};
    QTest::newRow("Не оплачено") << int(counterparty_rows::Paid::Unpaid)
                                 << QStringList{QStringLiteral("-1 Итого 20.00"),
                                                QStringLiteral("102 ПЕТРОВ ПЁТР ПЕТРОВИЧ 20.00")};
}

void TstSellerReportRows::paidStatus()
{
    QFETCH(int, paid);
    QFETCH(QStringList, rows);
    SellerFixture f;
    const Id paidSale = f.sale(QDate(2026, 3, 5), f.Romashka, f.Ivanov);
    f.saleLine(paidSale, f.nails1, "1", "10", "0");
    // An income payment of 10 tied to Ivanov's sale covers it in full, while Petrov's sale of 2 ×
    // 10 has no payment and stays unpaid.
    f.payment(QDate(2026, 3, 5), f.Romashka, payments::Income, "10", paidSale);
    f.saleLine(f.sale(QDate(2026, 3, 5), f.Romashka, f.Petrov), f.nails1, "2", "10", "0");
    QCOMPARE(describe(seller_report::build(f.t.db(), march(counterparty_rows::Paid(paid)))), rows);
}

void TstSellerReportRows::equalNamesStayTwo()
{
    SellerFixture f;
    // A second card with the same name as Petrov but id 90; the report must keep the two separate
    // by id, not merge them by name.
    f.addKart(90, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    f.t.db().commit();
    f.saleLine(f.sale(QDate(2026, 3, 5), f.Romashka, f.Petrov), f.nails1, "1", "10", "0");
    f.saleLine(f.sale(QDate(2026, 3, 6), f.Romashka, 90), f.nails1, "2", "10", "0");
    QCOMPARE(describe(seller_report::build(f.t.db(), march())),
             (QStringList{QStringLiteral("-1 Итого 30.00"), QStringLiteral("90 ПЕТРОВ ПЁТР ПЕТРОВИЧ 20.00"),
                          QStringLiteral("102 ПЕТРОВ ПЁТР ПЕТРОВИЧ 10.00")}));
}

void TstSellerReportRows::sheet()
{
    SellerFixture f;
    // Worked sums: 1000 × 1234.56 with no VAT is 1234560.00, Petrov's line is 119.99 as in
    // threeAtThirtyThree, and the total is 1234679.99. Neither sale has a payment, so both pass
    // the Unpaid filter.
    f.saleLine(f.sale(QDate(2026, 3, 5), f.Romashka, f.Ivanov), f.nails1, "1000", "1234.56", "0");
    f.saleLine(f.sale(QDate(2026, 3, 5), f.Romashka, f.Petrov), f.paint1, "3", "33.33", "20");
    const Report report = seller_report::build(f.t.db(), march(counterparty_rows::Paid::Unpaid));
    const QJsonObject sheet = filledSheet(f.t.folder(), seller_report::kTemplate, 2,
                                          [&report](XlsxSheet &s) { seller_report::fillSheet(s, report); });
    // The title shows the period in dd.MM.yyyy form, and the next row names the chosen paid
    // filter.
    QCOMPARE(sheetRow(sheet, 1).first(), QStringLiteral("Отчет по Продавцам за 01.03.2026 - 31.03.2026"));
    QCOMPARE(sheetRow(sheet, 2).first(), QStringLiteral("Статус оплаты: Не оплачено"));
    // Sheet rows hold the name and sum only; the id from describe does not appear, and the total
    // is on row 5 above the sellers.
    QCOMPARE(sheetRow(sheet, 5), (QStringList{QStringLiteral("Итого"), QStringLiteral("1234679.99")}));
    QCOMPARE(sheetRow(sheet, 6),
             (QStringList{QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"), QStringLiteral("1234560.00")}));
    QCOMPARE(sheetRow(sheet, 7),
             (QStringList{QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ"), QStringLiteral("119.99")}));
    QCOMPARE(sheet[QStringLiteral("cells")].toArray().size(), 7);
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
}

QTEST_GUILESS_MAIN(TstSellerReportRows)
#include "tst_seller_report_rows.moc"
