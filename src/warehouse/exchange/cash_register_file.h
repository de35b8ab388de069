#pragma once

#include "common/money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The cash-register goods file: the text file the cash-register software
// loads goods from and writes its own goods to. Single-byte Windows Cyrillic
// (WIN1251), one record per line ended by CR LF, each field ended by ";".
namespace exchange {

// The group of every exported item, also the prefix of generated external codes.
inline constexpr char kGroupCode[] = "999999";
inline constexpr char kDefaultFileName[] = "atol_out.spr";

// One item as the registers see it.
struct RegisterGoods
{
    QString externalCode; // atolkod
    QString code;         // kod, the barcode
    QString name;
    Money price; // with VAT
};

// A field as written: trimmed; ";" and line breaks, which would shift the
// fields or lines, become "," and a blank.
QString fieldText(const QString &text);
// One goods line without its line end; variant 1 or 2 chooses the fixed tail.
QString goodsLine(const RegisterGoods &goods, int variant);
// The group line every exported file carries after its three header lines.
QString groupLine();
// The whole file: header lines, group line and one line per item.
QByteArray registerFile(const QVector<RegisterGoods> &goods, int variant);

// WIN1251 bytes of a text; a character the code page lacks becomes "?".
QByteArray toWin1251(const QString &text);
// The text of WIN1251 bytes; the one byte the code page leaves undefined
// gives U+FFFD, so a caller can refuse the line.
QString fromWin1251(const QByteArray &bytes);

// A row of the import's staging list. Texts are trimmed, without
// apostrophes and cut to the list's widths.
struct StagedGoods
{
    enum Status { New = 0, Moved = 1, Present = 2 };

    QString name;         // 100
    Money price;          // sale price
    QString code;         // 30
    QString maker;        // 30
    Money quantity;       // shown only
    int ok = New;         // status
    QString externalCode; // 20
};

// Trims, removes apostrophes from name, code and manufacturer, and cuts
// every text to its width in the staging list.
void normalise(StagedGoods &row);

// What reading a file gave: the staged rows, lines skipped as not goods,
// lines refused with their reason ("Строка 7: ..."), and the message that
// ended a workbook import early (empty when it read to the end).
struct ImportResult
{
    QVector<StagedGoods> rows;
    int skipped = 0;
    QStringList refusals;
    QStringList failure;
};

// Reads a cash-register goods file. Lines with fewer than seven fields or
// no name are skipped (headers, blank lines, our own group line); a
// malformed price or an undefined character refuses its line only. Lines
// this program wrote are read in their own layout, so exported goods come
// back with their codes and prices.
ImportResult readRegisterFile(const QByteArray &bytes);

} // namespace exchange
