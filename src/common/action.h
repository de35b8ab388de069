#pragma once

#include "platform/db.h"

#include <functional>

class Desktop;

// The one boundary every user action that writes runs through. The action
// runs inside a savepoint; when it throws DbError or XlsxError, everything it
// did since the savepoint is rolled back and the error's text is shown once.
// Work the caller had pending before the action is kept. Returns true when
// the action ran to its end.
bool runAction(Db &db, Desktop &desktop, const std::function<void()> &action);

// Ends the connection, committing what is pending; it is never rolled back at
// the end. A refused commit is told once, since the work it held is lost.
// Returns true when the work was saved.
bool closeDatabase(Db &db, Desktop &desktop);

// The work of one card: taken when the card opens, so that its "Отмена" rolls
// back only what the card did (and a row inserted for it just before), never
// the caller's pending work. keep() ends the scope keeping the work pending
// for the caller's commit; cancel() undoes it. A scope neither kept nor
// cancelled is cancelled when it ends.
class CardScope final
{
public:
    explicit CardScope(Db &db);
    ~CardScope();
    CardScope(const CardScope &) = delete;
    CardScope &operator=(const CardScope &) = delete;

    void keep();
    void cancel();
    bool isOpen() const { return m_open; }

private:
    Db &m_db;
    Db::Mark m_mark;
    bool m_open = true;
};
