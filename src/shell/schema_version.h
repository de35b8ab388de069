#pragma once

#include <QString>

class Db;
class Desktop;

// True when the table has the column (names compared upper-cased).
bool FFindPole(Db &db, const QString &table, const QString &column);
bool generatorExists(Db &db, const QString &name);

// Brings an older database up to the program's schema. Every addition is
// tested on its own and each statement is committed by itself, so a run that
// failed half-way is completed by the next one. Throws DbError on failure.
void FControlVers(Db &db, Desktop &desktop);

// The goods beside each stored balance (foi.idtovar, kept by the database's
// triggers) and the indexes the stock reports read by; a database made
// before them gets them here, once. The command line calls it on opening.
void addStockGoodsColumn(Db &db);
// True when the database has stock tables but not yet that column or its triggers.
bool stockGoodsColumnMissing(Db &db);
void addMissingIndexes(Db &db);
