#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QTextStream>

#include <functional>

class Db;
class QCommandLineParser;

// The stock sheets from the command line, the same sheets their screens write:
//   --report stock-by-place --date DD.MM.YYYY [--by person] --xlsx FILE
//   --report yearly --year YYYY --kind write-offs|sales --xlsx FILE
namespace cli_stock {

QList<QCommandLineOption> options();

// The reports answered here.
bool handles(const QString &report);

// Why the options cannot be used with the report (empty report: none was
// given, so none of these options may be); empty when they can.
QString usage(const QCommandLineParser &parser, const QString &report);

// Fills a copy of the report's template (found by templatePath) into xlsx;
// 0 done, 1 failure.
int run(Db &db, const QCommandLineParser &parser, const QString &report, const QString &xlsx,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err);

} // namespace cli_stock
