/*
 * Tests the price rules of the warehouse: the VAT and money texts, the shared VAT rounding, the
 * price history, revaluation by a percentage, the price list with its sheet, single price tags,
 * sheets of many tags, and the price-list command line. Most tests build a fresh PriceFixture
 * database, call the rule under test and compare results in memory. Sheet tests copy a template
 * into the fixture's temporary folder, fill and save it, then read it back through a Python
 * openpyxl script run by sheet_reader::run. The fixture's shared goods set, from
 * addPriceListGoods, feeds the price-list choice, amount, sheet and command-line tests, so their
 * expected lists all depend on it.
 */
#include "app/command_line.h"
#include "common/numtools.h"
#include "common/record_fields.h"
#include "fixture.h"
#include "goods/barcodes.h"
#include "goods/goods_rules.h"
#include "platform/xlsx.h"
#include "sheet_reader.h"
#include "warehouse/prices/price_history.h"
#include "warehouse/prices/price_list.h"
#include "warehouse/prices/price_tags.h"
#include "warehouse/prices/price_texts.h"
#include "warehouse/prices/revaluation.h"
#include "warehouse/sales/goods_picker_rows.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace prices;

// The price rules: the history, the revaluation by a percentage, the price
// list and its sheet, the tag of one item and the sheet of many tags.
class TstPriceRules : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void oneRoundingRule_data();
    void oneRoundingRule();
    void historyInDateThenIdOrder();
    void historyDeleteOfAGoneRow();
    void vatOnlyChangeKeepsThePrice();
    void revaluationList();
    void revaluedPrice_data();
    void revaluedPrice();
    void percentRefusal_data();
    void percentRefusal();
    void revalueByPercent();
    void revalueByPercentInRubles();
    void priceListChoices_data();
    void priceListChoices();
    void priceListAmounts();
    void priceListFilterAndProgress();
    void priceListSheet();
    void priceTagWithBars();
    void priceTagWithoutCode();
    void tagPlaces_data();
    void tagPlaces();
    void tagSheetLayout();
    void tagSheetOfOnePage();
    void commandLine_data();
    void commandLine();
    void commandLineUsage_data();
    void commandLineUsage();
};

namespace {

// Parses a literal amount and dereferences the result without a check, so callers pass only text
// that Money::parse accepts.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Used as a code the rules treat as valid: the tag test expects a bar picture for it, and the
// filter test matches it by its leading digits.
const QString kValidCode = QStringLiteral("4600000000008");

// Adds to AppFixture a helper for goods with every price-list field set, the shared price-list
// goods, and a temporary folder that holds template copies for the sheet tests.
struct PriceFixture : AppFixture
{
    // The price-list goods: two groups, prices with and without VAT, one
    // item at 0.004 (0.00 once stored), one item kept out of the price list.
    void addPriceListGoods()
    {
        // The expected price lists read from this set: "Соль" is the only zero price, "Сахар" the
        // only item with a nonzero priceList field, and "Доставка" the only service. It is
        // committed before any list is built from it.
        const Id groceries = addGroup(QStringLiteral("Бакалея"));
        const Id services = addGroup(QStringLiteral("Услуги"), 1);
        add(QStringLiteral("Мука"), groceries, 100, 20, kValidCode, 0, QStringLiteral("Макфа"));
        add(QStringLiteral("Соль"), groceries, 0.004, 0);
        add(QStringLiteral("Сахар"), groceries, 50, 0, {}, 0, {}, 1);
        add(QStringLiteral("Доставка"), services, 300, 20, QString(), 1);
        t.db().commit();
    }
    Id add(const QString &name, Id group, double price, double vat, const QString &code = {},
               int usl = 0, const QString &maker = {}, int priceList = 0)
    {
        // Fills every field the price rules read and stores the item through addItem, returning
        // its id. The defaults give a goods item, not a service, with no code, no maker and
        // priceList 0.
        Item item;
        item.name = name;
        item.group = group;
        item.price = price;
        item.vat = vat;
        item.code = code;
        item.usl = usl;
        item.maker = maker;
        item.priceList = priceList;
        return addItem(item);
    }

    QString copyTemplate(const QString &name)
    {
        // The copy gets a "copy-" prefix inside the temporary folder, so filling it never touches
        // the template in the forms folder.
        const QString path = QDir(dir.path()).filePath(QStringLiteral("copy-") + name);
        // Removing an earlier copy first is needed because QFile::copy does not overwrite an
        // existing file.
        QFile::remove(path);
        // A missing template stops the whole run with qFatal, since no sheet test can go on
        // without it.
        if (!QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + name, path))
            qFatal("no template %s", qPrintable(name));
        return path;
    }

    // Lives as long as the fixture; sheet copies and the command-line output are written here.
    QTemporaryDir dir;
};

// Reduces a price list to comparable text: group rows become "G:" plus the group name, item rows
// "I:" plus the item name, in list order.
QStringList listed(const std::vector<PriceListRow> &rows)
{
    QStringList names;
    for (const PriceListRow &r : rows)
        names << (r.uroven == GroupRow ? QStringLiteral("G:") + r.nameg : QStringLiteral("I:") + r.namet);
    return names;
}

} // namespace

void TstPriceRules::texts_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");
    // Money text groups thousands with the platform's separator, so the grouped rows build their
    // expected text from it.
    const QString sep = thousandsSeparator();
    // vatMark writes "ндс=" plus the rate and "%", keeps a fractional rate as given (10.5), and
    // gives "-" for a zero rate.
    QTest::newRow("history mark 20") << "mark"
                                     << "20"
                                     << "ндс=20%";
    QTest::newRow("history mark 10.5") << "mark"
                                       << "10.5"
                                       << "ндс=10.5%";
    QTest::newRow("history mark none") << "mark"
                                       << "0"
                                       << "-";
    QTest::newRow("rate 18") << "rate"
                             << "18"
                             << "18%";
    QTest::newRow("rate none") << "rate"
                               << "0"
                               << "-";
    // moneyText always shows two decimals: 1234567.5 becomes "1", separator, "234", separator,
    // "567.50". A negative amount keeps its minus sign before the first group.
    QTest::newRow("price grouped") << "money"
                                   << "1234567.5"
                                   << QStringLiteral("1") + sep + QStringLiteral("234") + sep +
                                          QStringLiteral("567.50");
    QTest::newRow("price small") << "money"
                                 << "0.05"
                                 << "0.05";
    QTest::newRow("price negative") << "money"
                                    << "-1234.5" << QStringLiteral("-1") + sep + QStringLiteral("234.50");
}

void TstPriceRules::texts()
{
    QFETCH(QString, what);
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    const Money value = *Money::parse(amount);
    // The "what" column picks the text function under test: "mark" for vatMark, "rate" for
    // rateText, anything else for moneyText.
    const QString got = what == QLatin1String("mark")   ? vatMark(value)
                        : what == QLatin1String("rate") ? rateText(value)
                                                        : moneyText(value);
    QCOMPARE(got, expected);
}

void TstPriceRules::oneRoundingRule_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("withVat");
    // Price plus VAT at the rate in percent, rounded half up to the kopeck: 0.05 at 10 % is 0.055
    // and becomes 0.06, while 0.04 at 10 % is 0.044 and stays 0.04.
    QTest::newRow("100 at 20") << "100"
                               << "20"
                               << "120.00";
    QTest::newRow("half kopeck up") << "0.05"
                                    << "10"
                                    << "0.06";
    QTest::newRow("just under half") << "0.04"
                                     << "10"
                                     << "0.04";
    // 99.99 at 18 % is 99.99 + 17.9982 = 117.9882, which rounds up to 117.99.
    QTest::newRow("18 % of 99.99") << "99.99"
                                   << "18"
                                   << "117.99"; // 117.9882
    // 33.33 at 10.5 % adds 3.49965, so the exact sum is 36.82965, and rounding gives 36.83.
    QTest::newRow("fractional rate") << "33.33"
                                     << "10.5"
                                     << "36.83"; // 36.829965
    QTest::newRow("no VAT") << "1234.5"
                            << "0"
                            << "1234.50";
}

// The card, the picker, the revaluation, the price list and the tags agree to the kopeck.
void TstPriceRules::oneRoundingRule()
{
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, withVat);
    const Money p = *Money::parse(price);
    const Money r = *Money::parse(rate);
    const Money expected = *Money::parse(withVat);
    // The goods card, the sales picker and a revaluation row each compute the price with VAT their
    // own way; all must give the same value.
    QCOMPARE(goods::priceWithVat(p, r), expected);
    QCOMPARE(sales::priceWithVat(p, r), expected);
    GoodsPrice row;
    row.cenar = p;
    row.stnds = r;
    QCOMPARE(row.withVat(), expected);

    // The price list is checked through the database as well, so the stored price and rate go
    // through the same rounding.
    PriceFixture f;
    const Id group = f.addGroup(QStringLiteral("Группа"));
    f.add(QStringLiteral("Товар"), group, p.toDouble(), r.toDouble());
    const std::vector<PriceListRow> rows = buildPriceList(f.t.db(), {}, {ZeroPrices::All, PriceMark::All});
    // With both choices set to All, the list holds the group row followed by the single item row,
    // which is why the item is read at index 1.
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows.at(1).sp2, expected);
    // priceLine builds the tag's price text from the amount and unit; name and code are left empty
    // because only the price part is compared.
    QCOMPARE(priceLine({QString(), QString(), QStringLiteral("шт."), rows.at(1).sp2}),
             SumRubKop(expected) + QStringLiteral(" / шт."));
}

void TstPriceRules::historyInDateThenIdOrder()
{
    PriceFixture f;
    const Id item = f.addItem(QStringLiteral("Чай"), 0, 30, 20);
    const Id other = f.addItem(QStringLiteral("Кофе"), 0, 40, 20);
    // Ids out of date order, two changes on one day.
    const struct
    {
        int id;
        const char *day;
        Id item;
        const char *oldPrice;
    } rows[] = {{9003, "02.03.2026", item, "10"},
                {9001, "05.03.2026", item, "20"},
                {9004, "01.03.2026", item, "5"},
                {9002, "02.03.2026", item, "7"},
                {9005, "01.01.2026", other, "1"}};
    // Each row shares the new price 30 and both rates of 20; only the id, the day, the item and
    // the old price vary.
    for (const auto &r : rows)
        f.t.db().exec(QStringLiteral("insert into cenar (id,dat,idtovar,oldcenar,oldstnds,newcenar,newstnds) "
                                     "values (%1,'%2',%3,%4,20,30,20)")
                          .arg(r.id)
                          .arg(QString::fromLatin1(r.day), sqlId(r.item), QString::fromLatin1(r.oldPrice)));
    const std::vector<HistoryRow> history = priceHistory(f.t.db(), Id(item));
    QList<Id> ids;
    for (const HistoryRow &h : history)
        ids << h.id;
    // First day: 9004; the next day holds 9002 then 9003; 9001 comes last. Row 9005 belongs to the
    // other item and so is left out.
    QCOMPARE(ids, (QList<Id>{9004, 9002, 9003, 9001}));
    // The front row's old price, day and new rate show that each history field is read back from
    // the stored row.
    QCOMPARE(history.front().oldcenar, m("5"));
    QCOMPARE(history.front().dat, QDate(2026, 3, 1));
    QCOMPARE(history.front().newstnds, m("20"));
}

void TstPriceRules::historyDeleteOfAGoneRow()
{
    PriceFixture f;
    const Id item = f.addItem(QStringLiteral("Чай"), 0, 30, 20);
    // One history row is written through the goods rules, then its id is taken from the history
    // itself.
    goods::addPriceHistory(f.t.db(), item, QDate(2026, 3, 1), {m("20"), m("20")}, {m("30"), m("20")});
    const Id row = priceHistory(f.t.db(), Id(item)).at(0).id;
    // deleteHistoryRow reports whether a row was removed: true the first time, false once the row
    // is gone, and the item's history is then empty.
    QVERIFY(deleteHistoryRow(f.t.db(), row));
    QVERIFY(!deleteHistoryRow(f.t.db(), row));
    QVERIFY(priceHistory(f.t.db(), Id(item)).empty());
}

void TstPriceRules::vatOnlyChangeKeepsThePrice()
{
    PriceFixture f;
    const Id item = f.addItem(QStringLiteral("Хлеб"), 0, 100, 20);
    const goods::ItemPrice before{m("100"), m("20")};
    const goods::ItemPrice after{m("100"), m("10")};
    // A change of the VAT rate alone counts as a price change, so it gets a history row even
    // though the price itself stays 100.
    QVERIFY(goods::priceChangeRecorded(before, after));
    goods::addPriceHistory(f.t.db(), item, QDate(2026, 4, 1), before, after);
    const HistoryRow h = priceHistory(f.t.db(), Id(item)).at(0);
    QCOMPARE(moneyText(h.oldcenar), QStringLiteral("100.00"));
    QCOMPARE(vatMark(h.oldstnds), QStringLiteral("ндс=20%"));
    QCOMPARE(moneyText(h.newcenar), QStringLiteral("100.00"));
    QCOMPARE(vatMark(h.newstnds), QStringLiteral("ндс=10%"));
    // A first price is no change: nothing would be recorded.
    QVERIFY(!goods::priceChangeRecorded({}, after));
}

void TstPriceRules::revaluationList()
{
    PriceFixture f;
    // The bread group sits under a section so each revaluation row can carry the section name in
    // its namer field.
    const Id section = f.addSection(QStringLiteral("ПРОДУКТЫ"));
    const Id group = f.addGroup(QStringLiteral("Хлеб"), 0, section);
    f.add(QStringLiteral("Батон"), group, 100, 20, QStringLiteral("111"), 0, QStringLiteral("Пекарня №1"));
    f.add(QStringLiteral("Булка"), group, 33.33, 10);
    // A service with no group goes in as well, showing that rows without a group are still listed.
    f.add(QStringLiteral("Стрижка"), 0, 500, 0, QString(), 1);
    ListFilter filter;
    // An empty ListFilter asks for every item, goods and services alike.
    std::vector<GoodsPrice> rows = revaluationRows(f.t.db(), filter);
    QStringList names;
    for (const GoodsPrice &r : rows)
        names << r.name;
    // Goods and services together, by name, the 0 row among them.
    QVERIFY(names.indexOf(QStringLiteral("Батон")) < names.indexOf(QStringLiteral("Булка")));
    QVERIFY(names.contains(QStringLiteral("Стрижка")));
    const auto find = [&rows](const QString &name) {
        return *std::find_if(rows.begin(), rows.end(),
                             [&name](const GoodsPrice &r) { return r.name == name; });
    };
    QCOMPARE(find(QStringLiteral("Батон")).withVat(), m("120.00"));
    // 33.33 at 10 % is 36.663, which rounds down to 36.66.
    QCOMPARE(find(QStringLiteral("Булка")).withVat(), m("36.66")); // 33.33 + 3.333 → 36.66
    QCOMPARE(find(QStringLiteral("Батон")).namer, QStringLiteral("ПРОДУКТЫ"));
    QCOMPARE(find(QStringLiteral("Стрижка")).usl, 1);

    // A lower-case part of the maker's name still finds "Пекарня №1", and only that item.
    filter.maker = QStringLiteral("пекарня");
    rows = revaluationRows(f.t.db(), filter);
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows.at(0).name, QStringLiteral("Батон"));
    // The filter is reset before the section is tried, so the maker condition does not carry over;
    // a section name that matches nothing gives no rows.
    filter = {};
    filter.section = QStringLiteral("нет такого");
    QVERIFY(revaluationRows(f.t.db(), filter).empty());
}

void TstPriceRules::revaluedPrice_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("rubles");
    QTest::addColumn<QString>("expected");
    // revaluedPrice adds the percent to the price, then rounds half away from zero to the kopeck,
    // or to whole rubles when asked. 99.99 plus 15 % is 114.9885, which becomes 114.99 in kopecks.
    QTest::newRow("plus ten") << "100"
                              << "10" << false << "110.00";
    QTest::newRow("kopeck rounding up") << "99.99"
                                        << "15" << false << "114.99"; // 114.9885
    QTest::newRow("half kopeck away from zero") << "0.05"
                                                << "10" << false << "0.06"; // 0.055
    QTest::newRow("fractional percent") << "200"
                                        << "2.5" << false << "205.00";
    QTest::newRow("minus half") << "100"
                                << "-50" << false << "50.00";
    // 1 less 99.5 % leaves 0.005, which rounds up to 0.01, so a price cut by less than 100 % never
    // drops to zero.
    QTest::newRow("nearly all off") << "1"
                                    << "-99.5" << false << "0.01"; // 0.005
    // Rounding to rubles works on the same exact result: 114.9885 becomes 115.00, and 10.49 at 0 %
    // falls to 10.00 while 10.50 rises to 11.00.
    QTest::newRow("rubles up") << "99.99"
                               << "15" << true << "115.00";
    QTest::newRow("rubles down") << "10.49"
                                 << "0" << true << "10.00";
    QTest::newRow("rubles half up") << "10.50"
                                    << "0" << true << "11.00";
    // 149.90 less 10 % is 134.91, which rounds up to 135 rubles.
    QTest::newRow("rubles of a discount") << "149.90"
                                          << "-10" << true << "135.00"; // 134.91
    // A zero price stays zero at any percent.
    QTest::newRow("zero stays zero") << "0"
                                     << "25" << false << "0.00";
}

void TstPriceRules::revaluedPrice()
{
    QFETCH(QString, price);
    QFETCH(QString, percent);
    QFETCH(bool, rubles);
    QFETCH(QString, expected);
    QCOMPARE(prices::revaluedPrice(*Money::parse(price), *Money::parse(percent),
                                   rubles ? Rounding::Rubles : Rounding::Kopecks),
             *Money::parse(expected));
}

void TstPriceRules::percentRefusal_data()
{
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("refused");
    // A change of -100 % or lower is refused with the message below, while -99.99 % and every
    // larger percent are accepted.
    QTest::newRow("all off") << "-100" << true;
    QTest::newRow("more than all") << "-150" << true;
    QTest::newRow("just under all") << "-99.99" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("double") << "100" << false;
}

void TstPriceRules::percentRefusal()
{
    QFETCH(QString, percent);
    QFETCH(bool, refused);
    // An empty text from percentRefusal means the percent is accepted; otherwise the text is the
    // reason shown to the user.
    const QString why = prices::percentRefusal(*Money::parse(percent));
    QCOMPARE(!why.isEmpty(), refused);
    if (refused)
        QCOMPARE(why, QStringLiteral("Процент изменения цены должен быть больше -100"));
}

void TstPriceRules::revalueByPercent()
{
    PriceFixture f;
    const Id bread = f.addItem(QStringLiteral("Хлеб"), 0, 100, 20);
    // Added with only a name and no price, this item stays unchanged by the revaluation.
    const Id fresh = f.addItem(QStringLiteral("Новинка"));
    const Id milk = f.addItem(QStringLiteral("Молоко"), 0, 49.99, 10);
    f.t.db().commit();
    // Four ids are passed, one of which matches no item. Bread (100 → 110.00) and milk (49.99 →
    // 54.989 → 54.99) change; the item without a price and the unknown id make up the two
    // unchanged.
    const RevaluationResult result =
        prices::revalueByPercent(f.t.db(), {Id(bread), Id(fresh), Id(milk), Id(999999)}, m("10"),
                                 Rounding::Kopecks, QDate(2026, 5, 2));
    // The work is committed before it is checked, since each check reads committed rows.
    f.t.db().commit();
    QCOMPARE(result.changed, 2);
    QCOMPARE(result.unchanged, 2);

    QCOMPARE(fields::amount(f.committedItem(bread), "cenar"), m("110.00"));
    QCOMPARE(fields::amount(f.committedItem(milk), "cenar"), m("54.99")); // 54.989
    // Revaluation changes the price only; the VAT rate stays 10.
    QCOMPARE(fields::amount(f.committedItem(milk), "stnds"), m("10"));
    // The test expects atolok set to "1" on a changed item and left empty on an unchanged one.
    QCOMPARE(fields::text(f.committedItem(bread), "atolok"), QStringLiteral("1"));
    QVERIFY(fields::text(f.committedItem(fresh), "atolok").isEmpty());
    QCOMPARE(f.committedCount(QStringLiteral("select id from cenar where idtovar=") + sqlId(fresh)), 0);

    // A changed item's history row keeps the old and new price with its rate, dated with the date
    // passed to revalueByPercent.
    const QSqlRecord h = f.committed(QStringLiteral("select * from cenar where idtovar=") + sqlId(bread));
    QCOMPARE(fields::amount(h, "oldcenar"), m("100"));
    QCOMPARE(fields::amount(h, "oldstnds"), m("20"));
    QCOMPARE(fields::amount(h, "newcenar"), m("110"));
    QCOMPARE(fields::amount(h, "newstnds"), m("20"));
    QCOMPARE(fields::date(h, "dat"), QDate(2026, 5, 2));
    // Exactly one history row per changed item, two in all.
    QCOMPARE(f.committedCount(QStringLiteral("select id from cenar")), 2);
}

void TstPriceRules::revalueByPercentInRubles()
{
    PriceFixture f;
    const Id round = f.addItem(QStringLiteral("Ровная"), 0, 100, 0);
    const Id odd = f.addItem(QStringLiteral("Дробная"), 0, 99.40, 20);
    f.t.db().commit();
    // +0.5 %: 100.50 → 101 rubles; 99.897 → 100 rubles.
    prices::revalueByPercent(f.t.db(), {Id(round), Id(odd)}, m("0.5"), Rounding::Rubles, QDate(2026, 5, 2));
    f.t.db().commit();
    QCOMPARE(fields::amount(f.committedItem(round), "cenar"), m("101.00"));
    QCOMPARE(fields::amount(f.committedItem(odd), "cenar"), m("100.00"));
    // A rounding that keeps the price changes nothing.
    const RevaluationResult again =
        prices::revalueByPercent(f.t.db(), {Id(round)}, m("0.1"), Rounding::Rubles, QDate(2026, 5, 3));
    QCOMPARE(again.changed, 0);
    QCOMPARE(f.committedCount(QStringLiteral("select id from cenar where idtovar=") + sqlId(round)), 1);
}

void TstPriceRules::priceListChoices_data()
{
    QTest::addColumn<int>("zero");
    QTest::addColumn<int>("mark");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected");
    // The choice columns are cast to ZeroPrices, PriceMark and ItemKind. Zero: 0 hides zero
    // prices, 1 shows them too, 2 shows only them. Mark: 0 lists items with priceList 0, 1 lists
    // every item, 2 lists only those with a nonzero priceList. Kind: 0 for all, 1 for goods, 2 for
    // services.
    QTest::newRow("first items") << 0 << 0 << 0
                                 << QStringList{"G:Бакалея", "I:Мука", "G:Услуги", "I:Доставка"};
    QTest::newRow("zero prices too") << 1 << 0 << 0
                                     << QStringList{"G:Бакалея", "I:Мука", "I:Соль", "G:Услуги",
                                                    "I:Доставка"};
    // The services' group stays though its only item is left out.
    QTest::newRow("only zero prices") << 2 << 0 << 0 << QStringList{"G:Бакалея", "I:Соль", "G:Услуги"};
    QTest::newRow("marked or not") << 0 << 1 << 0
                                   << QStringList{"G:Бакалея", "I:Мука", "I:Сахар", "G:Услуги", "I:Доставка"};
    // Only "Сахар" has a nonzero priceList, so this list holds a single group and item, and the
    // services' group is absent here.
    QTest::newRow("only unmarked") << 0 << 2 << 0 << QStringList{"G:Бакалея", "I:Сахар"};
    // Kind 1 keeps the grocery goods, which still pass through the default zero and mark choices,
    // so only "Мука" is left.
    QTest::newRow("goods") << 0 << 0 << 1 << QStringList{"G:Бакалея", "I:Мука"};
    QTest::newRow("services") << 0 << 0 << 2 << QStringList{"G:Услуги", "I:Доставка"};
}

void TstPriceRules::priceListChoices()
{
    QFETCH(int, zero);
    QFETCH(int, mark);
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    PriceFixture f;
    f.addPriceListGoods();
    const PriceListChoices choices{ZeroPrices(zero), PriceMark(mark), ItemKind(kind)};
    QCOMPARE(listed(buildPriceList(f.t.db(), {}, choices)), expected);
}

void TstPriceRules::priceListAmounts()
{
    PriceFixture f;
    f.addPriceListGoods();
    // Both choices set to All keep every item, including "Сахар" and the zero-priced one, so each
    // can be looked up by name.
    const std::vector<PriceListRow> rows = buildPriceList(f.t.db(), {}, {ZeroPrices::All, PriceMark::All});
    const auto item = [&rows](const QString &name) {
        return *std::find_if(rows.begin(), rows.end(),
                             [&name](const PriceListRow &r) { return r.namet == name; });
    };
    const PriceListRow flour = item(QStringLiteral("Мука"));
    // cenap and ndsp hold the stored price and rate; sp2 is the price with VAT, here 100 + 20 % =
    // 120.00; kodt carries the code and kodt5 the maker.
    QCOMPARE(flour.cenap, m("100"));
    QCOMPARE(flour.ndsp, m("20"));
    QCOMPARE(flour.sp2, m("120.00"));
    QCOMPARE(flour.kodt, kValidCode);
    QCOMPARE(flour.kodt5, QStringLiteral("Макфа"));
    QCOMPARE(flour.usl, 0);
    QCOMPARE(item(QStringLiteral("Сахар")).sp2, m("50.00"));
    QCOMPARE(item(QStringLiteral("Доставка")).usl, 1);
    // The list opens with the group row, which has no item (idtovar -1) and shares its group id
    // with the items under it.
    const PriceListRow group = rows.front();
    QCOMPARE(group.idtovar, Id(-1));
    QCOMPARE(group.uroven, int(GroupRow));
    QCOMPARE(group.idgruppa, flour.idgruppa);
}

void TstPriceRules::priceListFilterAndProgress()
{
    PriceFixture f;
    f.addPriceListGoods();
    ListFilter filter;
    // The code filter matches by the code's leading digits, so only "Мука" with its group is kept.
    filter.code = QStringLiteral("460000");
    QList<int> seen;
    // The callback gets progress as a percent while the list is built; the last report must be
    // 100.
    const std::vector<PriceListRow> rows =
        buildPriceList(f.t.db(), filter, {}, [&seen](int percent) { seen << percent; });
    QCOMPARE(listed(rows), (QStringList{"G:Бакалея", "I:Мука"}));
    QCOMPARE(seen.last(), 100);
    filter = {};
    filter.group = QStringLiteral("нет такой");
    // A group filter that matches nothing gives an empty list, with no group row either.
    QVERIFY(buildPriceList(f.t.db(), filter, {}).empty());
}

void TstPriceRules::priceListSheet()
{
    PriceFixture f;
    f.addPriceListGoods();
    // Hiding zero prices leaves groceries "Мука" and "Сахар" and the services' "Доставка", laid
    // out from row 5 down to row 9.
    const std::vector<PriceListRow> rows = buildPriceList(f.t.db(), {}, {ZeroPrices::Hide, PriceMark::All});
    const QString path = f.copyTemplate(kPriceListTemplate);
    {
        XlsxBook book(path);
        // The title is passed with a leading blank, which must not reach cell A2.
        fillPriceListSheet(book.sheet(1), rows, QStringLiteral(" Группа: %бак%"));
        book.save();
    }
    // The script collects every non-empty cell in the first six columns, keyed by address, and a
    // few styles: the group row's bold and fill, the item row's bold, a bottom border and the last
    // row.
    const QJsonObject seen = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {}
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=6):
    for c in row:
        if c.value is not None:
            cells[c.coordinate] = c.value
out({"cells": cells, "bold": ws["A5"].font.b, "fill": ws["F5"].fill.fgColor.rgb,
     "itemBold": bool(ws["B6"].font.b), "border": ws["F8"].border.bottom.style,
     "max": ws.max_row})
)"),
                                               {path})
                                 .toObject();
    const QJsonObject cells = seen.value(QStringLiteral("cells")).toObject();
    const auto cell = [&cells](const char *address) {
        return cells.value(QLatin1String(address)).toVariant();
    };
    QCOMPARE(cell("A1").toString(), QStringLiteral("Прайс-лист"));
    QCOMPARE(cell("A2").toString(), QStringLiteral("Группа: %бак%"));
    // Group names go in column A, item names in column B; an item with a code shows its name, a
    // line break, then the code and maker.
    QCOMPARE(cell("A5").toString(), QStringLiteral("Бакалея"));
    QCOMPARE(cell("B6").toString(), kValidCode.isEmpty()
                                        ? QString()
                                        : QStringLiteral("Мука\n") + kValidCode + QStringLiteral(" Макфа"));
    QCOMPARE(cell("C6").toString(), QStringLiteral("шт."));
    QCOMPARE(cell("D6").toDouble(), 100.0);
    QCOMPARE(cell("E6").toString(), QStringLiteral("20%"));
    QCOMPARE(cell("F6").toDouble(), 120.0);
    // No code: the name alone; no VAT: "-".
    QCOMPARE(cell("B7").toString(), QStringLiteral("Сахар"));
    QCOMPARE(cell("E7").toString(), QStringLiteral("-"));
    QCOMPARE(cell("A8").toString(), QStringLiteral("Услуги"));
    // Row 9 is "Доставка": 300 plus 20 % gives 360.
    QCOMPARE(cell("F9").toDouble(), 360.0);
    // An item row leaves column A empty, so the sheet shows the group level by column.
    QVERIFY(!cells.contains(QStringLiteral("A6")));
    QCOMPARE(seen.value(QStringLiteral("bold")).toBool(), true);
    QCOMPARE(seen.value(QStringLiteral("fill")).toString(), QStringLiteral("FFF0ECFF"));
    QCOMPARE(seen.value(QStringLiteral("itemBold")).toBool(), false);
    QCOMPARE(seen.value(QStringLiteral("border")).toString(), QStringLiteral("thin"));
    QCOMPARE(seen.value(QStringLiteral("max")).toInt(), 9);
}

namespace {

// Reads back one tag: the first four cells of column A and each picture's top-left anchor, turned
// from openpyxl's zero-based row and column into one-based numbers, with its width and height.
const char *const kTagReader = R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def anchor(img):
    return [img.anchor._from.row + 1, img.anchor._from.col + 1]
out({"a1": ws["A1"].value, "a2": ws["A2"].value, "a3": ws["A3"].value, "a4": ws["A4"].value,
     "pictures": [anchor(i) for i in ws._images],
     "sizes": [[i.width, i.height] for i in ws._images]})
)";

} // namespace

void TstPriceRules::priceTagWithBars()
{
    PriceFixture f;
    const QString path = f.copyTemplate(kPriceTagTemplate);
    {
        XlsxBook book(path);
        // The name is given with blanks at both ends; the price passed is the price with VAT, 120.
        fillPriceTag(book.sheet(1), {QStringLiteral(" Мука высший сорт "), kValidCode, QStringLiteral("кг"),
                                     goods::priceWithVat(m("100"), m("20"))});
        book.save();
    }
    const QJsonObject seen = sheet_reader::run(QString::fromUtf8(kTagReader), {path}).toObject();
    // The name is trimmed, the code is shown after "код: ", the price line ends with " / " and the
    // unit, and A4 stays empty because the bars are drawn as a picture.
    QCOMPARE(seen.value(QStringLiteral("a1")).toString(), QStringLiteral("Мука высший сорт"));
    QCOMPARE(seen.value(QStringLiteral("a2")).toString(), QStringLiteral("код: ") + kValidCode);
    QCOMPARE(seen.value(QStringLiteral("a3")).toString(), SumRubKop(m("120")) + QStringLiteral(" / кг"));
    QVERIFY(seen.value(QStringLiteral("a4")).isNull());
    // The one bar picture sits at row 4, column 1, at 210 by 75.
    QCOMPARE(seen.value(QStringLiteral("pictures")).toArray(), (QJsonArray{QJsonArray{4, 1}}));
    QCOMPARE(seen.value(QStringLiteral("sizes")).toArray(), (QJsonArray{QJsonArray{210, 75}}));
}

void TstPriceRules::priceTagWithoutCode()
{
    PriceFixture f;
    const QString path = f.copyTemplate(kPriceTagTemplate);
    {
        XlsxBook book(path);
        // An empty code and a zero VAT rate: the price stays 1234.5.
        fillPriceTag(book.sheet(1), {QStringLiteral("Гвозди"), QString(), QStringLiteral("кг"),
                                     goods::priceWithVat(m("1234.5"), Money())});
        book.save();
    }
    const QJsonObject seen = sheet_reader::run(QString::fromUtf8(kTagReader), {path}).toObject();
    // With no code, the code line is left empty and no picture is added.
    QVERIFY(seen.value(QStringLiteral("a2")).isNull());
    QCOMPARE(seen.value(QStringLiteral("a3")).toString(), SumRubKop(m("1234.5")) + QStringLiteral(" / кг"));
    QVERIFY(seen.value(QStringLiteral("a4")).isNull());
    QVERIFY(seen.value(QStringLiteral("pictures")).toArray().isEmpty());
    // A valid number written with blanks has no bars either.
    QVERIFY(barcodePng(QStringLiteral("4 600000 000008")).isEmpty());
    // barcodePng returns an empty result for this code too.
    QVERIFY(barcodePng(QStringLiteral("4600000000007")).isEmpty());
}

void TstPriceRules::tagPlaces_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    // Tags fill three columns across and step five rows down, 21 to a page of 35 rows: index 20 is
    // row 1 + 6 × 5 = 31, column 3. Index 43 is 2 full pages and 1 over, so row 1 + 70 = 71,
    // column 2.
    QTest::newRow("first") << 0 << 1 << 1;
    QTest::newRow("third across") << 2 << 1 << 3;
    QTest::newRow("second row") << 3 << 6 << 1;
    QTest::newRow("last of page") << 20 << 31 << 3;
    QTest::newRow("first of page two") << 21 << 36 << 1;
    QTest::newRow("page three") << 43 << 71 << 2;
}

void TstPriceRules::tagPlaces()
{
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(int, col);
    // tagPlace gives each tag's top-left cell, and the sheet tests use it to find where every tag
    // landed.
    QCOMPARE(tagPlace(index).row, row);
    QCOMPARE(tagPlace(index).col, col);
}

namespace {

// Collects the row and column of each cell whose text starts with "Товар", the page breaks, the
// sorted picture anchors, the last row, and, from page two, a row height, a frame and the second
// tag's code and price cells.
const char *const kTagSheetReader = R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
names = {}
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=3):
    for c in row:
        if isinstance(c.value, str) and c.value.startswith("Товар"):
            names[c.value] = [c.row, c.column]
out({"names": names, "breaks": [b.id for b in ws.row_breaks.brk],
     "pictures": sorted([[i.anchor._from.row + 1, i.anchor._from.col + 1] for i in ws._images]),
     "max": ws.max_row, "height": ws.row_dimensions[39].height,
     "frame": ws.cell(row=36, column=2).border.top.style,
     "code": ws.cell(row=37, column=2).value, "price": ws.cell(row=38, column=2).value})
)";

std::vector<PriceTag> numberedTags(int count)
{
    std::vector<PriceTag> tags;
    for (int i = 1; i <= count; ++i) {
        // Every other item has a valid code: its check digit from the first twelve.
        QString code = QStringLiteral("460000000%1").arg(i, 3, 10, QLatin1Char('0'));
        code += QString::number(barCheckDigit(code));
        // Even-numbered tags get the generated code and odd ones a code of the form "A-" plus the
        // number, so bars fall under half of them. The price is i rubles and 5 kopecks.
        tags.push_back({QStringLiteral("Товар %1").arg(i), i % 2 == 0 ? code : QStringLiteral("A-%1").arg(i),
                        QStringLiteral("шт."), Money::fromCents(i * 100 + 5)});
    }
    return tags;
}

} // namespace

void TstPriceRules::tagSheetLayout()
{
    PriceFixture f;
    const QString path = f.copyTemplate(kTagSheetTemplate);
    // 25 tags: a full first page and 4 on the second.
    const std::vector<PriceTag> tags = numberedTags(25);
    {
        XlsxBook book(path);
        fillTagSheet(book.sheet(1), tags);
        book.save();
    }
    const QJsonObject seen = sheet_reader::run(QString::fromUtf8(kTagSheetReader), {path}).toObject();
    const QJsonObject names = seen.value(QStringLiteral("names")).toObject();
    QCOMPARE(names.size(), 25);
    // Each "Товар n" name must sit at tagPlace(n - 1).
    for (int i = 0; i < 25; ++i) {
        const TagPlace place = tagPlace(i);
        QCOMPARE(names.value(QStringLiteral("Товар %1").arg(i + 1)).toArray(),
                 (QJsonArray{place.row, place.col}));
    }
    // 21 on the first page, a break after it, 4 on the second.
    QCOMPARE(names.value(QStringLiteral("Товар 21")).toArray(), (QJsonArray{31, 3}));
    QCOMPARE(names.value(QStringLiteral("Товар 22")).toArray(), (QJsonArray{36, 1}));
    // A single row break at 35 ends the first page.
    QCOMPARE(seen.value(QStringLiteral("breaks")).toArray(), (QJsonArray{35}));
    // Row 37, column 2 is the code line of the tag at row 36, column 2, which is index 22, tag 23;
    // its odd number gives code "A-23" and price 23 × 100 + 5 = 2305 kopecks.
    QCOMPARE(seen.value(QStringLiteral("code")).toString(), QStringLiteral("код: A-23"));
    QCOMPARE(seen.value(QStringLiteral("price")).toString(),
             SumRubKop(Money::fromCents(2305)) + QStringLiteral(" / шт."));
    // The second page is the template's page copied: heights and frames.
    QCOMPARE(seen.value(QStringLiteral("height")).toDouble(), 57.0);
    QCOMPARE(seen.value(QStringLiteral("frame")).toString(), QStringLiteral("thin"));
    // Bars under the even tags only, in each tag's fourth row.
    QJsonArray pictures;
    // Odd indexes hold the even-numbered tags, the ones with valid codes; each picture is three
    // rows under the tag's top.
    for (int i = 1; i < 25; i += 2) {
        const TagPlace place = tagPlace(i);
        pictures.append(QJsonArray{place.row + 3, place.col});
    }
    // The script has already sorted the anchors, so each expected anchor is only looked up by
    // contains rather than compared in order.
    QJsonArray sorted = seen.value(QStringLiteral("pictures")).toArray();
    QCOMPARE(sorted.size(), pictures.size());
    for (const QJsonValue &p : pictures)
        QVERIFY2(sorted.contains(p), qPrintable(QString::number(p.toArray().at(0).toInt())));
    // The last page keeps only its two rows of tags (the gap under the last has no cells).
    QCOMPARE(seen.value(QStringLiteral("max")).toInt(), 35 + 2 * kTagRows - 1);
}

void TstPriceRules::tagSheetOfOnePage()
{
    PriceFixture f;
    const QString path = f.copyTemplate(kTagSheetTemplate);
    {
        XlsxBook book(path);
        // Exactly one page of tags: no break is added, and the sheet ends on the page's last row.
        fillTagSheet(book.sheet(1), numberedTags(kTagsPerPage));
        book.save();
    }
    const QJsonObject seen = sheet_reader::run(QString::fromUtf8(kTagSheetReader), {path}).toObject();
    QCOMPARE(seen.value(QStringLiteral("names")).toObject().size(), kTagsPerPage);
    QVERIFY(seen.value(QStringLiteral("breaks")).toArray().isEmpty());
    QCOMPARE(seen.value(QStringLiteral("max")).toInt(), kPageRows - 1);
}

namespace {

// Holds the exit status and the text written to the output and error streams; the status starts at
// -1 until runCommandLine returns.
struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

// Runs the command line in process as if started from the given folder. The program name is
// prepended because runCommandLine takes the full argument list with it first. The working folder
// is set before the call and restored after it, and both streams are flushed so the strings hold
// all output.
CliRun runCli(QStringList arguments, const QString &folder)
{
    arguments.prepend(QStringLiteral("tevo-sklad"));
    CliRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    r.status = runCommandLine(arguments, out, err);
    QDir::setCurrent(before);
    out.flush();
    err.flush();
    return r;
}

} // namespace

void TstPriceRules::commandLine_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("expected");
    // The same choices as the price-list tests, given as options; the expected names are groups
    // and items in sheet order, read from columns A and B.
    QTest::newRow("defaults") << QStringList{} << QStringList{"Бакалея", "Мука", "Услуги", "Доставка"};
    QTest::newRow("only zero prices")
        << QStringList{"--zero-prices", "only"} << QStringList{"Бакалея", "Соль", "Услуги"};
    QTest::newRow("without the mark")
        << QStringList{"--price-mark", "without"} << QStringList{"Бакалея", "Сахар"};
    // With every zero price and mark choice, the goods alone are "Мука", "Сахар" and "Соль" under
    // their group, without the services.
    QTest::newRow("all goods") << QStringList{"--zero-prices", "all",    "--price-mark",
                                              "all",           "--kind", "goods"}
                               << QStringList{"Бакалея", "Мука", "Сахар", "Соль"};
}

// The sheet of the command line is the one the screen exports with the same choices.
void TstPriceRules::commandLine()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, expected);
    PriceFixture f;
    f.addPriceListGoods();
    // The template is copied into a FORM_EXCEL folder under the folder that runCli makes current
    // for the run.
    const QString forms = QDir(f.dir.path()).filePath(QStringLiteral("FORM_EXCEL"));
    QDir().mkpath(forms);
    QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + kPriceListTemplate,
                QDir(forms).filePath(kPriceListTemplate));
    const QString target = QDir(f.dir.path()).filePath(QStringLiteral("prais.xlsx"));
    // The database, the price-list report and the target sheet are given, followed by the row's
    // choices.
    const CliRun r = runCli(QStringList{QStringLiteral("--db"), f.t.path(), QStringLiteral("--report"),
                                        QStringLiteral("price-list"), QStringLiteral("--xlsx"), target} +
                                options,
                            f.dir.path());
    // On failure the error text is shown. On success the output names the written file.
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(target));
    // The script walks from row 5, takes each non-empty cell in columns A and B, and keeps its
    // first line, which drops an item's code and maker.
    const QJsonArray names = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
names = []
for row in range(5, ws.max_row + 1):
    for col in (1, 2):
        v = ws.cell(row=row, column=col).value
        if v:
            names.append(v.split("\n")[0])
out(names)
)"),
                                               {target})
                                 .toArray();
    QStringList got;
    for (const QJsonValue &v : names)
        got << v.toString();
    QCOMPARE(got, expected);
}

void TstPriceRules::commandLineUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    // Each row is a misuse of the price-list options: a missing target, an unknown kind, a choice
    // without the price-list report, a choice given to another report, and a sales period given to
    // the price list.
    QTest::newRow("no file") << QStringList{"--db", "x.fdb", "--report", "price-list"}
                             << QStringLiteral("Для прайс-листа укажите --xlsx.");
    QTest::newRow("bad choice") << QStringList{"--db",   "x.fdb", "--report", "price-list",
                                               "--kind", "food",  "--xlsx",   "a.xlsx"}
                                << QStringLiteral("--kind: укажите одно из all|goods|services.");
    QTest::newRow("choice without the verb")
        << QStringList{"--db", "x.fdb", "--check-stock", "--zero-prices", "all"}
        << QStringLiteral("--zero-prices действует только с --report price-list.");
    QTest::newRow("choice of another report")
        << QStringList{"--db", "x.fdb", "--report", "sales", "--price-mark", "all", "--xlsx", "a.xlsx"}
        << QStringLiteral("--price-mark действует только с --report price-list.");
    QTest::newRow("period of the sales report")
        << QStringList{"--db", "x.fdb", "--report", "price-list", "--from", "01.01.2026", "--xlsx", "a.xlsx"}
        << QStringLiteral("--from не действует с --report price-list.");
}

void TstPriceRules::commandLineUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    // The run happens in the current folder, and usage errors must be found from the arguments
    // alone.
    const CliRun r = runCli(arguments, QDir::currentPath());
    // A usage error exits with status 2, and the error text starts with the reason.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(reason), qPrintable(r.err));
}

int main(int argc, char **argv)
{
    // The bars carry their digits, drawn with the application's fonts.
    QGuiApplication app(argc, argv);
    TstPriceRules test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_price_rules.moc"
