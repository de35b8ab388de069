#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <utility>
#include <vector>

class XlsxSheet;

// The rows of one personnel report as the grid shows them and the sheet
// receives them. A value is text (a line break puts the rest on the cell's
// second line), a QDate (blank when invalid) or a number.
namespace personnel_reports {

struct Column
{
    QString title;
    int width = 100;
};

struct Table
{
    QString templateName;
    QString title; // what the command line reports having written
    std::vector<Column> columns;
    std::vector<QVariantList> rows;
    // Cells of the heading the program writes, as ("A2", value).
    std::vector<std::pair<QString, QVariant>> headerCells;
    int firstSheetRow = 5;
    // The row values written from column A on, in this order; empty: all, as in the grid.
    std::vector<int> sheetColumns;
    // The column titles in the row above the first data row.
    bool titlesInSheet = false;
    bool autoFit = false;
};

// The grid's text of a value: dates dd.MM.yyyy, amounts (double) with two decimals,
// whole numbers (int) as they are.
QString cellText(const QVariant &value);
// The value as the sheet receives it: an invalid date is an empty cell.
QVariant sheetValue(const QVariant &value);

// The rows from the first sheet row, the heading cells and the borders over
// the rows; the line area grows by itself, the templates keep nothing below it.
void fillSheet(XlsxSheet &sheet, const Table &table);

// "фамилия имя отчество" of three parts, blanks between the given ones.
QString joinName(const QString &fam, const QString &im, const QString &ot);
// A date that counts as a date (after 01.01.1910 for the personnel cards).
QDate realDate(const QDate &date);

} // namespace personnel_reports
