#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

class Db;
class XlsxSheet;

// Payments (oboplata): the default payment kinds, the paid state they give
// an operation, the payment card's reads and writes, the payments list with
// its totals and balances, the cash book and the cells of the cash orders.
// save() and remove() commit; insert() leaves its row pending for the card
// that is opened on it.
namespace payments {

enum Direction { Income = 1, Expense = 2 };

// Before this day a payment date is refused.
inline const QDate kFirstDate = QDate(1990, 1, 1);
// A document date before this day counts as not given.
inline const QDate kDocumentDateGiven = QDate(2000, 1, 1);
// What the card answers for the kind after it deleted its payment.
inline const QString kDeletedKind = QStringLiteral(".....");

inline const QString kReceiptTemplate = QStringLiteral("PrKO.xlsx");
inline const QString kDisbursementTemplate = QStringLiteral("ko2.xlsx");
inline const QString kCashBookTemplate = QStringLiteral("repkassa.xlsx");
inline const QString kCashBookPrefix = QStringLiteral("kn");

// The kinds new operations get: receipts config2.oplata1, sales and returns
// oplata2; 0 for a setting that names no payment kind.
struct DefaultKinds
{
    Id receipt = 0;
    Id sale = 0;
};
DefaultKinds defaultKinds(Db &db);

struct Payment
{
    Id id = 0;
    QDate dat;
    Money summa;
    int ttype = Income;
    Id idoper = 0;
    Id idpost = 0;
    Id oplata = 0;
    QString numdoc;
    QDate datdoc;
    QString namep;  // the counterparty's name
    QString nameop; // the payment kind's name
};

// "Приход" or "Расход".
QString directionName(int ttype);

// An operation is paid by exactly one payment of a kind other than 0 that
// covers the operation's total by its absolute value; it then keeps that kind.
struct PaidState
{
    Id oplata = 0;
    bool paid = false;
    friend bool operator==(const PaidState &, const PaidState &) = default;
};
PaidState paidState(const QVector<Payment> &payments, Money operationTotal);
// The message an editor shows for an unpaid operation.
QStringList unpaidMessage();

QVector<Payment> operationPayments(Db &db, Id idoper);
// The state by the operation's payments and the given total, or its stored
// summa; written into oper.oplata and oplaceno. Does not commit.
PaidState refreshPaidState(Db &db, Id idoper, std::optional<Money> operationTotal = std::nullopt);
// The same state without writing it.
PaidState currentPaidState(Db &db, Id idoper, std::optional<Money> operationTotal = std::nullopt);
// What an operation's header update appends to keep its stored paid state
// true to its payments at the given total: ",oplata=..,oplaceno=..", or only
// ",oplaceno=0" while it has no payment (the kind stays the one a new payment takes).
QString paidStateAssignments(Db &db, Id idoper, Money operationTotal);

// The payment with its counterparty and kind names; nothing when it or
// either of them is missing.
std::optional<Payment> read(Db &db, Id id);
// A new payment row with a new id from deti; pending until its card saves it.
Id insert(Db &db, const Payment &payment);
// Writes the card's fields and, for an operation's payment, the operation's
// paid state; commits. The state is none for a payment of its own.
std::optional<PaidState> save(Db &db, const Payment &payment,
                              std::optional<Money> operationTotal = std::nullopt);
// Deletes the payment and refreshes its operation as save() does; commits.
std::optional<PaidState> remove(Db &db, Id id, std::optional<Money> operationTotal = std::nullopt);

// Leaving the payment date of an outgoing payment fills a document date not yet given.
QDate documentDateAfter(int ttype, const QDate &dat, const QDate &datdoc);

// The payments list: one kind, optionally one counterparty and a period.
struct Filter
{
    Id oplata = 0;
    Id idpost = 0; // 0 = every counterparty
    bool byDate = false;
    QDate from;
    QDate to;
};
// From "from" on, the lines the list, its totals and its balances share.
QStringList conditionLines(const Filter &filter);
QString listSql(const Filter &filter);
QVector<Payment> list(Db &db, const Filter &filter);

// Opening is the balance before the period (0 without the date filter);
// closing = opening + income − expense.
struct Totals
{
    Money income;
    Money expense;
    Money opening;
    Money closing;
};
Totals totals(Db &db, const Filter &filter);

// The cash book of a kind over a period: the listed payments with the
// opening and closing balances.
struct CashBook
{
    QString title;
    QVector<Payment> rows;
    Totals totals;
};
CashBook cashBook(Db &db, const Filter &filter, const QString &kindName);
// Rows from this one on, after the title and the opening balance.
constexpr int kCashBookFirstRow = 4;
void fillCashBook(XlsxSheet &sheet, const CashBook &book);

// The organisation's data the cash orders print.
struct Organisation
{
    QString name;
    QString rukovod;
    QString doljnruk;
    QString glbuh;
    QString kassir;
};
Organisation organisation(Db &db);
// "Иванова А.Б." from "Иванова Анна Борисовна"; initials only for the parts given.
QString surnameInitials(const QString &fullName);

using Cells = QVector<QPair<QString, QVariant>>;
// The cash receipt order of an incoming payment and the cash disbursement
// order of an outgoing one, from the card's values.
Cells receiptOrder(const Organisation &org, const Payment &payment);
Cells disbursementOrder(const Organisation &org, const Payment &payment);
Cells orderCells(const Organisation &org, const Payment &payment);
QString orderTemplate(int ttype);
QString orderPrefix(int ttype);
// "Приходный кассовый ордер" or "Расходный кассовый ордер".
QString orderName(int ttype);
void fillCells(XlsxSheet &sheet, const Cells &cells);

} // namespace payments
