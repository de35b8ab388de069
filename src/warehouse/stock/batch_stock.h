#pragma once

#include "common/id.h"
#include "common/money.h"
#include "platform/db.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class Db;

// Stock of batches. Balances are never running counters: the totals of a
// batch (obrt) and its balance per warehouse (foi) are recomputed from all
// its movement lines (obrt2) whenever a line changes. Quantities are exact
// hundredths.
//
// Several desks: every change of a batch's lines is one step that locks the
// batch row first, re-checks the balance it issues from under that lock,
// writes, recomputes and commits. A conflict with another desk throws
// DbConflict with nothing of the step written; a step that held nothing else
// is retried from a renewed transaction first.
namespace stock {

enum Kind { Receipt = 1, WriteOff = 2, Transfer = 3, Sale = 4 };

// One warehouse's share of a batch (a foi row).
struct WarehouseBalance
{
    Id idsklad = 0;
    Money plus;   // received into it
    Money minus;  // written off from it
    Money prod;   // sold from it, less returns
    Money perem1; // transferred into it
    Money perem2; // transferred out of it
    Money oi;     // plus − minus − prod + perem1 − perem2

    bool isZero() const
    {
        return plus.isZero() && minus.isZero() && prod.isZero() && perem1.isZero() && perem2.isZero() &&
               oi.isZero();
    }
    bool operator==(const WarehouseBalance &) const = default;
};

// The derived values of one batch (its obrt columns and foi rows).
struct BatchBalance
{
    Money plus;
    Money minus;
    Money perem1; // moved by transfers, counted once
    Money sold;
    Money oi;                                 // plus − minus − sold
    Id idsklad1 = -1;                         // the warehouse holding the largest positive balance
    Money oi1 = Money::fromCents(-100);       // its balance; −1 when no warehouse holds stock
    std::vector<WarehouseBalance> warehouses; // ascending warehouse id, every warehouse its lines name
};

// The lines of a batch summed by kind and both sides' warehouses.
struct LineSum
{
    int ttype = 0;
    Id idsklad = 0;
    Id idsklad2 = 0;
    Money kolvo;
};

// The balance the lines give; among equal largest balances the lowest
// warehouse id holds the batch.
BatchBalance balanceFromLines(const std::vector<LineSum> &sums);

// Locks the operation row; false when there is no such operation. Adding a
// line and deleting an empty operation both take it, so neither misses the other.
bool lockOperation(Db &db, Id operId);

// Locks the batch row against other desks until the transaction ends.
void lockBatch(Db &db, Id batchId);

// Recomputes the batch from its lines, its row locked by this transaction.
// No commit: the caller's step commits.
void recomputeLocked(Db &db, Id batchId);

// Runs a step and commits it. A conflict met by a step whose transaction held
// nothing else is retried from a renewed transaction, after a short pause of
// random length so that desks drawing on the same batches take turns.
void committedStep(Db &db, const std::function<void()> &step, int attempts = 3);

// Recomputes the batch from its lines and commits.
void SetOi(Db &db, Id batchId);

// Writes a computed balance: zeroes the batch's foi rows, creates the rows a
// warehouse needs, writes the values and the obrt totals. No commit.
void writeBalance(Db &db, Id batchId, const BatchBalance &balance);

// The same with statements prepared once, for writing many batches in one
// transaction; hasRow tells which warehouses already have the batch's foi row.
// A zeroed row also gets its batch's goods again.
class BalanceWriter final
{
public:
    explicit BalanceWriter(Db &db);
    void write(Id batchId, const std::function<bool(Id idsklad)> &hasRow, bool anyRow,
               const BatchBalance &balance);

private:
    DbStatement m_zero;
    DbStatement m_insert;
    DbStatement m_foi;
    DbStatement m_obrt;
};

// The warehouse occurring in most goods lines of the operation (services
// excluded): kind 2 reads the losing side (idsklad2), any other kind the
// gaining side. Among equal counts the highest warehouse id; 0 when there are
// no goods lines.
Id FGetIdSklad2(Db &db, int kind, Id operId);

// One movement line to add.
struct Line
{
    Id idobrt = 0;
    Id idoper = 0;
    int ttype = 0;
    Id idsklad = 0;
    Id idmol = 0;
    Id idsklad2 = 0;
    Id idmol2 = 0;
    Money kolvo;
    QDate dat;
    Money cenap;
    Money ndsp;
    Id idprodaj = 0;
    QString note;
    QString dokum;
    // Issues (kinds 2, 3 and 4 with a positive quantity) are checked against
    // the balance the losing side holds; a sale of goods not yet received
    // clears it.
    bool checkBalance = true;
};

struct LineOutcome
{
    bool written = false;
    Id id = 0;       // the new line's id when written
    Money available; // what the losing side held, when it was not enough
};

// Adds the line and recomputes its batch as one committed step. Refused
// (nothing written) when an issue takes more than its place holds.
LineOutcome addLine(Db &db, const Line &line);

// Deletes a line and recomputes its batch as one committed step.
void deleteLine(Db &db, Id lineId);

// What the batch holds in one warehouse with one responsible person.
Money placeBalance(Db &db, Id batchId, Id idsklad, Id idmol);
// What has left that place by write-offs, transfers and sales.
Money issuedFrom(Db &db, Id batchId, Id idsklad, Id idmol);

// Runs a change of a batch's lines as one committed step (lock, change,
// recompute, commit), retrying on a conflict when the transaction held
// nothing else.
void changeBatch(Db &db, Id batchId, const std::function<void()> &change);

} // namespace stock
