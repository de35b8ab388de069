#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

// One month of the timesheet and the accruals. Its closing key in zakrgod is
// year × 100 + month.
struct Period
{
    int month = 1;
    int year = 2019;

    int key() const { return year * 100 + month; }
    int days() const;
    QDate first() const { return QDate(year, month, 1); }
    QDate last() const { return QDate(year, month, days()); }
    // "январь 2026"
    QString title() const;

    friend bool operator==(const Period &, const Period &) = default;
};

namespace period {

inline const QString kClosedMessage = QStringLiteral("Период закрыт для редактирования");

// The years offered in the year lists: 2017 up to the year after the current one.
QStringList yearItems(const QDate &today = QDate::currentDate());
// A typed year: digits only, 1901…9999; nothing otherwise.
std::optional<int> parseYear(const QString &text);

// The keys of the closed periods (LoadZakrPer).
QSet<int> closedKeys(Db &db);
bool isClosed(Db &db, const Period &p);
// Throws DbError with the closed-period message when p is closed: the last
// check of every write to a month, made inside the action that writes.
void refuseIfClosed(Db &db, const Period &p);

// What the lock button finds for a period.
enum class Closing { None, Open, Closed };
Closing closing(Db &db, const Period &p);
// Closes or reopens p (insert or update of its zakrgod row); the caller commits.
void setClosed(Db &db, const Period &p, bool closed);

// The period last chosen on the timesheet tab, kept in config (mes, god);
// January 2019 inserted when config has no row.
Period readSaved(Db &db);
void save(Db &db, const Period &p);

} // namespace period
