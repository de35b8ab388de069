/*
 * Creates the main or kladr database from SQL scripts stored as Qt resources, and adds a developer
 * account to an existing database. create checks, only for a local server, that the target file
 * does not exist yet and that its folder does, and then Db::createDatabase runs the script.
 * addDeveloper opens its own connection, inserts one userp row and closes the connection again.
 */
#include "shell/database_setup.h"

#include "common/sql_literals.h"
#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace database_setup {
namespace {

// Scripts are read from the ":/db/" resource prefix as UTF-8. A missing one throws DbError, so
// callers handle it like any other database failure.
QString resourceText(const QString &name)
{
    QFile file(QStringLiteral(":/db/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Не найден сценарий базы данных ") + name);
    return QString::fromUtf8(file.readAll());
}

void create(const QString &server, const QString &path, const QString &script)
{
    // For a remote server the path belongs to the server, so nothing is checked or created on this
    // computer.
    if (Db::isLocalServer(server)) {
        const QFileInfo info(path);
        if (info.exists())
            throw DbError(QStringLiteral("Файл базы данных уже существует: ") + path);
        QDir().mkpath(info.absolutePath());
    }
    Db::createDatabase(server, path, script);
}

} // namespace

QString mainSchema()
{
    return resourceText(QStringLiteral("schema.sql"));
}

QString kladrSchema()
{
    return resourceText(QStringLiteral("kladr.sql"));
}

void createMainDatabase(const QString &server, const QString &path)
{
    create(server, path, mainSchema());
}

void createKladrDatabase(const QString &server, const QString &path)
{
    create(server, path, kladrSchema());
}

// The new row's id comes from the "deti" generator. It gets uroven 0 and empty fam, im and ot, and
// its password is the text passed in.
void addDeveloper(const QString &server, const QString &path, const QString &password)
{
    Db db;
    db.open(server, path);
    const Id id = db.newId(QStringLiteral("deti"));
    db.exec(QStringLiteral("insert into userp (id,login,passw,fam,im,ot,uroven) values (%1,%2,%3,'','','',0)")
                .arg(sqlId(id), sqlText(QStringLiteral("qxwzmpjvt")), sqlText(password)));
    db.close();
}

} // namespace database_setup
