#pragma once

#include "fixture.h"
#include "warehouse/journal/operations.h"
#include "warehouse/payments/payments.h"
#include "warehouse/receipts/receipts.h"
#include "warehouse/sales/sale_lines.h"
#include "warehouse/stock/batch_stock.h"

#include <QJsonArray>
#include <QJsonObject>

// Counterparties, sellers and goods for the counterparty reports; each test
// adds its own receipts, sales, returns and payments through the rules, so
// every operation's total is the one its lines give.
//   Warehouse Склад А (3). Sellers Иванов (101), Петров (102).
//   Counterparties ООО Ромашка (501), ИП Смирнов (502), Лютик (503).
//   Goods: Гвозди (group Крепёж, section Металл, code G-1, maker Северсталь),
//   Краска (group Краски, section Химия, code K-7, maker Текс).
//   Payment kind Наличные (11).
struct CounterpartyFixture : AppFixture
{
    static constexpr Id A = 3;
    static constexpr Id Ivanov = 101;
    static constexpr Id Petrov = 102;
    static constexpr Id Romashka = 501;
    static constexpr Id Smirnov = 502;
    static constexpr Id Lutik = 503;
    static constexpr Id Cash = 11;

    CounterpartyFixture()
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("oplata"), Cash, QStringLiteral("Наличные"));
        addKart(Ivanov, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Petrov, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        addPost(Romashka, QStringLiteral("ООО Ромашка"));
        addPost(Smirnov, QStringLiteral("ИП Смирнов"));
        addPost(Lutik, QStringLiteral("Лютик"));
        metal = addSection(QStringLiteral("Металл"));
        chemistry = addSection(QStringLiteral("Химия"));
        fasteners = addGroup(QStringLiteral("Крепёж"), 0, metal);
        paints = addGroup(QStringLiteral("Краски"), 0, chemistry);
        Item n;
        n.name = QStringLiteral("Гвозди");
        n.group = fasteners;
        n.code = QStringLiteral("G-1");
        n.maker = QStringLiteral("Северсталь");
        nails = addItem(n);
        Item p;
        p.name = QStringLiteral("Краска");
        p.group = paints;
        p.code = QStringLiteral("K-7");
        p.maker = QStringLiteral("Текс");
        p.unit = QStringLiteral("л");
        paint = addItem(p);
        t.db().commit();
    }

    // A receipt header of the supplier with its number and note.
    Id receipt(const QDate &date, Id supplier, const QString &numdok = {}, const QString &note = {})
    {
        const Id id = addOperation(1, 0, date);
        t.db().exec(QStringLiteral("update oper set idpost=") + sqlId(supplier) +
                    QStringLiteral(", numdok=") + sqlText(numdok) + QStringLiteral(", note=") +
                    sqlText(note) + QStringLiteral(" where id=") + sqlId(id));
        t.db().commit();
        return id;
    }

    // A batch of the receipt, received in full (or `posted` of it) into А;
    // the receipt's total follows.
    Id receiptBatch(Id receiptId, Id goods, const char *kolvo, const char *cena,
                        const char *stnds, const char *posted = nullptr)
    {
        const QDate date =
            t.db().scalar(QStringLiteral("select dat from oper where id=") + sqlId(receiptId)).toDate();
        const Id batch = operations::newBatch(
            t.db(), {receiptId, goods, date, QString(), 0, *Money::parse(QString::fromLatin1(stnds)),
                     *Money::parse(QString::fromLatin1(kolvo)), *Money::parse(QString::fromLatin1(cena))});
        addLine(batch, receiptId, stock::Receipt, QString::fromLatin1(posted ? posted : kolvo), A, 0, date);
        receipts::rewriteTotals(t.db(), receiptId);
        t.db().commit();
        return batch;
    }

    Id sale(const QDate &date, Id buyer, Id seller, int ttype2 = 0)
    {
        const Id id = addOperation(4, ttype2, date);
        t.db().exec(QStringLiteral("update oper set idpost=") + sqlId(buyer) + QStringLiteral(", prodavec=") +
                    sqlId(seller) + QStringLiteral(", idsklad2=") + sqlId(A) + QStringLiteral(" where id=") +
                    sqlId(id));
        t.db().commit();
        return id;
    }

    // A line of the sale from the batch in А; the sale's total follows in
    // the line's commit.
    Id saleLine(Id saleId, Id batch, const char *kolvo, const char *cenap, const char *ndsp)
    {
        const QDate date =
            t.db().scalar(QStringLiteral("select dat from oper where id=") + sqlId(saleId)).toDate();
        sale_lines::BatchLine line;
        line.operId = saleId;
        line.idobrt = batch;
        line.idsklad2 = A;
        line.kolvo = *Money::parse(QString::fromLatin1(kolvo));
        line.dat = date;
        line.cenap = *Money::parse(QString::fromLatin1(cenap));
        line.ndsp = *Money::parse(QString::fromLatin1(ndsp));
        const sale_lines::Outcome outcome = sale_lines::addBatchLine(t.db(), line);
        if (!outcome.written())
            QTest::qFail("the rules refused a sale line the test builds", __FILE__, __LINE__);
        return outcome.firstLine();
    }

    // A return of kolvo of the sold line, at its price, in the return operation.
    Id returnLine(Id returnId, Id saleLineId, const char *kolvo)
    {
        const sale_lines::Outcome outcome = sale_lines::writeReturnLine(
            t.db(), returnId, saleLineId, *Money::parse(QString::fromLatin1(kolvo)));
        if (!outcome.written())
            QTest::qFail("the rules refused a return line the test builds", __FILE__, __LINE__);
        return outcome.firstLine();
    }

    // A payment of the counterparty (incoming 1, outgoing 2), of an operation or of its own.
    Id payment(const QDate &date, Id counterparty, int ttype, const char *summa, Id idoper = 0)
    {
        payments::Payment p;
        p.dat = date;
        p.summa = *Money::parse(QString::fromLatin1(summa));
        p.ttype = ttype;
        p.idoper = idoper;
        p.idpost = counterparty;
        p.oplata = Cash;
        p.id = payments::insert(t.db(), p);
        payments::save(t.db(), p);
        return p.id;
    }

    Id metal = 0;
    Id chemistry = 0;
    Id fasteners = 0;
    Id paints = 0;
    Id nails = 0;
    Id paint = 0;
};

// Every cell of the first sheet as text (numbers with two decimals), the
// fill, bold and italic of each cell from row 5, the hidden columns and
// whether A5 to the last row and column are boxed.
inline const char *const kReadCounterpartySheet = R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
width = int(sys.argv[2])
def text(v):
    if v is None: return ""
    if isinstance(v, (int, float)): return "%.2f" % v
    if hasattr(v, "strftime"): return v.strftime("%d.%m.%Y")
    return str(v)
last = ws.max_row
cells = [[text(ws.cell(row=r, column=c).value) for c in range(1, width + 1)] for r in range(1, last + 1)]
def fill(c):
    return c.fill.fgColor.rgb[-6:] if c.fill.fill_type == "solid" else ""
def style(c):
    return fill(c) + ("b" if c.font.b else "") + ("i" if c.font.i else "")
styles = [[style(ws.cell(row=r, column=c)) for c in range(1, width + 1)] for r in range(5, last + 1)]
boxed = all(all(getattr(ws.cell(row=r, column=c).border, side).style == "thin"
                for side in ("left", "right", "top", "bottom"))
            for r in range(5, last + 1) for c in range(1, width + 1))
hidden = [l for l in "ABCDEFGHIJ" if ws.column_dimensions[l].hidden]
out({"cells": cells, "styles": styles, "boxed": boxed, "hidden": hidden})
)";

inline QStringList sheetRow(const QJsonObject &sheet, int row)
{
    return sheet[QStringLiteral("cells")].toArray().at(row - 1).toVariant().toStringList();
}

inline QStringList sheetStyles(const QJsonObject &sheet, int row)
{
    return sheet[QStringLiteral("styles")].toArray().at(row - 5).toVariant().toStringList();
}

#include "common/report_sheet.h"
#include "platform/xlsx.h"
#include "sheet_reader.h"

#include <QDir>
#include <functional>

// The template filled as a screen fills it, saved in folder and read back.
inline QJsonObject filledSheet(const QString &folder, const QString &templateName, int width,
                               const std::function<void(XlsxSheet &)> &fill)
{
    const QString path = QDir(folder).filePath(QStringLiteral("out.xlsx"));
    if (!FCopyFile(QDir(QStringLiteral(TEVO_FORMS_DIR)).filePath(templateName), path))
        QTest::qFail("the template could not be copied", __FILE__, __LINE__);
    {
        XlsxBook book(path);
        fill(book.sheet(1));
        book.save();
    }
    return sheet_reader::run(QString::fromUtf8(kReadCounterpartySheet), {path, QString::number(width)})
        .toObject();
}
