/*
 * Tests the document command of the command line. For each document kind, the workbook written
 * with --document must match, cell for cell and in its merged ranges, the sheet the fixture makes
 * for the same operation and person. Wrong arguments must end with status 2 and a reason.
 * Documents that cannot be made for an operation must end with status 1 and leave no file. Every
 * run goes through run(), which prepends a program name, switches the current folder for the call
 * and captures both output streams.
 */
#include "../warehouse/documents/documents_fixture.h"

#include "app/command_line.h"
#include "warehouse/stock/batch_stock.h"

#include <QJsonDocument>

namespace {

struct Run
{
    // The status returned by runCommandLine: the tests expect 0 on success, 1 on a refused
    // document and 2 on wrong usage.
    int status = 0;
    QString out;
    QString err;
};

Run run(const QStringList &arguments)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // The current folder is saved and restored, so the switch made for the templates does not
    // carry over into the rest of the test.
    const QString before = QDir::currentPath();
    // The templates are found beside the data: FORM_EXCEL of the current folder.
    QDir::setCurrent(QFileInfo(QStringLiteral(TEVO_FORMS_DIR)).absolutePath());
    // The program name takes the place of argv[0], so the arguments proper start after it.
    r.status = runCommandLine(QStringList{QStringLiteral("tevo-sklad")} + arguments, out, err);
    QDir::setCurrent(before);
    return r;
}

// Every value of the sheet by address, and its merged blocks.
QJsonObject wholeSheet(const QString &path)
{
    // The script reads the first worksheet, keys every non-empty cell by its address and sorts the
    // merged ranges. The order in which ranges are stored then does not affect the comparison.
    return sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}
out({"cells": cells, "merged": sorted(str(r) for r in ws.merged_cells.ranges)})
)"),
                             {path})
        .toObject();
}

} // namespace

class TestCliDocuments : public QObject
{
    Q_OBJECT

private slots:
    void everyKindWritesTheButtonsSheet();
    void usage_data();
    void usage();
    void refusedDocuments();
};

void TestCliDocuments::everyKindWritesTheButtonsSheet()
{
    DocumentsFixture f;
    // Three more operations give the non-sale documents their data: a receipt with one batch of
    // nails, a write-off of 1 from nails1, and a transfer of 2 from nails1 that names Petrov.
    const Id receipt = f.addOperation(1, 0, QDate(2026, 3, 10));
    f.addBatch(receipt, f.nails, QStringLiteral("10"), QStringLiteral("6"), SalesFixture::A,
               SalesFixture::Ivanov);
    const Id writeOff = f.addOperation(2, 0, QDate(2026, 3, 12));
    f.addLine(f.nails1, writeOff, stock::WriteOff, QStringLiteral("1"), 0, SalesFixture::A,
              QDate(2026, 3, 12));
    const Id transfer = f.addOperation(3, 0, QDate(2026, 3, 15));
    f.addLine(f.nails1, transfer, stock::Transfer, QStringLiteral("2"), SalesFixture::B, SalesFixture::A,
              QDate(2026, 3, 15), SalesFixture::Petrov);
    // Each case is a kind, its operation and a person. Only the acknowledgement has a person; the
    // others carry 0.
    const QList<std::tuple<documents::Kind, Id, Id>> cases{
        {documents::Kind::Invoice, f.sale1, 0},
        {documents::Kind::VatInvoice, f.sale1, 0},
        {documents::Kind::Upd, f.sale1, 0},
        {documents::Kind::WorkOrder, f.sale1, 0},
        {documents::Kind::ReceiptRecord, receipt, 0},
        {documents::Kind::DeliveryNote, receipt, 0},
        {documents::Kind::WriteOffRecord, writeOff, 0},
        {documents::Kind::Acknowledgement, transfer, SalesFixture::Petrov},
    };
    for (const auto &[kind, oper, person] : cases) {
        const QString key = documents::kindKey(kind);
        const QString target = QDir(f.out.path()).filePath(key + QStringLiteral(".xlsx"));
        QStringList arguments{
            QStringLiteral("--db"),        f.t.path(),  QStringLiteral("--document"), key,
            QStringLiteral("--operation"), sqlId(oper), QStringLiteral("--xlsx"),     target};
        // --person is added only for a nonzero person, because the usage rules accept it only with
        // the acknowledgement.
        if (person != 0)
            arguments << QStringLiteral("--person") << sqlId(person);
        const Run r = run(arguments);
        QVERIFY2(r.status == 0, qPrintable(key + QStringLiteral(": ") + r.err));
        // The standard output has to name the file that was written.
        QVERIFY(r.out.contains(target));
        const QJsonObject cli = wholeSheet(target);
        // The other sheet is the one the fixture makes for the same kind, operation and person;
        // both must be equal as whole JSON objects.
        const QJsonObject button = wholeSheet(f.make(kind, oper, person));
        QVERIFY2(cli == button, qPrintable(key));
        // Requiring more than 20 cells keeps two empty or broken sheets from passing as equal.
        QVERIFY2(cli[QStringLiteral("cells")].toObject().size() > 20, qPrintable(key));
    }
}

void TestCliDocuments::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    const QStringList db{QStringLiteral("--db"), QStringLiteral("x.fdb")};
    const QStringList xlsx{QStringLiteral("--xlsx"), QStringLiteral("d.xlsx")};
    QTest::newRow("unknown kind") << db + QStringList{"--document", "bill", "--operation", "5"} + xlsx
                                  << "Неизвестный документ: bill";
    // A missing --operation and a missing --xlsx give one and the same message; the next row
    // checks the second half.
    QTest::newRow("no operation") << db + QStringList{"--document", "invoice"} + xlsx
                                  << "Для документа укажите --operation и --xlsx.";
    QTest::newRow("no file") << db + QStringList{"--document", "invoice", "--operation", "5"}
                             << "Для документа укажите --operation и --xlsx.";
    QTest::newRow("operation not a number")
        << db + QStringList{"--document", "invoice", "--operation", "5.5"} + xlsx
        << "--operation: укажите id";
    QTest::newRow("acknowledgement without person")
        << db + QStringList{"--document", "acknowledgement", "--operation", "5"} + xlsx << "укажите --person";
    QTest::newRow("person of an invoice")
        << db + QStringList{"--document", "invoice", "--operation", "5", "--person", "3"} + xlsx
        << "--person действует только с --document acknowledgement.";
    // --operation is tied to --document, so using it with --check-stock is refused.
    QTest::newRow("operation without document") << db + QStringList{"--check-stock", "--operation", "5"}
                                                << "--operation действует только с --document.";
    // --document and --report together are two commands, and only one is allowed.
    QTest::newRow("with a report") << db + QStringList{"--document", "invoice",  "--operation",
                                                       "5",          "--report", "sales"} +
                                          xlsx
                                   << "Укажите одну команду.";
    QTest::newRow("no database") << QStringList{"--document", "invoice", "--operation", "5"} + xlsx
                                 << "Укажите базу данных: --db PATH.";
}

void TestCliDocuments::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const Run r = run(arguments);
    // Status 2 marks wrong usage, as opposed to 1 for a refused document.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
}

void TestCliDocuments::refusedDocuments()
{
    DocumentsFixture f;
    const QString target = QDir(f.out.path()).filePath(QStringLiteral("refused.xlsx"));
    // No invoice is made for sale2, so this run is refused with status 1.
    Run r = run({QStringLiteral("--db"), f.t.path(), QStringLiteral("--document"), QStringLiteral("invoice"),
                 QStringLiteral("--operation"), sqlId(f.sale2), QStringLiteral("--xlsx"), target});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(QStringLiteral("Счет на оплату не создан")));
    // A delivery note is refused for a sale such as sale1; the same target path is used again.
    r = run({QStringLiteral("--db"), f.t.path(), QStringLiteral("--document"),
             QStringLiteral("delivery-note"), QStringLiteral("--operation"), sqlId(f.sale1),
             QStringLiteral("--xlsx"), target});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(QStringLiteral("Документ не печатается для операции этого вида")));
    // After both refusals the target file must still not exist.
    QVERIFY(!QFileInfo::exists(target));
}

QTEST_GUILESS_MAIN(TestCliDocuments)
#include "tst_cli_documents.moc"
