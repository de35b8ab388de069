/*
 * Runs the two exchange verbs from the command line. One exports the current folder's export list
 * to a cash-register goods file. The other imports goods from a workbook or such a file and
 * transfers them into the database. The workbook column options come from one table,
 * kLayoutOptions, which both registers the options and fills a WorkbookLayout through member
 * pointers. usageProblem() validates the options, commandCount() tells the caller how many verbs
 * were named, and run() dispatches only on whether --export-atol is set.
 */
#include "app/cli_exchange.h"

#include "platform/db.h"
#include "platform/xlsx.h"
#include "warehouse/exchange/export_list.h"
#include "warehouse/exchange/goods_import.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <numeric>

namespace cli_exchange {

namespace {

const QString kExport = QStringLiteral("export-atol");
const QString kVariant = QStringLiteral("variant");
const QString kImport = QStringLiteral("import-goods");

// Ties one workbook option to the WorkbookLayout int it sets. The help text is read as UTF-8 and
// the name as Latin-1.
struct ColumnOption
{
    const char *name;
    const char *help;
    int exchange::WorkbookLayout::*field;
};

const ColumnOption kLayoutOptions[] = {
    {"sheet", "С --import-goods: номер листа книги (1).", &exchange::WorkbookLayout::sheet},
    {"first-row", "С --import-goods: первая строка данных (4).", &exchange::WorkbookLayout::firstRow},
    {"name-col", "С --import-goods: столбец наименования (4).", &exchange::WorkbookLayout::nameCol},
    {"code-col", "С --import-goods: столбец кода товара (8), 0 — не читать.",
     &exchange::WorkbookLayout::codeCol},
    {"maker-col", "С --import-goods: столбец производителя (10), 0 — не читать.",
     &exchange::WorkbookLayout::makerCol},
    {"price-col", "С --import-goods: столбец цены реализации (7), 0 — не читать.",
     &exchange::WorkbookLayout::priceCol},
    {"quantity-col", "С --import-goods: столбец остатка (6), 0 — не читать.",
     &exchange::WorkbookLayout::quantityCol},
    {"external-col", "С --import-goods: столбец внутреннего кода (0 — не читать).",
     &exchange::WorkbookLayout::externalCol},
};

// The layout from the options; false when one is not a whole number.
bool layoutOf(const QCommandLineParser &parser, exchange::WorkbookLayout &layout)
{
    // Only options given on the line overwrite the layout, so the rest keep whatever
    // WorkbookLayout starts with.
    for (const ColumnOption &option : kLayoutOptions) {
        const QString name = QString::fromLatin1(option.name);
        if (!parser.isSet(name))
            continue;
        bool ok = false;
        // Example: --name-col " 5 " is trimmed to 5, while --name-col x fails toInt and ends the
        // loop with false.
        layout.*option.field = parser.value(name).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // Whole numbers can still form a bad layout, so the layout's own check decides the final
    // result.
    return layout.problem().isEmpty();
}

int exportList(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    exchange::ExportList list;
    if (!list.load(QDir::currentPath())) {
        err << list.errorString() << Qt::endl;
        return 1;
    }
    // When the option is unset the variant is 1. A given value is limited to 1 or 2 by
    // usageProblem.
    const int variant = parser.isSet(kVariant) ? parser.value(kVariant).trimmed().toInt() : 1;
    const QString path = QFileInfo(parser.value(kExport)).absoluteFilePath();
    const exchange::ExportResult result = exchange::writeExport(list, path, variant);
    if (!result.error.isEmpty())
        err << result.error << Qt::endl;
    if (!result.written)
        return 1;
    out << QStringLiteral("Выгружено в файл ") << path << Qt::endl
        << QStringLiteral("Количество выгруженных товаров: ") << result.count << Qt::endl;
    // A file that was written but came with an error still yields exit code 1, after the count has
    // been printed.
    return result.error.isEmpty() ? 0 : 1;
}

int importGoods(Db &db, const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    const QString path = QFileInfo(parser.value(kImport)).absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        err << QStringLiteral("Нет файла ") << path << Qt::endl;
        return 1;
    }
    exchange::ImportResult read;
    if (exchange::isWorkbook(path)) {
        exchange::WorkbookLayout layout;
        // The result of layoutOf is not used here; usageProblem reports the same failures.
        layoutOf(parser, layout);
        try {
            read = exchange::readWorkbook(path, layout);
        } catch (const XlsxError &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
    } else if (QString why; !exchange::readRegisterFile(path, read, why)) {
        err << why << Qt::endl;
        return 1;
    }
    for (const QString &refusal : read.refusals)
        err << refusal << Qt::endl;
    // A failure stops the run before transfer, so nothing reaches the database. Refusals alone do
    // not stop it.
    if (!read.failure.isEmpty()) {
        err << read.failure.join(QLatin1Char(' ')) << Qt::endl
            << QStringLiteral("Импорт прерван, в базу ничего не перенесено") << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Импортировано записей ") << read.rows.size() << Qt::endl;
    if (read.skipped > 0)
        out << QStringLiteral("Пропущено строк: ") << read.skipped << Qt::endl;
    // Indices 0 to n-1 select every read row for transfer; for example, three rows give {0, 1, 2}.
    QVector<int> all(read.rows.size());
    std::iota(all.begin(), all.end(), 0);
    const exchange::TransferResult moved = exchange::transfer(db, read.rows, all);
    out << QStringLiteral("Перенесено товаров: ") << moved.moved << Qt::endl
        << QStringLiteral("Не перенесено : ") << moved.notMoved << Qt::endl;
    // Refused rows make the exit code 1 even though the remaining rows were transferred.
    return read.refusals.isEmpty() ? 0 : 1;
}

} // namespace

void addOptions(QCommandLineParser &parser)
{
    parser.addOption({kExport,
                      QStringLiteral("С --db: выгрузить список на выгрузку текущей папки в файл обмена "
                                     "с кассами FILE."),
                      QStringLiteral("FILE")});
    parser.addOption({kVariant, QStringLiteral("С --export-atol: вариант строк товара, 1 или 2 (1)."),
                      QStringLiteral("N")});
    parser.addOption({kImport,
                      QStringLiteral("С --db: импортировать товары из книги Excel (.xlsx, .xls) или файла "
                                     "обмена с кассами FILE и перенести их в базу."),
                      QStringLiteral("FILE")});
    for (const ColumnOption &option : kLayoutOptions)
        parser.addOption(
            {QString::fromLatin1(option.name), QString::fromUtf8(option.help), QStringLiteral("N")});
}

// Returns 0, 1 or 2, so a caller can reject a line that names both verbs.
int commandCount(const QCommandLineParser &parser)
{
    return int(parser.isSet(kExport)) + int(parser.isSet(kImport));
}

QString usageProblem(const QCommandLineParser &parser)
{
    if (parser.isSet(kVariant)) {
        if (!parser.isSet(kExport))
            return QStringLiteral("--variant действует только с --export-atol.");
        const QString variant = parser.value(kVariant).trimmed();
        if (variant != QLatin1String("1") && variant != QLatin1String("2"))
            return QStringLiteral("Вариант выгрузки: 1 или 2.");
    }
    // The layout checks run only when some layout option is given, and then they require
    // --import-goods.
    bool layoutGiven = false;
    for (const ColumnOption &option : kLayoutOptions)
        layoutGiven = layoutGiven || parser.isSet(QString::fromLatin1(option.name));
    if (!layoutGiven)
        return QString();
    if (!parser.isSet(kImport))
        return QStringLiteral("Параметры книги действуют только с --import-goods.");
    exchange::WorkbookLayout layout;
    if (!layoutOf(parser, layout))
        return QStringLiteral("Ошибка в параметрах: номера листа, строки и столбцов — целые числа, "
                              "столбцы от 0 до 16384, наименование не 0.");
    return QString();
}

int run(Db &db, const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    // Anything other than an export is treated as an import, so this relies on commandCount being
    // 1.
    return parser.isSet(kExport) ? exportList(parser, out, err) : importGoods(db, parser, out, err);
}

} // namespace cli_exchange
