/*
 * Parses the administrator's command line and runs a single command. That command either creates a
 * main or an address database, or works on an open --db: a document, exchange or payroll command,
 * a stock, price-list, personnel, counterparty or sales report, or the stock check or recompute.
 * runCommandLine registers all the namespaces' options on one parser, counts the commands and runs
 * each namespace's usage check in turn. The first non-empty reason is printed with exit status 2.
 * Only after all checks pass does runOnDatabase open the database, its dispatch following the same
 * split of reports as reportUsage, and database and workbook errors become status 1 through
 * reportingDbErrors.
 */
#include "app/command_line.h"

#include "app/cli_documents.h"
#include "app/cli_exchange.h"
#include "app/cli_kladr.h"
#include "app/cli_payroll.h"
#include "app/cli_personnel_reports.h"
#include "app/cli_prices.h"
#include "app/cli_reports.h"
#include "app/cli_stock_reports.h"
#include "app/cli_vacations.h"

#include "common/report_sheet.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/xlsx.h"
#include "reports/sales_report_rows.h"
#include "shell/database_setup.h"
#include "shell/schema_version.h"
#include "warehouse/prices/price_list.h"
#include "warehouse/stock/stock_check.h"

#include <functional>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Every database here is created or opened on the local host.
const QString kLocal = QStringLiteral("127.0.0.1");

// The options this file reads itself; the other namespaces supply their own lists.
struct Options
{
    QCommandLineOption createDb{QStringLiteral("create-db"),
                                QStringLiteral("Создать новую основную базу данных PATH из схемы."),
                                QStringLiteral("PATH")};
    QCommandLineOption developerPassword{
        QStringLiteral("developer-password"),
        QStringLiteral("С --create-db: добавить учётную запись разработчика."), QStringLiteral("PASSWORD")};
    QCommandLineOption createKladr{QStringLiteral("create-kladr"),
                                   QStringLiteral("Создать пустую базу адресного классификатора PATH."),
                                   QStringLiteral("PATH")};
    QCommandLineOption db{QStringLiteral("db"),
                          QStringLiteral("База данных, с которой работают следующие команды."),
                          QStringLiteral("PATH")};
    QCommandLineOption checkStock{
        QStringLiteral("check-stock"),
        QStringLiteral("С --db: сверить остатки партий с движением; ничего не меняет. "
                       "Код завершения 1, если найдены расхождения.")};
    QCommandLineOption recomputeStock{QStringLiteral("recompute-stock"),
                                      QStringLiteral("С --db: пересчитать остатки всех партий по движению.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Показать эту справку.")};
    // The sales report into a sheet.
    QCommandLineOption report{
        QStringLiteral("report"),
        QStringLiteral(
            "С --db: отчет NAME (sales — отчет по продажам; sellers, settlements, suppliers, "
            "buyers, unposted — отчеты по контрагентам; personnel-* — кадровые отчеты) в файл --xlsx; "
            "шаблон берется из FORM_EXCEL текущей папки или папки программы."),
        QStringLiteral("NAME")};
    QCommandLineOption from{QStringLiteral("from"), QStringLiteral("С --report: начало периода."),
                            QStringLiteral("DD.MM.YYYY")};
    QCommandLineOption to{QStringLiteral("to"), QStringLiteral("С --report: конец периода."),
                          QStringLiteral("DD.MM.YYYY")};
    QCommandLineOption condensed{QStringLiteral("condensed"),
                                 QStringLiteral("С --report: свернуто, без строк продаж.")};
    QCommandLineOption returns{QStringLiteral("returns"), QStringLiteral("С --report: только возвраты.")};
    QCommandLineOption xlsx{QStringLiteral("xlsx"), QStringLiteral("С --report: файл отчета."),
                            QStringLiteral("FILE")};
};

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// Called only when creating holds, so if --create-db is unset then --create-kladr is set. The
// developer account is added right after the new main database is made.
int createDatabases(const QCommandLineParser &parser, const Options &o, QTextStream &out)
{
    QString path;
    if (parser.isSet(o.createDb)) {
        path = absolute(parser.value(o.createDb));
        database_setup::createMainDatabase(kLocal, path);
        if (parser.isSet(o.developerPassword))
            database_setup::addDeveloper(kLocal, path, parser.value(o.developerPassword));
    } else {
        path = absolute(parser.value(o.createKladr));
        database_setup::createKladrDatabase(kLocal, path);
    }
    out << QStringLiteral("Создана база данных ") << path << Qt::endl;
    return 0;
}

// A progress line rewritten in place on the terminal.
stock::Progress progressLine(QTextStream &err)
{
    // The leading \r returns to the start of the line, so each call overwrites the last one, e.g.
    // "3 из 10" in place of "2 из 10". The call with done equal to total ends the line, and each
    // call flushes so the progress shows at once.
    return [&err](qint64 done, qint64 total) {
        err << QStringLiteral("\rПартий обработано: %1 из %2").arg(done).arg(total);
        if (done == total)
            err << Qt::endl;
        err.flush();
    };
}

// A database or workbook error ends a verb with its text and exit status 1.
int reportingDbErrors(QTextStream &err, const std::function<int()> &run)
{
    // Only DbError and XlsxError become status 1 here; any other exception leaves the function.
    try {
        return run();
    } catch (const DbError &e) {
        err << e.message() << Qt::endl;
    } catch (const XlsxError &e) {
        err << e.message() << Qt::endl;
    }
    return 1;
}

int checkStock(Db &db, QTextStream &out, QTextStream &err)
{
    const stock::StockCheck check = stock::checkStock(db, progressLine(err));
    for (const stock::BatchDifference &d : check.differences)
        out << QStringLiteral("Партия %1: %2").arg(sqlId(d.batch), d.what.join(QStringLiteral("; ")))
            << Qt::endl;
    // Below zero is a warning only: a sale of goods not yet received makes one on purpose.
    for (const stock::NegativePlace &n : check.negatives)
        out << QStringLiteral("Предупреждение: партия %1, склад %2 %3: остаток %4")
                   .arg(sqlId(n.batch), sqlId(n.warehouse), n.warehouseName, n.oi.shortText())
            << Qt::endl;
    out << QStringLiteral("Партий проверено: %1, с расхождениями: %2, с отрицательным остатком: %3")
               .arg(check.batches)
               .arg(check.differences.size())
               .arg(check.negatives.size())
        << Qt::endl;
    // Only differences give exit status 1; negative balances on their own still give 0.
    return check.differences.empty() ? 0 : 1;
}

int recomputeStock(Db &db, QTextStream &out, QTextStream &err)
{
    // Each batch whose stored balance differed from the computed one is printed with its old and
    // new value; the status is 0 whatever was found.
    const stock::StockCheck check = stock::recomputeStock(db, progressLine(err));
    for (const stock::BatchDifference &d : check.differences)
        out << QStringLiteral("Партия %1: остаток %2 -> %3")
                   .arg(sqlId(d.batch), d.storedOi.toString(), d.computedOi.toString())
            << Qt::endl;
    out << QStringLiteral("Партий пересчитано: %1 из %2").arg(check.differences.size()).arg(check.batches)
        << Qt::endl;
    return 0;
}

// --report sales: the sales report's sheet, the same the screen exports.

QDate dateOption(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    return QDate::fromString(parser.value(option), QStringLiteral("dd.MM.yyyy"));
}

cli_reports::Request reportRequest(const QCommandLineParser &parser, const Options &o)
{
    // Field order follows Request: kind, hasFrom, hasTo, from, to, xlsx. An unset date gives an
    // invalid QDate, and hasFrom/hasTo tell that case apart from a misspelt date.
    return {parser.value(o.report),     parser.isSet(o.from),     parser.isSet(o.to),
            dateOption(parser, o.from), dateOption(parser, o.to), parser.value(o.xlsx)};
}

// A period whose start is after its end is refused rather than reported empty.
QString periodUsage(const QCommandLineParser &parser, const Options &o)
{
    // Only two valid dates are compared; a missing or unparsed date is left to the report's own
    // message.
    if (parser.isSet(o.from) && parser.isSet(o.to) && dateOption(parser, o.from).isValid() &&
        dateOption(parser, o.to).isValid() && dateOption(parser, o.from) > dateOption(parser, o.to))
        return QStringLiteral("Начало периода позже его конца.");
    return QString();
}

// Why the report's options cannot be used; empty when they can.
QString reportUsage(const QCommandLineParser &parser, const Options &o, const cli_reports::Options &co)
{
    // The vacation reports answer alone, so none of the later checks, the period check included,
    // runs for them.
    if (parser.isSet(o.report) && cli_vacations::handles(parser.value(o.report)))
        return cli_vacations::usage(parser, reportRequest(parser, o));
    // For the price list this returns even an empty reason, which ends the checks; nullopt means
    // the price list is not involved, and checking goes on.
    if (const std::optional<QString> why = cli_prices::usage(parser, o.report, o.xlsx))
        return *why;
    // Each of these checks also refuses its own options when its report is not the one asked for,
    // so they run for every command line.
    if (const QString why = cli_reports::usage(parser, co, reportRequest(parser, o), parser.isSet(o.report));
        !why.isEmpty())
        return why;
    if (const QString why =
            cli_personnel_reports::usage(parser, reportRequest(parser, o), parser.isSet(o.report));
        !why.isEmpty())
        return why;
    if (const QString why = periodUsage(parser, o); !why.isEmpty())
        return why;
    // Personnel reports pass once their own check and the period check have passed.
    if (parser.isSet(o.report) && cli_personnel_reports::handles(parser.value(o.report)))
        return QString();
    if (parser.isSet(o.report) && cli_reports::handles(parser.value(o.report))) {
        // The counterparty reports refuse the sales report's view options.
        for (const QCommandLineOption *option : {&o.condensed, &o.returns}) {
            if (parser.isSet(*option))
                return QStringLiteral("--%1 действует только с --report sales.").arg(option->names().first());
        }
        return QString();
    }
    if (!parser.isSet(o.report)) {
        // With no report, the period and view options are refused, and so is --xlsx unless a
        // document command uses it. The stock options are then checked against an empty report,
        // which refuses every one of them.
        for (const QCommandLineOption *option : {&o.from, &o.to, &o.condensed, &o.returns, &o.xlsx}) {
            if (parser.isSet(*option) && !(option == &o.xlsx && cli_documents::requested(parser)))
                return QStringLiteral("--%1 действует только с --report.").arg(option->names().first());
        }
        return cli_stock::usage(parser, QString());
    }
    // A stock report is decided by its own check; for any other report the stock options are
    // refused next.
    if (cli_stock::handles(parser.value(o.report)))
        return cli_stock::usage(parser, parser.value(o.report));
    if (const QString why = cli_stock::usage(parser, QString()); !why.isEmpty())
        return why;
    // Every other named report has been dealt with above, so any name but sales is unknown here.
    if (parser.value(o.report) != QLatin1String("sales"))
        return QStringLiteral("Неизвестный отчет: ") + parser.value(o.report);
    if (!parser.isSet(o.from) || !parser.isSet(o.to) || !parser.isSet(o.xlsx))
        return QStringLiteral("Для отчета укажите --from, --to и --xlsx.");
    if (!dateOption(parser, o.from).isValid() || !dateOption(parser, o.to).isValid())
        return QStringLiteral("Даты периода пишутся как ДД.ММ.ГГГГ.");
    // The same period check as above, now with both dates known to be set and valid.
    return periodUsage(parser, o);
}

// The template beside the data (the current folder's FORM_EXCEL), else beside the program.
QString templatePath(const QString &name)
{
    // Searched in this order, and the first existing file wins: the current folder, then the
    // program's folder, then its parent. Without a QCoreApplication only the current folder is
    // searched, since applicationDirPath needs the instance.
    QStringList folders{QDir::currentPath()};
    if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        folders << program << QDir(program).filePath(QStringLiteral(".."));
    }
    for (const QString &folder : folders) {
        const QString path = QDir(ReportSheet::templateFolder(folder)).filePath(name);
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    }
    return QString();
}

int salesReport(Db &db, const QCommandLineParser &parser, const Options &o, QTextStream &out,
                QTextStream &err)
{
    sales_report::Options options;
    options.from = dateOption(parser, o.from);
    options.to = dateOption(parser, o.to);
    // The full report is the default; --condensed drops the sales rows.
    options.detailed = !parser.isSet(o.condensed);
    options.returns = parser.isSet(o.returns);
    // The template is looked for before the report is built.
    const QString source = templatePath(sales_report::kTableTemplate);
    if (source.isEmpty()) {
        err << QStringLiteral("Не найден шаблон FORM_EXCEL/") << sales_report::kTableTemplate << Qt::endl;
        return 1;
    }
    const QString target = absolute(parser.value(o.xlsx));
    // An XlsxError becomes status 1 here, while a DbError from build goes on to reportingDbErrors.
    try {
        const sales_report::Report report = sales_report::build(db, options);
        if (!FCopyFile(source, target)) {
            err << QStringLiteral("Файл открыт в другой программе: ") << target << Qt::endl;
            return 1;
        }
        XlsxBook book(target);
        sales_report::fillTableSheet(book.sheet(1), report);
        book.save();
        out << sales_report::sheetTitle(options) << QStringLiteral(": строк ") << report.rows.size()
            << QStringLiteral(", файл ") << target << Qt::endl;
        return 0;
    } catch (const XlsxError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}

int runOnDatabase(const QCommandLineParser &parser, const Options &o, const cli_reports::Options &co,
                  QTextStream &out, QTextStream &err)
{
    const QString path = absolute(parser.value(o.db));
    // A missing file is refused before Db opens anything.
    if (!QFileInfo::exists(path)) {
        err << QStringLiteral("Нет файла базы данных ") << path << Qt::endl;
        return 1;
    }
    Db db;
    db.open(kLocal, path);
    // What the stock reports and checks read by, on a database made before it.
    addStockGoodsColumn(db);
    // Both run before any verb, so every command sees the same columns and indexes.
    addMissingIndexes(db);
    // An unset --report gives an empty name, which none of the handles functions accept.
    const QString report = parser.isSet(o.report) ? parser.value(o.report) : QString();
    const QString xlsx = absolute(parser.value(o.xlsx));
    int status = 0;
    // Documents, exchange and payroll are commands in their own right. Among the reports, stock,
    // price list, vacations, personnel and counterparty are tried first; sales comes last because
    // reportUsage has let through no other name. With no report, the command left is the stock
    // check or, failing that, the recompute.
    if (cli_documents::requested(parser))
        status = cli_documents::run(db, parser, xlsx, templatePath, out, err);
    else if (cli_exchange::commandCount(parser) > 0)
        status = cli_exchange::run(db, parser, out, err);
    else if (cli_payroll::commandCount(parser) > 0)
        status = cli_payroll::run(db, parser, out, err);
    else if (cli_stock::handles(report))
        status = cli_stock::run(db, parser, report, xlsx, templatePath, out, err);
    else if (cli_prices::isPriceList(report))
        status = cli_prices::run(db, parser, templatePath(prices::kPriceListTemplate), xlsx, out, err);
    else if (cli_vacations::handles(report))
        status = cli_vacations::run(db, parser, reportRequest(parser, o), templatePath, out, err);
    else if (cli_personnel_reports::handles(report))
        status = cli_personnel_reports::run(db, parser, reportRequest(parser, o), templatePath, out, err);
    else if (cli_reports::handles(report))
        status = cli_reports::run(db, parser, co, reportRequest(parser, o), templatePath, out, err);
    else if (!report.isEmpty())
        status = salesReport(db, parser, o, out, err);
    else if (parser.isSet(o.checkStock))
        status = checkStock(db, out, err);
    else
        status = recomputeStock(db, out, err);
    db.close();
    return status;
}

} // namespace

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TEVO Склад: команды администратора."));
    // All options go on the one parser, so a single parse sees them all, and an option nobody
    // registered fails the parse.
    parser.addOptions(
        {o.createDb, o.developerPassword, o.createKladr, o.db, o.checkStock, o.recomputeStock, o.help});
    parser.addOptions({o.report, o.from, o.to, o.condensed, o.returns, o.xlsx});
    parser.addOptions(cli_documents::options());
    cli_exchange::addOptions(parser);
    cli_payroll::addOptions(parser);
    parser.addOptions(cli_stock::options());
    parser.addOptions(cli_prices::options());
    parser.addOptions(cli_personnel_reports::options());
    const cli_reports::Options co;
    parser.addOptions(co.all());
    parser.addOptions(cli_kladr::options());
    // Usage errors print one reason and a hint and give exit status 2, which keeps them apart from
    // a failed command's 1. An empty reason prints a general message instead.
    const auto usage = [&](const QString &why) {
        // The one reason, not the whole help text.
        err << (why.isEmpty() ? QStringLiteral("Неверные аргументы.") : why) << Qt::endl
            << QStringLiteral("см. --help") << Qt::endl;
        err.flush();
        return 2;
    };
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(o.help)) {
        out << parser.helpText();
        return 0;
    }
    // No command takes positional arguments.
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("Лишние аргументы: ") +
                     parser.positionalArguments().join(QLatin1Char(' ')));
    const bool creating = parser.isSet(o.createDb) || parser.isSet(o.createKladr);
    // Each namespace counts its own commands, and exchange and payroll may count more than one.
    // Example: --db x --check-stock --report sales counts 2 and is refused.
    const int commands = int(parser.isSet(o.createDb)) + int(parser.isSet(o.createKladr)) +
                         int(parser.isSet(o.checkStock)) + int(parser.isSet(o.recomputeStock)) +
                         int(parser.isSet(o.report)) + int(cli_documents::requested(parser)) +
                         cli_exchange::commandCount(parser) + int(cli_kladr::requested(parser)) +
                         cli_payroll::commandCount(parser);
    // A create command needs no --db; every other counted command does.
    const bool onDatabase = !creating && commands > 0;
    if (commands > 1)
        return usage(QStringLiteral("Укажите одну команду."));
    if (parser.isSet(o.developerPassword) && !parser.isSet(o.createDb))
        return usage(QStringLiteral("--developer-password действует только с --create-db."));
    // The checks run in this order, and the first reason wins.
    if (const QString why = reportUsage(parser, o, co); !why.isEmpty())
        return usage(why);
    if (const QString why = cli_documents::usage(parser, parser.isSet(o.xlsx)); !why.isEmpty())
        return usage(why);
    if (const QString why = cli_exchange::usageProblem(parser); !why.isEmpty())
        return usage(why);
    if (const QString why = cli_payroll::usageProblem(parser); !why.isEmpty())
        return usage(why);
    if (const QString why = cli_kladr::usage(parser); !why.isEmpty())
        return usage(why);
    // The address-classifier command runs here, before the --db requirement is checked, so it
    // needs none.
    if (cli_kladr::requested(parser))
        return reportingDbErrors(err, [&] { return cli_kladr::run(parser, out, err); });
    if (onDatabase && !parser.isSet(o.db))
        return usage(QStringLiteral("Укажите базу данных: --db PATH."));
    // Nothing was counted: with --db only the command is missing, otherwise everything is.
    if (!creating && !onDatabase)
        return usage(parser.isSet(o.db) ? QStringLiteral("Не указана команда для базы данных.")
                                        : QStringLiteral("Не указана команда."));
    return reportingDbErrors(err, [&] {
        return creating ? createDatabases(parser, o, out) : runOnDatabase(parser, o, co, out, err);
    });
}
