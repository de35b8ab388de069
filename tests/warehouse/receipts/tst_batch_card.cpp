/*
 * Tests the batch card that edits one batch of a receipt. Each test gets a fresh CardFixture
 * through the file-wide pointer f: one batch of 10 items at 5 with a 20 % rate and no lines, plus
 * warehouses, persons, a second item and scripted pickers. A test either calls prepare to fill the
 * card and reads its widgets, or calls open, which runs the card and hands it to a scripted
 * action. Scripted runners stand in for the nested movement card, and queued desktop answers reply
 * to the card's questions. After each test, cleanup checks stock consistency on a second
 * connection and then drops the fixture.
 */
#include "warehouse/receipts/batch_card.h"

#include "fixture.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/movement_card.h"
#include "warehouse/stock/stock_check.h"
#include "widgets/grid_delegate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

// The receipt card: its fields and amounts, the proposed receipt line, the
// warning on saving a batch not received in full, the movement list and the
// summary, the protections of lines other operations own, the goods item
// locked by lines, the read-only card, and cancelling a movement card inside it.
class TstBatchCard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fields();
    void amounts_data();
    void amounts();
    void proposedQuantity_data();
    void proposedQuantity();
    void receivedWarning_data();
    void receivedWarning();
    void summaryOfReceiptAndTransfer();
    void movementList();
    void deletingReceiptLineOfSoldBatchAsks();
    void linesOfOtherOperationsProtected_data();
    void linesOfOtherOperationsProtected();
    void goodsChangeRefusedOnceLinesExist();
    void goodsChangedWhileNoLines();
    void readOnlyLocksOwnFields();
    void noGoodsRefused();
    void cancelAsks();
    void movementCardCancelKeepsTheNewBatch();
    void receiptLineNeedsAWarehouse();
    void receiptCutBelowWhatLeftRefused_data();
    void receiptCutBelowWhatLeftRefused();
    void lookAtTheCard();
};

namespace {

// Ids given to the two warehouses, the two persons and the supplier in the fixture. The batch's
// update statement writes the supplier id 501 as a literal, so that literal has to match this
// constant.
constexpr Id A = 3;
constexpr Id B = 7;
constexpr Id P = 101;
constexpr Id Q = 102;
constexpr Id Supplier = 501;
// Every line and operation that the fixture creates carries this date.
const QDate kDate(2026, 1, 15);

// Parses a literal amount and dereferences the result without a check, so it may only be given
// text that parses.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// A batch of 10 Гвозди at 5.00 + 20 % from ООО Ромашка, with no lines yet.
struct CardFixture : AppFixture
{
    // card is built from ctx, which belongs to the AppFixture base, and base classes are built
    // before members. The constructor body then fills the tables the card reads.
    CardFixture() : card(ctx)
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        addNamed(QStringLiteral("sobstv"), 11, QStringLiteral("Собственный"));
        addKart(P, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Q, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        addPost(Supplier, QStringLiteral("ООО Ромашка"));
        const Id group = addGroup(QStringLiteral("Крепёж"), 0, addSection(QStringLiteral("Метизы")));
        // The nails item, which gets a group and what looks like a 20 % rate from addItem. Below
        // it, the screws item is built field by field so that it has a different rate (10) and a
        // different unit (кг). goodsChangedWhileNoLines depends on both differences.
        goods = addItem(QStringLiteral("Гвозди"), group, 12, 20);
        Item screws;
        screws.name = QStringLiteral("Шурупы");
        screws.group = group;
        screws.vat = 10;
        screws.unit = QStringLiteral("кг");
        otherGoods = addItem(screws);
        // The reference data is committed before the receipt operation is added.
        t.db().commit();
        // The receipt operation of type 1, which owns the batch and every receipt line made by
        // line().
        receipt = addOperation(1, 0, kDate);
        batch = newBatch(goods, QStringLiteral("10"));
        registerPickers();
        // By default the card shows nothing. Every test that runs the card replaces this runner
        // through open or setDialogRunner.
        card.setDialogRunner([](BatchCard &) {});
        // A test that does not expect the nested movement card to open fails as soon as it opens.
        card.movementCard()->setDialogRunner([](MovementCard &) { QFAIL("the movement card opened"); });
    }

    // Inserts a batch of item under the receipt and sets its stated quantity, supplier and
    // document. It commits, so that committedRow and the card's later rollbacks both start from
    // this state. Item 0 gives a batch with no goods, which noGoodsRefused uses.
    Id newBatch(Id item, const QString &kolvo)
    {
        const Id id =
            addBatch(receipt, item, QStringLiteral("0"), QStringLiteral("5"), 0, 0, QStringLiteral("20"));
        // kolvo goes through Money::parse and sqlNum, so both "10" and "2,5" are stored as
        // numbers.
        t.db().exec(QStringLiteral("update obrt set kolvo=") + sqlNum(*Money::parse(kolvo)) +
                    QStringLiteral(", idpost=501, dokum='Н-1' where id=") + sqlId(id));
        t.db().commit();
        return id;
    }

    // Scripted answers for the named selection screens. Each one marks the pick as chosen and
    // fills in a fixed id and name.
    void registerPickers()
    {
        // The goods catalogue always returns the screws item with its 10 % rate. It also counts
        // how often it opens, so tests can show that the card refused before reaching it.
        screens.add(QStringLiteral("VyborT_G"), [this](Pick &pick) {
            ++catalogueOpened;
            pick.chosen = true;
            pick.id = otherGoods;
            pick.name = QStringLiteral("Шурупы");
            pick.goods.vatRate = m("10");
        });
        // One picker serves two tables. For a warehouse it returns Склад Б (B); for any other
        // table it returns the ownership entry with id 11.
        screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = pick.table == QStringLiteral("sklad") ? B : 11;
            pick.name = pick.table == QStringLiteral("sklad") ? QStringLiteral("Склад Б")
                                                              : QStringLiteral("Собственный");
        });
        // The person picker always returns Q, with the name written in capitals.
        screens.add(QStringLiteral("VyborMol"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = Q;
            pick.name = QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ");
        });
    }

    // Installs action as the card's dialog and runs the card on the fixture's batch with A as the
    // default warehouse. It returns run's result, which tests read as whether the card saved.
    bool open(const std::function<void(BatchCard &)> &action, bool editable = true)
    {
        card.setDialogRunner(action);
        return card.run(batch, editable, A);
    }

    // The movement card's next opening: checks what it proposes, then acts.
    void onMovementCard(const std::function<void(MovementCard &)> &action)
    {
        card.movementCard()->setDialogRunner(action);
    }

    // Adds a movement line to the batch. The line's own warehouse and person come first, then the
    // source warehouse and person for transfers, sales and write-offs. addLine takes these
    // arguments in a different order, so they are reordered here.
    Id line(int ttype, const QString &kolvo, Id idsklad, Id idmol, Id idsklad2 = 0, Id idmol2 = 0)
    {
        // Receipt lines go into the fixture's receipt. Any other type gets a new operation of its
        // own, the way a sale or transfer would own its lines.
        const Id oper = ttype == stock::Receipt ? receipt : addOperation(ttype, 0, kDate);
        return addLine(batch, oper, ttype, kolvo, idsklad, idsklad2, kDate, idmol, idmol2);
    }

    // Flattens a grid into one string per row, with the cells joined by '|' and read in the given
    // role. This lets a test compare a whole table with one QStringList.
    QStringList rows(const QTableView *grid, int role = Qt::DisplayRole) const
    {
        QStringList texts;
        const QAbstractItemModel *model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data(role).toString();
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }

    // Reads rows through committedRow and committedCount, so they show what has been committed,
    // not the card's pending changes.
    QSqlRecord batchRow() const { return committedRow(QStringLiteral("obrt"), batch); }
    int committedLines() const
    {
        return committedCount(QStringLiteral("select id from obrt2 where idobrt=") + sqlId(batch));
    }

    // Declared before the ids so it is built first, right after the base. Its constructor only
    // needs ctx.
    BatchCard card;
    Id goods = 0;
    Id otherGoods = 0;
    Id receipt = 0;
    Id batch = 0;
    // Counts how often the goods catalogue has opened.
    int catalogueOpened = 0;
};

// A file-wide pointer, so that capture-less lambdas given to the dialog runners can reach the
// fixture.
std::unique_ptr<CardFixture> f;

} // namespace

void TstBatchCard::initTestCase()
{
    // Amounts and dates are formatted with the Russian locale, so the expected texts use a decimal
    // comma (60,00) and dd.MM.yy dates.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstBatchCard::init()
{
    // A fresh fixture for each test function and each data row, so no state carries over between
    // them.
    f = std::make_unique<CardFixture>();
}

void TstBatchCard::cleanup()
{
    // Whatever a test leaves committed is checked through a second connection opened by the
    // fixture. A failure message carries the first difference found.
    const auto second = f->t.openSecond();
    const stock::StockCheck check = stock::checkStock(*second);
    QVERIFY2(check.differences.empty(),
             qPrintable(check.differences.empty() ? QString() : check.differences.front().what.join("; ")));
    // Drops the fixture only after the check, so the card and its database are still there while
    // it runs.
    f.reset();
}

void TstBatchCard::fields()
{
    // Fills the card without running it, so the widgets can be read directly.
    f->card.prepare(f->batch, true, A);
    const BatchCard &c = f->card;
    QCOMPARE(c.objectName(), QStringLiteral("TForm520"));
    QCOMPARE(c.windowTitle(), QStringLiteral("Карточка Товара,    [ID=%1]").arg(f->batch));
    QCOMPARE(c.goodsEdit()->text(), QStringLiteral("Гвозди / Крепёж / Метизы"));
    QCOMPARE(c.quantityLabel()->text(), QStringLiteral("Кол-во оприх., шт."));
    QCOMPARE(c.supplierEdit()->text(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(c.documentEdit()->text(), QStringLiteral("Н-1"));
    QCOMPARE(c.dateEdit()->date(), kDate);
    QVERIFY(c.dateEdit()->isReadOnly());
    QCOMPARE(c.quantityEdit()->text(), QStringLiteral("10"));
    QCOMPARE(c.priceEdit()->text(), QStringLiteral("5"));
    QCOMPARE(c.vatEdit()->text(), QStringLiteral("20"));
    // Total with VAT: 10 × 5 = 50, plus 20 % = 60,00.
    QCOMPARE(c.totalEdit()->text(), QStringLiteral("60,00"));
    QCOMPARE(c.addButton()->toolTip(), QStringLiteral("Добавить запись оприходования товара на склад"));
    QCOMPARE(c.nonZeroBox()->text(), QStringLiteral("Только <>0"));
    QCOMPARE(c.nonZeroBox()->toolTip(), QStringLiteral("Отображать только ненулевые остатки"));
}

// Each row gives the three inputs and the three amounts the card must show.
void TstBatchCard::amounts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("vatAmount");
    QTest::addColumn<QString>("total");
    // 3 × 0.35 = 1,05 net. 18 % of that is 0,189, which shows as 0,19, and the total is 1,24. Each
    // amount is rounded once to two places.
    QTest::newRow("each rounded once") << "3"
                                       << "0.35"
                                       << "18"
                                       << "1,05"
                                       << "0,19"
                                       << "1,24";
    // A decimal comma is accepted in the quantity: 2,5 × 4 = 10,00, plus 20 % = 12,00.
    QTest::newRow("quantity with a comma") << "2,5"
                                           << "4"
                                           << "20"
                                           << "10,00"
                                           << "2,00"
                                           << "12,00";
    QTest::newRow("no VAT") << "7"
                            << "1.1"
                            << "0"
                            << "7,70"
                            << "0,00"
                            << "7,70";
    // An empty quantity counts as zero, so every amount is 0,00 whatever the price is.
    QTest::newRow("nothing typed yet") << ""
                                       << "5"
                                       << "20"
                                       << "0,00"
                                       << "0,00"
                                       << "0,00";
}

// The three amounts follow every change of quantity, price or rate.
void TstBatchCard::amounts()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, vat);
    QFETCH(QString, net);
    QFETCH(QString, vatAmount);
    QFETCH(QString, total);
    // The three edits are set one after another with no explicit recalculation, so the amounts
    // must follow each edit's change on their own.
    f->card.prepare(f->batch, true, A);
    f->card.quantityEdit()->setText(quantity);
    f->card.priceEdit()->setText(price);
    f->card.vatEdit()->setText(vat);
    QCOMPARE(f->card.netEdit()->text(), net);
    QCOMPARE(f->card.vatAmountEdit()->text(), vatAmount);
    QCOMPARE(f->card.totalEdit()->text(), total);
}

void TstBatchCard::proposedQuantity_data()
{
    QTest::addColumn<QStringList>("received");
    QTest::addColumn<QString>("proposed");
    // The proposal is the stated 10 minus what the existing receipt lines already hold, and never
    // below 0. For example, 10 − 4 = 6 and 10 − (6 + 4) = 0.
    QTest::newRow("no receipt line: all 10") << QStringList{} << "10";
    QTest::newRow("a line of 4: the other 6") << QStringList{"4"} << "6";
    QTest::newRow("all received: 0") << QStringList{"6", "4"} << "0";
}

// The proposed line goes to the default warehouse; the warehouse chosen in
// its card is the default for the next one.
void TstBatchCard::proposedQuantity()
{
    QFETCH(QStringList, received);
    QFETCH(QString, proposed);
    // Each received quantity becomes a receipt line into A by P.
    for (const QString &kolvo : received)
        f->line(stock::Receipt, kolvo, A, P);
    Id added = 0;
    // The movement card must propose the remaining quantity into the default warehouse A, as a
    // receipt. It then switches to B through the picker and confirms.
    f->onMovementCard([&](MovementCard &c) {
        QCOMPARE(c.quantityEdit()->text(), proposed);
        QCOMPARE(c.warehouseEdit()->text(), QStringLiteral("Склад А"));
        QCOMPARE(c.operationEdit()->text(), QStringLiteral("Поступление"));
        c.chooseWarehouse();
        QVERIFY(c.okClicked());
    });
    // After addLine, the card's default warehouse becomes the one chosen in the movement card (B).
    // The new line is the current one.
    f->open([&](BatchCard &c) {
        QCOMPARE(c.defaultWarehouse(), A);
        c.addLine();
        QCOMPARE(c.defaultWarehouse(), B);
        QCOMPARE(c.lineCount(), received.size() + 1);
        added = c.currentLineId();
        // The queued "yes" answers the cancel question, so the card closes without saving its own
        // fields. The line stays because the movement card has already committed it, as the reads
        // below show.
        f->desktop.answer(true);
        c.cancelClicked();
    });
    const QSqlRecord line = f->committedRow(QStringLiteral("obrt2"), added);
    QCOMPARE(Money::fromVariant(line.value("kolvo")), *Money::parse(proposed));
    // The committed line has the proposed quantity, warehouse B, type 1 and the receipt's
    // operation and date.
    QCOMPARE(toId(line.value("idsklad")), B);
    QCOMPARE(line.value("ttype").toInt(), 1);
    QCOMPARE(toId(line.value("idoper")), f->receipt);
    QCOMPARE(line.value("dat").toDate(), kDate);
}

void TstBatchCard::receivedWarning_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: a line of 1 added, the card stays open") << true;
    QTest::newRow("No: saved with the difference") << false;
}

// Quantity 10, received 9.
void TstBatchCard::receivedWarning()
{
    QFETCH(bool, yes);
    f->line(stock::Receipt, QStringLiteral("9"), A, P);
    // Counts the card's finished signals, to show that a "yes" answer keeps the card open.
    QSignalSpy closed(&f->card, &QDialog::finished);
    // The extra line offered must be for the 1 still missing (10 − 9).
    f->onMovementCard([](MovementCard &c) {
        QCOMPARE(c.quantityEdit()->text(), QStringLiteral("1"));
        QVERIFY(c.okClicked());
    });
    const bool saved = f->open([&](BatchCard &c) {
        // A price change that only a successful ok would keep.
        c.priceEdit()->setText(QStringLiteral("6"));
        // The answer is queued before okClicked, because the warning question is asked inside it.
        f->desktop.answer(yes);
        // "Yes" means "receive the goods": ok returns false, and the card adds a line of 1 and
        // stays open. "No" saves with the difference.
        QCOMPARE(c.okClicked(), !yes);
        const ScriptedDesktop::Message warning = f->desktop.messages().last();
        QCOMPARE(warning.kind, ScriptedDesktop::Kind::Question);
        QCOMPARE(warning.text, QStringLiteral("Предупреждение по оприходованию Товара.\nПоступило: 10,00\n"
                                              "Оприходовано: 9,00\nОприходывать Товар ?"));
        if (!yes)
            return;
        // After "yes" the card did not close; it now has 2 lines and 10 received.
        QCOMPARE(closed.count(), 0);
        QCOMPARE(c.lineCount(), 2);
        QCOMPARE(c.receivedTotal(), m("10"));
        // This cancels the card, so the price change made above is dropped. The line added through
        // the movement card is already committed.
        f->desktop.answer(true);
        c.cancelClicked();
    });
    QCOMPARE(saved, !yes);
    QCOMPARE(f->committedLines(), yes ? 2 : 1);
    const QSqlRecord row = f->batchRow();
    // plus holds the received quantity: 10 after the extra line, 9 when saved with the difference.
    // kolvo stays at the stated 10 in both cases.
    QCOMPARE(Money::fromVariant(row.value("plus")), yes ? m("10") : m("9"));
    QCOMPARE(Money::fromVariant(row.value("kolvo")), m("10"));
    // The price 6 is written only when ok saved. After the cancel the row still has 5.
    QCOMPARE(Money::fromVariant(row.value("cena")), yes ? m("5") : m("6"));
    // A save fills idsklad2 and idmol2 from the receipt line (A, P). The cancelled run leaves them
    // at 0.
    QCOMPARE(toId(row.value("idsklad2")), yes ? Id(0) : A);
    QCOMPARE(toId(row.value("idmol2")), yes ? Id(0) : P);
}

// 10 into A by P, 3 of them moved to B and Q; a sale of the other 7 leaves
// only B with "Только <>0".
void TstBatchCard::summaryOfReceiptAndTransfer()
{
    // The transfer line's own warehouse and person are B and Q, and its source is A and P.
    f->line(stock::Receipt, QStringLiteral("10"), A, P);
    f->line(stock::Transfer, QStringLiteral("3"), B, Q, A, P);
    f->card.prepare(f->batch, true, A);
    const QStringList both{QStringLiteral("Склад А|Иванов И.И.|10,00|0,00|0,00|0,00|3,00|7,00"),
                           QStringLiteral("Склад Б|Петров П.П.|0,00|0,00|0,00|3,00|0,00|3,00")};
    // One summary row per warehouse and person. For A the row reads received 10, out 3, left 7.
    // For B it reads in 3, left 3. The seventh and eighth cells are the out and left columns used
    // here.
    QCOMPARE(f->rows(f->card.summaryGrid()), both);
    // A sale has no destination. Its source is A by P.
    f->line(stock::Sale, QStringLiteral("7"), 0, 0, A, P);
    f->card.prepare(f->batch, true, A);
    QCOMPARE(f->rows(f->card.summaryGrid()),
             (QStringList{QStringLiteral("Склад А|Иванов И.И.|10,00|7,00|0,00|0,00|3,00|0,00"), both.at(1)}));
    // Clicking "Только <>0" hides the rows whose balance is zero. Only B keeps stock.
    QTest::mouseClick(f->card.nonZeroBox(), Qt::LeftButton);
    QCOMPARE(f->rows(f->card.summaryGrid()), QStringList{both.at(1)});
    // receivedTotal counts receipt lines only, so transfers and sales do not change it.
    QCOMPARE(f->card.receivedTotal(), m("10"));
}

void TstBatchCard::movementList()
{
    f->line(stock::Receipt, QStringLiteral("10"), A, P);
    f->line(stock::Transfer, QStringLiteral("3"), B, Q, A, P);
    // A write-off from A with no person, so its source cell shows only the warehouse name.
    f->line(stock::WriteOff, QStringLiteral("1"), 0, 0, A, 0);
    f->card.prepare(f->batch, true, A);
    // Each row holds the type cut to seven letters, the date, the quantity, the destination as
    // warehouse / person and the source. A receipt has no source, and a write-off has no
    // destination.
    QCOMPARE(f->rows(f->card.linesGrid()),
             (QStringList{QStringLiteral("оприход|15.01.26|10,00|Склад А / Иванов И.И.|"),
                          QStringLiteral("перемещ|15.01.26|3,00|Склад Б / Петров П.П.|Склад А / Иванов И.И."),
                          QStringLiteral("списани|15.01.26|1,00||Склад А")}));
}

void TstBatchCard::deletingReceiptLineOfSoldBatchAsks()
{
    const Id received = f->line(stock::Receipt, QStringLiteral("10"), A, P);
    // A sale after the receipt makes the receipt line's deletion risky.
    f->line(stock::Sale, QStringLiteral("2"), 0, 0, A, P);
    f->open([&](BatchCard &c) {
        QVERIFY(c.selectLine(received));
        // The first question is answered "no", so nothing is deleted and no second question is
        // asked.
        f->desktop.answer(false);
        c.deleteLine();
        QCOMPARE(f->desktop.messages().size(), 1);
        QCOMPARE(f->desktop.lastText(),
                 QStringLiteral(
                     "По данному товару после оприходования имеются другие операции (продажа,перемещение,"
                     "списание) и это может нарушить целостность учета.\nВсе равно удалить ?"));
        // The question defaults to "no", so pressing Enter does not delete.
        QVERIFY(f->desktop.messages().last().defaultNo);
        QCOMPARE(c.lineCount(), 2);
        // Two answers are queued: one for the integrity warning and one for the plain "Удалить
        // запись ?" that follows it.
        f->desktop.answer(true);
        f->desktop.answer(true);
        c.deleteLine();
        QCOMPARE(f->desktop.lastText(), QStringLiteral("Удалить запись ?"));
        QVERIFY(f->desktop.messages().last().defaultNo);
        QCOMPARE(c.lineCount(), 1);
        f->desktop.answer(true);
        c.cancelClicked();
    });
    QCOMPARE(f->committedLines(), 1);
    // With the receipt line gone, the batch's oi is 0 received − 2 sold = −2.
    QCOMPARE(Money::fromVariant(f->batchRow().value("oi")), m("-2"));
}

void TstBatchCard::linesOfOtherOperationsProtected_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("message");
    QTest::newRow("editing a sale line")
        << false
        << QStringLiteral(
               "Редактирование возможно только записи оприходования товара, иначе это нарушит целостность "
               "исходной операции (несоответствие итоговой суммы операции и сумм оборотов по позициям "
               "операции).\nИзменение данной записи возможно только через Журнал операций");
    QTest::newRow("deleting a sale line")
        << true
        << QStringLiteral(
               "Удаление возможно только записи оприходования товара, иначе это нарушит целостность "
               "исходной операции (несоответствие итоговой суммы операции и сумм оборотов по позициям "
               "операции).\nУдаление данной записи возможно только через Журнал операций");
}

void TstBatchCard::linesOfOtherOperationsProtected()
{
    QFETCH(bool, deleting);
    QFETCH(QString, message);
    f->line(stock::Receipt, QStringLiteral("10"), A, P);
    const Id sale = f->line(stock::Sale, QStringLiteral("2"), 0, 0, A, P);
    // The card is not run here. The refusal shows up as a warning alone.
    f->card.prepare(f->batch, true, A);
    QVERIFY(f->card.selectLine(sale));
    // Both editing and deleting a line owned by a sale are refused with one warning each, naming
    // the operation journal as the way to change it.
    if (deleting)
        f->card.deleteLine();
    else
        f->card.editLine();
    QCOMPARE(f->desktop.messages().size(), 1);
    QCOMPARE(f->desktop.messages().last().kind, ScriptedDesktop::Kind::Warning);
    QCOMPARE(f->desktop.lastText(), message);
    // Both lines are still committed.
    QCOMPARE(f->committedLines(), 2);
}

void TstBatchCard::goodsChangeRefusedOnceLinesExist()
{
    f->line(stock::Receipt, QStringLiteral("10"), A, P);
    f->card.prepare(f->batch, true, A);
    // A grey background marks the goods field as locked once the batch has lines.
    QCOMPARE(f->card.goodsEdit()->palette().color(QPalette::Base), QColor(200, 200, 200));
    f->card.chooseGoods();
    // The catalogue never opens; the card refuses before it would.
    QCOMPARE(f->catalogueOpened, 0);
    QCOMPARE(f->desktop.lastText(),
             QStringLiteral("Имеются записи по данной карточке товара (оприходование, продажа, "
                            "перемещение, списание)\nИзменение невозможно"));
    // The batch keeps its original item.
    QCOMPARE(f->card.batch().idtovar, f->goods);
}

void TstBatchCard::goodsChangedWhileNoLines()
{
    const bool saved = f->open([](BatchCard &c) {
        // With no lines, the goods field has the light editable background.
        QCOMPARE(c.goodsEdit()->palette().color(QPalette::Base), QColor(255, 255, 240));
        c.chooseGoods();
        QCOMPARE(c.goodsEdit()->text(), QStringLiteral("Шурупы / Крепёж / Метизы"));
        QCOMPARE(c.quantityLabel()->text(), QStringLiteral("Кол-во оприх., кг"));
        QCOMPARE(c.vatEdit()->text(), QStringLiteral("10"));
        // The unit and the rate follow the new item: 10 × 5 = 50, plus 10 % = 55,00.
        QCOMPARE(c.totalEdit()->text(), QStringLiteral("55,00"));
        // The non-warehouse table makes the picker return the ownership entry 11.
        c.chooseOwnership();
        // The "no" answers the received warning. The batch has no receipt lines, so ok asks about
        // it, and "no" saves as it is.
        f->desktop.answer(false);
        QVERIFY(c.okClicked());
    });
    QVERIFY(saved);
    QCOMPARE(f->catalogueOpened, 1);
    QCOMPARE(toId(f->batchRow().value("idtovar")), f->otherGoods);
    QCOMPARE(Money::fromVariant(f->batchRow().value("stnds")), m("10"));
    QCOMPARE(toId(f->batchRow().value("idsobstv")), Id(11));
    // Saving also rewrites the receipt header's sum with the new total of 55.
    QCOMPARE(Money::fromVariant(f->committedRow(QStringLiteral("oper"), f->receipt).value("summa")), m("55"));
}

// Opened from elsewhere on a receipt's batch: its own amounts and note are
// shown, not changed; receipt lines are still added.
void TstBatchCard::readOnlyLocksOwnFields()
{
    // Read-only mode comes from the second argument of prepare.
    f->card.prepare(f->batch, false, A);
    for (const QLineEdit *edit :
         {f->card.quantityEdit(), f->card.priceEdit(), f->card.vatEdit(), f->card.noteEdit()}) {
        QVERIFY(edit->isReadOnly());
        // Each locked edit also gets its own background colour, the one given by colorFromBgr.
        QCOMPARE(edit->palette().color(QPalette::Base), colorFromBgr(16708570));
    }
    // Fields outside the amounts and the note stay editable, and lines can still be added.
    QVERIFY(!f->card.countryEdit()->isReadOnly());
    QVERIFY(f->card.addButton()->isEnabled());
    // Preparing again as editable removes the lock and the colour, so prepare sets both states
    // each time.
    f->card.prepare(f->batch, true, A);
    QVERIFY(!f->card.quantityEdit()->isReadOnly());
    QVERIFY(f->card.quantityEdit()->palette().color(QPalette::Base) != colorFromBgr(16708570));
}

void TstBatchCard::noGoodsRefused()
{
    // A batch whose item id is 0, standing for a batch with no goods chosen.
    f->batch = f->newBatch(0, QStringLiteral("1"));
    const bool saved = f->open([](BatchCard &c) {
        QVERIFY(!c.okClicked());
        // ok refuses and names the missing goods. The queued "yes" then lets cancel close the
        // card.
        QCOMPARE(f->desktop.lastText(), QStringLiteral("Не выбран Товар"));
        f->desktop.answer(true);
        c.cancelClicked();
    });
    QVERIFY(!saved);
}

void TstBatchCard::cancelAsks()
{
    const bool saved = f->open([](BatchCard &c) {
        c.priceEdit()->setText(QStringLiteral("8"));
        // Answering "no" to the leave question keeps the card open after the first cancel.
        f->desktop.answer(false);
        c.cancelClicked();
        QCOMPARE(c.result(), int(QDialog::Rejected));
        // The second cancel is answered "yes", so the card closes without saving and the price 8
        // is never written.
        f->desktop.answer(true);
        c.cancelClicked();
    });
    QVERIFY(!saved);
    QCOMPARE(f->desktop.lastText(),
             QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны."));
    QCOMPARE(Money::fromVariant(f->batchRow().value("cena")), m("5"));
}

// A batch its caller inserted for the card stays while a movement card
// inside is given up; the card then saves it.
void TstBatchCard::movementCardCancelKeepsTheNewBatch()
{
    // Reads the receipt's header and lets receipts::addBatch insert a batch of 20. This imitates a
    // caller that creates the batch just before opening the card.
    receipts::Header header = receipts::readHeader(f->t.db(), f->receipt);
    // The fixture's batch is replaced, so open and batchRow use the inserted batch.
    f->batch = receipts::addBatch(f->t.db(), header, f->goods, m("20"));
    f->onMovementCard([](MovementCard &c) {
        f->desktop.answer(true);
        c.cancelClicked();
    });
    const bool saved = f->open([](BatchCard &c) {
        // With quantity 0, the movement card opens and is cancelled by the runner above, so no
        // line is added.
        c.quantityEdit()->setText(QStringLiteral("0"));
        c.addLine();
        QCOMPARE(c.lineCount(), 0);
        // Cancelling the movement card must not roll back the batch that the caller inserted.
        QVERIFY(receipts::batchExists(f->t.db(), c.batchId()));
        c.priceEdit()->setText(QStringLiteral("3"));
        // ok still saves the batch with the new price, even with no lines.
        QVERIFY(c.okClicked());
    });
    QVERIFY(saved);
    QCOMPARE(f->committedLines(), 0);
    QCOMPARE(toId(f->batchRow().value("id")), f->batch);
    QCOMPARE(Money::fromVariant(f->batchRow().value("cena")), m("3"));
}

// With no warehouse in the receipt's header the new line proposes none; it
// cannot be kept so, and given up it leaves nothing.
void TstBatchCard::receiptLineNeedsAWarehouse()
{
    // The movement card proposes no warehouse. Its ok refuses with a message, and its cancel
    // leaves nothing behind.
    f->onMovementCard([](MovementCard &c) {
        QCOMPARE(c.warehouseEdit()->text(), QString());
        QVERIFY(!c.okClicked());
        QCOMPARE(f->desktop.lastText(), QStringLiteral("Не указан склад, куда пришел товар"));
        f->desktop.answer(true);
        c.cancelClicked();
    });
    // The card is run directly rather than through open, so that the default warehouse can be 0.
    f->card.setDialogRunner([](BatchCard &c) {
        c.addLine();
        QCOMPARE(c.lineCount(), 0);
        f->desktop.answer(true);
        c.cancelClicked();
    });
    // run with 0 as the default warehouse; the card is cancelled, so run returns false.
    QVERIFY(!f->card.run(f->batch, true, 0));
    QCOMPARE(f->committedLines(), 0);
}

// A receipt line whose goods have partly left cannot be cut, moved or given
// to another person below what left; within it, the change is kept.
void TstBatchCard::receiptCutBelowWhatLeftRefused_data()
{
    QTest::addColumn<QString>("kolvo");
    QTest::addColumn<bool>("otherWarehouse");
    QTest::addColumn<bool>("refused");
    // 10 received into A, 8 sold from A. A receipt line of 5 would leave less than the 8 already
    // out, so it is refused. Exactly 8 is accepted. Moving all 10 to B is also refused, because
    // the 8 left from A.
    QTest::newRow("cut below the sold 8") << "5" << false << true;
    QTest::newRow("cut to exactly the sold 8") << "8" << false << false;
    QTest::newRow("moved to another warehouse") << "10" << true << true;
}

void TstBatchCard::receiptCutBelowWhatLeftRefused()
{
    QFETCH(QString, kolvo);
    QFETCH(bool, otherWarehouse);
    QFETCH(bool, refused);
    // The receipt line that the movement card will edit.
    const Id received = f->line(stock::Receipt, QStringLiteral("10"), A, P);
    f->line(stock::Sale, QStringLiteral("8"), 0, 0, A, P);
    f->onMovementCard([&](MovementCard &c) {
        c.quantityEdit()->setText(kolvo);
        // The picker answers B, which moves the whole receipt line to another warehouse.
        if (otherWarehouse)
            c.chooseWarehouse();
        QCOMPARE(c.okClicked(), !refused);
        if (refused) {
            // The refusal message ends with the quantity already issued from the warehouse.
            QVERIFY(f->desktop.lastText().endsWith(QStringLiteral("Уже выдано со склада: 8")));
            f->desktop.answer(true);
            c.cancelClicked();
        }
    });
    // editLine opens the movement card on the selected receipt line. The card itself is then
    // cancelled, so only what the movement card committed remains.
    f->open([&](BatchCard &c) {
        QVERIFY(c.selectLine(received));
        c.editLine();
        f->desktop.answer(true);
        c.cancelClicked();
    });
    const QSqlRecord line = f->committedRow(QStringLiteral("obrt2"), Id(received));
    // A refused edit leaves 10 in A. An accepted one keeps the new quantity, which is still in A.
    QCOMPARE(Money::fromVariant(line.value("kolvo")), refused ? m("10") : *Money::parse(kolvo));
    QCOMPARE(toId(line.value("idsklad")), A);
    // In every case the batch's oi balance stays at zero or above.
    QVERIFY(Money::fromVariant(f->batchRow().value("oi")) >= Money());
}

// Produces screenshots only. The window is shown and exposed before each grab, and the saves must
// succeed.
void TstBatchCard::lookAtTheCard()
{
    f->line(stock::Receipt, QStringLiteral("10"), A, P);
    f->line(stock::Transfer, QStringLiteral("3"), B, Q, A, P);
    f->line(stock::Sale, QStringLiteral("2"), 0, 0, B, Q);
    f->card.prepare(f->batch, true, A);
    // A receipt, a transfer and a sale fill both the movement list and the summary.
    f->card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f->card));
    QVERIFY(f->card.grab().save(QStringLiteral("/tmp/tevo-obrt-edit.png")));
    // The second screenshot is read-only and shows the card's second tab.
    f->card.prepare(f->batch, false, A);
    f->card.findChild<QTabWidget *>()->setCurrentIndex(1);
    QVERIFY(f->card.grab().save(QStringLiteral("/tmp/tevo-obrt-edit-svod.png")));
    f->card.hide();
}

// Builds the Qt test main with an application object. The moc include follows because the class
// has Q_OBJECT.
QTEST_MAIN(TstBatchCard)
#include "tst_batch_card.moc"
