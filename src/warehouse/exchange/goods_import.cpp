/*
 * Reads goods rows from one sheet of a workbook into staging rows, and moves chosen staging rows
 * into tovar. openSheet picks a reader by the file's first bytes and hides it behind SheetCells.
 * readWorkbook walks down from the layout's first row and fills each row through readField in
 * kFields order. transfer compares each chosen row, cut to tovar's widths, with keys of all
 * existing items. It then reserves ids for the new rows in one generator call and inserts them
 * before a single commit.
 */
#include "warehouse/exchange/goods_import.h"

#include "common/id.h"
#include "common/record_fields.h"
#include "common/text_case.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/xls.h"
#include "platform/xlsx.h"

#include <QDate>
#include <QFile>
#include <QSet>

#include <memory>

namespace exchange {

namespace {

// Upper bounds for column and row numbers: problem() checks the layout against them, and
// readWorkbook stops after kMaxRow even when no blank name is met.
constexpr int kMaxColumn = 16384;
constexpr int kMaxRow = 1048576;

// tovar's widths: a text cut to them is what an existing item would hold.
constexpr int kNameWidth = 100;
constexpr int kCodeWidth = 50;
constexpr int kMakerWidth = 25;
constexpr int kExternalWidth = 25;

// Cells of one sheet, whichever kind of workbook holds them.
class SheetCells
{
public:
    virtual ~SheetCells() = default;
    virtual QVariant value(int row, int col) = 0;
};

class XlsxCells final : public SheetCells
{
public:
    // The whole book is opened here, and a sheet number outside 1..sheetCount() throws XlsxError
    // before any cell is read, so m_sheet is never null once constructed.
    XlsxCells(const QString &path, int sheet) : m_book(path)
    {
        if (sheet < 1 || sheet > m_book.sheetCount())
            throw XlsxError(QStringLiteral("В книге %1 нет листа № %2").arg(path).arg(sheet));
        m_sheet = &m_book.sheet(sheet);
    }
    QVariant value(int row, int col) override { return m_sheet->value(row, col); }

private:
    XlsxBook m_book;
    XlsxSheet *m_sheet = nullptr;
};

class XlsCells final : public SheetCells
{
public:
    // Unlike XlsxCells, this keeps only the sheet number and asks the book for each cell by it;
    // the range check is the same.
    XlsCells(const QString &path, int sheet) : m_book(path), m_sheet(sheet)
    {
        if (sheet < 1 || sheet > m_book.sheetCount())
            throw XlsxError(QStringLiteral("В книге %1 нет листа № %2").arg(path).arg(sheet));
    }
    QVariant value(int row, int col) override { return m_book.value(m_sheet, row, col); }

private:
    XlsBook m_book;
    int m_sheet;
};

// Reads up to eight leading bytes. An unreadable file gives an empty array, which neither test
// accepts, so openSheet throws and isWorkbook is false.
QByteArray firstBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
}

bool isZip(const QByteArray &head)
{
    return head.startsWith("PK\x03\x04");
}

bool isCompoundFile(const QByteArray &head)
{
    // All eight bytes must match, so a file shorter than that is never opened with XlsCells.
    return head == QByteArray::fromHex("d0cf11e0a1b11ae1");
}

std::unique_ptr<SheetCells> openSheet(const QString &path, int sheet)
{
    const QByteArray head = firstBytes(path);
    if (isZip(head))
        return std::make_unique<XlsxCells>(path, sheet);
    if (isCompoundFile(head))
        return std::make_unique<XlsCells>(path, sheet);
    throw XlsxError(QStringLiteral("Файл не является книгой Excel: ") + path);
}

// A cell as text: whole numbers without decimals, dates as dd.mm.yyyy.
QString cellText(const QVariant &value)
{
    // Worked numbers: 12.0 gives "12", and 12.5 gives "12.5"; a value that is not whole keeps up
    // to 15 significant digits.
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    default:
        return value.toString();
    }
}

// An empty cell or a text of spaces reads as a default Money, and other text goes through
// Money::parse. Any other cell kind, a date for example, gives nullopt, which readWorkbook treats
// as a bad cell.
std::optional<Money> cellNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return Money();
    case QMetaType::Double:
        // A workbook stores its numbers as floating values: rounded once.
        return Money::fromDouble(value.toDouble());
    case QMetaType::QString:
        return value.toString().trimmed().isEmpty() ? Money() : Money::parse(value.toString());
    default:
        return std::nullopt;
    }
}

// The fields of a row, in the order they are read, with their messages.
enum class Field { External, Code, Maker, Price, Quantity };

struct FieldColumn
{
    Field field;
    int WorkbookLayout::*column;
    const char *message;
};

// readField sees the cells in this order, so when two cells of a row are bad, the message names
// the one listed first here.
const FieldColumn kFields[] = {
    {Field::External, &WorkbookLayout::externalCol, "Ошибка чтения поля ВНУТРЕННИЙ КОД"},
    {Field::Code, &WorkbookLayout::codeCol, "Ошибка чтения поля КОД ТОВАРА"},
    {Field::Maker, &WorkbookLayout::makerCol, "Ошибка чтения поля ПРОИЗВОДИТЕЛЬ"},
    {Field::Price, &WorkbookLayout::priceCol, "Ошибка чтения поля ЦЕНА РЕАЛИЗАЦИИ"},
    {Field::Quantity, &WorkbookLayout::quantityCol, "Ошибка чтения поля ОСТАТОК"},
};

// Texts always succeed. For price or quantity, a cell that cellNumber rejects leaves the field as
// it was and returns false.
bool readField(StagedGoods &row, Field field, const QVariant &value)
{
    switch (field) {
    case Field::External:
        row.externalCode = cellText(value);
        return true;
    case Field::Code:
        row.code = cellText(value);
        return true;
    case Field::Maker:
        row.maker = cellText(value);
        return true;
    case Field::Price:
    case Field::Quantity: {
        const std::optional<Money> number = cellNumber(value);
        if (number)
            (field == Field::Price ? row.price : row.quantity) = *number;
        return number.has_value();
    }
    }
    return false;
}

QString unfitText(const StagedGoods &row)
{
    for (const QString &text : {row.name, row.code, row.maker, row.externalCode}) {
        if (const QString why = win1251::unfitMessage(text); !why.isEmpty())
            return why;
    }
    return QString();
}

// The separator keeps the parts apart, so name "AB" with code "C" and name "A" with code "BC" give
// different keys.
QString keyOf(const QString &name, const QString &code, const QString &maker)
{
    return upperSearch(name) + QChar(0x1F) + upperSearch(code) + QChar(0x1F) + upperSearch(maker);
}

struct ItemValues
{
    QString name, code, maker, externalCode;
};

// Each text is cut first and trimmed after, so the key and the inserted values are what tovar's
// columns would hold. A 120-character name keeps its first 100, then loses trailing spaces.
ItemValues itemValues(const StagedGoods &row)
{
    return {row.name.left(kNameWidth).trimmed(), row.code.left(kCodeWidth).trimmed(),
            row.maker.left(kMakerWidth).trimmed(), row.externalCode.left(kExternalWidth).trimmed()};
}

QSet<QString> existingKeys(Db &db)
{
    QSet<QString> keys;
    // The stored upper-cased columns go through upperSearch again, so existing items and staged
    // rows are compared in the same form.
    db.forEach(QStringLiteral("select name2, kod2, kod52 from tovar"), [&keys](const QSqlRecord &r) {
        keys.insert(keyOf(fields::text(r, "name2"), fields::text(r, "kod2"), fields::text(r, "kod52")));
    });
    return keys;
}

} // namespace

QString WorkbookLayout::problem() const
{
    // nameCol must be at least 1 because a blank name ends the reading; any other column may be 0.
    // Example: nameCol 0 or sheet 0 gives "Ошибка в параметрах".
    const auto column = [](int col, bool required) { return col >= (required ? 1 : 0) && col <= kMaxColumn; };
    const bool fits = sheet >= 1 && sheet <= 65535 && firstRow >= 1 && firstRow <= kMaxRow &&
                      column(nameCol, true) && column(codeCol, false) && column(makerCol, false) &&
                      column(priceCol, false) && column(quantityCol, false) && column(externalCol, false);
    return fits ? QString() : QStringLiteral("Ошибка в параметрах");
}

bool isWorkbook(const QString &path)
{
    const QByteArray head = firstBytes(path);
    return isZip(head) || isCompoundFile(head);
}

ImportResult readWorkbook(const QString &path, const WorkbookLayout &layout)
{
    ImportResult result;
    const std::unique_ptr<SheetCells> cells = openSheet(path, layout.sheet);
    for (int r = layout.firstRow; r <= kMaxRow; ++r) {
        StagedGoods row;
        row.name = cellText(cells->value(r, layout.nameCol));
        if (row.name.trimmed().isEmpty())
            break;
        for (const FieldColumn &entry : kFields) {
            const int col = layout.*entry.column;
            // A column of 0 is skipped, and the field keeps its StagedGoods default.
            if (col > 0 && !readField(row, entry.field, cells->value(r, col))) {
                result.failure = QStringList{QString::fromUtf8(entry.message), xlsx::cellAddress(r, col)};
                return result;
            }
        }
        normalise(row);
        // The check runs after normalise, so it judges the texts as they will be kept. A refused
        // row counts neither as skipped nor as read.
        if (const QString why = unfitText(row); !why.isEmpty()) {
            result.refusals << QStringLiteral("Строка %1: ").arg(r) + why;
            continue;
        }
        if (row.name.isEmpty()) {
            ++result.skipped; // nothing but apostrophes
            continue;
        }
        result.rows.append(row);
    }
    return result;
}

bool readRegisterFile(const QString &path, ImportResult &result, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Не удалось прочитать файл ") + path + QLatin1Char('\n') + file.errorString();
        return false;
    }
    // The bytes are parsed by the overload from the register-file code; this wrapper adds only the
    // open error.
    result = readRegisterFile(file.readAll());
    return true;
}

QStringList importSummary(int count)
{
    return {QStringLiteral("Выполнено"), QStringLiteral("Импортировано записей ") + QString::number(count),
            QStringLiteral("Далее для переноса в базу данных выполнить Перенос")};
}

// Works in three passes: decide each status, insert the moving rows, then copy the statuses into
// rows. A throwing insert or commit therefore leaves every row's ok unchanged.
TransferResult transfer(Db &db, QVector<StagedGoods> &rows, const QVector<int> &positions)
{
    QSet<QString> keys = existingKeys(db);
    // Every position starts as Present, including a row whose name is empty after cutting, which
    // is then counted as not moved.
    QVector<int> statuses(positions.size(), StagedGoods::Present);
    QVector<int> moving;
    for (int i = 0; i < positions.size(); ++i) {
        const ItemValues v = itemValues(rows.at(positions.at(i)));
        const QString key = keyOf(v.name, v.code, v.maker);
        if (v.name.isEmpty() || keys.contains(key))
            continue;
        // Adding the key here makes a later duplicate in the same batch come out Present.
        keys.insert(key);
        statuses[i] = StagedGoods::Moved;
        moving.append(i);
    }
    if (!moving.isEmpty()) {
        // One draw on the generator reserves the ids of all new items.
        const Id last =
            toId(db.scalar(QStringLiteral("select GEN_ID(deti,%1) from RDB$DATABASE").arg(moving.size())));
        // GEN_ID returns the value after adding n, so the reserved ids run from last-n+1 to last.
        // With n = 3 and a result of 103, the rows get 101, 102 and 103.
        Id id = last - moving.size();
        DbStatement insert = db.prepare(QStringLiteral(
            "insert into tovar (id,idgruppa,edizm,usl,price,stnds,name,name2,kod,kod2,kod5,kod52,"
            "atolkod,cenar) values (?,0,'шт.',0,0,0,?,?,?,?,?,?,?,?)"));
        for (const int i : moving) {
            const StagedGoods &row = rows.at(positions.at(i));
            const ItemValues v = itemValues(row);
            insert.bind(0, qlonglong(++id));
            insert.bind(1, v.name);
            insert.bind(2, upperSearch(v.name));
            insert.bind(3, v.code);
            insert.bind(4, upperSearch(v.code));
            insert.bind(5, v.maker);
            insert.bind(6, upperSearch(v.maker));
            insert.bind(7, v.externalCode);
            // The price goes only into cenar, as text; the price column is always inserted as 0.
            insert.bind(8, row.price.toString());
            insert.exec();
        }
        db.commit();
    }
    TransferResult result;
    for (int i = 0; i < positions.size(); ++i) {
        rows[positions.at(i)].ok = statuses.at(i);
        ++(statuses.at(i) == StagedGoods::Moved ? result.moved : result.notMoved);
    }
    return result;
}

} // namespace exchange
