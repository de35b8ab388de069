/*
 * Qt Test cases for the material_values functions, run on a ValuesFixture whose values 101, 102
 * and 103 the expectations name Ключ от склада, Ноутбук and Спецодежда. Most cases write on the
 * fixture's connection, commit, and check with count on that connection or with the committedRow
 * and committedCount helpers. Cases that mimic another desk open a second connection with
 * openSecond, change and commit there, then run the step under test, some of them inside
 * runAction. The clearance case fills a copy of the form workbook and reads it back with openpyxl
 * through sheet_reader.
 */
#include "personnel/values/material_values.h"

#include "values_fixture.h"

#include "common/action.h"
#include "common/record_fields.h"
#include "common/win1251.h"
#include "platform/xlsx.h"
#include "sheet_reader.h"

#include <QJsonArray>
#include <QJsonObject>

// The rules of material values: names, the directory's refusals, the issue
// refusals and the clearance sheet read back by another reader.
class TstMaterialValues : public QObject
{
    Q_OBJECT

private slots:
    void nameProblem_data();
    void nameProblem();
    void addAndRenameWriteTheTrimmedName();
    void renameOfARemovedValueRefused();
    void valueIssuedToSeveralKeptUntilEveryIssueDeleted();
    void issueCommittedByAnotherDeskRefusesTheDelete();
    void secondOpenIssueRefused_data();
    void secondOpenIssueRefused();
    void reopeningBesideAnOpenIssueRefused();
    void issueOfARemovedValueRefused();
    void newIssueOpenWithoutDates();
    void printedDate_data();
    void printedDate();
    void personLine();
    void clearanceSheetCellByCell();
};

// Blanks are trimmed, so all-blank counts as empty. The limit is exact: 100 characters pass, 101
// are refused. A character outside WIN1251 gets the message win1251::unfitMessage builds for that
// character.
void TstMaterialValues::nameProblem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::newRow("empty") << ""
                           << "Введите наименование материальной ценности";
    QTest::newRow("blanks") << "   "
                            << "Введите наименование материальной ценности";
    QTest::newRow("ordinary") << "Ключ от кассы № 2"
                              << "";
    QTest::newRow("hundred") << QString(100, QLatin1Char('x')) << "";
    QTest::newRow("hundred and one") << QString(101, QLatin1Char('x')) << "Наименование длиннее 100 знаков";
    QTest::newRow("not WIN1251") << QStringLiteral("Ключ ✓") << win1251::unfitMessage(QStringLiteral("✓"));
}

void TstMaterialValues::nameProblem()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    QCOMPARE(material_values::nameProblem(name), problem);
}

void TstMaterialValues::addAndRenameWriteTheTrimmedName()
{
    ValuesFixture f;
    Db &db = f.t.db();
    // Checks that both ends are trimmed and that the apostrophe comes back intact through the
    // insert.
    const Id id = material_values::add(db, QStringLiteral("  Рация О'Брайен "));
    QVERIFY(id > 0);
    QCOMPARE(material_values::nameOf(db, id), QStringLiteral("Рация О'Брайен"));
    // An empty string means the rename was done; a refusal would come back as text.
    QCOMPARE(material_values::rename(db, id, QStringLiteral(" Рация №2 ")), QString());
    db.commit();
    QCOMPARE(fields::text(f.committedRow(QStringLiteral("cen"), id), "name"), QStringLiteral("Рация №2"));
    // The directory by name.
    QStringList names;
    for (const QSqlRecord &row : material_values::directory(db))
        names << fields::text(row, "name");
    // The directory is ordered by name, not id: Рация №2, on value 101, sorts between Ноутбук and
    // Спецодежда.
    QCOMPARE(names, (QStringList{"Ключ от склада", "Ноутбук", "Рация №2", "Спецодежда"}));
}

void TstMaterialValues::renameOfARemovedValueRefused()
{
    ValuesFixture f;
    const auto other = f.t.openSecond();
    // The other desk deletes 102 and commits. The rename must then refuse with the deletion
    // message instead of updating nothing, and the row stays gone.
    other->exec(QStringLiteral("delete from cen where id=102"));
    other->commit();
    QString refusal;
    // runAction is expected to report success; the refusal arrives only as the returned text.
    QVERIFY(runAction(f.t.db(), f.desktop,
                      [&] { refusal = material_values::rename(f.t.db(), 102, QStringLiteral("Планшет")); }));
    QCOMPARE(refusal, QStringLiteral("Материальная ценность удалена из справочника другим пользователем"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from cen where id=102")), 0);
}

void TstMaterialValues::valueIssuedToSeveralKeptUntilEveryIssueDeleted()
{
    ValuesFixture f;
    // Two issues of 101. Judging by later uses, addIssue takes id, kart, value, issue date, return
    // date and closed flag: 901 is open for employee 7, 902 is returned by employee 8.
    f.addIssue(901, 7, 101, QDate(2024, 1, 10));
    f.addIssue(902, 8, 101, QDate(2024, 2, 1), QDate(2024, 3, 1), 1);
    f.t.db().commit();
    Db &db = f.t.db();
    // A returned issue still references the value, so remove keeps refusing until the second issue
    // row is deleted too.
    QCOMPARE(material_values::remove(db, 101), material_values::kReferencedRefusal);
    db.commit();
    material_values::removeIssue(db, 901);
    QCOMPARE(material_values::remove(db, 101), material_values::kReferencedRefusal);
    material_values::removeIssue(db, 902);
    QVERIFY(!material_values::isIssued(db, 101));
    QCOMPARE(material_values::remove(db, 101), QString());
    db.commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from cen where id=101")), 0);
    // Only 102 and 103 of the three seeded values remain.
    QCOMPARE(f.committedCount(QStringLiteral("select id from cen")), 2); // 102 and 103
}

// The question was answered on a directory that showed no issue; meanwhile another
// desk issued the value and committed. The deleting step looks again and refuses.
void TstMaterialValues::issueCommittedByAnotherDeskRefusesTheDelete()
{
    ValuesFixture f;
    Db &db = f.t.db();
    QVERIFY(!material_values::isIssued(db, 103));
    db.commit();
    const auto other = f.t.openSecond();
    QCOMPARE(material_values::issue(*other, 8, 103).refusal, QString());
    other->commit();
    QString refusal;
    // remove runs after the other desk's committed issue. It looks again, refuses, and 103 stays
    // committed.
    QVERIFY(runAction(db, f.desktop, [&] {
        refusal = material_values::remove(db, 103);
        db.commit();
    }));
    QCOMPARE(refusal, material_values::kReferencedRefusal);
    QCOMPARE(f.committedCount(QStringLiteral("select id from cen where id=103")), 1);
}

void TstMaterialValues::secondOpenIssueRefused_data()
{
    QTest::addColumn<int>("firstClosed");
    QTest::addColumn<Id>("kart");
    QTest::addColumn<bool>("refused");
    // Only an open issue of the same value to the same employee blocks. A returned one or another
    // employee's does not, and then cenob holds two rows for 102.
    QTest::newRow("open, same employee") << 0 << Id(7) << true;
    QTest::newRow("returned, same employee") << 1 << Id(7) << false;
    QTest::newRow("open, another employee") << 0 << Id(8) << false;
}

void TstMaterialValues::secondOpenIssueRefused()
{
    QFETCH(int, firstClosed);
    QFETCH(Id, kart);
    QFETCH(bool, refused);
    ValuesFixture f;
    // firstClosed sets both the return date and the tclose flag, so the open case has no return
    // date.
    f.addIssue(901, 7, 102, QDate(2024, 1, 10), firstClosed ? QDate(2024, 5, 1) : QDate(), firstClosed);
    f.t.db().commit();
    const material_values::Issued issued = material_values::issue(f.t.db(), kart, 102);
    if (refused) {
        QCOMPARE(issued.refusal,
                 QStringLiteral("Материальная ценность «Ноутбук» уже выдана сотруднику и не сдана"));
        // A refused issue has id 0 and writes no row, hence a count of 1 against 2.
        QCOMPARE(issued.id, Id(0));
    } else {
        QCOMPARE(issued.refusal, QString());
        QVERIFY(issued.id > 0);
    }
    QCOMPARE(f.count(QStringLiteral("select count(*) from cenob where idcen=102")), refused ? 1 : 2);
}

void TstMaterialValues::reopeningBesideAnOpenIssueRefused()
{
    ValuesFixture f;
    f.addIssue(901, 7, 102, QDate(2023, 1, 10), QDate(2023, 6, 1), 1);
    f.addIssue(902, 7, 102, QDate(2024, 1, 10));
    f.t.db().commit();
    Db &db = f.t.db();
    // 901 is returned while 902 of the same value to the same employee is open. Clearing 901's
    // returned flag would make two open issues, so saveIssue refuses and tclose stays 1.
    material_values::Issue first = material_values::readIssue(db, 901);
    QVERIFY(first.returned);
    QCOMPARE(first.cen, Id(102));
    first.returned = false;
    QCOMPARE(material_values::saveIssue(db, first),
             QStringLiteral("Материальная ценность «Ноутбук» уже выдана сотруднику и не сдана"));
    QCOMPARE(db.scalar(QStringLiteral("select tclose from cenob where id=901")).toInt(), 1);
    // The open issue itself may be saved open again.
    material_values::Issue second = material_values::readIssue(db, 902);
    second.datvyd = QDate(2024, 1, 11);
    QCOMPARE(material_values::saveIssue(db, second), QString());
    QCOMPARE(db.scalar(QStringLiteral("select datvyd from cenob where id=902")).toDate(), QDate(2024, 1, 11));
}

void TstMaterialValues::issueOfARemovedValueRefused()
{
    ValuesFixture f;
    const auto other = f.t.openSecond();
    other->exec(QStringLiteral("delete from cen where id=103"));
    other->commit();
    // renew is called on the fixture connection after the other desk's commit. issue must then
    // refuse the deleted 103 and leave cenob empty.
    f.t.db().renew();
    const material_values::Issued issued = material_values::issue(f.t.db(), 7, 103);
    QCOMPARE(issued.refusal,
             QStringLiteral("Материальная ценность удалена из справочника другим пользователем"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from cenob")), 0);
}

void TstMaterialValues::newIssueOpenWithoutDates()
{
    ValuesFixture f;
    // A fresh issue is open: tclose 0, no issue date, no return date.
    const material_values::Issued issued = material_values::issue(f.t.db(), 7, 101);
    QVERIFY(issued.id > 0);
    const material_values::Issue row = material_values::readIssue(f.t.db(), issued.id);
    QCOMPARE(row.kart, Id(7));
    QCOMPARE(row.cen, Id(101));
    QVERIFY(!row.returned);
    QVERIFY(!row.datvyd.isValid());
    QVERIFY(!row.datsdal.isValid());
    QCOMPARE(f.t.db().scalar(QStringLiteral("select tclose from cenob where id=") + sqlId(issued.id)).toInt(),
             0);
    // Issue ids come from the directory's generator.
    QCOMPARE(material_values::add(f.t.db(), QStringLiteral("Фонарь")), issued.id + 1);
}

// Blank and every date up to 01.01.2000 print as blank. From 02.01.2000 the date prints as it is.
void TstMaterialValues::printedDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("printed");
    QTest::newRow("blank") << QDate() << QDate();
    QTest::newRow("before 1910") << QDate(1899, 12, 30) << QDate();
    QTest::newRow("last day of 1999") << QDate(1999, 12, 31) << QDate();
    QTest::newRow("01.01.2000") << QDate(2000, 1, 1) << QDate();
    QTest::newRow("02.01.2000") << QDate(2000, 1, 2) << QDate(2000, 1, 2);
    QTest::newRow("recent") << QDate(2026, 3, 5) << QDate(2026, 3, 5);
}

void TstMaterialValues::printedDate()
{
    QFETCH(QDate, date);
    QFETCH(QDate, printed);
    QCOMPARE(material_values::printedDate(date), printed);
}

void TstMaterialValues::personLine()
{
    // Each part is trimmed and the parts are joined with single blanks. The birth date follows a
    // comma as dd.MM.yyyy.
    QCOMPARE(material_values::personLine(QStringLiteral(" Петров "), QStringLiteral("Пётр"),
                                         QStringLiteral("Петрович "), QDate(1990, 5, 7)),
             QStringLiteral("Сотрудник: Петров Пётр Петрович, 07.05.1990"));
    // With no patronymic and no birth date the line ends in one blank and has no comma.
    QCOMPARE(material_values::personLine(QStringLiteral("Ли"), QStringLiteral("Ан"), QString(), QDate()),
             QStringLiteral("Сотрудник: Ли Ан "));
}

void TstMaterialValues::clearanceSheetCellByCell()
{
    ValuesFixture f;
    // Employee 7 has a returned Спецодежда, a Ключ от склада issued 31.12.1999 and a Ноутбук
    // without dates. Employee 8's issue must not reach the sheet.
    f.addIssue(901, 7, 103, QDate(2024, 2, 1), QDate(2025, 3, 4), 1);
    f.addIssue(902, 7, 101, QDate(1999, 12, 31));
    f.addIssue(903, 7, 102);
    f.addIssue(904, 8, 102, QDate(2024, 2, 1)); // another employee's
    f.t.db().commit();
    // The form is copied into the test folder so filling it leaves the shared form unchanged.
    const QString path = QDir(f.t.folder()).filePath(QStringLiteral("J.xlsx"));
    QVERIFY(QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/обходной.xlsx"), path));
    {
        // The block ends the book's lifetime after save, before another process reads the file.
        XlsxBook book(path);
        material_values::fillClearance(book, QStringLiteral("Сотрудник: Петров Пётр Петрович, 17.05.1990"),
                                       material_values::issues(f.t.db(), 7));
        book.save();
    }
    // Reads A2 and A4, columns A to D of rows 5 to 8 with dates as dd.mm.yyyy, the left border
    // styles of rows 5 to 7, and the left border of row 8.
    const QJsonValue s = sheet_reader::run(QStringLiteral(R"(
import sys
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def cell(v):
    if v is None:
        return None
    if hasattr(v, "strftime"):
        return v.strftime("%d.%m.%Y")
    return str(v)
rows = [[cell(ws.cell(row=r, column=c).value) for c in range(1, 5)] for r in range(5, 9)]
borders = [ws.cell(row=r, column=c).border.left.style for r in range(5, 8) for c in range(1, 5)]
out({"a2": ws["A2"].value, "a4": ws["A4"].value, "rows": rows, "borders": borders,
     "below": ws.cell(row=8, column=1).border.left.style})
)"),
                                           {path});
    QCOMPARE(s[QStringLiteral("a2")].toString(),
             QStringLiteral("Сотрудник: Петров Пётр Петрович, 17.05.1990"));
    QCOMPARE(s[QStringLiteral("a4")].toString(), QStringLiteral("Наименование"));
    const QJsonArray rows = s[QStringLiteral("rows")].toArray();
    // Rows follow name order. The 1999 issue date prints blank through printedDate. Only the
    // returned issue shows both dates and Сдано, and row 8 stays empty.
    const QJsonArray expected{
        QJsonArray{"Ключ от склада", QJsonValue(), QJsonValue(), QJsonValue()},
        QJsonArray{"Ноутбук", QJsonValue(), QJsonValue(), QJsonValue()},
        QJsonArray{"Спецодежда", "01.02.2024", "04.03.2025", "Сдано"},
        QJsonArray{QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()},
    };
    QCOMPARE(rows, expected);
    // Every cell of the three filled rows is thin-bordered, and row 8 has none, so the box ends
    // with the last issue.
    for (const QJsonValue &style : s[QStringLiteral("borders")].toArray())
        QCOMPARE(style.toString(), QStringLiteral("thin"));
    QVERIFY(s[QStringLiteral("below")].isNull());
}

QTEST_MAIN(TstMaterialValues)
#include "tst_material_values.moc"
