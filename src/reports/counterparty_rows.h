#pragma once

#include "common/money.h"

#include <QDate>
#include <QString>
#include <QVariant>

class XlsxSheet;

// What the seller, settlement, supplier, buyer and unposted-goods reports
// share: the row levels that decide a row's style, the paid-state choice,
// and the cells and formats of their sheets.
namespace counterparty_rows {

// UROVEN: the grand total is always the first row.
enum Level { Total = 0, Counterparty = 1, Document = 2, Detail = 3 };

enum class Paid { All, Paid, Unpaid }; // "Все", "Оплачено", "Не оплачено"
// " and op.oplaceno=1", " and op.oplaceno<>1" or nothing.
QString paidCondition(Paid paid);
QString paidText(Paid paid);

inline const QString kSheetPrefix = QStringLiteral("P");
inline constexpr int kFirstSheetRow = 5;
inline constexpr unsigned kTotalFill = 0xFFFFEA;        // RGB(255,255,234)
inline constexpr unsigned kCounterpartyFill = 0xF0ECFF; // RGB(240,236,255)
inline constexpr unsigned kDocumentFill = 0xEBFFEA;     // RGB(235,255,234)

// "dd.mm.yyyy".
QString dateText(const QDate &date);
// A sheet's amount: the number, or nothing when it is zero and blank is asked for.
QVariant sheetAmount(Money value, bool blankWhenZero = false);
// A sheet's text: nothing rather than an empty text.
QVariant sheetText(const QString &value);
// A quantity with a comma and no zero decimals ("3", "2,5").
QString quantityText(Money value);

// Text of at most 40 characters and the next 60 on a second line, as the
// grids break long notes.
QString firstLine(const QString &text);
QString secondLine(const QString &text);

// Thin borders over A5 to the last row and column, when there is a row.
void borderRows(XlsxSheet &sheet, int lastRow, int lastColumn);

} // namespace counterparty_rows
