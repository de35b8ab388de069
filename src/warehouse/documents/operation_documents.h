#pragma once

#include "common/id.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Db;
class Desktop;
class XlsxSheet;

// The nine documents the operation editors print, by kind: which template
// each fills and the one call that reads the operation and fills the sheet.
// The screens and the command line both come here, so they write the same.
namespace documents {

enum class Kind {
    Invoice,         // "Счет"
    VatInvoice,      // "Счет-фактура"
    Upd,             // "УПД"
    WorkOrder,       // "Заказ-наряд"
    ReceiptRecord,   // "Оприходование"
    Acknowledgement, // "Расписка"
    DeliveryNote,    // "Накладная"
    WriteOffRecord,  // "Списание"
};

QString templateName(Kind kind);
// The prefix of the working copy's name.
QString copyPrefix(Kind kind);
// The command line's name of the kind ("vat-invoice") and back.
QString kindKey(Kind kind);
std::optional<Kind> kindFromKey(const QString &key);
QStringList kindKeys();
// The kind an editor's button prints ("Счет", "Расписка", ...).
std::optional<Kind> kindOfCaption(const QString &caption);
// The operation kinds (oper.ttype) a document is made for.
bool fitsOperation(Kind kind, int ttype);

// What a sale editor has on screen and not yet saved: the invoices and the buyer.
struct SaleHeading
{
    Id idpost = 0;
    bool psc = false;
    QString nsc;
    QDate dsc;
    bool pscf = false;
    QString nscf;
    QDate dscf;
};

// What a receipt, write-off or transfer editor has on screen and not yet saved.
struct StockHeading
{
    QDate dat;
    Id idpost = 0;
    QString numdok;
    QDate datdok;
};

struct Request
{
    Kind kind = Kind::Invoice;
    Id operId = 0;
    Id person = 0; // the acknowledgement's person
    std::optional<SaleHeading> heading;
    std::optional<StockHeading> stockHeading;
};

// Why the document cannot be made for the operation as it is committed
// (wrong kind, no invoice, a person without lines); empty when it can.
QString refusal(Db &db, const Request &request);
// Reads the operation's committed rows and fills the sheet. Throws DbError.
void fill(Db &db, const Request &request, XlsxSheet &sheet);

// The persons the acknowledgement of the operation is offered for.
std::vector<Id> acknowledgementPersons(Db &db, Id operId);

// The editors' buttons: the working copy in TMP_XLS filled and shown;
// every failure is told through the desktop.
bool print(Db &db, Desktop &desktop, const QString &workDir, const Request &request);

} // namespace documents
