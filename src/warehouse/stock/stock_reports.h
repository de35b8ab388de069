#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <map>
#include <vector>

class Db;

// Stock read from movement lines: the balance rows of the batch selection,
// balances on a date and movement over a period. Each aggregates in SQL and
// reads names only for the rows it gives. Wherever an order decides a result,
// lines count by date, then id.
namespace stock {

// A batch's balance with one responsible person in one warehouse.
struct PlaceRow
{
    Id idobrt = 0;
    Id idmol = 0;
    Id idsklad = 0;
    QString namem; // surname, first name and patronymic
    QString names; // warehouse
    QString namep; // supplier
    Money plus;
    Money minus;
    Money oi;
    Money cenap; // the batch's purchase price
    Money stnds; // its VAT rate
};

// The places of all batches of a goods item with a non-zero balance, in the
// order they first appear in the item's lines; warehouse −1 = any.
std::vector<PlaceRow> batchPlaceRows(Db &db, Id goodsId, Id warehouse = -1);

// One goods item's row of "Остатки на дату".
struct DateBalanceRow
{
    Id idtovar = 0;
    QString nameg;
    QString namet;
    QString edizm;
    QString kodt;
    QString kodt5;
    Money cenar;                        // sale price with VAT
    std::map<Id, Money> warehouses;     // balance by warehouse id, non-zero only
    Money itogo;
};

// Quantities of every goods item in every warehouse at the end of a day;
// items with a non-zero total, by group name, group, goods name, goods.
// Whether a balance on the date is read as the stored balances less the later
// lines (true) rather than as the earlier lines summed: whichever side holds
// fewer lines.
bool balancesFromStoredSide(Db &db, const QDate &date);

// Which side of the date a balance is read from; Auto picks the smaller.
enum class BalanceSide { Auto, Stored, Lines };
std::vector<DateBalanceRow> balancesOnDate(Db &db, const QDate &date, const ListFilter &filter = {},
                                           BalanceSide side = BalanceSide::Auto);

// One goods item's row of "Движение по складу за период".
struct MovementRow
{
    Id idt = 0;
    Id idos = 0;     // the item's earliest batch in the warehouse, by receipt date
    Money cena;      // that batch's purchase price
    QString nameg;
    QString namet;
    QString sernum;
    QString kod;
    QString kod5;
    QString edizm;
    QString model;
    Money ow;    // opening balance
    Money plus;  // received within the period
    Money minus; // issued within the period
    Money oi;    // closing balance
    // The same in money: each batch's quantities at its own receipt price,
    // rounded per batch and summed.
    Money owAmount;
    Money plusAmount;
    Money minusAmount;
    Money oiAmount;
};

struct Movement
{
    std::vector<MovementRow> rows; // items with any non-zero value, in the order of balancesOnDate
    Money owSum;                   // Σ of the rows' amounts of each column
    Money plusSum;
    Money minusSum;
    Money oiSum;
};

Movement movementOverPeriod(Db &db, Id warehouse, const QDate &from, const QDate &to,
                            const ListFilter &filter = {});

} // namespace stock
