#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QString>

#include <functional>
#include <vector>

class Db;
class XlsxSheet;

// The price list without its screen: goods and services by group with their
// prices without and with VAT, under the filter screen's filters and three
// choices, and its sheet. It reads only.
namespace prices {

inline const QString kPriceListTemplate = QStringLiteral("прайс.xlsx");
inline const QString kPriceListPrefix = QStringLiteral("P");
constexpr int kPriceListFirstRow = 5;

// The items of the three choices, in the order of their lists.
enum class ZeroPrices { Hide, All, Only };      // items priced 0.00
enum class PriceMark { Marked, All, Unmarked }; // tovar.price = 0 marks "shown in the price list"
enum class ItemKind { All, Goods, Services };

struct PriceListChoices
{
    ZeroPrices zero = ZeroPrices::Hide;
    PriceMark mark = PriceMark::Marked;
    ItemKind kind = ItemKind::All;
};

enum PriceListLevel { GroupRow = 1, ItemRow = 2 };

struct PriceListRow
{
    int uroven = ItemRow;
    Id idtovar = -1; // -1 on group rows
    int usl = 0;
    Id idgruppa = 0;
    QString nameg; // group rows only
    QString edizm;
    QString kodt;
    QString kodt5;
    QString namet;
    Money cenap; // without VAT
    Money ndsp;  // rate
    Money sp2;   // with VAT
};

QString priceListSql(const ListFilter &filter, const PriceListChoices &choices);
// Called with the percentage of rows walked.
using Progress = std::function<void(int percent)>;
// A group row opens each group, even when every item of it is left out.
std::vector<PriceListRow> buildPriceList(Db &db, const ListFilter &filter, const PriceListChoices &choices,
                                         const Progress &progress = {});

// A1 the title, A2 the filter's description, the rows from row 5 (A..F),
// group rows bold on lavender, thin borders over the rows.
void fillPriceListSheet(XlsxSheet &sheet, const std::vector<PriceListRow> &rows,
                        const QString &filterDescription);

} // namespace prices
