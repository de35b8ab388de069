/*
 * Turns Table values into grid text and sheet cells, then writes a whole Table into a sheet:
 * heading cells first, then an optional title row, the data rows in sheetColumns order, borders
 * and column fitting.
 */
#include "personnel/reports/report_table.h"

#include "platform/xlsx.h"

namespace personnel_reports {

QString cellText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? value.toDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case QMetaType::Double:
        // Example: 1234.5 gives "1234.50".
        return QString::number(value.toDouble(), 'f', 2);
    default:
        return value.toString();
    }
}

QVariant sheetValue(const QVariant &value)
{
    // An invalid QVariant makes fillSheet skip the cell, so empty text and missing dates leave
    // template cells untouched.
    if (value.typeId() == QMetaType::QDate && !value.toDate().isValid())
        return QVariant();
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    return value;
}

void fillSheet(XlsxSheet &sheet, const Table &table)
{
    for (const auto &[address, value] : table.headerCells)
        sheet.setValue(address, value);
    // Position c names the row value for sheet column c+1.
    std::vector<int> order = table.sheetColumns;
    if (order.empty()) {
        for (int c = 0; c < int(table.columns.size()); ++c)
            order.push_back(c);
    }
    const int width = int(order.size());
    int top = table.firstSheetRow;
    if (table.titlesInSheet) {
        --top;
        for (int c = 0; c < width; ++c)
            sheet.setText(top, c + 1, table.columns[size_t(order[size_t(c)])].title);
    }
    int row = table.firstSheetRow;
    for (const QVariantList &values : table.rows) {
        for (int c = 0; c < width; ++c) {
            const int field = order[size_t(c)];
            // Rows shorter than the order, such as medical rows without a document, leave their
            // trailing cells empty.
            const QVariant value = sheetValue(field < values.size() ? values.at(field) : QVariant());
            if (value.isValid())
                sheet.setValue(row, c + 1, value);
        }
        ++row;
    }
    const int last = row - 1;
    // Example: first row 2 with titles and three rows frames rows 1 to 4. With no rows and no
    // title row, nothing is framed.
    if (width > 0 && last >= top && (last >= table.firstSheetRow || table.titlesInSheet))
        sheet.setBorders({top, 1, last, width});
    if (table.autoFit && width > 0)
        sheet.autoFitColumns(1, width);
}

QString joinName(const QString &fam, const QString &im, const QString &ot)
{
    QStringList parts;
    for (const QString &part : {fam.trimmed(), im.trimmed(), ot.trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

QDate realDate(const QDate &date)
{
    return date.isValid() && date >= QDate(1910, 1, 1) ? date : QDate();
}

} // namespace personnel_reports
