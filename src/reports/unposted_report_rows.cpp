/*
 * Lists receipt lines whose received and posted quantities differ, grouped by supplier, and writes
 * them to a sheet. build reads one ordered query, opens a supplier row whenever the supplier id
 * changes, and adds each line's two quantities to that supplier row and to the total at index 0.
 * fillSheet writes the rows in that order and styles every row that is not a detail.
 */
#include "reports/unposted_report_rows.h"

#include "platform/db.h"
#include "platform/xlsx.h"

#include <QSqlRecord>

namespace unposted_report {

using namespace counterparty_rows;

Report build(Db &db)
{
    Report report;
    Row total;
    total.namep = QStringLiteral("Итого");
    report.rows.push_back(std::move(total));
    // Index 0 is the total row, so supplierRow == 0 means no supplier row has been opened yet.
    size_t supplierRow = 0;
    Id supplier = -1;
    // Quantities are exact decimals, so "not fully posted" is a plain inequality.
    db.forEach(
        QStringLiteral("select p.id, p.name, t.name, t.kod, g.name, op.dat, o.kolvo, o.plus "
                       "from post p, oper op, obrt o, tovar t, gruppat g "
                       "where op.idpost=p.id and op.id=o.idoper and t.idgruppa=g.id and o.idtovar=t.id "
                       "and op.ttype=1 and coalesce(o.kolvo,0)<>coalesce(o.plus,0) "
                       "order by p.name, p.id, op.dat, o.id"),
        [&](const QSqlRecord &r) {
            const Id idpost = toId(r.value(0));
            // Grouping is by id, so two suppliers with the same name still get separate rows.
            if (supplierRow == 0 || idpost != supplier) {
                Row row;
                row.level = Counterparty;
                row.idpost = idpost;
                row.namep = r.value(1).toString().trimmed();
                report.rows.push_back(std::move(row));
                supplierRow = report.rows.size() - 1;
                supplier = idpost;
            }
            Row line;
            line.level = Detail;
            line.idpost = idpost;
            line.namet = r.value(2).toString().trimmed();
            line.kodt = r.value(3).toString().trimmed();
            line.nameg = r.value(4).toString().trimmed();
            line.dat = r.value(5).toDate();
            line.kolvo = Money::fromVariant(r.value(6));
            line.plus = Money::fromVariant(r.value(7));
            // Both sum rows get the line's raw quantities; a line with kolvo 5 and plus 2 adds 5
            // and 2 to its supplier and to the total.
            for (Row *sum : {&report.rows[0], &report.rows[supplierRow]}) {
                sum->kolvo += line.kolvo;
                sum->plus += line.plus;
            }
            report.rows.push_back(std::move(line));
        });
    return report;
}

// An empty code leaves just the name. build has already trimmed the code, so a code made only of
// spaces also counts as empty.
QString goodsName(const Row &row)
{
    return row.kodt.isEmpty() ? row.namet : row.namet + QStringLiteral(", код: ") + row.kodt;
}

// A1 holds the title and the rows run over A..E from kFirstSheetRow. A goods cell carries the
// group name on a second line.
void fillSheet(XlsxSheet &sheet, const Report &report)
{
    sheet.setText(1, 1, kSheetTitle);
    int row = kFirstSheetRow;
    for (const Row &r : report.rows) {
        const bool line = r.level == Detail;
        sheet.setRowValues(
            row, 1,
            {sheetText(r.namep), line ? QVariant(goodsName(r) + QLatin1Char('\n') + r.nameg) : QVariant(),
             line ? QVariant(dateText(r.dat)) : QVariant(), sheetAmount(r.kolvo), sheetAmount(r.plus)});
        // Only the total and supplier rows are italic, bold and filled, each with its own fill.
        if (!line) {
            const XlsxRange whole{row, 1, row, 5};
            sheet.setItalic(whole);
            sheet.setBold(whole);
            sheet.setFill(whole, r.level == Total ? kTotalFill : kCounterpartyFill);
        }
        ++row;
    }
    // row - 1 is the last row written; the total row makes sure there is at least one.
    borderRows(sheet, row - 1, 5);
}

} // namespace unposted_report
