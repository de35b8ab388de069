/*
 * Builds plain SQL for the catalogue from sqlId, sqlText, sqlNum and sqlDate literals and runs it
 * on the caller's Db. The usage checks share anyRow, and referenceInUse picks one of them by table
 * name. addItem and copyItem create items, giving each service a pseudo-receipt that removeNewItem
 * deletes again. saveItem, the price history and the register marker cover edits, and the last
 * functions check card values.
 */
#include "goods/goods_rules.h"

#include "common/sql_literals.h"
#include "common/text_case.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace goods {

namespace {

// Six characters long, so copyName keeps at most 94 of the source's characters.
const QString kCopyMark = QStringLiteral("#КОПИЯ");
constexpr int kNameLimit = 100;

// sqlBeforeId must end with a comparison such as "idtovar=", because the id literal is appended
// straight after it; "first 1" stops the read at one row.
bool anyRow(Db &db, const QString &sqlBeforeId, Id id)
{
    return db.exists(QStringLiteral("select first 1 ") + sqlBeforeId + sqlId(id));
}

} // namespace

bool itemInUse(Db &db, Id itemId)
{
    return anyRow(db, QStringLiteral("id from obrt where idtovar="), itemId);
}

bool groupInUse(Db &db, Id groupId)
{
    return anyRow(db, QStringLiteral("id from tovar where idgruppa="), groupId);
}

bool sectionInUse(Db &db, Id sectionId)
{
    return anyRow(db, QStringLiteral("id from gruppat where idrazdel="), sectionId);
}

// A warehouse names the gaining side of a movement line or, for transfers and
// write-offs, the losing one.
bool warehouseInUse(Db &db, Id warehouseId)
{
    return anyRow(db, QStringLiteral("id from obrt2 where idsklad="), warehouseId) ||
           anyRow(db, QStringLiteral("id from obrt2 where idsklad2="), warehouseId);
}

bool counterpartyInUse(Db &db, Id postId)
{
    return anyRow(db, QStringLiteral("id from oper where idpost="), postId);
}

bool paymentKindInUse(Db &db, Id oplataId)
{
    return anyRow(db, QStringLiteral("id from oper where oplata="), oplataId);
}

// Ownership categories are named by receipt batches.
bool ownershipInUse(Db &db, Id sobstvId)
{
    return anyRow(db, QStringLiteral("id from obrt where idsobstv="), sobstvId);
}

bool referenceInUse(Db &db, const QString &table, Id id)
{
    static const QHash<QString, std::function<bool(Db &, Id)>> checks = {
        {QStringLiteral("tovar"), itemInUse},        {QStringLiteral("gruppat"), groupInUse},
        {QStringLiteral("razdel"), sectionInUse},    {QStringLiteral("sklad"), warehouseInUse},
        {QStringLiteral("post"), counterpartyInUse}, {QStringLiteral("oplata"), paymentKindInUse},
        {QStringLiteral("sobstv"), ownershipInUse},
    };
    const auto check = checks.constFind(table.toLower());
    // A table without an entry, such as the positions book, is reported as not in use, so this
    // check never blocks deleting its rows.
    return check != checks.constEnd() && (*check)(db, id);
}

EmployeeUse employeeUse(Db &db, Id kartId)
{
    // Checked first, so an employee who is both a responsible person and a seller is reported as
    // ResponsiblePerson; at most three reads are made.
    if (anyRow(db, QStringLiteral("id from obrt2 where idmol="), kartId) ||
        anyRow(db, QStringLiteral("id from obrt2 where idmol2="), kartId))
        return EmployeeUse::ResponsiblePerson;
    if (anyRow(db, QStringLiteral("id from oper where prodavec="), kartId))
        return EmployeeUse::Seller;
    return EmployeeUse::None;
}

Id addItem(Db &db, Id groupId, int usl)
{
    const Id id = db.newId(QStringLiteral("deti"));
    // Name, code and prices stay empty for the goods card to fill; only a usl equal to 1 is
    // treated as a service below.
    db.exec(QStringLiteral("insert into tovar (id,idgruppa,edizm,usl) values (") + sqlId(id) +
            QLatin1Char(',') + sqlId(groupId) + QStringLiteral(",'шт.',") + QString::number(usl) +
            QLatin1Char(')'));
    if (usl == 1)
        addPseudoReceipt(db, id);
    return id;
}

void addPseudoReceipt(Db &db, Id itemId)
{
    // The row's idoper is -1, which is what removeNewItem matches when it takes the receipt away
    // again.
    db.exec(
        QStringLiteral("insert into obrt (dat,dokum,id,idtovar,ttype,idsklad,idmol,idoper,idpost,idsobstv,"
                       "stnds) values ('31.12.1999','',") +
        sqlId(db.newId(QStringLiteral("deti"))) + QLatin1Char(',') + sqlId(itemId) +
        QStringLiteral(",-1,0,0,-1,0,0,18)"));
}

QString copyName(const QString &sourceName)
{
    // Example: a 120-character name keeps its first 94 characters plus the mark, 100 in all;
    // trailing spaces go first.
    return sourceName.trimmed().left(kNameLimit - kCopyMark.size()) + kCopyMark;
}

Id copyItem(Db &db, Id sourceId)
{
    const DbRows rows =
        db.query(QStringLiteral("select name,kod,edizm,stnds,cenar,price,idgruppa,usl from tovar "
                                "where id=") +
                 sqlId(sourceId));
    if (rows.isEmpty())
        throw DbConflict();
    const QSqlRecord &source = rows.first();
    const auto text = [&source](const char *column) {
        return source.value(QLatin1String(column)).toString();
    };
    const auto amount = [&source](const char *column) {
        return Money::fromVariant(source.value(QLatin1String(column)));
    };
    // Any usl other than 1, null included, makes a goods copy without a pseudo-receipt.
    const int usl = source.value(QStringLiteral("usl")).toInt() == 1 ? 1 : 0;
    const QString name = copyName(text("name"));
    const QString code = text("kod").trimmed();
    const Id id = db.newId(QStringLiteral("deti"));
    db.exec(QStringLiteral("insert into tovar (id,idgruppa,edizm,usl,name,name2,kod,kod2,stnds,cenar,price) "
                           "values (") +
            sqlId(id) + QLatin1Char(',') + sqlId(toId(source.value(QStringLiteral("idgruppa")))) +
            QLatin1Char(',') + sqlText(text("edizm")) + QLatin1Char(',') + QString::number(usl) +
            QLatin1Char(',') + sqlText(name) + QLatin1Char(',') + sqlText(upperSearch(name)) +
            QLatin1Char(',') + sqlText(code) + QLatin1Char(',') + sqlText(upperSearch(code)) +
            QLatin1Char(',') + sqlNum(amount("stnds")) + QLatin1Char(',') + sqlNum(amount("cenar")) +
            QLatin1Char(',') + QString::number(source.value(QStringLiteral("price")).toInt()) +
            QLatin1Char(')'));
    if (usl == 1)
        addPseudoReceipt(db, id);
    return id;
}

void removeNewItem(Db &db, Id itemId)
{
    // The pseudo-receipt goes first, so no receipt row is left naming a removed item; for a goods
    // item this delete matches nothing.
    db.exec(QStringLiteral("delete from obrt where idoper=-1 and idtovar=") + sqlId(itemId));
    db.exec(QStringLiteral("delete from tovar where id=") + sqlId(itemId));
}

Money priceWithVat(Money price, Money vatRate)
{
    // Example: price 100.00 at rate 20 gives 100.00 + 20.00 = 120.00.
    return price + vatRate.percentOf(price);
}

bool priceChangeRecorded(const ItemPrice &before, const ItemPrice &after)
{
    const bool changed = before.price != after.price || before.vatRate != after.vatRate;
    // Examples: 0/0 to 50/20 is a first fill and not recorded; 50/20 to 55/20 is recorded; a rate
    // alone (0/20) already counts as a price.
    const bool hadPrice = !before.price.isZero() || !before.vatRate.isZero();
    return changed && hadPrice;
}

void addPriceHistory(Db &db, Id itemId, const QDate &day, const ItemPrice &before, const ItemPrice &after)
{
    // Both the old and the new price and rate are stored; the row id comes from the "patent"
    // generator, not "deti" as for items.
    db.exec(
        QStringLiteral("insert into cenar (id,dat,idtovar,oldcenar,oldstnds,newcenar,newstnds) values (") +
        sqlId(db.newId(QStringLiteral("patent"))) + QLatin1Char(',') + sqlDate(day) + QLatin1Char(',') +
        sqlId(itemId) + QLatin1Char(',') + sqlNum(before.price) + QLatin1Char(',') + sqlNum(before.vatRate) +
        QLatin1Char(',') + sqlNum(after.price) + QLatin1Char(',') + sqlNum(after.vatRate) + QLatin1Char(')'));
}

bool changedForRegisters(const RegisterView &opened, const RegisterView &saved)
{
    return opened.name.trimmed() != saved.name.trimmed() || opened.code.trimmed() != saved.code.trimmed() ||
           opened.maker.trimmed() != saved.maker.trimmed() || opened.priceWithVat != saved.priceWithVat;
}

// markForRegisters only ever sets atolok to '1'; passing false leaves an earlier mark in place.
void saveItem(Db &db, const ItemCard &card, bool markForRegisters)
{
    const QString name = card.name.trimmed();
    const QString code = card.code.trimmed();
    const QString maker = card.maker.trimmed();
    // Name, code and maker are stored trimmed, with their upper-case search copies built from the
    // trimmed text; unit and external code go in as given.
    db.exec(QStringLiteral("update tovar set name=") + sqlText(name) + QStringLiteral(",name2=") +
            sqlText(upperSearch(name)) + QStringLiteral(",idgruppa=") + sqlId(card.groupId) +
            QStringLiteral(",edizm=") + sqlText(card.unit) + QStringLiteral(",kod=") + sqlText(code) +
            QStringLiteral(",kod2=") + sqlText(upperSearch(code)) + QStringLiteral(",kod5=") +
            sqlText(maker) + QStringLiteral(",kod52=") + sqlText(upperSearch(maker)) +
            QStringLiteral(",atolkod=") + sqlText(card.externalCode) + QStringLiteral(",stnds=") +
            sqlNum(card.price.vatRate) + QStringLiteral(",cenar=") + sqlNum(card.price.price) +
            QStringLiteral(",price=") + QString::number(card.priceList) +
            (markForRegisters ? QStringLiteral(",atolok='1'") : QString()) + QStringLiteral(" where id=") +
            sqlId(card.id));
}

DbRows duplicatesOf(Db &db, Id itemId, const QString &code, const QString &externalCode)
{
    QStringList same;
    // The external code is matched exactly as given, the code through its upper-case copy, so
    // "ab1" finds "AB1".
    if (!externalCode.trimmed().isEmpty())
        same << QStringLiteral("atolkod=") + sqlText(externalCode);
    if (!code.trimmed().isEmpty())
        same << QStringLiteral("kod2=") + sqlText(upperSearch(code));
    // With both codes blank, no query runs and the result is empty.
    if (same.isEmpty())
        return {};
    return db.query(QStringLiteral("select name,kod, kod5, atolkod from tovar where id<>") + sqlId(itemId) +
                    QStringLiteral(" and (") + same.join(QStringLiteral(" or ")) + QLatin1Char(')'));
}

bool vatRateFits(Money rate)
{
    // fromCents(100 * 100) is 100.00, so 100 passes while 100.01 and any negative rate fail.
    return !rate.isNegative() && rate <= Money::fromCents(100 * 100);
}

bool innFits(const QString &inn)
{
    const QString digits = inn.trimmed();
    if (digits.isEmpty())
        return true;
    // Only the trimmed text counts: " 1234567890 " fits, an 11-digit number does not.
    if (digits.size() != 10 && digits.size() != 12)
        return false;
    // Only ASCII 0 to 9 pass, so a letter or a digit from another script refuses the number.
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace goods
