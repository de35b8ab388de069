/*
 * Checks the accrual rules without any screens, against a StaffFixture database holding three
 * employees. Card tests follow one path: loadCard reads a tabel row, the test edits the amounts
 * and calls recompute, then saveCard and commit write the row, and committedRow reads it back. The
 * list tests run listQuery for March and either sum the rows with totals or read back their order
 * under each filter. The statement tests fill the ведомость template with writeStatement, save it
 * as a new workbook, and read every cell back through a separate Python reader.
 */
#include "common/record_fields.h"
#include "personnel/accruals/accruals.h"
#include "personnel/accruals/payroll_statement.h"
#include "personnel/timesheet/timesheet_rows.h"
#include "platform/xlsx.h"

#include "../timesheet/staff_fixture.h"
#include "sheet_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace accruals;

// The accruals' rules without screens: the list and its totals, the card's
// amounts and what it writes, and both payroll statements read back.
class TstAccrualRules : public QObject
{
    Q_OBJECT

private slots:
    void pieceWorkRaisesTotal();
    void cardKeepsTimesheetSums();
    void closedPeriodRefusesTheCard();
    void totalsAreSumsOfRows();
    void totalsOfNothingAreZero();
    void listFilters();
    void serviceLength_data();
    void serviceLength();
    void statementByDivision();
    void statementByEmployee();
};

namespace {

// Every row, query and statement here uses this period, so rows of other months never take part.
const Period kMarch{3, 2026};

struct Fixture : StaffFixture
{
    Fixture()
    {
        addStandardPlaces();
        addKart(101, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович"));
        addKart(102, QStringLiteral("Петрова"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"));
        addKart(103, QStringLiteral("Агеев"), QStringLiteral("Олег"), QString());
        // Only employee 101 gets kontur=1 and vysluga=1. listFilters shows the other two employees
        // matched by kontur 2 and vysluga 2.
        setKart(101, QStringLiteral("kontur=1, vysluga=1, datstaj='15.01.2023'"));
        setKart(102, QStringLiteral("datstaj='01.03.2026'"));
        // Committed so the employees exist before any test adds its own rows.
        t.db().commit();
    }

    // Rows in three divisions of two branches; Иванов works in two.
    void addMonth()
    {
        // This row alone carries the post, tariff and days that the statement prints; its plus is
        // 28660.71 + 100.01 = 28760.72.
        addTabel(101, 11, kMarch,
                 QStringLiteral(
                     "doljn='продавец', tarif=30000, tarif2=168, dayotr=20, itogo=160.5, summa=28660.71,"
                     " summa2=100.01, plus=28760.72"));
        // plus is summa 1000 plus procee 0.5, giving 1000.5.
        addTabel(102, 11, kMarch, QStringLiteral("itogo=10, summa=1000, procee=0.5, plus=1000.5"));
        // plus is summa 800.33 plus boln 100, giving 900.33.
        addTabel(103, 12, kMarch, QStringLiteral("itogo=8, summa=800.33, boln=100, plus=900.33"));
        // Piece-work of 50 × 10 gives sdeln 500; adding otpusk 1234.56 gives a plus of 1734.56.
        addTabel(101, 21, kMarch,
                 QStringLiteral("itogo=4, sdelt=50, sdelk=10, sdeln=500, otpusk=1234.56, plus=1734.56"));
    }
};

// Takes whole kopecks: cents(101500) is 1015.00.
Money cents(qint64 c)
{
    return Money::fromCents(c);
}

} // namespace

// Traces recompute with real numbers. Starting from plus 1015.00, a piece rate with zero quantity
// adds nothing. With quantity 10, sdeln is 50.00 × 10 = 500.00 and plus becomes 1515.00. Advance
// 200 plus tax 130 gives minus 330.00, so toPay is 1515 − 330 = 1185.00. The saved row then holds
// these same computed values.
void TstAccrualRules::pieceWorkRaisesTotal()
{
    Fixture f;
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("summa=1000, summa2=10, procee=5, plus=1015"));
    Card card = loadCard(f.t.db(), id);
    QCOMPARE(card.amounts.plus, cents(101500));
    card.amounts.sdelt = cents(5000);
    card.amounts.sdelk = cents(0);
    // A rate of 50.00 with a quantity of 0 yields sdeln 0, so plus stays at 1015.00.
    card.amounts.recompute();
    QCOMPARE(card.amounts.plus, cents(101500));
    card.amounts.sdelk = cents(1000);
    card.amounts.recompute();
    QCOMPARE(card.amounts.sdeln, cents(50000));
    QCOMPARE(card.amounts.plus, cents(151500));
    card.amounts.avans = cents(20000);
    card.amounts.nalog = cents(13000);
    card.amounts.recompute();
    QCOMPARE(card.amounts.minus, cents(33000));
    QCOMPARE(card.amounts.toPay(), cents(118500));
    saveCard(f.t.db(), card);
    f.t.db().commit();
    const QSqlRecord r = f.committedRow(QStringLiteral("tabel"), id);
    QCOMPARE(fields::amount(r, "sdeln"), cents(50000));
    QCOMPARE(fields::amount(r, "sdelk"), cents(1000));
    QCOMPARE(fields::amount(r, "plus"), cents(151500));
    QCOMPARE(fields::amount(r, "minus"), cents(33000));
}

void TstAccrualRules::cardKeepsTimesheetSums()
{
    Fixture f;
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("summa=3482.14, summa2=580.36, plus=4062.50"));
    Card card = loadCard(f.t.db(), id);
    // What the card holds of them is only shown: another desk's timesheet save meanwhile stays, and
    // the total accrued adds what the row holds.
    f.t.db().exec(QStringLiteral("update tabel set summa=3500, summa2=600 where id=") + sqlId(id));
    // Money::parse accepts a comma as the decimal mark, so "10,25" becomes 1025 kopecks.
    card.amounts.procee = *Money::parse(QStringLiteral("10,25"));
    saveCard(f.t.db(), card);
    f.t.db().commit();
    const QSqlRecord r = f.committedRow(QStringLiteral("tabel"), id);
    QCOMPARE(fields::amount(r, "summa"), cents(350000));
    QCOMPARE(fields::amount(r, "summa2"), cents(60000));
    QCOMPARE(fields::amount(r, "procee"), cents(1025));
    // The total is 3500 + 600 + 10.25. It is rebuilt from the row's current summa and summa2, not
    // from the 3482.14 and 580.36 that the card loaded.
    QCOMPARE(fields::amount(r, "plus"), cents(350000 + 60000 + 1025));
}

// saveCard must throw DbError with the closed-period message once March is closed.
void TstAccrualRules::closedPeriodRefusesTheCard()
{
    Fixture f;
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("procee=1"));
    f.close(kMarch);
    f.t.db().commit();
    Card card = loadCard(f.t.db(), id);
    card.amounts.procee = cents(99900);
    try {
        saveCard(f.t.db(), card);
        QFAIL("a closed month must refuse the card");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), period::kClosedMessage);
    }
    // Committing after the refusal and still reading procee 1.00 shows that the refused save left
    // nothing to commit.
    f.t.db().commit();
    QCOMPARE(fields::amount(f.committedRow(QStringLiteral("tabel"), id), "procee"), cents(100));
}

void TstAccrualRules::totalsAreSumsOfRows()
{
    Fixture f;
    f.addMonth();
    const Totals t = totals(f.t.db().query(listQuery(kMarch, Filter{})));
    // The three summa values are 28660.71 + 1000 + 800.33; the fourth row has no summa.
    QCOMPARE(t.summa, cents(2866071 + 100000 + 80033));
    QCOMPARE(t.summa2, cents(10001));
    QCOMPARE(t.sdeln, cents(50000));
    QCOMPARE(t.procee, cents(50));
    QCOMPARE(t.boln, cents(10000));
    QCOMPARE(t.otpusk, cents(123456));
    // accrued is the sum of the six accrual columns, so it also includes summa2 and otpusk.
    QCOMPARE(t.accrued, t.summa + t.summa2 + t.sdeln + t.procee + t.boln + t.otpusk);
    // Hours are compared as Money-scaled values: 160.5 + 10 + 8 + 4 = 182.5.
    QCOMPARE(t.itogo, cents(16050 + 1000 + 800 + 400));
}

void TstAccrualRules::totalsOfNothingAreZero()
{
    // An empty row list must give zero in every total rather than leftover values.
    const Totals t = totals({});
    QVERIFY(t.summa.isZero() && t.summa2.isZero() && t.sdeln.isZero() && t.procee.isZero());
    QVERIFY(t.boln.isZero() && t.otpusk.isZero() && t.accrued.isZero() && t.itogo.isZero());
}

// The default order groups rows by division (Зал, Склад, Касса), matching the by-division
// statement. byEmployee sorts by surname and then division. The fio filter matches the first name
// "Анна" without regard to case. divisionName matches a part of "Склад". branch 20 keeps only
// division 21.
void TstAccrualRules::listFilters()
{
    Fixture f;
    f.addMonth();
    const auto fios = [&](const Filter &filter, bool byEmployee = false) {
        QStringList out;
        for (const QSqlRecord &r : f.t.db().query(listQuery(kMarch, filter, byEmployee)))
            out << fields::text(r, "fam") + QLatin1Char('/') + fields::text(r, "namep");
        return out;
    };
    QCOMPARE(fios({}), (QStringList{QStringLiteral("Иванов/Зал"), QStringLiteral("Петрова/Зал"),
                                    QStringLiteral("Агеев/Склад"), QStringLiteral("Иванов/Касса")}));
    QCOMPARE(fios({}, true), (QStringList{QStringLiteral("Агеев/Склад"), QStringLiteral("Иванов/Зал"),
                                          QStringLiteral("Иванов/Касса"), QStringLiteral("Петрова/Зал")}));
    QCOMPARE(fios({.kontur = 1}),
             (QStringList{QStringLiteral("Иванов/Зал"), QStringLiteral("Иванов/Касса")}));
    QCOMPARE(fios({.kontur = 2}),
             (QStringList{QStringLiteral("Петрова/Зал"), QStringLiteral("Агеев/Склад")}));
    QCOMPARE(fios({.vysluga = 2}),
             (QStringList{QStringLiteral("Петрова/Зал"), QStringLiteral("Агеев/Склад")}));
    QCOMPARE(fios({.branch = 20}), QStringList{QStringLiteral("Иванов/Касса")});
    QCOMPARE(fios({.fio = QStringLiteral("анна")}), QStringList{QStringLiteral("Петрова/Зал")});
    QCOMPARE(fios({.divisionName = QStringLiteral("клад")}), QStringList{QStringLiteral("Агеев/Склад")});
}

void TstAccrualRules::serviceLength_data()
{
    QTest::addColumn<QDate>("hired");
    QTest::addColumn<QString>("text");
    // From 15.01.2023 to the reference date 20.03.2026 is 3 years, 2 months and 5 days; the days
    // are dropped.
    QTest::newRow("years and months") << QDate(2023, 1, 15) << QStringLiteral("3 лет, 2 мес");
    QTest::newRow("this month") << QDate(2026, 3, 1) << QStringLiteral("0 лет, 0 мес");
    // An invalid QDate must give empty text, not "0 лет".
    QTest::newRow("no hiring date") << QDate() << QString();
}

void TstAccrualRules::serviceLength()
{
    QFETCH(QDate, hired);
    QFETCH(QString, text);
    QCOMPARE(serviceText(hired, QDate(2026, 3, 20)), text);
}

namespace {

// The statement's cells, read back by an independent reader.
QJsonArray readStatement(const QString &path)
{
    // Reads columns 1 to 14 of each row up to max_row of the active sheet. So cells.size() equals
    // the sheet's last used row, and cells.at(r-1).at(c-1) is cell (r, c).
    return sheet_reader::run(QStringLiteral(R"(
import sys
ws = openpyxl.load_workbook(sys.argv[1]).active
out([[ws.cell(row=r, column=c).value for c in range(1, 15)] for r in range(1, ws.max_row + 1)])
)"),
                             {path})
        .toArray();
}

// The filter text only fills the heading. The rows come from an empty Filter, so all four March
// rows are written. lastRow receives the last row that writeStatement filled.
QString writeStatementFile(Fixture &f, StatementKind kind, int &lastRow)
{
    f.copyForms();
    const DbRows rows = f.t.db().query(listQuery(kMarch, Filter{}, kind == StatementKind::ByEmployee));
    const QString path = QDir(f.session.WorkDir).filePath(QStringLiteral("ведомость-проверка.xlsx"));
    XlsxBook book(QDir(f.session.WorkDir).filePath(QStringLiteral("FORM_EXCEL/ведомость.xlsx")));
    lastRow =
        writeStatement(book.sheet(1), rows, kMarch,
                       statementFilterText(QStringLiteral("Магазин 1"), QString(),
                                           QStringLiteral("Контур есть"), QString(), QStringLiteral("ив")),
                       QDate(2026, 3, 20), kind);
    book.saveAs(path);
    return path;
}

} // namespace

void TstAccrualRules::statementByDivision()
{
    Fixture f;
    f.addMonth();
    int last = 0;
    const QJsonArray cells = readStatement(writeStatementFile(f, StatementKind::ByDivision, last));
    // Row 6 is the first data row. Rows 6–7 are Зал and row 8 its subtotal; row 9 is Склад and row
    // 10 its subtotal; row 11 closes Магазин 1. Rows 12–14 are Касса, its subtotal and Магазин 2's
    // subtotal, and row 15 holds the grand total.
    QCOMPARE(last, 15);
    QCOMPARE(cells.size(), 15);
    const auto cell = [&](int r, int c) { return cells.at(r - 1).toArray().at(c - 1).toVariant(); };
    const auto row = [&](int r) {
        QVariantList out;
        for (int c = 1; c <= 14; ++c)
            out << cell(r, c);
        return out;
    };
    QCOMPARE(cell(2, 1).toString(), QStringLiteral("за март 2026 г."));
    QCOMPARE(cell(3, 1).toString(), QStringLiteral("Магазин 1  Контур: Контур есть ФИО: ив"));
    QCOMPARE(cell(6, 1).toString(), QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ\nпродавец"));
    QCOMPARE(cell(6, 2).toString(), QStringLiteral("ООО Север\nМагазин 1/Зал"));
    QCOMPARE(cell(6, 3).toString(), QStringLiteral("3 лет, 2 мес"));
    // The tariff and its hours per month share one cell, split by a newline.
    QCOMPARE(cell(6, 4).toString(), QStringLiteral("30000.00 руб.\n/168.00 ч."));
    QCOMPARE(cell(6, 5).toDouble(), 20.0);
    QCOMPARE(cell(6, 6).toDouble(), 160.5);
    QCOMPARE(cell(6, 7).toDouble(), 28660.71);
    QVERIFY(cell(6, 9).isNull()); // no piece-work: left empty
    QCOMPARE(cell(6, 13).toDouble(), 28760.72);
    // Петрова's row has no days worked, so the cell stays empty rather than holding 0.
    QVERIFY(cell(7, 5).isNull());
    // Зал, then its subtotal; Склад and its subtotal; the branch's subtotal after its last division.
    QCOMPARE(cell(8, 1).toString(), QStringLiteral("Итого по Подразделению: "));
    QCOMPARE(cell(8, 2).toString(), QStringLiteral("ООО Север / Магазин 1\nЗал"));
    // The Зал subtotal adds Иванов's 160.5 hours and Петрова's 10.
    QCOMPARE(cell(8, 6).toDouble(), 170.5);
    QCOMPARE(cell(8, 7).toDouble(), 29660.71);
    QCOMPARE(cell(8, 10).toDouble(), 0.5);
    // 28760.72 + 1000.5 = 29761.22.
    QCOMPARE(cell(8, 13).toDouble(), 29761.22);
    // Агеев has no patronymic and no post, but the newline before the post is still written.
    QCOMPARE(cell(9, 1).toString(), QStringLiteral("АГЕЕВ ОЛЕГ\n"));
    QCOMPARE(cell(10, 1).toString(), QStringLiteral("Итого по Подразделению: "));
    QCOMPARE(cell(10, 13).toDouble(), 900.33);
    QCOMPARE(cell(11, 1).toString(), QStringLiteral("Итого по Торговой точке: "));
    QCOMPARE(cell(11, 2).toString(), QStringLiteral("ООО Север / Магазин 1"));
    // The branch subtotal is Зал plus Склад: 29761.22 + 900.33 = 30661.55.
    QCOMPARE(cell(11, 13).toDouble(), 30661.55);
    // The last division and branch close after the last row.
    QCOMPARE(cell(12, 9).toDouble(), 500.0);
    QCOMPARE(cell(12, 12).toDouble(), 1234.56);
    QCOMPARE(cell(13, 1).toString(), QStringLiteral("Итого по Подразделению: "));
    QCOMPARE(cell(13, 2).toString(), QStringLiteral("ООО Север / Магазин 2\nКасса"));
    QCOMPARE(cell(14, 1).toString(), QStringLiteral("Итого по Торговой точке: "));
    QCOMPARE(cell(14, 13).toDouble(), 1734.56);
    // The grand total, unlabelled, below the borders.
    QVERIFY(cell(15, 1).isNull());
    // row() is zero-based, so at(12) is column 13 (total accrued). The grand total is 30661.55 +
    // 1734.56 = 32396.11.
    QCOMPARE(row(15).at(12).toDouble(), 32396.11);
    // at(5) is column 6, the hours: 160.5 + 10 + 8 + 4.
    QCOMPARE(row(15).at(5).toDouble(), 182.5);
    QVERIFY(row(15).at(13).isNull()); // nothing after the total accrued
}

void TstAccrualRules::statementByEmployee()
{
    Fixture f;
    f.addMonth();
    int last = 0;
    const QJsonArray cells = readStatement(writeStatementFile(f, StatementKind::ByEmployee, last));
    const auto cell = [&](int r, int c) { return cells.at(r - 1).toArray().at(c - 1).toVariant(); };
    QStringList labels;
    for (int r = 6; r <= last; ++r)
        labels << cell(r, 1).toString().section(QLatin1Char('\n'), 0, 0);
    // Rows are sorted by surname, and each employee closes with a subtotal. Иванов's two divisions
    // share one subtotal. The last employee's label is checked with its capital С. The final empty
    // label is the unlabelled grand total row.
    QCOMPARE(labels,
             (QStringList{QStringLiteral("АГЕЕВ ОЛЕГ"), QStringLiteral("Итого по сотруднику: "),
                          QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ"), QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ"),
                          QStringLiteral("Итого по сотруднику: "), QStringLiteral("ПЕТРОВА АННА СЕРГЕЕВНА"),
                          QStringLiteral("Итого по Сотруднику: "), QString()}));
    // Row 10 is Иванов's subtotal across Зал and Касса; the hours are 160.5 + 4 = 164.5.
    QCOMPARE(cell(10, 13).toDouble(), 28760.72 + 1734.56);
    QCOMPARE(cell(10, 6).toDouble(), 164.5);
    QCOMPARE(cell(last, 13).toDouble(), 32396.11);
}

// No widgets are used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TstAccrualRules)
#include "tst_accrual_rules.moc"
