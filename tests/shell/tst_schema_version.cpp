/*
 * Exercises the version control that runs at login. FFindPole tells whether a table has a column,
 * and loginAgreeing drives a LoginScreen with the question answered yes. One test builds an early
 * database from old_schema.sql, lets the upgrade fail part way, removes the cause and logs in
 * again. It then checks that groups already done are not repeated and that the rest is applied.
 * Other tests check that a current database only gets its version text rewritten, and that a
 * dropped foi.idtovar column is rebuilt, filled and kept up to date by triggers.
 */
#include "fixture.h"
#include "shell/login_screen.h"
#include "shell/schema_version.h"

#include <QFile>
#include <QLineEdit>

// Version control at login, on a database made by an early version.
class TstControlVers : public QObject
{
    Q_OBJECT

private slots:
    void findPole_data();
    void findPole();
    void oldDatabaseIsBroughtUpAfterAFailure();
    void fullDatabaseOnlyGetsVersion();
    void storedBalancesGetTheirGoodsOnce();
};

namespace {

// The announcements shown when version groups 1 and 4 run; when they are missing on a later login,
// those groups were not run again.
const QString kGroup1 = QStringLiteral(
    "Добавлены новое поле OPER.IDSKLAD\nПосле запуска программы выполните для каждого типа операции (приход, "
    "продажа, списание....)\nСервис - <Привязка склада к операции> в верхнем выпадающем меню");
const QString kGroup4 = QStringLiteral(
    "Добавлены новое поле CONFIG2.OPLATA\nВ настройках организации можно указать вид оплаты для операций "
    "Поступление и Продажа");
const QString kDone = QStringLiteral("Контроль версий выполнен");

// Gives an empty script when the file cannot be opened.
QString oldSchema()
{
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/shell/old_schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// One login attempt with user1 that agrees to the version control.
bool loginAgreeing(const QString &path, Session &session, ScriptedDesktop &desktop)
{
    // A new Db for each attempt, so no connection carries over from one login to the next.
    Db db;
    LoginScreen passw(session, db, desktop);
    passw.serverEdit()->setText(QStringLiteral("127.0.0.1"));
    passw.databaseEdit()->setText(path);
    // Sets the desktop to answer yes to the question the version control asks before it starts.
    desktop.answer(true);
    return passw.start();
}

} // namespace

void TstControlVers::findPole_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("found");
    QTest::newRow("present") << "oper"
                             << "idsklad" << true;
    // Mixed case must still match, so table and column names are compared without regard to case.
    QTest::newRow("mixed case") << "Config2"
                                << "OpenGruppa" << true;
    QTest::newRow("missing column") << "oper"
                                    << "nosuch" << false;
    QTest::newRow("missing table") << "nosuch"
                                   << "id" << false;
    // The quote must be taken as part of the table name, so the added condition matches nothing.
    QTest::newRow("apostrophe is data") << "oper' or '1'='1"
                                        << "id" << false;
}

void TstControlVers::findPole()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(bool, found);
    AppFixture f;
    QCOMPARE(FFindPole(f.t.db(), table, column), found);
}

void TstControlVers::oldDatabaseIsBroughtUpAfterAFailure()
{
    AppFixture f;
    Session &session = f.session;
    ScriptedDesktop &desktop = f.desktop;
    const QString path = f.t.folder() + QStringLiteral("/OLD.FDB");
    // Builds an early database at OLD.FDB from the old schema file.
    Db::createDatabase(QStringLiteral("127.0.0.1"), path, oldSchema());

    // The goods table is missing, so the fifth group fails after its first statement.
    QVERIFY(!loginAgreeing(path, session, desktop));
    // The error text shown last must name TOVAR, the table the failing statement needs.
    QVERIFY2(desktop.lastText().contains(QLatin1String("TOVAR")), qPrintable(desktop.lastText()));
    // Groups 1 and 4 ran and announced themselves before the failure.
    QVERIFY(desktop.texts().contains(kGroup1));
    QVERIFY(desktop.texts().contains(kGroup4));
    {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        // The work done before the failure stayed: svyvod exists, fontname still holds the older
        // 20.05, the new oper columns are 0 on the existing row and oplata1 points at 1947.
        QVERIFY(FFindPole(db, QStringLiteral("config2"), QStringLiteral("svyvod")));
        QCOMPARE(db.scalar(QStringLiteral("select fontname from config2")).toString(),
                 QStringLiteral("20.05"));
        QCOMPARE(db.scalar(QStringLiteral("select idsklad + idsklad2 from oper where id=1")).toDouble(), 0.0);
        QCOMPARE(db.scalar(QStringLiteral("select oplata1 from config2")).toDouble(), 1947.0);
        // Creating the missing table by hand and committing it lets the second login get past
        // group five.
        db.exec(
            QStringLiteral("CREATE TABLE tovar (id NUMERIC(18,0), name VARCHAR(100), name2 VARCHAR(100))"));
        db.commit();
    }

    // Clearing the recorded messages leaves only those of the second login to check.
    desktop.clear();
    QVERIFY(loginAgreeing(path, session, desktop));
    QCOMPARE(desktop.texts().last(), kDone);
    // Groups 1 and 4 are not announced again, so the second run skipped the groups that had
    // already finished.
    QVERIFY(!desktop.texts().contains(kGroup1));
    QVERIFY(!desktop.texts().contains(kGroup4));
    Db db;
    db.open(QStringLiteral("127.0.0.1"), path);
    for (const auto &[table, column] :
         std::vector<std::pair<const char *, const char *>>{{"oper", "idsklad"},
                                                            {"oper", "idsklad2"},
                                                            {"oper", "oprix"},
                                                            {"config2", "opengruppa"},
                                                            {"config2", "oplata1"},
                                                            {"config2", "oplata2"},
                                                            {"config2", "svyvod"},
                                                            {"tovar", "kod5"},
                                                            {"tovar", "kod52"},
                                                            {"tovar", "atolkod"},
                                                            {"config2", "atoldir"},
                                                            {"config2", "atolfname"},
                                                            {"tovar", "atolok"},
                                                            {"gruppat", "atolok"}})
        QVERIFY2(FFindPole(db, QString::fromLatin1(table), QString::fromLatin1(column)), column);
    // The atol generator is created during the completed run.
    QVERIFY(generatorExists(db, QStringLiteral("atol")));
    // The lookup indexes come where the columns are; the old operations table has no seller.
    QVERIFY(db.exists(
        QStringLiteral("select first 1 1 from rdb$indices where rdb$index_name='IX_OPER_IDSKLAD2'")));
    QVERIFY(db.exists(
        QStringLiteral("select first 1 1 from rdb$indices where rdb$index_name='IX_TOVAR_ATOLKOD'")));
    QVERIFY(!db.exists(
        QStringLiteral("select first 1 1 from rdb$indices where rdb$index_name='IX_OPER_PRODAVEC'")));
    // Only the completed run writes 22.01; the failed run left 20.05.
    QCOMPARE(db.scalar(QStringLiteral("select fontname from config2")).toString().trimmed(),
             QStringLiteral("22.01"));
    // tovar.name was created above as VARCHAR(100) and ends with field length 101, so the upgrade
    // widened it.
    QCOMPARE(
        db.scalar(QStringLiteral("select rdb$field_length from rdb$fields f join rdb$relation_fields r on "
                                 "f.rdb$field_name=r.rdb$field_source where r.rdb$relation_name='TOVAR' and "
                                 "r.rdb$field_name='NAME'"))
            .toInt(),
        101);
}

void TstControlVers::fullDatabaseOnlyGetsVersion()
{
    AppFixture f;
    // A version text other than 22.01 on a database that already has every column.
    f.t.db().exec(QStringLiteral("update config2 set fontname='23.10'"));
    f.t.db().commit();
    QVERIFY(loginAgreeing(f.t.path(), f.session, f.desktop));
    // Two texts, the last being the done notice; no group announcement appears.
    QCOMPARE(f.desktop.texts().size(), 2);
    QCOMPARE(f.desktop.texts().last(), kDone);
    // The version text is rewritten to 22.01, and opengruppa keeps 1.
    QCOMPARE(f.committed(QStringLiteral("select fontname from config2")).value(0).toString().trimmed(),
             QStringLiteral("22.01"));
    QCOMPARE(f.committed(QStringLiteral("select opengruppa from config2")).value(0).toDouble(), 1.0);
}

// A database made before the stored balances carried their goods gets the
// column, filled, the triggers that keep it, and its indexes.
void TstControlVers::storedBalancesGetTheirGoodsOnce()
{
    AppFixture f;
    Db &db = f.t.db();
    // goods is the item the batch is booked on; other is used later to move the batch to a
    // different item.
    const Id goods = f.addItem(QStringLiteral("Гвозди"));
    const Id other = f.addItem(QStringLiteral("Шурупы"));
    const Id batch = f.addBatch(f.addOperation(1), goods, "10", "5.00", 3);
    // Takes foi back to its older shape: the triggers and indexes are dropped before the column
    // they use, with each statement committed before the next.
    for (const char *sql :
         {"drop trigger foi_idtovar", "drop trigger obrt_idtovar", "drop index ix_foi_idtovar",
          "drop index ix_foi_idsklad", "alter table foi drop idtovar"}) {
        db.exec(QString::fromLatin1(sql));
        db.commit();
    }
    QVERIFY(!FFindPole(db, QStringLiteral("foi"), QStringLiteral("idtovar")));

    // Every other desk has left, as the version control asks. The database's
    // version is the program's: the missing column alone asks for it.
    db.close();
    QVERIFY(loginAgreeing(f.t.path(), f.session, f.desktop));
    db.open(QStringLiteral("127.0.0.1"), f.t.path());
    // The only texts are the question naming the missing FOI.IDTOVAR and the done notice.
    QCOMPARE(
        f.desktop.texts(),
        (QStringList{QStringLiteral("В базе данных нет поля FOI.IDTOVAR\nПровести Контроль версий ?\nВсе "
                                    "пользователи должны закрыть программу перед Контролем версий"),
                     kDone}));
    // The rebuilt column is filled with the batch's goods id.
    QCOMPARE(
        toId(f.committed(QStringLiteral("select idtovar from foi where idobrt=") + sqlId(batch)).value(0)),
        goods);
    // Each rebuilt index exists exactly once.
    for (const char *index : {"IX_FOI_IDTOVAR", "IX_FOI_IDSKLAD"})
        QVERIFY2(f.committed(QStringLiteral("select count(*) from rdb$indices where rdb$index_name='%1'")
                                 .arg(QLatin1String(index)))
                         .value(0)
                         .toInt() == 1,
                 index);
    // The triggers keep the copy from now on.
    db.exec(QStringLiteral("update obrt set idtovar=") + sqlId(other) + QStringLiteral(" where id=") +
            sqlId(batch));
    // Committing lets f.committed see the foi row that the trigger updated.
    db.commit();
    QCOMPARE(
        toId(f.committed(QStringLiteral("select idtovar from foi where idobrt=") + sqlId(batch)).value(0)),
        other);
    // A second run finds everything in place and changes nothing.
    addStockGoodsColumn(db);
    // A second run of addStockGoodsColumn neither fails nor refills: the value the trigger set
    // stays.
    QCOMPARE(
        toId(f.committed(QStringLiteral("select idtovar from foi where idobrt=") + sqlId(batch)).value(0)),
        other);
}

QTEST_MAIN(TstControlVers)
#include "tst_schema_version.moc"
