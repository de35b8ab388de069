#pragma once

#include "common/id.h"
#include "common/money.h"
#include "warehouse/documents/document_parts.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;
class XlsxSheet;

// The documents of a sale: the payment invoice, the VAT invoice, the
// universal transfer document and the work order. Their lines are read from
// the committed lines of the operation when the document is made; the
// invoice numbers, dates and buyer may come from the editor that has them on
// screen. Amounts are the rounded line values and their sums.
namespace documents {

struct SaleDocLine
{
    Money kolvo;
    Money cenap;
    Money ndsp;
    QString name;
    QString kod;
    QString maker;
    QString edizm;
    bool service = false;
    QString strana;
    QString stranakod;
    QString ntd;

    LineAmounts amounts() const { return lineAmounts(kolvo, cenap, ndsp); }
    // cenap + round2(ndsp × cenap / 100)
    Money priceWithVat() const { return cenap + ndsp.percentOf(cenap); }
};

struct SaleDocument
{
    Id id = 0;
    QDate dat;
    Id idpost = 0;
    bool psc = false;
    QString nsc;
    QDate dsc;
    bool pscf = false;
    QString nscf;
    QDate dscf;
    std::vector<SaleDocLine> lines;
};

// The operation's header and its committed lines, by date then id. Throws
// DbError when the operation is not there.
SaleDocument readSale(Db &db, Id operId);
LineAmounts totals(const std::vector<SaleDocLine> &lines);

// "20%", or "-" for a rate of 0.
QString rateText(Money rate);

void fillInvoice(XlsxSheet &sheet, const Organisation &seller, const Counterparty &buyer,
                 const SaleDocument &sale);
void fillVatInvoice(XlsxSheet &sheet, const Organisation &seller, const Counterparty &buyer,
                    const SaleDocument &sale);
void fillUpd(XlsxSheet &sheet, const Organisation &seller, const Counterparty &buyer,
             const SaleDocument &sale);
void fillWorkOrder(XlsxSheet &sheet, const Organisation &seller, const Counterparty &buyer,
                   const SaleDocument &sale);

} // namespace documents
