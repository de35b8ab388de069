#pragma once

#include "app/cli_reports.h"

#include <QString>
#include <QTextStream>

#include <functional>

class Db;
class QCommandLineParser;

// The vacation reports from the command line, the same sheets their screens write:
//   --report personnel-vacations [--on-date DD.MM.YYYY] --xlsx FILE
//   --report personnel-vacation-list --from D1 --to D2 [--fio TEXT] --xlsx FILE
// The unused days are counted on --on-date, today when it is not given.
namespace cli_vacations {

bool handles(const QString &report);

// Why the options cannot be used with the report; empty when they can.
QString usage(const QCommandLineParser &parser, const cli_reports::Request &request);

// Builds the report and fills a copy of its template (found by templatePath) into request.xlsx.
int run(Db &db, const QCommandLineParser &parser, const cli_reports::Request &request,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err);

} // namespace cli_vacations
