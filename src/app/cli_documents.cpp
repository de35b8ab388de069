/*
 * Builds an operation's document from the command line. options() declares the three options,
 * usage() checks them in a fixed order and returns the first complaint, and run() writes the
 * document. run() reads the kind straight out of the optional returned for the --document value,
 * so it relies on usage() having returned empty for the same parser. The output file starts as a
 * copy of the kind's template; its first sheet is then filled from the database and saved.
 */
#include "app/cli_documents.h"

#include "common/report_sheet.h"
#include "platform/db.h"
#include "platform/xlsx.h"
#include "warehouse/documents/operation_documents.h"

#include <QCommandLineParser>

namespace cli_documents {

namespace {

const QString kDocument = QStringLiteral("document");
const QString kOperation = QStringLiteral("operation");
const QString kPerson = QStringLiteral("person");

// A positive whole number, or 0.
Id idOption(const QCommandLineParser &parser, const QString &name)
{
    // Example: "12" gives 12, while "abc", "-5" and an unset option all give 0, so callers treat 0
    // as absent or invalid.
    bool ok = false;
    const qint64 id = parser.value(name).toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

} // namespace

QList<QCommandLineOption> options()
{
    return {
        QCommandLineOption(kDocument,
                           QStringLiteral("С --db: документ операции KIND (%1) в файл --xlsx.")
                               .arg(documents::kindKeys().join(QStringLiteral(", "))),
                           QStringLiteral("KIND")),
        QCommandLineOption(kOperation, QStringLiteral("С --document: id операции."), QStringLiteral("ID")),
        QCommandLineOption(kPerson, QStringLiteral("С --document acknowledgement: id МОЛ."),
                           QStringLiteral("ID")),
    };
}

bool requested(const QCommandLineParser &parser)
{
    return parser.isSet(kDocument);
}

QString usage(const QCommandLineParser &parser, bool xlsxGiven)
{
    // Without --document the other two options mean nothing, so their presence alone is the error.
    if (!requested(parser)) {
        for (const QString &name : {kOperation, kPerson})
            if (parser.isSet(name))
                return QStringLiteral("--%1 действует только с --document.").arg(name);
        return {};
    }
    const std::optional<documents::Kind> kind = documents::kindFromKey(parser.value(kDocument));
    if (!kind)
        return QStringLiteral("Неизвестный документ: %1. Документы: %2.")
            .arg(parser.value(kDocument), documents::kindKeys().join(QStringLiteral(", ")));
    // --operation is checked for presence before its value, so a missing option and a malformed
    // one get different messages.
    if (!parser.isSet(kOperation) || !xlsxGiven)
        return QStringLiteral("Для документа укажите --operation и --xlsx.");
    if (idOption(parser, kOperation) == 0)
        return QStringLiteral("--operation: укажите id операции целым числом.");
    // Only the acknowledgement kind takes --person: it is required there and refused for every
    // other kind.
    const bool acknowledgement = *kind == documents::Kind::Acknowledgement;
    if (acknowledgement && idOption(parser, kPerson) == 0)
        return QStringLiteral("Для расписки укажите --person: id МОЛ целым числом.");
    if (!acknowledgement && parser.isSet(kPerson))
        return QStringLiteral("--person действует только с --document acknowledgement.");
    return {};
}

int run(Db &db, const QCommandLineParser &parser, const QString &target,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err)
{
    documents::Request request;
    request.kind = *documents::kindFromKey(parser.value(kDocument));
    request.operId = idOption(parser, kOperation);
    request.person = idOption(parser, kPerson);
    // The database-side reasons an operation cannot have this document are checked before any file
    // is touched.
    if (const QString why = documents::refusal(db, request); !why.isEmpty()) {
        err << why << Qt::endl;
        return 1;
    }
    const QString name = documents::templateName(request.kind);
    const QString source = templatePath(name);
    if (source.isEmpty()) {
        err << QStringLiteral("Не найден шаблон FORM_EXCEL/") << name << Qt::endl;
        return 1;
    }
    // The template is copied over the target first and the copy is then filled in place, so the
    // template file itself is not edited.
    if (!FCopyFile(source, target)) {
        err << QStringLiteral("Файл открыт в другой программе: ") << target << Qt::endl;
        return 1;
    }
    XlsxBook book(target);
    documents::fill(db, request, book.sheet(1));
    book.save();
    out << QStringLiteral("Документ ") << parser.value(kDocument) << QStringLiteral(", операция ")
        << request.operId << QStringLiteral(", файл ") << target << Qt::endl;
    return 0;
}

} // namespace cli_documents
