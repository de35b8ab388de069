/*
 * Builds and reads the data of the accrual list and card. listQuery writes the list's SQL from a
 * period and a filter, totals sums the listed rows, and loadCard and saveCard read and write one
 * tabel row. Amounts::recompute works out the derived sums, and saveCard calls it before writing
 * so the stored sums match the inputs. The text helpers format amounts and length of service.
 */
#include "personnel/accruals/accruals.h"

#include "common/dates.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"

#include <QLocale>

namespace accruals {

QString listQuery(const Period &p, const Filter &f, bool byEmployee)
{
    QString sql = QStringLiteral(
        "select p.id as idpod2, tt.id as idtt2, t.*, k.fio2, k.fam,k.im,k.ot,k.birthday, k.datstaj, t.id as "
        "idtabel,"
        " tt.name as namett, p.name as namep, o.name as nameorg from kart k, tabel t, pod p, tt tt, org o"
        " where o.id=tt.idorg and k.id=t.idkart and t.idpod=p.id and p.idtt=tt.id");
    sql += QStringLiteral(" and t.mes=%1 and t.god=%2").arg(p.month).arg(p.year);
    // Ids of 0 or less add no division or branch condition.
    if (f.division > 0)
        sql += QStringLiteral(" and p.id=") + sqlId(f.division);
    if (f.branch > 0)
        sql += QStringLiteral(" and tt.id=") + sqlId(f.branch);
    // 1 keeps only kontur=1, 2 keeps the rest including null; any other value adds no condition.
    // The vysluga filter below works the same way.
    if (f.kontur == 1)
        sql += QStringLiteral(" and k.kontur=1");
    else if (f.kontur == 2)
        sql += QStringLiteral(" and coalesce(k.kontur,0)<>1");
    if (f.vysluga == 1)
        sql += QStringLiteral(" and k.vysluga=1");
    else if (f.vysluga == 2)
        sql += QStringLiteral(" and coalesce(k.vysluga,0)<>1");
    if (!f.fio.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("k.fio2"), f.fio);
    if (!f.divisionName.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("p.name2"), f.divisionName);
    // By employee, each person's rows stay together, with birthday separating equal names;
    // otherwise the rows run by organization, branch and division.
    sql += byEmployee ? QStringLiteral(" order by k.fio2,k.birthday,o.id,tt.id,p.id,t.id")
                      : QStringLiteral(" order by o.id, tt.id, p.id, k.fio2, t.id");
    return sql;
}

Totals totals(const DbRows &rows)
{
    Totals t;
    for (const QSqlRecord &r : rows) {
        t.summa += fields::amount(r, "summa");
        t.summa2 += fields::amount(r, "summa2");
        t.sdeln += fields::amount(r, "sdeln");
        t.procee += fields::amount(r, "procee");
        t.boln += fields::amount(r, "boln");
        t.otpusk += fields::amount(r, "otpusk");
        t.itogo += fields::amount(r, "itogo");
    }
    // The accrued total adds the six money columns; itogo is summed but left out of it.
    t.accrued = t.summa + t.summa2 + t.sdeln + t.procee + t.boln + t.otpusk;
    return t;
}

QString amountText(Money value, bool blankZero)
{
    if (value.isZero() && blankZero)
        return {};
    const QLocale locale;
    // The whole part comes from the absolute value and the sign is written separately, so -0.50
    // prints as -0,50 in a comma locale instead of losing its minus.
    const QString whole = locale.toString(qlonglong(value.abs().whole()));
    // The fraction is padded to two digits, so 5 hundredths print as 05.
    return (value.isNegative() ? QStringLiteral("-") : QString()) + whole + locale.decimalPoint() +
           QStringLiteral("%1").arg(value.fraction(), 2, 10, QLatin1Char('0'));
}

QString serviceText(const QDate &datstaj, const QDate &on)
{
    // Invalid dates, dates before 1910 or an invalid reference date give an empty text.
    if (!datstaj.isValid() || datstaj < QDate(1910, 1, 1) || !on.isValid())
        return {};
    const MonthsCount span = GetMonthsCount(datstaj, on);
    return QStringLiteral("%1 лет, %2 мес").arg(span.years).arg(span.months);
}

void Amounts::recompute()
{
    // Piece-work pay is rate times quantity; plus and minus are the sums of the accruals and the
    // deductions.
    sdeln = sdelt.times(sdelk);
    plus = boln + otpusk + summa + summa2 + procee + sdeln;
    minus = avans + gsm + tekvyp + nalog;
}

Card loadCard(Db &db, Id id)
{
    const DbRows rows = db.query(QStringLiteral("select * from tabel where id=") + sqlId(id));
    // A missing row throws DbError rather than returning an empty card.
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Запись Начисления не найдена"));
    const QSqlRecord &r = rows.first();
    Card c;
    c.id = id;
    c.idkart = fields::id(r, "idkart");
    c.idpod = fields::id(r, "idpod");
    c.period = {r.value(QStringLiteral("mes")).toInt(), r.value(QStringLiteral("god")).toInt()};
    c.dayotr = fields::amount(r, "dayotr");
    c.itogo = fields::amount(r, "itogo");
    c.tariff = {fields::amount(r, "tarif"), fields::amount(r, "tarif2"), fields::amount(r, "tarif3"),
                fields::amount(r, "norma4")};
    Amounts &a = c.amounts;
    a.summa = fields::amount(r, "summa");
    a.summa2 = fields::amount(r, "summa2");
    a.sdelt = fields::amount(r, "sdelt");
    a.sdelk = fields::amount(r, "sdelk");
    a.sdeln = fields::amount(r, "sdeln");
    a.procee = fields::amount(r, "procee");
    a.boln = fields::amount(r, "boln");
    a.otpusk = fields::amount(r, "otpusk");
    a.plus = fields::amount(r, "plus");
    a.avans = fields::amount(r, "avans");
    a.gsm = fields::amount(r, "gsm");
    a.tekvyp = fields::amount(r, "tekvyp");
    a.nalog = fields::amount(r, "nalog");
    a.minus = fields::amount(r, "minus");
    return c;
}

void saveCard(Db &db, Card &card)
{
    Amounts &a = card.amounts;
    // Recomputed before writing so the stored sdeln, plus and minus match the inputs.
    a.recompute();
    // The period check comes before the update is written.
    period::refuseIfClosed(db, card.period);
    // plus is the database's current summa and summa2 plus the card's other accruals: with card
    // summa 1000, summa2 200 and plus 1500 the added part is 300, so a stored summa of 1100 gives
    // plus 1600. summa and summa2 themselves are not written.
    db.exec(QStringLiteral("update tabel set procee=") + sqlNum(a.procee) + QStringLiteral(", boln=") +
            sqlNum(a.boln) + QStringLiteral(", otpusk=") + sqlNum(a.otpusk) +
            QStringLiteral(", plus=coalesce(summa,0)+coalesce(summa2,0)+") +
            sqlNum(a.plus - a.summa - a.summa2) + QStringLiteral(", avans=") + sqlNum(a.avans) +
            QStringLiteral(", gsm=") + sqlNum(a.gsm) + QStringLiteral(", tekvyp=") + sqlNum(a.tekvyp) +
            QStringLiteral(", nalog=") + sqlNum(a.nalog) + QStringLiteral(", minus=") + sqlNum(a.minus) +
            QStringLiteral(", sdelt=") + sqlNum(a.sdelt) + QStringLiteral(", sdelk=") + sqlNum(a.sdelk) +
            QStringLiteral(", sdeln=") + sqlNum(a.sdeln) + QStringLiteral(" where id=") + sqlId(card.id));
}

} // namespace accruals
