// The price list over the goods of the generated benchmark database, from
// "Сформировать" to its rows, against the one raw statement that lists the
// same goods with their prices with VAT; and a sheet of 1,000 price tags
// with their EAN-13 bars, against libxlsxwriter writing the same cells and
// the same pictures. The database is only read.
// Run: bench_prices PATH (PATH: a database made by make_bench_db)

#include "bench_support.h"
#include "common/record_fields.h"
#include "goods/barcodes.h"
#include "platform/xlsx.h"
#include "warehouse/prices/price_list.h"
#include "warehouse/prices/price_tags.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

// tagsOf stops at this many tags; with fewer goods the sheet gets fewer.
constexpr int kTags = 1000;

// The raw statement: every item of the list with its group and its price
// with VAT rounded by the server, in the list's order.
const char *const kRawSql =
    "select g.id as idg, t.id as idtovar, g.name as nameg, t.name as namet, t.edizm, t.kod, t.kod5, t.cenar, "
    "t.stnds, t.cenar + round(t.cenar*t.stnds/100, 2) as sp2 "
    "from tovar t, gruppat g, razdel r where t.id>0 and t.idgruppa=g.id and g.idrazdel=r.id "
    "order by g.name2, g.id, t.name2, t.id";

// One row of kRawSql, fields in the statement's column order; group is the item's group id,
// checked against the group row that comes before the item in our list.
struct RawItem
{
    Id group;
    Id id;
    QString nameg;
    QString namet;
    QString edizm;
    QString kod;
    QString kod5;
    Money cenar;
    Money stnds;
    Money sp2;
};

// Walks our rows in order, consuming raw items. A group row must bring a new group id, and its
// name must equal the next raw item's group name. Each item row must equal the next raw item and
// belong to the current group. E.g. ours [group 5 "A", item 11, item 12, group 7 "B", item 20]
// matches raw [(5,11),(5,12),(7,20)] when the names match. Raw items left over fail at the end.
bool samePriceList(const std::vector<prices::PriceListRow> &ours, const std::vector<RawItem> &raw)
{
    size_t at = 0;
    // Starts at -1, so the first group row counts as new unless its id is -1.
    Id group = -1;
    for (const prices::PriceListRow &row : ours) {
        if (row.uroven == prices::GroupRow) {
            if (row.idgruppa == group || at >= raw.size() || raw[at].nameg != row.nameg)
                return false;
            group = row.idgruppa;
            continue;
        }
        if (at >= raw.size())
            return false;
        const RawItem &r = raw[at];
        if (r.id != row.idtovar || r.group != group || r.namet != row.namet || r.edizm != row.edizm ||
            r.kod != row.kodt || r.kod5 != row.kodt5 || r.cenar != row.cenap || r.stnds != row.ndsp ||
            r.sp2 != row.sp2)
            return false;
        ++at;
    }
    return at == raw.size();
}

void priceList(Db &db)
{
    // All three choices are All, so no goods are filtered out of the list.
    const prices::PriceListChoices all{prices::ZeroPrices::All, prices::PriceMark::All,
                                       prices::ItemKind::All};
    std::vector<prices::PriceListRow> rows;
    const double ours = seconds([&] { rows = prices::buildPriceList(db, {}, all); });
    std::vector<RawItem> raw;
    const double reference = seconds([&] {
        raw.clear();
        db.forEach(QString::fromLatin1(kRawSql), [&raw](const QSqlRecord &r) {
            raw.push_back({fields::id(r, "idg"), fields::id(r, "idtovar"), fields::text(r, "nameg"),
                           fields::text(r, "namet"), fields::text(r, "edizm"), fields::text(r, "kod"),
                           fields::text(r, "kod5"), fields::amount(r, "cenar"), fields::amount(r, "stnds"),
                           fields::amount(r, "sp2")});
        });
    });
    if (!samePriceList(rows, raw)) {
        std::fprintf(stderr, "price list: the rows differ from the raw statement's\n");
        std::exit(1);
    }
    // The first count includes the group rows; the second counts goods only.
    std::printf("price list: %zu rows, %zu goods\n", rows.size(), raw.size());
    report("price list (all goods and services)", ours, reference);
}

// The first thousand goods of the list, each with a valid code of its own.
std::vector<prices::PriceTag> tagsOf(Db &db)
{
    std::vector<prices::PriceTag> tags;
    const prices::PriceListChoices all{prices::ZeroPrices::All, prices::PriceMark::All,
                                       prices::ItemKind::All};
    for (const prices::PriceListRow &row : prices::buildPriceList(db, {}, all)) {
        if (row.uroven != prices::ItemRow)
            continue;
        // "4600" followed by the id's last eight digits zero-padded, e.g. idtovar 42 gives
        // "460000000042", then barCheckDigit's digit appended for 13 digits.
        QString code = QStringLiteral("4600%1").arg(row.idtovar % 100000000, 8, 10, QLatin1Char('0'));
        code += QString::number(barCheckDigit(code));
        tags.push_back({row.namet, code, row.edizm, row.sp2});
        if (int(tags.size()) == kTags)
            break;
    }
    return tags;
}

// Writes each tag's three text lines in the three rows from its place, and its bar picture in the
// fourth. tagPlace's places are one-based and turned into libxlsxwriter's zero-based row and
// column.
void writeWithLibxlsxwriter(const QString &path, const std::vector<prices::PriceTag> &tags)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    std::vector<QByteArray> pictures; // alive until the book is closed
    // With the room reserved up front, no push_back reallocates the vector while the earlier
    // buffers are already handed to the sheet.
    pictures.reserve(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        const prices::TagPlace place = prices::tagPlace(int(i));
        const auto row = lxw_row_t(place.row - 1);
        const auto col = lxw_col_t(place.col - 1);
        worksheet_write_string(sheet, row, col, tags[i].name.toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row + 1, col, prices::codeLine(tags[i].code).toUtf8().constData(),
                               nullptr);
        worksheet_write_string(sheet, row + 2, col, prices::priceLine(tags[i]).toUtf8().constData(), nullptr);
        pictures.push_back(prices::barcodePng(tags[i].code));
        worksheet_insert_image_buffer(sheet, row + 3, col,
                                      reinterpret_cast<const unsigned char *>(pictures.back().constData()),
                                      size_t(pictures.back().size()));
    }
    // The file is written only at close, so an error surfaces here as an XlsxError that main
    // reports.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw XlsxError(QStringLiteral("libxlsxwriter could not write %1").arg(path));
}

// Pictures in a workbook: its media entries, counted in the zip's directory.
int mediaCount(const QString &path)
{
    // A file that cannot be opened reads as empty and counts 0.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray zip = file.readAll();
    int count = 0;
    // Scans for the ZIP central directory signature. Each entry's name length is the little-endian
    // 16-bit value at offset 28 from the signature, and its name starts at offset 46.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 < zip.size();
         at = zip.indexOf("PK\x01\x02", at + 4)) {
        const auto le16 = [&zip](qsizetype p) {
            return int(quint8(zip[p])) | (int(quint8(zip[p + 1])) << 8);
        };
        if (zip.mid(at + 46, le16(at + 28)).startsWith("xl/media/"))
            ++count;
    }
    return count;
}

// Only the three text rows of each tag are compared. For the pictures, both files must hold
// exactly count media entries; their contents are not compared.
bool sameTags(const QString &ours, const QString &reference, size_t count)
{
    XlsxBook a(ours);
    XlsxBook b(reference);
    for (size_t i = 0; i < count; ++i) {
        const prices::TagPlace place = prices::tagPlace(int(i));
        for (int r = 0; r < 3; ++r) {
            if (a.sheet(1).value(place.row + r, place.col) != b.sheet(1).value(place.row + r, place.col))
                return false;
        }
    }
    return mediaCount(ours) == int(count) && mediaCount(reference) == int(count);
}

void tagSheet(Db &db, const QString &folder)
{
    const std::vector<prices::PriceTag> tags = tagsOf(db);
    const QString source = QDir(QStringLiteral(TEVO_FORMS_DIR)).filePath(prices::kTagSheetTemplate);
    const QString ours = QDir(folder).filePath(QStringLiteral("ours.xlsx"));
    const QString reference = QDir(folder).filePath(QStringLiteral("writer.xlsx"));
    const double oursSeconds = seconds([&] {
        // QFile::copy does not overwrite an existing file, so the previous run's output is removed
        // first. The template copy counts in our time.
        QFile::remove(ours);
        QFile::copy(source, ours);
        XlsxBook book(ours);
        prices::fillTagSheet(book.sheet(1), tags);
        book.save();
    });
    const double referenceSeconds = seconds([&] { writeWithLibxlsxwriter(reference, tags); });
    if (!sameTags(ours, reference, tags.size())) {
        std::fprintf(stderr, "tag sheet: the cells or pictures differ from libxlsxwriter's\n");
        std::exit(1);
    }
    // Pages are tags divided by kTagsPerPage rounded up; were it 24, 1000 tags would give 42
    // pages.
    std::printf("tag sheet: %zu tags, %lld pages, %lld bytes (libxlsxwriter %lld bytes)\n", tags.size(),
                (qint64(tags.size()) + prices::kTagsPerPage - 1) / prices::kTagsPerPage,
                QFileInfo(ours).size(), QFileInfo(reference).size());
    report("tag sheet of 1000 tags with bars", oursSeconds, referenceSeconds);
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display, Qt renders offscreen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The bars carry their digits, drawn with the application's fonts.
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench_prices PATH (PATH: a database made by make_bench_db)\n");
        return 2;
    }
    // Holds both workbooks and is removed with everything in it on exit.
    QTemporaryDir work;
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), QFileInfo(arguments.first()).absoluteFilePath());
        priceList(db);
        tagSheet(db, work.path());
        // Nothing is written, so the transaction is rolled back rather than committed.
        db.rollback();
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    } catch (const XlsxError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    }
    // Reached only after one of the errors above was printed.
    return 1;
}
