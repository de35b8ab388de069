/*
 * Runs the payroll exchange from the command line. Employees, contracts and divisions are pushed
 * into the payroll program's tables, and with --accruals one month's accruals and payments as
 * well. run() resolves the folder and drives a payroll::Exchange through its steps in a set order.
 * It calls finish() and only then reads the outcome to print the added and changed lines and the
 * warnings.
 */
#include "app/cli_payroll.h"

#include "personnel/payroll/payroll_exchange.h"
#include "personnel/payroll/payroll_folder.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>

namespace cli_payroll {

namespace {

const QString kSync = QStringLiteral("payroll-sync");
const QString kAccruals = QStringLiteral("accruals");

// "MM.YYYY" as month and year; nothing when it is not a period.
std::optional<std::pair<int, int>> period(const QString &text)
{
    // A day is prepended so the text parses as a full date. For example, "03.2024" becomes
    // 01.03.2024 and gives month 3, year 2024, while "13.2024" gives nothing.
    const QDate date =
        QDate::fromString(QStringLiteral("01.") + text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return std::make_pair(date.month(), date.year());
}

void print(QTextStream &stream, const QString &title, const QStringList &lines)
{
    // Every line is prefixed with the title, and an empty list prints nothing.
    for (const QString &line : lines)
        stream << title << line << Qt::endl;
}

} // namespace

void addOptions(QCommandLineParser &parser)
{
    parser.addOption(
        {kSync,
         QStringLiteral("С --db: перенести карточки сотрудников, договоры (стаж) и подразделения в "
                        "таблицы TEVO Заработная плата и Кадры в папке DIR."),
         QStringLiteral("DIR")});
    parser.addOption({kAccruals,
                      QStringLiteral("С --payroll-sync: перенести также начисления и выплаты месяца."),
                      QStringLiteral("MM.YYYY")});
}

int commandCount(const QCommandLineParser &parser)
{
    return parser.isSet(kSync) ? 1 : 0;
}

QString usageProblem(const QCommandLineParser &parser)
{
    if (parser.isSet(kAccruals) && !parser.isSet(kSync))
        return QStringLiteral("--accruals действует только с --payroll-sync.");
    // The period is validated here, and run later reads it from the optional without a check.
    if (parser.isSet(kAccruals) && !period(parser.value(kAccruals)))
        return QStringLiteral("Период пишется как ММ.ГГГГ: ") + parser.value(kAccruals);
    return QString();
}

int run(Db &db, const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    const QString folder = payroll::localFolder(parser.value(kSync), QDir::currentPath());
    if (!payroll::isUsable(folder)) {
        err << QStringLiteral("По указанному пути база не обнаружена") << Qt::endl
            << parser.value(kSync) << Qt::endl;
        return 1;
    }
    payroll::Exchange exchange(db, folder);
    exchange.pushEmployees();
    exchange.transferDivisions();
    if (parser.isSet(kAccruals)) {
        // usageProblem has already rejected an unparsable period, so the optional is read
        // directly.
        const auto [month, year] = *period(parser.value(kAccruals));
        exchange.transferAccruals(month, year);
        exchange.transferPayments(month, year);
    }
    // The outcome is read only after finish() has run.
    exchange.finish();
    const payroll::Outcome &outcome = exchange.outcome();
    print(out, QStringLiteral("Добавлено: "), outcome.added);
    print(out, QStringLiteral("Изменено: "), outcome.changed);
    print(out, QString(), outcome.infos);
    for (const QStringList &warning : outcome.warnings)
        err << warning.join(QLatin1Char('\n')) << Qt::endl;
    if (!outcome.indexNotice.isEmpty())
        err << outcome.indexNotice.join(QLatin1Char('\n')) << Qt::endl;
    out << QStringLiteral("Добавлено записей: %1, изменено: %2")
               .arg(outcome.added.size())
               .arg(outcome.changed.size())
        << Qt::endl;
    // Any warning makes the exit code 1, although the transfers have already run.
    return outcome.warnings.isEmpty() ? 0 : 1;
}

} // namespace cli_payroll
