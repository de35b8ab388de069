/*
 * Builds settlement reports over a fixture database and checks the rows they return, then the
 * sheet they fill. Each test starts from SettlementFixture, may add receipts, payments, sale lines
 * or counterparties, calls settlement_report::build with Options for one month, and compares the
 * rows flattened by describe. The expected rows pin the balance arithmetic: opening plus receipts,
 * minus sales, plus payments received, minus payments made. They also pin the column a balance
 * lands in by its sign, the total row first, counterparties by name, and document rows only when
 * detailed. The sheet test passes the built report to fillSheet through filledSheet and checks
 * titles, values, styles and hidden columns.
 */
#include "reports/settlement_report_rows.h"

#include "counterparty_fixture.h"

#include <QTest>

// Settlements with counterparties: the balance before the period, what the
// period adds by receipts, sales, returns and payments both ways, the end
// balance on its side, the rows shown and their order, and the sheet.
class TstSettlementReportRows : public QObject
{
    Q_OBJECT

private slots:
    void debtAtStartAndEnd();
    void onlyAfterThePeriodNotShown();
    void notDetailed();
    void returnsLowerTheSales();
    void paymentsBothWays();
    void linesChangedAfterPayment();
    void totalFirstWhateverTheNames();
    void equalNamesStayTwo();
    void oneCounterparty();
    void sheet_data();
    void sheet();
};

namespace {

using settlement_report::Options;
using settlement_report::Report;
using settlement_report::Row;

// Every test builds over this one month unless it sets its own bounds; the fixture's receipt and
// payment fall before it and its sale inside it, so they become opening balance and movement
// respectively.
const QDate kMarch1(2026, 3, 1);
const QDate kMarch31(2026, 3, 31);

// Defaulting detailed to true adds the level-3 document rows under each counterparty; notDetailed
// shows them gone when it is false.
Options march(bool detailed = true)
{
    Options o;
    o.from = kMarch1;
    o.to = kMarch31;
    o.detailed = detailed;
    return o;
}

// Zero prints as a dash so expected rows read like the report, e.g. a balance that returns to
// exactly 0 after equal purchase and payment shows "-".
QString amount(Money value)
{
    return value.isZero() ? QStringLiteral("-") : value.toString();
}

// A row as "level name | ow2 ow1 plus minus oplata1 oplata2 oi2 oi1 | note".
QString describe(const Row &r)
{
    // Amounts follow the field order named above; the note is appended only when non-empty, so
    // rows without one end at the last amount with no trailing separator.
    return QStringLiteral("%1 %2 | %3 %4 %5 %6 %7 %8 %9 ")
               .arg(r.level)
               .arg(r.namep, amount(r.ow2), amount(r.ow1), amount(r.plus), amount(r.minus), amount(r.oplata1),
                    amount(r.oplata2), amount(r.oi2)) +
           amount(r.oi1) + (r.noteop.isEmpty() ? QString() : QStringLiteral(" | ") + r.noteop);
}

// Flattens the report in its own order so one QCOMPARE checks row count, order and every amount at
// once.
QStringList describe(const Report &report)
{
    QStringList rows;
    for (const Row &r : report.rows)
        rows << describe(r);
    return rows;
}

// A receipt of 1000.00 from ООО Ромашка and a payment made to it of 400.00,
// both in February; a sale to it of 900.00 in March.
struct SettlementFixture : CounterpartyFixture
{
    // A receipt of 1000 × 1.00 at 0 % and a 400 expense payment against it give an opening balance
    // of 1000 − 400 = 600.00; the sale line of 450 × 2.00 gives 900.00 in the period. The sale's
    // note is written by SQL and committed, so it shows on its level-3 row.
    SettlementFixture()
    {
        in = receipt(QDate(2026, 2, 10), Romashka, QStringLiteral("ПН-1"), QStringLiteral("первая партия"));
        batch = receiptBatch(in, nails, "1000", "1", "0");
        payment(QDate(2026, 2, 11), Romashka, payments::Expense, "400", in);
        out = sale(QDate(2026, 3, 5), Romashka, Ivanov);
        t.db().exec(QStringLiteral("update oper set note='самовывоз' where id=") + sqlId(out));
        t.db().commit();
        soldLine = saleLine(out, batch, "450", "2", "0");
    }
    // Ids kept so tests can pay or extend the same sale (out), sell from the same batch, and
    // return or delete a line (soldLine).
    Id in = 0;
    Id batch = 0;
    Id out = 0;
    Id soldLine = 0;
};

} // namespace

// Opening 600.00 sits in ow1; with no payments the end is 600 − 900 = −300, shown as 300.00 in
// oi2, the column opposite the opening one. The total row repeats the only counterparty's figures.
void TstSettlementReportRows::debtAtStartAndEnd()
{
    SettlementFixture f;
    QCOMPARE(describe(settlement_report::build(f.t.db(), march())),
             (QStringList{QStringLiteral("0 . Итого | - 600.00 - 900.00 - - 300.00 -"),
                          QStringLiteral("1 ООО Ромашка | - 600.00 - 900.00 - - 300.00 -"),
                          QStringLiteral("3 Продажа, 05.03.2026 | - - - 900.00 - - - - | самовывоз")}));
}

// A receipt of 5 × 10.00 + 20 % = 60.00 and a 60.00 payment, both after the period, must add no
// row to the month, which keeps the fixture's three rows.
void TstSettlementReportRows::onlyAfterThePeriodNotShown()
{
    SettlementFixture f;
    const Id late = f.receipt(QDate(2026, 4, 2), f.Smirnov);
    f.receiptBatch(late, f.paint, "5", "10", "20");
    f.payment(QDate(2026, 4, 3), f.Smirnov, payments::Expense, "60", late);
    const Report report = settlement_report::build(f.t.db(), march());
    QCOMPARE(report.rows.size(), size_t(3));
    for (const Row &r : report.rows)
        QVERIFY(r.idpost != f.Smirnov);
    // In April's own period it is there.
    Options april = march();
    april.from = QDate(2026, 4, 1);
    april.to = QDate(2026, 4, 30);
    // In the next month the fixture counterparty's −300 end becomes its opening in ow2 and, with
    // no movement, its end in oi2; the new one adds 60.00 and pays 60.00, so both its balances are
    // zero and print as dashes. It sorts first by name.
    QCOMPARE(describe(settlement_report::build(f.t.db(), april)),
             (QStringList{QStringLiteral("0 . Итого | 300.00 - 60.00 - - 60.00 300.00 -"),
                          QStringLiteral("1 ИП Смирнов | - - 60.00 - - 60.00 - -"),
                          QStringLiteral("3 Поступление товара, 02.04.2026 | - - 60.00 - - - - -"),
                          QStringLiteral("3 Оплата расход Наличные, 03.04.2026 | - - - - - 60.00 - -"),
                          QStringLiteral("1 ООО Ромашка | 300.00 - - - - - 300.00 -")}));
}

// A 100.00 payment received goes to oplata1 and raises the balance: 600 − 900 + 100 = −200, shown
// as 200.00 in oi2; without detail only the total and counterparty rows remain.
void TstSettlementReportRows::notDetailed()
{
    SettlementFixture f;
    f.payment(QDate(2026, 3, 20), f.Romashka, payments::Income, "100");
    QCOMPARE(describe(settlement_report::build(f.t.db(), march(false))),
             (QStringList{QStringLiteral("0 . Итого | - 600.00 - 900.00 100.00 - 200.00 -"),
                          QStringLiteral("1 ООО Ромашка | - 600.00 - 900.00 100.00 - 200.00 -")}));
}

void TstSettlementReportRows::returnsLowerTheSales()
{
    SettlementFixture f;
    const Id back = f.sale(QDate(2026, 3, 7), f.Romashka, f.Ivanov, 1);
    f.returnLine(back, f.soldLine, "50"); // −100.00
    QCOMPARE(describe(settlement_report::build(f.t.db(), march())),
             (QStringList{QStringLiteral("0 . Итого | - 600.00 - 800.00 - - 200.00 -"),
                          QStringLiteral("1 ООО Ромашка | - 600.00 - 800.00 - - 200.00 -"),
                          QStringLiteral("3 Продажа, 05.03.2026 | - - - 900.00 - - - - | самовывоз"),
                          QStringLiteral("3 Возврат от покупателя, 07.03.2026 | - - - -100.00 - - - -")}));
}

// Payments received raise the balance, payments made lower it; before the
// period they move the opening balance.
void TstSettlementReportRows::paymentsBothWays()
{
    // The new counterparty opens at 50.00 in ow1 from the earlier payment and ends at 50 + 70.10 −
    // 200.20 = −80.10, shown as 80.10 in oi2. The total sums each column: ow1 600 + 50 = 650.00,
    // oi2 300 + 80.10 = 380.10. Each counterparty is followed by its own document rows, here in
    // date order.
    SettlementFixture f;
    f.payment(QDate(2026, 2, 20), f.Lutik, payments::Income, "50");
    f.payment(QDate(2026, 3, 2), f.Lutik, payments::Income, "70.10");
    f.payment(QDate(2026, 3, 3), f.Lutik, payments::Expense, "200.20");
    QCOMPARE(describe(settlement_report::build(f.t.db(), march())),
             (QStringList{QStringLiteral("0 . Итого | - 650.00 - 900.00 70.10 200.20 380.10 -"),
                          QStringLiteral("1 Лютик | - 50.00 - - 70.10 200.20 80.10 -"),
                          QStringLiteral("3 Оплата приход Наличные, 02.03.2026 | - - - - 70.10 - - -"),
                          QStringLiteral("3 Оплата расход Наличные, 03.03.2026 | - - - - - 200.20 - -"),
                          QStringLiteral("1 ООО Ромашка | - 600.00 - 900.00 - - 300.00 -"),
                          QStringLiteral("3 Продажа, 05.03.2026 | - - - 900.00 - - - - | самовывоз")}));
}

// The sale is paid, then a line is added and one deleted: the report follows
// the lines, as the operation's total is kept with them.
void TstSettlementReportRows::linesChangedAfterPayment()
{
    SettlementFixture f;
    f.payment(QDate(2026, 3, 5), f.Romashka, payments::Income, "900", f.out);
    const Id extra = f.saleLine(f.out, f.batch, "3", "33.33", "20"); // 99.99 + 20.00
    Report report = settlement_report::build(f.t.db(), march());
    const Money lines = sale_lines::totals(sale_lines::readLines(f.t.db(), f.out)).total;
    QCOMPARE(lines, *Money::parse(QStringLiteral("1019.99")));
    QCOMPARE(report.rows[1].minus, lines);
    QCOMPARE(describe(report.rows[1]),
             QStringLiteral("1 ООО Ромашка | - 600.00 - 1019.99 900.00 - - 480.01"));
    // Once the line is deleted the sale is 900.00 again and the balance 600 − 900 + 900 = 600.00,
    // so each build reads the current lines.
    QVERIFY(sale_lines::deleteLine(f.t.db(), extra).written());
    report = settlement_report::build(f.t.db(), march());
    QCOMPARE(describe(report.rows[1]), QStringLiteral("1 ООО Ромашка | - 600.00 - 900.00 900.00 - - 600.00"));
}

// Names that sort before a full stop do not move the total from the top.
void TstSettlementReportRows::totalFirstWhateverTheNames()
{
    // Two counterparties are added whose names sort before the total's label, one opening with a
    // bracket and one all blanks. The total stays row 0; the blank name prints empty and comes
    // first, then the bracketed one, and their payments of 2.00 and 1.00 make 3.00 in oplata1 and
    // oi1.
    SettlementFixture f;
    f.addPost(504, QStringLiteral("(А) Альфа"));
    f.addPost(505, QStringLiteral("  "));
    f.t.db().commit();
    f.payment(QDate(2026, 3, 2), 504, payments::Income, "1");
    f.payment(QDate(2026, 3, 2), 505, payments::Income, "2");
    const Report report = settlement_report::build(f.t.db(), march(false));
    QCOMPARE(describe(report),
             (QStringList{QStringLiteral("0 . Итого | - 600.00 - 900.00 3.00 - 300.00 3.00"),
                          QStringLiteral("1  | - - - - 2.00 - - 2.00"),
                          QStringLiteral("1 (А) Альфа | - - - - 1.00 - - 1.00"),
                          QStringLiteral("1 ООО Ромашка | - 600.00 - 900.00 - - 300.00 -")}));
}

void TstSettlementReportRows::equalNamesStayTwo()
{
    // A second counterparty with the same name but id 600 gets its own row instead of merging with
    // id 501; in this case the lower id comes first.
    SettlementFixture f;
    f.addPost(600, QStringLiteral("ООО Ромашка"));
    f.t.db().commit();
    f.payment(QDate(2026, 3, 2), 600, payments::Income, "5");
    const Report report = settlement_report::build(f.t.db(), march(false));
    QCOMPARE(report.rows.size(), size_t(3));
    QCOMPARE(report.rows[1].idpost, Id(501));
    QCOMPARE(report.rows[2].idpost, Id(600));
    QCOMPARE(describe(report.rows[2]), QStringLiteral("1 ООО Ромашка | - - - - 5.00 - - 5.00"));
}

void TstSettlementReportRows::oneCounterparty()
{
    // Setting counterparty limits both the counterparty rows and the total to that one, so the
    // fixture's 600 and 900 vanish from the total.
    SettlementFixture f;
    f.payment(QDate(2026, 3, 2), f.Lutik, payments::Income, "5");
    Options o = march();
    o.counterparty = Id(f.Lutik);
    QCOMPARE(describe(settlement_report::build(f.t.db(), o)),
             (QStringList{QStringLiteral("0 . Итого | - - - - 5.00 - - 5.00"),
                          QStringLiteral("1 Лютик | - - - - 5.00 - - 5.00"),
                          QStringLiteral("3 Оплата приход Наличные, 02.03.2026 | - - - - 5.00 - - -")}));
}

// Column B stays visible only when rows are detailed and notes are on; the not-detailed row hides
// it even with notes set.
void TstSettlementReportRows::sheet_data()
{
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("detailed with notes") << true << true << QStringList{};
    QTest::newRow("detailed without notes") << true << false << QStringList{QStringLiteral("B")};
    QTest::newRow("not detailed") << false << true << QStringList{QStringLiteral("B")};
}

void TstSettlementReportRows::sheet()
{
    QFETCH(bool, detailed);
    QFETCH(bool, notes);
    QFETCH(QStringList, hidden);
    // filledSheet takes the output folder, the template, a column count of 10 and a filler, and
    // returns the sheet as JSON with cells, hidden columns and a boxed flag. Row 1 holds the title
    // with the period, row 2 is empty, row 3 the column titles, and report rows start at row 5
    // with the total.
    SettlementFixture f;
    Options o = march(detailed);
    o.notes = notes;
    const Report report = settlement_report::build(f.t.db(), o);
    const QJsonObject sheet =
        filledSheet(f.t.folder(), settlement_report::kTemplate, 10,
                    [&report](XlsxSheet &s) { settlement_report::fillSheet(s, report); });
    QCOMPARE(sheetRow(sheet, 1).first(),
             QStringLiteral("Расчеты с Контрагентами за период 01.03.2026 - 31.03.2026"));
    QCOMPARE(sheetRow(sheet, 2).first(), QString());
    QCOMPARE(sheetRow(sheet, 3), settlement_report::columnTitles());
    QCOMPARE(sheetRow(sheet, 5), (QStringList{QStringLiteral(". Итого"), QString(), QString(),
                                              QStringLiteral("600.00"), QString(), QStringLiteral("900.00"),
                                              QString(), QString(), QStringLiteral("300.00"), QString()}));
    QCOMPARE(sheetRow(sheet, 6).first(), QStringLiteral("ООО Ромашка"));
    // The counterparty row repeats the total's amounts because it is the only counterparty in the
    // month.
    QCOMPARE(sheetRow(sheet, 6).mid(1), sheetRow(sheet, 5).mid(1));
    // Only the counterparty row's style changes with detail, gaining a trailing b; the total row's
    // style is the same in all three data rows.
    const QString bold = detailed ? QStringLiteral("F0ECFFb") : QStringLiteral("F0ECFF");
    QCOMPARE(sheetStyles(sheet, 5), QStringList(10, QStringLiteral("FFFFEAb")));
    QCOMPARE(sheetStyles(sheet, 6), QStringList(10, bold));
    // The cells array has 7 entries with the sale row and 6 without it.
    const int rows = sheet[QStringLiteral("cells")].toArray().size();
    if (detailed) {
        QCOMPARE(rows, 7);
        // The sale's note lands in column B and its 900.00 in the sales column; detail rows carry
        // no style.
        QCOMPARE(sheetRow(sheet, 7),
                 (QStringList{QStringLiteral("Продажа, 05.03.2026"), QStringLiteral("самовывоз"), QString(),
                              QString(), QString(), QStringLiteral("900.00"), QString(), QString(), QString(),
                              QString()}));
        QCOMPARE(sheetStyles(sheet, 7), QStringList(10, QString()));
    } else {
        QCOMPARE(rows, 6);
    }
    QCOMPARE(sheet[QStringLiteral("hidden")].toVariant().toStringList(), hidden);
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
}

QTEST_GUILESS_MAIN(TstSettlementReportRows)
#include "tst_settlement_report_rows.moc"
