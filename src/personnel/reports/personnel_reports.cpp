/*
 * Maps each report kind to its caption, unit and form names through one table, checks the birthday
 * report's period, and sends build to the builder of the kind. The builders here put SQL text
 * together from small condition helpers. Each helper returns either an empty string or a line
 * starting with "\nand", so the helpers can be appended in any order after a where clause. Each
 * builder fills a Table with grid columns, sheet heading cells and one row per record passed to
 * its db.forEach callback.
 */
#include "personnel/reports/personnel_reports.h"

#include "common/dates.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "personnel/reports/report_builders.h"
#include "platform/db.h"

namespace personnel_reports {

namespace {

struct Names
{
    Kind kind;
    const char *caption;
    const char *unit;
    const char *form;
};

// MedicalBooks and MedicalPolicies share one unit and form name. names() searches the table, so
// the row order carries no meaning.
const Names kNames[] = {
    {Kind::Children, "Отчет по детям", "deti_report", "TForm13"},
    {Kind::Patents, "Патент контроль оплаты", "PatentRep", "TForm16"},
    {Kind::MedicalBooks, "Медицинские книжки", "medkn_Rep", "TForm18"},
    {Kind::MedicalPolicies, "Медицинские полисы", "medkn_Rep", "TForm18"},
    {Kind::PatentTable, "Патент таблица", "RepPat2", "TForm23"},
    {Kind::Dismissed, "Уволенные сотрудники", "RepUvol", "TForm28"},
    {Kind::Staff, "Кадровые отчеты", "kadr", "TForm35"},
    {Kind::TariffJournal, "Журнал изменения тарифов", "hist_tarif", "TForm38"},
    {Kind::Orders, "Отчет по Приказам за период", "rep_prikaz", "TForm39"},
    {Kind::Birthdays, "Дни рождения сотрудников", "vvodperiod", "TForm641"},
};

// Linear search for the entry of a kind. A kind missing from the table trips the assertion in
// debug builds; otherwise it falls back to the first entry, the children report's names.
const Names &names(Kind kind)
{
    for (const Names &n : kNames) {
        if (n.kind == kind)
            return n;
    }
    Q_ASSERT(false);
    return kNames[0];
}

} // namespace

QString caption(Kind kind)
{
    return QString::fromUtf8(names(kind).caption);
}

QString unitName(Kind kind)
{
    return QString::fromUtf8(names(kind).unit);
}

QString formName(Kind kind)
{
    return QString::fromUtf8(names(kind).form);
}

// Example: today 29.02.2024 and 18 years give 28.02.2006. children() keeps birthdays strictly
// after this date, so a child born on it is left out.
QDate youngerThanLimit(const QDate &today, int years)
{
    // addYears keeps the day where it exists and takes the month's last day otherwise.
    return today.addYears(-years);
}

// An invalid birth date gives an invalid date, so callers can skip it. Example: 29.02.2000 gives
// 28.02.2023 for 2023 and 29.02.2024 for 2024.
QDate birthdayIn(int year, const QDate &birth)
{
    if (!birth.isValid())
        return QDate();
    if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, birth.month(), birth.day());
}

QString refusal(Kind kind, const Options &options, int *badField)
{
    if (kind != Kind::Birthdays)
        return QString();
    const int year = options.today.year();
    const int bad = options.from.year() != year ? 0 : options.to.year() != year ? 1 : -1;
    if (badField)
        *badField = bad;
    return bad < 0 ? QString() : QStringLiteral("Выборка возможна в пределах текущего года");
}

// Both medical kinds share one builder, and the bool selects policies. The empty Table at the end
// is reached only for a value outside the enum.
Table build(Db &db, Kind kind, const Options &options)
{
    switch (kind) {
    case Kind::Children:
        return builders::children(db, options);
    case Kind::Patents:
        return builders::patents(db, options);
    case Kind::MedicalBooks:
        return builders::medical(db, options, false);
    case Kind::MedicalPolicies:
        return builders::medical(db, options, true);
    case Kind::PatentTable:
        return builders::patentTable(db, options);
    case Kind::Dismissed:
        return builders::dismissed(db, options);
    case Kind::Staff:
        return builders::staff(db, options);
    case Kind::TariffJournal:
        return builders::tariffJournal(db, options);
    case Kind::Orders:
        return builders::orders(db, options);
    case Kind::Birthdays:
        return builders::birthdays(db, options);
    }
    return {};
}

namespace builders {

// DismissedOnly needs tuvoln=1. Working accepts any other value, null included, through coalesce.
// AnyStaff and unknown numbers add nothing.
QString staffCondition(int staff)
{
    if (staff == DismissedOnly)
        return QStringLiteral("\nand k.tuvoln=1");
    if (staff == Working)
        return QStringLiteral("\nand coalesce(k.tuvoln,0)<>1");
    return QString();
}

// HideArchived keeps rows whose tclose on the given alias is null or not 1, OnlyArchived keeps
// tclose=1, and AnyArchive adds nothing.
QString archiveCondition(int archive, const QString &alias)
{
    if (archive == HideArchived)
        return QStringLiteral("\nand coalesce(%1.tclose,0)<>1").arg(alias);
    if (archive == OnlyArchived)
        return QStringLiteral("\nand %1.tclose=1").arg(alias);
    return QString();
}

// A whitespace-only fio adds no filter; otherwise sqlContains builds the match on the given
// column.
QString fioCondition(const QString &fio, const QString &column)
{
    return fio.trimmed().isEmpty() ? QString() : QStringLiteral("\nand ") + sqlContains(column, fio);
}

QString igCondition(int ig)
{
    if (ig == IgYes)
        return QStringLiteral("\nand k.ig=1");
    if (ig == IgNo)
        return QStringLiteral("\nand coalesce(k.ig,0)<>1");
    return QString();
}

// Example: "01.01.2024 - 31.03.2024"; an invalid date leaves its side empty.
QString periodText(const QDate &from, const QDate &to)
{
    return from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
           to.toString(QStringLiteral("dd.MM.yyyy"));
}

// A missing or pre-1910 date becomes an invalid QDate, which cellText shows blank and sheetValue
// leaves out of the sheet.
QVariant dateValue(const QSqlRecord &r, const char *field)
{
    return QVariant(realDate(fields::date(r, field)));
}

// Reads fam, im and ot, so every query using it must select those columns.
QString recordName(const QSqlRecord &r)
{
    return joinName(fields::text(r, "fam"), fields::text(r, "im"), fields::text(r, "ot"));
}

// One row per child, ordered by parent name and then birthday. Only the staff filter and the
// optional age limit apply.
Table children(Db &db, const Options &o)
{
    Table t;
    t.templateName = QStringLiteral("дети.xlsx");
    t.title = caption(Kind::Children);
    t.columns = {{QStringLiteral("ФИО Сотрудника"), 220},
                 {QStringLiteral("ФИО ребенка"), 220},
                 {QStringLiteral("Д.рожд."), 80},
                 {QStringLiteral("Возраст"), 60}};
    QString sql = QStringLiteral("select k.fam,k.im,k.ot, d.* from kart k, deti d where k.id=d.idkart");
    sql += staffCondition(o.staff);
    if (o.youngerOnly)
        sql += QStringLiteral("\nand d.birthday>") + sqlDate(youngerThanLimit(o.today, o.years));
    sql += QStringLiteral("\norder by k.fam,k.im, k.ot, d.birthday, d.id");
    db.forEach(sql, [&](const QSqlRecord &r) {
        const QDate birth = realDate(fields::date(r, "birthday"));
        // Age is computed only for a usable birth date; otherwise an empty string is stored, which
        // sheetValue turns into an empty cell.
        t.rows.push_back({recordName(r), fields::text(r, "name"), birth,
                          birth.isValid() ? QVariant(CalculateAge(birth, o.today)) : QVariant(QString())});
    });
    return t;
}

// With Expired, only patents whose datend is on or before onDate are kept; any other documents
// value keeps every patent.
Table patents(Db &db, const Options &o)
{
    Table t;
    t.templateName = QStringLiteral("патент.xlsx");
    t.title = caption(Kind::Patents);
    t.columns = {{QStringLiteral("ФИО Сотрудника"), 240},
                 {QStringLiteral("Патент"), 160},
                 {QStringLiteral("Выдан"), 80},
                 {QStringLiteral("Оплачено по дату"), 90},
                 {QStringLiteral("Статус"), 60}};
    t.headerCells = {
        {QStringLiteral("A2"), QStringLiteral("на дату ") + o.onDate.toString(QStringLiteral("dd.MM.yyyy"))}};
    QString sql = QStringLiteral("select k.fam,k.im,k.ot, d.* from kart k, patent d where k.id=d.idkart");
    if (o.documents == Expired)
        sql += QStringLiteral("\nand d.datend<=") + sqlDate(o.onDate);
    sql += archiveCondition(o.archive, QStringLiteral("d"));
    sql += fioCondition(o.fio, QStringLiteral("k.fio2"));
    sql += QStringLiteral("\norder by k.fam,k.im, k.ot, d.dat, d.id");
    db.forEach(sql, [&](const QSqlRecord &r) {
        t.rows.push_back(
            {recordName(r), fields::text(r, "ser") + QStringLiteral(" № ") + fields::text(r, "num"),
             dateValue(r, "dat"), dateValue(r, "datend"),
             r.value(QStringLiteral("tclose")).toInt() == 1 ? QStringLiteral("архив") : QString()});
    });
    return t;
}

// Empty when the hiring date is missing; otherwise the years and months that GetMonthsCount gives
// from hiring to today.
QString serviceText(const QDate &hired, const QDate &today)
{
    if (!hired.isValid())
        return QString();
    const MonthsCount span = GetMonthsCount(hired, today);
    return QStringLiteral("%1 лет, %2 мес").arg(span.years).arg(span.months);
}

// Books and policies are told apart by typemed: policies need 1, books take null or any other
// value. Books get four extra columns, so rows differ in length, and fillSheet leaves missing
// values empty.
Table medical(Db &db, const Options &o, bool policies)
{
    Table t;
    t.templateName = QStringLiteral("медкнижки.xlsx");
    t.title = caption(policies ? Kind::MedicalPolicies : Kind::MedicalBooks);
    t.columns = {{QStringLiteral("ФИО Сотрудника"), 220},
                 {QStringLiteral("Принят"), 80},
                 {QStringLiteral("Стаж"), 90},
                 {QStringLiteral("Документ серия, номер"), 140},
                 {QStringLiteral("Дата выдачи"), 80},
                 {QStringLiteral("Действует до"), 80},
                 {QStringLiteral("Статус"), 60}};
    if (!policies) {
        t.columns.push_back({QStringLiteral("Сумма"), 80});
        t.columns.push_back({QStringLiteral("%"), 50});
        t.columns.push_back({QStringLiteral("Дата комиссии"), 80});
        t.columns.push_back({QStringLiteral("Месяц"), 50});
    }
    t.headerCells = {{QStringLiteral("A2"), policies ? QStringLiteral("по медицинским полисам")
                                                     : QStringLiteral("по медицинским книжкам")}};
    // The same test serves the alias m in the not-exists subquery and the alias d in the join.
    const auto kindCondition = [policies](const char *alias) {
        return policies ? QStringLiteral("%1.typemed=1").arg(QLatin1String(alias))
                        : QStringLiteral("coalesce(%1.typemed,0)<>1").arg(QLatin1String(alias));
    };
    const QString filters =
        fioCondition(o.fio, QStringLiteral("k.fio2")) + staffCondition(o.staff) + igCondition(o.ig);
    // Archive, Expired and ordering options apply only in the branch below.
    if (o.documents == NoDocument) {
        // Employees without any record of the kind; dates and archive do not matter.
        const QString sql = QStringLiteral("select k.fam,k.im,k.ot,k.datstaj from kart k where k.id<>0"
                                           "\nand not exists (select 1 from med m where m.idkart=k.id and ") +
                            kindCondition("m") + QStringLiteral(")") + filters +
                            QStringLiteral("\norder by k.fam,k.im, k.ot, k.id");
        db.forEach(sql, [&](const QSqlRecord &r) {
            const QDate hired = realDate(fields::date(r, "datstaj"));
            t.rows.push_back({recordName(r), hired, serviceText(hired, o.today)});
        });
        return t;
    }
    QString sql =
        QStringLiteral("select k.fam,k.im,k.ot,k.datstaj, d.* from kart k, med d where k.id=d.idkart"
                       "\nand ") +
        kindCondition("d");
    if (o.documents == Expired)
        sql += QStringLiteral("\nand d.datend<=") + sqlDate(o.onDate);
    sql += archiveCondition(o.archive, QStringLiteral("d")) + filters;
    // Sorting by end date adds name and id after it, so rows with equal datend keep a fixed order.
    // Any other order value sorts by name.
    if (o.order == ByEndAscending)
        sql += QStringLiteral("\norder by d.datend ASC, k.fam, k.im, k.ot, d.id");
    else if (o.order == ByEndDescending)
        sql += QStringLiteral("\norder by d.datend DESC, k.fam, k.im, k.ot, d.id");
    else
        sql += QStringLiteral("\norder by k.fam,k.im, k.ot, d.datend, d.id");
    db.forEach(sql, [&](const QSqlRecord &r) {
        const QDate hired = realDate(fields::date(r, "datstaj"));
        QVariantList row{
            recordName(r),
            hired,
            serviceText(hired, o.today),
            QStringList{fields::text(r, "ser"), fields::text(r, "num")}.join(QLatin1Char(' ')).trimmed(),
            dateValue(r, "dat"),
            dateValue(r, "datend"),
            r.value(QStringLiteral("tclose")).toInt() == 1 ? QStringLiteral("архив") : QString()};
        // Sum and percent become doubles, so cellText shows two decimals; mes becomes the first
        // three letters of its month name.
        if (!policies) {
            const int month = r.value(QStringLiteral("mes")).toInt();
            row << fields::amount(r, "summa").toDouble() << fields::amount(r, "proc").toDouble()
                << dateValue(r, "dkomis") << MonthName(month).left(3);
        }
        t.rows.push_back(row);
    });
    return t;
}

} // namespace builders

} // namespace personnel_reports
