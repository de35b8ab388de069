/*
 * Tests the editor of a receipt operation, with its header of date, supplier, warehouse, document
 * and payment, and its grid with one row per batch. Each test gets a fresh EditorFixture through
 * the file-wide pointer f: a receipt with supplier 501 and warehouse A, two items, and scripted
 * pickers. The editor's actions are driven through its dialog runner. They open the nested batch
 * card and the movement card inside it, whose own scripted runners act and answer. Queued desktop
 * answers reply to questions in the order they are asked. The tests check what ends up committed
 * after each card is saved or given up.
 */
#include "warehouse/receipts/receipt_editor.h"

#include "fixture.h"
#include "warehouse/payments/payments.h"
#include "warehouse/receipts/batch_card.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/movement_card.h"
#include "warehouse/stock/stock_check.h"
#include "widgets/grid_delegate.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

// The receipt editor: its header and lines, the received state, adding lines
// through the catalogue and the barcode into the receipt card, the protected
// delete, the supplier and warehouse changes, the payment, the date rules,
// and cards given up taking back only their own work.
class TstReceiptEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void headerAndLines();
    void receivedStateFollowsTheLines();
    void goodsSoldBeforeReceiptShowRed();
    void batchWithItsReceiptLineOffersTheCard();
    void emptyBatchDeleted();
    void dateRule_data();
    void dateRule();
    void firstLineSetsTheWarehouse();
    void lineByBarcode();
    void cardCancelTakesBackOnlyItsOwn();
    void cardGivenUpAfterItsLineWasSavedTakesBackTheBatch();
    void supplierChange_data();
    void supplierChange();
    void warehouseChangeAsks();
    void okAsksAboutOtherWarehouses_data();
    void okAsksAboutOtherWarehouses();
    void okWritesTheHeader();
    void cancelDropsHeaderChanges();
    void paymentWithoutItsCard();
    void payment_data();
    void payment();
    void paidReceiptGainingABatchIsNotPaid();
    void lookAtTheEditor();
};

namespace {

// Ids given to the warehouses, persons and suppliers in the fixture. The receipt header and the
// batches write the supplier id 501 as a literal, so that literal has to match Supplier. Cash is
// compared with the header's payment field after a paid payment.
constexpr Id A = 3;
constexpr Id B = 7;
constexpr Id P = 101;
constexpr Id Q = 102;
constexpr Id Supplier = 501;
constexpr Id OtherSupplier = 502;
constexpr Id Cash = 1946;
const QDate kDate(2026, 1, 15);

// Parses a literal amount and dereferences the result without a check, so it may only be given
// text that parses.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// A receipt dated 15.01.2026 from ООО Ромашка into Склад А, with no lines.
struct EditorFixture : AppFixture
{
    // editor is built from ctx, which belongs to the AppFixture base and is built first.
    EditorFixture() : editor(ctx)
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        addKart(P, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Q, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        addPost(Supplier, QStringLiteral("ООО Ромашка"));
        addPost(OtherSupplier, QStringLiteral("ИП Лютиков"));
        const Id group = addGroup(QStringLiteral("Крепёж"), 0, addSection(QStringLiteral("Метизы")));
        Item nails;
        nails.name = QStringLiteral("Гвозди");
        nails.group = group;
        nails.vat = 20;
        nails.code = QStringLiteral("Г-1");
        nails.maker = QStringLiteral("Северсталь");
        // Only the nails item gets a code and a maker. The maker is shown on the grid's second
        // line.
        goods = addItem(nails);
        screws = addItem(QStringLiteral("Шурупы"), group, 3, 10, QStringLiteral("Ш-2"));
        t.db().commit();
        receipt = addOperation(1, 0, kDate);
        // The header gets its supplier, its warehouse A and a payment kind. Tests compare the
        // payment kind with 1947.
        t.db().exec(QStringLiteral("update oper set idpost=501, idsklad=3, oplata=1947 where id=") +
                    sqlId(receipt));
        t.db().commit();
        registerPickers();
        // By default the editor and the batch card do nothing, and the card fails the test if it
        // opens unexpectedly.
        editor.setDialogRunner([](ReceiptEditor &) {});
        editor.card()->setDialogRunner([](BatchCard &) { QFAIL("the receipt card opened"); });
    }

    void registerPickers()
    {
        // The catalogue returns goodsChosen, and with 0 it counts as given up. It counts its
        // openings so that dateRule can show when adding was refused before the catalogue.
        screens.add(QStringLiteral("VyborT_G"), [this](Pick &pick) {
            ++catalogueOpened;
            pick.chosen = goodsChosen != 0;
            pick.id = goodsChosen;
            pick.goods.vatRate = m("20");
        });
        // The barcode search always returns the screws item with a 10 % rate.
        screens.add(QStringLiteral("Findtovar_Barcode"), [this](Pick &pick) {
            pick.chosen = true;
            pick.id = screws;
            pick.goods.vatRate = m("10");
        });
        // The warehouse picker expects only the warehouse table. It always returns B and counts
        // its openings.
        screens.add(QStringLiteral("gruppa"), [this](Pick &pick) {
            ++warehousePickerOpened;
            QCOMPARE(pick.table, QStringLiteral("sklad"));
            pick.chosen = true;
            pick.id = B;
            pick.name = QStringLiteral("Склад Б");
        });
        screens.add(QStringLiteral("VyborMol"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = Q;
            pick.name = QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ");
        });
        // The supplier picker returns the second supplier and counts its openings, so that a
        // refused change can be told apart from one that was made.
        screens.add(QStringLiteral("vyb_kagent"), [this](Pick &pick) {
            ++supplierPickerOpened;
            pick.chosen = true;
            pick.id = OtherSupplier;
            pick.name = QStringLiteral("ИП Лютиков");
        });
    }

    // Installs action as the editor's dialog and runs it on the receipt. It returns run's result,
    // which tests read as whether the editor saved.
    bool open(const std::function<void(ReceiptEditor &)> &action)
    {
        editor.setDialogRunner(action);
        return editor.run(receipt);
    }

    // The batch card and the movement card are children of the editor, so their runners are set
    // through it.
    void onCard(const std::function<void(BatchCard &)> &action) { editor.card()->setDialogRunner(action); }
    void onMovementCard(const std::function<void(MovementCard &)> &action)
    {
        editor.card()->movementCard()->setDialogRunner(action);
    }

    // A batch of the receipt stating kolvo at the price, received by lines into the warehouse by P.
    Id batch(const QString &kolvo, const QStringList &received, Id idsklad = A,
             const QString &cena = QStringLiteral("5"))
    {
        // The price is cena, the rate is 20 and the stated quantity is kolvo. Each received
        // quantity adds a receipt line into idsklad by P.
        const Id id = addBatch(receipt, goods, QStringLiteral("0"), cena, 0, 0, QStringLiteral("20"));
        t.db().exec(QStringLiteral("update obrt set idpost=501, kolvo=") + sqlNum(*Money::parse(kolvo)) +
                    QStringLiteral(" where id=") + sqlId(id));
        t.db().commit();
        for (const QString &line : received)
            addLine(id, receipt, stock::Receipt, line, idsklad, 0, kDate, P, 0);
        // As the receipt card leaves it.
        receipts::BatchDetails values = receipts::readBatch(t.db(), id);
        // Reading the batch back and saving it through changeBatchLines rewrites what depends on
        // the lines. The header's received flag is already set when receivedStateFollowsTheLines
        // checks it just after this call.
        receipts::changeBatchLines(t.db(), id, [&] { receipts::saveBatch(t.db(), values); });
        return id;
    }

    QSqlRecord header() const { return committedRow(QStringLiteral("oper"), receipt); }
    // Counts the committed batches of the receipt.
    int batches() const
    {
        return committedCount(QStringLiteral("select id from obrt where idoper=") + sqlId(receipt));
    }

    // One column of the editor's grid as text in the given role, one entry per row.
    QStringList cells(int column, int role = Qt::DisplayRole) const
    {
        QStringList texts;
        const QAbstractItemModel *model = editor.grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, column).data(role).toString();
        return texts;
    }

    ReceiptEditor editor;
    Id goods = 0;
    Id screws = 0;
    Id receipt = 0;
    Id goodsChosen = 0;
    int catalogueOpened = 0;
    int warehousePickerOpened = 0;
    int supplierPickerOpened = 0;
};

// A file-wide pointer, so that capture-less lambdas given to the runners can reach the fixture.
std::unique_ptr<EditorFixture> f;

// Queues "yes" for the leave question that cancelClicked asks, so the editor closes without saving
// its header.
void closeWithoutSaving(ReceiptEditor &editor)
{
    f->desktop.answer(true);
    editor.cancelClicked();
}

} // namespace

void TstReceiptEditor::initTestCase()
{
    // Amounts use the Russian locale, with a decimal comma as in "60,00".
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstReceiptEditor::init()
{
    // A fresh fixture for each test function and each data row.
    f = std::make_unique<EditorFixture>();
}

void TstReceiptEditor::cleanup()
{
    // Whatever a test leaves committed is checked through a second connection. A failure message
    // carries the first difference found.
    const auto second = f->t.openSecond();
    const stock::StockCheck check = stock::checkStock(*second);
    QVERIFY2(check.differences.empty(),
             qPrintable(check.differences.empty() ? QString() : check.differences.front().what.join("; ")));
    f.reset();
}

void TstReceiptEditor::headerAndLines()
{
    f->batch(QStringLiteral("10"), {QStringLiteral("10")});
    // The second batch: 4 stated at 2.5 into B, but only 1 received.
    f->batch(QStringLiteral("4"), {QStringLiteral("1")}, B, QStringLiteral("2.5"));
    f->editor.prepare(f->receipt);
    const ReceiptEditor &e = f->editor;
    QCOMPARE(e.objectName(), QStringLiteral("TForm590"));
    QCOMPARE(e.windowTitle(), QStringLiteral("Операция,    [ID=%1]").arg(f->receipt));
    QCOMPARE(e.idEdit()->text(), QString::number(f->receipt));
    QCOMPARE(e.dateEdit()->date(), kDate);
    QCOMPARE(e.supplierEdit()->text(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(e.warehouseEdit()->text(), QStringLiteral("Склад А"));
    // A document date that was never set is shown as a single space.
    QCOMPARE(e.documentDateEdit()->text(), QStringLiteral(" "));
    QCOMPARE(e.paymentEdit()->text(), QStringLiteral("Безналичный расчет"));
    QCOMPARE(e.paidLabel()->text(), QStringLiteral("Оплата не проведена"));
    // Not every batch is fully received, so the header reads "Не оприходовано".
    QCOMPARE(e.receivedLabel()->text(), QStringLiteral("Не оприходовано"));
    // 10 × 5 + 4 × 2.5 = 60 net. 20 % of that is 12 VAT, and the total is 72.
    QCOMPARE(e.netEdit()->text(), QStringLiteral("60,00"));
    QCOMPARE(e.vatEdit()->text(), QStringLiteral("12,00"));
    QCOMPARE(e.totalEdit()->text(), QStringLiteral("72,00"));
    QCOMPARE(f->cells(0), (QStringList{QStringLiteral("Гвозди"), QStringLiteral("Гвозди")}));
    QCOMPARE(f->cells(0, GridDelegate::SecondLineRole).first(), QStringLiteral("Крепёж / Метизы"));
    QCOMPARE(f->cells(1, GridDelegate::SecondLineRole).first(), QStringLiteral("Северсталь"));
    QCOMPARE(f->cells(4), (QStringList{QStringLiteral("10,00"), QStringLiteral("1,00")}));
    // The received cell turns red for a batch whose lines hold less than its stated quantity (1 of
    // 4). A full batch has no foreground colour.
    QCOMPARE(f->cells(4, Qt::ForegroundRole), (QStringList{QString(), QColor(Qt::red).name()}));
    QCOMPARE(f->cells(6), (QStringList{QStringLiteral("20%"), QStringLiteral("20%")}));
    // The rate column shows each batch's VAT amount under it: 10,00 on 50 and 2,00 on 10.
    QCOMPARE(f->cells(6, GridDelegate::SecondLineRole),
             (QStringList{QStringLiteral("10,00"), QStringLiteral("2,00")}));
    // Column 7 is each batch's total with VAT: 50 + 10 = 60 and 10 + 2 = 12.
    QCOMPARE(f->cells(7), (QStringList{QStringLiteral("60,00"), QStringLiteral("12,00")}));
    QCOMPARE(f->cells(8), (QStringList{QStringLiteral("Склад А"), QStringLiteral("Склад Б")}));
    QCOMPARE(f->cells(8, GridDelegate::SecondLineRole).first(), QStringLiteral("Иванов Иван Иванович"));
    for (const char *document : {"Оприходование", "Расписка", "Накладная"})
        QVERIFY(e.button(QString::fromUtf8(document))->isEnabled());
    QCOMPARE(e.button(QStringLiteral("Штрих-код"))->toolTip(),
             QStringLiteral("Поиск и добавление товара по штрих-коду"));
}

// One batch of 10 received by lines of 6 and 4; the 4 deleted in its card.
void TstReceiptEditor::receivedStateFollowsTheLines()
{
    // Lines of 6 and 4 make the 10 fully received, so the header's flag is 1.
    const Id batch = f->batch(QStringLiteral("10"), {QStringLiteral("6"), QStringLiteral("4")});
    QCOMPARE(f->header().value("oprix").toInt(), 1);
    // Finds the id of the line of 4 by its quantity.
    const Id four =
        f->t.db()
            .scalar(QStringLiteral("select id from obrt2 where kolvo=4 and idobrt=") + sqlId(batch))
            .toDouble();
    f->onCard([four](BatchCard &c) {
        QVERIFY(c.selectLine(four));
        f->desktop.answer(true); // "Все равно удалить ?"
        f->desktop.answer(true); // "Удалить запись ?"
        c.deleteLine();
        QCOMPARE(c.lineCount(), 1);
        f->desktop.answer(false); // received 6 of 10: saved as it is
        QVERIFY(c.okClicked());
    });
    const bool saved = f->open([](ReceiptEditor &e) {
        QCOMPARE(e.receivedLabel()->text(), QStringLiteral("Оприходовано"));
        QVERIFY(e.totals().received);
        // editLine opens the batch card on the current batch. Once the card has saved, the grid
        // and the received label are reread.
        e.editLine();
        QCOMPARE(e.receivedLabel()->text(), QStringLiteral("Не оприходовано"));
        QCOMPARE(f->cells(4), QStringList{QStringLiteral("6,00")});
        // Committed with the line already, before the receipt is saved.
        QCOMPARE(f->header().value("oprix").toInt(), 0);
        QVERIFY(e.okClicked());
    });
    QVERIFY(saved);
    QCOMPARE(f->header().value("oprix").toInt(), 0);
    // The sum follows the stated quantity, not the received one: 10 × 5 plus 20 % is still 60.
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("60"));
}

// A batch sold before it was received shows 0 received in red until its
// card receives it.
void TstReceiptEditor::goodsSoldBeforeReceiptShowRed()
{
    const Id batch = f->batch(QStringLiteral("5"), {});
    // A sale of the full 5 from A, made before any receipt line exists.
    f->addLine(batch, f->addOperation(4, 0, kDate), stock::Sale, QStringLiteral("5"), 0, A, kDate, 0, P);
    // The movement card proposes the whole 5, because nothing has been received yet.
    f->onMovementCard([](MovementCard &c) {
        QCOMPARE(c.quantityEdit()->text(), QStringLiteral("5"));
        QVERIFY(c.okClicked());
    });
    f->onCard([](BatchCard &c) {
        c.addLine();
        QVERIFY(c.okClicked());
    });
    f->open([](ReceiptEditor &e) {
        // The received cell is 0 and red before the card runs. After the card saves, it shows 5
        // with no colour.
        QCOMPARE(f->cells(4), QStringList{QStringLiteral("0,00")});
        QCOMPARE(f->cells(4, Qt::ForegroundRole), QStringList{QColor(Qt::red).name()});
        e.editLine();
        QCOMPARE(f->cells(4), QStringList{QStringLiteral("5,00")});
        QCOMPARE(f->cells(4, Qt::ForegroundRole), QStringList{QString()});
        QVERIFY(e.okClicked());
    });
    QCOMPARE(f->header().value("oprix").toInt(), 1);
    // After the receipt line, the batch's oi is back to zero (5 received − 5 sold).
    QCOMPARE(Money::fromVariant(f->committedRow(QStringLiteral("obrt"), batch).value("oi")), Money());
}

// Refused while the batch has its receipt line; the card offered deletes the
// line, after which the batch goes.
void TstReceiptEditor::batchWithItsReceiptLineOffersTheCard()
{
    const Id batch = f->batch(QStringLiteral("10"), {QStringLiteral("10")});
    int cardOpened = 0;
    f->onCard([&cardOpened](BatchCard &c) {
        ++cardOpened;
        f->desktop.answer(true); // "Удалить запись ?"
        c.deleteLine();
        f->desktop.answer(false); // received 0 of 10: saved as it is
        QVERIFY(c.okClicked());
    });
    f->open([&](ReceiptEditor &e) {
        // The first delete asks about opening the card and is answered "no", so the card is not
        // opened.
        f->desktop.answer(false);
        e.deleteLine();
        QCOMPARE(f->desktop.lastText(),
                 QStringLiteral(
                     "Удаление невозможно, имеются операции внутри карточки по данному товару\n"
                     "Если имеется только оприходование, откройте для редактирования и удалите данную "
                     "запись внутри карточки товара\nУдалять в таблице ДВИЖЕНИЕ\nОткрыть карточку товара ?"));
        QCOMPARE(cardOpened, 0);
        f->desktop.answer(true);
        // The second delete is answered "yes". The card opens, deletes its receipt line and saves,
        // and the batch stays in the grid.
        e.deleteLine();
        QCOMPARE(cardOpened, 1);
        QCOMPARE(e.lineCount(), 1);
        f->desktop.answer(true);
        // With no lines left, the delete becomes a plain question that defaults to "no", and
        // answering "yes" removes the batch.
        e.deleteLine();
        QCOMPARE(f->desktop.lastText(), QStringLiteral("Удалить операцию ?"));
        QVERIFY(f->desktop.messages().last().defaultNo);
        QCOMPARE(e.lineCount(), 0);
        closeWithoutSaving(e);
    });
    // The deletion is committed at once, so closing the editor without saving does not bring the
    // batch back.
    QVERIFY(f->committedRow(QStringLiteral("obrt"), batch).isEmpty());
    QCOMPARE(f->batches(), 0);
    QCOMPARE(f->header().value("oprix").toInt(), 0);
    QCOMPARE(Money::fromVariant(f->header().value("summa")), Money());
}

void TstReceiptEditor::emptyBatchDeleted()
{
    // A batch of 3 with no lines, first in the grid, and beside it a batch of 2 that is fully
    // received.
    f->batch(QStringLiteral("3"), {});
    const Id kept = f->batch(QStringLiteral("2"), {QStringLiteral("2")});
    f->open([&](ReceiptEditor &e) {
        e.setCurrentLine(0);
        // The first delete is answered "no" and keeps the batch. The second is answered "yes" and
        // removes it.
        f->desktop.answer(false);
        e.deleteLine();
        QCOMPARE(e.lineCount(), 2);
        f->desktop.answer(true);
        e.deleteLine();
        QCOMPARE(e.lineCount(), 1);
        QCOMPARE(e.currentLineId(), kept);
        // Only the full batch is left, so the receipt now counts as received.
        QCOMPARE(e.receivedLabel()->text(), QStringLiteral("Оприходовано"));
        closeWithoutSaving(e);
    });
    QCOMPARE(f->batches(), 1);
    QCOMPARE(f->header().value("oprix").toInt(), 1);
    // The remaining batch gives a sum of 2 × 5 + 20 % = 12.
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("12"));
}

void TstReceiptEditor::dateRule_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("adds");
    QTest::addColumn<bool>("saves");
    // The date limits read from these rows: on 01.01.2000 a line cannot be added but the receipt
    // still saves, on 02.01.2000 both work, and on 31.12.1909 neither does.
    QTest::newRow("01.01.2000: no line added, saved") << QDate(2000, 1, 1) << false << true;
    QTest::newRow("02.01.2000: both") << QDate(2000, 1, 2) << true << true;
    QTest::newRow("31.12.1909: neither") << QDate(1909, 12, 31) << false << false;
}

void TstReceiptEditor::dateRule()
{
    QFETCH(QDate, date);
    QFETCH(bool, adds);
    QFETCH(bool, saves);
    f->goodsChosen = 0; // the catalogue is given up when it opens
    const bool saved = f->open([&](ReceiptEditor &e) {
        e.dateEdit()->setDate(date);
        e.addByCatalogue();
        // The catalogue opens only when adding is allowed for the date set above.
        QCOMPARE(f->catalogueOpened, adds ? 1 : 0);
        QCOMPARE(e.okClicked(), saves);
        if (!saves)
            closeWithoutSaving(e);
    });
    QCOMPARE(saved, saves);
    // The date is written only when the editor saves; otherwise the fixture's date stays.
    QCOMPARE(f->header().value("dat").toDate(), saves ? date : kDate);
}

// The first goods line: a batch with the header's date, document, supplier
// and the item's VAT rate, received into Склад Б in its card, which then
// becomes the receipt's warehouse.
void TstReceiptEditor::firstLineSetsTheWarehouse()
{
    f->goodsChosen = f->goods;
    f->onMovementCard([](MovementCard &c) {
        // The movement card proposes the header's warehouse A and is changed to B and Q.
        QCOMPARE(c.warehouseEdit()->text(), QStringLiteral("Склад А"));
        c.chooseWarehouse();
        c.chooseMol();
        QVERIFY(c.okClicked());
    });
    Id batch = 0;
    f->onCard([&batch](BatchCard &c) {
        // The card gets the new batch's id, the default warehouse A and an editable state. It also
        // gets the rate from the catalogue pick and the document typed in the editor.
        batch = c.batchId();
        QCOMPARE(c.defaultWarehouse(), A);
        QVERIFY(c.editable());
        QCOMPARE(c.vatEdit()->text(), QStringLiteral("20"));
        QCOMPARE(c.documentEdit()->text(), QStringLiteral("Н-77"));
        c.quantityEdit()->setText(QStringLiteral("4"));
        c.priceEdit()->setText(QStringLiteral("2.5"));
        c.addLine();
        QVERIFY(c.okClicked());
    });
    const bool saved = f->open([](ReceiptEditor &e) {
        e.documentEdit()->setText(QStringLiteral("Н-77"));
        // After the first line is received into B, the editor moves its own warehouse to B and
        // says so.
        e.addByCatalogue();
        QCOMPARE(f->desktop.lastText(), QStringLiteral("Изменен склад операции"));
        QCOMPARE(e.warehouseEdit()->text(), QStringLiteral("Склад Б"));
        QCOMPARE(e.lineCount(), 1);
        QCOMPARE(e.receivedLabel()->text(), QStringLiteral("Оприходовано"));
        // 4 × 2.5 = 10, plus 20 % = 12,00.
        QCOMPARE(e.totalEdit()->text(), QStringLiteral("12,00"));
        QVERIFY(e.okClicked());
    });
    QVERIFY(saved);
    const QSqlRecord row = f->committedRow(QStringLiteral("obrt"), batch);
    QCOMPARE(toId(row.value("idtovar")), f->goods);
    QCOMPARE(toId(row.value("idoper")), f->receipt);
    QCOMPARE(row.value("dokum").toString(), QStringLiteral("Н-77"));
    QCOMPARE(toId(row.value("idpost")), Supplier);
    // The batch keeps the receipt line's warehouse and person in idsklad2 and idmol2.
    QCOMPARE(toId(row.value("idsklad2")), B);
    QCOMPARE(toId(row.value("idmol2")), Q);
    QCOMPARE(Money::fromVariant(row.value("stnds")), m("20"));
    QCOMPARE(toId(f->header().value("idsklad")), B);
    QCOMPARE(f->header().value("oprix").toInt(), 1);
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("12"));
}

// The barcode's item with its VAT rate; the header's warehouse stays.
void TstReceiptEditor::lineByBarcode()
{
    f->onMovementCard([](MovementCard &c) {
        // The line goes into B, but through the barcode path the header stays at A and no message
        // is shown.
        c.chooseWarehouse();
        QVERIFY(c.okClicked());
    });
    f->onCard([](BatchCard &c) {
        QCOMPARE(c.vatEdit()->text(), QStringLiteral("10"));
        c.quantityEdit()->setText(QStringLiteral("1"));
        c.addLine();
        QVERIFY(c.okClicked());
    });
    f->open([](ReceiptEditor &e) {
        e.addByBarcode();
        QCOMPARE(e.lineCount(), 1);
        QCOMPARE(e.warehouseEdit()->text(), QStringLiteral("Склад А"));
        QVERIFY(f->desktop.messages().isEmpty());
        closeWithoutSaving(e);
    });
    // The screws batch stays committed even though the editor closes without saving.
    QCOMPARE(f->committedCount(QStringLiteral("select id from obrt where idtovar=") + sqlId(f->screws)), 1);
    QCOMPARE(toId(f->header().value("idsklad")), A);
}

// The card given up takes back its batch and nothing the editor had pending.
void TstReceiptEditor::cardCancelTakesBackOnlyItsOwn()
{
    f->goodsChosen = f->goods;
    Id batch = 0;
    f->onCard([&batch](BatchCard &c) {
        batch = c.batchId();
        f->desktop.answer(true);
        c.cancelClicked();
    });
    f->open([&](ReceiptEditor &e) {
        // The note is written but not committed, on the editor's connection, before the card runs.
        f->t.db().exec(QStringLiteral("update oper set note2='ЖДЁТ' where id=") + sqlId(f->receipt));
        e.addByCatalogue();
        QCOMPARE(e.lineCount(), 0);
        QVERIFY(batch != 0);
        // Giving up the card removes the batch it created.
        QVERIFY(!receipts::batchExists(f->t.db(), batch));
        // The note written before the card opened is still visible, so the card's rollback reaches
        // only its own work.
        QCOMPARE(f->t.db()
                     .scalar(QStringLiteral("select note2 from oper where id=") + sqlId(f->receipt))
                     .toString(),
                 QStringLiteral("ЖДЁТ"));
        QCOMPARE(e.warehouseEdit()->text(), QStringLiteral("Склад А"));
        closeWithoutSaving(e);
    });
    QCOMPARE(f->batches(), 0);
}

// The movement card commits the new batch with its receipt line; giving the
// receipt card up afterwards takes both back, leaving no batch of 0 at 0.
void TstReceiptEditor::cardGivenUpAfterItsLineWasSavedTakesBackTheBatch()
{
    f->goodsChosen = f->goods;
    Id batch = 0;
    // The movement card commits the new batch together with its receipt line.
    f->onMovementCard([](MovementCard &c) { QVERIFY(c.okClicked()); });
    f->onCard([&batch](BatchCard &c) {
        batch = c.batchId();
        c.quantityEdit()->setText(QStringLiteral("4"));
        c.addLine();
        QCOMPARE(c.lineCount(), 1);
        // The line is committed while the card is still open.
        QCOMPARE(f->committedCount(QStringLiteral("select id from obrt2 where idobrt=") + sqlId(batch)), 1);
        f->desktop.answer(true);
        c.cancelClicked();
    });
    f->open([&](ReceiptEditor &e) {
        e.addByCatalogue();
        QCOMPARE(e.lineCount(), 0);
        closeWithoutSaving(e);
    });
    QVERIFY(batch != 0);
    // After the card is given up, the batch, its lines and its foi rows are all gone, and the
    // header's sum is 0.
    QCOMPARE(f->committedCount(QStringLiteral("select id from obrt where id=") + sqlId(batch)), 0);
    QCOMPARE(f->committedCount(QStringLiteral("select id from obrt2 where idobrt=") + sqlId(batch)), 0);
    QCOMPARE(f->committedCount(QStringLiteral("select idobrt from foi where idobrt=") + sqlId(batch)), 0);
    QCOMPARE(f->batches(), 0);
    QCOMPARE(Money::fromVariant(f->header().value("summa")), Money());
}

void TstReceiptEditor::supplierChange_data()
{
    QTest::addColumn<bool>("paid");
    QTest::newRow("no payment: changed") << false;
    QTest::newRow("a payment: refused") << true;
}

void TstReceiptEditor::supplierChange()
{
    QFETCH(bool, paid);
    const Id batch = f->batch(QStringLiteral("1"), {QStringLiteral("1")});
    if (paid) {
        // A committed payment row for the receipt, of type 2, for the supplier.
        f->t.db().exec(
            QStringLiteral("insert into oboplata (id,idoper,ttype,idpost,oplata,summa) values (900,") +
            sqlId(f->receipt) + QStringLiteral(",2,501,1946,6)"));
        f->t.db().commit();
    }
    f->open([&](ReceiptEditor &e) {
        e.chooseSupplier();
        // With a payment, the picker never opens and a message explains why.
        QCOMPARE(f->supplierPickerOpened, paid ? 0 : 1);
        if (paid)
            QCOMPARE(f->desktop.lastText(), QStringLiteral("По данной операции имеются проводки по оплате\n"
                                                           "Изменение Контрагента невозможно."));
        QCOMPARE(e.supplierEdit()->text(),
                 paid ? QStringLiteral("ООО Ромашка") : QStringLiteral("ИП Лютиков"));
        QVERIFY(e.okClicked());
    });
    const Id expected = paid ? Supplier : OtherSupplier;
    QCOMPARE(toId(f->header().value("idpost")), expected);
    // The batch's supplier follows the header's supplier when the editor saves.
    QCOMPARE(toId(f->committedRow(QStringLiteral("obrt"), batch).value("idpost")), expected);
}

void TstReceiptEditor::warehouseChangeAsks()
{
    f->open([](ReceiptEditor &e) {
        // With no lines, the warehouse changes without a question.
        e.chooseWarehouse();
        QVERIFY(f->desktop.messages().isEmpty());
        QCOMPARE(e.warehouseEdit()->text(), QStringLiteral("Склад Б"));
        closeWithoutSaving(e);
    });
    f->batch(QStringLiteral("1"), {QStringLiteral("1")});
    // The messages and the picker count are cleared between the two runs.
    f->desktop.clear();
    f->warehousePickerOpened = 0;
    f->open([](ReceiptEditor &e) {
        // With a line present, a "no" answer stops the change before the picker opens, and a "yes"
        // answer lets it through.
        f->desktop.answer(false);
        e.chooseWarehouse();
        QCOMPARE(f->desktop.lastText(),
                 QStringLiteral("Имеются записи в списке товаров. Все равно измененить склад операции ?"));
        QCOMPARE(f->warehousePickerOpened, 0);
        f->desktop.answer(true);
        e.chooseWarehouse();
        QCOMPARE(f->warehousePickerOpened, 1);
        QCOMPARE(e.warehouseEdit()->text(), QStringLiteral("Склад Б"));
        closeWithoutSaving(e);
    });
    // Both runs closed without saving, so the header still has A.
    QCOMPARE(toId(f->header().value("idsklad")), A);
}

void TstReceiptEditor::okAsksAboutOtherWarehouses_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No: the editor stays open") << false;
    QTest::newRow("Yes: saved") << true;
}

void TstReceiptEditor::okAsksAboutOtherWarehouses()
{
    QFETCH(bool, yes);
    // A batch received into B while the header says A, which makes ok ask its question.
    f->batch(QStringLiteral("1"), {QStringLiteral("1")}, B);
    QSignalSpy closed(&f->editor, &QDialog::finished);
    const bool saved = f->open([&](ReceiptEditor &e) {
        e.noteEdit()->setText(QStringLiteral("по счёту"));
        f->desktop.answer(yes);
        // "No" keeps the editor open and unsaved, with no finished signal. "Yes" saves and closes.
        QCOMPARE(e.okClicked(), yes);
        QCOMPARE(f->desktop.lastText(),
                 QStringLiteral("Имеются записи в списке товаров с параметром СКЛАД, отличным "
                                "от параметра СКЛАД ОПЕРАЦИИ\nПродолжить ?"));
        QCOMPARE(closed.count(), yes ? 1 : 0);
        if (!yes)
            closeWithoutSaving(e);
    });
    QCOMPARE(saved, yes);
    QCOMPARE(f->header().value("note").toString(), yes ? QStringLiteral("по счёту") : QString());
    // No document date was set, so datdok stays null.
    QVERIFY(f->header().value("datdok").isNull());
}

void TstReceiptEditor::okWritesTheHeader()
{
    const Id batch = f->batch(QStringLiteral("2"), {QStringLiteral("2")});
    const bool saved = f->open([](ReceiptEditor &e) {
        e.dateEdit()->setDate(QDate(2026, 2, 3));
        e.documentEdit()->setText(QStringLiteral("ТН-5"));
        e.documentDateEdit()->setDate(QDate(2026, 2, 1));
        e.noteEdit()->setText(QStringLiteral("Поставка по договору"));
        QVERIFY(e.okClicked());
    });
    QVERIFY(saved);
    const QSqlRecord h = f->header();
    QCOMPARE(h.value("dat").toDate(), QDate(2026, 2, 3));
    QCOMPARE(h.value("numdok").toString(), QStringLiteral("ТН-5"));
    QCOMPARE(h.value("datdok").toDate(), QDate(2026, 2, 1));
    // The note is stored in capitals in note2.
    QCOMPARE(h.value("note2").toString(), QStringLiteral("ПОСТАВКА ПО ДОГОВОРУ"));
    QCOMPARE(h.value("oprix").toInt(), 1);
    // The payment kind that the fixture set is left unchanged.
    QCOMPARE(h.value("oplata").toDouble(), 1947.0);
    QCOMPARE(Money::fromVariant(h.value("summa")), m("12"));
    const QSqlRecord row = f->committedRow(QStringLiteral("obrt"), batch);
    // The batch's date and document follow the header when it is saved.
    QCOMPARE(row.value("dat").toDate(), QDate(2026, 2, 3));
    QCOMPARE(row.value("dokum").toString(), QStringLiteral("ТН-5"));
}

void TstReceiptEditor::cancelDropsHeaderChanges()
{
    const bool saved = f->open([](ReceiptEditor &e) {
        e.noteEdit()->setText(QStringLiteral("черновик"));
        e.chooseWarehouse();
        // "No" to the first leave question keeps the editor open.
        f->desktop.answer(false);
        e.cancelClicked();
        QCOMPARE(e.result(), int(QDialog::Rejected));
        closeWithoutSaving(e);
    });
    QVERIFY(!saved);
    // An operation that existed before keeps its lines; the question says so and defaults to "Нет".
    QCOMPARE(f->desktop.lastText(), QStringLiteral("Выйти без сохранения. Изменения операции будут утеряны.\n"
                                                   "Строки, уже записанные в операцию, сохраняются."));
    // The leave question defaults to "no".
    QVERIFY(f->desktop.messages().last().defaultNo);
    QCOMPARE(f->header().value("note").toString(), QString());
    // The note and the warehouse change are both dropped.
    QCOMPARE(toId(f->header().value("idsklad")), A);
}

void TstReceiptEditor::paymentWithoutItsCard()
{
    f->editor.prepare(f->receipt);
    // No payment screen is registered yet, so the editor shows one Info message and creates no
    // payment row.
    f->editor.paymentDetails();
    QCOMPARE(f->desktop.messages().size(), 1);
    QCOMPARE(f->desktop.messages().last().kind, ScriptedDesktop::Kind::Info);
    QCOMPARE(f->committedCount(QStringLiteral("select id from oboplata")), 0);
}

void TstReceiptEditor::payment_data()
{
    QTest::addColumn<bool>("cardSaved");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("paid");
    // A payment counts as paid only when its amount covers the whole 12: 11.99 is not enough. A
    // card that is given up leaves no row.
    QTest::newRow("the card saves the whole amount in cash: paid") << true << "12" << true;
    QTest::newRow("the card saves too little: not paid") << true << "11.99" << false;
    QTest::newRow("the card given up: no payment, not paid") << false << "12" << false;
}

// The new payment is of |"Сумма с НДС"| out to the supplier in the receipt's
// kind; the card's answer decides the paid state written with it.
void TstReceiptEditor::payment()
{
    QFETCH(bool, cardSaved);
    QFETCH(QString, amount);
    QFETCH(bool, paid);
    f->batch(QStringLiteral("2"), {QStringLiteral("2")});
    Id payment = 0;
    // The payment screen checks the new row the editor inserted before opening it: amount 12, type
    // 2, the supplier, the header's kind and the operation total. When saved, it stands in for the
    // card by writing the kind and amount and committing.
    f->screens.add(QStringLiteral("obrt_oplata"), [&](Pick &pick) {
        payment = pick.currentId;
        const QSqlRecord row =
            f->t.db()
                .query(QStringLiteral("select * from oboplata where id=") + sqlId(pick.currentId))
                .value(0);
        QCOMPARE(Money::fromVariant(row.value("summa")), m("12"));
        QCOMPARE(row.value("ttype").toInt(), 2);
        QCOMPARE(toId(row.value("idpost")), Supplier);
        QCOMPARE(row.value("oplata").toDouble(), 1947.0);
        QVERIFY(pick.payment.operationTotal.has_value());
        QCOMPARE(*pick.payment.operationTotal, m("12"));
        pick.chosen = cardSaved;
        if (!cardSaved)
            return;
        f->t.db().exec(QStringLiteral("update oboplata set oplata=1946, summa=") +
                       sqlNum(*Money::parse(amount)) + QStringLiteral(" where id=") + sqlId(pick.currentId));
        f->t.db().commit();
    });
    f->open([&](ReceiptEditor &e) {
        // "Yes" answers the question about creating a payment.
        f->desktop.answer(true);
        e.paymentDetails();
        QCOMPARE(f->desktop.messages().first().text, QStringLiteral("Создать Оплату по данной операции ?"));
        QCOMPARE(e.paidLabel()->text(),
                 paid ? QStringLiteral("Оплата проведена") : QStringLiteral("Оплата не проведена"));
        // When paid, the payment's kind replaces the header's. When not paid, the field is empty
        // and a warning asks to check the kind and the amount.
        QCOMPARE(e.paymentEdit()->text(), paid ? QStringLiteral("Наличный расчет") : QString());
        if (!paid)
            QCOMPARE(f->desktop.lastText(), QStringLiteral("Статус операции <Не оплачено>\n"
                                                           "Проверьте Вид оплаты и сумму оплаты"));
        closeWithoutSaving(e);
    });
    // The screen was reached in every row, because payment holds the id it saw.
    QVERIFY(payment != 0);
    QCOMPARE(f->committedCount(QStringLiteral("select id from oboplata")), cardSaved ? 1 : 0);
    QCOMPARE(f->header().value("oplaceno").toInt(), paid ? 1 : 0);
    // Even though the editor is closed without saving, the paid state and kind are committed with
    // the payment.
    QCOMPARE(f->header().value("oplata").toDouble(), paid ? Cash : 0.0);
}

// Paid 100.00, the receipt gains a batch of 50.00 in the editor: the editor
// shows it unpaid at once and "Ok !" keeps it unpaid.
void TstReceiptEditor::paidReceiptGainingABatchIsNotPaid()
{
    // 1 × 83.33 plus 20 % = 99.996, which shows as 100,00. The new batch adds 1 × 41.67 plus 20 %
    // = 50,00, for a total of 150,00.
    f->batch(QStringLiteral("1"), {QStringLiteral("1")}, A, QStringLiteral("83.33"));
    payments::Payment p;
    p.dat = kDate;
    p.summa = m("100");
    p.ttype = payments::Expense;
    p.idoper = f->receipt;
    p.idpost = Supplier;
    p.oplata = Cash;
    // Saving the payment marks the receipt as paid before the editor opens.
    p.id = payments::insert(f->t.db(), p);
    payments::save(f->t.db(), p);
    QCOMPARE(f->header().value("oplaceno").toInt(), 1);

    f->goodsChosen = f->goods;
    f->onMovementCard([](MovementCard &c) {
        c.chooseWarehouse();
        QVERIFY(c.okClicked());
    });
    f->onCard([](BatchCard &c) {
        c.quantityEdit()->setText(QStringLiteral("1"));
        c.priceEdit()->setText(QStringLiteral("41.67"));
        c.addLine();
        QVERIFY(c.okClicked());
    });
    const bool saved = f->open([](ReceiptEditor &e) {
        QCOMPARE(e.paidLabel()->text(), QStringLiteral("Оплата проведена"));
        e.addByCatalogue();
        QCOMPARE(e.lineCount(), 2);
        QCOMPARE(e.totalEdit()->text(), QStringLiteral("150,00"));
        QCOMPARE(e.paidLabel()->text(), QStringLiteral("Оплата не проведена"));
        // Unpaid is committed as soon as the batch is added, not only when the editor saves.
        QCOMPARE(f->header().value("oplaceno").toInt(), 0);
        f->desktop.answer(true); // the new batch went into another warehouse
        QVERIFY(e.okClicked());
    });
    QVERIFY(saved);
    QCOMPARE(Money::fromVariant(f->header().value("summa")), m("150"));
    QCOMPARE(f->header().value("oplaceno").toInt(), 0);
}

void TstReceiptEditor::lookAtTheEditor()
{
    // Three batches (fully received, short into B, and not received) for one screenshot.
    f->batch(QStringLiteral("10"), {QStringLiteral("6"), QStringLiteral("4")});
    f->batch(QStringLiteral("4"), {QStringLiteral("1")}, B, QStringLiteral("2.5"));
    f->batch(QStringLiteral("7.5"), {}, A, QStringLiteral("1234.5"));
    f->editor.prepare(f->receipt);
    f->editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f->editor));
    // Grabs the shown editor into an image; the save must succeed.
    QVERIFY(f->editor.grab().save(QStringLiteral("/tmp/tevo-oper-postupl.png")));
    f->editor.hide();
}

// Builds the Qt test main with an application object. The moc include follows because the class
// has Q_OBJECT.
QTEST_MAIN(TstReceiptEditor)
#include "tst_receipt_editor.moc"
