/*
 * Tests the command line's general behaviour. Usage errors must end with status 2, an empty
 * standard output and a single reason that points to --help. --help must list the verbs.
 * --create-db must build a database that has the user1 login, and must end with status 1 without
 * touching a file that is already there. A commit refused by the server when a run closes must
 * also end with status 1. The database tests open their files through the server at 127.0.0.1.
 */
#include "app/command_line.h"

#include "platform/db.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TstCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void helpListsTheVerbs();
    void createDbMakesAWorkingDatabase();
    void createDbKeepsAnExistingFile();
    void refusedCommitAtTheEndExitsOne();
};

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run run(QStringList arguments)
{
    // The program name takes the place of argv[0].
    arguments.prepend(QStringLiteral("tevo-sklad"));
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = runCommandLine(arguments, out, err);
    // Flushing before returning makes sure both strings hold everything written.
    out.flush();
    err.flush();
    return r;
}

} // namespace

void TstCommandLine::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    // The reason for an unknown option has to contain the option's name.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")}
                                    << QStringLiteral("frobnicate");
    QTest::newRow("db without a verb") << QStringList{QStringLiteral("--db"), QStringLiteral("x.fdb")}
                                       << QStringLiteral("Не указана команда для базы данных.");
    QTest::newRow("two creations") << QStringList{QStringLiteral("--create-db"), QStringLiteral("a"),
                                                  QStringLiteral("--create-kladr"), QStringLiteral("b")}
                                   << QStringLiteral("Укажите одну команду.");
    // --developer-password given with --create-kladr has to be refused with a reason that names
    // it.
    QTest::newRow("developer password alone")
        << QStringList{QStringLiteral("--create-kladr"), QStringLiteral("a"),
                       QStringLiteral("--developer-password"), QStringLiteral("p")}
        << QStringLiteral("--developer-password");
    QTest::newRow("stray argument") << QStringList{QStringLiteral("--create-db"), QStringLiteral("a"),
                                                   QStringLiteral("b")}
                                    << QStringLiteral("Лишние аргументы: b");
    QTest::newRow("missing path") << QStringList{QStringLiteral("--create-db")}
                                  << QStringLiteral("create-db");
    // Each of the five period reports refuses a period whose start, 1 February, lies after its
    // end, 1 January.
    for (const char *kind : {"sales", "sellers", "settlements", "suppliers", "buyers"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 period backwards").arg(QLatin1String(kind))))
            << QStringList{QStringLiteral("--db"),     QStringLiteral("x.fdb"),
                           QStringLiteral("--report"), QLatin1String(kind),
                           QStringLiteral("--from"),   QStringLiteral("01.02.2026"),
                           QStringLiteral("--to"),     QStringLiteral("01.01.2026"),
                           QStringLiteral("--xlsx"),   QStringLiteral("r.xlsx")}
            << QStringLiteral("Начало периода позже его конца.");
    }
}

void TstCommandLine::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const Run r = run(arguments);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    // Wrong usage writes nothing to the standard output.
    QVERIFY(r.out.isEmpty());
    // One reason and the pointer to the help, never the whole help text.
    QVERIFY2(r.err.trimmed().endsWith(QStringLiteral("см. --help")), qPrintable(r.err));
    // --create-kladr is part of the help text, so finding it in the error means the whole help was
    // printed. That is allowed only where the row's own reason mentions kladr.
    QVERIFY2(!r.err.contains(QStringLiteral("--create-kladr")) || reason.contains(QStringLiteral("kladr")),
             qPrintable(r.err));
}

void TstCommandLine::helpListsTheVerbs()
{
    const Run r = run({QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    // Each verb has to appear in the help on the standard output.
    for (const char *verb : {"--create-db", "--create-kladr", "--db", "--developer-password"})
        QVERIFY2(r.out.contains(QLatin1String(verb)), verb);
}

void TstCommandLine::createDbMakesAWorkingDatabase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NEW.FDB"));
    const Run r = run({QStringLiteral("--create-db"), path});
    QCOMPARE(r.status, 0);
    // On success the output is one line naming the created path.
    QCOMPARE(r.out.trimmed(), QStringLiteral("Создана база данных ") + path);
    Db db;
    db.open(QStringLiteral("127.0.0.1"), path);
    // The new database must already have the login user1.
    QVERIFY(db.exists(QStringLiteral("select first 1 1 from userp where login='user1'")));
    db.close();
}

void TstCommandLine::createDbKeepsAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OLD.FDB"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A file that is not a database stands in the way, and its bytes must survive the run
    // unchanged.
    file.write("not a database");
    file.close();
    const Run r = run({QStringLiteral("--create-db"), path});
    // Status 1 is a failure of the command itself, not of its usage.
    QCOMPARE(r.status, 1);
    QVERIFY(!r.err.isEmpty());
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("not a database"));
}

// The server refusing the commit of the close is a failure the run reports.
// A commit trigger logs each commit's number within its connection; a first
// run finds which number the close's commit has, a second run is refused
// exactly there.
void TstCommandLine::refusedCommitAtTheEndExitsOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("END.FDB"));
    QCOMPARE(run({QStringLiteral("--create-db"), path}).status, 0);
    {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        // The tables and the exception are committed before the insert and the trigger use them.
        db.exec(QStringLiteral("create table commit_log (n integer)"));
        db.exec(QStringLiteral("create table refuse_at (n integer)"));
        db.exec(QStringLiteral("create exception end_refused 'завершение отклонено'"));
        db.commit();
        // Commit numbers start at 1, so 0 makes the trigger refuse no commit at first.
        db.exec(QStringLiteral("insert into refuse_at (n) values (0)"));
        // The trigger counts commits per connection in the USER_SESSION variable tevo_commits.
        // When the count equals refuse_at.n it raises end_refused; otherwise it logs the number.
        // For example, the third commit of a run gets n = 3.
        db.exec(QStringLiteral(
            "create trigger end_refused on transaction commit as declare n integer; begin "
            "n = coalesce(cast(rdb$get_context('USER_SESSION', 'tevo_commits') as integer), 0) + 1; "
            "rdb$set_context('USER_SESSION', 'tevo_commits', n); "
            "if (n = (select n from refuse_at)) then exception end_refused; "
            "insert into commit_log (n) values (:n); end"));
        db.commit();
    } // rolled back: nothing of this connection is logged
    const QStringList check{QStringLiteral("--db"), path, QStringLiteral("--check-stock")};
    // The first check-stock run succeeds and logs the number of each of its commits; the last one
    // logged is the commit made when it closes.
    QCOMPARE(run(check).status, 0);
    {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        // max(n) is the number of that run's last commit.
        const int last = db.scalar(QStringLiteral("select max(n) from commit_log")).toInt();
        QVERIFY(last > 0);
        // Storing that number makes the trigger refuse the same commit in the next run, provided
        // the run commits the same number of times.
        db.exec(QStringLiteral("update refuse_at set n=") + QString::number(last));
        db.commit();
    }
    const Run r = run(check);
    // The refused close turns into status 1, with the exception's message in the error output.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("завершение отклонено")), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_command_line.moc"
