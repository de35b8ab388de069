#pragma once

#include "common/id.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

// The enterprise tree: employers (org), their branches (tt) and the branches'
// divisions (pod). Every function throws DbError; none commits, so the caller's
// action decides what becomes one step. Deleting is refused while a lower
// level or a contract still refers to the row; nothing cascades.
namespace enterprise {

enum class Level { Employer, Branch, Division };

// The table of a level, its parent column ("" for employers) and its generator.
QString tableOf(Level level);

// The rows of a level under a parent (employers: all of them, by name;
// branches and divisions of their parent in the order they were added).
DbRows children(Db &db, Level level, Id parent = 0);
QString nameOf(Db &db, Level level, Id id);

// A new row with an empty name under the parent; its id.
Id add(Db &db, Level level, Id parent = 0);
// Writes the trimmed name and its upper-case copy name2.
void rename(Db &db, Level level, Id id, const QString &name);
// Why a name cannot be stored; empty when it can.
QString nameProblem(const QString &name);

// The lines of the error that refuses deleting the row; empty when it may go.
QStringList deleteRefusal(Db &db, Level level, Id id);
void remove(Db &db, Level level, Id id);

// The division picker's rows (name1 employer, name2 branch, name3 division,
// id division), filtered by a substring of any of the names; restricted to a
// branch or one division when those are not 0.
DbRows divisionChoices(Db &db, const QString &filter, Id branch = 0, Id division = 0);
// Branches with their employers (name1 employer, name2 branch, id branch).
DbRows branchChoices(Db &db, const QString &filter);
// Divisions with their branches (name1 branch, name2 division, id division),
// of one branch unless it is 0.
DbRows divisionsOfBranch(Db &db, Id branch, const QString &filter);

// "employer/branch/division" as every screen shows a division.
QString divisionText(Db &db, Id division);
// The names joined with "/", each trimmed.
QString joinedNames(const QStringList &names);

} // namespace enterprise
