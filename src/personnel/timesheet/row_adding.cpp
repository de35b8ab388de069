/*
 * Adds one month's row by walking the user through two picks and a card. The employee is picked
 * first, then a division, with the pick starting on the filtered division. Inside one action the
 * division is checked against the filters, the row is inserted under a CardScope, and the caller's
 * card is opened. The scope is kept only when the card reports the row kept. The result tells a
 * pick that was given up (nullopt) from the id to select afterwards.
 */
#include "personnel/timesheet/row_adding.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "personnel/enterprise/unit_picks.h"
#include "personnel/timesheet/timesheet_rows.h"
#include "platform/db.h"
#include "platform/desktop.h"

namespace timesheet {

std::optional<Id> addRowThroughCard(AppContext &ctx, UnitFilters filters, const Period &period,
                                    const QString &duplicateMessage, const RowCardOpener &openCard)
{
    Pick employee;
    employee.screen = QStringLiteral("VybKart");
    employee.mode = 1;
    // A cancelled pick, or a pick returning an id of 0 or less, ends here with nothing.
    if (!unit_picks::open(ctx, employee) || employee.id <= 0)
        return std::nullopt;
    Pick division;
    division.screen = QStringLiteral("vyborPod");
    division.currentId = filters.division;
    if (!unit_picks::open(ctx, division) || division.id <= 0)
        return std::nullopt;
    Id keep = 0;
    runAction(ctx.db, ctx.desktop, [&] {
        // The division must lie within the tab's filters.
        const Id branch =
            toId(ctx.db.scalar(QStringLiteral("select idtt from pod where id=") + sqlId(division.id)));
        // With a branch filter of 5 and a division belonging to branch 7, the user is warned and
        // keep stays 0.
        if ((filters.division > 0 && division.id != filters.division) ||
            (filters.branch > 0 && branch != filters.branch)) {
            ctx.desktop.warn({QStringLiteral("Подразделение не входит в выбранный фильтр")});
            return;
        }
        // Taken before the insert, so that giving up the card removes the new row again.
        CardScope scope(ctx.db);
        const Added added = addRow(ctx.db, employee.id, division.id, period);
        keep = added.id;
        // The pair already has a row: the scope is cancelled, but keep stays that row's id, so the
        // list moves onto the existing row.
        if (added.existed) {
            scope.cancel();
            ctx.desktop.info({duplicateMessage});
            return;
        }
        if (openCard(added.id, employee, division)) {
            scope.keep();
        } else {
            scope.cancel();
            // Giving up the card cancels the scope and reports 0, meaning nothing was added.
            keep = 0;
        }
    });
    return keep;
}

} // namespace timesheet
