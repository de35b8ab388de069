#pragma once

#include <QString>
#include <QTest>

// A test of several desks skips only where no server could be started (a
// local run by a user who is not root). Where the run promised a server
// (TEVO_SERVER_REQUIRED, set by scripts/test.sh when it starts one), a skip
// would hide the very conflicts these tests exist for, so it fails instead.
#define SKIP_WITHOUT_SERVER(reason)                                                                          \
    do {                                                                                                     \
        const QString why_ = (reason);                                                                       \
        if (qEnvironmentVariableIsSet("TEVO_SERVER_REQUIRED"))                                               \
            QFAIL(qPrintable(QStringLiteral("the server was promised but is not usable: ") + why_));         \
        QSKIP(qPrintable(why_));                                                                             \
    } while (false)
