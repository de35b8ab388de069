#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class Db;
class Desktop;
class QSqlRecord;

// The operations journal without its widgets: the list query of one kind of
// operation under the journal's filters, its total, the texts of its cells,
// creating, deleting and exporting operations and binding their header
// warehouses. Nothing here commits; the journal's action does.
namespace journal {

// The kinds in the order of the journal's kind list.
enum Kind { Receipts, WriteOffs, Transfers, Sales, Returns, KindCount };

// "Поступление", ..., "Возврат от Покупателя".
QString kindName(int kind);
int ttypeOf(int kind);
int ttype2Of(int kind);

enum Payment { AllPayments, Paid, Unpaid };
enum ReceiptState { AllStates, NotReceived, Received };

// Every filter of the journal; ids of 0 (the warehouse: -1) filter nothing.
struct Filter
{
    int kind = Receipts;
    Id warehouseId = -1;
    Id operId = 0; // truncated to a whole number
    bool byDate = true;
    QDate from;
    QDate to;
    bool byAmount = false;
    Money amountFrom;
    Money amountTo;
    QString note;
    int payment = AllPayments;
    int receiptState = AllStates; // receipts only
    ListFilter lists;             // the filter screen's texts and picked items
};

// The list query as its parts: the selected columns, the tables, one line per
// condition ("where ..." first, then "and ...") and the order.
struct ListQuery
{
    QString columns;
    QString from;
    QStringList where;
    QString order;

    QStringList lines() const;
    QString sql() const;
    // The same rows as a sum of their amounts: one statement, whatever the count.
    QString totalSql() const;
    // The first rows of the list only.
    QString firstSql(int count) const;
};

ListQuery listQuery(const Filter &filter);

// One listed operation.
struct Row
{
    Id id = 0;
    int ttype = 0;
    int ttype2 = 0;
    QDate dat;
    Money summa;
    bool paid = false;     // oplaceno = 1
    bool received = false; // oprix = 1
    QString note;
    QString numdok;
    QDate datdok;
    bool hasInvoice = false; // psc = 1
    QString nsc;
    QDate dsc;
    bool hasVatInvoice = false; // pscf = 1
    QString nscf;
    QDate dscf;
    QString counterparty; // post.name
    QString seller;       // kart.fio2
    QString payment;      // oplata.name
    QString warehouse;    // receiving (idsklad)
    QString warehouse2;   // issuing (idsklad2)
};

// The rows the statement gives, appended to rows, streamed.
void readRows(Db &db, const QString &sql, QVector<Row> &rows);
// The rows of the list that come after the given row in its order.
QString restSql(const ListQuery &query, const Row &after);
Money total(Db &db, const ListQuery &query);

enum Column { Date, Operation, Amount, Counterparty, Document, Note, Warehouse, IdColumn, ColumnCount };
QStringList columnTitles(int kind);
// The counterparty column is shown for receipts, sales and returns.
bool showsCounterparty(int kind);

// What a grid cell shows: a first line, a second line half a row lower, red
// for unpaid operations and receipts not fully received.
struct Cell
{
    QString first;
    QString second;
    bool red = false;
};
Cell cell(const Row &row, Column column);

// Creating an operation is refused while the filter screen holds a filter,
// so that the new operation cannot vanish from the list it was added to.
bool addRefused(const Filter &filter);
// The payment kind a new operation of the kind gets: the receipt default
// (config2.oplata1), the sale default (oplata2) for sales and returns, else 0.
// A default that names no payment kind counts as none.
Id defaultPayment(Db &db, int kind);
// A new operation of the kind dated date, with its default payment kind.
Id addOperation(Db &db, int kind, const QDate &date);
// A new return of the sale the sold line belongs to: its buyer, its seller
// and the sale's id. No line is added here.
Id addReturn(Db &db, Id saleLineId, const QDate &date);
// The issuing warehouse of a return taken from its lines.
void setReturnWarehouse(Db &db, Id operId);

// True while the operation has batches or movement lines.
bool hasLines(Db &db, Id operId);
// Deletes an empty operation's header and anything left under it; false
// (nothing deleted) when it has batches or lines.
bool deleteOperation(Db &db, Id operId);

// Removes an operation made when its editor opened, with its lines, batches
// and payments, recomputing every batch its lines drew on, as one committed
// step. Refused with DbError when another operation already draws on its
// batches or returns its sold lines: the action boundary then undoes the
// step, its locks with it, and shows why.
void discardOperation(Db &db, Id operId);

// The editors' "Отмена": asks what is lost (a new operation is removed with
// its lines; an older one keeps the lines already written and loses only the
// header's changes) and removes a new one. True when the editor may close.
bool giveUpOperation(Db &db, class Desktop &desktop, Id operId, bool created);

// Sets the header warehouses of every listed operation from its lines,
// reporting the share done in percent.
void bindWarehouses(Db &db, const Filter &filter, const std::function<void(int percent)> &progress);

// The list as the spreadsheet "списокдокументы.xlsx"; false when it could not
// be made (the user was told why).
bool exportList(Db &db, Desktop &desktop, const QString &workDir, const Filter &filter);
// The values of one sheet row, columns A to F.
QVariantList exportValues(const Row &row);

} // namespace journal
