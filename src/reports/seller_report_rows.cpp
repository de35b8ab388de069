/*
 * Builds the seller report with one grouped query and writes it to a spreadsheet. build keeps the
 * server's order of sellers and adds each seller's sum into a total row that it places first.
 * fillSheet writes the title, the paid state and then those rows in the same order.
 */
#include "reports/seller_report_rows.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/xlsx.h"

namespace seller_report {

using namespace counterparty_rows;

namespace {

// Each line's net and VAT rounded once, half away from zero, as the server's
// round does on exact decimals; summed per seller by the server.
QString sellersSql(const Options &o)
{
    // Inner joins over post, tovar and gruppat leave out any line whose goods, group or supplier
    // row is absent. Worked rounding: kolvo 3 at cenap 3.335 gives 10.005, rounded to 10.01; ndsp
    // 20 gives 2.002, rounded to 2.00; so the line adds 12.01.
    return QStringLiteral("select k.id, k.fio2, sum(round(o2.kolvo*o2.cenap,2)+"
                          "round(o2.ndsp*round(o2.kolvo*o2.cenap,2)/100,2)) as s2 "
                          "from post p, obrt o, tovar t, gruppat g, obrt2 o2, oper op, kart k "
                          "where k.id=op.prodavec and o2.idoper=op.id and o.idpost=p.id and o.idtovar=t.id "
                          "and t.idgruppa=g.id and o2.idobrt=o.id and o2.dat>=") +
           sqlDate(o.from) + QStringLiteral(" and o2.dat<=") + sqlDate(o.to) +
           QStringLiteral(" and o2.ttype=4") + paidCondition(o.paid) +
           QStringLiteral(" group by k.fio2, k.id order by k.fio2, k.id");
}

} // namespace

Report build(Db &db, const Options &options)
{
    Report report;
    report.options = options;
    // The total row is pushed before the query runs, so it stays at front() while sellers are
    // appended. With no sellers the report holds only this row, with its default Money.
    report.rows.push_back({-1, QStringLiteral("Итого"), Money()});
    db.forEach(sellersSql(options), [&report](const QSqlRecord &r) {
        Row row;
        row.idkart = toId(r.value(0));
        row.fio2 = r.value(1).toString().trimmed();
        row.s2 = Money::fromVariant(r.value(2));
        report.rows.front().s2 += row.s2;
        report.rows.push_back(std::move(row));
    });
    return report;
}

QString sheetTitle(const Options &options)
{
    return QStringLiteral("Отчет по Продавцам за ") + dateText(options.from) + QStringLiteral(" - ") +
           dateText(options.to);
}

void fillSheet(XlsxSheet &sheet, const Report &report)
{
    sheet.setText(1, 1, sheetTitle(report.options));
    sheet.setText(2, 1, QStringLiteral("Статус оплаты: ") + paidText(report.options.paid));
    int row = kFirstSheetRow;
    for (const Row &r : report.rows)
        sheet.setRowValues(row++, 1, {sheetText(r.fio2), sheetAmount(r.s2)});
    // There is always at least the total row, so the border ends no higher than kFirstSheetRow.
    borderRows(sheet, row - 1, 2);
}

} // namespace seller_report
