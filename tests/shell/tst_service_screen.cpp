/*
 * Tests the service screen: running SQL script files under their line rules, single commands,
 * queries shown in a grid, filling strana from an oksm.dbf file, upper-casing operation notes, and
 * the database reset. A local Fixture adds helpers that write files into the test folder and read
 * strana rows and generator values, and insert() builds a strana insert. Results are mostly read
 * through a second connection from f.t.openSecond(), so only committed work counts. Each action's
 * outcome is also checked through the texts and kinds of messages the ScriptedDesktop recorded.
 */
#include "common/win1251.h"
#include "fixture.h"
#include "platform/dbf.h"
#include "shell/service_screen.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>

// The service screen: scripts and commands, the country fill and the database reset.
class TstServiceScreen : public QObject
{
    Q_OBJECT

private slots:
    void scriptRules_data();
    void scriptRules();
    void scriptInWindowsCodePage();
    void scriptFromDialog();
    void failingStatementStopsScript();
    void command_data();
    void command();
    void query();
    void countryFill_data();
    void countryFill();
    void countryFileMissing();
    void operNotes();
    void resetKeepsWhatMustStay();
    void resetAnsweredNo();
};

namespace {

// Adds file and lookup helpers to AppFixture for these tests.
struct Fixture : AppFixture
{
    // Writes the bytes unchanged into the test folder and returns the full path; the test aborts
    // if the file cannot be opened.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = t.folder() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
        return path;
    }

    // Codes come in ascending order, so the lists compare whatever order the rows were inserted
    // in.
    QStringList codes(Db &db)
    {
        QStringList result;
        for (const QSqlRecord &r : db.query(QStringLiteral("select kod from strana order by kod")))
            result << r.value(0).toString();
        return result;
    }

    QString name(Db &db, const QString &kod)
    {
        return db.scalar(QStringLiteral("select name from strana where kod='%1'").arg(kod)).toString();
    }

    // GEN_ID with step 0 reads a generator's current value without moving it.
    double generator(Db &db, const QString &name)
    {
        return db.scalar(QStringLiteral("select GEN_ID(%1,0) from RDB$DATABASE").arg(name)).toDouble();
    }
};

// The code doubles as the name: insert("001") gives values ('001','001').
QByteArray insert(const char *kod)
{
    return QByteArray("insert into strana (kod,name) values ('") + kod + "','" + kod + "')";
}

} // namespace

void TstServiceScreen::scriptRules_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("codes");
    // A statement ends only at a line that holds a semicolon alone, blanks around it allowed;
    // lines beginning with // are skipped, and text after the last such line is not run.
    QTest::newRow("two statements") << insert("001") + "\n;\n" + insert("002") + "\n;\n"
                                    << QStringList{"001", "002"};
    QTest::newRow("comment lines are skipped") << "// first\n" + insert("001") + "\n// between\n;\n"
                                               << QStringList{"001"};
    QTest::newRow("statement over lines")
        << QByteArray("insert into strana (kod,name)\n  values ('001',\n'x')\n;\n") << QStringList{"001"};
    QTest::newRow("blanks around the semicolon") << insert("001") + "\n   ;  \n" << QStringList{"001"};
    QTest::newRow("trailing statement without semicolon line is not run")
        << insert("001") + "\n;\n" + insert("002") + "\n"
        << QStringList{"001"};
    // A semicolon at the end of a statement line does not end it, so that statement never runs.
    QTest::newRow("semicolon at line end does not end a statement") << insert("001") + ";\n" << QStringList{};
    QTest::newRow("blank line after semicolon skips the next statement")
        << insert("001") + "\n;\n\n" + insert("002") + "\n;\n" + insert("003") + "\n;\n"
        << QStringList{"001", "003"};
    // \r\n line ends are handled like \n.
    QTest::newRow("windows line ends") << insert("001") + "\r\n;\r\n" + insert("002") + "\r\n;\r\n"
                                       << QStringList{"001", "002"};
    // Semicolon lines with nothing before them run nothing and raise no error.
    QTest::newRow("lone semicolons") << ";\n;\n" + insert("001") + "\n;\n" << QStringList{"001"};
    // An empty file runs nothing yet still reports done.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TstServiceScreen::scriptRules()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, codes);
    Fixture f;
    ServiceScreen screen(f.ctx);
    // For every row, runScriptFile returns true and shows a single done message.
    QVERIFY(screen.runScriptFile(f.writeFile(QStringLiteral("s.sql"), script)));
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Выполнено")});
    const auto other = f.t.openSecond();
    // Reading through a second connection means the script's inserts must have been committed.
    QCOMPARE(f.codes(*other), codes);
}

void TstServiceScreen::scriptInWindowsCodePage()
{
    Fixture f;
    QByteArray script("insert into strana (kod,name) values ('643','");
    // Turns each character into its single byte with win1251::byteOf, so the file holds
    // Windows-1251 text; the name must come back from the database as the same Unicode string.
    for (const char32_t c : QStringLiteral("Россия").toUcs4())
        script.append(char(win1251::byteOf(c)));
    script.append("')\n;\n");
    ServiceScreen screen(f.ctx);
    QVERIFY(screen.runScriptFile(f.writeFile(QStringLiteral("s.sql"), script)));
    QCOMPARE(f.name(f.t.db(), QStringLiteral("643")), QStringLiteral("Россия"));
}

void TstServiceScreen::scriptFromDialog()
{
    Fixture f;
    const QString path = f.writeFile(QStringLiteral("s.sql"), insert("001") + "\n;\n");
    // The desktop returns this path from the file dialog.
    f.desktop.answerFile(path);
    ServiceScreen screen(f.ctx);
    screen.runScript();
    QCOMPARE(f.codes(f.t.db()), QStringList{"001"});
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Выполнено"));

    f.desktop.answerFile(QString()); // cancelled: nothing runs, nothing is said
    f.desktop.clear();
    screen.runScript();
    QVERIFY(f.desktop.texts().isEmpty());
}

void TstServiceScreen::failingStatementStopsScript()
{
    Fixture f;
    ServiceScreen screen(f.ctx);
    const QByteArray script =
        insert("001") + "\n;\ninsert into nosuchtable (a) values (1)\n;\n" + insert("003") + "\n;\n";
    // The failing statement stops the run: runScriptFile returns false with one error message
    // naming the table, and 003 is never run.
    QVERIFY(!screen.runScriptFile(f.writeFile(QStringLiteral("s.sql"), script)));
    QCOMPARE(f.desktop.messages().size(), 1);
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Error);
    QVERIFY2(f.desktop.lastText().contains(QStringLiteral("NOSUCHTABLE")), qPrintable(f.desktop.lastText()));
    // The rollback drops anything still pending on the test connection; the second connection then
    // sees only 001, so statements before the failure had already been committed.
    f.t.db().rollback();
    const auto other = f.t.openSecond();
    QCOMPARE(f.codes(*other), QStringList{"001"});
}

void TstServiceScreen::command_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("runs");
    // The doubled apostrophe is SQL quoting; the stored name holds a single one.
    QTest::newRow("one line") << QStringLiteral("update config2 set name='Д''Арк'") << true;
    QTest::newRow("several lines") << QStringLiteral("update config2\nset name='Д''Арк'") << true;
    // A command runs only when the box's first line has text; a leading empty line or an empty box
    // runs nothing and shows no message.
    QTest::newRow("empty first line") << QStringLiteral("\nupdate config2 set name='Д''Арк'") << false;
    QTest::newRow("empty box") << QString() << false;
}

void TstServiceScreen::command()
{
    QFETCH(QString, text);
    QFETCH(bool, runs);
    Fixture f;
    ServiceScreen screen(f.ctx);
    screen.sqlBox()->setPlainText(text);
    screen.runCommand();
    QCOMPARE(f.desktop.texts(), runs ? QStringList{QStringLiteral("Выполнено")} : QStringList{});
    const auto other = f.t.openSecond();
    QCOMPARE(other->scalar(QStringLiteral("select name from config2")).toString(),
             runs ? QStringLiteral("Д'Арк") : QString());
}

void TstServiceScreen::query()
{
    Fixture f;
    ServiceScreen screen(f.ctx);
    screen.sqlBox()->setPlainText(QStringLiteral("select id, name from oplata\norder by id"));
    screen.runQuery();
    QAbstractItemModel *model = screen.grid()->model();
    // oplata has three rows, the id 0 row included; ordered by id, the third row's name is
    // checked.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->columnCount(), 2);
    // The header is lower-cased, so the case in which the server reports the column name does not
    // matter.
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString().toLower(), QStringLiteral("name"));
    QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("Безналичный расчет"));

    screen.sqlBox()->setPlainText(QStringLiteral("select * from nosuchtable"));
    screen.runQuery();
    // A failing query is reported as an error message.
    QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Error);
}

void TstServiceScreen::countryFill_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("codePage");
    // The same file in either code page must give the same names, and the upper-case row checks
    // that OKSM.DBF is found as well.
    QTest::newRow("dos code page") << QStringLiteral("oksm.dbf") << int(DbfTable::CodePage::Cp866);
    QTest::newRow("windows code page") << QStringLiteral("oksm.dbf") << int(DbfTable::CodePage::Cp1251);
    QTest::newRow("upper-case file name") << QStringLiteral("OKSM.DBF") << int(DbfTable::CodePage::Cp866);
}

void TstServiceScreen::countryFill()
{
    QFETCH(QString, fileName);
    QFETCH(int, codePage);
    Fixture f;
    {
        // The table object ends at the closing brace, before the screen reads the file.
        DbfTable oksm;
        QVERIFY(oksm.create(f.t.folder() + QLatin1Char('/') + fileName, DbfTable::CodePage(codePage)));
        // KOD is an integer of width 3, and NAIM is a string of 45 characters.
        QVERIFY(oksm.addField(QStringLiteral("KOD"), DbfTable::FieldType::Integer, 3));
        QVERIFY(oksm.addField(QStringLiteral("NAIM"), DbfTable::FieldType::String, 45));
        const QList<QPair<int, QString>> countries = {{4, QStringLiteral("Афганистан")},
                                                      {384, QStringLiteral("Кот д'Ивуар")},
                                                      {643, QStringLiteral("Россия")}};
        for (const auto &[kod, naim] : countries) {
            const int record = oksm.appendRecord();
            QVERIFY(oksm.writeInt(record, 0, kod));
            QVERIFY(oksm.writeString(record, 1, naim));
        }
    }
    // A code already present keeps its row.
    f.t.db().exec(QStringLiteral("insert into strana (kod,name) values ('643','Российская Федерация')"));
    f.t.db().commit();

    ServiceScreen screen(f.ctx);
    screen.fillCountries();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Выполнено")});
    const auto other = f.t.openSecond();
    // Codes are stored zero-padded to three digits: 4 becomes 004.
    QCOMPARE(f.codes(*other), (QStringList{"004", "384", "643"}));
    QCOMPARE(f.name(*other, QStringLiteral("004")), QStringLiteral("Афганистан"));
    QCOMPARE(f.name(*other, QStringLiteral("384")), QStringLiteral("Кот д'Ивуар"));
    QCOMPARE(f.name(*other, QStringLiteral("643")), QStringLiteral("Российская Федерация"));

    // Running it again adds nothing and fails on nothing.
    screen.fillCountries();
    QCOMPARE(f.desktop.texts(), (QStringList{QStringLiteral("Выполнено"), QStringLiteral("Выполнено")}));
    QCOMPARE(f.codes(*other), (QStringList{"004", "384", "643"}));
}

void TstServiceScreen::countryFileMissing()
{
    Fixture f;
    ServiceScreen screen(f.ctx);
    // No oksm.dbf was written into the folder, so the fill reports one error that names the file.
    screen.fillCountries();
    QCOMPARE(f.desktop.messages().size(), 1);
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Error);
    QVERIFY(f.desktop.lastText().contains(QStringLiteral("oksm.dbf")));
}

void TstServiceScreen::operNotes()
{
    Fixture f;
    // A note with blanks around it, apostrophes and ё; row 11 has a NULL note.
    f.t.db().exec(
        QStringLiteral("insert into oper (id,ttype,ttype2,note) values (10,4,0,'  чай ''Лисма'' ёж ')"));
    f.t.db().exec(QStringLiteral("insert into oper (id,ttype,ttype2,note) values (11,1,0,NULL)"));
    ServiceScreen screen(f.ctx);
    screen.upperOperNotes();
    // This action's done message starts with a lower-case letter, unlike the others.
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("выполнено")});
    // note2 gets the note trimmed and upper-cased, ё becoming Ё; a NULL note gives an empty note2.
    QCOMPARE(f.t.db().scalar(QStringLiteral("select note2 from oper where id=10")).toString(),
             QStringLiteral("ЧАЙ 'ЛИСМА' ЁЖ"));
    QCOMPARE(f.t.db().scalar(QStringLiteral("select note2 from oper where id=11")).toString(), QString());
    // Every operation row was written: committed at once rather than held against other desks.
    QVERIFY(!f.t.db().hasPendingWork());
    QCOMPARE(f.committed(QStringLiteral("select note2 from oper where id=10")).value(0).toString(),
             QStringLiteral("ЧАЙ 'ЛИСМА' ЁЖ"));
}

void TstServiceScreen::resetKeepsWhatMustStay()
{
    Fixture f;
    Db &db = f.t.db();
    // Rows in tables the reset clears and in tables it keeps, plus config2 values, all committed
    // before the reset.
    for (const char *sql : {
             "insert into kart (id,fam,fio2,nday) values (7,'Иванов','ИВАНОВ',28)",
             "insert into kandidat (id,fam) values (40,'Петров')",
             "insert into sprkand (id,ttype,name,name2) values (5000,1,'Кассир','КАССИР')",
             "insert into userp (id,login,passw,uroven) values (4100,'kadry','k',3)",
             "insert into tovar (id,name,name2,idgruppa) values (20,'Чай','ЧАЙ',21)",
             "insert into gruppat (id,name,name2,idrazdel) values (21,'Чай','ЧАЙ',0)",
             "insert into sklad (id,name,name2) values (22,'Основной','ОСНОВНОЙ')",
             "insert into oper (id,ttype,ttype2) values (23,4,0)",
             "insert into patent (id,idkart,ser) values (9,7,'77')",
             "insert into cenar (id,idtovar) values (12,20)",
             "insert into obuser (id,iduser) values (30,1)",
             "insert into history (id,iddog) values (31,1)",
             "insert into otpusk (id,idkart,typer) values (32,7,1)",
             "update config2 set name='ООО Ромашка', inn='7701', numscet=50, numakt=60, numscf=70, "
             "atoldir='C:\\ATOL', atolfname='goods.txt', oplata1=1946",
         })
        db.exec(QString::fromUtf8(sql));
    db.commit();

    // Answer yes to the confirmation.
    f.desktop.answer(true);
    ServiceScreen screen(f.ctx);
    screen.resetDatabase();
    // The only message is the confirmation question, with No as its default.
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("УДАЛИТЬ ТОЧНО ВСЕ ?")});
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Question);
    QVERIFY(f.desktop.messages().first().defaultNo);

    const auto other = f.t.openSecond();
    // These tables keep only their id 0 row, so list(id) gives "0".
    for (const char *table : {"kart", "gruppat", "razdel", "sklad", "post", "tovar"}) {
        const QString sql = QStringLiteral("select list(id) from %1").arg(QString::fromLatin1(table));
        QCOMPARE(other->scalar(sql).toString(), QStringLiteral("0"));
    }
    // These tables are emptied completely.
    for (const char *table : {"oper", "cenar", "obuser", "history"})
        QCOMPARE(
            other->scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))).toInt(),
            0);
    // userp keeps both users: the first user and the one added above.
    QCOMPARE(other->scalar(QStringLiteral("select count(*) from userp")).toInt(), 2);
    // The rows added to kandidat, patent and otpusk stay.
    QCOMPARE(other->scalar(QStringLiteral("select count(*) from kandidat")).toInt(), 1);
    QCOMPARE(other->scalar(QStringLiteral("select count(*) from patent")).toInt(), 1);
    QCOMPARE(other->scalar(QStringLiteral("select count(*) from otpusk")).toInt(), 1);
    const QSqlRecord settings = other->query(QStringLiteral("select * from config2")).value(0);
    // Organisation details and payment kinds survive; the document counters restart at 1, and
    // atoldir and atolfname are blanked.
    QCOMPARE(settings.value(QStringLiteral("name")).toString(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(settings.value(QStringLiteral("inn")).toString(), QStringLiteral("7701"));
    QCOMPARE(settings.value(QStringLiteral("oplata1")).toDouble(), 1946.0);
    QCOMPARE(settings.value(QStringLiteral("numscet")).toDouble(), 1.0);
    QCOMPARE(settings.value(QStringLiteral("numakt")).toDouble(), 1.0);
    QCOMPARE(settings.value(QStringLiteral("numscf")).toDouble(), 1.0);
    QCOMPARE(settings.value(QStringLiteral("atoldir")).toString().trimmed(), QString());
    QCOMPARE(settings.value(QStringLiteral("atolfname")).toString().trimmed(), QString());

    // The next ids do not collide with the rows that stayed.
    QCOMPARE(f.generator(*other, QStringLiteral("deti")), 5000.0);
    QCOMPARE(f.generator(*other, QStringLiteral("kart")), 40.0);
    QCOMPARE(f.generator(*other, QStringLiteral("patent")), 9.0);
    QCOMPARE(f.generator(*other, QStringLiteral("obuser")), 2.0);
    QCOMPARE(f.generator(*other, QStringLiteral("atol")), 0.0);
    // The next deti id, 5001, goes into sprkand without clashing with the kept 5000; exec would
    // throw on a key clash.
    const Id id = db.newId(QStringLiteral("deti"));
    db.exec(QStringLiteral("insert into sprkand (id,ttype) values (%1,1)").arg(qint64(id)));
}

void TstServiceScreen::resetAnsweredNo()
{
    Fixture f;
    f.t.db().exec(QStringLiteral("insert into tovar (id,name,name2) values (20,'Чай','ЧАЙ')"));
    f.t.db().commit();
    // Answering no changes nothing: tovar keeps its id 0 row and the added one, and deti stays at
    // 2000.
    f.desktop.answer(false);
    ServiceScreen screen(f.ctx);
    screen.resetDatabase();
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from tovar")).toInt(), 2);
    QCOMPARE(f.generator(f.t.db(), QStringLiteral("deti")), 2000.0);
}

QTEST_MAIN(TstServiceScreen)
#include "tst_service_screen.moc"
