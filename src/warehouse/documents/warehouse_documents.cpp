/*
 * Fills the receipt, delivery note, write-off and acknowledgement documents from a stock
 * operation. readStockOperation reads the header and the lines into a StockDocument. For a ttype
 * of 1 it reads the operation's batches, and for any other ttype it reads the operation's movement
 * lines. The fill functions then write that document into their templates, fitting each line area
 * first and moving the rows below it by the returned shift. acknowledgementPersons and the person
 * filter in fillAcknowledgement work on the same person field of the lines.
 */
#include "warehouse/documents/warehouse_documents.h"

#include "common/record_fields.h"
#include "platform/db.h"
#include "platform/xlsx.h"
#include "warehouse/documents/document_parts.h"

#include <algorithm>

namespace documents {

namespace {

// Unlike the letter count in the sale documents, this goes through xlsx::columnNumber.
int col(const char *letters)
{
    return xlsx::columnNumber(QLatin1String(letters));
}

void text(XlsxSheet &sheet, int row, const char *letters, const QString &value)
{
    put(sheet, row, col(letters), value);
}

void number(XlsxSheet &sheet, int row, const char *letters, Money value)
{
    putAmount(sheet, row, col(letters), value);
}

// The line areas and the rows under them as the templates hold them.
constexpr LineArea kReceiptRecordLines{10, 153};
constexpr int kReceiptRecordTotal = 154;
constexpr LineArea kDeliveryNoteLines{14, 58};
constexpr int kDeliveryNoteTotals = 59;
constexpr LineArea kWriteOffLines{10, 30};
constexpr LineArea kAcknowledgementLines{10, 30};
constexpr int kAcknowledgementTotal = 31;
constexpr int kAcknowledgementSignature = 35;

// The goods columns every line query gives.
const QString kGoodsColumns = QStringLiteral(
    "t.name as namet, t.kod as kodt, t.kod5 as kodt5, t.edizm, g.name as nameg, r.name as namer, "
    "ob.sernum, ob.invnum, ob.cena, ob.stnds");
const QString kGoodsJoins = QStringLiteral("join tovar t on t.id=ob.idtovar "
                                           "left join gruppat g on g.id=t.idgruppa "
                                           "left join razdel r on r.id=g.idrazdel ");

// Fields are read by name, so every query in readStockOperation must give the aliases used here
// (person, names, kac, note, kolvo and the goods columns).
StockDocLine lineOf(const QSqlRecord &r)
{
    StockDocLine l;
    l.person = fields::id(r, "person");
    l.sernum = fields::text(r, "sernum");
    l.invnum = fields::text(r, "invnum");
    l.name = fields::text(r, "namet");
    l.kod = fields::text(r, "kodt");
    l.maker = fields::text(r, "kodt5");
    l.group = fields::text(r, "nameg");
    l.section = fields::text(r, "namer");
    l.warehouse = fields::text(r, "names");
    l.edizm = fields::text(r, "edizm");
    l.kolvo = fields::amount(r, "kolvo");
    l.cena = fields::amount(r, "cena");
    l.stnds = fields::amount(r, "stnds");
    l.note = fields::text(r, "note");
    l.kac = fields::text(r, "kac");
    return l;
}

QString codeAndMaker(const StockDocLine &l)
{
    return joined({l.kod, l.maker}, QStringLiteral(" "));
}

} // namespace

// The document shows what is committed now, since renew comes first. A missing operation throws
// before any line is read.
StockDocument readStockOperation(Db &db, Id operId)
{
    // The document shows what is committed now, not what this desk read before.
    db.renew();
    const QString id = QString::number(operId);
    const DbRows header =
        db.query(QStringLiteral("select ttype, dat, idpost, numdok, datdok from oper where id=") + id);
    if (header.isEmpty())
        throw DbError(QStringLiteral("Операция не найдена (id=%1)").arg(id));
    const QSqlRecord &h = header.first();
    StockDocument doc;
    doc.id = operId;
    doc.ttype = h.value(QStringLiteral("ttype")).toInt();
    doc.dat = fields::date(h, "dat");
    doc.idpost = fields::id(h, "idpost");
    doc.numdok = fields::text(h, "numdok");
    doc.datdok = fields::date(h, "datdok");
    const auto add = [&doc](const QSqlRecord &r) { doc.lines.push_back(lineOf(r)); };
    // For a ttype of 1 the lines are the operation's batches (obrt rows). Each batch's person, kac
    // and warehouse come from its lowest-id obrt2 line of ttype 1, and the warehouse is left empty
    // when there is no such line.
    if (doc.ttype == 1) {
        // A batch is where its first receipt line put it.
        const QString first =
            QStringLiteral("(select first 1 %1 from obrt2 where idobrt=ob.id and ttype=1 order by id)");
        db.forEach(QStringLiteral("select ") + kGoodsColumns + QStringLiteral(", ob.kolvo, ob.note, ") +
                       first.arg(QStringLiteral("idmol")) + QStringLiteral(" as person, ") +
                       first.arg(QStringLiteral("kac")) +
                       QStringLiteral(" as kac, s.name as names from obrt ob ") + kGoodsJoins +
                       QStringLiteral("left join sklad s on s.id=") + first.arg(QStringLiteral("idsklad")) +
                       QStringLiteral(" where ob.idoper=") + id + QStringLiteral(" order by ob.id"),
                   add);
    } else {
        // A transfer's lines are where they went, a write-off's where they left.
        const QString place = doc.ttype == 3 ? QStringLiteral("o.idsklad") : QStringLiteral("o.idsklad2");
        // The warehouse, group and section are left joins, so a line whose warehouse, group or
        // section is missing still appears, with those texts empty.
        db.forEach(QStringLiteral("select ") + kGoodsColumns +
                       QStringLiteral(", o.kolvo, o.note, o.kac, o.idmol as person, s.name as names "
                                      "from obrt2 o join obrt ob on ob.id=o.idobrt ") +
                       kGoodsJoins + QStringLiteral("left join sklad s on s.id=") + place +
                       QStringLiteral(" where o.idoper=") + id + QStringLiteral(" order by o.dat, o.id"),
                   add);
    }
    return doc;
}

// Gives each non-zero person once, in the order of their first line. Lines without a person, held
// as 0, are never offered.
std::vector<Id> acknowledgementPersons(const StockDocument &operation)
{
    std::vector<Id> persons;
    for (const StockDocLine &l : operation.lines)
        if (l.person != 0 && std::find(persons.begin(), persons.end(), l.person) == persons.end())
            persons.push_back(l.person);
    return persons;
}

QString personName(Db &db, Id person)
{
    const DbRows rows =
        db.query(QStringLiteral("select fam, im, ot from kart where id=") + QString::number(person));
    // An unknown person gives an empty name, not an error.
    if (rows.isEmpty())
        return {};
    const QSqlRecord &r = rows.first();
    return joined({fields::text(r, "fam"), fields::text(r, "im"), fields::text(r, "ot")},
                  QStringLiteral(" "));
}

void fillReceiptRecord(XlsxSheet &sheet, const QString &organisation, const QString &supplier,
                       const StockDocument &receipt)
{
    // The non-breaking spaces keep "Оприходование товаров" together when the title cell wraps.
    const QChar nbsp(0x00A0);
    put(sheet, QStringLiteral("A1"), QStringLiteral("Организация: ") + organisation);
    put(sheet, QStringLiteral("A7"), QStringLiteral("Поставщик: ") + supplier);
    put(sheet, QStringLiteral("A5"),
        QStringLiteral("Оприходование") + nbsp + QStringLiteral("товаров") + nbsp + QStringLiteral(" от ") +
            dateText(receipt.dat) + QStringLiteral("г., Документ № ") + receipt.numdok +
            QStringLiteral(" от ") + dateText(receipt.datdok));
    const int count = int(receipt.lines.size());
    const int shift = kReceiptRecordLines.fit(sheet, count);
    // The total is the sum of the printed net amounts. It starts from the default Money and stays
    // that value when there are no lines.
    Money total;
    for (int i = 0; i < count; ++i) {
        const StockDocLine &l = receipt.lines[size_t(i)];
        const int row = kReceiptRecordLines.first + i;
        sheet.setNumber(row, col("A"), i + 1);
        text(sheet, row, "B", l.sernum);
        text(sheet, row, "C", l.invnum);
        // The name goes on one line, the code, maker and group on the next, and the section on a
        // third.
        text(sheet, row, "D",
             joined({l.name, joined({l.kod, l.maker, l.group}, QStringLiteral(" ")), l.section},
                    QStringLiteral("\n")));
        text(sheet, row, "E", l.warehouse);
        text(sheet, row, "G", l.edizm);
        number(sheet, row, "F", l.kolvo);
        number(sheet, row, "H", l.cena);
        number(sheet, row, "I", l.net());
        total += l.net();
    }
    number(sheet, kReceiptRecordTotal + shift, "I", total);
}

void fillDeliveryNote(XlsxSheet &sheet, const QString &organisation, const Counterparty &supplier,
                      const StockDocument &receipt)
{
    put(sheet, QStringLiteral("G2"), organisation);
    put(sheet, QStringLiteral("H5"), organisation);
    put(sheet, QStringLiteral("C3"),
        QStringLiteral("Накладная №") + QChar(0x00A0) + receipt.numdok + QStringLiteral("\nот ") +
            dateText(receipt.datdok) + QStringLiteral("г."));
    put(sheet, QStringLiteral("H4"), supplier.name);
    put(sheet, QStringLiteral("H6"), innKpp(supplier.inn, supplier.kpp));
    put(sheet, QStringLiteral("H7"), supplier.adres);
    // The supplier's bank details are trimmed before they are written.
    put(sheet, QStringLiteral("H8"), bankDetails(supplier).trimmed());
    put(sheet, QStringLiteral("H9"), supplier.phone);
    put(sheet, QStringLiteral("H10"), supplier.adres2);
    const int count = int(receipt.lines.size());
    const int shift = kDeliveryNoteLines.fit(sheet, count);
    LineAmounts sum;
    for (int i = 0; i < count; ++i) {
        const StockDocLine &l = receipt.lines[size_t(i)];
        // Unlike the receipt record, this uses the full line amounts, so the totals block holds
        // net, VAT and total on consecutive rows.
        const LineAmounts a = l.amounts();
        sum += a;
        const int row = kDeliveryNoteLines.first + i;
        sheet.setNumber(row, col("C"), i + 1);
        text(sheet, row, "D", l.name);
        text(sheet, row, "M", codeAndMaker(l));
        text(sheet, row, "Q", l.edizm);
        number(sheet, row, "T", l.kolvo);
        number(sheet, row, "W", l.cena);
        number(sheet, row, "AB", a.net);
    }
    // The payment line is two rows below the total, at t + 4.
    const int t = kDeliveryNoteTotals + shift;
    number(sheet, t, "AB", sum.net);
    putVat(sheet, t + 1, col("AB"), sum.vat);
    number(sheet, t + 2, "AB", sum.total);
    text(sheet, t + 4, "C", QStringLiteral("Всего к оплате: ") + amountText(sum.total));
}

void fillWriteOffRecord(XlsxSheet &sheet, const QString &organisation, const StockDocument &writeOff)
{
    put(sheet, QStringLiteral("A1"), QStringLiteral("Организация: ") + organisation);
    put(sheet, QStringLiteral("A5"), QStringLiteral("Дата: ") + dateText(writeOff.dat));
    put(sheet, QStringLiteral("A7"), QStringLiteral("Документ: ") + writeOff.numdok);
    const int count = int(writeOff.lines.size());
    // The shift is not used, because nothing is written below the write-off lines.
    kWriteOffLines.fit(sheet, count);
    for (int i = 0; i < count; ++i) {
        const StockDocLine &l = writeOff.lines[size_t(i)];
        const int row = kWriteOffLines.first + i;
        sheet.setNumber(row, col("A"), i + 1);
        text(sheet, row, "B",
             joined({l.name, l.group, joined({l.section, l.kod, l.maker}, QStringLiteral(" "))},
                    QStringLiteral("\n")));
        // The quantity and the unit share one text cell, for example "5 шт".
        text(sheet, row, "C", joined({quantityText(l.kolvo), l.edizm}, QStringLiteral(" ")));
        text(sheet, row, "D", l.note);
    }
}

void fillAcknowledgement(XlsxSheet &sheet, const QString &organisation, const QString &personName, Id person,
                         const StockDocument &operation)
{
    put(sheet, QStringLiteral("A1"), QStringLiteral("Организация: ") + organisation);
    put(sheet, QStringLiteral("C5"), dateText(operation.dat));
    put(sheet, QStringLiteral("B7"), personName);
    // Only the lines of the given person are printed. A person of 0 selects the lines that have no
    // person.
    std::vector<const StockDocLine *> lines;
    for (const StockDocLine &l : operation.lines)
        if (l.person == person)
            lines.push_back(&l);
    const int count = int(lines.size());
    const int shift = kAcknowledgementLines.fit(sheet, count);
    Money total;
    for (int i = 0; i < count; ++i) {
        const StockDocLine &l = *lines[size_t(i)];
        const int row = kAcknowledgementLines.first + i;
        sheet.setNumber(row, col("A"), i + 1);
        // Receipts (ttype 1) use the receipt record's name layout. Other operations put the group
        // and section on the second line, joined with " / ", and the code and maker on the third.
        const QString name =
            operation.ttype == 1
                ? joined({l.name, joined({l.kod, l.maker, l.group}, QStringLiteral(" ")), l.section},
                         QStringLiteral("\n"))
                : joined({l.name, joined({l.group, l.section}, QStringLiteral(" / ")), codeAndMaker(l)},
                         QStringLiteral("\n"));
        text(sheet, row, "B", name);
        text(sheet, row, "C", l.warehouse);
        text(sheet, row, "H", l.kac);
        text(sheet, row, "E", l.edizm);
        number(sheet, row, "D", l.kolvo);
        number(sheet, row, "F", l.cena);
        number(sheet, row, "G", l.net());
        total += l.net();
    }
    // Both the total and the person's signature sit below the line area, so both move by the
    // shift.
    number(sheet, kAcknowledgementTotal + shift, "G", total);
    text(sheet, kAcknowledgementSignature + shift, "E", personName);
}

} // namespace documents
