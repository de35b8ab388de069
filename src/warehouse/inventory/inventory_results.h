#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QString>

class Db;

// Carrying a finished count into the books ("Провести результаты"): the
// shortages become one write-off and the surpluses one receipt, both dated
// with the inventory, from and into its warehouse (and person), at the
// lines' receipt prices, with notes naming the inventory. Shortages are
// issued from the batches of the item at that price oldest first, never more
// than a place holds now. All in one committed step, or nothing.
namespace inventory {

struct Posting
{
    enum Result { Posted, AlreadyPosted, NotCounted, NoDifferences, NotEnough };
    Result result = NoDifferences;
    Id writeOff = 0; // the write-off operation, 0 without shortages
    Id receipt = 0;  // the receipt operation, 0 without surpluses
    int shortages = 0;
    int surpluses = 0;
    QString goods; // the item short of stock, for NotEnough
};

// The note both operations carry; it binds them to the inventory.
QString resultsNote(Id inventId, const QString &dokum, const QDate &dat);

Posting postResults(Db &db, Id inventId);

// What the user is told afterwards.
QString postingMessage(const Posting &posting);

} // namespace inventory
