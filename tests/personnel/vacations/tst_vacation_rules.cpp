/*
 * Checks the vacation rules of the personnel module through its public functions and its command
 * line. The arithmetic tests (periodDays, Rascet) are driven by data rows. Each database test
 * builds a fresh VacationData fixture, inserts employees and periods through it, calls a rule or
 * report function on f.t.db(), and reads the result back with f.row and f.count. Report tests turn
 * the returned row vectors into tables, write them into a copy of the sheet template with
 * written(), and compare the parsed sheet as JSON. The command-line tests run runCommandLine
 * against the same database file and expect either equal parsed sheets or status 2 with a reason.
 */
#include "app/command_line.h"
#include "common/record_fields.h"
#include "common/report_sheet.h"
#include "personnel/employees/employee_records.h"
#include "personnel/vacations/vacation_reports.h"
#include "personnel/vacations/vacation_rules.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include "vacation_data.h"

#include <QTest>

using namespace vacations;

// The entitlement arithmetic, the refusals of a period, the rows written with
// bound values, and both vacation reports with their sheets read back.
class TstVacationRules : public QObject
{
    Q_OBJECT

private slots:
    void periodLength_data();
    void periodLength();
    void entitlement_data();
    void entitlement();
    void daysPerYearDefaultsTo28();
    void refusals_data();
    void refusals();
    void periodRoundTrip();
    void totalsAndNumbers();
    void discardedEmployeeTakesHisPeriods();
    void balanceReportAndSheet();
    void listCountsVacationsStartingInside();
    void listSheet();
    void commandLineWritesTheSameSheets();
    void commandLineUsage_data();
    void commandLineUsage();
};

namespace {

// The table into a copy of its template, read back.
QJsonObject written(VacationData &f, const personnel_reports::Table &t, const QString &name)
{
    const QString path = QDir(f.session.WorkDir).filePath(name);
    // The template named by the table is copied under the given name into the session's work
    // folder, so each report fills a fresh file and the template is left untouched. Sheet 1 is
    // filled and the book is saved before readPersonnelSheet parses the path, so the returned JSON
    // reflects what was written to disk.
    FCopyFile(QDir(ReportSheet::templateFolder(f.session.WorkDir)).filePath(t.templateName), path);
    XlsxBook book(path);
    personnel_reports::fillSheet(book.sheet(1), t);
    book.save();
    return readPersonnelSheet(path);
}

} // namespace

// Both ends of a period count, so a single day gives 1 and 1 to 31 January gives 31. An end before
// the start gives 0 rather than a negative count, and so does an invalid end. This matches the
// 0.00 that the entitlement rows expect for a hiring date after the day.
void TstVacationRules::periodLength_data()
{
    QTest::addColumn<QDate>("d1");
    QTest::addColumn<QDate>("d2");
    QTest::addColumn<int>("days");
    QTest::newRow("one day") << QDate(2026, 3, 9) << QDate(2026, 3, 9) << 1;
    QTest::newRow("January") << QDate(2026, 1, 1) << QDate(2026, 1, 31) << 31;
    QTest::newRow("February of a leap year") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << 29;
    QTest::newRow("February of a common year") << QDate(2025, 2, 1) << QDate(2025, 2, 28) << 28;
    // Crossing the new year: 30 and 31 December plus 1 and 2 January give 4 days.
    QTest::newRow("over the new year") << QDate(2025, 12, 30) << QDate(2026, 1, 2) << 4;
    QTest::newRow("end before start") << QDate(2026, 3, 10) << QDate(2026, 3, 9) << 0;
    QTest::newRow("no end") << QDate(2026, 3, 10) << QDate() << 0;
}

void TstVacationRules::periodLength()
{
    QFETCH(QDate, d1);
    QFETCH(QDate, d2);
    QFETCH(int, days);
    QCOMPARE(periodDays(d1, d2), days);
}

// Each row holds days per year, hiring date, day of calculation, excluded days, used days,
// dismissal date and the expected remainder. The rows agree with remaining = perYear × (service
// days − excluded) / 365 − used, rounded once to two places. Service days are counted from hiring
// to the earlier of the day and a valid dismissal date.
void TstVacationRules::entitlement_data()
{
    QTest::addColumn<QString>("perYear");
    QTest::addColumn<QDate>("hired");
    QTest::addColumn<QDate>("onDate");
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<QString>("used");
    QTest::addColumn<QDate>("dismissed");
    QTest::addColumn<QString>("remaining");
    const QDate on(2026, 3, 10);
    // 28 × 367 / 365 = 28.1534...
    QTest::newRow("hired 366 days ago") << "28" << on.addDays(-366) << on << "0"
                                        << "0" << QDate() << "28.15";
    // 28 × 1 / 365 = 0.0767...
    QTest::newRow("hired today") << "28" << on << on << "0"
                                 << "0" << QDate() << "0.08";
    // A hiring date after the day gives 0 service days, so nothing is earned: 28 × 0 / 365 = 0.00.
    QTest::newRow("hired tomorrow") << "28" << on.addDays(1) << on << "0"
                                    << "0" << QDate() << "0.00";
    // 29.02.2024 to 28.02.2025 are 366 days: 28 × 366 / 365 = 28.0767...
    QTest::newRow("from a leap day") << "28" << QDate(2024, 2, 29) << QDate(2025, 2, 28) << "0"
                                     << "0" << QDate() << "28.08";
    // 01.03.2023 to 29.02.2024 is 366 days because of the leap day, so a full year earns a little
    // more than 28.
    QTest::newRow("year with a leap day") << "28" << QDate(2023, 3, 1) << QDate(2024, 2, 29) << "0"
                                          << "0" << QDate() << "28.08";
    // The same span without a leap day is exactly 365 days, which yields 28.00.
    QTest::newRow("common year") << "28" << QDate(2022, 3, 1) << QDate(2023, 2, 28) << "0"
                                 << "0" << QDate() << "28.00";
    // 31.01 to 28.02 are 29 days: 28 × 29 / 365 = 2.2247...
    QTest::newRow("month end to month end") << "28" << QDate(2026, 1, 31) << QDate(2026, 2, 28) << "0"
                                            << "0" << QDate() << "2.22";
    // 31 days: 2.3780...
    QTest::newRow("31.03 to 30.04") << "28" << QDate(2026, 3, 31) << QDate(2026, 4, 30) << "0"
                                    << "0" << QDate() << "2.38";
    // (28 × (365 − 30) − 14 × 365) / 365 = 4270 / 365 = 11.6986...
    QTest::newRow("excluded and used") << "28" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << "30"
                                       << "14" << QDate() << "11.70";
    // Rounded once: 28 × 1 / 365 − 1 = −0.9232...
    QTest::newRow("more used than earned") << "28" << on << on << "0"
                                           << "1" << QDate() << "-0.92";
    // Ten days of service against 15 excluded days do not go below zero. The rows agree with
    // service being held at 0, so only the 2 used days count and the result is −2.00. Without that
    // floor it would be 28 × (10 − 15) / 365 − 2 = −2.38.
    QTest::newRow("all excluded") << "28" << on.addDays(-9) << on << "15"
                                  << "2" << QDate() << "-2.00";
    // 01.01 to 30.06.2025 are 181 days: 28 × 181 / 365 = 13.8849...
    QTest::newRow("dismissed before the day") << "28" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << "0"
                                              << "0" << QDate(2025, 6, 30) << "13.88";
    // A dismissal after the day shortens nothing. Service runs from 01.01 to 31.12.2025, which is
    // 365 days, so the result is 28.00.
    QTest::newRow("dismissed after the day") << "28" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << "0"
                                             << "0" << QDate(2026, 6, 30) << "28.00";
    // 36.5 × 365 / 365.
    QTest::newRow("fractional days per year") << "36.5" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << "0"
                                              << "0" << QDate() << "36.50";
    // An invalid hiring date yields no service days, so the remainder is simply the used days with
    // a minus sign.
    QTest::newRow("no hiring date") << "28" << QDate() << on << "0"
                                    << "3" << QDate() << "-3.00";
}

// Each Money::parse result is dereferenced directly, so every row's amount strings must parse. The
// result is compared as text, which fixes both the two decimal places and the sign.
void TstVacationRules::entitlement()
{
    QFETCH(QString, perYear);
    QFETCH(QDate, hired);
    QFETCH(QDate, onDate);
    QFETCH(QString, excluded);
    QFETCH(QString, used);
    QFETCH(QDate, dismissed);
    QFETCH(QString, remaining);
    QCOMPARE(
        Rascet(*Money::parse(perYear), hired, onDate, *Money::parse(excluded), *Money::parse(used), dismissed)
            .toString(),
        remaining);
}

// A stored nday of 0 is read as the default of 28 days per year. Any other stored value, such as
// 24.5, is returned as it is.
void TstVacationRules::daysPerYearDefaultsTo28()
{
    VacationData f;
    f.employee(1, QStringLiteral("Зуев"), QStringLiteral("Иван"), QStringLiteral("Ильич"),
               QStringLiteral("nday=0"));
    f.employee(2, QStringLiteral("Орлов"), QStringLiteral("Олег"), QString(), QStringLiteral("nday=24.5"));
    QCOMPARE(daysPerYear(f.t.db(), 1), days("28"));
    QCOMPARE(daysPerYear(f.t.db(), 2), days("24.5"));
}

// Employee 1 already has vacations from 01.07 to 14.07 and from 01.09 to 14.09.2026. Each row
// gives the type and employee of a new period and the expected refusal text, which is empty when
// the period is accepted. Overlap counts at both ends: touching the first or the last day of the
// July vacation is refused, while the day before or the day after is accepted.
void TstVacationRules::refusals_data()
{
    QTest::addColumn<int>("typer");
    QTest::addColumn<Id>("kart");
    QTest::addColumn<QDate>("d1");
    QTest::addColumn<QDate>("d2");
    QTest::addColumn<QString>("message");
    const QString overlap =
        QStringLiteral("Отпуск пересекается с другим отпуском сотрудника с 01.07.2026 по 14.07.2026");
    // The end-before-start check applies to excluded periods as well as to vacations, and its text
    // quotes both dates.
    QTest::newRow("end before start")
        << int(Vacation) << Id(1) << QDate(2026, 3, 10) << QDate(2026, 3, 9)
        << QStringLiteral("Дата окончания периода 09.03.2026 раньше даты начала "
                          "10.03.2026");
    QTest::newRow("excluded, end before start")
        << int(Excluded) << Id(1) << QDate(2026, 3, 10) << QDate(2026, 2, 1)
        << QStringLiteral("Дата окончания периода 01.02.2026 раньше даты начала 10.03.2026");
    QTest::newRow("ends on the other's first day")
        << int(Vacation) << Id(1) << QDate(2026, 6, 20) << QDate(2026, 7, 1) << overlap;
    QTest::newRow("starts on the other's last day")
        << int(Vacation) << Id(1) << QDate(2026, 7, 14) << QDate(2026, 7, 20) << overlap;
    QTest::newRow("one day inside") << int(Vacation) << Id(1) << QDate(2026, 7, 5) << QDate(2026, 7, 5)
                                    << overlap;
    // A period spanning all of July meets only the July vacation, so the message names 01.07 to
    // 14.07. The September vacation is never reached.
    QTest::newRow("around it") << int(Vacation) << Id(1) << QDate(2026, 6, 1) << QDate(2026, 8, 1) << overlap;
    QTest::newRow("the day after") << int(Vacation) << Id(1) << QDate(2026, 7, 15) << QDate(2026, 7, 20)
                                   << QString();
    QTest::newRow("the day before") << int(Vacation) << Id(1) << QDate(2026, 6, 20) << QDate(2026, 6, 30)
                                    << QString();
    // Overlap is checked only for vacations, so an excluded day inside the July vacation is
    // accepted.
    QTest::newRow("an excluded period may cover a vacation")
        << int(Excluded) << Id(1) << QDate(2026, 7, 5) << QDate(2026, 7, 5) << QString();
    // Periods of a different employee never clash with employee 1's vacations.
    QTest::newRow("another employee")
        << int(Vacation) << Id(2) << QDate(2026, 7, 5) << QDate(2026, 7, 5) << QString();
}

// The period is first inserted with addPeriod, so it carries a real id, as it does when it comes
// from the screen. Its dates and type are then set only in memory, and refusal judges that unsaved
// Period against the rows already in the database.
void TstVacationRules::refusals()
{
    QFETCH(int, typer);
    QFETCH(Id, kart);
    QFETCH(QDate, d1);
    QFETCH(QDate, d2);
    QFETCH(QString, message);
    VacationData f;
    f.employee(1, QStringLiteral("Зуев"), QStringLiteral("Иван"), QStringLiteral("Ильич"));
    f.employee(2, QStringLiteral("Орлов"), QStringLiteral("Олег"), QStringLiteral("Ильич"));
    f.vacation(1, QDate(2026, 7, 1), QDate(2026, 7, 14));
    f.vacation(1, QDate(2026, 9, 1), QDate(2026, 9, 14));
    Period p;
    p.id = addPeriod(f.t.db(), kart, typer);
    p.idkart = kart;
    p.typer = typer;
    p.d1 = d1;
    p.d2 = d2;
    QCOMPARE(refusal(f.t.db(), p), message);
}

void TstVacationRules::periodRoundTrip()
{
    VacationData f;
    f.employee(1, QStringLiteral("Зуев"), QStringLiteral("Иван"), QStringLiteral("Ильич"));
    Period p;
    p.id = addPeriod(f.t.db(), 1, Vacation);
    // addPeriod already writes the row with its idkart before savePeriod is ever called.
    QCOMPARE(fields::id(f.row(QStringLiteral("select * from otpusk where id=") + sqlId(p.id)), "idkart"),
             Id(1));
    p.idkart = 1;
    p.d1 = QDate(2026, 7, 1);
    p.d2 = QDate(2026, 7, 14);
    // The spaces around the note are trimmed on save, while the inner apostrophes survive
    // unchanged. The class comment ties this to bound values rather than text pasted into SQL.
    p.note = QStringLiteral("  ежегодный 'основной'  ");
    p.nprikaz = QStringLiteral("12-к");
    p.summa = days("123456.78");
    savePeriod(f.t.db(), p);
    Period back = period(f.t.db(), p.id);
    QCOMPARE(back.typer, int(Vacation));
    QCOMPARE(back.d1, p.d1);
    QCOMPARE(back.d2, p.d2);
    QCOMPARE(back.note, QStringLiteral("ежегодный 'основной'"));
    QCOMPARE(back.nprikaz, QStringLiteral("12-к"));
    // dprikaz was never set, so it comes back invalid rather than as some default date.
    QVERIFY(!back.dprikaz.isValid());
    QCOMPARE(back.summa, days("123456.78"));
    // Text the database cannot hold is refused before it is written.
    p.note = QStringLiteral("отпуск 😀");
    QVERIFY_THROWS_EXCEPTION(DbError, savePeriod(f.t.db(), p));
    // The failed save leaves the earlier row in place, and deletePeriod removes it, leaving the
    // table empty.
    deletePeriod(f.t.db(), p.id);
    QCOMPARE(f.count(QStringLiteral("select count(*) from otpusk")), 0);
}

// Employee 1 has excluded periods covering February 2025 (28 days) and February 2024 (29 days), so
// excluded = 57. His vacations of 14 days and 1 day give used = 15. Employee 2's 31-day vacation
// must not leak into employee 1's totals.
void TstVacationRules::totalsAndNumbers()
{
    VacationData f;
    f.employee(1, QStringLiteral("Зуев"), QStringLiteral("Иван"), QStringLiteral("Ильич"));
    f.employee(2, QStringLiteral("Орлов"), QStringLiteral("Олег"), QStringLiteral("Ильич"));
    f.excluded(1, QDate(2025, 2, 1), QDate(2025, 2, 28));
    f.excluded(1, QDate(2024, 2, 1), QDate(2024, 2, 29));
    f.vacation(1, QDate(2025, 7, 1), QDate(2025, 7, 14));
    f.vacation(1, QDate(2025, 12, 31), QDate(2025, 12, 31));
    f.vacation(2, QDate(2025, 7, 1), QDate(2025, 7, 31));
    const Totals t = totals(f.t.db(), 1);
    QCOMPARE(t.excluded, days("57"));
    QCOMPARE(t.used, days("15"));
    // saveNumbers writes the given days per year and both totals into nday, nday2 and nday3 of the
    // employee's kart row.
    saveNumbers(f.t.db(), 1, days("28"), t);
    const QSqlRecord k = f.row(QStringLiteral("select nday,nday2,nday3 from kart where id=1"));
    QCOMPARE(fields::amount(k, "nday"), days("28"));
    QCOMPARE(fields::amount(k, "nday2"), days("57"));
    QCOMPARE(fields::amount(k, "nday3"), days("15"));
    // periods lists the latest start first, so the one-day vacation of 31.12.2025 comes before
    // July's.
    QCOMPARE(periods(f.t.db(), 1, Vacation).front().d1, QDate(2025, 12, 31));
    QCOMPARE(periods(f.t.db(), 1, Excluded).size(), size_t(2));
}

// Discarding employee 1 deletes only his otpusk rows; employee 2's vacation stays.
void TstVacationRules::discardedEmployeeTakesHisPeriods()
{
    VacationData f;
    f.employee(1, QStringLiteral("Зуев"), QStringLiteral("Иван"), QStringLiteral("Ильич"));
    f.employee(2, QStringLiteral("Орлов"), QStringLiteral("Олег"), QStringLiteral("Ильич"));
    f.vacation(1, QDate(2025, 7, 1), QDate(2025, 7, 14));
    f.excluded(1, QDate(2025, 2, 1), QDate(2025, 2, 28));
    f.vacation(2, QDate(2025, 7, 1), QDate(2025, 7, 31));
    employee_records::discardEmployee(f.t.db(), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from otpusk where idkart=1")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from otpusk where idkart=2")), 1);
}

// There are no otpusk rows here, so balances come from the nday, nday2 and nday3 values already
// stored on kart.
void TstVacationRules::balanceReportAndSheet()
{
    VacationData f;
    f.employee(1, QStringLiteral("Яковлев"), QStringLiteral("Яков"), QStringLiteral("Ильич"),
               QStringLiteral("datstaj='01.01.2025', nday=28, nday2=30, nday3=14"));
    f.employee(
        2, QStringLiteral("Андреев"), QStringLiteral("Андрей"), QString(),
        QStringLiteral("datstaj='01.01.2025', nday=28, nday2=0, nday3=0, tuvoln=1, datuvoln='30.06.2025'"));
    // Dismissed status without a dismissal date: counted to the report's day.
    f.employee(3, QStringLiteral("Борисов"), QStringLiteral("Борис"), QStringLiteral("Борисович"),
               QStringLiteral("datstaj='01.01.2025', nday=36.5, nday2=0, nday3=1000, tuvoln=1"));
    const std::vector<vacation_reports::BalanceRow> rows =
        vacation_reports::balances(f.t.db(), QDate(2025, 12, 31));
    // Rows come sorted by name rather than by id, so employee 2 comes first and employee 1 comes
    // last.
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0].name, QStringLiteral("Андреев Андрей"));
    // Dismissed on 30.06.2025, so service is 181 days: 28 × 181 / 365 = 13.8849, which rounds to
    // 13.88.
    QCOMPARE(rows[0].remaining, days("13.88"));
    // Dismissed status with no date, so service runs to 31.12.2025: 36.5 × 365 / 365 − 1000 =
    // −963.50.
    QCOMPARE(rows[1].remaining, days("-963.50"));
    // 28 × (365 − 30) / 365 − 14 = 11.70, the same figure as in the entitlement rows.
    QCOMPARE(rows[2].remaining, days("11.70"));
    const QJsonObject sheet =
        written(f, vacation_reports::balanceTable(rows), QStringLiteral("balance.xlsx"));
    QCOMPARE(sheetRow(sheet, 1, 1), QStringList{QStringLiteral("Отчет по отпускам")});
    // The column heads sit on row 3, and the data starts on row 5.
    QCOMPARE(sheetRow(sheet, 3, 6),
             (QStringList{QStringLiteral("ФИО Сотрудника"), QStringLiteral("Стаж с "),
                          QStringLiteral("Дн/год"), QStringLiteral("Исключ. дн."),
                          QStringLiteral("Использ. дн."), QStringLiteral("Не использ. дн.")}));
    // Reading seven columns leaves the seventh empty, so the table is six columns wide. In the
    // sheet, numbers lose their trailing zeros, as the later values 11.7 and −963.5 show.
    QCOMPARE(sheetRow(sheet, 5, 7),
             (QStringList{"Андреев Андрей", "01.01.2025", "28", "0", "0", "13.88", ""}));
    QCOMPARE(sheetRow(sheet, 6, 6),
             (QStringList{"Борисов Борис Борисович", "01.01.2025", "36.5", "0", "1000", "-963.5"}));
    QCOMPARE(sheetRow(sheet, 7, 6),
             (QStringList{"Яковлев Яков Ильич", "01.01.2025", "28", "30", "14", "11.7"}));
    // Four rows above the data plus one row per employee.
    QCOMPARE(sheetRowCount(sheet), 7);
    // The data block is expected to come back with its cells boxed.
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
}

// The list takes vacations whose start falls between 01.07 and 31.07.2026, wherever they end. For
// employee 1 that keeps 20.07 and 31.07–13.08. It drops 25.06–08.07, which starts before the
// period, 01.08–02.08, which starts after it, and the excluded period of 10.07–12.07.
void TstVacationRules::listCountsVacationsStartingInside()
{
    VacationData f;
    f.employee(1, QStringLiteral("Зуев"), QStringLiteral("Иван"), QStringLiteral("Ильич"));
    f.employee(2, QStringLiteral("Александров"), QStringLiteral("Олег"), QStringLiteral("Ильич"));
    f.vacation(1, QDate(2026, 6, 25), QDate(2026, 7, 8), QStringLiteral("5"), QDate(2026, 6, 1));
    f.vacation(1, QDate(2026, 7, 20), QDate(2026, 7, 20), QStringLiteral("9"), QDate(1899, 12, 30), "1500.5");
    f.vacation(1, QDate(2026, 7, 31), QDate(2026, 8, 13));
    f.vacation(1, QDate(2026, 8, 1), QDate(2026, 8, 2));
    f.excluded(1, QDate(2026, 7, 10), QDate(2026, 7, 12));
    f.vacation(2, QDate(2026, 7, 1), QDate(2026, 7, 28), QStringLiteral("7"), QDate(2026, 6, 15), "98765.43");
    const auto list =
        vacation_reports::vacationList(f.t.db(), QDate(2026, 7, 1), QDate(2026, 7, 31), QString());
    // Rows are sorted by name and then by start date, so employee 2 comes first.
    QCOMPARE(list.size(), size_t(3));
    QCOMPARE(list[0].name, QStringLiteral("Александров Олег Ильич"));
    // Days are the whole inclusive length of the vacation: 01.07 to 28.07 gives 28.
    QCOMPARE(list[0].days, 28);
    QCOMPARE(vacation_reports::gridOrder(list[0]), QStringLiteral("7 от 15.06.2026"));
    QCOMPARE(list[1].d1, QDate(2026, 7, 20));
    QCOMPARE(list[1].days, 1);
    // An order dated 30.12.1899 is shown like a missing date, as a run of dots. The grid text has
    // six dots and the sheet text has seven.
    QCOMPARE(vacation_reports::gridOrder(list[1]), QStringLiteral("9 от ......"));
    QCOMPARE(vacation_reports::sheetOrder(list[1]), QStringLiteral("9 от ......."));
    QCOMPARE(list[2].d1, QDate(2026, 7, 31));
    // 31.07 to 13.08 counts all 14 days, even though it runs past the end of the period.
    QCOMPARE(list[2].days, 14);
    // The name filter is trimmed and matched regardless of case, which leaves employee 1's two
    // rows. The first of them, 20.07, carries the sum 1500.50.
    const auto zuev = vacation_reports::vacationList(f.t.db(), QDate(2026, 7, 1), QDate(2026, 7, 31),
                                                     QStringLiteral(" зуев "));
    QCOMPARE(zuev.size(), size_t(2));
    QCOMPARE(zuev[0].summa, days("1500.50"));
}

// With one employee, the rows follow the start date: 01.07 comes before 20.07, even though it was
// inserted second.
void TstVacationRules::listSheet()
{
    VacationData f;
    f.employee(1, QStringLiteral("Зуев"), QStringLiteral("Иван"), QStringLiteral("Ильич"));
    f.vacation(1, QDate(2026, 7, 20), QDate(2026, 7, 20), QStringLiteral("9"), QDate(), "1500.5");
    f.vacation(1, QDate(2026, 7, 1), QDate(2026, 7, 14), QStringLiteral("5"), QDate(2026, 6, 1), "123456.78");
    const QJsonObject sheet = written(f,
                                      vacation_reports::listTable(vacation_reports::vacationList(
                                          f.t.db(), QDate(2026, 7, 1), QDate(2026, 7, 31), QString())),
                                      QStringLiteral("list.xlsx"));
    QCOMPARE(sheetRow(sheet, 1, 1), QStringList{QStringLiteral("Отпуска")});
    QCOMPARE(sheetRow(sheet, 3, 6), (QStringList{QStringLiteral("ФИО Сотрудника"), QStringLiteral("С даты"),
                                                 QStringLiteral("По дату"), QStringLiteral("Кол-во дней"),
                                                 QStringLiteral("Приказ"), QStringLiteral("Сумма")}));
    // In the sheet, sums lose the grid's grouping and trailing zeros, giving 123456.78 and 1500.5.
    // An invalid order date shows seven dots.
    QCOMPARE(sheetRow(sheet, 5, 7), (QStringList{"Зуев Иван Ильич", "01.07.2026", "14.07.2026", "14",
                                                 "5 от 01.06.2026", "123456.78", ""}));
    QCOMPARE(sheetRow(sheet, 6, 6),
             (QStringList{"Зуев Иван Ильич", "20.07.2026", "20.07.2026", "1", "9 от .......", "1500.5"}));
    // Four rows above the data plus the two vacations.
    QCOMPARE(sheetRowCount(sheet), 6);
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
}

// The same two reports are written once directly and once through runCommandLine, and the parsed
// sheets must be equal.
void TstVacationRules::commandLineWritesTheSameSheets()
{
    VacationData f;
    f.employee(1, QStringLiteral("Зуев"), QStringLiteral("Иван"), QStringLiteral("Ильич"),
               QStringLiteral("datstaj='01.01.2025', nday=28, nday2=30, nday3=14"));
    f.employee(2, QStringLiteral("Орлов"), QStringLiteral("Олег"), QStringLiteral("Ильич"),
               QStringLiteral("datstaj='01.01.2025', nday=28, tuvoln=1, datuvoln='30.06.2025'"));
    f.vacation(1, QDate(2025, 7, 1), QDate(2025, 7, 14), QStringLiteral("5"), QDate(), QStringLiteral("100"));
    f.vacation(2, QDate(2025, 3, 1), QDate(2025, 3, 10), QStringLiteral("2"), QDate(2025, 2, 20));
    // The command line is given only the database file path, so the fixture's rows are committed
    // before it runs.
    f.t.db().commit();
    const QJsonObject balance =
        written(f, vacation_reports::balanceTable(vacation_reports::balances(f.t.db(), QDate(2025, 12, 31))),
                QStringLiteral("balance.xlsx"));
    const QJsonObject list =
        written(f,
                vacation_reports::listTable(vacation_reports::vacationList(
                    f.t.db(), QDate(2025, 1, 1), QDate(2025, 12, 31), QStringLiteral("зуев"))),
                QStringLiteral("list.xlsx"));
    // Only employee 1's single vacation follows the four upper rows.
    QCOMPARE(sheetRowCount(list), 5);
    // The command line runs with the work folder as the current directory, and the old directory
    // is restored afterwards for later tests. Standard output and errors are returned joined, so
    // they can serve as the failure text.
    const auto run = [&f](const QStringList &arguments, const QString &file) {
        const QString before = QDir::currentPath();
        QDir::setCurrent(f.session.WorkDir);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status =
            runCommandLine(QStringList{QStringLiteral("tevo-sklad"), QStringLiteral("--db"), f.t.path()} +
                               arguments + QStringList{QStringLiteral("--xlsx"), file},
                           outStream, errStream);
        QDir::setCurrent(before);
        return std::make_pair(status, out + err);
    };
    const QString cliBalance = QDir(f.session.WorkDir).filePath(QStringLiteral("cli_balance.xlsx"));
    const auto [balanceStatus, balanceText] =
        run({QStringLiteral("--report"), QStringLiteral("personnel-vacations"), QStringLiteral("--on-date"),
             QStringLiteral("31.12.2025")},
            cliBalance);
    QVERIFY2(balanceStatus == 0, qPrintable(balanceText));
    // The summary line reports two balance rows, one for each employee.
    QVERIFY(balanceText.startsWith(QStringLiteral("Отчет по отпускам: строк 2")));
    QCOMPARE(readPersonnelSheet(cliBalance), balance);
    const QString cliList = QDir(f.session.WorkDir).filePath(QStringLiteral("cli_list.xlsx"));
    const auto [listStatus, listText] =
        run({QStringLiteral("--report"), QStringLiteral("personnel-vacation-list"), QStringLiteral("--from"),
             QStringLiteral("01.01.2025"), QStringLiteral("--to"), QStringLiteral("31.12.2025"),
             QStringLiteral("--fio"), QStringLiteral("зуев")},
            cliList);
    QVERIFY2(listStatus == 0, qPrintable(listText));
    QCOMPARE(readPersonnelSheet(cliList), list);
}

// Each row is an argument list that must be refused, together with the first line of the expected
// complaint. The database path does not exist, so each expected reason has to come from the
// argument checks alone.
void TstVacationRules::commandLineUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    const QString r = QStringLiteral("--report");
    const QString balance = QStringLiteral("personnel-vacations");
    const QString list = QStringLiteral("personnel-vacation-list");
    const QStringList file{QStringLiteral("--xlsx"), QStringLiteral("a.xlsx")};
    const QStringList period{QStringLiteral("--from"), QStringLiteral("01.01.2026"), QStringLiteral("--to"),
                             QStringLiteral("31.01.2026")};
    // The balance report given without --xlsx.
    QTest::newRow("no file") << QStringList{r, balance} << QStringLiteral("Для отчета укажите --xlsx.");
    QTest::newRow("balance with a period")
        << (QStringList{r, balance} + period + file)
        << QStringLiteral("Отчет personnel-vacations строится без периода.");
    // 31.02.2026 has the right shape but is not a real date, so the day is refused.
    QTest::newRow("bad day")
        << (QStringList{r, balance, QStringLiteral("--on-date"), QStringLiteral("31.02.2026")} + file)
        << QStringLiteral("--on-date пишется как ДД.ММ.ГГГГ.");
    QTest::newRow("balance with a name filter")
        << (QStringList{r, balance, QStringLiteral("--fio"), QStringLiteral("x")} + file)
        << QStringLiteral("--fio не действует с --report personnel-vacations.");
    // The list needs both ends of the period as well as the file.
    QTest::newRow("list without a period")
        << (QStringList{r, list} + file) << QStringLiteral("Для отчета укажите --from, --to и --xlsx.");
    QTest::newRow("list with a day")
        << (QStringList{r, list, QStringLiteral("--on-date"), QStringLiteral("01.01.2026")} + period + file)
        << QStringLiteral("--on-date не действует с --report personnel-vacation-list.");
    // --from lies after --to.
    QTest::newRow("list backwards") << (QStringList{r, list, QStringLiteral("--from"),
                                                    QStringLiteral("01.02.2026"), QStringLiteral("--to"),
                                                    QStringLiteral("01.01.2026")} +
                                        file)
                                    << QStringLiteral("Начало периода позже его конца.");
}

// Usage errors give status 2 with the reason on the first error line; any further lines are not
// compared.
void TstVacationRules::commandLineUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = runCommandLine(QStringList{QStringLiteral("tevo-sklad"), QStringLiteral("--db"),
                                                  QStringLiteral("/nonexistent.fdb")} +
                                          arguments,
                                      outStream, errStream);
    QCOMPARE(status, 2);
    QCOMPARE(err.split(QLatin1Char('\n')).first(), reason);
}

QTEST_GUILESS_MAIN(TstVacationRules)
#include "tst_vacation_rules.moc"
