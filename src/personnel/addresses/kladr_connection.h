#pragma once

#include "platform/db.h"

#include <QString>

#include <memory>
#include <utility>

struct Session;

// The address classifier's database, the program's second connection. It is
// opened on first use from the session's name for it ("server:path", the
// path often a server alias) and kept until exit; it is only read.
class KladrConnection final
{
public:
    explicit KladrConnection(const Session &session);

    // Throws DbError when the database cannot be opened.
    Db &db();

    // "server:path" split at the first colon; a name without one is a path on this computer.
    static std::pair<QString, QString> serverAndPath(const QString &name);

private:
    const Session &m_session;
    std::unique_ptr<Db> m_db;
    QString m_openedName;
};
