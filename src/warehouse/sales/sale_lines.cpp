/*
 * Keeps the lines of a sale or a return and the operation row they total into: reading the header
 * and lines, adding lines from a chosen batch place, from the oldest places of a warehouse, from a
 * service's pseudo-batch or from a batch made for goods never received, writing returns against
 * sold lines, deleting lines, taking invoice numbers and building payments. Each step that changes
 * lines runs its lambda through committedStep, takes its locks with lockForLines, checks its case
 * again under them, writes obrt2 rows with insertLine and ends with finishLines. Because a step's
 * lambda may run again on another attempt, each one sets its result afresh at its start.
 * addUnreceived and writeReturnLineInStep take no step of their own and leave the commit to their
 * caller's step.
 */
#include "warehouse/sales/sale_lines.h"

#include "common/numtools.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/journal/operations.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_reports.h"

#include <QSqlRecord>

#include <algorithm>
#include <set>

namespace sale_lines {

namespace {

using fields::amount;
using fields::date;
using fields::number;
using fields::text;

// Line steps run through the stock rules' committed step with more tries:
// many desks sell the same goods.
constexpr int kAttempts = 6;

// Every changing step in this file goes through here, so all of them share the same number of
// attempts.
void committedStep(Db &db, const std::function<void()> &step)
{
    stock::committedStep(db, step, kAttempts);
}

using stock::recomputeLocked;

// Batches first, in id order so that two desks never wait for each other,
// then the operation, which another desk may be deleting as empty.
void lockForLines(Db &db, std::vector<Id> batches, Id operId)
{
    // Duplicates are dropped so a batch named by several takes is locked once; for example {7, 3,
    // 7} locks 3 and then 7.
    std::sort(batches.begin(), batches.end());
    batches.erase(std::unique(batches.begin(), batches.end()), batches.end());
    for (const Id batch : batches)
        stock::lockBatch(db, batch);
    // An operId of 0 or below locks no operation. A failed lock ends the step with DbError rather
    // than a refusal in the outcome.
    if (operId > 0 && !stock::lockOperation(db, operId))
        throw DbError(QStringLiteral("Операция удалена другим пользователем"));
}

// The recomputation and the operation's rewrite that end every line step.
void finishLines(Db &db, const std::vector<Id> &batches, Id operId)
{
    // The set both orders the batches and drops repeats, so a batch with several new lines is
    // recomputed once.
    for (const Id batch : std::set<Id>(batches.begin(), batches.end()))
        recomputeLocked(db, batch);
    // Callers whose batch is already gone pass no batches, and then only the operation is
    // rewritten.
    if (operId > 0)
        rewriteOperation(db, operId);
}

// Writes the line with ttype 4, idsklad and idmol 0, and the issuing place in idsklad2 and idmol2.
// The quantity is passed apart from l.kolvo so a return can write it negated. idprodaj stays 0
// except on a return line. The new id comes from the "deti" generator, and nothing is committed
// here.
Id insertLine(Db &db, const BatchLine &l, Money kolvo, Id idprodaj = 0)
{
    const Id id = db.newId(QStringLiteral("deti"));
    db.exec(
        QStringLiteral("insert into obrt2 (id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat,"
                       "cenap,ndsp,idprodaj) values (") +
        sqlId(id) + QLatin1Char(',') + sqlId(l.idobrt) + QLatin1Char(',') + sqlId(l.operId) +
        QStringLiteral(",4,0,0,") + sqlId(l.idsklad2) + QLatin1Char(',') + sqlId(l.idmol2) +
        QLatin1Char(',') + sqlNum(kolvo) + QLatin1Char(',') + sqlDate(l.dat) + QLatin1Char(',') +
        sqlNum(l.cenap) + QLatin1Char(',') + sqlNum(l.ndsp) + QLatin1Char(',') + sqlId(idprodaj) +
        QLatin1Char(')'));
    return id;
}

// A refusal carries no line ids, so firstLine() gives 0 for it.
Outcome refused(Result result, Money available = {})
{
    Outcome o;
    o.result = result;
    o.available = available;
    return o;
}

QString quantityText(Money value)
{
    return thousandsText(value.toDouble());
}

} // namespace

QString saleCaption(const QString &unit)
{
    return QStringLiteral("Введите количество для продажи, ") + unit;
}

// ---- The header ----

QString operationName(int ttype2)
{
    // ttype2 of 1 means a return and any other value means a sale, the same test as
    // Header::isReturn.
    return ttype2 == 1 ? QStringLiteral("Возврат от Покупателя") : QStringLiteral("Продажа");
}

Header readHeader(Db &db, Id operId)
{
    // The joins are inner, so a missing warehouse, buyer or seller row gives no row and the
    // DbError below. The payment kind's name comes from a subquery, so a missing oplata row gives
    // null instead of dropping the operation.
    const DbRows rows = db.query(
        QStringLiteral(
            "select o.*, o.id as idoper, s.name as names, p.name as namep, k.fio2, (select op.name "
            "from oplata op where op.id=o.oplata) as opname from oper o, post p, kart k, sklad s where "
            "o.idsklad2=s.id and o.idpost=p.id and k.id=o.prodavec and o.id=") +
        sqlId(operId));
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Операция [ID=%1] не найдена").arg(sqlId(operId)));
    const QSqlRecord &r = rows.first();
    Header h;
    h.id = operId;
    h.ttype2 = r.value(QStringLiteral("ttype2")).toInt();
    h.dat = date(r, "dat");
    h.idpost = fields::id(r, "idpost");
    h.namep = text(r, "namep");
    h.prodavec = fields::id(r, "prodavec");
    h.namek = text(r, "fio2");
    h.idsklad2 = fields::id(r, "idsklad2");
    h.names = text(r, "names");
    h.note = text(r, "note");
    h.numdok = text(r, "numdok");
    h.oplata = fields::id(r, "oplata");
    h.opname = text(r, "opname");
    // Flags are stored as numbers, and only the value 1 counts as true.
    h.paid = number(r, "oplaceno") == 1;
    h.idprodaj = fields::id(r, "idprodaj");
    h.psc = number(r, "psc") == 1;
    h.nsc = text(r, "nsc");
    h.dsc = date(r, "dsc");
    h.pscf = number(r, "pscf") == 1;
    h.nscf = text(r, "nscf");
    h.dscf = date(r, "dscf");
    return h;
}

void saveHeader(Db &db, const Header &h)
{
    const QString id = sqlId(h.id);
    // Every line of the operation takes the header's date before the header itself is written.
    db.exec(QStringLiteral("update obrt2 set dat=") + sqlDate(h.dat) + QStringLiteral(" where idoper=") + id);
    db.exec(QStringLiteral("update oper set note=") + sqlText(h.note) + QStringLiteral(",note2=") +
            sqlText(upperSearch(h.note)) + QStringLiteral(",numdok=") + sqlText(h.numdok) +
            QStringLiteral(",dat=") + sqlDate(h.dat) + QStringLiteral(",idsklad2=") + sqlId(h.idsklad2) +
            QStringLiteral(",dsc=") + sqlDate(h.dsc) + QStringLiteral(",dscf=") + sqlDate(h.dscf) +
            QStringLiteral(",nsc=") + sqlText(h.nsc) + QStringLiteral(",nscf=") + sqlText(h.nscf) +
            QStringLiteral(",prodavec=") + sqlId(h.prodavec) + QStringLiteral(",psc=") +
            QString::number(h.psc ? 1 : 0) + QStringLiteral(",pscf=") + QString::number(h.pscf ? 1 : 0) +
            QStringLiteral(",oplata=") + sqlId(h.oplata) + QStringLiteral(",idpost=") + sqlId(h.idpost) +
            QStringLiteral(" where id=") + id);
    // The summa and paid state come from the lines and payments, not from the Header. With
    // payments this also overwrites the oplata just written.
    rewriteOperation(db, h.id);
}

void rewriteOperation(Db &db, Id operId)
{
    const Money total = operations::saleTotals(db, operId).total;
    const QVector<payments::Payment> paid = payments::operationPayments(db, operId);
    // With no payments only oplaceno is reset, and oplata keeps whatever it holds.
    QString state = QStringLiteral(",oplaceno=0");
    if (!paid.isEmpty()) {
        const payments::PaidState s = payments::paidState(paid, total);
        state = QStringLiteral(",oplata=") + sqlId(s.oplata) + QStringLiteral(",oplaceno=") +
                QString::number(s.paid ? 1 : 0);
    }
    db.exec(QStringLiteral("update oper set summa=") + sqlNum(total) + state + QStringLiteral(" where id=") +
            sqlId(operId));
}

// ---- The lines ----

std::vector<Line> readLines(Db &db, Id operId)
{
    std::vector<Line> lines;
    // Because the joins are inner, a line shows only when its goods, group, section, issuing
    // warehouse and person rows all exist.
    db.forEach(
        QStringLiteral(
            "select o.id, o.idobrt, o.dat, o.kolvo, o.cenap, o.ndsp, o.idsklad2, o.idprodaj, ob.cena, "
            "ob.strana, ob.stranakod, ob.ntd, t.name as namet, t.edizm, t.kod as kodt, t.kod5 as kodt5, "
            "t.usl, g.name as nameg, r.name as namer, s2.name as names2, m2.fam as fam2, m2.im as im2, "
            "m2.ot as ot2 from obrt2 o, obrt ob, tovar t, gruppat g, razdel r, sklad s2, kart m2 "
            "where o.idobrt=ob.id and ob.idtovar=t.id and t.idgruppa=g.id and g.idrazdel=r.id and "
            "o.idsklad2=s2.id and o.idmol2=m2.id and o.idoper=") +
            sqlId(operId) + QStringLiteral(" order by o.dat, o.id"),
        [&lines](const QSqlRecord &r) {
            Line l;
            l.id = fields::id(r, "id");
            l.idobrt = fields::id(r, "idobrt");
            l.dat = date(r, "dat");
            l.kolvo = amount(r, "kolvo");
            l.cenap = amount(r, "cenap");
            l.ndsp = amount(r, "ndsp");
            l.idsklad2 = fields::id(r, "idsklad2");
            l.idprodaj = fields::id(r, "idprodaj");
            l.service = number(r, "usl") == 1;
            l.cena = amount(r, "cena");
            l.namet = text(r, "namet");
            l.edizm = text(r, "edizm");
            l.kodt = text(r, "kodt");
            l.kodt5 = text(r, "kodt5");
            l.nameg = text(r, "nameg");
            l.namer = text(r, "namer");
            l.names2 = text(r, "names2");
            // Empty name parts leave spaces at the ends, and trimmed() removes them: surname A,
            // first name B and an empty patronymic give "A B" rather than "A B ".
            l.namem2 =
                QStringList{text(r, "fam2"), text(r, "im2"), text(r, "ot2")}.join(QLatin1Char(' ')).trimmed();
            l.strana = text(r, "strana");
            l.stranakod = text(r, "stranakod");
            l.ntd = text(r, "ntd");
            lines.push_back(std::move(l));
        });
    return lines;
}

LineAmounts totals(const std::vector<Line> &lines)
{
    LineAmounts t;
    for (const Line &l : lines)
        t += l.amounts();
    return t;
}

bool linesElsewhere(const std::vector<Line> &lines, Id idsklad2)
{
    // Service lines are skipped. The result is true as soon as one goods line's warehouse differs
    // from the operation's.
    return std::any_of(lines.begin(), lines.end(),
                       [idsklad2](const Line &l) { return !l.service && l.idsklad2 != idsklad2; });
}

// ---- Line steps ----

QStringList message(const Outcome &outcome, const QString &warehouse)
{
    // Written gives no message. The return after the switch covers a value outside the enum.
    switch (outcome.result) {
    case Result::Written:
        return {};
    case Result::NotPositive:
        return {QStringLiteral("Количество должно быть больше нуля")};
    case Result::Shortage:
        // Without a warehouse name the sentence ends before it, not with a gap.
        return {(warehouse.trimmed().isEmpty()
                     ? QStringLiteral("Количество для продажи превышает остатки")
                     : QStringLiteral("Количество для продажи превышает остатки на складе ") +
                           warehouse.trimmed()) +
                QStringLiteral(" = ") + quantityText(outcome.available)};
    case Result::NoPseudoBatch:
        return {QStringLiteral("Не найдена карточка услуги")};
    case Result::AlreadyInOperation:
        return {QStringLiteral("Возврат данного товара уже есть в данной операции")};
    case Result::FullyReturned:
        return {QStringLiteral("Данный товар по этой продаже уже возвращен полностью")};
    case Result::MoreThanLeft:
        return {QStringLiteral("Количество для возврата превышает не возвращенный остаток = ") +
                quantityText(outcome.available)};
    case Result::SaleMissing:
        return {QStringLiteral("Продажа удалена другим пользователем")};
    case Result::LineMissing:
        return {QStringLiteral("Запись удалена другим пользователем")};
    case Result::ReturnIssued:
        // Both of these refusals give two lines: the reason and what to do or what the place
        // holds.
        return {QStringLiteral("Удаление невозможно: возвращенный товар уже выдан со склада"),
                QStringLiteral("Остаток на складе = ") + quantityText(outcome.available)};
    case Result::HasReturns:
        return {QStringLiteral("Удаление невозможно, по данной записи оформлен возврат"),
                QStringLiteral("Сначала удалите запись возврата")};
    }
    return {};
}

Outcome addBatchLine(Db &db, const BatchLine &line)
{
    // A non-positive quantity is refused before any transaction, so nothing is locked.
    if (line.kolvo <= Money())
        return refused(Result::NotPositive);
    Outcome outcome;
    committedStep(db, [&] {
        // The reset keeps a refusal or line ids from a failed attempt out of the retried one.
        outcome = {};
        lockForLines(db, {line.idobrt}, line.operId);
        // Under the batch's lock no other desk takes the same units meanwhile.
        const Money available = stock::placeBalance(db, line.idobrt, line.idsklad2, line.idmol2);
        if (available < line.kolvo) {
            // A negative place balance is shown as 0 available.
            outcome = refused(Result::Shortage, std::max(available, Money()));
            return;
        }
        outcome.lines.push_back(insertLine(db, line, line.kolvo));
        finishLines(db, {line.idobrt}, line.operId);
    });
    return outcome;
}

Money availableTotal(const std::vector<stock::PlaceRow> &places)
{
    Money total;
    // For example, places holding 5, -2 and 3 give 8.
    for (const stock::PlaceRow &p : places) {
        // Goods sold before their receipt leave a negative place: it has nothing to give.
        if (p.oi > Money())
            total += p.oi;
    }
    return total;
}

std::vector<Take> planIssue(const std::vector<stock::PlaceRow> &places, Money kolvo)
{
    std::vector<Take> takes;
    // Checking the total first means a partial plan is never returned; places holding 5 and 3 give
    // an empty plan for 10.
    if (availableTotal(places) < kolvo)
        return takes;
    Money remaining = kolvo;
    for (const stock::PlaceRow &p : places) {
        if (remaining <= Money())
            break;
        if (p.oi <= Money())
            continue;
        // For example, places holding 5, -2 and 3 with a quantity of 6 give a take of 5 from the
        // first place and 1 from the third, and the negative place is skipped.
        const Money take = std::min(p.oi, remaining);
        takes.push_back({p.idobrt, p.idsklad, p.idmol, take});
        remaining -= take;
    }
    return takes;
}

Outcome issueOldestFirst(Db &db, const Issue &issue)
{
    if (issue.kolvo <= Money())
        return refused(Result::NotPositive);
    Outcome outcome;
    committedStep(db, [&] {
        outcome = {};
        const std::vector<stock::PlaceRow> places = stock::batchPlaceRows(db, issue.goodsId, issue.warehouse);
        const std::vector<Take> takes = planIssue(places, issue.kolvo);
        // The quantity is positive here, so an empty plan can only mean a shortage, and what is
        // reported is the sum of the positive places.
        if (takes.empty()) {
            outcome = refused(Result::Shortage, availableTotal(places));
            return;
        }
        // The list may name one batch several times when the takes come from several places of it;
        // lockForLines and finishLines drop the repeats.
        std::vector<Id> batches;
        for (const Take &t : takes)
            batches.push_back(t.idobrt);
        lockForLines(db, batches, issue.operId);
        for (const Take &t : takes) {
            // The locks were taken after the plan was read: a batch changed
            // meanwhile has failed its lock, so this holds unless the lines
            // themselves disagree with the plan, which a new attempt settles.
            if (stock::placeBalance(db, t.idobrt, t.idsklad, t.idmol) < t.kolvo)
                throw DbConflict();
            // Each take becomes its own line with its own place and quantity. All of them share
            // the issue's date, price and rate.
            const BatchLine line{issue.operId, t.idobrt,  t.idsklad,   t.idmol,
                                 t.kolvo,      issue.dat, issue.cenap, issue.ndsp};
            outcome.lines.push_back(insertLine(db, line, t.kolvo));
        }
        finishLines(db, batches, issue.operId);
    });
    return outcome;
}

std::optional<Id> servicePseudoBatch(Db &db, Id serviceId)
{
    // The pseudo-batch is the obrt row of the service with idoper -1. "first 1" picks a single row
    // when there are several.
    const QVariant id = db.scalar(QStringLiteral("select first 1 id from obrt where idoper=-1 and idtovar=") +
                                  sqlId(serviceId));
    if (!id.isValid())
        return std::nullopt;
    return toId(id);
}

Outcome addServiceLine(Db &db, Id operId, Id serviceId, const QDate &dat, Money cenap, Money ndsp)
{
    Outcome outcome;
    committedStep(db, [&] {
        outcome = {};
        const std::optional<Id> batch = servicePseudoBatch(db, serviceId);
        if (!batch) {
            outcome = refused(Result::NoPseudoBatch);
            return;
        }
        lockForLines(db, {*batch}, operId);
        // The line has no place (0, 0) and a quantity of 100 hundredths, which is 1.
        const BatchLine line{operId, *batch, 0, 0, Money::fromCents(100), dat, cenap, ndsp};
        outcome.lines.push_back(insertLine(db, line, line.kolvo));
        finishLines(db, {*batch}, operId);
    });
    return outcome;
}

// This function runs no committed step and takes no locks, so it writes inside the caller's
// transaction. The receipt comes first because the batch names it, and the batch comes before the
// line that draws on it. The sale line issues from the warehouse with person 0.
std::optional<UnreceivedRows> addUnreceived(Db &db, const Unreceived &sale)
{
    if (sale.kolvo <= Money())
        return std::nullopt;
    UnreceivedRows rows;
    rows.receiptId = operations::newOperation(db, 1, 0, 0, sale.today);
    db.exec(QStringLiteral("update oper set idsklad=") + sqlId(sale.idsklad) + QStringLiteral(" where id=") +
            sqlId(rows.receiptId));
    rows.batchId = operations::newBatch(
        db, {rows.receiptId, sale.goodsId, sale.today, QString(), 0, sale.ndsp, sale.kolvo, Money()});
    db.exec(QStringLiteral("update obrt set idsklad=") + sqlId(sale.idsklad) + QStringLiteral(" where id=") +
            sqlId(rows.batchId));
    const BatchLine line{sale.operId, rows.batchId, sale.idsklad, 0,
                         sale.kolvo,  sale.dat,     sale.cenap,   sale.ndsp};
    rows.lineId = insertLine(db, line, sale.kolvo);
    return rows;
}

std::optional<UnreceivedRows> addCommittedUnreceived(Db &db, const Unreceived &sale)
{
    if (sale.kolvo <= Money())
        return std::nullopt;
    std::optional<UnreceivedRows> rows;
    committedStep(db, [&] {
        // Only the operation is locked, since the batch does not exist yet. rows is set on each
        // attempt and cannot be empty here, because addUnreceived refuses only the non-positive
        // quantity already ruled out above.
        lockForLines(db, {}, sale.operId);
        rows = addUnreceived(db, sale);
        finishLines(db, {rows->batchId}, sale.operId);
    });
    return rows;
}

bool takeBackUnreceived(Db &db, const UnreceivedRows &rows, Id operId)
{
    bool gone = false;
    committedStep(db, [&] {
        lockForLines(db, {rows.batchId}, operId);
        // Checked under the batch's lock: goods another desk has issued meanwhile keep it.
        if (db.exists(QStringLiteral("select first 1 id from obrt2 where idobrt=") + sqlId(rows.batchId) +
                      QStringLiteral(" and id<>") + sqlId(rows.lineId)))
            return;
        // Rows are deleted from the line up to the receipt, so nothing is left pointing at a
        // deleted row: first the line, then the foi rows of the batch, then the batch, then the
        // receipt header.
        db.exec(QStringLiteral("delete from obrt2 where id=") + sqlId(rows.lineId));
        db.exec(QStringLiteral("delete from foi where idobrt=") + sqlId(rows.batchId));
        db.exec(QStringLiteral("delete from obrt where id=") + sqlId(rows.batchId));
        db.exec(QStringLiteral("delete from oper where id=") + sqlId(rows.receiptId));
        // The batch is gone, so only the operation's summa and paid state are rewritten.
        finishLines(db, {}, operId);
        gone = true;
    });
    return gone;
}

void recompute(Db &db, Id batchId, Id operId)
{
    committedStep(db, [&] {
        lockForLines(db, {batchId}, operId);
        finishLines(db, {batchId}, operId);
    });
}

void refresh(Db &db, Id operId)
{
    committedStep(db, [&] {
        // Only the operation is locked and rewritten. The line card's write is assumed to have
        // recomputed its own batch.
        lockForLines(db, {}, operId);
        rewriteOperation(db, operId);
    });
}

// ---- Returns ----

ReturnSource returnSource(Db &db, Id operId, Id saleLineId)
{
    ReturnSource s;
    const QString line = sqlId(saleLineId);
    // Only a ttype 4 line with a positive quantity counts as a sale, so a return line or a changed
    // line reads as SaleMissing.
    const DbRows sold =
        db.query(QStringLiteral("select idobrt, kolvo from obrt2 where ttype=4 and kolvo>0 and id=") + line);
    if (sold.isEmpty()) {
        s.refusal = Result::SaleMissing;
        return s;
    }
    s.idobrt = toId(sold.first().value(0));
    s.sold = Money::fromVariant(sold.first().value(1));
    // Checked before the sum, so each sold line gets at most one return line per operation.
    if (db.exists(QStringLiteral("select first 1 id from obrt2 where idoper=") + sqlId(operId) +
                  QStringLiteral(" and idprodaj=") + line)) {
        s.refusal = Result::AlreadyInOperation;
        return s;
    }
    // Return lines hold negative quantities, so their sum is negated. For example, sold 10 with
    // returns of -3 and -2 gives returned 5 and left 5.
    s.returned = -Money::fromVariant(db.scalar(
        QStringLiteral("select coalesce(sum(kolvo), 0) from obrt2 where ttype=4 and idprodaj=") + line));
    s.left = s.sold - s.returned;
    if (s.left <= Money())
        s.refusal = Result::FullyReturned;
    return s;
}

Outcome writeReturnLineInStep(Db &db, Id operId, Id saleLineId, Money kolvo)
{
    if (kolvo <= Money())
        return refused(Result::NotPositive);
    Outcome outcome;
    // The batch is read before any lock so that it can be locked. returnSource then checks
    // everything again under that lock. A refusal from here on writes nothing, but it keeps its
    // locks until the caller's step ends.
    const QVariant batch =
        db.scalar(QStringLiteral("select idobrt from obrt2 where id=") + sqlId(saleLineId));
    if (!batch.isValid())
        return refused(Result::SaleMissing);
    // Every return of the sold line draws on its batch: under that lock
    // no other desk returns the same units meanwhile.
    lockForLines(db, {toId(batch)}, operId);
    const ReturnSource source = returnSource(db, operId, saleLineId);
    if (source.refusal != Result::Written)
        return refused(source.refusal);
    // For example, with 5 left a request for 6 is refused with 5 as the available amount.
    if (kolvo > source.left)
        return refused(Result::MoreThanLeft, source.left);
    // This reads the first row: the sale's place, price and rate, plus the sale's operation and
    // buyer.
    const QSqlRecord sale =
        db.query(
              QStringLiteral("select o2.idsklad2, o2.idmol2, o2.cenap, o2.ndsp, op.id, op.idpost from obrt2 "
                             "o2, oper op where op.id=o2.idoper and o2.id=") +
              sqlId(saleLineId))
            .value(0);
    const QString oper = sqlId(operId);
    // Only while the return operation has no lines yet is it bound to the sale's operation and
    // buyer; later lines leave that binding as it is.
    if (!db.exists(QStringLiteral("select first 1 id from obrt2 where idoper=") + oper))
        db.exec(QStringLiteral("update oper set idprodaj=") + sqlId(toId(sale.value(4))) +
                QStringLiteral(",idpost=") + sqlId(toId(sale.value(5))) + QStringLiteral(" where id=") +
                oper);
    // A return line takes the return operation's date, not the sale's date.
    const QDate dat = db.scalar(QStringLiteral("select dat from oper where id=") + oper).toDate();
    const BatchLine line{operId,
                         source.idobrt,
                         toId(sale.value(0)),
                         toId(sale.value(1)),
                         kolvo,
                         dat,
                         Money::fromVariant(sale.value(2)),
                         Money::fromVariant(sale.value(3))};
    // The quantity is negated and idprodaj names the sold line. The return uses the sale's place,
    // so its goods go back where they were issued from.
    outcome.lines.push_back(insertLine(db, line, -kolvo, saleLineId));
    finishLines(db, {source.idobrt}, operId);
    return outcome;
}

Outcome writeReturnLine(Db &db, Id operId, Id saleLineId, Money kolvo)
{
    // The check is repeated here so that a non-positive quantity opens no step at all.
    if (kolvo <= Money())
        return refused(Result::NotPositive);
    Outcome outcome;
    committedStep(db, [&] { outcome = writeReturnLineInStep(db, operId, saleLineId, kolvo); });
    return outcome;
}

std::optional<Id> addReturnLine(Db &db, Desktop &desktop, const AskQuantity &ask, Id operId, Id saleLineId,
                                bool commit)
{
    // This unlocked check refuses before the user is asked. The write then checks again under the
    // batch's lock.
    const ReturnSource source = returnSource(db, operId, saleLineId);
    if (source.refusal != Result::Written) {
        desktop.warn(message(refused(source.refusal)));
        return std::nullopt;
    }
    QuantityRequest request;
    request.caption = QStringLiteral("Введите количество для возврата");
    // The user is asked for at most what is left to return.
    request.maximum = source.left;
    const std::optional<Money> kolvo = ask(request);
    if (!kolvo)
        return std::nullopt;
    const Outcome outcome = commit ? writeReturnLine(db, operId, saleLineId, *kolvo)
                                   : writeReturnLineInStep(db, operId, saleLineId, *kolvo);
    if (!outcome.written()) {
        desktop.warn(message(outcome));
        return std::nullopt;
    }
    return outcome.firstLine();
}

std::function<bool(Id, Id)> returnLineAdder(Db &db, Desktop &desktop, AskQuantity ask)
{
    // db and desktop are captured by reference, so both must outlive the returned function. commit
    // is false, so the line is written inside the journal's own step.
    return [&db, &desktop, ask = std::move(ask)](Id operId, Id saleLineId) {
        return addReturnLine(db, desktop, ask, operId, saleLineId, false).has_value();
    };
}

// ---- Deleting ----

Outcome deleteLine(Db &db, Id lineId)
{
    Outcome outcome;
    committedStep(db, [&] {
        outcome = {};
        const QString line = sqlId(lineId);
        // The batch is read unlocked only to know what to lock. The line is read again after the
        // lock, and a line gone at either read is LineMissing.
        const QVariant found = db.scalar(QStringLiteral("select idobrt from obrt2 where id=") + line);
        if (!found.isValid()) {
            outcome = refused(Result::LineMissing);
            return;
        }
        const Id batch = toId(found);
        // Returns of the line draw on its batch, so none slips in once it is locked.
        stock::lockBatch(db, batch);
        const DbRows rows = db.query(
            QStringLiteral("select idoper, ttype, kolvo, idsklad2, idmol2 from obrt2 where id=") + line);
        if (rows.isEmpty()) {
            outcome = refused(Result::LineMissing);
            return;
        }
        const QSqlRecord &r = rows.first();
        const Id operId = toId(r.value(0));
        // The batch is already locked, so only the operation is locked here. The order of batches
        // first and then the operation is kept.
        lockForLines(db, {}, operId);
        // Any line whose idprodaj names this one blocks the delete.
        if (db.exists(QStringLiteral("select first 1 id from obrt2 where idprodaj=") + line)) {
            outcome = refused(Result::HasReturns);
            return;
        }
        const Money kolvo = Money::fromVariant(r.value(2));
        // A negative line of kind stock::Sale is a return. Its place must still hold the returned
        // quantity: a return of 4 with 3 held is refused with 3.
        if (r.value(1).toInt() == stock::Sale && kolvo < Money()) {
            const Money held = stock::placeBalance(db, batch, toId(r.value(3)), toId(r.value(4)));
            if (held < -kolvo) {
                outcome = refused(Result::ReturnIssued, std::max(held, Money()));
                return;
            }
        }
        db.exec(QStringLiteral("delete from obrt2 where id=") + line);
        finishLines(db, {batch}, operId);
    });
    return outcome;
}

// ---- Invoice numbers ----

qint64 takeNumber(Db &db, Counter counter)
{
    // PaymentInvoice uses numscet, and every other counter uses numscf.
    const QString column =
        counter == Counter::PaymentInvoice ? QStringLiteral("numscet") : QStringLiteral("numscf");
    qint64 number = 0;
    committedStep(db, [&] {
        // The update locks the row: a desk taking a number meanwhile waits and
        // then takes the next one.
        db.exec(QStringLiteral("update config2 set %1=coalesce(%1, 0)+1").arg(column));
        // The value before the increment is returned, and null counts as 0. A column holding 41
        // becomes 42 and gives 41, and an empty column gives 0.
        number = db.scalar(QStringLiteral("select %1 from config2").arg(column)).toLongLong() - 1;
    });
    return number;
}

// ---- Payment ----

payments::Payment newPayment(const Header &header, Money total, const QDate &today)
{
    payments::Payment p;
    p.dat = today;
    // The summa is the absolute value of the total; whether money comes in or goes out is carried
    // by ttype.
    p.summa = total.abs();
    p.ttype = header.isReturn() ? payments::Expense : payments::Income;
    p.idoper = header.id;
    p.idpost = header.idpost;
    p.oplata = header.oplata;
    return p;
}

} // namespace sale_lines
