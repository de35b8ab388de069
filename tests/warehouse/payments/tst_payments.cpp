/*
 * Exercises the payments module of the warehouse application without screens, against a database
 * that each test builds afresh through Fixture: the base database from AppFixture plus two
 * counterparties and one named cash kind, all committed. Pure functions such as paidState,
 * documentDateAfter, surnameInitials and the order builders get hand-built Payment values.
 * Database functions such as defaultKinds, refreshPaidState, save, remove, read, list, totals and
 * cashBook run on the fixture connection. Their results are checked both inside the open
 * transaction and through committedRow and committedState, which see only committed data. Order
 * builders return address/value pairs, which the local cell and written helpers read back.
 */
#include "common/numtools.h"
#include "fixture.h"
#include "warehouse/payments/payments.h"

#include <QLocale>
#include <QTest>

// Payments without screens: the default kinds, the paid state of an
// operation, committed writes, the list with its totals and balances, and
// the cells of the cash orders.
class TstPayments : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so the locale it sets applies to all the formatting
    // checks below.
    void initTestCase();
    void defaultKinds_data();
    void defaultKinds();
    void paidState_data();
    void paidState();
    void refreshWritesTheOperation_data();
    void refreshWritesTheOperation();
    void saveCommitsWithTheOperationsState();
    void removeCommitsWithTheOperationsState();
    void paymentOfItsOwnLeavesOperationsAlone();
    void readNeedsCounterpartyAndKind_data();
    void readNeedsCounterpartyAndKind();
    void documentDateAfter_data();
    void documentDateAfter();
    void listTotalsAndBalances_data();
    void listTotalsAndBalances();
    void cashBook();
    void surnameInitials_data();
    void surnameInitials();
    void receiptOrderAmount_data();
    void receiptOrderAmount();
    void receiptOrderPeopleAndDate();
    void receiptOrderDateBefore2000IsLeftOut();
    void disbursementOrder();
    void orderFormByDirection();
};

namespace {

// Ids of the rows the fixture adds. kCashless shares its value with the receipt kind a fresh
// database has by default, which defaultKinds returns only for a kind that exists.
constexpr Id kRomashka = 5000;
constexpr Id kPetrov = 5001;
constexpr Id kCash = 5100;
constexpr Id kCashless = 1947;

// Turns a literal such as "300.50" into Money; it is used only for the fixed amounts written in
// these tests.
Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Each test makes its own Fixture, so every data row starts from the same committed database.
struct Fixture : AppFixture
{
    Fixture()
    {
        addPost(kRomashka, QStringLiteral("ООО Ромашка"));
        addPost(kPetrov, QStringLiteral("ИП Петров"));
        addNamed(QStringLiteral("oplata"), kCash, QStringLiteral("Касса"));
        // Without this commit the counterparties and kind would be invisible to the committed
        // reads used in the checks.
        t.db().commit();
    }

    // Inserts one payment and commits at once, so committed reads count it. An idoper of 0 leaves
    // the payment tied to no operation. The returned id is the one payments::insert gives.
    Id pay(int ttype, const char *summa, const QDate &dat, Id idpost = kRomashka, Id oplata = kCash,
           Id idoper = 0)
    {
        payments::Payment p;
        p.ttype = ttype;
        p.summa = money(summa);
        p.dat = dat;
        p.idpost = idpost;
        p.oplata = oplata;
        p.idoper = idoper;
        const Id id = payments::insert(t.db(), p);
        t.db().commit();
        return id;
    }

    // Adds an operation through addOperation(4), then sets its total and paid state directly with
    // SQL, bypassing payments, so the starting state is exactly as given. For example,
    // sale("100.00", 1946, 0) is an unpaid operation whose oplata already names kind 1946.
    Id sale(const char *summa, Id oplata = 0, int oplaceno = 0)
    {
        const Id id = addOperation(4);
        t.db().exec(QStringLiteral("update oper set summa=") + sqlNum(money(summa)) +
                    QStringLiteral(",oplata=") + sqlId(oplata) + QStringLiteral(",oplaceno=") +
                    QString::number(oplaceno) + QStringLiteral(" where id=") + sqlId(id));
        // After this commit, committedState reports the given baseline until payments code commits
        // again.
        t.db().commit();
        return id;
    }

    // oplata and oplaceno as another desk sees them.
    QPair<Id, int> committedState(Id operId) const
    {
        const QSqlRecord r = committedRow(QStringLiteral("oper"), operId);
        return {toId(r.value(QStringLiteral("oplata"))), r.value(QStringLiteral("oplaceno")).toInt()};
    }
};

// The fields are positional. The orders expect the second and fourth names shortened to surname
// and initials, the third shown as is, and the fifth, already short, shown as given.
payments::Organisation organisation()
{
    return {QStringLiteral("ООО \"Вектор\""), QStringLiteral("Смирнов Иван Петрович"),
            QStringLiteral("Генеральный директор"), QStringLiteral("Сидорова Анна Петровна"),
            QStringLiteral("Кузнецова О.В.")};
}

// Built in memory and never stored; it carries the counterparty name and document number the order
// cells are checked for, and ttype picks the direction.
payments::Payment cashPayment(int ttype, const char *summa, const QDate &dat = QDate(2026, 3, 5))
{
    payments::Payment p;
    p.ttype = ttype;
    p.summa = money(summa);
    p.dat = dat;
    p.namep = QStringLiteral("ООО Ромашка");
    p.numdoc = QStringLiteral("17");
    return p;
}

// Returns the value of the first pair with that address. For an address never written it returns a
// marker string instead of an invalid QVariant, so a cell written with an empty value, such as
// P16, can be told apart from one never written.
QVariant cell(const payments::Cells &cells, const QString &address)
{
    for (const auto &[a, value] : cells) {
        if (a == address)
            return value;
    }
    return QStringLiteral("<not written>");
}

// Checks presence only, whatever the value.
bool written(const payments::Cells &cells, const QString &address)
{
    for (const auto &c : cells) {
        if (c.first == address)
            return true;
    }
    return false;
}

} // namespace

void TstPayments::initTestCase()
{
    // The expected figures below use a non-breaking-space group separator, a decimal comma and
    // Russian month names.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstPayments::defaultKinds_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<Id>("receipt");
    QTest::addColumn<Id>("sale");
    // With empty settings, config2 is left untouched, so the values come from the fresh database.
    QTest::newRow("as a new database has them") << QString() << Id(1947) << Id(1946);
    QTest::newRow("both on the cash desk") << QStringLiteral("oplata1=5100, oplata2=5100") << kCash << kCash;
    // 9999 names no existing kind, so receipt comes back 0, while the untouched oplata2 keeps its
    // fresh value.
    QTest::newRow("a kind that is gone counts as none")
        << QStringLiteral("oplata1=9999") << Id(0) << Id(1946);
    // NULL in either setting yields 0.
    QTest::newRow("not set") << QStringLiteral("oplata1=NULL, oplata2=NULL") << Id(0) << Id(0);
}

void TstPayments::defaultKinds()
{
    QFETCH(QString, settings);
    QFETCH(Id, receipt);
    QFETCH(Id, sale);
    Fixture f;
    // The settings text is pasted into the update as SQL assignments and is not committed;
    // defaultKinds reads it on the same connection.
    if (!settings.isEmpty())
        f.t.db().exec(QStringLiteral("update config2 set ") + settings);
    const payments::DefaultKinds kinds = payments::defaultKinds(f.t.db());
    QCOMPARE(kinds.receipt, receipt);
    QCOMPARE(kinds.sale, sale);
}

void TstPayments::paidState_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("rows"); // kind:amount
    QTest::addColumn<Id>("oplata");
    QTest::addColumn<bool>("paid");
    // Across these rows, the operation is paid only when there is a single payment of a non-zero
    // kind covering the total's absolute value, and oplata then takes that kind. Two payments
    // leave it unpaid with oplata 0, whether each is enough or only their sum is.
    QTest::newRow("100.00 against 100.00") << "100.00" << QStringList{"1946:100.00"} << Id(1946) << true;
    QTest::newRow("more than the total") << "100.00" << QStringList{"1946:150.00"} << Id(1946) << true;
    QTest::newRow("99.99 against 100.00") << "100.00" << QStringList{"1946:99.99"} << Id(0) << false;
    // A return has a negative total; 100.00 paid against -100.00 counts as covering it.
    QTest::newRow("a return of -100.00 by its absolute value")
        << "-100.00" << QStringList{"1946:100.00"} << Id(1946) << true;
    QTest::newRow("a return paid a kopeck short") << "-100.00" << QStringList{"1946:99.99"} << Id(0) << false;
    QTest::newRow("kind none") << "100.00" << QStringList{"0:100.00"} << Id(0) << false;
    QTest::newRow("two payments adding up")
        << "100.00" << QStringList{"1946:60.00", "1946:40.00"} << Id(0) << false;
    QTest::newRow("two payments each enough")
        << "100.00" << QStringList{"1946:100.00", "1947:100.00"} << Id(0) << false;
    QTest::newRow("no payment") << "100.00" << QStringList{} << Id(0) << false;
}

void TstPayments::paidState()
{
    QFETCH(QString, total);
    QFETCH(QStringList, rows);
    QFETCH(Id, oplata);
    QFETCH(bool, paid);
    QVector<payments::Payment> list;
    for (const QString &row : rows) {
        payments::Payment p;
        // For "1946:100.00", the part before the colon becomes oplata and the part after it is
        // parsed as the amount.
        p.oplata = row.section(QLatin1Char(':'), 0, 0).toDouble();
        p.summa = *Money::parse(row.section(QLatin1Char(':'), 1));
        list << p;
    }
    // Works only from the list and the total, with no database.
    const payments::PaidState state = payments::paidState(list, *Money::parse(total));
    QCOMPARE(state.oplata, oplata);
    QCOMPARE(state.paid, paid);
}

void TstPayments::refreshWritesTheOperation_data()
{
    QTest::addColumn<QString>("editorTotal"); // empty: the stored summa counts
    QTest::addColumn<Id>("oplata");
    QTest::addColumn<int>("oplaceno");
    // The stored total is 100.00 and one 100.00 payment is attached. An editor total of 100.01 is
    // a kopeck more than was paid, so the state turns unpaid, while 80.00 is still covered.
    QTest::newRow("the stored total") << QString() << kCash << 1;
    QTest::newRow("the editor's larger total") << QStringLiteral("100.01") << Id(0) << 0;
    QTest::newRow("the editor's smaller total") << QStringLiteral("80.00") << kCash << 1;
}

void TstPayments::refreshWritesTheOperation()
{
    QFETCH(QString, editorTotal);
    QFETCH(Id, oplata);
    QFETCH(int, oplaceno);
    Fixture f;
    // Starts committed as unpaid with oplata 1946, so the final committed check can show the
    // refresh left the committed state unchanged.
    const Id oper = f.sale("100.00", 1946, 0);
    f.pay(payments::Income, "100.00", QDate(2026, 1, 15), kRomashka, kCash, oper);
    // nullopt makes refreshPaidState use the operation's stored summa; a given value is compared
    // instead.
    const std::optional<Money> total =
        editorTotal.isEmpty() ? std::nullopt : std::optional<Money>(*Money::parse(editorTotal));
    const payments::PaidState state = payments::refreshPaidState(f.t.db(), oper, total);
    QCOMPARE(state.oplata, oplata);
    QCOMPARE(state.paid, oplaceno == 1);
    // Read on the same connection, so the uncommitted update made by refreshPaidState is visible
    // here.
    const QSqlRecord r =
        f.t.db().query(QStringLiteral("select oplata, oplaceno from oper where id=") + sqlId(oper)).value(0);
    // oplaceno is written as 1 when paid and 0 otherwise, matching the comparison of state.paid
    // with oplaceno == 1.
    QCOMPARE(r.value(0).toDouble(), oplata);
    QCOMPARE(r.value(1).toInt(), oplaceno);
    // Nothing is committed here: the caller's step does it.
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{1946, 0}));
}

void TstPayments::saveCommitsWithTheOperationsState()
{
    Fixture f;
    const Id oper = f.sale("100.00");
    // The payment starts at 0, which does not cover 100.00; its stored row is then read back,
    // changed and saved.
    const Id id = f.pay(payments::Income, "0", QDate::currentDate(), kRomashka, kCash, oper);
    payments::Payment p = *payments::read(f.t.db(), id);
    p.summa = money("100.00");
    p.numdoc = QStringLiteral("ПКО-7");
    p.datdoc = QDate(2026, 1, 20);
    // For a payment attached to an operation, save returns the refreshed state and commits both
    // the payment row and the operation, as the committed reads below show.
    const std::optional<payments::PaidState> state = payments::save(f.t.db(), p);
    QVERIFY(state && state->paid);
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{kCash, 1}));
    const QSqlRecord saved = f.committedRow(QStringLiteral("oboplata"), id);
    QCOMPARE(saved.value(QStringLiteral("summa")).toDouble(), 100.0);
    QCOMPARE(saved.value(QStringLiteral("numdoc")).toString(), QStringLiteral("ПКО-7"));
    QCOMPARE(saved.value(QStringLiteral("datdoc")).toDate(), QDate(2026, 1, 20));

    // Lowered by one kopeck, the payment no longer covers 100.00, so this save commits oplata 0
    // and oplaceno 0.
    p.summa = money("99.99");
    payments::save(f.t.db(), p);
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{0, 0}));
}

void TstPayments::removeCommitsWithTheOperationsState()
{
    Fixture f;
    const Id oper = f.sale("100.00");
    // The 100.00 payment alone covers the total, but with two payments attached the operation
    // stays unpaid.
    const Id first = f.pay(payments::Income, "60.00", QDate(2026, 1, 15), kRomashka, kCash, oper);
    const Id second = f.pay(payments::Income, "100.00", QDate(2026, 1, 15), kRomashka, kCash, oper);
    // Without a total the stored summa counts. The explicit commit is needed because
    // refreshPaidState does not commit.
    payments::refreshPaidState(f.t.db(), oper);
    f.t.db().commit();
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{0, 0}));
    // Left with one payment that covers the total, the operation is paid.
    payments::remove(f.t.db(), first);
    // A committed count of 0 shows that the delete itself was committed, not only the operation's
    // new state.
    QCOMPARE(f.committedCount(QStringLiteral("select id from oboplata where id=") + sqlId(first)), 0);
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{kCash, 1}));
    // With no payment left, the operation drops back to unpaid with no kind.
    payments::remove(f.t.db(), second);
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{0, 0}));
}

void TstPayments::paymentOfItsOwnLeavesOperationsAlone()
{
    Fixture f;
    // Marked paid with kCash up front; the payment below keeps the default idoper 0, so it is tied
    // to no operation.
    const Id oper = f.sale("100.00", kCash, 1);
    const Id id = f.pay(payments::Expense, "5.00", QDate(2026, 1, 15));
    payments::Payment p = *payments::read(f.t.db(), id);
    p.summa = money("7.50");
    // For a payment tied to no operation, both save and remove give back a value that tests false,
    // and the unrelated operation's committed state stays as set.
    QVERIFY(!payments::save(f.t.db(), p));
    QVERIFY(!payments::remove(f.t.db(), id));
    QCOMPARE(f.committedState(oper), (QPair<Id, int>{kCash, 1}));
}

void TstPayments::readNeedsCounterpartyAndKind_data()
{
    QTest::addColumn<Id>("idpost");
    QTest::addColumn<Id>("oplata");
    QTest::addColumn<bool>("found");
    QTest::newRow("both there") << kPetrov << kCash << true;
    // Id 0 reads as the none counterparty, so read still succeeds and namep comes back empty.
    QTest::newRow("no counterparty, the none row") << Id(0) << kCash << true;
    // An id with no matching row, on either the counterparty side or the kind side, makes read
    // return no payment at all rather than one with blank names.
    QTest::newRow("counterparty gone") << Id(7777) << kCash << false;
    QTest::newRow("kind gone") << kPetrov << Id(7777) << false;
}

void TstPayments::readNeedsCounterpartyAndKind()
{
    QFETCH(Id, idpost);
    QFETCH(Id, oplata);
    QFETCH(bool, found);
    Fixture f;
    const Id id = f.pay(payments::Income, "12.30", QDate(2026, 1, 15), idpost, oplata);
    // read fills nameop from the kind and namep from the counterparty.
    const std::optional<payments::Payment> p = payments::read(f.t.db(), id);
    QCOMPARE(p.has_value(), found);
    if (!found)
        return;
    QCOMPARE(p->summa, money("12.30"));
    QCOMPARE(p->nameop, QStringLiteral("Касса"));
    QCOMPARE(p->namep, idpost == 0 ? QString() : QStringLiteral("ИП Петров"));
}

void TstPayments::documentDateAfter_data()
{
    QTest::addColumn<int>("ttype");
    QTest::addColumn<QDate>("datdoc");
    QTest::addColumn<QDate>("expected");
    // For ttype 2, a document date that is empty or before 2000 is replaced by the payment date,
    // while one from 1 January 2000 on is kept. For ttype 1 the given date stays, even when empty
    // or old.
    const QDate paid(2026, 3, 5);
    QTest::newRow("outgoing, no document date") << 2 << QDate() << paid;
    QTest::newRow("outgoing, document date before 2000") << 2 << QDate(1999, 12, 31) << paid;
    QTest::newRow("outgoing, document date given") << 2 << QDate(2000, 1, 1) << QDate(2000, 1, 1);
    QTest::newRow("incoming keeps an empty one") << 1 << QDate() << QDate();
    QTest::newRow("incoming keeps an old one") << 1 << QDate(1999, 1, 1) << QDate(1999, 1, 1);
}

void TstPayments::documentDateAfter()
{
    QFETCH(int, ttype);
    QFETCH(QDate, datdoc);
    QFETCH(QDate, expected);
    QCOMPARE(payments::documentDateAfter(ttype, QDate(2026, 3, 5), datdoc), expected);
}

void TstPayments::listTotalsAndBalances_data()
{
    QTest::addColumn<Id>("idpost");
    QTest::addColumn<QDate>("from"); // invalid: no date filter
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("listed"); // newest first
    QTest::addColumn<QString>("income");
    QTest::addColumn<QString>("expense");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    // Each entry is the "dd.MM" date, then + for income or - for expense, then the amount, in the
    // same form the test builds from the list.
    const QString a = QStringLiteral("10.01 +1000.00"), b = QStringLiteral("15.01 -300.50"),
                  c = QStringLiteral("01.02 +200.25"), d = QStringLiteral("10.02 -50.00"),
                  e = QStringLiteral("20.02 +10.05");
    // With no dates nothing lies before the period, so opening is 0.00 and closing is 1210.30 -
    // 350.50 = 859.80.
    QTest::newRow("every date: no opening balance")
        << Id(0) << QDate() << QDate() << QStringList{e, d, c, b, a} << "1210.30"
        << "350.50"
        << "0.00"
        << "859.80";
    // Opening is everything before 1 February: 1000.00 - 300.50 = 699.50. Closing adds 210.30 and
    // takes 50.00, giving 859.80.
    QTest::newRow("February: what came before opens it")
        << Id(0) << QDate(2026, 2, 1) << QDate(2026, 2, 28) << QStringList{e, d, c} << "210.30"
        << "50.00"
        << "699.50"
        << "859.80";
    // Both 15.01 and 01.02 fall inside, so opening is 1000.00 and closing is 1000.00 + 200.25 -
    // 300.50 = 899.75.
    QTest::newRow("both ends of the period count")
        << Id(0) << QDate(2026, 1, 15) << QDate(2026, 2, 1) << QStringList{c, b} << "200.25"
        << "300.50"
        << "1000.00"
        << "899.75";
    // Only Petrov's two payments count: 200.25 - 300.50 gives a negative closing of -100.25.
    QTest::newRow("one counterparty, every date")
        << kPetrov << QDate() << QDate() << QStringList{c, b} << "200.25"
        << "300.50"
        << "0.00"
        << "-100.25";
    // Romashka's opening is the January 1000.00 alone. Only the 10.02 expense lies in the period,
    // so closing is 1000.00 - 50.00 = 950.00. The 999.00 of the other kind is excluded.
    QTest::newRow("one counterparty over a period")
        << kRomashka << QDate(2026, 2, 1) << QDate(2026, 2, 10) << QStringList{d} << "0.00"
        << "50.00"
        << "1000.00"
        << "950.00";
    // A period without payments carries the whole balance through, so opening and closing are both
    // 859.80.
    QTest::newRow("a period without payments")
        << Id(0) << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringList{} << "0.00"
        << "0.00"
        << "859.80"
        << "859.80";
}

void TstPayments::listTotalsAndBalances()
{
    QFETCH(Id, idpost);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, listed);
    QFETCH(QString, income);
    QFETCH(QString, expense);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    Fixture f;
    f.pay(payments::Income, "1000.00", QDate(2026, 1, 10), kRomashka);
    f.pay(payments::Expense, "300.50", QDate(2026, 1, 15), kPetrov);
    f.pay(payments::Income, "200.25", QDate(2026, 2, 1), kPetrov);
    f.pay(payments::Expense, "50.00", QDate(2026, 2, 10), kRomashka);
    f.pay(payments::Income, "10.05", QDate(2026, 2, 20), kRomashka);
    // Another kind, and a payment whose counterparty is gone, never count.
    f.pay(payments::Income, "999.00", QDate(2026, 2, 1), kRomashka, kCashless);
    f.pay(payments::Income, "777.00", QDate(2026, 2, 1), 7777);

    // The positional fields are kind, counterparty (0 for all), whether dates apply, and the two
    // ends. The date flag follows from's validity, so an invalid from turns off both ends.
    const payments::Filter filter{Id(kCash), Id(idpost), from.isValid(), from, to};
    QStringList shown;
    // list gives the newest payment first, matching the order of listed.
    for (const payments::Payment &p : payments::list(f.t.db(), filter))
        shown << p.dat.toString(QStringLiteral("dd.MM")) + (p.ttype == payments::Income ? " +" : " -") +
                     p.summa.toString();
    QCOMPARE(shown, listed);
    // totals is computed separately from list on the same filter; opening counts the matching
    // payments before from.
    const payments::Totals t = payments::totals(f.t.db(), filter);
    QCOMPARE(t.income.toString(), income);
    QCOMPARE(t.expense.toString(), expense);
    QCOMPARE(t.opening.toString(), opening);
    QCOMPARE(t.closing.toString(), closing);
}

void TstPayments::cashBook()
{
    Fixture f;
    f.pay(payments::Income, "1000.00", QDate(2026, 1, 10));
    f.pay(payments::Expense, "300.50", QDate(2026, 2, 3), kPetrov);
    // Cash kind, every counterparty, February 2026. The last argument is the kind's name, which
    // opens the title.
    const payments::CashBook book = payments::cashBook(
        f.t.db(), {Id(kCash), 0, true, QDate(2026, 2, 1), QDate(2026, 2, 28)}, QStringLiteral("Касса"));
    QCOMPARE(book.title, QStringLiteral("Касса отчет за период: 01.02.2026 - 28.02.2026"));
    // Only the February expense becomes a row. The January income goes into the opening balance,
    // so closing is 1000.00 - 300.50 = 699.50.
    QCOMPARE(book.rows.size(), 1);
    QCOMPARE(book.rows.first().namep, QStringLiteral("ИП Петров"));
    QCOMPARE(book.totals.opening, money("1000.00"));
    QCOMPARE(book.totals.closing, money("699.50"));
}

void TstPayments::surnameInitials_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("expected");
    // The surname stays whole and each further word gives its first letter and a dot. Runs of
    // blanks and line breaks separate words like one space, and empty input stays empty.
    QTest::newRow("three words") << "Сидорова Анна Петровна"
                                 << "Сидорова А.П.";
    QTest::newRow("blanks and a line break") << "  Сидорова   Анна\nПетровна "
                                             << "Сидорова А.П.";
    QTest::newRow("no patronymic") << "Smith John"
                                   << "Smith J.";
    QTest::newRow("surname only") << "Сидорова"
                                  << "Сидорова";
    QTest::newRow("nobody") << ""
                            << "";
}

void TstPayments::surnameInitials()
{
    QFETCH(QString, full);
    QFETCH(QString, expected);
    QCOMPARE(payments::surnameInitials(full), expected);
}

void TstPayments::receiptOrderAmount_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qlonglong>("rubles");
    QTest::addColumn<QString>("kopecks");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<QString>("words");
    // QLocale's Russian group separator is a non-breaking space, so the expected figures are built
    // with one.
    const QString nbsp(QChar(0x00A0));
    // Rubles go to one cell as a number and kopecks to another as two digits, while the figures
    // and words cells show the whole amount.
    QTest::newRow("1234.5") << "1234.5" << 1234LL << "50"
                            << "1" + nbsp + "234,50"
                            << "Одна тысяча двести тридцать четыре рубля 50 копеек";
    QTest::newRow("10.05") << "10.05" << 10LL << "05"
                           << "10,05"
                           << "Десять рублей 05 копеек";
    QTest::newRow("whole rubles") << "21000" << 21000LL << "00"
                                  << "21" + nbsp + "000,00"
                                  << "Двадцать одна тысяча рублей 00 копеек";
    QTest::newRow("kopecks only") << "0.99" << 0LL << "99"
                                  << "0,99"
                                  << "Ноль рублей 99 копеек";
    // The three-decimal amount is expected as 13 rubles 00 kopecks, rounded to whole kopecks
    // rather than cut to 12.99.
    QTest::newRow("just under a ruble more") << "12.999" << 13LL << "00"
                                             << "13,00"
                                             << "Тринадцать рублей 00 копеек";
}

void TstPayments::receiptOrderAmount()
{
    QFETCH(QString, amount);
    QFETCH(qlonglong, rubles);
    QFETCH(QString, kopecks);
    QFETCH(QString, figures);
    QFETCH(QString, words);
    // Only summa changes between rows; everything else comes from the same payment.
    payments::Payment p = cashPayment(payments::Income, "0");
    p.summa = *Money::parse(amount);
    const payments::Cells cells = payments::receiptOrder(organisation(), p);
    QCOMPARE(cell(cells, QStringLiteral("CC19")).toLongLong(), rubles);
    QCOMPARE(cell(cells, QStringLiteral("CY19")).toString(), kopecks);
    QCOMPARE(cell(cells, QStringLiteral("AO19")).toString(), figures);
    // The amount in words is written to two cells, H25 and BW21.
    QCOMPARE(cell(cells, QStringLiteral("H25")).toString(), words);
    QCOMPARE(cell(cells, QStringLiteral("BW21")).toString(), words);
}

void TstPayments::receiptOrderPeopleAndDate()
{
    const payments::Cells cells =
        payments::receiptOrder(organisation(), cashPayment(payments::Income, "5.00", QDate(2026, 3, 5)));
    // Each entry holds two addresses that must both contain the third value. The chief
    // accountant's name is shortened the way surnameInitials does it.
    const QStringList both[] = {{"A7", "BW3", "ООО \"Вектор\""},
                                {"K21", "CF12", "ООО Ромашка"},
                                {"AH32", "CW32", "Сидорова А.П."},
                                {"AH34", "CN34", "Кузнецова О.В."},
                                {"AQ13", "CX9", "17"}};
    for (const QStringList &pair : both) {
        QCOMPARE(cell(cells, pair.at(0)).toString(), pair.at(2));
        QCOMPARE(cell(cells, pair.at(1)).toString(), pair.at(2));
    }
    // The date appears in full in one cell and split across three others: day, month name in the
    // genitive, and year.
    QCOMPARE(cell(cells, QStringLiteral("BB13")).toString(), QStringLiteral("05.03.2026"));
    QCOMPARE(cell(cells, QStringLiteral("CA10")).toString(), QStringLiteral("05"));
    QCOMPARE(cell(cells, QStringLiteral("CG10")).toString(), QStringLiteral("марта"));
    QCOMPARE(cell(cells, QStringLiteral("CW10")).toString(), QStringLiteral("2026"));
}

void TstPayments::receiptOrderDateBefore2000IsLeftOut()
{
    const payments::Cells cells =
        payments::receiptOrder(organisation(), cashPayment(payments::Income, "5.00", QDate(1999, 12, 31)));
    // A date before 2000 leaves all four date cells unwritten rather than written empty, while the
    // rubles cell is still written.
    for (const char *address : {"BB13", "CA10", "CG10", "CW10"})
        QVERIFY2(!written(cells, QString::fromLatin1(address)), address);
    QVERIFY(written(cells, QStringLiteral("CC19")));
}

void TstPayments::disbursementOrder()
{
    const payments::Cells cells = payments::disbursementOrder(
        organisation(), cashPayment(payments::Expense, "1234.5", QDate(2026, 3, 5)));
    QCOMPARE(cell(cells, QStringLiteral("A5")).toString(), QStringLiteral("ООО \"Вектор\""));
    QCOMPARE(cell(cells, QStringLiteral("G18")).toString(), QStringLiteral("ООО Ромашка"));
    // The director's title and shortened name come from the third and second organisation fields.
    QCOMPARE(cell(cells, QStringLiteral("O34")).toString(), QStringLiteral("Генеральный директор"));
    QCOMPARE(cell(cells, QStringLiteral("AD34")).toString(), QStringLiteral("Смирнов И.П."));
    QCOMPARE(cell(cells, QStringLiteral("S38")).toString(), QStringLiteral("Сидорова А.П."));
    QCOMPARE(cell(cells, QStringLiteral("S58")).toString(), QStringLiteral("Кузнецова О.В."));
    QCOMPARE(cell(cells, QStringLiteral("F25")).toString(),
             QStringLiteral("Одна тысяча двести тридцать четыре рубля 50 копеек"));
    // P16 is present but holds an invalid QVariant, so it is written blank; the marker from cell
    // appears only for addresses never written.
    QVERIFY(written(cells, QStringLiteral("P16")));
    QVERIFY(!cell(cells, QStringLiteral("P16")).isValid());
    QCOMPARE(cell(cells, QStringLiteral("AD12")).toString(), QStringLiteral("17"));
    QCOMPARE(cell(cells, QStringLiteral("AI12")).toString(), QStringLiteral("05.03.2026"));
    QCOMPARE(cell(cells, QStringLiteral("AD16")).toString(), QStringLiteral("1") + QChar(0x00A0) + "234,50");
}

void TstPayments::orderFormByDirection()
{
    // The template file and the file prefix are chosen by direction alone.
    QCOMPARE(payments::orderTemplate(payments::Income), QStringLiteral("PrKO.xlsx"));
    QCOMPARE(payments::orderPrefix(payments::Income), QStringLiteral("pko"));
    QCOMPARE(payments::orderTemplate(payments::Expense), QStringLiteral("ko2.xlsx"));
    QCOMPARE(payments::orderPrefix(payments::Expense), QStringLiteral("ko2"));
    // orderCells picks the builder by ttype. An expense gives the disbursement cells, with G18
    // present and the receipt's K21 absent.
    const payments::Cells order =
        payments::orderCells(organisation(), cashPayment(payments::Expense, "1.00"));
    QVERIFY(written(order, QStringLiteral("G18")));
    QVERIFY(!written(order, QStringLiteral("K21")));
}

QTEST_GUILESS_MAIN(TstPayments)
#include "tst_payments.moc"
