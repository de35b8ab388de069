#pragma once

#include "common/id.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>

// A failure reported by the database server (or a refusal made before a
// statement is sent); message() is the text shown to the user.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The server refused a write because another desk holds or has changed the
// row (lock conflict, update conflict, deadlock). Its message is the one the
// user sees; the action may be repeated.
class DbConflict : public DbError
{
public:
    DbConflict();
    static QString text();
};

using DbRows = QVector<QSqlRecord>;

class Db;

// A statement prepared once with "?" placeholders and run many times with
// bound values, for bulk writes. Values never pass through SQL text.
class DbStatement final
{
public:
    // Text the database cannot hold is refused here, as in SQL text.
    void bind(int index, const QVariant &value);
    void exec();

private:
    friend class Db;
    DbStatement(Db &db, const QString &sql);
    void prepare();

    Db *m_db;
    QString m_sql;
    QVector<QVariant> m_values;
    QSqlQuery m_query;
    quint64 m_transaction = 0; // the driver binds a prepared statement to its transaction
};

// One connection with one open transaction. Statements run inside it until
// commit() or rollback(), after which the next transaction is already open.
// close() is the orderly end and commits; destroying an open connection rolls
// back, so work of an action cut short never reaches the database.
// Every failure throws DbError carrying the server's text; lock and update
// conflicts with another desk throw DbConflict.
class Db final
{
public:
    Db();
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // "127.0.0.1" or "localhost" opens the file by its path on this computer
    // (the embedded engine, or the local server when one holds the file);
    // any other address opens "address:path" on that server.
    void open(const QString &server, const QString &path);
    void close();
    bool isOpen() const;
    QString databaseName() const { return m_databaseName; }

    void exec(const QString &sql);
    // A statement with one named placeholder (":name") bound to binary data,
    // for writing a blob column.
    void execWithBlob(const QString &sql, const QString &placeholder, const QByteArray &data);
    DbStatement prepare(const QString &sql);
    // All rows, for lists a screen shows.
    DbRows query(const QString &sql);
    // Streams the rows one by one without keeping them: the record passed to
    // fn is reused, so fn copies what it keeps. For reports and checks.
    void forEach(const QString &sql, const std::function<void(const QSqlRecord &)> &fn);
    // True when the statement gives at least one row; only the first is
    // fetched. Write it as "select first 1 ...".
    bool exists(const QString &sql);
    // Runs a "select ... with lock" and fetches its rows, which locks them
    // against other desks until this transaction ends: a row that another
    // desk has changed since, or holds, throws DbConflict. False when the
    // statement gives no row.
    bool lockRows(const QString &sql);
    // First column of the first row; invalid when there is no row.
    QVariant scalar(const QString &sql);
    Id newId(const QString &generator);

    void commit();
    void rollback();
    // Starts a new transaction when the open one holds no work and no
    // action's savepoint, so that what follows sees what other desks have
    // committed. A card's savepoint does not stop it: an open editor shows the
    // present, not the moment it opened.
    void renew();
    // Savepoints bracket one action or one card inside the open transaction.
    // beginSavepoint() gives a mark; rollbackTo() undoes what came after it
    // (the whole transaction when a commit or a renewal has ended the mark's
    // transaction meanwhile: then all that is pending came after the mark),
    // release() keeps that work pending. Marks nest; each is ended once.
    // An action's mark keeps its snapshot (renew() waits for it); a card's
    // mark, held while a dialog waits for the user, does not.
    enum class Snapshot { Kept, Renewable };
    struct Mark
    {
        QString name;
        quint64 transaction = 0;
        bool pendingBefore = false;
        bool keepsSnapshot = true;
    };
    Mark beginSavepoint(Snapshot snapshot = Snapshot::Kept);
    void rollbackTo(const Mark &mark);
    void release(const Mark &mark);
    // True while a statement has written since the last commit or rollback.
    bool hasPendingWork() const { return m_pending; }

    static bool isLocalServer(const QString &server);
    static QString connectionString(const QString &server, const QString &path);
    // SYSDBA's password: ISC_PASSWORD from the environment, else the built-in one.
    static QString password();

    // Creates an empty WIN1251 database file (or, with a server address, a
    // database on that server) and runs the script in it, committing each statement.
    static void createDatabase(const QString &server, const QString &path, const QString &script);
    // Splits a script into statements: each ends with ";" at the end of a line,
    // lines starting with "--" are comments.
    static QStringList scriptStatements(const QString &script);

private:
    friend class DbStatement;
    void startTransaction();
    void endTransaction(bool commit);
    void check(bool ok) const;
    QSqlQuery run(const QString &sql);
    void statement(const QString &sql);

    QString m_connectionName;
    QString m_databaseName;
    bool m_pending = false;    // statements run since the last commit or rollback
    quint64 m_transaction = 0; // counts transactions, so a mark knows whether its own is still open
    int m_openMarks = 0;       // actions' savepoints alive in the current transaction
    quint64 m_markCounter = 0;
};
