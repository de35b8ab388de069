/*
 * Data access for the three-level tree of employer (org), branch (tt) and division (pod). Each
 * level maps to a table and, below the top, to the column holding the parent's id. The functions
 * build SQL to list children, insert an empty row, check and write names, refuse deletes while
 * lower rows or contracts refer to a row, and run the joined-name queries the choice dialogs
 * filter. Each name is written twice, trimmed in name and as its upperSearch copy in name2, which
 * the filters search.
 */
#include "personnel/enterprise/enterprise_tree.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"

namespace enterprise {

namespace {

// Names are stored in VARCHAR(100) columns.
constexpr int kNameWidth = 100;

// Employer has no parent column. children and add take their own path for that level and never use
// it.
QString parentColumn(Level level)
{
    switch (level) {
    case Level::Employer:
        return {};
    case Level::Branch:
        return QStringLiteral("idorg");
    case Level::Division:
        return QStringLiteral("idtt");
    }
    return {};
}

// The filter over several upper-case copies: a substring of any of them.
QString anyContains(const QStringList &columns, const QString &filter)
{
    // When upperSearch leaves nothing of the filter, no condition is added and every row is
    // listed.
    if (upperSearch(filter).isEmpty())
        return {};
    QStringList tests;
    for (const QString &column : columns)
        tests << sqlContains(column, filter);
    // The clause starts with " and" because it is appended after an existing where clause.
    return QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace

QString tableOf(Level level)
{
    switch (level) {
    case Level::Employer:
        return QStringLiteral("org");
    case Level::Branch:
        return QStringLiteral("tt");
    case Level::Division:
        return QStringLiteral("pod");
    }
    return {};
}

DbRows children(Db &db, Level level, Id parent)
{
    // Employers have no parent, so the parent argument is ignored. All employers come ordered by
    // name, with id breaking ties.
    if (level == Level::Employer)
        return db.query(QStringLiteral("select o.* from org o order by o.name, o.id"));
    return db.query(QStringLiteral("select * from ") + tableOf(level) + QStringLiteral(" where ") +
                    parentColumn(level) + QLatin1Char('=') + sqlId(parent) + QStringLiteral(" order by id"));
}

QString nameOf(Db &db, Level level, Id id)
{
    return db
        .scalar(QStringLiteral("select name from ") + tableOf(level) + QStringLiteral(" where id=") +
                sqlId(id))
        .toString()
        .trimmed();
}

Id add(Db &db, Level level, Id parent)
{
    const QString table = tableOf(level);
    // The id is taken from db.newId before the insert, so the caller gets it without reading the
    // row back.
    const Id id = db.newId(table);
    // A new row holds only its id and, below the top, its parent. rename writes the name later.
    if (level == Level::Employer)
        db.exec(QStringLiteral("insert into org (id) values (") + sqlId(id) + QLatin1Char(')'));
    else
        db.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (id,") + parentColumn(level) +
                QStringLiteral(") values (") + sqlId(id) + QLatin1Char(',') + sqlId(parent) +
                QLatin1Char(')'));
    return id;
}

QString nameProblem(const QString &name)
{
    // Checks run in order: text unfit for win1251, then empty after trimming, then longer than 100
    // after trimming. The first message found is returned, and an empty result means the name is
    // acceptable. For example, "  " gives "Не указано наименование".
    if (const QString unfit = win1251::unfitMessage(name); !unfit.isEmpty())
        return unfit;
    if (name.trimmed().isEmpty())
        return QStringLiteral("Не указано наименование");
    if (name.trimmed().size() > kNameWidth)
        return QStringLiteral("Наименование длиннее %1 символов").arg(kNameWidth);
    return {};
}

void rename(Db &db, Level level, Id id, const QString &name)
{
    // The check is repeated here and throws DbError, so a caller that skipped nameProblem cannot
    // write an unfit name.
    if (const QString problem = nameProblem(name); !problem.isEmpty())
        throw DbError(problem);
    const QString trimmed = name.trimmed();
    db.exec(QStringLiteral("update ") + tableOf(level) + QStringLiteral(" set name=") + sqlText(trimmed) +
            QStringLiteral(",name2=") + sqlText(upperSearch(trimmed)) + QStringLiteral(" where id=") +
            sqlId(id));
}

// Returns an empty list when the row may be deleted, otherwise the lines to show. An employer is
// refused while any branch points at it, and a branch while any division does.
QStringList deleteRefusal(Db &db, Level level, Id id)
{
    const QString key = sqlId(id);
    switch (level) {
    case Level::Employer:
        if (db.exists(QStringLiteral("select first 1 1 from tt where idorg=") + key))
            return {QStringLiteral("В данной организации имеются Торговые точки (филиалы)")};
        return {};
    case Level::Branch:
        if (db.exists(QStringLiteral("select first 1 1 from pod where idtt=") + key))
            return {QStringLiteral("В данной Торговой точке имеются Подразделения")};
        return {};
    case Level::Division: {
        // Only contracts guard a division; timesheet rows and piece-work orders do not.
        const DbRows rows = db.query(QStringLiteral("select first 1 k.fam,k.im,k.ot from dog d, kart k "
                                                    "where d.idkart=k.id and d.idpod=") +
                                     key + QStringLiteral(" order by d.id"));
        // Only the first contract by d.id is named: its employee's fam, im and ot joined by spaces
        // on a second line.
        if (rows.isEmpty())
            return {};
        const QSqlRecord &r = rows.first();
        return {QStringLiteral("Имеются ссылки на данное подразделение в договорах"),
                QStringLiteral("Сотрудник: ") + fields::text(r, "fam") + QLatin1Char(' ') +
                    fields::text(r, "im") + QLatin1Char(' ') + fields::text(r, "ot")};
    }
    }
    return {};
}

void remove(Db &db, Level level, Id id)
{
    db.exec(QStringLiteral("delete from ") + tableOf(level) + QStringLiteral(" where id=") + sqlId(id));
}

DbRows divisionChoices(Db &db, const QString &filter, Id branch, Id division)
{
    QString sql =
        QStringLiteral("select o.name as name1, t.name as name2, p.name as name3, p.id as id "
                       "from org o, tt t, pod p where o.id=t.idorg and t.id=p.idtt") +
        anyContains({QStringLiteral("o.name2"), QStringLiteral("t.name2"), QStringLiteral("p.name2")},
                    filter);
    // A branch or division of 0 adds no restriction.
    if (branch != 0)
        sql += QStringLiteral(" and t.id=") + sqlId(branch);
    if (division != 0)
        sql += QStringLiteral(" and p.id=") + sqlId(division);
    return db.query(sql + QStringLiteral(" order by o.name, t.name, p.name"));
}

DbRows branchChoices(Db &db, const QString &filter)
{
    return db.query(QStringLiteral("select o.name as name1, t.name as name2, t.id as id from org o, tt t "
                                   "where o.id=t.idorg") +
                    anyContains({QStringLiteral("o.name2"), QStringLiteral("t.name2")}, filter) +
                    QStringLiteral(" order by o.name, t.name"));
}

DbRows divisionsOfBranch(Db &db, Id branch, const QString &filter)
{
    QString sql = QStringLiteral("select t.name as name1, p.name as name2, p.id as id from pod p, tt t "
                                 "where t.id=p.idtt");
    // A branch of 0 lists the divisions of every branch.
    if (branch != 0)
        sql += QStringLiteral(" and p.idtt=") + sqlId(branch);
    return db.query(sql + anyContains({QStringLiteral("t.name2"), QStringLiteral("p.name2")}, filter) +
                    QStringLiteral(" order by t.name, p.name"));
}

QString divisionText(Db &db, Id division)
{
    // Reuses divisionChoices with an empty filter and only the division id. An unknown division
    // gives empty text.
    const DbRows rows = divisionChoices(db, QString(), 0, division);
    if (rows.isEmpty())
        return {};
    const QSqlRecord &r = rows.first();
    return joinedNames({fields::text(r, "name1"), fields::text(r, "name2"), fields::text(r, "name3")});
}

// Trims each part and joins with '/'. " A " and "B" give "A/B", and empty parts stay, so "A" and
// "" give "A/".
QString joinedNames(const QStringList &names)
{
    QStringList trimmed;
    for (const QString &name : names)
        trimmed << name.trimmed();
    return trimmed.join(QLatin1Char('/'));
}

} // namespace enterprise
