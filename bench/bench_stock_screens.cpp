// The stock screens end to end on the generated benchmark database: "Остатки
// на дату" and "Движение по складу" (warehouse 1, the year to 11.12.2026) from
// their queries to the filled grid model, against one raw SQL aggregation of
// the same rows, the screens' quantities and money checked equal to it; and
// their sheets against writing the same cells with libxlsxwriter, the cells
// of both files read back and compared. It only reads the database.
// Run: bench_stock_screens PATH [--keep]

#include "common/money.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "platform/xlsx.h"
#include "warehouse/stock/balances_screen.h"
#include "warehouse/stock/movement_screen.h"
#include "warehouse/stock/stock_sheets.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

// The end of every period here: the balances screen is asked for this date, and the movement
// screen's period runs up to it.
const QDate kToday(2026, 12, 11);
// movementSql writes warehouse 1 into its conditions literally, while the pick in main answers
// with this constant, so the two must agree.
constexpr Id kWarehouse = 1;

// Answers nothing and opens nothing; errors go to stderr.
class QuietDesktop final : public Desktop
{
public:
    // Messages of every kind end up on stderr through print.
    void info(const QStringList &lines) override { print(lines); }
    void warn(const QStringList &lines) override { print(lines); }
    void error(const QStringList &lines) override { print(lines); }
    // Every question is answered no, and every file or folder dialog returns an empty path, so
    // nothing waits for a person.
    bool ask(const QStringList &, bool) override { return false; }
    bool askDestructive(const QStringList &) override { return false; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    bool startProgram(const QString &, const QStringList &, bool, bool) override { return false; }
    // Remembers the path instead of opening it and reports success; main reads opened after each
    // exportSheet as the file our sheet was written to.
    bool openDocument(const QString &path) override
    {
        opened = path;
        return true;
    }
    void copyPicture(const QImage &) override {}

    // Empty until the first openDocument call; each later call replaces it.
    QString opened;

private:
    static void print(const QStringList &lines)
    {
        // The lines go out as one UTF-8 block, one line each.
        std::fprintf(stderr, "%s\n", qUtf8Printable(lines.join('\n')));
    }
};

// Wall-clock time of one run of work in seconds: nsecsElapsed divided by 1e9, so 250000000 ns
// gives 0.25.
double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// Ours and the reference take turns, so that the load of the machine falls on
// both alike; the best round of each counts.
void compare(const char *name, const std::function<void()> &ours, const std::function<void()> &reference,
             int rounds = 3)
{
    // Index 0 is ours and 1 the reference; both start at 1e9 seconds, so the first round always
    // replaces them.
    double best[2] = {1e9, 1e9};
    for (int i = 0; i < rounds; ++i) {
        best[0] = std::min(best[0], seconds(ours));
        best[1] = std::min(best[1], seconds(reference));
    }
    // The ratio is ours over the reference, so below 1 means ours is faster: best times of 0.30
    // and 0.20 print ratio 1.50.
    std::printf("%s: ours %.3f s, reference %.3f s, ratio %.2f\n", name, best[0], best[1], best[0] / best[1]);
    std::fflush(stdout);
}

// Reads every row of sql and counts its non-null values, so the reference pays for fetching each
// value as a client would; the count only makes the values used.
qint64 raw(Db &db, const QString &sql)
{
    qint64 values = 0;
    db.forEach(sql, [&values](const QSqlRecord &r) {
        for (int i = 0; i < r.count(); ++i)
            values += r.value(i).isValid() ? 1 : 0;
    });
    return values;
}

// The joins and filters both reference statements share; it starts with a space and "from", and
// callers append " and ..." conditions to its where.
const QString kGoodsLines = QStringLiteral(
    " from post p, obrt o, tovar t, gruppat g, obrt2 o2, razdel r where t.usl<>1 and g.idrazdel=r.id "
    "and o.idpost=p.id and o.idtovar=t.id and t.idgruppa=g.id and o2.idobrt=o.id");

// A result that differs from its reference; the message says where.
struct Mismatch : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Ends the check at the first difference; main catches Mismatch, prints its message and returns 1.
[[noreturn]] void differ(const QString &what)
{
    throw Mismatch(what.toStdString());
}

// One row per item, ttype, idsklad and idsklad2, with the summed kolvo of the lines up to kToday;
// checkBalances turns these into balances per warehouse.
QString balancesSql()
{
    return QStringLiteral("select o.idtovar, o2.ttype, o2.idsklad, o2.idsklad2, sum(o2.kolvo)") +
           kGoodsLines + QStringLiteral(" and o2.dat<=") + sqlDate(kToday) +
           QStringLiteral(" group by 1, 2, 3, 4");
}

// Per batch of warehouse 1: the opening balance, what came in and went out
// within the period (a transfer inside the warehouse neither) and the closing
// balance, with the batch's price for the money.
QString movementSql(const QDate &from)
{
    // Lines that bring goods into warehouse 1: ttype 1 or 3 with idsklad 1.
    const QString in = QStringLiteral("o2.idsklad=1 and o2.ttype in (1,3)");
    // Lines that take goods out of warehouse 1: ttype 2, 3 or 4 with idsklad2 1.
    const QString out = QStringLiteral("o2.idsklad2=1 and o2.ttype in (2,3,4)");
    // A ttype 3 line with both sides on warehouse 1 matches in and out at once; it is left out of
    // the period's in and out but kept in the balances, where the two cancel.
    const QString inside = QStringLiteral("(o2.ttype=3 and o2.idsklad=1 and o2.idsklad2=1)");
    const QString before = QStringLiteral("o2.dat<") + sqlDate(from);
    const QString within =
        QStringLiteral("o2.dat between ") + sqlDate(from) + QStringLiteral(" and ") + sqlDate(kToday);
    const QString upTo = QStringLiteral("o2.dat<=") + sqlDate(kToday);
    // Wraps a condition into a sum of kolvo over the lines meeting it, zero for the rest, so one
    // grouped pass yields every column.
    const auto sum = [](const QString &condition) {
        return QStringLiteral("sum(case when ") + condition + QStringLiteral(" then o2.kolvo else 0 end)");
    };
    // Columns in order: batch id, item, price, opening (in minus out before from), in and out
    // within the period, closing (in minus out up to kToday); the last filter keeps only lines
    // touching warehouse 1.
    return QStringLiteral("select o.id, o.idtovar, o.cena, ") + sum(in + " and " + before) + " - " +
           sum(out + " and " + before) + ", " + sum(in + " and " + within + " and not " + inside) + ", " +
           sum(out + " and " + within + " and not " + inside) + ", " + sum(in + " and " + upTo) + " - " +
           sum(out + " and " + upTo) + kGoodsLines +
           QStringLiteral(" and (o2.idsklad=1 or o2.idsklad2=1) group by 1, 2, 3");
}

QString itemText(Id item)
{
    return QStringLiteral("item %1").arg(item);
}

// Every item's balance per warehouse from the reference's sums of lines by
// movement kind; items whose total is zero are not in the report.
void checkBalances(Db &db, const stock::BalancesReport &report)
{
    std::map<Id, std::map<Id, Money>> expected;
    // Each grouped row adds to the receiving warehouse and subtracts from the sending one.
    // Example: ttype 3, idsklad 2, idsklad2 1, sum 5 gives +5 at warehouse 2 and -5 at warehouse
    // 1; ttype 1 only adds, 2 and 4 only subtract, any other ttype changes nothing.
    db.forEach(balancesSql(), [&expected](const QSqlRecord &r) {
        const int ttype = r.value(1).toInt();
        const Money kolvo = Money::fromVariant(r.value(4));
        std::map<Id, Money> &item = expected[toId(r.value(0))];
        if (ttype == 1 || ttype == 3)
            item[toId(r.value(2))] += kolvo;
        if (ttype >= 2 && ttype <= 4)
            item[toId(r.value(3))] -= kolvo;
    });
    // Per item: its non-zero warehouse balances and its total over all warehouses.
    std::map<Id, std::pair<std::map<Id, Money>, Money>> nonZero;
    for (const auto &[item, places] : expected) {
        std::map<Id, Money> kept;
        Money total;
        for (const auto &[warehouse, balance] : places) {
            // Zero warehouses are dropped from the kept map, but their balance still goes into the
            // total.
            if (!balance.isZero())
                kept[warehouse] = balance;
            total += balance;
        }
        // An item can drop out despite non-zero warehouses: +3 at warehouse 1 and -3 at warehouse
        // 2 total zero and leave it out.
        if (!total.isZero())
            nonZero[item] = {kept, total};
    }
    // The count check catches items the reference has but the screen lacks, which the loop over
    // the screen's rows alone would miss.
    if (report.rows.size() != nonZero.size())
        differ(QStringLiteral("BALANCES_SCREEN: %1 items on the screen, %2 in the reference")
                   .arg(report.rows.size())
                   .arg(nonZero.size()));
    for (const stock::DateBalanceRow &row : report.rows) {
        const auto found = nonZero.find(row.idtovar);
        if (found == nonZero.end())
            differ(QStringLiteral("BALANCES_SCREEN: %1 is not in the reference").arg(itemText(row.idtovar)));
        // The screen's warehouse map must equal the kept map exactly, so a zero balance the screen
        // keeps for a warehouse also counts as a difference; its total must equal the sum over all
        // warehouses.
        if (row.warehouses != found->second.first || row.itogo != found->second.second)
            differ(
                QStringLiteral("BALANCES_SCREEN: %1 holds %2 in all on the screen, %3 in the reference, or "
                               "its warehouses differ")
                    .arg(itemText(row.idtovar), row.itogo.toString(), found->second.second.toString()));
    }
}

// The four quantities and their four amounts, each batch valued at its own
// price, summed per item; items with anything non-zero.
void checkMovement(Db &db, const QDate &from, const stock::MovementReport &report)
{
    // Index 0 to 3 in both arrays: opening, in, out and closing, in the column order of
    // movementSql.
    struct Sums
    {
        std::array<Money, 4> quantity;
        std::array<Money, 4> amount;
    };
    std::map<Id, Sums> expected;
    // Money over all batches, compared with the screen's four sums at the end.
    std::array<Money, 4> totals;
    db.forEach(movementSql(from), [&](const QSqlRecord &r) {
        const Money cena = Money::fromVariant(r.value(2));
        std::array<Money, 4> q;
        for (int i = 0; i < 4; ++i)
            q[size_t(i)] = Money::fromVariant(r.value(3 + i));
        // Each batch must satisfy closing = opening + in - out: with opening 10, in 5 and out 3
        // the closing must be 12, or the reference itself does not add up.
        if (q[3] != q[0] + q[1] - q[2])
            differ(QStringLiteral("MOVEMENT_SCREEN: batch %1's lines do not add up").arg(toId(r.value(0))));
        // Batches with all four quantities zero add nothing and create no item entry.
        if (std::all_of(q.begin(), q.end(), [](Money m) { return m.isZero(); }))
            return;
        Sums &item = expected[toId(r.value(1))];
        for (size_t i = 0; i < 4; ++i) {
            item.quantity[i] += q[i];
            // Each batch is valued at its own cena, so two batches of one item at 10.00 and 12.00
            // with one unit each give 22.00.
            item.amount[i] += cena.times(q[i]);
            // totals take every non-zero batch, including those of items the erase below removes.
            totals[i] += cena.times(q[i]);
        }
    });
    // An item whose batches' quantities cancel to four zeros is dropped, as the screen is expected
    // to leave it out.
    std::erase_if(expected, [](const auto &item) {
        return std::all_of(item.second.quantity.begin(), item.second.quantity.end(),
                           [](Money m) { return m.isZero(); });
    });
    const stock::Movement &m = report.movement;
    if (m.rows.size() != expected.size())
        differ(QStringLiteral("MOVEMENT_SCREEN: %1 items on the screen, %2 in the reference")
                   .arg(m.rows.size())
                   .arg(expected.size()));
    for (const stock::MovementRow &row : m.rows) {
        const auto found = expected.find(row.idt);
        if (found == expected.end())
            differ(QStringLiteral("MOVEMENT_SCREEN: %1 is not in the reference").arg(itemText(row.idt)));
        const Sums &e = found->second;
        const std::array<Money, 4> quantity{row.ow, row.plus, row.minus, row.oi};
        const std::array<Money, 4> amount{row.owAmount, row.plusAmount, row.minusAmount, row.oiAmount};
        // Quantities and amounts must both match exactly; the message shows the quantities of both
        // sides.
        if (quantity != e.quantity || amount != e.amount)
            differ(
                QStringLiteral("MOVEMENT_SCREEN: %1: %2 %3 %4 %5 on the screen, %6 %7 %8 %9 in the reference")
                    .arg(itemText(row.idt), row.ow.toString(), row.plus.toString(), row.minus.toString(),
                         row.oi.toString(), e.quantity[0].toString(), e.quantity[1].toString(),
                         e.quantity[2].toString(), e.quantity[3].toString()));
    }
    // The totals are compared as money only, against the amounts of every batch summed.
    if (std::array<Money, 4>{m.owSum, m.plusSum, m.minusSum, m.oiSum} != totals)
        differ(QStringLiteral("MOVEMENT_SCREEN: the money totals differ from the reference's"));
}

// The cells of the block in both files; throws Mismatch at the first that differs.
void compareCells(const char *name, const QString &oursPath, const QString &writerPath,
                  const QList<XlsxRange> &blocks)
{
    // Both files are read back with the same reader, and only cell values are compared, not
    // formats.
    XlsxBook oursBook(oursPath);
    XlsxBook writerBook(writerPath);
    const XlsxSheet &a = oursBook.sheet(1);
    const XlsxSheet &b = writerBook.sheet(1);
    // Each range is inclusive at both ends, rows and columns counted from 1.
    for (const XlsxRange &block : blocks)
        for (int row = block.firstRow; row <= block.lastRow; ++row)
            for (int col = block.firstCol; col <= block.lastCol; ++col)
                if (a.value(row, col) != b.value(row, col))
                    differ(QStringLiteral("%1: cell %2 is \"%3\" in our sheet, \"%4\" in libxlsxwriter's")
                               .arg(QLatin1String(name), xlsx::cellAddress(row, col),
                                    a.value(row, col).toString(), b.value(row, col).toString()));
}

// The formats the templates give the cells our sheets write.
struct WriterFormats
{
    // The formats belong to book until it is closed; all three exist before any cell uses them.
    explicit WriterFormats(lxw_workbook *book)
        : text(workbook_add_format(book)), number(workbook_add_format(book)),
          heading(workbook_add_format(book))
    {
        // All three get a thin border; text and heading also wrap.
        for (lxw_format *f : {text, number, heading})
            format_set_border(f, LXW_BORDER_THIN);
        format_set_text_wrap(text);
        format_set_num_format(number, "#,##0.00");
        format_set_bold(heading);
        format_set_bg_color(heading, 0xE3F2F2);
        format_set_text_wrap(heading);
    }
    lxw_format *text;
    lxw_format *number;
    lxw_format *heading;
};

void writeText(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format)
{
    // Our rows and columns count from 1, libxlsxwriter's from 0: row 3, column 1 is written to (2,
    // 0), cell A3.
    worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), text.toUtf8().constData(), format);
}

// A quantity or amount cell: left empty for zero, as our sheets do.
void writeNumber(lxw_worksheet *sheet, int row, int col, Money value, lxw_format *format)
{
    // A zero still gets the cell's format through a blank cell; only the value stays empty.
    if (value.isZero())
        worksheet_write_blank(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), format);
    else
        worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), value.toDouble(), format);
}

// A price or total cell: written even when zero.
void writeAmount(lxw_worksheet *sheet, int row, int col, Money value, lxw_format *format)
{
    worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), value.toDouble(), format);
}

void close(lxw_workbook *book, const QString &path)
{
    // workbook_close writes the file; a failure becomes an XlsxError, which main reports before
    // returning 1.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw XlsxError(QStringLiteral("libxlsxwriter could not write %1").arg(path));
}

void writeBalances(const QString &path, const stock::BalancesReport &r)
{
    // QFile::encodeName gives the path in the file system's encoding for the C library.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const WriterFormats f(book);
    // Title and filter go to A3 and A5 without a format; main compares exactly those two cells.
    writeText(sheet, 3, 1, QStringLiteral("Остатки на ") + r.date.toString(QStringLiteral("dd.MM.yyyy")),
              nullptr);
    writeText(sheet, 5, 1, r.filter, nullptr);
    // One column per warehouse of the report from kBalancesFirstCol, then the total column right
    // after the last: with 3 warehouses and a first column of 4 the total lands in column 7.
    const int warehouses = int(r.warehouses.size());
    for (int i = 0; i < warehouses; ++i)
        writeText(sheet, stock::kBalancesHeadingRow, stock::kBalancesFirstCol + i,
                  r.warehouses[size_t(i)].name, f.heading);
    writeText(sheet, stock::kBalancesHeadingRow, stock::kBalancesFirstCol + warehouses,
              QStringLiteral("Итого"), f.heading);
    // Items take the rows after the heading, one each, in report order.
    int row = stock::kBalancesHeadingRow;
    for (const stock::DateBalanceRow &item : r.rows) {
        ++row;
        writeText(sheet, row, 1, stock::itemWithUnitAndGroup(item), f.text);
        writeText(sheet, row, 2, stock::codeAndMaker(item.kodt, item.kodt5), f.text);
        // Column 3 holds cenar through writeAmount, so a zero price is written, not left blank.
        writeAmount(sheet, row, 3, item.cenar, f.number);
        for (int i = 0; i < warehouses; ++i) {
            // A warehouse missing from the item's map is written as a default Money in that
            // warehouse's column.
            const auto found = item.warehouses.find(r.warehouses[size_t(i)].id);
            writeNumber(sheet, row, stock::kBalancesFirstCol + i,
                        found == item.warehouses.end() ? Money() : found->second, f.number);
        }
        // The total column is written even when zero.
        writeAmount(sheet, row, stock::kBalancesFirstCol + warehouses, item.itogo, f.number);
    }
    close(book, path);
}

void writeMovement(const QString &path, const stock::MovementReport &r)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const WriterFormats f(book);
    // The title block fills A1 to A3, which main compares as one range.
    writeText(sheet, 1, 1, QStringLiteral("Движение по складу"), nullptr);
    writeText(sheet, 2, 1,
              QStringLiteral("за период ") + r.from.toString(QStringLiteral("dd.MM.yyyy")) +
                  QStringLiteral(" - ") + r.to.toString(QStringLiteral("dd.MM.yyyy")),
              nullptr);
    writeText(sheet, 3, 1, QStringLiteral("Склад: ") + r.warehouseName, nullptr);
    // The row before the first item row, so the first ++row lands on kMovementFirstRow.
    int row = stock::kMovementFirstRow - 1;
    for (const stock::MovementRow &item : r.movement.rows) {
        ++row;
        writeText(sheet, row, 1, item.nameg, f.text);
        writeText(sheet, row, 2, item.namet, f.text);
        writeText(sheet, row, 3, stock::codeAndMaker(item.kod, item.kod5), f.text);
        writeText(sheet, row, 4, item.edizm, f.text);
        writeAmount(sheet, row, 5, item.cena, f.number);
        const Money quantities[] = {item.ow, item.plus, item.minus, item.oi};
        const Money amounts[] = {item.owAmount, item.plusAmount, item.minusAmount, item.oiAmount};
        // Each quantity is followed by its amount: pair i takes columns 6+2i and 7+2i, so out (i =
        // 2) goes to columns 10 and 11.
        for (int i = 0; i < 4; ++i) {
            writeNumber(sheet, row, 6 + 2 * i, quantities[i], f.number);
            writeNumber(sheet, row, 7 + 2 * i, amounts[i], f.number);
        }
    }
    // The totals row follows the last item: with n items it is kMovementFirstRow + n, the
    // totalsRow main computes.
    ++row;
    writeText(sheet, row, 1, QStringLiteral("Итого"), f.heading);
    const Money totals[] = {r.movement.owSum, r.movement.plusSum, r.movement.minusSum, r.movement.oiSum};
    // Only the amount columns 7, 9, 11 and 13 get totals; the quantity columns of this row stay
    // empty.
    for (int i = 0; i < 4; ++i)
        writeAmount(sheet, row, 7 + 2 * i, totals[i], f.number);
    close(book, path);
}

} // namespace

int main(int argc, char *argv[])
{
    // With no platform set, Qt's offscreen platform lets the widget screens be built without a
    // display; a platform set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    // --keep leaves the sheets for a look with another reader.
    const bool keep = arguments.contains(QStringLiteral("--keep"));
    // Exactly one path, plus --keep if given, in either order.
    if (arguments.size() != (keep ? 2 : 1)) {
        std::fprintf(stderr,
                     "usage: bench_stock_screens PATH [--keep] (PATH: a database made by make_bench_db)\n");
        return 2;
    }
    QTemporaryDir work;
    // With --keep the work folder, holding both sheets and the template copies, stays after exit.
    work.setAutoRemove(!keep);
    // The two templates are copied into FORM_EXCEL under the work folder, which becomes the
    // session's WorkDir below.
    const QString forms = QDir(work.path()).filePath(QStringLiteral("FORM_EXCEL"));
    QDir().mkpath(forms);
    for (const QString &name : {stock::kBalancesTemplate, stock::kMovementTemplate})
        QFile::copy(QDir(QStringLiteral(TEVO_FORMS_DIR)).filePath(name), QDir(forms).filePath(name));
    try {
        Db db;
        // The path is whichever argument is not --keep.
        const QString path = arguments.at(arguments.at(0) == QLatin1String("--keep") ? 1 : 0);
        db.open(QStringLiteral("127.0.0.1"), QFileInfo(path).absoluteFilePath());
        Session session;
        session.WorkDir = work.path();
        QuietDesktop desktop;
        ScreenRegistry screens;
        // Answers a pick through "gruppa" at once with warehouse kWarehouse, so choosing the
        // warehouse opens no dialog.
        screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = kWarehouse;
            pick.name = QStringLiteral("Склад 1");
        });
        AppContext ctx{session, db, desktop, screens};
        // The number of lines in obrt2, showing how large the database is.
        std::printf("lines: %lld\n", db.scalar(QStringLiteral("select count(*) from obrt2")).toLongLong());

        BalancesScreen balances(ctx);
        balances.dateEdit()->setDate(kToday);
        const auto formBalances = [&] { balances.form(); };
        // The first form is checked against the reference before any timing, so a wrong result
        // stops the run before its timings print.
        formBalances();
        checkBalances(db, balances.report());
        // The screen forms again in each of compare's rounds, against raw reading every row of the
        // statement checkBalances used.
        compare("BALANCES_SCREEN", formBalances, [&] { raw(db, balancesSql()); });
        std::printf("  %d goods x %d columns\n", balances.grid()->model()->rowCount(),
                    balances.grid()->model()->columnCount());

        MovementScreen movement(ctx);
        movement.chooseWarehouse();
        // From 12.12.2025 to 11.12.2026: a year back from kToday plus one day, so the period is
        // one year counting both ends.
        const QDate from = kToday.addYears(-1).addDays(1);
        movement.fromEdit()->setDate(from);
        movement.toEdit()->setDate(kToday);
        const auto formMovement = [&] { movement.form(); };
        formMovement();
        checkMovement(db, from, movement.report());
        compare("MOVEMENT_SCREEN", formMovement, [&] { raw(db, movementSql(from)); });
        std::printf("  %d goods\n", movement.grid()->model()->rowCount());

        const QString writerPath = QDir(work.path()).filePath(QStringLiteral("writer.xlsx"));
        const auto balancesSheet = [&] { balances.exportSheet(); };
        // This first export writes our sheet and its path lands in desktop.opened; writeBalances
        // then writes the same report to writer.xlsx.
        balancesSheet();
        writeBalances(writerPath, balances.report());
        // The last column compared is the total column, right after the warehouses.
        const int balanceColumns = stock::kBalancesFirstCol + int(balances.report().warehouses.size());
        const int lastBalanceRow = stock::kBalancesHeadingRow + int(balances.report().rows.size());
        // Title A3, filter A5, the heading row across the warehouse and total columns, and the
        // item rows plus one row past them.
        compareCells("BALANCES_SHEET", desktop.opened, writerPath,
                     {XlsxRange{3, 1, 3, 1}, XlsxRange{5, 1, 5, 1},
                      XlsxRange{stock::kBalancesHeadingRow, stock::kBalancesFirstCol,
                                stock::kBalancesHeadingRow, balanceColumns},
                      XlsxRange{stock::kBalancesHeadingRow + 1, 1, lastBalanceRow + 1, balanceColumns}});
        // Each round rewrites both files; desktop.opened is read again afterwards for the size of
        // our sheet.
        compare("BALANCES_SHEET", balancesSheet, [&] { writeBalances(writerPath, balances.report()); });
        std::printf("  sizes: %lld / %lld bytes\n", QFileInfo(desktop.opened).size(),
                    QFileInfo(writerPath).size());
        const auto movementSheet = [&] { movement.exportSheet(); };
        movementSheet();
        // writer.xlsx is overwritten with the movement sheet.
        writeMovement(writerPath, movement.report());
        // Items take rows kMovementFirstRow to totalsRow - 1 and the totals row is totalsRow; the
        // compared range goes one row past it.
        const int totalsRow = stock::kMovementFirstRow + int(movement.report().movement.rows.size());
        compareCells("MOVEMENT_SHEET", desktop.opened, writerPath,
                     {XlsxRange{1, 1, 3, 1},
                      XlsxRange{stock::kMovementFirstRow, 1, totalsRow + 1, stock::kMovementColumns}});
        compare("MOVEMENT_SHEET", movementSheet, [&] { writeMovement(writerPath, movement.report()); });
        std::printf("  sizes: %lld / %lld bytes\n", QFileInfo(desktop.opened).size(),
                    QFileInfo(writerPath).size());
        if (keep)
            std::printf("sheets kept in %s\n", qPrintable(work.path()));
        // The transaction is rolled back before closing, so nothing is kept.
        db.rollback();
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    } catch (const XlsxError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    } catch (const Mismatch &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
