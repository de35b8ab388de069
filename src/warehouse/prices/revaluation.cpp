/*
 * Reads the goods and services under a filter into GoodsPrice rows and changes their prices by a
 * percentage. Prices are computed in whole cents with 128-bit intermediates and rounded once.
 * revalueByPercent locks each item, rereads its current price, and writes the new price, the
 * history row and the register mark; committing is left to the caller.
 */
#include "warehouse/prices/revaluation.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "goods/goods_rules.h"
#include "platform/db.h"

namespace prices {

namespace {

// n / d rounded half away from zero; d > 0.
qint64 roundedDivision(__int128 n, __int128 d)
{
    // Halves are rounded away from zero as (2|n| + d) / 2d. With d = 10: n = 15 gives 40 / 20 = 2,
    // n = 14 gives 38 / 20 = 1, and n = −15 gives −2.
    const __int128 q = (n < 0 ? -n : n) * 2 + d;
    const __int128 whole = q / (2 * d);
    return qint64(n < 0 ? -whole : whole);
}

} // namespace

Money GoodsPrice::withVat() const
{
    return goods::priceWithVat(cenar, stnds);
}

QString revaluationSql(const ListFilter &filter)
{
    // The results are ordered by name and then by id, so items with the same name keep a fixed
    // order.
    return QStringLiteral("select t.id, t.usl, t.kod, t.name, t.edizm, t.cenar, t.stnds, g.name as nameg, "
                          "r.name as namer from tovar t, gruppat g, razdel r where t.idgruppa=g.id and "
                          "r.id=g.idrazdel") +
           filter.goodsConditions() + QStringLiteral(" order by t.name, t.id");
}

std::vector<GoodsPrice> revaluationRows(Db &db, const ListFilter &filter)
{
    std::vector<GoodsPrice> rows;
    db.forEach(revaluationSql(filter), [&rows](const QSqlRecord &r) {
        // Any usl value other than 1 is stored as 0, that is, as goods.
        rows.push_back({fields::id(r, "id"), r.value(QStringLiteral("usl")).toInt() == 1 ? 1 : 0,
                        fields::text(r, "kod"), fields::text(r, "name"), fields::text(r, "edizm"),
                        fields::amount(r, "cenar"), fields::amount(r, "stnds"), fields::text(r, "nameg"),
                        fields::text(r, "namer")});
    });
    return rows;
}

QString percentRefusal(Money percent)
{
    // The percent is held in hundredths, so −100 % is −10000; anything at or below it is refused.
    if (percent <= Money::fromCents(-100 * 100))
        return QStringLiteral("Процент изменения цены должен быть больше -100");
    return QString();
}

Money revaluedPrice(Money price, Money percent, Rounding rounding)
{
    // cents × (100 % + p %) / 100 %, with the percentage in hundredths too.
    const __int128 scaled = __int128(price.cents()) * (10000 + percent.cents());
    // For example, a price of 123.45 (12345 cents) raised by 10 % (1000) gives 12345 × 11000 =
    // 135795000. To kopecks this is 135795000 / 10000 = 13579.5, which rounds to 135.80. To rubles
    // it is 135795000 / 1000000 = 135.795, which rounds to 136, stored as 13600 cents.
    if (rounding == Rounding::Rubles)
        return Money::fromCents(roundedDivision(scaled, 1000000) * 100);
    return Money::fromCents(roundedDivision(scaled, 10000));
}

RevaluationResult revalueByPercent(Db &db, const std::vector<Id> &items, Money percent, Rounding rounding,
                                   const QDate &day)
{
    RevaluationResult result;
    for (const Id id : items) {
        const QString where = QStringLiteral(" from tovar where id=") + sqlId(id);
        // When the lock does not succeed, the item is counted as unchanged and nothing is written
        // for it.
        if (!db.lockRows(QStringLiteral("select id") + where + QStringLiteral(" with lock"))) {
            ++result.unchanged;
            continue;
        }
        // The price is read after the lock, so the change starts from the stored value, not from
        // the list shown on screen.
        const QSqlRecord row = db.query(QStringLiteral("select cenar, stnds") + where).value(0);
        const goods::ItemPrice before{fields::amount(row, "cenar"), fields::amount(row, "stnds")};
        const goods::ItemPrice after{revaluedPrice(before.price, percent, rounding), before.vatRate};
        // When rounding leaves the price as it was, there is no history row and no update.
        if (after.price == before.price) {
            ++result.unchanged;
            continue;
        }
        // Whether a history row is written is decided by priceChangeRecorded, not by the price
        // difference alone.
        if (goods::priceChangeRecorded(before, after))
            goods::addPriceHistory(db, id, day, before, after);
        // The cash-register mark atolok is set only when the price with VAT differs; a change in
        // the net price that VAT rounding hides leaves it alone.
        const bool forRegisters = goods::priceWithVat(before.price, before.vatRate) !=
                                  goods::priceWithVat(after.price, after.vatRate);
        db.exec(QStringLiteral("update tovar set cenar=") + sqlNum(after.price) +
                (forRegisters ? QStringLiteral(",atolok='1'") : QString()) + QStringLiteral(" where id=") +
                sqlId(id));
        ++result.changed;
    }
    return result;
}

} // namespace prices
