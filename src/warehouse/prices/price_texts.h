#pragma once

#include "common/money.h"

#include <QString>

// How prices and VAT rates read in the price screens, the price list and the
// tags: one place, so every screen shows the same kopecks.
namespace prices {

// "1 234.50": grouped by the thousands separator of the system, two decimals.
QString moneyText(Money amount);
// A rate as "0.##": 20, 10.5.
QString rateNumber(Money rate);
// "20%" for a rate, "-" for none.
QString rateText(Money rate);
// The second line under a price of the history: "ндс=20%", or "-" without VAT.
QString vatMark(Money rate);

} // namespace prices
