#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QTextStream>

#include <functional>

class Db;
class QCommandLineParser;

// --document KIND --operation ID [--person ID] --xlsx FILE: an operation's
// document written into FILE, the same sheet the editor's button shows.
namespace cli_documents {

QList<QCommandLineOption> options();
bool requested(const QCommandLineParser &parser);
// Why the options cannot be used; empty when they can (or are not given).
QString usage(const QCommandLineParser &parser, bool xlsxGiven);
// templatePath finds a template by name; empty when there is none.
int run(Db &db, const QCommandLineParser &parser, const QString &target,
        const std::function<QString(const QString &)> &templatePath, QTextStream &out, QTextStream &err);

} // namespace cli_documents
