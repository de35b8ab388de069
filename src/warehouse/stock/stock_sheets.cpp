/*
 * Builds the two stock reports from the stock queries and writes them into spreadsheet sheets.
 * balancesReport gathers the warehouse columns and the balances on a date, and drops the "no
 * warehouse" column when no row holds stock there. movementReport adds the warehouse name and the
 * period to movementOverPeriod's result. fillBalancesSheet and fillMovementSheet then write
 * titles, headings, one row per item and borders at the row and column constants of the header,
 * into a sheet that already holds the template's headings and formats.
 */
#include "warehouse/stock/stock_sheets.h"

#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <QSqlRecord>

#include <algorithm>
#include <unordered_map>

namespace stock {

namespace {

// The heading colour of the templates, for the headings the program adds.
constexpr unsigned kHeadingFill = 0xE3F2F2;

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// The separator is dropped when the second part is empty, so joined("Гвозди", ", ", "") gives
// "Гвозди" with no trailing comma; an empty first part still keeps the separator.
QString joined(const QString &first, const QString &separator, const QString &second)
{
    if (second.isEmpty())
        return first;
    return first + separator + second;
}

// A zero balance becomes an empty QVariant, so its cell stays blank instead of showing 0.
QVariant quantity(Money value)
{
    return value.isZero() ? QVariant() : QVariant(value.toDouble());
}

} // namespace

std::vector<WarehouseColumn> warehouseColumns(Db &db)
{
    std::vector<WarehouseColumn> columns;
    // Ordering by name2 fixes the left-to-right order of the warehouse columns; names are trimmed
    // before they become headings.
    db.forEach(QStringLiteral("select id, name from sklad order by name2"), [&columns](const QSqlRecord &r) {
        columns.push_back({toId(r.value(0)), r.value(1).toString().trimmed()});
    });
    return columns;
}

BalancesReport balancesReport(Db &db, const QDate &date, const ListFilter &filter)
{
    BalancesReport report{date, filter.description().trimmed(), warehouseColumns(db),
                          balancesOnDate(db, date, filter)};
    // The "no warehouse" row gets a column only when lines left stock there.
    const bool noneHolds = std::any_of(report.rows.begin(), report.rows.end(),
                                       [](const DateBalanceRow &row) { return row.warehouses.count(0) > 0; });
    if (!noneHolds)
        std::erase_if(report.warehouses, [](const WarehouseColumn &column) { return column.id == 0; });
    return report;
}

MovementReport movementReport(Db &db, Id warehouse, const QDate &from, const QDate &to,
                              const ListFilter &filter)
{
    MovementReport report;
    report.warehouse = warehouse;
    report.warehouseName =
        db.scalar(QStringLiteral("select name from sklad where id=") + sqlId(warehouse)).toString().trimmed();
    report.from = from;
    report.to = to;
    report.movement = movementOverPeriod(db, warehouse, from, to, filter);
    return report;
}

QString itemWithUnitAndGroup(const DateBalanceRow &row)
{
    // For namet "Гвозди", edizm "шт." and nameg "Крепёж" this gives "Гвозди, шт." and "Крепёж" on
    // the next line; an empty unit or group drops its separator.
    return joined(joined(row.namet, QStringLiteral(", "), row.edizm), QStringLiteral("\n"), row.nameg);
}

QString codeAndMaker(const QString &code, const QString &maker)
{
    return joined(code, QStringLiteral("\n"), maker);
}

void fillBalancesSheet(XlsxSheet &sheet, const BalancesReport &report)
{
    sheet.setText(3, 1, QStringLiteral("Остатки на ") + dateText(report.date));
    if (!report.filter.isEmpty())
        sheet.setText(5, 1, report.filter);
    // With three warehouses they fill columns D, E and F, and the total goes to column 4 + 3 = 7,
    // G; the added headings span D..G.
    const int warehouses = int(report.warehouses.size());
    const int totalCol = kBalancesFirstCol + warehouses;
    std::unordered_map<Id, int> columnOf;
    QVariantList headings;
    for (int i = 0; i < warehouses; ++i) {
        // Maps a warehouse id to its offset among the warehouse columns, so balances keyed by id
        // land in the right cell.
        columnOf[report.warehouses[size_t(i)].id] = i;
        headings << report.warehouses[size_t(i)].name;
    }
    headings << QStringLiteral("Итого");
    sheet.setRowValues(kBalancesHeadingRow, kBalancesFirstCol, headings);
    const XlsxRange added{kBalancesHeadingRow, kBalancesFirstCol, kBalancesHeadingRow, totalCol};
    sheet.setBold(added);
    sheet.setFill(added, kHeadingFill);

    int row = kBalancesHeadingRow;
    QVariantList values;
    for (const DateBalanceRow &item : report.rows) {
        values.clear();
        values.reserve(totalCol);
        values << itemWithUnitAndGroup(item) << codeAndMaker(item.kodt, item.kodt5) << item.cenar.toDouble();
        // Every warehouse cell starts empty, so the total always lands in the last column whatever
        // the item holds.
        for (int i = 0; i < warehouses; ++i)
            values << QVariant();
        // Cells 0..2 are A..C, so offset i goes to index kBalancesFirstCol - 1 + i, i.e. D onward;
        // a warehouse id with no column is skipped.
        for (const auto &[sklad, balance] : item.warehouses) {
            const auto found = columnOf.find(sklad);
            if (found != columnOf.end())
                values[kBalancesFirstCol - 1 + found->second] = quantity(balance);
        }
        values << item.itogo.toDouble();
        // Pre-incrementing puts the first item directly under the heading row.
        sheet.setRowValues(++row, 1, values);
    }
    // Borders run from the heading row to the last item row, across A to the total column.
    sheet.setBorders({kBalancesHeadingRow, 1, row, totalCol});
}

void fillMovementSheet(XlsxSheet &sheet, const MovementReport &report)
{
    sheet.setText(1, 1, QStringLiteral("Движение по складу"));
    sheet.setText(2, 1,
                  QStringLiteral("за период ") + dateText(report.from) + QStringLiteral(" - ") +
                      dateText(report.to));
    sheet.setText(3, 1, QStringLiteral("Склад: ") + report.warehouseName);
    const Movement &movement = report.movement;
    // Starting one row above lets the pre-increment write the first item at kMovementFirstRow.
    int row = kMovementFirstRow - 1;
    for (const MovementRow &item : movement.rows) {
        const Money quantities[] = {item.ow, item.plus, item.minus, item.oi};
        const Money amounts[] = {item.owAmount, item.plusAmount, item.minusAmount, item.oiAmount};
        // Five cells A..E, then four quantity and amount pairs, F/G, H/I, J/K, L/M: 5 + 8 = 13 =
        // kMovementColumns.
        QVariantList values{item.nameg, item.namet, codeAndMaker(item.kod, item.kod5), item.edizm,
                            item.cena.toDouble()};
        for (int i = 0; i < 4; ++i)
            values << quantity(quantities[i]) << quantity(amounts[i]);
        sheet.setRowValues(++row, 1, values);
    }
    // The totals row follows the last item, or sits at kMovementFirstRow when there are no rows.
    ++row;
    sheet.setText(row, 1, QStringLiteral("Итого"));
    // Under the four amount columns, G, I, K and M.
    const Money totals[] = {movement.owSum, movement.plusSum, movement.minusSum, movement.oiSum};
    // Totals go through setNumber rather than quantity, so a zero total is still printed.
    for (int i = 0; i < 4; ++i)
        sheet.setNumber(row, 7 + 2 * i, totals[i].toDouble());
    sheet.setBold({row, 1, row, kMovementColumns});
    sheet.setBorders({kMovementFirstRow - 1, 1, row, kMovementColumns});
}

} // namespace stock
