/*
 * Wraps one named Qt SQL connection through the QIBASE driver, which after open() always holds an
 * open transaction. Every read goes through run(), which first renews an idle transaction so reads
 * see other desks' commits; writes set m_pending, so renewal waits for commit or rollback.
 * Savepoint marks record the transaction counter, so a mark from an ended transaction falls back
 * to a full rollback, and kept marks in m_openMarks block renewal. Server failures become DbError,
 * or DbConflict for lock and update conflicts. createDatabase creates the file through the C API
 * and then runs a script over a normal connection.
 */
#include "platform/db.h"

#include "common/win1251.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <ibase.h>

namespace {

// Gives each Db its own connection name (tevo-db-0, tevo-db-1, ...), since QSqlDatabase keeps
// connections in one process-wide registry keyed by name.
QAtomicInt connectionCounter;

QString errorText(const QSqlError &error)
{
    // The server's own text is preferred; the driver's text is the fallback when the server gave
    // none.
    const QString server = error.databaseText().trimmed();
    return server.isEmpty() ? error.text().trimmed() : server;
}

// The server's words for "another transaction holds or has changed this row".
bool isConflict(const QString &text)
{
    static const char *const marks[] = {"deadlock", "update conflicts with concurrent update",
                                        "lock conflict", "lock time-out", "concurrent transaction number"};
    // Matching is by substring, ignoring case, so any server message containing one of the marks
    // counts as a conflict.
    for (const char *mark : marks) {
        if (text.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

[[noreturn]] void raise(const QSqlError &error)
{
    const QString text = errorText(error);
    if (isConflict(text))
        throw DbConflict();
    throw DbError(text);
}

void requireIdentifier(const QString &name)
{
    // The generator name is pasted into SQL text, so only a plain identifier such as kart is
    // accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("Недопустимое имя объекта базы данных: ") + name);
}

void refuseUnfitText(const QString &sql)
{
    // A non-empty message refuses the statement before anything is sent to the server.
    const QString message = win1251::unfitMessage(sql);
    if (!message.isEmpty())
        throw DbError(message);
}

QString statusText(const ISC_STATUS *status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    // fb_interpret advances vector through the status array and returns 0 when no message is left,
    // so each pass adds one message line.
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        parts << QString::fromLocal8Bit(buffer);
    return parts.join(QLatin1Char('\n'));
}

QString quoted(const QString &text)
{
    QString copy = text;
    // Each single quote is doubled, so it's becomes 'it''s'.
    copy.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + copy + QLatin1Char('\'');
}

} // namespace

DbConflict::DbConflict() : DbError(text()) {}

QString DbConflict::text()
{
    return QStringLiteral("Данные изменены другим пользователем, повторите действие");
}

// fetchAndAddRelaxed returns the value before the increment, so the first Db gets suffix 0.
Db::Db() : m_connectionName(QStringLiteral("tevo-db-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

Db::~Db()
{
    // Not an orderly close: whatever is uncommitted was cut short.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The handle is scoped so it is released before removeDatabase, which otherwise warns that
        // the connection is still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            // Rolling back here keeps an interrupted action's writes out of the database.
            db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Db::isLocalServer(const QString &server)
{
    const QString address = server.trimmed();
    // An empty server counts as local, so connectionString gives the bare path; for example,
    // server host1 and path /db/a.fdb give host1:/db/a.fdb.
    return address.isEmpty() || address == QLatin1String("127.0.0.1") ||
           address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

QString Db::connectionString(const QString &server, const QString &path)
{
    return isLocalServer(server) ? path.trimmed() : server.trimmed() + QLatin1Char(':') + path.trimmed();
}

QString Db::password()
{
    const QString fromEnvironment = qEnvironmentVariable("ISC_PASSWORD");
    return fromEnvironment.isEmpty() ? QStringLiteral("vorpaltin") : fromEnvironment;
}

void Db::open(const QString &server, const QString &path)
{
    // Reopening first closes, and so commits, any previous connection under this name.
    close();
    m_databaseName = connectionString(server, path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
        db.setDatabaseName(m_databaseName);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(password());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            const QString text = errorText(db.lastError());
            // The local handle is dropped before removeDatabase, for the same reason as in the
            // destructor.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DbError(text);
        }
    }
    // A successful open leaves a transaction already running, which every other method relies on.
    startTransaction();
}

void Db::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            // The connection ends either way; a refused commit is undone and
            // told to the caller, never taken for a saved end.
            if (!db.commit()) {
                failure = errorText(db.lastError());
                db.rollback();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    // m_pending is reset whether or not the commit succeeded, because the connection is gone
    // either way.
    m_pending = false;
    if (!failure.isEmpty())
        throw DbError(failure);
}

bool Db::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

void Db::check(bool ok) const
{
    if (!ok)
        raise(QSqlDatabase::database(m_connectionName, false).lastError());
}

void Db::startTransaction()
{
    // m_transaction changes with every new transaction, which is how marks and prepared statements
    // detect that theirs has ended. m_openMarks restarts because savepoints die with their
    // transaction.
    check(QSqlDatabase::database(m_connectionName, false).transaction());
    ++m_transaction;
    m_openMarks = 0;
}

void Db::exec(const QString &sql)
{
    // m_pending is set before execution, so even a failing write stops renew() from committing the
    // transaction away.
    refuseUnfitText(sql);
    m_pending = true;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.exec(sql))
        raise(q.lastError());
}

void Db::execWithBlob(const QString &sql, const QString &placeholder, const QByteArray &data)
{
    refuseUnfitText(sql);
    m_pending = true;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()));
    q.bindValue(placeholder, data);
    if (!q.exec())
        raise(q.lastError());
}

DbStatement Db::prepare(const QString &sql)
{
    refuseUnfitText(sql);
    return DbStatement(*this, sql);
}

DbStatement::DbStatement(Db &db, const QString &sql) : m_db(&db), m_sql(sql)
{
    prepare();
}

void DbStatement::prepare()
{
    m_query = QSqlQuery(QSqlDatabase::database(m_db->m_connectionName, false));
    if (!m_query.prepare(m_sql))
        raise(m_query.lastError());
    m_transaction = m_db->m_transaction;
}

void DbStatement::bind(int index, const QVariant &value)
{
    // Only string values are checked. Values are kept and bound at exec(), so one statement can be
    // bound and run many times.
    if (value.typeId() == QMetaType::QString)
        refuseUnfitText(value.toString());
    // Binding index 3 first grows m_values to four entries; any entry not yet bound stays an
    // invalid QVariant.
    if (m_values.size() <= index)
        m_values.resize(index + 1);
    m_values[index] = value;
}

void DbStatement::exec()
{
    // A statement outlives commits; the driver's handle does not.
    if (m_transaction != m_db->m_transaction)
        prepare();
    // Every stored value is rebound on each run, because a re-prepared query holds none.
    for (int i = 0; i < m_values.size(); ++i)
        m_query.bindValue(i, m_values[i]);
    m_db->m_pending = true;
    if (!m_query.exec())
        raise(m_query.lastError());
}

QSqlQuery Db::run(const QString &sql)
{
    refuseUnfitText(sql);
    // The driver's transactions are snapshots; one that has written nothing
    // and holds no savepoint is renewed so that a read sees what other
    // workstations have committed.
    renew();
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    // Forward-only suffices, since every caller reads the rows once, in order.
    q.setForwardOnly(true);
    // Scaled NUMERICs come as their decimal text, so amounts reach Money
    // without passing through a double; NUMERIC(18,0) ids and BIGINT come as
    // integers either way.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql))
        raise(q.lastError());
    return q;
}

DbRows Db::query(const QString &sql)
{
    QSqlQuery q = run(sql);
    // The driver's record() looks the fields up in the catalogue on every
    // call: take it once and fill copies of it.
    const QSqlRecord prototype = q.record();
    const int columns = prototype.count();
    DbRows rows;
    while (q.next()) {
        QSqlRecord row = prototype;
        for (int i = 0; i < columns; ++i)
            row.setValue(i, q.value(i));
        rows.append(row);
    }
    // An error while fetching ends q.next() early; checking lastError keeps a partial result from
    // being returned as complete.
    if (q.lastError().isValid())
        raise(q.lastError());
    return rows;
}

void Db::forEach(const QString &sql, const std::function<void(const QSqlRecord &)> &fn)
{
    QSqlQuery q = run(sql);
    QSqlRecord row = q.record();
    const int columns = row.count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            row.setValue(i, q.value(i));
        fn(row);
    }
    if (q.lastError().isValid())
        raise(q.lastError());
}

bool Db::exists(const QString &sql)
{
    QSqlQuery q = run(sql);
    // Only the first row is fetched. A missing row is an error only when lastError says so.
    const bool found = q.next();
    if (!found && q.lastError().isValid())
        raise(q.lastError());
    return found;
}

bool Db::lockRows(const QString &sql)
{
    QSqlQuery q = run(sql);
    // The lock is the transaction's work: later reads must not renew it away.
    m_pending = true;
    bool found = false;
    // Every row is fetched, because fetching is what takes the locks; a conflict surfaces during
    // this loop.
    while (q.next())
        found = true;
    if (q.lastError().isValid())
        raise(q.lastError());
    return found;
}

QVariant Db::scalar(const QString &sql)
{
    QSqlQuery q = run(sql);
    if (!q.next()) {
        if (q.lastError().isValid())
            raise(q.lastError());
        // No row gives an invalid QVariant rather than an exception.
        return QVariant();
    }
    return q.value(0);
}

Id Db::newId(const QString &generator)
{
    requireIdentifier(generator);
    // GEN_ID(name,1) increments the generator and returns the new value, read from the one-row
    // RDB$DATABASE table.
    return toId(scalar(QStringLiteral("select GEN_ID(%1,1) from RDB$DATABASE").arg(generator)));
}

void Db::endTransaction(bool commit)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        return;
    if (commit) {
        if (!db.commit()) {
            // A failed commit leaves the transaction open with its work; it
            // is undone so that nothing of it waits for a later commit.
            const QSqlError error = db.lastError();
            // The rollback and restart happen before raising, so the caller gets the exception
            // while the Db is left with a fresh, empty transaction.
            db.rollback();
            m_pending = false;
            startTransaction();
            raise(error);
        }
    } else {
        check(db.rollback());
    }
    m_pending = false;
    // Either way a new transaction opens at once, so one is always open.
    startTransaction();
}

void Db::commit()
{
    endTransaction(true);
}

void Db::rollback()
{
    endTransaction(false);
}

void Db::renew()
{
    // Pending writes or a kept savepoint hold the current snapshot. Otherwise the empty
    // transaction is committed and the next one started.
    if (!m_pending && m_openMarks == 0)
        commit();
}

// Savepoint statements change no data, so they leave m_pending as it is.
void Db::statement(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.exec(sql))
        raise(q.lastError());
}

Db::Mark Db::beginSavepoint(Snapshot snapshot)
{
    // Names run TEVO_SP1, TEVO_SP2 and so on over the Db's life, so nested marks never share a
    // name. The mark records the current transaction and m_pending for rollbackTo.
    Mark mark{QStringLiteral("TEVO_SP%1").arg(++m_markCounter), m_transaction, m_pending,
              snapshot == Snapshot::Kept};
    statement(QStringLiteral("SAVEPOINT ") + mark.name);
    // Only Kept marks count in m_openMarks, so a Renewable mark lets renew() proceed.
    if (mark.keepsSnapshot)
        ++m_openMarks;
    return mark;
}

void Db::rollbackTo(const Mark &mark)
{
    if (!isOpen())
        return;
    // If the mark's transaction has ended, every pending write came after the mark, so rolling
    // back the whole transaction undoes exactly that work.
    if (mark.transaction != m_transaction) {
        rollback();
        return;
    }
    statement(QStringLiteral("ROLLBACK TO SAVEPOINT ") + mark.name);
    // ROLLBACK TO leaves the savepoint defined, so it is released as well to end the mark.
    statement(QStringLiteral("RELEASE SAVEPOINT ") + mark.name);
    if (mark.keepsSnapshot)
        --m_openMarks;
    // Writes made before the mark survive, so pending returns to its value when the mark began.
    m_pending = mark.pendingBefore;
}

void Db::release(const Mark &mark)
{
    // A mark from an ended transaction has no savepoint left to release.
    if (!isOpen() || mark.transaction != m_transaction)
        return;
    statement(QStringLiteral("RELEASE SAVEPOINT ") + mark.name);
    if (mark.keepsSnapshot)
        --m_openMarks;
}

QStringList Db::scriptStatements(const QString &script)
{
    // Statements end with the terminator at a line's end; "SET TERM ^ ;"
    // changes it, so that trigger bodies may hold ";" inside.
    QStringList statements;
    QString current;
    QString terminator = QStringLiteral(";");
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        // A SET TERM line is recognised only between statements and only when it ends in the
        // current terminator. For example, 'SET TERM ^ ;' under ';' gives mid(9) '^ ;', chopped to
        // '^ ', trimmed to '^'.
        if (current.isEmpty() && trimmed.startsWith(QLatin1String("SET TERM "), Qt::CaseInsensitive) &&
            trimmed.endsWith(terminator)) {
            terminator = trimmed.mid(9).chopped(terminator.size()).trimmed();
            continue;
        }
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        if (trimmed.endsWith(terminator)) {
            // The terminator is cut from the statement's last line, which is taken trimmed.
            current += trimmed.chopped(terminator.size());
            statements << current;
            current.clear();
        } else {
            // Lines inside a statement are kept as written, indentation included.
            current += line;
        }
    }
    return statements;
}

void Db::createDatabase(const QString &server, const QString &path, const QString &script)
{
    const QString name = connectionString(server, path);
    // The database name and the password are both quoted as SQL string literals.
    const QString statement = QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA' PASSWORD %2 "
                                             "PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1251")
                                  .arg(quoted(name), quoted(password()));
    const QByteArray text = statement.toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle handle = 0;
    isc_tr_handle transaction = 0;
    // execute_immediate with zero handles is how the C API creates a database; the call also
    // attaches to it, which is then detached.
    if (isc_dsql_execute_immediate(status, &handle, &transaction, 0, text.constData(), SQL_DIALECT_V6,
                                   nullptr))
        throw DbError(statusText(status));
    isc_detach_database(status, &handle);

    // The new database is opened through a normal connection. Each script statement runs and
    // commits on its own, so later statements see the objects that earlier ones created.
    Db db;
    db.open(server, path);
    for (const QString &sql : scriptStatements(script)) {
        db.exec(sql);
        db.commit();
    }
    // close() commits whatever remains and removes the connection.
    db.close();
}
