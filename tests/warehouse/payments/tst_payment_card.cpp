/*
 * Tests the payment card dialog by opening it through the screen registry and letting a per-test
 * script act as the user. The Fixture copies both cash-order templates into the session's
 * FORM_EXCEL folder and seeds one counterparty, one payment kind and the company's signatories. It
 * registers "obrt_oplata" to run its single card with a dialog runner that calls the stored
 * script, so nothing is shown modally. The "gruppa" picker answers with kindAnswer. The tests then
 * read committed rows, the returned Pick, the desktop's messages, and the cells of the orders the
 * card prints.
 */
#include "warehouse/payments/payment_card.h"

#include "common/action.h"
#include "fixture.h"
#include "sheet_reader.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// "Операция Оплата": one payment, its date and amount rules, the kind picker,
// the delete and the cash orders it prints.
class TstPaymentCard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsThePayment_data();
    void showsThePayment();
    void newPayment_data();
    void newPayment();
    void cancelTakesBackOnlyTheCardsWork();
    void paymentDateRule_data();
    void paymentDateRule();
    void documentDateOnLeavingPaymentDate_data();
    void documentDateOnLeavingPaymentDate();
    void amountRefused_data();
    void amountRefused();
    void kindNoneOpensThePicker();
    void saveRefreshesTheOperation_data();
    void saveRefreshesTheOperation();
    void deleteCommitsAndRefreshesTheOperation();
    void deleteAnsweredNoKeepsThePayment();
    void documentButtonForTheCashDesk_data();
    void documentButtonForTheCashDesk();
    void receiptOrderReadBack();
    void disbursementOrderReadBack();
    void registeredForEveryone();
    void grabCard();
};

namespace {

// kRomashka must equal the idpost literal 5000 that sale() writes. Only kCash is seeded as an
// oplata row; kCashless serves as a different kind id held by an operation.
constexpr Id kRomashka = 5000;
constexpr Id kCash = 5100;
constexpr Id kCashless = 1947;

// Dereferences the parse result without a check, so it is used only with literals that parse.
Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

struct Fixture : AppFixture
{
    Fixture()
    {
        // The forms folder lies under the session's WorkDir, which is where the card looks for
        // templates when it prints.
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        for (const QString &name : {payments::kReceiptTemplate, payments::kDisbursementTemplate})
            QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, QDir(forms).filePath(name));
        addPost(kRomashka, QStringLiteral("ООО Ромашка"));
        addNamed(QStringLiteral("oplata"), kCash, QStringLiteral("Касса"));
        // The company name and the director, chief accountant and cashier set here are what the
        // order read-back tests expect, with the people shortened to initials.
        t.db().exec(
            QStringLiteral("update config2 set name='ООО \"Вектор\"', rukovod='Смирнов Иван Петрович', "
                           "doljnruk='Генеральный директор', glbuh='Сидорова Анна Петровна', "
                           "kassir='Кузнецова О.В.'"));
        t.db().commit();
        // The registered screen runs the fixture's single card on the pick, and the card's dialog
        // runner hands the open card to the current script.
        screens.add(QStringLiteral("obrt_oplata"), [this](Pick &pick) { card.run(pick); });
        card.setDialogRunner([this](PaymentCard &shown) { script(shown); });
        // Every pick is recorded. The answer counts as chosen only when kindAnswer is non-zero, so
        // 0 plays a user who gives up. The name is always "Касса".
        screens.add(QStringLiteral("gruppa"), [this](Pick &pick) {
            kindPicks << pick;
            pick.chosen = kindAnswer != 0;
            pick.id = kindAnswer;
            pick.name = QStringLiteral("Касса");
        });
    }

    // Inserts a payment for kRomashka and commits it. The default date, 5 March 2026, is the date
    // several tests compare against.
    Id pay(int ttype, const char *summa, Id oplata = kCash, Id idoper = 0,
           const QDate &dat = QDate(2026, 3, 5))
    {
        payments::Payment p;
        p.ttype = ttype;
        p.summa = money(summa);
        p.dat = dat;
        p.idpost = kRomashka;
        p.oplata = oplata;
        p.idoper = idoper;
        const Id id = payments::insert(t.db(), p);
        t.db().commit();
        return id;
    }

    // Adds a ttype 4 operation for counterparty 5000 with the given total, payment kind and paid
    // flag, then commits it.
    Id sale(const char *summa, Id oplata = 0, int oplaceno = 0)
    {
        const Id id = addOperation(4);
        t.db().exec(QStringLiteral("update oper set idpost=5000, summa=") + sqlNum(money(summa)) +
                    QStringLiteral(",oplata=") + sqlId(oplata) + QStringLiteral(",oplaceno=") +
                    QString::number(oplaceno) + QStringLiteral(" where id=") + sqlId(id));
        t.db().commit();
        return id;
    }

    // Opens the card on the payment through the registry; the script plays
    // the user while it is open.
    Pick open(Id id, const std::function<void(PaymentCard &)> &userScript,
              std::optional<Money> operationTotal = std::nullopt)
    {
        Pick pick;
        pick.screen = QStringLiteral("obrt_oplata");
        pick.currentId = id;
        // operationTotal carries an editor's unsaved operation total. Left empty, the card works
        // from the total stored in the database.
        pick.payment.operationTotal = operationTotal;
        // The script is stored before screens.open, because the dialog runner reads it while the
        // card is open.
        script = userScript;
        // The registry fills this same pick with the card's result, its chosen flag, name and
        // payment, before it is returned.
        screens.open(pick);
        return pick;
    }

    // As the list and the editors make one: the row is inserted for the
    // card and taken back when the card is given up.
    Pick openNew(int ttype, const std::function<void(PaymentCard &)> &userScript)
    {
        Pick pick;
        // The insert and the card run inside one CardScope within runAction. A kept scope leaves
        // the new row; a cancelled one takes it back, so a given-up card leaves no row.
        runAction(t.db(), desktop, [&] {
            CardScope scope(t.db());
            payments::Payment p;
            // A new payment starts dated today with the cash kind, and with no amount until the
            // script enters one.
            p.dat = QDate::currentDate();
            p.ttype = ttype;
            p.oplata = kCash;
            pick = open(payments::insert(t.db(), p), userScript);
            if (pick.chosen)
                scope.keep();
            else
                scope.cancel();
        });
        return pick;
    }

    QSqlRecord committedPayment(Id id) const { return committedRow(QStringLiteral("oboplata"), id); }
    // Returns the operation's committed payment kind and paid flag, which saving or deleting a
    // payment updates.
    QPair<Id, int> committedState(Id operId) const
    {
        const QSqlRecord r = committedRow(QStringLiteral("oper"), operId);
        return {toId(r.value(QStringLiteral("oplata"))), r.value(QStringLiteral("oplaceno")).toInt()};
    }

    // One card per fixture, reused by every open() call.
    PaymentCard card{ctx};
    std::function<void(PaymentCard &)> script;
    QList<Pick> kindPicks;
    Id kindAnswer = 0;
};

// A filled order stays beside the test for a person to look at.
void keepForLooking(const QString &path, const QString &name)
{
    // The old copy is removed first, because QFile::copy does not overwrite an existing file.
    const QString copy = QStringLiteral(QT_TESTCASE_BUILDDIR "/") + name;
    QFile::remove(copy);
    QVERIFY(QFile::copy(path, copy));
}

// Runs a Python script with openpyxl on the first sheet. For each address it returns the cell's
// value under the address, and under "<address> merged" the merged range that starts at that cell,
// or an empty string if none does.
QJsonObject readCells(const QString &path, const QStringList &addresses)
{
    return sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
merged = [str(r) for r in ws.merged_cells.ranges]
seen = {}
for a in sys.argv[2:]:
    seen[a] = ws[a].value
    seen[a + " merged"] = next((r for r in merged if r.split(":")[0] == a), "")
out(seen)
)"),
                             QStringList{path} + addresses)
        .toObject();
}

} // namespace

void TstPaymentCard::initTestCase()
{
    // Set once for the whole run, so the locale-dependent texts the tests expect, such as 1 234,50
    // with a non-breaking group separator, come out the same on every machine.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstPaymentCard::showsThePayment_data()
{
    QTest::addColumn<int>("ttype");
    QTest::addColumn<bool>("ofOperation");
    QTest::addColumn<QString>("direction");
    // ttype 1 shows as "Приход" and 2 as "Расход"; the third row ties an income to an operation.
    QTest::newRow("income of its own") << 1 << false << QStringLiteral("Приход");
    QTest::newRow("expense of its own") << 2 << false << QStringLiteral("Расход");
    QTest::newRow("an operation's payment") << 1 << true << QStringLiteral("Приход");
}

void TstPaymentCard::showsThePayment()
{
    QFETCH(int, ttype);
    QFETCH(bool, ofOperation);
    QFETCH(QString, direction);
    Fixture f;
    // When ofOperation is set, the payment is tied to a sale of the same amount.
    const Id id = f.pay(ttype, "1234.50", kCash, ofOperation ? f.sale("1234.50") : 0);
    f.open(id, [&](PaymentCard &card) {
        QCOMPARE(card.objectName(), QStringLiteral("TForm65"));
        QCOMPARE(card.windowTitle(), QStringLiteral("Операция Оплата"));
        QCOMPARE(card.directionEdit()->text(), direction);
        QVERIFY(card.directionEdit()->isReadOnly());
        QCOMPARE(card.dateEdit()->date(), QDate(2026, 3, 5));
        QCOMPARE(card.amountEdit()->text(), QStringLiteral("1234.50"));
        QCOMPARE(card.counterpartyEdit()->text(), QStringLiteral("ООО Ромашка"));
        QCOMPARE(card.kindEdit()->text(), QStringLiteral("Касса"));
        QCOMPARE(card.documentDateEdit()->text().trimmed(), QString());
        // The counterparty of an operation's payment is the operation's.
        QCOMPARE(card.counterpartyButton()->isEnabled(), !ofOperation);
        // Each field widget is named after its column, and the tests look the widgets up by those
        // names.
        for (const char *name : {"ttype", "dat", "summa", "idpost", "oplata", "numdoc", "datdoc"})
            QVERIFY2(card.findChild<QWidget *>(QString::fromLatin1(name)), name);
        card.okClicked();
    });
    QVERIFY(f.desktop.texts().isEmpty());
}

void TstPaymentCard::newPayment_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TstPaymentCard::newPayment()
{
    QFETCH(bool, save);
    Fixture f;
    // Cancelling an edited card asks whether to leave without saving; the queued yes accepts.
    if (!save)
        f.desktop.answer(true);
    const Pick pick = f.openNew(payments::Income, [save](PaymentCard &card) {
        // The comma-decimal text is accepted and stored as 250.75.
        card.amountEdit()->setText(QStringLiteral("250,75"));
        if (save)
            card.okClicked();
        else
            card.cancelClicked();
    });
    QCOMPARE(pick.chosen, save);
    const int rows = f.committedCount(QStringLiteral("select id from oboplata where id=") + sqlId(pick.id));
    QCOMPARE(rows, save ? 1 : 0);
    // This count runs on the test's own connection rather than through committedCount, so it also
    // sees rows not yet committed. It shows the cancelled row was removed, not just left
    // uncommitted.
    QCOMPARE(f.t.db().query(QStringLiteral("select id from oboplata")).size(), save ? 1 : 0);
    if (save)
        QCOMPARE(f.committedPayment(pick.id).value(QStringLiteral("summa")).toDouble(), 250.75);
    else
        QCOMPARE(f.desktop.messages().last().text,
                 QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны."));
}

void TstPaymentCard::cancelTakesBackOnlyTheCardsWork()
{
    Fixture f;
    const Id id = f.pay(payments::Income, "10.00");
    // The caller's own pending work stays pending.
    f.addNamed(QStringLiteral("sklad"), 6000, QStringLiteral("Склад"));
    // Two answers are queued: no to the first cancel question, which keeps the card open, and yes
    // to the second, which closes it.
    f.desktop.answer(false);
    f.desktop.answer(true);
    const Pick pick = f.open(id, [](PaymentCard &card) {
        card.show();
        card.amountEdit()->setText(QStringLiteral("99"));
        card.cancelClicked();
        QVERIFY(card.isVisible());
        card.cancelClicked();
        QVERIFY(!card.isVisible());
    });
    QVERIFY(!pick.chosen);
    QCOMPARE(pick.name, QStringLiteral("Касса"));
    QVERIFY(f.desktop.messages().last().defaultNo);
    QCOMPARE(f.committedPayment(id).value(QStringLiteral("summa")).toDouble(), 10.0);
    // The warehouse row added before the card opened is still there and still uncommitted, so
    // cancelling the card takes back only the card's own work.
    QCOMPARE(f.t.db().query(QStringLiteral("select id from sklad where id=6000")).size(), 1);
    QVERIFY(f.t.db().hasPendingWork());
}

void TstPaymentCard::paymentDateRule_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("saved");
    // The boundary is 1 January 1990: the day before is refused, and that day itself is accepted.
    QTest::newRow("the day before 1990") << QDate(1989, 12, 31) << false;
    QTest::newRow("the first day of 1990") << QDate(1990, 1, 1) << true;
    QTest::newRow("today") << QDate::currentDate() << true;
}

void TstPaymentCard::paymentDateRule()
{
    QFETCH(QDate, date);
    QFETCH(bool, saved);
    Fixture f;
    const Id id = f.pay(payments::Income, "10.00");
    // A refused date leaves the card open, and the script then cancels; the queued yes answers the
    // discard question.
    if (!saved)
        f.desktop.answer(true);
    const Pick pick = f.open(id, [&](PaymentCard &card) {
        card.dateEdit()->setDate(date);
        card.amountEdit()->setText(QStringLiteral("11"));
        card.okClicked();
        if (saved)
            return;
        QCOMPARE(card.result(), int(QDialog::Rejected));
        // After the refusal, focus goes back to the date field and the row keeps its old date and
        // amount.
        QCOMPARE(card.focusWidget(), card.dateEdit());
        card.cancelClicked();
    });
    QCOMPARE(pick.chosen, saved);
    const QSqlRecord row = f.committedPayment(id);
    QCOMPARE(row.value(QStringLiteral("dat")).toDate(), saved ? date : QDate(2026, 3, 5));
    QCOMPARE(row.value(QStringLiteral("summa")).toDouble(), saved ? 11.0 : 10.0);
}

void TstPaymentCard::documentDateOnLeavingPaymentDate_data()
{
    QTest::addColumn<int>("ttype");
    QTest::addColumn<QDate>("documentDate");
    QTest::addColumn<QDate>("expected");
    const QDate paid(2026, 4, 2);
    // For an expense, leaving the payment date fills an empty document date, or one before 2000,
    // with the payment date; a later document date stays. An income leaves the document date
    // empty.
    QTest::newRow("expense without a document date") << 2 << QDate() << paid;
    QTest::newRow("expense with a document date before 2000") << 2 << QDate(1999, 5, 5) << paid;
    QTest::newRow("expense with a document date") << 2 << QDate(2026, 1, 9) << QDate(2026, 1, 9);
    QTest::newRow("income keeps it empty") << 1 << QDate() << QDate();
}

void TstPaymentCard::documentDateOnLeavingPaymentDate()
{
    QFETCH(int, ttype);
    QFETCH(QDate, documentDate);
    QFETCH(QDate, expected);
    Fixture f;
    const Id id = f.pay(ttype, "10.00");
    f.open(id, [&](PaymentCard &card) {
        if (documentDate.isValid())
            card.documentDateEdit()->setDate(documentDate);
        card.dateEdit()->setDate(QDate(2026, 4, 2));
        // The signal is emitted directly, which is what leaving the field would do.
        emit card.dateEdit()->editingFinished();
        card.okClicked();
    });
    QCOMPARE(f.committedPayment(id).value(QStringLiteral("datdoc")).toDate(), expected);
}

void TstPaymentCard::amountRefused_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    // Amounts of zero or below get one message, text that does not read as a number gets another,
    // and more than two decimals gets a third.
    const QString positive = QStringLiteral("Сумма оплаты должна быть больше нуля");
    const QString number = QStringLiteral("Введите число, например 1000,50");
    QTest::newRow("zero") << QStringLiteral("0") << positive;
    QTest::newRow("zero kopecks") << QStringLiteral("0,00") << positive;
    QTest::newRow("below zero") << QStringLiteral("-5") << positive;
    QTest::newRow("empty") << QString() << number;
    QTest::newRow("not a number") << QStringLiteral("сто") << number;
    QTest::newRow("letters before digits") << QStringLiteral("-abc1000.555") << number;
    QTest::newRow("three decimals") << QStringLiteral("1000.555")
                                    << QStringLiteral("Допускается не более двух знаков после запятой");
}

void TstPaymentCard::amountRefused()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    Fixture f;
    const Id id = f.pay(payments::Income, "10.00");
    // The queued yes answers the discard question asked by the final cancel.
    f.desktop.answer(true);
    const Pick pick = f.open(id, [&](PaymentCard &card) {
        card.amountEdit()->setText(amount);
        card.okClicked();
        QCOMPARE(card.result(), int(QDialog::Rejected));
        QCOMPARE(card.focusWidget(), card.amountEdit());
        card.cancelClicked();
    });
    QVERIFY(!pick.chosen);
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
    QCOMPARE(f.desktop.messages().first().text, message);
    QCOMPARE(f.committedPayment(id).value(QStringLiteral("summa")).toDouble(), 10.0);
    // No kind was ever asked for, so a refused amount stops the save before the kind check.
    QVERIFY(f.kindPicks.isEmpty());
}

void TstPaymentCard::kindNoneOpensThePicker()
{
    Fixture f;
    // The payment has no kind (oplata 0) and a zero amount.
    const Id id = f.pay(payments::Income, "0", 0);
    const Pick pick = f.open(id, [&f](PaymentCard &card) {
        card.amountEdit()->setText(QStringLiteral("40"));
        // Given up in the picker: nothing is saved and the card stays.
        card.okClicked();
        QCOMPARE(f.kindPicks.size(), 1);
        QCOMPARE(f.kindPicks.first().table, QStringLiteral("oplata"));
        QCOMPARE(f.kindPicks.first().mode, 1);
        QCOMPARE(card.result(), int(QDialog::Rejected));
        QCOMPARE(
            f.committedRow(QStringLiteral("oboplata"), card.id()).value(QStringLiteral("summa")).toDouble(),
            0.0);
        // Chosen in the picker: still not saved until "Ok !" again.
        f.kindAnswer = kCash;
        card.okClicked();
        QCOMPARE(f.kindPicks.size(), 2);
        QCOMPARE(card.kindEdit()->text(), QStringLiteral("Касса"));
        QCOMPARE(card.result(), int(QDialog::Rejected));
        // Only this third "Ok !" saves, with kind kCash and amount 40.
        card.okClicked();
    });
    QVERIFY(pick.chosen);
    QCOMPARE(pick.name, QStringLiteral("Касса"));
    const QSqlRecord row = f.committedPayment(id);
    QCOMPARE(toId(row.value(QStringLiteral("oplata"))), kCash);
    QCOMPARE(row.value(QStringLiteral("summa")).toDouble(), 40.0);
}

void TstPaymentCard::saveRefreshesTheOperation_data()
{
    QTest::addColumn<QString>("amount");
    // An empty editorTotal leaves operationTotal unset, so the card compares the amount with the
    // stored total.
    QTest::addColumn<QString>("editorTotal"); // empty: the stored total
    QTest::addColumn<bool>("paid");
    // The operation counts as paid when the amount reaches the total: 100 against 100 is paid,
    // 99.99 against 100 is not, and 100 against the editor's 120.00 is not.
    QTest::newRow("covers the stored total") << QStringLiteral("100") << QString() << true;
    QTest::newRow("a kopeck short") << QStringLiteral("99.99") << QString() << false;
    QTest::newRow("short of the editor's total")
        << QStringLiteral("100") << QStringLiteral("120.00") << false;
    QTest::newRow("covers the editor's total") << QStringLiteral("120") << QStringLiteral("120.00") << true;
}

void TstPaymentCard::saveRefreshesTheOperation()
{
    QFETCH(QString, amount);
    QFETCH(QString, editorTotal);
    QFETCH(bool, paid);
    Fixture f;
    // The sale starts unpaid with kind kCashless; the 50.00 payment is tied to it.
    const Id oper = f.sale("100.00", kCashless, 0);
    const Id id = f.pay(payments::Income, "50.00", kCash, oper);
    const std::optional<Money> total =
        editorTotal.isEmpty() ? std::nullopt : std::optional<Money>(*Money::parse(editorTotal));
    const Pick pick = f.open(
        id,
        [&](PaymentCard &card) {
            card.amountEdit()->setText(amount);
            card.okClicked();
        },
        total);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.payment.paid, paid);
    QCOMPARE(pick.payment.oplata, paid ? kCash : 0.0);
    // When paid, the operation takes the payment's kind kCash and flag 1. Otherwise both become 0,
    // replacing the kCashless that sale() stored.
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{paid ? kCash : 0.0, paid ? 1 : 0}));
}

void TstPaymentCard::deleteCommitsAndRefreshesTheOperation()
{
    Fixture f;
    const Id oper = f.sale("100.00", kCash, 1);
    const Id id = f.pay(payments::Income, "100.00", kCash, oper);
    // The delete question defaults to No, so a yes is queued.
    f.desktop.answer(true);
    const Pick pick = f.open(id, [](PaymentCard &card) { card.deleteClicked(); });
    QCOMPARE(f.desktop.messages().first().text, QStringLiteral("Удалить операцию оплаты"));
    QVERIFY(f.desktop.messages().first().defaultNo);
    QVERIFY(pick.chosen);
    // After a delete, the pick reports the name "....." and unpaid. The operation's kind and flag
    // drop to 0, and nothing stays pending, so the delete is committed.
    QCOMPARE(pick.name, QStringLiteral("....."));
    QVERIFY(!pick.payment.paid);
    QCOMPARE(f.committedCount(QStringLiteral("select id from oboplata where id=") + sqlId(id)), 0);
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{0, 0}));
    QVERIFY(!f.t.db().hasPendingWork());
}

void TstPaymentCard::deleteAnsweredNoKeepsThePayment()
{
    Fixture f;
    const Id oper = f.sale("100.00", kCash, 1);
    const Id id = f.pay(payments::Income, "100.00", kCash, oper);
    f.desktop.answer(false);
    const Pick pick = f.open(id, [](PaymentCard &card) {
        // A no to the delete question leaves the card open and the payment in place; okClicked
        // then saves it unchanged, and the operation stays paid.
        card.deleteClicked();
        QCOMPARE(card.result(), int(QDialog::Rejected));
        QVERIFY(!card.deleted());
        card.okClicked();
    });
    QVERIFY(pick.chosen);
    QCOMPARE(pick.name, QStringLiteral("Касса"));
    QVERIFY(pick.payment.paid);
    QCOMPARE(f.committedCount(QStringLiteral("select id from oboplata where id=") + sqlId(id)), 1);
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{kCash, 1}));
}

void TstPaymentCard::documentButtonForTheCashDesk_data()
{
    QTest::addColumn<QString>("kindName");
    QTest::addColumn<int>("ttype");
    QTest::addColumn<bool>("shown");
    // The rows show that blanks around the kind's name and its letter case do not change the
    // outcome, while an extra word does.
    QTest::newRow("Касса, income") << QStringLiteral("Касса") << 1 << true;
    QTest::newRow("касса with blanks, expense") << QStringLiteral("  касса ") << 2 << true;
    QTest::newRow("another kind") << QStringLiteral("Наличный расчет") << 1 << false;
    QTest::newRow("a longer name") << QStringLiteral("Касса 2") << 1 << false;
}

void TstPaymentCard::documentButtonForTheCashDesk()
{
    QFETCH(QString, kindName);
    QFETCH(int, ttype);
    QFETCH(bool, shown);
    Fixture f;
    // Renames the seeded cash kind before the card reads it.
    f.t.db().exec(QStringLiteral("update oplata set name=") + sqlText(kindName) +
                  QStringLiteral(" where id=5100"));
    f.t.db().commit();
    const Id id = f.pay(ttype, "10.00");
    f.open(id, [&](PaymentCard &card) {
        QCOMPARE(!card.documentButton()->isHidden(), shown);
        QCOMPARE(card.documentButton()->toolTip(), ttype == 1 ? QStringLiteral("Приходный кассовый ордер")
                                                              : QStringLiteral("Расходный кассовый ордер"));
        QCOMPARE(card.deleteButton()->toolTip(), QStringLiteral("Удалить оплату"));
        card.okClicked();
    });
}

void TstPaymentCard::receiptOrderReadBack()
{
    Fixture f;
    const Id id = f.pay(payments::Income, "1234.50");
    f.open(id, [](PaymentCard &card) {
        // The amount is changed on the card before printing, so the order shows 1234,5 from the
        // card, not the stored row.
        card.numberEdit()->setText(QStringLiteral("17"));
        card.amountEdit()->setText(QStringLiteral("1234,5"));
        card.documentButton()->click();
        card.okClicked();
    });
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QString path = f.desktop.openedDocuments().first();
    // The order is written into a TMP_XLS folder under a name that starts with pko.
    QCOMPARE(QFileInfo(path).dir().dirName(), QStringLiteral("TMP_XLS"));
    QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("pko")), qPrintable(path));
    keepForLooking(path, QStringLiteral("pko_filled.xlsx"));
    const QJsonObject cells =
        readCells(path, {"A7", "BW3", "K21", "CF12", "AH32", "CW32", "AH34", "CN34", "H25", "BW21", "AQ13",
                         "CX9", "BB13", "CA10", "CG10", "CW10", "AO19", "CC19", "CY19"});
    // The order's amount in words; 1234.50 becomes rubles in words followed by kopecks in digits.
    const QString words = QStringLiteral("Одна тысяча двести тридцать четыре рубля 50 копеек");
    // Each entry pairs a cell address with its expected text. BB13 holds the full date, CA10, CG10
    // and CW10 hold its day, month in words and year, and AO19 holds the amount formatted for the
    // Russian locale.
    const QStringList expected[] = {{"A7", "ООО \"Вектор\""},
                                    {"BW3", "ООО \"Вектор\""},
                                    {"K21", "ООО Ромашка"},
                                    {"CF12", "ООО Ромашка"},
                                    {"AH32", "Сидорова А.П."},
                                    {"CW32", "Сидорова А.П."},
                                    {"AH34", "Кузнецова О.В."},
                                    {"CN34", "Кузнецова О.В."},
                                    {"H25", words},
                                    {"BW21", words},
                                    {"AQ13", "17"},
                                    {"CX9", "17"},
                                    {"BB13", "05.03.2026"},
                                    {"CA10", "05"},
                                    {"CG10", "марта"},
                                    {"CW10", "2026"},
                                    {"AO19", "1\u00A0234,50"},
                                    {"CY19", "50"}};
    for (const QStringList &e : expected) {
        QCOMPARE(cells.value(e.at(0)).toString(), e.at(1));
        // Each value stands in a block of the form's narrow columns.
        QVERIFY2(!cells.value(e.at(0) + QStringLiteral(" merged")).toString().isEmpty(), qPrintable(e.at(0)));
    }
    QCOMPARE(cells.value(QStringLiteral("CC19")).toDouble(), 1234.0);
    // The card printed what it shows; the row keeps what was saved.
    QCOMPARE(f.committedPayment(id).value(QStringLiteral("numdoc")).toString(), QStringLiteral("17"));
}

void TstPaymentCard::disbursementOrderReadBack()
{
    Fixture f;
    const Id id = f.pay(payments::Expense, "10.05");
    f.open(id, [](PaymentCard &card) {
        card.numberEdit()->setText(QStringLiteral("РКО-3"));
        card.documentButton()->click();
        card.okClicked();
    });
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QString path = f.desktop.openedDocuments().first();
    // The disbursement order is written under a name that starts with ko2.
    QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("ko2")), qPrintable(path));
    keepForLooking(path, QStringLiteral("ko2_filled.xlsx"));
    const QJsonObject cells =
        readCells(path, {"A5", "G18", "O34", "AD34", "S38", "S58", "F25", "P16", "AD12", "AI12", "AD16"});
    // The expense order fills the director's post and name as well as the accountant and cashier;
    // the amount 10.05 is written in words and in figures as 10,05.
    const QStringList expected[] = {{"A5", "ООО \"Вектор\""},
                                    {"G18", "ООО Ромашка"},
                                    {"O34", "Генеральный директор"},
                                    {"AD34", "Смирнов И.П."},
                                    {"S38", "Сидорова А.П."},
                                    {"S58", "Кузнецова О.В."},
                                    {"F25", "Десять рублей 05 копеек"},
                                    {"AD12", "РКО-3"},
                                    {"AI12", "05.03.2026"},
                                    {"AD16", "10,05"}};
    for (const QStringList &e : expected) {
        QCOMPARE(cells.value(e.at(0)).toString(), e.at(1));
        QVERIFY2(!cells.value(e.at(0) + QStringLiteral(" merged")).toString().isEmpty(), qPrintable(e.at(0)));
    }
    // P16 is read without a value being set there, and it must stay empty.
    QVERIFY(cells.value(QStringLiteral("P16")).isNull());
}

void TstPaymentCard::registeredForEveryone()
{
    AppFixture f;
    QWidget owner;
    // Registering on a plain AppFixture with an owner widget is enough to make "obrt_oplata"
    // available in the registry.
    PaymentCard::registerIn(f.ctx, &owner);
    QVERIFY(f.screens.has(QStringLiteral("obrt_oplata")));
}

void TstPaymentCard::grabCard()
{
    Fixture f;
    // An expense tied to a sale, shown on screen so the picture holds a filled card.
    const Id id = f.pay(payments::Expense, "1234.50", kCash, f.sale("1234.50"));
    f.open(id, [](PaymentCard &card) {
        card.numberEdit()->setText(QStringLiteral("РКО-3"));
        card.show();
        // The card must fit a 1280 by 1024 screen.
        QVERIFY(card.width() <= 1280 && card.height() <= 1024);
        QVERIFY(card.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/obrt_oplata.png")));
        card.okClicked();
        card.hide();
    });
}

// Creates the test application and runs every private slot; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstPaymentCard)
#include "tst_payment_card.moc"
