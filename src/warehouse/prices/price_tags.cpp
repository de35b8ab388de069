/*
 * Builds price-tag spreadsheets: the text and barcode of one tag, where each tag sits on a
 * multi-page sheet, and the open-fill-show sequence around a template. fillTagSheet first copies
 * the template's page for every further page, then writes each tag at the cell tagPlace gives it,
 * then adds page breaks and drops the unfilled rows of the last page. printSheet opens the
 * template through ReportSheet, runs the given fill, and shows the result; an XlsxError raised
 * while filling is reported and nothing is shown.
 */
#include "warehouse/prices/price_tags.h"

#include "common/numtools.h"
#include "common/report_sheet.h"
#include "goods/barcodes.h"
#include "platform/desktop.h"
#include "platform/xlsx.h"

#include <QBuffer>
#include <QImage>

#include <functional>

namespace prices {

QString codeLine(const QString &code)
{
    const QString trimmed = code.trimmed();
    // A blank or whitespace-only code gives an empty line, which writeTag turns into an empty
    // cell.
    return trimmed.isEmpty() ? QString() : QStringLiteral("код: ") + trimmed;
}

QString priceLine(const PriceTag &tag)
{
    return SumRubKop(tag.priceWithVat) + QStringLiteral(" / ") + tag.unit.trimmed();
}

QByteArray barcodePng(const QString &code)
{
    const QString trimmed = code.trimmed();
    // An invalid code gives no picture, so the tag is printed without bars.
    if (!FValidBarCode(trimmed))
        return {};
    const QImage picture = FBarCodeBitmap(trimmed, Qt::black, 10);
    if (picture.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into the in-memory buffer, so the PNG bytes never touch a file.
    picture.save(&buffer, "PNG");
    return png;
}

namespace {

// The tag's texts in the four rows from (row, col), the bars in the fourth.
void writeTag(XlsxSheet &sheet, int row, int col, const PriceTag &tag)
{
    sheet.setText(row, col, tag.name.trimmed());
    const QString code = codeLine(tag.code);
    // Without a code, the second row gets an empty value instead of text.
    if (code.isEmpty())
        sheet.setValue(row + 1, col, QVariant());
    else
        sheet.setText(row + 1, col, code);
    sheet.setText(row + 2, col, priceLine(tag));
    // The bar row is emptied first; the picture, if any, is added over that cell.
    sheet.setValue(row + 3, col, QVariant());
    const QByteArray png = barcodePng(tag.code);
    if (!png.isEmpty())
        sheet.addPicture(row + 3, col, png);
}

} // namespace

void fillPriceTag(XlsxSheet &sheet, const PriceTag &tag)
{
    writeTag(sheet, 1, 1, tag);
}

TagPlace tagPlace(int index)
{
    // With 3 across and 7 down there are 21 tags to a page of 35 rows, each tag taking 5 rows.
    // Index 4 is on page 0 at position 4, so it lands at row 6, column 2. Index 23 is on page 1 at
    // position 2, so it lands at row 36, column 3.
    const int page = index / kTagsPerPage;
    const int onPage = index % kTagsPerPage;
    return {page * kPageRows + onPage / kTagsAcross * kTagRows + 1, onPage % kTagsAcross + 1};
}

void fillTagSheet(XlsxSheet &sheet, const std::vector<PriceTag> &tags)
{
    const int count = int(tags.size());
    // There is always at least one page, even for no tags. For example, 22 tags give (22 + 20) /
    // 21 = 2 pages.
    const int pages = std::max(1, (count + kTagsPerPage - 1) / kTagsPerPage);
    // The page layout must be copied before any tag is written, so that writeTag fills copied
    // cells rather than having its values overwritten.
    for (int page = 1; page < pages; ++page)
        sheet.copyRows(1, kPageRows, page * kPageRows + 1);
    for (int i = 0; i < count; ++i) {
        const TagPlace place = tagPlace(i);
        writeTag(sheet, place.row, place.col, tags[size_t(i)]);
    }
    // Each page except the last ends with a break after its 35th row.
    for (int page = 1; page < pages; ++page)
        sheet.addRowBreak(page * kPageRows);
    // Rows of tags the last page does not fill are left out of the sheet.
    const int onLastPage = count - (pages - 1) * kTagsPerPage;
    // With 22 tags, the last page holds 1 tag, so 5 rows are used and rows 41 to 70 are deleted.
    // With 21 tags all 35 rows are used and nothing is deleted. With no tags, one tag's 5 rows are
    // kept.
    const int rowsUsed = std::max(1, (onLastPage + kTagsAcross - 1) / kTagsAcross) * kTagRows;
    if (rowsUsed < kPageRows)
        sheet.deleteRows((pages - 1) * kPageRows + rowsUsed + 1, kPageRows - rowsUsed);
}

namespace {

bool printSheet(Desktop &desktop, const QString &workDir, const QString &templateName,
                const std::function<void(XlsxSheet &)> &fill)
{
    ReportSheet sheet(desktop, workDir);
    if (!sheet.open(templateName, kPriceTagPrefix))
        return false;
    try {
        // Filling errors are caught here, so a half-filled sheet is never shown.
        fill(sheet.sheet());
    } catch (const XlsxError &e) {
        desktop.error({e.message()});
        return false;
    }
    // The result is whatever show reports.
    return sheet.show();
}

} // namespace

bool printPriceTag(Desktop &desktop, const QString &workDir, const PriceTag &tag)
{
    return printSheet(desktop, workDir, kPriceTagTemplate,
                      [&tag](XlsxSheet &sheet) { fillPriceTag(sheet, tag); });
}

bool printTagSheet(Desktop &desktop, const QString &workDir, const std::vector<PriceTag> &tags)
{
    return printSheet(desktop, workDir, kTagSheetTemplate,
                      [&tags](XlsxSheet &sheet) { fillTagSheet(sheet, tags); });
}

} // namespace prices
