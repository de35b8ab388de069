#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QTextStream>

#include <optional>

class Db;
class QCommandLineParser;

// --report price-list [--zero-prices hide|all|only] [--price-mark only|all|without]
// [--kind all|goods|services] --xlsx FILE: the price list's sheet, the same
// the screen exports with the same choices and no filter.
namespace cli_prices {

QList<QCommandLineOption> options();
bool isPriceList(const QString &reportName);
// Nothing when the arguments are no business of the price list; else why they
// cannot be used, empty when they can.
std::optional<QString> usage(const QCommandLineParser &parser, const QCommandLineOption &report,
                             const QCommandLineOption &xlsx);
int run(Db &db, const QCommandLineParser &parser, const QString &templatePath, const QString &target,
        QTextStream &out, QTextStream &err);

} // namespace cli_prices
