#pragma once

#include "common/money.h"

#include <QByteArray>
#include <QString>

#include <vector>

class XlsxSheet;

// Price tags: the tag of one item from the goods card, and sheets of many
// tags at once for a list of goods. A tag shows the name, the code, the price
// with VAT and the unit, and the EAN-13 bars when the code is a valid one.
namespace prices {

inline const QString kPriceTagTemplate = QStringLiteral("ценник.xlsx");
inline const QString kTagSheetTemplate = QStringLiteral("ценники.xlsx");
inline const QString kPriceTagPrefix = QStringLiteral("C");

// Tags on an A4 page of the tag sheet, and the sheet rows of one tag.
constexpr int kTagsAcross = 3;
constexpr int kTagsDown = 7;
constexpr int kTagsPerPage = kTagsAcross * kTagsDown;
constexpr int kTagRows = 5;
constexpr int kPageRows = kTagsDown * kTagRows;

struct PriceTag
{
    QString name;
    QString code;
    QString unit;
    Money priceWithVat;
};

// "код: 4600000000008", or nothing without a code.
QString codeLine(const QString &code);
// The price in rubles and kopecks, then " / " and the unit.
QString priceLine(const PriceTag &tag);
// The PNG of the code's bars; empty when the code is not a valid EAN-13
// number or has separators in it.
QByteArray barcodePng(const QString &code);

// The tag of one item in A1..A4 of the tag template.
void fillPriceTag(XlsxSheet &sheet, const PriceTag &tag);

// Where the n-th tag (from 0) of a tag sheet lies: its first row and its column.
struct TagPlace
{
    int row = 1;
    int col = 1;
};
TagPlace tagPlace(int index);
// The tags, kTagsPerPage to a page, each page ending with a page break; the
// template's page is copied for every further page.
void fillTagSheet(XlsxSheet &sheet, const std::vector<PriceTag> &tags);

} // namespace prices

class Desktop;

namespace prices {

// The tag of one item, or the sheet of many, copied from its template in
// workDir, filled, saved and shown; every failure is told to the user.
// False when nothing was shown.
bool printPriceTag(Desktop &desktop, const QString &workDir, const PriceTag &tag);
bool printTagSheet(Desktop &desktop, const QString &workDir, const std::vector<PriceTag> &tags);

} // namespace prices
