/*
 * Rebuilds the five classifier tables from the classifier's two dBase files. importFolder finds
 * both files, deletes the tables from streets up to regions, prepares one insert per table, and
 * streams KLADR.DBF and then STREET.DBF through the same loader. For each record, the loader
 * parses the code, skips records that are not actual or that belong to the other file, and inserts
 * the rest into the table of their level. Counts and the set of inserted regions are shared across
 * both files, and one commit at the end ends the run.
 */
#include "personnel/addresses/kladr_import.h"

#include "common/text_case.h"
#include "platform/db.h"
#include "platform/dbf.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace kladr_import {

namespace {

// Files of the classifier come with names in either case.
QString findFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // The first entry in entryList order whose name matches case-insensitively is used.
    for (const QString &entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    throw DbError(QStringLiteral("Не найден файл ") + name + QStringLiteral(" в папке ") + folder);
}

// Holds an open dBase table with the positions of the columns the loader reads. A position of -1
// means the column is absent, which open allows only for INDEX.
struct Source
{
    DbfTable table;
    int name = -1;
    int socr = -1;
    int code = -1;
    int index = -1;

    void open(const QString &path)
    {
        if (!table.open(path))
            throw DbError(table.errorString());
        name = table.fieldIndex(QStringLiteral("NAME"));
        socr = table.fieldIndex(QStringLiteral("SOCR"));
        code = table.fieldIndex(QStringLiteral("CODE"));
        index = table.fieldIndex(QStringLiteral("INDEX"));
        if (name < 0 || socr < 0 || code < 0)
            throw DbError(QStringLiteral("В таблице нет полей NAME, SOCR и CODE: ") + path);
    }

    // The name as the pick lists show it: the name, a blank and the
    // abbreviation ("ТВЕРСКАЯ УЛ"), upper-cased, because the address dialog
    // looks names up by the upper-cased text the user typed from its start.
    QString displayName(int record) const
    {
        const QString abbreviation = table.readString(record, socr);
        const QString text = table.readString(record, name) +
                             (abbreviation.isEmpty() ? QString() : QLatin1Char(' ') + abbreviation);
        // Upper-casing comes before the cut to 100 characters, and a record with an empty SOCR
        // gets no trailing blank.
        return upperWin1251(text.trimmed()).left(100);
    }

    QString postIndex(int record) const
    {
        // A file without an INDEX column gives empty indexes; otherwise the index is at most its
        // first six characters.
        return index < 0 ? QString() : table.readString(record, index).left(6);
    }
};

Id digits(const QString &code, int from, int count)
{
    // parseCode calls this only on all-digit text. For example, digits("1234500000000", 2, 3)
    // gives 345.
    return code.mid(from, count).toLongLong();
}

void report(const Progress &progress, const QString &file, qint64 done, qint64 total)
{
    // Progress is reported every thousandth record and at the end. With a total of 2500, the calls
    // come at 0, 1000 and 2000, and the final call at 2500 comes from the end of load.
    if (progress && (done % 1000 == 0 || done == total))
        progress(file, done, total);
}

} // namespace

std::optional<Code> parseCode(const QString &text)
{
    const QString code = text.trimmed();
    // Surrounding blanks are trimmed first; any other length or any non-digit, including inner
    // blanks, gives no code.
    if (code.size() != 13 && code.size() != 17)
        return std::nullopt;
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    Code c;
    c.region = digits(code, 0, 2);
    c.rayon = digits(code, 2, 3);
    c.gorod = digits(code, 5, 3);
    c.npunkt = digits(code, 8, 3);
    // The level is the deepest non-zero part. For example, 1234500000000 gives region 12 and rayon
    // 345 with gorod and npunkt 0, so the level is District. If all parts are zero, the level
    // stays at the default, Region.
    if (code.size() == 17) {
        c.street = digits(code, 11, 4);
        c.level = Level::Street;
    } else if (c.npunkt != 0) {
        c.level = Level::Settlement;
    } else if (c.gorod != 0) {
        c.level = Level::City;
    } else if (c.rayon != 0) {
        c.level = Level::District;
    }
    // For 17 digits, the last two digits follow the four street digits.
    c.actual = code.right(2) == QLatin1String("00");
    return c;
}

Counts importFolder(Db &kladr, const QString &folder, const Progress &progress)
{
    // Both files are looked up before any delete, so a missing file throws while the tables are
    // still untouched.
    const QString places = findFile(folder, QStringLiteral("KLADR.DBF"));
    const QString streets = findFile(folder, QStringLiteral("STREET.DBF"));
    for (const char *table : {"ulica", "npunkt", "gorod", "rayon", "region"})
        kladr.exec(QStringLiteral("delete from ") + QLatin1String(table));

    DbStatement region = kladr.prepare(QStringLiteral("insert into region (region,name) values (?,?)"));
    DbStatement rayon = kladr.prepare(QStringLiteral("insert into rayon (rayon,region,name) values (?,?,?)"));
    DbStatement gorod = kladr.prepare(
        QStringLiteral("insert into gorod (gorod,region,rayon,name,pindex2) values (?,?,?,?,?)"));
    DbStatement npunkt = kladr.prepare(
        QStringLiteral("insert into npunkt (npunkt,region,rayon,gorod,name,pindex) values (?,?,?,?,?,?)"));
    DbStatement ulica = kladr.prepare(
        QStringLiteral("insert into ulica (region,rayon,gorod,npunkt,name,pindex) values (?,?,?,?,?,?)"));

    Counts counts;
    // Only regions are de-duplicated: a region code that was already inserted is counted as
    // skipped. Records at other levels are inserted whenever they pass the filter.
    QSet<Id> regions;
    const auto load = [&](const QString &path, bool streetFile) {
        Source source;
        source.open(path);
        const QString file = QFileInfo(path).fileName();
        const qint64 total = source.table.recordCount();
        for (int r = 0; r < total; ++r) {
            report(progress, file, r, total);
            const std::optional<Code> code = parseCode(source.table.readString(r, source.code));
            // Street codes are taken only from STREET.DBF and every other level only from
            // KLADR.DBF. A street code in KLADR.DBF is skipped and counted.
            if (!code || !code->actual || (code->level == Level::Street) != streetFile) {
                ++counts.skipped;
                continue;
            }
            const QString name = source.displayName(r);
            const QString index = source.postIndex(r);
            switch (code->level) {
            case Level::Region:
                if (regions.contains(code->region)) {
                    ++counts.skipped;
                    continue;
                }
                regions.insert(code->region);
                region.bind(0, code->region);
                region.bind(1, name);
                region.exec();
                ++counts.regions;
                break;
            case Level::District:
                rayon.bind(0, code->rayon);
                rayon.bind(1, code->region);
                rayon.bind(2, name);
                rayon.exec();
                ++counts.districts;
                break;
            case Level::City:
                gorod.bind(0, code->gorod);
                gorod.bind(1, code->region);
                gorod.bind(2, code->rayon);
                gorod.bind(3, name);
                gorod.bind(4, index);
                gorod.exec();
                ++counts.cities;
                break;
            case Level::Settlement:
                npunkt.bind(0, code->npunkt);
                npunkt.bind(1, code->region);
                npunkt.bind(2, code->rayon);
                npunkt.bind(3, code->gorod);
                npunkt.bind(4, name);
                npunkt.bind(5, index);
                npunkt.exec();
                ++counts.settlements;
                break;
            case Level::Street:
                // Street rows store the codes of the levels above them but not the street's own
                // code.
                ulica.bind(0, code->region);
                ulica.bind(1, code->rayon);
                ulica.bind(2, code->gorod);
                ulica.bind(3, code->npunkt);
                ulica.bind(4, name);
                ulica.bind(5, index);
                ulica.exec();
                ++counts.streets;
                break;
            }
        }
        report(progress, file, total, total);
    };
    // Places load before streets, and both loads add to the same counts.
    load(places, false);
    load(streets, true);
    kladr.commit();
    return counts;
}

} // namespace kladr_import
