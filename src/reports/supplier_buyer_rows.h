#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"
#include "reports/counterparty_rows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class Db;
class XlsxSheet;

// The supplier report (receipts and their batches) and the buyer report
// (sales and returns and their movement lines) of a period: per counterparty,
// per document and, with the goods list, per line. Each line's net and VAT
// are rounded once; every document, counterparty and total row is the sum of
// the rounded amounts of its lines. Counterparties are told apart by id.
namespace supplier_buyer_report {

enum class Kind { Suppliers, Buyers };

struct Options
{
    Kind kind = Kind::Suppliers;
    QDate from;
    QDate to;
    bool goodsList = true; // "Список товаров"
    bool notes = true;     // "Примечание": the document rows show the operation's note
    ListFilter filter;
};

struct Row
{
    counterparty_rows::Level level = counterparty_rows::Total;
    Id idpost = -1;
    Id idoper = -1;
    Id idtovar = 0;
    QString namep; // counterparty; the note on a document row
    QString namet;
    QString kodt;
    QString kodt5;
    QString edizm;
    QString nameg;
    QString doc;
    QDate dat;
    Money cena;
    Money kolvo;
    Money s1;
    Money nds;
    Money s2;
};

struct Report
{
    Options options;
    // "Итого" first, then each counterparty by name and id, its documents by
    // date and id, and their lines by goods name.
    std::vector<Row> rows;
};

// Throws DbError.
Report build(Db &db, const Options &options);

// The nine column titles: counterparty, date, document, goods, quantity,
// price, amount, VAT, amount with VAT.
QStringList columnTitles(const Options &options);
inline constexpr int kColumns = 9;

QString templateName(Kind kind);
QString sheetTitle(const Options &options);
// A1..A3 and the rows over A..I from row 5.
void fillSheet(XlsxSheet &sheet, const Report &report);
// The second line of a goods cell: group, code and manufacturer.
QString goodsDetails(const Row &row);

} // namespace supplier_buyer_report
