#pragma once

#include "warehouse/exchange/cash_register_file.h"

#include <QString>
#include <QVector>

#include <functional>

class Db;

// Goods brought in from a workbook or a cash-register goods file: read into
// a staging list held in memory, then moved into tovar. Only goods rows are
// created; quantities are shown, never stored.
namespace exchange {

// Where the values stand in a workbook; a column of 0 is not read.
struct WorkbookLayout
{
    int sheet = 1;
    int firstRow = 4;
    int nameCol = 4;
    int codeCol = 8;
    int makerCol = 10;
    int priceCol = 7;
    int quantityCol = 6;
    int externalCol = 0;

    // Why the layout cannot be read; empty when it can.
    QString problem() const;
};

// True for a workbook (.xlsx or .xls, told by the file's first bytes).
bool isWorkbook(const QString &path);

// Reads rows from the first row down to the first blank name. A text the
// database cannot hold refuses its row; a cell that is not a number where
// one is wanted ends the reading with the field's message and the cell
// address, keeping the rows before it. Throws XlsxError for a file or sheet
// that cannot be read.
ImportResult readWorkbook(const QString &path, const WorkbookLayout &layout);

// Reads a cash-register goods file; false with the reason when it cannot be read.
bool readRegisterFile(const QString &path, ImportResult &result, QString &error);

// The completion message of an import, line by line.
QStringList importSummary(int count);

struct TransferResult
{
    int moved = 0;
    int notMoved = 0;
};

// "2) Перенос" over the rows at the given positions: a row whose name, code
// and manufacturer (upper-cased, as cut to the columns) equal an item's is
// marked present and not moved, so is a later row repeating one moved just
// before; every other row becomes a goods item with VAT 0, group 0, unit
// "шт." in one insert. All rows move in one transaction, committed at the
// end; statuses change only once it is committed.
TransferResult transfer(Db &db, QVector<StagedGoods> &rows, const QVector<int> &positions);

} // namespace exchange
