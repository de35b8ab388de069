#pragma once

#include <QString>
#include <QTextStream>

class Db;
class QCommandLineParser;

// --payroll-sync DIR [--accruals MM.YYYY]: pushes every employee card, the
// contracts and the divisions into the payroll program's tables in DIR (a
// Windows path is understood as dbdir.txt holds it) and, with --accruals,
// that month's accruals and payments; prints what was added and changed.
namespace cli_payroll {

void addOptions(QCommandLineParser &parser);
// 1 when the line names the payroll exchange, else 0.
int commandCount(const QCommandLineParser &parser);
// Why the options cannot be used; empty when they can.
QString usageProblem(const QCommandLineParser &parser);
int run(Db &db, const QCommandLineParser &parser, QTextStream &out, QTextStream &err);

} // namespace cli_payroll
