/*
 * Exercises the timesheet rules without any screen; each slot that touches the database builds its
 * own Fixture, which holds two karts and the standard places. The first slots cover pure
 * functions: parsing day hours and years, summing a month of Days, and rate amounts that are
 * rounded once per row. Later slots cover the card load and save cycle, the fill from contracts,
 * the tariff check, closing a period, the period kept in config, the double-work control and the
 * list filters. The last slot writes a February sheet into a workbook, then reads it back with a
 * separate Python reader to check cells, hidden columns and styling.
 */
#include "common/record_fields.h"
#include "personnel/timesheet/period.h"
#include "personnel/timesheet/timesheet_control.h"
#include "personnel/timesheet/timesheet_days.h"
#include "personnel/timesheet/timesheet_rows.h"
#include "personnel/timesheet/timesheet_sheet.h"
#include "platform/xlsx.h"

#include "sheet_reader.h"
#include "staff_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace timesheet;

// The timesheet's rules without screens: hours, days and amounts, the
// period and its closing, the fill from contracts, the card, the control
// and the sheet.
class TstTimesheetRules : public QObject
{
    Q_OBJECT

private slots:
    // Following the QTest convention, each slot ending in _data supplies table rows to the slot of
    // the same name without the suffix, which then runs once per row.
    void dayHours_data();
    void dayHours();
    void years_data();
    void years();
    void yearListReachesNextYear();
    void daysCountAndMarkWorked();
    void februaryHasTwentyEightDays();
    void amountsRoundOncePerRow_data();
    void amountsRoundOncePerRow();
    void cardSavesWhatItShows();
    void februaryCardWritesNoDayAfterTheMonth();
    void cardTotalTakesTheRowsOtherAccruals();
    void fillTakesContracts_data();
    void fillTakesContracts();
    void fillAddsOneRowPerDivisionOnce();
    void tariffCheck_data();
    void tariffCheck();
    void closedPeriodRefusesEveryWrite();
    void closingTogglesTheRow();
    void periodSavedInConfig();
    void controlFlagsTwoDivisionsOnOneDay();
    void controlSkipsRowsThatNeverOverlap();
    void listFilters();
    void sheetReadBack();
};

namespace {

// March 2026 has 31 days, so the day columns and loops reach their upper bound; February 2026 is
// not a leap year and stops at 28.
const Period kMarch{3, 2026};
const Period kFebruary{2, 2026};

// Each test constructs its own Fixture, so no test sees another's rows.
struct Fixture : StaffFixture
{
    // Reads the committed state of a tabel row, so the asserts check what was actually committed,
    // not what is still pending in the open transaction.
    QSqlRecord row(Id id) const { return committedRow(QStringLiteral("tabel"), id); }

    // Committing right away means every test starts with the places and both karts already
    // committed, so a later rollback or refused write cannot remove them.
    Fixture()
    {
        addStandardPlaces();
        addKart(101, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович"));
        addKart(102, QStringLiteral("Петрова"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"));
        t.db().commit();
    }
};

} // namespace

// Hours are held as cents. A value is accepted only if it lies between 0 and 24 inclusive, and a
// comma or a point may serve as the decimal separator.
void TstTimesheetRules::dayHours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("cents");
    // Blank text is a valid entry meaning zero hours, not a parse failure.
    QTest::newRow("blank is zero") << QString() << true << qint64(0);
    QTest::newRow("whole") << QStringLiteral(" 8 ") << true << qint64(800);
    QTest::newRow("decimal comma") << QStringLiteral("7,5") << true << qint64(750);
    QTest::newRow("decimal point") << QStringLiteral("7.25") << true << qint64(725);
    QTest::newRow("a full day") << QStringLiteral("24") << true << qint64(2400);
    // 24,01 is one cent over a full day, which places the upper limit exactly at 2400 cents.
    QTest::newRow("over a day") << QStringLiteral("24,01") << false << qint64(0);
    QTest::newRow("negative") << QStringLiteral("-1") << false << qint64(0);
    QTest::newRow("letters") << QStringLiteral("8ч") << false << qint64(0);
    // A second separator makes the whole text invalid; the parser does not stop early and accept
    // "7,5".
    QTest::newRow("two commas") << QStringLiteral("7,5,5") << false << qint64(0);
}

void TstTimesheetRules::dayHours()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(qint64, cents);
    // Returns std::optional, so an empty result means rejected. Cents are compared only for
    // accepted input.
    const std::optional<Hours> h = parseDayHours(text);
    QCOMPARE(h.has_value(), accepted);
    if (accepted)
        QCOMPARE(h->cents(), cents);
}

// Surrounding blanks are trimmed. Any other character, a five-digit value or a year as early as
// 1900 is rejected.
void TstTimesheetRules::years_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::newRow("a year") << QStringLiteral("2026") << 2026;
    QTest::newRow("blanks around") << QStringLiteral(" 2025 ") << 2025;
    QTest::newRow("letters") << QStringLiteral("abc") << 0;
    // Text with a number followed by SQL must yield no year at all, so nothing beyond the digits
    // can reach a query built from the result.
    QTest::newRow("sql") << QStringLiteral("2026 or 1=1") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("five digits") << QStringLiteral("20260") << 0;
    QTest::newRow("too early") << QStringLiteral("1900") << 0;
}

void TstTimesheetRules::years()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    // value_or(0) maps a rejected year to 0, which keeps the table's expected column a plain int.
    QCOMPARE(period::parseYear(text).value_or(0), year);
}

void TstTimesheetRules::yearListReachesNextYear()
{
    // The list starts at 2017 and ends one year after the given date's year: 2017 through 2032
    // inclusive gives 16 entries.
    const QStringList items = period::yearItems(QDate(2031, 6, 1));
    QCOMPARE(items.first(), QStringLiteral("2017"));
    QCOMPARE(items.last(), QStringLiteral("2032"));
    QCOMPARE(items.size(), 16);
}

void TstTimesheetRules::daysCountAndMarkWorked()
{
    Days days;
    days[0] = {QString(), Money::fromCents(800), QString(), Hours()};           // hours only: "Я"
    days[1] = {QString(), Hours(), QStringLiteral("Н"), Money::fromCents(350)}; // "Час2" only
    days[2] = {QStringLiteral("Б"), Hours(), QString(), Hours()};               // a code, no hours
    days[15] = {QStringLiteral("К"), Money::fromCents(750), QString(), Money::fromCents(100)}; // day 16
    // sumDays writes into days as well as totalling them. A day with hours but no code gets the
    // code "Я". Only days with some hours, from either part, are counted, and days 1 to 15 also
    // count towards the first-half totals.
    const DayTotals t = sumDays(days, 31);
    QCOMPARE(days[0].kod, QStringLiteral("Я"));
    // This day has only second-part hours and its own second code, so sumDays leaves its main code
    // empty.
    QCOMPARE(days[1].kod, QString());
    QCOMPARE(days[2].kod, QStringLiteral("Б"));
    QCOMPARE(days[15].kod, QStringLiteral("К"));
    // Days 1, 2 and 16 have hours. Day 3 has a code but no hours, so it is not counted.
    QCOMPARE(t.days, 3);
    QCOMPARE(t.hours, Money::fromCents(800 + 350 + 750 + 100));
    QCOMPARE(t.firstHalfDays, 2);
    // First half is days 1 and 2: 800 + 350 = 1150. Day 16's 750 + 100 falls in the second half.
    QCOMPARE(t.firstHalfHours, Money::fromCents(1150));
}

void TstTimesheetRules::februaryHasTwentyEightDays()
{
    QCOMPARE(kFebruary.days(), 28);
    QCOMPARE((Period{2, 2028}).days(), 29);
    Days days;
    for (Day &d : days)
        d.n = Money::fromCents(800);
    // Every slot holds 8 hours, but the day count limits summing to 28, so 28 × 800 cents.
    const DayTotals t = sumDays(days, kFebruary.days());
    QCOMPARE(t.days, 28);
    QCOMPARE(t.hours, Money::fromCents(28 * 800));
    // Index 28 (day 29) is past the count, so sumDays does not mark it with a code either.
    QVERIFY(days[28].kod.isEmpty());
}

void TstTimesheetRules::amountsRoundOncePerRow_data()
{
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<qint64>("hours");
    QTest::addColumn<qint64>("rateHours");
    QTest::addColumn<qint64>("cents");
    // byRate computes rate × hours / rateHours in cents and rounds half up once at the end. Hourly
    // example: 150.00 × 160.00 / 1.00 = 24000.00.
    QTest::newRow("hourly") << qint64(15000) << qint64(16000) << qint64(100) << qint64(2400000);
    // Example: 30000.00 × 77.50 / 168.00 = 13839.2857…, which rounds to 13839.29.
    QTest::newRow("monthly salary by hours")
        << qint64(3000000) << qint64(7750) << qint64(16800) << qint64(1383929);
    // 100.00 × 1.00 / 3.00 = 33.333…, which becomes 3333 cents.
    QTest::newRow("a third") << qint64(10000) << qint64(100) << qint64(300) << qint64(3333);
    QTest::newRow("half up") << qint64(5) << qint64(50) << qint64(100) << qint64(3); // 0.025 → 0.03
    // A zero rate-hours divisor yields zero, not a division error.
    QTest::newRow("no hours for the rate") << qint64(10000) << qint64(800) << qint64(0) << qint64(0);
}

void TstTimesheetRules::amountsRoundOncePerRow()
{
    QFETCH(qint64, rate);
    QFETCH(qint64, hours);
    QFETCH(qint64, rateHours);
    QFETCH(qint64, cents);
    QCOMPARE(byRate(Money::fromCents(rate), Money::fromCents(hours), Money::fromCents(rateHours)).cents(),
             cents);
}

void TstTimesheetRules::cardSavesWhatItShows()
{
    Fixture f;
    // The extra accrual columns procee, boln, sdeln and otpusk are later added into plus along
    // with the two rate amounts.
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("procee=100, boln=50.5, sdeln=10, otpusk=1"));
    f.t.db().commit();
    Card card = loadCard(f.t.db(), id);
    QCOMPARE(card.fio(), QStringLiteral("Иванов Иван Петрович"));
    QCOMPARE(card.place, QStringLiteral("ООО Север/Магазин 1/Зал"));
    // Card tariff is set to 30000 for 168 hours and 5000 for 168 hours. These feed summa and
    // summa2 respectively.
    card.tariff = {Money::fromCents(3000000), Money::fromCents(16800), Money::fromCents(500000),
                   Money::fromCents(16800)};
    card.days[0].n = *parseDayHours(QStringLiteral("7,5"));
    card.days[1].n = Money::fromCents(800);
    // Codes are typed in lower case here; the saved row expects them upper-cased ("к" becomes "К",
    // "н" becomes "Н").
    card.days[1].kod = QStringLiteral("к");
    card.days[19].m = Money::fromCents(400);
    card.days[19].dkod = QStringLiteral("н");
    // The apostrophe checks that the position text is saved as is and does not break the write.
    card.doljn = QStringLiteral("O'Brien продавец");
    saveCard(f.t.db(), card);
    f.t.db().commit();
    const QSqlRecord r = f.committedRow(QStringLiteral("tabel"), id);
    QCOMPARE(fields::amount(r, "N1"), Money::fromCents(750));
    // Day 1 had hours but no code, so saving fills in "Я" just as sumDays does.
    QCOMPARE(fields::text(r, "KOD1"), QStringLiteral("Я"));
    QCOMPARE(fields::text(r, "KOD2"), QStringLiteral("К"));
    QCOMPARE(fields::text(r, "DKOD20"), QStringLiteral("Н"));
    // Day 20 has only second-part hours, so its main code stays empty while DKOD20 carries "Н".
    QCOMPARE(fields::text(r, "KOD20"), QString());
    // itogo = 7.5 + 8 + 4 = 19.5 hours. Three days are worked (dayotr); two of them fall in days 1
    // to 15 (dayotr1), carrying 7.5 + 8 = 15.5 hours (casotr1).
    QCOMPARE(fields::amount(r, "itogo"), Money::fromCents(1950));
    QCOMPARE(fields::amount(r, "dayotr"), Money::fromCents(300));
    QCOMPARE(fields::amount(r, "dayotr1"), Money::fromCents(200));
    QCOMPARE(fields::amount(r, "casotr1"), Money::fromCents(1550));
    // 30000 × 19.5 / 168 = 3482.142… and 5000 × 19.5 / 168 = 580.357…
    QCOMPARE(fields::amount(r, "summa"), Money::fromCents(348214));
    QCOMPARE(fields::amount(r, "summa2"), Money::fromCents(58036));
    // plus sums summa, summa2, procee 100, boln 50.50, sdeln 10 and otpusk 1.
    QCOMPARE(fields::amount(r, "plus"), Money::fromCents(348214 + 58036 + 10000 + 5050 + 1000 + 100));
    QCOMPARE(fields::text(r, "doljn"), QStringLiteral("O'Brien продавец"));
}

void TstTimesheetRules::februaryCardWritesNoDayAfterTheMonth()
{
    Fixture f;
    // The row has N30 set before the card is opened; February's card must neither load it nor
    // overwrite it.
    const Id id = f.addTabel(101, 11, kFebruary, QStringLiteral("N30=5"));
    Card card = loadCard(f.t.db(), id);
    // Day 30 is past February's 28 days, so the loaded card leaves that slot at zero.
    QVERIFY(card.days[29].n.isZero());
    for (int d = 0; d < kMaxDays; ++d)
        card.days[d].n = Money::fromCents(100);
    saveCard(f.t.db(), card);
    f.t.db().commit();
    const QSqlRecord r = f.committedRow(QStringLiteral("tabel"), id);
    QCOMPARE(fields::amount(r, "N28"), Money::fromCents(100));
    // N29 stays null, so the save does not write empty values into days beyond the month either.
    QVERIFY(r.value(QStringLiteral("N29")).isNull());
    QCOMPARE(fields::amount(r, "N30"), Money::fromCents(500));
    QVERIFY(r.value(QStringLiteral("KOD31")).isNull());
    // Only the 28 days of the month enter the total, 28 × 1.00 hour. N30's 5 hours do not count.
    QCOMPARE(fields::amount(r, "itogo"), Money::fromCents(2800));
}

void TstTimesheetRules::cardTotalTakesTheRowsOtherAccruals()
{
    Fixture f;
    // With tarif 10 and tarif2 1, summa is 10 × hours / 1. The card is loaded while procee is
    // still 100.
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("procee=100, tarif=10, tarif2=1"));
    f.t.db().commit();
    Card card = loadCard(f.t.db(), id);
    // The accrual card saves on another desk while this card is open.
    const std::unique_ptr<Db> other = f.t.openSecond();
    // A second connection commits new procee and sdeln after the card was loaded, so the card in
    // memory holds stale values.
    other->exec(QStringLiteral("update tabel set procee=250.25, sdeln=500 where id=") + sqlId(id));
    other->commit();
    card.days[0].n = Money::fromCents(800);
    saveCard(f.t.db(), card);
    f.t.db().commit();
    const QSqlRecord r = f.row(id);
    // 8 hours × 10 / 1 = 80.00. procee keeps the other desk's 250.25, so saving does not write
    // back the card's loaded 100.
    QCOMPARE(fields::amount(r, "summa"), Money::fromCents(8000));
    QCOMPARE(fields::amount(r, "procee"), Money::fromCents(25025));
    // plus is rebuilt from the row's current accruals, 8000 + 25025 + 50000, not from the values
    // the card loaded.
    QCOMPARE(fields::amount(r, "plus"), Money::fromCents(8000 + 25025 + 50000));
}

// A contract is taken when it overlaps the month: it starts on or before the last day and ends on
// or after the first, or has no end. An end before 2000 counts as no end, and a dismissed kart is
// skipped.
void TstTimesheetRules::fillTakesContracts_data()
{
    QTest::addColumn<QDate>("dat");
    QTest::addColumn<QDate>("datend");
    QTest::addColumn<bool>("dismissed");
    QTest::addColumn<bool>("taken");
    QTest::newRow("open-ended") << QDate(2025, 1, 1) << QDate() << false << true;
    QTest::newRow("end before 2000 is open") << QDate(2025, 1, 1) << QDate(1999, 12, 31) << false << true;
    // The boundaries are inclusive: ending on 1 March or starting on 31 March still counts.
    QTest::newRow("ends on the first day") << QDate(2025, 1, 1) << QDate(2026, 3, 1) << false << true;
    QTest::newRow("ends the day before") << QDate(2025, 1, 1) << QDate(2026, 2, 28) << false << false;
    QTest::newRow("starts on the last day") << QDate(2026, 3, 31) << QDate() << false << true;
    QTest::newRow("starts after the month") << QDate(2026, 4, 1) << QDate() << false << false;
    QTest::newRow("starts within, ends later") << QDate(2026, 3, 10) << QDate(2026, 12, 31) << false << true;
    QTest::newRow("dismissed") << QDate(2025, 1, 1) << QDate() << true << false;
}

void TstTimesheetRules::fillTakesContracts()
{
    QFETCH(QDate, dat);
    QFETCH(QDate, datend);
    QFETCH(bool, dismissed);
    QFETCH(bool, taken);
    Fixture f;
    f.addDog(101, 12, dat, datend, QStringLiteral("30000"), QStringLiteral("168"),
             QStringLiteral("кладовщик"));
    if (dismissed)
        f.setKart(101, QStringLiteral("tuvoln=1"));
    // fillFromContracts returns the number of rows it added.
    QCOMPARE(fillFromContracts(f.t.db(), kMarch), taken ? 1 : 0);
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), taken ? 1 : 0);
    if (taken) {
        const QSqlRecord r = f.committed(QStringLiteral("select * from tabel"));
        QCOMPARE(fields::id(r, "idkart"), Id(101));
        QCOMPARE(fields::id(r, "idpod"), Id(12));
        QCOMPARE(r.value(QStringLiteral("mes")).toInt(), 3);
        QCOMPARE(r.value(QStringLiteral("god")).toInt(), 2026);
        QCOMPARE(fields::text(r, "doljn"), QStringLiteral("кладовщик"));
        // The contract's position is copied to the new row, but the tariff stays zero; the tariff
        // is handled separately by the check in tariffCheck.
        QCOMPARE(fields::amount(r, "tarif"), Money());
        QCOMPARE(r.value(QStringLiteral("tvyvod")).toInt(), 1);
    }
}

void TstTimesheetRules::fillAddsOneRowPerDivisionOnce()
{
    Fixture f;
    // Kart 101 has two contracts in division 11 and one in 21. Kart 102 already has a row in 11.
    f.addDog(101, 11, QDate(2025, 1, 1), QDate(), QStringLiteral("100"), QStringLiteral("1"),
             QStringLiteral("продавец"));
    f.addDog(101, 11, QDate(2026, 3, 5), QDate(), QStringLiteral("120"), QStringLiteral("1"),
             QStringLiteral("старший продавец"));
    f.addDog(101, 21, QDate(2025, 1, 1), QDate(), QStringLiteral("90"), QStringLiteral("1"));
    f.addDog(102, 11, QDate(2025, 1, 1), QDate());
    f.addTabel(102, 11, kMarch, QStringLiteral("N1=8"));
    // One row is added per kart and division, and the existing row is left alone: 2 new rows. A
    // repeat run adds 0.
    QCOMPARE(fillFromContracts(f.t.db(), kMarch), 2);
    QCOMPARE(fillFromContracts(f.t.db(), kMarch), 0);
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 3);
    // With two contracts valid in March for the same division, the position comes from the one
    // starting on 5 March.
    QCOMPARE(
        fields::text(f.committed(QStringLiteral("select doljn from tabel where idkart=101 and idpod=11")),
                     "doljn"),
        QStringLiteral("старший продавец"));
    // The pre-existing row keeps its 8 hours, so the fill does not overwrite rows that already
    // exist.
    QCOMPARE(fields::amount(f.committed(QStringLiteral("select N1 from tabel where idkart=102")), "N1"),
             Money::fromCents(800));
}

void TstTimesheetRules::tariffCheck_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("outcome");
    // checkPair compares the card's amount and hours with the contract's. Both zero gives Fill, an
    // exact match gives Equal, and any other mix gives Warn, even when only the hours are set.
    QTest::newRow("both zero: filled silently") << QStringLiteral("0/0") << int(TariffCheck::Fill);
    QTest::newRow("equal") << QStringLiteral("30000/168") << int(TariffCheck::Equal);
    QTest::newRow("amount differs") << QStringLiteral("25000/168") << int(TariffCheck::Warn);
    QTest::newRow("only hours set") << QStringLiteral("0/168") << int(TariffCheck::Warn);
}

void TstTimesheetRules::tariffCheck()
{
    QFETCH(QString, card);
    QFETCH(int, outcome);
    Fixture f;
    // The contracts here are one that ended in 2025, the valid one from January 2026, one starting
    // on 2 March (after the 1 March date asked for) and one in division 12. Only the second should
    // match.
    f.addDog(101, 11, QDate(2024, 1, 1), QDate(2025, 12, 31), QStringLiteral("20000"), QStringLiteral("160"));
    f.addDog(101, 11, QDate(2026, 1, 1), QDate(), QStringLiteral("30000"), QStringLiteral("168"),
             QStringLiteral("продавец"), QStringLiteral("3000"), QStringLiteral("168"));
    f.addDog(101, 11, QDate(2026, 3, 2), QDate(), QStringLiteral("99999"), QStringLiteral("1"));
    f.addDog(101, 12, QDate(2026, 1, 1), QDate(), QStringLiteral("77777"), QStringLiteral("1"));
    // The contract is chosen for the kart, the division and the first day of the month.
    const ValidContract v = validContract(f.t.db(), 101, 11, kMarch.first());
    QVERIFY(v.found);
    QCOMPARE(v.tariff.tarif, Money::fromCents(3000000));
    QCOMPARE(v.tariff.tarif2, Money::fromCents(16800));
    // tarif3 is 3000, stored as 300000 cents; the later 99999 contract is not picked because it
    // starts after 1 March.
    QCOMPARE(v.tariff.tarif3, Money::fromCents(300000));
    const QStringList parts = card.split(QLatin1Char('/'));
    QCOMPARE(
        int(checkPair(*Money::parse(parts[0]), *Money::parse(parts[1]), v.tariff.tarif, v.tariff.tarif2)),
        outcome);
    // The warning is two lines: a message and the contract's amount and hours, each with two
    // decimals and separated by "/".
    QCOMPARE(tariffWarning(v.tariff), (QStringList{QStringLiteral("Тариф не совпадает, должно быть"),
                                                   QStringLiteral("30000.00/168.00")}));
    // Kart 102 has no contract in this fixture, so nothing is found.
    QVERIFY(!validContract(f.t.db(), 102, 11, kMarch.first()).found);
}

void TstTimesheetRules::closedPeriodRefusesEveryWrite()
{
    Fixture f;
    f.addDog(102, 11, QDate(2025, 1, 1), QDate());
    const Id id = f.addTabel(101, 11, kMarch, QStringLiteral("N1=8"));
    f.close(kMarch);
    f.t.db().commit();
    // A write counts as refused only if it throws DbError with the closed-period message. A
    // different error, or no error, fails the check.
    const auto refused = [](const std::function<void()> &write) {
        try {
            write();
        } catch (const DbError &e) {
            return e.message() == period::kClosedMessage;
        }
        return false;
    };
    Db &db = f.t.db();
    // Every kind of write is tried: adding, deleting, filling and saving a card. Each must be
    // refused while March is closed.
    QVERIFY(refused([&] { addRow(db, 102, 12, kMarch); }));
    QVERIFY(refused([&] { deleteRow(db, id); }));
    QVERIFY(refused([&] { fillFromContracts(db, kMarch); }));
    Card card = loadCard(db, id);
    card.days[0].n = Money::fromCents(100);
    QVERIFY(refused([&] { saveCard(db, card); }));
    // After the refusals nothing is pending, so a refused write leaves no partial changes in the
    // open transaction.
    QVERIFY(!db.hasPendingWork());
    QCOMPARE(f.committedCount(QStringLiteral("select * from tabel")), 1);
    // The committed row keeps its original 8 hours, so the card save changed nothing.
    QCOMPARE(fields::amount(f.committedRow(QStringLiteral("tabel"), id), "N1"), Money::fromCents(800));
    // April stays open.
    QVERIFY(!addRow(db, 102, 12, Period{4, 2026}).existed);
}

void TstTimesheetRules::closingTogglesTheRow()
{
    Fixture f;
    Db &db = f.t.db();
    // The states are None (no record for the period), Closed and Open (recorded, then reopened).
    QCOMPARE(period::closing(db, kMarch), period::Closing::None);
    period::setClosed(db, kMarch, true);
    QCOMPARE(period::closing(db, kMarch), period::Closing::Closed);
    QVERIFY(period::isClosed(db, kMarch));
    // Closed periods are keyed as year × 100 + month, so March 2026 is 202603.
    QCOMPARE(period::closedKeys(db), QSet<int>{202603});
    period::setClosed(db, kMarch, false);
    QCOMPARE(period::closing(db, kMarch), period::Closing::Open);
    QVERIFY(!period::isClosed(db, kMarch));
    // Reopening updates the same zakrgod row instead of deleting it, which is why Open differs
    // from None.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from zakrgod")).toInt(), 1);
}

void TstTimesheetRules::periodSavedInConfig()
{
    Fixture f;
    // The chosen period is kept in the config table and read back after commit.
    period::save(f.t.db(), kFebruary);
    f.t.db().commit();
    QCOMPARE(period::readSaved(f.t.db()), kFebruary);
    f.t.db().exec(QStringLiteral("delete from config"));
    // With config empty, readSaved falls back to January 2019 and writes that year back into
    // config.
    QCOMPARE(period::readSaved(f.t.db()), (Period{1, 2019}));
    QCOMPARE(f.t.db().scalar(QStringLiteral("select god from config")).toInt(), 2019);
}

void TstTimesheetRules::controlFlagsTwoDivisionsOnOneDay()
{
    Fixture f;
    // Kart 101 works day 2 in both division 11 and division 21. Kart 102's only row overlaps
    // nothing.
    f.addTabel(101, 11, kMarch, QStringLiteral("N1=8, N2=8"));
    f.addTabel(101, 21, kMarch, QStringLiteral("N2=4, N3=4"));
    f.addTabel(102, 11, kMarch, QStringLiteral("N2=8"));
    const DbRows rows = f.t.db().query(listQuery(kMarch, Filter{}));
    // doubleWork gives, for each kart with overlapping days, a summary line followed by one line
    // per division row, so here three lines in all.
    const std::vector<ControlLine> lines = doubleWork(rows, kMarch.days());
    QCOMPARE(lines.size(), size_t(3));
    QVERIFY(lines[0].summary);
    // The summary line carries the full name in upper case and, for each day, the number of the
    // kart's rows with hours on it: day 1 has 1, day 2 has 2, day 3 has 1.
    QCOMPARE(lines[0].fio2, QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ"));
    QCOMPARE(lines[0].counts[0], 1);
    QCOMPARE(lines[0].counts[1], 2);
    QCOMPARE(lines[0].counts[2], 1);
    QVERIFY(!lines[1].summary);
    // Division lines show the place without the branch's first part, along with that row's hours
    // per day.
    QCOMPARE(lines[1].place, QStringLiteral("Магазин 1/Зал"));
    QCOMPARE(lines[1].hours[1], Money::fromCents(800));
    QCOMPARE(lines[2].place, QStringLiteral("Магазин 2/Касса"));
    QCOMPARE(lines[2].hours[2], Money::fromCents(400));
}

void TstTimesheetRules::controlSkipsRowsThatNeverOverlap()
{
    Fixture f;
    // Day 2 in division 11 has only M hours, so for the control it does not overlap the N2 hours
    // in division 21.
    f.addTabel(101, 11, kMarch, QStringLiteral("N1=8, M2=8"));
    f.addTabel(101, 21, kMarch, QStringLiteral("N2=4"));
    QVERIFY(doubleWork(f.t.db().query(listQuery(kMarch, Filter{})), kMarch.days()).empty());
    // An empty row list gives no lines.
    QVERIFY(doubleWork({}, kMarch.days()).empty());
}

void TstTimesheetRules::listFilters()
{
    Fixture f;
    const Id a = f.addTabel(101, 11, kMarch);
    // Row b has tvyvod=0. The February row must never appear because the list is for March.
    const Id b = f.addTabel(102, 21, kMarch, QStringLiteral("tvyvod=0"));
    f.addTabel(102, 21, kFebruary);
    // Collects the ids in query order, so each expected list checks both which rows appear and
    // their order.
    const auto ids = [&](const Filter &filter, bool periodOnly = false) {
        QList<Id> out;
        for (const QSqlRecord &r : f.t.db().query(listQuery(kMarch, filter, periodOnly)))
            out << fields::id(r, "id");
        return out;
    };
    QCOMPARE(ids({}), (QList<Id>{a, b}));
    // A branch filter selects rows by the branch their division sits in. Here branch 20 picks only
    // the row in division 21.
    QCOMPARE(ids({.branch = 20}), QList<Id>{b});
    QCOMPARE(ids({.division = 11}), QList<Id>{a});
    // The name filter is a case-insensitive substring match on the full name: "петров" matches one
    // kart's surname and the other's patronymic.
    QCOMPARE(ids({.fio = QStringLiteral("петров")}), (QList<Id>{a, b}));
    QCOMPARE(ids({.fio = QStringLiteral("анна")}), QList<Id>{b});
    // Quote-and-comment text is matched as plain text and finds nothing.
    QCOMPARE(ids({.fio = QStringLiteral("' or 1=1 --")}), QList<Id>{});
    QCOMPARE(ids({.divisionName = QStringLiteral("касс")}), QList<Id>{b});
    // output 1 selects rows marked for output. output 2 selects the row with tvyvod=0.
    QCOMPARE(ids({.output = 1}), QList<Id>{a});
    QCOMPARE(ids({.output = 2}), QList<Id>{b});
    QCOMPARE(ids({.sort = 1}), (QList<Id>{a, b}));
    // With periodOnly set, the branch and output filters are ignored and every March row is
    // returned.
    QCOMPARE(ids({.branch = 20, .output = 1}, true), (QList<Id>{a, b}));
}

// The sheet for February read back by an independent reader: 28 day columns,
// the later ones hidden and empty, heading rows per branch and division.
void TstTimesheetRules::sheetReadBack()
{
    Fixture f;
    // Copies the workbook forms into the work folder, since writeSheet fills a template workbook
    // from there.
    f.copyForms();
    // The first kart's row sets day 1 with code and hours, day 2 with both codes and both hour
    // parts, and day 28 with hours but no code.
    f.addTabel(
        101, 11, kFebruary,
        QStringLiteral("doljn='продавец', dayotr=2, itogo=16, KOD1='Я', N1=8, KOD2='К', DKOD2='Н', N2=7.5,"
                       " M2=0.5, N28=1"));
    f.addTabel(102, 12, kFebruary, QStringLiteral("doljn='кладовщик', N3=8"));
    f.addTabel(102, 21, kFebruary, QStringLiteral("N4=8"));
    // tvyvod=0 keeps this row out of the written sheet, even though the list query returns it.
    f.addTabel(101, 21, kFebruary, QStringLiteral("tvyvod=0, N5=8"));
    const DbRows rows = f.t.db().query(listQuery(kFebruary, Filter{}));
    const QString path = QDir(f.session.WorkDir).filePath(QStringLiteral("табель-проверка.xlsx"));
    {
        // The book is saved and leaves scope before the reader opens the file.
        XlsxBook book(QDir(f.session.WorkDir).filePath(QStringLiteral("FORM_EXCEL/табель.xlsx")));
        // writeSheet returns the last row it wrote, 13: the header rows, a branch heading and a
        // division heading for each place, and one row per shown tabel row.
        QCOMPARE(
            writeSheet(book.sheet(1), rows, kFebruary, QStringLiteral("Магазин 1 Зал"), SheetSpan::Month),
            13);
        book.saveAs(path);
    }
    // The Python script opens the saved file with openpyxl and returns every cell value in columns
    // 1 to 35, the hidden columns, the bold flag of the first heading, and the left border style
    // on the last row at columns 32 and 33.
    const QJsonObject s = sheet_reader::run(QStringLiteral(R"(
import sys
book = openpyxl.load_workbook(sys.argv[1])
ws = book.active
cells = [[ws.cell(row=r, column=c).value for c in range(1, 36)] for r in range(1, ws.max_row + 1)]
hidden = [c for c in range(1, 36) if ws.column_dimensions[openpyxl.utils.get_column_letter(c)].hidden]
out({"cells": cells, "hidden": hidden, "bold6": ws.cell(row=6, column=2).font.b,
     "border": ws.cell(row=13, column=32).border.left.style, "border33": ws.cell(row=13, column=33).border.left.style})
)"),
                                            {path})
                              .toObject();
    const QJsonArray cells = s[QStringLiteral("cells")].toArray();
    // The reader's rows and columns start at 1, so both indexes shift down by one into the JSON
    // arrays.
    const auto cell = [&](int r, int c) { return cells.at(r - 1).toArray().at(c - 1).toVariant(); };
    QCOMPARE(cell(2, 1).toString(), QStringLiteral("за февраль 2026 г"));
    QCOMPARE(cell(3, 1).toString(), QStringLiteral("Магазин 1 Зал"));
    QCOMPARE(cell(5, 1).toString(), QStringLiteral("ФИО, должность"));
    // Day columns start at column 5 with day 1. Each header holds the day number and a weekday
    // abbreviation on two lines.
    QCOMPARE(cell(5, 5).toString(), QStringLiteral("1\nвс"));
    QCOMPARE(cell(5, 32).toString(), QStringLiteral("28\nсб"));
    // Column 33 would be day 29, which February 2026 does not have, so its header is empty.
    QVERIFY(cell(5, 33).isNull());
    // A branch heading row (bold, shown below) is followed by a division heading row, then the
    // kart rows of that division.
    QCOMPARE(cell(6, 2).toString(), QStringLiteral("ООО Север / Магазин 1"));
    QCOMPARE(cell(7, 2).toString(), QStringLiteral("Зал"));
    // Names are written as surname, initials separated by points, then the position on a second
    // line.
    QCOMPARE(cell(8, 1).toString(), QStringLiteral("Иванов.И.П\nпродавец"));
    QCOMPARE(cell(8, 2).toString(), QStringLiteral("ООО Север\nМагазин 1/Зал"));
    QCOMPARE(cell(8, 3).toDouble(), 2.0);
    QCOMPARE(cell(8, 4).toDouble(), 16.0);
    QCOMPARE(cell(8, 5).toString(), QStringLiteral("Я\n8"));
    // Both codes share the first line. The two hour parts are joined by "+" and written with a
    // decimal comma.
    QCOMPARE(cell(8, 6).toString(), QStringLiteral("К Н\n7,5+0,5"));
    QCOMPARE(cell(8, 32).toString(), QStringLiteral("\n1")); // hours without a code keep the code line
    // A new division within the same branch gets only its own division heading, with no second
    // branch heading.
    QCOMPARE(cell(9, 2).toString(), QStringLiteral("Склад"));
    QCOMPARE(cell(10, 7).toString(), QStringLiteral("\n8"));
    QCOMPARE(cell(11, 2).toString(), QStringLiteral("ООО Север / Магазин 2"));
    QCOMPARE(cell(12, 2).toString(), QStringLiteral("Касса"));
    // With no position, the name still ends with the line break.
    QCOMPARE(cell(13, 1).toString(), QStringLiteral("Петрова.А.С\n"));
    QCOMPARE(cell(13, 8).toString(), QStringLiteral("\n8"));
    QCOMPARE(cells.size(), 13); // Иванов's row in Касса is not shown in the timesheet
    // Columns 33 to 35, days 29 to 31, are hidden for February.
    QCOMPARE(s[QStringLiteral("hidden")].toArray(), (QJsonArray{33, 34, 35}));
    QCOMPARE(s[QStringLiteral("bold6")].toBool(), true);
    QCOMPARE(s[QStringLiteral("border")].toString(), QStringLiteral("thin"));
    // The border on the last day column ends at column 32; column 33 has no left border.
    QVERIFY(s[QStringLiteral("border33")].isNull());
}

QTEST_GUILESS_MAIN(TstTimesheetRules)
#include "tst_timesheet_rules.moc"
