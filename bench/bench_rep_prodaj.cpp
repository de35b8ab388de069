// The sales report on the generated benchmark database, for one year of
// sales: from "Сформировать" to a filled grid, detailed and condensed, against
// one raw SQL "select ... group by" giving the same item totals (and from
// them the group totals); the table sheet of that report against writing the
// same cells with libxlsxwriter; the peak memory. The database given is
// copied first and only the copy is opened.
// Run: bench_rep_prodaj PATH [--keep] (PATH: a database made by make_bench_db)

#include "common/id.h"
#include "common/money.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "platform/xlsx.h"
#include "reports/sales_report.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

const QDate kTo(2026, 12, 11);
// From 12.12.2025 to 11.12.2026 inclusive: one year ending at kTo.
const QDate kFrom = kTo.addYears(-1).addDays(1);

// Answers nothing; errors go to stderr; the document shown is remembered.
class QuietDesktop final : public Desktop
{
public:
    void info(const QStringList &lines) override { print(lines); }
    void warn(const QStringList &lines) override { print(lines); }
    void error(const QStringList &lines) override { print(lines); }
    // Every question is answered no, so no dialog stops a run.
    bool ask(const QStringList &, bool) override { return false; }
    bool askDestructive(const QStringList &) override { return false; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    bool startProgram(const QString &, const QStringList &, bool, bool) override { return false; }
    // Only records the path; runMode reads the exported sheet's size from it and then deletes the
    // file.
    bool openDocument(const QString &path) override
    {
        opened = path;
        return true;
    }
    void copyPicture(const QImage &) override {}

    // Path of the last document shown; empty until something is opened.
    QString opened;

private:
    static void print(const QStringList &lines)
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(lines.join('\n')));
    }
};

// ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB. It is a peak, so it never
// goes down during the run.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// One run of the work, in wall-clock seconds.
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
    double best[2] = {1e9, 1e9};
    for (int i = 0; i < rounds; ++i) {
        best[0] = std::min(best[0], seconds(ours));
        best[1] = std::min(best[1], seconds(reference));
    }
    std::printf("%s: ours %.3f s, reference %.3f s, ratio %.2f\n", name, best[0], best[1], best[0] / best[1]);
    // Flushed so progress appears at once and in order when the output is piped.
    std::fflush(stdout);
}

// The item totals as a plain client would ask for them, each amount rounded
// per line by the server; the group totals are their sums.
QString referenceSql(bool condensed)
{
    // Condensed adds the cost and sale prices to the keys, so one item sold at two prices gives
    // two rows. The sums then start at column 4 instead of 2.
    const QString keys =
        condensed ? QStringLiteral("g.id, t.id, o.cena, o2.cenap") : QStringLiteral("g.id, t.id");
    return QStringLiteral("select ") + keys +
           QStringLiteral(
               ", sum(o2.kolvo), sum(round(o2.kolvo*o.cena,2)), "
               "sum(round(o.stnds*round(o2.kolvo*o.cena,2)/100,2)), sum(round(o2.kolvo*o2.cenap,2)), "
               "sum(round(o2.ndsp*round(o2.kolvo*o2.cenap,2)/100,2)) "
               "from post p, obrt o, tovar t, gruppat g, obrt2 o2, oper op, razdel r, kart k, sklad s "
               "where s.id=o2.idsklad2 and op.prodavec=k.id and g.idrazdel=r.id and o2.idoper=op.id "
               "and op.idpost=p.id and o.idtovar=t.id and t.idgruppa=g.id and o2.idobrt=o.id "
               "and o2.dat>=") +
           sqlDate(kFrom) + QStringLiteral(" and o2.dat<=") + sqlDate(kTo) +
           QStringLiteral(" and o2.ttype=4 group by ") + keys;
}

// The same with only the tables the totals need, for comparison.
QString bareSql()
{
    // Leaves out the VAT sums and the joins the report's filters need; it is printed for
    // comparison only and never checked.
    return QStringLiteral("select t.idgruppa, o.idtovar, sum(o2.kolvo), sum(round(o2.kolvo*o.cena,2)), "
                          "sum(round(o2.kolvo*o2.cenap,2)) from obrt2 o2, obrt o, tovar t "
                          "where o2.idobrt=o.id and o.idtovar=t.id and o2.ttype=4 and o2.dat>=") +
           sqlDate(kFrom) + QStringLiteral(" and o2.dat<=") + sqlDate(kTo) + QStringLiteral(" group by 1, 2");
}

// A result that differs from its reference; the message says where.
struct Mismatch : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// What both sides are compared on: row counts by level, and the four grand totals.
struct Totals
{
    int items = 0;
    int groups = 0;
    Money s1;
    Money nds;
    Money sp1;
    Money ndsp;
};

// Reads the sums at first+1 to first+4, e.g. detailed with first=2: columns 3, 4, 5 and 6 are
// cost, VAT, sale and sale VAT. Items are the rows returned; groups are the distinct group ids
// among them.
Totals reference(Db &db, bool condensed)
{
    Totals totals;
    std::map<Id, Money> groups;
    const int first = condensed ? 4 : 2;
    db.forEach(referenceSql(condensed), [&](const QSqlRecord &r) {
        ++totals.items;
        groups[toId(r.value(0))] += Money::fromVariant(r.value(first + 3));
        totals.s1 += Money::fromVariant(r.value(first + 1));
        totals.nds += Money::fromVariant(r.value(first + 2));
        totals.sp1 += Money::fromVariant(r.value(first + 3));
        totals.ndsp += Money::fromVariant(r.value(first + 4));
    });
    totals.groups = int(groups.size());
    return totals;
}

// Counts item and group rows, and reads the first row as the grand total, so the report must not
// be empty.
Totals ours(const sales_report::Report &report)
{
    Totals totals;
    for (const sales_report::Row &row : report.rows) {
        totals.items += row.level == sales_report::Item ? 1 : 0;
        totals.groups += row.level == sales_report::Group ? 1 : 0;
    }
    const sales_report::Row &total = report.rows.front();
    totals.s1 = total.s1;
    totals.nds = total.nds;
    totals.sp1 = total.sp1;
    totals.ndsp = total.ndsp;
    return totals;
}

// Amounts are compared exactly, with no tolerance.
bool agree(const Totals &a, const Totals &b)
{
    return a.items == b.items && a.groups == b.groups && a.s1 == b.s1 && a.nds == b.nds && a.sp1 == b.sp1 &&
           a.ndsp == b.ndsp;
}

QString describe(const Totals &t)
{
    return QStringLiteral("%1 groups, %2 item rows, cost %3 + VAT %4, sale %5 + VAT %6")
        .arg(t.groups)
        .arg(t.items)
        .arg(t.s1.toString(), t.nds.toString(), t.sp1.toString(), t.ndsp.toString());
}

// The formats our sheet gives a report row, for the same cells in libxlsxwriter.
struct WriterFormats
{
    // Builds text, number and date formats for levels 0 to 3, with a thin border and Calibri 9.
    // Levels 0 to 2 get their fill from kFills; levels 1 and 2 are also bold; level 3 has neither.
    // The formats belong to the workbook.
    explicit WriterFormats(lxw_workbook *book)
    {
        for (int level = 0; level < 4; ++level) {
            text[level] = workbook_add_format(book);
            number[level] = workbook_add_format(book);
            date[level] = workbook_add_format(book);
            for (lxw_format *f : {text[level], number[level], date[level]}) {
                format_set_border(f, LXW_BORDER_THIN);
                format_set_font_name(f, "Calibri");
                format_set_font_size(f, 9);
                if (level < 3)
                    format_set_bg_color(f, kFills[level]);
                if (level == 1 || level == 2)
                    format_set_bold(f);
            }
            format_set_text_wrap(text[level]);
            format_set_num_format(number[level], "#,##0.00");
            format_set_num_format(date[level], "dd.mm.yyyy");
        }
        lineName = workbook_add_format(book);
        format_set_border(lineName, LXW_BORDER_THIN);
        format_set_italic(lineName);
        format_set_text_wrap(lineName);
    }
    static constexpr int kFills[3] = {0xFFFFEA, 0xF0ECFF, 0xEBFFEA};
    lxw_format *text[4];
    lxw_format *number[4];
    lxw_format *date[4];
    // Italic, wrapped format for column B of line rows.
    lxw_format *lineName;
};

// Rows and columns are one-based, as in the report's sheet. Empty text is written as a blank cell
// so that the border and fill still show.
void writeText(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format)
{
    if (text.isEmpty())
        worksheet_write_blank(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), format);
    else
        worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), text.toUtf8().constData(),
                               format);
}

void writeNumber(lxw_worksheet *sheet, int row, int col, Money value, lxw_format *format)
{
    worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), value.toDouble(), format);
}

// The table sheet's cells: every report row over A..M with the level's format.
void writeTable(const QString &path, const sales_report::Report &report)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const WriterFormats f(book);
    const QStringList titles = sales_report::columnTitles(report.options.detailed);
    writeText(sheet, 1, 1, sales_report::sheetTitle(report.options), nullptr);
    writeText(sheet, 3, 1, titles[0], nullptr);
    writeText(sheet, 3, 2, titles[1], nullptr);
    int row = sales_report::kFirstSheetRow;
    for (const sales_report::Row &r : report.rows) {
        // Items use level 3's plain format only in the condensed report; otherwise the row's own
        // level picks the format. E.g. a condensed item row gets text[3].
        const bool detailedItem = r.level == sales_report::Item && report.options.detailed;
        const int level = r.level == sales_report::Item && !detailedItem ? 3 : int(r.level);
        // Only item and line rows carry a unit, a quantity and unit prices.
        const bool priced = r.level == sales_report::Item || r.level == sales_report::Line;
        const bool line = r.level == sales_report::Line;
        QString b = r.namet;
        if (r.level == sales_report::Item && !r.kodt.isEmpty())
            b += QStringLiteral("\n ") + r.kodt + QLatin1Char(' ') + r.kodt5;
        // Line rows show the post name and the lower-cased namek on two lines in column A; other
        // rows show the group name.
        writeText(sheet, row, 1, line ? r.namep + QLatin1Char('\n') + r.namek.toLower() : r.nameg,
                  f.text[level]);
        writeText(sheet, row, 2, b, line ? f.lineName : f.text[level]);
        if (line) {
            lxw_datetime when = {r.dat.year(), r.dat.month(), r.dat.day(), 0, 0, 0};
            // Column index 2 is C, one-based 3: line rows get their date there, others a blank
            // cell.
            worksheet_write_datetime(sheet, lxw_row_t(row - 1), 2, &when, f.date[level]);
        } else {
            writeText(sheet, row, 3, QString(), f.text[level]);
        }
        writeText(sheet, row, 4, priced ? r.edizm : QString(), f.text[level]);
        writeText(sheet, row, 5, priced ? sales_report::quantityText(r.kolvo) : QString(), f.text[level]);
        const Money amounts[] = {r.cena, r.s1, r.nds, r.s2, r.cenap, r.sp1, r.ndsp, r.sp2};
        // Amounts go to columns F to M. Rows without prices leave F (cost price, i=0) and J (sale
        // price, i=4) blank.
        for (int i = 0; i < 8; ++i) {
            if (!priced && (i == 0 || i == 4))
                writeText(sheet, row, 6 + i, QString(), f.number[level]);
            else
                writeNumber(sheet, row, 6 + i, amounts[i], f.number[level]);
        }
        ++row;
    }
    // The condensed report narrows column C, zero-based 2, to width 10.
    if (!report.options.detailed)
        worksheet_set_column_opt(sheet, 2, 2, 10, nullptr, nullptr);
    if (workbook_close(book) != LXW_NO_ERROR)
        throw XlsxError(QStringLiteral("libxlsxwriter could not write %1").arg(path));
}

// Signals are blocked while the box is set, so the toggle itself does not form the report. Then:
// one untimed form checked against the reference, timed rounds, time to first paint, and the sheet
// export against libxlsxwriter.
void runMode(SalesReport &screen, Db &db, QuietDesktop &desktop, const QString &writerPath, bool detailed)
{
    const char *mode = detailed ? "DETAILED" : "CONDENSED";
    screen.detailedBox()->blockSignals(true);
    screen.detailedBox()->setChecked(detailed);
    screen.detailedBox()->blockSignals(false);
    const auto form = [&screen] {
        screen.form();
        screen.finishLoading();
        screen.grid()->viewport()->grab();
    };
    const QByteArray name = QByteArray("SALES_REPORT_") + mode;
    // The first form is untimed; its report is the one checked against the reference.
    form();
    const Totals shown = ours(screen.report());
    // The reference's condensed flag is the opposite of detailed.
    const Totals expected = reference(db, !detailed);
    if (!agree(shown, expected))
        throw Mismatch(QStringLiteral("%1: the report gives %2, the reference %3")
                           .arg(QLatin1String(name), describe(shown), describe(expected))
                           .toStdString());
    compare(name.constData(), form, [&db, detailed] { reference(db, !detailed); });
    // No finishLoading inside: the time runs from forming to the grid's first painted rows. The
    // remaining rows are read just after it.
    const double firstRows = seconds([&screen] {
        screen.form();
        screen.grid()->viewport()->grab();
    });
    screen.finishLoading();
    std::printf("  first rows painted after %.3f s; %d rows in the grid\n", firstRows,
                screen.grid()->model()->rowCount());
    std::printf("  %s; the reference's agree\n", qUtf8Printable(describe(shown)));
    std::printf("  peak memory so far: %ld MiB\n", peakMegabytes());
    // One untimed export first, so that the peak memory of our sheet is shown apart from the timed
    // rounds.
    screen.exportTable();
    std::printf("  peak memory with our sheet: %ld MiB\n", peakMegabytes());
    // Two rounds each; libxlsxwriter rewrites the same file every time.
    compare((QByteArray("SALES_SHEET_") + mode).constData(), [&screen] { screen.exportTable(); },
            [&] { writeTable(writerPath, screen.report()); }, 2);
    std::printf("  sizes: %lld / %lld bytes; peak memory %ld MiB\n", QFileInfo(desktop.opened).size(),
                QFileInfo(writerPath).size(), peakMegabytes());
    // desktop.opened holds the last exported sheet; it is deleted so the next mode starts without
    // it.
    QFile::remove(desktop.opened);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    // --keep leaves the sheets for a look with another reader.
    const bool keep = arguments.contains(QStringLiteral("--keep"));
    // Every argument not starting with '-' counts as a path, and exactly one is allowed.
    const QStringList paths = QStringList(arguments).filter(QRegularExpression(QStringLiteral("^[^-]")));
    if (paths.size() != 1) {
        std::fprintf(stderr,
                     "usage: bench_rep_prodaj PATH [--keep] (PATH: a database made by make_bench_db)\n");
        return 2;
    }
    QTemporaryDir work;
    work.setAutoRemove(!keep);
    // The table template is copied into FORM_EXCEL under the work folder, which the session also
    // gets as its WorkDir.
    const QString forms = QDir(work.path()).filePath(QStringLiteral("FORM_EXCEL"));
    QDir().mkpath(forms);
    QFile::copy(QDir(QStringLiteral(TEVO_FORMS_DIR)).filePath(sales_report::kTableTemplate),
                QDir(forms).filePath(sales_report::kTableTemplate));
    const QString copy = QDir(work.path()).filePath(QStringLiteral("BENCH.FDB"));
    // Only the copy is opened, so the database given is never changed.
    if (!QFile::copy(paths.first(), copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(paths.first()));
        return 1;
    }
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), copy);
        Session session;
        session.WorkDir = work.path();
        QuietDesktop desktop;
        ScreenRegistry screens;
        AppContext ctx{session, db, desktop, screens};
        std::printf("sale lines %s - %s: %lld\n", qPrintable(kFrom.toString(QStringLiteral("dd.MM.yyyy"))),
                    qPrintable(kTo.toString(QStringLiteral("dd.MM.yyyy"))),
                    db.scalar(QStringLiteral("select count(*) from obrt2 where ttype=4 and dat>=") +
                              sqlDate(kFrom) + QStringLiteral(" and dat<=") + sqlDate(kTo))
                        .toLongLong());
        std::printf("peak memory at start: %ld MiB\n", peakMegabytes());
        SalesReport screen(ctx);
        screen.resize(1280, 720);
        screen.show();
        screen.fromEdit()->setDate(kFrom);
        screen.toEdit()->setDate(kTo);
        const QString writerPath = QDir(work.path()).filePath(QStringLiteral("writer.xlsx"));
        // Detailed first, then condensed, on the same screen and dates.
        runMode(screen, db, desktop, writerPath, true);
        runMode(screen, db, desktop, writerPath, false);
        // One run only, with the rows discarded.
        const double bare = seconds([&db] { db.forEach(bareSql(), [](const QSqlRecord &) {}); });
        std::printf("for comparison, the item totals from obrt2, obrt and tovar alone: %.3f s\n", bare);
        if (keep)
            std::printf("sheets kept in %s\n", qPrintable(work.path()));
        // Rolled back so nothing the run did is kept, even in the copy.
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
