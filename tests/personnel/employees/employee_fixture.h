/*
 * Builds the rows the employee tests start from, through plain inserts on the test's own
 * connection (t.db()). addTree adds one org, one tt and two pod rows linked by their ids. Each
 * addDog call inserts one dog row, with tarif2, ttype and tvyvod fixed and tarif3, norma4 and
 * tclose optional. count runs a query and reads its single value as an int.
 */
#pragma once

#include "fixture.h"

#include "common/sql_literals.h"

// Employees with an enterprise tree and contracts, built by plain inserts as
// the tree and contract screens leave them.
struct EmployeeFixture : AppFixture
{
    // Employer 1 "ООО Север" with branch 11 "Магазин" and divisions 111 "Зал", 112 "Склад".
    void addTree()
    {
        Db &db = t.db();
        db.exec(QStringLiteral("insert into org (id,name,name2) values (1,'ООО Север','ООО СЕВЕР')"));
        db.exec(QStringLiteral("insert into tt (id,idorg,name,name2) values (11,1,'Магазин','МАГАЗИН')"));
        db.exec(QStringLiteral("insert into pod (id,idtt,name,name2) values (111,11,'Зал','ЗАЛ')"));
        db.exec(QStringLiteral("insert into pod (id,idtt,name,name2) values (112,11,'Склад','СКЛАД')"));
    }

    // tarif, tarif3 and norma4 go into the SQL unquoted, so they must be numeric literals such as
    // "100". The text and date go through sqlText and sqlDate.
    void addDog(Id id, Id kart, Id pod, const QDate &dat, const QString &doljn, const QString &tarif,
                const QString &tarif3 = QStringLiteral("0"), const QString &norma4 = QStringLiteral("0"),
                int tclose = 0)
    {
        t.db().exec(
            QStringLiteral("insert into dog (id,idkart,idpod,dat,doljn,tarif,tarif2,tarif3,norma4,ttype,"
                           "tvyvod,tclose) values (") +
            sqlId(id) + QLatin1Char(',') + sqlId(kart) + QLatin1Char(',') + sqlId(pod) + QLatin1Char(',') +
            sqlDate(dat) + QLatin1Char(',') + sqlText(doljn) + QLatin1Char(',') + tarif +
            QStringLiteral(",1,") + tarif3 + QLatin1Char(',') + norma4 + QStringLiteral(",0,1,") +
            QString::number(tclose) + QLatin1Char(')'));
    }

    int count(const QString &sql) { return t.db().scalar(sql).toInt(); }
};
