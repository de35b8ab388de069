/*
 * A Qt Test suite that calls the goods:: rule functions directly and checks what they write or
 * return. Most slots come in pairs: a _data slot builds a table of rows, and the body reads one
 * row at a time with QFETCH. Each body that needs a database builds its own RulesFixture, so no
 * test sees another's rows. It seeds rows through fixture helpers or raw SQL, calls one rule and
 * reads the result back through the same Db. That Db also sees rows the rules wrote but did not
 * commit. The price, name, register, VAT and INN rules are pure and are checked without any
 * database.
 */
#include "fixture.h"
#include "goods/goods_rules.h"

#include <QTest>

// The catalogue's rules without a window: in-use checks, new and copied
// items, the price history, the change marker, the card's write and the
// values the cards refuse.
class TstGoodsRules : public QObject
{
    Q_OBJECT

private slots:
    void inUse_data();
    void inUse();
    void tablesWithoutCheck_data();
    void tablesWithoutCheck();
    void employeeUse_data();
    void employeeUse();
    void addItem_data();
    void addItem();
    void copyName_data();
    void copyName();
    void copyItem_data();
    void copyItem();
    void copyOfVanishedItem();
    void removeNewItem();
    void priceWithVat_data();
    void priceWithVat();
    void priceChangeRecorded_data();
    void priceChangeRecorded();
    void priceHistoryRow();
    void changedForRegisters_data();
    void changedForRegisters();
    void saveItem_data();
    void saveItem();
    void duplicates_data();
    void duplicates();
    void vatRateFits_data();
    void vatRateFits();
    void innFits_data();
    void innFits();
};

namespace {

// Adds read-back shorthands to AppFixture. db is bound to the base fixture's t.db() when the
// fixture is built, so it stays valid only while the fixture lives.
struct RulesFixture : AppFixture
{
    Db &db = t.db();

    // Returns the first record of the result, so callers select by a single id.
    QSqlRecord pending(const QString &sql) { return db.query(sql).value(0); }
    // Narrows the row count to int so it compares directly with the int counts and usl values the
    // tests expect.
    int pendingCount(const QString &sql) { return int(db.query(sql).size()); }
};

// Lets data rows give amounts in minor units, so cents(1800) reads as 18.00 and cents(5) as 0.05.
Money cents(qint64 value)
{
    return Money::fromCents(value);
}

using Check = bool (*)(Db &, Id);

} // namespace

// Registers the function-pointer type so that QTest::addColumn<Check> and QFETCH can carry a
// specific in-use check as table data.
Q_DECLARE_METATYPE(Check)

void TstGoodsRules::inUse_data()
{
    QTest::addColumn<Check>("check");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("reference");
    // Takes the table as Latin-1 but the SQL as UTF-8, because some inserts contain Cyrillic
    // literals. The SQL keeps %1 in place of the id being tested.
    const auto row = [](const char *name, Check check, const char *table, const char *reference) {
        QTest::newRow(name) << check << QString::fromLatin1(table) << QString::fromUtf8(reference);
    };
    row("item in a batch", goods::itemInUse, "tovar", "insert into obrt (id,idtovar) values (9000,%1)");
    row("group of an item", goods::groupInUse, "gruppat",
        "insert into tovar (id,name,name2,idgruppa,usl) values (9000,'Т','Т',%1,0)");
    row("section of a group", goods::sectionInUse, "razdel",
        "insert into gruppat (id,name,name2,idrazdel,usl) values (9000,'Г','Г',%1,0)");
    // Both warehouse rows use the same check, so a reference through either idsklad or idsklad2
    // must count as use.
    row("warehouse gaining", goods::warehouseInUse, "sklad",
        "insert into obrt2 (id,idsklad) values (9000,%1)");
    row("warehouse losing", goods::warehouseInUse, "sklad",
        "insert into obrt2 (id,idsklad2) values (9000,%1)");
    row("counterparty of an operation", goods::counterpartyInUse, "post",
        "insert into oper (id,idpost) values (9000,%1)");
    row("payment kind of an operation", goods::paymentKindInUse, "oplata",
        "insert into oper (id,oplata) values (9000,%1)");
    row("ownership of a batch", goods::ownershipInUse, "sobstv",
        "insert into obrt (id,idsobstv) values (9000,%1)");
}

// Runs each in-use check twice, before and after the reference row is inserted, and runs the
// generic referenceInUse beside it.
void TstGoodsRules::inUse()
{
    QFETCH(Check, check);
    QFETCH(QString, table);
    QFETCH(QString, reference);
    RulesFixture f;
    const Id used = 5000;
    const Id other = 5001;
    // With no referencing row, both the specific check and the table-based lookup report the id as
    // free.
    QVERIFY(!check(f.db, used));
    QVERIFY(!goods::referenceInUse(f.db, table, used));
    f.db.exec(reference.arg(sqlId(used)));
    QVERIFY(check(f.db, used));
    // Row 9000 points only at 5000, so 5001 staying free shows the checks match the exact id
    // rather than any row in the table.
    QVERIFY(!check(f.db, other));
    QVERIFY(goods::referenceInUse(f.db, table, used));
    // The table name is matched regardless of letter case, so upper-cased names are still routed
    // to the right check.
    QVERIFY(goods::referenceInUse(f.db, table.toUpper(), used));
    QVERIFY(!goods::referenceInUse(f.db, table, other));
}

void TstGoodsRules::tablesWithoutCheck_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("positions") << "doljnost";
    QTest::newRow("unknown table") << "nothing";
}

// The oper row references 5000 through idpost and oplata. For a table with no check of its own,
// such as doljnost or an unknown name, referenceInUse still answers false rather than failing.
void TstGoodsRules::tablesWithoutCheck()
{
    QFETCH(QString, table);
    RulesFixture f;
    f.db.exec(QStringLiteral("insert into oper (id,idpost,oplata) values (9000,5000,5000)"));
    QVERIFY(!goods::referenceInUse(f.db, table, 5000));
}

void TstGoodsRules::employeeUse_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<goods::EmployeeUse>("use");
    QTest::newRow("none") << QString() << goods::EmployeeUse::None;
    QTest::newRow("responsible, gaining")
        << "insert into obrt2 (id,idmol) values (9000,%1)" << goods::EmployeeUse::ResponsiblePerson;
    QTest::newRow("responsible, losing")
        << "insert into obrt2 (id,idmol2) values (9000,%1)" << goods::EmployeeUse::ResponsiblePerson;
    QTest::newRow("seller") << "insert into oper (id,prodavec) values (9000,%1)"
                            << goods::EmployeeUse::Seller;
}

// A "none" row has an empty reference, which skips the insert so that employee 5000 stays
// unreferenced.
void TstGoodsRules::employeeUse()
{
    QFETCH(QString, reference);
    QFETCH(goods::EmployeeUse, use);
    RulesFixture f;
    f.addKart(5000, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
    // Always present: a seller row for a different employee (5001), which must not make 5000 count
    // as a seller.
    f.db.exec(QStringLiteral("insert into oper (id,prodavec) values (8000,5001)"));
    if (!reference.isEmpty())
        f.db.exec(reference.arg(5000));
    // Either idmol or idmol2 gives ResponsiblePerson, and prodavec gives Seller.
    QCOMPARE(goods::employeeUse(f.db, 5000), use);
}

void TstGoodsRules::addItem_data()
{
    QTest::addColumn<int>("usl");
    QTest::newRow("goods") << 0;
    QTest::newRow("service") << 1;
}

// usl 0 is a goods item and usl 1 is a service. The number of receipt rows created must equal usl,
// so only a service gets one.
void TstGoodsRules::addItem()
{
    QFETCH(int, usl);
    RulesFixture f;
    const Id group = f.addGroup(QStringLiteral("Группа"), usl);
    const Id id = goods::addItem(f.db, group, usl);
    const QSqlRecord item = f.pending(QStringLiteral("select * from tovar where id=") + sqlId(id));
    QCOMPARE(toId(item.value(QStringLiteral("idgruppa"))), group);
    QCOMPARE(item.value(QStringLiteral("usl")).toInt(), usl);
    // A new item gets this default unit whatever its kind.
    QCOMPARE(item.value(QStringLiteral("edizm")).toString(), QStringLiteral("шт."));
    const DbRows receipts = f.db.query(QStringLiteral("select * from obrt where idtovar=") + sqlId(id));
    QCOMPARE(receipts.size(), usl);
    // Goods have no receipt, so there is nothing more to check.
    if (usl == 0)
        return;
    const QSqlRecord &r = receipts.first();
    QCOMPARE(r.value(QStringLiteral("dat")).toDate(), QDate(1999, 12, 31));
    QCOMPARE(r.value(QStringLiteral("dokum")).toString(), QString());
    // The receipt carries ttype -1 and idoper -1. The idoper=-1 filter used in later tests relies
    // on this to tell rule-made receipts from those of real operations.
    QCOMPARE(r.value(QStringLiteral("ttype")).toInt(), -1);
    QCOMPARE(toId(r.value(QStringLiteral("idoper"))), Id(-1));
    for (const char *zero : {"idsklad", "idmol", "idpost", "idsobstv"})
        QCOMPARE(r.value(QLatin1String(zero)).toDouble(), 0.0);
    // Warehouse, responsible person, counterparty and ownership start at 0, while the VAT rate
    // starts at 18.
    QCOMPARE(r.value(QStringLiteral("stnds")).toDouble(), 18.0);
    // The receipt gets an id of its own, distinct from the item's.
    QVERIFY(toId(r.value(QStringLiteral("id"))) != id);
    // Nothing is committed by the rules.
    QCOMPARE(f.committedCount(QStringLiteral("select * from tovar where id=") + sqlId(id)), 0);
}

void TstGoodsRules::copyName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("copy");
    QTest::newRow("short") << "Сок"
                           << "Сок#КОПИЯ";
    QTest::newRow("blanks trimmed") << "  Сок  "
                                    << "Сок#КОПИЯ";
    // Names are trimmed, then cut to 94 characters before the six-character suffix is added. A
    // 94-character name stays whole, giving exactly 100 characters, and a 100-character name loses
    // its last 6.
    QTest::newRow("94 characters") << QString(94, u'Ж') << QString(94, u'Ж') + QStringLiteral("#КОПИЯ");
    QTest::newRow("full name is cut") << QString(100, u'Ж') << QString(94, u'Ж') + QStringLiteral("#КОПИЯ");
}

void TstGoodsRules::copyName()
{
    QFETCH(QString, source);
    QFETCH(QString, copy);
    QCOMPARE(goods::copyName(source), copy);
    // Whatever the source, the copied name never exceeds 100 characters.
    QVERIFY(goods::copyName(source).size() <= 100);
}

void TstGoodsRules::copyItem_data()
{
    QTest::addColumn<int>("usl");
    QTest::newRow("goods") << 0;
    QTest::newRow("service") << 1;
}

// Seeds a source item whose name contains an apostrophe, so the copy's SQL must carry the quote
// intact.
void TstGoodsRules::copyItem()
{
    QFETCH(int, usl);
    RulesFixture f;
    AppFixture::Item item;
    item.name = QStringLiteral("Кофе O'Neil");
    item.group = f.addGroup(QStringLiteral("Напитки"));
    item.code = QStringLiteral("abc1");
    item.unit = QStringLiteral("уп.");
    item.price = 50.5;
    item.vat = 20;
    item.priceList = 1;
    item.maker = QStringLiteral("Завод");
    item.externalCode = QStringLiteral("999999000003");
    item.usl = usl;
    const Id source = f.addItem(item);
    const Id copy = goods::copyItem(f.db, source);
    QVERIFY(copy != source);
    const QSqlRecord row = f.pending(QStringLiteral("select * from tovar where id=") + sqlId(copy));
    // The copy gets the suffixed name. name2 and kod2 hold upper-cased forms of the name and code.
    QCOMPARE(row.value(QStringLiteral("name")).toString().trimmed(), QStringLiteral("Кофе O'Neil#КОПИЯ"));
    QCOMPARE(row.value(QStringLiteral("name2")).toString().trimmed(), QStringLiteral("КОФЕ O'NEIL#КОПИЯ"));
    QCOMPARE(row.value(QStringLiteral("kod")).toString(), QStringLiteral("abc1"));
    QCOMPARE(row.value(QStringLiteral("kod2")).toString(), QStringLiteral("ABC1"));
    QCOMPARE(row.value(QStringLiteral("edizm")).toString(), QStringLiteral("уп."));
    // Price, rate, price list, group and usl carry over unchanged from the source.
    QCOMPARE(row.value(QStringLiteral("cenar")).toDouble(), 50.5);
    QCOMPARE(row.value(QStringLiteral("stnds")).toDouble(), 20.0);
    QCOMPARE(row.value(QStringLiteral("price")).toInt(), 1);
    QCOMPARE(toId(row.value(QStringLiteral("idgruppa"))), item.group);
    QCOMPARE(row.value(QStringLiteral("usl")).toInt(), usl);
    // kod5 and atolkod come out blank even though the source had a maker and an external code.
    QCOMPARE(row.value(QStringLiteral("kod5")).toString().trimmed(), QString());
    QCOMPARE(row.value(QStringLiteral("atolkod")).toString().trimmed(), QString());
    // A copied service gets its own receipt with idoper -1, and copied goods get none, so the
    // count equals usl.
    QCOMPARE(f.pendingCount(QStringLiteral("select * from obrt where idoper=-1 and idtovar=") + sqlId(copy)),
             usl);
}

void TstGoodsRules::copyOfVanishedItem()
{
    RulesFixture f;
    // Copying an id with no row throws DbConflict instead of inserting anything.
    QVERIFY_THROWS_EXCEPTION(DbConflict, goods::copyItem(f.db, 777777));
}

void TstGoodsRules::removeNewItem()
{
    RulesFixture f;
    // Group 0 is passed, and usl 1 makes each of the two new services get its own rule-made
    // receipt.
    const Id service = goods::addItem(f.db, 0, 1);
    const Id other = goods::addItem(f.db, 0, 1);
    // Adds a second receipt for the first service, standing in for a real operation, so that the
    // removal has two receipts to tell apart.
    f.addReceipt(service);
    goods::removeNewItem(f.db, service);
    // Both the item row and its idoper -1 receipt are gone.
    QCOMPARE(f.pendingCount(QStringLiteral("select * from tovar where id=") + sqlId(service)), 0);
    QCOMPARE(
        f.pendingCount(QStringLiteral("select * from obrt where idoper=-1 and idtovar=") + sqlId(service)),
        0);
    // A receipt of a real operation is never taken away with it.
    QCOMPARE(f.pendingCount(QStringLiteral("select * from obrt where idtovar=") + sqlId(service)), 1);
    // The other new service and its receipt are left alone, so removal works by item id.
    QCOMPARE(f.pendingCount(QStringLiteral("select * from obrt where idtovar=") + sqlId(other)), 1);
}

void TstGoodsRules::priceWithVat_data()
{
    QTest::addColumn<Money>("price");
    QTest::addColumn<Money>("rate");
    QTest::addColumn<Money>("withVat");
    // Worked case: 100.00 with 18% gives 100.00 × 1.18 = 118.00, so 10000 becomes 11800.
    QTest::newRow("100.00 with 18 %") << cents(10000) << cents(1800) << cents(11800);
    // 0.05 × 1.10 = 0.055, which rounds half up to 0.06. A 20000 price with 10.50% gives 221.00,
    // and 10.55 × 1.20 = 12.66 exactly.
    QTest::newRow("half a kopeck rounds up") << cents(5) << cents(1000) << cents(6);
    // A default Money rate acts as zero, leaving the price unchanged.
    QTest::newRow("no VAT") << cents(9999) << Money() << cents(9999);
    QTest::newRow("fractional rate") << cents(20000) << cents(1050) << cents(22100);
    QTest::newRow("10.55 with 20 %") << cents(1055) << cents(2000) << cents(1266);
}

void TstGoodsRules::priceWithVat()
{
    QFETCH(Money, price);
    QFETCH(Money, rate);
    QFETCH(Money, withVat);
    QCOMPARE(goods::priceWithVat(price, rate), withVat);
}

void TstGoodsRules::priceChangeRecorded_data()
{
    QTest::addColumn<Money>("oldPrice");
    QTest::addColumn<Money>("oldRate");
    QTest::addColumn<Money>("newPrice");
    QTest::addColumn<Money>("newRate");
    QTest::addColumn<bool>("recorded");
    // Filling in a new item, with both old values empty, is not recorded. A change of price alone
    // or rate alone is recorded.
    QTest::newRow("new item filled in") << Money() << Money() << cents(10000) << cents(1800) << false;
    QTest::newRow("price raised") << cents(10000) << cents(1800) << cents(12050) << cents(1800) << true;
    QTest::newRow("rate changed") << cents(10000) << cents(1800) << cents(10000) << cents(2000) << true;
    // An empty old price with a non-empty old rate still counts as an existing price. So does
    // clearing the price, and a one-kopeck change is enough to count.
    QTest::newRow("only a rate before") << Money() << cents(2000) << cents(5000) << cents(2000) << true;
    QTest::newRow("nothing changed") << cents(10000) << cents(1800) << cents(10000) << cents(1800) << false;
    QTest::newRow("price cleared") << cents(10000) << Money() << Money() << Money() << true;
    QTest::newRow("one kopeck") << cents(10000) << Money() << cents(10001) << Money() << true;
}

void TstGoodsRules::priceChangeRecorded()
{
    QFETCH(Money, oldPrice);
    QFETCH(Money, oldRate);
    QFETCH(Money, newPrice);
    QFETCH(Money, newRate);
    QFETCH(bool, recorded);
    QCOMPARE(goods::priceChangeRecorded({oldPrice, oldRate}, {newPrice, newRate}), recorded);
}

// Two calls must give two cenar rows with distinct ids. Ordering by dat puts the first call's row
// first.
void TstGoodsRules::priceHistoryRow()
{
    RulesFixture f;
    const Id id = f.addItem(QStringLiteral("Чай"));
    goods::addPriceHistory(f.db, id, QDate(2026, 3, 1), {cents(10050), cents(1800)},
                           {cents(12000), cents(2000)});
    goods::addPriceHistory(f.db, id, QDate(2026, 3, 2), {cents(12000), cents(2000)},
                           {cents(13000), cents(2000)});
    const DbRows rows = f.db.query(QStringLiteral("select * from cenar order by dat"));
    QCOMPARE(rows.size(), 2);
    const QSqlRecord &row = rows.first();
    QCOMPARE(toId(row.value(QStringLiteral("idtovar"))), id);
    QCOMPARE(row.value(QStringLiteral("dat")).toDate(), QDate(2026, 3, 1));
    // Values are stored in whole units: 10050 cents is 100.5 and 1800 is 18.0, on both the old and
    // new sides.
    QCOMPARE(row.value(QStringLiteral("oldcenar")).toDouble(), 100.5);
    QCOMPARE(row.value(QStringLiteral("oldstnds")).toDouble(), 18.0);
    QCOMPARE(row.value(QStringLiteral("newcenar")).toDouble(), 120.0);
    QCOMPARE(row.value(QStringLiteral("newstnds")).toDouble(), 20.0);
    QVERIFY(toId(row.value(QStringLiteral("id"))) != toId(rows.last().value(QStringLiteral("id"))));
}

void TstGoodsRules::changedForRegisters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<Money>("priceWithVat");
    QTest::addColumn<bool>("changed");
    // Compared with the opened card, surrounding blanks are ignored. Any change to the name, code
    // or maker, or to the price with VAT by one kopeck, counts.
    QTest::newRow("nothing") << "Сахар"
                             << "123"
                             << "Завод" << cents(11000) << false;
    QTest::newRow("blanks around only") << "  Сахар "
                                        << " 123"
                                        << "Завод  " << cents(11000) << false;
    QTest::newRow("name") << "Сахар-песок"
                          << "123"
                          << "Завод" << cents(11000) << true;
    QTest::newRow("code") << "Сахар"
                          << "124"
                          << "Завод" << cents(11000) << true;
    QTest::newRow("manufacturer") << "Сахар"
                                  << "123"
                                  << "Комбинат" << cents(11000) << true;
    QTest::newRow("price with VAT") << "Сахар"
                                    << "123"
                                    << "Завод" << cents(11001) << true;
    // Changing only the letter case of the name still counts, so names are compared
    // case-sensitively.
    QTest::newRow("letter case of the name") << "сахар"
                                             << "123"
                                             << "Завод" << cents(11000) << true;
}

void TstGoodsRules::changedForRegisters()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, maker);
    QFETCH(Money, priceWithVat);
    QFETCH(bool, changed);
    const goods::RegisterView opened{QStringLiteral("Сахар"), QStringLiteral("123"), QStringLiteral("Завод"),
                                     cents(11000)};
    QCOMPARE(goods::changedForRegisters(opened, {name, code, maker, priceWithVat}), changed);
}

void TstGoodsRules::saveItem_data()
{
    QTest::addColumn<bool>("mark");
    QTest::newRow("marked for the registers") << true;
    QTest::newRow("not marked") << false;
}

// The card updates an item that already exists (card.id). Every text field holds quotes,
// apostrophes or surrounding blanks, so the write must quote them and trim where shown.
void TstGoodsRules::saveItem()
{
    QFETCH(bool, mark);
    RulesFixture f;
    const Id group = f.addGroup(QStringLiteral("Бакалея"));
    goods::ItemCard card;
    card.id = f.addItem(QStringLiteral("Старое"));
    card.name = QStringLiteral("  Кофе \"Jacobs\" O'Neil ");
    card.groupId = group;
    card.unit = QStringLiteral("уп'");
    card.code = QStringLiteral(" ab'12 ");
    card.maker = QStringLiteral("ООО \"Ромашка\"");
    card.externalCode = QStringLiteral("x'1");
    card.price = {cents(35050), cents(1000)};
    card.priceList = 1;
    goods::saveItem(f.db, card, mark);
    const QSqlRecord row = f.pending(QStringLiteral("select * from tovar where id=") + sqlId(card.id));
    // The stored name is trimmed, and name2 is its upper-cased form with the quotes kept.
    QCOMPARE(row.value(QStringLiteral("name")).toString().trimmed(),
             QStringLiteral("Кофе \"Jacobs\" O'Neil"));
    QCOMPARE(row.value(QStringLiteral("name2")).toString().trimmed(),
             QStringLiteral("КОФЕ \"JACOBS\" O'NEIL"));
    QCOMPARE(toId(row.value(QStringLiteral("idgruppa"))), group);
    QCOMPARE(row.value(QStringLiteral("edizm")).toString(), QStringLiteral("уп'"));
    // The code is trimmed into kod, and kod2 holds its upper-cased form. The maker goes
    // upper-cased into kod52, and the external code goes into atolkod.
    QCOMPARE(row.value(QStringLiteral("kod")).toString(), QStringLiteral("ab'12"));
    QCOMPARE(row.value(QStringLiteral("kod2")).toString(), QStringLiteral("AB'12"));
    QCOMPARE(row.value(QStringLiteral("kod52")).toString().trimmed(), QStringLiteral("ООО \"РОМАШКА\""));
    QCOMPARE(row.value(QStringLiteral("atolkod")).toString().trimmed(), QStringLiteral("x'1"));
    // 35050 cents is stored as 350.5, and the 1000 rate as 10.0.
    QCOMPARE(row.value(QStringLiteral("cenar")).toDouble(), 350.5);
    QCOMPARE(row.value(QStringLiteral("stnds")).toDouble(), 10.0);
    QCOMPARE(row.value(QStringLiteral("price")).toInt(), 1);
    // The mark argument writes "1" into atolok when true and leaves it blank otherwise.
    QCOMPARE(row.value(QStringLiteral("atolok")).toString().trimmed(),
             mark ? QStringLiteral("1") : QString());
}

// Fixture items are the own item with code "own", a second item with code abc-1, and a third item
// with external code 999999000001.
void TstGoodsRules::duplicates_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("external");
    QTest::addColumn<QStringList>("found");
    // Codes match regardless of letter case, and either the code or the external code alone can
    // find a duplicate.
    QTest::newRow("same code in another letter case") << "ABC-1"
                                                      << "" << QStringList{QStringLiteral("Другой")};
    QTest::newRow("same external code") << ""
                                        << "999999000001" << QStringList{QStringLiteral("Третий")};
    QTest::newRow("either") << "abc-1"
                            << "999999000001"
                            << QStringList{QStringLiteral("Другой"), QStringLiteral("Третий")};
    // Blank codes never match, even though other items have blank codes or external codes. The
    // item's own row is excluded, and "%" is matched literally rather than as a pattern.
    QTest::newRow("blank codes match nothing") << "  "
                                               << "" << QStringList{};
    QTest::newRow("own code is no duplicate") << "own"
                                              << "" << QStringList{};
    QTest::newRow("a percent sign is no pattern") << "%"
                                                  << "%" << QStringList{};
}

void TstGoodsRules::duplicates()
{
    QFETCH(QString, code);
    QFETCH(QString, external);
    QFETCH(QStringList, found);
    RulesFixture f;
    const Id own = f.addItem(QStringLiteral("Этот"), 0, 0, 0, QStringLiteral("own"));
    f.addItem(QStringLiteral("Другой"), 0, 0, 0, QStringLiteral("abc-1"));
    AppFixture::Item third;
    third.name = QStringLiteral("Третий");
    third.externalCode = QStringLiteral("999999000001");
    f.addItem(third);
    QStringList names;
    for (const QSqlRecord &row : goods::duplicatesOf(f.db, own, code, external))
        names << row.value(QStringLiteral("name")).toString().trimmed();
    // Sorting makes the check independent of the order duplicatesOf returns rows in.
    names.sort();
    QCOMPARE(names, found);
}

// Accepted rates run from zero (the default Money) up to 100.00 inclusive. One hundredth more, or
// anything below zero, is refused.
void TstGoodsRules::vatRateFits_data()
{
    QTest::addColumn<Money>("rate");
    QTest::addColumn<bool>("fits");
    QTest::newRow("none") << Money() << true;
    QTest::newRow("18 %") << cents(1800) << true;
    QTest::newRow("100 %") << cents(10000) << true;
    QTest::newRow("100.01 %") << cents(10001) << false;
    QTest::newRow("1800 %") << cents(180000) << false;
    QTest::newRow("negative") << cents(-1) << false;
}

void TstGoodsRules::vatRateFits()
{
    QFETCH(Money, rate);
    QFETCH(bool, fits);
    QCOMPARE(goods::vatRateFits(rate), fits);
}

// After trimming, an empty value fits. Otherwise the value must be exactly 10 or 12 ASCII digits,
// so letters, a blank inside, other digit scripts and lengths of 9 or 11 are refused.
void TstGoodsRules::innFits_data()
{
    QTest::addColumn<QString>("inn");
    QTest::addColumn<bool>("fits");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blank") << "   " << true;
    QTest::newRow("organisation, 10 digits") << "6901000000" << true;
    QTest::newRow("person, 12 digits") << "690100000012" << true;
    QTest::newRow("blanks around") << " 6901000000 " << true;
    QTest::newRow("letters") << "69010000АБ" << false;
    QTest::newRow("latin letters") << "ABCDEFGHIJ" << false;
    QTest::newRow("11 digits") << "69010000001" << false;
    QTest::newRow("9 digits") << "690100000" << false;
    QTest::newRow("blank inside") << "6901 00000" << false;
    QTest::newRow("other digits") << QStringLiteral("٦٩٠١٠٠٠٠٠٠") << false;
}

void TstGoodsRules::innFits()
{
    QFETCH(QString, inn);
    QFETCH(bool, fits);
    QCOMPARE(goods::innFits(inn), fits);
}

// Runs the suite with a QCoreApplication only, matching the window-free rules under test.
QTEST_GUILESS_MAIN(TstGoodsRules)
#include "tst_goods_rules.moc"
