/*
 * Exercises the attached-files screen against a test database: the static size helpers, then
 * adding, opening, saving and deleting rows through a scripted desktop. Fixture builds on
 * AppFixture, sets the session's access level and writes input files under the test folder's "in"
 * directory. Each test queues the desktop's answers (a file path, a yes or no) before calling the
 * screen method that asks for them. setNoteRunner answers the note dialog in place of a user. The
 * add test checks the stored row through a second connection after rolling back its own, so it
 * passes only if addFile commits.
 */
#include "fixture.h"
#include "widgets/attached_files.h"
#include "widgets/text_dialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

// Attached files: the size limit, adding with its commit, opening, saving and deleting.
class TstAttachedFiles : public QObject
{
    Q_OBJECT

private slots:
    void sizeRule_data();
    void sizeRule();
    void addOpenSaveRoundTrip_data();
    void addOpenSaveRoundTrip();
    void noteCancelledAddsNothing();
    void unreadableFileWritesNothing();
    void deleteAsksWithNote_data();
    void deleteAsksWithNote();
    void readOnlyLevels_data();
    void readOnlyLevels();
};

namespace {

// Bytes per megabyte (2^20), the unit behind every size row below.
constexpr qint64 kMb = 1048576;

struct Fixture : AppFixture
{
    // Level 1 is the default, and readOnlyLevels shows that it may both add and delete.
    explicit Fixture(int level = 1) { session.AccessLevel = level; }

    // Input files go in a folder of their own, away from the TMP_XLS folder that openFile writes
    // to. A file that cannot be created stops the whole run, since no later check would mean
    // anything.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QDir(t.folder()).mkpath(QStringLiteral("in"));
        const QString path = t.folder() + QStringLiteral("/in/") + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
        return path;
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A missing file reads as an empty array, so a comparison with the expected bytes fails
        // instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void answerNote(AttachedFiles &screen, const QString &note)
{
    screen.setNoteRunner([note](TextDialog &dialog) {
        // The dialog must arrive with an empty field; a note left over from an earlier add would
        // fail here.
        QCOMPARE(dialog.field()->text(), QString()); // emptied before asking
        dialog.field()->setText(note);
        dialog.confirm();
    });
}

} // namespace

void TstAttachedFiles::sizeRule_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty file") << qint64(0) << QStringLiteral("0.00") << true;
    // 123456 / 1048576 = 0.1177, which shows as 0.12.
    QTest::newRow("small") << qint64(123456) << QStringLiteral("0.12") << true;
    QTest::newRow("exactly 15 MB") << 15 * kMb << QStringLiteral("15.00") << true;
    // 5242 / 1048576 = 0.004999, so the size rounds to 15.00 and is accepted, even though it is
    // above 15 MB by raw bytes. One byte more (next row) gives 0.0050001, which rounds to 15.01
    // and is refused. The limit therefore holds at two decimals.
    QTest::newRow("rounds down to 15.00") << 15 * kMb + 5242 << QStringLiteral("15.00") << true;
    QTest::newRow("rounds up to 15.01") << 15 * kMb + 5243 << QStringLiteral("15.01") << false;
    // The cast truncates: 15.01 × 1048576 = 15739125.76, which becomes 15739125 bytes.
    QTest::newRow("15.01 MB") << qint64(15.01 * kMb) << QStringLiteral("15.01") << false;
    QTest::newRow("20 MB") << 20 * kMb << QStringLiteral("20.00") << false;
}

void TstAttachedFiles::sizeRule()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, size);
    QFETCH(bool, accepted);
    const double mb = AttachedFiles::sizeMb(bytes);
    QCOMPARE(AttachedFiles::sizeText(mb), size);
    // An accepted size gives an empty string; a refused one gives a message with the rounded size
    // and the path.
    const QString refusal = AttachedFiles::sizeRefusal(mb, QStringLiteral("C:/big.zip"));
    if (accepted) {
        QCOMPARE(refusal, QString());
    } else {
        QCOMPARE(refusal,
                 QStringLiteral("Размер загружаемого файла ") + size +
                     QStringLiteral(" Мб превышает максимально допустимый размер (15 Мб)\nC:/big.zip"));
    }
}

void TstAttachedFiles::addOpenSaveRoundTrip_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("employee") << 1;
    QTest::newRow("candidate") << 2;
}

void TstAttachedFiles::addOpenSaveRoundTrip()
{
    QFETCH(int, mode);
    Fixture f;
    // The seeded generator makes the 300000 bytes the same on every run. They count as 300000 /
    // 1048576 = 0.286, stored as "0.29 Мб".
    QByteArray bytes(300000, '\0');
    QRandomGenerator generator(42);
    for (char &b : bytes)
        b = char(generator.bounded(256));
    // A zero byte inside the data checks that the blob is stored whole and not cut short as text.
    bytes[10] = '\0';
    const QString source = f.writeFile(QStringLiteral("Договор О'Нил.pdf"), bytes);

    AttachedFiles screen(f.ctx);
    screen.setOwner(mode, 77);
    screen.load();
    QCOMPARE(screen.rowCount(), 0);
    // The apostrophes test quoting, and the surrounding spaces are trimmed before storing (see the
    // note check below).
    answerNote(screen, QStringLiteral("  скан д'оговора "));
    f.desktop.answerFile(source);
    screen.addFile();
    QCOMPARE(f.desktop.texts(), QStringList{});
    QCOMPARE(screen.rowCount(), 1);
    const Id id = screen.currentId();
    // The deti generator starts at 2000 in this fixture (see noteCancelledAddsNothing), so a new
    // row gets an id above that.
    QVERIFY(id > 2000);

    // Committed with its bytes: another workstation reads the whole row.
    f.t.db().rollback();
    const auto other = f.t.openSecond();
    const QSqlRecord row =
        other->query(QStringLiteral("select * from filearchiv where id=%1").arg(qint64(id))).value(0);
    QCOMPARE(toId(row.value(QStringLiteral("idkart"))), mode == 1 ? Id(77) : Id(0));
    QCOMPARE(toId(row.value(QStringLiteral("idkand"))), mode == 2 ? Id(77) : Id(0));
    QCOMPARE(row.value(QStringLiteral("filename")).toString(), QStringLiteral("Договор О'Нил.pdf"));
    QCOMPARE(row.value(QStringLiteral("note")).toString(), QStringLiteral("скан д'оговора"));
    QCOMPARE(row.value(QStringLiteral("fsize")).toString(), QStringLiteral("0.29 Мб"));
    QCOMPARE(row.value(QStringLiteral("POLETEXT")).toByteArray(), bytes);

    // The other owner kind does not list it.
    AttachedFiles others(f.ctx);
    // 3 - mode swaps 1 and 2, the other owner kind.
    others.setOwner(3 - mode, 77);
    others.load();
    QCOMPARE(others.rowCount(), 0);

    screen.openFile();
    // openFile writes the file under TMP_XLS with its stored name and hands that path to the
    // desktop.
    const QString opened = f.t.folder() + QStringLiteral("/TMP_XLS/Договор О'Нил.pdf");
    QCOMPARE(f.desktop.openedDocuments(), QStringList{opened});
    QCOMPARE(Fixture::readAll(opened), bytes);

    const QString saved = f.t.folder() + QStringLiteral("/copy.pdf");
    f.desktop.answerFile(saved);
    screen.saveFile();
    QCOMPARE(Fixture::readAll(saved), bytes);
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Файл сохранен\n") + saved);
    QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Info);
}

void TstAttachedFiles::noteCancelledAddsNothing()
{
    Fixture f;
    const QString source = f.writeFile(QStringLiteral("a.txt"), "abc");
    AttachedFiles screen(f.ctx);
    screen.setOwner(1, 5);
    screen.setNoteRunner([](TextDialog &dialog) { dialog.reject(); });
    f.desktop.answerFile(source);
    screen.addFile();
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from filearchiv")).toInt(), 0);
    // The generator still at 2000 shows that no id is drawn before the note is confirmed.
    QCOMPARE(f.t.db().scalar(QStringLiteral("select GEN_ID(deti,0) from RDB$DATABASE")).toDouble(), 2000.0);
}

void TstAttachedFiles::unreadableFileWritesNothing()
{
    Fixture f;
    AttachedFiles screen(f.ctx);
    screen.setOwner(1, 5);
    // A file that cannot be read must be refused before any note is asked.
    screen.setNoteRunner([](TextDialog &) { QFAIL("no note is asked for a file that cannot be read"); });
    f.desktop.answerFile(f.t.folder() + QStringLiteral("/missing.doc"));
    screen.addFile();
    QCOMPARE(f.desktop.messages().size(), 1);
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Error);
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from filearchiv")).toInt(), 0);
}

void TstAttachedFiles::deleteAsksWithNote_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TstAttachedFiles::deleteAsksWithNote()
{
    QFETCH(bool, yes);
    Fixture f;
    f.t.db().exec(QStringLiteral("insert into filearchiv (id,idkart,idkand,filename,note,fsize) "
                                 "values (3000,5,0,'a.txt','паспорт','0.01 Мб')"));
    AttachedFiles screen(f.ctx);
    screen.setOwner(1, 5);
    screen.load();
    // The answer is queued before deleteFile because the question is asked during the call.
    f.desktop.answer(yes);
    screen.deleteFile();
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Удалить запись\nпаспорт"));
    // The question defaults to No, so a careless Enter keeps the row.
    QVERIFY(f.desktop.messages().last().defaultNo);
    QCOMPARE(screen.rowCount(), yes ? 0 : 1);
    // Not committed here.
    f.t.db().rollback();
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from filearchiv")).toInt(), 0);
}

void TstAttachedFiles::readOnlyLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("administrator") << 1 << false;
    QTest::newRow("level 3") << 3 << false;
    QTest::newRow("level 4") << 4 << true;
    QTest::newRow("level 5") << 5 << true;
}

void TstAttachedFiles::readOnlyLevels()
{
    QFETCH(int, level);
    QFETCH(bool, readOnly);
    Fixture f(level);
    f.t.db().exec(QStringLiteral("insert into filearchiv (id,idkart,idkand,filename,note,fsize) "
                                 "values (3000,5,0,'a.txt','паспорт','0.01 Мб')"));
    AttachedFiles screen(f.ctx);
    screen.setOwner(1, 5);
    screen.load();
    // Levels 1 and 3 may edit; levels 4 and 5 are read-only.
    QCOMPARE(screen.addButton()->isHidden(), readOnly);
    QCOMPARE(screen.deleteButton()->isHidden(), readOnly);
    if (readOnly) {
        // Inert as well as hidden: no dialog, no question.
        screen.addFile();
        screen.deleteFile();
        QCOMPARE(screen.rowCount(), 1);
    }
    QVERIFY(f.desktop.texts().isEmpty());
}

QTEST_MAIN(TstAttachedFiles)
#include "tst_attached_files.moc"
