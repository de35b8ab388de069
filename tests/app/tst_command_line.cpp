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
    arguments.prepend(QStringLiteral("tevo-sklad"));
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = runCommandLine(arguments, out, err);
    out.flush();
    err.flush();
    return r;
}

} // namespace

void TstCommandLine::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")}
                                    << QStringLiteral("frobnicate");
    QTest::newRow("db without a verb") << QStringList{QStringLiteral("--db"), QStringLiteral("x.fdb")}
                                       << QStringLiteral("Не указана команда для базы данных.");
    QTest::newRow("two creations") << QStringList{QStringLiteral("--create-db"), QStringLiteral("a"),
                                                  QStringLiteral("--create-kladr"), QStringLiteral("b")}
                                   << QStringLiteral("Укажите одну команду.");
    QTest::newRow("developer password alone")
        << QStringList{QStringLiteral("--create-kladr"), QStringLiteral("a"),
                       QStringLiteral("--developer-password"), QStringLiteral("p")}
        << QStringLiteral("--developer-password");
    QTest::newRow("stray argument") << QStringList{QStringLiteral("--create-db"), QStringLiteral("a"),
                                                   QStringLiteral("b")}
                                    << QStringLiteral("Лишние аргументы: b");
    QTest::newRow("missing path") << QStringList{QStringLiteral("--create-db")}
                                  << QStringLiteral("create-db");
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
    QVERIFY(r.out.isEmpty());
    // One reason and the pointer to the help, never the whole help text.
    QVERIFY2(r.err.trimmed().endsWith(QStringLiteral("см. --help")), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("--create-kladr")) || reason.contains(QStringLiteral("kladr")),
             qPrintable(r.err));
}

void TstCommandLine::helpListsTheVerbs()
{
    const Run r = run({QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    for (const char *verb : {"--create-db", "--create-kladr", "--db", "--developer-password"})
        QVERIFY2(r.out.contains(QLatin1String(verb)), verb);
}

void TstCommandLine::createDbMakesAWorkingDatabase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NEW.FDB"));
    const Run r = run({QStringLiteral("--create-db"), path});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("Создана база данных ") + path);
    Db db;
    db.open(QStringLiteral("127.0.0.1"), path);
    QVERIFY(db.exists(QStringLiteral("select first 1 1 from userp where login='user1'")));
    db.close();
}

void TstCommandLine::createDbKeepsAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OLD.FDB"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    const Run r = run({QStringLiteral("--create-db"), path});
    QCOMPARE(r.status, 1);
    QVERIFY(!r.err.isEmpty());
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("not a database"));
}

// The check's connection commits twice: when it starts and when it closes.
// The server refusing the second commit is a failure the run reports.
void TstCommandLine::refusedCommitAtTheEndExitsOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("END.FDB"));
    QCOMPARE(run({QStringLiteral("--create-db"), path}).status, 0);
    {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        db.exec(QStringLiteral("create exception end_refused 'завершение отклонено'"));
        db.commit();
        // Counts the commits of each connection; from the second on, refused.
        db.exec(QStringLiteral(
            "create trigger end_refused on transaction commit as declare n integer; begin "
            "n = coalesce(cast(rdb$get_context('USER_SESSION', 'tevo_commits') as integer), 0) + 1; "
            "rdb$set_context('USER_SESSION', 'tevo_commits', n); "
            "if (n > 1) then exception end_refused; end"));
        db.commit();
    } // rolled back: this connection's own second commit is never tried
    const Run r = run({QStringLiteral("--db"), path, QStringLiteral("--check-stock")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("завершение отклонено")), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_command_line.moc"
