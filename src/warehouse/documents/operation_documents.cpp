/*
 * Routes a print request to its document. kKinds maps each Kind to its template file, copy prefix,
 * key and button caption, and fitsOperation ties each kind to operation types (ttype). print first
 * asks refusal whether the operation allows the document, then opens the template through
 * ReportSheet, lets fill write the sheet, and shows it. fill splits the sale documents, built from
 * the sale with its seller and buyer, from the stock documents, built from the stock operation and
 * the organisation's name. A heading in the request overrides stored header fields with what the
 * editor shows.
 */
#include "warehouse/documents/operation_documents.h"

#include "common/action.h"
#include "common/report_sheet.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "platform/xlsx.h"
#include "warehouse/documents/document_parts.h"
#include "warehouse/documents/sale_documents.h"
#include "warehouse/documents/warehouse_documents.h"

#include <algorithm>
#include <array>

namespace documents {

namespace {

struct KindInfo
{
    Kind kind;
    const char *key;
    const char *templateName;
    const char *prefix;
    const char *caption;
};

const std::array<KindInfo, 8> kKinds{{
    {Kind::Invoice, "invoice", "scet.xlsx", "sc", "Счет"},
    {Kind::VatInvoice, "vat-invoice", "scf.xlsx", "scf", "Счет-фактура"},
    {Kind::Upd, "upd", "upd.xlsx", "upd", "УПД"},
    {Kind::WorkOrder, "work-order", "заказнаряд.xlsx", "zn", "Заказ-наряд"},
    {Kind::ReceiptRecord, "receipt-record", "оприходывание_ос.xlsx", "op", "Оприходование"},
    {Kind::Acknowledgement, "acknowledgement", "расписка_ос.xlsx", "ras", "Расписка"},
    {Kind::DeliveryNote, "delivery-note", "накладная.xlsx", "nak", "Накладная"},
    {Kind::WriteOffRecord, "write-off-record", "списание_ос.xlsx", "sp", "Списание"},
}};

const KindInfo &info(Kind kind)
{
    // The entry for kind in kKinds; every kind passed here must have one, since the entry found is
    // used directly.
    return *std::find_if(kKinds.begin(), kKinds.end(), [kind](const KindInfo &i) { return i.kind == kind; });
}

bool isSaleDocument(Kind kind)
{
    return kind == Kind::Invoice || kind == Kind::VatInvoice || kind == Kind::Upd || kind == Kind::WorkOrder;
}

SaleDocument saleOf(Db &db, const Request &request)
{
    SaleDocument sale = readSale(db, request.operId);
    // The editor's heading, when given, replaces the buyer and the invoice flags, numbers and
    // dates read from the database, so the document matches the screen.
    if (request.heading) {
        const SaleHeading &h = *request.heading;
        sale.idpost = h.idpost;
        sale.psc = h.psc;
        sale.nsc = h.nsc;
        sale.dsc = h.dsc;
        sale.pscf = h.pscf;
        sale.nscf = h.nscf;
        sale.dscf = h.dscf;
    }
    return sale;
}

} // namespace

QString templateName(Kind kind)
{
    return QString::fromUtf8(info(kind).templateName);
}

QString copyPrefix(Kind kind)
{
    return QString::fromUtf8(info(kind).prefix);
}

QString kindKey(Kind kind)
{
    return QString::fromUtf8(info(kind).key);
}

std::optional<Kind> kindFromKey(const QString &key)
{
    // Keys are compared exactly, and an unknown key gives nullopt.
    for (const KindInfo &i : kKinds)
        if (key == QLatin1String(i.key))
            return i.kind;
    return std::nullopt;
}

std::optional<Kind> kindOfCaption(const QString &caption)
{
    // Maps a caption back to its kind by exact comparison; an unknown caption gives nullopt.
    for (const KindInfo &i : kKinds)
        if (caption == QString::fromUtf8(i.caption))
            return i.kind;
    return std::nullopt;
}

QStringList kindKeys()
{
    QStringList keys;
    for (const KindInfo &i : kKinds)
        keys << QString::fromUtf8(i.key);
    return keys;
}

bool fitsOperation(Kind kind, int ttype)
{
    switch (kind) {
    case Kind::Invoice:
    case Kind::VatInvoice:
    case Kind::Upd:
    case Kind::WorkOrder:
        return ttype == 4;
    case Kind::ReceiptRecord:
    case Kind::DeliveryNote:
        return ttype == 1;
    case Kind::Acknowledgement:
        return ttype == 1 || ttype == 3;
    case Kind::WriteOffRecord:
        return ttype == 2;
    }
    // A kind the switch does not list fits no operation.
    return false;
}

std::vector<Id> acknowledgementPersons(Db &db, Id operId)
{
    return acknowledgementPersons(readStockOperation(db, operId));
}

QString refusal(Db &db, const Request &request)
{
    // Renewed so the check reads what is committed now.
    db.renew();
    const DbRows rows = db.query(QStringLiteral("select ttype, ttype2, psc, pscf from oper where id=") +
                                 QString::number(request.operId));
    // A missing operation becomes a refusal text rather than a failed action.
    if (rows.isEmpty())
        return QStringLiteral("Операция не найдена (id=%1)").arg(request.operId);
    const QSqlRecord &r = rows.first();
    const int ttype = r.value(QStringLiteral("ttype")).toInt();
    // Sale documents are also refused when ttype2 is 1, even for an operation of type 4.
    if (!fitsOperation(request.kind, ttype) ||
        (isSaleDocument(request.kind) && r.value(QStringLiteral("ttype2")).toInt() == 1))
        return QStringLiteral("Документ не печатается для операции этого вида");
    // The editor's heading, when given, decides whether the invoice and VAT invoice exist;
    // otherwise the stored psc and pscf count only when they equal 1.
    const bool psc = request.heading ? request.heading->psc : r.value(QStringLiteral("psc")).toInt() == 1;
    const bool pscf = request.heading ? request.heading->pscf : r.value(QStringLiteral("pscf")).toInt() == 1;
    if ((request.kind == Kind::Invoice || request.kind == Kind::WorkOrder) && !psc)
        return QStringLiteral("Счет на оплату не создан");
    if ((request.kind == Kind::VatInvoice || request.kind == Kind::Upd) && !pscf)
        return QStringLiteral("Счет-фактура не создан");
    if (request.kind == Kind::Acknowledgement) {
        const std::vector<Id> persons = acknowledgementPersons(db, request.operId);
        // The chosen person must be one of the operation's acknowledgement persons.
        if (std::find(persons.begin(), persons.end(), request.person) == persons.end())
            return QStringLiteral("У этого МОЛ нет строк в операции");
    }
    // An empty text means the document may be printed.
    return {};
}

void fill(Db &db, const Request &request, XlsxSheet &sheet)
{
    switch (request.kind) {
    case Kind::Invoice:
    case Kind::VatInvoice:
    case Kind::Upd:
    case Kind::WorkOrder: {
        // Seller and buyer are read afresh for each sale document; the buyer comes from the sale's
        // idpost, which may be the heading's.
        const SaleDocument sale = saleOf(db, request);
        const Organisation seller = organisation(db);
        const Counterparty buyer = counterparty(db, sale.idpost);
        if (request.kind == Kind::Invoice)
            fillInvoice(sheet, seller, buyer, sale);
        else if (request.kind == Kind::VatInvoice)
            fillVatInvoice(sheet, seller, buyer, sale);
        else if (request.kind == Kind::Upd)
            fillUpd(sheet, seller, buyer, sale);
        else
            fillWorkOrder(sheet, seller, buyer, sale);
        return;
    }
    case Kind::ReceiptRecord:
    case Kind::DeliveryNote:
    case Kind::Acknowledgement:
    case Kind::WriteOffRecord:
        break;
    }
    // For stock documents, the stored operation's date, counterparty, document number and document
    // date give way to the editor's heading when one is given.
    StockDocument operation = readStockOperation(db, request.operId);
    if (request.stockHeading) {
        operation.dat = request.stockHeading->dat;
        operation.idpost = request.stockHeading->idpost;
        operation.numdok = request.stockHeading->numdok;
        operation.datdok = request.stockHeading->datdok;
    }
    const QString org = organisationName(db);
    // The receipt record takes only the counterparty's name, the delivery note the whole
    // counterparty, and the write-off record none; the acknowledgement gets the chosen person's
    // name and id.
    if (request.kind == Kind::ReceiptRecord)
        fillReceiptRecord(sheet, org, counterparty(db, operation.idpost).name, operation);
    else if (request.kind == Kind::DeliveryNote)
        fillDeliveryNote(sheet, org, counterparty(db, operation.idpost), operation);
    else if (request.kind == Kind::WriteOffRecord)
        fillWriteOffRecord(sheet, org, operation);
    else
        fillAcknowledgement(sheet, org, personName(db, request.person), request.person, operation);
}

bool print(Db &db, Desktop &desktop, const QString &workDir, const Request &request)
{
    db.renew();
    QString why;
    // The check runs as its own action; a failed action or a refusal ends printing before any
    // template is opened.
    if (!runAction(db, desktop, [&] { why = refusal(db, request); }))
        return false;
    if (!why.isEmpty()) {
        desktop.warn({why});
        return false;
    }
    ReportSheet sheet(desktop, workDir);
    // ReportSheet gets the template and the prefix from copyPrefix; when it does not open,
    // printing ends with false.
    if (!sheet.open(templateName(request.kind), copyPrefix(request.kind)))
        return false;
    // Reading outside a savepoint lets the reads start from what is committed now.
    db.renew();
    if (!runAction(db, desktop, [&] { fill(db, request, sheet.sheet()); }))
        return false;
    // The result is what showing the filled sheet reports.
    return sheet.show();
}

} // namespace documents
