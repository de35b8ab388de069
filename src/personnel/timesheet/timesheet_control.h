#pragma once

#include "common/id.h"
#include "personnel/timesheet/timesheet_days.h"
#include "platform/db.h"

#include <array>
#include <vector>

// The double-work control (PKontrol): employees with hours in two or more
// divisions on one day. Works on the rows the timesheet list already holds,
// so it reads nothing per day or per row.
namespace timesheet {

struct ControlLine
{
    bool summary = false; // the employee's line; detail lines follow it, one per row
    Id idkart = 0;
    QString fio2;
    QString place;                       // detail: branch "/" division
    std::array<int, kMaxDays> counts{};  // summary: divisions with hours that day
    std::array<Hours, kMaxDays> hours{}; // detail: the row's hours ("Час")
};

// Only the flagged employees, ordered by name (then id), each summary line
// followed by its rows' detail lines in the rows' order.
std::vector<ControlLine> doubleWork(const DbRows &rows, int monthDays);

} // namespace timesheet
