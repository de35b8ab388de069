/*
 * Reads cells of a legacy Excel workbook through FreeXL, numbering sheets, rows and columns from 1
 * while the library counts from 0. value selects the sheet it is given and caches that sheet with
 * its dimensions, so consecutive reads on one sheet do not reselect it. Failures throw XlsxError
 * naming the path.
 */
#include "platform/xls.h"

#include "platform/xlsx.h"

#include <QDate>
#include <QFile>

#include <freexl.h>

XlsBook::XlsBook(const QString &path) : m_path(path)
{
    if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK) {
        // The handle is closed and nulled before throwing, because the destructor never runs for a
        // constructor that throws.
        freexl_close(m_handle);
        m_handle = nullptr;
        throw XlsxError(QStringLiteral("Не удалось прочитать книгу Excel: ") + path);
    }
    unsigned count = 0;
    // If the count cannot be read, m_sheetCount keeps its initial value, and select refuses sheet
    // numbers beyond it.
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) == FREEXL_OK)
        m_sheetCount = int(count);
}

XlsBook::~XlsBook()
{
    if (m_handle != nullptr)
        freexl_close(m_handle);
}

int XlsBook::sheetCount() const
{
    return m_sheetCount;
}

void XlsBook::select(int sheet)
{
    if (sheet == m_sheet)
        return;
    if (sheet < 1 || sheet > m_sheetCount ||
        freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(sheet - 1)) != FREEXL_OK)
        throw XlsxError(QStringLiteral("В книге %1 нет листа № %2").arg(m_path).arg(sheet));
    unsigned short cols = 0;
    unsigned rows = 0;
    if (freexl_worksheet_dimensions(m_handle, &rows, &cols) != FREEXL_OK)
        throw XlsxError(QStringLiteral("Не удалось прочитать лист № %1 книги %2").arg(sheet).arg(m_path));
    m_rows = rows;
    m_cols = cols;
    m_sheet = sheet;
}

QVariant XlsBook::value(int sheet, int row, int col)
{
    select(sheet);
    // Cells outside the sheet's dimensions read as an empty QVariant rather than raising an error.
    if (row < 1 || col < 1 || unsigned(row) > m_rows || unsigned(col) > m_cols)
        return {};
    FreeXL_CellValue cell;
    if (freexl_get_cell_value(m_handle, unsigned(row - 1), static_cast<unsigned short>(col - 1), &cell) !=
        FREEXL_OK)
        throw XlsxError(QStringLiteral("Не удалось прочитать ячейку %1 книги %2")
                            .arg(xlsx::cellAddress(row, col), m_path));
    switch (cell.type) {
    case FREEXL_CELL_INT:
        // Integers come back as double, so every numeric cell has one type.
        return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        // Only the first ten characters, the date part, are parsed; any time in a datetime is
        // dropped.
        return QDate::fromString(QString::fromLatin1(cell.value.text_value).left(10), Qt::ISODate);
    case FREEXL_CELL_TIME:
        return QString::fromLatin1(cell.value.text_value);
    default:
        return {};
    }
}
