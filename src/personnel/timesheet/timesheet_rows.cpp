/*
 * Builds the SQL for the monthly tabel rows and runs it through Db: the filtered list query, the
 * single-row lookup, add and delete, the bulk fill from contracts, and the timesheet card's load
 * and save. Every write checks period::refuseIfClosed before touching tabel. The list and card
 * queries share kJoin, so a row read by either becomes a Card through cardFromRecord. A card is
 * read, edited by the caller, then passed to saveCard or saveCards, which recompute its totals and
 * amounts with compute before binding them, so the stored totals follow the day cells rather than
 * whatever the caller left in totals.
 */
#include "personnel/timesheet/timesheet_rows.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/text_case.h"

namespace timesheet {

namespace {

// Links each tabel row t to its kart row k by idkart and to its pod row p by idpod, then through
// p.idtt and tt.idorg to tt and org; it ends inside the where clause so callers can append further
// "and" conditions.
const QString kJoin = QStringLiteral(
    " from kart k, tabel t, pod p, tt tt, org o where o.id=tt.idorg and k.id=t.idkart and t.idpod=p.id"
    " and p.idtt=tt.id");

QString periodCondition(const QString &alias, const Period &p)
{
    // For alias t and month 3 it yields " and t.mes=3 and t.god=" followed by the year; the
    // leading "and" means it can only follow an existing condition.
    return QStringLiteral(" and %1.mes=%2 and %1.god=%3").arg(alias).arg(p.month).arg(p.year);
}

} // namespace

QString shortFio(const QString &fam, const QString &im, const QString &ot)
{
    // Only the first character of the trimmed first name and patronymic is kept, and a blank part
    // still leaves its dot, so a surname with no first name gives two dots in a row.
    return fam.trimmed() + QLatin1Char('.') + im.trimmed().left(1) + QLatin1Char('.') + ot.trimmed().left(1);
}

QPair<QString, QString> dayText(const QSqlRecord &row, int d)
{
    const QByteArray n = QByteArray::number(d);
    // Each half is trimmed and the joined text is trimmed again, so a day with only KODn or only
    // DKODn shows that code with no stray space, and a day with neither gives an empty string.
    const QString codes = (row.value(QLatin1String("KOD" + n)).toString().trimmed() + QLatin1Char(' ') +
                           row.value(QLatin1String("DKOD" + n)).toString().trimmed())
                              .trimmed();
    const Hours h1 = Money::fromVariant(row.value(QLatin1String("N" + n)));
    const Hours h2 = Money::fromVariant(row.value(QLatin1String("M" + n)));
    QString hours = hoursText(h1);
    // The second figure is appended only when M is non-zero, so a day with no M hours shows just
    // its N hours.
    if (!h2.isZero())
        hours += QLatin1Char('+') + hoursText(h2);
    return {codes, hours};
}

QString listQuery(const Period &p, const Filter &f, bool periodOnly)
{
    // idpod2 and idtt2 repeat p.id and tt.id under names that t.* cannot clash with; writeSheet
    // groups its heading rows by them.
    QString sql =
        QStringLiteral(
            "select p.id as idpod2, tt.id as idtt2, t.*, k.fio2, k.fam,k.im,k.ot,k.birthday, k.datstaj,"
            " tt.name as namett, p.name as namep, o.name as nameorg") +
        kJoin + periodCondition(QStringLiteral("t"), p);
    // With periodOnly the sort choice still applies; loadMonth passes a default Filter, whose sort
    // 0 gives the division order.
    if (!periodOnly) {
        if (f.branch > 0)
            sql += QStringLiteral(" and tt.id=") + sqlId(f.branch);
        if (f.division > 0)
            sql += QStringLiteral(" and p.id=") + sqlId(f.division);
        if (!f.fio.trimmed().isEmpty())
            sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("k.fio2"), f.fio);
        if (!f.divisionName.trimmed().isEmpty())
            sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("p.name2"), f.divisionName);
        // Output 2 keeps rows whose tvyvod differs from 1; any output value other than 1 or 2 adds
        // no condition.
        if (f.output == 1)
            sql += QStringLiteral(" and t.tvyvod=1");
        else if (f.output == 2)
            sql += QStringLiteral(" and t.tvyvod<>1");
    }
    // t.id is the last key in both orders, so rows with equal names keep a fixed order; any sort
    // other than 1 keeps each branch and division together, which keeps writeSheet's heading rows
    // from repeating.
    sql += f.sort == 1 ? QStringLiteral(" order by k.fio2, t.id")
                       : QStringLiteral(" order by o.name2, tt.name2, p.name2, k.fio2, t.id");
    return sql;
}

Id findRow(Db &db, Id idkart, Id idpod, const Period &p)
{
    // Several rows for one employee and division in the period yield the one with the smallest id.
    return toId(db.scalar(QStringLiteral("select first 1 id from tabel t where t.idkart=") + sqlId(idkart) +
                          QStringLiteral(" and t.idpod=") + sqlId(idpod) +
                          periodCondition(QStringLiteral("t"), p) + QStringLiteral(" order by id")));
}

Added addRow(Db &db, Id idkart, Id idpod, const Period &p)
{
    // The closed check comes before the duplicate lookup, so a closed period refuses even when the
    // row already exists.
    period::refuseIfClosed(db, p);
    if (const Id existing = findRow(db, idkart, idpod, p))
        return {existing, true};
    const Id id = db.newId(QStringLiteral("tabel"));
    // A new row starts shown in the timesheet (tvyvod=1); no other column is set here.
    db.exec(QStringLiteral("insert into tabel (id,idkart,idpod,mes,god,tvyvod) values (%1,%2,%3,%4,%5,1)")
                .arg(sqlId(id), sqlId(idkart), sqlId(idpod))
                .arg(p.month)
                .arg(p.year));
    return {id, false};
}

void deleteRow(Db &db, Id id)
{
    // The period is read from the row itself, not from the page, so the closed check applies to
    // the month the row belongs to; an id with no row returns without any check or delete.
    const DbRows rows = db.query(QStringLiteral("select mes, god from tabel where id=") + sqlId(id));
    if (rows.isEmpty())
        return;
    period::refuseIfClosed(db, Period{rows.first().value(0).toInt(), rows.first().value(1).toInt()});
    db.exec(QStringLiteral("delete from tabel where id=") + sqlId(id));
}

namespace {

// The contract alias a is taken for the period.
QString takenCondition(const QString &a, const Period &p)
{
    // Placeholders are %1 the alias, %2 the period's first day, %3 its last day and %4 the y2000
    // cutoff. An end date before the cutoff counts like no end date, so such a contract is taken
    // once it started by the period's last day; a later end date needs the contract to span the
    // first day or start within the period.
    const QString start = sqlDate(p.first());
    const QString end = sqlDate(p.last());
    const QString y2000 = sqlDate(QDate(2000, 1, 1));
    return QStringLiteral(
               "((%1.dat<=%3 and (%1.datend is null or %1.datend<%4))"
               " or (%1.datend>%4 and ((%1.dat<=%2 and %1.datend>=%2) or (%1.dat>=%2 and %1.dat<=%3))))")
        .arg(a, start, end, y2000);
}

} // namespace

int fillFromContracts(Db &db, const Period &p)
{
    period::refuseIfClosed(db, p);
    const QString countSql =
        QStringLiteral("select count(*) from tabel t where 1=1") + periodCondition(QStringLiteral("t"), p);
    // The result is the change in the period's row count around the single insert.
    const int before = db.scalar(countSql).toInt();
    // Here t aliases the tt table and x the rows already present. gen_id gives each inserted row
    // its own id; the four rate columns start at 0, doljn comes from the contract and tvyvod from
    // its flag with null read as 0. An employee with tuvoln 1 is skipped, a null tuvoln is not.
    // The subquery keeps only the taken contract first by start date then id, both descending, so
    // a pair with two taken contracts still gets one row, and not exists skips pairs that already
    // have a row in the period.
    db.exec(
        QStringLiteral("insert into tabel (id,idkart,idpod,mes,god,tarif,tarif2,doljn,tarif3,norma4,tvyvod)"
                       " select gen_id(tabel,1), d.idkart, d.idpod, %1, %2, 0, 0, d.doljn, 0, 0,"
                       " coalesce(d.tvyvod,0)"
                       " from kart k, dog d, org o, tt t, pod p"
                       " where o.id=t.idorg and t.id=p.idtt and p.id=d.idpod and d.idkart=k.id"
                       " and coalesce(k.tuvoln,0)<>1 and ")
            .arg(p.month)
            .arg(p.year) +
        takenCondition(QStringLiteral("d"), p) +
        QStringLiteral(" and d.id=(select first 1 d2.id from dog d2 where d2.idkart=d.idkart"
                       " and d2.idpod=d.idpod and ") +
        takenCondition(QStringLiteral("d2"), p) +
        QStringLiteral(" order by d2.dat desc, d2.id desc)"
                       " and not exists (select 1 from tabel x where x.idkart=d.idkart and x.idpod=d.idpod") +
        periodCondition(QStringLiteral("x"), p) + QLatin1Char(')'));
    return db.scalar(countSql).toInt() - before;
}

QString Card::fio() const
{
    // Blank parts leave doubled spaces after the join, which simplified() collapses and trims, so
    // a missing first name gives just surname and patronymic.
    return QStringList{fam, im, ot}.join(QLatin1Char(' ')).simplified();
}

Card loadCard(Db &db, Id id)
{
    // The same join as the list query, narrowed to one id without period or filters, so
    // cardFromRecord reads the same column names either way; a missing id throws instead of
    // returning an empty Card.
    const DbRows rows = db.query(
        QStringLiteral("select t.*, k.fio2, k.fam,k.im,k.ot,k.birthday, k.datstaj, tt.name as namett,"
                       " p.name as namep, o.name as nameorg") +
        kJoin + QStringLiteral(" and t.id=") + sqlId(id));
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Запись Табеля не найдена"));
    return cardFromRecord(rows.first());
}

std::vector<Card> loadMonth(Db &db, const Period &p)
{
    std::vector<Card> cards;
    // periodOnly drops the Filter's id and text conditions, so every row of the month comes back
    // in the default division order.
    db.forEach(listQuery(p, Filter{}, true),
               [&cards](const QSqlRecord &r) { cards.push_back(cardFromRecord(r)); });
    return cards;
}

Card cardFromRecord(const QSqlRecord &r)
{
    Card c;
    c.id = fields::id(r, "id");
    c.idkart = fields::id(r, "idkart");
    c.idpod = fields::id(r, "idpod");
    c.period = {r.value(QStringLiteral("mes")).toInt(), r.value(QStringLiteral("god")).toInt()};
    c.fam = fields::text(r, "fam");
    c.im = fields::text(r, "im");
    c.ot = fields::text(r, "ot");
    c.place = fields::text(r, "nameorg") + QLatin1Char('/') + fields::text(r, "namett") + QLatin1Char('/') +
              fields::text(r, "namep");
    c.datstaj = fields::date(r, "datstaj");
    c.doljn = fields::text(r, "doljn");
    // Only a tvyvod of exactly 1 reads as shown; any other value, null included, gives false.
    c.tvyvod = r.value(QStringLiteral("tvyvod")).toInt() == 1;
    c.tariff = {fields::amount(r, "tarif"), fields::amount(r, "tarif2"), fields::amount(r, "tarif3"),
                fields::amount(r, "norma4")};
    const int monthDays = c.period.days();
    // Day cells are read only up to the smaller of the month's length and kMaxDays; later entries
    // keep their default values. Codes are trimmed and uppercased with upperWin1251.
    for (int d = 1; d <= monthDays && d <= kMaxDays; ++d) {
        const QByteArray n = QByteArray::number(d);
        Day &day = c.days[d - 1];
        day.kod = upperWin1251(r.value(QLatin1String("KOD" + n)).toString().trimmed());
        day.n = Money::fromVariant(r.value(QLatin1String("N" + n)));
        day.dkod = upperWin1251(r.value(QLatin1String("DKOD" + n)).toString().trimmed());
        day.m = Money::fromVariant(r.value(QLatin1String("M" + n)));
    }
    c.summa = fields::amount(r, "summa");
    c.summa2 = fields::amount(r, "summa2");
    // others keeps the four further accruals as loaded; saveCards does not write them, and plus()
    // adds them to the two amounts.
    c.others = fields::amount(r, "sdeln") + fields::amount(r, "procee") + fields::amount(r, "boln") +
               fields::amount(r, "otpusk");
    // These stored totals last only until compute rebuilds them from the days.
    c.totals = {int(fields::amount(r, "dayotr").whole()), fields::amount(r, "itogo"),
                int(fields::amount(r, "dayotr1").whole()), fields::amount(r, "casotr1")};
    return c;
}

void compute(Card &card)
{
    // Totals are summed over the month's own length, then both amounts come from the new hours
    // through byRate: summa from tarif and tarif2, summa2 from tarif3 and norma4.
    card.totals = sumDays(card.days, card.period.days());
    card.summa = byRate(card.tariff.tarif, card.totals.hours, card.tariff.tarif2);
    card.summa2 = byRate(card.tariff.tarif3, card.totals.hours, card.tariff.norma4);
}

void saveCard(Db &db, Card &card)
{
    // The card goes through saveCards as a one-element vector and is copied back, so the caller's
    // card receives what compute set.
    std::vector<Card> one{card};
    saveCards(db, one);
    card = one.front();
}

void saveCards(Db &db, std::vector<Card> &cards)
{
    // An empty list returns before the closed check, so nothing is checked or written.
    if (cards.empty())
        return;
    // The first card's period fixes the statement's day columns, so every other card must share
    // it.
    const Period p = cards.front().period;
    const int monthDays = std::min(p.days(), kMaxDays);
    QString sql =
        QStringLiteral("update tabel set tarif=?, tvyvod=?, tarif2=?, itogo=?, dayotr=?, dayotr1=?,"
                       " casotr1=?, doljn=?,"
                       " plus=cast(? as numeric(18,2))+coalesce(sdeln,0)+coalesce(procee,0)"
                       "+coalesce(boln,0)+coalesce(otpusk,0), summa=?, summa2=?, norma4=?, tarif3=?");
    // Four placeholders per day, N, KOD, M and DKOD, in the order the loop below binds them; a
    // 30-day month writes 30 days and leaves the 31st columns untouched.
    for (int d = 1; d <= monthDays; ++d)
        sql += QStringLiteral(", N%1=?, KOD%1=?, M%1=?, DKOD%1=?").arg(d);
    sql += QStringLiteral(" where id=?");
    // The closed check runs before the statement is prepared, so a closed month stops before any
    // row is written.
    period::refuseIfClosed(db, p);
    DbStatement update = db.prepare(sql);
    // Whole day counts are bound as money values of n whole units: 21 days becomes the amount of
    // 2100 cents.
    const auto whole = [](int n) { return Money::fromCents(qint64(n) * 100).toString(); };
    for (Card &card : cards) {
        // A card of another period throws after the earlier cards' updates have already run.
        if (!(card.period == p))
            throw DbError(QStringLiteral("Карточки Табеля разных периодов"));
        // compute changes the card in place, so the vector passed in ends up holding the saved
        // totals and amounts.
        compute(card);
        int i = 0;
        // The bind order must match the statement: thirteen fixed values, then four per day, then
        // the id last.
        update.bind(i++, card.tariff.tarif.toString());
        update.bind(i++, card.tvyvod ? 1 : 0);
        update.bind(i++, card.tariff.tarif2.toString());
        update.bind(i++, card.totals.hours.toString());
        update.bind(i++, whole(card.totals.days));
        update.bind(i++, whole(card.totals.firstHalfDays));
        update.bind(i++, card.totals.firstHalfHours.toString());
        update.bind(i++, card.doljn.trimmed());
        // The other accruals are the row's own at this moment: the accrual card may have changed them.
        update.bind(i++, (card.summa + card.summa2).toString());
        update.bind(i++, card.summa.toString());
        update.bind(i++, card.summa2.toString());
        update.bind(i++, card.tariff.norma4.toString());
        update.bind(i++, card.tariff.tarif3.toString());
        for (int d = 1; d <= monthDays; ++d) {
            const Day &day = card.days[d - 1];
            update.bind(i++, day.n.toString());
            update.bind(i++, upperWin1251(day.kod.trimmed()));
            update.bind(i++, day.m.toString());
            update.bind(i++, upperWin1251(day.dkod.trimmed()));
        }
        update.bind(i++, qlonglong(card.id));
        update.exec();
    }
}

} // namespace timesheet
