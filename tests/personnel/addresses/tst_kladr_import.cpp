/*
 * Checks loading the classifier from dBase files. It covers decoding the 13- and 17-digit codes
 * into a level and parts, importing a folder with its counts and progress reports, replacing
 * earlier contents on a second import, and refusing a folder without the street file. It also runs
 * the command-line entry point and its argument checks. writeFixture builds the places and streets
 * files from kPlaces and kStreets with DbfTable in a chosen code page. names() flattens query rows
 * into "|"-joined strings for comparison.
 */
#include "personnel/addresses/address_classifier.h"
#include "personnel/addresses/kladr_import.h"

#include "app/command_line.h"
#include "kladr_fixture.h"
#include "platform/dbf.h"

#include <QDir>
#include <QTest>

// Loading the classifier from its dBase files, as the public classifier ships them.
class TstKladrImport : public QObject
{
    Q_OBJECT

private slots:
    void parseCode_data();
    void parseCode();
    void importCountsAndCodes_data();
    void importCountsAndCodes();
    void reimportReplaces();
    void missingFileKeepsContents();
    void commandLine();
    void commandLineUsage_data();
    void commandLineUsage();
};

namespace {

// One dBase row as written by writeFixture, with every field given as text.
struct Record
{
    const char *name;
    const char *socr;
    const char *code;
    const char *index;
};

// KLADR.DBF: regions, districts, cities (one directly under its region),
// a settlement; a record no longer actual, a bad code and a region given twice.
const Record kPlaces[] = {
    {"Московская", "обл", "5000000000000", ""},    {"Москва", "г", "7700000000000", ""},
    {"Московская", "обл", "5000000000051", ""},    {"Одинцовский", "р-н", "5002000000000", ""},
    {"Одинцово", "г", "5002000100000", "143000"},  {"Химки", "г", "5000000900000", "141400"},
    {"Жаворонки", "с", "5002000000300", "143020"}, {"Битый", "г", "50A2000100000", ""},
    {"Московская", "обл", "5000000000000", ""},
};

// STREET.DBF: two actual streets and one no longer actual.
const Record kStreets[] = {
    {"Ленина", "ул", "50020001000000100", "143001"},
    {"Тверская", "ул", "77000000000000100", "125009"},
    {"Ленина", "ул", "50020001000000101", "143001"},
};

// Writes both files in the layout of the classifier, with some of its other fields.
void writeFixture(const QString &folder, DbfTable::CodePage codePage, const QString &placesName = "KLADR.DBF")
{
    // Field indexes 0 to 4 follow the addField order. OCATD is declared but left blank, and GNINMB
    // gets the same value in every record.
    const auto write = [&](const QString &name, const auto &records, int codeWidth) {
        DbfTable t;
        QVERIFY2(t.create(QDir(folder).filePath(name), codePage), qPrintable(t.errorString()));
        QVERIFY(t.addField(QStringLiteral("NAME"), DbfTable::FieldType::String, 40));
        QVERIFY(t.addField(QStringLiteral("SOCR"), DbfTable::FieldType::String, 10));
        QVERIFY(t.addField(QStringLiteral("CODE"), DbfTable::FieldType::String, codeWidth));
        QVERIFY(t.addField(QStringLiteral("INDEX"), DbfTable::FieldType::String, 6));
        QVERIFY(t.addField(QStringLiteral("GNINMB"), DbfTable::FieldType::String, 4));
        QVERIFY(t.addField(QStringLiteral("OCATD"), DbfTable::FieldType::String, 11));
        for (const Record &r : records) {
            const int n = t.appendRecord();
            QVERIFY(t.writeString(n, 0, QString::fromUtf8(r.name)));
            QVERIFY(t.writeString(n, 1, QString::fromUtf8(r.socr)));
            QVERIFY(t.writeString(n, 2, QString::fromLatin1(r.code)));
            QVERIFY(t.writeString(n, 3, QString::fromLatin1(r.index)));
            QVERIFY(t.writeString(n, 4, QStringLiteral("5032")));
        }
    };
    // The places file name can be given in mixed case, to check that the import still finds it.
    // The street file is always written in lower case.
    write(placesName, kPlaces, 13);
    write(QStringLiteral("street.dbf"), kStreets, 17);
}

QStringList names(Db &db, const QString &sql)
{
    QStringList list;
    // Cells are trimmed so that column padding does not affect the comparison.
    for (const QSqlRecord &r : db.query(sql)) {
        QStringList cells;
        for (int c = 0; c < r.count(); ++c)
            cells << r.value(c).toString().trimmed();
        list << cells.join(QLatin1Char('|'));
    }
    return list;
}

} // namespace

void TstKladrImport::parseCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<Id>>("parts"); // region, rayon, gorod, npunkt, street
    QTest::addColumn<bool>("actual");
    using L = kladr_import::Level;
    QTest::newRow("region") << "5000000000000" << true << int(L::Region) << QList<Id>{50, 0, 0, 0, 0} << true;
    QTest::newRow("district") << "5002000000000" << true << int(L::District) << QList<Id>{50, 20, 0, 0, 0}
                              << true;
    QTest::newRow("city in a district")
        << "5002000100000" << true << int(L::City) << QList<Id>{50, 20, 1, 0, 0} << true;
    QTest::newRow("city of the region")
        << "5000000900000" << true << int(L::City) << QList<Id>{50, 0, 9, 0, 0} << true;
    QTest::newRow("settlement") << "5002000000300" << true << int(L::Settlement) << QList<Id>{50, 20, 0, 3, 0}
                                << true;
    QTest::newRow("street") << "50020001000000100" << true << int(L::Street) << QList<Id>{50, 20, 1, 0, 1}
                            << true;
    QTest::newRow("renamed") << "5000000000051" << true << int(L::Region) << QList<Id>{50, 0, 0, 0, 0}
                             << false;
    // Codes with letters or with 12 digits instead of 13 are rejected outright.
    QTest::newRow("letters") << "50A2000100000" << false << 0 << QList<Id>() << false;
    QTest::newRow("short") << "500000000000" << false << 0 << QList<Id>() << false;
    // Spaces around a code are ignored before it is parsed.
    QTest::newRow("padded") << " 7700000000000 " << true << int(L::Region) << QList<Id>{77, 0, 0, 0, 0}
                            << true;
}

void TstKladrImport::parseCode()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QFETCH(int, level);
    QFETCH(QList<Id>, parts);
    QFETCH(bool, actual);
    const std::optional<kladr_import::Code> c = kladr_import::parseCode(code);
    QCOMPARE(c.has_value(), valid);
    // An invalid code has no fields to compare, so the case ends here.
    if (!c)
        return;
    QCOMPARE(int(c->level), level);
    QCOMPARE((QList<Id>{c->region, c->rayon, c->gorod, c->npunkt, c->street}), parts);
    QCOMPARE(c->actual, actual);
}

void TstKladrImport::importCountsAndCodes_data()
{
    QTest::addColumn<int>("codePage");
    QTest::newRow("dos") << int(DbfTable::CodePage::Cp866);
    QTest::newRow("windows") << int(DbfTable::CodePage::Cp1251);
}

void TstKladrImport::importCountsAndCodes()
{
    QFETCH(int, codePage);
    KladrFixture k;
    QTemporaryDir source;
    // Written as "Kladr.dbf", and the progress reports are expected to use that exact name.
    writeFixture(source.path(), DbfTable::CodePage(codePage), QStringLiteral("Kladr.dbf"));
    QStringList progress;
    const kladr_import::Counts counts = kladr_import::importFolder(
        k.db, source.path(), [&progress](const QString &file, qint64 done, qint64 total) {
            progress << QStringLiteral("%1 %2/%3").arg(file).arg(done).arg(total);
        });
    QCOMPARE(counts.regions, 2);
    QCOMPARE(counts.districts, 1);
    QCOMPARE(counts.cities, 2);
    QCOMPARE(counts.settlements, 1);
    QCOMPARE(counts.streets, 2);
    // 3 skipped records from the places file and 1 from the streets file.
    QCOMPARE(counts.skipped, 4);
    QCOMPARE(progress.first(), QStringLiteral("Kladr.dbf 0/9"));
    QVERIFY(progress.contains(QStringLiteral("Kladr.dbf 9/9")));
    QCOMPARE(progress.last(), QStringLiteral("street.dbf 3/3"));

    // Committed: another connection reads the same.
    Db other;
    // A second connection sees the rows only if the import committed them.
    other.open(QStringLiteral("127.0.0.1"), k.path);
    // Names are stored in upper case with the short type appended, so "Московская" and "обл"
    // become "МОСКОВСКАЯ ОБЛ".
    QCOMPARE(names(other, QStringLiteral("select region,name from region order by region")),
             (QStringList{"50|МОСКОВСКАЯ ОБЛ", "77|МОСКВА Г"}));
    QCOMPARE(names(other, QStringLiteral("select region,rayon,name from rayon")),
             QStringList{"50|20|ОДИНЦОВСКИЙ Р-Н"});
    // Химки has district 0 because its code puts it directly under region 50. The city index lands
    // in pindex2.
    QCOMPARE(names(other, QStringLiteral("select region,rayon,gorod,name,pindex2 from gorod order by gorod")),
             (QStringList{"50|20|1|ОДИНЦОВО Г|143000", "50|0|9|ХИМКИ Г|141400"}));
    QCOMPARE(names(other, QStringLiteral("select region,rayon,gorod,npunkt,name,pindex from npunkt")),
             QStringList{"50|20|0|3|ЖАВОРОНКИ С|143020"});
    // A street found by its codes.
    QCOMPARE(
        names(other, QStringLiteral("select name,pindex from ulica where region=50 and rayon=20 and gorod=1 "
                                    "and npunkt=0")),
        QStringList{"ЛЕНИНА УЛ|143001"});
    QCOMPARE(
        names(other, QStringLiteral("select name,pindex from ulica where region=77 and rayon=0 and gorod=0 "
                                    "and npunkt=0")),
        QStringList{"ТВЕРСКАЯ УЛ|125009"});

    // The address dialog's lookups find what was loaded from names typed in any case.
    address::Parts typed;
    typed[address::Region] = QStringLiteral("Московская");
    typed[address::District] = QStringLiteral("одинцовский");
    typed[address::City] = QStringLiteral("Одинцово");
    // The imported rows resolve the way the dialog's lookups expect, and the street filter "лен"
    // finds the one actual street.
    const classifier::Codes codes = classifier::resolve(other, typed);
    QCOMPARE((QList<Id>{codes.region, codes.rayon, codes.gorod}), (QList<Id>{50, 20, 1}));
    QCOMPARE(classifier::choices(other, classifier::Street, codes, QStringLiteral("лен")).size(), 1);
}

void TstKladrImport::reimportReplaces()
{
    KladrFixture k;
    k.fill();
    QTemporaryDir source;
    writeFixture(source.path(), DbfTable::CodePage::Cp866);
    kladr_import::importFolder(k.db, source.path());
    // Importing twice leaves a single set of rows, and the sample rows from fill(), including
    // Санкт-Петербург, are gone.
    kladr_import::importFolder(k.db, source.path());
    QCOMPARE(k.db.scalar(QStringLiteral("select count(*) from region")).toInt(), 2);
    QCOMPARE(k.db.scalar(QStringLiteral("select count(*) from ulica")).toInt(), 2);
    QVERIFY(!k.db.exists(QStringLiteral("select first 1 1 from region where name='САНКТ-ПЕТЕРБУРГ Г'")));
}

void TstKladrImport::missingFileKeepsContents()
{
    KladrFixture k;
    k.fill();
    QTemporaryDir source;
    writeFixture(source.path(), DbfTable::CodePage::Cp866);
    // The streets file is removed, so the import must stop with DbError.
    QVERIFY(QFile::remove(QDir(source.path()).filePath(QStringLiteral("street.dbf"))));
    try {
        kladr_import::importFolder(k.db, source.path());
        QFAIL("a folder without STREET.DBF must be refused");
    } catch (const DbError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Не найден файл STREET.DBF")),
                 qPrintable(e.message()));
    }
    // After the rollback the four sample regions are still there, so nothing from the refused
    // import was committed.
    k.db.rollback();
    QCOMPARE(k.db.scalar(QStringLiteral("select count(*) from region")).toInt(), 4);
}

void TstKladrImport::commandLine()
{
    KladrFixture k;
    // The fixture's connection is closed, so the command line works on the file on its own.
    k.db.close();
    QTemporaryDir source;
    writeFixture(source.path(), DbfTable::CodePage::Cp866);
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = runCommandLine({QStringLiteral("tevo-sklad"), QStringLiteral("--kladr"), k.path,
                                       QStringLiteral("--import-kladr"), source.path()},
                                      o, e);
    o.flush();
    e.flush();
    QCOMPARE(status, 0);
    QCOMPARE(out.trimmed(),
             QStringLiteral("Загружено: регионов 2, районов 1, городов 2, населенных пунктов 1, "
                            "улиц 2; пропущено записей 4"));
    // Progress goes to the error stream, with each report starting with a carriage return.
    QVERIFY2(err.contains(QStringLiteral("\rstreet.dbf: записей прочитано 3 из 3\n")), qPrintable(err));
    Db db;
    db.open(QStringLiteral("127.0.0.1"), k.path);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from ulica")).toInt(), 2);
}

void TstKladrImport::commandLineUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // Misused options give status 2, while a database file that does not exist gives status 1.
    QTest::newRow("database alone") << QStringList{"--kladr", "k.fdb"} << 2
                                    << QStringLiteral("--kladr действует только с --import-kladr.");
    QTest::newRow("folder alone") << QStringList{"--import-kladr", "dir"} << 2
                                  << QStringLiteral("Укажите базу классификатора: --kladr PATH.");
    QTest::newRow("with --db") << QStringList{"--db", "a.fdb", "--kladr", "k.fdb", "--import-kladr", "dir"}
                               << 2 << QStringLiteral("--import-kladr работает с --kladr, без --db.");
    QTest::newRow("with another verb")
        << QStringList{"--create-db", "a.fdb", "--kladr", "k.fdb", "--import-kladr", "d"} << 2
        << QStringLiteral("Укажите одну команду.");
    QTest::newRow("no database file")
        << QStringList{"--kladr", "/nonexistent/k.fdb", "--import-kladr", "/tmp"} << 1
        << QStringLiteral("Нет файла базы данных /nonexistent/k.fdb");
}

void TstKladrImport::commandLineUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // Prepends the program name as the first argument, as a real command line has it.
    arguments.prepend(QStringLiteral("tevo-sklad"));
    QString out, err;
    QTextStream o(&out), e(&err);
    QCOMPARE(runCommandLine(arguments, o, e), status);
    // Only the error stream is checked, so only it needs flushing.
    e.flush();
    QVERIFY2(err.startsWith(message), qPrintable(err));
}

QTEST_GUILESS_MAIN(TstKladrImport)
#include "tst_kladr_import.moc"
