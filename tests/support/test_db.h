#pragma once

#include "platform/db.h"

#include <QTemporaryDir>

#include <memory>

// A fresh database for one test: a copy of the database built once per run
// from the schema, opened on the embedded engine.
class TestDb final
{
public:
    TestDb();
    Db &db() { return m_db; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // Another connection to the same file, as a second workstation would have.
    std::unique_ptr<Db> openSecond() const;

    static QString templatePath();

private:
    QTemporaryDir m_dir;
    QString m_path;
    Db m_db;
};

// A fresh database on the Firebird server on this computer, for tests of
// several desks; available() is false (with the reason) when no server runs.
class ServerTestDb final
{
public:
    ServerTestDb();
    bool available() const { return m_reason.isEmpty(); }
    QString skipReason() const { return m_reason; }
    QString path() const { return m_path; }
    // A connection through the server, as one desk has.
    std::unique_ptr<Db> open() const;

    // The server's own address form, so the server (not this process) opens the file.
    static QString server() { return QStringLiteral("127.0.0.1/3050"); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_reason;
};
