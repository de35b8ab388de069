/*
 * Implements the vacation arithmetic and the otpusk and kart reads and writes behind the vacation
 * screen and the reports. Rascet computes the entitlement in hundredths with a 128-bit
 * intermediate and a single rounding. periodDays and totals derive day counts from the stored
 * dates, not from any stored count. refusal checks a period before savePeriod writes it, calling
 * overlapping for vacations. addPeriod inserts a row holding only id, employee and kind, which the
 * dialog then loads and savePeriod fills.
 */
#include "personnel/vacations/vacation_rules.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"

namespace vacations {

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Hundredths of a day per hundredth of a day-per-year over a 365-day year.
constexpr qint64 kYearHundredths = 365 * 100;

// Rounds half away from zero for a positive denominator. For example, 18250/36500 gives 1 and
// -18250/36500 gives -1.
qint64 roundedQuotient(__int128 numerator, qint64 denominator)
{
    const __int128 half = denominator / 2;
    return qint64(numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator));
}

Period readPeriod(const QSqlRecord &r)
{
    Period p;
    p.id = fields::id(r, "id");
    p.idkart = fields::id(r, "idkart");
    p.typer = r.value(QStringLiteral("typer")).toInt();
    p.d1 = fields::date(r, "d1");
    p.d2 = fields::date(r, "d2");
    p.note = fields::text(r, "note");
    p.dprikaz = fields::date(r, "dprikaz");
    p.nprikaz = fields::text(r, "nprikaz");
    p.summa = fields::amount(r, "summa");
    return p;
}

// An unset date binds as a typed null, so savePeriod clears the column instead of writing an
// invalid date.
QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

QString dateText(const QDate &date)
{
    return date.toString(kDateFormat);
}

} // namespace

int periodDays(const QDate &d1, const QDate &d2)
{
    if (!d1.isValid() || !d2.isValid() || d2 < d1)
        return 0;
    return int(d1.daysTo(d2)) + 1;
}

Money Rascet(Money daysPerYear, const QDate &hired, const QDate &onDate, Money excluded, Money used,
             const QDate &dismissed)
{
    // A dismissal shortens the service only when it comes before onDate.
    QDate end = onDate;
    if (dismissed.isValid() && dismissed < end)
        end = dismissed;
    // Both ends count: hired 01.01 and end 31.12 of a non-leap year gives 365 days.
    const qint64 serviceDays = hired.isValid() && end.isValid() && end >= hired ? hired.daysTo(end) + 1 : 0;
    // Excluded is in hundredths of a day, and counted is clamped at zero. Excluding more than the
    // service therefore gives no service, but used days are still subtracted.
    const qint64 counted = std::max<qint64>(0, serviceDays * 100 - excluded.cents());
    // This is perYear cents × counted hundredths − used cents × 36500; dividing by 36500 yields
    // cents. For example, 28 days per year (2800), 365 days (36500) and 10 used (1000) give 1800 ×
    // 36500, which is 18.00 days. The products are kept in 128 bits so they cannot overflow before
    // the one rounding.
    const __int128 numerator =
        __int128(daysPerYear.cents()) * counted - __int128(used.cents()) * kYearHundredths;
    return Money::fromCents(roundedQuotient(numerator, kYearHundredths));
}

Money daysPerYear(Db &db, Id kart)
{
    const Money stored =
        Money::fromVariant(db.scalar(QStringLiteral("select nday from kart where id=") + sqlId(kart)));
    // Only a stored zero is replaced by 28 days; any other value is returned as stored.
    return stored.isZero() ? Money::fromCents(kDefaultDaysPerYear * 100) : stored;
}

std::vector<Period> periods(Db &db, Id kart, int typer)
{
    std::vector<Period> rows;
    // This is the same order the vacation screen's grids use, so both list rows alike.
    const QString order =
        typer == Vacation ? QStringLiteral(" order by d1 desc, id desc") : QStringLiteral(" order by id");
    db.forEach(QStringLiteral("select * from otpusk where typer=") + QString::number(typer) +
                   QStringLiteral(" and idkart=") + sqlId(kart) + order,
               [&rows](const QSqlRecord &r) { rows.push_back(readPeriod(r)); });
    return rows;
}

Period period(Db &db, Id id)
{
    return readPeriod(db.query(QStringLiteral("select * from otpusk where id=") + sqlId(id)).value(0));
}

Totals totals(Db &db, Id kart)
{
    Totals t;
    // Unset or reversed periods add 0 days through periodDays. Rows whose typer is neither 1 nor 2
    // are ignored.
    db.forEach(QStringLiteral("select typer,d1,d2 from otpusk where idkart=") + sqlId(kart),
               [&t](const QSqlRecord &r) {
                   const Money days = Money::fromCents(
                       qint64(periodDays(fields::date(r, "d1"), fields::date(r, "d2"))) * 100);
                   const int typer = r.value(QStringLiteral("typer")).toInt();
                   if (typer == Excluded)
                       t.excluded += days;
                   else if (typer == Vacation)
                       t.used += days;
               });
    return t;
}

std::optional<Period> overlapping(Db &db, Id kart, Id exceptId, const QDate &d1, const QDate &d2)
{
    // The ranges are closed, so sharing a single day counts. For example, 01–10 and 10–15 overlap.
    // exceptId leaves out the period being checked, and the earliest clash by start is returned. A
    // stored vacation with an unset date never matches, since comparisons with null are not true.
    const DbRows rows =
        db.query(QStringLiteral("select first 1 * from otpusk where typer=2 and idkart=") + sqlId(kart) +
                 QStringLiteral(" and id<>") + sqlId(exceptId) + QStringLiteral(" and d1<=") + sqlDate(d2) +
                 QStringLiteral(" and d2>=") + sqlDate(d1) + QStringLiteral(" order by d1"));
    if (rows.isEmpty())
        return std::nullopt;
    return readPeriod(rows.first());
}

QString refusal(Db &db, const Period &p)
{
    // The reversal check applies only when both dates are set. Excluded periods skip the overlap
    // check.
    if (p.d1.isValid() && p.d2.isValid() && p.d2 < p.d1)
        return QStringLiteral("Дата окончания периода %1 раньше даты начала %2")
            .arg(dateText(p.d2), dateText(p.d1));
    if (p.typer != Vacation)
        return QString();
    if (const std::optional<Period> other = overlapping(db, p.idkart, p.id, p.d1, p.d2))
        return QStringLiteral("Отпуск пересекается с другим отпуском сотрудника с %1 по %2")
            .arg(dateText(other->d1), dateText(other->d2));
    return QString();
}

Id addPeriod(Db &db, Id kart, int typer)
{
    const Id id = db.newId(QStringLiteral("deti"));
    DbStatement insert = db.prepare(QStringLiteral("insert into otpusk (id,idkart,typer) values (?,?,?)"));
    insert.bind(0, qlonglong(id));
    insert.bind(1, qlonglong(kart));
    insert.bind(2, typer);
    insert.exec();
    return id;
}

void savePeriod(Db &db, const Period &p)
{
    DbStatement update = db.prepare(
        QStringLiteral("update otpusk set note=?, d1=?, d2=?, dprikaz=?, nprikaz=?, summa=? where id=?"));
    // Text fields are trimmed before storing, and the sum is written as Money's text.
    update.bind(0, p.note.trimmed());
    update.bind(1, dateValue(p.d1));
    update.bind(2, dateValue(p.d2));
    update.bind(3, dateValue(p.dprikaz));
    update.bind(4, p.nprikaz.trimmed());
    update.bind(5, p.summa.toString());
    update.bind(6, qlonglong(p.id));
    update.exec();
}

void deletePeriod(Db &db, Id id)
{
    DbStatement remove = db.prepare(QStringLiteral("delete from otpusk where id=?"));
    remove.bind(0, qlonglong(id));
    remove.exec();
}

void saveNumbers(Db &db, Id kart, Money daysPerYear, const Totals &totals)
{
    // Stores the three numbers passed in; the screen recounts the totals from otpusk just before
    // calling this.
    DbStatement update = db.prepare(QStringLiteral("update kart set nday=?, nday2=?, nday3=? where id=?"));
    update.bind(0, daysPerYear.toString());
    update.bind(1, totals.excluded.toString());
    update.bind(2, totals.used.toString());
    update.bind(3, qlonglong(kart));
    update.exec();
}

QString orderText(const QString &nprikaz, const QDate &dprikaz, const QString &dots)
{
    const QDate date = realDate(dprikaz);
    // The number is trimmed but never checked. An empty number gives " от 01.02.2026", and the
    // vacation screen catches that case before calling.
    return nprikaz.trimmed() + QStringLiteral(" от ") + (date.isValid() ? dateText(date) : dots);
}

QDate realDate(const QDate &date)
{
    // Any invalid or pre-1910 date becomes an invalid QDate, so callers test only isValid().
    return date.isValid() && date >= QDate(1910, 1, 1) ? date : QDate();
}

} // namespace vacations
