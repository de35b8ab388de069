#include "common/action.h"

#include "platform/desktop.h"
#include "platform/xlsx.h"

bool runAction(Db &db, Desktop &desktop, const std::function<void()> &action)
{
    QString failure;
    Db::Mark mark;
    try {
        // A transaction that holds nothing is renewed, so the action reads
        // what other desks have committed meanwhile.
        db.renew();
        mark = db.beginSavepoint();
        action();
        db.release(mark);
        return true;
    } catch (const DbError &e) {
        failure = e.message();
    } catch (const XlsxError &e) {
        failure = e.message();
    }
    try {
        if (!mark.name.isEmpty())
            db.rollbackTo(mark);
    } catch (const DbError &) {
        // The savepoint went with a lost transaction: undo all that is pending.
        try {
            db.rollback();
        } catch (const DbError &) {
        }
    }
    desktop.error({failure});
    return false;
}

bool closeDatabase(Db &db, Desktop &desktop)
{
    try {
        db.close();
        return true;
    } catch (const DbError &e) {
        desktop.error({QStringLiteral("Изменения не сохранены при закрытии программы:"), e.message()});
        return false;
    }
}

// A card waits for the user: its mark lets reads renew the transaction while
// nothing is pending, so the card shows what other desks commit meanwhile.
CardScope::CardScope(Db &db) : m_db(db), m_mark(db.beginSavepoint(Db::Snapshot::Renewable)) {}

CardScope::~CardScope()
{
    if (!m_open)
        return;
    try {
        cancel();
    } catch (const DbError &) {
        // Nothing can be shown from a destructor; the connection is gone.
    }
}

void CardScope::keep()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.release(m_mark);
}

void CardScope::cancel()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.rollbackTo(m_mark);
}
