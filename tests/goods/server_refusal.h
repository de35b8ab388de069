#pragma once

#include "platform/db.h"

// Makes the server refuse every write of one kind ("update", "delete") to a
// table, as a constraint of the server would: the statement fails with the
// server's own text. Commits, so call it before the test's own setup.
inline void refuseOnServer(Db &db, const QString &table, const QString &event)
{
    db.exec(QStringLiteral("create exception tst_refused 'Refused by the server'"));
    db.commit();
    db.exec(QStringLiteral("create trigger tst_refuse for %1 before %2 as begin exception tst_refused; end")
                .arg(table, event));
    db.commit();
}
