/*
 * Compares the stock reports run from the command line with what the screens export. init() builds
 * a fresh InventoryFixture, copies both templates into FORM_EXCEL of its work folder, and adds a
 * nails batch, a transfer from it, a screws batch and a write-off of 1. Each comparison forms and
 * exports on the screen, runs the command line with the same parameters, and compares the first 14
 * columns of every row. The usage rows require status 2 and an error that names the option.
 */
#include "app/command_line.h"

#include "../warehouse/inventory/inventory_fixture.h"
#include "sheet_reader.h"
#include "warehouse/stock/place_balances_screen.h"
#include "warehouse/stock/yearly_sheet_screen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

// The stock sheets from the command line are the screens' sheets, cell for
// cell; wrong usage is told and ends with status 2.
class TstCliStockReports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void byPlaceIsTheScreens_data();
    void byPlaceIsTheScreens();
    void yearlyIsTheScreens_data();
    void yearlyIsTheScreens();
    void usage_data();
    void usage();

private:
    int run(QStringList arguments, QString *out = nullptr, QString *err = nullptr);

    // Held by pointer so that init() and cleanup() build and drop a whole fixture around each test
    // function and each of its data rows.
    std::unique_ptr<InventoryFixture> f;
};

namespace {

using F = InventoryFixture;

// Only columns 1 to 14 of rows 1 to max_row are read. Date values become ISO text so that both
// sheets compare as plain JSON.
QJsonValue cells(const QString &path)
{
    return sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def text(v):
    return v.isoformat() if hasattr(v, "isoformat") else v
out([[text(ws.cell(row=r, column=c).value) for c in range(1, 15)] for r in range(1, ws.max_row + 1)])
)"),
                             {path});
}

} // namespace

void TstCliStockReports::init()
{
    f = std::make_unique<InventoryFixture>();
    const QString forms = QDir(f->session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
    QDir().mkpath(forms);
    // The command line and the screens both find their templates in FORM_EXCEL of the current
    // folder, which run() sets to the work folder.
    for (const QString &name : {stock::kPlaceBalancesTemplate, stock::kYearlyTemplate})
        QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, QDir(forms).filePath(name));
    const Id b = f->batch(f->nails, QStringLiteral("10"), QStringLiteral("5"));
    f->transfer(b, QStringLiteral("4"), F::W, F::P, F::W10, F::Q);
    f->batch(f->screws, QStringLiteral("3"), QStringLiteral("2"), F::W10, F::Q);
    // A write-off operation of 3 March 2026 takes 1 from batch b.
    const Id off = Id(f->addOperation(2, 0, QDate(2026, 3, 3)));
    f->addLine(b, off, stock::WriteOff, QStringLiteral("1"), 0, F::W,
               QDate(2026, 3, 3), 0, F::P);
}

void TstCliStockReports::cleanup()
{
    f.reset();
}

int TstCliStockReports::run(QStringList arguments, QString *out, QString *err)
{
    // The _data functions run before init(), when there is no fixture yet. Rows therefore write
    // "@DB@", and the path is filled in here at run time.
    arguments.replaceInStrings(QStringLiteral("@DB@"), f->t.path());
    arguments.prepend(QStringLiteral("tevo-sklad"));
    QString o;
    QString e;
    QTextStream outStream(&o);
    QTextStream errStream(&e);
    const QString before = QDir::currentPath();
    // Switching to the work folder lets the command line find the copied templates; the previous
    // folder is restored right after the call.
    QDir::setCurrent(f->session.WorkDir);
    const int status = runCommandLine(arguments, outStream, errStream);
    QDir::setCurrent(before);
    // The streams are flushed before the strings are copied out, so that no buffered output is
    // lost.
    outStream.flush();
    errStream.flush();
    if (out)
        *out = o;
    if (err)
        *err = e;
    return status;
}

void TstCliStockReports::byPlaceIsTheScreens_data()
{
    QTest::addColumn<bool>("byPerson");
    QTest::newRow("Склад/МОЛ") << false;
    QTest::newRow("МОЛ/Склад") << true;
}

void TstCliStockReports::byPlaceIsTheScreens()
{
    QFETCH(bool, byPerson);
    PlaceBalancesScreen screen(f->ctx);
    // An empty dialog runner lets run() return at once instead of showing the screen modally.
    screen.setDialogRunner([](PlaceBalancesScreen &) {});
    screen.run();
    screen.dateEdit()->setDate(QDate(2026, 2, 1));
    // Index 1 of the grouping box is the grouping by person, which matches the "--by person"
    // argument added below. Index 0 matches giving no --by at all.
    screen.groupingBox()->setCurrentIndex(byPerson ? 1 : 0);
    screen.form();
    screen.exportSheet();
    // Exporting opened exactly one document on the fixture's desktop; its path is the screen's
    // sheet.
    QCOMPARE(f->desktop.openedDocuments().size(), 1);
    const QString cli = QDir(f->session.WorkDir).filePath(QStringLiteral("cli.xlsx"));
    QStringList arguments{QStringLiteral("--db"),     QStringLiteral("@DB@"),
                          QStringLiteral("--report"), QStringLiteral("stock-by-place"),
                          QStringLiteral("--date"),   QStringLiteral("01.02.2026"),
                          QStringLiteral("--xlsx"),   cli};
    if (byPerson)
        arguments << QStringLiteral("--by") << QStringLiteral("person");
    QString out;
    QString err;
    QCOMPARE(run(arguments, &out, &err), 0);
    // For this data the standard output reports a total of 56.00 in both groupings.
    QVERIFY2(out.contains(QStringLiteral("сумма 56.00")), qPrintable(out));
    const QJsonValue fromCli = cells(cli);
    QCOMPARE(fromCli, cells(f->desktop.openedDocuments()[0]));
    // The first cell is the title, with the date written as dd.MM.yyyy.
    QCOMPARE(fromCli.toArray()[0].toArray()[0].toString(), QStringLiteral("Остатки на 01.02.2026"));
}

void TstCliStockReports::yearlyIsTheScreens_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    // The name column is the value given to --kind for the same kind.
    QTest::newRow("write-offs") << int(stock::YearlyKind::WriteOffs) << "write-offs";
    QTest::newRow("sales") << int(stock::YearlyKind::Sales) << "sales";
}

void TstCliStockReports::yearlyIsTheScreens()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    YearlySheetScreen screen(f->ctx);
    screen.setDialogRunner([](YearlySheetScreen &) {});
    screen.run(stock::YearlyKind(kind));
    // The year is typed into the screen as text, the same way as the --year argument.
    screen.yearEdit()->setText(QStringLiteral("2026"));
    screen.form();
    screen.exportSheet();
    QCOMPARE(f->desktop.openedDocuments().size(), 1);
    const QString cli = QDir(f->session.WorkDir).filePath(QStringLiteral("cli.xlsx"));
    QString out;
    QString err;
    QCOMPARE(run({QStringLiteral("--db"), QStringLiteral("@DB@"), QStringLiteral("--report"),
                  QStringLiteral("yearly"), QStringLiteral("--year"), QStringLiteral("2026"),
                  QStringLiteral("--kind"), name, QStringLiteral("--xlsx"), cli},
                 &out, &err),
             0);
    QCOMPARE(cells(cli), cells(f->desktop.openedDocuments()[0]));
    // The "итого 5.00" line of the output is checked only for the write-off report.
    if (kind == int(stock::YearlyKind::WriteOffs))
        QVERIFY2(out.contains(QStringLiteral("итого 5.00")), qPrintable(out));
}

void TstCliStockReports::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    const QStringList db{QStringLiteral("--db"), QStringLiteral("@DB@")};
    const QStringList file{QStringLiteral("--xlsx"), QStringLiteral("r.xlsx")};
    const QStringList place{QStringLiteral("--report"), QStringLiteral("stock-by-place")};
    const QStringList yearly{QStringLiteral("--report"), QStringLiteral("yearly")};
    // Each reason is just the option the error must name, not the full message.
    QTest::newRow("place without a date") << db + place + file << "--date";
    // 31 February does not exist, so the date is refused even though it has the right form.
    QTest::newRow("place with a date that is none")
        << db + place + file + QStringList{QStringLiteral("--date"), QStringLiteral("31.02.2026")}
        << "--date";
    QTest::newRow("place by something else")
        << db + place + file +
               QStringList{QStringLiteral("--date"), QStringLiteral("01.02.2026"), QStringLiteral("--by"),
                           QStringLiteral("sklad")}
        << "--by";
    QTest::newRow("place without a file")
        << db + place + QStringList{QStringLiteral("--date"), QStringLiteral("01.02.2026")} << "--xlsx";
    QTest::newRow("yearly without a kind")
        << db + yearly + file + QStringList{QStringLiteral("--year"), QStringLiteral("2026")} << "--kind";
    QTest::newRow("yearly of another kind")
        << db + yearly + file +
               QStringList{QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--kind"),
                           QStringLiteral("receipts")}
        << "--kind";
    QTest::newRow("yearly with a year that is none")
        << db + yearly + file +
               QStringList{QStringLiteral("--year"), QStringLiteral("20x6"), QStringLiteral("--kind"),
                           QStringLiteral("sales")}
        << "--year";
    // --year belongs to the yearly report, so it is refused with stock-by-place.
    QTest::newRow("a year for the place report")
        << db + place + file +
               QStringList{QStringLiteral("--date"), QStringLiteral("01.02.2026"), QStringLiteral("--year"),
                           QStringLiteral("2026")}
        << "--year";
    // --date without any --report is refused as well.
    QTest::newRow("a date without a report")
        << db + QStringList{QStringLiteral("--date"), QStringLiteral("01.02.2026")} << "--date";
}

void TstCliStockReports::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QString err;
    // Only the error stream is captured; status 2 is what each usage row expects.
    QCOMPARE(run(arguments, nullptr, &err), 2);
    QVERIFY2(err.contains(reason), qPrintable(err));
}

QTEST_MAIN(TstCliStockReports)
#include "tst_cli_stock_reports.moc"
