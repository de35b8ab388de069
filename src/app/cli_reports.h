#pragma once

#include <QCommandLineOption>
#include <QDate>
#include <QList>
#include <QString>
#include <QTextStream>

#include <functional>

class Db;
class QCommandLineParser;

// --report KIND for the counterparty reports: sellers, settlements,
// suppliers, buyers (each over --from .. --to) and unposted, into the sheet
// --xlsx, the same the screens export.
namespace cli_reports {

struct Options
{
    QCommandLineOption counterparty{
        QStringLiteral("counterparty"),
        QStringLiteral("С --report settlements, suppliers, buyers: только контрагент ID."),
        QStringLiteral("ID")};
    QCommandLineOption detailed{QStringLiteral("detailed"),
                                QStringLiteral("С --report settlements: подробно по операциям; "
                                               "suppliers, buyers: со списком товаров.")};
    QCommandLineOption notes{
        QStringLiteral("notes"),
        QStringLiteral("С --report settlements, suppliers, buyers: с примечаниями к операциям.")};
    QCommandLineOption status{QStringLiteral("status"),
                              QStringLiteral("С --report sellers: статус оплаты all, paid или unpaid."),
                              QStringLiteral("STATUS")};

    QList<QCommandLineOption> all() const { return {counterparty, detailed, notes, status}; }
};

// What the general verb parsed: the period and the file.
struct Request
{
    QString kind;
    bool hasFrom = false;
    bool hasTo = false;
    QDate from;
    QDate to;
    QString xlsx;
};

// Whether KIND is one of these reports.
bool handles(const QString &kind);
// Why the options cannot be used with the report (or, without a report of
// these, why these options are given); empty when they can.
QString usage(const QCommandLineParser &parser, const Options &o, const Request &request, bool reportGiven);
// Builds the report and writes the sheet from the template templatePath finds.
int run(Db &db, const QCommandLineParser &parser, const Options &o, const Request &request,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err);

} // namespace cli_reports
