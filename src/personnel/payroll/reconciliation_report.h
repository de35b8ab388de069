#pragma once

#include "personnel/payroll/payroll_exchange.h"

#include <QString>
#include <QVector>

class Db;
class Desktop;
class XlsxSheet;

// The reconciliation of the employee cards with the payroll program's cards,
// as a sheet from the template export.xlsx: headings in row 1, one row per
// employee whose payroll card is missing or names somebody else.
namespace payroll {

// The bare list template the staff report also fills (titles in row 1).
inline const QString kReconciliationTemplate = QStringLiteral("export.xlsx");

void fillReconciliation(XlsxSheet &sheet, const QVector<ReconciliationRow> &rows);
// The whole report: warnings, the sheet shown to the user, "Выполнено !".
// False when it stopped on the way.
bool showReconciliation(Db &db, Desktop &desktop, const QString &workDir, const QString &folder);

} // namespace payroll
