/*
 * Holds the SQL for the cen directory and for the cenob issues of its values to employees.
 * Renaming or removing a directory row first locks it through lockValue, and a row that has
 * vanished is reported as the kGone text. Inserting or reopening an issue first asks issueRefusal
 * whether an open issue of the same value already exists for the employee. Ids are spliced into
 * the SQL through sqlId, while names are bound as parameters. fillClearance copies the issue rows
 * into a workbook.
 */
#include "personnel/values/material_values.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/win1251.h"
#include "platform/xlsx.h"

namespace material_values {

namespace {

// This limit matches the name editor's maximum length of 100.
constexpr int kNameLength = 100;
// Issues are printed from row 5 down; row 2 holds the person line.
constexpr int kFirstLine = 5;

const QString kGone = QStringLiteral("Материальная ценность удалена из справочника другим пользователем");

// Locks the directory row against other desks until this transaction ends; false when it is gone.
bool lockValue(Db &db, Id id)
{
    return db.lockRows(QStringLiteral("select id from cen where id=") + sqlId(id) +
                       QStringLiteral(" with lock"));
}

} // namespace

DbRows directory(Db &db)
{
    return db.query(QStringLiteral("select o.* from cen o order by o.name"));
}

QString nameOf(Db &db, Id id)
{
    return db.scalar(QStringLiteral("select name from cen where id=") + sqlId(id)).toString().trimmed();
}

QString nameProblem(const QString &name)
{
    // The text is checked after trimming, so "   " counts as empty and surrounding spaces do not
    // count toward the 100.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Введите наименование материальной ценности");
    if (trimmed.size() > kNameLength)
        return QStringLiteral("Наименование длиннее %1 знаков").arg(kNameLength);
    // This last check returns the WIN1251 message, which is empty when the text fits.
    return win1251::unfitMessage(trimmed);
}

Id add(Db &db, const QString &name)
{
    const Id id = db.newId(QStringLiteral("cen"));
    DbStatement insert =
        db.prepare(QStringLiteral("insert into cen (id,name) values (") + sqlId(id) + QStringLiteral(",?)"));
    // The name is stored trimmed, in the same form that nameProblem checked.
    insert.bind(0, name.trimmed());
    insert.exec();
    return id;
}

QString rename(Db &db, Id id, const QString &name)
{
    // The row is locked before the update, so a delete made meanwhile on another desk is seen as
    // kGone instead of updating nothing.
    if (!lockValue(db, id))
        return kGone;
    DbStatement update = db.prepare(QStringLiteral("update cen set name=? where id=") + sqlId(id));
    update.bind(0, name.trimmed());
    update.exec();
    return {};
}

bool isIssued(Db &db, Id cen)
{
    return db.exists(QStringLiteral("select first 1 1 from cenob where idcen=") + sqlId(cen));
}

QString remove(Db &db, Id id)
{
    if (!lockValue(db, id))
        return kGone;
    // The issues are checked under the lock, and returned issues count too.
    if (isIssued(db, id))
        return kReferencedRefusal;
    db.exec(QStringLiteral("delete from cen where id=") + sqlId(id));
    return {};
}

DbRows issues(Db &db, Id kart)
{
    return db.query(QStringLiteral("select c.name as name, o.tclose, o.id, o.datvyd, o.datsdal "
                                   "from cen c, cenob o where c.id=o.idcen and o.idkart=") +
                    sqlId(kart) + QStringLiteral(" order by c.name, o.id"));
}

QString issueRefusal(Db &db, Id kart, Id cen, Id except)
{
    // An issue counts as open when tclose is not 1, with a null read as 0, and the issue with id
    // except is skipped. For example, employee 7 with an open issue of value 3 is refused a second
    // one; once that issue has tclose 1, a new issue passes.
    if (!db.exists(QStringLiteral("select first 1 1 from cenob where idkart=") + sqlId(kart) +
                   QStringLiteral(" and idcen=") + sqlId(cen) +
                   QStringLiteral(" and coalesce(tclose,0)<>1 and id<>") + sqlId(except)))
        return {};
    return QStringLiteral("Материальная ценность «%1» уже выдана сотруднику и не сдана").arg(nameOf(db, cen));
}

Issued issue(Db &db, Id kart, Id cen)
{
    // A value missing from the directory yields id 0 with kGone, and nothing is inserted.
    if (!db.exists(QStringLiteral("select first 1 1 from cen where id=") + sqlId(cen)))
        return {0, kGone};
    if (QString refusal = issueRefusal(db, kart, cen); !refusal.isEmpty())
        return {0, refusal};
    const Id id = db.newId(QStringLiteral("cen"));
    // A new issue starts open (tclose 0) with both dates empty.
    db.exec(QStringLiteral("insert into cenob (tclose,id,idkart,idcen) values (0,") + sqlId(id) +
            QLatin1Char(',') + sqlId(kart) + QLatin1Char(',') + sqlId(cen) + QLatin1Char(')'));
    return {id, {}};
}

Issue readIssue(Db &db, Id id)
{
    const QSqlRecord row = db.query(QStringLiteral("select * from cenob where id=") + sqlId(id)).value(0);
    // No matching row leaves an empty record, and the throw ends the caller's action.
    if (row.isEmpty())
        throw DbError(QStringLiteral("Выдача материальной ценности удалена другим пользователем"));
    return {fields::id(row, "id"),        fields::id(row, "idkart"),
            fields::id(row, "idcen"),     fields::date(row, "datvyd"),
            fields::date(row, "datsdal"), row.value(QStringLiteral("tclose")).toInt() == 1};
}

QString saveIssue(Db &db, const Issue &issue)
{
    // Marking an issue returned is never refused. Only saving it as open is checked, with the
    // issue itself excluded through its id.
    if (!issue.returned) {
        if (QString refusal = issueRefusal(db, issue.kart, issue.cen, issue.id); !refusal.isEmpty())
            return refusal;
    }
    db.exec(QStringLiteral("update cenob set tclose=") + QString::number(issue.returned ? 1 : 0) +
            QStringLiteral(",datvyd=") + sqlDate(issue.datvyd) + QStringLiteral(",datsdal=") +
            sqlDate(issue.datsdal) + QStringLiteral(" where id=") + sqlId(issue.id));
    return {};
}

void removeIssue(Db &db, Id id)
{
    db.exec(QStringLiteral("delete from cenob where id=") + sqlId(id));
}

QString personLine(const QString &fam, const QString &im, const QString &ot, const QDate &birthday)
{
    // Each name part is trimmed and the parts are joined by single spaces. The birth date is
    // appended as dd.MM.yyyy only when it is valid.
    QString line = QStringLiteral("Сотрудник: ") + fam.trimmed() + QLatin1Char(' ') + im.trimmed() +
                   QLatin1Char(' ') + ot.trimmed();
    if (birthday.isValid())
        line += QStringLiteral(", ") + birthday.toString(QStringLiteral("dd.MM.yyyy"));
    return line;
}

QDate printedDate(const QDate &date)
{
    // The date must be strictly later than 01.01.2000, so that day itself prints blank, as does an
    // invalid date.
    return date.isValid() && date > QDate(2000, 1, 1) ? date : QDate();
}

void fillClearance(XlsxBook &book, const QString &person, const DbRows &issues)
{
    XlsxSheet &sheet = book.sheet(1);
    sheet.setText(2, 1, person);
    int row = kFirstLine;
    for (const QSqlRecord &issue : issues) {
        sheet.setText(row, 1, fields::text(issue, "name"));
        sheet.setDate(row, 2, printedDate(fields::date(issue, "datvyd")));
        sheet.setDate(row, 3, printedDate(fields::date(issue, "datsdal")));
        // Only returned issues get the word in column 4; open issues leave it blank.
        if (issue.value(QStringLiteral("tclose")).toInt() == 1)
            sheet.setText(row, 4, QStringLiteral("Сдано"));
        ++row;
    }
    // Borders are drawn only when at least one issue was written: three issues fill rows 5 to 7,
    // giving the box (5,1) to (7,4).
    if (row > kFirstLine)
        sheet.setBorders({kFirstLine, 1, row - 1, 4});
}

} // namespace material_values
