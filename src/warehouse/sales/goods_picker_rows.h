#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Db;

// Sales seen from their lines: the goods a sale is picked from with their
// stock balances and batches, the writes of the sale and service line cards,
// and the sold lines a return is taken from. Amounts are exact hundredths.
// A line card's save is one committed step (the line written, its batch
// recomputed, its operation's summa rewritten from the lines and its paid
// state from its payments); nothing else here writes.
namespace sales {

// The unit price with VAT the screens show: price + round2(price × rate / 100).
Money priceWithVat(Money price, Money rate);
// A VAT rate as the lists show it: "20" for a whole rate, "18,50" otherwise.
QString rateText(Money rate);
// A purchase price and, when the rate is not 0, " + НДС 20% = " and the price with VAT.
QString purchasePriceText(Money price, Money rate);

// ---- The goods picker with balances ----

enum Order { NoOrder = 0, Ascending = 1, Descending = 2 };

struct PickerQuery
{
    Id warehouse = -1; // balances of this warehouse only; -1 = all warehouses
    bool allGroups = false;
    Id groupId = 0;     // the group listed unless allGroups
    QString name;       // substrings of the search copies
    QString group;
    QString code;
    QString maker;
    bool nonZero = false; // "Остаток<>0": goods whose balance is not 0
    int nameOrder = Ascending;
    int priceOrder = Ascending;
};

// A goods item (never a service) with its balance over the query's warehouses.
struct PickerItem
{
    Id id = 0;
    QString namet;
    QString nameg;
    QString namer;
    QString kodt;
    QString kodt5;
    QString edizm;
    Money cenar; // sale price without VAT
    Money stnds;
    Money oi;
};

// The goods, without balances, in the picker's order.
QString pickerGoodsSql(const PickerQuery &query);
// The balances of the same goods in one grouped statement: idtovar, oi.
QString pickerBalancesSql(const PickerQuery &query);
std::vector<PickerItem> pickerItems(Db &db, const PickerQuery &query);

// One warehouse's share of a batch of the item (its foi row).
struct PickerBatch
{
    Id idobrt = 0;
    Id idsklad = 0;
    QString names;
    QString namep; // supplier
    Money plus;    // received into the warehouse
    Money oi;
    Money cenap; // purchase price without VAT
    Money stnds;
};

// Largest receipts first, then largest balances.
std::vector<PickerBatch> pickerBatches(Db &db, Id goodsId, Id warehouse, bool nonZero);

QString warehouseName(Db &db, Id warehouse);

// ---- The sale and service line cards ----

struct CardLine
{
    Id id = 0;
    Id idoper = 0;
    Id idobrt = 0;
    QDate dat;
    Money kolvo;
    Money cenap;
    Money ndsp;
    QString names2; // issuing warehouse
    QString namem2; // issuing person
};

// Throws DbError when the line is not there.
CardLine readSaleLine(Db &db, Id lineId);
// The unit of the line's goods item or service.
QString lineUnit(Db &db, Id lineId);

// What a card's price, rate or quantity field holds: a number without sign
// and with at most two decimals (empty is 0); nothing otherwise.
std::optional<Money> cardAmount(const QString &text);
// What a card says when it refuses such a text.
QString cardAmountRefusal();

// Writes the price and rate of a goods sale line as one committed step.
void saveSaleLine(Db &db, Id lineId, Money cenap, Money ndsp);
// Writes the price, rate and quantity of a service line as one committed step.
void saveServiceLine(Db &db, Id lineId, Money cenap, Money ndsp, Money kolvo);

// ---- Sold lines, the source of return lines ----

struct SoldLineFilter
{
    ListFilter lists;  // the filter screen's texts and picked items
    QString code;      // this screen's own code field
    Id operId = 0;     // the "ID" field; 0 = any
    Id saleId = 0;     // the sale the caller restricts to; 0 = any
    bool byDate = false;
    QDate from;
    QDate to;
    Id seller = 0; // 0 = any
};

// Goods lines of sales with a positive quantity: never services, never returns.
struct SoldLine
{
    Id lineId = 0; // obrt2.id
    Id operId = 0;
    Id idtovar = 0;
    Id buyer = 0;  // oper.idpost
    Id seller = 0; // oper.prodavec
    QString nameg;
    QString namet;
    QString kodt;
    QString edizm;
    QDate dat;
    Money kolvo;
    Money cenap;
    Money ndsp;
    QString namep; // buyer
    QString namek; // seller (kart.fio2)
    QString names; // issuing warehouse

    LineAmounts amounts() const { return lineAmounts(kolvo, cenap, ndsp); }
};

QString soldLinesSql(const SoldLineFilter &filter);
std::vector<SoldLine> soldLines(Db &db, const SoldLineFilter &filter);

} // namespace sales
