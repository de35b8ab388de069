#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class Db;
class QRegularExpression;

// Receipts of goods: the lines (batches) of a receipt operation with their
// totals and received state, a batch's movement lines and the summary of its
// places, and the steps the receipt screens write through. Amounts are exact
// hundredths. A step that changes a batch's lines commits, and the receipt
// header's summa and oprix are rewritten from its lines, its oplata and
// oplaceno from its payments, in that same commit; the header's other fields
// are written only by the receipt editor's "Ok !".
// Nothing else here commits.
namespace receipts {

// Quantity, price and rate text the cards take: no sign, at most two decimals.
const QRegularExpression &amountPattern();
// The text an amount field starts with: "10", "10.5", "0.25".
QString editText(Money value);
// The field's value; empty text is 0.
Money editValue(const QString &text);

// Lines are added only to a receipt dated after 01.01.2000.
bool canAddLines(const QDate &date);
// Every card refuses a date before 01.01.1910.
bool validDate(const QDate &date);

// ---- The receipt operation ----

struct Header
{
    Id id = 0;
    QDate dat;
    Id idpost = 0;
    QString namep;
    QString numdok;
    QDate datdok;
    Id idsklad = 0;
    QString names;
    QString note;
    Id oplata = 0;
    QString opname;
    bool paid = false;
};

// Throws DbError when the receipt is not there.
Header readHeader(Db &db, Id operId);

// Every batch takes the header's document, date and supplier; the header is
// written with its summa and oprix from the lines and its paid state from the
// payments (the header's oplata and paid are not written). No commit.
void saveHeader(Db &db, const Header &header);

// One batch of a receipt as the editor lists it.
struct Batch
{
    Id id = 0;
    Id idtovar = 0;
    QString namet;
    QString nameg;
    QString namer;
    QString kodt;
    QString kodt5;
    QString edizm;
    Money kolvo;
    Money received; // the receipt lines' total (kolvo2)
    Money cena;
    Money stnds;
    Id idsklad2 = 0; // the warehouse of its first receipt line
    QString names;
    QString namem2;
    QString strana;
    QString ntd;

    LineAmounts amounts() const;
    bool fullyReceived() const { return kolvo == received; }
};

std::vector<Batch> readBatches(Db &db, Id operId);

struct Totals
{
    Money net;
    Money vat;
    Money total;
    bool received = false; // at least one line, every line fully received
};

Totals totals(const std::vector<Batch> &lines);

// Rewrites the receipt's summa and oprix from its lines, and its oplata and
// oplaceno from its payments at that total. No commit.
void rewriteTotals(Db &db, Id operId);

// A change of one batch's lines as one committed step (see stock::changeBatch),
// with the totals of the batch's receipt rewritten in the same commit.
void changeBatchLines(Db &db, Id batchId, const std::function<void()> &change);

// A new batch of the receipt, not committed.
Id addBatch(Db &db, const Header &header, Id goodsId, Money vatRate);
// A new batch of the receipt as one committed step, the receipt locked so
// that a desk deleting it as empty sees the batch; refused when the receipt
// is gone. A card given up takes it back with takeBackBatch.
Id addCommittedBatch(Db &db, const Header &header, Id goodsId, Money vatRate);

bool hasMovementLines(Db &db, Id batchId);
bool batchExists(Db &db, Id batchId);

// Deletes a batch without movement lines as one committed step; false (and
// nothing written) when it has lines by then.
bool deleteBatch(Db &db, Id batchId);

// ---- Payments of a receipt ----

// Payments bind the receipt's supplier.
bool hasPayments(Db &db, Id operId);

// ---- A batch and its movement lines ----

// Everything the batch card shows and edits of one batch.
struct BatchDetails
{
    Id id = 0;
    Id idoper = 0;
    Id idtovar = 0;
    QDate dat;
    Id idpost = 0;
    QString dokum;
    Money kolvo;
    Money cena;
    Money stnds;
    QString note;
    Id idsobstv = 0;
    QString strana;
    QString stranakod;
    QString ntd;
    QString namet;
    QString nameg;
    QString namer;
    QString namep;
    QString edizm;
    QString nameso;
};

// Throws DbError when the batch is not there.
BatchDetails readBatch(Db &db, Id batchId);

// What a goods item gives a batch when it is chosen.
struct GoodsItem
{
    QString namet;
    QString nameg;
    QString namer;
    Money stnds;
    QString edizm;
};
GoodsItem readGoodsItem(Db &db, Id goodsId);

struct MovementLine
{
    Id id = 0;
    Id idoper = 0;
    int ttype = 0;
    QDate dat;
    Money kolvo;
    Id idsklad = 0;
    Id idmol = 0;
    Id idsklad2 = 0;
    Id idmol2 = 0;
    QString names;
    QString fam;
    QString im;
    QString ot;
    QString names2;
    QString fam2;
    QString im2;
    QString ot2;
};

// In date order, then id.
std::vector<MovementLine> readMovementLines(Db &db, Id batchId);

// The kind as the movement list shows it: "оприход", "списани", "перемещ", "продажа".
QString kindText(int ttype);
// Surname and initials: "Иванов И.И.".
QString shortName(const QString &fam, const QString &im, const QString &ot);
// What a movement line shows for its gaining (or losing) side: the warehouse,
// then " / " and the person when one is set; empty when the kind has no such side.
QString gainingSide(const MovementLine &line);
QString losingSide(const MovementLine &line);

// One pair (responsible person, warehouse) of the summary of a batch.
struct SummaryRow
{
    Id idmol = 0;
    Id idsklad = 0;
    QString namem;
    QString names;
    Money plus;
    Money minus;
    Money perem1;
    Money perem2;
    Money prod;
    Money oi;
    int g = 0; // 1 holds stock, 2 the empty side of receipt lines, 0 otherwise
};

// In order of first appearance in the lines.
std::vector<SummaryRow> summaryRows(const std::vector<MovementLine> &lines);
// "Только <>0" shows the rows holding stock; otherwise all but the empty side.
bool isShown(const SummaryRow &row, bool onlyNonZero);
Money receivedTotal(const std::vector<SummaryRow> &rows);

// What a new receipt line proposes: the part of the card's quantity not yet
// received, never below 0.
Money proposedQuantity(Money cardQuantity, Money received);

// A receipt line of the batch into the warehouse, not committed.
Id addReceiptLine(Db &db, const BatchDetails &batch, Id idsklad, Money kolvo);

// The batch's card values with its receipt lines' operation and the place of
// its first receipt line. Run it inside changeBatchLines.
void saveBatch(Db &db, const BatchDetails &batch);

// Deletes a movement line of a batch as one committed step.
void deleteMovementLine(Db &db, Id lineId);

// ---- The movement card ----

// "Поступление", "Списание", "Перемещение", "Продажа"; empty for any other code.
QString operationName(int ttype);

struct CardLine
{
    Id id = 0; // 0 for a line the card is to create
    Id idobrt = 0;
    Id idoper = 0;
    int ttype = 0;
    QDate dat;
    Money kolvo;
    Id idsklad = 0;
    Id idmol = 0;
    Id idsklad2 = 0;
    Id idmol2 = 0;
    QString note;
    QString dokum;
    QString names;
    QString namem;
    QString names2;
    QString namem2;
};

// Throws DbError when the line is not there.
CardLine readCardLine(Db &db, Id lineId);
// Writes the line and recomputes its batch as one committed step.
void saveCardLine(Db &db, const CardLine &line);
// The names of the line's warehouses and persons, for a line not yet written.
void nameCardLine(Db &db, CardLine &line);
// Adds a receipt line with the batch recomputed and the receipt's totals
// rewritten as one committed step; the new line's id.
Id addReceiptCardLine(Db &db, const CardLine &line);
// Takes back a batch made for a card the user gave up after a movement card
// had committed its receipt lines: the lines and the batch go as one
// committed step. False (nothing written) when the batch already has lines
// of other kinds; true when it is gone.
bool takeBackBatch(Db &db, Id batchId);

} // namespace receipts
