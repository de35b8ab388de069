/*
 * Extends AppFixture with helpers that insert personnel rows straight into the database with SQL:
 * cards, children, patents and their payments, medical documents, the employer structure,
 * contracts and tariff history. None of the helpers commits, so a caller builds its rows and then
 * commits once. The constructor copies every form template into the work directory's FORM_EXCEL,
 * where exports look for them. An openpyxl script run by sheet_reader then reads a written sheet
 * back, and sheetRow and sheetRowCount slice the resulting JSON.
 */
#pragma once

#include "fixture.h"
#include "sheet_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

// Rows of the personnel tables written straight into the database, as the
// employee card and its sub-lists would leave them.
struct PersonnelData : AppFixture
{
    PersonnelData()
    {
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        // QFile::copy leaves an existing target untouched, and its result is not checked.
        for (const QString &name : QDir(QStringLiteral(TEVO_FORMS_DIR)).entryList(QDir::Files))
            QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, QDir(forms).filePath(name));
    }

    // An employee; set holds further "column=value" assignments in SQL.
    void employee(Id id, const QString &fam, const QString &im, const QString &ot, const QString &set = {})
    {
        // tuvoln is reset to 0 before set is applied, so set can still override it, for example
        // with "tuvoln=1".
        addKart(id, fam, im, ot);
        t.db().exec(QStringLiteral("update kart set tuvoln=0 where id=") + sqlId(id));
        // set is pasted into the SQL as it stands, so its text values must carry their own quotes
        // and its dates must be in the database's own format.
        if (!set.isEmpty())
            t.db().exec(QStringLiteral("update kart set ") + set + QStringLiteral(" where id=") + sqlId(id));
    }
    void child(Id employee, const QString &name, const QDate &birthday)
    {
        t.db().exec(QStringLiteral("insert into deti (id,idkart,name,birthday) values (%1,%2,%3,%4)")
                        .arg(sqlId(t.db().newId(QStringLiteral("deti"))), sqlId(employee), sqlText(name),
                             sqlDate(birthday)));
    }
    // Returns the new id so that payment() can refer to the patent; archived is written to tclose.
    Id patent(Id employee, const QString &ser, const QString &num, const QDate &issued, const QDate &paidTo,
              int archived = 0)
    {
        const Id id = t.db().newId(QStringLiteral("deti"));
        t.db().exec(
            QStringLiteral("insert into patent (id,idkart,ser,num,dat,datend,tclose) values "
                           "(%1,%2,%3,%4,%5,%6,%7)")
                .arg(sqlId(id), sqlId(employee), sqlText(ser), sqlText(num), sqlDate(issued), sqlDate(paidTo))
                .arg(archived));
        return id;
    }
    void payment(Id patentId, const QDate &paid, const QDate &start, const QDate &end)
    {
        t.db().exec(
            QStringLiteral("insert into patobrt (id,idpat,dat,datstart,datend) values (%1,%2,%3,%4,%5)")
                .arg(sqlId(t.db().newId(QStringLiteral("deti"))), sqlId(patentId), sqlDate(paid),
                     sqlDate(start), sqlDate(end)));
    }
    void medical(Id employee, int typemed, const QString &ser, const QString &num, const QDate &issued,
                 const QDate &validTo, int archived = 0, const QString &summa = QStringLiteral("0"),
                 int mes = 0)
    {
        // dkomis reuses %6, so it always equals the issue date; proc is fixed at 50, and summa
        // goes in unquoted, so it must be a numeric literal.
        t.db().exec(QStringLiteral(
                        "insert into med (id,idkart,typemed,ser,num,dat,datend,dkomis,tclose,summa,proc,mes) "
                        "values (%1,%2,%3,%4,%5,%6,%7,%6,%8,%9,50,%10)")
                        .arg(sqlId(t.db().newId(QStringLiteral("deti"))), sqlId(employee))
                        .arg(typemed)
                        .arg(sqlText(ser), sqlText(num), sqlDate(issued), sqlDate(validTo))
                        .arg(archived)
                        .arg(summa)
                        .arg(mes));
    }
    // Employer 1 "ООО Ромашка" with branches 10 "Центр" and 11 "Север", divisions 20 "Склад" (in 10), 21
    // "Зал" (in 11).
    void structure()
    {
        // Fixed ids are used so that tests can name branches 10 and 11 and divisions 20 and 21
        // directly.
        t.db().exec(QStringLiteral("insert into org (id,name,name2) values (1,'ООО Ромашка','ООО РОМАШКА')"));
        t.db().exec(QStringLiteral("insert into tt (id,idorg,name,name2) values (10,1,'Центр','ЦЕНТР')"));
        t.db().exec(QStringLiteral("insert into tt (id,idorg,name,name2) values (11,1,'Север','СЕВЕР')"));
        t.db().exec(QStringLiteral("insert into pod (id,idtt,name,name2) values (20,10,'Склад','СКЛАД')"));
        t.db().exec(QStringLiteral("insert into pod (id,idtt,name,name2) values (21,11,'Зал','ЗАЛ')"));
    }
    Id contract(Id employee, Id division, const QString &position, const QDate &from, int closed = 0)
    {
        const Id id = t.db().newId(QStringLiteral("deti"));
        // Every contract gets number '1', tariffs 100 and 8 with zeros after them, and tvyvod 1;
        // closed goes to tclose.
        t.db().exec(
            QStringLiteral("insert into dog (id,idkart,idpod,num,doljn,dat,tarif,tarif2,tarif3,norma4,ttype,"
                           "tvyvod,tclose) values (%1,%2,%3,'1',%4,%5,100,8,0,0,0,1,%6)")
                .arg(sqlId(id), sqlId(employee), sqlId(division), sqlText(position), sqlDate(from))
                .arg(closed));
        return id;
    }
    void tariffChange(Id contractId, const QDate &day, const QString &oldValues, const QString &newValues)
    {
        // oldValues and newValues are pasted raw as four comma-separated numbers each, filling
        // tarif to tarif4 and ntarif to ntarif4. An example is "100,8,0,0" against "110,8,0,0".
        t.db().exec(QStringLiteral(
                        "insert into history (id,iddog,dat,tarif,tarif2,tarif3,tarif4,ntarif,ntarif2,ntarif3,"
                        "ntarif4) values (%1,%2,%3,%4,%5)")
                        .arg(sqlId(t.db().newId(QStringLiteral("deti"))), sqlId(contractId), sqlDate(day),
                             oldValues, newValues));
    }
};

// The cells of a sheet read back by an independent reader: every row up to
// the last, dates as dd.mm.yyyy, whole numbers without a fraction; and
// whether the last row is boxed with thin lines.
inline const char *const kReadPersonnelSheet = R"(
import datetime
book = openpyxl.load_workbook(sys.argv[1])
ws = book.worksheets[int(sys.argv[2]) - 1]
def show(v):
    if isinstance(v, (datetime.datetime, datetime.date)):
        return v.strftime('%d.%m.%Y')
    if v is None:
        return ''
    if isinstance(v, float) and v.is_integer():
        return str(int(v))
    return str(v)
rows = [[show(c.value) for c in r] for r in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column)]
last = ws[ws.max_row]
boxed = all(c.border.bottom.style == 'thin' and c.border.left.style == 'thin' for c in last if c.value is not None)
out({'rows': rows, 'boxed': boxed})
)";

// sheet is 1-based, and the script subtracts one before indexing the workbook.
inline QJsonObject readPersonnelSheet(const QString &path, int sheet = 1)
{
    return sheet_reader::run(QString::fromUtf8(kReadPersonnelSheet), {path, QString::number(sheet)})
        .toObject();
}

// Row r (1-based) of a sheet read back, cut to width cells.
inline QStringList sheetRow(const QJsonObject &sheet, int r, int width)
{
    // A row number outside 1 to the row count yields an empty list rather than width empty cells.
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    QStringList cells;
    if (r < 1 || r > rows.size())
        return cells;
    const QJsonArray row = rows.at(r - 1).toArray();
    // Short rows are padded with empty strings and long ones are cut, so the result always has
    // width cells.
    for (int c = 0; c < width; ++c)
        cells << (c < row.size() ? row.at(c).toString() : QString());
    return cells;
}

// Counts every row up to the sheet's last one, including empty rows.
inline int sheetRowCount(const QJsonObject &sheet)
{
    return int(sheet[QStringLiteral("rows")].toArray().size());
}
