/*
 * Tests the goods catalogue screen. Each test builds a CatalogueFixture over a scripted database
 * and desktop, and adds sections, groups and items. It then either prepares the screen and calls
 * its actions directly, or runs it with a dialog runner that scripts the user's clicks. Results
 * are read from the grid models, from the Pick that run() fills in, from the texts the scripted
 * desktop recorded, and from committed rows. Session values such as OpenGroupFlag and AccessLevel
 * are set before the screen is built or prepared. Each yes or no is queued with desktop.answer()
 * before the action that asks the question.
 */
#include "fixture.h"
#include "goods/duplicate_goods.h"
#include "goods/goods_card.h"
#include "goods/goods_catalogue.h"
#include "server_refusal.h"
#include "widgets/grid_delegate.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// The goods catalogue: its lists, filters and orders, picking, and the
// maintenance of goods and services with their pseudo-receipts.
class TstGoodsCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void emptyFirstGroupMovesToNext();
    void allGroupsTickedFromSettings();
    // Each slot ending in _data supplies rows that the slot of the same name reads back with
    // QFETCH, so that slot runs once per row.
    void kindsListTheirItems_data();
    void kindsListTheirItems();
    void filtersInAnyCase_data();
    void filtersInAnyCase();
    void sortCycle();
    void cellsArePainted();
    void pickAnswersTheCaller();
    void emptyListDoesNothing();
    void add_data();
    void add();
    void addDeclined();
    void deleteItem_data();
    void deleteItem();
    void copyIsListedAsDuplicate();
    void copyOfLongNameFits();
    void copyOfServiceInCombinedList();
    void editOpensTheCard();
    void readOnlyLevels_data();
    void readOnlyLevels();
    void cancelHiddenForOneCall();
    void addGivenUpLeavesNothing_data();
    void addGivenUpLeavesNothing();
    void copyGivenUpLeavesNothing();
    void addGivenUpAfterACommitInsideTheCard();
    void failureInPickerKeepsCallersWork();
    void grabCatalogue();
};

namespace {

// Gives each test one catalogue screen built on the fixture's context, plus helpers to open it,
// read its list and script the goods card.
struct CatalogueFixture : AppFixture
{
    CatalogueFixture() : screen(ctx)
    {
        // Installs a runner that does nothing, so a screen opened by run() is left as it is unless
        // a test installs its own script.
        screen.setDialogRunner([](GoodsCatalogue &) {});
    }

    // Runs the screen as a caller would. run() fills the pick with the answer (chosen, id, name,
    // goods), and the filled pick is kept in lastPick for the checks.
    void open(int mode, int kind, Id currentId = 0, bool hideCancel = false)
    {
        Pick pick;
        pick.screen = QStringLiteral("VyborT_G");
        pick.mode = mode;
        pick.kind = kind;
        pick.currentId = currentId;
        // hideCancel is set only when asked, so the Pick default holds otherwise.
        // cancelHiddenForOneCall checks that the hiding lasts for this one call.
        if (hideCancel)
            pick.hideCancel = true;
        screen.run(pick);
        lastPick = pick;
    }
    // Opens the screen and leaves it "open" for the test's actions.
    void prepare(int mode, int kind)
    {
        // Unlike open(), no screen name, current id or hideCancel is set; only mode and kind reach
        // the screen.
        Pick pick;
        pick.mode = mode;
        pick.kind = kind;
        screen.prepare(pick);
    }

    // Lists column 0 of the item grid in its displayed order, so the comparisons also check
    // sorting and filtering.
    QStringList names() const
    {
        QStringList list;
        const QAbstractItemModel *model = screen.itemGrid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            list << model->index(r, 0).data().toString();
        return list;
    }

    // The card, when opened, renames the item and saves it.
    void cardSaves(const QString &name)
    {
        screen.card()->setDialogRunner([this, name](GoodsCard &card) {
            // Records the screen's kind at the moment the card opens, so tests can check which
            // kind the card was opened for; for the combined list this stays 9 even though a goods
            // row is written.
            cardKinds << screen.kind();
            card.nameEdit()->setText(name);
            // okClicked() returns whether the card saved; a false result fails the test inside the
            // runner.
            QVERIFY(card.okClicked());
        });
    }

    // Built in the constructor's initialiser list from ctx, so it depends on the AppFixture base
    // being built first.
    GoodsCatalogue screen;
    Pick lastPick;
    // One entry per card opened through cardSaves(), in order.
    QList<int> cardKinds;
};

} // namespace

void TstGoodsCatalogue::emptyFirstGroupMovesToNext()
{
    // OpenGroupFlag is left at its default here, so the group list is shown and items are listed
    // per group.
    CatalogueFixture f;
    const Id drinks = f.addGroup(QStringLiteral("Напитки"));
    f.addGroup(QStringLiteral("Овощи"));
    f.addItem(QStringLiteral("Сок"), drinks);
    f.prepare(GoodsCatalogue::Maintain, GoodsCatalogue::Goods);
    // The "no group" row sorts first and has no items.
    QCOMPARE(f.screen.groupCount(), 3);
    // The first row has no items, so the current group moves on to drinks, the next row, which
    // holds the only item.
    QCOMPARE(f.screen.currentGroupId(), drinks);
    QCOMPARE(f.names(), QStringList{QStringLiteral("Сок")});
    QVERIFY(!f.screen.allGroupsBox()->isChecked());
    QVERIFY(!f.screen.groupGrid()->isHidden());
}

void TstGoodsCatalogue::allGroupsTickedFromSettings()
{
    CatalogueFixture f;
    // With this flag the screen opens with "all groups" ticked, the group grid hidden and every
    // item listed, sorted by name.
    f.session.OpenGroupFlag = 1;
    f.addItem(QStringLiteral("Сок"), f.addGroup(QStringLiteral("Напитки")));
    f.addItem(QStringLiteral("Морковь"), f.addGroup(QStringLiteral("Овощи")));
    f.prepare(GoodsCatalogue::Maintain, GoodsCatalogue::Goods);
    QVERIFY(f.screen.allGroupsBox()->isChecked());
    QVERIFY(f.screen.groupGrid()->isHidden());
    QCOMPARE(f.names(), (QStringList{QStringLiteral("Морковь"), QStringLiteral("Сок")}));
    // Unticking shows the group list and the items of its current group.
    f.screen.allGroupsBox()->click();
    QVERIFY(!f.screen.groupGrid()->isHidden());
    // Unticking starts on the "no group" row, id 0, which has no items here, hence the empty list.
    QCOMPARE(f.screen.currentGroupId(), 0.0);
    QCOMPARE(f.names(), QStringList{});
    f.screen.setCurrentGroupRow(2);
    // Groups are compared by whichever name sits at row 2, so the check holds whether Напитки or
    // Овощи is listed there.
    QCOMPARE(f.names(),
             QStringList{QStringLiteral("Овощи") == f.screen.groupGrid()->currentIndex().data().toString()
                             ? QStringLiteral("Морковь")
                             : QStringLiteral("Сок")});
}

void TstGoodsCatalogue::kindsListTheirItems_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("caption");
    // Kind 0 lists goods only; the group list starts with the empty-named "no group" row.
    QTest::newRow("goods") << 0 << QStringList{QStringLiteral("Сок")}
                           << QStringList{QString(), QStringLiteral("Напитки")} << "Справочник товаров";
    QTest::newRow("services") << 1 << QStringList{QStringLiteral("Доставка")}
                              << QStringList{QString(), QStringLiteral("Работы")} << "Справочник услуг";
    // Kind 9 lists goods and services together, with groups of both kinds, and keeps the goods
    // caption.
    QTest::newRow("both") << 9 << QStringList{QStringLiteral("Доставка"), QStringLiteral("Сок")}
                          << QStringList{QString(), QStringLiteral("Напитки"), QStringLiteral("Работы")}
                          << "Справочник товаров";
}

void TstGoodsCatalogue::kindsListTheirItems()
{
    QFETCH(int, kind);
    QFETCH(QStringList, items);
    QFETCH(QStringList, groups);
    QFETCH(QString, caption);
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    f.addItem(QStringLiteral("Сок"), f.addGroup(QStringLiteral("Напитки")));
    AppFixture::Item service;
    service.name = QStringLiteral("Доставка");
    service.usl = 1;
    // The second argument to addGroup marks the group as a services group; the item's usl is set
    // to 1 to match.
    service.group = f.addGroup(QStringLiteral("Работы"), 1);
    f.addItem(service);
    f.prepare(GoodsCatalogue::Select, kind);
    QCOMPARE(f.names(), items);
    QStringList listedGroups;
    for (int r = 0; r < f.screen.groupCount(); ++r)
        listedGroups << f.screen.groupGrid()->model()->index(r, 0).data().toString();
    QCOMPARE(listedGroups, groups);
    QCOMPARE(f.screen.windowTitle(), caption);
}

void TstGoodsCatalogue::filtersInAnyCase_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // Column 0 indexes the edits array in filtersInAnyCase: 0 name, 1 group, 2 section, 3 code, 4
    // manufacturer. Matching ignores case, so "кофе" finds "Кофе O'Neil".
    QTest::newRow("name, lower case") << 0 << "кофе" << QStringList{QStringLiteral("Кофе O'Neil")};
    // An apostrophe in the filter must match literally and cause no error.
    QTest::newRow("name with apostrophe") << 0 << "o'ne" << QStringList{QStringLiteral("Кофе O'Neil")};
    QTest::newRow("group") << 1 << "напит"
                           << QStringList{QStringLiteral("Кофе O'Neil"), QStringLiteral("Сок"),
                                          QStringLiteral("Сок 100%")};
    QTest::newRow("section") << 2 << "бакал" << QStringList{QStringLiteral("Мука")};
    // "ab1" matches "xAB12" as a substring in any case, but not "A_1".
    QTest::newRow("code") << 3 << "ab1" << QStringList{QStringLiteral("Сок")};
    QTest::newRow("manufacturer") << 4 << "ромаш" << QStringList{QStringLiteral("Мука")};
    QTest::newRow("nothing matches") << 0 << "ёж" << QStringList{};
    // A character the database cannot store yields an empty list; the test checks that no message
    // was shown either.
    QTest::newRow("letters the database cannot hold") << 3 << "中" << QStringList{};
    // "%" and "_" are matched as plain characters, not as wildcards: "%" finds only "Сок 100%",
    // and "_" finds only the code "A_1", not "xAB12".
    QTest::newRow("percent sign in a name") << 0 << "%" << QStringList{QStringLiteral("Сок 100%")};
    QTest::newRow("underscore in a code") << 3 << "_" << QStringList{QStringLiteral("Сок 100%")};
}

void TstGoodsCatalogue::filtersInAnyCase()
{
    QFETCH(int, filter);
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    // Two sections, each with one group, let the group and section filters pick different items.
    const Id drinks = f.addGroup(QStringLiteral("Напитки"), 0, f.addSection(QStringLiteral("ПРОДУКТЫ")));
    const Id flour = f.addGroup(QStringLiteral("Мука и крупы"), 0, f.addSection(QStringLiteral("БАКАЛЕЯ")));
    f.addItem(QStringLiteral("Кофе O'Neil"), drinks);
    f.addItem(QStringLiteral("Сок"), drinks, 0, 0, QStringLiteral("xAB12"));
    f.addItem(QStringLiteral("Сок 100%"), drinks, 0, 0, QStringLiteral("A_1"));
    AppFixture::Item item;
    item.name = QStringLiteral("Мука");
    item.group = flour;
    item.maker = QStringLiteral("ООО \"Ромашка\"");
    f.addItem(item);
    f.prepare(GoodsCatalogue::Select, GoodsCatalogue::Goods);
    // All four items are listed before filtering, so any shorter list comes from the filter.
    QCOMPARE(f.names().size(), 4);
    QLineEdit *edits[] = {f.screen.nameFilter(), f.screen.groupFilter(), f.screen.sectionFilter(),
                          f.screen.codeFilter(), f.screen.makerFilter()};
    edits[filter]->setText(text);
    QCOMPARE(f.names(), items);
    // No error or notice may appear for any filter text, including ones the database cannot hold.
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstGoodsCatalogue::sortCycle()
{
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    f.addItem(QStringLiteral("Бублик"), 0, 30, 0);
    // Price 10 with VAT 20 gives 12.00, which places it between "Апельсин" at 9 and "Вафли" at 11
    // when sorting by price.
    f.addItem(QStringLiteral("апельсин"), 0, 10, 20); // 12.00 with VAT
    f.addItem(QStringLiteral("Вафли"), 0, 11, 0);
    f.addItem(QStringLiteral("Апельсин"), 0, 9, 0);
    f.prepare(GoodsCatalogue::Select, GoodsCatalogue::Goods);
    QCOMPARE(f.screen.nameOrder(), int(GoodsCatalogue::Ascending));
    QCOMPARE(f.screen.priceOrder(), int(GoodsCatalogue::Ascending));
    QCOMPARE(f.screen.nameSortButton()->arrowType(), Qt::UpArrow);
    // Same names in another case are ordered by price with VAT.
    QCOMPARE(f.names(), (QStringList{QStringLiteral("Апельсин"), QStringLiteral("апельсин"),
                                     QStringLiteral("Бублик"), QStringLiteral("Вафли")}));
    f.screen.selectItem(f.screen.currentId());
    // Row 2 is "Бублик"; its id is kept to check that re-sorting keeps the same item current.
    f.screen.setCurrentRow(2);
    const Id kept = f.screen.currentId();
    f.screen.nameSortButton()->click();
    QCOMPARE(f.screen.nameOrder(), int(GoodsCatalogue::Descending));
    QCOMPARE(f.screen.nameSortButton()->arrowType(), Qt::DownArrow);
    // Descending names put Вафли first. The tied pair still runs 9 then 12, so the price tie-break
    // stays ascending.
    QCOMPARE(f.names(), (QStringList{QStringLiteral("Вафли"), QStringLiteral("Бублик"),
                                     QStringLiteral("Апельсин"), QStringLiteral("апельсин")}));
    QCOMPARE(f.screen.currentId(), kept);
    f.screen.nameSortButton()->click();
    QCOMPARE(f.screen.nameOrder(), int(GoodsCatalogue::NoOrder));
    QCOMPARE(f.screen.nameSortButton()->arrowType(), Qt::NoArrow);
    // With no name order, the list follows price ascending alone: 9, 11, 12, 30.
    QCOMPARE(f.names(), (QStringList{QStringLiteral("Апельсин"), QStringLiteral("Вафли"),
                                     QStringLiteral("апельсин"), QStringLiteral("Бублик")}));
    f.screen.priceSortButton()->click();
    // One click on the price button reverses the price order: 30, 12, 11, 9.
    QCOMPARE(f.names(), (QStringList{QStringLiteral("Бублик"), QStringLiteral("апельсин"),
                                     QStringLiteral("Вафли"), QStringLiteral("Апельсин")}));
    // A second click clears the price order as well. The list order is then unspecified, so only
    // the set of names is checked after sorting it here.
    f.screen.priceSortButton()->click();
    // Neither order: every item still listed.
    QCOMPARE(f.screen.priceOrder(), int(GoodsCatalogue::NoOrder));
    QCOMPARE(f.screen.nameOrder(), int(GoodsCatalogue::NoOrder));
    QStringList unordered = f.names();
    unordered.sort();
    QCOMPARE(unordered, (QStringList{QStringLiteral("Апельсин"), QStringLiteral("Бублик"),
                                     QStringLiteral("Вафли"), QStringLiteral("апельсин")}));
    f.screen.nameSortButton()->click();
    QStringList upper;
    // Names are upper-cased before the comparison because the order between the two "апельсин"
    // spellings is not fixed once price gives no tie-break.
    for (const QString &name : f.names())
        upper << name.toUpper();
    QCOMPARE(upper, (QStringList{QStringLiteral("АПЕЛЬСИН"), QStringLiteral("АПЕЛЬСИН"),
                                 QStringLiteral("БУБЛИК"), QStringLiteral("ВАФЛИ")}));
}

void TstGoodsCatalogue::cellsArePainted()
{
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    const Id group = f.addGroup(QStringLiteral("Напитки"), 0, f.addSection(QStringLiteral("ПРОДУКТЫ")));
    AppFixture::Item item;
    item.name = QStringLiteral("Сок");
    item.group = group;
    item.code = QStringLiteral("4600000000008");
    item.maker = QStringLiteral("Завод");
    item.externalCode = QStringLiteral("999999000001");
    item.price = 1000;
    item.vat = 18;
    f.addItem(item);
    item.name = QStringLiteral("Вода");
    item.vat = 0;
    item.priceList = 1;
    item.price = 0.5;
    f.addItem(item);
    // Sets atolok on the first item only; column 6 then shows "[+]" for that row and stays empty
    // for the other.
    f.t.db().exec(QStringLiteral("update tovar set atolok='1' where name2='СОК'"));
    // The English (US) default locale fixes the number format to "1,180.00"; the C locale is
    // restored at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    f.prepare(GoodsCatalogue::Select, GoodsCatalogue::Goods);
    const QAbstractItemModel *m = f.screen.itemGrid()->model();
    const auto cell = [m](int row, int column, int role = Qt::DisplayRole) {
        return m->index(row, column).data(role).toString();
    };
    // "Вода" sorts before "Сок", so row 1 is the first item added and row 0 the second.
    QCOMPARE(cell(1, 0), QStringLiteral("Сок"));
    // The second line of the name cell joins group and section with a slash.
    QCOMPARE(cell(1, 0, GridDelegate::SecondLineRole), QStringLiteral("Напитки/ПРОДУКТЫ"));
    QCOMPARE(cell(1, 1), QStringLiteral("4600000000008"));
    QCOMPARE(cell(1, 1, GridDelegate::SecondLineRole), QStringLiteral("Завод"));
    QCOMPARE(cell(1, 3), QStringLiteral("1,000.00"));
    QCOMPARE(cell(1, 4), QStringLiteral("18%"));
    // Column 5 is price with VAT: 1000 * 1.18 = 1180, shown as "1,180.00".
    QCOMPARE(cell(1, 5), QStringLiteral("1,180.00"));
    QCOMPARE(cell(1, 6), QStringLiteral("[+]"));
    QCOMPARE(cell(1, 7), QStringLiteral("999999000001"));
    QCOMPARE(cell(1, 7, GridDelegate::SecondLineRole), QStringLiteral("1"));
    QCOMPARE(cell(0, 3), QStringLiteral("0.50"));
    // VAT 0 leaves the VAT cell empty rather than "0%".
    QCOMPARE(cell(0, 4), QString());
    QCOMPARE(cell(0, 6), QString());
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Цена с НДС"));
    const QAbstractItemModel *groups = f.screen.groupGrid()->model();
    // Colours of the first group row, the "no group" row, as painted by the group grid's model.
    QCOMPARE(groups->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(235, 255, 234));
    QCOMPARE(groups->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
    QLocale::setDefault(QLocale::c());
}

void TstGoodsCatalogue::pickAnswersTheCaller()
{
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    AppFixture::Item item;
    item.name = QStringLiteral("Сок");
    item.unit = QStringLiteral("л");
    item.price = 55.5;
    item.vat = 10;
    const Id id = f.addItem(item);
    f.addItem(QStringLiteral("Вода"));
    f.screen.setDialogRunner([](GoodsCatalogue &screen) {
        // In select mode the OK button is bold and its tooltip offers to pick the record.
        QCOMPARE(screen.okButton()->toolTip(), QStringLiteral("Выбрать запись из справочника"));
        QVERIFY(screen.okButton()->font().bold());
        screen.okClicked();
    });
    f.open(GoodsCatalogue::Select, GoodsCatalogue::Goods, id);
    QVERIFY(f.lastPick.chosen);
    QCOMPARE(f.lastPick.id, id);
    QCOMPARE(f.lastPick.name, QStringLiteral("Сок"));
    // Money holds cents here: VAT rate 10 becomes fromCents(1000), and price 55.5 becomes
    // fromCents(5550).
    QCOMPARE(f.lastPick.goods.vatRate, Money::fromCents(1000));
    QCOMPARE(f.lastPick.goods.unit, QStringLiteral("л"));
    QCOMPARE(f.lastPick.goods.price, Money::fromCents(5550));
    // Cancel leaves chosen false even though the current item is valid.
    f.screen.setDialogRunner([](GoodsCatalogue &screen) { screen.cancelClicked(); });
    f.open(GoodsCatalogue::Select, GoodsCatalogue::Goods, id);
    QVERIFY(!f.lastPick.chosen);
    // Enter in the item grid chooses the current item.
    f.screen.setDialogRunner([id](GoodsCatalogue &screen) {
        screen.setCurrentRow(0);
        QVERIFY(screen.currentId() != id);
        // selectItem() moves the current row to the item with that id, undoing the move to row 0.
        screen.selectItem(id);
        QTest::keyClick(screen.itemGrid(), Qt::Key_Return);
        // Return in the item grid accepts the dialog, so the current item is chosen without OK.
        QCOMPARE(screen.result(), int(QDialog::Accepted));
    });
    f.open(GoodsCatalogue::Select, GoodsCatalogue::Goods);
    QVERIFY(f.lastPick.chosen);
    QCOMPARE(f.lastPick.id, id);
    // In maintenance mode "Ok!" only closes.
    f.screen.setDialogRunner([](GoodsCatalogue &screen) {
        QCOMPARE(screen.okButton()->text(), QStringLiteral("Ok!"));
        QCOMPARE(screen.okButton()->toolTip(), QStringLiteral("Закрыть справочник"));
        screen.okClicked();
    });
    f.open(GoodsCatalogue::Maintain, GoodsCatalogue::Goods, id);
    QVERIFY(!f.lastPick.chosen);
}

void TstGoodsCatalogue::emptyListDoesNothing()
{
    CatalogueFixture f;
    f.prepare(GoodsCatalogue::Select, GoodsCatalogue::Goods);
    // With no rows, OK, edit, copy and delete must do nothing at all: no card, no question, and
    // the dialog is not accepted.
    QCOMPARE(f.screen.rowCount(), 0);
    f.screen.card()->setDialogRunner([](GoodsCard &) { QFAIL("the card must not open"); });
    f.screen.okClicked();
    f.screen.editRecord();
    f.screen.copyRecord();
    f.screen.deleteRecord();
    QCOMPARE(f.screen.result(), int(QDialog::Rejected));
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstGoodsCatalogue::add_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("usl");
    QTest::addColumn<bool>("pseudoReceipt");
    // Columns: the kind the catalogue is prepared with, the usl expected in the new row, and
    // whether a pseudo-receipt row is expected.
    QTest::newRow("goods") << 0 << 0 << false;
    QTest::newRow("service") << 1 << 1 << true;
    QTest::newRow("combined list adds goods") << 9 << 0 << false;
}

void TstGoodsCatalogue::add()
{
    QFETCH(int, kind);
    QFETCH(int, usl);
    QFETCH(bool, pseudoReceipt);
    CatalogueFixture f;
    const Id group = f.addGroup(QStringLiteral("Группа"), usl);
    f.addItem(QStringLiteral("Старый"), group);
    // All items get the same usl so the old item is listed under the kind being tested.
    f.t.db().exec(QStringLiteral("update tovar set usl=") + QString::number(usl) +
                  QStringLiteral(" where id>0"));
    f.prepare(GoodsCatalogue::Maintain, kind);
    // The new item is expected to land in this current group.
    QCOMPARE(f.screen.currentGroupId(), group);
    f.cardSaves(QStringLiteral("Новый O'Neil"));
    // Answers yes to the question that addRecord() asks before opening the card.
    f.desktop.answer(true);
    f.screen.addRecord();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Добавить новую запись в Справочник\n")});
    QCOMPARE(f.cardKinds, QList<int>{kind});
    // name2 holds the upper-cased name; sqlText() quotes it so the apostrophe in "O'NEIL" is safe
    // in the query.
    const QSqlRecord row = f.committed(QStringLiteral("select * from tovar where name2=") +
                                       sqlText(QStringLiteral("НОВЫЙ O'NEIL")));
    QVERIFY(!row.isEmpty());
    const Id id = toId(row.value(QStringLiteral("id")));
    QCOMPARE(row.value(QStringLiteral("usl")).toInt(), usl);
    QCOMPARE(toId(row.value(QStringLiteral("idgruppa"))), group);
    // An item added without a unit gets "шт.".
    QCOMPARE(row.value(QStringLiteral("edizm")).toString(), QStringLiteral("шт."));
    QCOMPARE(f.screen.currentId(), id);
    // The receipts are read through a second connection rather than the screen's own.
    const DbRows receipts =
        f.t.openSecond()->query(QStringLiteral("select * from obrt where idtovar=") + sqlId(id));
    QCOMPARE(receipts.size(), pseudoReceipt ? 1 : 0);
    if (pseudoReceipt) {
        const QSqlRecord &r = receipts.first();
        // The pseudo-receipt has these fixed values: date 1999-12-31, empty dokum, ttype -1,
        // idoper -1, zero idsklad, idmol, idpost and idsobstv, and stnds 18.
        QCOMPARE(r.value(QStringLiteral("dat")).toDate(), QDate(1999, 12, 31));
        QCOMPARE(r.value(QStringLiteral("dokum")).toString(), QString());
        QCOMPARE(r.value(QStringLiteral("ttype")).toInt(), -1);
        QCOMPARE(toId(r.value(QStringLiteral("idoper"))), Id(-1));
        for (const char *zero : {"idsklad", "idmol", "idpost", "idsobstv"})
            QCOMPARE(r.value(QLatin1String(zero)).toDouble(), 0.0);
        QCOMPARE(r.value(QStringLiteral("stnds")).toDouble(), 18.0);
    }
}

void TstGoodsCatalogue::addDeclined()
{
    CatalogueFixture f;
    f.addItem(QStringLiteral("Старый"));
    f.prepare(GoodsCatalogue::Maintain, GoodsCatalogue::Goods);
    f.screen.card()->setDialogRunner([](GoodsCard &) { QFAIL("the card must not open"); });
    f.desktop.answer(false);
    f.screen.addRecord();
    // Answering no leaves the one existing row and never opens the card.
    QCOMPARE(f.t.db().query(QStringLiteral("select * from tovar where id>0")).size(), 1);
}

void TstGoodsCatalogue::deleteItem_data()
{
    QTest::addColumn<int>("usl");
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("deleted");
    // Columns: usl of the item, whether a receipt is added, the answer to the question, and
    // whether the row is deleted.
    QTest::newRow("goods without receipts") << 0 << false << true << true;
    QTest::newRow("declined") << 0 << false << false << false;
    QTest::newRow("goods with a receipt") << 0 << true << true << false;
    // A service is refused deletion because adding it through the card created its pseudo-receipt.
    QTest::newRow("service") << 1 << false << true << false;
}

void TstGoodsCatalogue::deleteItem()
{
    QFETCH(int, usl);
    QFETCH(bool, receipt);
    QFETCH(bool, yes);
    QFETCH(bool, deleted);
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    Id id = 0;
    f.prepare(GoodsCatalogue::Maintain, usl);
    if (usl == 1) {
        // A service gets its pseudo-receipt when it is added.
        f.cardSaves(QStringLiteral("Доставка"));
        f.desktop.answer(true);
        f.screen.addRecord();
        id = f.screen.currentId();
    } else {
        id = f.addItem(QStringLiteral("Сок"));
        if (receipt)
            f.addReceipt(id);
        // Reloads the list so that the item added directly in the database is current.
        f.screen.loadItems(id);
    }
    // Commits the setup and clears the recorded messages, so only the delete's own messages are
    // checked.
    f.t.db().commit();
    f.desktop.clear();
    f.desktop.answer(yes);
    f.screen.deleteRecord();
    QStringList expected{QStringLiteral("Удалить запись ?")};
    // A refusal after yes adds a second message; after no, only the question appears.
    if (yes && !deleted)
        expected << QStringLiteral("Удаление невозможно, имеются ссылки в карточках операций");
    QCOMPARE(f.desktop.texts(), expected);
    // The delete question defaults to No.
    QVERIFY(f.desktop.messages().first().defaultNo);
    QCOMPARE(f.committedItem(id).isEmpty(), deleted);
    QCOMPARE(f.screen.rowCount(), deleted ? 0 : 1);
}

void TstGoodsCatalogue::copyIsListedAsDuplicate()
{
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    AppFixture::Item item;
    item.name = QStringLiteral("Сок");
    item.group = f.addGroup(QStringLiteral("Напитки"));
    item.code = QStringLiteral("abc1");
    item.unit = QStringLiteral("л");
    item.price = 50;
    item.vat = 20;
    item.priceList = 1;
    item.maker = QStringLiteral("Завод");
    item.externalCode = QStringLiteral("999999000003");
    const Id source = f.addItem(item);
    f.prepare(GoodsCatalogue::Maintain, GoodsCatalogue::Goods);
    QStringList duplicates;
    // Collects the names the duplicate list shows when the card checks the copied name against
    // existing goods.
    f.screen.card()->duplicates()->setDialogRunner([&duplicates](DuplicateGoods &list) {
        for (int r = 0; r < list.rowCount(); ++r)
            duplicates << list.grid()->model()->index(r, 0).data().toString();
    });
    QString openedName;
    f.screen.card()->setDialogRunner([&openedName](GoodsCard &card) {
        openedName = card.nameEdit()->text();
        QVERIFY(card.okClicked());
    });
    f.desktop.answer(true);
    f.screen.copyRecord();
    QCOMPARE(f.desktop.messages().first().text, QStringLiteral("Копировать запись ?"));
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Question);
    // The copy opens with "#КОПИЯ" appended to the source name.
    QCOMPARE(openedName, QStringLiteral("Сок#КОПИЯ"));
    QCOMPARE(duplicates, QStringList{QStringLiteral("Сок")});
    const Id copy = f.screen.currentId();
    QVERIFY(copy != source);
    const QSqlRecord row = f.committedItem(copy);
    QCOMPARE(row.value(QStringLiteral("name2")).toString().trimmed(), QStringLiteral("СОК#КОПИЯ"));
    QCOMPARE(row.value(QStringLiteral("kod")).toString(), QStringLiteral("abc1"));
    // kod2 holds kod upper-cased.
    QCOMPARE(row.value(QStringLiteral("kod2")).toString(), QStringLiteral("ABC1"));
    QCOMPARE(row.value(QStringLiteral("edizm")).toString(), QStringLiteral("л"));
    QCOMPARE(row.value(QStringLiteral("cenar")).toDouble(), 50.0);
    QCOMPARE(row.value(QStringLiteral("stnds")).toDouble(), 20.0);
    QCOMPARE(row.value(QStringLiteral("price")).toInt(), 1);
    QCOMPARE(toId(row.value(QStringLiteral("idgruppa"))), item.group);
    QCOMPARE(row.value(QStringLiteral("usl")).toInt(), 0);
    // kod5 and atolkod are not carried over to the copy; everything else checked above is.
    QCOMPARE(row.value(QStringLiteral("kod5")).toString().trimmed(), QString());
    QCOMPARE(row.value(QStringLiteral("atolkod")).toString().trimmed(), QString());
}

void TstGoodsCatalogue::copyOfLongNameFits()
{
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    // 100 copies of the same Cyrillic letter.
    const QString longName = QString(100, QChar(0x0416));
    f.addItem(longName);
    f.prepare(GoodsCatalogue::Maintain, GoodsCatalogue::Goods);
    f.screen.card()->setDialogRunner([](GoodsCard &card) { QVERIFY(card.okClicked()); });
    f.desktop.answer(true);
    f.screen.copyRecord();
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Копировать запись ?")});
    const QSqlRecord row = f.committedItem(f.screen.currentId());
    // The name is cut to 94 characters so that the 6 characters of "#КОПИЯ" bring it back to 100.
    QCOMPARE(row.value(QStringLiteral("name")).toString().trimmed(),
             longName.left(94) + QStringLiteral("#КОПИЯ"));
}

void TstGoodsCatalogue::copyOfServiceInCombinedList()
{
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    AppFixture::Item service;
    service.name = QStringLiteral("Доставка");
    service.usl = 1;
    f.addItem(service);
    f.prepare(GoodsCatalogue::Maintain, GoodsCatalogue::Both);
    f.screen.card()->setDialogRunner([](GoodsCard &card) { QVERIFY(card.okClicked()); });
    f.desktop.answer(true);
    f.screen.copyRecord();
    const Id copy = f.screen.currentId();
    // Copying a service in the combined list keeps usl 1 and gives the copy its own
    // pseudo-receipt, idoper -1.
    QCOMPARE(f.committedItem(copy).value(QStringLiteral("usl")).toInt(), 1);
    QCOMPARE(
        f.committedCount(QStringLiteral("select * from obrt where idoper=-1 and idtovar=") + sqlId(copy)), 1);
}

void TstGoodsCatalogue::editOpensTheCard()
{
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    const Id id = f.addItem(QStringLiteral("Сок"));
    f.addItem(QStringLiteral("Вода"));
    f.prepare(GoodsCatalogue::Maintain, GoodsCatalogue::Goods);
    f.screen.selectItem(id);
    f.cardSaves(QStringLiteral("Сок яблочный"));
    // Double-click edits in maintenance mode.
    const QModelIndex index = f.screen.itemGrid()->currentIndex();
    // Emits the signal directly rather than sending mouse events; in maintenance mode it opens the
    // card on the current item.
    emit f.screen.itemGrid()->doubleClicked(index);
    QCOMPARE(f.cardKinds, QList<int>{0});
    QCOMPARE(f.committedItem(id).value(QStringLiteral("name")).toString().trimmed(),
             QStringLiteral("Сок яблочный"));
    QCOMPARE(f.screen.currentId(), id);
    // The renamed item is re-sorted after "Вода" and stays current.
    QCOMPARE(f.names(), (QStringList{QStringLiteral("Вода"), QStringLiteral("Сок яблочный")}));
}

void TstGoodsCatalogue::readOnlyLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("readOnly");
    // Levels up to 3 can edit; levels 4 and 5 are read-only.
    QTest::newRow("level 1") << 1 << false;
    QTest::newRow("level 3") << 3 << false;
    QTest::newRow("level 4") << 4 << true;
    QTest::newRow("level 5") << 5 << true;
}

void TstGoodsCatalogue::readOnlyLevels()
{
    QFETCH(int, level);
    QFETCH(bool, readOnly);
    // Uses a plain AppFixture because AccessLevel must be set before the screen is constructed,
    // and CatalogueFixture builds its screen at once.
    AppFixture base;
    base.session.AccessLevel = level;
    base.session.OpenGroupFlag = 1;
    const Id id = base.addItem(QStringLiteral("Сок"));
    GoodsCatalogue screen(base.ctx);
    for (const QPushButton *b :
         {screen.addButton(), screen.editButton(), screen.deleteButton(), screen.copyButton()})
        QCOMPARE(b->isVisibleTo(&screen), !readOnly);
    if (!readOnly)
        return;
    Pick pick;
    pick.mode = GoodsCatalogue::Maintain;
    screen.prepare(pick);
    screen.card()->setDialogRunner([](GoodsCard &) { QFAIL("the card must not open"); });
    // No question is asked (the scripted desktop fails on one) and nothing changes.
    screen.addRecord();
    screen.editRecord();
    screen.copyRecord();
    screen.deleteRecord();
    // Double-clicking, which edits in maintenance mode, must not open the card either.
    emit screen.itemGrid()->doubleClicked(screen.itemGrid()->currentIndex());
    QCOMPARE(base.t.db().query(QStringLiteral("select * from tovar where id>0")).size(), 1);
    QVERIFY(!base.t.db().query(QStringLiteral("select * from tovar where id=") + sqlId(id)).isEmpty());
}

void TstGoodsCatalogue::cancelHiddenForOneCall()
{
    CatalogueFixture f;
    bool shown = true;
    f.screen.setDialogRunner(
        [&shown](GoodsCatalogue &screen) { shown = screen.cancelButton()->isVisibleTo(&screen); });
    // The last argument hides the cancel button for this run only.
    f.open(GoodsCatalogue::Maintain, GoodsCatalogue::Goods, 0, true);
    QVERIFY(!shown);
    // After the run returns, the button is visible again.
    QVERIFY(f.screen.cancelButton()->isVisibleTo(&f.screen));
    f.open(GoodsCatalogue::Select, GoodsCatalogue::Goods);
    // The next run without hideCancel shows it during the run.
    QVERIFY(shown);
}

void TstGoodsCatalogue::addGivenUpLeavesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("goods") << 0;
    QTest::newRow("service") << 1;
}

void TstGoodsCatalogue::addGivenUpLeavesNothing()
{
    QFETCH(int, kind);
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    AppFixture::Item item;
    item.name = QStringLiteral("Старый");
    item.usl = kind;
    const Id old = f.addItem(item);
    f.t.db().commit();
    f.prepare(GoodsCatalogue::Maintain, kind);
    f.screen.card()->setDialogRunner([](GoodsCard &card) {
        // A new item opens with an empty name; the price typed here must not survive the cancel.
        QCOMPARE(card.nameEdit()->text(), QString());
        card.priceEdit()->setText(QStringLiteral("5"));
        card.cancelClicked();
    });
    f.desktop.answer(true);
    f.screen.addRecord();
    QCOMPARE(f.names(), QStringList{QStringLiteral("Старый")});
    // After the cancel the list and the current item return to the old one.
    QCOMPARE(f.screen.currentId(), old);
    // No uncommitted work is left on the connection.
    QVERIFY(!f.t.db().hasPendingWork());
    QCOMPARE(f.committedCount(QStringLiteral("select * from tovar where id<>0")), 1);
    // No pseudo-receipt is kept for a service whose card was cancelled.
    QCOMPARE(f.committedCount(QStringLiteral("select * from obrt")), 0);
}

void TstGoodsCatalogue::copyGivenUpLeavesNothing()
{
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    AppFixture::Item service;
    service.name = QStringLiteral("Доставка");
    service.usl = 1;
    f.addItem(service);
    f.t.db().commit();
    f.prepare(GoodsCatalogue::Maintain, GoodsCatalogue::Services);
    f.screen.card()->setDialogRunner([](GoodsCard &card) {
        // The card for a copy opens with the suffixed name; cancelling it must leave neither a
        // tovar nor an obrt row behind.
        QCOMPARE(card.nameEdit()->text(), QStringLiteral("Доставка#КОПИЯ"));
        card.cancelClicked();
    });
    f.desktop.answer(true);
    f.screen.copyRecord();
    QCOMPARE(f.names(), QStringList{QStringLiteral("Доставка")});
    QCOMPARE(f.committedCount(QStringLiteral("select * from tovar where id<>0")), 1);
    QCOMPARE(f.committedCount(QStringLiteral("select * from obrt")), 0);
}

// A group added from the card commits the new item with it; giving the card
// up still leaves nothing.
void TstGoodsCatalogue::addGivenUpAfterACommitInsideTheCard()
{
    CatalogueFixture f;
    f.session.OpenGroupFlag = 1;
    // Registers a "gruppa" screen handler that inserts and commits group 4000, then answers the
    // card as if that group had been picked, so a commit happens while the card is open.
    f.screens.add(QStringLiteral("gruppa"), [&f](Pick &pick) {
        f.t.db().exec(QStringLiteral("insert into gruppat (id,name,name2,idrazdel,usl) values (4000,'Новая',"
                                     "'НОВАЯ',0,1)"));
        f.t.db().commit();
        pick.chosen = true;
        pick.id = 4000;
        pick.name = QStringLiteral("Новая");
    });
    f.prepare(GoodsCatalogue::Maintain, GoodsCatalogue::Services);
    f.screen.card()->setDialogRunner([](GoodsCard &card) {
        card.chooseGroup();
        card.cancelClicked();
    });
    f.desktop.answer(true);
    f.screen.addRecord();
    QCOMPARE(f.committedCount(QStringLiteral("select * from tovar where id<>0")), 0);
    QCOMPARE(f.committedCount(QStringLiteral("select * from obrt")), 0);
    // The group committed inside the card survives the cancel.
    QCOMPARE(f.committedCount(QStringLiteral("select * from gruppat where id=4000")), 1);
}

// Opened from an operation card with work pending, the catalogue's own
// failure takes back only what the catalogue did.
void TstGoodsCatalogue::failureInPickerKeepsCallersWork()
{
    CatalogueFixture f;
    // Makes the server refuse deletes on tovar, so the delete below fails.
    refuseOnServer(f.t.db(), QStringLiteral("tovar"), QStringLiteral("delete"));
    f.session.OpenGroupFlag = 1;
    const Id id = f.addItem(QStringLiteral("Сок"));
    f.t.db().commit();
    // Uncommitted row that stands for the calling operation card's pending work.
    f.t.db().exec(QStringLiteral("insert into oper (id,ttype,ttype2) values (7000,4,0)"));
    f.screen.setDialogRunner([&f, id](GoodsCatalogue &screen) {
        f.desktop.answer(true);
        screen.deleteRecord();
        QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Error);
        // The server's refusal text reaches the error message shown to the user.
        QVERIFY(f.desktop.lastText().contains(QStringLiteral("Refused by the server")));
        // The failed delete keeps the item current, so it can still be picked.
        QCOMPARE(screen.currentId(), id);
        screen.okClicked();
    });
    f.open(GoodsCatalogue::Select, GoodsCatalogue::Goods, id);
    QVERIFY(f.lastPick.chosen);
    // The caller's insert is still pending and visible on this connection, yet nothing of it has
    // been committed.
    QVERIFY(f.t.db().hasPendingWork());
    QVERIFY(f.t.db().exists(QStringLiteral("select first 1 id from oper where id=7000")));
    QCOMPARE(f.committedCount(QStringLiteral("select * from oper where id=7000")), 0);
}

void TstGoodsCatalogue::grabCatalogue()
{
    CatalogueFixture f;
    const Id drinks = f.addGroup(QStringLiteral("Напитки"), 0, f.addSection(QStringLiteral("ПРОДУКТЫ")));
    f.addGroup(QStringLiteral("Хозтовары"));
    AppFixture::Item item;
    item.group = drinks;
    item.name = QStringLiteral("Сок яблочный 1 л");
    item.code = QStringLiteral("4600000000008");
    item.maker = QStringLiteral("ООО \"Ромашка\"");
    item.externalCode = QStringLiteral("999999000001");
    item.price = 1234.5;
    item.vat = 20;
    f.addItem(item);
    item.name = QStringLiteral("Кофе \"Jacobs\" O'Neil");
    item.price = 350;
    item.priceList = 1;
    f.addItem(item);
    // Shows the screen, saves a picture of it to the test build directory, and hides it again
    // before the run returns.
    f.screen.setDialogRunner([](GoodsCatalogue &screen) {
        screen.show();
        QVERIFY(screen.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/vybort_g.png")));
        screen.hide();
    });
    f.open(GoodsCatalogue::Select, GoodsCatalogue::Goods);
    QCOMPARE(f.screen.rowCount(), 2);
}

QTEST_MAIN(TstGoodsCatalogue)
#include "tst_goods_catalogue.moc"
