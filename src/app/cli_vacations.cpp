/*
 * Checks and runs the two vacation reports: the unused days on one date, and the list of vacations
 * over a period. Of the personnel reports' options, each of these reports takes just one: the list
 * takes --fio and the balance takes --on-date. usage refuses the rest, then checks the file and
 * the period, which only the list takes. run builds the table from the chosen data and hands it to
 * the personnel reports' writeTable, which copies the template and fills the file.
 */
#include "app/cli_vacations.h"

#include "app/cli_personnel_reports.h"
#include "personnel/vacations/vacation_reports.h"

#include <QCommandLineParser>

namespace cli_vacations {

namespace {

const QString kBalance = QStringLiteral("personnel-vacations");
const QString kList = QStringLiteral("personnel-vacation-list");
// The personnel reports' own options these reports take.
const QString kOnDate = QStringLiteral("on-date");
const QString kFio = QStringLiteral("fio");

// Any text not in day.month.year form gives an invalid date.
QDate dateOf(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

} // namespace

bool handles(const QString &report)
{
    return report == kBalance || report == kList;
}

QString usage(const QCommandLineParser &parser, const cli_reports::Request &request)
{
    const bool list = request.kind == kList;
    // Example: --on-date with --report personnel-vacation-list is refused, and so is --fio with
    // personnel-vacations.
    for (const QCommandLineOption &option : cli_personnel_reports::options()) {
        const QString name = option.names().first();
        const bool taken = list ? name == kFio : name == kOnDate;
        if (parser.isSet(name) && !taken)
            return QStringLiteral("--%1 не действует с --report %2.").arg(name, request.kind);
    }
    if (request.xlsx.isEmpty())
        return QStringLiteral("Для отчета укажите --xlsx.");
    if (!list) {
        if (request.hasFrom || request.hasTo)
            return QStringLiteral("Отчет %1 строится без периода.").arg(request.kind);
        if (parser.isSet(kOnDate) && !dateOf(parser.value(kOnDate)).isValid())
            return QStringLiteral("--on-date пишется как ДД.ММ.ГГГГ.");
        return QString();
    }
    if (!request.hasFrom || !request.hasTo)
        return QStringLiteral("Для отчета укажите --from, --to и --xlsx.");
    if (!request.from.isValid() || !request.to.isValid())
        return QStringLiteral("Даты периода пишутся как ДД.ММ.ГГГГ.");
    // An inverted period is refused here because the caller returns this answer directly and never
    // reaches its own period check for these reports.
    if (request.from > request.to)
        return QStringLiteral("Начало периода позже его конца.");
    return QString();
}

int run(Db &db, const QCommandLineParser &parser, const cli_reports::Request &request,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err)
{
    // Today when --on-date is unset. The date is read for both reports, though only the balance
    // uses it.
    const QDate onDate = parser.isSet(kOnDate) ? dateOf(parser.value(kOnDate)) : QDate::currentDate();
    const personnel_reports::Table table =
        request.kind == kList ? vacation_reports::listTable(vacation_reports::vacationList(
                                    db, request.from, request.to, parser.value(kFio)))
                              : vacation_reports::balanceTable(vacation_reports::balances(db, onDate));
    return cli_personnel_reports::writeTable(table, request, templatePath, out, err);
}

} // namespace cli_vacations
