/*
 * Builds the patent payment table, the dismissed staff list, the staff export with selectable
 * columns, the tariff journal, the order report and the birthday list. Each builder puts its SQL
 * together from fixed text, sqlDate or sqlId literals and the shared condition helpers, then fills
 * one row per record that db.forEach passes to its callback. The patent table alone runs a second
 * query, which places payments into the month columns of rows already built. Cells holding two
 * facts separate them with a line break, so the cell shows them on two lines.
 */
#include "common/dates.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "personnel/reports/report_builders.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <QHash>
#include <QSet>

namespace personnel_reports {

namespace {

// Indexed by StaffColumn, so the entries must follow the enum's order and number exactly
// StaffColumnCount.
const char *const kStaffTitles[StaffColumnCount] = {"ФИО",
                                                    "Дата рождения",
                                                    "Пол",
                                                    "Паспорт",
                                                    "Адрес регистрации",
                                                    "Адрес фактический",
                                                    "Срок регистрации",
                                                    "ИНН",
                                                    "СНИЛС",
                                                    "Дата приема",
                                                    "Гражданство",
                                                    "Образование",
                                                    "Телефон",
                                                    "EMAIL",
                                                    "Характеристрика",
                                                    "Дата увольнения",
                                                    "Причина увольнения",
                                                    "Приказ увольнение",
                                                    "Приказ прием"};

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// "number от date" of an order; empty when neither is given.
QString orderText(const QString &number, const QDate &date)
{
    // Example: number "15" and 03.04.2024 give "15 от 03.04.2024"; the text is still built when
    // only one part is known.
    if (number.isEmpty() && !date.isValid())
        return QString();
    return number + QStringLiteral(" от ") + dateText(date);
}

// The label depends on koddoc: "21" gives one label, and any other non-empty code gives the other.
// Empty parts are skipped. Example: koddoc 21, series 4510, number 123456, no issuer, issued
// 01.02.2015 give "Паспорт РФ 4510 № 123456 выдан 01.02.2015".
QString passportText(const QSqlRecord &r)
{
    const QString kind = fields::text(r, "koddoc");
    QStringList parts;
    if (kind == QLatin1String("21"))
        parts << QStringLiteral("Паспорт РФ");
    else if (!kind.isEmpty())
        parts << QStringLiteral("Паспорт иностранный");
    const QString series = fields::text(r, "ser1");
    const QString number = fields::text(r, "pass");
    if (!series.isEmpty())
        parts << series;
    if (!number.isEmpty())
        parts << QStringLiteral("№ ") + number;
    const QString issuer = fields::text(r, "vydan");
    const QDate issued = realDate(fields::date(r, "datvyd"));
    if (!issuer.isEmpty() || issued.isValid())
        parts << QStringLiteral("выдан ") +
                     QStringList{issuer, dateText(issued)}.join(QLatin1Char(' ')).trimmed();
    return parts.join(QLatin1Char(' '));
}

// Writes "roubles/hours" followed by "ч." from two amount fields; each tariff journal cell holds
// two of these on separate lines.
QString hoursText(const QSqlRecord &r, const char *roubles, const char *hours)
{
    return fields::amount(r, roubles).toString() + QLatin1Char('/') + fields::amount(r, hours).toString() +
           QStringLiteral("ч.");
}

} // namespace

QString staffColumnTitle(StaffColumn column)
{
    return QString::fromUtf8(kStaffTitles[column]);
}

namespace builders {

// Each row gets its fixed cells first, then one empty cell per month of the range in the chosen
// year. Payments are then read once for the whole range and written into the cell for their
// patent's row and start month.
Table patentTable(Db &db, const Options &o)
{
    Table t;
    t.templateName = QStringLiteral("патент2.xlsx");
    t.title = caption(Kind::PatentTable);
    t.columns = {{QStringLiteral("ФИО / д.рождения"), 200},
                 {QStringLiteral("Телефон"), 110},
                 {QStringLiteral("Патент / Гражданство"), 200},
                 {QStringLiteral("Срок регистрации / Адрес регистрации"), 220},
                 {QStringLiteral("Архив"), 50}};
    // The bounds keep the range inside one year and never reversed: monthFrom 0 and monthTo 14
    // give 1..12, while monthFrom 5 and monthTo 3 give May only.
    const int first = qBound(1, o.monthFrom, 12);
    const int last = qBound(first, o.monthTo, 12);
    for (int m = first; m <= last; ++m) {
        t.columns.push_back({MonthName(m), 150});
        // The address is built from 4 and a position counted from 6, matching the five fixed
        // columns that come before the months.
        t.headerCells.push_back({xlsx::cellAddress(4, 6 + m - first), MonthName(m)});
    }
    t.headerCells.push_back(
        {QStringLiteral("A2"),
         QStringLiteral("за период %1 - %2 %3 г.").arg(MonthName(first), MonthName(last)).arg(o.year)});
    const QDate start(o.year, first, 1);
    // The range runs from the first day of the first month to the day NDayMes gives for the last
    // month, and it bounds the payment query below.
    const QDate end(o.year, last, NDayMes(last, o.year));

    QString sql = QStringLiteral("select k.fio2,k.birthday,k.phone,k.phone2,k.adres, k.datreg, k.strana, "
                                 "p.ser,p.num,p.dat,p.id as idpat, p.tclose from kart k, patent p "
                                 "where k.id=p.idkart");
    sql += archiveCondition(o.archive, QStringLiteral("p")) + fioCondition(o.fio, QStringLiteral("k.fio2"));
    sql += QStringLiteral("\norder by k.fam,k.im,k.ot,k.birthday, p.id");
    // Patent ids in row order: entry i belongs to the i-th row pushed.
    std::vector<Id> patents;
    db.forEach(sql, [&](const QSqlRecord &r) {
        patents.push_back(fields::id(r, "idpat"));
        const QString patent = fields::text(r, "ser") + QStringLiteral(" № ") + fields::text(r, "num") +
                               QStringLiteral(" выдан ") + dateText(realDate(fields::date(r, "dat")));
        QVariantList row{
            fields::text(r, "fio2") + QLatin1Char('\n') + dateText(realDate(fields::date(r, "birthday"))),
            fields::text(r, "phone") + QLatin1Char('\n') + fields::text(r, "phone2"),
            patent + QLatin1Char('\n') + fields::text(r, "strana").mid(3).trimmed(),
            dateText(realDate(fields::date(r, "datreg"))) + QLatin1Char('\n') + fields::text(r, "adres"),
            r.value(QStringLiteral("tclose")).toInt() == 1 ? QStringLiteral("Архив") : QString()};
        for (int m = first; m <= last; ++m)
            row << QString();
        t.rows.push_back(row);
    });
    if (patents.empty())
        return t;
    // The payments of the range, read once; a later payment in a month replaces an earlier one.
    QHash<Id, int> rowOf;
    for (int i = 0; i < int(patents.size()); ++i)
        rowOf.insert(patents[size_t(i)], i);
    db.forEach(
        QStringLiteral("select idpat, dat, datstart, datend from patobrt where datstart>=") + sqlDate(start) +
            QStringLiteral(" and datstart<=") + sqlDate(end) + QStringLiteral(" order by datstart, id"),
        [&](const QSqlRecord &r) {
            const auto found = rowOf.constFind(fields::id(r, "idpat"));
            if (found == rowOf.cend())
                return;
            const QDate from = fields::date(r, "datstart");
            // datstart lies within start..end, so its month is between first and last and the
            // index stays among the month columns. With first 3, a payment starting in May goes to
            // 5 + 5 - 3 = 7, the third month column.
            t.rows[size_t(*found)][5 + from.month() - first] =
                QStringLiteral("оплата ") + dateText(realDate(fields::date(r, "dat"))) + QLatin1Char('\n') +
                dateText(from) + QStringLiteral(" - ") + dateText(realDate(fields::date(r, "datend")));
        });
    return t;
}

// Lists cards whose dismissal date lies in the inclusive period, with names taken from subqueries.
// The staff, archive and name options do not apply.
Table dismissed(Db &db, const Options &o)
{
    Table t;
    t.templateName = QStringLiteral("текучка.xlsx");
    t.title = caption(Kind::Dismissed);
    t.columns = {{QStringLiteral("ФИО Сотрудника"), 220}, {QStringLiteral("Должность"), 140},
                 {QStringLiteral("Подразделение"), 200},  {QStringLiteral("Уволен"), 80},
                 {QStringLiteral("Принят"), 80},          {QStringLiteral("Проработал"), 110},
                 {QStringLiteral("Причина"), 200}};
    // The sheet takes the grid values in this order: name, hired, dismissed, position, division,
    // length, reason.
    t.sheetColumns = {0, 4, 3, 1, 2, 5, 6};
    t.headerCells = {{QStringLiteral("A2"), QStringLiteral("за период ") + periodText(o.from, o.to)}};
    const QString sql =
        QStringLiteral("select k.*, (select p.name from pod p where p.id=k.idpod) as namep, "
                       "(select t.name from tt t, pod p where p.id=k.idpod and t.id=p.idtt) as namett "
                       "from kart k where k.datuvoln>=") +
        sqlDate(o.from) + QStringLiteral(" and k.datuvoln<=") + sqlDate(o.to) +
        QStringLiteral("\norder by k.fam,k.im,k.ot, k.id");
    db.forEach(sql, [&](const QSqlRecord &r) {
        const QDate hired = realDate(fields::date(r, "datstaj"));
        const QDate left = realDate(fields::date(r, "datuvoln"));
        QString length;
        // Length is computed only when both dates are usable, for example "3лет 2мес 10дн";
        // otherwise the cell stays empty.
        if (hired.isValid() && left.isValid()) {
            const MonthsCount span = GetMonthsCount(hired, left);
            length = QStringLiteral("%1лет %2мес %3дн").arg(span.years).arg(span.months).arg(span.days);
        }
        const QString branch = fields::text(r, "namett");
        const QString division = fields::text(r, "namep");
        t.rows.push_back(
            {recordName(r), fields::text(r, "doljnost"),
             branch.isEmpty() && division.isEmpty() ? QString() : branch + QLatin1Char('/') + division, left,
             hired, length, fields::text(r, "pricina")});
    });
    return t;
}

// Lists every card except id 0 with only the columns picked in options.columns. The sheet gets a
// title row above the data and fitted column widths.
Table staff(Db &db, const Options &o)
{
    Table t;
    t.templateName = QStringLiteral("export.xlsx");
    t.title = caption(Kind::Staff);
    t.firstSheetRow = 2;
    t.titlesInSheet = true;
    t.autoFit = true;
    std::vector<int> shown;
    for (int c = 0; c < StaffColumnCount; ++c) {
        // Walking the enum instead of the set keeps the grid order fixed and ignores numbers
        // outside the enum.
        if (o.columns.count(c)) {
            shown.push_back(c);
            t.columns.push_back(
                {staffColumnTitle(StaffColumn(c)),
                 c == Fio || c == Address || c == ActualAddress || c == Passport ? 220 : 100});
        }
    }
    db.forEach(QStringLiteral("select k.* from kart k where k.id<>0 order by k.fio2, k.id"),
               [&](const QSqlRecord &r) {
                   QVariantList row;
                   // Values follow shown, so each one lands under the title pushed for the same
                   // column.
                   for (const int c : shown) {
                       switch (StaffColumn(c)) {
                       case Fio:
                           row << recordName(r);
                           break;
                       case Birthday:
                           row << dateValue(r, "birthday");
                           break;
                       case Sex:
                           row << fields::text(r, "pol");
                           break;
                       case Passport:
                           row << passportText(r);
                           break;
                       case Address:
                           row << fields::text(r, "adres");
                           break;
                       case ActualAddress:
                           row << fields::text(r, "adres2");
                           break;
                       case Registration:
                           row << dateValue(r, "datreg");
                           break;
                       case Inn:
                           row << fields::text(r, "inn");
                           break;
                       case Snils:
                           row << fields::text(r, "npfr");
                           break;
                       case Hired:
                           row << dateValue(r, "datstaj");
                           break;
                       case Citizenship:
                           row << fields::text(r, "strana");
                           break;
                       case Education:
                           row << fields::text(r, "obraz");
                           break;
                       case Phone:
                           row << fields::text(r, "phone");
                           break;
                       case Email:
                           row << fields::text(r, "email");
                           break;
                       case Characteristic:
                           row << fields::text(r, "note");
                           break;
                       case DismissedOn:
                           row << dateValue(r, "datuvoln");
                           break;
                       case DismissalReason:
                           row << fields::text(r, "pricina");
                           break;
                       case DismissalOrder:
                           row << orderText(fields::text(r, "nprikaz2"),
                                            realDate(fields::date(r, "dprikaz2")));
                           break;
                       case HiringOrder:
                           row << orderText(fields::text(r, "nprikaz"), realDate(fields::date(r, "dprikaz")));
                           break;
                       // Never in shown; it is listed so the switch covers every enumerator.
                       case StaffColumnCount:
                           break;
                       }
                   }
                   t.rows.push_back(row);
               });
    return t;
}

// Lists history entries dated within the inclusive period, joined to card, contract, organisation,
// branch and division. A zero branch or division id adds no filter.
Table tariffJournal(Db &db, const Options &o)
{
    Table t;
    t.templateName = QStringLiteral("история.xlsx");
    t.title = caption(Kind::TariffJournal);
    t.columns = {{QStringLiteral("Дата"), 80},       {QStringLiteral("ФИО"), 200},
                 {QStringLiteral("Должность"), 140}, {QStringLiteral("Тариф"), 120},
                 {QStringLiteral("Выслуга"), 120},   {QStringLiteral("Подразделение"), 240}};
    t.headerCells = {{QStringLiteral("A2"), QStringLiteral("за период ") + periodText(o.from, o.to)}};
    QString sql = QStringLiteral(
                      "select k.fio2,d.doljn, h.*, o.name as name1, t.name as name2, p.name as name3 "
                      "from kart k, dog d, history h, org o, tt t, pod p "
                      "where k.id=d.idkart and d.id=h.iddog and o.id=t.idorg and t.id=p.idtt and p.id=d.idpod"
                      "\nand h.dat>=") +
                  sqlDate(o.from) + QStringLiteral(" and h.dat<=") + sqlDate(o.to);
    sql += fioCondition(o.fio, QStringLiteral("k.fio2"));
    if (o.branch != 0)
        sql += QStringLiteral("\nand t.id=") + sqlId(o.branch);
    if (o.division != 0)
        sql += QStringLiteral("\nand p.id=") + sqlId(o.division);
    sql += QStringLiteral("\norder by k.fio2, d.doljn, h.dat, h.id");
    db.forEach(sql, [&](const QSqlRecord &r) {
        // The tariff and seniority cells have two lines each: the first from tarif/tarif2 or
        // tarif3/tarif4, the second from the matching ntarif fields.
        t.rows.push_back(
            {dateValue(r, "dat"), fields::text(r, "fio2"), fields::text(r, "doljn"),
             hoursText(r, "tarif", "tarif2") + QLatin1Char('\n') + hoursText(r, "ntarif", "ntarif2"),
             hoursText(r, "tarif3", "tarif4") + QLatin1Char('\n') + hoursText(r, "ntarif3", "ntarif4"),
             fields::text(r, "name1") + QStringLiteral(", ") + fields::text(r, "name2") + QLatin1Char('/') +
                 fields::text(r, "name3")});
    });
    return t;
}

// Lists cards whose hiring or dismissal order date falls in the inclusive period, ordered by
// hiring order date.
Table orders(Db &db, const Options &o)
{
    Table t;
    t.templateName = QStringLiteral("приказы.xlsx");
    t.title = caption(Kind::Orders);
    t.columns = {{QStringLiteral("ФИО Сотрудника"), 240},
                 {QStringLiteral("Дата рожд."), 80},
                 {QStringLiteral("Приказ о приеме"), 160},
                 {QStringLiteral("Приказ об увольнении"), 160}};
    t.headerCells = {
        {QStringLiteral("A2"), QStringLiteral("по Приказам за период ") + periodText(o.from, o.to)}};
    const QString from = sqlDate(o.from);
    const QString to = sqlDate(o.to);
    const QString sql =
        QStringLiteral("select k.* from kart k where k.id<>0 and (( k.dprikaz>=%1 and k.dprikaz<=%2)"
                       " or ( k.dprikaz2>=%1 and k.dprikaz2<=%2))"
                       "\norder by k.dprikaz, k.fio2, k.id")
            .arg(from, to);
    // The query accepts a card if either date fits, so each column tests its own date again.
    // Example: for January to March, hiring order 05.01.2024 and dismissal order 10.06.2024 fill
    // only the hiring column.
    const auto inPeriod = [&o](const QDate &d) { return d.isValid() && d >= o.from && d <= o.to; };
    db.forEach(sql, [&](const QSqlRecord &r) {
        const QDate hiring = fields::date(r, "dprikaz");
        const QDate dismissal = fields::date(r, "dprikaz2");
        t.rows.push_back(
            {recordName(r), dateValue(r, "birthday"),
             inPeriod(hiring) ? QStringLiteral("№ ") + orderText(fields::text(r, "nprikaz"), hiring)
                              : QString(),
             inPeriod(dismissal) ? QStringLiteral("№ ") + orderText(fields::text(r, "nprikaz2"), dismissal)
                                 : QString()});
    });
    return t;
}

// Lists employees whose birthday in today's year falls in from..to, one row each, with the
// position and branch/division of a contract. refusal keeps both bounds in that year.
Table birthdays(Db &db, const Options &o)
{
    Table t;
    t.templateName = QStringLiteral("export.xlsx");
    t.title = caption(Kind::Birthdays);
    t.firstSheetRow = 2;
    t.titlesInSheet = true;
    t.autoFit = true;
    t.columns = {{QStringLiteral("ФИО"), 240},
                 {QStringLiteral("Д.рожд."), 80},
                 {QStringLiteral("Должность"), 160},
                 {QStringLiteral("Подразделение"), 220},
                 {QStringLiteral("Уволен"), 60}};
    QString sql =
        QStringLiteral("select k.id as idkart, k.tuvoln, k.fam,k.im,k.ot,k.birthday, d.doljn as doljnost, "
                       "o.name as name1, t.name as name2, p.name as name3 "
                       "from kart k, dog d, org o, tt t, pod p "
                       "where d.idkart=k.id and o.id=t.idorg and t.id=p.idtt and p.id=d.idpod");
    if (o.openContractsOnly)
        sql += QStringLiteral("\nand coalesce(d.tclose,0)<>1");
    // The latest contract first, so an employee with several is shown with it.
    sql += QStringLiteral("\norder by k.fio2, k.id, d.dat desc, d.id desc");
    // Employees already given a row; their later rows, which hold older contracts, are skipped.
    QSet<Id> listed;
    db.forEach(sql, [&](const QSqlRecord &r) {
        const Id employee = fields::id(r, "idkart");
        const bool gone = r.value(QStringLiteral("tuvoln")).toInt() == 1;
        const QDate birth = realDate(fields::date(r, "birthday"));
        // Dismissal state and birth date belong to the card, so when these checks skip an
        // employee's first row, they skip all of that employee's rows.
        if (listed.contains(employee) || !birth.isValid() || (gone && !o.withDismissed))
            return;
        const QDate day = birthdayIn(o.today.year(), birth);
        // Both bounds are inclusive; through birthdayIn, a 29.02 birth counts as 28.02 in a
        // non-leap year.
        if (day < o.from || day > o.to)
            return;
        listed.insert(employee);
        // The birth date goes in as text rather than a QDate, so the sheet receives it exactly as
        // written.
        t.rows.push_back({recordName(r), dateText(birth), fields::text(r, "doljnost"),
                          fields::text(r, "name2") + QLatin1Char('/') + fields::text(r, "name3"),
                          gone ? QStringLiteral("Уволен") : QString()});
    });
    return t;
}

} // namespace builders

} // namespace personnel_reports
