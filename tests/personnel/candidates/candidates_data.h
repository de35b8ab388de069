/*
 * Builds a test fixture on AppFixture that writes the candidate tables directly with SQL, without
 * going through the code under test. The constructor copies the form files into the session's work
 * directory. standard() then writes four reference rows and five candidates through reference()
 * and candidate(), and commits them. Tests that need this data must call standard() after
 * construction, because the constructor alone leaves the tables unseeded.
 */
#pragma once

#include "fixture.h"

#include <QDir>
#include <QFile>

// Vacancies 501 "Кассир", 502 "Грузчик"; sources 601 "Сайт", 602 "Знакомые";
// candidates interviewed in March 2026 (and one in April), written straight
// into the tables.
struct CandidatesData : AppFixture
{
    CandidatesData()
    {
        // Each file in TEVO_FORMS_DIR is copied into WorkDir/FORM_EXCEL. mkpath creates that
        // folder first, and QFile::copy does not replace a file that already exists there.
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        for (const QString &name : QDir(QStringLiteral(TEVO_FORMS_DIR)).entryList(QDir::Files))
            QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, QDir(forms).filePath(name));
    }

    // ttype tells the kinds of reference row apart: standard() uses 1 for vacancies and 2 for
    // sources. name2 stores the upperSearch form of the name.
    void reference(Id id, int ttype, const QString &name)
    {
        t.db().exec(QStringLiteral("insert into sprkand (id,ttype,name,name2) values (%1,%2,%3,%4)")
                        .arg(sqlId(id))
                        .arg(ttype)
                        .arg(sqlText(name), sqlText(upperSearch(name))));
    }

    void candidate(Id id, const QString &fam, const QString &im, const QDate &dat, Id vacancy, Id source,
                   int result, int status, const QDate &plan = {}, const QDate &fact = {})
    {
        // The multi-argument arg() fills %1 to %7 with strings. The two int arg() calls then fill
        // %8 and %9, because each one replaces the lowest placeholder still left. fio2 is
        // upperSearch(fam), a space, then upperSearch(im).
        t.db().exec(
            QStringLiteral(
                "insert into kandidat (id,fam,im,ot,fio2,birthday,phone,dat,iddoljn,idistok,resultat,"
                "status,resume1,resume2,datstaj,datstaj2,pricina,stavka0,rpo,note) values "
                "(%1,%2,%3,'',%4,'01.05.1995','+7 900',%5,%6,%7,%8,%9,'опыт','годен',null,null,'',0,'','')")
                .arg(sqlId(id), sqlText(fam), sqlText(im),
                     sqlText(upperSearch(fam) + QLatin1Char(' ') + upperSearch(im)), sqlDate(dat),
                     sqlId(vacancy), sqlId(source))
                .arg(result)
                .arg(status));
        // The insert leaves both internship dates null, and this second statement sets them
        // through sqlDate. When plan or fact is not passed, it is an empty QDate.
        t.db().exec(QStringLiteral("update kandidat set datstaj=%1, datstaj2=%2 where id=%3")
                        .arg(sqlDate(plan), sqlDate(fact), sqlId(id)));
    }

    void standard()
    {
        reference(501, 1, QStringLiteral("Кассир"));
        reference(502, 1, QStringLiteral("Грузчик"));
        reference(601, 2, QStringLiteral("Сайт"));
        reference(602, 2, QStringLiteral("Знакомые"));
        candidate(11, QStringLiteral("Андреев"), QStringLiteral("Антон"), QDate(2026, 3, 10), 501, 601, 1, 1,
                  QDate(2026, 3, 15), QDate(2026, 3, 16));
        candidate(12, QStringLiteral("Борисова"), QStringLiteral("Бэлла"), QDate(2026, 3, 12), 502, 601, 2,
                  2);
        candidate(13, QStringLiteral("Васильев"), QStringLiteral("Виктор"), QDate(2026, 3, 11), 501, 602, 0,
                  0, QDate(2026, 3, 20));
        candidate(14, QStringLiteral("Гаврилов"), QStringLiteral("Глеб"), QDate(2026, 4, 1), 501, 601, 0, 0);
        // The apostrophe in the surname has to get through sqlText and the name search. The plan
        // date 01.01.2000 is one that the list and the filters treat as blank.
        candidate(15, QStringLiteral("О'Нил"), QStringLiteral("Олег"), QDate(2026, 3, 13), 502, 602, 1, 0,
                  QDate(2000, 1, 1));
        t.db().commit();
    }
};
