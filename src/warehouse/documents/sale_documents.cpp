/*
 * Fills the four sale documents from an operation's committed header and lines. readSale reads the
 * operation into a SaleDocument, and each fill function writes the document into its template
 * sheet from the seller, buyer and sale it is given. In every template the line area is made to
 * fit the line count first. The rows under that area are then written at their template row plus
 * the returned shift, so the fit must come before any row below the lines is written. Totals come
 * from totals, so each printed sum is the sum of the printed line amounts.
 */
#include "warehouse/documents/sale_documents.h"

#include "common/numtools.h"
#include "common/record_fields.h"
#include "platform/db.h"
#include "platform/xlsx.h"

namespace documents {

namespace {

// "A" is 1; the letters are the templates' own, always capitals.
int col(const char *letters)
{
    // Reads the letters as a base-26 number with no zero digit: "AF" is 1×26+6 = 32 and "CV" is
    // 3×26+22 = 100. Lowercase letters give wrong numbers, and an empty string gives 0.
    int number = 0;
    for (const char *c = letters; *c; ++c)
        number = number * 26 + (*c - 'A' + 1);
    return number;
}

void number(XlsxSheet &sheet, int row, const char *letters, Money value)
{
    putAmount(sheet, row, col(letters), value);
}

void text(XlsxSheet &sheet, int row, const char *letters, const QString &value)
{
    put(sheet, row, col(letters), value);
}

// "Код Производитель", whichever are given.
QString codeAndMaker(const SaleDocLine &line)
{
    return joined({line.kod, line.maker}, QStringLiteral(" "));
}

// The line areas and the rows under them as the templates hold them.
constexpr LineArea kInvoiceLines{21, 33};
constexpr int kInvoiceTotals = 35;
constexpr LineArea kVatInvoiceLines{24, 47};
constexpr int kVatInvoiceTotals = 48;
constexpr int kVatInvoiceSignatures = 51;
constexpr LineArea kUpdLines{20, 46};
constexpr int kUpdTotals = 47;
constexpr int kUpdSignatures = 49;
constexpr LineArea kWorkOrderGoods{13, 40};
constexpr int kWorkOrderGoodsTotals = 41;
constexpr LineArea kWorkOrderServices{49, 72};
constexpr int kWorkOrderServicesTotals = 73;

// The line columns, read by position: a long document has thousands of lines.
const char *const kLineColumns = "o.kolvo, o.cenap, o.ndsp, t.name as namet, t.kod as kodt, t.kod5 as kodt5, "
                                 "t.edizm, t.usl, ob.strana, ob.stranakod, ob.ntd";

QString trimmedText(const QSqlRecord &r, int column)
{
    return r.value(column).toString().trimmed();
}

// The indexes follow the order of kLineColumns, so a column added to or moved in that string must
// be matched here. Index 5 is t.kod5, which becomes the maker, and only a usl of exactly 1 marks a
// service.
SaleDocLine lineOf(const QSqlRecord &r)
{
    SaleDocLine l;
    l.kolvo = Money::fromVariant(r.value(0));
    l.cenap = Money::fromVariant(r.value(1));
    l.ndsp = Money::fromVariant(r.value(2));
    l.name = trimmedText(r, 3);
    l.kod = trimmedText(r, 4);
    l.maker = trimmedText(r, 5);
    l.edizm = trimmedText(r, 6);
    l.service = r.value(7).toInt() == 1;
    l.strana = trimmedText(r, 8);
    l.stranakod = trimmedText(r, 9);
    l.ntd = trimmedText(r, 10);
    return l;
}

} // namespace

SaleDocument readSale(Db &db, Id operId)
{
    // The document shows what is committed now, not what this desk read before.
    db.renew();
    // The id comes from a number, so the queries below are built from digits only.
    const QString id = QString::number(operId);
    const DbRows header = db.query(
        QStringLiteral("select dat, idpost, psc, nsc, dsc, pscf, nscf, dscf from oper where id=") + id);
    // A missing operation stops the whole document, and nothing is read for the lines.
    if (header.isEmpty())
        throw DbError(QStringLiteral("Операция не найдена (id=%1)").arg(id));
    const QSqlRecord &h = header.first();
    SaleDocument sale;
    sale.id = operId;
    sale.dat = fields::date(h, "dat");
    sale.idpost = fields::id(h, "idpost");
    sale.psc = h.value(QStringLiteral("psc")).toInt() == 1;
    sale.nsc = fields::text(h, "nsc");
    sale.dsc = fields::date(h, "dsc");
    sale.pscf = h.value(QStringLiteral("pscf")).toInt() == 1;
    sale.nscf = fields::text(h, "nscf");
    sale.dscf = fields::date(h, "dscf");
    // Only the operation's obrt2 rows of ttype 4 become lines, in date then id order. Each is
    // joined to its batch and its goods, so a line whose batch or goods row is gone does not
    // appear.
    db.forEach(
        QStringLiteral("select ") + QLatin1String(kLineColumns) +
            QStringLiteral(" from obrt2 o, obrt ob, tovar t where o.idoper=") + id +
            QStringLiteral(" and o.ttype=4 and ob.id=o.idobrt and t.id=ob.idtovar order by o.dat, o.id"),
        [&sale](const QSqlRecord &r) { sale.lines.push_back(lineOf(r)); });
    return sale;
}

// Adds the amounts of each line, already rounded, rather than rounding the sums of the raw values,
// so the totals match the printed line amounts. No lines give the default LineAmounts.
LineAmounts totals(const std::vector<SaleDocLine> &lines)
{
    LineAmounts sum;
    for (const SaleDocLine &line : lines)
        sum += line.amounts();
    return sum;
}

QString rateText(Money rate)
{
    // quantityText is used for the rate, so a rate of 20 prints as "20%" and a rate of zero prints
    // as "-".
    return rate.isZero() ? QStringLiteral("-") : quantityText(rate) + QLatin1Char('%');
}

void fillInvoice(XlsxSheet &sheet, const Organisation &seller, const Counterparty &buyer,
                 const SaleDocument &sale)
{
    // The header cells are fixed template cells and do not move with the line area, which lies
    // below them.
    put(sheet, QStringLiteral("B13"),
        QStringLiteral("Счет на оплату № ") + sale.nsc + QStringLiteral(" от ") + dateText(sale.dsc));
    put(sheet, QStringLiteral("B9"), seller.name);
    put(sheet, QStringLiteral("D8"), seller.inn);
    put(sheet, QStringLiteral("M9"), seller.kpp);
    put(sheet, QStringLiteral("B5"), seller.bank);
    put(sheet, QStringLiteral("Y5"), seller.bik);
    put(sheet, QStringLiteral("Y6"), seller.ksc);
    put(sheet, QStringLiteral("Y8"), seller.rsc);

    // Builds the seller line from the name and each non-empty detail in turn. The registration
    // number is labelled ОГРНИП when the KPP is empty and ОГРН when it is not. The result is
    // trimmed, so it does not begin with a space when the name is empty.
    QString sellerLine = seller.name;
    if (!seller.inn.isEmpty())
        sellerLine += QStringLiteral(" ИНН ") + seller.inn;
    if (!seller.kpp.isEmpty())
        sellerLine += QStringLiteral(", КПП ") + seller.kpp;
    if (!seller.ogrn.isEmpty())
        sellerLine +=
            (seller.kpp.isEmpty() ? QStringLiteral(", ОГРНИП ") : QStringLiteral(", ОГРН ")) + seller.ogrn;
    if (!seller.adres.isEmpty())
        sellerLine += QStringLiteral(", Адрес: ") + seller.adres;
    if (!seller.phone.isEmpty())
        sellerLine += QStringLiteral(", Тел. ") + seller.phone;
    put(sheet, QStringLiteral("F17"), sellerLine.trimmed());

    QString buyerLine = buyer.name;
    if (!buyer.inn.isEmpty())
        buyerLine += QStringLiteral(" ИНН ") + buyer.inn;
    if (!buyer.adres.isEmpty())
        buyerLine += QStringLiteral(" Адрес ") + buyer.adres;
    if (!buyer.phone.isEmpty())
        buyerLine += QStringLiteral(" Тел. ") + buyer.phone;
    // The buyer's bank details are added last, and the whole line is trimmed before it is written.
    buyerLine += bankDetails(buyer);
    put(sheet, QStringLiteral("F19"), buyerLine.trimmed());

    const int count = int(sale.lines.size());
    // The shift is taken before any line is written and is used only for the rows below the area.
    // For example, if fit returns 2, the net total goes to row 37 instead of 35.
    const int shift = kInvoiceLines.fit(sheet, count);
    for (int i = 0; i < count; ++i) {
        const SaleDocLine &l = sale.lines[size_t(i)];
        const int row = kInvoiceLines.first + i;
        sheet.setNumber(row, col("B"), i + 1);
        // The name and the code with maker go into one cell on two lines.
        text(sheet, row, "D", joined({l.name, codeAndMaker(l)}, QStringLiteral("\n")));
        text(sheet, row, "W", l.edizm);
        number(sheet, row, "S", l.kolvo);
        number(sheet, row, "Z", l.cenap);
        number(sheet, row, "AF", l.amounts().net);
    }
    const LineAmounts sum = totals(sale.lines);
    // The totals block is fixed relative to its first row: net, then VAT, then the total, the
    // count, the amount in words and the two signatures at offsets 0, 1, 2, 3, 5, 8 and 9.
    const int t = kInvoiceTotals + shift;
    number(sheet, t, "AF", sum.net);
    putVat(sheet, t + 1, col("AF"), sum.vat);
    number(sheet, t + 2, "AF", sum.total);
    text(sheet, t + 3, "B",
         QStringLiteral("Всего наименований %1 на сумму %2 руб.").arg(count).arg(amountText(sum.total)));
    text(sheet, t + 5, "B", amountInWords(sum.total, sum.vat));
    text(sheet, t + 8, "B", QStringLiteral("Руководитель _____________________ ") + seller.rukovod);
    text(sheet, t + 9, "B", QStringLiteral("Главный бухгалтер ____________________ ") + seller.glbuh);
}

namespace {

// The seller, consignor, consignee and buyer cells of the VAT invoice and
// the transfer document.
struct PartyCells
{
    // Each field holds a cell address such as "M10". The VAT invoice and the UPD each pass their
    // own set of nine addresses, in the order of these fields.
    const char *sellerName;
    const char *sellerAddress;
    const char *sellerInnKpp;
    const char *consignor;
    const char *consignee;
    const char *buyerName;
    const char *buyerAddress;
    const char *buyerInnKpp;
    const char *currency;
};

void fillParties(XlsxSheet &sheet, const PartyCells &c, const Organisation &seller, const Counterparty &buyer)
{
    put(sheet, QLatin1String(c.sellerName), seller.name);
    put(sheet, QLatin1String(c.sellerAddress), seller.adres);
    put(sheet, QLatin1String(c.sellerInnKpp), innKpp(seller.inn, seller.kpp));
    // The consignor is always written as "Он же", and the consignee as the buyer's name and
    // address joined with a comma.
    put(sheet, QLatin1String(c.consignor), QStringLiteral("Он же"));
    put(sheet, QLatin1String(c.consignee), joined({buyer.name, buyer.adres}, QStringLiteral(", ")));
    put(sheet, QLatin1String(c.buyerName), buyer.name);
    put(sheet, QLatin1String(c.buyerAddress), buyer.adres);
    put(sheet, QLatin1String(c.buyerInnKpp), innKpp(buyer.inn, buyer.kpp));
    put(sheet, QLatin1String(c.currency), QStringLiteral("российский рубль, 643"));
}

} // namespace

void fillVatInvoice(XlsxSheet &sheet, const Organisation &seller, const Counterparty &buyer,
                    const SaleDocument &sale)
{
    put(sheet, QStringLiteral("AR7"), sale.nscf);
    put(sheet, QStringLiteral("BI7"), vatInvoiceDate(sale.dscf));
    // The addresses follow the order of PartyCells's fields, so the fourth one ("AI13") is the
    // consignor cell.
    fillParties(sheet, {"M10", "I11", "Y12", "AI13", "AH14", "O16", "I17", "AA18", "AG19"}, seller, buyer);

    const int count = int(sale.lines.size());
    const int shift = kVatInvoiceLines.fit(sheet, count);
    for (int i = 0; i < count; ++i) {
        const SaleDocLine &l = sale.lines[size_t(i)];
        const LineAmounts a = l.amounts();
        const int row = kVatInvoiceLines.first + i;
        // Unlike the payment invoice, the name is joined only with the maker, and the code goes to
        // its own column U.
        text(sheet, row, "A", joined({l.name, l.maker}, QStringLiteral(", ")));
        text(sheet, row, "U", l.kod);
        text(sheet, row, "AI", l.edizm);
        // The rate, the excise text and the country and declaration cells are text, while the
        // quantity, price and amounts go through number and putVat.
        text(sheet, row, "CL", rateText(l.ndsp));
        number(sheet, row, "AT", l.kolvo);
        number(sheet, row, "BB", l.cenap);
        number(sheet, row, "BM", a.net);
        putVat(sheet, row, col("CV"), a.vat);
        number(sheet, row, "DH", a.total);
        text(sheet, row, "CB", QStringLiteral("Без акциза"));
        text(sheet, row, "EG", l.strana);
        text(sheet, row, "DW", l.stranakod);
        text(sheet, row, "ET", l.ntd);
    }
    const LineAmounts sum = totals(sale.lines);
    // All three totals go on the same row, unlike the payment invoice. The signature row moves by
    // the same shift as the totals.
    const int t = kVatInvoiceTotals + shift;
    number(sheet, t, "BM", sum.net);
    putVat(sheet, t, col("CV"), sum.vat);
    number(sheet, t, "DH", sum.total);
    text(sheet, kVatInvoiceSignatures + shift, "AZ", seller.rukovod);
    text(sheet, kVatInvoiceSignatures + shift, "EC", seller.glbuh);
}

void fillUpd(XlsxSheet &sheet, const Organisation &seller, const Counterparty &buyer,
             const SaleDocument &sale)
{
    put(sheet, QStringLiteral("R2"), sale.nscf);
    put(sheet, QStringLiteral("AD2"), dateText(sale.dscf));
    // The cell is filled with the same text on every call, whatever the sale holds.
    put(sheet, QStringLiteral("E6"), QStringLiteral("1"));
    fillParties(sheet, {"AB5", "AB6", "AB7", "AB8", "AB9", "AB11", "AB12", "AB13", "AB14"}, seller, buyer);

    const int count = int(sale.lines.size());
    const int shift = kUpdLines.fit(sheet, count);
    for (int i = 0; i < count; ++i) {
        const SaleDocLine &l = sale.lines[size_t(i)];
        const LineAmounts a = l.amounts();
        const int row = kUpdLines.first + i;
        // The UPD numbers its lines from 1 in column A, while the VAT invoice above has no number
        // column.
        sheet.setNumber(row, col("A"), i + 1);
        text(sheet, row, "I", joined({l.name, l.maker}, QStringLiteral("\n")));
        text(sheet, row, "C", l.kod);
        text(sheet, row, "AB", l.edizm);
        number(sheet, row, "AI", l.kolvo);
        number(sheet, row, "AM", l.cenap);
        text(sheet, row, "BC", rateText(l.ndsp));
        text(sheet, row, "AY", QStringLiteral("Без акциза"));
        number(sheet, row, "AR", a.net);
        putVat(sheet, row, col("BG"), a.vat);
        number(sheet, row, "BM", a.total);
        text(sheet, row, "BX", l.strana);
        text(sheet, row, "BT", l.stranakod);
        text(sheet, row, "CE", l.ntd);
    }
    const LineAmounts sum = totals(sale.lines);
    const int t = kUpdTotals + shift;
    number(sheet, t, "AR", sum.net);
    putVat(sheet, t, col("BG"), sum.vat);
    number(sheet, t, "BM", sum.total);
    text(sheet, kUpdSignatures + shift, "AJ", seller.rukovod);
    text(sheet, kUpdSignatures + shift, "BV", seller.glbuh);
}

namespace {

// The columns of one section of the work order.
struct SectionColumns
{
    // Each field is a column letter of its section. The running number and the name are always
    // written to columns C and D, so they are not part of this set.
    const char *code;
    const char *unit;
    const char *quantity;
    const char *price;
    const char *amount;
};

// Fills one section and its totals; returns how far the rows below moved.
int fillSection(XlsxSheet &sheet, const LineArea &area, int totalsRow, const SectionColumns &c,
                const std::vector<const SaleDocLine *> &lines)
{
    const int count = int(lines.size());
    // The shift is taken before any line is written, as in the single-area documents.
    const int shift = area.fit(sheet, count);
    LineAmounts sum;
    for (int i = 0; i < count; ++i) {
        const SaleDocLine &l = *lines[size_t(i)];
        const LineAmounts a = l.amounts();
        // The section's sum is kept in this loop rather than by totals, because the section holds
        // only some of the sale's lines as pointers.
        sum += a;
        const int row = area.first + i;
        sheet.setNumber(row, col("C"), i + 1);
        text(sheet, row, "D", l.name);
        text(sheet, row, c.code, codeAndMaker(l));
        text(sheet, row, c.unit, l.edizm);
        number(sheet, row, c.quantity, l.kolvo);
        // The price printed is the price with VAT, and the amount is the line total with VAT. With
        // no VAT rate the price is the plain price.
        number(sheet, row, c.price, l.priceWithVat());
        number(sheet, row, c.amount, a.total);
    }
    const int t = totalsRow + shift;
    number(sheet, t, c.amount, sum.total);
    putVat(sheet, t + 1, col(c.amount), sum.vat);
    text(sheet, t + 3, "C", QStringLiteral("Всего к оплате: ") + amountText(sum.total));
    // When the section's VAT sum is zero, the VAT line says that no VAT applies instead of
    // printing a zero.
    text(sheet, t + 4, "C",
         sum.vat.isZero() ? QStringLiteral("НДС не облагается")
                          : QStringLiteral("В т.ч. НДС ") + amountText(sum.vat) + QStringLiteral(" (") +
                                SumPropis(sum.vat) + QLatin1Char(')'));
    return shift;
}

} // namespace

void fillWorkOrder(XlsxSheet &sheet, const Organisation &seller, const Counterparty &buyer,
                   const SaleDocument &sale)
{
    put(sheet, QStringLiteral("C4"),
        QStringLiteral("Заказ-наряд № ") + sale.nsc + QStringLiteral("\nот ") + dateText(sale.dsc));
    put(sheet, QStringLiteral("H2"), seller.name);
    put(sheet, QStringLiteral("H3"), innKpp(seller.inn, seller.kpp));
    put(sheet, QStringLiteral("I5"), buyer.name);
    put(sheet, QStringLiteral("I6"), innKpp(buyer.inn, buyer.kpp));
    put(sheet, QStringLiteral("I7"), buyer.adres);
    put(sheet, QStringLiteral("I8"), bankDetails(buyer).trimmed());
    put(sheet, QStringLiteral("I9"), buyer.phone);
    put(sheet, QStringLiteral("I10"), buyer.adres2);

    std::vector<const SaleDocLine *> goods;
    std::vector<const SaleDocLine *> services;
    // Keeps each line's order within its own section, with services in one list and goods in the
    // other. The pointers stay valid because sale outlives both vectors.
    for (const SaleDocLine &l : sale.lines)
        (l.service ? services : goods).push_back(&l);
    const int shift =
        fillSection(sheet, kWorkOrderGoods, kWorkOrderGoodsTotals, {"K", "N", "O", "Q", "T"}, goods);
    // The services area lies below the goods section, so it is moved by the goods shift before its
    // own fit. Its shift is not used, because nothing is written below it.
    const LineArea servicesArea{kWorkOrderServices.first + shift, kWorkOrderServices.last + shift};
    fillSection(sheet, servicesArea, kWorkOrderServicesTotals + shift, {"S", "T", "U", "X", "Z"}, services);
}

} // namespace documents
