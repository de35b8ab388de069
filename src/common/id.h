#pragma once

#include <QVariant>
#include <QtGlobal>

// The id of a row: every NUMERIC(18,0) key and reference column. Ids are
// whole numbers and never travel as floating values.
using Id = qint64;

// An id read from the driver, whichever form it gives (integer, exact
// decimal text or, from old statements, a floating value).
inline Id toId(const QVariant &value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qRound64(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        const int point = text.indexOf(QLatin1Char('.'));
        return (point < 0 ? text : text.left(point)).toLongLong();
    }
    default:
        return value.toLongLong();
    }
}
