/*
 * Builds the yearly write-off or sales sheet and writes it into a spreadsheet. yearlySheet reads
 * the year's movement lines of one kind in a single grouped query. It folds them into one row per
 * goods item, keeping each item's first appearance in the query's order, and adds a total row that
 * sums every item. fillYearlySheet then lays those rows out from row 12 under a title and filter
 * block.
 */
#include "warehouse/stock/yearly_sheets.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <QDate>
#include <QSqlRecord>

#include <unordered_map>

namespace stock {

using fields::amount;
using fields::text;

std::optional<int> yearValue(const QString &input)
{
    // toInt reports failure through ok, so text that is not a whole number gives nothing. For
    // example, " 2026 " gives 2026 once trimmed, while "20x6" gives nothing.
    bool ok = false;
    const int year = input.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return year;
}

QString yearlyTitle(YearlyKind kind, int year)
{
    return (kind == YearlyKind::WriteOffs ? QStringLiteral("Ведомость по списанию за ")
                                          : QStringLiteral("Ведомость по продажам за ")) +
           QString::number(year) + QStringLiteral(" год");
}

YearlySheet yearlySheet(Db &db, int year, YearlyKind kind, const ListFilter &filter)
{
    YearlySheet sheet;
    sheet.year = year;
    sheet.kind = kind;
    sheet.filter = filter.description().trimmed();
    YearlyRow total;
    // The −1 id marks the total row; it leads the sheet and its months sum every item, including
    // items whose rows are hidden.
    total.idtovar = -1;
    total.namet = QStringLiteral("ИТОГО");
    std::vector<YearlyRow> items;
    // Maps a goods id to its position in items. Because the query orders all rows of an item
    // together, insertion order already matches the sheet's sort.
    std::unordered_map<Id, size_t> index;
    // Equal lines of an item in a month are read once with their count: each
    // is still rounded on its own.
    const QString sql =
        QStringLiteral("select o.idtovar, extract(month from o2.dat) as mes, o2.kolvo, o.cena, o2.cenap, "
                       "o2.ndsp, count(*) as n, g.name as nameg, t.name as namet, t.kod as kodt, "
                       "t.kod5 as kodt5, g.name2, g.id, t.name2 "
                       "from post p, obrt o, tovar t, gruppat g, obrt2 o2, razdel r "
                       "where o.idpost=p.id and o.idtovar=t.id and t.idgruppa=g.id and o2.idobrt=o.id "
                       "and g.idrazdel=r.id") +
        filter.goodsConditions() + QStringLiteral(" and o2.dat>=") + sqlDate(QDate(year, 1, 1)) +
        QStringLiteral(" and o2.dat<=") + sqlDate(QDate(year, 12, 31)) + QStringLiteral(" and o2.ttype=") +
        QString::number(int(kind)) +
        QStringLiteral(" group by g.name2, g.id, t.name2, o.idtovar, 2, 3, 4, 5, 6, 8, 9, 10, 11 "
                       "order by g.name2, g.id, t.name2, o.idtovar");
    // A record with n = 3 and a rounded line of 10.05 in March adds 30.15 to months[2] of its
    // item.
    db.forEach(sql, [&](const QSqlRecord &r) {
        const Id id = fields::id(r, "idtovar");
        auto found = index.find(id);
        if (found == index.end()) {
            YearlyRow row;
            row.idtovar = id;
            row.nameg = text(r, "nameg");
            row.namet = text(r, "namet");
            row.kodt = text(r, "kodt");
            row.kodt5 = text(r, "kodt5");
            found = index.emplace(id, items.size()).first;
            items.push_back(std::move(row));
        }
        const Money kolvo = amount(r, "kolvo");
        Money line;
        if (kind == YearlyKind::WriteOffs) {
            line = kolvo.times(amount(r, "cena"));
        } else {
            const Money net = kolvo.times(amount(r, "cenap"));
            line = net + amount(r, "ndsp").percentOf(net);
        }
        // extract(month) gives 1..12, so month − 1 indexes months directly.
        const int month = r.value(QStringLiteral("mes")).toInt();
        const Money sum = Money::fromCents(line.cents() * r.value(QStringLiteral("n")).toLongLong());
        items[found->second].months[size_t(month - 1)] += sum;
    });
    for (YearlyRow &row : items) {
        // An item is listed only if some month is above zero. An item whose months are all zero or
        // negative still counts in the total row.
        row.shown = false;
        for (size_t m = 0; m < 12; ++m) {
            row.itog += row.months[m];
            total.months[m] += row.months[m];
            if (row.months[m] > Money())
                row.shown = true;
        }
        total.itog += row.itog;
    }
    sheet.rows.push_back(total);
    for (YearlyRow &row : items) {
        if (row.shown)
            sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

void fillYearlySheet(XlsxSheet &sheet, const YearlySheet &report)
{
    sheet.setText(3, 1, yearlyTitle(report.kind, report.year));
    // A5 is cleared explicitly, so whatever the template holds there does not show.
    sheet.setValue(5, 1, QVariant());
    sheet.setValue(7, 1, report.filter.isEmpty() ? QVariant() : QVariant(report.filter));
    // Starts one row above the first data row because rows are pre-incremented when written. The
    // borders also begin there, taking in the header row above the data.
    int row = kYearlyFirstRow - 1;
    for (const YearlyRow &r : report.rows) {
        const QString second = (r.nameg + QLatin1Char(' ') + r.kodt + QLatin1Char(' ') + r.kodt5).trimmed();
        // Column A holds the goods name, with a second line of group, code and code5 only when
        // those are not all blank.
        QVariantList values{second.isEmpty() ? r.namet : r.namet + QLatin1Char('\n') + second};
        for (const Money month : r.months)
            values << (month > Money() ? QVariant(month.toDouble()) : QVariant());
        values << r.itog.toDouble();
        sheet.setRowValues(++row, 1, values);
    }
    sheet.setBorders({kYearlyFirstRow - 1, 1, row, 14});
}

} // namespace stock
