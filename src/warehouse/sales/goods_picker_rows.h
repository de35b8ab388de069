#pragma once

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
    double warehouse = -1; // balances of this warehouse only; -1 = all warehouses
    bool allGroups = false;
    double groupId = 0; // the group listed unless allGroups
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
    double id = 0;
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
    double idobrt = 0;
    double idsklad = 0;
    QString names;
    QString namep; // supplier
    Money plus;    // received into the warehouse
    Money oi;
    Money cenap; // purchase price without VAT
    Money stnds;
};

// Largest receipts first, then largest balances.
std::vector<PickerBatch> pickerBatches(Db &db, double goodsId, double warehouse, bool nonZero);

QString warehouseName(Db &db, double warehouse);

// ---- The sale and service line cards ----

struct SaleLine
{
    double id = 0;
    double idoper = 0;
    double idobrt = 0;
    QDate dat;
    Money kolvo;
    Money cenap;
    Money ndsp;
    QString names2; // issuing warehouse
    QString namem2; // issuing person
};

// Throws DbError when the line is not there.
SaleLine readSaleLine(Db &db, double lineId);
// The unit of the line's goods item or service.
QString lineUnit(Db &db, double lineId);

// What a card's price, rate or quantity field holds: a number without sign
// and with at most two decimals (empty is 0); nothing otherwise.
std::optional<Money> cardAmount(const QString &text);
// What a card says when it refuses such a text.
QString cardAmountRefusal();

// Writes the price and rate of a goods sale line as one committed step.
void saveSaleLine(Db &db, double lineId, Money cenap, Money ndsp);
// Writes the price, rate and quantity of a service line as one committed step.
void saveServiceLine(Db &db, double lineId, Money cenap, Money ndsp, Money kolvo);

// ---- Sold lines, the source of return lines ----

struct SoldLineFilter
{
    ListFilter lists;  // the filter screen's texts and picked items
    QString code;      // this screen's own code field
    double operId = 0; // the "ID" field; 0 = any
    double saleId = 0; // the sale the caller restricts to; 0 = any
    bool byDate = false;
    QDate from;
    QDate to;
    double seller = 0; // 0 = any
};

// Goods lines of sales with a positive quantity: never services, never returns.
struct SoldLine
{
    double lineId = 0; // obrt2.id
    double operId = 0;
    double idtovar = 0;
    double buyer = 0;  // oper.idpost
    double seller = 0; // oper.prodavec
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
