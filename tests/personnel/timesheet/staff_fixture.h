/*
 * Builds personnel data by writing rows straight into the org, tt, pod, dog, tabel and zakrgod
 * tables, and by updating kart, all through the shared handle t.db(). No helper commits, so tests
 * call t.db().commit() before they build or refresh the page. Ids for contracts and timesheet rows
 * come from newId, while places and cards use the ids the caller passes. copyForms stands apart:
 * it puts the spreadsheet templates into the session's work folder, where sheet export looks for
 * them.
 */
#pragma once

#include "fixture.h"
#include "personnel/timesheet/period.h"

#include <QDir>
#include <QFile>

// Employers, branches, divisions, employees, contracts and timesheet rows
// written straight into their tables, as the personnel cards would leave them.
struct StaffFixture : AppFixture
{
    // Employer and branch rows are inserted only while their id is absent, so several divisions
    // can share them. The division row is inserted on every call, so each pod id is to be passed
    // once. name2 holds the upperSearch form of each name.
    void addPlace(Id org, Id tt, Id pod, const QString &orgName, const QString &ttName,
                  const QString &podName)
    {
        Db &db = t.db();
        if (!db.exists(QStringLiteral("select first 1 id from org where id=") + sqlId(org)))
            db.exec(QStringLiteral("insert into org (id,name,name2) values (%1,%2,%3)")
                        .arg(sqlId(org), sqlText(orgName), sqlText(upperSearch(orgName))));
        if (!db.exists(QStringLiteral("select first 1 id from tt where id=") + sqlId(tt)))
            db.exec(QStringLiteral("insert into tt (id,idorg,name,name2) values (%1,%2,%3,%4)")
                        .arg(sqlId(tt), sqlId(org), sqlText(ttName), sqlText(upperSearch(ttName))));
        db.exec(QStringLiteral("insert into pod (id,idtt,name,name2) values (%1,%2,%3,%4)")
                    .arg(sqlId(pod), sqlId(tt), sqlText(podName), sqlText(upperSearch(podName))));
    }

    // Two branches of one employer: "Магазин 1" with "Зал" (11) and "Склад" (12), "Магазин 2" with "Касса"
    // (21).
    void addStandardPlaces()
    {
        addPlace(1, 10, 11, QStringLiteral("ООО Север"), QStringLiteral("Магазин 1"), QStringLiteral("Зал"));
        addPlace(1, 10, 12, QStringLiteral("ООО Север"), QStringLiteral("Магазин 1"),
                 QStringLiteral("Склад"));
        addPlace(1, 20, 21, QStringLiteral("ООО Север"), QStringLiteral("Магазин 2"),
                 QStringLiteral("Касса"));
    }

    // assignments is an SQL set list such as "a=1, b='x'", spliced in as given.
    void setKart(Id id, const QString &assignments)
    {
        t.db().exec(QStringLiteral("update kart set ") + assignments + QStringLiteral(" where id=") +
                    sqlId(id));
    }

    // The contract id comes from newId. num is always '1', and ttype, tvyvod and tclose are fixed
    // at 0, 1 and 0. The tariff and norm values are spliced in as SQL literals, so they must be
    // plain numbers such as "30000". Tests pass an empty QDate as datend for a contract still
    // running.
    Id addDog(Id idkart, Id idpod, const QDate &dat, const QDate &datend,
              const QString &tarif = QStringLiteral("0"), const QString &tarif2 = QStringLiteral("0"),
              const QString &doljn = QStringLiteral("продавец"), const QString &tarif3 = QStringLiteral("0"),
              const QString &norma4 = QStringLiteral("0"))
    {
        const Id id = t.db().newId(QStringLiteral("dog"));
        // The first arg call fills the six lowest markers, %1 to %6. That leaves %7 to %10 as the
        // lowest for the second call, so tarif, tarif2, tarif3 and norma4 land there in that
        // order.
        t.db().exec(
            QStringLiteral("insert into dog (id,idkart,idpod,num,doljn,dat,datend,tarif,tarif2,tarif3,norma4,"
                           "ttype,tvyvod,tclose) values (%1,%2,%3,'1',%4,%5,%6,%7,%8,%9,%10,0,1,0)")
                .arg(sqlId(id), sqlId(idkart), sqlId(idpod), sqlText(doljn), sqlDate(dat), sqlDate(datend))
                .arg(tarif, tarif2, tarif3, norma4));
        return id;
    }

    // A timesheet row with the given assignments ("N1=8, KOD1='Я'").
    Id addTabel(Id idkart, Id idpod, const Period &p, const QString &assignments = {})
    {
        const Id id = t.db().newId(QStringLiteral("tabel"));
        // The row is inserted with only its keys, the month, the year and tvyvod=1. The chained
        // single arg calls fill %4 with the month and %5 with the year.
        t.db().exec(
            QStringLiteral("insert into tabel (id,idkart,idpod,mes,god,tvyvod) values (%1,%2,%3,%4,%5,1)")
                .arg(sqlId(id), sqlId(idkart), sqlId(idpod))
                .arg(p.month)
                .arg(p.year));
        // An empty list skips the update, which would otherwise read "set  where" and fail.
        if (!assignments.isEmpty())
            t.db().exec(QStringLiteral("update tabel set ") + assignments + QStringLiteral(" where id=") +
                        sqlId(id));
        return id;
    }

    void close(const Period &p)
    {
        // A zakrgod row with zakr=1 under p.key() marks the period closed. The lock tests read
        // March 2026 under god 202603.
        t.db().exec(QStringLiteral("insert into zakrgod (god,zakr) values (%1,1)").arg(p.key()));
    }

    // The templates the sheets are filled from, in the session's folder.
    void copyForms()
    {
        // mkpath creates FORM_EXCEL together with any missing parents. QFile::copy does not
        // overwrite a file already there.
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        for (const char *name : {"табель.xlsx", "ведомость.xlsx"})
            QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + QString::fromUtf8(name),
                        QDir(forms).filePath(QString::fromUtf8(name)));
    }
};
