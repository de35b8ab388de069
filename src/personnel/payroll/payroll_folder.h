#pragma once

#include <QString>
#include <QStringList>

// Where the payroll program keeps its tables: the first line of "dbdir.txt"
// in the program's folder. File names in that folder are matched without
// regard to case, as the payroll program's own system does.
namespace payroll {

// The folder line as written (trimmed); empty when the file is missing.
QString readDbDir(const QString &workDir);
// Writes the folder as the first line; a failure is ignored, as the folder is
// still used for this run.
void writeDbDir(const QString &workDir, const QString &folder);
// The folder as a local path: a Windows path ("C:\ZP\DATA") is turned into
// the place that drive is reached here; relative paths are taken from workDir.
QString localFolder(const QString &text, const QString &workDir);
// A folder is usable when it holds kart.dbf.
bool isUsable(const QString &folder);
// A table's file in the folder ("kart.dbf" finds KART.DBF); empty when none.
QString tableFile(const QString &folder, const QString &name);
// Index files beside a table that only the payroll program keeps current
// (.cdx, .mdx, .ntx, .idx of the same name).
QStringList indexFilesOf(const QString &tablePath);

} // namespace payroll
