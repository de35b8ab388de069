#pragma once

#include <QStringList>
#include <QTextStream>

// The administrators' verbs, run without a window on the rules library:
// --create-db PATH [--developer-password PASSWORD], --create-kladr PATH, and
// the verbs that work on the database given by --db PATH. Output is plain text
// for people; the result is the exit status: 0 fine, 1 a difference or a
// failure found, 2 wrong usage.
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);
