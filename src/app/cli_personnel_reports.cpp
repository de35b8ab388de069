/*
 * Handles the personnel-* kinds of --report. It maps the report name to a personnel_reports::Kind,
 * declares the filter options each kind accepts, and validates them. It then converts them into
 * personnel_reports::Options and writes the built table into a copy of its Excel template. One
 * table, filters(), drives three things: option registration, the check that an option fits the
 * chosen kind, and the per-option value checks. usage() must accept the request before run(),
 * because run() takes the kind from kindOf() directly and optionsOf() converts values without
 * checking them again.
 */
#include "app/cli_personnel_reports.h"

#include "common/report_sheet.h"
#include "personnel/reports/personnel_reports.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>

using personnel_reports::Kind;

namespace cli_personnel_reports {

namespace {

const QString kPrefix = QStringLiteral("personnel-");

struct KindName
{
    const char *name;
    Kind kind;
};

// Report names without the prefix; each one maps to exactly one kind.
const KindName kKinds[] = {{"children", Kind::Children},
                           {"patents", Kind::Patents},
                           {"patent-table", Kind::PatentTable},
                           {"medical-books", Kind::MedicalBooks},
                           {"medical-policies", Kind::MedicalPolicies},
                           {"dismissed", Kind::Dismissed},
                           {"tariff-journal", Kind::TariffJournal},
                           {"orders", Kind::Orders},
                           {"birthdays", Kind::Birthdays}};

std::optional<Kind> kindOf(const QString &report)
{
    // Example: "personnel-orders" gives Kind::Orders, while "orders" and "personnel-foo" give
    // nothing.
    if (!report.startsWith(kPrefix))
        return std::nullopt;
    const QString name = report.mid(kPrefix.size());
    for (const KindName &k : kKinds) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    return std::nullopt;
}

// An option, the kinds it is for, and the words it takes (empty: a number, a date or free text).
struct Filter
{
    QCommandLineOption option;
    // The kinds whose report reads this option; usage() refuses the option with any other kind.
    std::vector<Kind> kinds;
    // A word's position in this list is the value wordIndex stores, so reordering the words
    // changes the meaning of the stored options.
    QStringList words;
};

const std::vector<Filter> &filters()
{
    // The list is built once, on first use. with-dismissed and all-contracts have no value name,
    // so they are plain switches.
    static const std::vector<Filter> list = {
        {{QStringLiteral("on-date"), QStringLiteral("С --report personnel-patents, medical-*: на дату."),
          QStringLiteral("DD.MM.YYYY")},
         {Kind::Patents, Kind::MedicalBooks, Kind::MedicalPolicies},
         {}},
        {{QStringLiteral("staff"),
          QStringLiteral("С --report personnel-children, medical-*: working (не уволен), dismissed, all."),
          QStringLiteral("WHO")},
         {Kind::Children, Kind::MedicalBooks, Kind::MedicalPolicies},
         {QStringLiteral("working"), QStringLiteral("dismissed"), QStringLiteral("all")}},
        {{QStringLiteral("younger"), QStringLiteral("С --report personnel-children: только не старше N лет."),
          QStringLiteral("N")},
         {Kind::Children},
         {}},
        {{QStringLiteral("documents"),
          QStringLiteral("С --report personnel-patents, medical-*: expired (на дату нет оплаты), all, "
                         "none (документа нет вообще, только medical-*)."),
          QStringLiteral("WHICH")},
         {Kind::Patents, Kind::MedicalBooks, Kind::MedicalPolicies},
         {QStringLiteral("expired"), QStringLiteral("all"), QStringLiteral("none")}},
        {{QStringLiteral("archive"),
          QStringLiteral("С --report personnel-patents, patent-table, medical-*: hide, all, only."),
          QStringLiteral("WHICH")},
         {Kind::Patents, Kind::PatentTable, Kind::MedicalBooks, Kind::MedicalPolicies},
         {QStringLiteral("hide"), QStringLiteral("all"), QStringLiteral("only")}},
        {{QStringLiteral("ig"), QStringLiteral("С --report personnel-medical-*: all, yes, no."),
          QStringLiteral("WHICH")},
         {Kind::MedicalBooks, Kind::MedicalPolicies},
         {QStringLiteral("all"), QStringLiteral("yes"), QStringLiteral("no")}},
        {{QStringLiteral("order"), QStringLiteral("С --report personnel-medical-*: name, end, end-desc."),
          QStringLiteral("ORDER")},
         {Kind::MedicalBooks, Kind::MedicalPolicies},
         {QStringLiteral("name"), QStringLiteral("end"), QStringLiteral("end-desc")}},
        {{QStringLiteral("fio"),
          QStringLiteral(
              "С --report personnel-patents, patent-table, medical-*, tariff-journal: фильтр по ФИО."),
          QStringLiteral("TEXT")},
         {Kind::Patents, Kind::PatentTable, Kind::MedicalBooks, Kind::MedicalPolicies, Kind::TariffJournal},
         {}},
        {{QStringLiteral("months"), QStringLiteral("С --report personnel-patent-table: месяцы M1-M2 (1-12)."),
          QStringLiteral("M1-M2")},
         {Kind::PatentTable},
         {}},
        {{QStringLiteral("patent-year"), QStringLiteral("С --report personnel-patent-table: год."),
          QStringLiteral("YYYY")},
         {Kind::PatentTable},
         {}},
        {{QStringLiteral("branch"), QStringLiteral("С --report personnel-tariff-journal: торговая точка ID."),
          QStringLiteral("ID")},
         {Kind::TariffJournal},
         {}},
        {{QStringLiteral("division"),
          QStringLiteral("С --report personnel-tariff-journal: подразделение ID."), QStringLiteral("ID")},
         {Kind::TariffJournal},
         {}},
        {{QStringLiteral("with-dismissed"), QStringLiteral("С --report personnel-birthdays: и уволенные.")},
         {Kind::Birthdays},
         {}},
        {{QStringLiteral("all-contracts"),
          QStringLiteral("С --report personnel-birthdays: и закрытые договоры.")},
         {Kind::Birthdays},
         {}},
    };
    return list;
}

const Filter &filter(const char *name)
{
    for (const Filter &f : filters()) {
        // Options are looked up by their first name. The name must be one of those in filters(),
        // because Q_ASSERT stops debug builds otherwise.
        if (f.option.names().first() == QLatin1String(name))
            return f;
    }
    Q_ASSERT(false);
    return filters().front();
}

bool takesPeriod(Kind kind)
{
    // These four kinds need --from and --to, and all other kinds must be run without them.
    return kind == Kind::Dismissed || kind == Kind::TariffJournal || kind == Kind::Orders ||
           kind == Kind::Birthdays;
}

QDate dateOf(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

// "3-7" as months 3 to 7.
bool parseMonths(const QString &text, int &first, int &last)
{
    // Example: "3-7" gives 3 and 7, while "7-3", "0-5", "3-13" and "3" are refused.
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return false;
    bool ok1 = false;
    bool ok2 = false;
    first = parts[0].toInt(&ok1);
    last = parts[1].toInt(&ok2);
    // Because first <= last is required, checking first >= 1 and last <= 12 keeps both values
    // within 1 to 12.
    return ok1 && ok2 && first >= 1 && last <= 12 && first <= last;
}

int wordIndex(const QCommandLineParser &parser, const char *name, int otherwise)
{
    const Filter &f = filter(name);
    // Example: --staff dismissed gives 1, and an unset option gives otherwise. A word outside the
    // list would give -1, which valueProblem refuses in usage().
    return parser.isSet(f.option) ? int(f.words.indexOf(parser.value(f.option))) : otherwise;
}

personnel_reports::Options optionsOf(const QCommandLineParser &parser, const cli_reports::Request &request)
{
    personnel_reports::Options o;
    o.from = request.from;
    o.to = request.to;
    // Without --on-date the report is taken as of today.
    o.onDate = parser.isSet(filter("on-date").option) ? dateOf(parser.value(filter("on-date").option))
                                                      : QDate::currentDate();
    o.staff = wordIndex(parser, "staff", personnel_reports::Working);
    if (parser.isSet(filter("younger").option)) {
        o.youngerOnly = true;
        o.years = parser.value(filter("younger").option).toInt();
    }
    o.documents = wordIndex(parser, "documents", personnel_reports::Expired);
    o.archive = wordIndex(parser, "archive", personnel_reports::HideArchived);
    o.ig = wordIndex(parser, "ig", personnel_reports::AnyIg);
    o.order = wordIndex(parser, "order", personnel_reports::ByName);
    o.fio = parser.value(filter("fio").option);
    // Months and year are overwritten only when given, so Options keeps its own values otherwise.
    // The result of parseMonths is ignored here because valueProblem has already checked the text.
    if (parser.isSet(filter("months").option))
        parseMonths(parser.value(filter("months").option), o.monthFrom, o.monthTo);
    if (parser.isSet(filter("patent-year").option))
        o.year = parser.value(filter("patent-year").option).toInt();
    // An unset option has an empty value, which converts to 0.
    o.branch = parser.value(filter("branch").option).toLongLong();
    o.division = parser.value(filter("division").option).toLongLong();
    o.withDismissed = parser.isSet(filter("with-dismissed").option);
    // Closed contracts are left out unless --all-contracts is given.
    o.openContractsOnly = !parser.isSet(filter("all-contracts").option);
    return o;
}

QString valueProblem(const QCommandLineParser &parser, const Filter &f, Kind kind)
{
    const QString name = f.option.names().first();
    const QString value = parser.value(f.option);
    if (!f.words.isEmpty()) {
        QStringList allowed = f.words;
        // For the patents report, "none" is dropped because it is the last word, so --documents
        // none is refused there with the list "expired, all".
        if (name == QLatin1String("documents") && kind == Kind::Patents)
            allowed.removeLast();
        if (!allowed.contains(value))
            return QStringLiteral("--%1: %2.").arg(name, allowed.join(QStringLiteral(", ")));
        return QString();
    }
    // Options without words reach the checks below by name. The two switches match none of these
    // names and pass.
    if (name == QLatin1String("on-date") && !dateOf(value).isValid())
        return QStringLiteral("--on-date пишется как ДД.ММ.ГГГГ.");
    if (name == QLatin1String("younger")) {
        bool ok = false;
        const int years = value.toInt(&ok);
        if (!ok || years < 0 || years > 99)
            return QStringLiteral("--younger: число лет от 0 до 99.");
    }
    if (name == QLatin1String("months")) {
        int first = 0;
        int last = 0;
        if (!parseMonths(value, first, last))
            return QStringLiteral("--months: два месяца через дефис, например 1-12.");
    }
    if (name == QLatin1String("patent-year")) {
        bool ok = false;
        const int year = value.toInt(&ok);
        if (!ok || year < 2000 || year > 2100)
            return QStringLiteral("--patent-year: год от 2000 до 2100.");
    }
    if (name == QLatin1String("branch") || name == QLatin1String("division")) {
        bool ok = false;
        // Example: --branch 0, --branch -3 and --branch x are all refused, while --branch 7
        // passes.
        if (value.toLongLong(&ok) <= 0 || !ok)
            return QStringLiteral("--%1: номер, целое число больше нуля.").arg(name);
    }
    return QString();
}

} // namespace

QList<QCommandLineOption> options()
{
    QList<QCommandLineOption> list;
    // Every filter option is registered whichever report is requested; usage() later refuses the
    // ones that do not fit.
    for (const Filter &f : filters())
        list << f.option;
    return list;
}

bool handles(const QString &report)
{
    return kindOf(report).has_value();
}

QString usage(const QCommandLineParser &parser, const cli_reports::Request &request, bool reportGiven)
{
    // With no --report, or a report that is not a personnel one, no personnel filter may be set. A
    // name with the personnel- prefix that matches no kind is reported as unknown.
    const std::optional<Kind> kind = reportGiven ? kindOf(request.kind) : std::nullopt;
    if (!kind) {
        for (const Filter &f : filters()) {
            if (parser.isSet(f.option))
                return QStringLiteral("--%1 действует только с отчетами personnel-*.")
                    .arg(f.option.names().first());
        }
        if (reportGiven && request.kind.startsWith(kPrefix))
            return QStringLiteral("Неизвестный отчет: ") + request.kind;
        return QString();
    }
    // Each given option is first matched against the kind and then has its value checked, and the
    // first problem found is returned.
    for (const Filter &f : filters()) {
        if (!parser.isSet(f.option))
            continue;
        if (std::find(f.kinds.begin(), f.kinds.end(), *kind) == f.kinds.end())
            return QStringLiteral("--%1 не действует с --report %2.")
                .arg(f.option.names().first(), request.kind);
        if (const QString why = valueProblem(parser, f, *kind); !why.isEmpty())
            return why;
    }
    // The output file is required before the period is checked.
    if (request.xlsx.isEmpty())
        return QStringLiteral("Для отчета укажите --xlsx.");
    if (takesPeriod(*kind)) {
        if (!request.hasFrom || !request.hasTo)
            return QStringLiteral("Для отчета укажите --from, --to и --xlsx.");
        if (!request.from.isValid() || !request.to.isValid())
            return QStringLiteral("Даты периода пишутся как ДД.ММ.ГГГГ.");
    } else if (request.hasFrom || request.hasTo) {
        return QStringLiteral("Отчет %1 строится без периода.").arg(request.kind);
    }
    // The report module judges the combined options only after all the command-line checks have
    // passed.
    return personnel_reports::refusal(*kind, optionsOf(parser, request));
}

int run(Db &db, const QCommandLineParser &parser, const cli_reports::Request &request,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err)
{
    // usage() has accepted the request, so the kind is read from the optional directly.
    const Kind kind = *kindOf(request.kind);
    return writeTable(personnel_reports::build(db, kind, optionsOf(parser, request)), request, templatePath,
                      out, err);
}

int writeTable(const personnel_reports::Table &table, const cli_reports::Request &request,
               const std::function<QString(const QString &)> &templatePath, QTextStream &out,
               QTextStream &err)
{
    // The template name comes from the built table, so each kind uses its own template.
    const QString source = templatePath(table.templateName);
    if (source.isEmpty()) {
        err << QStringLiteral("Не найден шаблон FORM_EXCEL/") << table.templateName << Qt::endl;
        return 1;
    }
    const QString target = QFileInfo(request.xlsx).absoluteFilePath();
    // The template is copied over the target and the copy is then filled, leaving the template
    // unchanged. A failed copy is reported as the file being open in another program.
    if (!FCopyFile(source, target)) {
        err << QStringLiteral("Файл открыт в другой программе: ") << target << Qt::endl;
        return 1;
    }
    XlsxBook book(target);
    personnel_reports::fillSheet(book.sheet(1), table);
    book.save();
    out << table.title << QStringLiteral(": строк ") << table.rows.size() << QStringLiteral(", файл ")
        << target << Qt::endl;
    return 0;
}

} // namespace cli_personnel_reports
