#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;

// The rules of the revaluation screen without the screen: the goods and
// services under the filter with their prices, and the change of their
// prices by a percentage. A price change writes the history row and the cash
// registers' change mark as the goods card does. Nothing here commits.
namespace prices {

struct GoodsPrice
{
    Id id = 0;
    int usl = 0; // 1 service, 0 goods
    QString kod;
    QString name;
    QString edizm;
    Money cenar; // without VAT
    Money stnds; // VAT rate, percent
    QString nameg;
    QString namer;

    Money withVat() const;
};

// The revaluation list: goods and services together, every text and picked
// filter applied (the manufacturer too, since the screen offers it), by name.
QString revaluationSql(const ListFilter &filter);
std::vector<GoodsPrice> revaluationRows(Db &db, const ListFilter &filter);

enum class Rounding { Kopecks, Rubles };

// Why the percentage cannot be applied; empty when it can. A change of
// −100 % or less would leave no price at all.
QString percentRefusal(Money percent);
// price × (1 + percent / 100), rounded once, half away from zero, to
// kopecks or to whole rubles.
Money revaluedPrice(Money price, Money percent, Rounding rounding);

struct RevaluationResult
{
    int changed = 0;
    int unchanged = 0; // no price, or the rounding kept it
};
// Changes the prices of the items, each under a lock and from its price as
// it stands; items another desk removed are passed over. day is the date of
// the history rows.
RevaluationResult revalueByPercent(Db &db, const std::vector<Id> &items, Money percent, Rounding rounding,
                                   const QDate &day);

} // namespace prices
