/*
 * Builds a CardFixture for each test: one batch of Гвозди with a receipt line, a transfer, a
 * write-off and a sale. It drives MovementCard either through prepare, to inspect its fields, or
 * through run with a scripted dialog runner that saves or cancels. Saved results are read back
 * from obrt2, foi and oper, and cleanup checks the stock on a second connection. The warehouse and
 * person pickers always answer Склад Б and Петров. The desktop's scripted answers decide the
 * cancel confirmation.
 */
#include "warehouse/stock/movement_card.h"

#include "fixture.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_check.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

// The movement card: what each kind of line lets change, the committed save
// with the batch recomputed and its receipt's totals, the date limit, and
// "Отмена" taking back only the card's own work.
class TstObrt2 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void receiptLineSaved();
    void transferGainingSideSaved();
    void earlyDateRefused();
    void cancelTakesBackOnlyItsOwn();
    void quantityInput_data();
    void quantityInput();
    void lookAtTheCard();
};

namespace {

constexpr Id A = 3;
constexpr Id B = 7;
constexpr Id P = 101;
constexpr Id Q = 102;
// Every operation and line uses this one date, so only earlyDateRefused exercises the date check.
const QDate kDate(2026, 1, 15);

// Dereferences Money::parse's result unchecked, so it takes only literals that parse, such as "10"
// or "60".
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// A batch of 10 at 5.00 + 20 % with a receipt line of 6 into A by P, then 2
// moved to B by Q, 1 written off and 1 sold from A.
struct CardFixture : AppFixture
{
    CardFixture() : card(ctx)
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        addKart(P, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Q, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        goods = addItem(QStringLiteral("Гвозди"), 0, 12, 20);
        t.db().commit();
        receipt = addOperation(1, 0, kDate);
        // The batch is created with quantity 0 and price 5, then set to 10 directly in obrt, so
        // its receipt line can differ from its size.
        batch =
            addBatch(receipt, goods, QStringLiteral("0"), QStringLiteral("5"), A, 0, QStringLiteral("20"));
        t.db().exec(QStringLiteral("update obrt set kolvo=10 where id=") + sqlId(batch));
        t.db().commit();
        // Only 6 of the 10 are received into A at first; receiptLineSaved receives the remaining
        // 4.
        receiptLine = addLine(batch, receipt, stock::Receipt, QStringLiteral("6"), A, 0, kDate, P, 0);
        lines[stock::Receipt] = receiptLine;
        lines[stock::Transfer] = addLine(batch, addOperation(3, 0, kDate), stock::Transfer,
                                         QStringLiteral("2"), B, A, kDate, Q, P);
        lines[stock::WriteOff] = addLine(batch, addOperation(2, 0, kDate), stock::WriteOff,
                                         QStringLiteral("1"), 0, A, kDate, 0, P);
        lines[stock::Sale] =
            addLine(batch, addOperation(4, 0, kDate), stock::Sale, QStringLiteral("1"), 0, A, kDate, 0, P);
        // The warehouse picker checks that it was asked for the sklad table and answers Склад Б.
        screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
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
        // The empty runner keeps run() from waiting on a user in tests that do not install their
        // own.
        card.setDialogRunner([](MovementCard &) {});
    }

    // Installs the action as the card's runner and returns run's result, which the tests treat as
    // whether the line was saved.
    bool open(Id line, const std::function<void(MovementCard &)> &action)
    {
        card.setDialogRunner(action);
        return card.run(line);
    }

    QSqlRecord line(Id id) const { return committedRow(QStringLiteral("obrt2"), id); }
    // Reads the batch's balance row for one warehouse; the tests check the plus and perem1 columns
    // of it.
    QSqlRecord foi(Id sklad) const
    {
        return committed(QStringLiteral("select * from foi where idobrt=") + sqlId(batch) +
                         QStringLiteral(" and idsklad=") + sqlId(sklad));
    }

    MovementCard card;
    Id goods = 0;
    Id receipt = 0;
    Id batch = 0;
    Id receiptLine = 0;
    // Lines keyed by stock kind; kinds looks them up with the kind column of its rows.
    QHash<int, Id> lines;
};

std::unique_ptr<CardFixture> f;

} // namespace

void TstObrt2::init()
{
    f = std::make_unique<CardFixture>();
}

void TstObrt2::cleanup()
{
    const auto second = f->t.openSecond();
    const stock::StockCheck check = stock::checkStock(*second);
    QVERIFY2(check.differences.empty(),
             qPrintable(check.differences.empty() ? QString() : check.differences.front().what.join("; ")));
    f.reset();
}

void TstObrt2::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("gaining");
    QTest::addColumn<bool>("losing");
    QTest::addColumn<bool>("quantityLocked");
    QTest::addColumn<QString>("noteLabel");
    QTest::newRow("receipt: its warehouse and person, its quantity")
        << 1 << "Поступление" << true << false << false << "Примечание";
    QTest::newRow("write-off: the losing side shown, the reason")
        << 2 << "Списание" << false << true << true << "Причина списания";
    QTest::newRow("transfer: both sides") << 3 << "Перемещение" << true << true << true << "Примечание";
    QTest::newRow("sale: neither side") << 4 << "Продажа" << false << false << true << "Примечание";
}

void TstObrt2::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, operation);
    QFETCH(bool, gaining);
    QFETCH(bool, losing);
    QFETCH(bool, quantityLocked);
    QFETCH(QString, noteLabel);
    // prepare fills the card for the line without running it, so its widgets can be inspected
    // directly.
    f->card.prepare(f->lines.value(kind));
    MovementCard &c = f->card;
    QCOMPARE(c.objectName(), QStringLiteral("TForm530"));
    QCOMPARE(c.windowTitle(), QStringLiteral("Карточка операции"));
    QCOMPARE(c.operationEdit()->text(), operation);
    QCOMPARE(c.warehouseEdit()->isVisibleTo(&c), gaining);
    QCOMPARE(c.warehouseButton()->isVisibleTo(&c), gaining);
    QCOMPARE(c.warehouse2Edit()->isVisibleTo(&c), losing);
    // The quantity can be edited only on a receipt line.
    QCOMPARE(c.quantityEdit()->isReadOnly(), quantityLocked);
    QCOMPARE(c.noteLabel()->text(), noteLabel);
    QVERIFY(!c.dateEdit()->isReadOnly());
    QVERIFY(!c.documentEdit()->isReadOnly());
    QVERIFY(!c.noteEdit()->isReadOnly());
    // Preparing any kind must not raise a message.
    QVERIFY(f->desktop.messages().isEmpty());
}

// Receiving the rest of the batch commits the line, the batch's balances and
// the receipt's received state together. (Moving it to another warehouse or
// person is refused here: four units have already left Склад А.)
void TstObrt2::receiptLineSaved()
{
    // Before the save the receipt is not marked received (oprix 0).
    QCOMPARE(f->committedRow(QStringLiteral("oper"), f->receipt).value("oprix").toInt(), 0);
    const bool saved = f->open(f->receiptLine, [](MovementCard &c) {
        QCOMPARE(c.quantityEdit()->text(), QStringLiteral("6"));
        QCOMPARE(c.warehouseEdit()->text(), QStringLiteral("Склад А"));
        c.quantityEdit()->setText(QStringLiteral("10"));
        c.documentEdit()->setText(QStringLiteral("ТН-7"));
        c.noteEdit()->setText(QStringLiteral("остаток партии"));
        c.dateEdit()->setDate(QDate(2026, 1, 16));
        // A failed save reports the desktop's last message as the reason.
        QVERIFY2(c.okClicked(), qPrintable(f->desktop.lastText()));
    });
    QVERIFY(saved);
    // The warehouse stays A because the card keeps the receipt's place; moving it is refused.
    QCOMPARE(f->card.warehouse(), A);
    const QSqlRecord line = f->line(f->receiptLine);
    QCOMPARE(Money::fromVariant(line.value("kolvo")), m("10"));
    QCOMPARE(toId(line.value("idsklad")), A);
    QCOMPARE(toId(line.value("idmol")), P);
    QCOMPARE(line.value("dokum").toString(), QStringLiteral("ТН-7"));
    QCOMPARE(line.value("note").toString(), QStringLiteral("остаток партии"));
    QCOMPARE(line.value("dat").toDate(), QDate(2026, 1, 16));
    // The batch's balance in A now counts all 10 received.
    QCOMPARE(Money::fromVariant(f->foi(A).value("plus")), m("10"));
    const QSqlRecord oper = f->committedRow(QStringLiteral("oper"), f->receipt);
    QCOMPARE(oper.value("oprix").toInt(), 1);
    // Once the whole batch is received, the receipt is marked received, and its sum is 10 × (5.00
    // + 20 %) = 10 × 6.00 = 60.
    QCOMPARE(Money::fromVariant(oper.value("summa")), m("60"));
}

void TstObrt2::transferGainingSideSaved()
{
    const Id transfer = f->lines.value(stock::Transfer);
    QVERIFY(f->open(transfer, [](MovementCard &c) {
        // The gaining side of a transfer can be chosen; the picker answers Склад Б.
        QVERIFY(c.warehouseButton()->isEnabled());
        c.chooseWarehouse();
        QVERIFY(c.okClicked());
    }));
    QCOMPARE(toId(f->line(transfer).value("idsklad")), B);
    // The losing side stays A, and the moved quantity stays 2.
    QCOMPARE(toId(f->line(transfer).value("idsklad2")), A);
    QCOMPARE(Money::fromVariant(f->line(transfer).value("kolvo")), m("2"));
    // Saving recomputes the batch's balance in B, so its perem1 column holds the 2 moved in.
    QCOMPARE(Money::fromVariant(f->foi(B).value("perem1")), m("2"));
}

void TstObrt2::earlyDateRefused()
{
    // A refused OK must leave the dialog open, so finished is never emitted.
    QSignalSpy closed(&f->card, &QDialog::finished);
    const bool saved = f->open(f->receiptLine, [](MovementCard &c) {
        c.quantityEdit()->setText(QStringLiteral("9"));
        // This date is refused, so okClicked returns false; the quantity of 9 typed before it is
        // never saved.
        c.dateEdit()->setDate(QDate(1909, 12, 31));
        QVERIFY(!c.okClicked());
    });
    QVERIFY(!saved);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(Money::fromVariant(f->line(f->receiptLine).value("kolvo")), m("6"));
}

// What the caller had pending before the card opened stays pending.
void TstObrt2::cancelTakesBackOnlyItsOwn()
{
    // Written on the test's connection before the card opens; this is the caller's pending work
    // that the card's cancel must leave alone.
    f->t.db().exec(QStringLiteral("update oper set note='ждёт' where id=") + sqlId(f->receipt));
    QSignalSpy rejected(&f->card, &QDialog::rejected);
    const bool saved = f->open(f->receiptLine, [&rejected](MovementCard &c) {
        c.quantityEdit()->setText(QStringLiteral("9"));
        // The desktop answers the confirmation "no" on the first cancel, so the card stays open;
        // the "yes" answer on the second cancel rejects it exactly once.
        f->desktop.answer(false);
        c.cancelClicked();
        QCOMPARE(rejected.count(), 0);
        f->desktop.answer(true);
        c.cancelClicked();
        QCOMPARE(rejected.count(), 1);
    });
    QVERIFY(!saved);
    QCOMPARE(f->desktop.lastText(),
             QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны."));
    // Read on the same connection, the caller's pending note survives the cancel, while the card's
    // typed quantity of 9 was never kept.
    QCOMPARE(
        f->t.db().scalar(QStringLiteral("select note from oper where id=") + sqlId(f->receipt)).toString(),
        QStringLiteral("ждёт"));
    QCOMPARE(Money::fromVariant(f->line(f->receiptLine).value("kolvo")), m("6"));
    // Commits the caller's note only after the check.
    f->t.db().commit();
}

void TstObrt2::quantityInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a minus is refused") << "-5"
                                        << "5";
    QTest::newRow("a third decimal is refused") << "1.239"
                                                << "1.23";
    QTest::newRow("a comma is taken") << "2,5"
                                      << "2,5";
}

void TstObrt2::quantityInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    f->card.prepare(f->receiptLine);
    QLineEdit *quantity = f->card.quantityEdit();
    // Clearing first and typing key by key makes the validator judge each keystroke: "-" is
    // dropped, and a third decimal such as the 9 in 1.239 is dropped.
    quantity->clear();
    QTest::keyClicks(quantity, typed);
    QCOMPARE(quantity->text(), kept);
}

void TstObrt2::lookAtTheCard()
{
    // Prepares, shows and grabs the card for a receipt line and a transfer line, one picture per
    // kind.
    for (const int kind : {stock::Receipt, stock::Transfer}) {
        f->card.prepare(f->lines.value(kind));
        f->card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f->card));
        const QString path = QStringLiteral("/tmp/tevo-obrt2-%1.png").arg(kind);
        QVERIFY(f->card.grab().save(path));
        f->card.hide();
    }
}

QTEST_MAIN(TstObrt2)
#include "tst_movement_card.moc"
