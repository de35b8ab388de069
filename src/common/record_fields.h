#pragma once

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

inline Money amount(const QSqlRecord &r, const char *field)
{
    return Money::fromDouble(number(r, field));
}

inline QDate date(const QSqlRecord &r, const char *field)
{
    return r.value(QLatin1String(field)).toDate();
}

} // namespace fields
