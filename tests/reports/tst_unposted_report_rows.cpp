/*
 * Builds the unposted-goods report over a fixture database and checks its rows and its sheet.
 * UnpostedFixture records receipt batches with full, partial or no posting, and
 * unposted_report::build takes only the database, with no period or filter. The report lists each
 * batch whose posted quantity is below its received one under its supplier, with supplier and
 * total rows summing both quantities. The sheet test fills the template through filledSheet and
 * checks cells and styles row by row.
 */
#include "reports/unposted_report_rows.h"

#include "counterparty_fixture.h"

#include <QTest>

// The unposted-goods report: batches received by a document but not fully
// posted by receipt lines, per supplier with their sums, and the sheet.
class TstUnpostedReportRows : public QObject
{
    Q_OBJECT

private slots:
    void partlyPostedListed();
    void sheet();
};

namespace {

using unposted_report::Report;
using unposted_report::Row;

// Each row prints level and counterparty, the goods text from goodsName with the group, then date,
// kolvo and plus; the expected rows show kolvo as the received quantity and plus as the posted
// part.
QStringList describe(const Report &report)
{
    QStringList rows;
    for (const Row &r : report.rows)
        rows << QStringLiteral("%1 %2 | %3 %4 | %5 %6 %7")
                    .arg(r.level)
                    .arg(r.namep, unposted_report::goodsName(r), r.nameg, counterparty_rows::dateText(r.dat),
                         r.kolvo.toString(), r.plus.toString());
    return rows;
}

// Ромашка: 10 nails all posted, 10 nails of which 7 posted; Смирнов: 4 l of
// paint none posted, then 2.5 of 3 l; Лютик: nothing.
struct UnpostedFixture : CounterpartyFixture
{
    // receiptBatch's optional sixth argument is the posted quantity; without it the batch is fully
    // posted and does not appear. The paint batch of 4 is made by operations::newBatch with
    // nothing posted, so its posted amount is 0.00. The last receipt is dated before that batch
    // although recorded after it.
    UnpostedFixture()
    {
        const Id first = receipt(QDate(2026, 3, 1), Romashka);
        receiptBatch(first, nails, "10", "1", "0");
        receiptBatch(first, nails, "10", "1", "0", "7");
        const Id second = receipt(QDate(2026, 3, 4), Smirnov);
        const Id none =
            operations::newBatch(t.db(), {second, paint, QDate(2026, 3, 4), QString(), 0, Money(),
                                          *Money::parse(QStringLiteral("4")), Money()});
        stock::SetOi(t.db(), none);
        t.db().commit();
        receiptBatch(receipt(QDate(2026, 3, 2), Smirnov), paint, "3", "1", "0", "2.5");
    }
};

} // namespace

void TstUnpostedReportRows::partlyPostedListed()
{
    // Per supplier the batches come in date order and the sums add: 3 + 4 = 7.00 received, 2.5 + 0
    // = 2.50 posted; the total is 7 + 10 = 17.00 and 2.5 + 7 = 9.50. The fully posted batch and
    // any supplier without an outstanding batch get no row.
    UnpostedFixture f;
    QCOMPARE(describe(unposted_report::build(f.t.db())),
             (QStringList{QStringLiteral("0 Итого |   |  17.00 9.50"),
                          QStringLiteral("1 ИП Смирнов |   |  7.00 2.50"),
                          QStringLiteral("3  | Краска, код: K-7 Краски | 02.03.2026 3.00 2.50"),
                          QStringLiteral("3  | Краска, код: K-7 Краски | 04.03.2026 4.00 0.00"),
                          QStringLiteral("1 ООО Ромашка |   |  10.00 7.00"),
                          QStringLiteral("3  | Гвозди, код: G-1 Крепёж | 01.03.2026 10.00 7.00")}));
}

void TstUnpostedReportRows::sheet()
{
    UnpostedFixture f;
    // Clearing the paint's codes drops the ", код:" part from its goods cell, while the nails keep
    // theirs; the group follows on a second line.
    f.t.db().exec(QStringLiteral("update tovar set kod='', kod2='' where id=") + sqlId(f.paint));
    f.t.db().commit();
    const Report report = unposted_report::build(f.t.db());
    const QJsonObject sheet = filledSheet(f.t.folder(), unposted_report::kTemplate, 5,
                                          [&report](XlsxSheet &s) { unposted_report::fillSheet(s, report); });
    QCOMPARE(sheetRow(sheet, 1).first(), QStringLiteral("Отчет по неоприходованному товару "));
    const QString e;
    const QList<QStringList> rows{
        {QStringLiteral("Итого"), e, e, QStringLiteral("17.00"), QStringLiteral("9.50")},
        {QStringLiteral("ИП Смирнов"), e, e, QStringLiteral("7.00"), QStringLiteral("2.50")},
        {e, QStringLiteral("Краска\nКраски"), QStringLiteral("02.03.2026"), QStringLiteral("3.00"),
         QStringLiteral("2.50")},
        {e, QStringLiteral("Краска\nКраски"), QStringLiteral("04.03.2026"), QStringLiteral("4.00"),
         QStringLiteral("0.00")},
        {QStringLiteral("ООО Ромашка"), e, e, QStringLiteral("10.00"), QStringLiteral("7.00")},
        {e, QStringLiteral("Гвозди, код: G-1\nКрепёж"), QStringLiteral("01.03.2026"), QStringLiteral("10.00"),
         QStringLiteral("7.00")}};
    // Four rows precede the report, then one per report row starting at row 5.
    QCOMPARE(sheet[QStringLiteral("cells")].toArray().size(), 4 + rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(sheetRow(sheet, 5 + i), rows[i]);
    // Total and supplier rows share the same trailing letters in their styles; batch rows carry
    // none.
    QCOMPARE(sheetStyles(sheet, 5), QStringList(5, QStringLiteral("FFFFEAbi")));
    QCOMPARE(sheetStyles(sheet, 6), QStringList(5, QStringLiteral("F0ECFFbi")));
    QCOMPARE(sheetStyles(sheet, 7), QStringList(5, QString()));
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
}

QTEST_GUILESS_MAIN(TstUnpostedReportRows)
#include "tst_unposted_report_rows.moc"
