/*
 * Gives each test its own writable copy of an empty classifier database, opened on the local
 * server, and can seed it with sample rows. The empty database is built once per test program and
 * kept in a static temporary folder. Every fixture copies that file into its own temporary
 * directory, so no test sees another's rows. Call fill() after construction to insert and commit
 * the sample regions, districts, cities, settlement and streets.
 */
#pragma once

#include "common/sql_literals.h"
#include "platform/db.h"
#include "shell/database_setup.h"

#include <QFile>
#include <QTemporaryDir>

// A fresh address classifier database for one test, with a few regions,
// districts, cities, settlements and streets kept upper-case as the import
// writes them.
struct KladrFixture
{
    // Uses dir, which is already constructed here because it is declared before path and db.
    KladrFixture()
    {
        path = dir.filePath(QStringLiteral("KLADR.FDB"));
        QFile::copy(emptyDatabase(), path);
        // Resets the copy to owner read and write, so the database can be opened for writing
        // whatever permissions the template file had.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        db.open(QStringLiteral("127.0.0.1"), path);
    }

    // Built once per test program from the classifier's script; each fixture copies it.
    static QString emptyDatabase()
    {
        // Kept as a function-local static, so the template file lives until the program exits;
        // made is computed only on the first call, and every later fixture gets the same path.
        static QTemporaryDir folder;
        static const QString made = [] {
            const QString file = folder.filePath(QStringLiteral("EMPTY.FDB"));
            database_setup::createKladrDatabase(QStringLiteral("127.0.0.1"), file);
            return file;
        }();
        return made;
    }

    void fill()
    {
        // The apostrophe in region 99 exercises quoting through sqlText; the two regions starting
        // with "МОСК" give the lookups an ambiguous prefix to test.
        for (const auto &[code, name] :
             std::initializer_list<std::pair<int, const char *>>{{77, "МОСКВА Г"},
                                                                 {50, "МОСКОВСКАЯ ОБЛ"},
                                                                 {78, "САНКТ-ПЕТЕРБУРГ Г"},
                                                                 {99, "КОТ Д'ИВУАР ОБЛ"}})
            db.exec(QStringLiteral("insert into region (region,name) values (%1,%2)")
                        .arg(code)
                        .arg(sqlText(QString::fromUtf8(name))));
        db.exec(QStringLiteral("insert into rayon (rayon,region,name) values (20,50,'ОДИНЦОВСКИЙ Р-Н')"));
        db.exec(QStringLiteral("insert into rayon (rayon,region,name) values (21,50,'ИСТРИНСКИЙ Р-Н')"));
        db.exec(QStringLiteral(
            "insert into gorod (gorod,region,rayon,name,pindex2) values (1,50,20,'ОДИНЦОВО Г','143000')"));
        db.exec(QStringLiteral(
            "insert into gorod (gorod,region,rayon,name,pindex2) values (2,50,20,'ГОЛИЦЫНО Г',null)"));
        db.exec(QStringLiteral("insert into npunkt (npunkt,region,rayon,gorod,name,pindex) values "
                               "(3,50,20,0,'ЖАВОРОНКИ С','143020')"));
        // All four streets belong to city 1 of district 20 in region 50. One has no index, one has
        // an apostrophe and one has a percent sign, for the quoting and literal-wildcard cases.
        const char *const streets[][3] = {{"1", "ЛЕНИНА УЛ", "143001"},
                                          {"1", "МОЖАЙСКОЕ Ш", ""},
                                          {"1", "Д'АРТАНЬЯНА УЛ", "143003"},
                                          {"1", "100% УЛ", "143004"}};
        for (const auto &s : streets)
            db.exec(QStringLiteral(
                        "insert into ulica (region,rayon,gorod,npunkt,name,pindex) values (50,20,%1,0,%2,%3)")
                        .arg(QLatin1String(s[0]), sqlText(QString::fromUtf8(s[1])),
                             sqlText(QString::fromUtf8(s[2]))));
        // A street with district, city and settlement all 0, so it hangs directly under region 77.
        db.exec(QStringLiteral("insert into ulica (region,rayon,gorod,npunkt,name,pindex) values "
                               "(77,0,0,0,'ТВЕРСКАЯ УЛ','125009')"));
        // Committed so that a second connection to the same file, such as the one KladrConnection
        // opens, sees the rows.
        db.commit();
    }

    // Declared first, so it is destroyed last and its files are removed only after db has been
    // destroyed.
    QTemporaryDir dir;
    QString path;
    Db db;
};
