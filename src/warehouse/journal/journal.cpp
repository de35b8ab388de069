/*
 * Builds and runs the SQL behind the operations journal and the actions on its operations.
 * listQuery turns a Filter into a ListQuery of column, table, condition and order fragments. sql,
 * totalSql, firstSql and restSql join those fragments in different ways, so the list can be read
 * whole, summed, read as a first page, or continued after a given row. rowFrom maps each record
 * into a Row by the positions in the Field enum; cell and exportValues then format Rows for the
 * grid and for the spreadsheet. The remaining functions add, delete, discard and rebind
 * operations, locking operations or batches through the stock module before they write.
 */
#include "warehouse/journal/journal.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/report_sheet.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/journal/operations.h"
#include "warehouse/stock/batch_stock.h"

#include <QSqlRecord>

#include <cmath>

namespace journal {

namespace {

// These names are indexed by kind in kindName, and by ttype minus one in operationName. So ttype 1
// to 4 read the first four names, and the fifth name is reached only through kindName.
const char *const kKindNames[KindCount] = {"Поступление", "Списание", "Перемещение", "Продажа",
                                           "Возврат от Покупателя"};

// The columns of the list in the order rowFrom reads them.
const QString kColumns = QStringLiteral(
    "select o.id, o.ttype, o.ttype2, o.dat, o.summa, o.oplaceno, o.oprix, o.note, o.numdok, o.datdok, o.psc, "
    "o.nsc, "
    "o.dsc, o.pscf, o.nscf, o.dscf, p.name as namep, k.fio2, "
    "(select op.name from oplata op where op.id=o.oplata) as opname, s.name as names, s2.name as names2");
// Each enumerator is the position of a column in kColumns, and rowFrom reads by position. A column
// added to kColumns needs an enumerator at the same place.
enum Field {
    FId,
    FTtype,
    FTtype2,
    FDat,
    FSumma,
    FOplaceno,
    FOprix,
    FNote,
    FNumdok,
    FDatdok,
    FPsc,
    FNsc,
    FDsc,
    FPscf,
    FNscf,
    FDscf,
    FNamep,
    FFio2,
    FOpname,
    FNames,
    FNames2
};

// The lines of an operation, with their goods, groups and sections.
const QString kLineGoods =
    QStringLiteral("obrt2 ob2, obrt ob, tovar tt, gruppat gg, razdel rr where gg.idrazdel=rr.id and "
                   "ob.idtovar=tt.id and ob.id=ob2.idobrt and ob2.idoper=o.id and tt.idgruppa=gg.id");

// tablesAndJoins must already carry its own "where", because the condition is appended with "and".
// For example, exists("t where x", "y") gives "and exists(select 1 from t where x and y)".
QString exists(const QString &tablesAndJoins, const QString &condition)
{
    return QStringLiteral("and exists(select 1 from ") + tablesAndJoins + QStringLiteral(" and ") +
           condition + QLatin1Char(')');
}

// Each criterion that is set adds its own exists subquery, so two criteria may be met by different
// lines of the same operation. Empty or whitespace texts and zero ids add nothing.
void addGoodsConditions(const ListFilter &lists, QStringList &where)
{
    if (lists.goodsId != 0)
        where << exists(QStringLiteral("obrt2 ob2, obrt ob where ob.id=ob2.idobrt and ob2.idoper=o.id"),
                        QStringLiteral("ob.idtovar=") + sqlId(lists.goodsId));
    const std::pair<const char *, const QString *> texts[] = {{"tt.name2", &lists.name},
                                                              {"gg.name2", &lists.group},
                                                              {"rr.name2", &lists.section},
                                                              {"tt.kod2", &lists.code},
                                                              {"tt.kod52", &lists.maker}};
    // Every text check joins through kLineGoods, so a line whose goods have no group or section
    // never matches, even when the check is only on name or code.
    for (const auto &[column, text] : texts) {
        if (!text->trimmed().isEmpty())
            where << exists(kLineGoods, sqlContains(QString::fromLatin1(column), *text));
    }
    if (lists.groupId != 0)
        where << exists(
            QStringLiteral("obrt2 ob2, obrt ob, tovar tt where ob.idtovar=tt.id and ob.id=ob2.idobrt "
                           "and ob2.idoper=o.id"),
            QStringLiteral("tt.idgruppa=") + sqlId(lists.groupId));
    if (lists.sectionId != 0)
        where << exists(kLineGoods, QStringLiteral("gg.idrazdel=") + sqlId(lists.sectionId));
}

// A warehouse id of -1 adds no condition. Receipts match on the receiving warehouse idsklad.
// Transfers match on either warehouse. Every other kind matches on the issuing warehouse idsklad2.
void addWarehouseCondition(const Filter &filter, QStringList &where)
{
    if (filter.warehouseId == -1)
        return;
    const QString id = sqlId(filter.warehouseId);
    switch (filter.kind) {
    case Receipts:
        where << QStringLiteral("and o.idsklad=") + id;
        break;
    case Transfers:
        where << QStringLiteral("and (o.idsklad=") + id + QStringLiteral(" or o.idsklad2=") + id +
                     QLatin1Char(')');
        break;
    default:
        where << QStringLiteral("and o.idsklad2=") + id;
    }
}

// A flag is true only when its column equals exactly 1, so a null column reads as 0 and the flag
// is false. Texts are trimmed, and null dates stay invalid QDates.
Row rowFrom(const QSqlRecord &r)
{
    Row row;
    row.id = toId(r.value(FId));
    row.ttype = r.value(FTtype).toInt();
    row.ttype2 = r.value(FTtype2).toInt();
    row.dat = r.value(FDat).toDate();
    row.summa = Money::fromVariant(r.value(FSumma));
    row.paid = r.value(FOplaceno).toInt() == 1;
    row.received = r.value(FOprix).toDouble() == 1;
    row.note = r.value(FNote).toString().trimmed();
    row.numdok = r.value(FNumdok).toString().trimmed();
    row.datdok = r.value(FDatdok).toDate();
    row.hasInvoice = r.value(FPsc).toInt() == 1;
    row.nsc = r.value(FNsc).toString().trimmed();
    row.dsc = r.value(FDsc).toDate();
    row.hasVatInvoice = r.value(FPscf).toInt() == 1;
    row.nscf = r.value(FNscf).toString().trimmed();
    row.dscf = r.value(FDscf).toDate();
    row.counterparty = r.value(FNamep).toString().trimmed();
    row.seller = r.value(FFio2).toString().trimmed();
    row.payment = r.value(FOpname).toString().trimmed();
    row.warehouse = r.value(FNames).toString().trimmed();
    row.warehouse2 = r.value(FNames2).toString().trimmed();
    return row;
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// ttype 4 covers both sales (ttype2 0) and returns (ttype2 1), as ttypeOf and ttype2Of assign
// them.
bool isSaleOrReturn(const Row &row)
{
    return row.ttype == 4;
}

// Only ttype 1 and 4 carry a payment; cell shows the payment line and the unpaid marking for these
// only.
bool isPaidKind(const Row &row)
{
    return row.ttype == 1 || row.ttype == 4;
}

// The document date of a receipt is shown only when one was really entered.
bool hasDocumentDate(const Row &row)
{
    return row.datdok.isValid() && row.datdok > QDate(2000, 1, 1);
}

QString operationName(const Row &row)
{
    if (row.ttype == 4 && row.ttype2 == 1)
        return QStringLiteral("Возврат");
    return row.ttype >= 1 && row.ttype <= 4 ? QString::fromUtf8(kKindNames[row.ttype - 1])
                                            : QStringLiteral("??");
}

QString paymentText(const Row &row)
{
    // The " [-]" marker after the payment name marks an unpaid operation.
    return row.payment + (row.paid ? QString() : QStringLiteral(" [-]"));
}

QString invoiceText(const Row &row)
{
    return row.hasInvoice ? QStringLiteral("Сч.№ ") + row.nsc + QStringLiteral(" от ") + dateText(row.dsc)
                          : QString();
}

QString vatInvoiceText(const Row &row)
{
    return row.hasVatInvoice
               ? QStringLiteral("Сч-ф.№ ") + row.nscf + QStringLiteral(" от ") + dateText(row.dscf)
               : QString();
}

// Receipts and transfers show the receiving warehouse with [+]. A receipt's second line shows its
// received state, in red when it is not received. Every other kind shows the issuing warehouse
// with [-], and write-offs and sales leave the first line empty.
Cell warehouseCell(const Row &row)
{
    Cell cell;
    if (row.ttype == 1 || row.ttype == 3)
        cell.first = QStringLiteral("[+] ") + row.warehouse;
    if (row.ttype == 1) {
        cell.second = row.received ? QStringLiteral("оприходовано") : QStringLiteral("не оприходовано");
        cell.red = !row.received;
    } else {
        cell.second = QStringLiteral("[-] ") + row.warehouse2;
    }
    return cell;
}

// Sales, but not returns, show the invoice and VAT invoice lines. Receipts show the document
// number and its date when one was entered. Every other kind shows only the number.
Cell documentCell(const Row &row)
{
    if (row.ttype == 4 && row.ttype2 == 0)
        return {invoiceText(row), vatInvoiceText(row)};
    if (row.ttype == 1)
        return {row.numdok, hasDocumentDate(row) ? dateText(row.datdok) : QString()};
    return {row.numdok, {}};
}

QString joined(const QString &first, const QString &second)
{
    // An empty second part leaves the first part unchanged, with no trailing newline.
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

} // namespace

QString kindName(int kind)
{
    // An out-of-range kind gives an empty name, so the export title is then only its prefix.
    return kind >= 0 && kind < KindCount ? QString::fromUtf8(kKindNames[kind]) : QString();
}

int ttypeOf(int kind)
{
    // Kind 0 gives ttype 1 and so on. Returns share ttype 4 with sales and differ only by ttype2
    // 1, so the two must always be used as a pair.
    return kind == Returns ? 4 : kind + 1;
}

int ttype2Of(int kind)
{
    return kind == Returns ? 1 : 0;
}

QStringList ListQuery::lines() const
{
    return QStringList{columns, from} + where + QStringList{order};
}

QString ListQuery::sql() const
{
    return lines().join(QLatin1Char(' '));
}

QString ListQuery::totalSql() const
{
    return (QStringList{QStringLiteral("select sum(o.summa)"), from} + where).join(QLatin1Char(' '));
}

// mid(6) drops the leading "select" from columns, so "select first N" takes its place. With count
// 50 this gives "select first 50 o.id, o.ttype, …".
QString ListQuery::firstSql(int count) const
{
    return (QStringList{QStringLiteral("select first ") + QString::number(count) + columns.mid(6), from} +
            where + QStringList{order})
        .join(QLatin1Char(' '));
}

ListQuery listQuery(const Filter &filter)
{
    ListQuery q;
    q.columns = kColumns;
    q.from = QStringLiteral("from post p, oper o, kart k, sklad s, sklad s2");
    QStringList &where = q.where;
    where << QStringLiteral(
                 "where o.idsklad=s.id and o.idsklad2=s2.id and o.prodavec=k.id and o.idpost=p.id and "
                 "o.ttype=") +
                 QString::number(ttypeOf(filter.kind)) + QStringLiteral(" and o.ttype2=") +
                 QString::number(ttype2Of(filter.kind));
    // Only the whole part of operId is used, and a zero means no single operation is asked for.
    if (std::trunc(filter.operId) != 0)
        where << QStringLiteral("and o.id=") + sqlId(std::trunc(filter.operId));
    const ListFilter &lists = filter.lists;
    // The first where fragment starts with "where" and holds the joins and the kind; every later
    // fragment starts with "and", so any subset joins into valid SQL.
    if (!lists.counterparty.trimmed().isEmpty())
        where << QStringLiteral("and ") + sqlContains(QStringLiteral("p.name2"), lists.counterparty);
    if (lists.counterpartyId != 0)
        where << QStringLiteral("and p.id=") + sqlId(lists.counterpartyId);
    if (!filter.note.trimmed().isEmpty())
        where << QStringLiteral("and ") + sqlContains(QStringLiteral("o.note2"), filter.note);
    if (filter.payment == Paid)
        where << QStringLiteral("and o.oplaceno=1");
    else if (filter.payment == Unpaid)
        where << QStringLiteral("and o.oplaceno<>1");
    // A receipt made from a sale of goods never received has no state yet: it is not received.
    if (filter.kind == Receipts && filter.receiptState == NotReceived)
        where << QStringLiteral("and coalesce(o.oprix,0)<>1");
    else if (filter.kind == Receipts && filter.receiptState == Received)
        where << QStringLiteral("and o.oprix=1");
    addGoodsConditions(lists, where);
    if (filter.byDate)
        where << QStringLiteral("and o.dat>=") + sqlDate(filter.from)
              << QStringLiteral("and o.dat<=") + sqlDate(filter.to);
    if (filter.byAmount)
        where << QStringLiteral("and o.summa>=") + sqlNum(filter.amountFrom)
              << QStringLiteral("and o.summa<=") + sqlNum(filter.amountTo);
    addWarehouseCondition(filter, where);
    // The id breaks ties of one day, so the list can be read on from any of its rows.
    // The kind (fixed by the conditions) leads the order so that the server reads
    // the first rows straight from the descending index instead of sorting all.
    q.order = QStringLiteral("order by o.ttype desc, o.ttype2 desc, o.dat desc, o.id desc");
    return q;
}

void readRows(Db &db, const QString &sql, QVector<Row> &rows)
{
    // Rows are appended, so the caller must clear the vector for a fresh read.
    db.forEach(sql, [&rows](const QSqlRecord &r) { rows.append(rowFrom(r)); });
}

// Descending order puts operations without a date last.
QString restSql(const ListQuery &query, const Row &after)
{
    // After a row dated D with id 120, the query reads earlier dates, then rows dated D with an id
    // below 120, then undated rows. After an undated row, only undated rows with a lower id
    // follow.
    const QString id = sqlId(after.id);
    const QString next = after.dat.isValid()
                             ? QStringLiteral("and (o.dat<%1 or (o.dat=%1 and o.id<%2) or o.dat is null)")
                                   .arg(sqlDate(after.dat), id)
                             : QStringLiteral("and o.dat is null and o.id<") + id;
    return (QStringList{query.columns, query.from} + query.where + QStringList{next, query.order})
        .join(QLatin1Char(' '));
}

Money total(Db &db, const ListQuery &query)
{
    // The sum runs over the same joins and conditions without the order clause.
    return Money::fromVariant(db.scalar(query.totalSql()));
}

QStringList columnTitles(int kind)
{
    return {QStringLiteral("Дата"),
            QStringLiteral("Операция"),
            QStringLiteral("Сумма"),
            kind == Receipts ? QStringLiteral("Поставщик") : QStringLiteral("Покупатель/Продавец"),
            QStringLiteral("Документ"),
            QStringLiteral("Примечание"),
            QStringLiteral("Склад"),
            QStringLiteral("ID")};
}

bool showsCounterparty(int kind)
{
    return kind == Receipts || kind == Sales || kind == Returns;
}

Cell cell(const Row &row, Column column)
{
    switch (column) {
    case Date:
        return {dateText(row.dat), {}};
    case Operation:
        if (!isPaidKind(row))
            return {operationName(row), {}};
        // The third value marks the cell red when the operation is unpaid.
        return {operationName(row), paymentText(row), !row.paid};
    case Amount:
        return {thousandsText(row.summa.toDouble()), {}};
    case Counterparty:
        return {row.counterparty, isSaleOrReturn(row) ? row.seller.toLower() : QString()};
    case Document:
        return documentCell(row);
    case Note:
        // A note shows its first 40 characters, and up to 100 more characters on the second line.
        return {row.note.left(40), row.note.mid(40, 100)};
    case Warehouse:
        return warehouseCell(row);
    case IdColumn:
        return {sqlId(row.id), {}};
    case ColumnCount:
        break;
    }
    return {};
}

bool addRefused(const Filter &filter)
{
    // This is true whenever ListFilter::isSet reports any list criterion as set.
    return filter.lists.isSet();
}

// The default payment is read from the config2 column for the kind. It is 0 unless exactly one row
// matches, and 0 always for kinds with no default column.
Id defaultPayment(Db &db, int kind)
{
    QString column;
    if (kind == Receipts)
        column = QStringLiteral("oplata1");
    else if (kind == Sales || kind == Returns)
        column = QStringLiteral("oplata2");
    else
        return 0;
    const DbRows rows =
        db.query(QStringLiteral("select o.id from oplata o, config2 c where o.id=c.") + column);
    return rows.size() == 1 ? toId(rows.first().value(0)) : 0;
}

Id addOperation(Db &db, int kind, const QDate &date)
{
    return operations::newOperation(db, ttypeOf(kind), ttype2Of(kind), defaultPayment(db, kind), date);
}

// The sale that owns the given line must exist, or DbError is thrown before anything is added. The
// new return copies the sale's id, seller and counterparty in three updates.
Id addReturn(Db &db, Id saleLineId, const QDate &date)
{
    const DbRows sale =
        db.query(QStringLiteral("select op.id, op.prodavec, op.idpost from obrt2 o2, oper op where "
                                "op.id=o2.idoper and o2.id=") +
                 sqlId(saleLineId));
    if (sale.isEmpty())
        throw DbError(QStringLiteral("Продажа для возврата не найдена"));
    const Id id = addOperation(db, Returns, date);
    const QString where = QStringLiteral(" where id=") + sqlId(id);
    db.exec(QStringLiteral("update oper set idprodaj=") + sqlId(toId(sale.first().value(0))) + where);
    db.exec(QStringLiteral("update oper set prodavec=") + sqlId(toId(sale.first().value(1))) + where);
    db.exec(QStringLiteral("update oper set idpost=") + sqlId(toId(sale.first().value(2))) + where);
    return id;
}

void setReturnWarehouse(Db &db, Id operId)
{
    // The issuing warehouse is set to what stock::FGetIdSklad2 answers for this operation with 2.
    db.exec(QStringLiteral("update oper set idsklad2=") + sqlId(stock::FGetIdSklad2(db, 2, operId)) +
            QStringLiteral(" where id=") + sqlId(operId));
}

bool hasLines(Db &db, Id operId)
{
    const QString id = sqlId(operId);
    // An operation has lines if any row in either obrt or obrt2 refers to it.
    return db.exists(QStringLiteral("select first 1 id from obrt where idoper=") + id) ||
           db.exists(QStringLiteral("select first 1 id from obrt2 where idoper=") + id);
}

// Only an operation with no lines is deleted. The function answers false, and writes nothing, when
// the lock fails or any line exists.
bool deleteOperation(Db &db, Id operId)
{
    // Locked first, so a line another desk adds meanwhile conflicts instead
    // of being left without its operation.
    if (!stock::lockOperation(db, operId) || hasLines(db, operId))
        return false;
    const QString id = sqlId(operId);
    db.exec(QStringLiteral("delete from oper where id=") + id);
    db.exec(QStringLiteral("delete from obrt where idoper=") + id);
    db.exec(QStringLiteral("delete from obrt2 where idoper=") + id);
    return true;
}

void discardOperation(Db &db, Id operId)
{
    if (!stock::lockOperation(db, operId))
        return;
    const QString id = sqlId(operId);
    // drawnOn holds other operations' batches that this operation's lines draw from, and own holds
    // the batches this operation created. The subquery keeps the two lists apart, so no batch is
    // locked twice.
    std::vector<Id> drawnOn;
    db.forEach(QStringLiteral("select distinct idobrt from obrt2 where idoper=") + id +
                   QStringLiteral(" and idobrt not in (select b.id from obrt b where b.idoper=") + id +
                   QStringLiteral(") order by 1"),
               [&drawnOn](const QSqlRecord &r) { drawnOn.push_back(toId(r.value(0))); });
    std::vector<Id> own;
    db.forEach(QStringLiteral("select id from obrt where idoper=") + id + QStringLiteral(" order by id"),
               [&own](const QSqlRecord &r) { own.push_back(toId(r.value(0))); });
    // Every batch touched is locked, in id order, before anything is looked at.
    std::vector<Id> all = drawnOn;
    all.insert(all.end(), own.begin(), own.end());
    // Sorting gives every desk the same locking order over overlapping batches.
    std::sort(all.begin(), all.end());
    for (const Id batch : all)
        stock::lockBatch(db, batch);
    // Discarding is refused if another operation draws from this operation's batches, or returns
    // this operation's sale lines.
    const bool usedElsewhere =
        db.exists(
            QStringLiteral("select first 1 l.id from obrt2 l, obrt b where l.idobrt=b.id and b.idoper=") +
            id + QStringLiteral(" and l.idoper<>") + id) ||
        db.exists(
            QStringLiteral("select first 1 r.id from obrt2 r, obrt2 s where r.idprodaj=s.id and s.idoper=") +
            id + QStringLiteral(" and r.idoper<>") + id);
    if (usedElsewhere)
        throw DbError(QStringLiteral("Удаление невозможно: товар этой операции уже выдан со склада "
                                     "или возвращен другой операцией\nСохраните операцию."));
    // Lines and payments go first, then the foi rows of own batches, then the batches themselves,
    // then the operation. The drawn-on batches are recomputed only after their lines are gone.
    db.exec(QStringLiteral("delete from obrt2 where idoper=") + id);
    db.exec(QStringLiteral("delete from oboplata where idoper=") + id);
    for (const Id batch : own)
        db.exec(QStringLiteral("delete from foi where idobrt=") + sqlId(batch));
    db.exec(QStringLiteral("delete from obrt where idoper=") + id);
    db.exec(QStringLiteral("delete from oper where id=") + id);
    for (const Id batch : drawnOn)
        stock::recomputeLocked(db, batch);
    db.commit();
}

bool giveUpOperation(Db &db, Desktop &desktop, Id operId, bool created)
{
    // For an operation that already existed, the function only asks; nothing is deleted.
    if (!created)
        return desktop.askDestructive(
            {QStringLiteral("Выйти без сохранения. Изменения операции будут утеряны."),
             QStringLiteral("Строки, уже записанные в операцию, сохраняются.")});
    if (!desktop.askDestructive({QStringLiteral("Выйти без сохранения. Новая операция будет удалена"),
                                 QStringLiteral("вместе со всеми её строками.")}))
        return false;
    // For a new operation, it answers whatever runAction reports after discarding the operation.
    return runAction(db, desktop, [&] { discardOperation(db, operId); });
}

void bindWarehouses(Db &db, const Filter &filter, const std::function<void(int percent)> &progress)
{
    const ListQuery query = listQuery(filter);
    QVector<Id> ids;
    // All ids are read before any update, so the updates do not touch the rows still being read.
    db.forEach(
        (QStringList{QStringLiteral("select o.id"), query.from} + query.where + QStringList{query.order})
            .join(QLatin1Char(' ')),
        [&ids](const QSqlRecord &r) { ids.append(toId(r.value(0))); });
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString id = sqlId(ids[i]);
        const Id receiving = stock::FGetIdSklad2(db, 1, ids[i]);
        const Id issuing = stock::FGetIdSklad2(db, 2, ids[i]);
        db.exec(QStringLiteral("update oper set idsklad=") + sqlId(receiving) + QStringLiteral(" where ID=") +
                id);
        db.exec(QStringLiteral("update oper set idsklad2=") + sqlId(issuing) + QStringLiteral(" where ID=") +
                id);
        // With 4 operations, progress reports 25, 50, 75 and 100. With none, the loop never runs
        // and progress is never called.
        progress(int((i + 1) * 100 / ids.size()));
    }
}

QVariantList exportValues(const Row &row)
{
    const bool saleOrReturn = isSaleOrReturn(row);
    const QString operation =
        saleOrReturn ? joined(operationName(row), paymentText(row)) : operationName(row);
    const QString counterparty =
        saleOrReturn ? joined(row.counterparty, row.seller.toLower()) : row.counterparty;
    QString document;
    if (row.ttype == 4 && row.ttype2 == 0)
        document = joined(invoiceText(row), vatInvoiceText(row)).trimmed();
    else
        document =
            row.ttype == 1 && hasDocumentDate(row) ? joined(row.numdok, dateText(row.datdok)) : row.numdok;
    // Six values fill columns A to F, and an undated row leaves its date cell empty.
    return {row.dat.isValid() ? QVariant(row.dat) : QVariant(),
            operation,
            row.summa.toDouble(),
            counterparty,
            document,
            row.note};
}

bool exportList(Db &db, Desktop &desktop, const QString &workDir, const Filter &filter)
{
    ReportSheet report(desktop, workDir);
    // The function answers false without writing anything when the template cannot be opened.
    if (!report.open(QStringLiteral("списокдокументы.xlsx"), QStringLiteral("J")))
        return false;
    constexpr int kFirstRow = 4;
    XlsxSheet &sheet = report.sheet();
    sheet.setValue(QStringLiteral("A1"), QStringLiteral("Список операций ") + kindName(filter.kind));
    // The counterparty of a return is the buyer, as of a sale.
    if (filter.kind == Sales || filter.kind == Returns)
        sheet.setValue(QStringLiteral("D3"), QStringLiteral("Покупатель"));
    int row = kFirstRow;
    Money sum;
    // The export runs the full list query, not a first page, and sums the amounts as it writes.
    db.forEach(listQuery(filter).sql(), [&](const QSqlRecord &r) {
        const Row operation = rowFrom(r);
        sheet.setRowValues(row++, 1, exportValues(operation));
        sum += operation.summa;
    });
    // With 3 operations, rows 4 to 6 get borders over columns 1 to 6 and the total goes on row 7.
    // With none, there are no borders and the total sits on row 4.
    if (row > kFirstRow)
        sheet.setBorders({kFirstRow, 1, row - 1, 6});
    sheet.setValue(row, 2, QStringLiteral("Итого"));
    sheet.setValue(row, 3, sum.toDouble());
    sheet.setBold({row, 2, row, 3});
    return report.show();
}

} // namespace journal
