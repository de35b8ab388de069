#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QVector>

#include <vector>

class Db;
class XlsxBook;

// The candidates of the tab "Собеседование": their list under the filters,
// the card's row, the texts of result and status, and the sheet. Rows are
// read joined to both reference rows (vacancy and source); a new candidate
// names the reference row 0 ("<..>") until the card sets them.
namespace candidates {

// "<..>", "Годен", "Не годен"; and "<..>", "Да", "Нет".
QString resultText(int resultat);
QString statusText(int status);

// The filters of the tab and of the additional filter dialog.
struct Filter
{
    QDate from = QDate::currentDate(); // interview date range, always applied
    QDate to = QDate::currentDate();
    QString fio;
    Id vacancy = 0; // 0: any
    QString vacancyName;
    Id source = 0;
    QString sourceName;
    int result = 0; // combo item: 0 "Не важно", then 1 + resultat
    int status = 0; // combo item: 0 "Не важно", then 1 + status
    QDate planFrom; // bounds on or before 01.01.2000 are ignored
    QDate planTo;
    QDate factFrom;
    QDate factTo;
    int sort = 0; // "Сортировка" item

    // The additional filter back to nothing set.
    void clearExtra();
};

// The sort items of "Сортировка".
QStringList sortItems();
// An internship date counts when after 01.01.2000.
bool countsAsDate(const QDate &date);

QString listSql(const Filter &filter);
QVector<QSqlRecord> list(Db &db, const Filter &filter);
// What the label beside the filter button and the sheet's A3 say of the
// additional filter; empty when nothing of it is set.
QString description(const Filter &filter);

// "фамилия имя отчество" of a candidate row.
QString fullName(const QSqlRecord &r);

// A new candidate with only its id (generator kart) and the "none" references.
Id add(Db &db);
// The candidate and its attached files.
void remove(Db &db, Id id);

struct Card
{
    Id id = 0;
    QDate dat; // interview
    QString fam, im, ot;
    QDate birthday;
    QString phone;
    Id vacancy = 0;
    QString vacancyName;
    Id source = 0;
    QString sourceName;
    int result = 0;
    QString resume1, resume2;
    QDate datstaj, datstaj2;
    int status = 0;
    QString pricina;
    Money stavka0;
    QString rpo, note;
};

// False when the candidate is not there (or its references do not resolve).
bool load(Db &db, Id id, Card &card);
// The card's reason not to save, naming the field; empty when it may be saved.
QString refusal(const Card &card);
// Writes the card's row (not committing).
void save(Db &db, const Card &card);
int fileCount(Db &db, Id id);

// Trimmed, first letter upper-case, letters 2 to 41 lower-case.
QString capitalised(const QString &name);

// One summary line of the sheet's second page: a vacancy and a result.
struct SummaryLine
{
    Id vacancy = 0;
    QString vacancyName;
    int result = 0;
    int count = 0;
    int withInternship = 0;
};
std::vector<SummaryLine> summary(const QVector<QSqlRecord> &rows);

inline const QString kTemplate = QStringLiteral("собеседование.xlsx");
// The rows on the first sheet from row 5, the summary on the second.
void fillBook(XlsxBook &book, const QVector<QSqlRecord> &rows, const Filter &filter);

} // namespace candidates

Q_DECLARE_METATYPE(candidates::Filter)
