/*
 * Checks the yearly sheets of sales and write-offs built from stock lines: per-item, per-month
 * sums with a total row first, for one calendar year and an optional goods filter. Each test
 * builds its data on a fresh InventoryFixture. sell writes sale lines with a price and VAT and no
 * balance check, and salesYear lays down the sales data that three tests share. The expected sums
 * are worked out line by line, so VAT rounding, returns, items netting to zero or less, and the
 * year's bounds each show in a month cell or a total. The last test fills the xlsx template and
 * reads its cells back through an openpyxl script.
 */
#include "warehouse/stock/yearly_sheets.h"

#include "../inventory/inventory_fixture.h"
#include "platform/xlsx.h"
#include "sheet_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// The yearly sheets of write-offs and sales: each line rounded on its own,
// VAT added to sales, returns reducing their month, items netting to 0 or
// less left out but counted in the total, the year's bounds, the filter, and
// the sheet read back cell by cell.
class TstYearlySheets : public QObject
{
    Q_OBJECT

private slots:
    // Each test function gets a fresh fixture, so the batches and sales of one test never reach
    // the next.
    void init();
    void cleanup();
    void yearValue_data();
    void yearValue();
    void sales();
    void writeOffs();
    void filterByGoods();
    void sheet();

private:
    // A sale line of the batch in the month of 2026 at the price and VAT rate.
    void sell(Id batch, const QString &kolvo, int month, const QString &price, const QString &vat);
    void salesYear();

    std::unique_ptr<InventoryFixture> f;
};

namespace {

using F = InventoryFixture;

// Parses a literal known to be valid; the optional is dereferenced unchecked.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

QStringList months(const stock::YearlyRow &row)
{
    QStringList out;
    // Zero months become empty strings, so the expected lists mark months with no sum as {}.
    for (const Money month : row.months)
        out << (month.isZero() ? QString() : month.toString());
    return out;
}

} // namespace

void TstYearlySheets::init()
{
    f = std::make_unique<InventoryFixture>();
}

void TstYearlySheets::cleanup()
{
    f.reset();
}

void TstYearlySheets::sell(Id batch, const QString &kolvo, int month, const QString &price,
                           const QString &vat)
{
    stock::Line line;
    line.idobrt = batch;
    line.idoper = f->sale;
    line.ttype = stock::Sale;
    line.idsklad2 = F::W;
    line.kolvo = *Money::parse(kolvo);
    line.dat = QDate(2026, month, 10);
    line.cenap = *Money::parse(price);
    line.ndsp = *Money::parse(vat);
    // The balance check is turned off for every line this helper writes, including the April
    // return with its negative quantity.
    line.checkBalance = false;
    QVERIFY(stock::addLine(f->t.db(), line).written);
}

void TstYearlySheets::yearValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::newRow("plain") << "2026" << 2026;
    QTest::newRow("blanks") << " 2021 " << 2021;
    QTest::newRow("letters") << "20x1" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstYearlySheets::yearValue()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    const std::optional<int> value = stock::yearValue(text);
    // A refused text gives no value, which value_or maps to −1 to match the rows marked −1.
    QCOMPARE(value.value_or(-1), year);
}

void TstYearlySheets::salesYear()
{
    // Batches of 100 nails at 5 and 100 screws at 2; the sales sheet sums sale prices, not these
    // batch prices.
    const Id nails = f->batch(f->nails, QStringLiteral("100"), QStringLiteral("5"));
    const Id screws = f->batch(f->screws, QStringLiteral("100"), QStringLiteral("2"));
    // 3 × 100 = 300, plus 20 % VAT, gives 360.00 in March.
    sell(nails, QStringLiteral("3"), 3, QStringLiteral("100"), QStringLiteral("20"));
    // Two lines of 1 at 0.05 with 10 %: each rounds its VAT to 0.01 → 0.06 each.
    sell(nails, QStringLiteral("1"), 5, QStringLiteral("0.05"), QStringLiteral("10"));
    sell(nails, QStringLiteral("1"), 5, QStringLiteral("0.05"), QStringLiteral("10"));
    // Screws: only a return in April, and a sale of the previous year.
    sell(screws, QStringLiteral("-1"), 4, QStringLiteral("50"), QStringLiteral("0"));
    // Sold on the last day of 2025, so it stays out of the 2026 sheet and alone makes the 2025
    // total: 7 × 10 = 70.00.
    stock::Line old;
    old.idobrt = screws;
    old.idoper = f->sale;
    old.ttype = stock::Sale;
    old.idsklad2 = F::W;
    old.kolvo = m("7");
    old.dat = QDate(2025, 12, 31);
    old.cenap = m("10");
    old.checkBalance = false;
    const stock::LineOutcome outcome = stock::addLine(f->t.db(), old);
    QVERIFY(outcome.written);
}

void TstYearlySheets::sales()
{
    salesYear();
    const stock::YearlySheet s = stock::yearlySheet(f->t.db(), 2026, stock::YearlyKind::Sales);
    QCOMPARE(s.rows.size(), size_t(2));
    const stock::YearlyRow &total = s.rows[0];
    // Row 0 is the total, marked with idtovar −1; the listed items follow it.
    QCOMPARE(total.idtovar, Id(-1));
    QCOMPARE(total.namet, QStringLiteral("ИТОГО"));
    // The screws' −50.00 is not listed but enters the total.
    QCOMPARE(months(total), (QStringList{{}, {}, "360.00", "-50.00", "0.12", {}, {}, {}, {}, {}, {}, {}}));
    // 360.00 − 50.00 + 0.12 = 310.12.
    QCOMPARE(total.itog, m("310.12"));
    const stock::YearlyRow &nails = s.rows[1];
    QCOMPARE(nails.namet, QStringLiteral("Гвозди"));
    QCOMPARE(nails.nameg, QStringLiteral("Крепёж"));
    QCOMPARE(months(nails), (QStringList{{}, {}, "360.00", {}, "0.12", {}, {}, {}, {}, {}, {}, {}}));
    QCOMPARE(nails.itog, m("360.12"));
    QCOMPARE(stock::yearlySheet(f->t.db(), 2025, stock::YearlyKind::Sales).rows[0].itog.toString(),
             QStringLiteral("70.00"));
}

void TstYearlySheets::writeOffs()
{
    const Id nails = f->batch(f->nails, QStringLiteral("100"), QStringLiteral("1.25"));
    const Id off = Id(f->addOperation(2, 0, QDate(2026, 6, 1)));
    // 3 × 1.25 = 3.75 in June; write-offs are valued at the batch's price.
    f->addLine(nails, off, stock::WriteOff, QStringLiteral("3"), 0, F::W,
               QDate(2026, 6, 1));
    // 0.5 × 1.25 = 0.625, rounded to 0.63 in December; the year's last day still counts.
    f->addLine(nails, off, stock::WriteOff, QStringLiteral("0.5"), 0, F::W,
               QDate(2026, 12, 31));
    // The first day of 2027 falls outside the 2026 sheet.
    f->addLine(nails, off, stock::WriteOff, QStringLiteral("1"), 0, F::W,
               QDate(2027, 1, 1));
    // Sales are not write-offs.
    sell(nails, QStringLiteral("2"), 6, QStringLiteral("9"), QStringLiteral("0"));
    const stock::YearlySheet s = stock::yearlySheet(f->t.db(), 2026, stock::YearlyKind::WriteOffs);
    QCOMPARE(s.rows.size(), size_t(2));
    QCOMPARE(months(s.rows[1]), (QStringList{{}, {}, {}, {}, {}, "3.75", {}, {}, {}, {}, {}, "0.63"}));
    // 3.75 + 0.63 = 4.38; the June sale of 2 adds nothing.
    QCOMPARE(s.rows[0].itog, m("4.38"));
}

void TstYearlySheets::filterByGoods()
{
    salesYear();
    ListFilter filter;
    filter.name = QStringLiteral("шуруп");
    const stock::YearlySheet s = stock::yearlySheet(f->t.db(), 2026, stock::YearlyKind::Sales, filter);
    // Only the total row remains: the screws match the name but net to −50, so they are left out
    // yet still make the total.
    QCOMPARE(s.rows.size(), size_t(1));
    QCOMPARE(s.rows[0].itog, m("-50"));
    QCOMPARE(s.filter.isEmpty(), false);
}

void TstYearlySheets::sheet()
{
    salesYear();
    ListFilter filter;
    filter.group = QStringLiteral("креп");
    const stock::YearlySheet s = stock::yearlySheet(f->t.db(), 2026, stock::YearlyKind::Sales, filter);
    QTemporaryDir dir;
    const QString path = dir.filePath(stock::kYearlyTemplate);
    // QFile::copy keeps the template's permissions, so the copy is made writable for the owner
    // before the book is saved over it.
    QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + stock::kYearlyTemplate, path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // The inner block ends the book before the script reads the file back.
        XlsxBook book(path);
        stock::fillYearlySheet(book.sheet(1), s);
        book.save();
    }
    // Reads rows from 12 onward, columns 1 to 14: the name, then twelve months, then the year
    // total. It also returns A3, A5 and A7 and the bottom border of the last row's total cell.
    const QJsonObject seen = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[ws.cell(row=r, column=c).value for c in range(1, 15)] for r in range(12, ws.max_row + 1)]
out({"a3": ws["A3"].value, "a5": ws["A5"].value, "a7": ws["A7"].value, "rows": rows,
     "border": ws.cell(row=ws.max_row, column=14).border.bottom.style})
)"),
                                               {path})
                                 .toObject();
    QCOMPARE(seen[QStringLiteral("a3")].toString(), QStringLiteral("Ведомость по продажам за 2026 год"));
    QCOMPARE(seen[QStringLiteral("a5")].isNull(), true);
    QCOMPARE(seen[QStringLiteral("a7")].toString(), s.filter);
    const QJsonArray rows = seen[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 2);
    const QJsonArray total = rows[0].toArray();
    QCOMPARE(total[0].toString(), QStringLiteral("ИТОГО"));
    // Index 0 holds the name, so month n sits at index n (March is 3) and the year total at 13.
    QCOMPARE(total[3].toDouble(), 360.0);
    QCOMPARE(total[4].isNull(), true); // −50.00 in April is not above 0
    QCOMPARE(total[5].toDouble(), 0.12);
    QCOMPARE(total[13].toDouble(), 310.12);
    const QJsonArray nails = rows[1].toArray();
    // The name cell gives the item name, then the group and code on a second line.
    QCOMPARE(nails[0].toString(), QStringLiteral("Гвозди\nКрепёж Г-1"));
    QCOMPARE(nails[1].isNull(), true);
    QCOMPARE(nails[3].toDouble(), 360.0);
    QCOMPARE(nails[13].toDouble(), 360.12);
    QCOMPARE(seen[QStringLiteral("border")].toString(), QStringLiteral("thin"));
    QCOMPARE(stock::yearlyTitle(stock::YearlyKind::WriteOffs, 2021),
             QStringLiteral("Ведомость по списанию за 2021 год"));
}

QTEST_GUILESS_MAIN(TstYearlySheets)
#include "tst_yearly_sheets.moc"
