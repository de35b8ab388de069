/*
 * Builds the price list in three steps. priceListSql joins items, groups and sections under the
 * filter's goods conditions and the mark and kind choices. buildPriceList walks the result,
 * inserting a group row at each change of group and applying the zero-price choice in memory.
 * fillPriceListSheet then writes the rows to a sheet. Because the zero-price rule is applied after
 * the query rather than in the SQL, a group whose items it drops still keeps its heading row.
 */
#include "warehouse/prices/price_list.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "goods/goods_rules.h"
#include "platform/db.h"
#include "platform/xlsx.h"
#include "warehouse/prices/price_texts.h"

namespace prices {

namespace {

constexpr unsigned kGroupFill = 0xF0ECFF; // RGB(240,236,255)
// Sheet columns A to F: group, name, unit, price without VAT, VAT rate, price with VAT.
constexpr int kSheetColumns = 6;

QString markCondition(PriceMark mark)
{
    switch (mark) {
    case PriceMark::Marked:
        return QStringLiteral(" and t.price=0");
    case PriceMark::Unmarked:
        return QStringLiteral(" and t.price<>0");
    case PriceMark::All:
        break;
    }
    return QString();
}

QString kindCondition(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Goods:
        // Services are usl=1; goods are every other usl value.
        return QStringLiteral(" and t.usl<>1");
    case ItemKind::Services:
        return QStringLiteral(" and t.usl=1");
    case ItemKind::All:
        break;
    }
    return QString();
}

// Applied to each row after the query; All lets any price through.
bool passesZeroRule(ZeroPrices rule, Money price)
{
    switch (rule) {
    case ZeroPrices::Hide:
        return !price.isZero();
    case ZeroPrices::Only:
        return price.isZero();
    case ZeroPrices::All:
        break;
    }
    return true;
}

} // namespace

QString priceListSql(const ListFilter &filter, const PriceListChoices &choices)
{
    // Ordering by the group's name2 and then its id keeps each group's rows together even when two
    // groups share a name, which the group-change test in buildPriceList depends on. Items within
    // a group follow by name2 and then id.
    return QStringLiteral(
               "select g.id as idg, t.id as idtovar, g.name as nameg, t.name as namet, "
               "t.edizm as edizm, t.cenar as cenap, t.stnds, t.kod as kodt, t.kod5 as kodt5, t.usl "
               "from tovar t, gruppat g, razdel r where t.id>0 and t.idgruppa=g.id and "
               "g.idrazdel=r.id") +
           filter.goodsConditions() + markCondition(choices.mark) + kindCondition(choices.kind) +
           QStringLiteral(" order by g.name2, g.id, t.name2, t.id");
}

std::vector<PriceListRow> buildPriceList(Db &db, const ListFilter &filter, const PriceListChoices &choices,
                                         const Progress &progress)
{
    std::vector<PriceListRow> rows;
    const DbRows found = db.query(priceListSql(filter, choices));
    rows.reserve(size_t(found.size()) + 64);
    Id group = 0;
    // Starts at -1 so the first computed percentage is always different and is reported.
    int shown = -1;
    for (int i = 0; i < found.size(); ++i) {
        const QSqlRecord &r = found.at(i);
        const Id idg = fields::id(r, "idg");
        // The i == 0 test opens the first group even when its id equals the starting value 0.
        if (i == 0 || idg != group) {
            PriceListRow head;
            head.uroven = GroupRow;
            head.idgruppa = idg;
            head.nameg = fields::text(r, "nameg");
            rows.push_back(head);
            group = idg;
        }
        const Money price = fields::amount(r, "cenap");
        if (passesZeroRule(choices.zero, price)) {
            PriceListRow item;
            item.idtovar = fields::id(r, "idtovar");
            // Any usl other than 1 is stored as 0, the same split that kindCondition uses.
            item.usl = r.value(QStringLiteral("usl")).toInt() == 1 ? 1 : 0;
            item.idgruppa = idg;
            item.namet = fields::text(r, "namet");
            item.edizm = fields::text(r, "edizm");
            item.kodt = fields::text(r, "kodt");
            item.kodt5 = fields::text(r, "kodt5");
            item.cenap = price;
            item.ndsp = fields::amount(r, "stnds");
            // The price with VAT is computed from the price and the rate, not read from the table.
            item.sp2 = goods::priceWithVat(price, item.ndsp);
            rows.push_back(std::move(item));
        }
        // Computed in 64 bits so (i + 1) * 100 cannot overflow. The callback fires only when the
        // integer percentage changes: with 250 rows, it reports 0 at row 1, 1 at row 3 and 100 at
        // the last row. An empty result never enters the loop, so there is no division by zero.
        const int percent = int(qint64(i + 1) * 100 / found.size());
        if (progress && percent != shown) {
            shown = percent;
            progress(percent);
        }
    }
    return rows;
}

void fillPriceListSheet(XlsxSheet &sheet, const std::vector<PriceListRow> &rows,
                        const QString &filterDescription)
{
    sheet.setText(1, 1, QStringLiteral("Прайс-лист"));
    const QString filter = filterDescription.trimmed();
    // A blank description leaves A2 empty rather than writing spaces into it.
    sheet.setValue(2, 1, filter.isEmpty() ? QVariant() : QVariant(filter));
    int row = kPriceListFirstRow;
    for (const PriceListRow &r : rows) {
        if (r.uroven == GroupRow) {
            // A group row puts its name in column A and empties B to F, so the whole line can be
            // filled and set bold.
            sheet.setRowValues(row, 1, {r.nameg, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            const XlsxRange line{row, 1, row, kSheetColumns};
            sheet.setFill(line, kGroupFill);
            sheet.setBold(line);
        } else {
            QString name = r.namet;
            // The code and kod5 go on a second line of the name cell only when the code is not
            // blank.
            if (!r.kodt.trimmed().isEmpty())
                name += QLatin1Char('\n') + r.kodt + QLatin1Char(' ') + r.kodt5;
            // Prices are written as doubles so the sheet holds numbers. A zero or negative rate
            // shows "-"; any other rate shows rateNumber's text followed by a percent sign.
            sheet.setRowValues(row, 1,
                               {QVariant(), name, r.edizm, r.cenap.toDouble(),
                                r.ndsp.isNegative() || r.ndsp.isZero()
                                    ? QStringLiteral("-")
                                    : rateNumber(r.ndsp) + QLatin1Char('%'),
                                r.sp2.toDouble()});
        }
        ++row;
    }
    // Borders run from row 5 to the last row written; an empty list gets none.
    if (row > kPriceListFirstRow)
        sheet.setBorders({kPriceListFirstRow, 1, row - 1, kSheetColumns});
}

} // namespace prices
