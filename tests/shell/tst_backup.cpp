/*
 * Exercises DbBackup's backup and restore on a test database, with ScriptedDesktop supplying the
 * user's answers and recording every message shown. Each test builds a Fixture, which makes the
 * test database's folder the current directory, so the gbak.txt log the tool writes there can be
 * checked by its relative name. init saves the previous directory before every test function and
 * cleanup puts it back, so one test's change never carries into the next. The cases cover a full
 * backup and restore round trip, refusal for a non-local server, failures that keep the log, a
 * tool that writes its output and then exits with an error, and the default backup file name.
 */
#include "fixture.h"
#include "shell/backup.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

// "Архив" and "Восстановить" run the real backup tool on an embedded database.
class TstBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void backupAndRestoreRoundTrip();
    // Each _data slot fills the rows that QTest runs the matching test slot with, once per row.
    void remoteAddressRefusesBeforeAsking_data();
    void remoteAddressRefusesBeforeAsking();
    void failingRunKeepsLog_data();
    void failingRunKeepsLog();
    void toolFailingAfterWritingIsAFailure_data();
    void toolFailingAfterWritingIsAFailure();
    void defaultName_data();
    void defaultName();

private:
    // Working directory taken before each test, because every Fixture changes it.
    QString m_previous;
};

void TstBackup::init()
{
    // QTest calls init before every test function, so this holds the directory as it was before
    // that function's Fixture changed it.
    m_previous = QDir::currentPath();
}

void TstBackup::cleanup()
{
    QDir::setCurrent(m_previous);
}

namespace {

// The tool leaves its log in the current folder: the test's own.
struct Fixture : AppFixture
{
    Fixture() { QDir::setCurrent(t.folder()); }
};

} // namespace

void TstBackup::backupAndRestoreRoundTrip()
{
    Fixture f;
    TestDb &t = f.t;
    // The name has Cyrillic letters, and its doubled apostrophe stores O'Brien, so the restored
    // copy shows whether such text survives the round trip.
    t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (77,'Склад O''Brien','X')"));
    // Closing the fixture's own connection leaves the database to the backup tool.
    t.db().close();
    Session &session = f.session;
    // The work folder's name contains a space, and the folder is created before the tool runs.
    session.WorkDir = t.folder() + QStringLiteral("/work dir");
    QDir().mkpath(session.WorkDir);
    ScriptedDesktop &desktop = f.desktop;
    DbBackup backup(session, desktop);
    // A backup name with Cyrillic letters and a space, to check that both reach the tool intact.
    const QString file = t.folder() + QStringLiteral("/копия с пробелом.fbk");

    // Scripted replies: yes to the confirmation, then this path from the file dialog.
    desktop.answer(true);
    desktop.answerFile(file);
    backup.backup(QStringLiteral("127.0.0.1"), t.path());
    // The success text is followed by a space and a newline, then the chosen file.
    QCOMPARE(desktop.lastText(), QStringLiteral("Архив создан \n") + file);
    // A successful run leaves no gbak.txt log in the current folder.
    QVERIFY(!QFile::exists(QStringLiteral("gbak.txt")));

    // Two restores in a row: the second must overwrite the copy the first one produced.
    for (int run = 0; run < 2; ++run) {
        desktop.answer(true);
        desktop.answerFile(file);
        backup.restore(QStringLiteral("127.0.0.1"), t.path());
        // The restore replaces an earlier restored copy: "Нет" is the default.
        for (const ScriptedDesktop::Message &m : desktop.messages()) {
            if (m.text == QStringLiteral("Восстановить архив информационной базы"))
                QVERIFY(m.defaultNo);
        }
        const QString restored = session.path(QStringLiteral("DB/_DB_ARCH.FDB"));
        // The final message names the backup, the restored copy, and the DB/DB1.FDB file that the
        // user is told to rename the copy to.
        QCOMPARE(
            desktop.lastText(),
            QStringLiteral("Архив восстановлен из файла \n%1\nв файл \n%2\nПереименуйте восстановленный файл "
                           "%2\nВ файл базы данных %3")
                .arg(file, restored, session.path(QStringLiteral("DB/DB1.FDB"))));
        Db db;
        // Opening the restored copy and reading row 77 proves the data, apostrophe included, came
        // back.
        db.open(QStringLiteral("127.0.0.1"), restored);
        QCOMPARE(db.scalar(QStringLiteral("select name from sklad where id=77")).toString(),
                 QStringLiteral("Склад O'Brien"));
        // A second restore must replace this file, so the connection goes first.
        db.close();
    }

    // Third backup to the same file: yes, the same path, then no to the overwrite question, so the
    // last message must be that question.
    desktop.answer(true);
    desktop.answerFile(file);
    desktop.answer(false);
    backup.backup(QStringLiteral("127.0.0.1"), t.path());
    QCOMPARE(desktop.lastText(),
             QStringLiteral("Файл с архивом %1\nуже существует, заменить его ?").arg(file));
    // The question about replacing an existing backup defaults to No.
    QVERIFY(desktop.messages().last().defaultNo);
}

void TstBackup::remoteAddressRefusesBeforeAsking_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("message");
    // The rows differ only in which operation runs and which refusal text it shows.
    QTest::newRow("backup") << false
                            << "Создание архива возможно только для локального сервера (адрес 127.0.0.1)";
    QTest::newRow("restore")
        << true << "Восстановление архива возможно только для локального сервера (адрес 127.0.0.1)";
}

void TstBackup::remoteAddressRefusesBeforeAsking()
{
    QFETCH(bool, restore);
    QFETCH(QString, message);
    Fixture f;
    DbBackup backup(f.session, f.desktop);
    if (restore)
        backup.restore(QStringLiteral("192.0.2.7"), f.t.path());
    else
        backup.backup(QStringLiteral("192.0.2.7"), f.t.path());
    // The refusal must be the only text: no question or file dialog comes before it, and no
    // answers were scripted for one.
    QCOMPARE(f.desktop.texts(), QStringList{message});
}

void TstBackup::failingRunKeepsLog_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason"); // the start of the tool's own error
    // gbak cannot create a file in a folder that does not exist; its reason begins with this text.
    QTest::newRow("backup into a missing folder")
        << false << QStringLiteral("Ошибка создания архива ") << QStringLiteral("cannot open backup file");
    // For a file that is not a backup the reason is not fixed, so the empty prefix accepts any
    // non-empty third line.
    QTest::newRow("restore of a file that is no backup")
        << true << QStringLiteral("Ошибка восстановления архива ") << QString();
}

void TstBackup::failingRunKeepsLog()
{
    QFETCH(bool, restore);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    Fixture f;
    f.t.db().close();
    DbBackup backup(f.session, f.desktop);
    // A path inside a folder that was never created.
    QString file = f.t.folder() + QStringLiteral("/no such folder/b.fbk");
    f.desktop.answer(true);
    if (restore) {
        // For the restore, a small text file is offered as the backup instead.
        file = f.t.folder() + QStringLiteral("/notes.fbk");
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a backup");
        notes.close();
        f.desktop.answerFile(file);
        backup.restore(QStringLiteral("127.0.0.1"), f.t.path());
    } else {
        f.desktop.answerFile(file);
        backup.backup(QStringLiteral("127.0.0.1"), f.t.path());
    }
    // The failure is shown as an error, not as an information message.
    QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Error);
    // The program's message, the file, then why the tool gave up.
    const QStringList lines = f.desktop.lastText().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 3, qPrintable(f.desktop.lastText()));
    QCOMPARE(lines.at(0), message);
    QCOMPARE(lines.at(1), file);
    // startsWith with an empty reason always holds, so the non-empty check is what keeps that row
    // meaningful.
    QVERIFY2(lines.at(2).startsWith(reason) && !lines.at(2).isEmpty(), qPrintable(f.desktop.lastText()));
    // The tool's ERROR marker must not reach the user; as the next test shows, the program keeps
    // only the text after the tool's "gbak: ERROR:" prefix.
    QVERIFY(!lines.at(2).contains(QLatin1String("ERROR")));
    // After a failed run the log stays in the current folder and is not empty.
    QFile log(QStringLiteral("gbak.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.size() > 0);
}

void TstBackup::toolFailingAfterWritingIsAFailure_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("message");
    QTest::newRow("backup") << false << QStringLiteral("Ошибка создания архива ");
    QTest::newRow("restore") << true << QStringLiteral("Ошибка восстановления архива ");
}

// A tool that writes its output file and then ends with an error has not
// made a usable copy: the run is reported failed with the tool's own reason,
// and the log stays. The stand-in tool is found first on the search path.
void TstBackup::toolFailingAfterWritingIsAFailure()
{
    QFETCH(bool, restore);
    QFETCH(QString, message);
    Fixture f;
    f.t.db().close();
    // Temporary folder for a shell script named gbak, placed ahead of the rest of PATH below so it
    // runs instead of the real tool.
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    QFile tool(tools.filePath(QStringLiteral("gbak")));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    // Arguments: -b|-c, source, output, ..., -y log.
    tool.write("#!/bin/sh\n"
               "printf 'half written' > \"$3\"\n"
               "while [ $# -gt 0 ]; do\n"
               "  if [ \"$1\" = -y ]; then echo 'gbak: ERROR:stand-in ran out of room' > \"$2\"; fi\n"
               "  shift\n"
               "done\n"
               "exit 1\n");
    tool.close();
    // Without owner execute permission the shell would not run the script.
    QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // The script folder goes first in PATH, joined by the POSIX ':' separator.
    qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);
    // The guard restores the old PATH when the function returns, including an early return after a
    // failed check.
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });

    // WorkDir points at the test folder, and after the restore restoredPath() is read from the
    // DbBackup object.
    f.session.WorkDir = f.t.folder();
    DbBackup backup(f.session, f.desktop);
    f.desktop.answer(true);
    QString output;
    QString file;
    if (restore) {
        // An empty existing file serves as the backup to restore; the script never reads it.
        file = f.t.folder() + QStringLiteral("/old.fbk");
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        f.desktop.answerFile(file);
        backup.restore(QStringLiteral("127.0.0.1"), f.t.path());
        output = backup.restoredPath();
    } else {
        file = f.t.folder() + QStringLiteral("/b.fbk");
        f.desktop.answerFile(file);
        backup.backup(QStringLiteral("127.0.0.1"), f.t.path());
        output = file;
    }
    // The output exists only because the script wrote it, so this shows the script ran in place of
    // the real tool.
    QVERIFY2(QFile::exists(output), "the stand-in did not run");
    QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Error);
    // Exactly three lines: the program's text, the chosen file, and the script's log line without
    // its "gbak: ERROR:" prefix.
    QCOMPARE(f.desktop.lastText().split(QLatin1Char('\n')),
             (QStringList{message, file, QStringLiteral("stand-in ran out of room")}));
    // The log is kept after this failure too.
    QVERIFY(QFile::exists(QStringLiteral("gbak.txt")));
}

void TstBackup::defaultName_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("name");
    // The expected name is b_, the day and month without padding, the year, then hours, minutes
    // and seconds as two digits each, and .fbk.
    QTest::newRow("two-digit time") << QDateTime(QDate(2026, 12, 9), QTime(18, 45, 12))
                                    << QStringLiteral("b_9_12_2026_184512.fbk");
    // One-digit day and month stay one digit, while the time parts 3, 4 and 5 become 030405.
    QTest::newRow("one-digit parts") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))
                                     << QStringLiteral("b_2_1_2026_030405.fbk");
    QTest::newRow("minutes and seconds padded")
        << QDateTime(QDate(2026, 3, 7), QTime(16, 4, 4)) << QStringLiteral("b_7_3_2026_160404.fbk");
}

void TstBackup::defaultName()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, name);
    // defaultBackupName is static and takes the time as an argument, so the result never depends
    // on the clock.
    QCOMPARE(DbBackup::defaultBackupName(now), name);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
