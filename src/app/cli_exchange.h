#pragma once

#include <QString>
#include <QTextStream>

class Db;
class QCommandLineParser;

// The exchange verbs: --export-atol FILE [--variant 1|2] writes the export
// list of the current folder to the cash-register goods file;
// --import-goods FILE [--sheet N --first-row N --name-col N --code-col N
// --maker-col N --price-col N --quantity-col N --external-col N] reads a
// workbook or a cash-register goods file and moves its goods into the
// database in one run.
namespace cli_exchange {

void addOptions(QCommandLineParser &parser);
// How many of the exchange verbs the line names.
int commandCount(const QCommandLineParser &parser);
// Why the exchange options cannot be used; empty when they can.
QString usageProblem(const QCommandLineParser &parser);
int run(Db &db, const QCommandLineParser &parser, QTextStream &out, QTextStream &err);

} // namespace cli_exchange
