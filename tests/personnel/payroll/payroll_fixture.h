/*
 * Builds, in a temporary directory, a payroll program's data folder of DBF tables, and seeds the
 * main database with the organisation, divisions, employees, contracts and March 2024 timesheets
 * that the exchange tests push into that folder. The constructor creates the folder, then runs
 * makeTables, which writes each file through table(), and then makePersonnel, which fills the
 * database through employee(), contract() and timesheet() on exec() and ends with one commit.
 * dump() reads the whole folder back with a separate Python DBF reader through sheet_reader::run,
 * and rows() picks one file's live records out of that result, so tests compare what another
 * program would see.
 */
#pragma once

#include "fixture.h"
#include "platform/dbf.h"
#include "sheet_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// A payroll program's folder made by the test: tables in both code pages,
// names in mixed case, one deleted card, empty tables, an index file beside
// the card table; and the personnel rows of the main database that go there.
struct PayrollFixture
{
    using Type = DbfTable::FieldType;
    // One column to create; Date and Logical fields here are given no width, so width and decimals
    // keep 0.
    struct Field
    {
        // A literal, or for the address fields a qstrdup copy, because the QByteArray built in
        // cardFields is a temporary.
        const char *name;
        Type type;
        int width = 0;
        int decimals = 0;
    };

    // Gives the database connection that makePersonnel, exec and the tests write through.
    AppFixture f;
    QTemporaryDir dir;
    // Set after dir because members are built in declaration order; the two levels let tests
    // resolve the folder from its parent, as in folderFromWindowsPath.
    QString folder = dir.filePath(QStringLiteral("ZP/Data"));

    PayrollFixture()
    {
        // Must come before makeTables, since every table is created inside this folder.
        QDir().mkpath(folder);
        makeTables();
        makePersonnel();
    }

    // A table with its fields and rows (values by field order); record
    // numbers listed in deleted are marked deleted.
    void table(const QString &name, DbfTable::CodePage codePage, const QVector<Field> &fields,
               const QVector<QVariantList> &rows = {}, const QVector<int> &deleted = {})
    {
        DbfTable t;
        // QVERIFY2 returns from this function on failure, so a table that cannot be created stops
        // here and the test is marked failed.
        QVERIFY2(t.create(QDir(folder).filePath(name), codePage), qPrintable(t.errorString()));
        for (const Field &field : fields)
            QVERIFY2(t.addField(QLatin1String(field.name), field.type, field.width, field.decimals),
                     qPrintable(t.errorString()));
        for (const QVariantList &row : rows) {
            // Values go by position, so a row shorter than the field list leaves the later fields
            // as appended; the card rows fill only the first five.
            const int record = t.appendRecord();
            // writeValue reports failure with a negative result.
            for (int i = 0; i < row.size(); ++i)
                QVERIFY2(t.writeValue(record, i, row[i]) >= 0, qPrintable(t.errorString()));
        }
        // Marked after all rows are written, so the numbers refer to appended records; with the
        // card of number 9 being the third row and {2} given, they count from zero.
        for (const int record : deleted)
            QVERIFY(t.markDeleted(record));
        // Closed before findFile and rename so the file is no longer held open.
        t.close();
        // The library names the file in its own case; the payroll program's folder has any.
        const QString made = DbfTable::findFile(folder, name);
        // E.g. Kart2.Dbf is renamed from whatever spelling the library wrote, so the exchange must
        // meet the mixed case the tests expect.
        if (QFileInfo(made).fileName() != name)
            QVERIFY(QFile::rename(made, QDir(folder).filePath(name)));
    }

    // 26 fixed fields, then nine address parts for each of two addresses, then DOLGNOST: 45 fields
    // in all.
    static QVector<Field> cardFields()
    {
        QVector<Field> fields{
            {"NLS", Type::Integer, 5},       {"FAM", Type::String, 20},    {"IM", Type::String, 20},
            {"OT", Type::String, 20},        {"BIRTHDAY", Type::Date},     {"DAYCAS", Type::Logical},
            {"PLATVED", Type::Integer, 1},   {"D1C", Type::String, 10},    {"D1C2", Type::String, 10},
            {"TABEL", Type::Integer, 3},     {"TABEL2", Type::Integer, 3}, {"NDFL", Type::Integer, 1},
            {"VICNAKPLN", Type::Integer, 1}, {"VIDDOG", Type::String, 20}, {"SVPFR", Type::String, 14},
            {"INN", Type::String, 12},       {"KODDOC", Type::String, 2},  {"SER1", Type::String, 10},
            {"PASS", Type::String, 20},      {"VYDAN", Type::String, 60},  {"DATVYD", Type::Date},
            {"DATUVOLN", Type::Date},        {"POL", Type::String, 1},     {"PHONE", Type::String, 30},
            {"STRANA", Type::String, 3},     {"UVOLN", Type::Logical}};
        // The empty suffix first, so INDEX..KVART precede INDEX2..KVART2; the test expects the two
        // comma-separated addresses split into these.
        for (const char *suffix : {"", "2"}) {
            for (const char *part :
                 {"INDEX", "REGION", "RAYON", "GOROD", "NASPUNKT", "ULICA", "DOM", "KORPUS", "KVART"})
                fields.append({qstrdup((QByteArray(part) + suffix).constData()), Type::String, 40});
        }
        fields.append({"DOLGNOST", Type::String, 50});
        return fields;
    }

    // Values in the order of the first five card fields, the only ones table() is given for
    // existing cards.
    static QVariantList card(int nls, const char *fam, const char *im, const char *ot, const QDate &birthday)
    {
        return {nls, QString::fromUtf8(fam), QString::fromUtf8(im), QString::fromUtf8(ot), birthday};
    }

    void makeTables()
    {
        using CP = DbfTable::CodePage;
        // Cards in the DOS code page; the card of number 9 is deleted and names Sidorov.
        table(QStringLiteral("KART.DBF"), CP::Cp866, cardFields(),
              {card(1, "ПЕТРОВ", "ПЁТР", "ПЕТРОВИЧ", QDate(1980, 5, 1)),
               card(3, "КУЗНЕЦОВ", "ОЛЕГ", "ОЛЕГОВИЧ", QDate(1975, 7, 8)),
               card(9, "СИДОРОВ", "ИВАН", "ИЛЬИЧ", QDate(1990, 2, 3))},
              {2});
        // An empty index file beside the card table; the test expects the run's index notice to
        // name it as KART.DBF (KART.CDX).
        QFile index(QDir(folder).filePath(QStringLiteral("KART.CDX")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.close();
        // Card 1's companion row holds a stale MOBILN that the run is expected to overwrite with
        // the mobile phone.
        table(QStringLiteral("Kart2.Dbf"), CP::Cp1251,
              {{"NLS", Type::Integer, 5}, {"KODTARIF", Type::Integer, 3}, {"MOBILN", Type::String, 30}},
              {{1, 1, QStringLiteral("СТАРЫЙ")}});
        // Its two codes, 10 and 20, match the D1C and D1C2 expected on the new card.
        table(QStringLiteral("config2.dbf"), CP::Cp866,
              {{"KODUDERJ", Type::Integer, 3}, {"KODUDERJ2", Type::Integer, 3}}, {{10, 20}});
        // Rows for 2010, the current year and the next, built from the clock so the fixture stays
        // valid; the new companion card is expected to get 5, the current year's KODTARIF.
        table(QStringLiteral("CONFIG2010.DBF"), CP::Cp866,
              {{"GOD", Type::Integer, 4}, {"KODTARIF", Type::Integer, 3}},
              {{2010, 1}, {QDate::currentDate().year(), 5}, {QDate::currentDate().year() + 1, 7}});
        // Created empty, so the run's length-of-service records are numbered from 1.
        table(QStringLiteral("staj.dbf"), CP::Cp1251,
              {{"NLS", Type::Integer, 5},
               {"IDPN3", Type::Integer, 8},
               {"N", Type::Integer, 2},
               {"TYPE", Type::Integer, 1},
               {"TYPE2", Type::Integer, 1},
               {"D1", Type::Date},
               {"D2", Type::Date},
               {"NDOG", Type::String, 20},
               {"DOLJNOST", Type::String, 50},
               {"POD", Type::String, 80}});
        // Division 2 exists under an old name; the run is expected to rename it and append
        // division 1 after it.
        table(QStringLiteral("FILIAL.dbf"), CP::Cp866,
              {{"PKOD", Type::Integer, 10}, {"NAME", Type::String, 60}}, {{2, QStringLiteral("Старое имя")}});
        // Reference codes: the accrual codes 1..7 and payment codes 101..104 in which the config's
        // kod1..kod6 and vkod1..vkod4 must be found; a kod3 of 33.00 is absent.
        table(QStringLiteral("nacisl.DBF"), CP::Cp866, {{"KOD", Type::Integer, 3}},
              {{1}, {2}, {3}, {4}, {5}, {6}, {7}});
        table(QStringLiteral("UDERJ.DBF"), CP::Cp866, {{"KOD", Type::Integer, 3}},
              {{101}, {102}, {103}, {104}});
        // Shared by both entry tables; KR has two decimals and dump prints floats with two, as in
        // "12.50".
        const QVector<Field> entries{{"ID", Type::Integer, 10}, {"NLS", Type::Integer, 5},
                                     {"WM", Type::Integer, 2},  {"WG", Type::Integer, 4},
                                     {"KOD", Type::Integer, 3}, {"KR", Type::Double, 12, 2},
                                     {"NOTE", Type::String, 60}};
        table(QStringLiteral("obrt1new.dbf"), CP::Cp866, entries);
        // A payment the payroll program entered itself.
        table(QStringLiteral("OBRT2NEW.DBF"), CP::Cp1251, entries,
              {{5, 77, 2, 2024, 101, QStringLiteral("12.50"), QStringLiteral("своя запись")}});
    }

    // Binds values by position and runs the statement inside the fixture's open transaction;
    // nothing is visible to other connections until makePersonnel commits.
    void exec(const QString &sql, const QVariantList &values)
    {
        DbStatement statement = f.t.db().prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            statement.bind(i, values[i]);
        statement.exec();
    }

    // nls 0 leaves the employee unlinked to any card; more must hold the 15 values of the update's
    // placeholders in order, while the id goes into the text through sqlId.
    void employee(Id id, const QString &fam, const QString &im, const QString &ot, const QDate &birthday,
                  Id nls, const QVariantList &more = {})
    {
        f.addKart(id, fam, im, ot);
        exec(QStringLiteral("update kart set birthday=?, nls=? where id=?"), {birthday, nls, id});
        if (!more.isEmpty())
            exec(QStringLiteral(
                     "update kart set npfr=?, inn=?, koddoc=?, ser1=?, pass=?, vydan=?, datvyd=?, pol=?, "
                     "phone=?, phone2=?, strana=?, tuvoln=?, datuvoln=?, adres=?, adres2=? where id=") +
                     sqlId(id),
                 more);
    }

    // nls starts at 0 for every contract; the test expects 1, 2 and 3 after the run, the staj
    // record numbers.
    void contract(Id id, Id idkart, Id idpod, const QString &num, const QString &doljn, const QDate &dat,
                  const QDate &datend, int ttype)
    {
        exec(QStringLiteral(
                 "insert into dog (id, idkart, idpod, num, doljn, dat, datend, ttype, tvyvod, tclose, nls) "
                 "values (?,?,?,?,?,?,?,?,1,0,0)"),
             {id, idkart, idpod, num, doljn, dat, datend, ttype});
    }

    // A month's row: hours, then the six accruals and the four payments.
    void timesheet(Id id, Id idkart, Id idpod, const QString &itogo, const QStringList &amounts)
    {
        // Month 3 and year 2024 are fixed in the text; amounts must hold ten values, summa through
        // nalog, to fill the 14 placeholders with the four leading ones.
        exec(QStringLiteral(
                 "insert into tabel (id, idkart, idpod, mes, god, itogo, summa, summa2, procee, sdeln, "
                 "boln, otpusk, avans, gsm, tekvyp, nalog) values (?,?,?,3,2024,?,?,?,?,?,?,?,?,?,?,?)"),
             QVariantList{id, idkart, idpod, itogo} + QVariantList(amounts.begin(), amounts.end()));
    }

    // One organisation with one point "Центр" and divisions 1 "Склад" and 2 "Офис", which the test
    // expects named "Центр/Склад" and "Центр/Офис".
    void makePersonnel()
    {
        f.t.db().exec(
            QStringLiteral("insert into org (id, name, name2) values (1, 'ООО Ромашка', 'ООО РОМАШКА')"));
        f.t.db().exec(
            QStringLiteral("insert into tt (id, idorg, name, name2) values (1, 1, 'Центр', 'ЦЕНТР')"));
        f.t.db().exec(
            QStringLiteral("insert into pod (id, idtt, name, name2) values (1, 1, 'Склад', 'СКЛАД')"));
        f.t.db().exec(
            QStringLiteral("insert into pod (id, idtt, name, name2) values (2, 1, 'Офис', 'ОФИС')"));
        // Linked to card 1; the mobile phone is expected in Kart2's MOBILN, phone2 in PHONE, and
        // only the leading "643" of the country in STRANA.
        employee(1, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"),
                 QDate(1980, 5, 1), 1,
                 {QStringLiteral("123-456-789 01"), QStringLiteral("500100732259"), QStringLiteral("21"),
                  QStringLiteral("4510"), QStringLiteral("123456"), QStringLiteral("ОВД района Центр"),
                  QDate(2005, 6, 7), QStringLiteral("М"), QStringLiteral("+7 900 1112233"),
                  QStringLiteral("22-33-44"), QStringLiteral("643   Россия"), 0, QDate(),
                  QStringLiteral("140100,Московская обл,Раменский р-н,Раменское г,,Ленина ул,5,2,17"),
                  QStringLiteral("140101,Московская обл,,Жуковский г,,Мира ул,12,,3")});
        // Unlinked and dismissed (tuvoln 1, 2024-04-30), so the run is expected to add him as card
        // 4 with UVOLN true.
        employee(2, QStringLiteral("Сидоров"), QStringLiteral("Иван"), QStringLiteral("Ильич"),
                 QDate(1990, 2, 3), 0,
                 {QString(), QString(), QStringLiteral("1"), QString(), QStringLiteral("X-77"), QString(),
                  QDate(), QStringLiteral("м"), QString(), QString(), QStringLiteral("112   Беларусь"), 1,
                  QDate(2024, 4, 30), QString(), QString()});
        // Born 1975-07-07 while card 3 says 1975-07-08, so the search for his card fails and he is
        // reported, his card left untouched.
        employee(3, QStringLiteral("Кузнецов"), QStringLiteral("Олег"), QStringLiteral("Олегович"),
                 QDate(1975, 7, 7), 3);
        // 1251 holds this name, the DOS code page of the card table does not.
        employee(4, QStringLiteral("Ђорђевић"), QStringLiteral("Милан"), QString(), QDate(1985, 1, 1), 0);
        contract(11, 1, 1, QStringLiteral("15"), QStringLiteral("Кладовщик"), QDate(2020, 1, 10), QDate(), 0);
        // The end date 1899-12-30 is expected to come out as an empty D2, like contract 11's null
        // one.
        contract(12, 1, 2, QStringLiteral("15/1"), QStringLiteral("Старший кладовщик"), QDate(2022, 3, 1),
                 QDate(1899, 12, 30), 1);
        contract(13, 2, 1, QStringLiteral("7"), QStringLiteral("Продавец"), QDate(2021, 6, 1),
                 QDate(2023, 12, 31), 0);
        timesheet(21, 1, 1, QStringLiteral("168"),
                  {QStringLiteral("30000"), QStringLiteral("1500.5"), QStringLiteral("0"),
                   QStringLiteral("250.25"), QStringLiteral("0"), QStringLiteral("0"),
                   QStringLiteral("10000"), QStringLiteral("0"), QStringLiteral("5000"),
                   QStringLiteral("4133")});
        timesheet(22, 2, 2, QStringLiteral("7.5"),
                  {QStringLiteral("1200"), QStringLiteral("0"), QStringLiteral("99.99"), QStringLiteral("0"),
                   QStringLiteral("300"), QStringLiteral("700.01"), QStringLiteral("0"),
                   QStringLiteral("150"), QStringLiteral("0"), QStringLiteral("156")});
        // Codes stored with two decimals, each present in nacisl.DBF or UDERJ.DBF.
        f.t.db().exec(
            QStringLiteral("update config set kod1='1.00', kod2='2.00', kod3='3.00', kod4='4.00', "
                           "kod5='5.00', kod6='6.00', vkod1='101.00', vkod2='102.00', vkod3='103.00', "
                           "vkod4='104.00'"));
        // Committed so that a fresh Exchange and committedCount see the personnel.
        f.t.db().commit();
    }

    // Every table of the folder as dbfread reads it: {file: [{field: value}]},
    // dates as "yyyy-mm-dd", deleted records left out as that reader does.
    QJsonObject dump() const
    {
        // Files are taken in sorted order and non-DBF files such as KART.CDX are skipped; strict
        // decoding makes any byte not valid in a table's code page fail the read, and each table's
        // encoding is kept for the tests.
        const char *script = R"(
import dbfread, os, datetime, decimal
folder = sys.argv[1]
result = {}
for name in sorted(os.listdir(folder)):
    if not name.lower().endswith('.dbf'):
        continue
    table = dbfread.DBF(os.path.join(folder, name), char_decode_errors='strict')
    rows = []
    for record in table:
        row = {}
        for key, value in record.items():
            if isinstance(value, (datetime.date, datetime.datetime)):
                value = value.isoformat()
            elif isinstance(value, decimal.Decimal):
                value = str(value)
            elif isinstance(value, float):
                value = ('%.2f' % value)
            row[key] = value
        rows.append(row)
    result[name] = {'encoding': table.encoding, 'rows': rows}
out(result)
)";
        return sheet_reader::run(QString::fromLatin1(script), {folder}).toObject();
    }

    static QJsonArray rows(const QJsonObject &dump, const QString &file)
    {
        // A missing file or key gives an undefined value, so the result is then an empty array.
        return dump.value(file).toObject().value(QStringLiteral("rows")).toArray();
    }
};
