/*
 * Groups timesheet rows by employee and, per day, counts the rows with hours. An employee is kept
 * only when some day has hours in more than one row; each kept employee is returned as a summary
 * line followed by one detail line per row.
 */
#include "personnel/timesheet/timesheet_control.h"

#include "common/record_fields.h"

#include <algorithm>
#include <map>

namespace timesheet {

std::vector<ControlLine> doubleWork(const DbRows &rows, int monthDays)
{
    struct Employee
    {
        ControlLine summary;
        std::vector<ControlLine> details;
    };
    // The key (fio2, idkart) keeps the output ordered by name, then id, and keeps two employees
    // with the same name apart.
    std::map<std::pair<QString, Id>, Employee> byName;
    for (const QSqlRecord &r : rows) {
        const Id idkart = fields::id(r, "idkart");
        const QString fio2 = fields::text(r, "fio2");
        Employee &e = byName[{fio2, idkart}];
        e.summary.summary = true;
        e.summary.idkart = idkart;
        e.summary.fio2 = fio2;
        ControlLine detail;
        detail.idkart = idkart;
        detail.fio2 = fio2;
        detail.place = fields::text(r, "namett") + QLatin1Char('/') + fields::text(r, "namep");
        // Days stop at both the month length and kMaxDays, so the day columns "N1"… beyond the
        // month are never read.
        for (int d = 1; d <= monthDays && d <= kMaxDays; ++d) {
            const Hours h = Money::fromVariant(r.value(QLatin1String("N" + QByteArray::number(d))));
            detail.hours[d - 1] = h;
            if (!h.isZero())
                ++e.summary.counts[d - 1];
        }
        e.details.push_back(detail);
    }
    std::vector<ControlLine> out;
    for (auto &[key, e] : byName) {
        const auto &c = e.summary.counts;
        // For example, 8 hours on day 3 in two rows gives counts[2] = 2 and flags the employee;
        // employees with no count above 1 are dropped.
        if (std::none_of(c.begin(), c.end(), [](int n) { return n > 1; }))
            continue;
        out.push_back(e.summary);
        out.insert(out.end(), e.details.begin(), e.details.end());
    }
    return out;
}

} // namespace timesheet
