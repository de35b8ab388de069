#pragma once

#include "common/id.h"
#include "personnel/timesheet/period.h"

#include <QString>

#include <functional>
#include <optional>

struct AppContext;
struct Pick;

namespace timesheet {

// The tabs' filters a new row must lie within (0 = no filter).
struct UnitFilters
{
    Id branch = 0;
    Id division = 0;
};

// Opens the card of a new row on its id with the employee and division picks;
// true when the row is kept.
using RowCardOpener = std::function<bool(Id row, const Pick &employee, const Pick &division)>;

// Adding a month's row from the timesheet or accrual tab: an employee, then a
// division within the filters, then the row's card. The row is pending only
// while its card is open; a pair that has its row already is told with
// duplicateMessage. Nothing when a pick was given up (the list stays as it
// is); else the id to stand on afterwards (0 when nothing was added).
std::optional<Id> addRowThroughCard(AppContext &ctx, UnitFilters filters, const Period &period,
                                    const QString &duplicateMessage, const RowCardOpener &openCard);

} // namespace timesheet
