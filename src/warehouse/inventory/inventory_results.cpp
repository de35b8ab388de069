/*
 * Posts a finished inventory count to the books as stock movements. postResults runs post() inside
 * stock::committedStep. post locks the inventory row and refuses when an earlier posting's note is
 * found or a line has no counted quantity; it then splits the lines into shortages and surpluses.
 * Shortages are first planned against holdingsAt, which nets each batch and person's movements in
 * the warehouse up to the inventory date, so a refusal comes before any write. Then it creates a
 * write-off with one line per planned issue and a receipt with a new batch per surplus line.
 * postingMessage turns the resulting Posting into text for the user.
 */
#include "warehouse/inventory/inventory_results.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "warehouse/inventory/inventory.h"
#include "warehouse/journal/operations.h"
#include "warehouse/receipts/receipts.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/transfers/transfers.h"

#include <QSqlRecord>

#include <map>
#include <set>

namespace inventory {

namespace {

// What one person holds of one batch in the warehouse at the inventory's
// date, for the batches of one item at one price.
struct Holding
{
    Id batch = 0;
    Id idmol = 0;
    // Always positive: holdingsAt drops places whose net is zero or below.
    Money kolvo;
};

using PriceKey = std::pair<Id, qint64>; // goods item, price in hundredths

// The warehouse's holdings at the end of the day, oldest batch first, by
// item and price.
std::map<PriceKey, std::vector<Holding>> holdingsAt(Db &db, const Header &h)
{
    const QString w = sqlId(h.idsklad);
    const QString d = sqlDate(h.dat);
    // With h.idmol 0 there is no person condition, and the whole warehouse counts, across all
    // persons.
    const QString gainPerson = h.idmol == 0 ? QString() : QStringLiteral(" and o2.idmol=") + sqlId(h.idmol);
    const QString losePerson = h.idmol == 0 ? QString() : QStringLiteral(" and o2.idmol2=") + sqlId(h.idmol);
    // The first branch adds quantities moved into the warehouse (idsklad/idmol), the second
    // subtracts quantities moved out (idsklad2/idmol2), both up to and including the date.
    // Grouping by batch and person gives the net held per place, and ordering by the batch's date
    // and then its id puts the oldest batches first.
    const QString sql =
        QStringLiteral("select x.idobrt, x.mol, sum(x.kolvo) as kolvo, o.idtovar, o.cena, o.dat from ("
                       "select o2.idobrt, o2.idmol as mol, o2.kolvo from obrt2 o2 where o2.idsklad=%1 "
                       "and o2.ttype in (1,3) and o2.dat<=%2%3 "
                       "union all select o2.idobrt, o2.idmol2, -o2.kolvo from obrt2 o2 where o2.idsklad2=%1 "
                       "and o2.ttype in (2,3,4) and o2.dat<=%2%4) x, obrt o "
                       "where o.id=x.idobrt group by x.idobrt, x.mol, o.idtovar, o.cena, o.dat "
                       "order by o.dat, x.idobrt, x.mol")
            .arg(w, d, gainPerson, losePerson);
    std::map<PriceKey, std::vector<Holding>> held;
    db.forEach(sql, [&held](const QSqlRecord &r) {
        const Money kolvo = fields::amount(r, "kolvo");
        // Places that are fully issued or net negative are skipped, so the plan only sees places
        // that hold stock.
        if (kolvo <= Money())
            return;
        // The key uses the price in hundredths, for example 12.50 as 1250, matching
        // line->cena.cents() in post without a floating-point comparison.
        held[{fields::id(r, "idtovar"), fields::amount(r, "cena").cents()}].push_back(
            {fields::id(r, "idobrt"), fields::id(r, "mol"), kolvo});
    });
    return held;
}

struct Issue
{
    Id batch = 0;
    Id idmol = 0;
    Money kolvo;
};

void setNote(Db &db, Id operId, const QString &note, const QString &dokum)
{
    // note2 keeps the trimmed, uppercased note, which is the text alreadyPosted searches.
    db.exec(QStringLiteral("update oper set note=") + sqlText(note) + QStringLiteral(",note2=") +
            sqlText(note.trimmed().toUpper()) + QStringLiteral(",numdok=") + sqlText(dokum) +
            QStringLiteral(" where id=") + sqlId(operId));
}

void insertLine(Db &db, Id batch, Id operId, int ttype, Id idsklad, Id idmol, Id idsklad2, Id idmol2,
                Money kolvo, const QDate &dat)
{
    db.exec(
        QStringLiteral("insert into obrt2 (id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat) "
                       "values (") +
        sqlId(db.newId(QStringLiteral("deti"))) + QLatin1Char(',') + sqlId(batch) + QLatin1Char(',') +
        sqlId(operId) + QLatin1Char(',') + QString::number(ttype) + QLatin1Char(',') + sqlId(idsklad) +
        QLatin1Char(',') + sqlId(idmol) + QLatin1Char(',') + sqlId(idsklad2) + QLatin1Char(',') +
        sqlId(idmol2) + QLatin1Char(',') + sqlNum(kolvo) + QLatin1Char(',') + sqlDate(dat) +
        QLatin1Char(')'));
}

bool alreadyPosted(Db &db, Id inventId)
{
    // For inventory 42 this searches note2 for "ИНВЕНТАРИЗАЦИИ [42]", which the uppercased
    // resultsNote of that inventory contains; the closing bracket keeps "[420]" from matching.
    return db.exists(QStringLiteral("select first 1 id from oper where ") +
                     sqlContains(QStringLiteral("note2"), QStringLiteral("ИНВЕНТАРИЗАЦИИ [") +
                                                              QString::number(inventId) + QLatin1Char(']')));
}

Posting post(Db &db, Id inventId)
{
    Posting posting;
    // The lock is taken before the already-posted check; a missing inventory row throws.
    if (!db.lockRows(QStringLiteral("select id from invent where id=") + sqlId(inventId) +
                     QStringLiteral(" with lock")))
        throw DbError(QStringLiteral("Инвентаризация не найдена"));
    const Header h = readHeader(db, inventId);
    const std::vector<Line> lines = readLines(db, inventId);
    if (alreadyPosted(db, inventId)) {
        posting.result = Posting::AlreadyPosted;
        return posting;
    }
    for (const Line &line : lines) {
        // A single uncounted line stops the whole posting and names its item.
        if (!line.kolvo2) {
            posting.result = Posting::NotCounted;
            posting.goods = line.namet;
            return posting;
        }
    }
    std::vector<const Line *> shortages;
    std::vector<const Line *> surpluses;
    for (const Line &line : lines) {
        // Lines whose counted quantity equals the book quantity go into neither list.
        if (line.counted() < line.kolvo)
            shortages.push_back(&line);
        else if (line.counted() > line.kolvo)
            surpluses.push_back(&line);
    }
    // With nothing differing, result stays at its default NoDifferences and nothing is written.
    if (shortages.empty() && surpluses.empty())
        return posting;

    // Plan the issues first, under the batches' locks, so a refusal writes nothing.
    std::map<PriceKey, std::vector<Holding>> held = holdingsAt(db, h);
    std::vector<Issue> issues;
    std::set<Id> locked;
    for (const Line *line : shortages) {
        Money needed = line->kolvo - line->counted();
        // operator[] yields an empty list for an item with no holdings at that price, so needed is
        // left unchanged and the line ends in NotEnough.
        for (const Holding &place : held[{line->idt, line->cena.cents()}]) {
            if (needed.isZero())
                break;
            // Each batch is locked once even when several places or lines use it; the set also
            // lists the batches recomputed after the write-off.
            if (locked.insert(place.batch).second)
                stock::lockBatch(db, double(place.batch));
            // Never more than the place holds now, later movements included.
            const Money now =
                stock::placeBalance(db, double(place.batch), double(h.idsklad), double(place.idmol));
            // For example, with needed 5 and two places holding 3 and 4 at the date but 3 and 1
            // now, the first take is 3 and the second is min(2, 4, 1) = 1. That leaves 1 needed,
            // which gives NotEnough.
            const Money take = std::min({needed, place.kolvo, now});
            if (take <= Money())
                continue;
            issues.push_back({place.batch, place.idmol, take});
            needed -= take;
        }
        // This return comes before any operation is created.
        if (!needed.isZero()) {
            posting.result = Posting::NotEnough;
            posting.goods = line->namet;
            return posting;
        }
    }

    // Both operations carry the same note, which is what alreadyPosted finds on a later attempt.
    const QString note = resultsNote(inventId, h.dokum, h.dat);
    if (!issues.empty()) {
        posting.writeOff = Id(operations::newOperation(db, stock::WriteOff, 0, 0, h.dat));
        // The write-off takes goods out of the warehouse through idsklad2, while the receipt below
        // brings them in through idsklad.
        db.exec(QStringLiteral("update oper set idsklad2=") + sqlId(h.idsklad) +
                QStringLiteral(" where id=") + sqlId(posting.writeOff));
        setNote(db, posting.writeOff, note, h.dokum);
        for (const Issue &issue : issues)
            insertLine(db, issue.batch, posting.writeOff, stock::WriteOff, 0, 0, h.idsklad, issue.idmol,
                       issue.kolvo, h.dat);
        // Batches are recomputed only after all issue lines exist.
        for (const Id batch : locked)
            stock::recomputeLocked(db, double(batch));
        transfers::rewriteSumma(db, double(posting.writeOff));
        // Counts shortage lines, not planned issues; one line can need several issues.
        posting.shortages = int(shortages.size());
    }
    if (!surpluses.empty()) {
        posting.receipt = Id(operations::newOperation(db, stock::Receipt, 0, 0, h.dat));
        db.exec(QStringLiteral("update oper set idsklad=") + sqlId(h.idsklad) + QStringLiteral(" where id=") +
                sqlId(posting.receipt));
        setNote(db, posting.receipt, note, h.dokum);
        for (const Line *line : surpluses) {
            // The VAT rate is copied from the line's source batch (ids).
            const Money vat = fields::amount(
                db.query(QStringLiteral("select stnds from obrt where id=") + sqlId(line->ids)).value(0),
                "stnds");
            const Money kolvo = line->counted() - line->kolvo;
            // Each surplus becomes a new batch of counted minus book quantity, at the line's
            // price, dated with the inventory.
            const Id batch = Id(operations::newBatch(
                db, {posting.receipt, line->idt, h.dat, h.dokum, 0, vat, kolvo, line->cena}));
            // The new batch is placed at the warehouse and the inventory's person, which is 0 for
            // a whole-warehouse inventory.
            db.exec(QStringLiteral("update obrt set idsklad2=") + sqlId(h.idsklad) +
                    QStringLiteral(",idmol2=") + sqlId(h.idmol) + QStringLiteral(" where id=") +
                    sqlId(batch));
            insertLine(db, batch, posting.receipt, stock::Receipt, h.idsklad, h.idmol, 0, 0, kolvo, h.dat);
            stock::lockBatch(db, double(batch));
            stock::recomputeLocked(db, double(batch));
        }
        receipts::rewriteTotals(db, double(posting.receipt));
        posting.surpluses = int(surpluses.size());
    }
    // Reached only when at least one operation was written.
    posting.result = Posting::Posted;
    return posting;
}

} // namespace

QString resultsNote(Id inventId, const QString &dokum, const QDate &dat)
{
    // For inventory 42 with document "7" the note reads "По результатам инвентаризации [42] № 7
    // от" followed by the date; a blank document drops the "№" part.
    QString note =
        QStringLiteral("По результатам инвентаризации [") + QString::number(inventId) + QLatin1Char(']');
    if (!dokum.trimmed().isEmpty())
        note += QStringLiteral(" № ") + dokum.trimmed();
    return note + QStringLiteral(" от ") + dat.toString(QStringLiteral("dd.MM.yyyy"));
}

Posting postResults(Db &db, Id inventId)
{
    Posting posting;
    // posting receives post()'s result from inside the committed step.
    stock::committedStep(db, [&] { posting = post(db, inventId); });
    return posting;
}

QString postingMessage(const Posting &p)
{
    switch (p.result) {
    case Posting::Posted: {
        QStringList parts;
        // Only the operations that were actually created are reported, each with its line count.
        if (p.writeOff != 0)
            parts << QStringLiteral("Недостачи списаны операцией списания (строк: %1)").arg(p.shortages);
        if (p.receipt != 0)
            parts
                << QStringLiteral("Излишки оприходованы операцией поступления (строк: %1)").arg(p.surpluses);
        return parts.join(QLatin1Char('\n'));
    }
    case Posting::AlreadyPosted:
        return QStringLiteral("Результаты этой инвентаризации уже проведены");
    case Posting::NotCounted:
        return QStringLiteral("Не введено количество по факту: ") + p.goods;
    case Posting::NoDifferences:
        return QStringLiteral("Расхождений по факту и по учету нет, проводить нечего");
    case Posting::NotEnough:
        return QStringLiteral("Недостаточно остатка для списания недостачи: ") + p.goods;
    }
    return {};
}

} // namespace inventory
