#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>

#include <vector>

class Db;

// The sale-price history of one item (cenar rows): what the price without
// VAT and the VAT rate were before and after each change. Rows are written by
// the goods card and by a revaluation; here they are read and deleted.
// Nothing here commits.
namespace prices {

struct HistoryRow
{
    Id id = 0;
    QDate dat;
    Money oldcenar;
    Money oldstnds;
    Money newcenar;
    Money newstnds;
};

// The item's changes, oldest first; changes of one day in the order they were made.
std::vector<HistoryRow> priceHistory(Db &db, Id itemId);
// False when the row is gone already (another desk deleted it).
bool deleteHistoryRow(Db &db, Id rowId);

} // namespace prices
