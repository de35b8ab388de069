#pragma once

#include "common/id.h"
#include "common/money.h"
#include "warehouse/payments/payments.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class Db;
class Desktop;

namespace stock {
struct PlaceRow;
}

// The lines of a sale or a return and the steps that change them. Amounts are
// exact hundredths. Every step that changes lines is one committed step: the
// batches it draws on are locked (in id order) and the operation after them,
// what it decided on is checked again under those locks, the lines written,
// each batch recomputed and the operation's summa and paid state rewritten
// from its lines and payments, then committed. A step refused for an expected
// reason writes nothing and says why in its outcome; a conflict with another
// desk throws DbConflict with nothing written, after retrying from a renewed
// transaction where this one held nothing else. Only the goods sold without
// a receipt stay pending, for the line card the caller opens on them.
namespace sale_lines {

// ---- Quantities asked of the user ----

struct QuantityRequest
{
    QString caption;
    QString caption2;
    std::optional<Money> maximum; // none: no upper limit
    bool showMaximum = true;
};
// The quantity typed; nothing when the user gave it up.
using AskQuantity = std::function<std::optional<Money>(const QuantityRequest &)>;

// "Введите количество для продажи, " and the unit.
QString saleCaption(const QString &unit);

// ---- The header ----

struct Header
{
    Id id = 0;
    int ttype2 = 0;
    QDate dat;
    Id idpost = 0;
    QString namep;
    Id prodavec = 0;
    QString namek; // the seller as kart.fio2 holds it
    Id idsklad2 = 0;
    QString names;
    QString note;
    QString numdok;
    Id oplata = 0;
    QString opname;
    bool paid = false;
    Id idprodaj = 0;
    bool psc = false;
    QString nsc;
    QDate dsc;
    bool pscf = false;
    QString nscf;
    QDate dscf;

    bool isReturn() const { return ttype2 == 1; }
};

// "Продажа" or "Возврат от Покупателя".
QString operationName(int ttype2);

// Throws DbError when the operation (or a row it names) is not there.
Header readHeader(Db &db, Id operId);

// "Ok !": every line takes the operation's date; the header is written with
// its summa and paid state from the lines and payments. No commit.
void saveHeader(Db &db, const Header &header);

// Rewrites the operation's summa from its lines and its paid state from its
// payments: with payments, the kind and state they give (kind 0 when they do
// not pay it); without, unpaid with its kind kept. No commit.
void rewriteOperation(Db &db, Id operId);

// ---- The lines ----

struct Line
{
    Id id = 0;
    Id idobrt = 0;
    QDate dat;
    Money kolvo;
    Money cenap;
    Money ndsp;
    Id idsklad2 = 0;
    Id idprodaj = 0;
    bool service = false;
    Money cena; // the batch's purchase price
    QString namet;
    QString edizm;
    QString kodt;
    QString kodt5;
    QString nameg;
    QString namer;
    QString names2; // issuing warehouse
    QString namem2; // issuing person: surname, first name, patronymic
    QString strana;
    QString stranakod;
    QString ntd;

    LineAmounts amounts() const { return lineAmounts(kolvo, cenap, ndsp); }
};

// By date, then id.
std::vector<Line> readLines(Db &db, Id operId);
LineAmounts totals(const std::vector<Line> &lines);
// A goods line issued from another warehouse than the operation's.
bool linesElsewhere(const std::vector<Line> &lines, Id idsklad2);

// ---- Line steps ----

enum class Result {
    Written,
    NotPositive,        // a quantity of 0 or below
    Shortage,           // the place or the warehouse holds less (available)
    NoPseudoBatch,      // the service has no pseudo-batch
    AlreadyInOperation, // the sold line is returned in this operation already
    FullyReturned,      // nothing of the sold line is left to return
    MoreThanLeft,       // more than is left to return (available)
    SaleMissing,        // the sold line is gone
    LineMissing,        // the line is gone
    HasReturns,         // a sold line with returns is not deleted
    ReturnIssued,       // a return line whose goods left again (available) is not deleted
};

struct Outcome
{
    Result result = Result::Written;
    std::vector<Id> lines; // the lines written, in order
    Money available;       // Shortage: what there is; MoreThanLeft: what is left

    bool written() const { return result == Result::Written; }
    Id firstLine() const { return lines.empty() ? 0 : lines.front(); }
};

// What the user is told for a refusal; warehouse names the place a shortage
// is about.
QStringList message(const Outcome &outcome, const QString &warehouse = {});

// A sale line drawing on a chosen place of a batch.
struct BatchLine
{
    Id operId = 0;
    Id idobrt = 0;
    Id idsklad2 = 0;
    Id idmol2 = 0;
    Money kolvo;
    QDate dat;
    Money cenap;
    Money ndsp;
};

// Refused when the place holds less than the quantity by now.
Outcome addBatchLine(Db &db, const BatchLine &line);

// The automatic issue of a goods item from one warehouse (-1: any).
struct Issue
{
    Id operId = 0;
    Id goodsId = 0;
    Id warehouse = -1;
    Money kolvo;
    QDate dat;
    Money cenap;
    Money ndsp;
};

// One line of an issue: what it takes from which place.
struct Take
{
    Id idobrt = 0;
    Id idsklad = 0;
    Id idmol = 0;
    Money kolvo;
};

// What the places hold that may be issued: positive balances only.
Money availableTotal(const std::vector<stock::PlaceRow> &places);
// The places in their order, oldest first, each giving what it holds until
// the quantity is reached; empty when they hold less in all.
std::vector<Take> planIssue(const std::vector<stock::PlaceRow> &places, Money kolvo);
// Writes every line of the plan or none: refused (Shortage, with what is
// available) when the warehouse holds less than the quantity.
Outcome issueOldestFirst(Db &db, const Issue &issue);

// The pseudo-batch of a service, if it has one.
std::optional<Id> servicePseudoBatch(Db &db, Id serviceId);
// A service line of quantity 1 on the service's pseudo-batch.
Outcome addServiceLine(Db &db, Id operId, Id serviceId, const QDate &dat, Money cenap, Money ndsp);

// Goods sold that were never received: a receipt header dated today that is
// not received, its batch of the quantity without a receipt line, and the
// sale line from that batch in the warehouse.
struct Unreceived
{
    Id operId = 0;
    Id goodsId = 0;
    Money kolvo;
    Id idsklad = 0;
    QDate today;
    QDate dat; // the sale's date
    Money cenap;
    Money ndsp;
};
struct UnreceivedRows
{
    Id receiptId = 0;
    Id batchId = 0;
    Id lineId = 0;
};
// Left pending for the line card opened on it. Refused (nothing written) for
// a quantity of 0 or below.
std::optional<UnreceivedRows> addUnreceived(Db &db, const Unreceived &sale);
// addUnreceived with the batch recomputed and the sale rewritten as one
// committed step, the sale locked, so that nothing stays pending or locked
// while the line card waits for the user.
std::optional<UnreceivedRows> addCommittedUnreceived(Db &db, const Unreceived &sale);
// Takes back what addCommittedUnreceived wrote, with the sale rewritten, as
// one committed step. False (nothing written) when the new batch has other
// lines meanwhile.
bool takeBackUnreceived(Db &db, const UnreceivedRows &rows, Id operId);

// The batch recomputed and the operation rewritten as one committed step.
void recompute(Db &db, Id batchId, Id operId);
// The operation's summa and paid state rewritten as one committed step, after
// a line card saved its line.
void refresh(Db &db, Id operId);

// ---- Returns ----

// A sold line and what is left of it to return.
struct ReturnSource
{
    Result refusal = Result::Written; // AlreadyInOperation, FullyReturned or SaleMissing
    Id idobrt = 0;
    Money sold;
    Money returned; // brought back by returns in any operation
    Money left;     // sold − returned
};
ReturnSource returnSource(Db &db, Id operId, Id saleLineId);

// Writes the return line (negative quantity, the sold line's batch, places,
// price and rate, the operation's date) after checking again under the
// batch's lock; the first line of a return binds it to the sale and its buyer.
Outcome writeReturnLine(Db &db, Id operId, Id saleLineId, Money kolvo);
// The same inside the caller's step: nothing committed, a refusal written nothing.
Outcome writeReturnLineInStep(Db &db, Id operId, Id saleLineId, Money kolvo);

// The whole procedure: refusals told, the quantity asked (at most what is
// left), the line written and committed (or, without commit, left for the
// caller's step to commit). The line's id, or nothing when it was refused or
// given up.
std::optional<Id> addReturnLine(Db &db, Desktop &desktop, const AskQuantity &ask, Id operId, Id saleLineId,
                                bool commit = true);

// For the journal's start of a return: adds the line for the chosen sold line
// inside the journal's step, which commits the header and the line together.
std::function<bool(Id operId, Id saleLineId)> returnLineAdder(Db &db, Desktop &desktop, AskQuantity ask);

// ---- Deleting ----

// Deletes the line as one committed step. A sold line with returns stays,
// and so does a return line whose goods the place no longer holds: taking it
// back would leave the place below nothing.
Outcome deleteLine(Db &db, Id lineId);

// ---- Invoice numbers ----

enum class Counter { PaymentInvoice, VatInvoice };
// The next number, taken by one update of config2 and committed at once, so
// no two desks get the same one; a number taken is never given back.
qint64 takeNumber(Db &db, Counter counter);

// ---- Payment ----

// A new payment of the operation: incoming for a sale, outgoing for a return,
// |total| from its buyer in its payment kind, dated today.
payments::Payment newPayment(const Header &header, Money total, const QDate &today);

} // namespace sale_lines
