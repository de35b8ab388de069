#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QTextStream>

class QCommandLineParser;

// --kladr PATH --import-kladr DIR: loads the address classifier's dBase files
// of the folder into the classifier database PATH.
namespace cli_kladr {

QList<QCommandLineOption> options();
bool requested(const QCommandLineParser &parser);
// Why the classifier options cannot be used; empty when they can.
QString usage(const QCommandLineParser &parser);
int run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err);

} // namespace cli_kladr
