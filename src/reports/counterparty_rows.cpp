/*
 * Helpers shared by the counterparty reports: the paid-state filter as SQL text and caption, and
 * values shaped for sheet cells and grid lines.
 */
#include "reports/counterparty_rows.h"

#include "platform/xlsx.h"

namespace counterparty_rows {

QString paidCondition(Paid paid)
{
    switch (paid) {
    case Paid::Paid:
        // The text starts with " and ", so it can be appended to a WHERE clause.
        return QStringLiteral(" and op.oplaceno=1");
    case Paid::Unpaid:
        return QStringLiteral(" and op.oplaceno<>1");
    case Paid::All:
        break;
    }
    // All adds no condition, leaving the query unchanged.
    return QString();
}

QString paidText(Paid paid)
{
    switch (paid) {
    case Paid::Paid:
        return QStringLiteral("Оплачено");
    case Paid::Unpaid:
        return QStringLiteral("Не оплачено");
    case Paid::All:
        break;
    }
    return QStringLiteral("Все");
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QVariant sheetAmount(Money value, bool blankWhenZero)
{
    // An empty QVariant leaves the cell blank instead of showing 0.
    if (blankWhenZero && value.isZero())
        return QVariant();
    return value.toDouble();
}

QVariant sheetText(const QString &value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

QString quantityText(Money value)
{
    return value.shortText().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString firstLine(const QString &text)
{
    // With secondLine, a 120-character text splits 40 and 60; the last 20 characters are dropped.
    return text.left(40);
}

QString secondLine(const QString &text)
{
    return text.mid(40, 60);
}

void borderRows(XlsxSheet &sheet, int lastRow, int lastColumn)
{
    // No border at all when the last row lies above the first sheet row.
    if (lastRow >= kFirstSheetRow)
        sheet.setBorders({kFirstSheetRow, 1, lastRow, lastColumn});
}

} // namespace counterparty_rows
