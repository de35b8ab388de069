#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QStringList>

#include <functional>
#include <vector>

class Db;

// The administrator's check of stored stock against movement lines, over the
// whole database in a few set-based reads.
namespace stock {

struct BatchDifference
{
    Id batch = 0;
    Money storedOi;
    Money computedOi;
    QStringList what; // "obrt.plus 10.00 ≠ 12.00", "foi склад 3: oi 1.00 ≠ 0.00", ...
};

// A warehouse whose stored balance of a batch is below zero: not a fault of
// the stored stock (a sale of goods not yet received makes one on purpose),
// but worth a look.
struct NegativePlace
{
    Id batch = 0;
    Id warehouse = 0;
    QString warehouseName;
    Money oi;
};

struct StockCheck
{
    qint64 batches = 0;
    std::vector<BatchDifference> differences;
    std::vector<NegativePlace> negatives; // filled by the check, after any rewrite
};

// Told how many batches of how many are done, now and then.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Compares every batch's obrt totals and foi rows with what its lines give.
// Changes nothing.
StockCheck checkStock(Db &db, const Progress &progress = {});

// Rewrites the batches that differ, in one transaction, and commits. A batch
// another desk changes meanwhile makes the whole run fail with DbConflict,
// writing nothing.
StockCheck recomputeStock(Db &db, const Progress &progress = {});

} // namespace stock
