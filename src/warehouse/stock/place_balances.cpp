/*
 * Computes what each batch of goods holds with each warehouse and person at the end of a date, and
 * writes it to a sheet with subtotals. One SQL query adds kolvo to (idsklad, idmol) for ttype 1
 * and 3 and subtracts it from (idsklad2, idmol2) for ttype 2, 3 and 4. It sums the lines up to the
 * date inclusive and keeps only non-zero places, joined to batch, goods and group data.
 * placeBalances loads warehouse and person names into maps first, then applies the person filter
 * in C++, prices each row, sorts by the grouping and sums the total. fillPlaceBalancesSheet
 * expects rows in that sorted order, because it emits subtotals whenever consecutive ids change.
 */
#include "warehouse/stock/place_balances.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <QSqlRecord>

#include <algorithm>
#include <unordered_map>

namespace stock {

using fields::amount;
using fields::text;

namespace {

// The fills of the subtotal rows: inner RGB(240,236,255), outer RGB(255,255,234).
constexpr unsigned kInnerFill = 0xF0ECFF;
constexpr unsigned kOuterFill = 0xFFFFEA;

QString placesSql(const PlaceBalanceFilter &f)
{
    // With one warehouse chosen, gaining lines are limited to idsklad and losing lines to
    // idsklad2, so only that warehouse's places are summed. With -1 both conditions are empty.
    const QString d = sqlDate(f.date);
    const bool one = f.warehouse != -1;
    const QString gainSide = one ? QStringLiteral(" and o2.idsklad=") + sqlId(f.warehouse) : QString();
    const QString loseSide = one ? QStringLiteral(" and o2.idsklad2=") + sqlId(f.warehouse) : QString();
    // The inner union gives each line a signed quantity, and HAVING drops places whose sum is
    // exactly zero. Goods with usl=1 are excluded, and batches without a matching post, tovar or
    // gruppat row drop out through the inner joins.
    QString sql =
        QStringLiteral("select y.idobrt, y.sk, y.mol, y.kolvo, o.dat, o.cena, o.invnum, o.sernum, o.model, "
                       "t.name as namet, t.kod as kodt, t.kod5 as kodt5, t.edizm, g.name as nameg from ("
                       "select x.idobrt, x.sk, x.mol, sum(x.k) as kolvo from ("
                       "select o2.idobrt, o2.idsklad as sk, o2.idmol as mol, o2.kolvo as k from obrt2 o2 "
                       "where o2.ttype in (1,3) and o2.dat<=%1%2 "
                       "union all select o2.idobrt, o2.idsklad2, o2.idmol2, -o2.kolvo from obrt2 o2 "
                       "where o2.ttype in (2,3,4) and o2.dat<=%1%3) x "
                       "group by x.idobrt, x.sk, x.mol having sum(x.k)<>0) y, "
                       "post p, obrt o, tovar t, gruppat g "
                       "where o.id=y.idobrt and t.usl<>1 and o.idpost=p.id and o.idtovar=t.id "
                       "and t.idgruppa=g.id")
            .arg(d, gainSide, loseSide);
    // The goods filters match on the name2, kod2 and kod52 columns. A filter that is blank after
    // trimming adds no condition.
    if (!f.name.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("t.name2"), f.name);
    if (!f.code.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("t.kod2"), f.code);
    if (!f.maker.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("t.kod52"), f.maker);
    return sql;
}

// The sort keys follow the sheet's nesting: warehouse id then person name and id, or person name
// and id then warehouse id. Group and goods names order the rows within a place, and idobrt breaks
// ties. stable_sort keeps query order for rows that compare equal.
void sortRows(std::vector<PlaceBalanceRow> &rows, PlaceGrouping grouping)
{
    const auto byWarehouse = [](const PlaceBalanceRow &r) {
        return std::tie(r.idsklad, r.namem, r.idmol, r.nameg, r.namet, r.idobrt);
    };
    const auto byPerson = [](const PlaceBalanceRow &r) {
        return std::tie(r.namem, r.idmol, r.idsklad, r.nameg, r.namet, r.idobrt);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const PlaceBalanceRow &a, const PlaceBalanceRow &b) {
        return grouping == PlaceGrouping::WarehousePerson ? byWarehouse(a) < byWarehouse(b)
                                                          : byPerson(a) < byPerson(b);
    });
}

// The serial and inventory numbers go on their own lines under the model, each only when
// non-empty.
QString modelText(const PlaceBalanceRow &r)
{
    QString s = r.model;
    if (!r.ser.isEmpty())
        s += QStringLiteral("\nСер № ") + r.ser;
    if (!r.inv.isEmpty())
        s += QStringLiteral("\nИнв.№ ") + r.inv;
    return s;
}

QString quantityText(Money value)
{
    return value.shortText();
}

} // namespace

// The bracket is added only for a valid date after 01.01.1910, but the blank is always added. For
// example, 1980-02-01 gives "Иванов И.И. (01.02.80)", while an invalid date gives "Иванов И.И. "
// with a trailing blank.
QString personWithBirthday(const QString &fio2, const QDate &birthday)
{
    QString bracket;
    if (birthday.isValid() && birthday > QDate(1910, 1, 1))
        bracket = QLatin1Char('(') + birthday.toString(QStringLiteral("dd.MM.yy")) + QLatin1Char(')');
    return fio2.trimmed() + QLatin1Char(' ') + bracket;
}

PlaceBalances placeBalances(Db &db, const PlaceBalanceFilter &f)
{
    PlaceBalances report;
    report.date = f.date;
    report.grouping = f.grouping;
    // Names are looked up in maps loaded in full beforehand. A place whose id is missing from a
    // map keeps an empty name.
    std::unordered_map<Id, QString> warehouses;
    db.forEach(QStringLiteral("select id,name from sklad"),
               [&warehouses](const QSqlRecord &r) { warehouses[fields::id(r, "id")] = text(r, "name"); });
    std::unordered_map<Id, QString> people;
    db.forEach(QStringLiteral("select id,fio2,birthday from kart"), [&people](const QSqlRecord &r) {
        people[fields::id(r, "id")] = personWithBirthday(text(r, "fio2"), fields::date(r, "birthday"));
    });
    // The person filter is a case-insensitive substring test on the shown name, birth bracket
    // included. Rows it rejects return before they add to the total.
    const QString person = f.person.trimmed().toUpper();
    db.forEach(placesSql(f), [&](const QSqlRecord &r) {
        PlaceBalanceRow row;
        row.idobrt = fields::id(r, "idobrt");
        row.idsklad = fields::id(r, "sk");
        row.idmol = fields::id(r, "mol");
        const auto w = warehouses.find(row.idsklad);
        if (w != warehouses.end())
            row.names = w->second;
        const auto p = people.find(row.idmol);
        if (p != people.end())
            row.namem = p->second;
        if (!person.isEmpty() && !row.namem.toUpper().contains(person))
            return;
        row.kolvo = amount(r, "kolvo");
        row.cena = amount(r, "cena");
        // For example, cena 12.50 and kolvo 3 give summa 37.50. The grand total sums these row
        // amounts.
        row.summa = row.cena.times(row.kolvo);
        row.dat = fields::date(r, "dat");
        row.inv = text(r, "invnum");
        row.ser = text(r, "sernum");
        row.model = text(r, "model");
        row.namet = text(r, "namet");
        row.kodt = text(r, "kodt");
        row.kodt5 = text(r, "kodt5");
        row.edizm = text(r, "edizm");
        row.nameg = text(r, "nameg");
        report.total += row.summa;
        report.rows.push_back(std::move(row));
    });
    sortRows(report.rows, f.grouping);
    return report;
}

void fillPlaceBalancesSheet(XlsxSheet &sheet, const PlaceBalances &report)
{
    // In warehouse grouping the outer group is the warehouse and the inner one the person; in
    // person grouping it is the reverse. Only the person grouping rewrites the two headings.
    const bool byWarehouse = report.grouping == PlaceGrouping::WarehousePerson;
    sheet.setText(1, 1, QStringLiteral("Остатки на ") + report.date.toString(QStringLiteral("dd.MM.yyyy")));
    if (!byWarehouse) {
        sheet.setText(3, 1, QStringLiteral("МОЛ"));
        sheet.setText(3, 2, QStringLiteral("Склад"));
    }
    // row starts one above the first data row because every write increments it first.
    int row = kPlaceBalancesFirstRow - 1;
    Money inner;
    Money outer;
    const auto innerName = [byWarehouse](const PlaceBalanceRow &r) {
        return byWarehouse ? r.namem : r.names;
    };
    const auto outerName = [byWarehouse](const PlaceBalanceRow &r) {
        return byWarehouse ? r.names : r.namem;
    };
    // The label goes in column col (2 for inner, 1 for outer) and the sum in column 6, the amount
    // column. The row is italic across A:H, bold only for outer subtotals, and the sum is reset
    // for the next group.
    const auto subtotal = [&](int col, const QString &name, Money &sum, unsigned fill, bool bold) {
        ++row;
        sheet.setText(row, col, QStringLiteral("Итого по ") + name);
        sheet.setNumber(row, 6, sum.toDouble());
        const XlsxRange range{row, 1, row, 8};
        sheet.setItalic(range);
        if (bold)
            sheet.setBold(range);
        sheet.setFill(range, fill);
        sum = Money();
    };
    const PlaceBalanceRow *previous = nullptr;
    for (const PlaceBalanceRow &r : report.rows) {
        if (previous) {
            // For example, warehouse/person rows 1/5, 1/5, 1/7, 2/7 in warehouse grouping: row
            // three closes person 5; row four closes person 7, then warehouse 1; after the loop
            // person 7 and warehouse 2 close.
            const bool outerChanged =
                byWarehouse ? r.idsklad != previous->idsklad : r.idmol != previous->idmol;
            if (outerChanged || r.idmol != previous->idmol || r.idsklad != previous->idsklad)
                subtotal(2, innerName(*previous), inner, kInnerFill, false);
            if (outerChanged) {
                subtotal(1, outerName(*previous), outer, kOuterFill, true);
                inner = Money();
            }
        }
        const QString goods = r.namet + QLatin1Char('\n') +
                              (r.nameg + QLatin1Char(' ') + r.kodt + QLatin1Char(' ') + r.kodt5).trimmed();
        // Eight values fill A:H: outer and inner names, goods, quantity, price, amount, receipt
        // date and model text. The quantity is text with its unit in warehouse grouping and a
        // plain number otherwise.
        sheet.setRowValues(++row, 1,
                           {outerName(r), innerName(r), goods,
                            byWarehouse ? QVariant(quantityText(r.kolvo) + QLatin1Char(' ') + r.edizm)
                                        : QVariant(r.kolvo.toDouble()),
                            r.cena.toDouble(), r.summa.toDouble(), r.dat, modelText(r)});
        inner += r.summa;
        outer += r.summa;
        previous = &r;
    }
    if (previous) {
        subtotal(2, innerName(*previous), inner, kInnerFill, false);
        subtotal(1, outerName(*previous), outer, kOuterFill, true);
    }
    // Borders cover the data and subtotal rows only when at least one was written. With no rows
    // the grand total lands directly on row 5.
    if (row >= kPlaceBalancesFirstRow)
        sheet.setBorders({kPlaceBalancesFirstRow, 1, row, 8});
    ++row;
    // The grand total gets no caption, only its amount in column 6, styled like an outer subtotal
    // and bordered on its own.
    sheet.setNumber(row, 6, report.total.toDouble());
    const XlsxRange totalRange{row, 1, row, 8};
    sheet.setItalic(totalRange);
    sheet.setBold(totalRange);
    sheet.setFill(totalRange, kOuterFill);
    sheet.setBorders(totalRange);
}

} // namespace stock
