#pragma once

#include "personnel/timesheet/period.h"
#include "platform/db.h"

class XlsxSheet;

// The timesheet sheet (template "табель.xlsx", columns A…AI): the title
// lines, the day headings in row 5, then from row 6 the rows shown in the
// timesheet (tvyvod = 1) in list order, each branch and division opening
// with a heading row. Day columns after the month's length (and, for the
// first half, after day 15) are left empty and hidden.
namespace timesheet {

inline constexpr int kSheetFirstRow = 6;
inline constexpr int kSheetColumns = 35;

enum class SheetSpan { Month, FirstHalf };

// Returns the sheet's last filled row (5 when no row is shown).
int writeSheet(XlsxSheet &sheet, const DbRows &rows, const Period &p, const QString &filterText,
               SheetSpan span);

} // namespace timesheet
