#pragma once

#include "common/id.h"
#include "common/money.h"
#include "reports/counterparty_rows.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;
class XlsxSheet;

// The seller report: the sales with VAT of each seller over a period. Every
// sale line's net and VAT are rounded once; a seller's sum is the sum of its
// lines, the total the sum of the sellers. Returns lower the sums. Sellers
// are told apart by id, so two of one name stay two rows.
namespace seller_report {

struct Options
{
    QDate from;
    QDate to;
    counterparty_rows::Paid paid = counterparty_rows::Paid::All;
};

struct Row
{
    Id idkart = -1; // -1 on the total row
    QString fio2;
    Money s2;
};

struct Report
{
    Options options;
    std::vector<Row> rows; // "Итого" first, then the sellers by name and id
};

// Throws DbError.
Report build(Db &db, const Options &options);

inline const QString kTemplate = QStringLiteral("продавец.xlsx");
QString sheetTitle(const Options &options);
// A1, A2 and the rows over A..B from row 5.
void fillSheet(XlsxSheet &sheet, const Report &report);

} // namespace seller_report
