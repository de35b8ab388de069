#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class Db;
class XlsxSheet;

// "Ведомость по списанию" and "Ведомость по продажам": per goods item and
// month of a year, the amount written off (round2(quantity × receipt price)
// per line) or sold (each line's net round2(quantity × price) plus its VAT
// round2(rate × net / 100)); returns reduce their month. Exact hundredths.
namespace stock {

enum class YearlyKind { WriteOffs = 2, Sales = 4 }; // the movement kinds they read

struct YearlyRow
{
    Id idtovar = 0; // −1 for the total row
    QString nameg;
    QString namet;
    QString kodt;
    QString kodt5;
    std::array<Money, 12> months{};
    Money itog;
    bool shown = true; // some month above 0
};

struct YearlySheet
{
    int year = 0;
    YearlyKind kind = YearlyKind::WriteOffs;
    QString filter; // the filter's description
    // The total row "ИТОГО" first (sums over every item, listed or not), then
    // the listed items by group name, group, goods name, goods.
    std::vector<YearlyRow> rows;
};

// The year typed: a whole number, else nothing.
std::optional<int> yearValue(const QString &text);

YearlySheet yearlySheet(Db &db, int year, YearlyKind kind, const ListFilter &filter = {});

// "Ведомость по списанию за 2026 год" or "Ведомость по продажам за 2026 год".
QString yearlyTitle(YearlyKind kind, int year);

inline const QString kYearlyTemplate = QStringLiteral("выбытие_ос.xlsx");
constexpr int kYearlyFirstRow = 12;

// A3 the title, A5 empty, A7 the filter, from row 12 one row a shown row
// over A..N: the item, the months above 0, the year total.
void fillYearlySheet(XlsxSheet &sheet, const YearlySheet &report);

} // namespace stock
