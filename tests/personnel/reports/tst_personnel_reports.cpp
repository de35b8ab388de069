/*
 * Checks the personnel reports by running build(db, Kind, Options) over rows that a PersonnelData
 * fixture inserts, then comparing chosen columns, titles or row counts with expected texts. Many
 * tests also pass the table through written(), which copies the kind's xlsx template into the
 * session work folder, fills sheet 1 with fillSheet and reads it back with readPersonnelSheet, so
 * header rows and cell placement are checked as well. The last two groups call runCommandLine with
 * report arguments. The first expects the same sheet and row count as build with matching Options.
 * The second expects exit status 2 and a fixed first line of error text.
 */
#include "app/command_line.h"
#include "common/report_sheet.h"
#include "personnel/reports/personnel_reports.h"
#include "platform/xlsx.h"

#include "personnel_data.h"

#include <QTest>

using namespace personnel_reports;

// The rows of every personnel report under its filters, their sheets read
// back, and the command line writing the same sheets.
class TstPersonnelReports : public QObject
{
    Q_OBJECT

private slots:
    void youngerThanLimit_data();
    void youngerThanLimit();
    void childrenYoungerThan_data();
    void childrenYoungerThan();
    void childrenByStaffState();
    void childrenSheet();
    void patentsDueOnDate_data();
    void patentsDueOnDate();
    void fioFilterIsLiteral();
    void medicalDocumentMissing();
    void medicalExpiredAndSorted();
    void medicalSheet();
    void patentTablePlacesPayments();
    void dismissedLengthAndSheet();
    void staffColumnsInGridOrder();
    void tariffJournalOldOverNew();
    void ordersOnlyWithinPeriod();
    void birthdaysRefuseOtherYears_data();
    void birthdaysRefuseOtherYears();
    void birthdaysLeapDayAndOneRowPerEmployee();
    void commandLineWritesTheSameSheet_data();
    void commandLineWritesTheSameSheet();
    void commandLineUsage_data();
    void commandLineUsage();
};

namespace {

// Returns the texts of cell c from every row, in row order, through cellText. A row shorter than
// c+1 gives cellText of an empty QVariant, because QList::value returns a default value instead of
// reading past the end.
QStringList column(const Table &t, int c)
{
    QStringList texts;
    for (const QVariantList &row : t.rows)
        texts << cellText(row.value(c));
    return texts;
}

// Returns column titles in the order build placed them, for tests that check which columns a
// report chose and in what order.
QStringList titles(const Table &t)
{
    QStringList texts;
    for (const Column &c : t.columns)
        texts << c.title;
    return texts;
}

// The table into a copy of its template, read back.
QJsonObject written(PersonnelData &f, const Table &t, const QString &name)
{
    // Each call gets its own file name in the session work folder. The template is found by the
    // table's templateName in the template folder derived from the same work folder.
    const QString path = QDir(f.session.WorkDir).filePath(name);
    FCopyFile(QDir(ReportSheet::templateFolder(f.session.WorkDir)).filePath(t.templateName), path);
    XlsxBook book(path);
    // Only sheet 1 of the copied book is filled. save() comes before reading, so
    // readPersonnelSheet sees the written cells rather than the bare template.
    fillSheet(book.sheet(1), t);
    book.save();
    return readPersonnelSheet(path);
}

} // namespace

// youngerThanLimit takes whole years off today. 2028-02-29 minus 18 lands in 2010, which has no
// 29th, so the expected limit is 28 February. Minus 4 lands in leap 2024 and keeps the 29th. Zero
// years gives today itself.
void TstPersonnelReports::youngerThanLimit_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("years");
    QTest::addColumn<QDate>("limit");
    QTest::newRow("ordinary day") << QDate(2026, 6, 15) << 18 << QDate(2008, 6, 15);
    QTest::newRow("29 February to a common year") << QDate(2028, 2, 29) << 18 << QDate(2010, 2, 28);
    QTest::newRow("29 February to a leap year") << QDate(2028, 2, 29) << 4 << QDate(2024, 2, 29);
    QTest::newRow("none") << QDate(2026, 1, 1) << 0 << QDate(2026, 1, 1);
}

void TstPersonnelReports::youngerThanLimit()
{
    QFETCH(QDate, today);
    QFETCH(int, years);
    QFETCH(QDate, limit);
    QCOMPARE(personnel_reports::youngerThanLimit(today, years), limit);
}

// Each row gives the report date and the children expected, in order, in column 1 when only those
// under 18 are kept. On 15.06.2026 the limit is 15.06.2008, and children born on or before it are
// dropped: А and В go, while Б, born a day later, stays. On 29.02.2028 the limit is 28.02.2010, so
// Г drops out. On 01.03.2028 the limit becomes 01.03.2010 and Д drops out too.
void TstPersonnelReports::childrenYoungerThan_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("listed");
    // Children born 14.06.2008, 15.06.2008, 16.06.2008, 28.02.2010, 01.03.2010, 29.02.2012.
    QTest::newRow("eighteen years on the boundary day")
        << QDate(2026, 6, 15)
        << QStringList{QStringLiteral("Б 16.06.2008"), QStringLiteral("Г 28.02.2010"),
                       QStringLiteral("Д 01.03.2010"), QStringLiteral("Е 29.02.2012")};
    QTest::newRow("eighteen years on 29 February")
        << QDate(2028, 2, 29) << QStringList{QStringLiteral("Д 01.03.2010"), QStringLiteral("Е 29.02.2012")};
    QTest::newRow("the day after") << QDate(2028, 3, 1) << QStringList{QStringLiteral("Е 29.02.2012")};
}

void TstPersonnelReports::childrenYoungerThan()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, listed);
    PersonnelData f;
    f.employee(101, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    // Each name carries its birth date, so a mismatch in column 1 shows at once which boundary
    // moved.
    const struct
    {
        const char *name;
        QDate birthday;
    } kids[] = {{"А 14.06.2008", QDate(2008, 6, 14)}, {"В 15.06.2008", QDate(2008, 6, 15)},
                {"Б 16.06.2008", QDate(2008, 6, 16)}, {"Г 28.02.2010", QDate(2010, 2, 28)},
                {"Д 01.03.2010", QDate(2010, 3, 1)},  {"Е 29.02.2012", QDate(2012, 2, 29)}};
    for (const auto &k : kids)
        f.child(101, QString::fromUtf8(k.name), k.birthday);
    Options o;
    o.today = today;
    o.youngerOnly = true;
    o.years = 18;
    // Card 101 is the parent of all six children. o.years is the age limit, and youngerOnly
    // switches that limit on.
    const Table t = build(f.t.db(), Kind::Children, o);
    QCOMPARE(column(t, 1), listed);
    // Column 3 holds the age. Each kept child must be under the 18 set in o.years, a check that
    // does not depend on the expected names.
    for (const QVariantList &row : t.rows)
        QVERIFY(row.value(3).toInt() < 18);
    // With youngerOnly off, the years limit no longer filters, and all six children come back.
    o.youngerOnly = false;
    QCOMPARE(build(f.t.db(), Kind::Children, o).rows.size(), std::size(kids));
}

void TstPersonnelReports::childrenByStaffState()
{
    PersonnelData f;
    f.employee(101, QStringLiteral("Алексеев"), QStringLiteral("Иван"), QString());
    f.employee(102, QStringLiteral("Борисова"), QStringLiteral("Анна"), QString(),
               QStringLiteral("tuvoln=1"));
    // Card 103 is written straight into kart with only id, fam, im and fio2, bypassing f.employee,
    // so its tuvoln is never set.
    f.t.db().exec(
        QStringLiteral("insert into kart (id,fam,im,fio2) values (103,'Васин','Олег','ВАСИН ОЛЕГ')"));
    f.child(101, QStringLiteral("Алексеев Пётр"), QDate(2015, 1, 1));
    f.child(102, QStringLiteral("Борисов Иван"), QDate(2016, 1, 1));
    f.child(103, QStringLiteral("Васин Глеб"), QDate(2017, 1, 1));
    Options o;
    o.staff = Working;
    // A card never saved has no dismissal mark and counts as working.
    QCOMPARE(column(build(f.t.db(), Kind::Children, o), 0),
             (QStringList{QStringLiteral("Алексеев Иван"), QStringLiteral("Васин Олег")}));
    // DismissedOnly keeps only card 102, marked tuvoln=1. Column 0 shows the employee, not the
    // child.
    o.staff = DismissedOnly;
    QCOMPARE(column(build(f.t.db(), Kind::Children, o), 0), QStringList{QStringLiteral("Борисова Анна")});
    o.staff = AnyStaff;
    // AnyStaff drops the staff filter, giving one row per child, three in all.
    QCOMPARE(build(f.t.db(), Kind::Children, o).rows.size(), size_t(3));
}

void TstPersonnelReports::childrenSheet()
{
    PersonnelData f;
    f.employee(101, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    f.child(101, QStringLiteral("Петров Илья"), QDate(2015, 3, 10));
    f.child(101, QStringLiteral("Петрова Ольга"), QDate(2019, 7, 1));
    Options o;
    // On 10.03.2026 the first child turns 11 that very day, while the second, born 01.07.2019, is
    // still 6. So a birthday that falls on the report date counts as reached.
    o.today = QDate(2026, 3, 10);
    const QJsonObject sheet = written(f, build(f.t.db(), Kind::Children, o), QStringLiteral("deti.xlsx"));
    // In the written sheet the headings sit in row 3 and data starts at row 5. sheetRowCount of 6
    // means exactly the two child rows follow.
    QCOMPARE(sheetRow(sheet, 3, 4),
             (QStringList{QStringLiteral("ФИО Сотрудника"), QStringLiteral("ФИО ребенка"),
                          QStringLiteral("Д.рожд."), QStringLiteral("Возраст")}));
    QCOMPARE(sheetRow(sheet, 5, 4),
             (QStringList{QStringLiteral("Петров Пётр Петрович"), QStringLiteral("Петров Илья"),
                          QStringLiteral("10.03.2015"), QStringLiteral("11")}));
    QCOMPARE(sheetRow(sheet, 6, 4),
             (QStringList{QStringLiteral("Петров Пётр Петрович"), QStringLiteral("Петрова Ольга"),
                          QStringLiteral("01.07.2019"), QStringLiteral("6")}));
    QCOMPARE(sheetRowCount(sheet), 6);
    // The read-back JSON must also carry a true boxed flag for the filled sheet.
    QVERIFY(sheet[QStringLiteral("boxed")].toBool());
}

// In the test, onDate is 31.03.2026. Patent 1 ends that day and counts as due. Patent 2 ends
// 30.04.2026 and is not due. Patent 3 ended in 2025 and was added with a trailing 1, which column
// 4 shows as архив. So Expired with archives hidden gives 1 only, and with AnyArchive gives 1 and
// 3. AllDocuments gives 1 and 2, or only 3 when restricted to archived.
void TstPersonnelReports::patentsDueOnDate_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("archive");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("due, archive hidden")
        << int(Expired) << int(HideArchived) << QStringList{QStringLiteral("11 № 1")};
    QTest::newRow("due, all") << int(Expired) << int(AnyArchive)
                              << QStringList{QStringLiteral("11 № 1"), QStringLiteral("33 № 3")};
    QTest::newRow("all, only archived")
        << int(AllDocuments) << int(OnlyArchived) << QStringList{QStringLiteral("33 № 3")};
    QTest::newRow("all, archive hidden") << int(AllDocuments) << int(HideArchived)
                                         << QStringList{QStringLiteral("11 № 1"), QStringLiteral("22 № 2")};
}

void TstPersonnelReports::patentsDueOnDate()
{
    // The filter values travel through the data table as int and go into o.documents and o.archive
    // unchanged.
    QFETCH(int, documents);
    QFETCH(int, archive);
    QFETCH(QStringList, listed);
    PersonnelData f;
    f.employee(101, QStringLiteral("Алиев"), QStringLiteral("Руслан"), QString());
    f.employee(102, QStringLiteral("Бобоев"), QStringLiteral("Фарход"), QString());
    f.employee(103, QStringLiteral("Валиев"), QStringLiteral("Тимур"), QString());
    f.patent(101, QStringLiteral("11"), QStringLiteral("1"), QDate(2025, 1, 10), QDate(2026, 3, 31));
    f.patent(102, QStringLiteral("22"), QStringLiteral("2"), QDate(2025, 1, 10), QDate(2026, 4, 30));
    f.patent(103, QStringLiteral("33"), QStringLiteral("3"), QDate(2024, 1, 10), QDate(2025, 1, 31), 1);
    Options o;
    o.onDate = QDate(2026, 3, 31);
    o.documents = documents;
    o.archive = archive;
    const Table t = build(f.t.db(), Kind::Patents, o);
    QCOMPARE(column(t, 1), listed);
    // Only the OnlyArchived row checks column 4, where an archived patent is marked with the word
    // архив.
    if (archive == OnlyArchived)
        QCOMPARE(column(t, 4), QStringList{QStringLiteral("архив")});
}

void TstPersonnelReports::fioFilterIsLiteral()
{
    PersonnelData f;
    f.employee(101, QStringLiteral("О'Коннор"), QStringLiteral("Шон"), QString());
    f.employee(102, QStringLiteral("Сто%процентов"), QStringLiteral("Иван"), QString());
    f.employee(103, QStringLiteral("Стоянов"), QStringLiteral("Иван"), QString());
    for (const Id id : {101, 102, 103})
        f.patent(id, QStringLiteral("77"), QString::number(id), QDate(2025, 1, 1), QDate(2025, 2, 1));
    Options o;
    // AllDocuments keeps these 2025 patents whatever their end date, so only the fio text decides
    // which rows remain.
    o.documents = AllDocuments;
    // The filter is lower case and the surname is not, so matching ignores case. The apostrophe
    // has to reach the comparison as an ordinary character.
    o.fio = QStringLiteral("о'кон");
    QCOMPARE(column(build(f.t.db(), Kind::Patents, o), 0), QStringList{QStringLiteral("О'Коннор Шон")});
    // A percent sign matches itself. сто% finds card 102 but not 103, which it would also find if
    // % acted as a wildcard.
    o.fio = QStringLiteral("сто%");
    QCOMPARE(column(build(f.t.db(), Kind::Patents, o), 0), QStringList{QStringLiteral("Сто%процентов Иван")});
    // Text shaped like a query fragment must match nothing: it must not return every row, and it
    // must not raise an error.
    o.fio = QStringLiteral("') or 1=1 --");
    QVERIFY(build(f.t.db(), Kind::Patents, o).rows.empty());
}

void TstPersonnelReports::medicalDocumentMissing()
{
    PersonnelData f;
    f.employee(101, QStringLiteral("Архипов"), QStringLiteral("Ян"), QString(),
               QStringLiteral("datstaj='01.01.2020'"));
    f.employee(102, QStringLiteral("Белова"), QStringLiteral("Ева"), QString(),
               QStringLiteral("datstaj='15.03.2024'"));
    f.employee(103, QStringLiteral("Волков"), QStringLiteral("Лев"), QString(), QStringLiteral("ig=1"));
    f.employee(104, QStringLiteral("Гусев"), QStringLiteral("Ной"), QString(), QStringLiteral("tuvoln=1"));
    // 101: an archived, long expired book; 102: only a policy; 103, 104: nothing.
    f.medical(101, 0, QStringLiteral("АБ"), QStringLiteral("1"), QDate(2019, 1, 1), QDate(2020, 1, 1), 1);
    f.medical(102, 1, QStringLiteral("ПП"), QStringLiteral("2"), QDate(2024, 1, 1), QDate(2027, 1, 1));
    Options o;
    o.today = QDate(2026, 6, 1);
    o.onDate = QDate(2026, 6, 1);
    // NoDocument lists employees who lack a document of the report's type. Card 101 has a book,
    // archived and long expired, and is still left out. Card 102 holds only a policy and 103 holds
    // nothing, so both appear. Card 104 is tuvoln=1 and falls to the default staff filter.
    o.documents = NoDocument;
    o.archive = OnlyArchived; // ignored: there is no document to be archived
    const Table books = build(f.t.db(), Kind::MedicalBooks, o);
    QCOMPARE(column(books, 0), (QStringList{QStringLiteral("Белова Ева"), QStringLiteral("Волков Лев")}));
    // Column 2 is the length of service from datstaj to today: 15.03.2024 to 01.06.2026 is 2 years
    // and 2 full months. Card 103 has no datstaj, so its cell is empty.
    QCOMPARE(column(books, 2), (QStringList{QStringLiteral("2 лет, 2 мес"), QString()}));
    // For policies the roles swap: 101 lacks a policy, while 102 has one and is left out.
    QCOMPARE(column(build(f.t.db(), Kind::MedicalPolicies, o), 0),
             (QStringList{QStringLiteral("Архипов Ян"), QStringLiteral("Волков Лев")}));
    // IgNo removes card 103, whose card has ig=1.
    o.ig = IgNo;
    QCOMPARE(column(build(f.t.db(), Kind::MedicalBooks, o), 0), QStringList{QStringLiteral("Белова Ева")});
    o.ig = AnyIg;
    // The ig filter is reset first so it no longer hides 103. AnyStaff then brings back 104
    // despite tuvoln=1.
    o.staff = AnyStaff;
    QCOMPARE(column(build(f.t.db(), Kind::MedicalBooks, o), 0),
             (QStringList{QStringLiteral("Белова Ева"), QStringLiteral("Волков Лев"),
                          QStringLiteral("Гусев Ной")}));
}

void TstPersonnelReports::medicalExpiredAndSorted()
{
    PersonnelData f;
    f.employee(101, QStringLiteral("Архипов"), QStringLiteral("Ян"), QString());
    f.employee(102, QStringLiteral("Белова"), QStringLiteral("Ева"), QString());
    f.employee(103, QStringLiteral("Волков"), QStringLiteral("Лев"), QString());
    f.medical(101, 0, QStringLiteral("А"), QStringLiteral("1"), QDate(2024, 1, 1), QDate(2026, 5, 1));
    f.medical(102, 0, QStringLiteral("Б"), QStringLiteral("2"), QDate(2024, 1, 1), QDate(2026, 2, 1));
    f.medical(103, 0, QStringLiteral("В"), QStringLiteral("3"), QDate(2024, 1, 1), QDate(2026, 9, 1));
    f.medical(103, 1, QStringLiteral("П"), QStringLiteral("4"), QDate(2024, 1, 1), QDate(2026, 1, 1));
    Options o;
    // On 01.06.2026 book А (ending 01.05.2026) and book Б (ending 01.02.2026) are expired, and В
    // (ending 01.09.2026) is not. Column 3 joins series and number. The default order expected is
    // А then Б, which is not end-date order.
    o.onDate = QDate(2026, 6, 1);
    QCOMPARE(column(build(f.t.db(), Kind::MedicalBooks, o), 3),
             (QStringList{QStringLiteral("А 1"), QStringLiteral("Б 2")}));
    o.documents = AllDocuments;
    // With AllDocuments and ByEndAscending the books come Б, А, В by end date, and ByEndDescending
    // reverses that.
    o.order = ByEndAscending;
    QCOMPARE(column(build(f.t.db(), Kind::MedicalBooks, o), 3),
             (QStringList{QStringLiteral("Б 2"), QStringLiteral("А 1"), QStringLiteral("В 3")}));
    o.order = ByEndDescending;
    QCOMPARE(column(build(f.t.db(), Kind::MedicalBooks, o), 3),
             (QStringList{QStringLiteral("В 3"), QStringLiteral("А 1"), QStringLiteral("Б 2")}));
    // Policies are a separate document type: the same options list only card 103's policy П 4 and
    // none of the books.
    QCOMPARE(column(build(f.t.db(), Kind::MedicalPolicies, o), 3), QStringList{QStringLiteral("П 4")});
}

void TstPersonnelReports::medicalSheet()
{
    PersonnelData f;
    f.employee(101, QStringLiteral("Архипов"), QStringLiteral("Ян"), QString(),
               QStringLiteral("datstaj='10.01.2020'"));
    f.medical(101, 0, QStringLiteral("АБ"), QStringLiteral("123"), QDate(2024, 1, 15), QDate(2026, 1, 15), 1,
              QStringLiteral("1234.50"), 5);
    Options o;
    o.today = QDate(2026, 6, 1);
    o.documents = AllDocuments;
    o.archive = AnyArchive;
    // Row 2 carries the report's subtitle, which differs between books and policies. Data starts
    // at row 5.
    const QJsonObject books = written(f, build(f.t.db(), Kind::MedicalBooks, o), QStringLiteral("med.xlsx"));
    QCOMPARE(sheetRow(books, 2, 1), QStringList{QStringLiteral("по медицинским книжкам")});
    // Service from 10.01.2020 to 01.06.2026 reads 6 years, 4 months, since 10 June has not yet
    // come. The sum stored as 1234.50 reads back as 1234.5.
    QCOMPARE(
        sheetRow(books, 5, 11),
        (QStringList{QStringLiteral("Архипов Ян"), QStringLiteral("10.01.2020"),
                     QStringLiteral("6 лет, 4 мес"), QStringLiteral("АБ 123"), QStringLiteral("15.01.2024"),
                     QStringLiteral("15.01.2026"), QStringLiteral("архив"), QStringLiteral("1234.5"),
                     QStringLiteral("50"), QStringLiteral("15.01.2024"), QStringLiteral("май")}));
    const QJsonObject policies =
        written(f, build(f.t.db(), Kind::MedicalPolicies, o), QStringLiteral("pol.xlsx"));
    QCOMPARE(sheetRow(policies, 2, 1), QStringList{QStringLiteral("по медицинским полисам")});
    // Card 101 has no policy, so even with all documents the policies sheet ends before row 5,
    // where data rows begin.
    QCOMPARE(sheetRowCount(policies), 4);
}

void TstPersonnelReports::patentTablePlacesPayments()
{
    PersonnelData f;
    f.employee(101, QStringLiteral("Алиев"), QStringLiteral("Руслан"), QString(),
               QStringLiteral(
                   "birthday='05.05.1990', phone='111', phone2='222', adres='Москва', datreg='31.12.2026', "
                   "strana='860   УЗБЕКИСТАН'"));
    const Id p =
        f.patent(101, QStringLiteral("77"), QStringLiteral("123"), QDate(2025, 12, 1), QDate(2026, 3, 31));
    // Payments are placed by the period they cover, not by the day they were paid: one paid
    // 28.01.2026 for February lands in the February column.
    f.payment(p, QDate(2026, 1, 28), QDate(2026, 2, 1), QDate(2026, 2, 28));
    f.payment(p, QDate(2026, 2, 27), QDate(2026, 3, 1), QDate(2026, 3, 31));
    f.payment(p, QDate(2025, 12, 27), QDate(2026, 1, 1), QDate(2026, 1, 31)); // before the range
    Options o;
    // Months 2 to 4 of 2026 give three month columns, starting at column 5 after the fixed ones.
    o.monthFrom = 2;
    o.monthTo = 4;
    o.year = 2026;
    const Table t = build(f.t.db(), Kind::PatentTable, o);
    QCOMPARE(titles(t).mid(5),
             (QStringList{QStringLiteral("февраль"), QStringLiteral("март"), QStringLiteral("апрель")}));
    QCOMPARE(t.rows.size(), size_t(1));
    const QVariantList &row = t.rows.front();
    // Column 0 stacks the upper-cased name over the birthday. Column 2 stacks series, number and
    // issue date over the country, whose text loses its leading code and spaces.
    QCOMPARE(row.value(0).toString(), QStringLiteral("АЛИЕВ РУСЛАН\n05.05.1990"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("77 № 123 выдан 01.12.2025\nУЗБЕКИСТАН"));
    QCOMPARE(row.value(5).toString(), QStringLiteral("оплата 28.01.2026\n01.02.2026 - 28.02.2026"));
    QCOMPARE(row.value(6).toString(), QStringLiteral("оплата 27.02.2026\n01.03.2026 - 31.03.2026"));
    // April has no payment, so its cell is an empty string.
    QCOMPARE(row.value(7).toString(), QString());
    const QJsonObject sheet = written(f, t, QStringLiteral("pat2.xlsx"));
    // In the sheet, row 4 holds eight headings, with the same month names from the sixth on. Row 5
    // starts with the employee and, in the second cell, both phones stacked.
    QCOMPARE(sheetRow(sheet, 4, 8).mid(5),
             (QStringList{QStringLiteral("февраль"), QStringLiteral("март"), QStringLiteral("апрель")}));
    QCOMPARE(sheetRow(sheet, 5, 2),
             (QStringList{QStringLiteral("АЛИЕВ РУСЛАН\n05.05.1990"), QStringLiteral("111\n222")}));
}

void TstPersonnelReports::dismissedLengthAndSheet()
{
    PersonnelData f;
    // structure() provides the division 20 that the report shows by its path Центр/Склад.
    f.structure();
    f.employee(
        101, QStringLiteral("Орлов"), QStringLiteral("Олег"), QString(),
        QStringLiteral("tuvoln=1, datstaj='10.01.2023', datuvoln='15.04.2025', doljnost='ГРУЗЧИК', idpod=20, "
                       "pricina='По собственному желанию'"));
    f.employee(102, QStringLiteral("Панова"), QStringLiteral("Юлия"), QString(),
               QStringLiteral("tuvoln=1, datstaj='10.01.2023', datuvoln='15.06.2025'"));
    // Only card 101 was dismissed within April 2025. Card 102's dismissal on 15.06.2025 falls
    // outside the period.
    Options o;
    o.from = QDate(2025, 4, 1);
    o.to = QDate(2025, 4, 30);
    const Table t = build(f.t.db(), Kind::Dismissed, o);
    QCOMPARE(t.rows.size(), size_t(1));
    QCOMPARE(cellText(t.rows.front().value(2)), QStringLiteral("Центр/Склад"));
    // From 10.01.2023 to 15.04.2025 is 2 years, 3 months and 5 days, written with no space before
    // each unit.
    QCOMPARE(cellText(t.rows.front().value(5)), QStringLiteral("2лет 3мес 5дн"));
    const QJsonObject sheet = written(f, t, QStringLiteral("uvol.xlsx"));
    // Row 2 shows the period. Row 5 is the first data row, with seven cells and the reason last.
    QCOMPARE(sheetRow(sheet, 2, 1), QStringList{QStringLiteral("за период 01.04.2025 - 30.04.2025")});
    QCOMPARE(
        sheetRow(sheet, 5, 7),
        (QStringList{QStringLiteral("Орлов Олег"), QStringLiteral("10.01.2023"), QStringLiteral("15.04.2025"),
                     QStringLiteral("ГРУЗЧИК"), QStringLiteral("Центр/Склад"),
                     QStringLiteral("2лет 3мес 5дн"), QStringLiteral("По собственному желанию")}));
}

void TstPersonnelReports::staffColumnsInGridOrder()
{
    PersonnelData f;
    f.employee(101, QStringLiteral("Яковлев"), QStringLiteral("Ян"), QString(),
               QStringLiteral("nprikaz='5-к', dprikaz='01.02.2024', nprikaz2='9-у', dprikaz2='03.03.2025'"));
    f.employee(102, QStringLiteral("Абрамова"), QStringLiteral("Ада"), QString(),
               QStringLiteral("koddoc='21', ser1='4510', pass='123456', vydan='ОВД', datvyd='01.01.2015'"));
    Options o;
    // Ticked in the chooser's order: hiring order before dismissal order.
    o.columns = {Fio, HiringOrder, Passport, DismissalOrder};
    const Table t = build(f.t.db(), Kind::Staff, o);
    // Titles follow a fixed grid order, not the order of o.columns. Passport and DismissalOrder
    // come before HiringOrder, although HiringOrder was listed second.
    QCOMPARE(titles(t), (QStringList{QStringLiteral("ФИО"), QStringLiteral("Паспорт"),
                                     QStringLiteral("Приказ увольнение"), QStringLiteral("Приказ прием")}));
    // Rows are sorted by name, so card 102 comes first although 101 was created first.
    QCOMPARE(column(t, 0), (QStringList{QStringLiteral("Абрамова Ада"), QStringLiteral("Яковлев Ян")}));
    // The passport cell joins document type, series, number, issuer and issue date. The type text
    // comes from koddoc.
    QCOMPARE(column(t, 1).first(), QStringLiteral("Паспорт РФ 4510 № 123456 выдан ОВД 01.01.2015"));
    const QJsonObject sheet = written(f, t, QStringLiteral("kadr.xlsx"));
    // The titles sit in row 1 and data starts at row 2. Row 3 is card 101, whose passport cell is
    // empty, and a count of three means no more rows follow.
    QCOMPARE(sheetRow(sheet, 1, 4), titles(t));
    QCOMPARE(sheetRow(sheet, 3, 4),
             (QStringList{QStringLiteral("Яковлев Ян"), QString(), QStringLiteral("9-у от 03.03.2025"),
                          QStringLiteral("5-к от 01.02.2024")}));
    QCOMPARE(sheetRowCount(sheet), 3);
}

void TstPersonnelReports::tariffJournalOldOverNew()
{
    PersonnelData f;
    f.structure();
    f.employee(101, QStringLiteral("Орлов"), QStringLiteral("Олег"), QString());
    f.employee(102, QStringLiteral("Панова"), QStringLiteral("Юлия"), QString());
    // Contracts put card 101 in division 20 and 102 in division 21. Each change carries the old
    // and the new tariff as four comma-separated numbers.
    const Id a = f.contract(101, 20, QStringLiteral("Кладовщик"), QDate(2024, 1, 1));
    const Id b = f.contract(102, 21, QStringLiteral("Кассир"), QDate(2024, 1, 1));
    f.tariffChange(a, QDate(2025, 3, 1), QStringLiteral("100,8,10,8"), QStringLiteral("120.50,8,12,8"));
    f.tariffChange(b, QDate(2025, 3, 2), QStringLiteral("90,8,0,0"), QStringLiteral("95,8,0,0"));
    // Card 102's May change falls outside the March period and must not appear.
    f.tariffChange(b, QDate(2025, 5, 2), QStringLiteral("95,8,0,0"), QStringLiteral("99,8,0,0"));
    Options o;
    o.from = QDate(2025, 3, 1);
    o.to = QDate(2025, 3, 31);
    const Table t = build(f.t.db(), Kind::TariffJournal, o);
    QCOMPARE(column(t, 1), (QStringList{QStringLiteral("ОРЛОВ ОЛЕГ"), QStringLiteral("ПАНОВА ЮЛИЯ")}));
    // Column 3 shows the first two numbers as amount/hours with two decimals, old above new.
    // Column 4 does the same for the last two numbers.
    QCOMPARE(column(t, 3).first(), QStringLiteral("100.00/8.00ч.\n120.50/8.00ч."));
    QCOMPARE(column(t, 4).first(), QStringLiteral("10.00/8.00ч.\n12.00/8.00ч."));
    // Column 5 joins the organisation name from structure() with the division path.
    QCOMPARE(column(t, 5).first(), QStringLiteral("ООО Ромашка, Центр/Склад"));
    // Branch 11 keeps only card 102, so in the fixture built by structure() division 21 falls
    // under branch 11 and division 20 does not.
    o.branch = 11;
    QCOMPARE(column(build(f.t.db(), Kind::TariffJournal, o), 1), QStringList{QStringLiteral("ПАНОВА ЮЛИЯ")});
    o.branch = 0;
    // Filters combine: division 20 holds card 101, the fio text matches card 102, and together
    // they match nobody.
    o.division = 20;
    o.fio = QStringLiteral("пан");
    QVERIFY(build(f.t.db(), Kind::TariffJournal, o).rows.empty());
    // A fresh Options with only the period keeps the filters above out of the sheet.
    Options period;
    period.from = o.from;
    period.to = o.to;
    const QJsonObject sheet =
        written(f, build(f.t.db(), Kind::TariffJournal, period), QStringLiteral("hist.xlsx"));
    QCOMPARE(sheetRow(sheet, 5, 6),
             (QStringList{QStringLiteral("01.03.2025"), QStringLiteral("ОРЛОВ ОЛЕГ"),
                          QStringLiteral("Кладовщик"), QStringLiteral("100.00/8.00ч.\n120.50/8.00ч."),
                          QStringLiteral("10.00/8.00ч.\n12.00/8.00ч."),
                          QStringLiteral("ООО Ромашка, Центр/Склад")}));
}

void TstPersonnelReports::ordersOnlyWithinPeriod()
{
    PersonnelData f;
    f.employee(101, QStringLiteral("Орлов"), QStringLiteral("Олег"), QString(),
               QStringLiteral("birthday='01.02.1990', nprikaz='12', dprikaz='10.03.2025', nprikaz2='40', "
                              "dprikaz2='20.05.2025'"));
    f.employee(102, QStringLiteral("Панова"), QStringLiteral("Юлия"), QString(),
               QStringLiteral("nprikaz='3', dprikaz='10.01.2024', nprikaz2='41', dprikaz2='25.03.2025'"));
    f.employee(103, QStringLiteral("Рыбин"), QStringLiteral("Ян"), QString(),
               QStringLiteral("nprikaz='5', dprikaz='10.01.2024'"));
    Options o;
    // A row enters when either its hiring order or its dismissal order is dated within March 2025.
    // Card 101 comes in by its hiring on 10.03.2025 and card 102 by its dismissal on 25.03.2025.
    // Card 103 has only a 2024 hiring and stays out.
    o.from = QDate(2025, 3, 1);
    o.to = QDate(2025, 3, 31);
    const Table t = build(f.t.db(), Kind::Orders, o);
    // In the order of the hiring orders' dates, whichever order brought the row.
    QCOMPARE(column(t, 0), (QStringList{QStringLiteral("Панова Юлия"), QStringLiteral("Орлов Олег")}));
    // An order dated outside the period leaves its cell empty, even when the row came in through
    // the other order.
    QCOMPARE(column(t, 2), (QStringList{QString(), QStringLiteral("№ 12 от 10.03.2025")}));
    QCOMPARE(column(t, 3), (QStringList{QStringLiteral("№ 41 от 25.03.2025"), QString()}));
    const QJsonObject sheet = written(f, t, QStringLiteral("prik.xlsx"));
    QCOMPARE(sheetRow(sheet, 2, 1),
             QStringList{QStringLiteral("по Приказам за период 01.03.2025 - 31.03.2025")});
    // Data starts at row 5, so row 6 is card 101. The second sheet cell is the birthday.
    QCOMPARE(sheetRow(sheet, 6, 4), (QStringList{QStringLiteral("Орлов Олег"), QStringLiteral("01.02.1990"),
                                                 QStringLiteral("№ 12 от 10.03.2025"), QString()}));
}

// Birthday periods must lie within today's year, which is 2026 in the test. badField is the index
// of the date at fault: 1 for to, 0 for from, or -1 when both are within the year.
void TstPersonnelReports::birthdaysRefuseOtherYears_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("badField");
    QTest::newRow("into next year") << QDate(2026, 12, 1) << QDate(2027, 1, 31) << 1;
    QTest::newRow("from last year") << QDate(2025, 12, 1) << QDate(2026, 1, 31) << 0;
    QTest::newRow("within the year") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << -1;
}

void TstPersonnelReports::birthdaysRefuseOtherYears()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, badField);
    Options o;
    o.today = QDate(2026, 6, 1);
    o.from = from;
    o.to = to;
    // Starting bad at -5 proves that refusal writes -1 when it accepts, rather than leaving the
    // target untouched.
    int bad = -5;
    const QString why = refusal(Kind::Birthdays, o, &bad);
    QCOMPARE(bad, badField);
    QCOMPARE(why, badField < 0 ? QString() : QStringLiteral("Выборка возможна в пределах текущего года"));
}

void TstPersonnelReports::birthdaysLeapDayAndOneRowPerEmployee()
{
    PersonnelData f;
    f.structure();
    f.employee(101, QStringLiteral("Леонов"), QStringLiteral("Лев"), QString(),
               QStringLiteral("birthday='29.02.2000'"));
    f.employee(102, QStringLiteral("Мартов"), QStringLiteral("Марк"), QString(),
               QStringLiteral("birthday='27.02.1985'"));
    f.employee(103, QStringLiteral("Носов"), QStringLiteral("Ник"), QString(),
               QStringLiteral("birthday='28.02.1990', tuvoln=1"));
    f.employee(104, QStringLiteral("Осипов"), QStringLiteral("Ося"), QString(),
               QStringLiteral("birthday='28.02.1991'"));
    // Card 102 has two contracts, the later one in division 21. Card 104's only contract was added
    // with a trailing 1.
    f.contract(101, 20, QStringLiteral("Кладовщик"), QDate(2020, 1, 1));
    f.contract(102, 20, QStringLiteral("Грузчик"), QDate(2020, 1, 1));
    f.contract(102, 21, QStringLiteral("Кассир"), QDate(2024, 1, 1));
    f.contract(103, 21, QStringLiteral("Кассир"), QDate(2020, 1, 1));
    f.contract(104, 21, QStringLiteral("Продавец"), QDate(2020, 1, 1), 1);
    Options o;
    // 2026 is not a leap year, so the 27–28 February period catches card 101, born on 29 February,
    // along with 102. Card 103 is tuvoln=1, and 104's contract keeps it out while
    // openContractsOnly is on.
    o.today = QDate(2026, 2, 1);
    o.from = QDate(2026, 2, 27);
    o.to = QDate(2026, 2, 28);
    const Table t = build(f.t.db(), Kind::Birthdays, o);
    QCOMPARE(column(t, 0), (QStringList{QStringLiteral("Леонов Лев"), QStringLiteral("Мартов Марк")}));
    QCOMPARE(column(t, 1), (QStringList{QStringLiteral("29.02.2000"), QStringLiteral("27.02.1985")}));
    // The latest contract names the position of an employee with two.
    QCOMPARE(column(t, 2).at(1), QStringLiteral("Кассир"));
    QCOMPARE(column(t, 3).at(1), QStringLiteral("Север/Зал"));
    // Both switches flip, so 103 and 104 join. Column 4 reads Уволен only for the dismissed 103.
    o.withDismissed = true;
    o.openContractsOnly = false;
    const Table all = build(f.t.db(), Kind::Birthdays, o);
    QCOMPARE(column(all, 0), (QStringList{QStringLiteral("Леонов Лев"), QStringLiteral("Мартов Марк"),
                                          QStringLiteral("Носов Ник"), QStringLiteral("Осипов Ося")}));
    QCOMPARE(column(all, 4), (QStringList{QString(), QString(), QStringLiteral("Уволен"), QString()}));
    // In a leap year the 29th is its own day.
    o.today = QDate(2028, 2, 1);
    o.from = QDate(2028, 2, 28);
    o.to = QDate(2028, 2, 28);
    // With 2028 a leap year, 28 February brings only those born on the 28th. Both 103 and 104
    // appear because withDismissed and openContractsOnly keep the values set above.
    QCOMPARE(column(build(f.t.db(), Kind::Birthdays, o), 0),
             (QStringList{QStringLiteral("Носов Ник"), QStringLiteral("Осипов Ося")}));
    // The sheet holds the table with dismissed employees and all contracts. Titles are in row 1
    // and data starts at row 2, so card 103 is row 4.
    const QJsonObject sheet = written(f, all, QStringLiteral("bd.xlsx"));
    QCOMPARE(sheetRow(sheet, 1, 5), titles(all));
    QCOMPARE(sheetRow(sheet, 4, 5),
             (QStringList{QStringLiteral("Носов Ник"), QStringLiteral("28.02.1990"), QStringLiteral("Кассир"),
                          QStringLiteral("Север/Зал"), QStringLiteral("Уволен")}));
}

// Each row names a kind and the arguments that should select what the Options in
// commandLineWritesTheSameSheet select. The birthdays period is built from the current year
// because other years are refused.
void TstPersonnelReports::commandLineWritesTheSameSheet_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("arguments");
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString year = QString::number(QDate::currentDate().year());
    QTest::newRow("children") << int(Kind::Children)
                              << QStringList{QStringLiteral("--report"), QStringLiteral("personnel-children"),
                                             QStringLiteral("--staff"), QStringLiteral("all")};
    QTest::newRow("patents") << int(Kind::Patents)
                             << QStringList{
                                    QStringLiteral("--report"),    QStringLiteral("personnel-patents"),
                                    QStringLiteral("--documents"), QStringLiteral("all"),
                                    QStringLiteral("--archive"),   QStringLiteral("all")};
    // The patent table covers all twelve months of 2026, matching o.monthFrom, o.monthTo and
    // o.year.
    QTest::newRow("patent-table") << int(Kind::PatentTable)
                                  << QStringList{QStringLiteral("--report"),
                                                 QStringLiteral("personnel-patent-table"),
                                                 QStringLiteral("--months"),
                                                 QStringLiteral("1-12"),
                                                 QStringLiteral("--patent-year"),
                                                 QStringLiteral("2026")};
    QTest::newRow("medical-books") << int(Kind::MedicalBooks)
                                   << QStringList{QStringLiteral("--report"),
                                                  QStringLiteral("personnel-medical-books"),
                                                  QStringLiteral("--documents"),
                                                  QStringLiteral("all"),
                                                  QStringLiteral("--staff"),
                                                  QStringLiteral("all")};
    QTest::newRow("medical-policies")
        << int(Kind::MedicalPolicies)
        << QStringList{QStringLiteral("--report"), QStringLiteral("personnel-medical-policies"),
                       QStringLiteral("--documents"), QStringLiteral("none")};
    QTest::newRow("dismissed") << int(Kind::Dismissed)
                               << QStringList{
                                      QStringLiteral("--report"), QStringLiteral("personnel-dismissed"),
                                      QStringLiteral("--from"),   QStringLiteral("01.01.2025"),
                                      QStringLiteral("--to"),     QStringLiteral("31.12.2025")};
    QTest::newRow("tariff-journal") << int(Kind::TariffJournal)
                                    << QStringList{QStringLiteral("--report"),
                                                   QStringLiteral("personnel-tariff-journal"),
                                                   QStringLiteral("--from"),
                                                   QStringLiteral("01.01.2025"),
                                                   QStringLiteral("--to"),
                                                   QStringLiteral("31.12.2025")};
    QTest::newRow("orders") << int(Kind::Orders)
                            << QStringList{QStringLiteral("--report"), QStringLiteral("personnel-orders"),
                                           QStringLiteral("--from"),   QStringLiteral("01.01.2025"),
                                           QStringLiteral("--to"),     QStringLiteral("31.12.2025")};
    QTest::newRow("birthdays") << int(Kind::Birthdays)
                               << QStringList{QStringLiteral("--report"),
                                              QStringLiteral("personnel-birthdays"),
                                              QStringLiteral("--from"),
                                              QStringLiteral("01.01.") + year,
                                              QStringLiteral("--to"),
                                              QStringLiteral("31.12.") + year,
                                              QStringLiteral("--with-dismissed")};
    Q_UNUSED(today);
}

void TstPersonnelReports::commandLineWritesTheSameSheet()
{
    QFETCH(int, kind);
    QFETCH(QStringList, arguments);
    PersonnelData f;
    f.structure();
    // The fixture gives every kind at least one row. A dismissed employee has a child, a medical
    // book, orders and a tariff change, and a working one has a paid patent.
    f.employee(101, QStringLiteral("Орлов"), QStringLiteral("Олег"), QString(),
               QStringLiteral("birthday='01.02.1990', tuvoln=1, datstaj='10.01.2023', datuvoln='15.04.2025', "
                              "nprikaz='12', dprikaz='10.03.2025'"));
    f.employee(102, QStringLiteral("Панова"), QStringLiteral("Юлия"), QString(),
               QStringLiteral("birthday='05.07.1988'"));
    f.child(101, QStringLiteral("Орлов Илья"), QDate(2015, 1, 1));
    const Id p =
        f.patent(102, QStringLiteral("77"), QStringLiteral("1"), QDate(2025, 1, 1), QDate(2026, 1, 31));
    f.payment(p, QDate(2026, 1, 1), QDate(2026, 1, 1), QDate(2026, 1, 31));
    f.medical(101, 0, QStringLiteral("МК"), QStringLiteral("5"), QDate(2024, 1, 1), QDate(2025, 1, 1));
    const Id d = f.contract(101, 20, QStringLiteral("Кладовщик"), QDate(2023, 1, 10));
    f.contract(102, 21, QStringLiteral("Кассир"), QDate(2023, 1, 10));
    f.tariffChange(d, QDate(2025, 3, 1), QStringLiteral("100,8,0,0"), QStringLiteral("110,8,0,0"));
    // Committing puts the rows in the database file that runCommandLine is given through --db.
    f.t.db().commit();

    // These Options mirror the arguments of every row. Keys that a kind does not use are set
    // anyway and do not matter to it.
    Options o;
    o.staff = AnyStaff;
    o.documents = AllDocuments;
    o.archive = AnyArchive;
    o.monthFrom = 1;
    o.monthTo = 12;
    o.year = 2026;
    o.onDate = QDate::currentDate();
    o.from = QDate(2025, 1, 1);
    o.to = QDate(2025, 12, 31);
    // The policies row passes --documents none without --staff, so NoDocument with Working is what
    // those arguments should select.
    if (Kind(kind) == Kind::MedicalPolicies) {
        o.documents = NoDocument;
        o.staff = Working;
    }
    // Birthdays are refused outside the current year, so the period is this year's. Dismissed
    // employees are included to match --with-dismissed.
    if (Kind(kind) == Kind::Birthdays) {
        o.from = QDate(QDate::currentDate().year(), 1, 1);
        o.to = QDate(QDate::currentDate().year(), 12, 31);
        o.withDismissed = true;
    }
    const Table t = build(f.t.db(), Kind(kind), o);
    // An empty table would let the sheet comparison pass with nothing in it.
    QVERIFY(!t.rows.empty());
    // The reference sheet goes through the same template and readPersonnelSheet as the command
    // line's file.
    const QJsonObject expected = written(f, t, QStringLiteral("rules.xlsx"));

    const QString cliSheet = QDir(f.session.WorkDir).filePath(QStringLiteral("cli.xlsx"));
    const QString before = QDir::currentPath();
    // The command runs with the session's work folder as current directory. The previous one is
    // restored before any QVERIFY, because a failing check returns from the function.
    QDir::setCurrent(f.session.WorkDir);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The program name comes first, as argv[0], then the database, the row's arguments and the
    // output path.
    const int status =
        runCommandLine(QStringList{QStringLiteral("tevo-sklad"), QStringLiteral("--db"), f.t.path()} +
                           arguments + QStringList{QStringLiteral("--xlsx"), cliSheet},
                       outStream, errStream);
    QDir::setCurrent(before);
    QVERIFY2(status == 0, qPrintable(err));
    // Standard output must report the row count, for example строк 1 for a one-row table.
    QVERIFY(out.contains(QStringLiteral("строк %1").arg(t.rows.size())));
    // The two sheets, read back, must be identical JSON objects.
    QCOMPARE(readPersonnelSheet(cliSheet), expected);
}

// Each row pairs arguments that break one usage rule with the exact first line written to the
// error stream. The --xlsx file is appended to every row, so only the named fault remains.
void TstPersonnelReports::commandLineUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    const QString r = QStringLiteral("--report");
    const QStringList file{QStringLiteral("--xlsx"), QStringLiteral("a.xlsx")};
    const QString year = QString::number(QDate::currentDate().year());
    const QString next = QString::number(QDate::currentDate().year() + 1);
    // From December of this year to January of the next crosses the year boundary.
    QTest::newRow("birthdays across the year") << QStringList{r,
                                                              QStringLiteral("personnel-birthdays"),
                                                              QStringLiteral("--from"),
                                                              QStringLiteral("01.12.") + year,
                                                              QStringLiteral("--to"),
                                                              QStringLiteral("31.01.") + next} +
                                                      file
                                               << QStringLiteral("Выборка возможна в пределах текущего года");
    QTest::newRow("period without one") << QStringList{r,
                                                       QStringLiteral("personnel-children"),
                                                       QStringLiteral("--from"),
                                                       QStringLiteral("01.01.2025"),
                                                       QStringLiteral("--to"),
                                                       QStringLiteral("31.01.2025")} +
                                               file
                                        << QStringLiteral("Отчет personnel-children строится без периода.");
    QTest::newRow("no period") << QStringList{r, QStringLiteral("personnel-orders")} + file
                               << QStringLiteral("Для отчета укажите --from, --to и --xlsx.");
    QTest::newRow("option of another report")
        << QStringList{r, QStringLiteral("personnel-children"), QStringLiteral("--ig"),
                       QStringLiteral("yes")} +
               file
        << QStringLiteral("--ig не действует с --report personnel-children.");
    QTest::newRow("no document of patents")
        << QStringList{r, QStringLiteral("personnel-patents"), QStringLiteral("--documents"),
                       QStringLiteral("none")} +
               file
        << QStringLiteral("--documents: expired, all.");
    // --younger applies only to personnel-* reports, so pairing it with sales is a usage error.
    QTest::newRow("option without the report")
        << QStringList{r, QStringLiteral("sales"), QStringLiteral("--younger"), QStringLiteral("18")} + file
        << QStringLiteral("--younger действует только с отчетами personnel-*.");
    QTest::newRow("unknown kind") << QStringList{r, QStringLiteral("personnel-pets")} + file
                                  << QStringLiteral("Неизвестный отчет: personnel-pets");
    // A non-numeric --younger gets the range message.
    QTest::newRow("years") << QStringList{r, QStringLiteral("personnel-children"),
                                          QStringLiteral("--younger"), QStringLiteral("много")} +
                                  file
                           << QStringLiteral("--younger: число лет от 0 до 99.");
}

// The database path does not exist, so the expected reasons can appear only if the arguments are
// rejected before the database is opened. Exit status 2 marks these usage errors, and only the
// first line of err is compared.
void TstPersonnelReports::commandLineUsage()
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

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstPersonnelReports)
#include "tst_personnel_reports.moc"
