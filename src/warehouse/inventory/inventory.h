#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Db;

// Inventory counts: a header (invent) for one warehouse, and optionally one
// responsible person, at one date, and its lines (invobrt): the book quantity
// of each goods item at each receipt price on that date, and the quantity
// counted. Quantities and amounts are exact hundredths; a line's amount is
// round2(quantity × price). The steps that say so commit; the book lines of
// a sheet are computed once, under a lock of its header, so two desks opening
// a new sheet at once never store them twice.
namespace inventory {

// ---- The list of inventories ----

struct ListFilter
{
    bool byDate = false;
    QDate from;
    QDate to;
    bool byWarehouse = false;
    Id warehouse = 0;
};

struct ListRow
{
    Id id = 0;
    QDate dat;
    QString names;  // warehouse
    QString fiomol; // the responsible person's search name, empty for all persons
    QString dokum;
    QString note;
    Money summa;  // book total
    Money summa2; // counted total
};

// Newest first.
std::vector<ListRow> listRows(Db &db, const ListFilter &filter);

// A new inventory (idmol 0 = all responsible persons), committed.
Id create(Db &db, Id idsklad, Id idmol, const QDate &dat);

// Deletes the inventory with its lines as one committed step.
void remove(Db &db, Id id);

// ---- One inventory ----

struct Header
{
    Id id = 0;
    QDate dat;
    QString dokum;
    QString note;
    Id idsklad = 0;
    QString names;
    Id idmol = 0;
    QString fiomol; // kart.fio2, empty when idmol is 0
    Money summa;
    Money summa2;
};

// Throws DbError when the inventory is not there.
Header readHeader(Db &db, Id id);

struct Line
{
    Id id = 0;
    Id idt = 0;
    Id ids = 0; // a batch of the item at the price
    QString namet;
    QString nameg;
    QString namer;
    QString kodt;
    QString kodt5;
    QString edizm;
    QString sernum;
    QString invnum;
    QString model;
    Money cena;
    Money kolvo; // by the books
    Money summa;
    std::optional<Money> kolvo2; // counted; none until entered
    Money summa2;

    Money counted() const { return kolvo2.value_or(Money()); }
};

// By goods name, then price.
std::vector<Line> readLines(Db &db, Id inventId);

// A line of the book computation.
struct BookLine
{
    Id idt = 0;
    Id ids = 0;
    Money cena;
    Money kolvo;
    Money summa;
};

// What the books hold in the warehouse (with the person, when not 0) at the
// end of the day: per goods item and receipt price, receipts and transfers
// in less write-offs, transfers out and sales, services excluded. Lines that
// net to 0 are left out. By goods item, then price.
std::vector<BookLine> bookLines(Db &db, Id idsklad, Id idmol, const QDate &dat);

// The sheet's lines; a sheet without lines gets its book lines first, in one
// committed step that locks the header and looks again under the lock.
std::vector<Line> openLines(Db &db, Id inventId);

struct Totals
{
    Money summa;  // "Итого сумма по базе"
    Money summa2; // "Итого сумма по факту"
};
Totals totals(const std::vector<Line> &lines);

// A counted quantity as typed: nothing when it is not a number, below 0 or
// has more than two decimals; message() tells which.
std::optional<Money> countValue(const QString &text);
QString countRefusal(const QString &text);

// Writes the counted quantity and its amount, committed.
void setCount(Db &db, Id lineId, Money kolvo2);

// "Ok !": the document, note, date and warehouse, with the totals of the
// stored lines, committed.
void saveHeader(Db &db, const Header &header);

// ---- Automatic inventory numbers (config) ----

struct Numbering
{
    QString prefix;
    QString suffix;
    Money number;
};
Numbering readNumbering(Db &db);
// No commit.
void writeNumbering(Db &db, const Numbering &numbering);

// "0.##": 12, 12.5, 12.25.
QString shortNumber(Money value);

} // namespace inventory
