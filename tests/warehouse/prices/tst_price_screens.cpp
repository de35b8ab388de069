/*
 * Drives the price screens under Qt Test. Each slot builds a fresh ScreensFixture, seeds goods and
 * cenar history rows, and commits them. It then runs a screen whose modal step is replaced by a
 * script hook, and asserts on grid models, desktop messages, committed rows and the sheets the
 * screens open. The fixture routes the screen names cenar_histoty and tt_pod to its own history
 * window and goods card, so a button in one screen reaches the scripted instance of the other.
 * Scripts must be assigned before the run that shows a screen, because the dialog runners call
 * them during that run.
 */
#include "common/numtools.h"
#include "common/record_fields.h"
#include "fixture.h"
#include "goods/goods_card.h"
#include "goods/goods_rules.h"
#include "sheet_reader.h"
#include "shell/main_window.h"
#include "warehouse/journal/journal_page.h"
#include "warehouse/prices/percent_dialog.h"
#include "warehouse/prices/price_history_model.h"
#include "warehouse/prices/price_history_window.h"
#include "warehouse/prices/price_list_screen.h"
#include "warehouse/prices/price_tags.h"
#include "warehouse/prices/revaluation_screen.h"
#include "widgets/grid_delegate.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The price screens: the history window over the goods card, the
// revaluation screen with its percentage change and tags, the price list,
// and the goods card's price tag.
class TstPriceScreens : public QObject
{
    Q_OBJECT

private slots:
    // Every slot below starts with its own ScreensFixture, so no database rows, scripts or opened
    // documents carry over from one test to the next.
    void historyPainting();
    void historyDeleteTakenBackWithTheCard();
    void historyDeleteKeptWithTheCard();
    void historyDeleteOnAnEmptyList();
    void historyDeleteByItselfCommitted();
    void firstPriceLeavesNoHistory();
    void revaluationList();
    void revaluationFilter();
    void revaluationEditsThroughTheRestrictedCard();
    void revaluationByPercent();
    void revaluationPercentRefused();
    void revaluationHistoryDeleteCommitted();
    void revaluationTagsOfMarkedGoods();
    void priceListScreen();
    void priceListEdit();
    void priceListTags();
    void goodsCardPriceTag();
    void journalOpensTheRevaluation();
    void mainWindowRoutes();
    void grabScreens();
};

namespace {

// Parses a literal into Money and dereferences the result directly, so callers must pass text that
// parses; the tests use it only for expected amounts such as m("56").
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// One goods code shared by the tests that print it on tags and price lists and then look for it in
// cells and second-line texts.
const QString kValidCode = QStringLiteral("4600000000008");

// Adds one instance of each price screen to AppFixture and wires them together. Screens opened by
// name land on these instances, and every modal step runs the test's script instead of waiting for
// input.
struct ScreensFixture : AppFixture
{
    ScreensFixture() : card(ctx), history(ctx), revaluation(ctx), priceList(ctx)
    {
        // Copies the price-list, tag and tag-sheet templates into FORM_EXCEL under the session
        // work folder, so the Excel exports the tests trigger have their templates in place.
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        // mkpath creates any missing parent folders and also succeeds when the folder already
        // exists.
        QDir().mkpath(forms);
        // QFile::copy leaves an existing target untouched and its result is not checked; each
        // fixture copies the same three names.
        for (const QString &name :
             {prices::kPriceListTemplate, prices::kPriceTagTemplate, prices::kTagSheetTemplate})
            QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, QDir(forms).filePath(name));
        // A pick with mode 2 turns into true for run's second argument;
        // historyDeleteByItselfCommitted opens the window that way and expects each delete to be
        // committed at once.
        screens.add(QStringLiteral("cenar_histoty"),
                    [this](Pick &pick) { history.run(Id(pick.currentId), pick.mode == 2); });
        // Records the pick before running the card, so tests can check the restricted and kind
        // values the calling screen set.
        screens.add(QStringLiteral("tt_pod"), [this](Pick &pick) {
            cardPicks << pick;
            card.run(pick);
        });
        // The card's modal step calls cardScript only when one is set; with none set, the step
        // does nothing.
        card.setDialogRunner([this](GoodsCard &shown) {
            if (cardScript)
                cardScript(shown);
        });
        // Same pattern for the history window: historyScript, if assigned, acts while the window
        // is "open".
        history.setDialogRunner([this](PriceHistoryWindow &shown) {
            if (historyScript)
                historyScript(shown);
        });
        // Empty runners; tests that must act inside these screens replace them, others drive the
        // screen after run returns.
        revaluation.setDialogRunner([](RevaluationScreen &) {});
        priceList.setDialogRunner([](PriceListScreen &) {});
    }

    // Fills an Item from the arguments and stores it through addItem, returning the new id. code
    // defaults to empty and usl to 0; revaluationEditsThroughTheRestrictedCard passes usl 1 for
    // its item.
    Id item(const QString &name, Id group, double price, double vat, const QString &code = {},
                int usl = 0)
    {
        Item i;
        i.name = name;
        i.group = group;
        i.price = price;
        i.vat = vat;
        i.code = code;
        i.usl = usl;
        return addItem(i);
    }

    // Inserts one cenar row by raw SQL, taking the id from newId("patent"). The day is quoted, but
    // the prices and VAT are spliced in bare, so they must be numeric literals such as "1234.5".
    // Nothing is committed here; every test commits after adding rows.
    void addHistory(Id itemId, const char *day, const char *oldPrice, const char *oldVat,
                    const char *newPrice, const char *newVat)
    {
        t.db().exec(QStringLiteral(
                        "insert into cenar (id,dat,idtovar,oldcenar,oldstnds,newcenar,newstnds) values (") +
                    sqlId(t.db().newId(QStringLiteral("patent"))) + QStringLiteral(",'") +
                    QString::fromLatin1(day) + QStringLiteral("',") + sqlId(itemId) + QLatin1Char(',') +
                    QString::fromLatin1(oldPrice) + QLatin1Char(',') + QString::fromLatin1(oldVat) +
                    QLatin1Char(',') + QString::fromLatin1(newPrice) + QLatin1Char(',') +
                    QString::fromLatin1(newVat) + QLatin1Char(')'));
    }

    // Counts the item's cenar rows through committedCount. The tests read it as another desk's
    // view: in historyDeleteTakenBackWithTheCard it still reports 2 after a delete made inside the
    // open card.
    int historyRows(Id itemId) const
    {
        return committedCount(QStringLiteral("select id from cenar where idtovar=") + sqlId(itemId));
    }

    // The names of the tags on the one sheet opened last.
    QStringList openedTagNames() const
    {
        // Scans columns A to C of the first sheet and keeps every non-empty cell on rows 1, 6, 11
        // and so on (row % 5 == 1), so each tag is taken to span five rows with its name on the
        // first. Because it reads the last opened document, a test must print right before calling
        // it.
        const QJsonArray names = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
names = []
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=3):
    for c in row:
        if c.row % 5 == 1 and c.value:
            names.append(c.value)
out(names)
)"),
                                                   {desktop.openedDocuments().last()})
                                     .toArray();
        // QJsonValue::toString gives an empty string for any value that is not a string, so a
        // numeric cell would come back as "".
        QStringList texts;
        for (const QJsonValue &v : names)
            texts << v.toString();
        return texts;
    }

    // Plain members, so a single instance of each screen serves every run within one test;
    // priceListScreen checks through formed() that a run leaves no list behind.
    GoodsCard card;
    PriceHistoryWindow history;
    RevaluationScreen revaluation;
    PriceListScreen priceList;
    // Grows by one entry per card opened through the tt_pod route; direct card.run calls do not
    // add to it.
    QList<Pick> cardPicks;
    // Both hooks are empty until a test assigns them, and a test may reassign them between runs,
    // as firstPriceLeavesNoHistory does.
    std::function<void(GoodsCard &)> cardScript;
    std::function<void(PriceHistoryWindow &)> historyScript;
};

// Linear search for the first row whose display text in the given column equals text; returns -1
// when no row matches.
int rowNamed(const QAbstractItemModel *model, int column, const QString &text)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, column).data().toString() == text)
            return r;
    }
    return -1;
}

} // namespace

// Each model cell is recorded as display text, a slash and the second-line text, with cells joined
// by bars, so a row reads date|old price/old VAT|new price/new VAT. A VAT of 0 shows as a bare
// dash, and 1234.5 shows with two decimals and a thousands separator.
void TstPriceScreens::historyPainting()
{
    ScreensFixture f;
    const Id bread = f.item(QStringLiteral("Хлеб"), 0, 100, 10);
    f.addHistory(bread, "01.03.2026", "90", "20", "100", "20");
    f.addHistory(bread, "02.03.2026", "100", "20", "100", "10");
    f.addHistory(bread, "03.03.2026", "100", "10", "1234.5", "0");
    f.t.db().commit();
    QStringList seen;
    // The script runs inside history.run, so seen is already filled when the comparison after run
    // reads it.
    f.historyScript = [&seen](PriceHistoryWindow &window) {
        const QAbstractItemModel *model = window.model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex i = model->index(r, c);
                cells << (i.data().toString() + QLatin1Char('/') +
                          i.data(GridDelegate::SecondLineRole).toString());
            }
            seen << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("До изменения"));
    };
    f.history.run(Id(bread));
    // The separator comes from thousandsSeparator rather than being written into the expected
    // text, so the expectation follows whatever numtools formats with.
    const QString big = QStringLiteral("1") + thousandsSeparator() + QStringLiteral("234.50");
    QCOMPARE(seen, (QStringList{QStringLiteral("01.03.2026/|90.00/ндс=20%|100.00/ндс=20%"),
                                QStringLiteral("02.03.2026/|100.00/ндс=20%|100.00/ндс=10%"),
                                QStringLiteral("03.03.2026/|100.00/ндс=10%|") + big + QStringLiteral("/-")}));
    QCOMPARE(f.history.windowTitle(), QStringLiteral("Цена реализации история"));
    QCOMPARE(f.history.objectName(), QStringLiteral("TForm69"));
}

// Deletes one history row from the window opened by the card's BitBtn3 and then cancels the card.
// The committed count stays at 2 both inside the card and after the cancel, so the delete lived
// only in the card's pending work.
void TstPriceScreens::historyDeleteTakenBackWithTheCard()
{
    ScreensFixture f;
    const Id bread = f.item(QStringLiteral("Хлеб"), 0, 100, 20);
    f.addHistory(bread, "01.03.2026", "90", "20", "100", "20");
    f.addHistory(bread, "02.03.2026", "80", "20", "90", "20");
    f.t.db().commit();
    f.historyScript = [&f](PriceHistoryWindow &window) {
        QCOMPARE(window.model()->rowCount(), 2);
        // The yes reply is queued before the click so the delete's confirmation finds it; lastText
        // then holds that question.
        f.desktop.answer(true);
        window.deleteButton()->click();
        QCOMPARE(window.model()->rowCount(), 1);
        QCOMPARE(f.desktop.lastText(), QStringLiteral("Удалить запись ?"));
    };
    f.cardScript = [&f, bread](GoodsCard &card) {
        QVERIFY(card.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->isEnabled());
        card.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
        // The history window was given the card's item, not some other id.
        QCOMPARE(f.history.itemId(), Id(bread));
        // Nothing reaches other desks while the card is open.
        QCOMPARE(f.historyRows(bread), 2);
        card.cancelClicked();
    };
    // Cancelling makes run return false; the commit that follows shows that no deletion survived
    // the cancel.
    QVERIFY(!f.card.run(bread, 0));
    f.t.db().commit();
    QCOMPARE(f.historyRows(bread), 2);
}

// The same delete, but confirmed with OK on the card: run returns true and the single history row
// is gone from the committed data.
void TstPriceScreens::historyDeleteKeptWithTheCard()
{
    ScreensFixture f;
    const Id bread = f.item(QStringLiteral("Хлеб"), 0, 100, 20);
    f.addHistory(bread, "01.03.2026", "90", "20", "100", "20");
    f.t.db().commit();
    f.historyScript = [&f](PriceHistoryWindow &window) {
        f.desktop.answer(true);
        window.deleteRow();
    };
    f.cardScript = [](GoodsCard &card) {
        card.showPriceHistory();
        QVERIFY(card.okClicked());
    };
    QVERIFY(f.card.run(bread, 0));
    QCOMPARE(f.historyRows(bread), 0);
}

// With no rows, deleteRow must not ask anything; no answer is queued, and the message list stays
// empty.
void TstPriceScreens::historyDeleteOnAnEmptyList()
{
    ScreensFixture f;
    const Id bread = f.item(QStringLiteral("Хлеб"), 0, 100, 20);
    f.t.db().commit();
    f.historyScript = [](PriceHistoryWindow &window) {
        QCOMPARE(window.model()->rowCount(), 0);
        window.deleteRow(); // asks nothing: the scripted desktop would fail the test
    };
    f.history.run(Id(bread));
    QVERIFY(f.desktop.messages().isEmpty());
}

// Setting the first price on an item priced 0 writes no cenar row. The following change from 100
// to 110 writes exactly one.
void TstPriceScreens::firstPriceLeavesNoHistory()
{
    ScreensFixture f;
    const Id fresh = f.item(QStringLiteral("Новинка"), 0, 0, 0);
    f.t.db().commit();
    f.cardScript = [](GoodsCard &card) {
        card.priceEdit()->setText(QStringLiteral("100"));
        card.vatEdit()->setText(QStringLiteral("20"));
        QVERIFY(card.okClicked());
    };
    QVERIFY(f.card.run(fresh, 0));
    QCOMPARE(f.historyRows(fresh), 0);
    int listed = -1;
    f.historyScript = [&listed](PriceHistoryWindow &window) { listed = window.model()->rowCount(); };
    f.history.run(Id(fresh));
    QCOMPARE(listed, 0);
    // The next change is one.
    f.cardScript = [](GoodsCard &card) {
        card.priceEdit()->setText(QStringLiteral("110"));
        QVERIFY(card.okClicked());
    };
    QVERIFY(f.card.run(fresh, 0));
    // Runs the window again with the historyScript set above, which overwrites listed with the new
    // row count.
    f.history.run(Id(fresh));
    QCOMPARE(listed, 1);
}

// Opened without a card around it, the window commits each delete at once.
void TstPriceScreens::historyDeleteByItselfCommitted()
{
    // Opens the window through the cenar_histoty route with mode 2, with no card around it. After
    // the delete, the row is gone from committed data and no pending work is left.
    ScreensFixture f;
    const Id bread = f.item(QStringLiteral("Хлеб"), 0, 100, 20);
    f.addHistory(bread, "01.03.2026", "90", "20", "100", "20");
    f.t.db().commit();
    f.historyScript = [&f, bread](PriceHistoryWindow &window) {
        f.desktop.answer(true);
        window.deleteRow();
        QCOMPARE(f.historyRows(bread), 0);
        QVERIFY(!f.t.db().hasPendingWork());
    };
    Pick pick;
    pick.screen = QStringLiteral("cenar_histoty");
    pick.currentId = bread;
    pick.mode = 2;
    f.screens.open(pick);
}

// Grid columns used here: 0 code, 1 name, 3 price, 4 VAT, 5 price with VAT. For example, 100 at
// 20% shows as 120.00. The item with VAT 0 shows "-" and a price with VAT equal to its price,
// 33.33. The usl 1 item is listed as well.
void TstPriceScreens::revaluationList()
{
    ScreensFixture f;
    const Id bread = f.item(QStringLiteral("Батон"), 0, 100, 20, QStringLiteral("123"));
    f.item(QStringLiteral("Вода"), 0, 33.33, 0);
    f.item(QStringLiteral("Доставка"), 0, 500, 20, QString(), 1);
    f.addHistory(bread, "05.04.2026", "90", "20", "100", "20");
    f.t.db().commit();
    f.revaluation.run();
    const QAbstractItemModel *model = f.revaluation.grid()->model();
    const int row = rowNamed(model, 1, QStringLiteral("Батон"));
    QVERIFY(row >= 0);
    QCOMPARE(model->index(row, 0).data().toString(), QStringLiteral("123"));
    QCOMPARE(model->index(row, 3).data().toString(), QStringLiteral("100.00"));
    QCOMPARE(model->index(row, 4).data().toString(), QStringLiteral("20%"));
    QCOMPARE(model->index(row, 5).data().toString(), QStringLiteral("120.00"));
    const int water = rowNamed(model, 1, QStringLiteral("Вода"));
    QCOMPARE(model->index(water, 4).data().toString(), QStringLiteral("-"));
    QCOMPARE(model->index(water, 5).data().toString(), QStringLiteral("33.33"));
    QVERIFY(rowNamed(model, 1, QStringLiteral("Доставка")) >= 0);
    QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Цена с НДС"));

    // The history follows the current row; dates as dd.mm.yy.
    QVERIFY(f.revaluation.selectId(Id(bread)));
    const QAbstractItemModel *history = f.revaluation.historyGrid()->model();
    QCOMPARE(history->rowCount(), 1);
    QCOMPARE(history->index(0, 0).data().toString(), QStringLiteral("05.04.26"));
    QCOMPARE(history->index(0, 1).data(GridDelegate::SecondLineRole).toString(), QStringLiteral("ндс=20%"));
    // Moving the current row to the item without history empties the history grid, since that grid
    // follows the current row.
    f.revaluation.grid()->setCurrentIndex(model->index(water, 0));
    QCOMPARE(history->rowCount(), 0);
}

// The filter route answers with the name "батон" and the list narrows to the two names that
// contain it in a different case. The label shows the pattern with % on both sides, and the
// current row stays on the same item.
void TstPriceScreens::revaluationFilter()
{
    ScreensFixture f;
    const Id bread = f.item(QStringLiteral("Батон нарезной"), 0, 40, 10);
    f.item(QStringLiteral("Батон с изюмом"), 0, 50, 10);
    f.item(QStringLiteral("Молоко"), 0, 60, 10);
    f.t.db().commit();
    Pick asked;
    // The Pick is taken by reference, so the handler records the request as asked and then writes
    // the name the screen reads back.
    f.screens.add(QStringLiteral("filter_poisk"), [&asked](Pick &pick) {
        asked = pick;
        pick.filter.name = QStringLiteral("батон");
    });
    f.revaluation.run();
    QVERIFY(f.revaluation.selectId(Id(bread)));
    f.revaluation.button(QStringLiteral("Фильтр"))->click();
    QVERIFY(!asked.filterRequest.counterparty);
    QVERIFY(!asked.filterRequest.goodsCardExtras);
    QVERIFY(asked.filterRequest.goodsAndServices);
    QCOMPARE(AppFixture::column(f.revaluation.grid()->model(), 1),
             (QStringList{QStringLiteral("Батон нарезной"), QStringLiteral("Батон с изюмом")}));
    QCOMPARE(f.revaluation.currentId(), Id(bread));
    QCOMPARE(f.revaluation.filterLabel()->text(), QStringLiteral("Наименование: %батон%"));
    // A new opening starts without filters.
    f.revaluation.run();
    // Four rows: the three items plus the 0 row, so no filter survived the new run.
    QCOMPARE(f.revaluation.grid()->model()->rowCount(), 4); // with the 0 row
}

// Editing from the revaluation screen opens the card through tt_pod with restricted set and kind
// 1: the name is locked and the price is open. A price of 150 at 20% then shows as 180.00, one
// history row appears, and atolok is "1" on the committed item.
void TstPriceScreens::revaluationEditsThroughTheRestrictedCard()
{
    ScreensFixture f;
    const Id service = f.item(QStringLiteral("Стрижка"), 0, 100, 20, QString(), 1);
    f.t.db().commit();
    f.revaluation.run();
    QVERIFY(f.revaluation.selectId(Id(service)));
    f.cardScript = [&f](GoodsCard &card) {
        QVERIFY(!card.nameEdit()->isEnabled());
        QVERIFY(card.priceEdit()->isEnabled());
        card.priceEdit()->setText(QStringLiteral("150"));
        QVERIFY(card.okClicked());
        QCOMPARE(f.desktop.lastText(),
                 QStringLiteral("Зафиксировано изменение цены реализации либо ставки НДС"));
    };
    f.revaluation.button(QStringLiteral("Редактировать"))->click();
    QCOMPARE(f.cardPicks.size(), 1);
    QVERIFY(f.cardPicks.at(0).restricted);
    QCOMPARE(f.cardPicks.at(0).kind, 1);
    QCOMPARE(f.revaluation.currentId(), Id(service));
    const QAbstractItemModel *model = f.revaluation.grid()->model();
    const int row = f.revaluation.grid()->currentIndex().row();
    QCOMPARE(model->index(row, 5).data().toString(), QStringLiteral("180.00"));
    QCOMPARE(f.revaluation.historyGrid()->model()->rowCount(), 1);
    QCOMPARE(fields::text(f.committedItem(service), "atolok"), QStringLiteral("1"));
}

// Narrowed to the group by filter, only milk and kefir are changed; bread keeps 30 and gets no
// history row. The percentage is typed with a decimal comma, and the question repeats it as 12.5.
// Rounding index 1 is the choice whose question mentions rounding to rubles.
void TstPriceScreens::revaluationByPercent()
{
    ScreensFixture f;
    const Id group = f.addGroup(QStringLiteral("Молочка"));
    const Id milk = f.item(QStringLiteral("Молоко"), group, 49.99, 10);
    const Id kefir = f.item(QStringLiteral("Кефир"), group, 60, 10);
    const Id bread = f.item(QStringLiteral("Хлеб"), 0, 30, 10);
    f.t.db().commit();
    f.screens.add(QStringLiteral("filter_poisk"),
                  [](Pick &pick) { pick.filter.group = QStringLiteral("молоч"); });
    f.revaluation.run();
    f.revaluation.openFilter();
    QCOMPARE(f.revaluation.grid()->model()->rowCount(), 2);
    f.revaluation.percentDialog()->setDialogRunner([](PercentDialog &dialog) {
        QCOMPARE(dialog.caption()->text(), QStringLiteral("Товаров/услуг в списке: 2"));
        dialog.percentEdit()->setText(QStringLiteral("12,5"));
        dialog.roundingBox()->setCurrentIndex(1);
        QVERIFY(dialog.confirm());
    });
    // The yes reply is queued first; texts().at(0) is then the question and lastText the count of
    // changed prices.
    f.desktop.answer(true);
    f.revaluation.button(QStringLiteral("Изменить цены на %"))->click();
    QCOMPARE(f.desktop.texts().at(0), QStringLiteral("Изменить цены 2 товаров/услуг списка на 12.5 % ?\n"
                                                     "Новые цены округляются до рублей"));
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Изменено цен: 2"));
    // 49.99 × 1.125 = 56.24 → 56 rubles; 60 × 1.125 = 67.50 → 68 rubles. Committed at once.
    QCOMPARE(fields::amount(f.committedItem(milk), "cenar"), m("56"));
    QCOMPARE(fields::amount(f.committedItem(kefir), "cenar"), m("68"));
    QCOMPARE(fields::amount(f.committedItem(bread), "cenar"), m("30"));
    QCOMPARE(f.historyRows(milk), 1);
    QCOMPARE(f.historyRows(bread), 0);
    // The kefir history row holds the old 60, the new 68 and today's date.
    const QSqlRecord h = f.committed(QStringLiteral("select * from cenar where idtovar=") + sqlId(kefir));
    QCOMPARE(fields::amount(h, "oldcenar"), m("60"));
    QCOMPARE(fields::amount(h, "newcenar"), m("68"));
    QCOMPARE(fields::date(h, "dat"), QDate::currentDate());
    QCOMPARE(fields::text(f.committedItem(kefir), "atolok"), QStringLiteral("1"));
    // The grid shows the new prices with VAT: 68 + 6.80.
    const QAbstractItemModel *model = f.revaluation.grid()->model();
    QCOMPARE(model->index(rowNamed(model, 1, QStringLiteral("Кефир")), 5).data().toString(),
             QStringLiteral("74.80"));
}

// Empty text keeps the dialog open. A value of -100 passes the dialog but is refused by the screen
// with a single message, and the price stays at 50.
void TstPriceScreens::revaluationPercentRefused()
{
    ScreensFixture f;
    const Id milk = f.item(QStringLiteral("Молоко"), 0, 50, 10);
    f.t.db().commit();
    f.revaluation.run();
    f.revaluation.percentDialog()->setDialogRunner([](PercentDialog &dialog) {
        dialog.percentEdit()->setText(QString());
        QVERIFY(!dialog.confirm()); // no number: the dialog stays
        dialog.percentEdit()->setText(QStringLiteral("-100"));
        QVERIFY(dialog.confirm());
    });
    f.revaluation.changeByPercent();
    QCOMPARE(f.desktop.texts(),
             QStringList{QStringLiteral("Процент изменения цены должен быть больше -100")});
    QCOMPARE(fields::amount(f.committedItem(milk), "cenar"), m("50"));
    // Given up in the dialog: nothing asked, nothing changed.
    f.desktop.clear();
    // A runner that never confirms counts as giving up: changeByPercent shows nothing at all.
    f.revaluation.percentDialog()->setDialogRunner([](PercentDialog &) {});
    f.revaluation.changeByPercent();
    QVERIFY(f.desktop.messages().isEmpty());
}

// A "no" answer keeps both history rows. A "yes" through the button deletes one, commits it at
// once and leaves no pending work.
void TstPriceScreens::revaluationHistoryDeleteCommitted()
{
    ScreensFixture f;
    const Id bread = f.item(QStringLiteral("Хлеб"), 0, 100, 20);
    f.addHistory(bread, "01.03.2026", "90", "20", "100", "20");
    f.addHistory(bread, "02.03.2026", "100", "20", "100", "10");
    f.t.db().commit();
    f.revaluation.run();
    QVERIFY(f.revaluation.selectId(Id(bread)));
    f.desktop.answer(false);
    f.revaluation.deleteHistoryRow();
    QCOMPARE(f.historyRows(bread), 2);
    f.desktop.answer(true);
    f.revaluation.button(QStringLiteral("Удалить"))->click();
    // Committed by its own action: another desk sees it gone.
    QCOMPARE(f.historyRows(bread), 1);
    QCOMPARE(f.revaluation.historyGrid()->model()->rowCount(), 1);
    QVERIFY(!f.t.db().hasPendingWork());
}

// Only the marked rows, here the first two items, are printed on a sheet whose file name starts
// with 'C', listed in grid order.
void TstPriceScreens::revaluationTagsOfMarkedGoods()
{
    ScreensFixture f;
    const Id a = f.item(QStringLiteral("Аист"), 0, 10, 0, kValidCode);
    const Id b = f.item(QStringLiteral("Бобр"), 0, 20, 0);
    f.item(QStringLiteral("Волк"), 0, 30, 0);
    f.t.db().commit();
    f.revaluation.run();
    QItemSelectionModel *selection = f.revaluation.grid()->selectionModel();
    selection->clearSelection();
    const QAbstractItemModel *model = f.revaluation.grid()->model();
    // Grid rows are matched to ids through rows(), so the test does not depend on the order in
    // which the items are listed.
    for (const Id id : {a, b}) {
        for (int r = 0; r < model->rowCount(); ++r) {
            if (f.revaluation.rows().at(size_t(r)).id == Id(id))
                selection->select(model->index(r, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    f.revaluation.button(QStringLiteral("Ценники"))->click();
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    QVERIFY(QFileInfo(f.desktop.openedDocuments().at(0)).fileName().startsWith(QLatin1Char('C')));
    QCOMPARE(f.openedTagNames(), (QStringList{QStringLiteral("Аист"), QStringLiteral("Бобр")}));
    // One row marked: every listed item (the 0 row has no name and no tag text).
    f.revaluation.grid()->setCurrentIndex(model->index(0, 0));
    // Only the 0 row is marked, which prints every listed item; the 0 row adds no name of its own.
    selection->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    f.revaluation.printTags();
    QCOMPARE(f.openedTagNames(),
             (QStringList{QStringLiteral("Аист"), QStringLiteral("Бобр"), QStringLiteral("Волк")}));
}

// Inside the run, the three boxes start at index 0 and the grid is empty, and Excel opens nothing
// until the list is built. Forming gives a bold, tinted group row and then the item row, where 100
// at 20% shows 120.00. With zeroBox at 2, only the item priced 0 is listed.
void TstPriceScreens::priceListScreen()
{
    ScreensFixture f;
    const Id groceries = f.addGroup(QStringLiteral("Бакалея"));
    f.item(QStringLiteral("Мука"), groceries, 100, 20, kValidCode);
    f.item(QStringLiteral("Соль"), groceries, 0, 0);
    f.t.db().commit();
    f.priceList.setDialogRunner([&f](PriceListScreen &screen) {
        QCOMPARE(screen.zeroBox()->currentIndex(), 0);
        QCOMPARE(screen.markBox()->currentIndex(), 0);
        QCOMPARE(screen.kindBox()->currentIndex(), 0);
        QCOMPARE(screen.grid()->model()->rowCount(), 0);
        screen.button(QStringLiteral("Excel"))->click(); // nothing before the list is built
        QVERIFY(f.desktop.openedDocuments().isEmpty());
        screen.button(QStringLiteral("Сформировать"))->click();
        const QAbstractItemModel *model = screen.grid()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Бакалея"));
        QCOMPARE(model->index(0, 0).data(Qt::FontRole).value<QFont>().bold(), true);
        QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(240, 236, 255));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Мука"));
        QCOMPARE(model->index(1, 1).data(GridDelegate::SecondLineRole).toString(), kValidCode);
        QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("100.00"));
        QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("20%"));
        QCOMPARE(model->index(1, 5).data().toString(), QStringLiteral("120.00"));
        screen.zeroBox()->setCurrentIndex(2);
        screen.form();
        // Column 1 of the group row is empty, because the group name sits in column 0.
        QCOMPARE(AppFixture::column(model, 1), (QStringList{QString(), QStringLiteral("Соль")}));
        QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("-"));
        screen.zeroBox()->setCurrentIndex(0);
        screen.form();
        screen.button(QStringLiteral("Excel"))->click();
    });
    f.priceList.run();
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    QVERIFY(QFileInfo(f.desktop.openedDocuments().at(0)).fileName().startsWith(QLatin1Char('P')));
    // Reads the export back: the title in A1, the group in A5, the name with the code on a second
    // line in B6, and 120 in F6 as a number.
    const QJsonObject cells = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out({"a1": ws["A1"].value, "a5": ws["A5"].value, "b6": ws["B6"].value, "f6": ws["F6"].value})
)"),
                                                {f.desktop.openedDocuments().at(0)})
                                  .toObject();
    QCOMPARE(cells.value(QStringLiteral("a1")).toString(), QStringLiteral("Прайс-лист"));
    QCOMPARE(cells.value(QStringLiteral("a5")).toString(), QStringLiteral("Бакалея"));
    QCOMPARE(cells.value(QStringLiteral("b6")).toString(),
             QStringLiteral("Мука\n") + kValidCode + QLatin1Char(' '));
    QCOMPARE(cells.value(QStringLiteral("f6")).toDouble(), 120.0);
    // Closed: the list is dropped; the next opening starts empty again.
    QVERIFY(!f.priceList.formed());
}

// Editing a group row opens no card. Editing an item opens an unrestricted card through tt_pod,
// and the new name and price show at once: 110 at 20% gives 132.00.
void TstPriceScreens::priceListEdit()
{
    ScreensFixture f;
    const Id groceries = f.addGroup(QStringLiteral("Бакалея"));
    const Id flour = f.item(QStringLiteral("Мука"), groceries, 100, 20);
    f.t.db().commit();
    f.priceList.run();
    f.priceList.form();
    f.priceList.grid()->setCurrentIndex(f.priceList.grid()->model()->index(0, 0));
    f.priceList.editItem(); // a group row: nothing
    QVERIFY(f.cardPicks.isEmpty());
    QVERIFY(f.priceList.selectItem(Id(flour)));
    f.cardScript = [](GoodsCard &card) {
        QVERIFY(card.nameEdit()->isEnabled());
        card.nameEdit()->setText(QStringLiteral("Мука ржаная"));
        card.priceEdit()->setText(QStringLiteral("110"));
        QVERIFY(card.okClicked());
    };
    f.priceList.button(QStringLiteral("Редактировать"))->click();
    QCOMPARE(f.cardPicks.size(), 1);
    QVERIFY(!f.cardPicks.at(0).restricted);
    const QAbstractItemModel *model = f.priceList.grid()->model();
    const int row = f.priceList.grid()->currentIndex().row();
    QCOMPARE(model->index(row, 1).data().toString(), QStringLiteral("Мука ржаная"));
    QCOMPARE(model->index(row, 5).data().toString(), QStringLiteral("132.00"));
}

void TstPriceScreens::priceListTags()
{
    ScreensFixture f;
    const Id groceries = f.addGroup(QStringLiteral("Бакалея"));
    f.item(QStringLiteral("Мука"), groceries, 100, 20, kValidCode);
    f.item(QStringLiteral("Сахар"), groceries, 80, 10);
    f.t.db().commit();
    f.priceList.run();
    // Before form() there is nothing to print, so no document opens.
    f.priceList.printTags(); // not built yet: nothing
    QVERIFY(f.desktop.openedDocuments().isEmpty());
    f.priceList.form();
    f.priceList.button(QStringLiteral("Ценники"))->click();
    QCOMPARE(f.openedTagNames(), (QStringList{QStringLiteral("Мука"), QStringLiteral("Сахар")}));
    // B3 holds the price of the second tag, sugar: 80 plus 10% gives 88. The picture count of 1
    // matches the single item given kValidCode.
    const QJsonObject tag = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out({"price": ws["B3"].value, "pictures": len(ws._images)})
)"),
                                              {f.desktop.openedDocuments().last()})
                                .toObject();
    QCOMPARE(tag.value(QStringLiteral("price")).toString(), SumRubKop(m("88")) + QStringLiteral(" / шт."));
    QCOMPARE(tag.value(QStringLiteral("pictures")).toInt(), 1);
}

// BitBtn4 prints the card's fields as they stand. The price tag uses the unsaved code, price and
// unit, and the cancel afterwards leaves the committed price at 100.
void TstPriceScreens::goodsCardPriceTag()
{
    ScreensFixture f;
    const Id flour = f.item(QStringLiteral("Мука"), 0, 100, 20);
    f.t.db().commit();
    f.cardScript = [](GoodsCard &card) {
        QCOMPARE(card.findChild<QPushButton *>(QStringLiteral("BitBtn4"))->toolTip(),
                 QStringLiteral("Печать ценника в Excel"));
        // The fields as they stand, not yet saved.
        card.codeEdit()->setText(kValidCode);
        card.priceEdit()->setText(QStringLiteral("99.99"));
        card.unitEdit()->setText(QStringLiteral("кг"));
        card.findChild<QPushButton *>(QStringLiteral("BitBtn4"))->click();
        card.cancelClicked();
    };
    f.card.run(flour, 0);
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    QVERIFY(QFileInfo(f.desktop.openedDocuments().at(0)).fileName().startsWith(QLatin1Char('C')));
    // openpyxl anchors count from zero, hence the +1. The expected [4, 1] places the one picture
    // at row 4, column A, just below the three text lines.
    const QJsonObject cells = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out({"a1": ws["A1"].value, "a2": ws["A2"].value, "a3": ws["A3"].value,
     "pictures": [[i.anchor._from.row + 1, i.anchor._from.col + 1] for i in ws._images]})
)"),
                                                {f.desktop.openedDocuments().at(0)})
                                  .toObject();
    QCOMPARE(cells.value(QStringLiteral("a1")).toString(), QStringLiteral("Мука"));
    QCOMPARE(cells.value(QStringLiteral("a2")).toString(), QStringLiteral("код: ") + kValidCode);
    // 99.99 + 20 % = 119.988 → 119.99, as the card's own field shows it.
    QCOMPARE(cells.value(QStringLiteral("a3")).toString(), SumRubKop(m("119.99")) + QStringLiteral(" / кг"));
    QCOMPARE(cells.value(QStringLiteral("pictures")).toArray(), (QJsonArray{QJsonArray{4, 1}}));
    QCOMPARE(fields::amount(f.committedItem(flour), "cenar"), m("100"));
}

// The journal's "Переоценка" opens the screen registered as "pereocen".
void TstPriceScreens::journalOpensTheRevaluation()
{
    // registerIn adds pereocen to the screens, with owner as parent. The route is then replaced
    // with this fixture's screen, so one click must show it exactly once, with bread selectable.
    ScreensFixture f;
    f.session.fillNameTables();
    const Id bread = f.item(QStringLiteral("Хлеб"), 0, 30, 10);
    f.t.db().commit();
    QWidget owner;
    RevaluationScreen::registerIn(f.ctx, &owner);
    QVERIFY(f.screens.has(QStringLiteral("pereocen")));
    JournalPage page(f.ctx);
    page.showPage();
    QVERIFY(page.button(QStringLiteral("Переоценка"))->isEnabled());
    // The screen of this test answers in place of the one built on first use.
    int shown = 0;
    f.revaluation.setDialogRunner([&shown, bread](RevaluationScreen &screen) {
        ++shown;
        QVERIFY(screen.selectId(Id(bread)));
    });
    f.screens.add(QStringLiteral("pereocen"), [&f](Pick &) { f.revaluation.run(); });
    page.button(QStringLiteral("Переоценка"))->click();
    QCOMPARE(shown, 1);
}

// The reporting page and the goods page's report menu lead to the price
// list; the goods card and the journal find their screens registered.
void TstPriceScreens::mainWindowRoutes()
{
    // Builds the main window with the fixture's session and desktop and a fresh Db. The menu loop
    // keeps the enabled state of the last action carrying the price-list text.
    ScreensFixture f;
    Db db;
    MainWindow window(f.session, db, f.desktop);
    QVERIFY(window.pageButton(MainWindow::Reports, QStringLiteral("Прайс-лист товаров"))->isEnabled());
    bool inMenu = false;
    for (const QAction *item : window.findChildren<QAction *>()) {
        if (item->text() == QStringLiteral("Прайс-лист товаров"))
            inMenu = item->isEnabled();
    }
    QVERIFY(inMenu);
    QVERIFY(window.screens().has(QStringLiteral("cenar_histoty")));
    QVERIFY(window.screens().has(QStringLiteral("pereocen")));
}

// Renders each screen to a PNG in the test build folder. Every screen is shown only inside its
// runner and hidden again right after grab.
void TstPriceScreens::grabScreens()
{
    ScreensFixture f;
    const Id groceries = f.addGroup(QStringLiteral("Бакалея"));
    const Id flour = f.item(QStringLiteral("Мука пшеничная высший сорт"), groceries, 100, 20, kValidCode);
    f.item(QStringLiteral("Сахар-песок"), groceries, 1234.5, 10, QStringLiteral("С-01"));
    f.item(QStringLiteral("Доставка по городу"), f.addGroup(QStringLiteral("Услуги"), 1), 500, 0, QString(),
           1);
    f.addHistory(flour, "01.03.2026", "90", "20", "100", "20");
    f.addHistory(flour, "02.03.2026", "100", "20", "100", "10");
    f.t.db().commit();
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/");
    f.revaluation.setDialogRunner([&](RevaluationScreen &screen) {
        screen.selectId(Id(flour));
        screen.show();
        QVERIFY(screen.grab().save(folder + QStringLiteral("pereocen.png")));
        screen.hide();
    });
    f.revaluation.run();
    f.priceList.setDialogRunner([&](PriceListScreen &screen) {
        screen.form();
        screen.show();
        QVERIFY(screen.grab().save(folder + QStringLiteral("prais.png")));
        screen.hide();
    });
    f.priceList.run();
    f.historyScript = [&](PriceHistoryWindow &window) {
        window.show();
        QVERIFY(window.grab().save(folder + QStringLiteral("cenar_histoty.png")));
        window.hide();
    };
    f.history.run(Id(flour));
    // A standalone PercentDialog with a runner that does nothing: ask(3) returns without input,
    // and the dialog is then shown directly so it can be grabbed.
    PercentDialog dialog;
    dialog.setDialogRunner([](PercentDialog &) {});
    dialog.ask(3);
    dialog.show();
    QVERIFY(dialog.grab().save(folder + QStringLiteral("percent.png")));
}

// QTEST_MAIN creates the application object the widgets need and runs the private slots; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstPriceScreens)
#include "tst_price_screens.moc"
