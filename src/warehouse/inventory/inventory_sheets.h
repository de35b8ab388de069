#pragma once

#include "warehouse/inventory/inventory.h"

#include <QString>

#include <vector>

class XlsxSheet;

// The two printed forms of an inventory: the inventory list ("Ведомость")
// with every line's counted and book quantity and amount, and the comparison
// sheet ("Сличительная") with only the lines that differ, surplus and
// shortage in their own columns. Differences are exact hundredths.
namespace inventory {

inline const QString kListTemplate = QStringLiteral("инвентаризация_ос.xlsx");
inline const QString kComparisonTemplate = QStringLiteral("сличительная_ос.xlsx");
constexpr int kFirstLineRow = 12;
constexpr int kLastColumn = 9; // I

struct SheetData
{
    Header header;
    QString organisation; // config.org
    std::vector<Line> lines;
};

// "Склад: Склад 1" and ", МОЛ: Иванов И.И." when the inventory has a person.
QString warehouseText(const Header &header);
// Model, serial number and inventory number on lines of their own.
QString batchText(const Line &line);
// Name, group, then section, code and manufacturer on the third line.
QString goodsText(const Line &line);

// Surplus (counted above the books) and shortage of a line; zero when none.
struct LineDifference
{
    Money surplus;
    Money surplusSum;
    Money shortage;
    Money shortageSum;
    bool differs() const { return !surplus.isZero() || !shortage.isZero(); }
};
LineDifference difference(const Line &line);

// Returns the row of the totals.
int fillListSheet(XlsxSheet &sheet, const SheetData &data);
int fillComparisonSheet(XlsxSheet &sheet, const SheetData &data);

} // namespace inventory
