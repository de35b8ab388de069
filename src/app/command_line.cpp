#include "app/command_line.h"

#include "platform/db.h"
#include "shell/database_setup.h"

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

} // namespace

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TEVO Склад: команды администратора."));
    parser.addOptions({o.createDb, o.developerPassword, o.createKladr, o.db, o.help});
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
    if (parser.isSet(o.createDb) && parser.isSet(o.createKladr))
        return usage(QStringLiteral("Укажите одну команду."));
    if (parser.isSet(o.developerPassword) && !parser.isSet(o.createDb))
        return usage(QStringLiteral("--developer-password действует только с --create-db."));
    if (!creating)
        return usage(parser.isSet(o.db) ? QStringLiteral("Не указана команда для базы данных.")
                                        : QStringLiteral("Не указана команда."));
    try {
        return createDatabases(parser, o, out);
    } catch (const DbError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
