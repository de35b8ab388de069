#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;
class QSqlRecord;

// Write-offs and transfers. A write-off or
// transfer holds movement lines of its kind (2 or 3) drawn on batches; its
// summa is Σ round2(batch cena × line kolvo), without VAT, and is rewritten
// from the lines in every commit that changes them. Quantities are exact
// hundredths. Steps that say so commit; the others leave their work pending
// for the caller's commit.
namespace transfers {

// Lines are added and the operation saved only on or after 01.01.1910.
bool validDate(const QDate &date);

// "Списание", "Перемещение"; "???" for any other code.
QString operationName(int ttype);

// The names the choose-fields show; empty when there is no such row.
QString warehouseName(Db &db, Id id);
QString personName(Db &db, Id id); // kart.fio2

// ---- The operation ----

struct Header
{
    Id id = 0;
    int ttype = 0;
    QDate dat;
    QString numdok;
    QString note;
    Id idsklad = 0; // receiving warehouse, transfers only
    QString names;
    Id idsklad2 = 0; // issuing warehouse
    QString names2;
    Id idpost = 0;
    QString namep;
    Money summa;
};

// Throws DbError when the operation is not there.
Header readHeader(Db &db, Id operId);

// One movement line of the operation with its batch's goods and both sides.
struct Line
{
    Id id = 0;
    Id idobrt = 0;
    int ttype = 0;
    QDate dat;
    Money kolvo;
    Id idsklad = 0;
    Id idmol = 0;
    Id idsklad2 = 0;
    Id idmol2 = 0;
    QString names;
    QString namem; // surname, first name and patronymic
    QString names2;
    QString namem2;
    Money cena; // the batch's purchase price
    QString namet;
    QString nameg;
    QString namer;
    QString edizm;
    QString kodt;
    QString kodt5;
    bool service = false;
    QString note;
    QString kac;
};

// In date order, then id.
std::vector<Line> readLines(Db &db, Id operId);

// Σ round2(batch cena × line kolvo) over the lines as they stand in this transaction.
Money summa(Db &db, Id operId);
Money summa(const std::vector<Line> &lines);
// Rewrites oper.summa from the lines. No commit.
void rewriteSumma(Db &db, Id operId);

// A goods line whose warehouses differ from the header's: for a write-off its
// issuing warehouse, for a transfer either side. Services never do.
bool offHeader(const Line &line, int ttype, Id idsklad, Id idsklad2);
bool anyOffHeader(const std::vector<Line> &lines, int ttype, Id idsklad, Id idsklad2);

// The header warehouses the goods lines give: receiving from the gaining side,
// issuing from the losing side (0 without goods lines).
struct Warehouses
{
    Id idsklad = 0;
    Id idsklad2 = 0;
};
Warehouses warehousesFromLines(Db &db, Id operId);

// What "Ok !" writes: every line takes the document and the date, the header
// its fields and the summa of its lines. No commit.
void saveHeader(Db &db, const Header &header);

// ---- Lines ----

// A line to add: the place (batch, warehouse, person) it draws on.
struct NewLine
{
    Id operId = 0;
    int ttype = 0;
    QDate dat;
    Id receiving = 0;    // a transfer's receiving warehouse
    Id receivingMol = 0; // and person, chosen in the movement card
    Id idobrt = 0;
    Id idsklad = 0;
    Id idmol = 0;
    Money kolvo;
    QString note;
    QString dokum;
};

struct LineOutcome
{
    enum Result { Written, NotPositive, NotEnough };
    Result result = NotPositive;
    Id id = 0;       // the new line, when written
    Money available; // what the place holds, when not enough
};

// Whether the place holds the quantity now, as a first answer before the
// movement card opens; nothing is written or locked.
LineOutcome checkLine(Db &db, const NewLine &line);

// Inserts the line, recomputes its batch and rewrites the operation's summa
// as one committed step, the movement card's "Ok !": the operation and the
// batch are locked and the place's balance checked again under the lock, so
// no other desk takes the same units meanwhile, and nothing is held while the
// card waits for the user. A quantity of 0 or less, or more than the place
// holds, writes nothing.
LineOutcome addLine(Db &db, const NewLine &line);

// Deletes a line and recomputes its batch with the operation's summa as one
// committed step.
void deleteLine(Db &db, Id operId, Id lineId);

// ---- "Смена МОЛ" ----

// What one person holds of a batch in one warehouse.
struct Holding
{
    Id idobrt = 0;
    Id idsklad = 0;
    Money kolvo;
};

// The positive holdings of a person from all movement lines: receipts and
// transfers in add, write-offs, transfers out and sales take away, returns
// give back. By batch, then warehouse.
std::vector<Holding> holdings(Db &db, Id idmol);

// Moves everything the source person holds to the target, each holding as
// one transfer line within its warehouse, and recomputes every batch touched
// with the operation's summa: one committed step, all or nothing. Nothing
// happens when the persons are the same. Returns the lines added.
int changeMol(Db &db, Id operId, const QDate &date, Id from, Id to);

} // namespace transfers
