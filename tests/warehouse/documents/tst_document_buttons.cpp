/*
 * Drives the document buttons of the sale, receipt and transfer editors over the documents
 * fixture's shop and reads the file each button opened back with the spreadsheet reader.
 * ButtonsFixture puts every kind's template under the session's work folder and replaces the
 * VybKart screen with one that records which persons it was offered and picks Petrov, so the
 * acknowledgement needs no dialog. The last test checks the employee list itself, with and without
 * that restriction.
 */
#include "documents_fixture.h"

#include "personnel/employee_selection.h"
#include "warehouse/receipts/receipt_editor.h"
#include "warehouse/sales/sale_editor.h"
#include "warehouse/transfers/transfer_editor.h"

#include <QLineEdit>
#include <QPushButton>

using documents::Kind;

// The editors' document buttons: each prints its document into TMP_XLS and
// opens it; the acknowledgement asks for a person among those of the lines.
struct ButtonsFixture : DocumentsFixture
{
    ButtonsFixture()
    {
        // Each document kind, found through its key, gets its template copied into FORM_EXCEL
        // under the session's work folder.
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        for (const QString &key : documents::kindKeys()) {
            const QString name = documents::templateName(*documents::kindFromKey(key));
            QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, QDir(forms).filePath(name));
        }
        // Stands in for the person picker: remembers onlyIds, the persons the editor allows, and
        // answers as if the user had chosen Petrov.
        screens.add(QStringLiteral("VybKart"), [this](Pick &pick) {
            offered = pick.onlyIds;
            pick.chosen = true;
            pick.id = SalesFixture::Petrov;
        });
    }

    QString lastOpened() const
    {
        // Empty when no document has been opened yet.
        return desktop.openedDocuments().isEmpty() ? QString() : desktop.openedDocuments().last();
    }

    std::vector<Id> offered;
};

class TestDocumentButtons : public QObject
{
    Q_OBJECT

private slots:
    void saleInvoiceTakesTheNumberOnScreen();
    void saleVatInvoiceButton();
    void receiptAcknowledgementOffersThePersonsOfTheLines();
    void writeOffButton();
    void employeeSelectionListsOnlyTheOffered();
};

void TestDocumentButtons::saleInvoiceTakesTheNumberOnScreen()
{
    ButtonsFixture f;
    SaleEditor editor(f.ctx);
    editor.prepare(f.sale1);
    QPushButton *invoice = editor.findChild<QPushButton *>(QStringLiteral("Счет"));
    // The button is found by its object name and must be present, enabled and shown on a sale.
    QVERIFY(invoice && invoice->isEnabled() && !invoice->isHidden());
    // The fixture stored invoice number 17; the number typed here, 18, is the one that must be
    // printed.
    editor.invoiceNumberEdit()->setText(QStringLiteral("18"));
    invoice->click();
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    QVERIFY(f.lastOpened().startsWith(QDir(f.session.WorkDir).filePath(QStringLiteral("TMP_XLS/sc"))));
    const QJsonObject c = DocumentsFixture::read(f.lastOpened(), {"B13", "AF27"});
    QCOMPARE(c["B13"].toString(), QStringLiteral("Счет на оплату № 18 от 03.03.2026"));
    QCOMPARE(c["AF27"].toDouble(), 715.0);
    // No warning, error or question came up while printing.
    QVERIFY(f.desktop.messages().isEmpty());
}

void TestDocumentButtons::saleVatInvoiceButton()
{
    ButtonsFixture f;
    SaleEditor editor(f.ctx);
    editor.prepare(f.sale1);
    // The UPD takes the VAT invoice number 9 the fixture stored in nscf.
    editor.findChild<QPushButton *>(QStringLiteral("УПД"))->click();
    const QJsonObject c = DocumentsFixture::read(f.lastOpened(), {"R2", "BM23"});
    QCOMPARE(c["R2"].toString(), QStringLiteral("9"));
    QCOMPARE(c["BM23"].toDouble(), 715.0);
}

void TestDocumentButtons::receiptAcknowledgementOffersThePersonsOfTheLines()
{
    ButtonsFixture f;
    const Id receipt = f.addOperation(1, 0, QDate(2026, 3, 10));
    // Ivanov receives 10 nails at 6 into warehouse A and Petrov 2 units of paint at 90 into
    // warehouse B, so the lines name two persons.
    f.addBatch(receipt, f.nails, QStringLiteral("10"), QStringLiteral("6"), SalesFixture::A,
               SalesFixture::Ivanov);
    f.addBatch(receipt, f.paint, QStringLiteral("2"), QStringLiteral("90"), SalesFixture::B,
               SalesFixture::Petrov);
    ReceiptEditor editor(f.ctx);
    // The runner does nothing, so no dialog is shown and the test works the editor directly.
    editor.setDialogRunner([](ReceiptEditor &) {});
    editor.prepare(receipt);
    editor.documentEdit()->setText(QStringLiteral("ТН-9"));
    editor.button(QStringLiteral("Накладная"))->click();
    // The number typed and not yet saved is the one printed.
    QCOMPARE(DocumentsFixture::read(f.lastOpened(), {"C3"})["C3"].toString(),
             QStringLiteral("Накладная №") + QChar(0x00A0) + QStringLiteral("ТН-9\nот г."));
    editor.button(QStringLiteral("Расписка"))->click();
    // The persons come in line order, Ivanov then Petrov, and the picker chose Petrov.
    QCOMPARE(f.offered, (std::vector<Id>{Id(SalesFixture::Ivanov), Id(SalesFixture::Petrov)}));
    const QJsonObject c = DocumentsFixture::read(f.lastOpened(), {"B7", "B10", "G10", "A11", "G11"});
    QCOMPARE(c["B7"].toString(), QStringLiteral("Петров Пётр Петрович"));
    QVERIFY(c["B10"].toString().startsWith(QStringLiteral("Краска белая")));
    // Only Petrov's line is listed: 2 × 90 = 180, and the total equals it; Ivanov's 10 × 6 = 60 is
    // left out.
    QCOMPARE(c["G10"].toDouble(), 180.0);
    QCOMPARE(c["G11"].toDouble(), 180.0);
}

void TestDocumentButtons::writeOffButton()
{
    ButtonsFixture f;
    const Id writeOff = f.addOperation(2, 0, QDate(2026, 3, 12));
    // One nail from batch nails1 leaves warehouse A; the line is committed before the editor loads
    // the operation.
    f.addLine(f.nails1, writeOff, stock::WriteOff, QStringLiteral("1"), 0, SalesFixture::A,
              QDate(2026, 3, 12));
    TransferEditor editor(f.ctx);
    editor.setDialogRunner([](TransferEditor &) {});
    editor.prepare(writeOff);
    // A write-off shows no acknowledgement button.
    QVERIFY(!editor.button(QStringLiteral("Расписка"))->isVisibleTo(&editor));
    editor.button(QStringLiteral("Списание"))->click();
    const QJsonObject c = DocumentsFixture::read(f.lastOpened(), {"A5", "C10"});
    QCOMPARE(c["A5"].toString(), QStringLiteral("Дата: 12.03.2026"));
    QCOMPARE(c["C10"].toString(), QStringLiteral("1 шт."));
}

void TestDocumentButtons::employeeSelectionListsOnlyTheOffered()
{
    ButtonsFixture f;
    EmployeeSelection selection(f.ctx);
    int listed = -1;
    // The runner counts the rows the list offers and confirms at once, taking the current row.
    selection.setDialogRunner([&listed](EmployeeSelection &s) {
        listed = s.list()->rowCount();
        s.okClicked();
    });
    Pick pick;
    pick.mode = EmployeeSelection::Select;
    // Petrov is current and among the offered ids, so confirming picks him.
    pick.currentId = SalesFixture::Petrov;
    pick.onlyIds = {Id(SalesFixture::Ivanov), Id(SalesFixture::Petrov)};
    selection.run(pick);
    QCOMPARE(listed, 2);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, SalesFixture::Petrov);
    // Without the restriction every employee is listed again, the placeholder included.
    Pick all;
    all.mode = EmployeeSelection::Select;
    // The same selection object, run again with no onlyIds.
    selection.run(all);
    QVERIFY(listed > 2);
}

// QTEST_MAIN creates an application that can host the editors' widgets.
QTEST_MAIN(TestDocumentButtons)
#include "tst_document_buttons.moc"
