/*
 * Tests the journal page of warehouse operations by seeding a database, opening the page and
 * checking both the widgets and the committed rows. Each test builds a PageFixture, adds operation
 * headers dated in 2026, and opens the page through page(), which sets the period and loads the
 * whole list. The page asks the user through the fixture's scripted desktop, so each yes or no is
 * queued with answer() before the call that asks. Pickers and screens the page opens are
 * registered on f.screens before the action that needs them. The list arrives in two steps, so
 * listedIds finishes loading before it reads the id column.
 */
#include "warehouse/journal/journal_page.h"

#include "common/numtools.h"
#include "fixture.h"
#include "warehouse/journal/filter_screen.h"
#include "warehouse/sales/sale_lines.h"
#include "warehouse/stock/batch_stock.h"
#include "widgets/grid_delegate.h"
#include "widgets/progress_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

// The journal page: its kinds and filters, the list read in two steps, and
// its actions answered through the scripted desktop.
class TstJournalPage : public QObject
{
    Q_OBJECT

private slots:
    void showPageListsReceipts();
    void kindButtons_data();
    void kindButtons();
    void addRefusedUnderAFilterThenAllowed();
    void addGivenUpCreatesNothing();
    void returnWaitsForTheSaleSelection();
    void returnFromAChosenSale_data();
    void returnFromAChosenSale();
    void returnStartIsOneStep();
    void editOpensTheEditorOfTheKind();
    void deleteRefusedWithLines();
    void deleteEmptyMovesToTheNextRow();
    void deleteOfTheLastRowGoesToTheNewLast();
    void firstRowsThenTheRest();
    void idFilterOnEnter();
    void warehousePicker();
    void paymentsAndRevaluationWaitForTheirScreens();
    void bindWarehouses();
    void exportStaysOnTheRow();
    void grabPage();
};

namespace {

// Seeds what every journal test shares and builds pages over it; each test adds its own operations
// through header().
struct PageFixture : AppFixture
{
    PageFixture()
    {
        // Name tables come first so that the named rows added after them have tables to go into.
        session.fillNameTables();
        // Two warehouses, ids 1 and 2; the tests filter by them and bind receipts to them.
        addNamed(QStringLiteral("sklad"), 1, QStringLiteral("Основной склад"));
        addNamed(QStringLiteral("sklad"), 2, QStringLiteral("Магазин"));
        addPost(101, QStringLiteral("ООО Ромашка"));
        addKart(201, QStringLiteral("Иванов"), QStringLiteral("Пётр"), QStringLiteral("Сергеевич"));
        // The one goods item; its id is kept in goods for the batches and lines the tests add.
        goods = addItem(QStringLiteral("Гвоздь строительный"), 0, 12, 20, QStringLiteral("GV-1"));
        // The seed is committed so that the committed reads the tests compare against can see it.
        t.db().commit();
    }

    // Adds one operation header and commits it. The set text is pasted verbatim into "update oper
    // set ... where id=", so it must be a valid SQL assignment list such as "summa=100,
    // idpost=101". An empty set skips the update.
    Id header(int ttype, int ttype2, const QDate &date, const QString &set = {})
    {
        const Id id = addOperation(ttype, ttype2, date);
        if (!set.isEmpty())
            t.db().exec(QStringLiteral("update oper set ") + set + QStringLiteral(" where id=") + sqlId(id));
        t.db().commit();
        return id;
    }

    // The page as the main window shows it, dated so that the fixture's operations are listed.
    std::unique_ptr<JournalPage> page()
    {
        // The period covers all of 2026, so every header the fixture dates in that year falls
        // inside it.
        auto journal = std::make_unique<JournalPage>(ctx);
        journal->dateFrom()->setDate(QDate(2026, 1, 1));
        journal->dateTo()->setDate(QDate(2026, 12, 31));
        journal->showPage();
        // finishLoading after showPage brings in the second step of the list, so a new page starts
        // with every row.
        journal->finishLoading();
        return journal;
    }

    // Counts committed oper rows; the tests compare it before and after an action to see whether a
    // header was written or removed.
    int operations() const { return committedCount(QStringLiteral("select id from oper")); }

    Id goods = 0;
};

// Reads the ids the grid lists, in display order. It finishes loading first, so rows that come
// only with the second step are counted too.
QList<Id> listedIds(JournalPage &page)
{
    page.finishLoading();
    QList<Id> ids;
    for (const QString &text : AppFixture::column(page.model(), journal::IdColumn))
        ids << text.toDouble();
    return ids;
}

FilterScreen *filterScreen(JournalPage &page)
{
    // Returns null if the page holds no FilterScreen child; kindButtons verifies that it exists
    // before using it.
    return page.findChild<FilterScreen *>();
}

} // namespace

// The page opens on receipts, and its kind box shows that kind and is disabled. Two receipts and
// one ttype 4 header are seeded, so the list holds only the two receipts, newest date first:
// second (1 March), then first (1 February). The total is 100 + 20.5 = 120.5. Row 1 is first,
// whose idpost 101 shows the supplier's name. Row 0 has no warehouse, so its warehouse cell reads
// "не оприходовано" in red.
void TstJournalPage::showPageListsReceipts()
{
    PageFixture f;
    const Id first = f.header(1, 0, QDate(2026, 2, 1), QStringLiteral("summa=100, idpost=101"));
    const Id second = f.header(1, 0, QDate(2026, 3, 1), QStringLiteral("summa=20.5"));
    f.header(4, 0, QDate(2026, 3, 1));
    auto page = f.page();
    // The spy is attached before apply(), so it records exactly the one emission that apply
    // causes.
    QSignalSpy sql(page.get(), &JournalPage::listSqlChanged);
    page->apply();
    // The text the service screen shows is the list's own query: run, it lists what the page lists.
    QCOMPARE(sql.size(), 1);
    QList<Id> fromText;
    // The first argument of the first emission is a string list; it is joined with newlines and
    // run as one query.
    for (const QSqlRecord &r : f.t.db().query(sql.first().first().toStringList().join(QLatin1Char('\n'))))
        fromText << toId(r.value(QStringLiteral("id")));
    QCOMPARE(fromText, (QList<Id>{second, first}));
    QCOMPARE(page->kindBox()->currentText(), QStringLiteral("Поступление"));
    QVERIFY(!page->kindBox()->isEnabled());
    QCOMPARE(listedIds(*page), (QList<Id>{second, first}));
    QCOMPARE(page->totalEdit()->text(), thousandsText(120.5));
    QCOMPARE(page->currentId(), second);
    QCOMPARE(page->model()->headerData(journal::Counterparty, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Поставщик"));
    QCOMPARE(page->model()->index(1, journal::Counterparty).data().toString(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(page->model()->index(0, journal::Warehouse).data(GridDelegate::SecondLineRole).toString(),
             QStringLiteral("не оприходовано"));
    QCOMPARE(page->model()->index(0, journal::Warehouse).data(Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::red));
}

// Each row gives the button's text, the kind index it must select, whether the counterparty column
// and payment box show, whether the receipt-state box shows, and the counterparty column's title.
// Only receipts have a receipt state.
void TstJournalPage::kindButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("counterparty");
    QTest::addColumn<bool>("receiptState");
    QTest::addColumn<QString>("title");
    QTest::newRow("receipts") << "Поступление товара" << int(journal::Receipts) << true << true
                              << "Поставщик";
    QTest::newRow("write-offs") << "Списание товара" << int(journal::WriteOffs) << false << false << "";
    QTest::newRow("transfers") << "Перемещение товара" << int(journal::Transfers) << false << false << "";
    QTest::newRow("sales") << "Продажи" << int(journal::Sales) << true << false << "Покупатель/Продавец";
    QTest::newRow("returns") << "Возврат от Покупателя" << int(journal::Returns) << true << false
                             << "Покупатель/Продавец";
}

void TstJournalPage::kindButtons()
{
    QFETCH(QString, button);
    QFETCH(int, kind);
    QFETCH(bool, counterparty);
    QFETCH(bool, receiptState);
    QFETCH(QString, title);
    PageFixture f;
    Id ids[journal::KindCount];
    // One header per kind, all on the same day, so each kind's list must hold exactly the id made
    // for it.
    for (int k = 0; k < journal::KindCount; ++k)
        ids[k] = f.header(journal::ttypeOf(k), journal::ttype2Of(k), QDate(2026, 5, 1));
    auto page = f.page();
    // The page is shown because isVisible is true only for widgets whose window is shown.
    page->show();
    // A filter of the other kind is dropped by the kind button.
    page->idEdit()->setValue(ids[journal::Receipts]);
    page->receiptStateBox()->setCurrentIndex(journal::Received);
    page->button(button)->click();
    QCOMPARE(page->kind(), kind);
    QCOMPARE(page->kindBox()->currentIndex(), kind);
    // The id filter is reset to 0 by the click.
    QCOMPARE(page->idEdit()->value(), 0.0);
    QCOMPARE(listedIds(*page), QList<Id>{ids[kind]});
    QCOMPARE(page->paymentBox()->isVisible(), counterparty);
    QCOMPARE(page->receiptStateBox()->isVisible(), receiptState);
    QCOMPARE(page->grid()->isColumnHidden(journal::Counterparty), !counterparty);
    if (counterparty)
        QCOMPARE(page->model()->headerData(journal::Counterparty, Qt::Horizontal, Qt::DisplayRole).toString(),
                 title);
    // The filter screen shows the counterparty filters only where operations have one.
    FilterScreen *screen = filterScreen(*page);
    QVERIFY(screen);
    // The runner replaces the modal run of the filter screen, so these checks execute inside
    // openFilter().
    screen->setDialogRunner([counterparty](FilterScreen &s) {
        QCOMPARE(!s.counterpartyEdit()->isHidden(), counterparty);
        QCOMPARE(!s.counterpartyPicker()->isHidden(), counterparty);
        QVERIFY(s.sobstvEdit()->isHidden());
    });
    page->openFilter();
    page->hide();
}

void TstJournalPage::addRefusedUnderAFilterThenAllowed()
{
    PageFixture f;
    auto page = f.page();
    Id opened = 0;
    // Only the receipt editor (ttype 1) is wired; the opener records the id the page passes.
    page->setEditorOpener(1, [&opened](Id id, bool created) {
        opened = id;
        QVERIFY(created); // made by "Добавить операцию": giving up removes it
    });
    // Typing a name in the filter screen sets a name filter that the label shows as a %...%
    // pattern.
    filterScreen(*page)->setDialogRunner(
        [](FilterScreen &s) { s.nameEdit()->setText(QStringLiteral("гвоздь")); });
    page->openFilter();
    QVERIFY(page->filterLabel()->text().contains(QStringLiteral("Наименование: %гвоздь%")));
    const int before = f.operations();
    // While any filter is set, adding is refused with one message and no header is written.
    page->addOperation();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Установлен фильтр, добавление невозможно")});
    QCOMPARE(f.operations(), before);

    // A kind button drops the filter: the label is emptied and hidden, and lists().isSet() turns
    // false.
    page->button(QStringLiteral("Поступление товара"))->click();
    QVERIFY(page->filterLabel()->text().isEmpty());
    QVERIFY(page->filterLabel()->isHidden());
    QVERIFY(!page->lists().isSet());
    // Cleared so that texts() holds only the confirmation asked by the next add.
    f.desktop.clear();
    f.desktop.answer(true);
    // With the queued yes, the confirmation names the kind, one header is written, the editor
    // opens on it and the grid moves to it.
    page->addOperation();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Создать новую операцию\nПоступление")});
    QCOMPARE(f.operations(), before + 1);
    // The newest id is taken as the header just made; the fixture wrote no other operation in
    // between.
    const Id id = f.committed(QStringLiteral("select max(id) from oper")).value(0).toDouble();
    QCOMPARE(opened, id);
    QCOMPARE(page->currentId(), id);
    // oplata is read from the committed row, so the check covers what reached the database.
    QCOMPARE(f.committedRow(QStringLiteral("oper"), id).value(QStringLiteral("oplata")).toDouble(), 1947.0);
}

void TstJournalPage::addGivenUpCreatesNothing()
{
    PageFixture f;
    auto page = f.page();
    page->button(QStringLiteral("Продажи"))->click();
    // A queued no to the confirmation: the header is not written. The question names the kind in
    // the singular.
    f.desktop.answer(false);
    page->addOperation();
    QCOMPARE(f.operations(), 0);
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Создать новую операцию\nПродажа"));
}

// No "vyb_prodaj" screen is registered here, so adding a return stops with a single info message
// that mentions the sale selection. No confirmation is asked and no header is written.
void TstJournalPage::returnWaitsForTheSaleSelection()
{
    PageFixture f;
    auto page = f.page();
    page->button(QStringLiteral("Возврат от Покупателя"))->click();
    page->addOperation();
    QCOMPARE(f.desktop.messages().size(), 1);
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Info);
    QVERIFY(f.desktop.lastText().contains(QStringLiteral("выбор продажи")));
    QCOMPARE(f.operations(), 0);
}

// Three outcomes: a sale is chosen and the quantity step writes a line; a sale is chosen but the
// quantity is given up; or no sale is chosen.
void TstJournalPage::returnFromAChosenSale_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("lineAdded");
    QTest::newRow("sale chosen, quantity given") << true << true;
    QTest::newRow("sale chosen, quantity given up") << true << false;
    QTest::newRow("no sale chosen") << false << false;
}

// A receipt into warehouse 2 holds a batch of the goods, and a sale from warehouse 2, with
// supplier 101 and seller 201, has one line from that batch. The sale-selection screen answers
// with the chosen flag and that line's id. The stubbed adder writes the return line only when
// lineAdded is set.
void TstJournalPage::returnFromAChosenSale()
{
    QFETCH(bool, chosen);
    QFETCH(bool, lineAdded);
    PageFixture f;
    const Id receipt = f.header(1, 0, QDate(2026, 5, 1), QStringLiteral("idsklad=2"));
    const Id batch = f.addBatch(receipt, f.goods, QStringLiteral("10"), QStringLiteral("5"), 2);
    const Id sale =
        f.header(4, 0, QDate(2026, 5, 2), QStringLiteral("idsklad2=2, idpost=101, prodavec=201, summa=60"));
    const Id saleLine = f.addLine(batch, sale, stock::Sale, QStringLiteral("1"), 0, 2, QDate(2026, 5, 2));
    f.screens.add(QStringLiteral("vyb_prodaj"), [&](Pick &pick) {
        pick.chosen = chosen;
        pick.id = saleLine;
    });
    auto page = f.page();
    // The adder stands in for the quantity step. Returning false means no line was written, and
    // then no header must remain.
    page->setReturnLineAdder([&](Id operId, Id line) {
        if (!lineAdded)
            return false;
        stock::Line back;
        back.idobrt = batch;
        back.idoper = operId;
        back.ttype = stock::Sale;
        back.idsklad2 = 2;
        // The line carries -1, the negation of the parsed "1". parse returns an optional that is
        // dereferenced here because the literal parses.
        back.kolvo = -*Money::parse(QStringLiteral("1"));
        back.dat = QDate(2026, 5, 3);
        back.idprodaj = line;
        return stock::addLine(f.t.db(), back).written;
    });
    page->button(QStringLiteral("Возврат от Покупателя"))->click();
    const int before = f.operations();
    f.desktop.answer(true);
    page->addOperation();
    // The confirmation comes first and the sale prompt second, in every row of the data.
    QCOMPARE(f.desktop.texts().mid(0, 2),
             (QStringList{QStringLiteral("Создать новую операцию\nВозврат от Покупателя"),
                          QStringLiteral("Выберите Продажу для возврата")}));
    QCOMPARE(f.operations(), before + (lineAdded ? 1 : 0));
    if (!lineAdded)
        return;
    // ttype2=1 marks the return header; its idprodaj, idpost and idsklad2 are copied from the
    // chosen sale.
    const QSqlRecord row = f.committed(QStringLiteral("select * from oper where ttype2=1"));
    QCOMPARE(toId(row.value(QStringLiteral("idprodaj"))), sale);
    QCOMPARE(toId(row.value(QStringLiteral("idpost"))), Id(101));
    QCOMPARE(toId(row.value(QStringLiteral("idsklad2"))), Id(2));
    QCOMPARE(page->currentId(), toId(row.value(QStringLiteral("id"))));
}

// The return's header, its first line and its warehouse are one step: when
// the step fails after the line was written (here a server refusal of the
// warehouse), nothing of it stays, neither the header nor the line nor the
// batch's changed balance.
void TstJournalPage::returnStartIsOneStep()
{
    PageFixture f;
    const Id receipt = f.header(1, 0, QDate(2026, 5, 1), QStringLiteral("idsklad=2"));
    const Id batch = f.addBatch(receipt, f.goods, QStringLiteral("10"), QStringLiteral("5"), 2);
    const Id sale =
        f.header(4, 0, QDate(2026, 5, 2), QStringLiteral("idsklad2=2, idpost=101, prodavec=201, summa=60"));
    const Id saleLine = f.addLine(batch, sale, stock::Sale, QStringLiteral("1"), 0, 2, QDate(2026, 5, 2));
    // The exception is committed on its own so that it exists when the trigger that raises it is
    // created.
    f.t.db().exec(QStringLiteral("create exception no_return_warehouse 'склад возврата не записан'"));
    f.t.db().commit();
    // The trigger fires only on updates of return headers (ttype2 = 1) that change idsklad2.
    // Writing the return's warehouse therefore fails after its line is already in.
    f.t.db().exec(QStringLiteral("create trigger no_return_warehouse for oper before update as begin "
                                 "if (new.ttype2 = 1 and new.idsklad2 <> old.idsklad2) then exception "
                                 "no_return_warehouse; end"));
    f.t.db().commit();
    f.screens.add(QStringLiteral("vyb_prodaj"), [&](Pick &pick) {
        pick.chosen = true;
        pick.id = saleLine;
    });
    int asked = 0;
    auto page = f.page();
    // The real sale_lines adder is used, with a quantity asker that counts its calls and answers
    // 1.
    page->setReturnLineAdder(sale_lines::returnLineAdder(f.t.db(), f.desktop, [&](const auto &) {
        ++asked;
        return std::optional<Money>(*Money::parse(QStringLiteral("1")));
    }));
    page->button(QStringLiteral("Возврат от Покупателя"))->click();
    const int before = f.operations();
    // The batch's oi balance is read before the attempt and compared afterwards, to show that the
    // line's effect was undone.
    const Money stock = Money::fromVariant(f.committedRow(QStringLiteral("obrt"), batch).value("oi"));
    f.desktop.answer(true);
    page->addOperation();
    // asked equals 1, which proves the line step ran before the failure.
    QCOMPARE(asked, 1);
    QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Error);
    QVERIFY(f.desktop.lastText().contains(QStringLiteral("склад возврата не записан")));
    QCOMPARE(f.operations(), before);
    QCOMPARE(f.committedCount(QStringLiteral("select id from obrt2 where idprodaj=") + sqlId(saleLine)), 0);
    QCOMPARE(Money::fromVariant(f.committedRow(QStringLiteral("obrt"), batch).value("oi")), stock);
}

void TstJournalPage::editOpensTheEditorOfTheKind()
{
    PageFixture f;
    const Id writeOff = f.header(2, 0, QDate(2026, 5, 1));
    const Id transfer = f.header(3, 0, QDate(2026, 5, 1));
    auto page = f.page();
    QList<std::pair<int, Id>> opened;
    // Openers for ttypes 1 to 4 record each opened (ttype, id) pair, and each asserts that the row
    // was not just created.
    for (int ttype = 1; ttype <= 4; ++ttype)
        page->setEditorOpener(ttype, [&opened, ttype](Id id, bool created) {
            QVERIFY(!created);
            opened.append({ttype, id});
        });
    page->button(QStringLiteral("Списание товара"))->click();
    page->editOperation();
    page->button(QStringLiteral("Перемещение товара"))->click();
    // Return on the grid opens the current row's editor, the same way editOperation does.
    QTest::keyClick(page->grid(), Qt::Key_Return);
    QCOMPARE(opened, (QList<std::pair<int, Id>>{{2, writeOff}, {3, transfer}}));
    QCOMPARE(page->currentId(), transfer);
}

void TstJournalPage::deleteRefusedWithLines()
{
    PageFixture f;
    // The receipt has a batch inside it, so deleting it is refused with one message and no
    // question.
    const Id receipt = f.header(1, 0, QDate(2026, 5, 1));
    f.addBatch(receipt, f.goods, QStringLiteral("0"), QStringLiteral("5"), 1);
    auto page = f.page();
    page->deleteOperation();
    QCOMPARE(f.desktop.texts(),
             QStringList{QStringLiteral("Удаление невозможно, имеются записи внутри операции")});
    QCOMPARE(f.operations(), 1);
}

void TstJournalPage::deleteEmptyMovesToTheNextRow()
{
    PageFixture f;
    const Id older = f.header(2, 0, QDate(2026, 5, 1));
    const Id newer = f.header(2, 0, QDate(2026, 5, 2));
    auto page = f.page();
    page->button(QStringLiteral("Списание товара"))->click();
    // The list is newest first, so the page starts on the newer write-off.
    QCOMPARE(page->currentId(), newer);
    f.desktop.answer(false);
    page->deleteOperation();
    // The delete question defaults to No, and the queued no leaves both headers.
    QVERIFY(f.desktop.messages().last().defaultNo);
    QCOMPARE(f.operations(), 2);
    f.desktop.answer(true);
    page->deleteOperation();
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Удалить операцию ?"));
    QCOMPARE(f.operations(), 1);
    QCOMPARE(listedIds(*page), QList<Id>{older});
    QCOMPARE(page->currentId(), older);
}

// Six write-offs on consecutive days are prepended, so ids runs newest first, in the list's order.
// setFirstRows(2) makes the first step load two rows; finishLoading loads all six. Row 5, the
// oldest, is deleted, and the current row becomes index 4, the new last row.
void TstJournalPage::deleteOfTheLastRowGoesToTheNewLast()
{
    PageFixture f;
    QList<Id> ids;
    for (int day = 1; day <= 6; ++day)
        ids.prepend(f.header(2, 0, QDate(2026, 5, day)));
    auto page = f.page();
    page->setFirstRows(2);
    page->button(QStringLiteral("Списание товара"))->click();
    page->finishLoading();
    page->setCurrentRow(5);
    QCOMPARE(page->currentId(), ids.last());
    f.desktop.answer(true);
    page->deleteOperation();
    QCOMPARE(page->rowCount(), 5);
    QCOMPARE(page->currentId(), ids.at(4));
}

// Twelve write-offs with summa 1 each, prepended so that ids matches the newest-first list.
void TstJournalPage::firstRowsThenTheRest()
{
    PageFixture f;
    QList<Id> ids;
    for (int i = 0; i < 12; ++i)
        ids.prepend(f.header(2, 0, QDate(2026, 6, 1).addDays(i), QStringLiteral("summa=1")));
    auto page = f.page();
    page->setFirstRows(5);
    page->button(QStringLiteral("Списание товара"))->click();
    // The first rows are there at once; the total over the whole list comes
    // with the rest, so the server sums nothing before they are painted.
    QCOMPARE(page->rowCount(), 5);
    QCOMPARE(page->totalEdit()->text(), QString());
    // QTRY_COMPARE spins the event loop until the second step delivers the remaining seven rows
    // and the total of 12.
    QTRY_COMPARE(page->rowCount(), 12);
    QCOMPARE(page->totalEdit()->text(), thousandsText(12));
    QCOMPARE(listedIds(*page), ids);
    // The operation to stay on may come with the rest.
    page->setCurrentRow(10);
    page->apply();
    QCOMPARE(page->rowCount(), 5);
    QTRY_COMPARE(page->currentId(), ids.at(10));
    // The view asks for the rest itself when it scrolls to the end.
    page->apply();
    // After a fresh apply, only the first step is in; fetchMore loads the rest at once, with no
    // event loop needed.
    QVERIFY(page->model()->canFetchMore({}));
    page->model()->fetchMore({});
    QCOMPARE(page->rowCount(), 12);
}

void TstJournalPage::idFilterOnEnter()
{
    PageFixture f;
    const Id a = f.header(2, 0, QDate(2026, 5, 1));
    const Id b = f.header(2, 0, QDate(2026, 5, 2));
    auto page = f.page();
    page->button(QStringLiteral("Списание товара"))->click();
    page->idEdit()->setValue(a);
    // The id filter is applied on Return, not while the value is typed.
    QTest::keyClick(page->idEdit(), Qt::Key_Return);
    QCOMPARE(listedIds(*page), QList<Id>{a});
    page->resetIdFilter();
    QCOMPARE(listedIds(*page), (QList<Id>{b, a}));
}

// Two sales go out of warehouses 1 and 2. The "gruppa" picker records each pick and always answers
// warehouse 1.
void TstJournalPage::warehousePicker()
{
    PageFixture f;
    const Id one = f.header(4, 0, QDate(2026, 5, 1), QStringLiteral("idsklad2=1"));
    const Id two = f.header(4, 0, QDate(2026, 5, 2), QStringLiteral("idsklad2=2"));
    QList<Pick> picks;
    f.screens.add(QStringLiteral("gruppa"), [&picks](Pick &pick) {
        picks << pick;
        pick.chosen = true;
        pick.id = 1;
        pick.name = QStringLiteral("Основной склад");
    });
    auto page = f.page();
    page->button(QStringLiteral("Продажи"))->click();
    page->chooseWarehouse();
    // The picker is asked for the "sklad" table.
    QCOMPARE(picks.first().table, QStringLiteral("sklad"));
    QCOMPARE(page->warehouseEdit()->text(), QStringLiteral("Основной склад"));
    QCOMPARE(listedIds(*page), QList<Id>{one});
    // A kind button keeps the warehouse; showing the page clears it.
    page->button(QStringLiteral("Продажи"))->click();
    QCOMPARE(listedIds(*page), QList<Id>{one});
    // Resetting empties the warehouse edit, and both sales list again, newest first.
    page->resetWarehouse();
    QVERIFY(page->warehouseEdit()->text().isEmpty());
    QCOMPARE(listedIds(*page), (QList<Id>{two, one}));
}

// The buttons stay disabled while neither "oper_oplata" nor "pereocen" is registered. openPayments
// and openRevaluation are also called in that state, before anything can record an opening.
void TstJournalPage::paymentsAndRevaluationWaitForTheirScreens()
{
    PageFixture f;
    auto page = f.page();
    QVERIFY(!page->button(QStringLiteral("Оплата"))->isEnabled());
    QVERIFY(!page->button(QStringLiteral("Переоценка"))->isEnabled());
    page->openPayments();
    page->openRevaluation();
    QStringList opened;
    f.screens.add(QStringLiteral("oper_oplata"), [&opened](Pick &pick) { opened << pick.screen; });
    f.screens.add(QStringLiteral("pereocen"), [&opened](Pick &pick) { opened << pick.screen; });
    // showPage checks the registry again, which enables the buttons once the screens exist. Each
    // click then opens its screen once.
    page->showPage();
    QVERIFY(page->button(QStringLiteral("Оплата"))->isEnabled());
    page->button(QStringLiteral("Оплата"))->click();
    page->button(QStringLiteral("Переоценка"))->click();
    QCOMPARE(opened, (QStringList{QStringLiteral("oper_oplata"), QStringLiteral("pereocen")}));
}

// The receipt is left with idsklad 0 while its batch is added with 2 as the last argument. A
// queued no leaves the receipt unbound, and the question names the kind and warns of the time the
// scan takes.
void TstJournalPage::bindWarehouses()
{
    PageFixture f;
    const Id receipt = f.header(1, 0, QDate(2026, 5, 1));
    f.addBatch(receipt, f.goods, QStringLiteral("3"), QStringLiteral("5"), 2);
    auto page = f.page();
    f.desktop.answer(false);
    page->bindWarehouses();
    QCOMPARE(toId(f.committedRow(QStringLiteral("oper"), receipt).value(QStringLiteral("idsklad"))), Id(0));
    QCOMPARE(f.desktop.lastText(),
             QStringLiteral("Выполнить сканирование операций для привязки ID склада к "
                            "операции\nПоступление\nЭто может занять продолжительное время"));
    f.desktop.answer(true);
    // With yes, the scan stores 2. The wait window ends hidden at progress 100, and the grid is
    // reread, so the warehouse cell shows the bound name.
    page->bindWarehouses();
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Выполнено"));
    QCOMPARE(toId(f.committedRow(QStringLiteral("oper"), receipt).value(QStringLiteral("idsklad"))), Id(2));
    QVERIFY(!page->wait()->isVisible());
    QCOMPARE(page->wait()->progress(), 100);
    QCOMPARE(page->model()->index(0, journal::Warehouse).data().toString(), QStringLiteral("[+] Магазин"));
}

void TstJournalPage::exportStaysOnTheRow()
{
    PageFixture f;
    f.header(2, 0, QDate(2026, 5, 1));
    const Id second = f.header(2, 0, QDate(2026, 5, 2));
    f.header(2, 0, QDate(2026, 5, 3));
    // The export reads its template from FORM_EXCEL in the test folder, so the template is copied
    // there first.
    QDir(f.t.folder()).mkpath(QStringLiteral("FORM_EXCEL"));
    QVERIFY(QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/списокдокументы.xlsx"),
                        f.t.folder() + QStringLiteral("/FORM_EXCEL/списокдокументы.xlsx")));
    auto page = f.page();
    page->button(QStringLiteral("Списание товара"))->click();
    page->selectId(second);
    // The export opens exactly one document, shows no messages and keeps the grid on the selected
    // operation.
    page->exportList();
    QCOMPARE(f.desktop.messages().size(), 0);
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    QCOMPARE(page->currentId(), second);
}

// A few hundred operations of every kind, shown as the main window shows the page.
void TstJournalPage::grabPage()
{
    PageFixture f;
    f.addPost(102, QStringLiteral("ИП Васильев Андрей Николаевич"));
    const Id receipt = f.header(1, 0, QDate(2026, 1, 3), QStringLiteral("idsklad=1, idpost=101"));
    const Id batch = f.addBatch(receipt, f.goods, QStringLiteral("1000"), QStringLiteral("12.50"), 1);
    for (int i = 0; i < 300; ++i) {
        // i / 3 puts three sales on each day, so 300 sales span 100 days.
        const QDate date = QDate(2026, 1, 5).addDays(i / 3);
        // Every fourth note is a long text, giving the grid cells that need more width; the rest
        // are short.
        const QString note = i % 4 == 0 ? QStringLiteral("Доставка по адресу: г. Пермь, ул. Ленина, д. %1, "
                                                         "подъезд 2, звонить заранее")
                                              .arg(i)
                                        : QStringLiteral("Продажа в розницу");
        // QString::arg fills the lowest-numbered marker each time and replaces every copy of it,
        // so 100 + i goes into both numdok and nsc. The final two-string arg fills %7 and %8 in
        // one call. The values cycle through warehouses 1 and 2, every third sale goes to
        // counterparty 102, and every fifth sale is unpaid. Sums grow by 37.5 from 1250.
        const QString set = QStringLiteral("idsklad2=%1, idpost=%2, prodavec=201, summa=%3, oplata=1946, "
                                           "oplaceno=%4, numdok='%5', psc=%6, nsc='%5', dsc=%7, note=%8")
                                .arg(1 + i % 2)
                                .arg(i % 3 == 0 ? 102 : 101)
                                .arg(sqlNum(1250.0 + i * 37.5))
                                .arg(i % 5 == 0 ? 0 : 1)
                                .arg(100 + i)
                                .arg(i % 2)
                                .arg(sqlDate(date), sqlText(note));
        const Id sale = f.header(4, 0, date, set);
        // Every tenth sale gets one line from the batch.
        if (i % 10 == 0)
            f.addLine(batch, sale, stock::Sale, QStringLiteral("1"), 0, 1, date);
    }
    auto page = f.page();
    page->resize(1280, 720);
    page->show();
    page->button(QStringLiteral("Продажи"))->click();
    // The second step is awaited, so the picture shows all 300 rows.
    QTRY_COMPARE(page->rowCount(), 300);
    QVERIFY(page->grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/jurnal_oper.png")));
    page->button(QStringLiteral("Поступление товара"))->click();
    QVERIFY(page->grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) +
                              QStringLiteral("/jurnal_oper_receipts.png")));
}

// Creates the test application and runs every private slot in turn; the moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstJournalPage)
#include "tst_journal_page.moc"
