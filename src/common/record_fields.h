#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>

// Reading one named column of a fetched row the way the rules want it:
// text trimmed (char columns come padded), amounts as exact hundredths.
namespace fields {

inline QString text(const QSqlRecord &r, const char *field)
{
    return r.value(QLatin1String(field)).toString().trimmed();
}

inline double number(const QSqlRecord &r, const char *field)
{
    return r.value(QLatin1String(field)).toDouble();
}

inline Id id(const QSqlRecord &r, const char *field)
{
    return toId(r.value(QLatin1String(field)));
}

// Exact when the driver gives the decimal text or an integer.
inline Money amount(const QSqlRecord &r, const char *field)
{
    return Money::fromVariant(r.value(QLatin1String(field)));
}

inline QDate date(const QSqlRecord &r, const char *field)
{
    return r.value(QLatin1String(field)).toDate();
}

} // namespace fields
