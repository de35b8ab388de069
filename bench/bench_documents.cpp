// A VAT invoice of 500 lines filled from its template by the documents'
// rules (the lines read, the area grown, every cell written, the file saved)
// against libxlsxwriter writing the same cells after one raw read of the
// same lines. Both files are read back and their cells compared first.
// Run: bench_documents PATH (a database made by make_bench_db; it is copied,
// not written).

#include "bench_support.h"

#include "common/money.h"
#include "common/sql_literals.h"
#include "platform/xlsx.h"
#include "warehouse/documents/document_parts.h"
#include "warehouse/documents/operation_documents.h"
#include "warehouse/documents/sale_documents.h"
#include "warehouse/journal/operations.h"
#include "warehouse/stock/batch_stock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

// The number of sale lines addSale creates, and also the number of line rows that difference
// compares. Both files must hold exactly this many lines for the totals row to land where
// difference looks.
constexpr int kLines = 500;
// The first sheet row holding a line, counted from 1. The totals row follows the last line, at 24
// + 500 = 524.
constexpr int kFirstRow = 24;
// The date of the operation and of every line. The dscf literal in addSale spells out the same
// day.
const QDate kDay(2026, 3, 5);

// The columns of a line of the VAT invoice, in the order the reference writes them.
const char *const kColumns[] = {"A", "U", "AI", "CL", "AT", "BB", "BM", "CV", "DH", "CB", "EG", "DW", "ET"};

// The result is used as a 1-based column: text and number subtract 1 for libxlsxwriter, and
// difference passes it to XlsxSheet::value unchanged.
int col(const char *letters)
{
    return xlsx::columnNumber(QLatin1String(letters));
}

// A sale of 500 lines on received batches, each line committed with its batch recomputed.
Id addSale(Db &db)
{
    const Id sale = operations::newOperation(db, 4, 0, 0, kDay);
    // Sets the operation's invoice fields by a raw update. The commit that follows happens before
    // any line is added.
    db.exec(QStringLiteral("update oper set pscf=1, nscf='500', dscf='05.03.2026' where id=") + sqlId(sale));
    db.commit();
    // Takes the first 500 batches that have an operation. Lines cycle through them with i %
    // batches.size(), so a database with fewer batches still gets 500 lines, some of them sharing
    // a batch.
    const DbRows batches =
        db.query(QStringLiteral("select first %1 id from obrt where idoper>0 order by id").arg(kLines));
    for (int i = 0; i < kLines; ++i) {
        stock::Line line;
        line.idobrt = toId(batches[i % batches.size()].value(0));
        line.idoper = sale;
        line.ttype = stock::Sale;
        // Quantities cycle from 1 to 7 units, kept as cents: i = 0 gives 100, i = 6 gives 700, and
        // i = 7 gives 100 again.
        line.kolvo = Money::fromCents(100 * (1 + i % 7));
        line.dat = kDay;
        line.cenap = Money::fromCents(1015 + 37 * i);
        // Every fifth line (i % 5 == 0) gets rate 1000 cents and the rest get 2000, so the sheet
        // shows both rate texts.
        line.ndsp = Money::fromCents(i % 5 == 0 ? 1000 : 2000);
        line.checkBalance = false;
        stock::addLine(db, line);
    }
    return sale;
}

// The old file is removed and the template copied inside the timed lambda. Every timed run
// therefore starts from the unfilled template, and the copy counts toward our time.
double ours(Db &db, Id sale, const QString &templatePath, const QString &target)
{
    return seconds([&] {
        QFile::remove(target);
        QFile::copy(templatePath, target);
        // QFile::copy keeps the template's permissions. Making the copy owner-writable lets
        // book.save write over it.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        XlsxBook book(target);
        documents::Request request;
        request.kind = documents::Kind::VatInvoice;
        request.operId = sale;
        documents::fill(db, request, book.sheet(1));
        book.save();
    });
}

// Empty values are skipped, so no cell is written at all. Row and column go from 1-based to
// libxlsxwriter's 0-based indexes: row 24 becomes index 23.
void text(lxw_worksheet *sheet, int row, const char *column, const QString &value, lxw_format *format)
{
    if (!value.isEmpty())
        worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(col(column) - 1),
                               value.toUtf8().constData(), format);
}

void number(lxw_worksheet *sheet, int row, const char *column, Money value, lxw_format *format)
{
    worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(col(column) - 1), value.toDouble(), format);
}

// The timing covers the raw read of the lines and the writing of a new workbook with no template.
// Only the cells that difference checks are written.
double reference(Db &db, Id sale, const QString &target)
{
    return seconds([&] {
        struct Line
        {
            Money kolvo, cenap, ndsp;
            QString name, kod, maker, edizm, strana, stranakod, ntd;
        };
        std::vector<Line> lines;
        // The order by dat, id fixes which line goes to which row. difference compares row by row,
        // so the documents' fill must place lines in the same order.
        db.forEach(
            QStringLiteral("select o.kolvo, o.cenap, o.ndsp, t.name, t.kod, t.kod5, t.edizm, ob.strana, "
                           "ob.stranakod, ob.ntd from obrt2 o, obrt ob, tovar t where o.idoper=") +
                sqlId(sale) +
                QStringLiteral(" and o.ttype=4 and ob.id=o.idobrt and t.id=ob.idtovar order by o.dat, o.id"),
            [&lines](const QSqlRecord &r) {
                lines.push_back({Money::fromVariant(r.value(0)), Money::fromVariant(r.value(1)),
                                 Money::fromVariant(r.value(2)), r.value(3).toString().trimmed(),
                                 r.value(4).toString().trimmed(), r.value(5).toString().trimmed(),
                                 r.value(6).toString().trimmed(), r.value(7).toString().trimmed(),
                                 r.value(8).toString().trimmed(), r.value(9).toString().trimmed()});
            });
        // The workbook is built in memory and only written to disk by workbook_close below.
        lxw_workbook *book = workbook_new(QFile::encodeName(target).constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        // Text cells get a thin border and wrapping. Amount cells get a thin border and two
        // decimal places.
        lxw_format *boxed = workbook_add_format(book);
        format_set_border(boxed, LXW_BORDER_THIN);
        format_set_text_wrap(boxed);
        lxw_format *amount = workbook_add_format(book);
        format_set_border(amount, LXW_BORDER_THIN);
        format_set_num_format(amount, "#,##0.00");
        // Adds up the per-line net, VAT and total amounts for the totals row.
        LineAmounts sum;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            const LineAmounts a = lineAmounts(l.kolvo, l.cenap, l.ndsp);
            sum.net += a.net;
            sum.vat += a.vat;
            sum.total += a.total;
            const int row = kFirstRow + int(i);
            text(sheet, row, "A", documents::joined({l.name, l.maker}, QStringLiteral(", ")), boxed);
            text(sheet, row, "U", l.kod, boxed);
            text(sheet, row, "AI", l.edizm, boxed);
            text(sheet, row, "CL", documents::rateText(l.ndsp), boxed);
            number(sheet, row, "AT", l.kolvo, amount);
            number(sheet, row, "BB", l.cenap, amount);
            number(sheet, row, "BM", a.net, amount);
            number(sheet, row, "CV", a.vat, amount);
            number(sheet, row, "DH", a.total, amount);
            // The same excise text is written on every line, whatever its rate.
            text(sheet, row, "CB", QStringLiteral("Без акциза"), boxed);
            text(sheet, row, "EG", l.strana, boxed);
            text(sheet, row, "DW", l.stranakod, boxed);
            text(sheet, row, "ET", l.ntd, boxed);
        }
        // The totals row directly follows the last line, so 500 lines put it at row 524.
        const int totals = kFirstRow + int(lines.size());
        number(sheet, totals, "BM", sum.net, amount);
        number(sheet, totals, "CV", sum.vat, amount);
        number(sheet, totals, "DH", sum.total, amount);
        // A failed close becomes an XlsxError, which main catches and turns into exit status 1.
        if (workbook_close(book) != LXW_NO_ERROR)
            throw XlsxError(QStringLiteral("libxlsxwriter could not write %1").arg(target));
    });
}

// The line cells and totals of both files; empty when they agree.
QString difference(const QString &oursPath, const QString &referencePath)
{
    XlsxBook oursBook(oursPath);
    XlsxBook referenceBook(referencePath);
    XlsxSheet &a = oursBook.sheet(1);
    XlsxSheet &b = referenceBook.sheet(1);
    // Checks rows 24 to 523 in each of the 13 columns and returns at the first mismatch. The
    // message names the cell and both values, for example "BM30: x / y".
    for (int row = kFirstRow; row < kFirstRow + kLines; ++row)
        for (const char *column : kColumns)
            if (a.value(row, col(column)) != b.value(row, col(column)))
                return QStringLiteral("%1%2: %3 / %4")
                    .arg(QLatin1String(column))
                    .arg(row)
                    .arg(a.value(row, col(column)).toString(), b.value(row, col(column)).toString());
    // The totals row is checked only in the three amount columns.
    for (const char *column : {"BM", "CV", "DH"})
        if (a.value(kFirstRow + kLines, col(column)) != b.value(kFirstRow + kLines, col(column)))
            return QStringLiteral("totals in %1").arg(QLatin1String(column));
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(
            stderr,
            "usage: bench_documents PATH (a database made by make_bench_db; it is copied, not written)\n");
        // Status 2 marks a usage error; 1 marks every other failure.
        return 2;
    }
    const QString source = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // The temporary directory holds the database copy and both workbooks, and is removed when main
    // returns.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_documents.fdb"));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    // Makes the copy writable by the owner even when the source file was read-only, because
    // addSale writes to it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        std::fprintf(stderr, "adding a sale of %d lines\n", kLines);
        const Id sale = addSale(db);
        // The template directory comes from the compile-time macro TEVO_FORMS_DIR.
        const QString templatePath = QDir(QStringLiteral(TEVO_FORMS_DIR))
                                         .filePath(documents::templateName(documents::Kind::VatInvoice));
        const QString oursPath = dir.filePath(QStringLiteral("ours.xlsx"));
        const QString referencePath = dir.filePath(QStringLiteral("reference.xlsx"));
        const double oursSeconds = ours(db, sale, templatePath, oursPath);
        const double referenceSeconds = reference(db, sale, referencePath);
        // A difference ends the run with status 1 before anything is reported, so timings are only
        // reported for sheets that match.
        if (const QString diff = difference(oursPath, referencePath); !diff.isEmpty()) {
            std::fprintf(stderr, "the sheets differ: %s\n", qUtf8Printable(diff));
            return 1;
        }
        report("VAT_INVOICE_500_LINES", oursSeconds, referenceSeconds);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    } catch (const XlsxError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
    return 0;
}
