#include "app/command_line.h"

#include "common/sql_literals.h"
#include "platform/db.h"
#include "shell/database_setup.h"
#include "warehouse/stock_check.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

const QString kLocal = QStringLiteral("127.0.0.1");

struct Options
{
    QCommandLineOption createDb{QStringLiteral("create-db"),
                                QStringLiteral("Создать новую основную базу данных PATH из схемы."),
                                QStringLiteral("PATH")};
    QCommandLineOption developerPassword{QStringLiteral("developer-password"),
                                         QStringLiteral("С --create-db: добавить учётную запись разработчика."),
                                         QStringLiteral("PASSWORD")};
    QCommandLineOption createKladr{QStringLiteral("create-kladr"),
                                   QStringLiteral("Создать пустую базу адресного классификатора PATH."),
                                   QStringLiteral("PATH")};
    QCommandLineOption db{QStringLiteral("db"),
                          QStringLiteral("База данных, с которой работают следующие команды."),
                          QStringLiteral("PATH")};
    QCommandLineOption checkStock{QStringLiteral("check-stock"),
                                  QStringLiteral("С --db: сверить остатки партий с движением; ничего не меняет. "
                                                 "Код завершения 1, если найдены расхождения.")};
    QCommandLineOption recomputeStock{QStringLiteral("recompute-stock"),
                                      QStringLiteral("С --db: пересчитать остатки всех партий по движению.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Показать эту справку.")};
};

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

int createDatabases(const QCommandLineParser &parser, const Options &o, QTextStream &out)
{
    QString path;
    if (parser.isSet(o.createDb)) {
        path = absolute(parser.value(o.createDb));
        database_setup::createMainDatabase(kLocal, path);
        if (parser.isSet(o.developerPassword))
            database_setup::addDeveloper(kLocal, path, parser.value(o.developerPassword));
    } else {
        path = absolute(parser.value(o.createKladr));
        database_setup::createKladrDatabase(kLocal, path);
    }
    out << QStringLiteral("Создана база данных ") << path << Qt::endl;
    return 0;
}

// A progress line rewritten in place on the terminal.
stock::Progress progressLine(QTextStream &err)
{
    return [&err](qint64 done, qint64 total) {
        err << QStringLiteral("\rПартий обработано: %1 из %2").arg(done).arg(total);
        if (done == total)
            err << Qt::endl;
        err.flush();
    };
}

int checkStock(Db &db, QTextStream &out, QTextStream &err)
{
    const stock::StockCheck check = stock::checkStock(db, progressLine(err));
    for (const stock::BatchDifference &d : check.differences)
        out << QStringLiteral("Партия %1: %2").arg(sqlId(d.batch), d.what.join(QStringLiteral("; "))) << Qt::endl;
    out << QStringLiteral("Партий проверено: %1, с расхождениями: %2")
               .arg(check.batches)
               .arg(check.differences.size())
        << Qt::endl;
    return check.differences.empty() ? 0 : 1;
}

int recomputeStock(Db &db, QTextStream &out, QTextStream &err)
{
    const stock::StockCheck check = stock::recomputeStock(db, progressLine(err));
    for (const stock::BatchDifference &d : check.differences)
        out << QStringLiteral("Партия %1: остаток %2 -> %3")
                   .arg(sqlId(d.batch), d.storedOi.toString(), d.computedOi.toString())
            << Qt::endl;
    out << QStringLiteral("Партий пересчитано: %1 из %2").arg(check.differences.size()).arg(check.batches)
        << Qt::endl;
    return 0;
}

int runOnDatabase(const QCommandLineParser &parser, const Options &o, QTextStream &out, QTextStream &err)
{
    const QString path = absolute(parser.value(o.db));
    if (!QFileInfo::exists(path)) {
        err << QStringLiteral("Нет файла базы данных ") << path << Qt::endl;
        return 1;
    }
    Db db;
    db.open(kLocal, path);
    const int status = parser.isSet(o.checkStock) ? checkStock(db, out, err) : recomputeStock(db, out, err);
    db.close();
    return status;
}

} // namespace

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TEVO Склад: команды администратора."));
    parser.addOptions(
        {o.createDb, o.developerPassword, o.createKladr, o.db, o.checkStock, o.recomputeStock, o.help});
    const auto usage = [&](const QString &why) {
        if (!why.isEmpty())
            err << why << Qt::endl;
        err << parser.helpText();
        err.flush();
        return 2;
    };
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(o.help)) {
        out << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("Лишние аргументы: ") + parser.positionalArguments().join(QLatin1Char(' ')));
    const bool creating = parser.isSet(o.createDb) || parser.isSet(o.createKladr);
    const bool onDatabase = parser.isSet(o.checkStock) || parser.isSet(o.recomputeStock);
    if (int(parser.isSet(o.createDb)) + int(parser.isSet(o.createKladr)) + int(parser.isSet(o.checkStock)) +
            int(parser.isSet(o.recomputeStock)) >
        1)
        return usage(QStringLiteral("Укажите одну команду."));
    if (parser.isSet(o.developerPassword) && !parser.isSet(o.createDb))
        return usage(QStringLiteral("--developer-password действует только с --create-db."));
    if (onDatabase && !parser.isSet(o.db))
        return usage(QStringLiteral("Укажите базу данных: --db PATH."));
    if (!creating && !onDatabase)
        return usage(parser.isSet(o.db) ? QStringLiteral("Не указана команда для базы данных.")
                                        : QStringLiteral("Не указана команда."));
    try {
        return creating ? createDatabases(parser, o, out) : runOnDatabase(parser, o, out, err);
    } catch (const DbError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
