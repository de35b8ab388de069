#pragma once

#include "common/id.h"
#include "common/money.h"
#include "reports/counterparty_rows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class Db;
class XlsxSheet;

// Settlements with counterparties over a period. One balance per
// counterparty says what the enterprise owes it: goods received from it and
// payments received from it raise the balance, goods sold to it (returns
// lower the sales) and payments made to it lower it. A positive balance is
// the debt towards the counterparty, a negative one its debt to us. Amounts
// are the operations' totals (kept current with their lines) and the
// payments. Counterparties are told apart by id.
namespace settlement_report {

struct Options
{
    QDate from;
    QDate to;
    bool detailed = true; // "Подробно": the operations and payments under each counterparty
    bool notes = true;    // "Примечание": the operations' notes in their own column
    Id counterparty = 0;  // 0 = every counterparty
    QString counterpartyName;
};

struct Row
{
    counterparty_rows::Level level = counterparty_rows::Total;
    Id idpost = -1;
    QString namep; // the counterparty, or what the detail row is ("Продажа, 05.02.2026")
    QString noteop;
    QDate dat;
    Money ow1;     // owed to the counterparty at the start
    Money ow2;     // owed by the counterparty at the start
    Money plus;    // goods received from it
    Money minus;   // goods sold to it, less returns
    Money oplata1; // payments received from it
    Money oplata2; // payments made to it
    Money oi1;     // owed to the counterparty at the end
    Money oi2;     // owed by the counterparty at the end
};

struct Report
{
    Options options;
    // The rows shown: the total first, then each counterparty with any amount
    // by name and id, its operations and payments of the period (when
    // detailed) under it by date.
    std::vector<Row> rows;
};

// Throws DbError.
Report build(Db &db, const Options &options);

// The ten column titles of the grid and the sheet.
QStringList columnTitles();
inline constexpr int kColumns = 10;
inline constexpr int kNoteColumn = 1;
// The note column is shown only with both "Примечание" and "Подробно".
inline bool notesShown(const Options &o)
{
    return o.notes && o.detailed;
}

inline const QString kTotalName = QStringLiteral(". Итого");
inline const QString kTemplate = QStringLiteral("контрагент.xlsx");
QString sheetTitle(const Options &options);
// A1..A3:J3 and the rows over A..J from row 5; column B hidden unless notes are shown.
void fillSheet(XlsxSheet &sheet, const Report &report);

} // namespace settlement_report
