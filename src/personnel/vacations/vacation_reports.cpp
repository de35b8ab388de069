/*
 * Reads the database into rows for the two vacation reports and turns those rows into sheet
 * tables. balances walks every employee card in name order and recomputes the unused days with
 * vacations::Rascet on the given day. vacationList joins cards with their vacation rows that start
 * inside a period, optionally filtered by name. balanceTable and listTable share one helper for
 * template, title and column widths. The screen also calls them with no rows to get the column
 * layout alone.
 */
#include "personnel/vacations/vacation_reports.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "personnel/vacations/vacation_rules.h"
#include "platform/db.h"

namespace vacation_reports {

namespace {

QString recordName(const QSqlRecord &r)
{
    // Surname, first name, then patronymic, the same order the queries sort by.
    return personnel_reports::joinName(fields::text(r, "fam"), fields::text(r, "im"), fields::text(r, "ot"));
}

// A sheet number: the exact hundredths leave for the workbook only here.
QVariant sheetNumber(Money value)
{
    // Elsewhere amounts stay exact cents; the double exists only for the workbook cell.
    return value.toDouble();
}

personnel_reports::Table table(const QString &templateName, const QString &title,
                               const QList<std::pair<QString, int>> &columns)
{
    personnel_reports::Table t;
    t.templateName = templateName;
    t.title = title;
    // The order given is the column order of both the grid and the sheet.
    for (const auto &[text, width] : columns)
        t.columns.push_back({text, width});
    return t;
}

} // namespace

std::vector<BalanceRow> balances(Db &db, const QDate &today)
{
    std::vector<BalanceRow> rows;
    // Row 0 is the "none" placeholder, not an employee.
    db.forEach(QStringLiteral("select k.* from kart k where k.id>0 order by k.fam,k.im, k.ot"),
               [&](const QSqlRecord &r) {
                   BalanceRow row;
                   row.name = recordName(r);
                   // Hire dates before 1910 count as unset, and Rascet then finds no service. For
                   // example, with 10 used days the row shows -10.00 unused.
                   row.hired = vacations::realDate(fields::date(r, "datstaj"));
                   row.nday = fields::amount(r, "nday");
                   row.nday2 = fields::amount(r, "nday2");
                   row.nday3 = fields::amount(r, "nday3");
                   // Only a tuvoln of 1 lets datuvoln end the service. Any other value ignores the
                   // stored date and counts up to today.
                   const QDate dismissed = r.value(QStringLiteral("tuvoln")).toInt() == 1
                                               ? vacations::realDate(fields::date(r, "datuvoln"))
                                               : QDate();
                   // The excluded and used days come from the card's stored nday2 and nday3, the
                   // values saveNumbers last wrote, not from the otpusk rows. A stored nday of 0
                   // counts as 0 days per year here, whereas the vacation screen substitutes 28.
                   row.remaining =
                       vacations::Rascet(row.nday, row.hired, today, row.nday2, row.nday3, dismissed);
                   rows.push_back(row);
               });
    return rows;
}

std::vector<ListRow> vacationList(Db &db, const QDate &from, const QDate &to, const QString &fio)
{
    // Only vacations whose start falls in [from, to], both ends included, are listed. One that
    // starts before from is left out even if it runs into the period. The aliases give the
    // vacation's order fields names apart from k.*, and the row reads only the aliased ones.
    QString sql = QStringLiteral("select k.*, o.*, o.dprikaz as odprikaz, o.nprikaz as onprikaz from kart k, "
                                 "otpusk o where k.id=o.idkart and o.d1>=") +
                  sqlDate(from) + QStringLiteral(" and o.d1<=") + sqlDate(to) +
                  QStringLiteral(" and o.typer=2");
    // A blank or whitespace-only filter adds no condition.
    if (!fio.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("k.fio2"), fio);
    sql += QStringLiteral(" order by k.fam,k.im,k.ot,o.d1");
    std::vector<ListRow> rows;
    db.forEach(sql, [&rows](const QSqlRecord &r) {
        ListRow row;
        row.name = recordName(r);
        row.d1 = fields::date(r, "d1");
        row.d2 = fields::date(r, "d2");
        // Days are recomputed from the dates with both ends counted: 01.03 to 10.03 gives 10.
        row.days = vacations::periodDays(row.d1, row.d2);
        row.nprikaz = fields::text(r, "onprikaz");
        // The raw order date is kept; orderText applies realDate when the text is built.
        row.dprikaz = fields::date(r, "odprikaz");
        row.summa = fields::amount(r, "summa");
        rows.push_back(row);
    });
    return rows;
}

QString gridOrder(const ListRow &row)
{
    return vacations::orderText(row.nprikaz, row.dprikaz, QStringLiteral("......"));
}

QString sheetOrder(const ListRow &row)
{
    // Differs from gridOrder only in the number of dots shown for a missing order date.
    return vacations::orderText(row.nprikaz, row.dprikaz, QStringLiteral("......."));
}

personnel_reports::Table balanceTable(const std::vector<BalanceRow> &rows)
{
    personnel_reports::Table t = table(QStringLiteral("отпуск.xlsx"), QStringLiteral("Отчет по отпускам"),
                                       {{QStringLiteral("ФИО Сотрудника"), 260},
                                        {QStringLiteral("Стаж с "), 90},
                                        {QStringLiteral("Дн/год"), 70},
                                        {QStringLiteral("Исключ. дн."), 80},
                                        {QStringLiteral("Использ. дн."), 80},
                                        {QStringLiteral("Не использ. дн."), 100}});
    for (const BalanceRow &r : rows)
        t.rows.push_back({r.name, r.hired, sheetNumber(r.nday), sheetNumber(r.nday2), sheetNumber(r.nday3),
                          sheetNumber(r.remaining)});
    return t;
}

personnel_reports::Table listTable(const std::vector<ListRow> &rows)
{
    personnel_reports::Table t = table(QStringLiteral("отпуск2.xlsx"), QStringLiteral("Отпуска"),
                                       {{QStringLiteral("ФИО Сотрудника"), 260},
                                        {QStringLiteral("С даты"), 90},
                                        {QStringLiteral("По дату"), 90},
                                        {QStringLiteral("Кол-во дней"), 80},
                                        {QStringLiteral("Приказ"), 160},
                                        {QStringLiteral("Сумма"), 100}});
    for (const ListRow &r : rows)
        t.rows.push_back({r.name, r.d1, r.d2, r.days, sheetOrder(r), sheetNumber(r.summa)});
    return t;
}

} // namespace vacation_reports
