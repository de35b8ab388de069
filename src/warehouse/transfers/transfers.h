#pragma once

#include "common/list_filter.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;
class QSqlRecord;

// Write-offs and transfers, and the goods cards page's lists. A write-off or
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
QString warehouseName(Db &db, double id);
QString personName(Db &db, double id); // kart.fio2

// ---- The operation ----

struct Header
{
    double id = 0;
    int ttype = 0;
    QDate dat;
    QString numdok;
    QString note;
    double idsklad = 0; // receiving warehouse, transfers only
    QString names;
    double idsklad2 = 0; // issuing warehouse
    QString names2;
    double idpost = 0;
    QString namep;
    Money summa;
};

// Throws DbError when the operation is not there.
Header readHeader(Db &db, double operId);

// One movement line of the operation with its batch's goods and both sides.
struct Line
{
    double id = 0;
    double idobrt = 0;
    int ttype = 0;
    QDate dat;
    Money kolvo;
    double idsklad = 0;
    double idmol = 0;
    double idsklad2 = 0;
    double idmol2 = 0;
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
std::vector<Line> readLines(Db &db, double operId);

// Σ round2(batch cena × line kolvo) over the lines as they stand in this transaction.
Money summa(Db &db, double operId);
Money summa(const std::vector<Line> &lines);
// Rewrites oper.summa from the lines. No commit.
void rewriteSumma(Db &db, double operId);

// A goods line whose warehouses differ from the header's: for a write-off its
// issuing warehouse, for a transfer either side. Services never do.
bool offHeader(const Line &line, int ttype, double idsklad, double idsklad2);
bool anyOffHeader(const std::vector<Line> &lines, int ttype, double idsklad, double idsklad2);

// The header warehouses the goods lines give: receiving from the gaining side,
// issuing from the losing side (0 without goods lines).
struct Warehouses
{
    double idsklad = 0;
    double idsklad2 = 0;
};
Warehouses warehousesFromLines(Db &db, double operId);

// What "Ok !" writes: every line takes the document and the date, the header
// its fields and the summa of its lines. No commit.
void saveHeader(Db &db, const Header &header);

// ---- Lines ----

// A line to add: the place (batch, warehouse, person) it draws on.
struct NewLine
{
    double operId = 0;
    int ttype = 0;
    QDate dat;
    double receiving = 0; // a transfer's receiving warehouse; its person is chosen in the movement card
    double idobrt = 0;
    double idsklad = 0;
    double idmol = 0;
    Money kolvo;
};

struct LineOutcome
{
    enum Result { Written, NotPositive, NotEnough };
    Result result = NotPositive;
    double id = 0;   // the new line, when written
    Money available; // what the place holds, when not enough
};

// Inserts the line and rewrites the operation's summa, pending: the movement
// card opened on it commits both with its batch recomputed (its commit locks
// the batch, so another desk's change since this check makes it a
// conflict), or giving it up takes both back. A quantity of 0 or less, or
// more than the place holds now, writes nothing.
LineOutcome addLine(Db &db, const NewLine &line);

// Deletes a line and recomputes its batch with the operation's summa as one
// committed step.
void deleteLine(Db &db, double operId, double lineId);

// ---- "Смена МОЛ" ----

// What one person holds of a batch in one warehouse.
struct Holding
{
    double idobrt = 0;
    double idsklad = 0;
    Money kolvo;
};

// The positive holdings of a person from all movement lines: receipts and
// transfers in add, write-offs, transfers out and sales take away, returns
// give back. By batch, then warehouse.
std::vector<Holding> holdings(Db &db, double idmol);

// Moves everything the source person holds to the target, each holding as
// one transfer line within its warehouse, and recomputes every batch touched
// with the operation's summa: one committed step, all or nothing. Nothing
// happens when the persons are the same. Returns the lines added.
int changeMol(Db &db, double operId, const QDate &date, double from, double to);

// ---- The goods cards page ----

// The sort choices in the page's order.
enum CardsOrder { ByDate, ByName, ByGroupName, ByDateDesc };

// The filter screen's state and the page's own filters.
struct CardsFilter
{
    ListFilter lists;
    double warehouse = 0; // cards received into or moved through it (0 = any)
    double mol = 0;       // cards a movement line gives to or takes from the person (0 = any)
    bool nonZero = false; // "Не выводить остаток=0"
    CardsOrder order = ByName;
};

// The cards list statement: one row per goods batch, services never.
QString cardsSql(const CardsFilter &filter);
// The same, its first rows only.
QString firstCardsSql(const CardsFilter &filter, int count);

struct CardRow
{
    double id = 0;
    double idoper = 0;
    QDate dat;
    QString namet;
    QString nameg;
    QString namer;
    QString kodt;
    QString kodt5;
    QString namep;
    QString dokum;
    Money cena;
    Money cenareal;
    Money oi;
};

// Reads a cards statement's rows, streamed, skipping those with an id in skip.
void readCards(Db &db, const QString &sql, std::vector<CardRow> &rows, const std::vector<double> &skip = {});

// One warehouse's share of a card, as the page's right panel shows it.
struct CardPlace
{
    QString name;
    Money plus;
    Money prod;
    Money minus;
    Money perem1;
    Money perem2;
    Money oi;
};

// By received, then balance, both descending.
std::vector<CardPlace> cardPlaces(Db &db, double batchId);

// A panel cell: blank for 0; "+" before what came in; what went out negated.
QString plusText(Money value);
QString minusText(Money value);

} // namespace transfers
