/*
 * Checks the candidates module without widgets: the listing under filters and sorts, how a filter
 * is worded, storing and validating a card, name capitalisation, and the exported sheet. Each
 * data-driven row builds a fresh CandidatesData and seeds it with standard(), so no row sees
 * another row's writes. The sheet is written into a copy of the template. A Python openpyxl script
 * run by sheet_reader then reads it back and returns its cells as JSON, which the test compares as
 * text.
 */
#include "common/report_sheet.h"
#include "personnel/candidates/candidates.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include "candidates_data.h"
#include "sheet_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// The candidates' list under its filters and sorts, the filter's wording,
// the card's row and the sheet with its summary.
class TstCandidates : public QObject
{
    Q_OBJECT

private slots:
    void filtersAndSort_data();
    void filtersAndSort();
    void description();
    void addedCandidateIsListedWithNoneReferences();
    void cardRowRoundTrip();
    void cardRefusal_data();
    void cardRefusal();
    void capitalised_data();
    void capitalised();
    void sheetAndSummary();
};

namespace {

// Turns the listed rows into the names the tests compare, using candidates::fullName and keeping
// the list's order.
QStringList names(const QVector<QSqlRecord> &rows)
{
    QStringList list;
    for (const QSqlRecord &r : rows)
        list << candidates::fullName(r);
    return list;
}

// Covers March 2026, which holds four of the five standard interviews. Гаврилов (01.04) falls
// outside it.
candidates::Filter march()
{
    candidates::Filter f;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    return f;
}

// Expected full names are the surname, a space, then the first name, because the standard data has
// no patronymic.
const QString A = QStringLiteral("Андреев Антон");
const QString B = QStringLiteral("Борисова Бэлла");
const QString C = QStringLiteral("Васильев Виктор");
const QString E = QStringLiteral("О'Нил Олег");

} // namespace

// Filter codes run one above the stored codes. Filter result 1 lists stored result 0 (Васильев),
// result 2 lists stored 1 (Андреев, О'Нил), and filter status 3 lists stored status 2 (Борисова).
void TstCandidates::filtersAndSort_data()
{
    QTest::addColumn<candidates::Filter>("filter");
    QTest::addColumn<QStringList>("listed");
    candidates::Filter f = march();
    // With no sort set, the list is ordered by interview date: 10.03, 11.03, 12.03, 13.03.
    QTest::newRow("the range, by interview date") << f << QStringList{A, C, B, E};
    f = march();
    // Surrounding spaces are dropped and case is ignored, so " о'н " matches only О'Нил.
    f.fio = QStringLiteral(" о'н ");
    QTest::newRow("name with an apostrophe") << f << QStringList{E};
    // A percent sign is taken literally, not as a LIKE wildcard, so no candidate matches.
    f.fio = QStringLiteral("%");
    QTest::newRow("percent is a letter") << f << QStringList{};
    f = march();
    f.vacancy = 501;
    QTest::newRow("vacancy, the range still applies") << f << QStringList{A, C};
    f = march();
    f.source = 602;
    QTest::newRow("source") << f << QStringList{C, E};
    f = march();
    f.result = 1;
    QTest::newRow("result not set") << f << QStringList{C};
    f.result = 2;
    QTest::newRow("result fit") << f << QStringList{A, E};
    f = march();
    f.status = 3;
    QTest::newRow("did not become an employee") << f << QStringList{B};
    f = march();
    f.planFrom = QDate(2026, 3, 16);
    // Only Васильев's plan date (20.03) is on or after 16.03. Андреев's 15.03 is before it.
    QTest::newRow("planned internship from") << f << QStringList{C};
    f = march();
    // Both bounds are on or before 01.01.2000, so they are ignored and the full March list comes
    // back in date order.
    f.planTo = QDate(2000, 1, 1);
    f.factTo = QDate(1999, 5, 5);
    QTest::newRow("bounds on or before 01.01.2000 ignored") << f << QStringList{A, C, B, E};
    f = march();
    // Андреев is the only candidate with an actual internship date (16.03).
    f.factFrom = QDate(2026, 3, 1);
    QTest::newRow("actual internship from") << f << QStringList{A};
    f = march();
    // Widening the range to April brings in Гаврилов, who, like Васильев, has no result set.
    f.to = QDate(2026, 4, 30);
    f.result = 1;
    QTest::newRow("the April interview") << f << QStringList{C, QStringLiteral("Гаврилов Глеб")};
    // Expected orders for sort values 1 to 6. Each row is named after the matching sortItems()
    // entry.
    const QList<QStringList> sorted = {{B, E, A, C}, {C, E, A, B}, {C, A, E, B},
                                       {B, E, A, C}, {C, B, E, A}, {C, E, A, B}};
    for (int sort = 1; sort <= 6; ++sort) {
        f = march();
        f.sort = sort;
        QTest::newRow(qPrintable(candidates::sortItems().at(sort))) << f << sorted.at(sort - 1);
    }
}

void TstCandidates::filtersAndSort()
{
    QFETCH(candidates::Filter, filter);
    QFETCH(QStringList, listed);
    // A new fixture per data row keeps the writes of earlier rows out of this one.
    CandidatesData f;
    f.standard();
    QCOMPARE(names(candidates::list(f.t.db(), filter)), listed);
}

void TstCandidates::description()
{
    candidates::Filter f = march();
    // The date range alone adds nothing to the description, so March with no other field gives an
    // empty string.
    QCOMPARE(candidates::description(f), QString());
    f.vacancy = 501;
    f.vacancyName = QStringLiteral("Кассир");
    f.source = 601;
    f.sourceName = QStringLiteral("Сайт");
    // By the expected text, filter result 2 is worded Годен, and status 1 with no name is worded
    // <..>. planTo 01.01.2000 is left out, while planFrom and factTo are shown with >= and <=.
    f.result = 2;
    f.status = 1;
    f.planFrom = QDate(2026, 3, 1);
    f.planTo = QDate(2000, 1, 1);
    f.factTo = QDate(2026, 3, 31);
    QCOMPARE(candidates::description(f),
             QStringLiteral("Должность=Кассир Источник=Сайт Результат=Годен Стал сотрудником=<..> "
                            "Стажировка ПЛАН>=01.03.2026 Стажировка ФАКТ<=31.03.2026"));
    // clearExtra() drops everything except the range, so the description is empty again.
    f.clearExtra();
    QCOMPARE(candidates::description(f), QString());
}

void TstCandidates::addedCandidateIsListedWithNoneReferences()
{
    CandidatesData f;
    // The "none" row is made by the first add, and only once.
    const Id id = candidates::add(f.t.db());
    QVERIFY(id > 2);
    QVERIFY(candidates::add(f.t.db()) > id);
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from sprkand where id=0")).toInt(), 1);
    candidates::Card card;
    QVERIFY(candidates::load(f.t.db(), id, card));
    // A new card's vacancy and source both show the <..> name of the id 0 row.
    QCOMPARE(card.vacancyName, QStringLiteral("<..>"));
    QCOMPARE(card.sourceName, QStringLiteral("<..>"));
    card.dat = QDate(2026, 3, 5);
    card.birthday = QDate(1990, 1, 1);
    card.fam = QStringLiteral("Новиков");
    // Both dates are set because refusal() rejects a card that lacks either of them.
    candidates::save(f.t.db(), card);
    // The other new row has no interview date yet, so no range lists it.
    QCOMPARE(names(candidates::list(f.t.db(), march())), QStringList{QStringLiteral("Новиков")});
    // The id 0 row is not counted as a vacancy: after both adds, no sprkand row has ttype 1.
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from sprkand where ttype=1")).toInt(), 0);
}

void TstCandidates::cardRowRoundTrip()
{
    CandidatesData f;
    f.standard();
    candidates::Card card;
    QVERIFY(candidates::load(f.t.db(), 13, card));
    // An apostrophe in the surname, all three name parts and a two-line note check that save()
    // writes them and load() reads them back unchanged.
    card.fam = QStringLiteral("Д'Артаньян");
    card.im = QStringLiteral("Шарль");
    card.ot = QStringLiteral("Ога");
    card.vacancy = 502;
    card.source = 601;
    card.result = 2;
    card.status = 1;
    card.datstaj2 = QDate(1999, 12, 31); // not a date worth keeping
    // Kopecks must survive the round trip: 45000.50 is compared after stavka0 is read back.
    card.stavka0 = *Money::parse(QStringLiteral("45000.50"));
    card.note = QStringLiteral("строка 1\nстрока 2");
    candidates::save(f.t.db(), card);
    // Committing first lets committedRow see the row as it was stored.
    f.t.db().commit();
    const QSqlRecord r = f.committedRow(QStringLiteral("kandidat"), 13);
    // fio2 is the surname, name and patronymic in upper case, joined by spaces, compared after
    // trimming.
    QCOMPARE(r.value(QStringLiteral("fio2")).toString().trimmed(), QStringLiteral("Д'АРТАНЬЯН ШАРЛЬ ОГА"));
    QCOMPARE(r.value(QStringLiteral("iddoljn")).toLongLong(), 502);
    // A fact date of 31.12.1999 is written as null, like other dates on or before 01.01.2000.
    QVERIFY(r.value(QStringLiteral("datstaj2")).isNull());
    QCOMPARE(Money::fromVariant(r.value(QStringLiteral("stavka0"))),
             *Money::parse(QStringLiteral("45000.50")));
    candidates::Card again;
    QVERIFY(candidates::load(f.t.db(), 13, again));
    // load() fills vacancyName from sprkand for the new id 502.
    QCOMPARE(again.vacancyName, QStringLiteral("Грузчик"));
    QCOMPARE(again.note, card.note);
    QCOMPARE(again.status, 1);
}

void TstCandidates::cardRefusal_data()
{
    // refusal() returns the name of the invalid field, or an empty string when the card may be
    // saved. An interview date before 1910 is refused, while a birth date of 01.01.1910 is
    // accepted.
    QTest::addColumn<QDate>("dat");
    QTest::addColumn<QDate>("birthday");
    QTest::addColumn<QString>("fam");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("fine") << QDate(2026, 3, 1) << QDate(1990, 1, 1) << QStringLiteral("Иванов") << QString();
    QTest::newRow("no interview date")
        << QDate() << QDate(1990, 1, 1) << QStringLiteral("Иванов") << QStringLiteral("Дата собеседования");
    QTest::newRow("interview before 1910")
        << QDate(1909, 12, 31) << QDate(1990, 1, 1) << QStringLiteral("Иванов")
        << QStringLiteral("Дата собеседования");
    QTest::newRow("birth on 01.01.1910")
        << QDate(2026, 3, 1) << QDate(1910, 1, 1) << QStringLiteral("Иванов") << QString();
    QTest::newRow("no birth date") << QDate(2026, 3, 1) << QDate() << QStringLiteral("Иванов")
                                   << QStringLiteral("Дата рождения");
}

void TstCandidates::cardRefusal()
{
    QFETCH(QDate, dat);
    QFETCH(QDate, birthday);
    QFETCH(QString, fam);
    QFETCH(QString, refusal);
    candidates::Card card;
    card.dat = dat;
    card.birthday = birthday;
    card.fam = fam;
    QCOMPARE(candidates::refusal(card), refusal);
    // With both dates valid, the emoji in the note is what makes refusal() non-empty.
    card.dat = QDate(2026, 3, 1);
    card.birthday = QDate(1990, 1, 1);
    card.note = QStringLiteral("смайлик 😀");
    QVERIFY(!candidates::refusal(card).isEmpty());
}

void TstCandidates::capitalised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // capitalised() trims the text, upper-cases the first letter and lower-cases the rest,
    // including after a hyphen. Ё counts as a letter, and blank input gives an empty string.
    QTest::newRow("lower") << QStringLiteral("  иванов ") << QStringLiteral("Иванов");
    QTest::newRow("upper") << QStringLiteral("ПЕТРОВА-ВОДКИНА") << QStringLiteral("Петрова-водкина");
    QTest::newRow("ё") << QStringLiteral("ёлкин") << QStringLiteral("Ёлкин");
    QTest::newRow("empty") << QStringLiteral("   ") << QString();
}

void TstCandidates::capitalised()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(candidates::capitalised(typed), shown);
}

void TstCandidates::sheetAndSummary()
{
    CandidatesData f;
    f.standard();
    // Fills the remaining columns of Андреев's row so that every sheet column has a value to
    // check.
    f.t.db().exec(
        QStringLiteral("update kandidat set pricina='Переезд', stavka0=45000.50, rpo='рекомендован', "
                       "note='звонить утром' where id=11"));
    candidates::Filter filter = march();
    // Source Сайт in March keeps only Андреев and Борисова, which become rows 5 and 6 of the first
    // sheet.
    filter.source = 601;
    filter.sourceName = QStringLiteral("Сайт");
    const QVector<QSqlRecord> rows = candidates::list(f.t.db(), filter);
    const QString path = QDir(f.session.WorkDir).filePath(QStringLiteral("kand.xlsx"));
    // fillBook writes into this copy, not the template. The inner block ends the XlsxBook's life
    // before the script reads the file.
    QVERIFY(FCopyFile(QDir(ReportSheet::templateFolder(f.session.WorkDir)).filePath(candidates::kTemplate),
                      path));
    {
        XlsxBook book(path);
        candidates::fillBook(book, rows, filter);
        book.save();
    }
    // The script renders each cell as text: datetimes as dd.mm.yyyy, None as empty, and whole
    // floats without a fraction. It collects the first 16 columns of every sheet, plus the border
    // styles of A5, P6 and P7.
    const char *const script = R"(
import datetime
book = openpyxl.load_workbook(sys.argv[1])
def show(v):
    if isinstance(v, datetime.datetime):
        return v.strftime('%d.%m.%Y')
    if v is None:
        return ''
    if isinstance(v, float) and v.is_integer():
        return str(int(v))
    return str(v)
pages = []
for ws in book.worksheets:
    pages.append([[show(c.value) for c in r] for r in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=16)])
ws = book.worksheets[0]
out({'pages': pages, 'box': [ws['A5'].border.left.style, ws['P6'].border.right.style, str(ws['P7'].border.right.style)]})
)";
    const QJsonObject read = sheet_reader::run(QString::fromUtf8(script), {path}).toObject();
    const QJsonArray first = read[QStringLiteral("pages")].toArray().at(0).toArray();
    // row() takes sheet row r, counted from 1, and reads width cells. Cells beyond the JSON row
    // come back as empty strings.
    const auto row = [](const QJsonArray &page, int r, int width) {
        QStringList cells;
        const QJsonArray cellsOf = page.at(r - 1).toArray();
        for (int c = 0; c < width; ++c)
            cells << cellsOf.at(c).toString();
        return cells;
    };
    // Rows 2 and 3 hold the period and the filter description. The description keeps a leading
    // space.
    QCOMPARE(row(first, 2, 1), QStringList{QStringLiteral("за период 01.03.2026 - 31.03.2026")});
    QCOMPARE(row(first, 3, 1), QStringList{QStringLiteral(" Источник=Сайт")});
    QCOMPARE(row(first, 4, 16).at(12), QStringLiteral("Причина ухода / не выхода"));
    // Row 5 is Андреев in column order. 45000.50 reads back as 45000.5 because the script renders
    // the float that way.
    QCOMPARE(row(first, 5, 16),
             (QStringList{A, QStringLiteral("01.05.1995"), QStringLiteral("+7 900"),
                          QStringLiteral("10.03.2026"), QStringLiteral("Кассир"), QStringLiteral("Сайт"),
                          QStringLiteral("Годен"), QStringLiteral("опыт"), QStringLiteral("годен"),
                          QStringLiteral("15.03.2026"), QStringLiteral("16.03.2026"), QStringLiteral("Да"),
                          QStringLiteral("Переезд"), QStringLiteral("45000.5"),
                          QStringLiteral("рекомендован"), QStringLiteral("звонить утром")}));
    // Борисова has no plan or fact date, and her stored status 2 shows as Нет.
    QCOMPARE(row(first, 6, 12).mid(9), (QStringList{QString(), QString(), QStringLiteral("Нет")}));
    // Six rows: the title lines, the header and exactly the two listed candidates.
    QCOMPARE(first.size(), 6);
    // Data cells are boxed with thin borders down to the last data row, and P7 below it has no
    // right border.
    QCOMPARE(read[QStringLiteral("box")].toArray().toVariantList(),
             (QVariantList{QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("None")}));
    // The second sheet holds a summary with one row per vacancy: its name, a result word and two
    // counts.
    const QJsonArray second = read[QStringLiteral("pages")].toArray().at(1).toArray();
    QCOMPARE(row(second, 5, 4), (QStringList{QStringLiteral("Кассир"), QStringLiteral("Годен"),
                                             QStringLiteral("1"), QStringLiteral("1")}));
    QCOMPARE(row(second, 6, 4), (QStringList{QStringLiteral("Грузчик"), QStringLiteral("Не годен"),
                                             QStringLiteral("1"), QStringLiteral("0")}));
    QCOMPARE(second.size(), 6);
}

QTEST_GUILESS_MAIN(TstCandidates)
#include "tst_candidates.moc"
