/*
 * Reads and writes inventory sheets through Db with SQL built by string concatenation: headers in
 * invent, lines in invobrt. A sheet is created empty and committed. The first openLines computes
 * its book quantities from the movements in obrt2 with bookLines and stores them under a lock of
 * the header row; after that, readLines only reads them back. Counted quantities are checked by
 * countRefusal, turned into Money by countValue and written one line at a time by setCount.
 * saveHeader then recomputes the header totals from the stored lines.
 */
#include "warehouse/inventory/inventory.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "warehouse/stock/batch_stock.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace inventory {

using fields::amount;
using fields::text;

namespace {

// The counting sheet's lines with their goods, group, section and batch.
const char *const kLinesSql =
    "select o.sernum, o.invnum, o.model, g.name as nameg, t.name as namet, r.name as namer, t.kod as kodt, "
    "t.kod5 as kodt5, t.edizm as edizm, i.kolvo, i.kolvo2, i.cena, i.id, i.idt, i.ids, i.summa, i.summa2 "
    "from invobrt i, tovar t, gruppat g, obrt o, razdel r "
    "where o.idtovar=t.id and t.idgruppa=g.id and g.idrazdel=r.id and i.idt=t.id and i.ids=o.id "
    "and i.idinvent=";

// Sets kolvo2 only when the column is not null, so a line never counted keeps an empty optional
// while one counted as 0 holds 0.
Line lineFrom(const QSqlRecord &r)
{
    Line line;
    line.id = fields::id(r, "id");
    line.idt = fields::id(r, "idt");
    line.ids = fields::id(r, "ids");
    line.namet = text(r, "namet");
    line.nameg = text(r, "nameg");
    line.namer = text(r, "namer");
    line.kodt = text(r, "kodt");
    line.kodt5 = text(r, "kodt5");
    line.edizm = text(r, "edizm");
    line.sernum = text(r, "sernum");
    line.invnum = text(r, "invnum");
    line.model = text(r, "model");
    line.cena = amount(r, "cena");
    line.kolvo = amount(r, "kolvo");
    line.summa = amount(r, "summa");
    if (!r.value(QStringLiteral("kolvo2")).isNull())
        line.kolvo2 = amount(r, "kolvo2");
    line.summa2 = amount(r, "summa2");
    return line;
}

bool hasLines(Db &db, Id inventId)
{
    return db.exists(QStringLiteral("select first 1 id from invobrt where idinvent=") + sqlId(inventId));
}

// Each line gets its own id from the deti generator; kolvo2 and summa2 are not written, so every
// stored line starts uncounted.
void insertBookLines(Db &db, Id inventId, const std::vector<BookLine> &lines)
{
    for (const BookLine &line : lines) {
        db.exec(QStringLiteral("insert into invobrt (id,idinvent,idt,ids,kolvo,cena,summa) values (") +
                sqlId(db.newId(QStringLiteral("deti"))) + QLatin1Char(',') + sqlId(inventId) +
                QLatin1Char(',') + sqlId(line.idt) + QLatin1Char(',') + sqlId(line.ids) + QLatin1Char(',') +
                sqlNum(line.kolvo) + QLatin1Char(',') + sqlNum(line.cena) + QLatin1Char(',') +
                sqlNum(line.summa) + QLatin1Char(')'));
    }
}

} // namespace

// Each condition starts with "and" because it follows the join with sklad. idmol 0 stands for all
// persons and gets an empty fiomol whatever the subquery returns; o.id DESC orders sheets of one
// date.
std::vector<ListRow> listRows(Db &db, const ListFilter &filter)
{
    QString sql =
        QStringLiteral("select o.*, s.name as names, (select k.fio2 from kart k where k.id=o.idmol) "
                       "as fiomol from invent o, sklad s where o.idsklad=s.id ");
    if (filter.byDate)
        sql += QStringLiteral("and o.dat>=") + sqlDate(filter.from) + QStringLiteral(" and o.dat<=") +
               sqlDate(filter.to) + QLatin1Char(' ');
    if (filter.byWarehouse)
        sql += QStringLiteral("and o.idsklad=") + sqlId(filter.warehouse) + QLatin1Char(' ');
    sql += QStringLiteral("order by o.dat DESC, o.id DESC");
    std::vector<ListRow> rows;
    db.forEach(sql, [&rows](const QSqlRecord &r) {
        const Id idmol = fields::id(r, "idmol");
        rows.push_back({fields::id(r, "id"), fields::date(r, "dat"), text(r, "names"),
                        idmol == 0 ? QString() : text(r, "fiomol"), text(r, "dokum"), text(r, "note"),
                        amount(r, "summa"), amount(r, "summa2")});
    });
    return rows;
}

// Only the header is stored; the lines are computed by the first openLines from the movements
// present at that moment.
Id create(Db &db, Id idsklad, Id idmol, const QDate &dat)
{
    const Id id = Id(db.newId(QStringLiteral("deti")));
    db.exec(QStringLiteral("insert into invent (id,idsklad,idmol,dat) values (") + sqlId(id) +
            QLatin1Char(',') + sqlId(idsklad) + QLatin1Char(',') + sqlId(idmol) + QLatin1Char(',') +
            sqlDate(dat) + QLatin1Char(')'));
    db.commit();
    return id;
}

// Takes the same header lock as openLines, then deletes the lines before the header in one
// committed step; an openLines waiting on that lock then finds no header row and throws.
void remove(Db &db, Id id)
{
    stock::committedStep(db, [&db, id] {
        db.lockRows(QStringLiteral("select id from invent where id=") + sqlId(id) +
                    QStringLiteral(" with lock"));
        db.exec(QStringLiteral("delete from invobrt where idinvent=") + sqlId(id));
        db.exec(QStringLiteral("delete from invent where id=") + sqlId(id));
    });
}

// Because of the inner join with sklad, a header whose warehouse row is gone is also reported as
// not found.
Header readHeader(Db &db, Id id)
{
    const DbRows rows =
        db.query(QStringLiteral("select o.*, s.name as names, (select k.fio2 from kart k where "
                                "k.id=o.idmol) as fiomol from invent o, sklad s "
                                "where o.idsklad=s.id and o.id=") +
                 sqlId(id));
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Инвентаризация не найдена"));
    const QSqlRecord &r = rows.first();
    Header h;
    h.id = id;
    h.dat = fields::date(r, "dat");
    h.dokum = text(r, "dokum");
    h.note = text(r, "note");
    h.idsklad = fields::id(r, "idsklad");
    h.names = text(r, "names");
    h.idmol = fields::id(r, "idmol");
    h.fiomol = h.idmol == 0 ? QString() : text(r, "fiomol");
    h.summa = amount(r, "summa");
    h.summa2 = amount(r, "summa2");
    return h;
}

// Only reads stored lines, so a sheet whose lines were never computed comes back empty; i.id keeps
// lines of equal name and price in a stable order.
std::vector<Line> readLines(Db &db, Id inventId)
{
    std::vector<Line> lines;
    db.forEach(QString::fromLatin1(kLinesSql) + sqlId(inventId) +
                   QStringLiteral(" order by t.name, i.cena, i.id"),
               [&lines](const QSqlRecord &r) { lines.push_back(lineFrom(r)); });
    return lines;
}

std::vector<BookLine> bookLines(Db &db, Id idsklad, Id idmol, const QDate &dat)
{
    const QString w = sqlId(idsklad);
    // The person filter applies to the receiving side through idmol and to the giving side through
    // idmol2; with idmol 0 both strings are empty and every person's movements count.
    const QString gainPerson = idmol == 0 ? QString() : QStringLiteral(" and o2.idmol=") + sqlId(idmol);
    const QString losePerson = idmol == 0 ? QString() : QStringLiteral(" and o2.idmol2=") + sqlId(idmol);
    // The lines of the warehouse are summed per batch through their own
    // indexes first, so the goods are joined once per batch, not per line.
    const QString perBatch =
        QStringLiteral("select o2.idobrt, "
                       "sum(case when o2.idsklad=%1 and o2.ttype in (1,3)%2 then o2.kolvo else 0 end) - "
                       "sum(case when o2.idsklad2=%1 and o2.ttype in (2,3,4)%3 then o2.kolvo else 0 end) "
                       "as kolvo from obrt2 o2 where (o2.idsklad=%1 or o2.idsklad2=%1) and o2.dat<=%4 "
                       "group by o2.idobrt")
            .arg(w, gainPerson, losePerson, sqlDate(dat));
    // Joins each batch total with its obrt row and sums per goods item and price, so several
    // batches at one price become one line whose ids is the lowest batch id. Goods with usl 1 are
    // excluded. Batches without matching post, tovar or gruppat rows drop out of the joins.
    // Example: a receipt of 10 (ttype 1) and a transfer out of 3 (ttype 2) give 7, and a ttype 3
    // movement from this warehouse into itself nets 0.
    std::vector<BookLine> lines;
    db.forEach(QStringLiteral("select o.idtovar, o.cena, min(o.id) as ids, sum(x.kolvo) as kolvo from (") +
                   perBatch +
                   QStringLiteral(") x, obrt o, tovar t, gruppat g, post p where o.id=x.idobrt and "
                                  "o.idpost=p.id and o.idtovar=t.id and t.idgruppa=g.id and t.usl<>1 "
                                  "group by o.idtovar, o.cena order by 1, 2"),
               [&lines](const QSqlRecord &r) {
                   BookLine line;
                   line.kolvo = amount(r, "kolvo");
                   // Net-zero totals are dropped here, so an item fully moved out gets no line.
                   if (line.kolvo.isZero())
                       return;
                   line.idt = toId(r.value(0));
                   line.cena = amount(r, "cena");
                   line.ids = fields::id(r, "ids");
                   // Example: cena 12.50 × kolvo 7 gives summa 87.50.
                   line.summa = line.cena.times(line.kolvo);
                   lines.push_back(line);
               });
    return lines;
}

// The first check runs without a lock, so a filled sheet is read without any write step. Otherwise
// the step locks the header and checks again. It then computes the lines from the header as stored
// under that lock, and readLines returns what is stored either way.
std::vector<Line> openLines(Db &db, Id inventId)
{
    if (!hasLines(db, inventId)) {
        stock::committedStep(db, [&db, inventId] {
            if (!db.lockRows(QStringLiteral("select idsklad, idmol, dat from invent where id=") +
                             sqlId(inventId) + QStringLiteral(" with lock")))
                throw DbError(QStringLiteral("Инвентаризация не найдена"));
            // Another desk may have stored them while this one waited for the lock.
            if (hasLines(db, inventId))
                return;
            const QSqlRecord r =
                db.query(QStringLiteral("select idsklad, idmol, dat from invent where id=") + sqlId(inventId))
                    .first();
            insertBookLines(
                db, inventId,
                bookLines(db, fields::id(r, "idsklad"), fields::id(r, "idmol"), fields::date(r, "dat")));
        });
    }
    return readLines(db, inventId);
}

// Adds summa2 of every line, counted or not.
Totals totals(const std::vector<Line> &lines)
{
    Totals t;
    for (const Line &line : lines) {
        t.summa += line.summa;
        t.summa2 += line.summa2;
    }
    return t;
}

// Returns the first reason for refusing the text, or an empty string. Spaces and no-break spaces
// are removed and a comma becomes a dot, so "1 250,5" is checked as 1250.5.
QString countRefusal(const QString &input)
{
    QString s = input.trimmed();
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^-?(\\d+)(\\.(\\d*))?$"));
    const QRegularExpressionMatch match = number.match(s);
    if (s.isEmpty() || !match.hasMatch() || (match.captured(1).isEmpty() && match.captured(3).isEmpty()))
        return QStringLiteral("Введите количество числом");
    // A minus sign is refused only when the value is not zero, so "-0.00" passes.
    if (s.startsWith(QLatin1Char('-')) && !Money::parse(s)->isZero())
        return QStringLiteral("Количество по факту не может быть меньше 0");
    // Trailing zeros do not count: "3.2500" leaves "25" and passes, while "3.125" keeps three
    // digits and is refused.
    QString decimals = match.captured(3);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (decimals.size() > 2)
        return QStringLiteral("Количество указывается не более чем с двумя знаками после запятой");
    return {};
}

// Returns nothing whenever countRefusal gives a reason; abs turns an accepted "-0" into 0.
std::optional<Money> countValue(const QString &input)
{
    if (!countRefusal(input).isEmpty())
        return std::nullopt;
    QString s = input.trimmed();
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    return Money::parse(s)->abs();
}

// Reads the line's own price and stores summa2 = kolvo2 × cena, e.g. 3 × 12.50 = 37.50; the header
// totals are left for saveHeader.
void setCount(Db &db, Id lineId, Money kolvo2)
{
    const QSqlRecord r =
        db.query(QStringLiteral("select cena from invobrt where id=") + sqlId(lineId)).value(0);
    const Money cena = amount(r, "cena");
    db.exec(QStringLiteral("update invobrt set kolvo2=") + sqlNum(kolvo2) + QStringLiteral(",summa2=") +
            sqlNum(kolvo2.times(cena)) + QStringLiteral(" where id=") + sqlId(lineId));
    db.commit();
}

// Totals come from the stored lines, including counts committed by other desks; idmol is not
// written, so the person set at create stays.
void saveHeader(Db &db, const Header &header)
{
    const Totals t = totals(readLines(db, header.id));
    db.exec(QStringLiteral("update invent set ") + QStringLiteral("dokum=") + sqlText(header.dokum) +
            QStringLiteral(",note=") + sqlText(header.note) + QStringLiteral(",dat=") + sqlDate(header.dat) +
            QStringLiteral(",idsklad=") + sqlId(header.idsklad) + QStringLiteral(",summa=") +
            sqlNum(t.summa) + QStringLiteral(",summa2=") + sqlNum(t.summa2) + QStringLiteral(" where id=") +
            sqlId(header.id));
    db.commit();
}

Numbering readNumbering(Db &db)
{
    const DbRows rows = db.query(QStringLiteral("select invnum,invsuf,invpref from config"));
    if (rows.isEmpty())
        return {};
    const QSqlRecord &r = rows.first();
    return {text(r, "invpref"), text(r, "invsuf"), amount(r, "invnum")};
}

// The update has no where clause, so every config row gets these values.
void writeNumbering(Db &db, const Numbering &n)
{
    db.exec(QStringLiteral("update config set invsuf=") + sqlText(n.suffix) + QStringLiteral(",invpref=") +
            sqlText(n.prefix) + QStringLiteral(",invnum=") + sqlNum(n.number));
}

QString shortNumber(Money value)
{
    return value.shortText();
}

} // namespace inventory
