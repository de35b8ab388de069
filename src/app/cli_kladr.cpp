/*
 * Loads an address classifier from a folder of dBase files into its own classifier database, apart
 * from the --db database. usage() requires --kladr and --import-kladr together and refuses --db
 * alongside them. run() checks both paths, opens its own Db on the classifier file, imports with a
 * progress line, and prints the counts.
 */
#include "app/cli_kladr.h"

#include "personnel/addresses/kladr_import.h"
#include "platform/db.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace cli_kladr {

namespace {

const QString kKladr = QStringLiteral("kladr");
const QString kImport = QStringLiteral("import-kladr");

} // namespace

QList<QCommandLineOption> options()
{
    return {{kKladr, QStringLiteral("База данных адресного классификатора для --import-kladr."),
             QStringLiteral("PATH")},
            {kImport,
             QStringLiteral("С --kladr: загрузить регионы, районы, города, населенные пункты и улицы "
                            "из KLADR.DBF и STREET.DBF папки DIR (прежние данные заменяются)."),
             QStringLiteral("DIR")}};
}

bool requested(const QCommandLineParser &parser)
{
    return parser.isSet(kImport);
}

QString usage(const QCommandLineParser &parser)
{
    // Each of the two options is useless without the other, so either one alone is an error.
    if (parser.isSet(kKladr) && !parser.isSet(kImport))
        return QStringLiteral("--kladr действует только с --import-kladr.");
    if (parser.isSet(kImport) && !parser.isSet(kKladr))
        return QStringLiteral("Укажите базу классификатора: --kladr PATH.");
    if (parser.isSet(kImport) && parser.isSet(QStringLiteral("db")))
        return QStringLiteral("--import-kladr работает с --kladr, без --db.");
    return {};
}

int run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    const QString path = QFileInfo(parser.value(kKladr)).absoluteFilePath();
    const QString folder = QFileInfo(parser.value(kImport)).absoluteFilePath();
    // Both paths are made absolute first, so the messages show exactly what was looked for.
    if (!QFileInfo::exists(path)) {
        err << QStringLiteral("Нет файла базы данных ") << path << Qt::endl;
        return 1;
    }
    if (!QFileInfo(folder).isDir()) {
        err << QStringLiteral("Нет папки ") << folder << Qt::endl;
        return 1;
    }
    // A database error ends the run through the command line's own report.
    kladr_import::Counts counts;
    Db db;
    // The Db is opened on the loopback host with the classifier file's absolute path.
    db.open(QStringLiteral("127.0.0.1"), path);
    // A progress line rewritten in place on the terminal.
    counts = kladr_import::importFolder(db, folder, [&err](const QString &file, qint64 done, qint64 total) {
        // The leading carriage return overwrites the previous progress line. A newline follows
        // only once a file is finished, for example at 500 of 500.
        err << QStringLiteral("\r%1: записей прочитано %2 из %3").arg(file).arg(done).arg(total);
        if (done == total)
            err << Qt::endl;
        err.flush();
    });
    db.close();
    out << QStringLiteral("Загружено: регионов %1, районов %2, городов %3, населенных пунктов %4, улиц %5; "
                          "пропущено записей %6")
               .arg(counts.regions)
               .arg(counts.districts)
               .arg(counts.cities)
               .arg(counts.settlements)
               .arg(counts.streets)
               .arg(counts.skipped)
        << Qt::endl;
    // Once the import returns, the exit code is always 0, whatever the skipped count.
    return 0;
}

} // namespace cli_kladr
