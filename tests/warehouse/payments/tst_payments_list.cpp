/*
 * Qt Test cases for the payments list screen, driven through a Fixture that seeds two
 * counterparties, a second payment kind and five payments. The Fixture copies the cash book
 * template into the session work directory and registers fake screens for the payment card, the
 * group picker and the counterparty picker. Each test builds its own Fixture and opens the list
 * with a Pick for "oper_oplata". It then clicks buttons or calls slots and checks the grid, the
 * totals edits, committed rows, and the messages and documents the fake desktop records. Yes/no
 * questions are answered ahead of time through desktop.answer, and cardScript must be set before
 * anything opens the card.
 */
#include "warehouse/payments/payments_list.h"

#include "fixture.h"
#include "sheet_reader.h"
#include "warehouse/payments/payment_card.h"
#include "widgets/grid_delegate.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// "Оплата": the payments of a kind with their totals and balances, adding
// through the payment card, deleting, and the cash book of a period.
class TstPaymentsList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensOnTheFirstKind();
    void totalsAndBalances_data();
    void totalsAndBalances();
    void gridShowsDirectionAndDocument();
    void addPayment_data();
    void addPayment();
    void addWithTheChosenCounterparty();
    void editOpensTheCardOnTheRow();
    void deleteAsksCommitsAndMovesOn();
    void deleteAnsweredNoKeepsTheRow();
    void deleteRefreshesTheOperation();
    void otherKindChosen();
    void cashBookReadBack();
    void cashBookAnsweredNo();
    void registeredForTheJournal();
    void grabList();
};

namespace {

// Counterparty ids inserted into post by the Fixture; kCash is a second payment kind inserted
// under oplata.
constexpr Id kRomashka = 5000;
constexpr Id kPetrov = 5001;
constexpr Id kFirstKind = 1946; // "Наличный расчет", the lowest id of the new database
constexpr Id kCash = 5100;

// The Russian locale groups thousands with a no-break space, so 1210.30 is shown as "1", kNbsp,
// "210,30".
const QString kNbsp(QChar(0x00A0));

// Test environment shared by every case except registeredForTheJournal: the real PaymentCard and
// PaymentsList on the fixture context, with their dialogs replaced by scripts and their picker
// screens by fixed answers.
struct Fixture : AppFixture
{
    Fixture()
    {
        // The cash book template goes into FORM_EXCEL under the session work directory before any
        // test runs the report.
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + payments::kCashBookTemplate,
                    QDir(forms).filePath(payments::kCashBookTemplate));
        addPost(kRomashka, QStringLiteral("ООО Ромашка"));
        addPost(kPetrov, QStringLiteral("ИП Петров"));
        addNamed(QStringLiteral("oplata"), kCash, QStringLiteral("Касса"));
        // Seed rows are committed, so reads of committed data, such as committedRow in the
        // counterparty picker, see them.
        t.db().commit();
        // The card screen records each Pick it receives before running the real card, so tests can
        // check which id the card was opened on.
        screens.add(QStringLiteral("obrt_oplata"), [this](Pick &pick) {
            cardPicks << pick;
            card.run(pick);
        });
        // Instead of showing a modal dialog, the card hands itself to cardScript; with no script
        // set, it returns without any input.
        card.setDialogRunner([this](PaymentCard &shown) {
            if (cardScript)
                cardScript(shown);
        });
        // The group picker always answers with kCash, which otherKindChosen relies on when it
        // calls chooseKind.
        screens.add(QStringLiteral("gruppa"), [this](Pick &pick) {
            pick.chosen = true;
            pick.id = kCash;
            pick.name = QStringLiteral("Касса");
        });
        // The counterparty picker returns nextCounterparty together with its name, read back from
        // the committed post row.
        screens.add(QStringLiteral("vyb_kagent"), [this](Pick &pick) {
            pick.chosen = true;
            pick.id = nextCounterparty;
            pick.name = committedRow(QStringLiteral("post"), nextCounterparty)
                            .value(QStringLiteral("name"))
                            .toString();
        });
        // The list's runner does nothing, so run returns without showing a window; grabList
        // replaces it to take a screenshot.
        list.setDialogRunner([](PaymentsList &) {});
    }

    // Inserts a payment and then saves the document number and date on the new id; the amount is
    // dereferenced from Money::parse, so it must be a parseable literal with a dot, such as
    // "300.50".
    Id pay(int ttype, const QString &summa, const QDate &dat, Id idpost = kRomashka, Id oplata = kFirstKind,
           Id idoper = 0, const QString &numdoc = {}, const QDate &datdoc = {})
    {
        payments::Payment p;
        p.ttype = ttype;
        p.summa = *Money::parse(summa);
        p.dat = dat;
        p.idpost = idpost;
        p.oplata = oplata;
        p.idoper = idoper;
        p.id = payments::insert(t.db(), p);
        p.numdoc = numdoc;
        p.datdoc = datdoc;
        payments::save(t.db(), p);
        return p.id;
    }

    // Income 1000.00 on 10.01 and 200.25 on 01.02, expense 300.50 on 15.01
    // and 50.00 on 10.02, income 10.05 on 20.02.
    void addPayments()
    {
        // Net over all dates is 1210.30 income minus 350.50 expense, giving 859.80; January alone
        // nets 1000.00 - 300.50 = 699.50, which becomes February's opening balance.
        pay(payments::Income, "1000.00", QDate(2026, 1, 10), kRomashka);
        pay(payments::Expense, "300.50", QDate(2026, 1, 15), kPetrov);
        pay(payments::Income, "200.25", QDate(2026, 2, 1), kPetrov);
        pay(payments::Expense, "50.00", QDate(2026, 2, 10), kRomashka);
        pay(payments::Income, "10.05", QDate(2026, 2, 20), kRomashka, kFirstKind, 0, QStringLiteral("ПКО-5"),
            QDate(2026, 2, 21));
    }

    // Opens the list the way the journal would, with a Pick naming the "oper_oplata" screen.
    void open()
    {
        Pick pick;
        pick.screen = QStringLiteral("oper_oplata");
        list.run(pick);
    }

    // Both bounds are set before the box is checked, so the date filter is switched on with the
    // period already in place.
    void setPeriod(const QDate &from, const QDate &to)
    {
        list.dateFrom()->setDate(from);
        list.dateTo()->setDate(to);
        list.dateBox()->setChecked(true);
    }

    // Display texts of column c, one per grid row, in row order.
    QStringList column(int c) const { return AppFixture::column(list.grid()->model(), c); }
    // Index 0 is the income action and index 1 the expense action in the menu of the "Добавить"
    // button.
    QAction *addAction(int index) const
    {
        return list.button(QStringLiteral("Добавить"))->menu()->actions().at(index);
    }

    // The card and the list share ctx, where the Fixture constructor registered the fake screens.
    PaymentCard card{ctx};
    PaymentsList list{ctx};
    std::function<void(PaymentCard &)> cardScript;
    QList<Pick> cardPicks;
    // Defaults to kRomashka; tests set it before chooseCounterparty to pick another counterparty.
    Id nextCounterparty = kRomashka;
};

// Runs an openpyxl snippet on the workbook at path and returns columns A to F of every row of the
// first sheet, whether column D is hidden, and the number format of E4.
QJsonObject readSheet(const QString &path)
{
    return sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[ws.cell(row=r, column=c).value for c in range(1, 7)] for r in range(1, ws.max_row + 1)]
out({"rows": rows, "D hidden": ws.column_dimensions["D"].hidden, "E4 format": ws["E4"].number_format})
)"),
                             {path})
        .toObject();
}

} // namespace

void TstPaymentsList::initTestCase()
{
    // Russian formatting gives a comma decimal, no-break space grouping and dd.MM.yyyy dates,
    // which every expected string below assumes.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// The date box is checked before open to show that opening unchecks it, resets both dates to
// today, and lists all five payments of the first kind.
void TstPaymentsList::opensOnTheFirstKind()
{
    Fixture f;
    f.addPayments();
    f.list.dateBox()->setChecked(true);
    f.open();
    QCOMPARE(f.list.objectName(), QStringLiteral("TForm751"));
    QCOMPARE(f.list.windowTitle(), QStringLiteral("Оплата"));
    QCOMPARE(f.list.kindEdit()->text(), QStringLiteral("Наличный расчет"));
    QCOMPARE(f.list.filter().oplata, kFirstKind);
    QVERIFY(!f.list.dateBox()->isChecked());
    QCOMPARE(f.list.dateFrom()->date(), QDate::currentDate());
    QCOMPARE(f.list.dateTo()->date(), QDate::currentDate());
    QVERIFY(f.list.counterpartyEdit()->text().isEmpty());
    QCOMPARE(f.list.rowCount(), 5);
    QStringList titles;
    for (int c = 0; c < f.list.grid()->model()->columnCount(); ++c)
        titles << f.list.grid()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Вид оплаты", "Дата", "Приход", "Расход", "Контрагент", "Документ"}));
}

void TstPaymentsList::totalsAndBalances_data()
{
    QTest::addColumn<Id>("idpost");
    QTest::addColumn<QDate>("from"); // invalid: no date filter
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("totals"); // income, expense, opening, closing; empty when hidden
    // Over all dates: income 1000.00 + 200.25 + 10.05 = 1210.30, expense 300.50 + 50.00 = 350.50,
    // closing 0 + 1210.30 - 350.50 = 859.80.
    QTest::newRow("every date opens at zero")
        << Id(0) << QDate() << QDate() << 5
        << QStringList{"1" + kNbsp + "210,30", "350,50", "0,00", "859,80"};
    // February keeps the 01.02, 10.02 and 20.02 rows: income 200.25 + 10.05 = 210.30, expense
    // 50.00, opening 699.50 from January, closing 699.50 + 210.30 - 50.00 = 859.80.
    QTest::newRow("February opens with January") << Id(0) << QDate(2026, 2, 1) << QDate(2026, 2, 28) << 3
                                                 << QStringList{"210,30", "50,00", "699,50", "859,80"};
    // Petrov has income 200.25 and expense 300.50; with a counterparty filter, the opening and
    // closing edits are expected to be hidden.
    QTest::newRow("one counterparty hides the balances")
        << kPetrov << QDate() << QDate() << 2 << QStringList{"200,25", "300,50", QString(), QString()};
    QTest::newRow("one counterparty over a period")
        << kRomashka << QDate(2026, 2, 1) << QDate(2026, 2, 28) << 2
        << QStringList{"10,05", "50,00", QString(), QString()};
}

void TstPaymentsList::totalsAndBalances()
{
    QFETCH(Id, idpost);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, rows);
    QFETCH(QStringList, totals);
    Fixture f;
    f.addPayments();
    f.open();
    // An idpost of 0 means no counterparty filter; otherwise the fake picker is primed with the id
    // before chooseCounterparty.
    if (idpost != 0) {
        f.nextCounterparty = idpost;
        f.list.chooseCounterparty();
    }
    if (from.isValid())
        f.setPeriod(from, to);
    QCOMPARE(f.list.rowCount(), rows);
    QCOMPARE(f.list.incomeEdit()->text(), totals.at(0));
    QCOMPARE(f.list.expenseEdit()->text(), totals.at(1));
    // An empty opening entry in the data row means the balance edits must be hidden.
    const bool balances = !totals.at(2).isEmpty();
    QCOMPARE(f.list.openingEdit()->isHidden(), !balances);
    QCOMPARE(f.list.closingEdit()->isHidden(), !balances);
    if (balances) {
        QCOMPARE(f.list.openingEdit()->text(), totals.at(2));
        QCOMPARE(f.list.closingEdit()->text(), totals.at(3));
    }
    // "Сброс фильтра" brings every counterparty and the balances back.
    f.list.button(QStringLiteral("Сброс фильтра"))->click();
    QVERIFY(!f.list.openingEdit()->isHidden());
    QCOMPARE(f.list.filter().idpost, 0.0);
}

void TstPaymentsList::gridShowsDirectionAndDocument()
{
    Fixture f;
    f.addPayments();
    f.open();
    // Rows run newest first; each payment fills only the income or the expense column, leaving the
    // other one empty.
    QCOMPARE(f.column(1),
             (QStringList{"20.02.2026", "10.02.2026", "01.02.2026", "15.01.2026", "10.01.2026"}));
    QCOMPARE(f.column(2), (QStringList{"10,05", "", "200,25", "", "1" + kNbsp + "000,00"}));
    QCOMPARE(f.column(3), (QStringList{"", "50,00", "", "300,50", ""}));
    QCOMPARE(f.column(4).first(), QStringLiteral("ООО Ромашка"));
    // The document cell shows the number on its first line and "от" plus the document date on its
    // second; the 10.02 payment has no document date, so its second line is empty.
    const QModelIndex document = f.list.grid()->model()->index(0, 5);
    QCOMPARE(document.data().toString(), QStringLiteral("ПКО-5"));
    QCOMPARE(document.data(GridDelegate::SecondLineRole).toString(), QStringLiteral("от 21.02.2026"));
    QCOMPARE(f.list.grid()->model()->index(1, 5).data(GridDelegate::SecondLineRole).toString(), QString());
}

void TstPaymentsList::addPayment_data()
{
    QTest::addColumn<int>("menuItem");
    QTest::addColumn<bool>("save");
    // Each direction is run both saved and cancelled.
    QTest::newRow("income saved") << 0 << true;
    QTest::newRow("income cancelled") << 0 << false;
    QTest::newRow("expense saved") << 1 << true;
    QTest::newRow("expense cancelled") << 1 << false;
}

void TstPaymentsList::addPayment()
{
    QFETCH(int, menuItem);
    QFETCH(bool, save);
    Fixture f;
    f.open();
    QCOMPARE(f.addAction(0)->text(), QStringLiteral("Добавить операцию Приход"));
    QCOMPARE(f.addAction(1)->text(), QStringLiteral("Добавить операцию Расход"));
    // A yes answer is queued on the fake desktop before the card is cancelled.
    if (!save)
        f.desktop.answer(true);
    f.cardScript = [save](PaymentCard &card) {
        card.amountEdit()->setText(QStringLiteral("250,75"));
        if (save)
            card.okClicked();
        else
            card.cancelClicked();
    };
    f.addAction(menuItem)->trigger();
    QCOMPARE(f.cardPicks.size(), 1);
    // Even a cancelled add hands the card a nonzero id, yet afterwards oboplata holds no row and
    // the grid is empty.
    const Id id = f.cardPicks.first().currentId;
    QVERIFY(id != 0);
    if (!save) {
        QCOMPARE(f.t.db().query(QStringLiteral("select id from oboplata")).size(), 0);
        QCOMPARE(f.list.rowCount(), 0);
        return;
    }
    const QSqlRecord row = f.committedRow(QStringLiteral("oboplata"), id);
    QCOMPARE(row.value(QStringLiteral("summa")).toDouble(), 250.75);
    // The first menu item stores ttype 1 and the second stores 2.
    QCOMPARE(row.value(QStringLiteral("ttype")).toInt(), menuItem + 1);
    QCOMPARE(toId(row.value(QStringLiteral("idoper"))), Id(0));
    QCOMPARE(toId(row.value(QStringLiteral("idpost"))), Id(0));
    QCOMPARE(toId(row.value(QStringLiteral("oplata"))), kFirstKind);
    // A new payment is dated today, has no counterparty or operation, and takes the list's current
    // kind.
    QCOMPARE(row.value(QStringLiteral("dat")).toDate(), QDate::currentDate());
    // After saving, the list makes the new payment current.
    QCOMPARE(f.list.currentId(), id);
}

// The counterparty chosen in the list and the expense menu item both reach the card, and the saved
// row keeps Petrov.
void TstPaymentsList::addWithTheChosenCounterparty()
{
    Fixture f;
    f.open();
    f.nextCounterparty = kPetrov;
    f.list.chooseCounterparty();
    QCOMPARE(f.list.counterpartyEdit()->text(), QStringLiteral("ИП Петров"));
    f.cardScript = [](PaymentCard &card) {
        QCOMPARE(card.counterpartyEdit()->text(), QStringLiteral("ИП Петров"));
        QCOMPARE(card.directionEdit()->text(), QStringLiteral("Расход"));
        card.amountEdit()->setText(QStringLiteral("12"));
        card.okClicked();
    };
    f.addAction(1)->trigger();
    QCOMPARE(f.list.rowCount(), 1);
    QCOMPARE(f.committedRow(QStringLiteral("oboplata"), f.list.currentId())
                 .value(QStringLiteral("idpost"))
                 .toDouble(),
             kPetrov);
}

void TstPaymentsList::editOpensTheCardOnTheRow()
{
    Fixture f;
    f.addPayments();
    f.open();
    // Row 2 is the 200.25 income of 01.02; editing it to 222 raises total income to 1000.00 +
    // 222.00 + 10.05 = 1232.05.
    f.list.setCurrentRow(2);
    const Id id = f.list.currentId();
    f.cardScript = [](PaymentCard &card) {
        card.amountEdit()->setText(QStringLiteral("222"));
        card.okClicked();
    };
    f.list.button(QStringLiteral("Редактировать"))->click();
    QCOMPARE(f.cardPicks.size(), 1);
    QCOMPARE(f.cardPicks.first().currentId, id);
    QCOMPARE(f.list.currentId(), id);
    QCOMPARE(f.column(2).at(2), QStringLiteral("222,00"));
    QCOMPARE(f.list.incomeEdit()->text(), "1" + kNbsp + "232,05");
}

void TstPaymentsList::deleteAsksCommitsAndMovesOn()
{
    Fixture f;
    f.addPayments();
    f.open();
    // Row 1 is the 10.02 payment; after it is deleted, the payment that was below it (01.02) is
    // expected to be current.
    f.list.setCurrentRow(1);
    const Id id = f.list.currentId();
    const QString next = f.column(1).at(2);
    f.desktop.answer(true);
    f.list.button(QStringLiteral("Удалить"))->click();
    QCOMPARE(f.desktop.messages().last().text, QStringLiteral("Удалить запись ?"));
    // The delete question defaults to No.
    QVERIFY(f.desktop.messages().last().defaultNo);
    QCOMPARE(f.committedCount(QStringLiteral("select id from oboplata where id=") + sqlId(id)), 0);
    QCOMPARE(f.list.rowCount(), 4);
    QCOMPARE(f.column(1).at(f.list.grid()->currentIndex().row()), next);

    // The last row deleted: the one before it becomes current.
    f.list.setCurrentRow(3);
    const QString before = f.column(1).at(2);
    f.desktop.answer(true);
    f.list.deletePayment();
    QCOMPARE(f.column(1).at(f.list.grid()->currentIndex().row()), before);
}

void TstPaymentsList::deleteAnsweredNoKeepsTheRow()
{
    Fixture f;
    f.addPayments();
    f.open();
    // A no answer leaves the grid and the committed table unchanged.
    f.desktop.answer(false);
    f.list.deletePayment();
    QCOMPARE(f.list.rowCount(), 5);
    QCOMPARE(f.committedCount(QStringLiteral("select id from oboplata")), 5);
}

void TstPaymentsList::deleteRefreshesTheOperation()
{
    Fixture f;
    const Id oper = f.addOperation(4);
    // The operation is marked as paid by the first kind for 100, matching the linked payment added
    // next.
    f.t.db().exec(QStringLiteral("update oper set summa=100, oplata=1946, oplaceno=1 where id=") +
                  sqlId(oper));
    f.t.db().commit();
    f.pay(payments::Income, "100.00", QDate(2026, 1, 15), kRomashka, kFirstKind, oper);
    f.open();
    f.desktop.answer(true);
    // Deleting a payment tied to an operation through idoper clears that operation's kind and paid
    // flag.
    f.list.deletePayment();
    const QSqlRecord r = f.committedRow(QStringLiteral("oper"), oper);
    QCOMPARE(toId(r.value(QStringLiteral("oplata"))), Id(0));
    QCOMPARE(r.value(QStringLiteral("oplaceno")).toInt(), 0);
}

void TstPaymentsList::otherKindChosen()
{
    Fixture f;
    f.addPayments();
    // The only kCash payment is dated 01.03; after switching kinds, it should be the single row
    // and the whole income.
    f.pay(payments::Income, "7.00", QDate(2026, 3, 1), kRomashka, kCash);
    f.open();
    f.list.chooseKind();
    QCOMPARE(f.list.kindEdit()->text(), QStringLiteral("Касса"));
    QCOMPARE(f.list.rowCount(), 1);
    QCOMPARE(f.column(0), QStringList{QStringLiteral("Касса")});
    QCOMPARE(f.list.incomeEdit()->text(), QStringLiteral("7,00"));
}

void TstPaymentsList::cashBookReadBack()
{
    Fixture f;
    f.addPayments();
    f.open();
    // Dates are set while the box stays unchecked; the report is expected to check it and use this
    // period.
    f.list.dateFrom()->setDate(QDate(2026, 2, 1));
    f.list.dateTo()->setDate(QDate(2026, 2, 28));
    f.list.setCurrentRow(1);
    const Id id = f.list.currentId();
    f.desktop.answer(true);
    f.list.button(QStringLiteral("Отчет"))->click();
    QVERIFY(f.list.dateBox()->isChecked());
    QCOMPARE(f.desktop.messages().first().text,
             QStringLiteral("Сформировать отчет за период 01.02.2026 - 28.02.2026\nНаличный расчет"));
    QCOMPARE(f.list.currentId(), id);
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QString path = f.desktop.openedDocuments().first();
    QCOMPARE(QFileInfo(path).dir().dirName(), QStringLiteral("TMP_XLS"));
    QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("kn")), qPrintable(path));
    // The filled book stays beside the test for a person to look at.
    QFile::remove(QStringLiteral(QT_TESTCASE_BUILDDIR "/kn_filled.xlsx"));
    QVERIFY(QFile::copy(path, QStringLiteral(QT_TESTCASE_BUILDDIR "/kn_filled.xlsx")));

    const QJsonObject sheet = readSheet(path);
    QVERIFY(sheet.value(QStringLiteral("D hidden")).toBool());
    QCOMPARE(sheet.value(QStringLiteral("E4 format")).toString(), QStringLiteral("#,##0.00"));
    const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), 8);
    QCOMPARE(rows.at(0).toArray().at(0).toString(),
             QStringLiteral("Наличный расчет отчет за период: 01.02.2026 - 28.02.2026"));
    // Sheet row 2 holds "Остаток:" in column E and the opening balance 699.50 in column F.
    QCOMPARE(rows.at(1).toArray().at(4).toString(), QStringLiteral("Остаток:"));
    QCOMPARE(rows.at(1).toArray().at(5).toDouble(), 699.5);
    struct Line
    {
        const char *date;
        const char *document;
        const char *counterparty;
        double income;
        double expense;
    };
    const Line lines[] = {{"2026-02-20", "ПКО-5", "ООО Ромашка", 10.05, 0},
                          {"2026-02-10", "", "ООО Ромашка", 0, 50},
                          {"2026-02-01", "", "ИП Петров", 200.25, 0}};
    for (int i = 0; i < 3; ++i) {
        // kCashBookFirstRow counts sheet rows from 1, while the JSON array counts from 0, hence
        // the minus one.
        const QJsonArray row = rows.at(payments::kCashBookFirstRow - 1 + i).toArray();
        // Only the leading yyyy-MM-dd of the date cell is compared.
        QVERIFY2(row.at(0).toString().startsWith(QString::fromLatin1(lines[i].date)),
                 qPrintable(row.at(0).toString()));
        QCOMPARE(row.at(1).toString(), QString::fromUtf8(lines[i].document));
        QCOMPARE(row.at(2).toString(), QString::fromUtf8(lines[i].counterparty));
        QCOMPARE(row.at(4).toDouble(), lines[i].income);
        QCOMPARE(row.at(5).toDouble(), lines[i].expense);
    }
    // Totals: income 200.25 + 10.05 = 210.30, expense 50.00; the closing balance is 699.50 +
    // 210.30 - 50.00 = 859.80.
    const QJsonArray total = rows.at(6).toArray();
    QCOMPARE(total.at(2).toString(), QStringLiteral("Итого:"));
    QCOMPARE(total.at(4).toDouble(), 210.3);
    QCOMPARE(total.at(5).toDouble(), 50.0);
    const QJsonArray closing = rows.at(7).toArray();
    QCOMPARE(closing.at(4).toString(), QStringLiteral("Остаток:"));
    QCOMPARE(closing.at(5).toDouble(), 859.8);
}

void TstPaymentsList::cashBookAnsweredNo()
{
    Fixture f;
    f.addPayments();
    f.open();
    // Answering no still leaves the date box checked, but opens no document and writes nothing to
    // TMP_XLS.
    f.desktop.answer(false);
    f.list.formReport();
    QVERIFY(f.list.dateBox()->isChecked());
    QVERIFY(f.desktop.openedDocuments().isEmpty());
    QVERIFY(QDir(QDir(f.session.WorkDir).filePath(QStringLiteral("TMP_XLS"))).isEmpty());
}

void TstPaymentsList::registeredForTheJournal()
{
    AppFixture f;
    QWidget owner;
    // registerIn adds the "oper_oplata" screen to the plain AppFixture context.
    PaymentsList::registerIn(f.ctx, &owner);
    QVERIFY(f.screens.has(QStringLiteral("oper_oplata")));
}

void TstPaymentsList::grabList()
{
    Fixture f;
    f.addPayments();
    // This runner actually shows the list, checks that it fits within 1280x1024, and saves a
    // screenshot into the build directory.
    f.list.setDialogRunner([](PaymentsList &list) {
        list.show();
        QVERIFY(list.width() <= 1280 && list.height() <= 1024);
        QVERIFY(list.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/oper_oplata.png")));
        list.hide();
    });
    f.open();
}

QTEST_MAIN(TstPaymentsList)
#include "tst_payments_list.moc"
