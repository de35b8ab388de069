#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// One dBase table file, read or written record by record. Text fields are in
// the DOS or Windows Cyrillic code page that the file's language driver byte
// names; a file without one is read as DOS (866). Failures are return values
// with errorString() telling why.
class DbfTable final
{
public:
    enum class CodePage { Cp866, Cp1251 };
    enum class FieldType { String, Integer, Double, Date, Logical };

    DbfTable() = default;
    ~DbfTable();
    DbfTable(const DbfTable &) = delete;
    DbfTable &operator=(const DbfTable &) = delete;

    bool open(const QString &path);
    // A new empty file (replacing any old one) marked with the code page.
    bool create(const QString &path, CodePage codePage);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString errorString() const { return m_error; }
    CodePage codePage() const { return m_codePage; }

    // Only before the first record is written.
    // Dates and logicals take their fixed widths (8, 1) whatever width says.
    bool addField(const QString &name, FieldType type, int width = 0, int decimals = 0);
    int fieldIndex(const QString &name) const; // -1 when there is none
    int recordCount() const;

    int readInt(int record, int field) const;
    QString readString(int record, int field) const; // trimmed
    // A numeric field as its decimal text, trimmed, for values no double may
    // carry (ids, amounts); written right-aligned to the field's width.
    QString readNumberText(int record, int field) const;
    bool writeNumberText(int record, int field, const QString &text);

    // Appends an empty record and returns its number.
    int appendRecord();
    bool writeInt(int record, int field, int value);
    bool writeString(int record, int field, const QString &value);

    // Deleted records stay in the file until the owning program packs it;
    // readers skip them.
    bool isDeleted(int record) const;
    bool markDeleted(int record);

    // The field's dBase type letter (C, N, F, D, L, ...), width and decimals.
    char fieldType(int field) const;
    int fieldWidth(int field) const;
    int fieldDecimals(int field) const;
    // A date field; invalid when blank or not a date.
    QDate readDate(int record, int field) const;
    // The field's value in the form its type calls for: text (C), number text
    // with the field's decimals (N, F: from an integer, a decimal text or a
    // QString), yyyymmdd (D: from a QDate, blank when invalid), T/F (L: from a
    // bool). Returns 1 when the stored bytes changed, 0 when they already were
    // the same, -1 on failure with errorString() saying why: a character the
    // table's code page cannot hold, a number too wide for the field.
    int writeValue(int record, int field, const QVariant &value);
    // Whether writeValue would take the value, without writing it.
    bool canWrite(int field, const QVariant &value);
    // Writes the header and the current record to disk, so another program
    // sees every record written so far.
    bool flush();

    // The first character of text the table's code page cannot hold.
    std::optional<char32_t> firstUnfit(const QString &text) const;

    // Language driver ids of the header's byte 29.
    static CodePage codePageOf(int languageDriver);
    // The file named name in folder, its letters' case ignored; empty when none.
    static QString findFile(const QString &folder, const QString &name);

private:
    bool formatValue(int field, const QVariant &value, QByteArray &bytes);
    QByteArray encode(const QString &text) const;
    QString decode(const QByteArray &bytes) const;

    void *m_handle = nullptr;
    CodePage m_codePage = CodePage::Cp866;
    QString m_error;
};
