/*
 * Test data that extends PersonnelData with helpers writing otpusk rows directly, so vacation
 * tests start from what the vacation screen leaves. period inserts one row under a fresh id, the
 * vacation and excluded helpers fill in its type and defaults, and row and count read back through
 * the same connection.
 */
#pragma once

#include "../reports/personnel_data.h"

#include "personnel/vacations/vacation_rules.h"

// Employees with excluded periods and vacations written as the vacation screen leaves them.
struct VacationData : PersonnelData
{
    // The id comes from the deti generator. summa is pasted into the SQL unquoted, so it must be
    // numeric text. Dates and texts go through the sql helpers.
    Id period(Id kart, int typer, const QDate &d1, const QDate &d2, const QString &nprikaz = {},
              const QDate &dprikaz = {}, const QString &summa = QStringLiteral("0"), const QString &note = {})
    {
        const Id id = t.db().newId(QStringLiteral("deti"));
        t.db().exec(
            QStringLiteral("insert into otpusk (id,idkart,typer,d1,d2,note,dprikaz,nprikaz,summa) values "
                           "(%1,%2,%3,%4,%5,%6,%7,%8,%9)")
                .arg(sqlId(id), sqlId(kart))
                .arg(typer)
                .arg(sqlDate(d1), sqlDate(d2), sqlText(note), sqlDate(dprikaz), sqlText(nprikaz), summa));
        return id;
    }
    Id vacation(Id kart, const QDate &d1, const QDate &d2, const QString &nprikaz = {},
                const QDate &dprikaz = {}, const QString &summa = QStringLiteral("0"))
    {
        return period(kart, vacations::Vacation, d1, d2, nprikaz, dprikaz, summa);
    }
    Id excluded(Id kart, const QDate &d1, const QDate &d2, const QString &note = {})
    {
        return period(kart, vacations::Excluded, d1, d2, {}, {}, QStringLiteral("0"), note);
    }
    QSqlRecord row(const QString &sql) { return t.db().query(sql).value(0); }
    int count(const QString &sql) { return t.db().scalar(sql).toInt(); }
};

// Dereferences the parse result unchecked, so callers pass text that parses, as in days("14").
inline Money days(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}
