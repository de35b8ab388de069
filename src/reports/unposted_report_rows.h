#pragma once

#include "common/id.h"
#include "common/money.h"
#include "reports/counterparty_rows.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;
class XlsxSheet;

// Receipt batches whose received quantity is not yet fully posted to a
// warehouse by receipt lines, per supplier, with the quantities received and
// posted; no period and no filter.
namespace unposted_report {

struct Row
{
    counterparty_rows::Level level = counterparty_rows::Total;
    Id idpost = -1;
    QString namep;
    QString namet;
    QString kodt;
    QString nameg;
    QDate dat;
    Money kolvo; // received by the document
    Money plus;  // posted by receipt lines
};

struct Report
{
    // "Итого" first, then each supplier by name and id with its batches by date.
    std::vector<Row> rows;
};

// Throws DbError.
Report build(Db &db);

// "Болты, код: B-1" (the name alone without a code).
QString goodsName(const Row &row);

inline const QString kTemplate = QStringLiteral("оприход.xlsx");
inline const QString kSheetTitle = QStringLiteral("Отчет по неоприходованному товару ");
// A1 and the rows over A..E from row 5.
void fillSheet(XlsxSheet &sheet, const Report &report);

} // namespace unposted_report
