/*
 * Builds the settlement report from several queries: counterparty names, grouped sums for
 * operations and for payments, and, in detailed mode, the single operations and payments.
 * Everything gathers in a map keyed by counterparty id. Each balance is then closed at the period
 * end and split into its two sides. The rows are filtered, sorted, and flattened into the total,
 * then each counterparty followed by its dated detail rows. fillSheet writes those rows with the
 * same styling rules as the grid.
 */
#include "reports/settlement_report_rows.h"

#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <QSqlRecord>

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace settlement_report {

using namespace counterparty_rows;

namespace {

// Both summary queries and both detail queries alias their table as op, so one condition serves
// all four.
QString counterpartyCondition(const Options &o)
{
    return o.counterparty != 0 ? QStringLiteral(" and op.idpost=") + sqlId(double(o.counterparty))
                               : QString();
}

// Per counterparty: the balance before the period and what the period
// adds, summed by the server. A sale or return lowers the balance by its
// total; other kinds of operations change nothing.
QString operationsSql(const Options &o)
{
    const QString from = sqlDate(o.from);
    const QString to = sqlDate(o.to);
    const QString inPeriod = QStringLiteral("op.dat>=") + from + QStringLiteral(" and op.dat<=") + to;
    // Three sums per counterparty: the opening balance from everything before the period (type 1
    // adds, type 4 subtracts), then type 1 and type 4 within the period. Operations after the
    // period fall in none of them. Example: a receipt of 100 and a sale of 30 before the period
    // give an opening balance of 70.
    return QStringLiteral("select op.idpost, sum(case when op.dat<") + from +
           QStringLiteral(" then (case op.ttype when 1 then op.summa when 4 then -op.summa else 0 end) "
                          "else 0 end), sum(case when ") +
           inPeriod + QStringLiteral(" and op.ttype=1 then op.summa else 0 end), sum(case when ") + inPeriod +
           QStringLiteral(" and op.ttype=4 then op.summa else 0 end) "
                          "from oper op, post p where op.idpost=p.id") +
           counterpartyCondition(o) + QStringLiteral(" group by op.idpost");
}

// The same for payments: incoming raise the balance, outgoing lower it.
QString paymentsSql(const Options &o)
{
    const QString from = sqlDate(o.from);
    const QString to = sqlDate(o.to);
    const QString inPeriod = QStringLiteral("op.dat>=") + from + QStringLiteral(" and op.dat<=") + to;
    // Same shape as operationsSql, with type 1 payments raising and type 2 lowering the balance.
    // The join with oplata drops payments whose kind row is absent.
    return QStringLiteral("select op.idpost, sum(case when op.dat<") + from +
           QStringLiteral(" then (case op.ttype when 1 then op.summa when 2 then -op.summa else 0 end) "
                          "else 0 end), sum(case when ") +
           inPeriod + QStringLiteral(" and op.ttype=1 then op.summa else 0 end), sum(case when ") + inPeriod +
           QStringLiteral(" and op.ttype=2 then op.summa else 0 end) "
                          "from oboplata op, post p, oplata t where t.id=op.oplata and op.idpost=p.id") +
           counterpartyCondition(o) + QStringLiteral(" group by op.idpost");
}

// Both ends are inclusive, matching the in-period sums of the summary queries.
QString periodCondition(const Options &o)
{
    return QStringLiteral(" and op.dat>=") + sqlDate(o.from) + QStringLiteral(" and op.dat<=") +
           sqlDate(o.to);
}

// The operations and payments of the period that carry an amount.
QString operationDetailsSql(const Options &o)
{
    // build reads these columns by position: 0 id, 1 ttype, 2 ttype2, 3 idpost, 4 note, 5 summa, 6
    // dat.
    return QStringLiteral("select op.id, op.ttype, op.ttype2, op.idpost, op.note, op.summa, op.dat "
                          "from oper op, post p where op.idpost=p.id and op.ttype in (1,4) and op.summa<>0") +
           periodCondition(o) + counterpartyCondition(o);
}

QString paymentDetailsSql(const Options &o)
{
    // build reads these columns by position: 0 id, 1 ttype, 2 idpost, 3 summa, 4 dat, 5 the
    // payment kind's name.
    return QStringLiteral("select op.id, op.ttype, op.idpost, op.summa, op.dat, t.name "
                          "from oboplata op, post p, oplata t where t.id=op.oplata and op.idpost=p.id "
                          "and op.ttype in (1,2) and op.summa<>0") +
           periodCondition(o) + counterpartyCondition(o);
}

// source is 0 for operations and 1 for payments. Together with the date and id it forms the detail
// sort key.
struct DetailRow
{
    Row row;
    int source = 0; // operations before payments on one day
    Id id = 0;
};

struct Partner
{
    Row row;
    std::vector<DetailRow> details;
};

// The end columns are not tested: when all six of these are zero, the end balance computed from
// them is zero too.
bool hasAmounts(const Row &r)
{
    return !r.ow1.isZero() || !r.ow2.isZero() || !r.plus.isZero() || !r.minus.isZero() ||
           !r.oplata1.isZero() || !r.oplata2.isZero();
}

// Adds the split sides separately, so the total is not netted. If one counterparty owes us 50 and
// we owe another 30, the total shows 30 in ow1 and 50 in ow2.
void addTo(Row &total, const Row &r)
{
    total.ow1 += r.ow1;
    total.ow2 += r.ow2;
    total.plus += r.plus;
    total.minus += r.minus;
    total.oplata1 += r.oplata1;
    total.oplata2 += r.oplata2;
    total.oi1 += r.oi1;
    total.oi2 += r.oi2;
}

} // namespace

Report build(Db &db, const Options &options)
{
    std::unordered_map<Id, QString> names;
    db.forEach(QStringLiteral("select p.id, p.name from post p") +
                   (options.counterparty != 0
                        ? QStringLiteral(" where p.id=") + sqlId(double(options.counterparty))
                        : QString()),
               [&names](const QSqlRecord &r) { names[toId(r.value(0))] = r.value(1).toString().trimmed(); });

    std::unordered_map<Id, Partner> counterparties;
    // operator[] default-constructs a Partner whose row level is Total. That level marks a
    // counterparty not yet touched, so the id and name are filled in only once. An id missing from
    // names gets an empty name.
    const auto counterparty = [&](Id id) -> Partner & {
        Partner &c = counterparties[id];
        if (c.row.level == Total) {
            c.row.level = Counterparty;
            c.row.idpost = id;
            c.row.namep = names[id];
        }
        return c;
    };
    // Amounts are added rather than assigned because the payments query adds to the same rows, and
    // ow1 collects the opening balance from both sources.
    db.forEach(operationsSql(options), [&](const QSqlRecord &r) {
        Row &row = counterparty(toId(r.value(0))).row;
        row.ow1 += Money::fromVariant(r.value(1));
        row.plus += Money::fromVariant(r.value(2));
        row.minus += Money::fromVariant(r.value(3));
    });
    db.forEach(paymentsSql(options), [&](const QSqlRecord &r) {
        Row &row = counterparty(toId(r.value(0))).row;
        row.ow1 += Money::fromVariant(r.value(1));
        row.oplata1 += Money::fromVariant(r.value(2));
        row.oplata2 += Money::fromVariant(r.value(3));
    });

    if (options.detailed) {
        db.forEach(operationDetailsSql(options), [&](const QSqlRecord &r) {
            DetailRow d;
            d.id = toId(r.value(0));
            d.row.level = Detail;
            d.row.idpost = toId(r.value(3));
            d.row.noteop = r.value(4).toString().trimmed();
            d.row.dat = r.value(6).toDate();
            const Money summa = Money::fromVariant(r.value(5));
            // Type 1 goes to plus as a receipt. Any other row, which can only be type 4 here, goes
            // to minus, and ttype2 of 1 names it a return rather than a sale.
            if (r.value(1).toInt() == 1) {
                d.row.namep = QStringLiteral("Поступление товара, ");
                d.row.plus = summa;
            } else {
                d.row.namep = r.value(2).toInt() == 1 ? QStringLiteral("Возврат от покупателя, ")
                                                      : QStringLiteral("Продажа, ");
                d.row.minus = summa;
            }
            d.row.namep += dateText(d.row.dat);
            counterparty(d.row.idpost).details.push_back(std::move(d));
        });
        db.forEach(paymentDetailsSql(options), [&](const QSqlRecord &r) {
            DetailRow d;
            d.source = 1;
            d.id = toId(r.value(0));
            d.row.level = Detail;
            d.row.idpost = toId(r.value(2));
            d.row.dat = r.value(4).toDate();
            const Money summa = Money::fromVariant(r.value(3));
            const QString kind = r.value(5).toString().trimmed();
            // Type 1 is an incoming payment in oplata1; the rest, type 2, is outgoing in oplata2.
            // The name carries the payment kind and the date.
            if (r.value(1).toInt() == 1) {
                d.row.namep = QStringLiteral("Оплата приход ");
                d.row.oplata1 = summa;
            } else {
                d.row.namep = QStringLiteral("Оплата расход ");
                d.row.oplata2 = summa;
            }
            d.row.namep += kind + QStringLiteral(", ") + dateText(d.row.dat);
            counterparty(d.row.idpost).details.push_back(std::move(d));
        });
    }

    // The end balance, then each side of a balance in its own column.
    std::vector<Partner *> shown;
    for (auto &[id, c] : counterparties) {
        Row &r = c.row;
        // Must run before ow1 is split, since it needs the signed opening balance. Example: ow1
        // −50, minus 20, oplata1 100 gives oi1 30; then ow2 becomes 50, ow1 becomes 0, and oi1
        // stays 30.
        r.oi1 = r.ow1 + r.plus - r.minus + r.oplata1 - r.oplata2;
        if (r.ow1.isNegative()) {
            r.ow2 = -r.ow1;
            r.ow1 = Money();
        }
        if (r.oi1.isNegative()) {
            r.oi2 = -r.oi1;
            r.oi1 = Money();
        }
        // A counterparty with no amounts and no details is not shown. It still passes through the
        // total loop below, but adds only zeros.
        if (hasAmounts(r) || !c.details.empty())
            shown.push_back(&c);
    }
    // The map's order is unspecified, so this fixes the order: case-insensitive by name, then
    // case-sensitive between names differing only in case, then by id.
    std::sort(shown.begin(), shown.end(), [](const Partner *a, const Partner *b) {
        const int byName = QString::compare(a->row.namep, b->row.namep, Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        if (a->row.namep != b->row.namep)
            return a->row.namep < b->row.namep;
        return a->row.idpost < b->row.idpost;
    });

    Report report;
    report.options = options;
    // A default Row has the Total level and idpost −1, which the grid and the sheet style as the
    // total.
    Row total;
    total.namep = kTotalName;
    for (const auto &[id, c] : counterparties)
        addTo(total, c.row);
    report.rows.push_back(std::move(total));
    for (Partner *c : shown) {
        report.rows.push_back(c->row);
        // Sorted by date; on one day operations come before payments (source 0 before 1), then by
        // id.
        std::sort(c->details.begin(), c->details.end(), [](const DetailRow &a, const DetailRow &b) {
            return std::tie(a.row.dat, a.source, a.id) < std::tie(b.row.dat, b.source, b.id);
        });
        for (DetailRow &d : c->details)
            report.rows.push_back(std::move(d.row));
    }
    return report;
}

// Column 2 is the counterparty's debt (ow2) and column 3 ours (ow1), the same order cell() and
// fillSheet use.
QStringList columnTitles()
{
    return {QStringLiteral("Контрагент / Операция"),
            QStringLiteral("Примечание к операции"),
            QStringLiteral("Задолженность Контрагента на начало периода"),
            QStringLiteral("Задолженность перед Контрагентом на начало периода"),
            QStringLiteral("Поступление товара от Поставщика"),
            QStringLiteral("Продажа Покупателю"),
            QStringLiteral("Получена оплата от Контрагента"),
            QStringLiteral("Оплачено Контрагенту"),
            QStringLiteral("Задолженность Контрагента на конец периода"),
            QStringLiteral("Задолженность перед Контрагентом на конец периода")};
}

QString sheetTitle(const Options &options)
{
    return QStringLiteral("Расчеты с Контрагентами за период ") + dateText(options.from) +
           QStringLiteral(" - ") + dateText(options.to);
}

void fillSheet(XlsxSheet &sheet, const Report &report)
{
    const Options &o = report.options;
    sheet.setText(1, 1, sheetTitle(o));
    // Row 2 gets an empty value, and row 3 gets the column titles.
    sheet.setValue(2, 1, QVariant());
    const QStringList titles = columnTitles();
    for (int col = 0; col < kColumns; ++col)
        sheet.setText(3, col + 1, titles.at(col));
    int row = kFirstSheetRow;
    for (const Row &r : report.rows) {
        sheet.setRowValues(row, 1,
                           {sheetText(r.namep), sheetText(r.noteop), sheetAmount(r.ow2, true),
                            sheetAmount(r.ow1, true), sheetAmount(r.plus, true), sheetAmount(r.minus, true),
                            sheetAmount(r.oplata1, true), sheetAmount(r.oplata2, true),
                            sheetAmount(r.oi2, true), sheetAmount(r.oi1, true)});
        // Styling matches the grid: the total is bold on its fill, and counterparty rows are
        // filled and bold only in detailed mode.
        const XlsxRange whole{row, 1, row, kColumns};
        if (r.level == Total) {
            sheet.setBold(whole);
            sheet.setFill(whole, kTotalFill);
        } else if (r.level == Counterparty) {
            sheet.setFill(whole, kCounterpartyFill);
            if (o.detailed)
                sheet.setBold(whole);
        }
        ++row;
    }
    borderRows(sheet, row - 1, kColumns);
    // kNoteColumn is a 0-based grid index, while sheet columns start at 1.
    if (!notesShown(o))
        sheet.setColumnHidden(kNoteColumn + 1);
}

} // namespace settlement_report
