/*
 * Drives the write-off and transfer card, TransferEditor, against a test database, with every
 * picker, question and dialog answered by the fixture. OperFixture registers two warehouses, two
 * persons and a batch of 10 nails at 5.00. It then installs screen handlers that record what the
 * card asks and answer from its fields: quantity for the quantity dialog, persons for person
 * picks, movementAction for the movement card. A test either calls the card's slots after prepare
 * or passes a body to open, which runs it in place of the dialog's wait. After every test, cleanup
 * checks stock through a second connection.
 */
#include "warehouse/transfers/transfer_editor.h"

#include "fixture.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/movement_card.h"
#include "warehouse/stock/stock_check.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QQueue>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

// The write-off and transfer card: what each kind shows, adding a line
// through the pickers, the quantity and the movement card (given up, only
// the line goes), deleting, the warehouse questions, "Смена МОЛ", "Ok !" with
// its warehouse check, the read-only levels and "Отмена".
class TstOper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void writeOffLineAdded();
    void transferLineGetsItsPersonInTheCard();
    void cardGivenUpTakesBackOnlyTheLine();
    void quantityRefused_data();
    void quantityRefused();
    void earlyDateRefused();
    void deleteLine();
    void warehouseQuestions_data();
    void warehouseQuestions();
    void changeMol();
    void changeMolSamePersonDoesNothing();
    void okAsksAboutOtherWarehouses_data();
    void okAsksAboutOtherWarehouses();
    void readOnlyLevels_data();
    void readOnlyLevels();
    void cancelTakesBackTheCardsWork();
    void lookAtTheCard();
};

namespace {

// Warehouse ids, registered by the fixture as Склад А and Склад Б; the raw SQL in
// okAsksAboutOtherWarehouses and lookAtTheCard writes B and A as 7 and 3.
constexpr Id A = 3;
constexpr Id B = 7;
// Person ids, registered as Иванов and Петров.
constexpr Id P = 101;
constexpr Id Q = 102;
// Date of the fixture's receipt and of the test lines; earlyDateRefused expects the operation to
// keep it.
const QDate kDate(2026, 1, 15);

Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Гвозди at 5.00: a batch of 10 received into Склад А by Иванов.
struct OperFixture : AppFixture
{
    OperFixture() : card(ctx), movementCard(ctx)
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        addKart(P, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Q, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        const Id group = addGroup(QStringLiteral("Крепёж"), 0, addSection(QStringLiteral("Метизы")));
        Item nails;
        nails.name = QStringLiteral("Гвозди");
        nails.group = group;
        nails.code = QStringLiteral("Г-1");
        nails.maker = QStringLiteral("Северсталь");
        goods = addItem(nails);
        t.db().commit();
        // The goods are committed before the batch is received: 10 at 5.00 into A, held by P, so
        // the batch's oi starts at 10.
        batch = addBatch(addOperation(1, 0, kDate), goods, QStringLiteral("10"), QStringLiteral("5"), A, P);
        registerPickers();
        // A runner that does nothing, so prepare and the slots can be driven without showing the
        // dialog; open replaces it for each test.
        card.setDialogRunner([](TransferEditor &) {});
        // Records the caption and the upper limit offered and answers with quantity; an empty
        // optional stands for the dialog given up.
        card.setQuantityAsker([this](const QString &caption, Money maximum) -> std::optional<Money> {
            askedCaption = caption;
            askedMaximum = maximum;
            return quantity;
        });
        // Counts every opening of the movement card, then lets movementAction save or cancel it;
        // with no action the card is left as opened.
        movementCard.setDialogRunner([this](MovementCard &c) {
            ++movementCardOpened;
            if (movementAction)
                movementAction(c);
        });
    }

    void registerPickers()
    {
        // The goods picker keeps the request, so its starting warehouse can be checked, and always
        // chooses the nails, unit шт., in A.
        screens.add(QStringLiteral("VyborOS_GroupTovar"), [this](Pick &pick) {
            goodsRequest = pick;
            pick.chosen = true;
            pick.id = goods;
            pick.name = QStringLiteral("Гвозди");
            pick.goods.unit = QStringLiteral("шт.");
            pick.goods.warehouse = A;
        });
        // The place picker answers with the batch at A/P and its current balance there; the tests
        // then see that balance as the quantity dialog's maximum.
        screens.add(QStringLiteral("SkladMol_Vyb_2"), [this](Pick &pick) {
            placeRequest = pick;
            pick.chosen = true;
            pick.id = batch;
            pick.batch.idobrt = batch;
            pick.batch.idsklad = A;
            pick.batch.idmol = P;
            pick.batch.oi = stock::placeBalance(t.db(), batch, A, P);
        });
        // The movement card is reached through this screen and answered by the fixture's
        // movementCard.
        screens.add(QStringLiteral("obrt2"),
                    [this](Pick &pick) { MovementCard::answer(movementCard, pick); });
        // The warehouse picker must be asked for the sklad table; it always picks B and counts its
        // openings.
        screens.add(QStringLiteral("gruppa"), [this](Pick &pick) {
            ++warehousePickerOpened;
            QCOMPARE(pick.table, QStringLiteral("sklad"));
            pick.chosen = true;
            pick.id = B;
            pick.name = QStringLiteral("Склад Б");
        });
        // Each person pick takes the next id queued in persons; an empty queue means the choice is
        // given up.
        screens.add(QStringLiteral("VyborMol"), [this](Pick &pick) {
            pick.chosen = !persons.isEmpty();
            if (pick.chosen)
                pick.id = persons.dequeue();
        });
    }

    // Installs the test body as the dialog runner, so run executes it where the dialog would wait.
    // Tests compare its result: true after a saved Ok, false after a cancel or a refused Ok.
    bool open(Id oper, const std::function<void(TransferEditor &)> &action)
    {
        card.setDialogRunner(action);
        return card.run(oper);
    }

    // A line added through the card, its movement card saved as it opened.
    void addThroughTheCard(const char *kolvo)
    {
        // The movement card is saved as soon as it opens.
        quantity = m(kolvo);
        movementAction = [](MovementCard &c) { QVERIFY(c.okClicked()); };
        card.addLine();
    }

    int committedLines(Id oper) const
    {
        return committedCount(QStringLiteral("select id from obrt2 where idoper=") + sqlId(oper));
    }

    Money committedSumma(Id oper) const
    {
        return Money::fromVariant(committedRow(QStringLiteral("oper"), oper).value("summa"));
    }

    TransferEditor card;
    MovementCard movementCard;
    Id goods = 0;
    Id batch = 0;
    std::optional<Money> quantity;
    QString askedCaption;
    Money askedMaximum;
    Pick goodsRequest;
    Pick placeRequest;
    std::function<void(MovementCard &)> movementAction;
    int movementCardOpened = 0;
    int warehousePickerOpened = 0;
    QQueue<Id> persons;
};

// Global, so the captureless bodies passed to open can reach the fixture; it is rebuilt in init
// and dropped in cleanup.
std::unique_ptr<OperFixture> f;

} // namespace

void TstOper::initTestCase()
{
    // The Russian locale gives the summa text the decimal comma that the tests rebuild with
    // QLocale().
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstOper::init()
{
    f = std::make_unique<OperFixture>();
}

void TstOper::cleanup()
{
    // The stock check runs through a second connection after each test; the first difference's
    // text goes into the failure message.
    const auto second = f->t.openSecond();
    const stock::StockCheck check = stock::checkStock(*second);
    QVERIFY2(check.differences.empty(),
             qPrintable(check.differences.empty() ? QString() : check.differences.front().what.join("; ")));
    f.reset();
}

void TstOper::kinds_data()
{
    QTest::addColumn<int>("ttype");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<QString>("noteTitle");
    QTest::newRow("write-off") << 2 << "Списание" << false << "Причина списания";
    QTest::newRow("transfer") << 3 << "Перемещение" << true << "Примеч.";
    QTest::newRow("any other code") << 4 << "???" << false << "Примеч.";
}

void TstOper::kinds()
{
    QFETCH(int, ttype);
    QFETCH(QString, kind);
    QFETCH(bool, transfer);
    QFETCH(QString, noteTitle);
    const Id oper = f->addOperation(ttype);
    f->card.prepare(oper);
    TransferEditor &c = f->card;
    QCOMPARE(c.objectName(), QStringLiteral("TForm570"));
    QCOMPARE(c.windowTitle(), QStringLiteral("Операция"));
    QCOMPARE(c.idEdit()->text(), sqlId(oper));
    QCOMPARE(c.kindEdit()->text(), kind);
    // Only a transfer shows the receiving warehouse, Смена МОЛ, Расписка and column 3; a write-off
    // shows Списание instead.
    QCOMPARE(c.receivingEdit()->isVisibleTo(&c), transfer);
    QCOMPARE(c.button(QStringLiteral("Смена МОЛ"))->isVisibleTo(&c), transfer);
    QCOMPARE(c.button(QStringLiteral("Смена МОЛ"))->toolTip(),
             QStringLiteral("Переместить все ОС с одного МОЛ на другое МОЛ"));
    QCOMPARE(c.grid()->isColumnHidden(3), !transfer);
    QCOMPARE(c.grid()->model()->headerData(6, Qt::Horizontal).toString(), noteTitle);
    QCOMPARE(c.button(QStringLiteral("Списание"))->isVisibleTo(&c), !transfer);
    QCOMPARE(c.button(QStringLiteral("Расписка"))->isVisibleTo(&c), transfer);
    for (const QString &document : {QStringLiteral("Списание"), QStringLiteral("Расписка")})
        QVERIFY(c.button(document)->isEnabled());
    QVERIFY(f->desktop.messages().isEmpty());
}

// The first line of a write-off sets the header's warehouse from the lines;
// the line and the summa are committed by the movement card.
void TstOper::writeOffLineAdded()
{
    const Id oper = f->addOperation(2);
    QVERIFY(!f->open(oper, [](TransferEditor &c) {
        f->addThroughTheCard("4");
        QCOMPARE(c.lineCount(), 1);
        QCOMPARE(c.issuingEdit()->text(), QStringLiteral("Склад А"));
        QCOMPARE(c.summaEdit()->text(), QLocale().toString(20.0, 'f', 2));
        QCOMPARE(c.header().idsklad2, A);
        // With no line yet, the goods picker gets −1, meaning no starting warehouse.
        QCOMPARE(f->goodsRequest.warehouse, -1.0);
        QCOMPARE(f->askedCaption, QStringLiteral("Введите количество для списания, шт."));
        // The whole 10 at A/P may be written off at first.
        QCOMPARE(f->askedMaximum, m("10"));
        // With a line, the picker starts at the operation's warehouse, the
        // quantity at most what is left.
        f->quantity.reset();
        c.addLine();
        QCOMPARE(f->goodsRequest.warehouse, A);
        // 10 − 4 = 6 are left at A/P.
        QCOMPARE(f->askedMaximum, m("6"));
        // The reset quantity gave up this second line, so cancel has only the exit question to
        // answer.
        f->desktop.answer(true); // "Выйти без сохранения."
        c.cancelClicked();
    }));
    // The place picker is asked for the chosen goods in A, with the unit the goods picker
    // returned.
    QCOMPARE(f->placeRequest.currentId, f->goods);
    QCOMPARE(f->placeRequest.warehouse, A);
    QCOMPARE(f->placeRequest.unit, QStringLiteral("шт."));
    // Setting the header's warehouse from the first line is announced to the user.
    QVERIFY(f->desktop.texts().contains(QStringLiteral("Изменен склад операции")));
    const QSqlRecord line = f->committed(QStringLiteral("select * from obrt2 where idoper=") + sqlId(oper));
    QCOMPARE(line.value("ttype").toInt(), 2);
    // A write-off only issues: the receiving side is 0 and the issuing side is A/P.
    QCOMPARE(toId(line.value("idsklad")), Id(0));
    QCOMPARE(toId(line.value("idmol")), Id(0));
    QCOMPARE(toId(line.value("idsklad2")), A);
    QCOMPARE(toId(line.value("idmol2")), P);
    QCOMPARE(Money::fromVariant(line.value("kolvo")), m("4"));
    // Summa 4 × 5.00 = 20.00 and oi down from 10 to 6; both stay after the card itself is
    // cancelled.
    QCOMPARE(f->committedSumma(oper), m("20"));
    QCOMPARE(Money::fromVariant(f->committedRow(QStringLiteral("obrt"), f->batch).value("oi")), m("6"));
}

// Nobody receives a new transfer line until the movement card names him.
void TstOper::transferLineGetsItsPersonInTheCard()
{
    const Id oper = f->addOperation(3);
    QVERIFY(f->open(oper, [](TransferEditor &c) {
        // Picks B as the receiving warehouse through the warehouse picker.
        c.chooseReceiving();
        f->quantity = m("3");
        f->persons.enqueue(Q);
        f->movementAction = [](MovementCard &mc) {
            QCOMPARE(mc.warehouseEdit()->text(), QStringLiteral("Склад Б"));
            // The movement card opens with the receiving warehouse filled and no person; chooseMol
            // then takes Q from the queue.
            QCOMPARE(mc.molEdit()->text(), QString());
            mc.chooseMol();
            QVERIFY(mc.okClicked());
        };
        c.addLine();
        QVERIFY(c.okClicked());
    }));
    QCOMPARE(f->askedCaption, QStringLiteral("Введите количество для перемещения, шт."));
    const QSqlRecord line = f->committed(QStringLiteral("select * from obrt2 where idoper=") + sqlId(oper));
    QCOMPARE(line.value("ttype").toInt(), 3);
    QCOMPARE(toId(line.value("idsklad")), B);
    QCOMPARE(toId(line.value("idmol")), Q);
    QCOMPARE(toId(line.value("idsklad2")), A);
    QCOMPARE(toId(line.value("idmol2")), P);
    // Q now holds 3 at B, and the summa is 3 × 5.00 = 15.00.
    QCOMPARE(stock::placeBalance(f->t.db(), f->batch, B, Q), m("3"));
    const QSqlRecord o = f->committedRow(QStringLiteral("oper"), oper);
    QCOMPARE(toId(o.value("idsklad")), B);
    QCOMPARE(toId(o.value("idsklad2")), A);
    QCOMPARE(Money::fromVariant(o.value("summa")), m("15"));
}

// The operation's other pending work stays when a line's card is given up.
void TstOper::cardGivenUpTakesBackOnlyTheLine()
{
    const Id oper = f->addOperation(2);
    f->open(oper, [oper](TransferEditor &c) {
        // Pending work on the same connection, made before the line is tried.
        f->t.db().exec(QStringLiteral("update oper set numdok='ожидает' where id=") + sqlId(oper));
        f->quantity = m("4");
        f->movementAction = [](MovementCard &mc) {
            f->desktop.answer(true); // "Выйти без сохранения."
            mc.cancelClicked();
        };
        c.addLine();
        QCOMPARE(f->movementCardOpened, 1);
        // Cancelling the movement card removes the line. numdok stays pending, the summa is back
        // to zero and the header keeps no warehouse.
        QCOMPARE(c.lineCount(), 0);
        QCOMPARE(
            f->t.db().scalar(QStringLiteral("select numdok from oper where id=") + sqlId(oper)).toString(),
            QStringLiteral("ожидает"));
        QCOMPARE(transfers::summa(f->t.db(), oper), Money());
        QCOMPARE(c.header().idsklad2, 0.0);
        f->desktop.answer(true);
        c.cancelClicked();
    });
    // No warehouse change is announced, since no line was kept.
    QVERIFY(!f->desktop.texts().contains(QStringLiteral("Изменен склад операции")));
    QCOMPARE(f->committedLines(oper), 0);
}

void TstOper::quantityRefused_data()
{
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("kolvo");
    QTest::newRow("the dialog given up") << false << "";
    QTest::newRow("zero") << true << "0";
}

void TstOper::quantityRefused()
{
    QFETCH(bool, given);
    QFETCH(QString, kolvo);
    const Id oper = f->addOperation(2);
    f->card.prepare(oper);
    // Given up yields nullopt; zero parses but is refused as a quantity too.
    f->quantity = given ? Money::parse(kolvo) : std::nullopt;
    f->card.addLine();
    QCOMPARE(f->movementCardOpened, 0);
    QCOMPARE(f->card.lineCount(), 0);
    // Neither case opens the movement card or leaves pending work.
    QVERIFY(!f->t.db().hasPendingWork());
}

void TstOper::earlyDateRefused()
{
    const Id oper = f->addOperation(2);
    f->card.prepare(oper);
    // A date in 1909 blocks adding, Смена МОЛ and Ok without any message; the goods picker is
    // never asked and the stored date stays kDate.
    f->card.dateEdit()->setDate(QDate(1909, 12, 31));
    f->card.addLine();
    QCOMPARE(f->goodsRequest.screen, QString());
    f->card.changeMol();
    QVERIFY(f->desktop.messages().isEmpty());
    QVERIFY(!f->card.okClicked());
    QCOMPARE(f->committedRow(QStringLiteral("oper"), oper).value("dat").toDate(), kDate);
}

void TstOper::deleteLine()
{
    const Id oper = f->addOperation(2);
    // Two write-offs of 4 and 1 from A/P bring oi to 5.
    f->addLine(f->batch, oper, stock::WriteOff, QStringLiteral("4"), 0, A, kDate, 0, P);
    f->addLine(f->batch, oper, stock::WriteOff, QStringLiteral("1"), 0, A, kDate, 0, P);
    f->card.prepare(oper);
    QCOMPARE(f->card.lineCount(), 2);
    // Answering No keeps both lines, and the question defaults to No.
    f->desktop.answer(false);
    f->card.deleteLine();
    QVERIFY(f->desktop.messages().last().defaultNo);
    QCOMPARE(f->desktop.lastText(), QStringLiteral("Удалить запись ?"));
    QCOMPARE(f->committedLines(oper), 2);
    f->desktop.answer(true);
    // Yes deletes the 4-unit line: the summa becomes 1 × 5.00 = 5.00 and oi 5 + 4 = 9.
    f->card.deleteLine();
    QCOMPARE(f->card.lineCount(), 1);
    QCOMPARE(f->committedLines(oper), 1);
    QCOMPARE(f->committedSumma(oper), m("5"));
    QCOMPARE(Money::fromVariant(f->committedRow(QStringLiteral("obrt"), f->batch).value("oi")), m("9"));
}

void TstOper::warehouseQuestions_data()
{
    QTest::addColumn<bool>("receiving");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    // The receiving and issuing questions are worded differently, so each row pins its own text.
    QTest::newRow("receiving, kept") << true << false << "Все равно измененить склад операции ?";
    QTest::newRow("receiving, changed") << true << true << "Все равно измененить склад операции ?";
    QTest::newRow("issuing, kept") << false << false << "Все равно изменить склад операции ?";
    QTest::newRow("issuing, changed") << false << true << "Все равно изменить склад операции ?";
}

void TstOper::warehouseQuestions()
{
    QFETCH(bool, receiving);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    const Id oper = f->addOperation(3);
    f->card.prepare(oper);
    // Without lines nothing is asked.
    receiving ? f->card.chooseReceiving() : f->card.chooseIssuing();
    QVERIFY(f->desktop.messages().isEmpty());
    QCOMPARE(f->warehousePickerOpened, 1);
    // A line of 1 from A/P to B/Q makes the next choice ask first.
    f->addLine(f->batch, oper, stock::Transfer, QStringLiteral("1"), B, A, kDate, Q, P);
    f->card.prepare(oper);
    f->desktop.answer(answer);
    receiving ? f->card.chooseReceiving() : f->card.chooseIssuing();
    QCOMPARE(f->desktop.texts().last(), QStringLiteral("Имеются записи в списке товаров. ") + question);
    QCOMPARE(f->warehousePickerOpened, answer ? 2 : 1);
    // Yes opens the picker a second time and sets B; No leaves that side of the header at 0.
    QCOMPARE((receiving ? f->card.header().idsklad : f->card.header().idsklad2), answer ? B : 0.0);
}

// Иванов also holds 2 in Склад Б, and sold 3 of the 10 received in Склад А.
void TstOper::changeMol()
{
    // A transfer of 2 from A/P to B/P and a sale of 3 from A/P leave P holding 5 at A and 2 at B.
    f->addLine(f->batch, f->addOperation(3), stock::Transfer, QStringLiteral("2"), B, A, kDate, P, P);
    f->addLine(f->batch, f->addOperation(4), stock::Sale, QStringLiteral("3"), 0, A, kDate, 0, P);
    const Id oper = f->addOperation(3);
    f->card.prepare(oper);
    f->persons << P << Q;
    // P, then Q: one line for each place P holds moves 5 at A and 2 at B to Q, so the summa is (5
    // + 2) × 5.00 = 35.00.
    f->card.changeMol();
    QCOMPARE(f->desktop.texts(), (QStringList{QStringLiteral("Выберите МОЛ с кого переместить"),
                                              QStringLiteral("Выберите МОЛ на кого переместить")}));
    QCOMPARE(f->card.lineCount(), 2);
    QCOMPARE(f->committedLines(oper), 2);
    QCOMPARE(stock::placeBalance(f->t.db(), f->batch, A, Q), m("5"));
    QCOMPARE(stock::placeBalance(f->t.db(), f->batch, B, Q), m("2"));
    QCOMPARE(stock::placeBalance(f->t.db(), f->batch, A, P), Money());
    QCOMPARE(f->committedSumma(oper), m("35"));
}

void TstOper::changeMolSamePersonDoesNothing()
{
    const Id oper = f->addOperation(3);
    f->card.prepare(oper);
    // The same person on both sides writes nothing.
    f->persons << P << P;
    f->card.changeMol();
    QCOMPARE(f->card.lineCount(), 0);
    // Giving up the first choice stops before the second.
    f->desktop.clear();
    f->card.changeMol();
    QCOMPARE(f->desktop.texts(), QStringList{QStringLiteral("Выберите МОЛ с кого переместить")});
    QCOMPARE(f->committedLines(oper), 0);
}

void TstOper::okAsksAboutOtherWarehouses_data()
{
    QTest::addColumn<Id>("otherFrom");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("all lines from the header's warehouses") << A << false << false << true;
    QTest::newRow("one line from another warehouse, kept open") << B << true << false << false;
    QTest::newRow("one line from another warehouse, saved") << B << true << true << true;
}

// A transfer from A to B with a line from A and one more line.
void TstOper::okAsksAboutOtherWarehouses()
{
    QFETCH(Id, otherFrom);
    QFETCH(bool, asked);
    QFETCH(bool, answer);
    QFETCH(bool, saved);
    const Id oper = f->addOperation(3);
    // Header: receiving B (7), issuing A (3), committed before any line is added.
    f->t.db().exec(QStringLiteral("update oper set idsklad=7, idsklad2=3 where id=") + sqlId(oper));
    f->t.db().commit();
    // Puts 2 at B/P on another operation, so that a line can issue from B.
    f->addLine(f->batch, f->addOperation(3), stock::Transfer, QStringLiteral("2"), B, A, kDate, P, P);
    f->addLine(f->batch, oper, stock::Transfer, QStringLiteral("1"), B, A, kDate, Q, P);
    // otherFrom A gives a second line from A to B. otherFrom B gives one from B to A, which
    // differs from the header's issuing A and makes Ok ask.
    f->addLine(f->batch, oper, stock::Transfer, QStringLiteral("1"), otherFrom == B ? A : B, otherFrom, kDate,
               Q, P);
    const bool result = f->open(oper, [asked, answer, saved](TransferEditor &c) {
        c.documentEdit()->setText(QStringLiteral("П-5"));
        c.noteEdit()->setText(QStringLiteral("в зал"));
        if (asked)
            f->desktop.answer(answer);
        // No keeps the card open and Ok returns false; the card is then cancelled.
        QCOMPARE(c.okClicked(), saved);
        if (!saved) {
            f->desktop.answer(true);
            c.cancelClicked();
        }
    });
    QCOMPARE(result, saved);
    QCOMPARE(f->desktop.texts().contains(QStringLiteral(
                 "Имеются записи в списке товаров с параметром СКЛАД, отличным от параметра СКЛАД ОПЕРАЦИИ\n"
                 "Продолжить ?")),
             asked);
    const QSqlRecord o = f->committedRow(QStringLiteral("oper"), oper);
    QCOMPARE(o.value("numdok").toString(), saved ? QStringLiteral("П-5") : QString());
    // The note is stored upper-cased in note2.
    QCOMPARE(o.value("note2").toString(), saved ? QStringLiteral("В ЗАЛ") : QString());
    // Ok rewrites the summa, 2 lines × 1 × 5.00 = 10.00, and stamps both lines with the document
    // number.
    QCOMPARE(Money::fromVariant(o.value("summa")), saved ? m("10") : Money());
    QCOMPARE(
        f->committedCount(QStringLiteral("select id from obrt2 where dokum='П-5' and idoper=") + sqlId(oper)),
        saved ? 2 : 0);
}

void TstOper::readOnlyLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 4") << 4;
    QTest::newRow("level 5") << 5;
}

// Those who only look see the lines and leave by "Ok !" without writing.
void TstOper::readOnlyLevels()
{
    QFETCH(int, level);
    // Levels 4 and 5 can only look.
    f->session.AccessLevel = level;
    const Id oper = f->addOperation(3);
    f->addLine(f->batch, oper, stock::Transfer, QStringLiteral("1"), B, A, kDate, Q, P);
    QVERIFY(!f->open(oper, [](TransferEditor &c) {
        QCOMPARE(c.lineCount(), 1);
        for (const QString &text :
             {QStringLiteral("Добавить"), QStringLiteral("Изменить"), QStringLiteral("Удалить"),
              QStringLiteral("Смена МОЛ"), QStringLiteral("Отмена")}) {
            QVERIFY(!c.button(text)->isVisibleTo(&c));
            QVERIFY(!c.button(text)->isEnabled());
        }
        QVERIFY(!c.dateEdit()->isEnabled());
        QVERIFY(!c.documentEdit()->isEnabled());
        QVERIFY(!c.noteEdit()->isEnabled());
        QVERIFY(!c.findChild<QToolButton *>(QStringLiteral("IssuingButton"))->isEnabled());
        QVERIFY(c.button(QStringLiteral("Ok !"))->isEnabled());
        c.documentEdit()->setText(QStringLiteral("не записать"));
        // The header's warehouses are empty, so the line differs from them and Ok asks; Yes still
        // writes nothing.
        f->desktop.answer(true); // the line is off the header's empty warehouses
        QVERIFY(!c.okClicked());
    }));
    QCOMPARE(f->movementCardOpened, 0);
    QCOMPARE(f->committedRow(QStringLiteral("oper"), oper).value("numdok").toString(), QString());
}

// Work pending before the card opened stays for its owner.
void TstOper::cancelTakesBackTheCardsWork()
{
    const Id oper = f->addOperation(2);
    // Pending on the fixture's connection before the card opens.
    f->t.db().exec(QStringLiteral("update oper set numdok='раньше' where id=") + sqlId(oper));
    QVERIFY(!f->open(oper, [oper](TransferEditor &c) {
        f->t.db().exec(QStringLiteral("update oper set note='черновик' where id=") + sqlId(oper));
        // No keeps the card open, so the exit question is asked twice in all.
        f->desktop.answer(false);
        c.cancelClicked();
        QCOMPARE(c.result(), int(QDialog::Rejected));
        f->desktop.answer(true);
        c.cancelClicked();
    }));
    QCOMPARE(
        f->desktop.texts().count(QStringLiteral("Выйти без сохранения. Изменения операции будут утеряны.\n"
                                                "Строки, уже записанные в операцию, сохраняются.")),
        2);
    // The card's own note change is taken back, while the earlier numdok stays pending.
    QCOMPARE(f->t.db().scalar(QStringLiteral("select note from oper where id=") + sqlId(oper)).toString(),
             QString());
    QCOMPARE(f->t.db().scalar(QStringLiteral("select numdok from oper where id=") + sqlId(oper)).toString(),
             QStringLiteral("раньше"));
    // Drops the earlier pending work before cleanup.
    f->t.db().rollback();
}

void TstOper::lookAtTheCard()
{
    // A sale of 1 leaves 9 in the batch before the transfer.
    f->addLine(f->batch, f->addOperation(4), stock::Sale, QStringLiteral("1"), 0, A, kDate, 0, P);
    const Id oper = f->addOperation(3);
    f->t.db().exec(
        QStringLiteral("update oper set idsklad=7, idsklad2=3, numdok='П-1', note='На витрину' where id=") +
        sqlId(oper));
    f->t.db().commit();
    f->addLine(f->batch, oper, stock::Transfer, QStringLiteral("2"), B, A, kDate, Q, P);
    // 1.5 units with person 0; rewriteSumma then gives (2 + 1.5) × 5.00 = 17.50.
    f->addLine(f->batch, oper, stock::Transfer, QStringLiteral("1.5"), B, A, kDate, 0, P);
    transfers::rewriteSumma(f->t.db(), oper);
    f->t.db().commit();
    f->card.prepare(oper);
    f->card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f->card));
    QCOMPARE(f->card.summaEdit()->text(), QLocale().toString(17.5, 'f', 2));
    // Screenshots of a transfer card and a write-off card are saved in the build directory to look
    // at.
    QVERIFY(f->card.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/oper.png")));
    f->card.hide();
    const Id writeOff = f->addOperation(2);
    f->addLine(f->batch, writeOff, stock::WriteOff, QStringLiteral("1"), 0, A, kDate, 0, P);
    f->card.prepare(writeOff);
    f->card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f->card));
    QVERIFY(f->card.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/oper-writeoff.png")));
    f->card.hide();
}

QTEST_MAIN(TstOper)
#include "tst_transfer_editor.moc"
