/*
 * Builds the SQL text for the employee list page from a Filter and writes rows of that query into
 * the export sheet. sql always reads kart rows with id above 0 and adds the branch and division
 * names through subqueries. It then appends one " and ..." condition for each filter that is set.
 * fullName and divisionText shape a row the same way for the page's grid and for the sheet.
 */
#include "personnel/employees/employee_list.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "personnel/employees/card_rules.h"
#include "platform/xlsx.h"

namespace employee_list {

namespace {

// Item 1 requires the flag to be 1 and item 2 takes every other value. Any other item adds
// nothing. Example: flagCondition("ig", 2) gives " and coalesce(k.ig,0)<>1".
QString flagCondition(const char *column, int item)
{
    // A flag never written (null) counts as 0.
    if (item == 1)
        return QStringLiteral(" and k.") + QLatin1String(column) + QStringLiteral("=1");
    if (item == 2)
        return QStringLiteral(" and coalesce(k.") + QLatin1String(column) + QStringLiteral(",0)<>1");
    return {};
}

// Only a flag of exactly 1 is marked.
QString plus(const QSqlRecord &row, const char *flag)
{
    return row.value(QLatin1String(flag)).toInt() == 1 ? QStringLiteral("[+]") : QString();
}

} // namespace

QString sql(const Filter &filter)
{
    QString text = QStringLiteral("select k.*, (select p.name from pod p where p.id=k.idpod) as namepod, "
                                  "(select t.name from tt t, pod p where p.id=k.idpod and t.id=p.idtt) as "
                                  "namett from kart k where k.id>0");
    // When upperSearch leaves nothing of the text, no name condition is added.
    if (!upperSearch(filter.fio).isEmpty())
        text += QStringLiteral(" and ") + sqlContains(QStringLiteral("k.fio2"), filter.fio);
    text += flagCondition("kontur", filter.kontur);
    text += flagCondition("vysluga", filter.vysluga);
    text += flagCondition("ig", filter.ig);
    text += flagCondition("tuvoln", filter.uvoln);
    if (!upperSearch(filter.doljnost).isEmpty())
        text += QStringLiteral(" and ") + sqlContains(QStringLiteral("k.doljnost"), filter.doljnost);
    // Both bounds are inclusive; with the defaults, a ticked box keeps sum5 between 0 and 1000000.
    if (filter.tariff)
        text += QStringLiteral(" and k.sum5>=") + sqlNum(filter.tariffFrom) +
                QStringLiteral(" and k.sum5<=") + sqlNum(filter.tariffTo);
    // A division takes precedence over a branch. Both match an employee through any contract in
    // dog whose tclose is not 1, where a null tclose counts as open.
    if (filter.division > 0)
        text +=
            QStringLiteral(" and k.id in (select idkart from dog where coalesce(tclose,0)<>1 and idpod=") +
            sqlId(filter.division) + QLatin1Char(')');
    else if (filter.branch > 0)
        text +=
            QStringLiteral(
                " and k.id in (select d.idkart from dog d, org o, tt t, pod p where coalesce(d.tclose,0)<>1 "
                "and o.id=t.idorg and t.id=p.idtt and p.id=d.idpod and t.id=") +
            sqlId(filter.branch) + QLatin1Char(')');
    // A tuvoln of null or 0 sorts before 1, so working employees come before dismissed ones.
    return text + QStringLiteral(" order by coalesce(k.tuvoln,0), k.fio2");
}

QString fullName(const QSqlRecord &row)
{
    QStringList parts;
    // Empty parts are skipped so no double blanks appear: fam "A", im "", ot "C" gives "A C".
    for (const char *part : {"fam", "im", "ot"}) {
        const QString p = fields::text(row, part);
        if (!p.isEmpty())
            parts << p;
    }
    return parts.join(QLatin1Char(' '));
}

QString divisionText(const QSqlRecord &row)
{
    // An employee with no division gets an empty cell instead of a lone "/".
    if (fields::id(row, "idpod") <= 0)
        return {};
    return fields::text(row, "namett") + QLatin1Char('/') + fields::text(row, "namepod");
}

void fillSheet(XlsxSheet &sheet, const DbRows &rows, const QDate &serviceOn)
{
    // Row 2, column 1 is cell A2.
    sheet.setText(2, 1, QStringLiteral("Стаж на ") + card_rules::dateText(serviceOn));
    int row = kFirstSheetRow;
    for (const QSqlRecord &r : rows) {
        const bool dismissed = r.value(QStringLiteral("tuvoln")).toInt() == 1;
        sheet.setText(row, 1, fullName(r));
        const QDate birthday = fields::date(r, "birthday");
        if (!card_rules::isBlankDate(birthday))
            sheet.setDate(row, 2, birthday);
        sheet.setText(row, 3, fields::text(r, "doljnost"));
        sheet.setText(row, 4, divisionText(r));
        const QDate hired = fields::date(r, "datstaj");
        if (!card_rules::isBlankDate(hired))
            sheet.setDate(row, 5, hired);
        const QDate dismissedOn = fields::date(r, "datuvoln");
        // A dismissal date is written only when tuvoln marks the employee as dismissed.
        if (dismissed && !card_rules::isBlankDate(dismissedOn))
            sheet.setDate(row, 6, dismissedOn);
        sheet.setText(row, 7, card_rules::serviceYearsMonths(hired, serviceOn));
        sheet.setText(row, 8, plus(r, "vysluga"));
        sheet.setText(row, 9, plus(r, "kontur"));
        sheet.setText(row, 10, plus(r, "ig"));
        const Money sum5 = fields::amount(r, "sum5");
        // Zero or negative amounts leave the cell blank.
        if (sum5 > Money())
            sheet.setNumber(row, 11, sum5.toDouble());
        const Money sum6 = fields::amount(r, "sum6");
        if (sum6 > Money())
            sheet.setNumber(row, 12, sum6.toDouble());
        ++row;
    }
    // Borders are drawn only when at least one row was written; three rows give the box from row 5
    // to row 7, columns 1 to 12.
    if (row > kFirstSheetRow)
        sheet.setBorders({kFirstSheetRow, 1, row - 1, 12});
}

} // namespace employee_list
