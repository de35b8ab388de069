/*
 * Wraps the shapelib dBase calls behind DbfTable, keeping the library handle as an untyped pointer
 * and converting text between QString and the table's single-byte Cyrillic code page. open or
 * create sets the handle and the code page that every later read and write uses, so one of them
 * must come first; close, also run by the destructor, releases the handle. Files are opened
 * through hooks that retry a missing name without regard to case. Writes go either through typed
 * helpers or through formatValue, which turns a QVariant into the exact bytes of a field and lets
 * writeValue skip bytes already stored. Failures leave a message in m_error and return false or
 * -1.
 */
#include "platform/dbf.h"

#include "common/win1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

namespace {

// Code points of the DOS Cyrillic bytes 0x80..0xFF, eight to a row.
// clang-format off
constexpr char16_t kCp866UpperHalf[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};
// clang-format on

constexpr int kLdidCp866 = 0x65;
// These ids are passed to DBFCreateEx in decimal after "LDID/", so 0xC9 becomes "LDID/201" and
// 0x65 becomes "LDID/101".
constexpr int kLdidCp1251 = 0xC9;

// m_handle is kept as void*; this casts it back to the library's handle type for each call.
DBFHandle handleOf(void *handle)
{
    return static_cast<DBFHandle>(handle);
}

// Returns the DOS code-page byte for a character, or -1 when there is none: ASCII maps to itself,
// and anything else is found by a linear scan of the 128-entry table, where entry i stands for
// byte 0x80 + i.
int cp866ByteOf(char32_t codePoint)
{
    if (codePoint < 0x80)
        return int(codePoint);
    for (int i = 0; i < 128; ++i) {
        if (kCp866UpperHalf[i] == codePoint)
            return 0x80 + i;
    }
    return -1;
}

// The library asks for "NAME.dbf" or "NAME.DBF" only; a folder written on
// Windows holds any case ("Kart2.Dbf"), so a name not found as asked is
// looked up without regard to case.
SAFile (*defaultOpen)(const char *, const char *) = nullptr;

// Installed as the FOpen hook. The default open is tried first, and only read access (an access
// string starting with 'r') gets the case-insensitive retry through findFile, so a create or write
// never lands on a file with different casing. defaultOpen is filled in by anyCaseHooks before
// this hook can be reached.
SAFile openAnyCase(const char *filename, const char *access)
{
    SAFile file = defaultOpen(filename, access);
    if (file != nullptr || access[0] != 'r')
        return file;
    const QFileInfo info(QFile::decodeName(filename));
    const QString found = DbfTable::findFile(info.absolutePath(), info.fileName());
    return found.isEmpty() ? nullptr : defaultOpen(QFile::encodeName(found).constData(), access);
}

SAHooks *anyCaseHooks()
{
    // Built once, on first use. The copy keeps every default hook except FOpen, whose default is
    // saved in defaultOpen for openAnyCase to call.
    static SAHooks hooks = [] {
        SAHooks h;
        SASetupDefaultHooks(&h);
        defaultOpen = h.FOpen;
        h.FOpen = openAnyCase;
        return h;
    }();
    return &hooks;
}

// A decimal text ("-12.5", "7,25", "3") as the field's fixed-point digits.
std::optional<QByteArray> fixedPoint(QString text, int decimals)
{
    // A comma is accepted as the decimal point, and a leading sign is stripped and remembered.
    // Trace of "-0,50" with 1 decimal: the text becomes "0.50", whole is "0", fraction is "50";
    // the extra '0' is allowed and cut, giving "-0.5".
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // An empty whole part (".5", "" or "-") counts as 0, so empty text yields "0", or "0.00" with
    // 2 decimals.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    for (const QString &digits : {whole, fraction}) {
        for (const QChar c : digits) {
            // isDigit alone also accepts non-ASCII digits; the '9' bound keeps only 0-9, which
            // toLatin1 can carry.
            if (!c.isDigit() || c.unicode() > '9')
                return std::nullopt;
        }
    }
    // Digits beyond the field's decimals must be zeros: nothing is rounded away silently.
    if (fraction.size() > decimals) {
        // With 1 decimal, "7.25" fails on the '5', while "7.20" passes and is cut to "7.2".
        for (qsizetype i = decimals; i < fraction.size(); ++i) {
            if (fraction[i] != QLatin1Char('0'))
                return std::nullopt;
        }
        fraction.truncate(decimals);
    }
    // Pads missing decimals: "3" with 2 decimals gives whole "3" and fraction "00", so the result
    // is "3.00".
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // A value that is zero after padding loses its minus sign, so "-0.00" comes out as "0.00".
    if (whole == QLatin1String("0") && fraction.count(QLatin1Char('0')) == fraction.size())
        negative = false;
    QString result = (negative ? QStringLiteral("-") : QString()) + whole;
    if (decimals > 0)
        result += QLatin1Char('.') + fraction;
    return result.toLatin1();
}

} // namespace

DbfTable::~DbfTable()
{
    close();
}

// Only the two ids listed are read as Windows 1251; every other value falls back to 866.
DbfTable::CodePage DbfTable::codePageOf(int languageDriver)
{
    switch (languageDriver) {
    case 0xC9:
    case 0x57:
        return CodePage::Cp1251;
    default:
        return CodePage::Cp866;
    }
}

bool DbfTable::open(const QString &path)
{
    // Closing first frees any table that is already open, so one object can be reused for several
    // files.
    close();
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("Файл не найден: ") + path;
        return false;
    }
    // Read-write is tried first. A file that refuses it is still opened read-only, and later
    // writes then fail with their own messages.
    DBFHandle handle = DBFOpenLL(QFile::encodeName(path).constData(), "rb+", anyCaseHooks());
    if (handle == nullptr)
        handle = DBFOpenLL(QFile::encodeName(path).constData(), "rb", anyCaseHooks());
    if (handle == nullptr) {
        m_error = QStringLiteral("Не удалось открыть таблицу dBase: ") + path;
        return false;
    }
    m_handle = handle;
    // The code page comes from the language driver byte the library read from the header, not from
    // the caller.
    m_codePage = codePageOf(handle->iLanguageDriver);
    m_error.clear();
    return true;
}

bool DbfTable::create(const QString &path, CodePage codePage)
{
    close();
    // The old file is removed first so none of its records can survive.
    QFile::remove(path);
    const QByteArray ldid = QByteArrayLiteral("LDID/") +
                            QByteArray::number(codePage == CodePage::Cp1251 ? kLdidCp1251 : kLdidCp866);
    DBFHandle handle = DBFCreateEx(QFile::encodeName(path).constData(), ldid.constData());
    if (handle == nullptr) {
        m_error = QStringLiteral("Не удалось создать таблицу dBase: ") + path;
        return false;
    }
    m_handle = handle;
    m_codePage = codePage;
    m_error.clear();
    return true;
}

void DbfTable::close()
{
    // A second call does nothing, because the handle is nulled after the first.
    if (m_handle != nullptr)
        DBFClose(handleOf(m_handle));
    m_handle = nullptr;
}

bool DbfTable::addField(const QString &name, FieldType type, int width, int decimals)
{
    // Indexed in FieldType order: String, Integer, Double, Date, Logical. Integer and Double are
    // both numeric 'N' fields and differ only in the decimals given.
    static constexpr char types[] = {'C', 'N', 'N', 'D', 'L'};
    if (type == FieldType::Date)
        width = 8;
    if (type == FieldType::Logical)
        width = 1;
    // Names go to the library as Latin-1 bytes; a negative return means the library refused the
    // field.
    if (DBFAddNativeFieldType(handleOf(m_handle), name.toLatin1().constData(), types[int(type)], width,
                              decimals) < 0) {
        m_error = QStringLiteral("Не удалось добавить поле ") + name;
        return false;
    }
    return true;
}

int DbfTable::fieldIndex(const QString &name) const
{
    return DBFGetFieldIndex(handleOf(m_handle), name.toLatin1().constData());
}

int DbfTable::recordCount() const
{
    return DBFGetRecordCount(handleOf(m_handle));
}

int DbfTable::readInt(int record, int field) const
{
    return DBFReadIntegerAttribute(handleOf(m_handle), record, field);
}

QString DbfTable::readString(int record, int field) const
{
    const char *text = DBFReadStringAttribute(handleOf(m_handle), record, field);
    // Text fields are decoded through the table's code page; a null result from the library gives
    // an empty string.
    return text == nullptr ? QString() : decode(QByteArray(text)).trimmed();
}

QString DbfTable::readNumberText(int record, int field) const
{
    const char *text = DBFReadStringAttribute(handleOf(m_handle), record, field);
    // Number text is plain ASCII, so Latin-1 decoding is enough and no code page applies.
    return text == nullptr ? QString() : QString::fromLatin1(text).trimmed();
}

bool DbfTable::writeNumberText(int record, int field, const QString &text)
{
    int width = 0;
    // Example: width 6 turns "12.5" into "  12.5". Text longer than the width is refused rather
    // than cut.
    DBFGetFieldInfo(handleOf(m_handle), field, nullptr, &width, nullptr);
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.size() <= width)
        bytes = bytes.rightJustified(width, ' ');
    if (bytes.size() > width || !DBFWriteAttributeDirectly(handleOf(m_handle), record, field, bytes.data())) {
        m_error = QStringLiteral("Не удалось записать число ") + text;
        return false;
    }
    return true;
}

int DbfTable::appendRecord()
{
    // Blanks, not the NULL marks ("*****" in a number) other programs may not read.
    const int record = recordCount();
    // Writing at the index equal to the record count makes the library append a new record; only
    // field 0 is written explicitly. Returns the new index, or -1 on failure.
    QByteArray blank(fieldWidth(0), ' ');
    if (!DBFWriteAttributeDirectly(handleOf(m_handle), record, 0, blank.data())) {
        m_error = QStringLiteral("Не удалось добавить запись");
        return -1;
    }
    return record;
}

bool DbfTable::writeInt(int record, int field, int value)
{
    if (!DBFWriteIntegerAttribute(handleOf(m_handle), record, field, value)) {
        m_error = QStringLiteral("Не удалось записать число %1").arg(value);
        return false;
    }
    return true;
}

bool DbfTable::writeString(int record, int field, const QString &value)
{
    // Cut to the field's width here, as dBase does, so that a refusal means a real failure.
    int width = 0;
    DBFGetFieldInfo(handleOf(m_handle), field, nullptr, &width, nullptr);
    // Unlike writeValue, characters outside the code page are not refused here: encode turns them
    // into '?'.
    const QByteArray bytes = encode(value).left(width);
    if (!DBFWriteStringAttribute(handleOf(m_handle), record, field, bytes.constData())) {
        m_error = QStringLiteral("Не удалось записать текст ") + value;
        return false;
    }
    return true;
}

bool DbfTable::isDeleted(int record) const
{
    return DBFIsRecordDeleted(handleOf(m_handle), record) != 0;
}

bool DbfTable::markDeleted(int record)
{
    if (!DBFMarkRecordDeleted(handleOf(m_handle), record, 1)) {
        m_error = QStringLiteral("Не удалось удалить запись");
        return false;
    }
    return true;
}

char DbfTable::fieldType(int field) const
{
    return DBFGetNativeFieldType(handleOf(m_handle), field);
}

int DbfTable::fieldWidth(int field) const
{
    int width = 0;
    DBFGetFieldInfo(handleOf(m_handle), field, nullptr, &width, nullptr);
    return width;
}

int DbfTable::fieldDecimals(int field) const
{
    int decimals = 0;
    DBFGetFieldInfo(handleOf(m_handle), field, nullptr, nullptr, &decimals);
    return decimals;
}

QDate DbfTable::readDate(int record, int field) const
{
    // Blank or malformed text gives an invalid QDate, because fromString fails on it.
    return QDate::fromString(readNumberText(record, field), QStringLiteral("yyyyMMdd"));
}

std::optional<char32_t> DbfTable::firstUnfit(const QString &text) const
{
    // Uses the same mapping as encode, so nullopt here means encode will write no '?'.
    for (const char32_t c : text.toUcs4()) {
        if ((m_codePage == CodePage::Cp1251 ? win1251::byteOf(c) : cp866ByteOf(c)) < 0)
            return c;
    }
    return std::nullopt;
}

bool DbfTable::formatValue(int field, const QVariant &value, QByteArray &bytes)
{
    // Turns value into exactly width bytes for the field's type, or sets m_error and returns
    // false. canWrite and writeValue both depend on it, so they accept and refuse the same values.
    const int width = fieldWidth(field);
    switch (fieldType(field)) {
    case 'N':
    case 'F': {
        const QString text =
            value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? 1 : 0) : value.toString();
        const std::optional<QByteArray> digits = fixedPoint(text, fieldDecimals(field));
        // Example: width 5 with 2 decimals refuses "123.4", because "123.40" needs 6 bytes.
        if (!digits || digits->size() > width) {
            m_error = QStringLiteral("Число %1 не помещается в поле %2").arg(text).arg(field + 1);
            return false;
        }
        bytes = digits->rightJustified(width, ' ');
        return true;
    }
    case 'D': {
        const QDate date = value.toDate();
        // An invalid date is stored as eight blanks. Either way, the truncating leftJustified
        // makes the result exactly the field's width.
        bytes = date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray(8, ' ');
        bytes = bytes.leftJustified(width, ' ', true);
        return true;
    }
    case 'L':
        bytes = QByteArray(value.toBool() ? "T" : "F").leftJustified(width, ' ', true);
        return true;
    // Every other type letter, C included, is handled as text.
    default: {
        const QString text = value.toString();
        if (const std::optional<char32_t> bad = firstUnfit(text)) {
            m_error =
                QStringLiteral("Символ \"%1\" нельзя записать в кодировке таблицы (%2)")
                    .arg(QString::fromUcs4(&*bad, 1),
                         m_codePage == CodePage::Cp1251 ? QStringLiteral("1251") : QStringLiteral("866"));
            return false;
        }
        // Cut to the field's width, as dBase does.
        bytes = encode(text).left(width).leftJustified(width, ' ');
        return true;
    }
    }
}

bool DbfTable::canWrite(int field, const QVariant &value)
{
    // m_error is still set when the value is refused, even though nothing is written.
    QByteArray bytes;
    return formatValue(field, value, bytes);
}

int DbfTable::writeValue(int record, int field, const QVariant &value)
{
    QByteArray bytes;
    if (!formatValue(field, value, bytes))
        return -1;
    DBFHandle handle = handleOf(m_handle);
    // Only existing records can be compared. A record number at or past the count goes straight to
    // the write, which appends.
    if (record < recordCount()) {
        const auto *tuple = static_cast<const char *>(DBFReadTuple(handle, record));
        // The stored slice is taken from the record buffer at the field's offset and size; a match
        // returns 0 without touching the file.
        if (tuple != nullptr &&
            QByteArray(tuple + handle->panFieldOffset[field], handle->panFieldSize[field]) == bytes)
            return 0;
    }
    if (!DBFWriteAttributeDirectly(handle, record, field, bytes.data())) {
        m_error = QStringLiteral("Не удалось записать поле %1").arg(field + 1);
        return -1;
    }
    return 1;
}

bool DbfTable::flush()
{
    // The library call returns nothing, so success is reported unconditionally.
    DBFUpdateHeader(handleOf(m_handle));
    return true;
}

QString DbfTable::findFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // An empty folder string is refused outright rather than read as the current folder.
    if (folder.isEmpty() || !dir.exists())
        return QString();
    // An exact match is taken first, so the listing is read only when the name is not present as
    // given. Among case-insensitive matches the first in the listing wins, hidden files included.
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

QByteArray DbfTable::encode(const QString &text) const
{
    QByteArray bytes;
    for (const char32_t c : text.toUcs4()) {
        // Each character becomes one byte, with unmappable ones written as '?'. The byte count
        // therefore equals the character count, and cutting bytes to a width cuts whole
        // characters.
        const int b = m_codePage == CodePage::Cp1251 ? win1251::byteOf(c) : cp866ByteOf(c);
        bytes.append(char(b < 0 ? '?' : b));
    }
    return bytes;
}

QString DbfTable::decode(const QByteArray &bytes) const
{
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes below 0x80 are ASCII in both code pages. The upper half goes through the table for
        // 866, or through win1251::codePointOf for 1251.
        const char32_t c = b < 0x80                         ? char32_t(b)
                           : m_codePage == CodePage::Cp1251 ? win1251::codePointOf(b)
                                                            : char32_t(kCp866UpperHalf[b - 0x80]);
        text.append(QChar(char16_t(c)));
    }
    return text;
}
