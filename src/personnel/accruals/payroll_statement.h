#pragma once

#include "personnel/timesheet/period.h"
#include "platform/db.h"

#include <QDate>
#include <QString>

class XlsxSheet;

// The payroll statements (template "ведомость.xlsx", columns A…M ending with
// the total accrued): from row 6 one row per accrual row in list order, a
// subtotal after each division and branch (or each employee), then the
// borders and one unlabelled grand-total row. Every subtotal and total is a
// sum of the rows' stored values.
namespace accruals {

inline constexpr int kStatementFirstRow = 6;
inline constexpr int kStatementColumns = 13;

enum class StatementKind { ByDivision, ByEmployee };

// A3: the picker texts, then the "Контур", "Выслуга" and FIO filters when set.
QString statementFilterText(const QString &branch, const QString &division, const QString &kontur,
                            const QString &vysluga, const QString &fio);

// Returns the grand-total row.
int writeStatement(XlsxSheet &sheet, const DbRows &rows, const Period &p, const QString &filterText,
                   const QDate &serviceOn, StatementKind kind);

} // namespace accruals
