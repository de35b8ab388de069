/*
 * A test fixture built on AppFixture that seeds two employee cards (7 and 8) and three directory
 * values (101 to 103) through plain inserts, then commits them so every test starts from the same
 * saved state. Tests add issue rows with addIssue, check results with count, and call copyForms
 * before producing the clearance sheet. All work goes through the inherited t connection and
 * session.
 */
#pragma once

#include "fixture.h"

#include "common/sql_literals.h"

#include <QDir>
#include <QFile>

// Employees and directory values by plain inserts, as the screens leave them.
struct ValuesFixture : AppFixture
{
    ValuesFixture()
    {
        addKart(7, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        addKart(8, QStringLiteral("Сидорова"), QStringLiteral("Анна"), QStringLiteral("Ивановна"));
        // Only card 7 gets a birthday, so tests can tell a card with a date from one without.
        t.db().exec(QStringLiteral("update kart set birthday='17.05.1990' where id=7"));
        addValue(101, QStringLiteral("Ключ от склада"));
        addValue(102, QStringLiteral("Ноутбук"));
        addValue(103, QStringLiteral("Спецодежда"));
        // Committing makes the seed durable, so a rollback inside a test returns to this state
        // rather than to an empty database.
        t.db().commit();
    }

    void addValue(Id id, const QString &name)
    {
        t.db().exec(QStringLiteral("insert into cen (id,name) values (") + sqlId(id) + QLatin1Char(',') +
                    sqlText(name) + QLatin1Char(')'));
    }

    // Writes one cenob row that links card kart to value cen. The dates and tclose have defaults,
    // so a test sets only the fields it checks.
    void addIssue(Id id, Id kart, Id cen, const QDate &datvyd = {}, const QDate &datsdal = {}, int tclose = 0)
    {
        t.db().exec(QStringLiteral("insert into cenob (id,idkart,idcen,datvyd,datsdal,tclose) values (") +
                    sqlId(id) + QLatin1Char(',') + sqlId(kart) + QLatin1Char(',') + sqlId(cen) +
                    QLatin1Char(',') + sqlDate(datvyd) + QLatin1Char(',') + sqlDate(datsdal) +
                    QLatin1Char(',') + QString::number(tclose) + QLatin1Char(')'));
    }

    // The SQL must yield one value, such as a count(*); a query that returns no row yields 0,
    // since an invalid value converts to 0.
    int count(const QString &sql) { return t.db().scalar(sql).toInt(); }

    // The clearance sheet's template in the session's folder.
    void copyForms()
    {
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        // TEVO_FORMS_DIR is joined to the file name by literal concatenation, so it must expand to
        // a string literal at build time.
        QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/обходной.xlsx"),
                    QDir(forms).filePath(QStringLiteral("обходной.xlsx")));
    }
};
