/*
 * Turns the price-list options of the command line into the price list's choices and writes its
 * sheet. usage checks the three choice words and keeps --kind with the yearly report for that
 * report's own check. It also refuses the sales report's period and view options with the price
 * list. run maps each chosen word to its index in words, builds the rows with no filter and fills
 * the first sheet of a copy of the template. The check and the mapping both read the same word
 * lists, so their order decides which choice each word gives.
 */
#include "app/cli_prices.h"

#include "common/report_sheet.h"
#include "platform/db.h"
#include "platform/xlsx.h"
#include "warehouse/prices/price_list.h"

#include <QCommandLineParser>

namespace cli_prices {

namespace {

// Option names, used both to register the options and to read them back from the parser.
const QString kZero = QStringLiteral("zero-prices");
const QString kMark = QStringLiteral("price-mark");
const QString kKind = QStringLiteral("kind");

// The words of each choice in the order of the screen's lists.
const QStringList &words(const QString &option)
{
    static const QStringList zero{QStringLiteral("hide"), QStringLiteral("all"), QStringLiteral("only")};
    static const QStringList mark{QStringLiteral("only"), QStringLiteral("all"), QStringLiteral("without")};
    static const QStringList kind{QStringLiteral("all"), QStringLiteral("goods"), QStringLiteral("services")};
    // Any name other than the first two gets the kind list, so --kind has no test of its own.
    return option == kZero ? zero : option == kMark ? mark : kind;
}

// An unset option gives 0, the first word of its list, which the help text calls the default:
// hide, only, all. A set one gives its word's index, e.g. --price-mark without gives 2.
// runCommandLine has already passed usage, which refuses any other word, so indexOf does not give
// -1 here.
int choice(const QCommandLineParser &parser, const QString &option)
{
    return parser.isSet(option) ? int(words(option).indexOf(parser.value(option))) : 0;
}

} // namespace

QList<QCommandLineOption> options()
{
    return {
        {kZero,
         QStringLiteral("С --report price-list: товар с ценой 0,00 — hide (не выводить, по умолчанию), "
                        "all (выводить), only (только такой)."),
         QStringLiteral("hide|all|only")},
        {kMark,
         QStringLiteral("С --report price-list: признак Прайс — only (только с признаком, по умолчанию), "
                        "all (все), without (только без признака)."),
         QStringLiteral("only|all|without")},
        // One option serves both reports that take a kind.
        {kKind,
         QStringLiteral("С --report price-list: all (все, по умолчанию), goods (товары), services (услуги); "
                        "с --report yearly: write-offs — списание, sales — продажи."),
         QStringLiteral("KIND")},
    };
}

bool isPriceList(const QString &reportName)
{
    return reportName == QLatin1String("price-list");
}

std::optional<QString> usage(const QCommandLineParser &parser, const QCommandLineOption &report,
                             const QCommandLineOption &xlsx)
{
    // With no --report, or with another report, each of these options that is set is refused
    // below.
    const bool priceList = parser.isSet(report) && isPriceList(parser.value(report));
    for (const QString &option : {kZero, kMark, kKind}) {
        if (!parser.isSet(option))
            continue;
        // The yearly sheets take --kind too; their own check answers for it.
        if (option == kKind && parser.isSet(report) && parser.value(report) == QLatin1String("yearly"))
            continue;
        if (!priceList)
            return QStringLiteral("--%1 действует только с --report price-list.").arg(option);
        if (!words(option).contains(parser.value(option)))
            return QStringLiteral("--%1: укажите одно из %2.")
                .arg(option, words(option).join(QLatin1Char('|')));
    }
    // From here the report is the price list. An empty string, unlike nullopt, says the arguments
    // fit, and the caller ends its checks on it.
    if (!priceList)
        return std::nullopt;
    // The sales report's period and view options mean nothing for the price list, so each of them
    // is refused.
    for (const char *salesOnly : {"from", "to", "condensed", "returns"}) {
        if (parser.isSet(QString::fromLatin1(salesOnly)))
            return QStringLiteral("--%1 не действует с --report price-list.")
                .arg(QString::fromLatin1(salesOnly));
    }
    if (!parser.isSet(xlsx))
        return QStringLiteral("Для прайс-листа укажите --xlsx.");
    return QString();
}

int run(Db &db, const QCommandLineParser &parser, const QString &templatePath, const QString &target,
        QTextStream &out, QTextStream &err)
{
    if (templatePath.isEmpty()) {
        err << QStringLiteral("Не найден шаблон FORM_EXCEL/") << prices::kPriceListTemplate << Qt::endl;
        return 1;
    }
    // Each index is cast straight to its enum, following the order of the lists in words.
    const prices::PriceListChoices choices{prices::ZeroPrices(choice(parser, kZero)),
                                           prices::PriceMark(choice(parser, kMark)),
                                           prices::ItemKind(choice(parser, kKind))};
    // The empty braces pass no filter, as the screen's export does with none set.
    const std::vector<prices::PriceListRow> rows = prices::buildPriceList(db, {}, choices);
    // Any failed copy is reported as the target being held by another program, and nothing is
    // filled.
    if (!FCopyFile(templatePath, target)) {
        err << QStringLiteral("Файл открыт в другой программе: ") << target << Qt::endl;
        return 1;
    }
    XlsxBook book(target);
    prices::fillPriceListSheet(book.sheet(1), rows, QString());
    book.save();
    out << QStringLiteral("Прайс-лист: строк ") << rows.size() << QStringLiteral(", файл ") << target
        << Qt::endl;
    return 0;
}

} // namespace cli_prices
