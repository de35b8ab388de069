#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "scripted_desktop.h"
#include "test_db.h"
#include "warehouse/journal/operations.h"
#include "warehouse/payments/payment_card.h"
#include "warehouse/payments/payments.h"
#include "warehouse/receipts/batch_card.h"
#include "warehouse/receipts/receipt_editor.h"
#include "warehouse/receipts/receipts.h"
#include "warehouse/sales/goods_picker.h"
#include "warehouse/sales/sale_editor.h"
#include "warehouse/sales/sale_line_card.h"
#include "warehouse/stock/batch_selection.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/movement_card.h"
#include "warehouse/stock/stock_check.h"
#include "warehouse/transfers/transfer_editor.h"

#include "server_required.h"

#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Two desks on the Firebird server, one of them working through the screens:
// an open editor shows what the other desk committed, a line written after
// the other desk changed its batch goes through at the first "Ok !", and no
// row stays locked while a movement card waits for the user.
class TstDesksServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void pickersOfAnOpenEditorShowAnotherDesksSale();
    void lineAddedAfterAnotherDeskChangedTheBatch_data();
    void lineAddedAfterAnotherDeskChangedTheBatch();
    void lineBeyondWhatTheOtherDeskLeftIsRefusedAndTriedAgain();
    void receiptLineAddedAfterAnotherDeskChangedTheBatch();
    void openLineCardLeavesTheOperationFree_data();
    void openLineCardLeavesTheOperationFree();
    void newBatchCardSavesAfterAnotherDeskChangedTheReceipt();
    void paymentCardSavesAfterAnotherDeskChangedTheReceipt_data();
    void paymentCardSavesAfterAnotherDeskChangedTheReceipt();
    void unreceivedGoodsCardSavesAfterAnotherDeskChangedTheSale();
};

namespace {

constexpr Id A = 3;
constexpr Id B = 7;
constexpr Id P = 101;
constexpr Id Q = 102;
constexpr Id Group = 11;
constexpr int BalanceColumn = 5; // of the goods picker's item grid
const QDate kDate(2026, 3, 1);

Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// One desk working through the screens: its own connection, session,
// desktop and screens.
struct Desk
{
    explicit Desk(const ServerTestDb &server) : db(server.open())
    {
        session.AccessLevel = 1;
        session.WorkDir = QDir::tempPath();
    }

    std::unique_ptr<Db> db;
    Session session;
    ScriptedDesktop desktop;
    ScreenRegistry screens;
    AppContext ctx{session, *db, desktop, screens};
};

// Another desk's statement run on a thread with its own connection, so the
// test sees whether it ends or waits for a lock.
class Background
{
public:
    Background(const ServerTestDb &server, const QString &sql)
        : m_thread([this, path = server.path(), sql] {
              try {
                  Db db;
                  db.open(ServerTestDb::server(), path);
                  db.exec(sql);
                  db.commit();
                  db.close();
              } catch (const DbError &e) {
                  m_failure = e.message();
              }
              m_done = true;
          })
    {
    }
    ~Background()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool endsWithin(int seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!m_done && std::chrono::steady_clock::now() < until)
            QThread::msleep(20);
        return m_done;
    }
    QString failure() const { return m_failure; }

private:
    std::atomic<bool> m_done = false;
    QString m_failure;
    std::thread m_thread;
};

std::unique_ptr<ServerTestDb> server;

} // namespace

void TstDesksServer::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    server = std::make_unique<ServerTestDb>();
    if (!server->available())
        SKIP_WITHOUT_SERVER(server->skipReason());
    auto db = server->open();
    const auto named = [&db](const char *table, Id id, const QString &name) {
        db->exec(QStringLiteral("insert into %1 (id,name,name2) values (").arg(QLatin1String(table)) +
                 sqlId(id) + QLatin1Char(',') + sqlText(name) + QLatin1Char(',') +
                 sqlText(upperSearch(name)) + QLatin1Char(')'));
    };
    named("sklad", A, QStringLiteral("Склад А"));
    named("sklad", B, QStringLiteral("Склад Б"));
    named("razdel", 10, QStringLiteral("Метизы"));
    db->exec(QStringLiteral(
        "insert into gruppat (id,name,name2,idrazdel,usl) values (11,'Крепёж','КРЕПЁЖ',10,0)"));
    for (const auto &[id, fam] :
         {std::pair{P, QStringLiteral("Иванов")}, std::pair{Q, QStringLiteral("Петров")}})
        db->exec(QStringLiteral("insert into kart (id,fam,im,ot,fio2,nday) values (") + sqlId(id) +
                 QLatin1Char(',') + sqlText(fam) + QStringLiteral(",'Иван','Иванович',") +
                 sqlText(upperSearch(fam) + QStringLiteral(" ИВАН ИВАНОВИЧ")) + QStringLiteral(",28)"));
    db->commit();
    db->close();
}

// Whatever the desks did, every batch's stored stock matches its lines.
void TstDesksServer::cleanup()
{
    if (!server || !server->available())
        return;
    auto db = server->open();
    const stock::StockCheck check = stock::checkStock(*db);
    QVERIFY2(check.differences.empty(),
             qPrintable(check.differences.empty() ? QString() : check.differences.front().what.join("; ")));
}

namespace {

// A goods item of its own, so that each test sees only its own stock.
Id newItem(Db &db, const QString &name)
{
    const Id id = db.newId(QStringLiteral("deti"));
    db.exec(QStringLiteral("insert into tovar (id,name,name2,edizm,usl,idgruppa) values (") + sqlId(id) +
            QLatin1Char(',') + sqlText(name) + QLatin1Char(',') + sqlText(upperSearch(name)) +
            QStringLiteral(",'шт.',0,") + sqlId(Group) + QLatin1Char(')'));
    db.commit();
    return id;
}

// A batch of the item at 5.00 stating kolvo, received by one line into A by P.
Id receivedBatch(Db &db, Id item, const char *kolvo, const char *received)
{
    const Id receipt = operations::newOperation(db, 1, 0, 0, kDate);
    const Id batch = operations::newBatch(db, {receipt, item, kDate, {}, 0, {}, m(kolvo), m("5")});
    stock::Line line;
    line.idobrt = batch;
    line.idoper = receipt;
    line.ttype = stock::Receipt;
    line.idsklad = A;
    line.idmol = P;
    line.kolvo = m(received);
    line.dat = kDate;
    stock::addLine(db, line);
    return batch;
}

// The other desk sells from the batch's place (A, P) and commits.
void sell(Db &db, Id batch, const char *kolvo)
{
    const Id sale = operations::newOperation(db, 4, 0, 0, kDate);
    stock::Line line;
    line.idobrt = batch;
    line.idoper = sale;
    line.ttype = stock::Sale;
    line.idsklad2 = A;
    line.idmol2 = P;
    line.kolvo = m(kolvo);
    line.dat = kDate;
    QVERIFY(stock::addLine(db, line).written);
}

// The header's receiving and issuing warehouses, as the lines will give them.
void setWarehouses(Db &db, Id oper, Id idsklad, Id idsklad2)
{
    db.exec(QStringLiteral("update oper set idsklad=") + sqlId(idsklad) + QStringLiteral(", idsklad2=") +
            sqlId(idsklad2) + QStringLiteral(" where id=") + sqlId(oper));
    db.commit();
}

Money committedPlace(Id batch, Id idsklad, Id idmol)
{
    auto db = server->open();
    return stock::placeBalance(*db, batch, idsklad, idmol);
}

int committedCount(const QString &sql)
{
    auto db = server->open();
    return db->scalar(sql).toInt();
}

// The write-off and transfer editor on one desk, its pickers answering with
// the batch's place (A, P) and the quantity given.
struct EditorDesk : Desk
{
    EditorDesk(const ServerTestDb &s, Id item, Id batch) : Desk(s), editor(ctx), card(ctx)
    {
        screens.add(QStringLiteral("VyborOS_GroupTovar"), [item](Pick &pick) {
            pick.chosen = true;
            pick.id = item;
            pick.name = QStringLiteral("Гвозди");
            pick.goods.unit = QStringLiteral("шт.");
            pick.goods.warehouse = A;
        });
        screens.add(QStringLiteral("SkladMol_Vyb_2"), [this, batch](Pick &pick) {
            pick.chosen = true;
            pick.id = batch;
            pick.batch.idobrt = batch;
            pick.batch.idsklad = A;
            pick.batch.idmol = P;
            pick.batch.oi = stock::placeBalance(*db, batch, A, P);
        });
        screens.add(QStringLiteral("obrt2"), [this](Pick &pick) { MovementCard::answer(card, pick); });
        screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = B;
            pick.name = QStringLiteral("Склад Б");
        });
        screens.add(QStringLiteral("VyborMol"), [](Pick &pick) {
            pick.chosen = true;
            pick.id = Q;
            pick.name = QStringLiteral("ПЕТРОВ ИВАН ИВАНОВИЧ");
        });
        editor.setQuantityAsker([this](const QString &, Money maximum) -> std::optional<Money> {
            asked = maximum;
            return quantity;
        });
    }

    // Opens the editor on the operation and runs action while it is open; the
    // editor is left without "Ok !", so what stays is what the steps committed.
    void open(Id oper, const std::function<void(TransferEditor &)> &action)
    {
        editor.setDialogRunner(action);
        editor.run(oper);
    }

    TransferEditor editor;
    MovementCard card;
    std::optional<Money> quantity;
    Money asked;
};

} // namespace

// Desk A's editor is open; desk B sells 3 of 10; then A's goods picker and
// batch selection show 7, not the 10 of the moment the editor opened.
void TstDesksServer::pickersOfAnOpenEditorShowAnotherDesksSale()
{
    auto other = server->open();
    const Id item = newItem(*other, QStringLiteral("Шурупы"));
    const Id batch = receivedBatch(*other, item, "10", "10");
    const Id oper = operations::newOperation(*other, 2, 0, 0, kDate);
    other->commit();

    Desk a(*server);
    TransferEditor editor(a.ctx);
    GoodsPicker goodsPicker(a.ctx);
    BatchSelection batchSelection(a.ctx);
    a.screens.add(QStringLiteral("VyborOS_GroupTovar"), [&](Pick &pick) { goodsPicker.run(pick); });
    a.screens.add(QStringLiteral("SkladMol_Vyb_2"), [&](Pick &pick) { batchSelection.run(pick); });
    QString pickerBalance;
    goodsPicker.setDialogRunner([&](GoodsPicker &p) {
        QVERIFY(p.selectItem(item));
        const QModelIndex current = p.itemGrid()->currentIndex();
        pickerBalance = p.itemGrid()->model()->index(current.row(), BalanceColumn).data().toString();
        p.okClicked();
    });
    batchSelection.setDialogRunner([](BatchSelection &s) {
        s.setCurrentRow(0);
        s.okClicked();
    });
    Money maximum;
    editor.setQuantityAsker([&](const QString &, Money limit) -> std::optional<Money> {
        maximum = limit;
        return std::nullopt;
    });
    editor.setDialogRunner([&](TransferEditor &e) {
        sell(*other, batch, "3");
        e.addLine();
    });
    editor.run(oper);
    QCOMPARE(pickerBalance, QStringLiteral("7,00"));
    QCOMPARE(maximum, m("7"));
    QVERIFY2(a.desktop.messages().isEmpty(), qPrintable(a.desktop.texts().join("; ")));
}

void TstDesksServer::lineAddedAfterAnotherDeskChangedTheBatch_data()
{
    QTest::addColumn<int>("ttype");
    QTest::newRow("write-off") << int(stock::WriteOff);
    QTest::newRow("transfer") << int(stock::Transfer);
}

// Desk A's movement card is open on a new line of 4 when desk B sells 3 of
// the batch's 10: A's first "Ok !" writes the line, drawn from what is left.
void TstDesksServer::lineAddedAfterAnotherDeskChangedTheBatch()
{
    QFETCH(int, ttype);
    auto other = server->open();
    const Id item = newItem(*other, QStringLiteral("Гвозди ") + QString::number(ttype));
    const Id batch = receivedBatch(*other, item, "10", "10");
    const Id oper = operations::newOperation(*other, ttype, 0, 0, kDate);
    setWarehouses(*other, oper, ttype == stock::Transfer ? B : 0, A);

    EditorDesk a(*server, item, batch);
    a.quantity = m("4");
    int okTried = 0;
    bool written = false;
    a.card.setDialogRunner([&](MovementCard &c) {
        sell(*other, batch, "3");
        if (ttype == stock::Transfer) {
            c.chooseWarehouse();
            c.chooseMol();
        }
        // Tried as a user would: again while it is refused.
        while (!written && okTried < 3) {
            ++okTried;
            written = c.okClicked();
        }
    });
    a.open(oper, [](TransferEditor &e) { e.addLine(); });
    QVERIFY2(a.desktop.messages().isEmpty(), qPrintable(a.desktop.texts().join("; ")));
    QVERIFY(written);
    QCOMPARE(okTried, 1);
    QCOMPARE(committedCount(QStringLiteral("select count(*) from obrt2 where idoper=") + sqlId(oper)), 1);
    QCOMPARE(committedPlace(batch, A, P), m("3"));
    if (ttype == stock::Transfer)
        QCOMPARE(committedPlace(batch, B, Q), m("4"));
    auto db = server->open();
    QCOMPARE(Money::fromVariant(db->scalar(QStringLiteral("select summa from oper where id=") + sqlId(oper))),
             m("20"));
}

// Desk B sells 8 of 10 while desk A's movement card for a write-off of 4
// is open: A's "Ok !" is refused with the 2 left and writes nothing, and A
// at once adds a line of 2 through the same editor.
void TstDesksServer::lineBeyondWhatTheOtherDeskLeftIsRefusedAndTriedAgain()
{
    auto other = server->open();
    const Id item = newItem(*other, QStringLiteral("Дюбели"));
    const Id batch = receivedBatch(*other, item, "10", "10");
    const Id oper = operations::newOperation(*other, stock::WriteOff, 0, 0, kDate);
    setWarehouses(*other, oper, 0, A);

    EditorDesk a(*server, item, batch);
    QList<bool> oks;
    a.card.setDialogRunner([&](MovementCard &c) {
        if (oks.isEmpty())
            sell(*other, batch, "8");
        oks << c.okClicked();
    });
    a.open(oper, [&](TransferEditor &e) {
        a.quantity = m("4");
        e.addLine();
        QCOMPARE(a.desktop.texts(),
                 QStringList{QStringLiteral("Остаток партии: 2,00\nВыберите партию и количество заново")});
        QCOMPARE(e.lineCount(), 0);
        a.quantity = m("2");
        e.addLine();
        QCOMPARE(e.lineCount(), 1);
    });
    QCOMPARE(oks, (QList<bool>{false, true}));
    QCOMPARE(a.asked, m("2"));
    QCOMPARE(committedCount(QStringLiteral("select count(*) from obrt2 where idoper=") + sqlId(oper)), 1);
    QCOMPARE(committedPlace(batch, A, P), Money());
}

// Desk A's receipt card on a batch of 10 with 6 received; desk B sells 2 of
// it, then A receives the other 4 through the movement card, B sells 1 more,
// and A's "Ok !" saves the card: each at the first try.
void TstDesksServer::receiptLineAddedAfterAnotherDeskChangedTheBatch()
{
    auto other = server->open();
    const Id item = newItem(*other, QStringLiteral("Болты"));
    const Id batch = receivedBatch(*other, item, "10", "6");
    {
        receipts::BatchDetails values = receipts::readBatch(*other, batch);
        receipts::changeBatchLines(*other, batch, [&] { receipts::saveBatch(*other, values); });
    }

    Desk a(*server);
    BatchCard card(a.ctx);
    int lineOkTried = 0;
    bool lineWritten = false;
    card.movementCard()->setDialogRunner([&](MovementCard &c) {
        QCOMPARE(c.quantityEdit()->text(), QStringLiteral("4"));
        while (!lineWritten && lineOkTried < 3) {
            ++lineOkTried;
            lineWritten = c.okClicked();
        }
    });
    int cardOkTried = 0;
    bool cardSaved = false;
    card.setDialogRunner([&](BatchCard &c) {
        sell(*other, batch, "2");
        c.addLine();
        sell(*other, batch, "1");
        c.noteEdit()->setText(QStringLiteral("принято полностью"));
        while (!cardSaved && cardOkTried < 3) {
            ++cardOkTried;
            cardSaved = c.okClicked();
        }
    });
    QVERIFY(card.run(batch, true, A));
    QVERIFY2(a.desktop.messages().isEmpty(), qPrintable(a.desktop.texts().join("; ")));
    QCOMPARE(lineOkTried, 1);
    QCOMPARE(cardOkTried, 1);
    auto db = server->open();
    QCOMPARE(db->scalar(QStringLiteral("select note from obrt where id=") + sqlId(batch)).toString(),
             QStringLiteral("принято полностью"));
    QCOMPARE(Money::fromVariant(db->scalar(QStringLiteral("select plus from obrt where id=") + sqlId(batch))),
             m("10"));
    QCOMPARE(stock::placeBalance(*db, batch, A, P), m("3"));
    QCOMPARE(stock::placeBalance(*db, batch, A, 0), m("4"));
}

void TstDesksServer::openLineCardLeavesTheOperationFree_data()
{
    QTest::addColumn<QString>("otherDesk");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("changes the operation")
        << QStringLiteral("update oper set note='другой стол' where id=%1") << QString();
    QTest::newRow("deletes the operation") << QStringLiteral("delete from oper where id=%1")
                                           << QStringLiteral("Операция удалена другим пользователем");
}

// While desk A's movement card for a new write-off line waits for the user,
// desk B changes or deletes the operation at once; A's "Ok !" then writes
// the line or is refused with a clear message.
void TstDesksServer::openLineCardLeavesTheOperationFree()
{
    QFETCH(QString, otherDesk);
    QFETCH(QString, refusal);
    auto other = server->open();
    const Id item = newItem(*other, QStringLiteral("Саморезы ") + QString::number(otherDesk.size()));
    const Id batch = receivedBatch(*other, item, "10", "10");
    const Id oper = operations::newOperation(*other, stock::WriteOff, 0, 0, kDate);
    setWarehouses(*other, oper, 0, A);

    // Made before desk A, so it is joined only after A has let go of everything.
    std::unique_ptr<Background> desk;
    EditorDesk a(*server, item, batch);
    a.quantity = m("4");
    bool otherDeskWaited = true;
    bool written = false;
    QString otherFailure;
    a.card.setDialogRunner([&](MovementCard &c) {
        desk = std::make_unique<Background>(*server, otherDesk.arg(sqlId(oper)));
        otherDeskWaited = !desk->endsWithin(10);
        if (otherDeskWaited)
            return; // the card closes unsaved, which frees the other desk
        otherFailure = desk->failure();
        written = c.okClicked();
    });
    a.open(oper, [](TransferEditor &e) { e.addLine(); });
    QVERIFY2(!otherDeskWaited, "desk B waited for desk A's open movement card");
    QCOMPARE(otherFailure, QString());
    QCOMPARE(written, refusal.isEmpty());
    QCOMPARE(a.desktop.lastText(), refusal);
    QCOMPARE(committedCount(QStringLiteral("select count(*) from obrt2 where idoper=") + sqlId(oper)),
             refusal.isEmpty() ? 1 : 0);
    QCOMPARE(committedPlace(batch, A, P), refusal.isEmpty() ? m("6") : m("10"));
}

// Desk A adds a batch to a receipt from the catalogue; while the new batch's
// card waits for the user, desk B changes the receipt's header at once. A's
// "Ok !" then saves the card, at the latest on the second try after the clear
// refusal, and B's change stays.
void TstDesksServer::newBatchCardSavesAfterAnotherDeskChangedTheReceipt()
{
    auto other = server->open();
    const Id item = newItem(*other, QStringLiteral("Шайбы"));
    const Id receipt = operations::newOperation(*other, stock::Receipt, 0, 0, kDate);
    setWarehouses(*other, receipt, A, 0);

    // Made before desk A, so it is joined only after A has let go of everything.
    std::unique_ptr<Background> desk;
    Desk a(*server);
    a.screens.add(QStringLiteral("VyborT_G"), [item](Pick &pick) {
        pick.chosen = true;
        pick.id = item;
        pick.goods.vatRate = m("20");
    });
    ReceiptEditor editor(a.ctx);
    bool otherDeskWaited = true;
    QString otherFailure;
    int okTried = 0;
    bool saved = false;
    editor.card()->setDialogRunner([&](BatchCard &c) {
        desk = std::make_unique<Background>(
            *server, QStringLiteral("update oper set note='другой стол' where id=") + sqlId(receipt));
        otherDeskWaited = !desk->endsWithin(10);
        if (otherDeskWaited)
            return; // the card closes unsaved, which frees the other desk
        otherFailure = desk->failure();
        c.noteEdit()->setText(QStringLiteral("первый стол"));
        while (!saved && okTried < 2) {
            ++okTried;
            saved = c.okClicked();
        }
    });
    int lines = -1;
    editor.setDialogRunner([&lines](ReceiptEditor &e) {
        e.addByCatalogue();
        lines = e.lineCount();
    });
    editor.run(receipt);
    QVERIFY2(!otherDeskWaited, "desk B waited for desk A's open receipt card");
    QCOMPARE(otherFailure, QString());
    QVERIFY2(saved, qPrintable(a.desktop.texts().join("; ")));
    // Refused at most once, and then with the message of a conflict.
    const QStringList refusals = a.desktop.texts();
    QVERIFY2(refusals.isEmpty() || refusals == QStringList{DbConflict::text()},
             qPrintable(refusals.join("; ")));
    QCOMPARE(okTried, refusals.size() + 1);
    QCOMPARE(lines, 1);
    auto db = server->open();
    QCOMPARE(db->scalar(QStringLiteral("select note from oper where id=") + sqlId(receipt)).toString(),
             QStringLiteral("другой стол"));
    QCOMPARE(committedCount(QStringLiteral("select count(*) from obrt where note='первый стол' and idoper=") +
                            sqlId(receipt)),
             1);
}

void TstDesksServer::paymentCardSavesAfterAnotherDeskChangedTheReceipt_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("the receipt's payment") << true;
    QTest::newRow("a new payment") << false;
}

// Desk A's receipt editor opens the payment card; while the card waits for the
// user, desk B changes the receipt's header at once. A's "Ok !" then saves the
// payment with the receipt's paid state, at the latest on the second try
// after the clear refusal, and B's change stays.
void TstDesksServer::paymentCardSavesAfterAnotherDeskChangedTheReceipt()
{
    QFETCH(bool, existing);
    auto other = server->open();
    const Id receipt = operations::newOperation(*other, stock::Receipt, 0, 0, kDate);
    setWarehouses(*other, receipt, A, 0);
    // The kind a new payment takes.
    other->exec(QStringLiteral("update oper set oplata=1946 where id=") + sqlId(receipt));
    other->commit();
    if (existing) {
        payments::Payment p;
        p.dat = kDate;
        p.summa = m("10");
        p.ttype = payments::Expense;
        p.idoper = receipt;
        p.oplata = 1946;
        payments::insert(*other, p);
        other->commit();
    }

    // Made before desk A, so it is joined only after A has let go of everything.
    std::unique_ptr<Background> desk;
    Desk a(*server);
    PaymentCard card(a.ctx);
    a.screens.add(QStringLiteral("obrt_oplata"), [&card](Pick &pick) { card.run(pick); });
    ReceiptEditor editor(a.ctx);
    bool otherDeskWaited = true;
    QString otherFailure;
    int okTried = 0;
    card.setDialogRunner([&](PaymentCard &c) {
        desk = std::make_unique<Background>(
            *server, QStringLiteral("update oper set note='другой стол' where id=") + sqlId(receipt));
        otherDeskWaited = !desk->endsWithin(10);
        if (otherDeskWaited)
            return; // the card closes unsaved, which frees the other desk
        otherFailure = desk->failure();
        c.amountEdit()->setText(QStringLiteral("12"));
        while (c.result() != QDialog::Accepted && okTried < 2) {
            ++okTried;
            c.okClicked();
        }
    });
    editor.setDialogRunner([existing, &a](ReceiptEditor &e) {
        if (!existing)
            a.desktop.answer(true); // "Создать Оплату по данной операции ?"
        e.paymentDetails();
    });
    editor.run(receipt);
    QVERIFY2(!otherDeskWaited, "desk B waited for desk A's open payment card");
    QCOMPARE(otherFailure, QString());
    QCOMPARE(card.result(), int(QDialog::Accepted));
    // Refused at most once, and then with the message of a conflict.
    const int refusals = int(a.desktop.texts().count(DbConflict::text()));
    QVERIFY2(refusals <= 1, qPrintable(a.desktop.texts().join("; ")));
    QCOMPARE(okTried, refusals + 1);
    auto db = server->open();
    QCOMPARE(db->scalar(QStringLiteral("select note from oper where id=") + sqlId(receipt)).toString(),
             QStringLiteral("другой стол"));
    const DbRows paid =
        db->query(QStringLiteral("select summa from oboplata where idoper=") + sqlId(receipt));
    QCOMPARE(paid.size(), 1);
    QCOMPARE(Money::fromVariant(paid.first().value(0)), m("12"));
}

// Desk A sells goods not yet received; while the sale line card waits for the
// user, desk B changes the sale's header at once. A's "Ok !" then saves the
// line's price, at the latest on the second try after the clear refusal, and
// B's change stays.
void TstDesksServer::unreceivedGoodsCardSavesAfterAnotherDeskChangedTheSale()
{
    auto other = server->open();
    const Id item = newItem(*other, QStringLiteral("Гайки"));
    const Id sale = operations::newOperation(*other, stock::Sale, 0, 0, kDate);
    other->commit();

    // Made before desk A, so it is joined only after A has let go of everything.
    std::unique_ptr<Background> desk;
    Desk a(*server);
    a.screens.add(QStringLiteral("VyborT_G"), [item](Pick &pick) {
        pick.chosen = true;
        pick.id = item;
        pick.goods.price = m("10");
        pick.goods.vatRate = m("20");
    });
    a.screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
        pick.chosen = true;
        pick.id = A;
        pick.name = QStringLiteral("Склад А");
    });
    SaleLineCard card(a.ctx);
    a.screens.add(QStringLiteral("obrt2_prodaj"),
                  [&card](Pick &pick) { pick.chosen = card.run(pick.currentId); });
    SaleEditor editor(a.ctx);
    editor.setQuantityAsker(
        [](const sale_lines::QuantityRequest &) -> std::optional<Money> { return m("3"); });
    bool otherDeskWaited = true;
    QString otherFailure;
    int okTried = 0;
    bool saved = false;
    card.setDialogRunner([&](SaleLineCard &c) {
        desk = std::make_unique<Background>(
            *server, QStringLiteral("update oper set note='другой стол' where id=") + sqlId(sale));
        otherDeskWaited = !desk->endsWithin(10);
        if (otherDeskWaited)
            return; // the card closes unsaved, which frees the other desk
        otherFailure = desk->failure();
        c.priceEdit()->setText(QStringLiteral("12"));
        while (!saved && okTried < 2) {
            ++okTried;
            saved = c.okClicked();
        }
    });
    editor.setDialogRunner([&a](SaleEditor &e) {
        a.desktop.answer(true); // "Товар не оприходован, поступление будет создано", "Продолжить ?"
        e.addUnreceived();
    });
    editor.run(sale);
    QVERIFY2(!otherDeskWaited, "desk B waited for desk A's open sale line card");
    QCOMPARE(otherFailure, QString());
    QVERIFY2(saved, qPrintable(a.desktop.texts().join("; ")));
    // Refused at most once, and then with the message of a conflict.
    const int refusals = int(a.desktop.texts().count(DbConflict::text()));
    QVERIFY2(refusals <= 1, qPrintable(a.desktop.texts().join("; ")));
    QCOMPARE(okTried, refusals + 1);
    auto db = server->open();
    QCOMPARE(db->scalar(QStringLiteral("select note from oper where id=") + sqlId(sale)).toString(),
             QStringLiteral("другой стол"));
    const DbRows lines =
        db->query(QStringLiteral("select kolvo, cenap from obrt2 where idoper=") + sqlId(sale));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(Money::fromVariant(lines.first().value(0)), m("3"));
    QCOMPARE(Money::fromVariant(lines.first().value(1)), m("12"));
}

QTEST_MAIN(TstDesksServer)
#include "tst_desks_server.moc"
