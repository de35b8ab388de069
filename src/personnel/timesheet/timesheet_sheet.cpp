/*
 * Fills an XLSX sheet from list-query rows: the month title in row 2, the filter text in row 3,
 * the column titles and one heading per day in row 5, then a line per shown row below. The span
 * decides both how many day columns are written and which stored totals fill columns 3 and 4. Rows
 * are grouped by watching idtt2 and idpod2 change in the order given, so a heading row appears
 * each time the branch or division differs from the previous shown row.
 */
#include "personnel/timesheet/timesheet_sheet.h"

#include "common/dates.h"
#include "common/record_fields.h"
#include "personnel/timesheet/timesheet_rows.h"
#include "platform/xlsx.h"

namespace timesheet {

namespace {

constexpr unsigned kBranchFill = 0xD9D9D9;
constexpr unsigned kDivisionFill = 0xEDEDED;

void headingRow(XlsxSheet &sheet, int row, const QString &text, unsigned fill, int lastCol)
{
    // The text goes to column 2 while bold, italic and the fill cover columns 1 to lastCol, so the
    // heading band spans the whole table width.
    sheet.setText(row, 2, text);
    const XlsxRange range{row, 1, row, lastCol};
    sheet.setBold(range);
    sheet.setItalic(range);
    sheet.setFill(range, fill);
}

} // namespace

int writeSheet(XlsxSheet &sheet, const DbRows &rows, const Period &p, const QString &filterText,
               SheetSpan span)
{
    // For a 30-day month the full span gives lastDay 30 and lastCol 34, the first half 15 and 19;
    // columns 1 to 4 hold the name, place and the two totals.
    const int lastDay = span == SheetSpan::FirstHalf ? std::min(15, p.days()) : p.days();
    const int lastCol = 4 + lastDay;
    sheet.setText(2, 1,
                  QStringLiteral("за ") + MonthName(p.month) + QLatin1Char(' ') + QString::number(p.year) +
                      QStringLiteral(" г"));
    sheet.setText(3, 1, filterText);
    const QStringList titles{QStringLiteral("ФИО, должность"), QStringLiteral("Подразделение,"),
                             QStringLiteral("Отраб., дн."), QStringLiteral("Отраб., ч.")};
    for (int c = 0; c < titles.size(); ++c)
        sheet.setText(5, c + 1, titles.at(c));
    for (int d = 1; d <= lastDay; ++d)
        sheet.setText(5, 4 + d, QString::number(d) + QLatin1Char('\n') + NameDay(QDate(p.year, p.month, d)));

    // row starts one above the first data row and is incremented before each write, so the first
    // heading lands on row 6 and an empty result returns 5.
    int row = kSheetFirstRow - 1;
    // -1 matches no id, so the first shown row opens both headings; a new branch resets division
    // so its first division heading is written even when the division id repeats.
    Id branch = -1;
    Id division = -1;
    for (const QSqlRecord &r : rows) {
        // Hidden rows are skipped before the heading checks, so a branch or division with no shown
        // row gets no heading.
        if (r.value(QStringLiteral("tvyvod")).toInt() != 1)
            continue;
        const Id idtt = fields::id(r, "idtt2");
        const Id idpod = fields::id(r, "idpod2");
        if (idtt != branch) {
            headingRow(sheet, ++row,
                       fields::text(r, "nameorg") + QStringLiteral(" / ") + fields::text(r, "namett"),
                       kBranchFill, lastCol);
            branch = idtt;
            division = -1;
        }
        if (idpod != division) {
            headingRow(sheet, ++row, fields::text(r, "namep"), kDivisionFill, lastCol);
            division = idpod;
        }
        ++row;
        sheet.setText(row, 1,
                      shortFio(fields::text(r, "fam"), fields::text(r, "im"), fields::text(r, "ot")) +
                          QLatin1Char('\n') + fields::text(r, "doljn"));
        sheet.setText(row, 2,
                      fields::text(r, "nameorg") + QLatin1Char('\n') + fields::text(r, "namett") +
                          QLatin1Char('/') + fields::text(r, "namep"));
        const bool month = span == SheetSpan::Month;
        // The first half takes the stored first-half totals dayotr1 and casotr1 instead of the
        // month's dayotr and itogo.
        sheet.setNumber(row, 3, fields::amount(r, month ? "dayotr" : "dayotr1").toDouble());
        sheet.setNumber(row, 4, fields::amount(r, month ? "itogo" : "casotr1").toDouble());
        for (int d = 1; d <= lastDay; ++d) {
            const auto [codes, hours] = dayText(r, d);
            // Codes and hours share one cell on two lines; a day with neither leaves its cell
            // unwritten.
            const QString text = hours.isEmpty() ? codes : codes + QLatin1Char('\n') + hours;
            if (!text.isEmpty())
                sheet.setText(row, 4 + d, text);
        }
    }
    // Borders run from the title row 5 to the last written row; for 31 days lastCol is 35 and no
    // column is hidden, for the first half columns 20 to 35 are.
    sheet.setBorders({5, 1, row, lastCol});
    for (int c = lastCol + 1; c <= kSheetColumns; ++c)
        sheet.setColumnHidden(c);
    return row;
}

} // namespace timesheet
