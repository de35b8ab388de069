/*
 * Fills the two printed forms of an inventory into an XlsxSheet. fillHeading writes the cells both
 * forms share; each fill function then writes one row per line from kFirstLineRow on, borders the
 * table through finish and puts the totals in the row below, returning that row. The text helpers
 * build the multi-line cells, and difference() decides which lines reach the comparison sheet.
 */
#include "warehouse/inventory/inventory_sheets.h"

#include "platform/xlsx.h"

#include <QStringList>

namespace inventory {

namespace {

void fillHeading(XlsxSheet &sheet, const SheetData &data, const QString &title)
{
    // The title is followed directly by the inventory's date.
    sheet.setText(3, 1, title + data.header.dat.toString(QStringLiteral("dd.MM.yyyy")));
    sheet.setText(5, 3, QStringLiteral("Организация: ") + data.organisation);
    sheet.setText(7, 3, warehouseText(data.header));
    sheet.setText(10, 2, QStringLiteral("Модель / Сер. № / Инв. №"));
}

void finish(XlsxSheet &sheet, int lastRow)
{
    // The border runs from the row above the first line down to lastRow, across columns 1 to
    // kLastColumn.
    sheet.setBorders({kFirstLineRow - 1, 1, lastRow, kLastColumn});
}

} // namespace

QString warehouseText(const Header &h)
{
    QString s = QStringLiteral("Склад: ") + h.names;
    if (h.idmol != 0)
        s += QStringLiteral(", МОЛ: ") + h.fiomol;
    return s;
}

QString batchText(const Line &line)
{
    // Empty parts still keep their line breaks, so each value stays on its own line.
    return QStringList{line.model, line.sernum, line.invnum}.join(QLatin1Char('\n'));
}

QString goodsText(const Line &line)
{
    QString third = line.namer;
    if (!line.kodt.isEmpty())
        third += QLatin1Char(' ') + line.kodt;
    if (!line.kodt5.isEmpty())
        third += QLatin1Char(' ') + line.kodt5;
    // The trim drops outer blanks and line breaks, for example the trailing break when the third
    // line is empty.
    return (line.namet + QLatin1Char('\n') + line.nameg + QLatin1Char('\n') + third).trimmed();
}

LineDifference difference(const Line &line)
{
    LineDifference d;
    // With a book quantity of 10, a count of 12 gives a surplus of 2 worth summa2 minus summa, and
    // a count of 7 gives a shortage of 3 worth summa minus summa2; equal counts leave all four at
    // zero.
    const Money diff = line.counted() - line.kolvo;
    if (diff > Money()) {
        d.surplus = diff;
        d.surplusSum = line.summa2 - line.summa;
    } else if (diff < Money()) {
        d.shortage = -diff;
        d.shortageSum = line.summa - line.summa2;
    }
    return d;
}

int fillListSheet(XlsxSheet &sheet, const SheetData &data)
{
    // The space after the first word is a no-break one, as the form prints it.
    fillHeading(sheet, data, QStringLiteral("Инвентаризация\u00A0на складе на "));
    // Starts one row above kFirstLineRow, so the first ++row writes row 12; with no lines the
    // totals land on row 12.
    int row = kFirstLineRow - 1;
    int number = 0;
    Money counted;
    Money book;
    for (const Line &line : data.lines) {
        sheet.setRowValues(++row, 1,
                           {++number, batchText(line), goodsText(line), line.edizm, line.cena.toDouble(),
                            line.kolvo2 ? QVariant(line.kolvo2->toDouble()) : QVariant(),
                            line.kolvo2 ? QVariant(line.summa2.toDouble()) : QVariant(),
                            line.kolvo.toDouble(), line.summa.toDouble()});
        counted += line.summa2;
        book += line.summa;
    }
    finish(sheet, row);
    // The totals go directly below the last line, under the counted (7) and book (9) amount
    // columns.
    ++row;
    sheet.setNumber(row, 7, counted.toDouble());
    sheet.setNumber(row, 9, book.toDouble());
    return row;
}

int fillComparisonSheet(XlsxSheet &sheet, const SheetData &data)
{
    fillHeading(sheet, data, QStringLiteral("Сличительная ведомость\u00A0на складе на "));
    int row = kFirstLineRow - 1;
    int number = 0;
    Money surplus;
    Money shortage;
    for (const Line &line : data.lines) {
        const LineDifference d = difference(line);
        // Only differing lines are written, and only they are numbered.
        if (!d.differs())
            continue;
        QVariantList values{++number,   batchText(line), goodsText(line), line.edizm, line.cena.toDouble(),
                            QVariant(), QVariant(),      QVariant(),      QVariant()};
        // A line is either a surplus or a shortage, never both, so the else branch holds the
        // shortage.
        if (!d.surplus.isZero()) {
            values[5] = shortNumber(d.surplus);
            values[6] = d.surplusSum.toDouble();
            surplus += d.surplusSum;
        } else {
            values[7] = shortNumber(d.shortage);
            values[8] = d.shortageSum.toDouble();
            shortage += d.shortageSum;
        }
        sheet.setRowValues(++row, 1, values);
    }
    finish(sheet, row);
    ++row;
    sheet.setNumber(row, 7, surplus.toDouble());
    sheet.setNumber(row, 9, shortage.toDouble());
    return row;
}

} // namespace inventory
