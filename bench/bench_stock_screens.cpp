// The stock screens end to end on the generated benchmark database: "Остатки
// на дату" and "Движение по складу" (warehouse 1, the year to 11.12.2026) from
// their queries to the filled grid model, against one raw SQL aggregation of
// the same rows; and their sheets against writing the same cells with
// libxlsxwriter. It only reads the database.
// Run: bench_stock_screens PATH [--keep]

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
#include <cstdio>
#include <functional>

namespace {

const QDate kToday(2026, 12, 11);
constexpr Id kWarehouse = 1;

// Answers nothing and opens nothing; errors go to stderr.
class QuietDesktop final : public Desktop
{
public:
    void info(const QStringList &lines) override { print(lines); }
    void warn(const QStringList &lines) override { print(lines); }
    void error(const QStringList &lines) override { print(lines); }
    bool ask(const QStringList &, bool) override { return false; }
    bool askDestructive(const QStringList &) override { return false; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    bool startProgram(const QString &, const QStringList &, bool, bool) override { return false; }
    bool openDocument(const QString &path) override
    {
        opened = path;
        return true;
    }
    void copyPicture(const QImage &) override {}

    QString opened;

private:
    static void print(const QStringList &lines)
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(lines.join('\n')));
    }
};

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
    std::fflush(stdout);
}

qint64 raw(Db &db, const QString &sql)
{
    qint64 values = 0;
    db.forEach(sql, [&values](const QSqlRecord &r) {
        for (int i = 0; i < r.count(); ++i)
            values += r.value(i).isValid() ? 1 : 0;
    });
    return values;
}

const QString kGoodsLines = QStringLiteral(
    " from post p, obrt o, tovar t, gruppat g, obrt2 o2, razdel r where t.usl<>1 and g.idrazdel=r.id "
    "and o.idpost=p.id and o.idtovar=t.id and t.idgruppa=g.id and o2.idobrt=o.id");

QString balancesSql()
{
    return QStringLiteral("select o.idtovar, o2.ttype, o2.idsklad, o2.idsklad2, sum(o2.kolvo)") +
           kGoodsLines + QStringLiteral(" and o2.dat<=") + sqlDate(kToday) +
           QStringLiteral(" group by 1, 2, 3, 4");
}

QString movementSql(const QDate &from)
{
    return QStringLiteral(
               "select o.idtovar, "
               "sum(case when o2.idsklad=1 and o2.ttype in (1,3) and o2.dat<%1 then o2.kolvo else 0 end) - "
               "sum(case when o2.idsklad2=1 and o2.ttype in (2,3,4) and o2.dat<%1 then o2.kolvo else 0 "
               "end), sum(case when o2.idsklad=1 and o2.ttype in (1,3) and o2.dat between %1 and %2 then "
               "o2.kolvo else 0 end), sum(case when o2.idsklad2=1 and o2.ttype in (2,3,4) and o2.dat "
               "between %1 and %2 then o2.kolvo else 0 end)")
               .arg(sqlDate(from), sqlDate(kToday)) +
           kGoodsLines + QStringLiteral(" group by 1");
}

// The formats the templates give the cells our sheets write.
struct WriterFormats
{
    explicit WriterFormats(lxw_workbook *book)
        : text(workbook_add_format(book)), number(workbook_add_format(book)),
          heading(workbook_add_format(book))
    {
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
    worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), text.toUtf8().constData(), format);
}

void writeNumber(lxw_worksheet *sheet, int row, int col, Money value, lxw_format *format)
{
    if (value.isZero())
        worksheet_write_blank(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), format);
    else
        worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), value.toDouble(), format);
}

void close(lxw_workbook *book, const QString &path)
{
    if (workbook_close(book) != LXW_NO_ERROR)
        throw XlsxError(QStringLiteral("libxlsxwriter could not write %1").arg(path));
}

void writeBalances(const QString &path, const stock::BalancesReport &r)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const WriterFormats f(book);
    writeText(sheet, 3, 1, QStringLiteral("Остатки на ") + r.date.toString(QStringLiteral("dd.MM.yyyy")),
              nullptr);
    writeText(sheet, 5, 1, r.filter, nullptr);
    const int warehouses = int(r.warehouses.size());
    for (int i = 0; i < warehouses; ++i)
        writeText(sheet, stock::kBalancesHeadingRow, stock::kBalancesFirstCol + i,
                  r.warehouses[size_t(i)].name, f.heading);
    writeText(sheet, stock::kBalancesHeadingRow, stock::kBalancesFirstCol + warehouses,
              QStringLiteral("Итого"), f.heading);
    int row = stock::kBalancesHeadingRow;
    for (const stock::DateBalanceRow &item : r.rows) {
        ++row;
        writeText(sheet, row, 1, stock::itemWithUnitAndGroup(item), f.text);
        writeText(sheet, row, 2, stock::codeAndMaker(item.kodt, item.kodt5), f.text);
        writeNumber(sheet, row, 3, item.cenar, f.number);
        for (int i = 0; i < warehouses; ++i) {
            const auto found = item.warehouses.find(r.warehouses[size_t(i)].id);
            writeNumber(sheet, row, stock::kBalancesFirstCol + i,
                        found == item.warehouses.end() ? Money() : found->second, f.number);
        }
        writeNumber(sheet, row, stock::kBalancesFirstCol + warehouses, item.itogo, f.number);
    }
    close(book, path);
}

void writeMovement(const QString &path, const stock::MovementReport &r)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const WriterFormats f(book);
    writeText(sheet, 1, 1, QStringLiteral("Движение по складу"), nullptr);
    writeText(sheet, 2, 1,
              QStringLiteral("за период ") + r.from.toString(QStringLiteral("dd.MM.yyyy")) +
                  QStringLiteral(" - ") + r.to.toString(QStringLiteral("dd.MM.yyyy")),
              nullptr);
    writeText(sheet, 3, 1, QStringLiteral("Склад: ") + r.warehouseName, nullptr);
    int row = stock::kMovementFirstRow - 1;
    for (const stock::MovementRow &item : r.movement.rows) {
        ++row;
        writeText(sheet, row, 1, item.nameg, f.text);
        writeText(sheet, row, 2, item.namet, f.text);
        writeText(sheet, row, 3, stock::codeAndMaker(item.kod, item.kod5), f.text);
        writeText(sheet, row, 4, item.edizm, f.text);
        writeNumber(sheet, row, 5, item.cena, f.number);
        const Money quantities[] = {item.ow, item.plus, item.minus, item.oi};
        for (int i = 0; i < 4; ++i) {
            writeNumber(sheet, row, 6 + 2 * i, quantities[i], f.number);
            writeNumber(sheet, row, 7 + 2 * i, item.cena.times(quantities[i]), f.number);
        }
    }
    ++row;
    writeText(sheet, row, 1, QStringLiteral("Итого"), f.heading);
    const Money totals[] = {r.movement.owSum, r.movement.plusSum, r.movement.minusSum, r.movement.oiSum};
    for (int i = 0; i < 4; ++i)
        writeNumber(sheet, row, 7 + 2 * i, totals[i], f.number);
    close(book, path);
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
    if (arguments.size() != (keep ? 2 : 1)) {
        std::fprintf(stderr,
                     "usage: bench_stock_screens PATH [--keep] (PATH: a database made by make_bench_db)\n");
        return 2;
    }
    QTemporaryDir work;
    work.setAutoRemove(!keep);
    const QString forms = QDir(work.path()).filePath(QStringLiteral("FORM_EXCEL"));
    QDir().mkpath(forms);
    for (const QString &name : {stock::kBalancesTemplate, stock::kMovementTemplate})
        QFile::copy(QDir(QStringLiteral(TEVO_FORMS_DIR)).filePath(name), QDir(forms).filePath(name));
    try {
        Db db;
        const QString path = arguments.at(arguments.at(0) == QLatin1String("--keep") ? 1 : 0);
        db.open(QStringLiteral("127.0.0.1"), QFileInfo(path).absoluteFilePath());
        Session session;
        session.WorkDir = work.path();
        QuietDesktop desktop;
        ScreenRegistry screens;
        screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = kWarehouse;
            pick.name = QStringLiteral("Склад 1");
        });
        AppContext ctx{session, db, desktop, screens};
        std::printf("lines: %lld\n", db.scalar(QStringLiteral("select count(*) from obrt2")).toLongLong());

        BalancesScreen balances(ctx);
        balances.dateEdit()->setDate(kToday);
        const auto formBalances = [&] { balances.form(); };
        compare("BALANCES_SCREEN", formBalances, [&] { raw(db, balancesSql()); });
        std::printf("  %d goods x %d columns\n", balances.grid()->model()->rowCount(),
                    balances.grid()->model()->columnCount());

        MovementScreen movement(ctx);
        movement.chooseWarehouse();
        const QDate from = kToday.addYears(-1).addDays(1);
        movement.fromEdit()->setDate(from);
        movement.toEdit()->setDate(kToday);
        const auto formMovement = [&] { movement.form(); };
        compare("MOVEMENT_SCREEN", formMovement, [&] { raw(db, movementSql(from)); });
        std::printf("  %d goods\n", movement.grid()->model()->rowCount());

        const QString writerPath = QDir(work.path()).filePath(QStringLiteral("writer.xlsx"));
        const auto balancesSheet = [&] { balances.exportSheet(); };
        compare("BALANCES_SHEET", balancesSheet, [&] { writeBalances(writerPath, balances.report()); });
        std::printf("  sizes: %lld / %lld bytes\n", QFileInfo(desktop.opened).size(),
                    QFileInfo(writerPath).size());
        const auto movementSheet = [&] { movement.exportSheet(); };
        compare("MOVEMENT_SHEET", movementSheet, [&] { writeMovement(writerPath, movement.report()); });
        std::printf("  sizes: %lld / %lld bytes\n", QFileInfo(desktop.opened).size(),
                    QFileInfo(writerPath).size());
        if (keep)
            std::printf("sheets kept in %s\n", qPrintable(work.path()));
        db.rollback();
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    } catch (const XlsxError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
