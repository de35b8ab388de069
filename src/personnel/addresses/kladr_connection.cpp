/*
 * Opens the classifier database on first use from the session's name for it, reuses the open
 * connection while that name stays the same, and opens a new one when the name changes or the
 * connection is closed.
 */
#include "personnel/addresses/kladr_connection.h"

#include "common/session.h"

KladrConnection::KladrConnection(const Session &session) : m_session(session) {}

Db &KladrConnection::db()
{
    // A new login may name another server: the connection follows the session.
    if (m_db && m_db->isOpen() && m_openedName == m_session.KladrDatabase)
        return *m_db;
    if (m_session.KladrDatabase.trimmed().isEmpty())
        throw DbError(QStringLiteral("Не указана база данных адресного классификатора (КЛАДР)"));
    // The new Db replaces the held one only after open returns, so a throwing open keeps the
    // previous connection and name.
    auto db = std::make_unique<Db>();
    const auto [server, path] = serverAndPath(m_session.KladrDatabase);
    db->open(server, path);
    m_db = std::move(db);
    m_openedName = m_session.KladrDatabase;
    return *m_db;
}

std::pair<QString, QString> KladrConnection::serverAndPath(const QString &name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // If there is no colon, or the colon comes first, the whole trimmed name is a local path. For
    // example, "srv:/data/k.fdb" gives ("srv", "/data/k.fdb").
    if (colon <= 0)
        return {QStringLiteral("127.0.0.1"), name.trimmed()};
    return {name.left(colon).trimmed(), name.mid(colon + 1).trimmed()};
}
