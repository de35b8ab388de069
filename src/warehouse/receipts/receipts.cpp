/*
 * Reads and writes receipts of goods: the receipt header in oper, its batches in obrt, and each
 * batch's movement lines in obrt2, all through SQL text built with the sql* literal helpers. Every
 * change to a batch's lines goes through changeBatchLines, which runs it inside stock::changeBatch
 * and then recomputes the owning receipt's stored total, received flag and paid state from the
 * rows as they stand; saveHeader ends with the same rewrite. The guard checks in deleteBatch,
 * addReceiptCardLine, saveCardLine and takeBackBatch run inside that wrapper, so they see what
 * other desks have committed. summaryRows folds a batch's movement lines into per-place rows of
 * gains and losses, and small helpers format names and amounts for editing.
 */
#include "warehouse/receipts/receipts.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "platform/db.h"
#include "warehouse/journal/operations.h"
#include "warehouse/payments/payments.h"
#include "warehouse/stock/batch_stock.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace receipts {

namespace {

using fields::amount;
using fields::date;
using fields::number;
using fields::text;

// Returns the first row of the query or throws DbError with the caller's message, so each read
// below reports a missing id as an error rather than returning an empty record.
QSqlRecord firstRow(Db &db, const QString &sql, const QString &missing)
{
    const DbRows rows = db.query(sql);
    if (rows.isEmpty())
        throw DbError(missing);
    return rows.first();
}

// The receipt a batch belongs to, 0 for a service's pseudo-batch or a lost one.
Id receiptOf(Db &db, Id batchId)
{
    // The join keeps only operations with ttype=1, so a batch belonging to an operation of another
    // type also yields an invalid scalar and therefore 0.
    const QVariant id =
        db.scalar(QStringLiteral("select o.idoper from obrt o, oper p where p.id=o.idoper and "
                                 "p.ttype=1 and o.id=") +
                  sqlId(batchId));
    return id.isValid() ? toId(id) : 0;
}

// Totals from the batches and their receipt lines as they stand in this
// transaction, whatever the stored balances say yet.
Totals storedTotals(Db &db, Id operId)
{
    Totals t;
    bool any = false;
    bool allReceived = true;
    // One row per batch of the receipt; the subquery sums only its ttype=1 lines in obrt2. A batch
    // counts as received when kolvo equals that sum: kolvo 10 with receipt lines of 4 and 6 is
    // received, while 4 alone is not.
    db.forEach(QStringLiteral("select o.kolvo, o.cena, o.stnds, (select sum(o2.kolvo) from obrt2 o2 where "
                              "o2.idobrt=o.id and o2.ttype=1) from obrt o where o.idoper=") +
                   sqlId(operId),
               [&](const QSqlRecord &r) {
                   const Money kolvo = Money::fromVariant(r.value(0));
                   const LineAmounts a =
                       lineAmounts(kolvo, Money::fromVariant(r.value(1)), Money::fromVariant(r.value(2)));
                   t.net += a.net;
                   t.vat += a.vat;
                   any = true;
                   allReceived = allReceived && kolvo == Money::fromVariant(r.value(3));
               });
    t.total = t.net + t.vat;
    // A receipt with no batches is never marked received, even though allReceived is still true.
    t.received = any && allReceived;
    return t;
}

// Adds " / " and the person's short name only when idmol is nonzero; with idmol 0 the place name
// is returned unchanged.
QString sideText(const QString &names, Id idmol, const QString &fam, const QString &im, const QString &ot)
{
    return idmol != 0 ? names + QStringLiteral(" / ") + shortName(fam, im, ot) : names;
}

// Finds the row keyed by (idmol, idsklad) or appends one, so names come from the first line that
// creates the row. The reference points into the vector and is invalidated by the next push_back;
// summaryRows finishes with one reference before asking for the next.
SummaryRow &summaryRow(std::vector<SummaryRow> &rows, Id idmol, Id idsklad, const QString &namem,
                       const QString &names)
{
    for (SummaryRow &row : rows) {
        if (row.idmol == idmol && row.idsklad == idsklad)
            return row;
    }
    SummaryRow row;
    row.idmol = idmol;
    row.idsklad = idsklad;
    row.namem = namem;
    row.names = names;
    rows.push_back(row);
    return rows.back();
}

} // namespace

// Up to 13 integer digits and an optional dot or comma with at most two decimals, so "12,5"
// matches and "1.234" does not. Every part is optional, so an empty string matches too. It is
// built once, on first use.
const QRegularExpression &amountPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{0,13}([.,]\\d{0,2})?$"));
    return pattern;
}

QString editText(Money value)
{
    return value.shortText();
}

// Text that Money::parse rejects becomes a default-constructed Money instead of an error.
Money editValue(const QString &text)
{
    return Money::parse(text).value_or(Money());
}

// Strictly later than 1 Jan 2000, so that date itself is refused.
bool canAddLines(const QDate &date)
{
    return date.isValid() && date > QDate(2000, 1, 1);
}

// Unlike canAddLines, 1 Jan 1910 itself is accepted.
bool validDate(const QDate &date)
{
    return date.isValid() && date >= QDate(1910, 1, 1);
}

Header readHeader(Db &db, Id operId)
{
    // The inner joins with post and sklad mean a receipt whose supplier or warehouse row is
    // missing is reported as not found. The payment kind's name comes from a subselect, so a
    // missing kind gives an empty name and still returns the row.
    const QSqlRecord r = firstRow(
        db,
        QStringLiteral(
            "select o.*, o.id as idoper, s.name as names, p.name as namep, (select op.name from oplata "
            "op where op.id=o.oplata) as opname from oper o, post p, sklad s where o.idsklad=s.id and "
            "o.idpost=p.id and o.id=") +
            sqlId(operId),
        QStringLiteral("Операция [ID=%1] не найдена").arg(sqlId(operId)));
    Header h;
    h.id = operId;
    h.dat = date(r, "dat");
    h.idpost = fields::id(r, "idpost");
    h.namep = text(r, "namep");
    h.numdok = text(r, "numdok");
    h.datdok = date(r, "datdok");
    h.idsklad = fields::id(r, "idsklad");
    h.names = text(r, "names");
    h.note = text(r, "note");
    h.oplata = fields::id(r, "oplata");
    h.opname = text(r, "opname");
    // Paid only when oplaceno is exactly 1.
    h.paid = number(r, "oplaceno") == 1;
    return h;
}

void saveHeader(Db &db, const Header &h)
{
    const QString id = sqlId(h.id);
    // Copies the document number, date and supplier into every batch of the receipt, so the
    // batches follow the header before the header row itself is updated.
    db.exec(QStringLiteral("update obrt set dokum=") + sqlText(h.numdok) + QStringLiteral(",dat=") +
            sqlDate(h.dat) + QStringLiteral(",idpost=") + sqlId(h.idpost) + QStringLiteral(" where idoper=") +
            id);
    // note2 stores the note in upperSearch form alongside the note as typed.
    db.exec(QStringLiteral("update oper set note=") + sqlText(h.note) + QStringLiteral(", numdok=") +
            sqlText(h.numdok) + QStringLiteral(", note2=") + sqlText(upperSearch(h.note)) +
            QStringLiteral(",idsklad=") + sqlId(h.idsklad) + QStringLiteral(",dat=") + sqlDate(h.dat) +
            QStringLiteral(",datdok=") + sqlDate(h.datdok) + QStringLiteral(",idpost=") + sqlId(h.idpost) +
            QStringLiteral(" where id=") + id);
    // The paid state comes from the payments as they stand, never from the
    // editor's copy, which another desk's batch may have made stale.
    rewriteTotals(db, h.id);
}

LineAmounts Batch::amounts() const
{
    return lineAmounts(kolvo, cena, stnds);
}

// Inner joins drop any batch whose supplier, goods, group or section row is missing. The received
// quantity here is the sum of foi.plus, not of the obrt2 receipt lines that storedTotals uses.
// Rows come in id order.
std::vector<Batch> readBatches(Db &db, Id operId)
{
    std::vector<Batch> lines;
    db.forEach(
        QStringLiteral(
            "select o.*, p.name as namep, g.name as nameg, t.name as namet,t.edizm, r.name as namer, "
            "t.kod as kodt, t.kod5 as kodt5, (select name from sklad where id=o.idsklad2) as names"
            ",(select sum(plus) from foi where idobrt=o.id) as kolvo2"
            ",(select trim(fam) ||' '|| trim(im) ||' ' || trim(ot) from kart where id=o.idmol2) as namem2 "
            "from post p, obrt o, tovar t, gruppat g, razdel r "
            "where o.idpost=p.id and o.idtovar=t.id and t.idgruppa=g.id and r.id=g.idrazdel "
            "and o.idoper=") +
            sqlId(operId) + QStringLiteral(" order by o.id"),
        [&lines](const QSqlRecord &r) {
            Batch l;
            l.id = fields::id(r, "id");
            l.idtovar = fields::id(r, "idtovar");
            l.namet = text(r, "namet");
            l.nameg = text(r, "nameg");
            l.namer = text(r, "namer");
            l.kodt = text(r, "kodt");
            l.kodt5 = text(r, "kodt5");
            l.edizm = text(r, "edizm");
            l.kolvo = amount(r, "kolvo");
            l.received = amount(r, "kolvo2");
            l.cena = amount(r, "cena");
            l.stnds = amount(r, "stnds");
            l.idsklad2 = fields::id(r, "idsklad2");
            l.names = text(r, "names");
            l.namem2 = text(r, "namem2");
            l.strana = text(r, "strana");
            l.ntd = text(r, "ntd");
            lines.push_back(l);
        });
    return lines;
}

// Works in memory on the editor's lines, where storedTotals reads the database. As there, an empty
// list is never received, and a line counts through fullyReceived.
Totals totals(const std::vector<Batch> &lines)
{
    Totals t;
    bool allReceived = true;
    for (const Batch &line : lines) {
        const LineAmounts a = line.amounts();
        t.net += a.net;
        t.vat += a.vat;
        allReceived = allReceived && line.fullyReceived();
    }
    t.total = t.net + t.vat;
    t.received = !lines.empty() && allReceived;
    return t;
}

void rewriteTotals(Db &db, Id operId)
{
    const Totals t = storedTotals(db, operId);
    // oprix is 1 or 0. paidStateAssignments is spliced into the set list right after oprix and
    // before the where clause, so its text has to be either empty or begin with a comma.
    db.exec(QStringLiteral("update oper set summa=") + sqlNum(t.total) + QStringLiteral(",oprix=") +
            QString::number(t.received ? 1 : 0) + payments::paidStateAssignments(db, operId, t.total) +
            QStringLiteral(" where id=") + sqlId(operId));
}

// The receipt is looked up before the change runs, so a change that deletes the batch
// (deleteBatch, takeBackBatch) still rewrites its receipt's totals. When the batch has no receipt
// (operId 0), no totals are written.
void changeBatchLines(Db &db, Id batchId, const std::function<void()> &change)
{
    stock::changeBatch(db, batchId, [&] {
        const Id operId = receiptOf(db, batchId);
        change();
        if (operId != 0)
            rewriteTotals(db, operId);
    });
}

Id addBatch(Db &db, const Header &header, Id goodsId, Money vatRate)
{
    // The new batch takes the header's receipt id, date, document number and supplier along with
    // the given goods and VAT rate; the last two fields are left empty.
    return operations::newBatch(
        db, {header.id, goodsId, header.dat, header.numdok, header.idpost, vatRate, {}, {}});
}

// Runs as one stock::committedStep. If lockOperation fails, it throws before any batch is made, so
// a receipt deleted elsewhere gets no new line.
Id addCommittedBatch(Db &db, const Header &header, Id goodsId, Money vatRate)
{
    Id id = 0;
    stock::committedStep(db, [&] {
        if (!stock::lockOperation(db, header.id))
            throw DbError(QStringLiteral("Операция удалена другим пользователем"));
        id = addBatch(db, header, goodsId, vatRate);
    });
    return id;
}

bool hasMovementLines(Db &db, Id batchId)
{
    return db.exists(QStringLiteral("select first 1 id from obrt2 where idobrt=") + sqlId(batchId));
}

bool batchExists(Db &db, Id batchId)
{
    return db.exists(QStringLiteral("select first 1 id from obrt where id=") + sqlId(batchId));
}

// Returns false and keeps the batch when it has any obrt2 line, of any type. The receipt's totals
// are rewritten in both cases.
bool deleteBatch(Db &db, Id batchId)
{
    bool deleted = false;
    changeBatchLines(db, batchId, [&] {
        // Checked under the batch's lock: a line another desk added meanwhile keeps it.
        deleted = !hasMovementLines(db, batchId);
        if (deleted)
            db.exec(QStringLiteral("delete from obrt where id=") + sqlId(batchId));
    });
    return deleted;
}

bool hasPayments(Db &db, Id operId)
{
    return db.exists(QStringLiteral("select first 1 id from oboplata where idoper=") + sqlId(operId));
}

BatchDetails readBatch(Db &db, Id batchId)
{
    // The inner joins require the batch's warehouse, person, goods, group, section, supplier and
    // owner rows to exist; if any is missing, the batch is reported as not found.
    const QSqlRecord r = firstRow(
        db,
        QStringLiteral(
            "select o.*, p.name as namep, g.name as nameg, t.name as namet, r.name as namer, so.name as "
            "nameso, t.edizm as edizm from sklad s, obrt o, kart m, tovar t, gruppat g, post p, razdel "
            "r, sobstv so where so.id=o.idsobstv and r.id=g.idrazdel and o.idpost=p.id and "
            "o.idsklad=s.id and o.idmol=m.id and o.idtovar=t.id and t.idgruppa=g.id and o.id=") +
            sqlId(batchId),
        QStringLiteral("Карточка товара [ID=%1] не найдена").arg(sqlId(batchId)));
    BatchDetails b;
    b.id = batchId;
    b.idoper = fields::id(r, "idoper");
    b.idtovar = fields::id(r, "idtovar");
    b.dat = date(r, "dat");
    b.idpost = fields::id(r, "idpost");
    b.dokum = text(r, "dokum");
    b.kolvo = amount(r, "kolvo");
    b.cena = amount(r, "cena");
    b.stnds = amount(r, "stnds");
    b.note = text(r, "note");
    b.idsobstv = fields::id(r, "idsobstv");
    b.strana = text(r, "strana");
    b.stranakod = text(r, "stranakod");
    b.ntd = text(r, "ntd");
    b.namet = text(r, "namet");
    b.nameg = text(r, "nameg");
    b.namer = text(r, "namer");
    b.namep = text(r, "namep");
    b.edizm = text(r, "edizm");
    b.nameso = text(r, "nameso");
    return b;
}

GoodsItem readGoodsItem(Db &db, Id goodsId)
{
    const QSqlRecord r =
        firstRow(db,
                 QStringLiteral("select t.name as namet, t.stnds, t.edizm, g.name as nameg, r.name as "
                                "namer from tovar t, gruppat g, razdel r where r.id=g.idrazdel "
                                "and g.id=t.idgruppa and t.id=") +
                     sqlId(goodsId),
                 QStringLiteral("Товар [ID=%1] не найден").arg(sqlId(goodsId)));
    // Braced in field order: name, group, section, VAT rate, unit.
    return {text(r, "namet"), text(r, "nameg"), text(r, "namer"), amount(r, "stnds"), text(r, "edizm")};
}

std::vector<MovementLine> readMovementLines(Db &db, Id batchId)
{
    std::vector<MovementLine> lines;
    // Lines come ordered by date, then id, and each carries both its gaining and losing place with
    // names.
    db.forEach(
        QStringLiteral("select o.*, m.fam as fam, m.im as im, m.ot as ot, s.name as names, m2.fam as fam2, "
                       "m2.im as im2, m2.ot as ot2, s2.name as names2 from sklad s, obrt2 o, kart m, sklad "
                       "s2, kart m2 where o.idsklad=s.id and o.idmol=m.id and o.idsklad2=s2.id and "
                       "o.idmol2=m2.id and o.idobrt=") +
            sqlId(batchId) + QStringLiteral(" order by o.dat, o.id"),
        [&lines](const QSqlRecord &r) {
            MovementLine l;
            l.id = fields::id(r, "id");
            l.idoper = fields::id(r, "idoper");
            l.ttype = int(number(r, "ttype"));
            l.dat = date(r, "dat");
            l.kolvo = amount(r, "kolvo");
            l.idsklad = fields::id(r, "idsklad");
            l.idmol = fields::id(r, "idmol");
            l.idsklad2 = fields::id(r, "idsklad2");
            l.idmol2 = fields::id(r, "idmol2");
            l.names = text(r, "names");
            l.fam = text(r, "fam");
            l.im = text(r, "im");
            l.ot = text(r, "ot");
            l.names2 = text(r, "names2");
            l.fam2 = text(r, "fam2");
            l.im2 = text(r, "im2");
            l.ot2 = text(r, "ot2");
            lines.push_back(l);
        });
    return lines;
}

QString kindText(int ttype)
{
    if (ttype == stock::Receipt)
        return QStringLiteral("оприход");
    const QString name = operationName(ttype);
    return name.isEmpty() ? QStringLiteral("??") : name.left(7).toLower();
}

// Surname followed by the initials of the non-empty parts: fam "Ab", im "Cd", ot "Ef" gives "Ab
// C.E.", and an empty ot gives "Ab C.". If all three parts are empty, the result is an empty
// string.
QString shortName(const QString &fam, const QString &im, const QString &ot)
{
    QString name = fam.trimmed() + QLatin1Char(' ');
    for (const QString &part : {im.trimmed(), ot.trimmed()}) {
        if (!part.isEmpty())
            name += part.left(1) + QLatin1Char('.');
    }
    return name.trimmed();
}

// Write-offs and sales move goods out to nobody, so they have no gaining side.
QString gainingSide(const MovementLine &l)
{
    if (l.ttype == stock::WriteOff || l.ttype == stock::Sale)
        return {};
    return sideText(l.names, l.idmol, l.fam, l.im, l.ot);
}

// Receipts come from outside any place, so they have no losing side.
QString losingSide(const MovementLine &l)
{
    if (l.ttype == stock::Receipt)
        return {};
    return sideText(l.names2, l.idmol2, l.fam2, l.im2, l.ot2);
}

// Every line touches two rows, its gaining place (idsklad, idmol) and its losing place (idsklad2,
// idmol2), even when the losing place is 0/0 as on a receipt. Receipts and transfers add to the
// gaining row; write-offs, sales and transfers add to the losing row.
std::vector<SummaryRow> summaryRows(const std::vector<MovementLine> &lines)
{
    std::vector<SummaryRow> rows;
    for (const MovementLine &l : lines) {
        SummaryRow &gaining = summaryRow(rows, l.idmol, l.idsklad,
                                         l.idmol != 0 ? shortName(l.fam, l.im, l.ot) : QString(), l.names);
        if (l.ttype == stock::Receipt)
            gaining.plus += l.kolvo;
        else if (l.ttype == stock::Transfer)
            gaining.perem1 += l.kolvo;
        SummaryRow &losing =
            summaryRow(rows, l.idmol2, l.idsklad2,
                       l.idmol2 != 0 ? shortName(l.fam2, l.im2, l.ot2) : QString(), l.names2);
        if (l.ttype == stock::WriteOff)
            losing.minus += l.kolvo;
        else if (l.ttype == stock::Sale)
            losing.prod += l.kolvo;
        else if (l.ttype == stock::Transfer)
            losing.perem2 += l.kolvo;
    }
    for (SummaryRow &row : rows) {
        // Balance of the place: plus 10, perem1 0, minus 0, perem2 3, prod 2 gives oi 5 and g 1.
        row.oi = row.plus + row.perem1 - row.minus - row.perem2 - row.prod;
        row.g = row.oi.isZero() ? 0 : 1;
        // g is 0 for a zero balance and 1 otherwise. It becomes 2 for the 0/0 row that receipts
        // create as their losing side, provided nothing was received into it or written off from
        // it.
        if (row.plus.isZero() && row.minus.isZero() && row.idmol == 0 && row.idsklad == 0)
            row.g = 2;
    }
    return rows;
}

bool isShown(const SummaryRow &row, bool onlyNonZero)
{
    // With onlyNonZero only places holding goods (g 1) are shown; otherwise every row except the
    // 0/0 placeholder (g 2).
    return onlyNonZero ? row.g == 1 : row.g != 2;
}

// Sums plus over all rows, which is the total of the receipt lines.
Money receivedTotal(const std::vector<SummaryRow> &rows)
{
    Money total;
    for (const SummaryRow &row : rows)
        total += row.plus;
    return total;
}

// What is left to receive, never below zero: card 10 with 4 received gives 6, and with 12 received
// gives 0.
Money proposedQuantity(Money cardQuantity, Money received)
{
    const Money rest = cardQuantity - received;
    return rest > Money() ? rest : Money();
}

// Inserts a ttype 1 line into place idsklad with person 0 and an empty 0/0 losing side, dated and
// tied to the batch's operation. It does not go through changeBatchLines itself.
Id addReceiptLine(Db &db, const BatchDetails &batch, Id idsklad, Money kolvo)
{
    const Id id = db.newId(QStringLiteral("deti"));
    db.exec(
        QStringLiteral("insert into obrt2 (id,idobrt,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat,idoper) "
                       "values (") +
        sqlId(id) + QLatin1Char(',') + sqlId(batch.id) + QStringLiteral(",1,") + sqlId(idsklad) +
        QStringLiteral(",0,0,0,") + sqlNum(kolvo) + QLatin1Char(',') + sqlDate(batch.dat) + QLatin1Char(',') +
        sqlId(batch.idoper) + QLatin1Char(')'));
    return id;
}

void saveBatch(Db &db, const BatchDetails &b)
{
    const QString id = sqlId(b.id);
    // All receipt lines of the batch are first moved to the batch's operation.
    db.exec(QStringLiteral("update obrt2 set idoper=") + sqlId(b.idoper) +
            QStringLiteral(" where ttype=1 and idobrt=") + id);
    // The batch's idmol2/idsklad2 come from its earliest receipt line by date, then id; with no
    // receipt lines both are written as 0.
    Id idmol2 = 0;
    Id idsklad2 = 0;
    const DbRows first = db.query(QStringLiteral("select first 1 idmol, idsklad from obrt2 where ttype=1 and "
                                                 "idobrt=") +
                                  id + QStringLiteral(" order by dat, id"));
    if (!first.isEmpty()) {
        idmol2 = toId(first.first().value(0));
        idsklad2 = toId(first.first().value(1));
    }
    db.exec(QStringLiteral("update obrt set note=") + sqlText(b.note) + QStringLiteral(",strana=") +
            sqlText(b.strana) + QStringLiteral(",stranakod=") + sqlText(b.stranakod) +
            QStringLiteral(",ntd=") + sqlText(b.ntd) + QStringLiteral(",dokum=") + sqlText(b.dokum) +
            QStringLiteral(",dat=") + sqlDate(b.dat) + QStringLiteral(",idmol2=") + sqlId(idmol2) +
            QStringLiteral(",idsklad2=") + sqlId(idsklad2) + QStringLiteral(",stnds=") + sqlNum(b.stnds) +
            QStringLiteral(",cena=") + sqlNum(b.cena) + QStringLiteral(",kolvo=") + sqlNum(b.kolvo) +
            QStringLiteral(",idpost=") + sqlId(b.idpost) + QStringLiteral(",idtovar=") + sqlId(b.idtovar) +
            QStringLiteral(",idsobstv=") + sqlId(b.idsobstv) + QStringLiteral(" where id=") + id);
}

void deleteMovementLine(Db &db, Id lineId)
{
    // An unknown line id returns quietly. Lines of any type are deleted through changeBatchLines,
    // so the receipt's totals are rewritten afterwards.
    const QVariant batch = db.scalar(QStringLiteral("select idobrt from obrt2 where id=") + sqlId(lineId));
    if (!batch.isValid())
        return;
    changeBatchLines(db, toId(batch),
                     [&] { db.exec(QStringLiteral("delete from obrt2 where id=") + sqlId(lineId)); });
}

QString operationName(int ttype)
{
    switch (ttype) {
    case stock::Receipt:
        return QStringLiteral("Поступление");
    case stock::WriteOff:
        return QStringLiteral("Списание");
    case stock::Transfer:
        return QStringLiteral("Перемещение");
    case stock::Sale:
        return QStringLiteral("Продажа");
    default:
        return {};
    }
}

CardLine readCardLine(Db &db, Id lineId)
{
    // Both places and both persons are joined with inner joins, and person names come from fio2.
    const QSqlRecord r = firstRow(
        db,
        QStringLiteral(
            "select o.*, m.fio2 as namem, s.name as names, m2.fio2 as namem2, s2.name as names2 from "
            "sklad s, obrt2 o, kart m, sklad s2, kart m2 where o.idsklad=s.id and o.idmol=m.id and "
            "o.idsklad2=s2.id and o.idmol2=m2.id and o.id=") +
            sqlId(lineId),
        QStringLiteral("Запись [ID=%1] не найдена").arg(sqlId(lineId)));
    CardLine l;
    l.id = lineId;
    l.idobrt = fields::id(r, "idobrt");
    l.idoper = fields::id(r, "idoper");
    l.ttype = int(number(r, "ttype"));
    l.dat = date(r, "dat");
    l.kolvo = amount(r, "kolvo");
    l.idsklad = fields::id(r, "idsklad");
    l.idmol = fields::id(r, "idmol");
    l.idsklad2 = fields::id(r, "idsklad2");
    l.idmol2 = fields::id(r, "idmol2");
    l.note = text(r, "note");
    l.dokum = text(r, "dokum");
    l.names = text(r, "names");
    l.namem = text(r, "namem");
    l.names2 = text(r, "names2");
    l.namem2 = text(r, "namem2");
    return l;
}

void saveCardLine(Db &db, const CardLine &l)
{
    // Receipts and transfers need the place the goods arrived at; the check runs before any lock
    // or read.
    if ((l.ttype == stock::Receipt || l.ttype == stock::Transfer) && l.idsklad == 0)
        throw DbError(QStringLiteral("Не указан склад, куда пришел товар"));
    const auto write = [&] {
        // Read under the batch's lock: what the line held before, and every
        // place it touches, old and new.
        const CardLine old = readCardLine(db, l.id);
        // Four places: the old and new gaining places and the old and new losing places. Their
        // balances are taken before the update so each one can be compared after it.
        const std::pair<Id, Id> places[] = {{old.idsklad, old.idmol},
                                            {l.idsklad, l.idmol},
                                            {old.idsklad2, old.idmol2},
                                            {l.idsklad2, l.idmol2}};
        Money before[4];
        for (int i = 0; i < 4; ++i)
            before[i] = stock::placeBalance(db, l.idobrt, places[i].first, places[i].second);
        db.exec(QStringLiteral("update obrt2 set note=") + sqlText(l.note) + QStringLiteral(", dokum=") +
                sqlText(l.dokum) + QStringLiteral(", dat=") + sqlDate(l.dat) + QStringLiteral(", kolvo=") +
                sqlNum(l.kolvo) + QStringLiteral(", idmol=") + sqlId(l.idmol) + QStringLiteral(", idsklad=") +
                sqlId(l.idsklad) + QStringLiteral(", idmol2=") + sqlId(l.idmol2) +
                QStringLiteral(", idsklad2=") + sqlId(l.idsklad2) + QStringLiteral(" where id=") +
                sqlId(l.id));
        // A place the change would take below zero is refused: its goods have already left.
        for (int i = 0; i < 4; ++i) {
            const Money after = stock::placeBalance(db, l.idobrt, places[i].first, places[i].second);
            // Refused only when a balance is negative and lower than before, so a place that was
            // already negative and gets no worse passes. Before 3 and after -1 throws; before -2
            // and after -2 does not.
            if (after < Money() && after < before[i])
                throw DbError(QStringList{
                    QStringLiteral("Изменение невозможно: остаток на складе стал бы "
                                   "отрицательным (") +
                        after.shortText() + QLatin1Char(')'),
                    QStringLiteral("Уже выдано со склада: ") +
                        stock::issuedFrom(db, l.idobrt, places[i].first, places[i].second).shortText()}
                                  .join(QLatin1Char('\n')));
        }
    };
    // Only receipt lines change what a receipt has received.
    if (l.ttype == stock::Receipt)
        changeBatchLines(db, l.idobrt, write);
    else
        stock::changeBatch(db, l.idobrt, write);
}

// Fills the four display names from the ids. A missing row gives an invalid scalar, so its name
// becomes an empty string.
void nameCardLine(Db &db, CardLine &l)
{
    const auto name = [&db](const char *sql, Id id) {
        return db.scalar(QString::fromLatin1(sql) + sqlId(id)).toString().trimmed();
    };
    l.names = name("select name from sklad where id=", l.idsklad);
    l.namem = name("select fio2 from kart where id=", l.idmol);
    l.names2 = name("select name from sklad where id=", l.idsklad2);
    l.namem2 = name("select fio2 from kart where id=", l.idmol2);
}

Id addReceiptCardLine(Db &db, const CardLine &l)
{
    // A receipt line must have a place to arrive at; this is checked before the batch is locked.
    if (l.idsklad == 0)
        throw DbError(QStringLiteral("Не указан склад, куда пришел товар"));
    Id id = 0;
    changeBatchLines(db, l.idobrt, [&] {
        // Checked under the batch's lock: a batch another desk deleted takes no line.
        if (!batchExists(db, l.idobrt))
            throw DbError(QStringLiteral("Карточка товара [ID=%1] не найдена").arg(sqlId(l.idobrt)));
        id = db.newId(QStringLiteral("deti"));
        // The new line is a receipt (ttype 1) into idsklad/idmol with an empty 0/0 losing side,
        // carrying the card line's quantity, date, operation, note and document.
        db.exec(QStringLiteral("insert into obrt2 (id,idobrt,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat,"
                               "idoper,note,dokum) values (") +
                sqlId(id) + QLatin1Char(',') + sqlId(l.idobrt) + QStringLiteral(",1,") + sqlId(l.idsklad) +
                QLatin1Char(',') + sqlId(l.idmol) + QStringLiteral(",0,0,") + sqlNum(l.kolvo) +
                QLatin1Char(',') + sqlDate(l.dat) + QLatin1Char(',') + sqlId(l.idoper) + QLatin1Char(',') +
                sqlText(l.note) + QLatin1Char(',') + sqlText(l.dokum) + QLatin1Char(')'));
    });
    return id;
}

// Returns false and changes nothing when the batch has any line other than a receipt.
bool takeBackBatch(Db &db, Id batchId)
{
    bool gone = false;
    changeBatchLines(db, batchId, [&] {
        // Checked under the batch's lock: goods another desk has issued meanwhile keep it.
        if (db.exists(QStringLiteral("select first 1 id from obrt2 where ttype<>1 and idobrt=") +
                      sqlId(batchId)))
            return;
        // Receipt lines and foi rows are deleted before the batch row that they reference.
        db.exec(QStringLiteral("delete from obrt2 where idobrt=") + sqlId(batchId));
        db.exec(QStringLiteral("delete from foi where idobrt=") + sqlId(batchId));
        db.exec(QStringLiteral("delete from obrt where id=") + sqlId(batchId));
        gone = true;
    });
    return gone;
}

} // namespace receipts
