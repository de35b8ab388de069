#pragma once

#include <QString>
#include <QVariant>

// An old binary workbook (.xls), opened for reading cells. Values come as
// the xlsx reader gives them: text as QString, numbers as double, dates as
// QDate; an empty or absent cell is an invalid QVariant. Failures throw
// XlsxError naming the file.
class XlsBook final
{
public:
    explicit XlsBook(const QString &path);
    ~XlsBook();
    XlsBook(const XlsBook &) = delete;
    XlsBook &operator=(const XlsBook &) = delete;

    int sheetCount() const;
    // Rows and columns 1-based; sheet 1 is the first of the workbook.
    QVariant value(int sheet, int row, int col);

private:
    void select(int sheet);

    QString m_path;
    const void *m_handle = nullptr;
    int m_sheetCount = 0;
    int m_sheet = 0;
    unsigned m_rows = 0;
    unsigned m_cols = 0;
};
