/*
 * Checks and runs two stock sheets of --report: the balances by place on one date, and a yearly
 * sheet of write-offs or sales. usage refuses each option with a report it does not belong to,
 * allowing --kind with the price list as well, since the two share it. It then checks the date,
 * the grouping word, the year and the kind. run trusts those checks, reads the parsed values
 * again, builds the data and hands a filler to fill, which copies the template and writes the
 * first sheet. A summary line is written only when fill returns 0.
 */
#include "app/cli_stock_reports.h"

#include "common/report_sheet.h"
#include "platform/db.h"
#include "platform/xlsx.h"
#include "warehouse/stock/place_balances.h"
#include "warehouse/stock/yearly_sheets.h"

#include <QCommandLineParser>
#include <QDate>

namespace cli_stock {

namespace {

const QString kByPlace = QStringLiteral("stock-by-place");
const QString kYearly = QStringLiteral("yearly");

// The check and the run both parse --date with this one format, so an unset or misspelt date gives
// an invalid QDate.
QDate dateOf(const QCommandLineParser &parser)
{
    return QDate::fromString(parser.value(QStringLiteral("date")), QStringLiteral("dd.MM.yyyy"));
}

// Nothing when --kind is unset or is any other word; usage turns that into its message.
std::optional<stock::YearlyKind> kindOf(const QCommandLineParser &parser)
{
    const QString kind = parser.value(QStringLiteral("kind"));
    if (kind == QLatin1String("write-offs"))
        return stock::YearlyKind::WriteOffs;
    if (kind == QLatin1String("sales"))
        return stock::YearlyKind::Sales;
    return std::nullopt;
}

// Copies the template to the target and fills its first sheet.
int fill(const QString &templateName, const QString &xlsx,
         const std::function<QString(const QString &)> &templatePath, QTextStream &err,
         const std::function<void(XlsxSheet &)> &filler)
{
    // Returns status 1 with its message for a missing template or a failed copy, and no sheet is
    // written then.
    const QString source = templatePath(templateName);
    if (source.isEmpty()) {
        err << QStringLiteral("Не найден шаблон FORM_EXCEL/") << templateName << Qt::endl;
        return 1;
    }
    if (!FCopyFile(source, xlsx)) {
        err << QStringLiteral("Файл открыт в другой программе: ") << xlsx << Qt::endl;
        return 1;
    }
    XlsxBook book(xlsx);
    filler(book.sheet(1));
    book.save();
    return 0;
}

} // namespace

QList<QCommandLineOption> options()
{
    return {
        {QStringLiteral("date"), QStringLiteral("С --report stock-by-place: остатки на дату."),
         QStringLiteral("DD.MM.YYYY")},
        {QStringLiteral("by"), QStringLiteral("С --report stock-by-place: person — группировка МОЛ/Склад."),
         QStringLiteral("person")},
        {QStringLiteral("year"), QStringLiteral("С --report yearly: год."), QStringLiteral("YYYY")},
        // --kind is registered with the price list's options, which it shares.
    };
}

bool handles(const QString &report)
{
    return report == kByPlace || report == kYearly;
}

// The caller also passes an empty report, to refuse every one of these options when no stock
// report is asked for. Then neither byPlace nor yearly holds, and only the first two loops can
// answer.
QString usage(const QCommandLineParser &parser, const QString &report)
{
    const bool byPlace = report == kByPlace;
    const bool yearly = report == kYearly;
    for (const char *name : {"date", "by"}) {
        if (parser.isSet(QString::fromLatin1(name)) && !byPlace)
            return QStringLiteral("--%1 действует только с --report stock-by-place.")
                .arg(QString::fromLatin1(name));
    }
    for (const char *name : {"year", "kind"}) {
        // When the price list is asked for, --kind is left to that report's own check.
        if (parser.isSet(QString::fromLatin1(name)) && !yearly && report != QLatin1String("price-list"))
            return QStringLiteral("--%1 действует только с --report yearly.").arg(QString::fromLatin1(name));
    }
    // The file is required only for these two reports; with an empty report this check is skipped.
    if (!parser.isSet(QStringLiteral("xlsx")) && (byPlace || yearly))
        return QStringLiteral("Для отчета укажите --xlsx.");
    if (byPlace) {
        if (!parser.isSet(QStringLiteral("date")) || !dateOf(parser).isValid())
            return QStringLiteral("Для отчета stock-by-place укажите --date ДД.ММ.ГГГГ.");
        // --by, when given, can only be person.
        if (parser.isSet(QStringLiteral("by")) &&
            parser.value(QStringLiteral("by")) != QLatin1String("person"))
            return QStringLiteral("--by принимает только person.");
    }
    if (yearly) {
        // yearValue's result serves as the test: no value means --year did not read as a year.
        if (!parser.isSet(QStringLiteral("year")) || !stock::yearValue(parser.value(QStringLiteral("year"))))
            return QStringLiteral("Для отчета yearly укажите --year ГГГГ.");
        if (!kindOf(parser))
            return QStringLiteral("Для отчета yearly укажите --kind write-offs или --kind sales.");
    }
    return QString();
}

int run(Db &db, const QCommandLineParser &parser, const QString &report, const QString &xlsx,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err)
{
    // Any report other than stock-by-place is the yearly sheet here, since the caller runs this
    // only for names that handles accepts.
    if (report == kByPlace) {
        stock::PlaceBalanceFilter filter;
        filter.date = dateOf(parser);
        // usage has limited --by to person, so its being set is enough to choose the
        // person/warehouse grouping.
        if (parser.isSet(QStringLiteral("by")))
            filter.grouping = stock::PlaceGrouping::PersonWarehouse;
        const stock::PlaceBalances balances = stock::placeBalances(db, filter);
        const int status =
            fill(stock::kPlaceBalancesTemplate, xlsx, templatePath, err,
                 [&balances](XlsxSheet &sheet) { stock::fillPlaceBalancesSheet(sheet, balances); });
        if (status == 0)
            out << QStringLiteral("Остатки на ") << filter.date.toString(QStringLiteral("dd.MM.yyyy"))
                << QStringLiteral(": строк ") << balances.rows.size() << QStringLiteral(", сумма ")
                << balances.total.toString() << QStringLiteral(", файл ") << xlsx << Qt::endl;
        return status;
    }
    // Both dereferences rely on usage having accepted --year and --kind.
    const int year = *stock::yearValue(parser.value(QStringLiteral("year")));
    const stock::YearlySheet sheetData = stock::yearlySheet(db, year, *kindOf(parser));
    const int status = fill(stock::kYearlyTemplate, xlsx, templatePath, err,
                            [&sheetData](XlsxSheet &sheet) { stock::fillYearlySheet(sheet, sheetData); });
    // The printed count leaves one row out, and the total printed is the itog of the first row.
    if (status == 0)
        out << stock::yearlyTitle(sheetData.kind, year) << QStringLiteral(": строк ")
            << sheetData.rows.size() - 1 << QStringLiteral(", итого ")
            << sheetData.rows.front().itog.toString() << QStringLiteral(", файл ") << xlsx << Qt::endl;
    return status;
}

} // namespace cli_stock
