#pragma once

#include "common/id.h"
#include "platform/db.h"

#include <QDate>
#include <QString>

class XlsxBook;

// Material values: the directory `cen` of free-text names and the issues
// `cenob` of those values to employees. Callers run these inside the action
// boundary; DbError ends the action. Refusals the user must read are returned
// as texts (empty when the step went ahead). Nothing here commits.
namespace material_values {

inline const QString kClearanceTemplate = QStringLiteral("обходной.xlsx");
inline const QString kReferencedRefusal =
    QStringLiteral("По данной материальной ценности имеются ссылки в карточке Сотрудников");

// The directory by name.
DbRows directory(Db &db);
QString nameOf(Db &db, Id id);
// Why a typed name cannot be stored: empty, too long or not WIN1251; empty when it can.
QString nameProblem(const QString &name);
// A new directory row with its name; the id comes from generator `cen`.
Id add(Db &db, const QString &name);
// Refused when another desk has removed the row meanwhile.
QString rename(Db &db, Id id, const QString &name);
// True while an issue of the value exists (returned or not).
bool isIssued(Db &db, Id cen);
// Removes the value unless an issue of it exists. The row is locked first and
// the issues looked at under that lock, so another desk cannot delete or
// rename it in between.
QString remove(Db &db, Id id);

// The employee's issues by value name: name, tclose, id, datvyd, datsdal.
DbRows issues(Db &db, Id kart);
// A value may be issued again only once the previous issue is returned.
// except: the issue being edited, which does not count against itself.
QString issueRefusal(Db &db, Id kart, Id cen, Id except = 0);
// A new issue of the value, not returned, without dates; refused like
// issueRefusal, and when the value has left the directory meanwhile.
struct Issued
{
    Id id = 0;
    QString refusal;
};
Issued issue(Db &db, Id kart, Id cen);

struct Issue
{
    Id id = 0;
    Id kart = 0;
    Id cen = 0;
    QDate datvyd;
    QDate datsdal;
    bool returned = false;
};
Issue readIssue(Db &db, Id id);
// Writes the dates and the returned flag. An issue made open again is refused
// while another open issue of the same value exists for the employee.
QString saveIssue(Db &db, const Issue &issue);
void removeIssue(Db &db, Id id);

// "Сотрудник: " + surname, first name and patronymic + ", " + birth date.
QString personLine(const QString &fam, const QString &im, const QString &ot, const QDate &birthday);
// A date the clearance sheet prints: only after 01.01.2000, else blank.
QDate printedDate(const QDate &date);
// Fills the clearance sheet's first sheet: A2 the person, from row 5 one row
// per issue (name, issue date, return date, "Сдано"), bordered.
void fillClearance(XlsxBook &book, const QString &person, const DbRows &issues);

} // namespace material_values
