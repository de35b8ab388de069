#pragma once

#include "common/id.h"
#include "warehouse/stock/stock_reports.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;
class XlsxSheet;

// The two stock reports as their screens show them and their sheets print
// them: "Остатки на дату" with one column per warehouse, and "Движение по
// складу за период" of one warehouse. The sheets are filled into copies of
// the templates below; every value cell is written here, the templates give
// only the headings and the formats.
namespace stock {

inline const QString kBalancesTemplate = QStringLiteral("журнал_ос.xlsx");
inline const QString kMovementTemplate = QStringLiteral("ведомость_ос.xlsx");

// The balances sheet: warehouse headings in this row, one item a row below it.
constexpr int kBalancesHeadingRow = 7;
constexpr int kBalancesFirstCol = 4; // the first warehouse column, D
// The movement sheet: columns A..M, one item a row from this row on, then the totals.
constexpr int kMovementFirstRow = 5;
constexpr int kMovementColumns = 13;

// A warehouse column of "Остатки на дату".
struct WarehouseColumn
{
    Id id = 0;
    QString name;
};

// Every warehouse, in the order of its search name: each gets a column,
// however many there are.
std::vector<WarehouseColumn> warehouseColumns(Db &db);

struct BalancesReport
{
    QDate date;
    QString filter; // the filter's description
    std::vector<WarehouseColumn> warehouses;
    std::vector<DateBalanceRow> rows;
};

// The row 0 of sklad ("no warehouse") is a column only when some item has stock there.
BalancesReport balancesReport(Db &db, const QDate &date, const ListFilter &filter);

struct MovementReport
{
    Id warehouse = 0;
    QString warehouseName;
    QDate from;
    QDate to;
    Movement movement;
};

MovementReport movementReport(Db &db, Id warehouse, const QDate &from, const QDate &to,
                              const ListFilter &filter);

// "Гвозди, шт." and the group on a second line, as the balances sheet prints an item.
QString itemWithUnitAndGroup(const DateBalanceRow &row);
// The code and, on a second line, the manufacturer.
QString codeAndMaker(const QString &code, const QString &maker);

// A3 "Остатки на " + date, A5 the filter, the warehouse headings and "Итого"
// in the heading row, then per item: name, unit and group; code and
// manufacturer; sale price with VAT; the balance in each warehouse (empty
// where it holds nothing); the total.
void fillBalancesSheet(XlsxSheet &sheet, const BalancesReport &report);

// A1..A3 the title, the period and the warehouse, then per item over A..M:
// group, name, code and manufacturer, unit, price and the four quantities
// each followed by its amount (zeros left empty); a last row with the four
// amount totals.
void fillMovementSheet(XlsxSheet &sheet, const MovementReport &report);

} // namespace stock
