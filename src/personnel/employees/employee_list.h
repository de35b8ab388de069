#pragma once

#include "common/id.h"
#include "common/money.h"
#include "platform/db.h"

#include <QDate>
#include <QString>

class XlsxSheet;

// The employee list page's query and its export sheet.
namespace employee_list {

inline const QString kTemplate = QStringLiteral("сотрудники.xlsx");
constexpr int kFirstSheetRow = 5;

// The page's filters; combo items as the page numbers them (0 = everyone).
struct Filter
{
    QString fio;
    int kontur = 0;  // 1 "Контур есть", 2 "Контур нет"
    int vysluga = 0; // 1 used, 2 not used
    int uvoln = 0;   // 1 dismissed, 2 working
    int ig = 0;      // 1 foreign citizens, 2 the others
    QString doljnost;
    bool tariff = false;
    Money tariffFrom;
    Money tariffTo = Money::fromCents(100000000);
    Id branch = 0;
    Id division = 0;
};

// ZaprosKart: employees above the placeholder with namepod and namett,
// working ones first, each part ordered by fio2.
QString sql(const Filter &filter);

// The full name as stored (trimmed parts joined by blanks).
QString fullName(const QSqlRecord &row);
// Branch "/" division of the employee's division.
QString divisionText(const QSqlRecord &row);

// Rows from row 5, columns A to L, borders over them; the date the service is counted to in A2.
void fillSheet(XlsxSheet &sheet, const DbRows &rows, const QDate &serviceOn);

} // namespace employee_list
