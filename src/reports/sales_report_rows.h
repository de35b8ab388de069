#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Db;
class XlsxSheet;

// The sales report: sale lines of a period (or only the buyers' returns) by
// goods group and goods item, with the receipt cost and the sale amount, each
// with VAT. Every line's amounts are rounded once, half away from zero; the
// item, group and total rows are sums of those rounded amounts, so a sheet's
// totals are the sums of its rows. The report only reads.
namespace sales_report {

enum class Order {
    GoodsFirst,
    ServicesFirst,
    Alphabet
}; // "Товары / услуги", "Услуги / товары", "По алфавиту"
enum class Cost { Select, Skip, ServicesAtSalePrice }; // "Отбирать", "Не отбирать", "Для услуг ..."
enum class Paid { All, Paid, Unpaid }; // "Все", "Оплачено", "Не оплачено"

// Everything a run depends on. Names are those the screen shows, for the
// sheets' filter line.
struct Options
{
    QDate from;
    QDate to;
    bool returns = false;
    bool detailed = true;
    Order order = Order::GoodsFirst;
    Cost cost = Cost::Select;
    Paid paid = Paid::All;
    Id oplata = 0; // payment kind, 0 = any
    QString oplataName;
    Id seller = 0; // kart id, 0 = any
    QString sellerName;
    Id warehouse = -1; // sklad id, -1 = any
    QString warehouseName;
    ListFilter filter;
};

enum Level { Total = 0, Group = 1, Item = 2, Line = 3 }; // UROVEN

// One row of the report. Group rows fill nameg; item rows namet, kodt, kodt5,
// edizm, kolvo and the prices (averages in the detailed report, the row's
// key in the condensed one); a sale line namet (its warehouse), namet5 (the
// item), namep (buyer), namek (seller), the dates and the receipt document.
struct Row
{
    Level level = Total;
    Id idgruppa = -1;
    Id idtovar = -1;
    Id lineId = 0; // obrt2.id of a sale line
    QString nameg;
    QString namet;
    QString namet5;
    QString namep;
    QString namek;
    QString kodt;
    QString kodt5;
    QString edizm;
    QString odokum;
    QDate dat;
    QDate odat;
    Money kolvo;
    Money cena;
    Money cenap;
    Money s1;
    Money nds;
    Money s2;
    Money sp1;
    Money ndsp;
    Money sp2;
};

struct Report
{
    Options options;
    std::vector<Row> rows; // the grand total first
};

// Percent of the lines turned into rows so far.
using Progress = std::function<void(int percent)>;

// The lines of the period under every option, in the order of the groups
// (goods or services first, or by name alone), their items by name and the
// lines by date, then id. Throws DbError.
Report build(Db &db, const Options &options, const Progress &progress = {});

// The sale lines of a report by date, item name and id, as the simple list prints them.
std::vector<const Row *> linesByDate(const Report &report);

// The grid's thirteen column titles: group, name, date, unit, quantity, the
// four cost columns and the four sale columns.
QStringList columnTitles(bool detailed);
inline constexpr int kColumns = 13;
inline constexpr int kDateColumn = 2;
inline constexpr int kFirstCostColumn = 5;
inline constexpr int kLastCostColumn = 8;

// "Отчет по продажам за 01.02.2026 - 28.02.2026" (returns: "Отчет по возвратам от Покупателя ...").
QString sheetTitle(const Options &options);
// The filter's description and the chosen payment kind, status, seller and warehouse.
QString filterSummary(const Options &options);
// A quantity as text: comma decimals, none when whole ("3", "2,5", "-1,25").
QString quantityText(Money value);

inline const QString kTableTemplate = QStringLiteral("продажа.xlsx");
inline const QString kListTemplate = QStringLiteral("продажа2.xlsx");
inline const QString kSheetPrefix = QStringLiteral("P");
inline constexpr int kFirstSheetRow = 5;

// The report as the grid shows it, one row a report row over A..M from row 5.
void fillTableSheet(XlsxSheet &sheet, const Report &report);
// The sale lines alone over A..O by date, each item name after the wording,
// then the sums of the amount columns.
void fillListSheet(XlsxSheet &sheet, const Report &report, const QString &wording = QString());

// An item row's second line: " " + code + " " + manufacturer, when it has
// either; empty otherwise and on other rows.
QString codeLine(const Row &row);

} // namespace sales_report
