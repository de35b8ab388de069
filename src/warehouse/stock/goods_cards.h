#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;

// The goods cards page's lists: one card per goods batch with its balance,
// and each warehouse's share of a card.
namespace stock {

// The sort choices in the page's order.
enum CardsOrder { ByDate, ByName, ByGroupName, ByDateDesc };

// The filter screen's state and the page's own filters.
struct CardsFilter
{
    ListFilter lists;
    Id warehouse = 0;     // cards received into or moved through it (0 = any)
    Id mol = 0;           // cards a movement line gives to or takes from the person (0 = any)
    bool nonZero = false; // "Не выводить остаток=0"
    CardsOrder order = ByName;
};

// The cards list statement: one row per goods batch, services never.
QString cardsSql(const CardsFilter &filter);
// The same, its first rows only.
QString firstCardsSql(const CardsFilter &filter, int count);

struct CardRow
{
    Id id = 0;
    Id idoper = 0;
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
void readCards(Db &db, const QString &sql, std::vector<CardRow> &rows, const std::vector<Id> &skip = {});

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
std::vector<CardPlace> cardPlaces(Db &db, Id batchId);

// A panel cell: blank for 0; "+" before what came in; what went out negated.
QString plusText(Money value);
QString minusText(Money value);

} // namespace stock
