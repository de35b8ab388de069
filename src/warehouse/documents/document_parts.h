#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Db;
class XlsxSheet;

// What every operation document shares: the organisation and counterparty
// texts, amounts and dates as the documents print them, and the line area of
// a template that grows or shrinks to the lines. Texts are written as typed;
// a value not given leaves its part out, never a "0" or a lone separator.
namespace documents {

// The organisation as the sale documents print it (config2).
struct Organisation
{
    QString name;
    QString inn;
    QString kpp;
    QString ogrn;
    QString adres;
    QString phone;
    QString bank;
    QString bik;
    QString ksc;
    QString rsc;
    QString rukovod;
    QString glbuh;
};
Organisation organisation(Db &db);
// The organisation's name the warehouse documents print (config.org).
QString organisationName(Db &db);

// A counterparty (post); all empty for none or a row that is gone.
struct Counterparty
{
    QString name;
    QString inn;
    QString kpp;
    QString adres;
    QString adres2;
    QString phone;
    QString bank;
    QString bik;
    QString rsc;
};
Counterparty counterparty(Db &db, Id id);

// "ИНН / КПП", or the one that is given.
QString innKpp(const QString &inn, const QString &kpp);
// " р/сч " + account + " в " + bank + " БИК " + БИК when the counterparty
// has a settlement account, else empty.
QString bankDetails(const Counterparty &c);
// The parts that are given, joined by the separator.
QString joined(const QStringList &parts, const QString &separator);

// "1 234,50": grouped by no-break spaces, a decimal comma.
QString amountText(Money amount);
// A quantity as a number cell shows it: "5", "2,5", "1,25".
QString quantityText(Money quantity);
// The amount in words, with " (в т.ч. НДС " + VAT in words + ")" when there is VAT.
QString amountInWords(Money total, Money vat);
// от "05" марта 2026 г.
QString vatInvoiceDate(const QDate &date);
// dd.mm.yyyy, or empty for no date.
QString dateText(const QDate &date);

// A cell of a document: the value, or nothing written for an empty text.
void put(XlsxSheet &sheet, const QString &address, const QString &text);
void put(XlsxSheet &sheet, int row, int col, const QString &text);
void putAmount(XlsxSheet &sheet, int row, int col, Money amount);
// The VAT amount, or "-" when it is 0.
void putVat(XlsxSheet &sheet, int row, int col, Money vat);

// The rows of a template that take the lines, first to last. fit() makes
// them exactly count rows: missing rows are copied from the first one
// (styles, heights, merged cells) and rows left empty are removed, so what
// stands below (totals, signatures) moves with them. Returns how far the
// rows below moved.
struct LineArea
{
    int first = 0;
    int last = 0;

    int capacity() const { return last - first + 1; }
    int fit(XlsxSheet &sheet, int count) const;
};

} // namespace documents
