/*
 * Builds a fixture database holding a receipt, a write-off and a transfer, renders each warehouse
 * document kind from it, and checks chosen cells of the result by their spreadsheet addresses.
 * Each test makes a fresh WarehouseDocuments and may edit rows with SQL and commit. It then passes
 * make's output and a list of cell names to DocumentsFixture::read, which returns a JSON object
 * keyed by those names. Cells that must stay blank are checked as null, so the tests also fix
 * which cells are left empty. Amounts are compared as doubles, apart from the delivery note's
 * payable line, which is text with a comma decimal separator.
 */
#include "documents_fixture.h"

#include "warehouse/documents/document_parts.h"
#include "warehouse/documents/warehouse_documents.h"
#include "warehouse/stock/batch_stock.h"

using documents::Kind;

namespace {

// Non-breaking space that the expected titles contain between some words; comparisons are exact,
// so an ordinary space in its place would fail them.
const QChar kNbsp(0x00A0);

} // namespace

// A receipt of two batches from a supplier with full details, received by
// two persons; a write-off with reasons; a transfer to two persons.
struct WarehouseDocuments : DocumentsFixture
{
    // Fixed ids for the two persons and the supplier, so tests can use them both in SQL and in
    // expected person lists.
    static constexpr Id Sidorov = 103;
    static constexpr Id Kozlov = 104;
    static constexpr Id Supplier = 503;

    // Builds the three operations in turn and commits after each block of edits; the receipt gets
    // its supplier and document number before its batches are added.
    WarehouseDocuments()
    {
        addKart(Sidorov, QStringLiteral("Сидоров"), QStringLiteral("Семён"), QStringLiteral("Семёнович"));
        addKart(Kozlov, QStringLiteral("Козлов"), QStringLiteral("Кирилл"), QString());
        addPost(Supplier, QStringLiteral("АО \"Металл\""));
        // Fills every supplier requisite so that each supplier cell of the delivery note has text;
        // deliveryNoteSupplierWithoutAccount later clears some of them.
        t.db().exec(
            QStringLiteral("update post set inn='6601000001', kpp='660101001', adres='г. Екатеринбург', "
                           "adres2='г. Екатеринбург, склад 7', phone='+7 343 000-00-00', bank='Банк "
                           "Урал', bik='046577000', rsc='40702810100000000003' where id=") +
            sqlId(Supplier));
        receipt = addOperation(1, 0, QDate(2026, 3, 10));
        t.db().exec(QStringLiteral("update oper set idpost=") + sqlId(Supplier) +
                    QStringLiteral(", numdok='Н-77', datdok='09.03.2026' where id=") + sqlId(receipt));
        t.db().commit();
        // Nails are 40 at 6.15, giving 246.00, on warehouse A under Sidorov with rate 20; paint is
        // 3 at 95.5, giving 286.50, on warehouse B under Kozlov with rate 10; the receipt's net
        // total is 532.50.
        nailsBatch = addBatch(receipt, nails, QStringLiteral("40"), QStringLiteral("6.15"), A, Sidorov,
                              QStringLiteral("20"));
        paintBatch = addBatch(receipt, paint, QStringLiteral("3"), QStringLiteral("95.5"), B, Kozlov,
                              QStringLiteral("10"));
        // Serial, inventory number and place note are set only on the nails, so they show up in
        // the receipt record's B10 and C10 and in the receipt acknowledgement's H10.
        t.db().exec(QStringLiteral("update obrt set sernum='SN-1', invnum='ИНВ-1' where id=") +
                    sqlId(nailsBatch));
        // Matches by idobrt, so it touches only the obrt2 rows that exist at this point; transfer
        // lines added later carry no place note.
        t.db().exec(QStringLiteral("update obrt2 set kac='на стеллаже 4' where idobrt=") + sqlId(nailsBatch));
        t.db().commit();

        writeOff = addOperation(2, 0, QDate(2026, 3, 12));
        t.db().exec(QStringLiteral("update oper set numdok='СП-3' where id=") + sqlId(writeOff));
        t.db().commit();
        // The only write-off line, so the write-off record fills a single row; the note set next
        // becomes its reason column.
        const Id line = addLine(nailsBatch, writeOff, stock::WriteOff, QStringLiteral("2"), 0, A,
                                    QDate(2026, 3, 12), 0, Sidorov);
        t.db().exec(QStringLiteral("update obrt2 set note='Брак: погнуты' where id=") + sqlId(line));
        t.db().commit();

        transfer = addOperation(3, 0, QDate(2026, 3, 15));
        // Both nail lines (5 and 3) are Kozlov's and the paint line is Sidorov's, so a per-person
        // acknowledgement picks 5 × 6.15 = 30.75 and 3 × 6.15 = 18.45 for Kozlov.
        addLine(nailsBatch, transfer, stock::Transfer, QStringLiteral("5"), B, A, QDate(2026, 3, 15), Kozlov,
                Sidorov);
        addLine(paintBatch, transfer, stock::Transfer, QStringLiteral("1"), A, B, QDate(2026, 3, 15), Sidorov,
                Kozlov);
        addLine(nailsBatch, transfer, stock::Transfer, QStringLiteral("3"), B, A, QDate(2026, 3, 15), Kozlov,
                Sidorov);
    }

    // Ids of the created operations and batches, filled in by the constructor.
    Id receipt = 0;
    Id nailsBatch = 0;
    Id paintBatch = 0;
    Id writeOff = 0;
    Id transfer = 0;
};

class TestWarehouseDocuments : public QObject
{
    Q_OBJECT

private slots:
    void receiptRecord();
    void deliveryNote();
    void deliveryNoteSupplierWithoutAccount();
    void writeOffRecord();
    void acknowledgementPersons();
    void acknowledgementOfTransfer();
    void acknowledgementOfReceipt();
    void fortyLinesGrowTheArea_data();
    void fortyLinesGrowTheArea();
    void emptyOrganisationLeavesNoStrayText();
};

void TestWarehouseDocuments::receiptRecord()
{
    WarehouseDocuments f;
    const QJsonObject c =
        DocumentsFixture::read(f.make(Kind::ReceiptRecord, f.receipt),
                               {"A1", "A5", "A7", "A10", "B10", "C10", "D10", "E10", "F10", "G10", "H10",
                                "I10", "A11", "D11", "E11", "I11", "A12", "H12", "I12"});
    QCOMPARE(c["A1"].toString(), QStringLiteral("Организация: ООО \"Вектор\""));
    // Joins the operation date with the supplier's document number and date; the non-breaking
    // spaces are part of the exact expected text.
    QCOMPARE(c["A5"].toString(), QStringLiteral("Оприходование") + kNbsp + QStringLiteral("товаров") + kNbsp +
                                     QStringLiteral(" от 10.03.2026г., Документ № Н-77 от 09.03.2026"));
    QCOMPARE(c["A7"].toString(), QStringLiteral("Поставщик: АО \"Металл\""));
    QCOMPARE(c["A10"].toInt(), 1);
    QCOMPARE(c["B10"].toString(), QStringLiteral("SN-1"));
    QCOMPARE(c["C10"].toString(), QStringLiteral("ИНВ-1"));
    QCOMPARE(c["D10"].toString(),
             QStringLiteral("Гвозди 100 мм\n4600000000008 Северсталь Гвозди и шурупы\nКрепёж"));
    QCOMPARE(c["E10"].toString(), QStringLiteral("Склад А"));
    QCOMPARE(c["F10"].toDouble(), 40.0);
    QCOMPARE(c["G10"].toString(), QStringLiteral("шт."));
    QCOMPARE(c["H10"].toDouble(), 6.15);
    QCOMPARE(c["I10"].toDouble(), 246.0);
    QCOMPARE(c["A11"].toInt(), 2);
    QCOMPARE(c["D11"].toString(), QStringLiteral("Краска белая\nKR-1 Краски\nЛакокраска"));
    QCOMPARE(c["E11"].toString(), QStringLiteral("Склад Б"));
    QCOMPARE(c["I11"].toDouble(), 286.5);
    QCOMPARE(c["H12"].toString(), QStringLiteral("Итого:"));
    QCOMPARE(c["I12"].toDouble(), 532.5);
}

// The organisation name appears in both G2 and H5. The supplier block H4 to H10 holds the name,
// then inn and kpp joined by ' / ', the address, the bank line, the phone and the second address.
void TestWarehouseDocuments::deliveryNote()
{
    WarehouseDocuments f;
    const QJsonObject c = DocumentsFixture::read(f.make(Kind::DeliveryNote, f.receipt),
                                                 {"G2",  "H5",   "C3",   "H4",   "H6",   "H7",  "H8",  "H9",
                                                  "H10", "C14",  "D14",  "M14",  "Q14",  "T14", "W14", "AB14",
                                                  "D15", "AB15", "AB16", "AB17", "AB18", "C20"});
    QCOMPARE(c["G2"].toString(), QStringLiteral("ООО \"Вектор\""));
    QCOMPARE(c["H5"].toString(), QStringLiteral("ООО \"Вектор\""));
    QCOMPARE(c["C3"].toString(),
             QStringLiteral("Накладная №") + kNbsp + QStringLiteral("Н-77\nот 09.03.2026г."));
    QCOMPARE(c["H4"].toString(), QStringLiteral("АО \"Металл\""));
    QCOMPARE(c["H6"].toString(), QStringLiteral("6601000001 / 660101001"));
    QCOMPARE(c["H7"].toString(), QStringLiteral("г. Екатеринбург"));
    // The bank line is built from the account, the bank name and the BIK fields.
    QCOMPARE(c["H8"].toString(), QStringLiteral("р/сч 40702810100000000003 в Банк Урал БИК 046577000"));
    QCOMPARE(c["H9"].toString(), QStringLiteral("+7 343 000-00-00"));
    QCOMPARE(c["H10"].toString(), QStringLiteral("г. Екатеринбург, склад 7"));
    QCOMPARE(c["C14"].toInt(), 1);
    QCOMPARE(c["D14"].toString(), QStringLiteral("Гвозди 100 мм"));
    QCOMPARE(c["M14"].toString(), QStringLiteral("4600000000008 Северсталь"));
    QCOMPARE(c["Q14"].toString(), QStringLiteral("шт."));
    QCOMPARE(c["T14"].toDouble(), 40.0);
    QCOMPARE(c["W14"].toDouble(), 6.15);
    QCOMPARE(c["AB14"].toDouble(), 246.0);
    QCOMPARE(c["D15"].toString(), QStringLiteral("Краска белая"));
    QCOMPARE(c["AB15"].toDouble(), 286.5);
    // Net 532.50; VAT 20 % of 246.00 and 10 % of 286.50; total 610.35.
    QCOMPARE(c["AB16"].toDouble(), 532.5);
    QCOMPARE(c["AB17"].toDouble(), 49.2 + 28.65);
    QCOMPARE(c["AB18"].toDouble(), 532.5 + 49.2 + 28.65);
    // The payable total is text with a comma decimal separator, unlike the numeric cells above it.
    QCOMPARE(c["C20"].toString(), QStringLiteral("Всего к оплате: 610,35"));
}

// An empty kpp drops the ' / ' joiner from H6. An empty account or a null phone leaves H8 and H9
// blank rather than printing partial text.
void TestWarehouseDocuments::deliveryNoteSupplierWithoutAccount()
{
    WarehouseDocuments f;
    f.t.db().exec(QStringLiteral("update post set rsc='', kpp='', phone=null where id=") +
                  sqlId(WarehouseDocuments::Supplier));
    f.t.db().commit();
    const QJsonObject c = DocumentsFixture::read(f.make(Kind::DeliveryNote, f.receipt), {"H6", "H8", "H9"});
    QCOMPARE(c["H6"].toString(), QStringLiteral("6601000001"));
    QVERIFY(c["H8"].isNull());
    QVERIFY(c["H9"].isNull());
}

// The write-off record puts quantity and unit in one text cell and the line's note in the reason
// column. Its description in B10 orders the parts differently from the receipt record.
void TestWarehouseDocuments::writeOffRecord()
{
    WarehouseDocuments f;
    const QJsonObject c =
        DocumentsFixture::read(f.make(Kind::WriteOffRecord, f.writeOff),
                               {"A1", "A5", "A7", "A10", "B10", "C10", "D10", "A11", "A14"});
    QCOMPARE(c["A1"].toString(), QStringLiteral("Организация: ООО \"Вектор\""));
    QCOMPARE(c["A5"].toString(), QStringLiteral("Дата: 12.03.2026"));
    QCOMPARE(c["A7"].toString(), QStringLiteral("Документ: СП-3"));
    QCOMPARE(c["A10"].toInt(), 1);
    QCOMPARE(c["B10"].toString(),
             QStringLiteral("Гвозди 100 мм\nГвозди и шурупы\nКрепёж 4600000000008 Северсталь"));
    QCOMPARE(c["C10"].toString(), QStringLiteral("2 шт."));
    QCOMPARE(c["D10"].toString(), QStringLiteral("Брак: погнуты"));
    // Only one line, so row 11 has no number.
    QVERIFY(c["A11"].isNull());
    // Twenty empty rows are gone: the commission's signatures follow.
    QCOMPARE(c["A14"].toString(), QStringLiteral("Председатель комиссии"));
}

// Expected persons follow the order in which the fixture added the lines: nails before paint for
// the receipt, Kozlov's first line before Sidorov's for the transfer. refusal returns an empty
// string when printing is allowed and a message otherwise.
void TestWarehouseDocuments::acknowledgementPersons()
{
    WarehouseDocuments f;
    QCOMPARE(documents::acknowledgementPersons(f.t.db(), Id(f.receipt)),
             (std::vector<Id>{Id(WarehouseDocuments::Sidorov), Id(WarehouseDocuments::Kozlov)}));
    QCOMPARE(documents::acknowledgementPersons(f.t.db(), Id(f.transfer)),
             (std::vector<Id>{Id(WarehouseDocuments::Kozlov), Id(WarehouseDocuments::Sidorov)}));
    documents::Request request;
    request.kind = Kind::Acknowledgement;
    request.operId = Id(f.transfer);
    request.person = Id(SalesFixture::Ivanov);
    // Ivanov has no line in the transfer, so the request is refused.
    QCOMPARE(documents::refusal(f.t.db(), request), QStringLiteral("У этого МОЛ нет строк в операции"));
    request.person = Id(WarehouseDocuments::Kozlov);
    QCOMPARE(documents::refusal(f.t.db(), request), QString());
    // The person stays Kozlov, so switching to the write-off makes the refusal come from the kind
    // check instead.
    request.operId = Id(f.writeOff);
    QCOMPARE(documents::refusal(f.t.db(), request),
             QStringLiteral("Документ не печатается для операции этого вида"));
}

void TestWarehouseDocuments::acknowledgementOfTransfer()
{
    WarehouseDocuments f;
    const QJsonObject c =
        DocumentsFixture::read(f.make(Kind::Acknowledgement, f.transfer, WarehouseDocuments::Kozlov),
                               {"A1", "C5", "B7", "A10", "B10", "C10", "D10", "E10", "F10", "G10", "H10",
                                "A11", "D11", "G11", "A12", "F12", "G12", "E16"});
    QCOMPARE(c["A1"].toString(), QStringLiteral("Организация: ООО \"Вектор\""));
    QCOMPARE(c["C5"].toString(), QStringLiteral("15.03.2026"));
    // Kozlov was added with an empty patronymic, so only two name parts are printed.
    QCOMPARE(c["B7"].toString(), QStringLiteral("Козлов Кирилл"));
    QCOMPARE(c["A10"].toInt(), 1);
    QCOMPARE(c["B10"].toString(),
             QStringLiteral("Гвозди 100 мм\nГвозди и шурупы / Крепёж\n4600000000008 Северсталь"));
    QCOMPARE(c["C10"].toString(), QStringLiteral("Склад Б"));
    QCOMPARE(c["D10"].toDouble(), 5.0);
    QCOMPARE(c["E10"].toString(), QStringLiteral("шт."));
    QCOMPARE(c["F10"].toDouble(), 6.15);
    QCOMPARE(c["G10"].toDouble(), 30.75);
    // The place note was set before the transfer lines existed, so these lines have none.
    QVERIFY(c["H10"].isNull());
    // Only Козлов's lines: the paint went to Сидоров.
    QCOMPARE(c["A11"].toInt(), 2);
    QCOMPARE(c["D11"].toDouble(), 3.0);
    QCOMPARE(c["G11"].toDouble(), 18.45);
    QCOMPARE(c["F12"].toString(), QStringLiteral("Итого:"));
    QCOMPARE(c["G12"].toDouble(), 30.75 + 18.45);
    // The person signs under the lines.
    QCOMPARE(c["E16"].toString(), QStringLiteral("Козлов Кирилл"));
}

// For the receipt, Sidorov holds only the nails batch, so row 10 is the single line. Row 11 is the
// total row: A11 is empty text and G11 is 40 × 6.15 = 246.00. B7 shows the full patronymic here.
void TestWarehouseDocuments::acknowledgementOfReceipt()
{
    WarehouseDocuments f;
    const QJsonObject c =
        DocumentsFixture::read(f.make(Kind::Acknowledgement, f.receipt, WarehouseDocuments::Sidorov),
                               {"C5", "B7", "B10", "C10", "D10", "H10", "A11", "G11"});
    QCOMPARE(c["C5"].toString(), QStringLiteral("10.03.2026"));
    QCOMPARE(c["B7"].toString(), QStringLiteral("Сидоров Семён Семёнович"));
    QCOMPARE(c["B10"].toString(),
             QStringLiteral("Гвозди 100 мм\n4600000000008 Северсталь Гвозди и шурупы\nКрепёж"));
    QCOMPARE(c["C10"].toString(), QStringLiteral("Склад А"));
    QCOMPARE(c["D10"].toDouble(), 40.0);
    QCOMPARE(c["H10"].toString(), QStringLiteral("на стеллаже 4"));
    QCOMPARE(c["A11"].toString(), QString());
    QCOMPARE(c["G11"].toDouble(), 246.0);
}

// Each row gives where the template's line area starts, how many rows it holds, and the template
// addresses of the total and of a text cell below the area. The test moves those addresses by the
// difference between 40 lines and that capacity.
void TestWarehouseDocuments::fortyLinesGrowTheArea_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("numberColumn");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("total"); // the net total as the template holds it; empty for none
    QTest::addColumn<QString>("under"); // a cell under the area as the template holds it
    QTest::addColumn<QString>("text");
    QTest::newRow("receipt record") << int(Kind::ReceiptRecord) << "A" << 10 << 144 << "I154"
                                    << "A156"
                                    << "Сдал";
    QTest::newRow("delivery note") << int(Kind::DeliveryNote) << "C" << 14 << 45 << "AB59"
                                   << "A65"
                                   << "Отпуск груза разрешил";
    QTest::newRow("write-off record") << int(Kind::WriteOffRecord) << "A" << 10 << 21 << ""
                                      << "A34"
                                      << "Председатель комиссии";
    QTest::newRow("acknowledgement") << int(Kind::Acknowledgement) << "A" << 10 << 21 << "G31"
                                     << "A35"
                                     << "Материально ответственное лицо";
}

void TestWarehouseDocuments::fortyLinesGrowTheArea()
{
    QFETCH(int, kind);
    QFETCH(QString, numberColumn);
    QFETCH(int, firstRow);
    QFETCH(int, capacity);
    QFETCH(QString, total);
    QFETCH(QString, under);
    QFETCH(QString, text);
    WarehouseDocuments f;
    const documents::Kind k = documents::Kind(kind);
    // Maps the document kind to the operation type, using the same values the constructor passes
    // to addOperation: 2 for the write-off, 3 for the transfer, 1 otherwise.
    const int ttype = k == Kind::WriteOffRecord ? 2 : k == Kind::Acknowledgement ? 3 : 1;
    const Id oper = f.addOperation(ttype, 0, QDate(2026, 3, 20));
    qint64 net = 0;
    for (int i = 1; i <= 40; ++i) {
        const QString kolvo = QString::number(i);
        if (ttype == 1)
            f.addBatch(oper, f.screws, kolvo, QStringLiteral("1.15"), SalesFixture::A,
                       WarehouseDocuments::Sidorov);
        else if (ttype == 2)
            f.addLine(f.screws1, oper, stock::WriteOff, kolvo, 0, SalesFixture::A, QDate(2026, 3, 20));
        else
            f.addLine(f.screws1, oper, stock::Transfer, kolvo, SalesFixture::B, SalesFixture::A,
                      QDate(2026, 3, 20), WarehouseDocuments::Kozlov);
        // Expected net in cents is 115 per unit for receipts and 120 otherwise. Quantities 1 to 40
        // sum to 820, so the receipt record expects 94300 cents.
        net += (ttype == 1 ? 115 : 120) * i;
    }
    // Rows gained or lost against the template: 40 - 21 = 19 for the write-off record, and 40 -
    // 144 = -104 for the receipt record.
    const int shift = 40 - capacity;
    // Splits a cell name at its first digit and adds shift to the row number: with shift 19, A34
    // becomes A53; with -5, AB59 becomes AB54.
    const auto moved = [shift](const QString &cell) {
        const int digits =
            int(std::find_if(cell.begin(), cell.end(), [](QChar ch) { return ch.isDigit(); }) - cell.begin());
        return cell.left(digits) + QString::number(cell.mid(digits).toInt() + shift);
    };
    // The number cell of the fortieth line, e.g. A49 when lines start at row 10.
    const QString last = numberColumn + QString::number(firstRow + 39);
    QStringList cells{last, moved(under)};
    // The write-off record has no total, so its empty total column adds no cell.
    if (!total.isEmpty())
        cells << moved(total);
    const QJsonObject c = DocumentsFixture::read(f.make(k, oper, WarehouseDocuments::Kozlov), cells);
    QCOMPARE(c[last].toInt(), 40);
    QCOMPARE(c[moved(under)].toString(), text);
    if (!total.isEmpty())
        QCOMPARE(qRound64(c[moved(total)].toDouble() * 100), net);
}

// With no organisation name and no document number or date, G2 and H5 stay empty and the title
// keeps only its fixed words.
void TestWarehouseDocuments::emptyOrganisationLeavesNoStrayText()
{
    WarehouseDocuments f;
    f.t.db().exec(QStringLiteral("update config set org=null"));
    f.t.db().exec(QStringLiteral("update oper set numdok=null, datdok=null where id=") + sqlId(f.receipt));
    f.t.db().commit();
    const QJsonObject c = DocumentsFixture::read(f.make(Kind::DeliveryNote, f.receipt), {"G2", "H5", "C3"});
    QVERIFY(c["G2"].isNull());
    QVERIFY(c["H5"].isNull());
    QCOMPARE(c["C3"].toString(), QStringLiteral("Накладная №") + kNbsp + QStringLiteral("\nот г."));
}

QTEST_GUILESS_MAIN(TestWarehouseDocuments)
#include "tst_warehouse_documents.moc"
