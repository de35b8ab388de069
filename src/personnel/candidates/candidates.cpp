/*
 * Turns a candidates::Filter into the SQL of the candidates' list and into the text shown of the
 * additional filter. It also creates, loads, checks, saves and deletes one candidate's row, and
 * fills the xlsx template's two sheets from listed rows. Rows are read joined twice to sprkand,
 * once for the vacancy name and once for the source name. countsAsDate is the one rule for a set
 * date: it decides which date bounds filter, which internship dates are stored and which are left
 * blank on the sheet.
 */
#include "personnel/candidates/candidates.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/xlsx.h"

namespace candidates {

namespace {

// Dates on or before kEmptyBefore count as unset; kOldest is the lowest interview or birth date
// refusal accepts.
const QDate kEmptyBefore(2000, 1, 1);
const QDate kOldest(1910, 1, 1);

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// A combo item i >= 1 selects the stored value i - 1; a row never set counts as 0.
QString choiceCondition(const QString &column, int item)
{
    // Item 0 adds nothing; item 2 gives "and coalesce(k.status,0)=1". Because of coalesce, a NULL
    // column matches item 1 ("<..>").
    if (item < 1)
        return QString();
    return QStringLiteral("\nand coalesce(%1,0)=%2").arg(column).arg(item - 1);
}

QString boundCondition(const QString &column, const char *op, const QDate &date)
{
    // Null dates, and dates on or before kEmptyBefore, add no condition. Otherwise the operator
    // follows the column directly, as in "and k.datstaj>=" plus the sqlDate literal.
    if (!countsAsDate(date))
        return QString();
    return QStringLiteral("\nand %1%2").arg(column, QLatin1String(op)) + sqlDate(date);
}

} // namespace

// Takes the stored value, not a combo item; every value other than 1 and 2, 0 and negatives
// included, reads "<..>".
QString resultText(int resultat)
{
    if (resultat == 1)
        return QStringLiteral("Годен");
    if (resultat == 2)
        return QStringLiteral("Не годен");
    return QStringLiteral("<..>");
}

QString statusText(int status)
{
    if (status == 1)
        return QStringLiteral("Да");
    if (status == 2)
        return QStringLiteral("Нет");
    return QStringLiteral("<..>");
}

void Filter::clearExtra()
{
    // Only the additional dialog's fields are reset; the interview range, fio and sort stay.
    vacancy = 0;
    vacancyName.clear();
    source = 0;
    sourceName.clear();
    result = 0;
    status = 0;
    planFrom = planTo = factFrom = factTo = QDate();
}

QStringList sortItems()
{
    // The order of these items matches kOrders in listSql, index for index.
    return {QStringLiteral("Дата собеседования"),
            QStringLiteral("Вакансия"),
            QStringLiteral("Источник"),
            QStringLiteral("Результат"),
            QStringLiteral("Дата стажировки ПЛАН"),
            QStringLiteral("Дата стажтровки ФАКТ"),
            QStringLiteral("Стал сотрудником")};
}

bool countsAsDate(const QDate &date)
{
    // Strictly after kEmptyBefore, so that day itself does not count, and null dates never do.
    return date.isValid() && date > kEmptyBefore;
}

QString listSql(const Filter &f)
{
    // Both interview bounds always apply, inclusive. The inner join leaves out any candidate whose
    // iddoljn or idistok has no sprkand row, which is why add makes row 0.
    QString sql =
        QStringLiteral("select k.*, s.name as doljnost, p.name as istok from kandidat k, sprkand s, sprkand p"
                       "\nwhere k.iddoljn=s.id and k.idistok=p.id"
                       "\nand k.dat>=") +
        sqlDate(f.from) + QStringLiteral("\nand k.dat<=") + sqlDate(f.to);
    // A blank or all-space name adds nothing; otherwise it is matched against fio2, the column
    // save fills.
    if (!f.fio.trimmed().isEmpty())
        sql += QStringLiteral("\nand ") + sqlContains(QStringLiteral("k.fio2"), f.fio);
    if (f.vacancy != 0)
        sql += QStringLiteral("\nand k.iddoljn=") + sqlId(f.vacancy);
    if (f.source != 0)
        sql += QStringLiteral("\nand k.idistok=") + sqlId(f.source);
    sql += choiceCondition(QStringLiteral("k.status"), f.status);
    sql += choiceCondition(QStringLiteral("k.resultat"), f.result);
    sql += boundCondition(QStringLiteral("k.datstaj"), ">=", f.planFrom);
    sql += boundCondition(QStringLiteral("k.datstaj"), "<=", f.planTo);
    sql += boundCondition(QStringLiteral("k.datstaj2"), ">=", f.factFrom);
    sql += boundCondition(QStringLiteral("k.datstaj2"), "<=", f.factTo);
    static const char *const kOrders[] = {"order by k.dat",           "order by s.name2,k.dat",
                                          "order by p.name2,k.dat",   "order by k.resultat,k.dat",
                                          "order by k.datstaj,k.dat", "order by k.datstaj2,k.dat",
                                          "order by k.status,k.dat"};
    // A sort outside the table falls back to interview date order.
    const int sort = f.sort >= 0 && f.sort < int(std::size(kOrders)) ? f.sort : 0;
    // The id last, so rows of one day keep one order.
    return sql + QLatin1Char('\n') + QLatin1String(kOrders[sort]) + QStringLiteral(",k.id");
}

QVector<QSqlRecord> list(Db &db, const Filter &filter)
{
    return db.query(listSql(filter));
}

QString description(const Filter &f)
{
    QString text;
    // Parts after the first begin with a space, so the text starts with a space when no vacancy is
    // set. Combo items are shifted back by one, for example result item 2 shows resultText(1),
    // "Годен".
    if (f.vacancy != 0)
        text += QStringLiteral("Должность=") + f.vacancyName;
    if (f.source != 0)
        text += QStringLiteral(" Источник=") + f.sourceName;
    if (f.result >= 1)
        text += QStringLiteral(" Результат=") + resultText(f.result - 1);
    if (f.status >= 1)
        text += QStringLiteral(" Стал сотрудником=") + statusText(f.status - 1);
    const struct
    {
        const char *label;
        QDate date;
    } bounds[] = {{" Стажировка ПЛАН>=", f.planFrom},
                  {" Стажировка ПЛАН<=", f.planTo},
                  {" Стажировка ФАКТ>=", f.factFrom},
                  {" Стажировка ФАКТ<=", f.factTo}};
    for (const auto &b : bounds) {
        if (countsAsDate(b.date))
            text += QString::fromUtf8(b.label) + dateText(b.date);
    }
    return text;
}

QString fullName(const QSqlRecord &r)
{
    QStringList parts;
    // Empty parts are skipped, so a missing patronymic leaves no trailing space.
    for (const char *field : {"fam", "im", "ot"}) {
        const QString part = fields::text(r, field);
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

Id add(Db &db)
{
    // The "none" row ("<..>") both references start from, made by the first add.
    if (!db.exists(QStringLiteral("select first 1 id from sprkand where id=0")))
        db.exec(QStringLiteral("insert into sprkand (id,ttype,name,name2) values (0,0,'<..>','<..>')"));
    const Id id = db.newId(QStringLiteral("kart"));
    db.exec(QStringLiteral("insert into kandidat (id,iddoljn,idistok,resultat,status,stavka0) values (") +
            sqlId(id) + QStringLiteral(",0,0,0,0,0)"));
    return id;
}

void remove(Db &db, Id id)
{
    // The attached files go first, then the candidate's own row.
    db.exec(QStringLiteral("delete from filearchiv where idkand=") + sqlId(id));
    db.exec(QStringLiteral("delete from kandidat where id=") + sqlId(id));
}

bool load(Db &db, Id id, Card &card)
{
    // Same join as listSql, so a dangling vacancy or source also makes load return false.
    const QVector<QSqlRecord> rows = db.query(
        QStringLiteral("select k.*, s.name as doljnost, p.name as istok from kandidat k, sprkand s, sprkand p"
                       "\nwhere k.iddoljn=s.id and k.idistok=p.id and k.id=") +
        sqlId(id));
    if (rows.isEmpty())
        return false;
    const QSqlRecord &r = rows.first();
    // Reset first so nothing of a previous card stays in fields the row does not set.
    card = Card();
    card.id = id;
    card.dat = fields::date(r, "dat");
    card.fam = fields::text(r, "fam");
    card.im = fields::text(r, "im");
    card.ot = fields::text(r, "ot");
    card.birthday = fields::date(r, "birthday");
    card.phone = fields::text(r, "phone");
    card.vacancy = fields::id(r, "iddoljn");
    card.vacancyName = fields::text(r, "doljnost");
    card.source = fields::id(r, "idistok");
    card.sourceName = fields::text(r, "istok");
    // toInt turns NULL into 0, which resultText and statusText show as "<..>".
    card.result = r.value(QStringLiteral("resultat")).toInt();
    card.resume1 = fields::text(r, "resume1");
    card.resume2 = fields::text(r, "resume2");
    card.datstaj = fields::date(r, "datstaj");
    card.datstaj2 = fields::date(r, "datstaj2");
    card.status = r.value(QStringLiteral("status")).toInt();
    card.pricina = fields::text(r, "pricina");
    card.stavka0 = fields::amount(r, "stavka0");
    card.rpo = fields::text(r, "rpo");
    card.note = fields::text(r, "note");
    return true;
}

QString refusal(const Card &c)
{
    // Checks stop at the first failure: interview date, birth date, then each text in turn through
    // win1251::unfitMessage. A null date is refused like an early one.
    if (!c.dat.isValid() || c.dat < kOldest)
        return QStringLiteral("Дата собеседования");
    if (!c.birthday.isValid() || c.birthday < kOldest)
        return QStringLiteral("Дата рождения");
    for (const QString &text : {c.fam, c.im, c.ot, c.phone, c.resume1, c.resume2, c.pricina, c.rpo, c.note}) {
        if (const QString why = win1251::unfitMessage(text); !why.isEmpty())
            return why;
    }
    return QString();
}

void save(Db &db, const Card &c)
{
    // Separators are kept even for empty parts; a surname alone gives the upper-cased surname
    // followed by two spaces.
    const QString fio2 =
        upperSearch(c.fam) + QLatin1Char(' ') + upperSearch(c.im) + QLatin1Char(' ') + upperSearch(c.ot);
    // Internship dates that do not count are written as a null QDate rather than as typed.
    const QDate planned = countsAsDate(c.datstaj) ? c.datstaj : QDate();
    const QDate actual = countsAsDate(c.datstaj2) ? c.datstaj2 : QDate();
    db.exec(QStringLiteral("update kandidat set fam=") + sqlText(c.fam) + QStringLiteral(",im=") +
            sqlText(c.im) + QStringLiteral(",ot=") + sqlText(c.ot) + QStringLiteral(",fio2=") +
            sqlText(fio2) + QStringLiteral(",birthday=") + sqlDate(c.birthday) + QStringLiteral(",dat=") +
            sqlDate(c.dat) + QStringLiteral(",datstaj=") + sqlDate(planned) + QStringLiteral(",datstaj2=") +
            sqlDate(actual) + QStringLiteral(",resume1=") + sqlText(c.resume1) + QStringLiteral(",resume2=") +
            sqlText(c.resume2) + QStringLiteral(",pricina=") + sqlText(c.pricina) +
            QStringLiteral(",phone=") + sqlText(c.phone) + QStringLiteral(",rpo=") + sqlText(c.rpo) +
            QStringLiteral(",note=") + sqlText(c.note) + QStringLiteral(",stavka0=") + sqlNum(c.stavka0) +
            QStringLiteral(",resultat=") + QString::number(c.result) + QStringLiteral(",status=") +
            QString::number(c.status) + QStringLiteral(",iddoljn=") + sqlId(c.vacancy) +
            QStringLiteral(",idistok=") + sqlId(c.source) + QStringLiteral("\nwhere id=") + sqlId(c.id));
}

int fileCount(Db &db, Id id)
{
    // Counts the filearchiv rows whose idkand is this candidate.
    return db.scalar(QStringLiteral("select count(*) from filearchiv where idkand=") + sqlId(id)).toInt();
}

QString capitalised(const QString &name)
{
    const QString text = name.trimmed();
    if (text.isEmpty())
        return text;
    // Example: "  иВАНОВ " becomes "Иванов". Characters from the 42nd on are kept as typed.
    return upperWin1251(text.left(1)) + text.mid(1, 40).toLower() + text.mid(41);
}

std::vector<SummaryLine> summary(const QVector<QSqlRecord> &rows)
{
    // Groups by vacancy id and stored result, in the order each pair first appears, with a linear
    // search per row.
    std::vector<SummaryLine> lines;
    for (const QSqlRecord &r : rows) {
        const Id vacancy = fields::id(r, "iddoljn");
        const int result = r.value(QStringLiteral("resultat")).toInt();
        auto line = std::find_if(lines.begin(), lines.end(), [&](const SummaryLine &l) {
            return l.vacancy == vacancy && l.result == result;
        });
        if (line == lines.end()) {
            lines.push_back({vacancy, fields::text(r, "doljnost"), result, 0, 0});
            // The iterator is taken again after push_back, since growing the vector can invalidate
            // the old one.
            line = lines.end() - 1;
        }
        ++line->count;
        // Only the actual (ФАКТ) internship date counts toward withInternship.
        if (countsAsDate(fields::date(r, "datstaj2")))
            ++line->withInternship;
    }
    return lines;
}

void fillBook(XlsxBook &book, const QVector<QSqlRecord> &rows, const Filter &filter)
{
    XlsxSheet &sheet = book.sheet(1);
    // Row 2 holds the period and row 3 the filter description; the row 4 column 13 header is
    // written over the template's own; data starts at row 5 with 16 columns.
    sheet.setText(2, 1,
                  QStringLiteral("за период ") + dateText(filter.from) + QStringLiteral(" - ") +
                      dateText(filter.to));
    sheet.setText(4, 13, QStringLiteral("Причина ухода / не выхода"));
    sheet.setValue(3, 1, description(filter));
    int row = 5;
    // Internship dates that do not count are left blank. The birth date is blanked only when null,
    // and the interview date is always written.
    const auto dateOrBlank = [](const QDate &d) { return countsAsDate(d) ? QVariant(d) : QVariant(); };
    const auto textOrBlank = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    for (const QSqlRecord &r : rows) {
        const QDate birth = fields::date(r, "birthday");
        sheet.setRowValues(row, 1,
                           {textOrBlank(fullName(r)), birth.isValid() ? QVariant(birth) : QVariant(),
                            textOrBlank(fields::text(r, "phone")), QVariant(fields::date(r, "dat")),
                            textOrBlank(fields::text(r, "doljnost")), textOrBlank(fields::text(r, "istok")),
                            resultText(r.value(QStringLiteral("resultat")).toInt()),
                            textOrBlank(fields::text(r, "resume1")), textOrBlank(fields::text(r, "resume2")),
                            dateOrBlank(fields::date(r, "datstaj")), dateOrBlank(fields::date(r, "datstaj2")),
                            statusText(r.value(QStringLiteral("status")).toInt()),
                            textOrBlank(fields::text(r, "pricina")), fields::amount(r, "stavka0").toDouble(),
                            textOrBlank(fields::text(r, "rpo")), textOrBlank(fields::text(r, "note"))});
        ++row;
    }
    // Borders only when at least one row was written; three rows end with row at 8 and bordered
    // rows 5 to 7.
    if (row > 5)
        sheet.setBorders({5, 1, row - 1, 16});
    // A template with a single sheet gets no summary.
    if (book.sheetCount() < 2)
        return;
    XlsxSheet &totals = book.sheet(2);
    row = 5;
    for (const SummaryLine &line : summary(rows)) {
        totals.setRowValues(row, 1,
                            {line.vacancyName, resultText(line.result), line.count, line.withInternship});
        ++row;
    }
    if (row > 5)
        totals.setBorders({5, 1, row - 1, 4});
}

} // namespace candidates
