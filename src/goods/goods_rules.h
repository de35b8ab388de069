#pragma once

#include "common/id.h"
#include "common/money.h"
#include "platform/db.h"

#include <QDate>
#include <QString>

// The rules of the goods catalogue and its reference books, without screens:
// whether a row is still referred to, the rows a new or copied item brings
// with it, the price history, the cash registers' change marker and the
// values the cards refuse. Nothing here commits; the server's refusals come
// as DbError.
namespace goods {

// In use: a row referred to elsewhere is never deleted. Each check reads at
// most one row.
bool itemInUse(Db &db, Id itemId);
bool groupInUse(Db &db, Id groupId);
bool sectionInUse(Db &db, Id sectionId);
bool warehouseInUse(Db &db, Id warehouseId);
bool counterpartyInUse(Db &db, Id postId);
bool paymentKindInUse(Db &db, Id oplataId);
bool ownershipInUse(Db &db, Id sobstvId);
// The check of a reference table by its name; positions are referred to by
// text only and are never in use.
bool referenceInUse(Db &db, const QString &table, Id id);

enum class EmployeeUse { None, ResponsiblePerson, Seller };
EmployeeUse employeeUse(Db &db, Id kartId);

// A new goods item (usl 0) or service (usl 1) of a group, unit "шт.".
// A service comes with its pseudo-receipt. Returns the new id.
Id addItem(Db &db, Id groupId, int usl);
// The one receipt row through which a service is sold.
void addPseudoReceipt(Db &db, Id itemId);
// The name of a copy: the source's name marked "#КОПИЯ", cut so that it
// still fits the hundred characters of a name.
QString copyName(const QString &sourceName);
// A copy of the item of the source's own kind: the marked name, code, unit,
// price, VAT rate, price-list flag and group; not the manufacturer and not
// the external code. Throws DbConflict when another desk removed the source.
Id copyItem(Db &db, Id sourceId);
// Removes an item nobody may have used yet (one just added), with its pseudo-receipt.
void removeNewItem(Db &db, Id itemId);

// Price with VAT: price + rate % of the price, rounded to hundredths.
Money priceWithVat(Money price, Money vatRate);

struct ItemPrice
{
    Money price;   // cenar, without VAT
    Money vatRate; // stnds, percent
};
// A change of price or rate is recorded, except where the item had neither
// before: filling in a new item is not a change.
bool priceChangeRecorded(const ItemPrice &before, const ItemPrice &after);
void addPriceHistory(Db &db, Id itemId, const QDate &day, const ItemPrice &before, const ItemPrice &after);

// What the cash registers show of an item.
struct RegisterView
{
    QString name;
    QString code;
    QString maker;
    Money priceWithVat;
};
// The registers reload an item whose name, code, manufacturer (all trimmed)
// or price with VAT changed.
bool changedForRegisters(const RegisterView &opened, const RegisterView &saved);

// The values of the goods card, written in one update.
struct ItemCard
{
    Id id = 0;
    QString name;
    Id groupId = 0;
    QString unit;
    QString code;
    QString maker;
    QString externalCode;
    ItemPrice price;
    int priceList = 0; // 0 shown in the price list, 1 not shown
};
// Writes the card with the upper-case copies; marks the item for the cash
// registers when asked to.
void saveItem(Db &db, const ItemCard &card, bool markForRegisters);
// Other items carrying the same code (in any letter case) or external code;
// blank codes match nothing. Rows: name, kod, kod5, atolkod.
DbRows duplicatesOf(Db &db, Id itemId, const QString &code, const QString &externalCode);

// VAT rates run from 0 to 100 %.
bool vatRateFits(Money rate);
// A taxpayer number is 10 digits (organisations) or 12 (persons), or not given.
bool innFits(const QString &inn);

} // namespace goods
