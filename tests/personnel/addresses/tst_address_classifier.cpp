/*
 * Checks the classifier lookups against a filled fixture database. Typed region, district, city
 * and settlement names are resolved to codes, and pick-list rows are listed for each level under
 * given parent codes with an optional filter. The tests also cover the length limit on a stored
 * address and how the classifier connection follows the session's database setting and splits it
 * into server and path. Each data row builds its own KladrFixture, so no case sees rows left by
 * another.
 */
#include "personnel/addresses/address_classifier.h"
#include "personnel/addresses/kladr_connection.h"

#include "common/session.h"
#include "kladr_fixture.h"

#include <QTest>

// Resolving typed names to classifier codes, the pick lists' rows, and the address length check.
class TstAddressClassifier : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void choices_data();
    void choices();
    void storeProblem_data();
    void storeProblem();
    void connectionFollowsSession();
    void serverAndPath_data();
    void serverAndPath();
};

namespace {

// Puts the names into consecutive parts starting at Region, following the column order of
// resolve_data. For example, {"Моск", "Одинцовский"} fills Region and District and leaves the rest
// empty.
address::Parts typed(const QStringList &names)
{
    address::Parts parts;
    for (int i = 0; i < names.size(); ++i)
        parts.part[address::Region + i] = names.at(i);
    return parts;
}

} // namespace

// Registers Codes so it can be used as a QTest column type and fetched with QFETCH.
Q_DECLARE_METATYPE(classifier::Codes)

void TstAddressClassifier::resolve_data()
{
    QTest::addColumn<QStringList>("names"); // region, district, city, settlement
    QTest::addColumn<classifier::Codes>("codes");
    QTest::newRow("all empty") << QStringList() << classifier::Codes{};
    QTest::newRow("full region name, any case")
        << QStringList{"московская обл"} << classifier::Codes{50, 0, 0, 0};
    QTest::newRow("prefix of one region") << QStringList{"Москва"} << classifier::Codes{77, 0, 0, 0};
    // "Моск" is a prefix of both region 77 and region 50, so the region stays 0. The district is
    // then left at 0 as well, even though "Одинцовский" exists under region 50.
    QTest::newRow("prefix of two regions")
        << QStringList{"Моск", "Одинцовский"} << classifier::Codes{0, 0, 0, 0};
    QTest::newRow("down to the city")
        << QStringList{"Московская", "одинцовский", "Одинцово"} << classifier::Codes{50, 20, 1, 0};
    QTest::newRow("settlement without a city")
        << QStringList{"Московская", "Одинцовский", "", "жаворонки"} << classifier::Codes{50, 20, 0, 3};
    // An empty district stops the lookup, so the city "Одинцово" is not resolved even though it
    // exists under district 20.
    QTest::newRow("empty district keeps 0")
        << QStringList{"Московская", "", "Одинцово"} << classifier::Codes{50, 0, 0, 0};
    QTest::newRow("apostrophe") << QStringList{"Кот д'Ивуар"} << classifier::Codes{99, 0, 0, 0};
    // "%" and "_" must match only literally, and no region or district name contains them.
    QTest::newRow("wildcards are literal") << QStringList{"%", "_"} << classifier::Codes{};
    // A character outside the database's code page is expected to resolve to nothing rather than
    // raise an error.
    QTest::newRow("not in the code page") << QStringList{"東"} << classifier::Codes{};
}

void TstAddressClassifier::resolve()
{
    QFETCH(QStringList, names);
    QFETCH(classifier::Codes, codes);
    KladrFixture k;
    k.fill();
    // Each code is compared on its own so that a failure names the field that differs.
    const classifier::Codes got = classifier::resolve(k.db, typed(names));
    QCOMPARE(got.region, codes.region);
    QCOMPARE(got.rayon, codes.rayon);
    QCOMPARE(got.gorod, codes.gorod);
    QCOMPARE(got.npunkt, codes.npunkt);
}

void TstAddressClassifier::choices_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<classifier::Codes>("codes");
    QTest::addColumn<QString>("filter");
    // Each expected row is the name and the index joined by "|", and the rows are in name order.
    QTest::addColumn<QStringList>("rows"); // name|index
    // Region rows carry no index, so each of them ends in a bare "|".
    QTest::newRow("regions by name") << int(classifier::Region) << classifier::Codes{} << QString()
                                     << QStringList{"КОТ Д'ИВУАР ОБЛ|", "МОСКВА Г|", "МОСКОВСКАЯ ОБЛ|",
                                                    "САНКТ-ПЕТЕРБУРГ Г|"};
    // The filter is matched after trimming and in any case, so " моск " finds both Moscow regions.
    QTest::newRow("regions filtered, any case")
        << int(classifier::Region) << classifier::Codes{} << QStringLiteral(" моск ")
        << QStringList{"МОСКВА Г|", "МОСКОВСКАЯ ОБЛ|"};
    QTest::newRow("regions, apostrophe") << int(classifier::Region) << classifier::Codes{}
                                         << QStringLiteral("д'ив") << QStringList{"КОТ Д'ИВУАР ОБЛ|"};
    QTest::newRow("districts of a region") << int(classifier::District) << classifier::Codes{50, 0, 0, 0}
                                           << QString() << QStringList{"ИСТРИНСКИЙ Р-Н|", "ОДИНЦОВСКИЙ Р-Н|"};
    // Region 0 has no districts, so the list comes back empty instead of listing every district.
    QTest::newRow("districts of region 0")
        << int(classifier::District) << classifier::Codes{} << QString() << QStringList();
    // City rows take their index from pindex2; Голицыно has it null and shows an empty index.
    QTest::newRow("cities with pindex2") << int(classifier::City) << classifier::Codes{50, 20, 0, 0}
                                         << QString() << QStringList{"ГОЛИЦЫНО Г|", "ОДИНЦОВО Г|143000"};
    QTest::newRow("settlements") << int(classifier::Settlement) << classifier::Codes{50, 20, 0, 0}
                                 << QString() << QStringList{"ЖАВОРОНКИ С|143020"};
    QTest::newRow("streets of a city")
        << int(classifier::Street) << classifier::Codes{50, 20, 1, 0} << QString()
        << QStringList{"100% УЛ|143004", "Д'АРТАНЬЯНА УЛ|143003", "ЛЕНИНА УЛ|143001", "МОЖАЙСКОЕ Ш|"};
    // "0%" matches only "100% УЛ", because the percent sign is matched literally rather than as a
    // wildcard.
    QTest::newRow("streets, percent literal") << int(classifier::Street) << classifier::Codes{50, 20, 1, 0}
                                              << QStringLiteral("0%") << QStringList{"100% УЛ|143004"};
    // Codes {77,0,0,0} list the streets filed directly under the region, with zero district, city
    // and settlement.
    QTest::newRow("streets of the region's own")
        << int(classifier::Street) << classifier::Codes{77, 0, 0, 0} << QStringLiteral("тверск")
        << QStringList{"ТВЕРСКАЯ УЛ|125009"};
}

void TstAddressClassifier::choices()
{
    QFETCH(int, level);
    QFETCH(classifier::Codes, codes);
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);
    KladrFixture k;
    k.fill();
    QStringList got;
    // Both values are trimmed, so any padding the columns carry does not affect the comparison.
    for (const QSqlRecord &r : classifier::choices(k.db, classifier::Level(level), codes, filter))
        got << r.value(QStringLiteral("name")).toString().trimmed() + QLatin1Char('|') +
                   r.value(QStringLiteral("pindex")).toString().trimmed();
    QCOMPARE(got, rows);
}

void TstAddressClassifier::storeProblem_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << 0 << false;
    // The limit is inclusive: 250 characters pass and 251 are refused. The message quotes the
    // actual length.
    QTest::newRow("full field") << 250 << false;
    QTest::newRow("one more") << 251 << true;
}

void TstAddressClassifier::storeProblem()
{
    QFETCH(int, length);
    QFETCH(bool, refused);
    const QString problem = classifier::storeProblem(QString(length, QLatin1Char('a')));
    QCOMPARE(!problem.isEmpty(), refused);
    if (refused)
        QCOMPARE(problem, QStringLiteral("Адрес длиннее 250 символов (251): сократите его части"));
    // For a character the database cannot store, the problem text is expected to quote that
    // character.
    QVERIFY(classifier::storeProblem(QStringLiteral("1,Регион 東")).contains(QStringLiteral("東")));
}

void TstAddressClassifier::connectionFollowsSession()
{
    KladrFixture k;
    k.fill();
    Session session;
    KladrConnection connection(session);
    // With the session's KladrDatabase left empty, db() throws instead of returning a connection.
    QVERIFY_THROWS_EXCEPTION(DbError, connection.db());
    session.KladrDatabase = QStringLiteral("127.0.0.1:") + k.path;
    // The 4 regions are the ones inserted by fill().
    QCOMPARE(connection.db().scalar(QStringLiteral("select count(*) from region")).toInt(), 4);
    Db *first = &connection.db();
    // While the setting is unchanged, db() keeps returning the same Db object.
    QCOMPARE(&connection.db(), first);
    session.KladrDatabase = QStringLiteral("127.0.0.1:") + k.dir.filePath(QStringLiteral("none.fdb"));
    // Pointing the setting at a missing file makes the next db() throw, so the connection reads
    // the setting again on each call.
    QVERIFY_THROWS_EXCEPTION(DbError, connection.db());
}

void TstAddressClassifier::serverAndPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("path");
    // The name is split at the first colon. The server keeps any "/port" suffix, and the path may
    // be an alias.
    QTest::newRow("alias") << QStringLiteral("127.0.0.1:kladrp") << QStringLiteral("127.0.0.1")
                           << QStringLiteral("kladrp");
    QTest::newRow("server with port")
        << QStringLiteral("srv/3050:kladrp") << QStringLiteral("srv/3050") << QStringLiteral("kladrp");
    // Only the first colon separates the server, so a drive-letter path such as "C:\DB\KLADR.FDB"
    // stays whole.
    QTest::newRow("windows path") << QStringLiteral("srv:C:\\DB\\KLADR.FDB") << QStringLiteral("srv")
                                  << QStringLiteral("C:\\DB\\KLADR.FDB");
    QTest::newRow("no server") << QStringLiteral("/db/kladr.fdb") << QStringLiteral("127.0.0.1")
                               << QStringLiteral("/db/kladr.fdb");
}

void TstAddressClassifier::serverAndPath()
{
    QFETCH(QString, name);
    QFETCH(QString, server);
    QFETCH(QString, path);
    const auto [s, p] = KladrConnection::serverAndPath(name);
    QCOMPARE(s, server);
    QCOMPARE(p, path);
}

QTEST_GUILESS_MAIN(TstAddressClassifier)
#include "tst_address_classifier.moc"
