#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;
class XlsxSheet;

// The documents of receipts, write-offs and transfers: the receipt record,
// the delivery note, the write-off record and the acknowledgement of a
// materially responsible person. They are filled from the committed rows of
// the operation when the document is made; amounts are round2(quantity ×
// purchase price), VAT round2(rate × net / 100), totals their sums.
namespace documents {

// One printed line: a batch of a receipt, or a movement line of a write-off
// or transfer.
struct StockDocLine
{
    Id person = 0; // receipts: the batch's receipt person; transfers: the receiving person
    QString sernum;
    QString invnum;
    QString name;
    QString kod;
    QString maker;
    QString group;
    QString section;
    QString warehouse;
    QString edizm;
    Money kolvo;
    Money cena;
    Money stnds;
    QString note;
    QString kac;

    Money net() const { return kolvo.times(cena); }
    LineAmounts amounts() const { return lineAmounts(kolvo, cena, stnds); }
};

struct StockDocument
{
    Id id = 0;
    int ttype = 0;
    QDate dat;
    Id idpost = 0;
    QString numdok;
    QDate datdok;
    std::vector<StockDocLine> lines;
};

// The operation and its lines: receipts one per batch, write-offs and
// transfers one per movement line. Throws DbError when it is not there.
StockDocument readStockOperation(Db &db, Id operId);

// The persons of the operation's lines, the ones an acknowledgement is made
// for, in the order of the lines.
std::vector<Id> acknowledgementPersons(const StockDocument &operation);
// "Фамилия Имя Отчество" of an employee.
QString personName(Db &db, Id person);

void fillReceiptRecord(XlsxSheet &sheet, const QString &organisation, const QString &supplier,
                       const StockDocument &receipt);
struct Counterparty;
void fillDeliveryNote(XlsxSheet &sheet, const QString &organisation, const Counterparty &supplier,
                      const StockDocument &receipt);
void fillWriteOffRecord(XlsxSheet &sheet, const QString &organisation, const StockDocument &writeOff);
void fillAcknowledgement(XlsxSheet &sheet, const QString &organisation, const QString &personName, Id person,
                         const StockDocument &operation);

} // namespace documents
