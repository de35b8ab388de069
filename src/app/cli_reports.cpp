/*
 * Checks and runs the counterparty reports of --report: sellers, settlements, suppliers, buyers
 * and unposted. When another report or none is asked for, usage first refuses this namespace's own
 * options. Otherwise it checks the file, the period (unposted takes none), --status and the
 * counterparty options. run relies on those checks: it builds the chosen report and packs it into
 * an Output, so copying the template, filling sheet 1, saving and the summary line are written
 * once for all five. The template comes from the caller's templatePath lookup, and the target is
 * made absolute before the copy.
 */
#include "app/cli_reports.h"

#include "common/report_sheet.h"
#include "platform/db.h"
#include "platform/xlsx.h"
#include "reports/seller_report_rows.h"
#include "reports/settlement_report_rows.h"
#include "reports/supplier_buyer_rows.h"
#include "reports/unposted_report_rows.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <memory>

namespace cli_reports {

namespace {

const QString kSellers = QStringLiteral("sellers");
const QString kSettlements = QStringLiteral("settlements");
const QString kSuppliers = QStringLiteral("suppliers");
const QString kBuyers = QStringLiteral("buyers");
const QString kUnposted = QStringLiteral("unposted");

// Only settlements, suppliers and buyers read --counterparty, --detailed and --notes.
bool takesCounterparty(const QString &kind)
{
    return kind == kSettlements || kind == kSuppliers || kind == kBuyers;
}

// 0 stands for no counterparty: an unset option gives 0, and usage refuses any set value that is
// not a number above zero.
Id counterpartyId(const QCommandLineParser &parser, const Options &o)
{
    return parser.isSet(o.counterparty) ? parser.value(o.counterparty).toLongLong() : 0;
}

// Any word other than paid or unpaid gives All, including the empty value of an unset --status.
counterparty_rows::Paid paid(const QString &status)
{
    if (status == QLatin1String("paid"))
        return counterparty_rows::Paid::Paid;
    if (status == QLatin1String("unpaid"))
        return counterparty_rows::Paid::Unpaid;
    return counterparty_rows::Paid::All;
}

// A report built and written into a copy of its template.
struct Output
{
    // A name for templatePath to look up, not a path.
    QString templateName;
    QString title;
    // Row count for the summary line only.
    size_t rows = 0;
    // Writes the built report into the sheet. The report is captured through a shared_ptr because
    // std::function needs a copyable callable and the report must outlive the branch of run that
    // built it.
    std::function<void(XlsxSheet &)> fill;
};

} // namespace

bool handles(const QString &kind)
{
    return kind == kSellers || kind == kSettlements || kind == kSuppliers || kind == kBuyers ||
           kind == kUnposted;
}

QString usage(const QCommandLineParser &parser, const Options &o, const Request &request, bool reportGiven)
{
    const QString &kind = request.kind;
    // No counterparty report is asked for, so none of these options may be set. The message names
    // sellers for --status and the three counterparty reports for the other options, e.g. --notes
    // with --report sales points to settlements, suppliers or buyers.
    if (!reportGiven || !handles(kind)) {
        for (const QCommandLineOption *option : {&o.counterparty, &o.detailed, &o.notes, &o.status}) {
            if (parser.isSet(*option))
                return QStringLiteral("--%1 действует только с --report %2.")
                    .arg(option->names().first(), option == &o.status
                                                      ? kSellers
                                                      : kSettlements + QStringLiteral(", ") + kSuppliers +
                                                            QStringLiteral(" или ") + kBuyers);
        }
        return QString();
    }
    if (request.xlsx.isEmpty())
        return QStringLiteral("Для отчета укажите --xlsx.");
    // Unposted is built with no period at all. Every other report needs both dates, and both must
    // have parsed as ДД.ММ.ГГГГ, since an unparsed date is invalid. A start after the end is left
    // to the caller's period check.
    if (kind == kUnposted) {
        if (request.hasFrom || request.hasTo)
            return QStringLiteral("Отчет unposted строится без периода.");
    } else {
        if (!request.hasFrom || !request.hasTo)
            return QStringLiteral("Для отчета укажите --from, --to и --xlsx.");
        if (!request.from.isValid() || !request.to.isValid())
            return QStringLiteral("Даты периода пишутся как ДД.ММ.ГГГГ.");
    }
    // --status belongs to sellers alone and takes all, paid or unpaid.
    if (parser.isSet(o.status)) {
        if (kind != kSellers)
            return QStringLiteral("--status действует только с --report sellers.");
        const QString status = parser.value(o.status);
        if (status != QLatin1String("all") && status != QLatin1String("paid") &&
            status != QLatin1String("unpaid"))
            return QStringLiteral("--status: all, paid или unpaid.");
    }
    // Sellers and unposted take none of the counterparty options.
    for (const QCommandLineOption *option : {&o.counterparty, &o.detailed, &o.notes}) {
        if (parser.isSet(*option) && !takesCounterparty(kind))
            return QStringLiteral("--%1 не действует с --report %2.").arg(option->names().first(), kind);
    }
    if (parser.isSet(o.counterparty)) {
        // toLongLong sets number false for text that is not an integer, so both "12a" and "0" are
        // refused here.
        bool number = false;
        const qint64 id = parser.value(o.counterparty).toLongLong(&number);
        if (!number || id <= 0)
            return QStringLiteral("--counterparty: номер контрагента, целое число больше нуля.");
    }
    return QString();
}

int run(Db &db, const QCommandLineParser &parser, const Options &o, const Request &request,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err)
{
    const QString &kind = request.kind;
    Output output;
    // Each branch copies the request's period into the report's own options; usage has already
    // settled which options the kind may have.
    if (kind == kSellers) {
        seller_report::Options options;
        options.from = request.from;
        options.to = request.to;
        // An unset --status reads as an empty value, which paid maps to All.
        options.paid = paid(parser.value(o.status));
        auto report = std::make_shared<seller_report::Report>(seller_report::build(db, options));
        output = {seller_report::kTemplate, seller_report::sheetTitle(options), report->rows.size(),
                  [report](XlsxSheet &sheet) { seller_report::fillSheet(sheet, *report); }};
    } else if (kind == kSettlements) {
        settlement_report::Options options;
        options.from = request.from;
        options.to = request.to;
        // The same --detailed flag means operation detail for settlements and the goods list for
        // suppliers and buyers.
        options.detailed = parser.isSet(o.detailed);
        options.notes = parser.isSet(o.notes);
        options.counterparty = counterpartyId(parser, o);
        auto report = std::make_shared<settlement_report::Report>(settlement_report::build(db, options));
        output = {settlement_report::kTemplate, settlement_report::sheetTitle(options), report->rows.size(),
                  [report](XlsxSheet &sheet) { settlement_report::fillSheet(sheet, *report); }};
    } else if (kind == kSuppliers || kind == kBuyers) {
        supplier_buyer_report::Options options;
        options.kind =
            kind == kSuppliers ? supplier_buyer_report::Kind::Suppliers : supplier_buyer_report::Kind::Buyers;
        options.from = request.from;
        options.to = request.to;
        options.goodsList = parser.isSet(o.detailed);
        options.notes = parser.isSet(o.notes);
        // With a counterparty, the filter carries the id as a double together with the name read
        // from post for that id, trimmed.
        if (const Id id = counterpartyId(parser, o); id != 0) {
            options.filter.counterpartyId = double(id);
            const QVariant name =
                db.scalar(QStringLiteral("select name from post where id=") + QString::number(id));
            options.filter.counterpartyName = name.toString().trimmed();
        }
        auto report =
            std::make_shared<supplier_buyer_report::Report>(supplier_buyer_report::build(db, options));
        output = {supplier_buyer_report::templateName(options.kind),
                  supplier_buyer_report::sheetTitle(options), report->rows.size(),
                  [report](XlsxSheet &sheet) { supplier_buyer_report::fillSheet(sheet, *report); }};
    } else {
        // After handles, the only kind left here is unposted, which takes no options.
        auto report = std::make_shared<unposted_report::Report>(unposted_report::build(db));
        output = {unposted_report::kTemplate, unposted_report::kSheetTitle.trimmed(), report->rows.size(),
                  [report](XlsxSheet &sheet) { unposted_report::fillSheet(sheet, *report); }};
    }
    // The missing template is found before any file is touched.
    const QString source = templatePath(output.templateName);
    if (source.isEmpty()) {
        err << QStringLiteral("Не найден шаблон FORM_EXCEL/") << output.templateName << Qt::endl;
        return 1;
    }
    const QString target = QFileInfo(request.xlsx).absoluteFilePath();
    // A failed copy is reported as the file being held by another program, and the target is not
    // filled.
    if (!FCopyFile(source, target)) {
        err << QStringLiteral("Файл открыт в другой программе: ") << target << Qt::endl;
        return 1;
    }
    XlsxBook book(target);
    // Only the first sheet of the copy is filled.
    output.fill(book.sheet(1));
    book.save();
    out << output.title << QStringLiteral(": строк ") << output.rows << QStringLiteral(", файл ") << target
        << Qt::endl;
    return 0;
}

} // namespace cli_reports
