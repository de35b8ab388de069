#pragma once

#include "app/cli_reports.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QTextStream>

#include <functional>

class Db;
class QCommandLineParser;

namespace personnel_reports {
struct Table;
}

// The personnel reports from the command line, the same sheets their screen writes:
//   --report personnel-KIND [filters] --xlsx FILE
// KIND: children, patents, patent-table, medical-books, medical-policies,
// dismissed, tariff-journal, orders, birthdays. The period reports take
// --from and --to.
namespace cli_personnel_reports {

QList<QCommandLineOption> options();

bool handles(const QString &report);

// Why the options cannot be used with the report (or, without a personnel
// report, why these options are given); empty when they can.
QString usage(const QCommandLineParser &parser, const cli_reports::Request &request, bool reportGiven);

// Builds the report and fills a copy of its template (found by templatePath) into request.xlsx.
int run(Db &db, const QCommandLineParser &parser, const cli_reports::Request &request,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err);

// Fills a copy of the table's template (found by templatePath) into
// request.xlsx and says so; 1 with the reason when the template is missing or
// the file is held by another program.
int writeTable(const personnel_reports::Table &table, const cli_reports::Request &request,
               const std::function<QString(const QString &)> &templatePath, QTextStream &out,
               QTextStream &err);

} // namespace cli_personnel_reports
