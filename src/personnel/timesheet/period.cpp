/*
 * Handles the working month: Period derives its day count and title, and the period functions
 * build year lists, check typed years, keep closing flags and remember the last chosen month.
 * Closing flags live in zakrgod, one row per Period::key(). The saved month lives in config as mes
 * and god. None of the writes here commit.
 */
#include "personnel/timesheet/period.h"

#include "common/dates.h"
#include "platform/db.h"

int Period::days() const
{
    return NDayMes(month, year);
}

QString Period::title() const
{
    return MonthName(month) + QLatin1Char(' ') + QString::number(year);
}

namespace period {

QStringList yearItems(const QDate &today)
{
    QStringList items;
    // The list runs from 2017 through the year after today's: a current year Y gives 2017 … Y+1.
    for (int y = 2017; y <= today.year() + 1; ++y)
        items << QString::number(y);
    return items;
}

std::optional<int> parseYear(const QString &text)
{
    const QString t = text.trimmed();
    // The length limit of four characters caps the year at 9999; "0999" passes the digit check but
    // becomes 999 and is refused below.
    if (t.isEmpty() || t.size() > 4)
        return std::nullopt;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int year = t.toInt();
    if (year < 1901)
        return std::nullopt;
    return year;
}

QSet<int> closedKeys(Db &db)
{
    QSet<int> keys;
    // Only rows with zakr=1 count; a reopened period keeps its row with zakr=0 and is left out.
    db.forEach(QStringLiteral("select god from zakrgod where zakr=1"),
               [&keys](const QSqlRecord &r) { keys.insert(r.value(0).toInt()); });
    return keys;
}

bool isClosed(Db &db, const Period &p)
{
    return db.exists(QStringLiteral("select first 1 god from zakrgod where zakr=1 and god=") +
                     QString::number(p.key()));
}

void refuseIfClosed(Db &db, const Period &p)
{
    if (isClosed(db, p))
        throw DbError(kClosedMessage);
}

Closing closing(Db &db, const Period &p)
{
    const QVariant zakr =
        db.scalar(QStringLiteral("select zakr from zakrgod where god=") + QString::number(p.key()));
    // An invalid result is taken as no zakrgod row for the key, which is what distinguishes None
    // from Open.
    if (!zakr.isValid())
        return Closing::None;
    return zakr.toInt() == 1 ? Closing::Closed : Closing::Open;
}

void setClosed(Db &db, const Period &p, bool closed)
{
    const QString key = QString::number(p.key());
    const QString flag = closed ? QStringLiteral("1") : QStringLiteral("0");
    // Checking first keeps one row per key; reopening sets zakr to 0 instead of deleting the row.
    if (closing(db, p) == Closing::None)
        db.exec(QStringLiteral("INSERT INTO zakrgod (god,zakr) values (") + key + QLatin1Char(',') + flag +
                QLatin1Char(')'));
    else
        db.exec(QStringLiteral("UPDATE zakrgod set zakr=") + flag + QStringLiteral(" where god=") + key);
}

Period readSaved(Db &db)
{
    const DbRows rows = db.query(QStringLiteral("select mes, god from config"));
    if (rows.isEmpty()) {
        // The inserted January 2019 matches Period's defaults, so the returned value agrees with
        // the new row.
        db.exec(QStringLiteral("insert into config (mes,god) values (1,2019)"));
        return Period{};
    }
    Period p{rows.first().value(0).toInt(), rows.first().value(1).toInt()};
    // Each part falls back on its own: a stored (13, 2024) becomes January 2024.
    if (p.month < 1 || p.month > 12)
        p.month = 1;
    if (p.year < 1901 || p.year > 9999)
        p.year = 2019;
    return p;
}

void save(Db &db, const Period &p)
{
    db.exec(QStringLiteral("update config set mes=") + QString::number(p.month) + QStringLiteral(",god=") +
            QString::number(p.year));
}

} // namespace period
