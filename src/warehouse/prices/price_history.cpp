/*
 * Reads and deletes the cenar rows of one item through the caller's Db, so committing or rolling
 * back is left to the caller.
 */
#include "warehouse/prices/price_history.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"

namespace prices {

std::vector<HistoryRow> priceHistory(Db &db, Id itemId)
{
    std::vector<HistoryRow> rows;
    // Sorting by dat and then id keeps several changes made on one day in id order.
    db.forEach(QStringLiteral("select id, dat, oldcenar, oldstnds, newcenar, newstnds from cenar where "
                              "idtovar=") +
                   sqlId(itemId) + QStringLiteral(" order by dat, id"),
               [&rows](const QSqlRecord &r) {
                   rows.push_back({fields::id(r, "id"), fields::date(r, "dat"), fields::amount(r, "oldcenar"),
                                   fields::amount(r, "oldstnds"), fields::amount(r, "newcenar"),
                                   fields::amount(r, "newstnds")});
               });
    return rows;
}

bool deleteHistoryRow(Db &db, Id rowId)
{
    // Checked first so the caller can tell a row that is already gone from one deleted now.
    if (!db.exists(QStringLiteral("select first 1 id from cenar where id=") + sqlId(rowId)))
        return false;
    db.exec(QStringLiteral("delete from cenar where id=") + sqlId(rowId));
    return true;
}

} // namespace prices
