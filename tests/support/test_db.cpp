/*
 * Gives each test its own database file. TestDb copies one template, built once, into its
 * temporary folder and opens it on the embedded engine. ServerTestDb creates a new database
 * through the local Firebird server and, when that fails, keeps the reason instead of throwing.
 */
#include "test_db.h"

#include "shell/database_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TestDb::templatePath()
{
    const QString path = QStringLiteral(TEVO_TEMPLATE_DB);
    if (!QFileInfo::exists(path)) {
        // Run outside CTest: build it here, under a temporary name, so that
        // a parallel test never copies a half-made file.
        const QString partial = path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
        database_setup::createMainDatabase(QStringLiteral("127.0.0.1"), partial);
        // QFile::rename fails when the target already exists, so if a parallel run finished first
        // its file is kept and the remove drops this run's leftover part.
        QFile::rename(partial, path);
        QFile::remove(partial);
    }
    return path;
}

TestDb::TestDb() : m_path(m_dir.filePath(QStringLiteral("DB1.FDB")))
{
    // A failed copy throws DbError, so no test goes on without its database.
    if (!QFile::copy(templatePath(), m_path))
        throw DbError(QStringLiteral("Не удалось скопировать тестовую базу в ") + m_path);
    // The copy is made owner read-write whatever permissions the template file has, so the engine
    // can write to it.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_db.open(QStringLiteral("127.0.0.1"), m_path);
}

ServerTestDb::ServerTestDb() : m_path(m_dir.filePath(QStringLiteral("SERVER.FDB")))
{
    // The server runs as its own user: the folder must be open to it.
    QFile::setPermissions(m_dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                              QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    try {
        // A failure leaves the object usable: only the first line of the error goes into the
        // reason, and available() turns false.
        database_setup::createMainDatabase(server(), m_path);
    } catch (const DbError &e) {
        m_reason = QStringLiteral("no Firebird server on 127.0.0.1 (") +
                   e.message().section(QLatin1Char('\n'), 0, 0) + QStringLiteral("); .ci/run starts one");
    }
}

std::unique_ptr<Db> ServerTestDb::open() const
{
    auto db = std::make_unique<Db>();
    db->open(server(), m_path);
    return db;
}

std::unique_ptr<Db> TestDb::openSecond() const
{
    auto second = std::make_unique<Db>();
    second->open(QStringLiteral("127.0.0.1"), m_path);
    return second;
}
