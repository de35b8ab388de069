#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QString>

class Db;

// Operation headers and the batches of receipts, as the journal and the
// receipt editor create them, and a sale's total from its lines. Nothing here
// commits: the caller's step does.
namespace operations {

// A new header of the kind (ttype 1..4, ttype2 1 for a return) dated date,
// with its warehouses set to none and, for a receipt, not yet received.
Id newOperation(Db &db, int ttype, int ttype2, Id oplata, const QDate &date);

struct BatchHeader
{
    Id idoper = 0;
    Id idtovar = 0;
    QDate dat;
    QString dokum;
    Id idpost = 0;
    Money stnds;
    Money kolvo;
    Money cena;
};

// A new batch of a receipt; its stock comes from its receipt lines.
Id newBatch(Db &db, const BatchHeader &batch);

// The amounts of a sale or return from its lines as they stand in this
// transaction: per line net = round2(cenap × kolvo) and VAT = round2(ndsp ×
// net / 100), summed; negative for a return.
LineAmounts saleTotals(Db &db, Id operId);

} // namespace operations
