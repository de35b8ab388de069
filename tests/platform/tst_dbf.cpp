/*
 * Checks the dBase table adapter by creating small tables in a temporary folder, closing them, and
 * then reading them back twice. One read is through DbfTable; the other is of the raw file bytes,
 * which is how another program would see the data. Fields are added after create and before any
 * record is appended. Records and fields are then addressed by zero-based index. The cases cover
 * code pages, the header byte that names them, exact number text, the conversion writeValue does
 * for each field type, deleted records, and file names found whatever their case.
 */
#include "platform/dbf.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The dBase adapter: a table written in either Cyrillic code page reads back as typed.
class TstDbf : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void languageDriver_data();
    void languageDriver();
    void missingFile();
    void exactNumbers();
    void valuesByFieldType_data();
    void valuesByFieldType();
    void deletedAndAnyCase();
};

void TstDbf::roundTrip_data()
{
    QTest::addColumn<int>("codePage");
    // The column is an int, so each code page is stored as int and cast back to DbfTable::CodePage
    // in the test.
    QTest::newRow("dos") << int(DbfTable::CodePage::Cp866);
    QTest::newRow("windows") << int(DbfTable::CodePage::Cp1251);
}

void TstDbf::roundTrip()
{
    QFETCH(int, codePage);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    const QStringList names = {QStringLiteral("Кот д'Ивуар"), QStringLiteral("Ёлкино ёж №5"),
                               QStringLiteral("Latin text")};
    {
        DbfTable table;
        QVERIFY2(table.create(path, DbfTable::CodePage(codePage)), qPrintable(table.errorString()));
        QVERIFY(table.addField(QStringLiteral("KOD"), DbfTable::FieldType::Integer, 3));
        QVERIFY(table.addField(QStringLiteral("NAIM"), DbfTable::FieldType::String, 45));
        for (int i = 0; i < names.size(); ++i) {
            const int record = table.appendRecord();
            QCOMPARE(record, i);
            // Values 4, 104 and 204 all fit the three-character width of KOD.
            QVERIFY(table.writeInt(record, 0, 4 + i * 100));
            QVERIFY(table.writeString(record, 1, names[i]));
        }
    }
    // Byte 29 of the header names the code page for other programs.
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    const bool windows = codePage == int(DbfTable::CodePage::Cp1251);
    // Checks the header byte against the value each code page is expected to write there.
    QCOMPARE(static_cast<unsigned char>(bytes.at(29)), windows ? 0xC9 : 0x65);
    // "Кот" and "Ёлкино" as the code page spells them, so other programs read the same letters.
    QVERIFY(bytes.contains(windows ? QByteArray("\xCA\xEE\xF2") : QByteArray("\x8A\xAE\xE2")));
    QVERIFY(bytes.contains(windows ? QByteArray("\xA8\xEB\xEA") : QByteArray("\xF0\xAB\xAA")));

    DbfTable table;
    QVERIFY(table.open(path));
    QCOMPARE(int(table.codePage()), codePage);
    QCOMPARE(table.recordCount(), names.size());
    const int kod = table.fieldIndex(QStringLiteral("KOD"));
    const int naim = table.fieldIndex(QStringLiteral("NAIM"));
    // An unknown field name gives -1, not an exception.
    QCOMPARE(table.fieldIndex(QStringLiteral("NOSUCH")), -1);
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(table.readInt(i, kod), 4 + i * 100);
        QCOMPARE(table.readString(i, naim), names[i]);
    }
}

void TstDbf::languageDriver_data()
{
    QTest::addColumn<int>("driver");
    QTest::addColumn<int>("codePage");
    QTest::newRow("0x65 dos") << 0x65 << int(DbfTable::CodePage::Cp866);
    QTest::newRow("0x26 dos") << 0x26 << int(DbfTable::CodePage::Cp866);
    QTest::newRow("0xC9 windows") << 0xC9 << int(DbfTable::CodePage::Cp1251);
    QTest::newRow("0x57 windows") << 0x57 << int(DbfTable::CodePage::Cp1251);
    // A header with no driver byte is read as Cp866.
    QTest::newRow("none") << 0 << int(DbfTable::CodePage::Cp866);
}

void TstDbf::languageDriver()
{
    QFETCH(int, driver);
    QFETCH(int, codePage);
    QCOMPARE(int(DbfTable::codePageOf(driver)), codePage);
}

void TstDbf::missingFile()
{
    QTemporaryDir dir;
    DbfTable table;
    // Opening a file that is not there fails, leaves the table closed and names the file in
    // errorString.
    QVERIFY(!table.open(dir.filePath(QStringLiteral("oksm.dbf"))));
    QVERIFY(table.errorString().contains(QStringLiteral("oksm.dbf")));
    QVERIFY(!table.isOpen());
}

// Ids and amounts keep every digit: written as text, right-aligned as dBase
// numbers are, and read back as the same text.
void TstDbf::exactNumbers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.dbf"));
    {
        DbfTable table;
        QVERIFY(table.create(path, DbfTable::CodePage::Cp1251));
        // ID is 20 characters with no decimals; CENA is 8 characters with 2 decimals.
        QVERIFY(table.addField(QStringLiteral("ID"), DbfTable::FieldType::Double, 20, 0));
        QVERIFY(table.addField(QStringLiteral("CENA"), DbfTable::FieldType::Double, 8, 2));
        const int record = table.appendRecord();
        // 9007199254740993 is 2^53+1, which a double cannot hold exactly, so it is written and
        // read as text.
        QVERIFY(table.writeNumberText(record, 0, QStringLiteral("9007199254740993")));
        QVERIFY(table.writeNumberText(record, 1, QStringLiteral("118.05")));
        // "123456.05" is 9 characters, too wide for CENA's 8, so it is refused and the earlier
        // 118.05 stays, as the raw check below shows.
        QVERIFY(!table.writeNumberText(record, 1, QStringLiteral("123456.05")));
    }
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // ID's 16 digits after 4 blanks fill its 20; "118.05" after 2 blanks fills CENA's 8, the two
    // fields lying next to each other in the record.
    QVERIFY(raw.readAll().contains("    9007199254740993  118.05"));
    DbfTable table;
    QVERIFY(table.open(path));
    QCOMPARE(table.readNumberText(0, 0), QStringLiteral("9007199254740993"));
    QCOMPARE(table.readNumberText(0, 1), QStringLiteral("118.05"));
}

// writeValue puts each value into the form its field's type calls for, or
// refuses it whole; the raw bytes are what another program reads.
void TstDbf::valuesByFieldType_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes"); // empty: refused
    const QByteArray refused;
    // Field 1 is A (width 8, 2 decimals): 12.5 gains a second decimal and is right-aligned.
    QTest::newRow("amount") << 1 << QVariant(QStringLiteral("12.5")) << QByteArray("   12.50");
    QTest::newRow("decimal comma") << 1 << QVariant(QStringLiteral("7,25")) << QByteArray("    7.25");
    QTest::newRow("negative") << 1 << QVariant(QStringLiteral("-3")) << QByteArray("   -3.00");
    QTest::newRow("too wide") << 1 << QVariant(QStringLiteral("123456.78")) << refused;
    // Rounding would lose the third decimal, so the value is refused rather than cut.
    QTest::newRow("hidden third decimal") << 1 << QVariant(QStringLiteral("1.005")) << refused;
    QTest::newRow("not a number") << 1 << QVariant(QStringLiteral("1a")) << refused;
    // Field 2 is I (width 3, no decimals): 12.00 drops its zero cents and becomes " 12".
    QTest::newRow("whole from zero cents") << 2 << QVariant(QStringLiteral("12.00")) << QByteArray(" 12");
    QTest::newRow("integer") << 2 << QVariant(qint64(33)) << QByteArray(" 33");
    QTest::newRow("flag into a number") << 2 << QVariant(true) << QByteArray("  1");
    QTest::newRow("date") << 3 << QVariant(QDate(2024, 3, 1)) << QByteArray("20240301");
    // An empty date writes eight blanks, the same bytes a new record already has.
    QTest::newRow("empty date") << 3 << QVariant(QDate()) << QByteArray("        ");
    QTest::newRow("logical") << 4 << QVariant(true) << QByteArray("T");
    QTest::newRow("logical false") << 4 << QVariant(false) << QByteArray("F");
    QTest::newRow("dos text") << 0 << QVariant(QStringLiteral("Ёж")) << QByteArray("\xF0\xA6    ", 6);
    // Text longer than the field is cut to its 6 characters rather than refused.
    QTest::newRow("text cut to width") << 0 << QVariant(QStringLiteral("ABCDEFGH")) << QByteArray("ABCDEF");
    // A character the code page cannot encode refuses the whole value.
    QTest::newRow("text the code page lacks") << 0 << QVariant(QStringLiteral("«Ё»")) << refused;
}

void TstDbf::valuesByFieldType()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.dbf"));
    {
        DbfTable table;
        QVERIFY(table.create(path, DbfTable::CodePage::Cp866));
        QVERIFY(table.addField(QStringLiteral("T"), DbfTable::FieldType::String, 6));
        QVERIFY(table.addField(QStringLiteral("A"), DbfTable::FieldType::Double, 8, 2));
        QVERIFY(table.addField(QStringLiteral("I"), DbfTable::FieldType::Integer, 3));
        QVERIFY(table.addField(QStringLiteral("D"), DbfTable::FieldType::Date));
        QVERIFY(table.addField(QStringLiteral("L"), DbfTable::FieldType::Logical));
        QCOMPARE(table.fieldType(3), 'D');
        QCOMPARE(table.fieldWidth(3), 8);
        const int record = table.appendRecord();
        // canWrite gives the same yes or no as writeValue without changing the record.
        QCOMPARE(table.canWrite(field, value), !bytes.isEmpty());
        // A new record is blank, so writing blanks changes nothing.
        QCOMPARE(table.writeValue(record, field, value), bytes.isEmpty()             ? -1
                                                         : bytes.trimmed().isEmpty() ? 0
                                                                                     : 1);
        // A second identical write must report no change; a refusal must leave a message.
        if (!bytes.isEmpty())
            QCOMPARE(table.writeValue(record, field, value), 0); // already so
        else
            QVERIFY(!table.errorString().isEmpty());
    }
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray file = raw.readAll();
    const int offsets[] = {1, 7, 15, 18, 26};
    const int widths[] = {6, 8, 3, 8, 1};
    const int recordStart = file.size() - 1 - 27; // one record of 27 bytes, then the end mark
    const QByteArray stored = file.mid(recordStart + offsets[field], widths[field]);
    // A refused write leaves the field as the blanks of a new record.
    QCOMPARE(stored, bytes.isEmpty() ? QByteArray(widths[field], ' ') : bytes);
}

// Deleted records are marked, not removed; a name is found whatever its case.
void TstDbf::deletedAndAnyCase()
{
    QTemporaryDir dir;
    {
        DbfTable table;
        QVERIFY(table.create(dir.filePath(QStringLiteral("t.dbf")), DbfTable::CodePage::Cp1251));
        QVERIFY(table.addField(QStringLiteral("N"), DbfTable::FieldType::Integer, 3));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(table.writeValue(table.appendRecord(), 0, i + 1), 1);
        QVERIFY(table.markDeleted(1));
    }
    // The mixed-case name lets findFile show that it matches case-insensitively and returns the
    // name as it is on disk.
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("t.dbf")), dir.filePath(QStringLiteral("Tab.Dbf"))));
    QCOMPARE(DbfTable::findFile(dir.path(), QStringLiteral("TAB.DBF")),
             dir.filePath(QStringLiteral("Tab.Dbf")));
    // An unmatched name gives an empty string.
    QCOMPARE(DbfTable::findFile(dir.path(), QStringLiteral("other.dbf")), QString());
    DbfTable table;
    QVERIFY2(table.open(dir.filePath(QStringLiteral("Tab.Dbf"))), qPrintable(table.errorString()));
    QCOMPARE(table.codePage(), DbfTable::CodePage::Cp1251);
    // The deleted record still counts and keeps its place, so record 2 still reads 3.
    QCOMPARE(table.recordCount(), 3);
    QCOMPARE(table.isDeleted(0), false);
    QCOMPARE(table.isDeleted(1), true);
    QCOMPARE(table.readInt(2, 0), 3);
}

QTEST_GUILESS_MAIN(TstDbf)
#include "tst_dbf.moc"
