/*
 * Drives SaleEditor with no user present. EditorFixture replaces every picker and card with a
 * screen-name handler that gives fixed choices, takes quantities from a queue and records what was
 * asked. init builds a fresh fixture and editor before each test. cleanup requires stockClean
 * before dropping them, so every test must leave stock and lines agreeing. A test prepares or runs
 * the editor on an operation, queues quantities and desktop answers before the action that uses
 * them, calls one editor action, then checks widgets, desktop messages and committed rows.
 */
#include "warehouse/sales/sale_editor.h"

#include "sale_lines_fixture.h"
#include "warehouse/journal/journal_page.h"
#include "warehouse/sales/goods_picker_rows.h"
#include "widgets/grid_delegate.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QQueue>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

// The sale and return editor: its two modes, the ways lines are added, the
// return start, deletes, payment, invoice numbers, "Ok !" with its questions
// and "Отмена", each through pickers and cards the test stands in for.
class TstSaleEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saleMode();
    void returnMode();
    void lineFromAChosenBatch();
    void automaticIssueOfSevenFromFiveAndFour();
    void barcodeWithoutWarehouseFindsNothing();
    void unreceivedGoodsGivenUpInTheCard();
    void unreceivedGoodsKept();
    void serviceOnlySaleKeepsItsWarehouse();
    void returnLines();
    void journalStartsAReturn();
    void deleteAsksAndKeepsSoldLinesWithReturns();
    void payment_data();
    void payment();
    void buyerRefusedWhilePaymentsExist();
    void okAsksAboutTwoWarehouses_data();
    void okAsksAboutTwoWarehouses();
    void dateBefore1910IsRefused();
    void invoiceNumbers();
    void cancelKeepsCommittedLines();
    void newSaleGivenUpIsRemoved();
    void lookAtASaleAndAReturn();

private:
    struct EditorFixture;
    // Rebuilt in init for each test, so handler state, queued answers and the editor never carry
    // over.
    std::unique_ptr<EditorFixture> m_f;
};

namespace {

Money m(const char *text)
{
    // Forwards to the base fixture's parser, so both fixtures read literal amounts the same way.
    return SaleLinesFixture::m(text);
}

} // namespace

// Pickers and cards that answer what the test set; the editor's number
// dialog answers from a queue and keeps what it was asked.
struct TstSaleEditor::EditorFixture : SaleLinesFixture
{
    // The base SaleLinesFixture is constructed first, so ctx exists when the editor is built from
    // it.
    EditorFixture() : editor(ctx)
    {
        // A no-op runner lets run() return without waiting on a user. Tests that act inside run()
        // install their own runner.
        editor.setDialogRunner([](SaleEditor &) {});
        // Each request is stored before it is answered, so tests can read captions and maxima even
        // when the queue turns out empty.
        editor.setQuantityAsker([this](const sale_lines::QuantityRequest &r) -> std::optional<Money> {
            asked << r;
            if (quantities.isEmpty()) {
                // An empty queue means the editor asked more often than the test planned. The
                // failure is recorded, then nullopt is returned.
                QTest::qFail("an unexpected quantity question", __FILE__, __LINE__);
                return std::nullopt;
            }
            return quantities.dequeue();
        });
        registerPickers();
    }

    void registerPickers()
    {
        // Goods picker: records the warehouse it was limited to and returns the nails with
        // chosenWarehouse, so the warehouse a pick reports can be changed per test.
        screens.add(QStringLiteral("VyborOS_GroupTovar"), [this](Pick &pick) {
            pickerWarehouse = pick.warehouse;
            pick.chosen = true;
            pick.id = goods;
            pick.name = QStringLiteral("Гвозди 100 мм");
            pick.goods = {m("20"), QStringLiteral("шт."), m("10"), {}, chosenWarehouse};
        });
        // Batch picker: insists it was opened on the picked goods. It returns chosenBatch in
        // warehouse 3, with oi read from the database at the moment of the pick, so earlier sales
        // show in it.
        screens.add(QStringLiteral("SkladMol_Vyb_2"), [this](Pick &pick) {
            QCOMPARE(pick.currentId, goods);
            pick.chosen = true;
            pick.id = chosenBatch;
            pick.batch.idobrt = chosenBatch;
            pick.batch.idsklad = W3;
            pick.batch.names = QStringLiteral("Склад 3");
            pick.batch.oi = Money::fromDouble(
                t.db()
                    .scalar(QStringLiteral("select oi from obrt where id=") + sqlId(chosenBatch))
                    .toDouble());
        });
        // Barcode finder: supplies a two-line caption, which the quantity request passes on as
        // caption2.
        screens.add(QStringLiteral("Findtovar_Barcode"), [this](Pick &pick) {
            pick.chosen = true;
            pick.id = goods;
            pick.goods = {m("20"), QStringLiteral("шт."), m("10"),
                          QStringLiteral("Гвозди 100 мм\nГруппа: Гвозди")};
        });
        screens.add(QStringLiteral("VyborT_G"), [this](Pick &pick) {
            pick.chosen = true;
            // kind 1 gives the service, any other kind the goods. With 20 and 500, one service
            // line totals 600,00; with 20 and 10, two goods total 24,00.
            pick.id = pick.kind == 1 ? service : goods;
            pick.goods = pick.kind == 1 ? GoodsPick{m("20"), QStringLiteral("усл."), m("500"), {}, -1}
                                        : GoodsPick{m("20"), QStringLiteral("шт."), m("10"), {}, -1};
        });
        // Warehouse list: must be opened on the sklad table and answers warehouse 7.
        screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
            QCOMPARE(pick.table, QStringLiteral("sklad"));
            pick.chosen = true;
            pick.id = W7;
            pick.name = QStringLiteral("Склад 7");
        });
        // Sale-line picker of a return: stores the currentId it was opened with, which shows
        // whether the pick was held to one sale.
        screens.add(QStringLiteral("vyb_prodaj"), [this](Pick &pick) {
            saleAsked << pick.currentId;
            pick.chosen = true;
            pick.id = chosenSaleLine;
            pick.sale.lineId = chosenSaleLine;
        });
        // Goods line card: with keepCard false it returns unchosen. When kept, it writes 12 at 20
        // % through saveSaleLine before returning.
        screens.add(QStringLiteral("obrt2_prodaj"), [this](Pick &pick) {
            ++cardsOpened;
            pick.chosen = keepCard;
            if (keepCard)
                sales::saveSaleLine(t.db(), pick.currentId, m("12"), m("20"));
        });
        // Service card: counted, and always returned without a choice.
        screens.add(QStringLiteral("obrt2_uslug"), [this](Pick &pick) {
            ++cardsOpened;
            pick.chosen = false;
        });
        // Payment card: edits the payment the editor created, sets summa from paymentAmount, and
        // saves it against the operation total the editor passes in.
        screens.add(QStringLiteral("obrt_oplata"), [this](Pick &pick) {
            std::optional<payments::Payment> p = payments::read(t.db(), pick.currentId);
            QVERIFY(p);
            p->summa = paymentAmount;
            p->oplata = 1947;
            payments::save(t.db(), *p, pick.payment.operationTotal);
            pick.chosen = true;
        });
        // Buyer picker: would choose id 0 with an empty name.
        screens.add(QStringLiteral("vyb_kagent"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = 0;
            pick.name = QString();
        });
    }

    // A sale of 5 from a batch received in warehouse 3.
    Id soldLine(Id sale, const char *kolvo)
    {
        // Each call receives a new batch of 5, so each sold line has a batch of its own.
        const Id batch = received("5", QDate(2026, 1, 10));
        return sale_lines::addBatchLine(t.db(),
                                        {sale, batch, W3, 0, m(kolvo), QDate(2026, 3, 1), m("10"), m("20")})
            .firstLine();
    }

    // Reads one column down the grid's current rows. SecondLineRole reads the grid's second-line
    // data instead of the display text.
    QStringList cells(int column, int role = Qt::DisplayRole) const
    {
        QStringList texts;
        const QAbstractItemModel *model = editor.grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, column).data(role).toString();
        return texts;
    }

    QAbstractButton *button(const QString &name) const
    {
        // Null when the named control is not a QAbstractButton.
        return qobject_cast<QAbstractButton *>(editor.control(name));
    }

    SaleEditor editor;
    QQueue<Money> quantities;
    QList<sale_lines::QuantityRequest> asked;
    // Stays 0 until the goods picker opens, then holds the warehouse the picker was limited to, -1
    // for all.
    Id pickerWarehouse = 0;
    // W3 unless a test changes it; the goods picker reports it with the nails.
    Id chosenWarehouse = W3;
    Id chosenBatch = 0;
    Id chosenSaleLine = 0;
    QList<Id> saleAsked;
    // true lets the goods card save its line; false gives it up.
    bool keepCard = true;
    int cardsOpened = 0;
    // Set by the test before paymentDetails; the payment card writes it as the summa.
    Money paymentAmount;
};

void TstSaleEditor::initTestCase()
{
    // The Russian locale makes money texts use a decimal comma, as in 24,00.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstSaleEditor::init()
{
    m_f = std::make_unique<EditorFixture>();
}

void TstSaleEditor::cleanup()
{
    // Every test must leave stock and lines agreeing, checked before the fixture is dropped.
    QVERIFY(m_f->stockClean());
    m_f.reset();
}

void TstSaleEditor::saleMode()
{
    const Id sale = m_f->newSale();
    m_f->editor.prepare(sale);
    const SaleEditor &e = m_f->editor;
    QCOMPARE(e.objectName(), QStringLiteral("TForm56"));
    QCOMPARE(e.windowTitle(), QStringLiteral("Операция    [ID=%1]").arg(sale));
    QCOMPARE(e.kindEdit()->text(), QStringLiteral("Продажа"));
    QCOMPARE(e.buyerEdit()->text(), QStringLiteral("ООО Ромашка"));
    // The seller is shown in lower case.
    QCOMPARE(e.sellerEdit()->text(), QStringLiteral("иванов иван иванович"));
    QCOMPARE(e.paymentEdit()->text(), QStringLiteral("Наличный расчет"));
    QCOMPARE(e.paidLabel()->text(), QStringLiteral("Оплата не проведена"));
    // In sale mode every way to add, edit and delete a line is enabled.
    for (const char *name :
         {"JvXPButton18", "JvXPButton16", "Штрих-код", "Услуга", "Редактировать запись", "Удалить запись"})
        QVERIFY2(m_f->button(QString::fromUtf8(name))->isEnabled(), name);
    QVERIFY(!m_f->button(QStringLiteral("JvXPButton19"))->isHidden());
    QCOMPARE(m_f->button(QStringLiteral("JvXPButton19"))->text(), QStringLiteral("Товар "));
    QVERIFY(!e.invoicePanel()->isHidden());
    QVERIFY(!e.vatInvoicePanel()->isHidden());
    // No invoice exists yet, so its number and the document field stay hidden.
    QVERIFY(e.invoiceNumberEdit()->isHidden());
    QVERIFY(e.documentEdit()->isHidden());
    QVERIFY(e.buyerButton()->isEnabled());
    QVERIFY(e.sellerButton()->isEnabled());
    for (const char *document : {"Счет", "Заказ-наряд", "Счет-фактура", "УПД"}) {
        QVERIFY2(m_f->button(QString::fromUtf8(document)), document);
        // Shown with their invoice only.
        QVERIFY2(m_f->button(QString::fromUtf8(document))->isEnabled(), document);
        QVERIFY2(m_f->button(QString::fromUtf8(document))->isHidden(), document);
    }
    QCOMPARE(
        m_f->button(QStringLiteral("JvXPButton18"))->toolTip(),
        QStringLiteral("Добавить запись продажа товара.\nТовар оприходован, выбор партии товара вручную"));
}

void TstSaleEditor::returnMode()
{
    m_f->editor.prepare(m_f->newReturn());
    const SaleEditor &e = m_f->editor;
    QCOMPARE(e.kindEdit()->text(), QStringLiteral("Возврат от Покупателя"));
    // A return takes lines only from a sale, so the direct adders and the line editor are off,
    // while adding and deleting stay on.
    for (const char *name : {"JvXPButton16", "Штрих-код", "Услуга", "Редактировать запись"})
        QVERIFY2(!m_f->button(QString::fromUtf8(name))->isEnabled(), name);
    QVERIFY(m_f->button(QStringLiteral("JvXPButton18"))->isEnabled());
    QVERIFY(m_f->button(QStringLiteral("Удалить запись"))->isEnabled());
    QCOMPARE(m_f->button(QStringLiteral("JvXPButton18"))->toolTip(),
             QStringLiteral("Добавить запись\nвозврат товара"));
    QVERIFY(m_f->button(QStringLiteral("JvXPButton19"))->isHidden());
    QVERIFY(e.invoicePanel()->isHidden());
    QVERIFY(e.vatInvoicePanel()->isHidden());
    QVERIFY(!e.documentEdit()->isHidden());
    // Buyer and seller come from the sold line, so their buttons are off.
    QVERIFY(!e.buyerButton()->isEnabled());
    QVERIFY(!e.sellerButton()->isEnabled());
}

// A new sale offers every warehouse; the first line gives the sale its own.
void TstSaleEditor::lineFromAChosenBatch()
{
    // 5 received into the batch the batch picker will return.
    m_f->chosenBatch = m_f->received("5", QDate(2026, 1, 10));
    const Id sale = m_f->newSale();
    m_f->editor.prepare(sale);
    m_f->quantities << m("2");
    m_f->editor.addGoods();

    // The new sale has no warehouse, so the picker opens on -1, all warehouses.
    QCOMPARE(m_f->pickerWarehouse, -1.0);
    QCOMPARE(m_f->asked.size(), 1);
    QCOMPARE(m_f->asked.first().caption, QStringLiteral("Введите количество для продажи, шт."));
    // The maximum is the batch's 5, as read by the batch picker.
    QCOMPARE(m_f->asked.first().maximum, std::optional<Money>(m("5")));
    QCOMPARE(m_f->editor.lineCount(), 1);
    QCOMPARE(m_f->editor.warehouseEdit()->text(), QStringLiteral("Склад 3"));
    QCOMPARE(m_f->desktop.lastText(), QStringLiteral("Изменен склад операции"));
    // 2 × 10 plus 20 % is 24,00.
    QCOMPARE(m_f->editor.totalEdit()->text(), QStringLiteral("24,00"));
    QCOMPARE(m_f->cells(0), QStringList{QStringLiteral("2,00")});
    QCOMPARE(m_f->cells(3, GridDelegate::SecondLineRole), QStringList{QString()});
    QCOMPARE(m_f->cells(5, GridDelegate::SecondLineRole), QStringList{QStringLiteral("12,00")});
    // 5 received minus 2 sold leaves 3.
    QCOMPARE(m_f->batchOi(m_f->chosenBatch), m("3"));

    // With a line, the picker keeps to the sale's warehouse.
    m_f->quantities << m("1");
    m_f->editor.addGoods();
    QCOMPARE(m_f->pickerWarehouse, SaleLinesFixture::W3);
}

void TstSaleEditor::automaticIssueOfSevenFromFiveAndFour()
{
    // Two batches in the same warehouse: 5 in the older and 4 in the newer.
    const Id older = m_f->received("5", QDate(2026, 1, 10));
    const Id newer = m_f->received("4", QDate(2026, 2, 10));
    const Id sale = m_f->newSale();
    m_f->editor.prepare(sale);
    m_f->quantities << m("7");
    m_f->editor.addAutomatic();

    // Automatic issue asks with no maximum; overdraws are caught after the answer.
    QVERIFY(!m_f->asked.first().maximum);
    // The older batch is drained first: all 5 of it, then 2 from the newer.
    QCOMPARE(m_f->cells(0), (QStringList{QStringLiteral("5,00"), QStringLiteral("2,00")}));
    // 7 × 12.00 = 84.
    QCOMPARE(m_f->editor.totals().total, m("84"));
    QCOMPARE(m_f->batchOi(older), m("0"));
    QCOMPARE(m_f->batchOi(newer), m("2"));

    m_f->quantities << m("3");
    m_f->editor.addAutomatic();
    // Only 2 are left, so 3 is refused with the remainder in the message, and no line is added.
    QCOMPARE(m_f->desktop.lastText(),
             QStringLiteral("Количество для продажи превышает остатки на складе Склад 3 = 2,00"));
    QCOMPARE(m_f->editor.lineCount(), 2);
}

// The barcode draws on the sale's warehouse only: none yet, so nothing qualifies.
void TstSaleEditor::barcodeWithoutWarehouseFindsNothing()
{
    m_f->received("5", QDate(2026, 1, 10));
    m_f->editor.prepare(m_f->newSale());
    m_f->quantities << m("1");
    // The quantity is asked, then the missing warehouse leaves 0 to sell from, so the line is
    // refused.
    m_f->editor.addByBarcode();
    QCOMPARE(m_f->asked.first().caption2, QStringLiteral("Гвозди 100 мм\nГруппа: Гвозди"));
    QCOMPARE(m_f->desktop.lastText(), QStringLiteral("Количество для продажи превышает остатки = 0,00"));
    QCOMPARE(m_f->editor.lineCount(), 0);
}

void TstSaleEditor::unreceivedGoodsGivenUpInTheCard()
{
    const Id sale = m_f->newSale();
    m_f->editor.prepare(sale);
    m_f->keepCard = false;
    m_f->desktop.answer(true);
    m_f->quantities << m("4");
    m_f->editor.addUnreceived();

    QCOMPARE(m_f->cardsOpened, 1);
    // Unreceived goods have no batch to bound the quantity, so no maximum is shown.
    QCOMPARE(m_f->asked.first().caption, QStringLiteral("Введите количество"));
    QVERIFY(!m_f->asked.first().showMaximum);
    QCOMPARE(m_f->editor.lineCount(), 0);
    // Committing first means anything left pending would be counted. None is: no receipt
    // operation, batch or line remains.
    m_f->t.db().commit();
    QCOMPARE(m_f->committedCount(QStringLiteral("select id from oper where ttype=1")), 0);
    QCOMPARE(m_f->committedCount(QStringLiteral("select id from obrt where idtovar=") + sqlId(m_f->goods)),
             0);
    QCOMPARE(m_f->committedCount(QStringLiteral("select id from obrt2")), 0);
}

void TstSaleEditor::unreceivedGoodsKept()
{
    const Id sale = m_f->newSale();
    m_f->editor.prepare(sale);
    m_f->desktop.answer(true);
    m_f->quantities << m("4");
    m_f->editor.addUnreceived();

    QCOMPARE(m_f->editor.lineCount(), 1);
    // The warehouse list answered warehouse 7, and the sale takes it.
    QCOMPARE(m_f->editor.warehouseEdit()->text(), QStringLiteral("Склад 7"));
    const QSqlRecord receipt =
        m_f->committed(QStringLiteral("select id, oprix, idsklad from oper where ttype=1"));
    // The receipt operation is written in warehouse 7 with oprix 0.
    QCOMPARE(receipt.value(1).toInt(), 0);
    QCOMPARE(receipt.value(2).toDouble(), SaleLinesFixture::W7);
    const Id batch = m_f->committed(QStringLiteral("select id from obrt where idoper=") +
                                    sqlId(receipt.value(0).toDouble()))
                         .value(0)
                         .toDouble();
    // Selling 4 with nothing received leaves the new batch at -4.
    QCOMPARE(m_f->batchOi(batch), m("-4"));
    // The card's price: 4 × 12.00 + 20 %.
    QCOMPARE(m_f->committedMoney(QStringLiteral("select summa from oper where id=") + sqlId(sale)),
             m("57.6"));
}

void TstSaleEditor::serviceOnlySaleKeepsItsWarehouse()
{
    const Id sale = m_f->newSale();
    // Warehouse 7 is set directly and committed before prepare reads the sale.
    m_f->t.db().exec(QStringLiteral("update oper set idsklad2=7 where id=") + sqlId(sale));
    m_f->t.db().commit();
    m_f->editor.prepare(sale);
    // The service card returns unchosen, yet the line stays.
    m_f->editor.addService();
    QCOMPARE(m_f->cardsOpened, 1);
    QCOMPARE(m_f->editor.lineCount(), 1);
    QCOMPARE(m_f->editor.warehouseEdit()->text(), QStringLiteral("Склад 7"));
    // A service line leaves the sale's warehouse alone, so no change is announced.
    QVERIFY(!m_f->desktop.texts().contains(QStringLiteral("Изменен склад операции")));
    QCOMPARE(m_f->cells(2, GridDelegate::SecondLineRole), QStringList{QString()});
    QCOMPARE(m_f->editor.totalEdit()->text(), QStringLiteral("600,00"));
}

void TstSaleEditor::returnLines()
{
    const Id sale = m_f->newSale();
    // The sold line of 5 is what the sale-line picker will hand back.
    m_f->chosenSaleLine = m_f->soldLine(sale, "5");
    const Id ret = m_f->newReturn();
    m_f->editor.prepare(ret);
    m_f->quantities << m("2");
    // In return mode, addGoods goes through the sale-line picker.
    m_f->editor.addGoods();

    // The first pick opens with 0, not held to any sale.
    QCOMPARE(m_f->saleAsked, QList<Id>{0});
    QCOMPARE(m_f->asked.first().caption, QStringLiteral("Введите количество для возврата"));
    QCOMPARE(m_f->asked.first().maximum, std::optional<Money>(m("5")));
    QCOMPARE(m_f->editor.lineCount(), 1);
    QCOMPARE(m_f->cells(0), QStringList{QStringLiteral("-2,00")});
    // 2 × 12.00 back, so the total is -24,00.
    QCOMPARE(m_f->editor.totalEdit()->text(), QStringLiteral("-24,00"));
    QCOMPARE(m_f->editor.buyerEdit()->text(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(m_f->editor.warehouseEdit()->text(), QStringLiteral("Склад 3"));
    // The return's header takes the sale's buyer, warehouse and id.
    QCOMPARE(m_f->editor.header().idprodaj, sale);

    // The same sold line again in this return: refused, restricted to the sale.
    m_f->editor.addReturn();
    // Once the return is linked to a sale, the picker opens on that sale.
    QCOMPARE(m_f->saleAsked.last(), sale);
    QCOMPARE(m_f->desktop.lastText(), QStringLiteral("Возврат данного товара уже есть в данной операции"));
    QCOMPARE(m_f->editor.lineCount(), 1);

    // Another return takes at most what is left.
    m_f->editor.prepare(m_f->newReturn());
    m_f->quantities << m("3");
    m_f->editor.addGoods();
    QCOMPARE(m_f->asked.last().maximum, std::optional<Money>(m("3")));
    QCOMPARE(m_f->editor.lineCount(), 1);
}

// The journal's "Добавить операцию" for a return adds the first line through
// the editor's return step, then opens the editor on the new return.
void TstSaleEditor::journalStartsAReturn()
{
    const Id sale = m_f->newSale();
    m_f->chosenSaleLine = m_f->soldLine(sale, "5");
    m_f->session.fillNameTables();
    // The page works on the same ctx, so the editor sees the return the page creates.
    JournalPage page(m_f->ctx);
    // This asker records each request and always answers 2 without using the queue.
    page.setReturnLineAdder(sale_lines::returnLineAdder(m_f->t.db(), m_f->desktop, [this](const auto &r) {
        m_f->asked << r;
        return std::optional<Money>(m("2"));
    }));
    Id opened = 0;
    // The opener for kind 4 records the new operation and runs the editor on it; the no-op runner
    // returns at once.
    page.setEditorOpener(4, [&](Id id, bool) {
        opened = id;
        m_f->editor.run(id);
    });
    page.setKind(journal::Returns);
    m_f->desktop.answer(true);
    page.addOperation();

    // The new return links to the sale and copies the sale's buyer and warehouse.
    const QSqlRecord ret =
        m_f->committed(QStringLiteral("select id, idprodaj, idpost, idsklad2 from oper where ttype2=1"));
    QCOMPARE(opened, ret.value(0).toDouble());
    QCOMPARE(ret.value(1).toDouble(), sale);
    QCOMPARE(ret.value(2).toDouble(), SaleLinesFixture::Buyer);
    QCOMPARE(ret.value(3).toDouble(), SaleLinesFixture::W3);
    QCOMPARE(m_f->lineQuantities(opened), QVector<Money>{m("-2")});
    // The maximum is the 5 sold.
    QCOMPARE(m_f->asked.first().maximum, std::optional<Money>(m("5")));
    QCOMPARE(m_f->editor.lineCount(), 1);
    QCOMPARE(m_f->editor.buyerEdit()->text(), QStringLiteral("ООО Ромашка"));
}

void TstSaleEditor::deleteAsksAndKeepsSoldLinesWithReturns()
{
    const Id sale = m_f->newSale();
    const Id sold = m_f->soldLine(sale, "5");
    // A return of 1 is written on the sold line before the editor opens the sale.
    QVERIFY(sale_lines::writeReturnLine(m_f->t.db(), m_f->newReturn(), sold, m("1")).written());
    m_f->editor.prepare(sale);

    // No keeps the line; the question defaults to No.
    m_f->desktop.answer(false);
    m_f->editor.deleteLine();
    QCOMPARE(m_f->desktop.messages().last().text, QStringLiteral("Удалить запись ?"));
    QVERIFY(m_f->desktop.messages().last().defaultNo);
    QCOMPARE(m_f->editor.lineCount(), 1);

    // Yes is still refused, because a return points at the line.
    m_f->desktop.answer(true);
    m_f->editor.deleteLine();
    QCOMPARE(m_f->desktop.lastText(),
             QStringLiteral(
                 "Удаление невозможно, по данной записи оформлен возврат\nСначала удалите запись возврата"));
    QCOMPARE(m_f->editor.lineCount(), 1);
}

void TstSaleEditor::payment_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("paid");
    QTest::newRow("100.00") << "100" << true;
    QTest::newRow("99.99") << "99.99" << false;
}

void TstSaleEditor::payment()
{
    QFETCH(QString, amount);
    QFETCH(bool, paid);
    const Id sale = m_f->newSale();
    const Id batch = m_f->received("5", QDate(2026, 1, 10));
    // One unit at 83.33 plus 20 %: the VAT of 16.666 rounds to 16.67, so the total is 100.00.
    sale_lines::addBatchLine(
        m_f->t.db(), {sale, batch, SaleLinesFixture::W3, 0, m("1"), QDate(2026, 3, 1), m("83.33"), m("20")});
    m_f->editor.prepare(sale);
    m_f->paymentAmount = *Money::parse(amount);
    m_f->desktop.answer(true);
    m_f->editor.paymentDetails();

    QCOMPARE(m_f->desktop.messages().first().text, QStringLiteral("Создать Оплату по данной операции ?"));
    // 100.00 covers the total. 99.99 leaves the sale unpaid, warns the user and clears the payment
    // kind text.
    QCOMPARE(m_f->editor.paidLabel()->text(),
             paid ? QStringLiteral("Оплата проведена") : QStringLiteral("Оплата не проведена"));
    QCOMPARE(m_f->editor.paymentEdit()->text(), paid ? QStringLiteral("Безналичный расчет") : QString());
    if (!paid)
        QCOMPARE(m_f->desktop.lastText(),
                 QStringLiteral("Статус операции <Не оплачено>\nПроверьте Вид оплаты и сумму "
                                "оплаты"));
    // The payment is recorded for the sale's buyer whether or not it covers the total.
    const QSqlRecord payment =
        m_f->committed(QStringLiteral("select ttype, idpost from oboplata where idoper=") + sqlId(sale));
    QCOMPARE(payment.value(0).toInt(), 1);
    QCOMPARE(payment.value(1).toDouble(), SaleLinesFixture::Buyer);
    QCOMPARE(m_f->committedRow(QStringLiteral("oper"), sale).value(QStringLiteral("oplaceno")).toInt(),
             paid ? 1 : 0);
}

void TstSaleEditor::buyerRefusedWhilePaymentsExist()
{
    const Id sale = m_f->newSale();
    // A payment with only date, operation and buyer set is enough to block a buyer change.
    payments::Payment p;
    p.dat = QDate(2026, 3, 1);
    p.idoper = sale;
    p.idpost = SaleLinesFixture::Buyer;
    payments::insert(m_f->t.db(), p);
    m_f->t.db().commit();
    m_f->editor.prepare(sale);
    m_f->editor.chooseBuyer();
    QCOMPARE(
        m_f->desktop.lastText(),
        QStringLiteral("По данной операции имеются проводки по оплате\nИзменение Контрагента невозможно."));
    // The buyer shown is unchanged after the refusal.
    QCOMPARE(m_f->editor.buyerEdit()->text(), QStringLiteral("ООО Ромашка"));
}

void TstSaleEditor::okAsksAboutTwoWarehouses_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Да saves") << true;
    QTest::newRow("Нет stays") << false;
}

void TstSaleEditor::okAsksAboutTwoWarehouses()
{
    QFETCH(bool, answer);
    const Id sale = m_f->newSale();
    const Id here = m_f->received("5", QDate(2026, 1, 10));
    const Id there = m_f->received("5", QDate(2026, 1, 10), SaleLinesFixture::W7);
    for (const auto &[batch, warehouse] :
         {std::pair{here, SaleLinesFixture::W3}, std::pair{there, SaleLinesFixture::W7}})
        sale_lines::addBatchLine(m_f->t.db(),
                                 {sale, batch, warehouse, 0, m("1"), QDate(2026, 3, 1), m("10"), m("20")});
    // The sale's warehouse is 3, so the line from warehouse 7 differs from it.
    m_f->t.db().exec(QStringLiteral("update oper set idsklad2=3 where id=") + sqlId(sale));
    m_f->t.db().commit();
    m_f->editor.prepare(sale);
    m_f->editor.noteEdit()->setText(QStringLiteral("с двух складов"));
    m_f->desktop.answer(answer);

    // okClicked returns the answer: yes saves, no keeps the editor open.
    QCOMPARE(m_f->editor.okClicked(), answer);
    QCOMPARE(m_f->desktop.messages().last().text,
             QStringLiteral("Имеются записи в списке товаров с параметром СКЛАД, отличным от параметра СКЛАД "
                            "ОПЕРАЦИИ\nПродолжить ?"));
    const QSqlRecord r = m_f->committedRow(QStringLiteral("oper"), sale);
    // The note is committed only on yes; the sale's warehouse stays 3 either way.
    QCOMPARE(r.value(QStringLiteral("note")).toString(),
             answer ? QStringLiteral("с двух складов") : QString());
    QCOMPARE(toId(r.value(QStringLiteral("idsklad2"))), SaleLinesFixture::W3);
}

void TstSaleEditor::dateBefore1910IsRefused()
{
    const Id sale = m_f->newSale();
    m_f->editor.prepare(sale);
    m_f->editor.dateEdit()->setDate(QDate(1909, 12, 31));
    // Refused, and the committed date is unchanged.
    QVERIFY(!m_f->editor.okClicked());
    QCOMPARE(m_f->committedRow(QStringLiteral("oper"), sale).value(QStringLiteral("dat")).toDate(),
             QDate(2026, 3, 1));
}

// A number is committed when it is taken; annulled or left with "Отмена", it
// is not given back.
void TstSaleEditor::invoiceNumbers()
{
    const Id sale = m_f->newSale();
    m_f->editor.prepare(sale);
    m_f->desktop.answer(true);
    m_f->editor.createInvoice();
    QCOMPARE(m_f->editor.invoiceNumberEdit()->text(), QStringLiteral("1"));
    QVERIFY(!m_f->editor.invoiceNumberEdit()->isHidden());
    QCOMPARE(m_f->editor.invoiceDateEdit()->date(), QDate::currentDate());
    // numscet holds the next number, 2 after 1 was taken, and is committed at once.
    QCOMPARE(m_f->committed(QStringLiteral("select numscet from config2")).value(0).toInt(), 2);
    m_f->editor.createInvoice(); // one exists: nothing asked, nothing taken

    m_f->desktop.answer(true);
    m_f->editor.annulInvoice();
    // Annulment asks with No as the default; answered yes, it hides the number.
    QVERIFY(m_f->desktop.messages().last().defaultNo);
    QVERIFY(m_f->editor.invoiceNumberEdit()->isHidden());
    m_f->desktop.answer(true);
    m_f->editor.createInvoice();
    // The annulled 1 is not reused: the next invoice gets 2.
    QCOMPARE(m_f->editor.invoiceNumberEdit()->text(), QStringLiteral("2"));

    m_f->desktop.answer(true);
    m_f->editor.createVatInvoice();
    // VAT invoices have their own counter, numscf, which starts at 1.
    QCOMPARE(m_f->editor.vatInvoiceNumberEdit()->text(), QStringLiteral("1"));
    m_f->desktop.answer(true);
    m_f->editor.cancelClicked();
    m_f->t.db().rollback();
    const QSqlRecord counters = m_f->committed(QStringLiteral("select numscet, numscf from config2"));
    // The rollback after Отмена does not undo the counters: numscet is 3 and numscf is 2, while
    // psc stays 0.
    QCOMPARE(counters.value(0).toInt(), 3);
    QCOMPARE(counters.value(1).toInt(), 2);
    QCOMPARE(m_f->committedRow(QStringLiteral("oper"), sale).value(QStringLiteral("psc")).toInt(), 0);
}

void TstSaleEditor::cancelKeepsCommittedLines()
{
    m_f->chosenBatch = m_f->received("5", QDate(2026, 1, 10));
    const Id sale = m_f->newSale();
    // Runs inside run(): a line is added, a note is typed, then Отмена is answered yes.
    m_f->editor.setDialogRunner([this](SaleEditor &e) {
        m_f->quantities << m("2");
        e.addGoods();
        e.noteEdit()->setText(QStringLiteral("не сохранится"));
        m_f->desktop.answer(true);
        e.cancelClicked();
    });
    // run() returns false when left with Отмена.
    QVERIFY(!m_f->editor.run(sale));
    const QSqlRecord r = m_f->committedRow(QStringLiteral("oper"), sale);
    // The note was not saved, but the line and the 24.00 summa, committed when the line was added,
    // remain.
    QCOMPARE(r.value(QStringLiteral("note")).toString(), QString());
    QCOMPARE(Money::fromVariant(r.value(QStringLiteral("summa"))), m("24"));
    QCOMPARE(m_f->lineQuantities(sale), QVector<Money>{m("2")});
}

// Made by "Добавить операцию" and given up: the sale and its lines go, the
// batch holds again what it held; answered "Нет", nothing is touched.
void TstSaleEditor::newSaleGivenUpIsRemoved()
{
    const Id batch = m_f->received("5", QDate(2026, 1, 10));
    m_f->chosenBatch = batch;
    const Id sale = m_f->newSale();
    m_f->editor.setDialogRunner([this](SaleEditor &e) {
        m_f->quantities << m("2");
        e.addGoods();
        // No to the first Отмена keeps the editor and its line, with No as the default.
        m_f->desktop.answer(false);
        e.cancelClicked();
        QVERIFY(m_f->desktop.messages().last().defaultNo);
        QCOMPARE(m_f->lineQuantities(e.header().id), QVector<Money>{m("2")});
        m_f->desktop.answer(true);
        e.cancelClicked();
    });
    // true marks the sale as new, so leaving it with Отмена removes it.
    QVERIFY(!m_f->editor.run(sale, true));
    QCOMPARE(m_f->desktop.lastText(), QStringLiteral("Выйти без сохранения. Новая операция будет удалена\n"
                                                     "вместе со всеми её строками."));
    QCOMPARE(m_f->committedCount(QStringLiteral("select id from oper where id=") + sqlId(sale)), 0);
    QCOMPARE(m_f->committedCount(QStringLiteral("select id from obrt2 where idoper=") + sqlId(sale)), 0);
    // The batch's foi sum is back to the 5 received.
    QCOMPARE(
        Money::fromVariant(
            m_f->committed(QStringLiteral("select sum(oi) from foi where idobrt=") + sqlId(batch)).value(0)),
        m("5"));
}

void TstSaleEditor::lookAtASaleAndAReturn()
{
    const Id sale = m_f->newSale();
    m_f->received("5", QDate(2026, 1, 10));
    m_f->received("2000", QDate(2026, 2, 10));
    m_f->editor.prepare(sale);
    // 7 takes all 5 from the first batch and 2 from the second; 1234.5 then comes from what the
    // second batch has left.
    m_f->quantities << m("7") << m("1234.5");
    m_f->editor.addAutomatic();
    m_f->editor.addAutomatic();
    m_f->editor.addService();
    m_f->desktop.answer(true);
    m_f->editor.createInvoice();
    m_f->editor.show();
    // Waiting for exposure lets grab render the shown window before the image is saved.
    QVERIFY(QTest::qWaitForWindowExposed(&m_f->editor));
    QVERIFY(m_f->editor.grab().save(QStringLiteral("/tmp/tevo-oper-prodaj-sale.png")));
    m_f->editor.hide();

    // The first grid line becomes the line the sale-line picker hands to the return.
    m_f->chosenSaleLine = m_f->editor.lines().front().id;
    m_f->editor.prepare(m_f->newReturn());
    m_f->quantities << m("2");
    m_f->editor.addGoods();
    m_f->editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_f->editor));
    QVERIFY(m_f->editor.grab().save(QStringLiteral("/tmp/tevo-oper-prodaj-return.png")));
    m_f->editor.hide();
}

QTEST_MAIN(TstSaleEditor)
#include "tst_sale_editor.moc"
