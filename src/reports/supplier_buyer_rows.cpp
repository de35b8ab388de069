/*
 * Builds the supplier or buyer report from one SQL query and writes it to a spreadsheet. source
 * picks the tables and the price and VAT-rate columns for the kind, while amountsSql and
 * conditions fill in the rest of the query. build walks the ordered result, opening a counterparty
 * row when the id changes and a document row when the operation changes, and adds each record's
 * net and VAT to the total, counterparty and document rows. fillSheet writes Report.rows in that
 * same order below the title rows and styles each row by its level. columnTitles, templateName and
 * sheetTitle give the texts that depend on the kind.
 */
#include "reports/supplier_buyer_rows.h"

#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <QSqlRecord>

namespace supplier_buyer_report {

using namespace counterparty_rows;

namespace {

// The tables of the lines of either report; the line's price, quantity and
// VAT rate are "o.cena", "o.kolvo" and "o.stnds" or their sale equivalents.
struct Source
{
    // The from and where clauses, starting with a space, to which conditions appends further " and
    // ..." clauses.
    QString tables;
    QString price;
    QString rate;
};

// Suppliers read ttype 1 operations from obrt. Any other kind reads ttype 4 operations from obrt2
// and reaches the goods through the obrt row that o.idobrt names.
Source source(Kind kind)
{
    if (kind == Kind::Suppliers)
        return {QStringLiteral(" from post p, oper op, obrt o, tovar t, gruppat g, razdel r "
                               "where op.idpost=p.id and o.idoper=op.id and o.idtovar=t.id "
                               "and t.idgruppa=g.id and r.id=g.idrazdel and op.ttype=1"),
                QStringLiteral("o.cena"), QStringLiteral("o.stnds")};
    return {QStringLiteral(" from post p, oper op, obrt2 o, tovar t, gruppat g, razdel r, obrt ob "
                           "where op.idpost=p.id and o.idoper=op.id and o.idobrt=ob.id and ob.idtovar=t.id "
                           "and t.idgruppa=g.id and r.id=g.idrazdel and op.ttype=4"),
            QStringLiteral("o.cenap"), QStringLiteral("o.ndsp")};
}

// Net and VAT of one line, rounded once each, half away from zero, by the
// server's round on exact decimals.
QString amountsSql(const Source &s, bool summed)
{
    // Net is rounded to two places first; price 10.005 and quantity 3 give round(30.015,2) =
    // 30.02.
    const QString net = QStringLiteral("round(") + s.price + QStringLiteral("*o.kolvo,2)");
    // VAT is taken from the rounded net, not from price times quantity: net 30.02 at rate 20 gives
    // round(6.004,2) = 6.00.
    const QString vat =
        QStringLiteral("round(") + s.rate + QStringLiteral("*") + net + QStringLiteral("/100,2)");
    // The summed form rounds inside sum. A document row therefore gets the sum of its lines'
    // rounded amounts, which matches what build adds up line by line in the goods-list form.
    if (summed)
        return QStringLiteral("sum(") + net + QStringLiteral("), sum(") + vat + QStringLiteral(")");
    return net + QStringLiteral(", ") + vat;
}

// Both period ends are inclusive. The name filter applies only when its text is not blank and the
// id filter only when the id is nonzero. The filter's goods conditions are appended last, exactly
// as goodsConditions returns them.
QString conditions(const Options &o)
{
    QString sql =
        QStringLiteral(" and op.dat>=") + sqlDate(o.from) + QStringLiteral(" and op.dat<=") + sqlDate(o.to);
    if (!o.filter.counterparty.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("p.name2"), o.filter.counterparty);
    if (o.filter.counterpartyId != 0)
        sql += QStringLiteral(" and p.id=") + sqlId(o.filter.counterpartyId);
    return sql + o.filter.goodsConditions();
}

// Columns 0..7: counterparty id and name, operation id, date, number and
// note, net and VAT; then, for lines, the goods.
QString linesSql(const Options &o)
{
    const Source s = source(o.kind);
    const QString head = QStringLiteral("select p.id, p.name, op.id, op.dat, op.numdok, op.note, ");
    // With the goods list there is one record per line, with columns 8..15 holding goods id, name,
    // kod, kod5, unit, group name, price and quantity. The order keeps each document's lines
    // together.
    if (o.goodsList)
        return head + amountsSql(s, false) +
               QStringLiteral(", t.id, t.name, t.kod, t.kod5, t.edizm, g.name, ") + s.price +
               QStringLiteral(", o.kolvo") + s.tables + conditions(o) +
               QStringLiteral(" order by p.name, p.id, op.dat, op.id, t.name, t.id, o.id");
    // Without the goods list each record is one whole document. numdok and note are in the group
    // by because they are selected unaggregated.
    return head + amountsSql(s, true) + s.tables + conditions(o) +
           QStringLiteral(" group by p.name, p.id, op.dat, op.id, op.numdok, op.note "
                          "order by p.name, p.id, op.dat, op.id");
}

// All three amounts grow together, so s2 goes up by exactly s1 + nds on each call.
void addAmounts(Row &row, Money s1, Money nds)
{
    row.s1 += s1;
    row.nds += nds;
    row.s2 += s1 + nds;
}

} // namespace

Report build(Db &db, const Options &options)
{
    Report report;
    report.options = options;
    // The total row sits at index 0, so every counterparty row has an index of at least 1, and
    // counterpartyRow == 0 means none has been opened yet.
    Row total;
    total.namep = QStringLiteral("Итого");
    report.rows.push_back(std::move(total));
    size_t counterpartyRow = 0;
    size_t documentRow = 0;
    // -1 marks "no current counterparty or document" until the first record arrives.
    Id counterparty = -1;
    Id document = -1;
    db.forEach(linesSql(options), [&](const QSqlRecord &r) {
        const Id idpost = toId(r.value(0));
        const Id idoper = toId(r.value(2));
        // The query sorts by name and then id, so each id's records arrive together; two
        // counterparties with the same name still get separate rows. Example: records (p1,op5),
        // (p1,op5), (p1,op7), (p2,op7) give Total, p1, doc5, line, line, doc7, line, p2, doc7,
        // line.
        if (counterpartyRow == 0 || idpost != counterparty) {
            Row row;
            row.level = Counterparty;
            row.idpost = idpost;
            row.namep = r.value(1).toString().trimmed();
            report.rows.push_back(std::move(row));
            counterpartyRow = report.rows.size() - 1;
            counterparty = idpost;
            // Clearing document makes a new counterparty open its own document row, even when its
            // first operation id matches the previous one.
            document = -1;
        }
        // documentRow <= counterpartyRow is true right after a counterparty row opens, because
        // that counterparty's document rows must come after it.
        if (documentRow <= counterpartyRow || idoper != document) {
            Row row;
            row.level = Document;
            row.idpost = idpost;
            row.idoper = idoper;
            row.dat = r.value(3).toDate();
            row.doc = r.value(4).toString().trimmed();
            // The document row reuses namep for the operation's note, and only when notes are on.
            if (options.notes)
                row.namep = r.value(5).toString().trimmed();
            report.rows.push_back(std::move(row));
            documentRow = report.rows.size() - 1;
            document = idoper;
        }
        // Columns 6 and 7 are already rounded by the query, so adding them keeps every sum row
        // equal to the sum of its rounded lines.
        const Money s1 = Money::fromVariant(r.value(6));
        const Money nds = Money::fromVariant(r.value(7));
        addAmounts(report.rows[0], s1, nds);
        addAmounts(report.rows[counterpartyRow], s1, nds);
        addAmounts(report.rows[documentRow], s1, nds);
        // Without the goods list the record was a whole document, and the sum rows are all it
        // contributes.
        if (!options.goodsList)
            return;
        Row line;
        line.level = Detail;
        line.idpost = idpost;
        line.idoper = idoper;
        line.idtovar = toId(r.value(8));
        line.namet = r.value(9).toString().trimmed();
        line.kodt = r.value(10).toString().trimmed();
        line.kodt5 = r.value(11).toString().trimmed();
        line.edizm = r.value(12).toString().trimmed();
        line.nameg = r.value(13).toString().trimmed();
        line.cena = Money::fromVariant(r.value(14));
        // The quantity is held in Money, like the price.
        line.kolvo = Money::fromVariant(r.value(15));
        // A detail row carries only its own line's amounts.
        addAmounts(line, s1, nds);
        report.rows.push_back(std::move(line));
    });
    return report;
}

// When notes are on, the first title also names the note that document rows show in that column.
QStringList columnTitles(const Options &options)
{
    const bool suppliers = options.kind == Kind::Suppliers;
    QString first = suppliers ? QStringLiteral("Поставщик") : QStringLiteral("Покупатель");
    if (options.notes)
        first += QStringLiteral(" / Примечание к операции");
    return {first,
            QStringLiteral("Дата"),
            QStringLiteral("Документ"),
            suppliers ? QStringLiteral("Товар") : QStringLiteral("Товар, услуга"),
            QStringLiteral("Кол-во"),
            suppliers ? QStringLiteral("Цена оприх.") : QStringLiteral("Цена продажи"),
            suppliers ? QStringLiteral("Стоимость") : QStringLiteral("Стоимость продажи"),
            QStringLiteral("НДС"),
            suppliers ? QStringLiteral("Итого сумма оприх.") : QStringLiteral("Итого сумма продажи")};
}

QString templateName(Kind kind)
{
    return kind == Kind::Suppliers ? QStringLiteral("поставщик.xlsx") : QStringLiteral("покупатель.xlsx");
}

// Both ends of the period are formatted by dateText and joined with " - ".
QString sheetTitle(const Options &options)
{
    return (options.kind == Kind::Suppliers ? QStringLiteral("Отчет по Поставщикам за ")
                                            : QStringLiteral("Отчет по Покупателям за ")) +
           dateText(options.from) + QStringLiteral(" - ") + dateText(options.to);
}

// The three fields are joined by single spaces even when some of them are empty.
QString goodsDetails(const Row &row)
{
    return row.nameg + QStringLiteral(" ") + row.kodt + QStringLiteral(" ") + row.kodt5;
}

void fillSheet(XlsxSheet &sheet, const Report &report)
{
    const Options &o = report.options;
    // A1 holds the title, A2 the filter description when it is not blank, and A3 the first column
    // title.
    sheet.setText(1, 1, sheetTitle(o));
    const QString description = o.filter.description().trimmed();
    if (!description.isEmpty())
        sheet.setText(2, 1, description);
    sheet.setText(3, 1, columnTitles(o).first());
    int row = kFirstSheetRow;
    for (const Row &r : report.rows) {
        const bool line = r.level == Detail;
        // Columns A..I: the date appears only on document rows, while goods, price and quantity
        // with its unit appear only on detail rows. The three amounts are written on every row.
        sheet.setRowValues(
            row, 1,
            {sheetText(r.namep), r.level == Document ? QVariant(dateText(r.dat)) : QVariant(),
             sheetText(r.doc), line ? QVariant(r.namet + QLatin1Char('\n') + goodsDetails(r)) : QVariant(),
             line ? sheetAmount(r.cena) : QVariant(),
             line ? QVariant(quantityText(r.kolvo) + QStringLiteral(" ") + r.edizm) : QVariant(),
             sheetAmount(r.s1), sheetAmount(r.nds), sheetAmount(r.s2)});
        const XlsxRange whole{row, 1, row, kColumns};
        // Total and counterparty rows are bold and filled. Document rows get an italic first cell,
        // and with the goods list they are also bold from column B and filled, to stand out from
        // their lines.
        if (r.level == Total) {
            sheet.setBold(whole);
            sheet.setFill(whole, kTotalFill);
        } else if (r.level == Counterparty) {
            sheet.setBold(whole);
            sheet.setFill(whole, kCounterpartyFill);
        } else if (r.level == Document) {
            sheet.setItalic(XlsxRange::cell(row, 1));
            if (o.goodsList) {
                sheet.setBold({row, 2, row, kColumns});
                sheet.setFill(whole, kDocumentFill);
            }
        }
        ++row;
    }
    // row - 1 is the last row written. build always puts at least the total row into the report.
    borderRows(sheet, row - 1, kColumns);
}

} // namespace supplier_buyer_report
