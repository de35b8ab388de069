/*
 * Reads and writes the database rows of one employee (kart) and its contracts, tariff history and
 * patent payments: the checks that block a delete, the latest and earliest contract, the card
 * values copied from the latest contract, a delete of the employee with its sub-records, a tariff
 * history row and the continuity of patent payments. Each function builds its statement text with
 * the SQL literal helpers and runs it on the Db it is given, leaving the transaction to the
 * caller. paymentGaps touches no database and works on a list the caller has already read in
 * datstart order.
 */
#include "personnel/employees/employee_records.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "platform/db.h"

namespace employee_records {

// The checks run in a fixed order and the first hit decides the message: responsible person (obrt2
// idmol or idmol2, then invent), seller in oper, timesheet rows, contracts. An employee who is
// both a responsible person and has contracts gets only the responsible-person message.
QString deleteRefusal(Db &db, Id kart, DeletePlace place)
{
    const QString id = sqlId(kart);
    if (db.exists(QStringLiteral("select first 1 1 from obrt2 where idmol=") + id +
                  QStringLiteral(" or idmol2=") + id) ||
        db.exists(QStringLiteral("select first 1 1 from invent where idmol=") + id))
        return place == DeletePlace::Directory
                   ? QStringLiteral("У данного сотрудника имеются ссылки на МОЛ")
                   : QStringLiteral("У данного сотрудника имеются ссылки на МОЛ ОС");
    if (db.exists(QStringLiteral("select first 1 1 from oper where prodavec=") + id))
        return QStringLiteral("У данного сотрудника имеются ссылки продажу товара (Продавец)");
    if (db.exists(QStringLiteral("select first 1 1 from tabel where idkart=") + id))
        return QStringLiteral("У данного сотрудника имеются ссылки в Табеле/Начислениях");
    if (db.exists(QStringLiteral("select first 1 1 from dog where idkart=") + id))
        return QStringLiteral("У данного сотрудника имеются ссылки на договоры");
    return {};
}

LatestContract latestContract(Db &db, Id kart)
{
    // The join keeps only contracts whose division, outlet and organisation rows exist; ties on
    // d.dat go to the highest id.
    const DbRows rows = db.query(
        QStringLiteral("select first 1 d.doljn, d.idpod, d.tarif, d.tarif3 from dog d, org o, tt t, pod p "
                       "where o.id=t.idorg and t.id=p.idtt and p.id=d.idpod and d.idkart=") +
        sqlId(kart) + QStringLiteral(" order by d.dat desc, d.id desc"));
    // Stays at its defaults (found false, empty doljn, zero idpod and amounts) when no contract
    // qualifies.
    LatestContract latest;
    if (rows.isEmpty())
        return latest;
    const QSqlRecord &r = rows.first();
    latest.found = true;
    latest.doljn = fields::text(r, "doljn");
    latest.idpod = fields::id(r, "idpod");
    latest.tarif = fields::amount(r, "tarif");
    latest.tarif3 = fields::amount(r, "tarif3");
    return latest;
}

QDate hiringDate(Db &db, Id kart, const QDate &today)
{
    const QDate earliest = db.scalar(QStringLiteral("select min(d.dat) from dog d, org o, tt t, pod p "
                                                    "where o.id=t.idorg and t.id=p.idtt and p.id=d.idpod "
                                                    "and d.idkart=") +
                                     sqlId(kart))
                               .toDate();
    // Example: earliest 2020-03-01 with today 2024-05-10 gives 2020-03-01; no contract, or an
    // earliest start on or after today, gives today.
    return earliest.isValid() && earliest < today ? earliest : today;
}

bool hasLongServiceContract(Db &db, Id kart)
{
    // Both values must be non-zero on the same contract row.
    return db.exists(QStringLiteral("select first 1 1 from dog where tarif3<>0 and norma4<>0 and idkart=") +
                     sqlId(kart));
}

void refreshFromLatestContract(Db &db, Id kart)
{
    const LatestContract latest = latestContract(db, kart);
    // found is not checked, so an employee without a qualifying contract gets the defaulted values
    // written.
    db.exec(QStringLiteral("update kart set doljnost=") + sqlText(upperWin1251(latest.doljn)) +
            QStringLiteral(",idpod=") + sqlId(latest.idpod) + QStringLiteral(",sum5=") +
            sqlNum(latest.tarif) + QStringLiteral(",sum6=") + sqlNum(latest.tarif3) +
            QStringLiteral(" where id=") + sqlId(kart));
}

void discardEmployee(Db &db, Id kart)
{
    const QString id = sqlId(kart);
    // Children go before their parents: history and patobrt are found through dog and patent, so
    // they must be removed while those rows still exist, and kart goes last.
    db.exec(QStringLiteral("delete from history where iddog in (select id from dog where idkart=") + id +
            QLatin1Char(')'));
    db.exec(QStringLiteral("delete from patobrt where idpat in (select id from patent where idkart=") + id +
            QLatin1Char(')'));
    db.exec(QStringLiteral("delete from otpusk where idkart=") + id);
    for (const char *table : {"dog", "deti", "patent", "med", "filearchiv"})
        db.exec(QStringLiteral("delete from ") + QLatin1String(table) + QStringLiteral(" where idkart=") +
                id);
    db.exec(QStringLiteral("delete from kart where id=") + id);
}

void recordTariffChange(Db &db, Id dog, const Tariffs &before, const Tariffs &after, const QDate &today)
{
    // The defaulted == compares all four values; a change in any one writes a single row holding
    // every old and new value.
    if (before == after)
        return;
    const Id id = db.newId(QStringLiteral("dog"));
    // before goes into tarif..tarif4 and after into ntarif..ntarif4; norma4 is stored in the
    // tarif4 and ntarif4 columns.
    db.exec(
        QStringLiteral("insert into history (id,iddog,tarif,tarif2,tarif3,tarif4,dat,ntarif,ntarif2,ntarif3,"
                       "ntarif4) values (") +
        sqlId(id) + QLatin1Char(',') + sqlId(dog) + QLatin1Char(',') + sqlNum(before.tarif) +
        QLatin1Char(',') + sqlNum(before.tarif2) + QLatin1Char(',') + sqlNum(before.tarif3) +
        QLatin1Char(',') + sqlNum(before.norma4) + QLatin1Char(',') + sqlDate(today) + QLatin1Char(',') +
        sqlNum(after.tarif) + QLatin1Char(',') + sqlNum(after.tarif2) + QLatin1Char(',') +
        sqlNum(after.tarif3) + QLatin1Char(',') + sqlNum(after.norma4) + QLatin1Char(')'));
}

std::vector<PaymentGap> paymentGaps(const std::vector<PatentPayment> &payments)
{
    std::vector<PaymentGap> gaps;
    // Starts at the second payment, so zero or one payment gives no gaps. Example: a previous end
    // of 2024-03-31 followed by a start of 2024-04-01 is continuous; a start of 2024-04-05 gives
    // the gap {2024-03-31, 2024-04-05}. An invalid previous end always counts as a gap.
    for (size_t i = 1; i < payments.size(); ++i) {
        const QDate previousEnd = payments[i - 1].datend;
        if (!previousEnd.isValid() || previousEnd.addDays(1) != payments[i].datstart)
            gaps.push_back({previousEnd, payments[i].datstart});
    }
    return gaps;
}

QDate nextPaymentStart(Db &db, Id patent, const QDate &today)
{
    // The last payment is taken by start date (ties by id), not by the largest end date.
    const DbRows rows = db.query(QStringLiteral("select first 1 datend from patobrt where idpat=") +
                                 sqlId(patent) + QStringLiteral(" order by datstart desc, id desc"));
    if (rows.isEmpty())
        return today;
    const QDate end = fields::date(rows.first(), "datend");
    // Example: a last end of 2024-06-30 gives 2024-07-01; a payment without an end gives today.
    return end.isValid() ? end.addDays(1) : today;
}

} // namespace employee_records
