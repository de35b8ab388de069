/*
 * Exercises the warehouse journal against a test database built by JournalFixture: each test adds
 * operation headers and lines through the fixture, commits them, then either reads the journal
 * through listQuery and readRows or calls one journal action and checks the committed rows. The
 * helpers in the anonymous namespace build a filter open to everything but one setting, so one
 * table of expectations can test each filter by itself. Lists come latest date first, and the
 * expected id lists follow that order. Export tests copy the spreadsheet template into the test
 * folder and read the produced workbook back with an openpyxl script run through sheet_reader.
 */
#include "warehouse/journal/journal.h"

#include "common/action.h"
#include "common/numtools.h"
#include "fixture.h"
#include "sheet_reader.h"
#include "warehouse/stock/batch_stock.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// The journal's list query under each filter, its total, the texts of its
// cells, creating, deleting, exporting and binding warehouses.
class TstJournal : public QObject
{
    Q_OBJECT

private slots:
    // Each slot with a _data twin is data-driven: QTest runs the _data function first and then the
    // test once per row it added.
    void eachFilterAlone_data();
    void eachFilterAlone();
    void receiptState_data();
    void receiptState();
    void returnsAndSalesApart();
    void transferFoundFromEitherWarehouse();
    void warehouseSideByKind_data();
    void warehouseSideByKind();
    void missingReferenceIsNotListed_data();
    void missingReferenceIsNotListed();
    void goodsFilterListsAnOperationOnce();
    void totalIsOverTheFilteredList();
    void firstRowsThenTheRest();
    void cells_data();
    void cells();
    void addRefusedUnderAFilter();
    void paymentKindPerKind_data();
    void paymentKindPerKind();
    void defaultNamingNoPaymentKindIsNone();
    void returnTakesTheSale();
    void deleteRefused_data();
    void deleteRefused();
    void deleteEmptyOperation();
    void discardNewOperationWithItsLines();
    void discardRefusedWhenItsGoodsLeft();
    void bindWarehousesFromLines();
    void exportReadBack();
    void exportHeading_data();
    void exportHeading();
};

namespace {

// Day for operations whose date does not matter to the test; the date cell shows it as 15.01.2026.
const QDate kDay(2026, 1, 15);

// Three warehouses, two counterparties, a seller, goods in two groups of two
// sections; a receipt holding stock of both items.
struct JournalFixture : AppFixture
{
    // Builds the shared records in dependency order: warehouses, counterparties and the seller
    // first, then sections before the groups that take their ids, then items that take group ids;
    // the catalogue is committed before the receipt and its batches are added.
    JournalFixture()
    {
        addNamed(QStringLiteral("sklad"), 1, QStringLiteral("Основной склад"));
        addNamed(QStringLiteral("sklad"), 2, QStringLiteral("Магазин"));
        addNamed(QStringLiteral("sklad"), 3, QStringLiteral("Склад №3"));
        // Counterparties 101 and 102 and seller 201 are the ids that later header settings write
        // into idpost and prodavec.
        addPost(101, QStringLiteral("ООО Ромашка"));
        addPost(102, QStringLiteral("ИП Васильев"));
        addKart(201, QStringLiteral("Иванов"), QStringLiteral("Пётр"), QStringLiteral("Сергеевич"));
        ids[QStringLiteral("stroy")] = addSection(QStringLiteral("Стройматериалы"));
        ids[QStringLiteral("otdelka")] = addSection(QStringLiteral("Отделка"));
        // Each group lies in its own section, so group and section filters each reach one item:
        // krepezh under stroy holds the nail, kraski under otdelka the paint.
        ids[QStringLiteral("krepezh")] = addGroup(QStringLiteral("Крепёж"), 0, ids[QStringLiteral("stroy")]);
        ids[QStringLiteral("kraski")] = addGroup(QStringLiteral("Краски"), 0, ids[QStringLiteral("otdelka")]);
        Item gvozd;
        gvozd.name = QStringLiteral("Гвоздь строительный");
        gvozd.group = ids[QStringLiteral("krepezh")];
        gvozd.code = QStringLiteral("KRA5-100");
        gvozd.maker = QStringLiteral("Северсталь");
        ids[QStringLiteral("gvozd")] = addItem(gvozd);
        Item kraska;
        kraska.name = QStringLiteral("Краска белая");
        kraska.group = ids[QStringLiteral("kraski")];
        // The underscore and percent sign in this code let the code filter show that such
        // characters match literally instead of acting as wildcards.
        kraska.code = QStringLiteral("KR_5%");
        kraska.maker = QStringLiteral("Текс");
        ids[QStringLiteral("kraska")] = addItem(kraska);
        t.db().commit();
        // A receipt on 5 January into warehouse 1; every Receipts listing includes it, and its
        // batches are what sale and return lines draw from.
        const Id receipt = header(1, 0, QDate(2026, 1, 5), QStringLiteral("idsklad=1, idpost=101"));
        ids[QStringLiteral("receipt")] = receipt;
        // The last argument names a warehouse, as bindWarehousesFromLines shows: the nail's stock
        // is in warehouse 1, the paint's in warehouse 2.
        gvozdBatch =
            addBatch(receipt, ids[QStringLiteral("gvozd")], QStringLiteral("100"), QStringLiteral("10"), 1);
        kraskaBatch =
            addBatch(receipt, ids[QStringLiteral("kraska")], QStringLiteral("50"), QStringLiteral("20"), 2);
    }

    // An operation through the rules, then the header columns the editors fill.
    Id header(int ttype, int ttype2, const QDate &date, const QString &set = {})
    {
        // The operation row is created first; a non-empty set is then pasted as written into an
        // UPDATE, so callers pass column assignments such as idsklad=1, idsklad2=2.
        const Id id = addOperation(ttype, ttype2, date);
        if (!set.isEmpty())
            t.db().exec(QStringLiteral("update oper set ") + set + QStringLiteral(" where id=") + sqlId(id));
        // Committing here makes each header visible to committedRow and committedCount, which see
        // only committed data.
        t.db().commit();
        return id;
    }

    // Fills note with the text as given and note2 with its upperSearch form, so a note filter has
    // both columns to compare against.
    static QString note(const QString &text)
    {
        return QStringLiteral("note=") + sqlText(text) + QStringLiteral(", note2=") +
               sqlText(upperSearch(text));
    }

    // Sales A, B and C of the filter table.
    void addSales()
    {
        // A: 10 January, buyer 101, seller 201, paid, 1500, issued from warehouse 1, one line of
        // two nails.
        const Id a = header(4, 0, QDate(2026, 1, 10),
                            QStringLiteral("idpost=101, prodavec=201, summa=1500, oplaceno=1, idsklad2=1, ") +
                                note(QStringLiteral("Срочная доставка 50 шт")));
        addLine(gvozdBatch, a, stock::Sale, QStringLiteral("2"), 0, 1);
        // B: 20 January, buyer 102, unpaid, 250.50, issued from warehouse 2, one paint line; its
        // note holds a literal percent sign.
        const Id b =
            header(4, 0, QDate(2026, 1, 20),
                   QStringLiteral("idpost=102, prodavec=201, summa=250.50, oplaceno=0, idsklad2=2, ") +
                       note(QStringLiteral("Самовывоз 50%")));
        addLine(kraskaBatch, b, stock::Sale, QStringLiteral("1"), 0, 2);
        // C: 5 February, buyer 101, no seller, no note and no lines, oplaceno left unset, 99.99.
        const Id c = header(4, 0, QDate(2026, 2, 5), QStringLiteral("idpost=101, summa=99.99, idsklad2=1"));
        // Stored under the letters the data tables use, so expected lists can be written as names.
        ids[QStringLiteral("A")] = a;
        ids[QStringLiteral("B")] = b;
        ids[QStringLiteral("C")] = c;
    }

    // Runs the full list query for the filter and returns the rows in the query's order; readRows
    // appends to the vector it is given.
    QVector<journal::Row> rows(const journal::Filter &filter)
    {
        QVector<journal::Row> list;
        journal::readRows(t.db(), journal::listQuery(filter).sql(), list);
        return list;
    }

    // Only the ids, in list order, so a comparison checks both which operations are listed and
    // their order.
    QList<Id> listed(const journal::Filter &filter)
    {
        QList<Id> list;
        for (const journal::Row &row : rows(filter))
            list << row.id;
        return list;
    }

    // An unknown name maps to 0 through QMap::value instead of failing the test.
    QList<Id> idsOf(const QStringList &names) const
    {
        QList<Id> list;
        for (const QString &name : names)
            list << ids.value(name);
        return list;
    }

    // Names to ids for sections, groups, items, the fixture receipt and sales A to C; warehouses,
    // counterparties and the seller are referred to by their fixed numbers instead.
    QMap<QString, Id> ids;
    // Batches of the fixture receipt that sale, return and discard tests draw lines from.
    Id gvozdBatch = 0;
    Id kraskaBatch = 0;
};

// An open filter for one kind: byDate is cleared so operations of any date, even one with no date,
// are listed, and every other setting keeps its default.
journal::Filter allOf(int kind)
{
    journal::Filter filter;
    filter.kind = kind;
    filter.byDate = false;
    return filter;
}

// Parses a literal amount; the parse result is dereferenced without a check, so the text must be a
// valid amount.
Money m(const char *text)
{
    return *Money::parse(QString::fromUtf8(text));
}

// One filter set on an otherwise open filter; value names an id of the fixture or is the text itself.
void setFilter(journal::Filter &filter, const QString &setting, const QString &value, const JournalFixture &f)
{
    // For settings that name a fixture record this is its id; for plain text or number values it
    // is 0 and goes unused.
    const Id id = f.ids.value(value);
    ListFilter &lists = filter.lists;
    if (setting == QLatin1String("operId"))
        filter.operId = id + 0.7;
    else if (setting == QLatin1String("counterparty"))
        lists.counterparty = value;
    else if (setting == QLatin1String("counterpartyId"))
        lists.counterpartyId = value.toDouble();
    else if (setting == QLatin1String("note"))
        filter.note = value;
    else if (setting == QLatin1String("payment"))
        filter.payment = value.toInt();
    else if (setting == QLatin1String("goodsId"))
        lists.goodsId = id;
    else if (setting == QLatin1String("name"))
        lists.name = value;
    else if (setting == QLatin1String("group"))
        lists.group = value;
    else if (setting == QLatin1String("section"))
        lists.section = value;
    else if (setting == QLatin1String("code"))
        lists.code = value;
    else if (setting == QLatin1String("maker"))
        lists.maker = value;
    else if (setting == QLatin1String("groupId"))
        lists.groupId = id;
    else if (setting == QLatin1String("sectionId"))
        lists.sectionId = id;
    else if (setting == QLatin1String("date")) {
        // Covers 15 to 31 January: of A on 10 January, B on 20 January and C on 5 February, only B
        // falls inside.
        filter.byDate = true;
        filter.from = QDate(2026, 1, 15);
        filter.to = QDate(2026, 1, 31);
    } else if (setting == QLatin1String("amount")) {
        // Bounds 100 to 300: A at 1500 and C at 99.99 fall outside, B at 250.50 inside.
        filter.byAmount = true;
        filter.amountFrom = m("100");
        filter.amountTo = m("300");
    } else if (setting == QLatin1String("warehouse"))
        filter.warehouseId = value.toDouble();
    else
        QTest::qFail(qPrintable(QStringLiteral("no such setting ") + setting), __FILE__, __LINE__);
}

// Makes FORM_EXCEL in the folder and copies the list template there; the export tests pass this
// folder as the work folder. QFile::copy does not overwrite a target that already exists.
QString workDirWithTemplate(const QString &folder)
{
    QDir(folder).mkpath(QStringLiteral("FORM_EXCEL"));
    const QString target = QDir(folder).filePath(QStringLiteral("FORM_EXCEL/списокдокументы.xlsx"));
    QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/списокдокументы.xlsx"), target);
    return folder;
}

} // namespace

// Each row sets one filter on the Sales list of A, B and C; the expected letters are in list
// order, latest date first.
void TstJournal::eachFilterAlone_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"C", "B", "A"};
    QTest::newRow("none") << ""
                          << "" << all;
    QTest::newRow("id, truncated") << "operId"
                                   << "B" << QStringList{"B"};
    // A lower-case part of ООО Ромашка finds both of 101's sales, so the text search ignores case.
    QTest::newRow("counterparty text") << "counterparty"
                                       << "ромаш" << QStringList{"C", "A"};
    QTest::newRow("counterparty picked") << "counterpartyId"
                                         << "102" << QStringList{"B"};
    // The surrounding spaces do not stop the text from matching A's note.
    QTest::newRow("note") << "note"
                          << " достав " << QStringList{"A"};
    // As a wildcard the percent sign would also match A's note, which has 50 followed by other
    // text; only B's note has a real percent sign.
    QTest::newRow("note with a percent sign matches it literally") << "note"
                                                                   << "50%" << QStringList{"B"};
    // Text the database cannot store gives an empty list instead of an error.
    QTest::newRow("note the database cannot hold matches nothing") << "note"
                                                                   << "日本" << QStringList{};
    QTest::newRow("paid") << "payment"
                          << "1" << QStringList{"A"};
    // C never had oplaceno set, yet it counts as not paid along with B.
    QTest::newRow("not paid") << "payment"
                              << "2" << QStringList{"C", "B"};
    QTest::newRow("goods picked") << "goodsId"
                                  << "gvozd" << QStringList{"A"};
    QTest::newRow("goods name") << "name"
                                << "гвоздь" << QStringList{"A"};
    QTest::newRow("group name") << "group"
                                << "крас" << QStringList{"B"};
    QTest::newRow("section name") << "section"
                                  << "строй" << QStringList{"A"};
    // As a wildcard the underscore would also match the nail's KRA5-100 and add A; matched
    // literally, only the paint's KR_5% fits.
    QTest::newRow("code with an underscore matches it literally") << "code"
                                                                  << "kr_5" << QStringList{"B"};
    QTest::newRow("maker") << "maker"
                           << "текс" << QStringList{"B"};
    QTest::newRow("group picked") << "groupId"
                                  << "krepezh" << QStringList{"A"};
    QTest::newRow("section picked") << "sectionId"
                                    << "otdelka" << QStringList{"B"};
    QTest::newRow("date") << "date"
                          << "" << QStringList{"B"};
    QTest::newRow("amount") << "amount"
                            << "" << QStringList{"B"};
    // Sales are found by idsklad2, the issuing side, and only B issues from warehouse 2.
    QTest::newRow("warehouse") << "warehouse"
                               << "2" << QStringList{"B"};
}

// A fresh fixture for every row keeps the rows independent; the empty setting row checks the
// unfiltered list.
void TstJournal::eachFilterAlone()
{
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    JournalFixture f;
    f.addSales();
    journal::Filter filter = allOf(journal::Sales);
    if (!setting.isEmpty())
        setFilter(filter, setting, value, f);
    QCOMPARE(f.listed(filter), f.idsOf(expected));
}

// Expected order follows the dates: empty on 8 January, zero on 7, received on 6, the fixture
// receipt on 5; NotReceived takes both the null and the 0 state.
void TstJournal::receiptState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << int(journal::AllStates) << QStringList{"empty", "zero", "received", "receipt"};
    QTest::newRow("not received, empty state included")
        << int(journal::NotReceived) << QStringList{"empty", "zero", "receipt"};
    QTest::newRow("received") << int(journal::Received) << QStringList{"received"};
}

void TstJournal::receiptState()
{
    QFETCH(int, state);
    QFETCH(QStringList, expected);
    JournalFixture f;
    // oprix=1 marks a receipt as received; the header with no setting keeps whatever addOperation
    // stores, which the expectations list as not received, like the fixture receipt.
    f.ids[QStringLiteral("received")] = f.header(1, 0, QDate(2026, 1, 6), QStringLiteral("oprix=1"));
    f.ids[QStringLiteral("zero")] = f.header(1, 0, QDate(2026, 1, 7));
    // A receipt made for goods sold before they came in has no state at all.
    f.ids[QStringLiteral("empty")] = f.header(1, 0, QDate(2026, 1, 8), QStringLiteral("oprix=null"));
    journal::Filter filter = allOf(journal::Receipts);
    filter.receiptState = state;
    QCOMPARE(f.listed(filter), f.idsOf(expected));
    // Other kinds have no receipt state: a sale of any oprix is listed whatever the setting.
    const Id sale = f.header(4, 0, QDate(2026, 1, 9), QStringLiteral("oprix=0"));
    // Only the kind changes and receiptState stays set, so a sale with oprix 0 is listed even
    // under Received.
    filter.kind = journal::Sales;
    QCOMPARE(f.listed(filter), QList<Id>{sale});
}

// ttype 4 with ttype2 0 is a sale and with ttype2 1 a return; each list holds only its own kind,
// and the Operation cell names the two differently.
void TstJournal::returnsAndSalesApart()
{
    JournalFixture f;
    const Id sale = f.header(4, 0, kDay);
    const Id back = f.header(4, 1, kDay);
    QCOMPARE(f.listed(allOf(journal::Sales)), QList<Id>{sale});
    QCOMPARE(f.listed(allOf(journal::Returns)), QList<Id>{back});
    const QVector<journal::Row> rows = f.rows(allOf(journal::Returns));
    QCOMPARE(journal::cell(rows.first(), journal::Operation).first, QStringLiteral("Возврат"));
    QCOMPARE(journal::cell(f.rows(allOf(journal::Sales)).first(), journal::Operation).first,
             QStringLiteral("Продажа"));
}

// Transfers match the warehouse on either side: into has warehouse 1 as idsklad, outOf has it as
// idsklad2, and the third, between 2 and 3, is left out; outOf comes first because it is a day
// later.
void TstJournal::transferFoundFromEitherWarehouse()
{
    JournalFixture f;
    const Id into = f.header(3, 0, kDay, QStringLiteral("idsklad=1, idsklad2=2"));
    const Id outOf = f.header(3, 0, kDay.addDays(1), QStringLiteral("idsklad=3, idsklad2=1"));
    f.header(3, 0, kDay.addDays(2), QStringLiteral("idsklad=2, idsklad2=3"));
    journal::Filter filter = allOf(journal::Transfers);
    filter.warehouseId = 1;
    QCOMPARE(f.listed(filter), (QList<Id>{outOf, into}));
}

void TstJournal::warehouseSideByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("listed");
    QTest::newRow("receipts: receiving side") << int(journal::Receipts) << true;
    QTest::newRow("write-offs: issuing side") << int(journal::WriteOffs) << false;
    QTest::newRow("sales: issuing side") << int(journal::Sales) << false;
    QTest::newRow("returns: issuing side") << int(journal::Returns) << false;
}

// Each operation here receives into 2 and issues from 1.
void TstJournal::warehouseSideByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, listed);
    JournalFixture f;
    // ttypeOf and ttype2Of give the stored type pair for a journal kind, so one header call serves
    // every row of the table.
    const Id id = f.header(journal::ttypeOf(kind), journal::ttype2Of(kind), kDay,
                           QStringLiteral("idsklad=2, idsklad2=1"));
    journal::Filter filter = allOf(kind);
    // Only receipts are found by the receiving warehouse; the other kinds are found by the issuing
    // one, which the second check confirms.
    filter.warehouseId = 2;
    QCOMPARE(f.listed(filter).contains(id), listed);
    filter.warehouseId = 1;
    QCOMPARE(f.listed(filter).contains(id), !listed);
}

// Each setting leaves the header pointing at a record that does not exist, or at nothing, and such
// an operation drops out of the list.
void TstJournal::missingReferenceIsNotListed_data()
{
    QTest::addColumn<QString>("set");
    QTest::newRow("seller not in the employees") << "prodavec=999";
    QTest::newRow("counterparty not in the list") << "idpost=999";
    QTest::newRow("receiving warehouse missing") << "idsklad=999";
    QTest::newRow("issuing warehouse empty, as before the upgrade") << "idsklad2=null";
}

void TstJournal::missingReferenceIsNotListed()
{
    QFETCH(QString, set);
    JournalFixture f;
    // A plain write-off on the same day stays listed, so the list is not simply empty and the bad
    // header's absence is what the comparison checks.
    const Id kept = f.header(2, 0, kDay);
    f.header(2, 0, kDay, set);
    QCOMPARE(f.listed(allOf(journal::WriteOffs)), QList<Id>{kept});
}

void TstJournal::goodsFilterListsAnOperationOnce()
{
    JournalFixture f;
    f.addSales();
    // A second nail line on A gives two matching lines, and the goods filter still lists A once.
    f.addLine(f.gvozdBatch, f.ids[QStringLiteral("A")], stock::Sale, QStringLiteral("3"), 0, 1);
    journal::Filter filter = allOf(journal::Sales);
    filter.lists.name = QStringLiteral("гвоздь");
    QCOMPARE(f.listed(filter), f.idsOf({"A"}));
}

void TstJournal::totalIsOverTheFilteredList()
{
    JournalFixture f;
    f.addSales();
    journal::Filter filter = allOf(journal::Sales);
    const journal::ListQuery all = journal::listQuery(filter);
    // All three sales: 1500 + 250.50 + 99.99 = 1850.49.
    QCOMPARE(journal::total(f.t.db(), all), m("1850.49"));
    filter.payment = journal::Unpaid;
    // Unpaid B and C: 250.50 + 99.99 = 350.49.
    QCOMPARE(journal::total(f.t.db(), journal::listQuery(filter)), m("350.49"));
    // The first rows shown do not limit the total.
    QVector<journal::Row> first;
    // firstSql(1) yields one row, while total ran over the whole query and summed both unpaid
    // sales.
    journal::readRows(f.t.db(), journal::listQuery(filter).firstSql(1), first);
    QCOMPARE(first.size(), 1);
    filter.lists.name = QStringLiteral("нет такого");
    // A name matching no goods leaves nothing to sum, and total gives an empty Money instead of
    // failing.
    QCOMPARE(journal::total(f.t.db(), journal::listQuery(filter)), Money());
}

// Read in pieces, the list is the same as read at once: ties of one day and
// an operation without a date included.
void TstJournal::firstRowsThenTheRest()
{
    JournalFixture f;
    // Seven write-offs, three to a day: i / 3 puts 0 to 2 on 1 March, 3 to 5 on 2 March and 6 on 3
    // March, so reading in pieces must break ties within a day.
    for (int i = 0; i < 7; ++i)
        f.header(2, 0, QDate(2026, 3, 1 + i / 3));
    // A write-off with no date comes last in the full list, as the check below shows.
    f.header(2, 0, kDay, QStringLiteral("dat=null"));
    const journal::ListQuery query = journal::listQuery(allOf(journal::WriteOffs));
    QVector<journal::Row> whole;
    journal::readRows(f.t.db(), query.sql(), whole);
    QCOMPARE(whole.size(), 8);
    QVERIFY(!whole.last().dat.isValid());
    // Every first size from 1 to 8 is tried, so piece boundaries fall inside a day's ties, between
    // days and just before the undated row.
    for (int first = 1; first <= 8; ++first) {
        QVector<journal::Row> pieces;
        journal::readRows(f.t.db(), query.firstSql(first), pieces);
        QCOMPARE(pieces.size(), first);
        while (true) {
            const qsizetype before = pieces.size();
            // restSql continues after the last row read; readRows appends, and a pass that adds
            // nothing ends the loop.
            journal::readRows(f.t.db(), journal::restSql(query, pieces.last()), pieces);
            if (pieces.size() == before)
                break;
        }
        QList<Id> a, b;
        for (const journal::Row &row : whole)
            a << row.id;
        for (const journal::Row &row : pieces)
            b << row.id;
        // Same ids in the same order: no row is skipped or repeated across pieces.
        QCOMPARE(b, a);
    }
}

// Each row creates one operation of the given kind with the given header settings, then checks
// both texts and the red flag of one column.
void TstJournal::cells_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("red");
    const int r = journal::Receipts, s = journal::Sales, t = journal::Transfers, w = journal::WriteOffs;
    QTest::newRow("date") << r << "" << int(journal::Date) << "15.01.2026"
                          << "" << false;
    // thousandsText supplies the expected grouping, so the row does not fix the separator.
    QTest::newRow("amount grouped") << s << "summa=1234567.5" << int(journal::Amount)
                                    << thousandsText(1234567.5) << "" << false;
    // With oplata=1946 the second text names the payment kind; when unpaid it gains [-] and the
    // cell turns red.
    QTest::newRow("sale paid") << s << "oplata=1946, oplaceno=1" << int(journal::Operation) << "Продажа"
                               << "Наличный расчет" << false;
    QTest::newRow("sale unpaid, red")
        << s << "oplata=1946, oplaceno=0" << int(journal::Operation) << "Продажа"
        << "Наличный расчет [-]" << true;
    // A write-off shows no payment text and is not red even with oplaceno 0.
    QTest::newRow("write-off has no payment") << w << "oplaceno=0" << int(journal::Operation) << "Списание"
                                              << "" << false;
    // For a sale the second text is the seller's full name in lower case; a receipt with the same
    // seller shows none.
    QTest::newRow("sale: buyer and seller in lower case")
        << s << "idpost=101, prodavec=201" << int(journal::Counterparty) << "ООО Ромашка"
        << "иванов пётр сергеевич" << false;
    QTest::newRow("receipt: supplier only")
        << r << "idpost=101, prodavec=201" << int(journal::Counterparty) << "ООО Ромашка"
        << "" << false;
    QTest::newRow("receipt document and its date")
        << r << "numdok='ТН-5', datdok='03.01.2026'" << int(journal::Document) << "ТН-5"
        << "03.01.2026" << false;
    // A document date before 2000 is left blank while the number still shows.
    QTest::newRow("receipt document date before 2000 is not shown")
        << r << "numdok='ТН-6', datdok='01.01.1999'" << int(journal::Document) << "ТН-6"
        << "" << false;
    // psc and pscf switch on the two invoice lines, each built from its number and date; without
    // them a sale's document cell stays empty even with numdok set.
    QTest::newRow("sale: both invoices")
        << s << "numdok='1', psc=1, nsc='15', dsc='12.01.2026', pscf=1, nscf='7', dscf='13.01.2026'"
        << int(journal::Document) << "Сч.№ 15 от 12.01.2026"
        << "Сч-ф.№ 7 от 13.01.2026" << false;
    QTest::newRow("sale without invoices") << s << "numdok='1'" << int(journal::Document) << ""
                                           << "" << false;
    // A 45-character note splits into the first 40 characters and the remaining 5.
    QTest::newRow("note in two pieces")
        << w << "note='" + QString(45, QLatin1Char('x')) + "'" << int(journal::Note)
        << QString(40, QLatin1Char('x')) << QString(5, QLatin1Char('x')) << false;
    // A receipt shows its receiving warehouse with [+] and its state below; not received makes the
    // cell red.
    QTest::newRow("receipt not received, red")
        << r << "idsklad=1, oprix=0" << int(journal::Warehouse) << "[+] Основной склад"
        << "не оприходовано" << true;
    QTest::newRow("receipt received")
        << r << "idsklad=1, oprix=1" << int(journal::Warehouse) << "[+] Основной склад"
        << "оприходовано" << false;
    // A transfer shows both sides, receiving with [+] and issuing with [-]; a sale has only the
    // issuing side, in the second text.
    QTest::newRow("transfer: both sides")
        << t << "idsklad=1, idsklad2=2" << int(journal::Warehouse) << "[+] Основной склад"
        << "[-] Магазин" << false;
    QTest::newRow("sale: issuing side") << s << "idsklad2=2" << int(journal::Warehouse) << ""
                                        << "[-] Магазин" << false;
}

void TstJournal::cells()
{
    QFETCH(int, kind);
    QFETCH(QString, set);
    QFETCH(int, column);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, red);
    JournalFixture f;
    const Id id = f.header(journal::ttypeOf(kind), journal::ttype2Of(kind), kDay, set);
    journal::Filter filter = allOf(kind);
    // operId narrows the list to the new operation, so the fixture receipt of the same kind does
    // not get in the way.
    filter.operId = id;
    const QVector<journal::Row> rows = f.rows(filter);
    QCOMPARE(rows.size(), 1);
    const journal::Cell cell = journal::cell(rows.first(), journal::Column(column));
    QCOMPARE(cell.first, first);
    QCOMPARE(cell.second, second);
    QCOMPARE(cell.red, red);
}

// addRefused takes no database: it decides from the filter alone.
void TstJournal::addRefusedUnderAFilter()
{
    journal::Filter filter = allOf(journal::Receipts);
    QVERIFY(!journal::addRefused(filter));
    // The journal's own filters do not stand in the way; the filter screen's do.
    filter.note = QStringLiteral("x");
    filter.warehouseId = 1;
    filter.operId = 5;
    QVERIFY(!journal::addRefused(filter));
    filter.lists.goodsId = 7;
    filter.lists.goodsName = QStringLiteral("Гвоздь");
    QVERIFY(journal::addRefused(filter));
    // lists.clear() drops the goods settings, so the maker alone is shown to refuse adding as
    // well.
    filter.lists.clear();
    filter.lists.maker = QStringLiteral("Текс");
    QVERIFY(journal::addRefused(filter));
}

void TstJournal::paymentKindPerKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Id>("oplata");
    QTest::newRow("receipt: receipt default") << int(journal::Receipts) << Id(1947);
    QTest::newRow("write-off: none") << int(journal::WriteOffs) << Id(0);
    QTest::newRow("transfer: none") << int(journal::Transfers) << Id(0);
    QTest::newRow("sale: sale default") << int(journal::Sales) << Id(1946);
    QTest::newRow("return: sale default") << int(journal::Returns) << Id(1946);
}

void TstJournal::paymentKindPerKind()
{
    QFETCH(int, kind);
    QFETCH(Id, oplata);
    JournalFixture f;
    // journal::addOperation creates a header for the kind with its default payment, the given date
    // and no warehouses; the row is read back after commit.
    const Id id = journal::addOperation(f.t.db(), kind, QDate(2026, 4, 1));
    f.t.db().commit();
    const QSqlRecord row = f.committedRow(QStringLiteral("oper"), id);
    QCOMPARE(toId(row.value(QStringLiteral("oplata"))), oplata);
    QCOMPARE(row.value(QStringLiteral("ttype")).toInt(), journal::ttypeOf(kind));
    QCOMPARE(row.value(QStringLiteral("ttype2")).toInt(), journal::ttype2Of(kind));
    QCOMPARE(row.value(QStringLiteral("dat")).toDate(), QDate(2026, 4, 1));
    QCOMPARE(toId(row.value(QStringLiteral("idsklad"))), Id(0));
    QCOMPARE(toId(row.value(QStringLiteral("idsklad2"))), Id(0));
    // A new receipt is listed as not received.
    journal::Filter filter = allOf(kind);
    // Set for every kind, this also shows the receipt state does not hide new operations of other
    // kinds.
    filter.receiptState = journal::NotReceived;
    QVERIFY(f.listed(filter).contains(id));
}

void TstJournal::defaultNamingNoPaymentKindIsNone()
{
    JournalFixture f;
    // With config2.oplata1 changed to 5555 the receipt default comes back 0 while the sale default
    // stays 1946, so the two kinds take their defaults differently.
    f.t.db().exec(QStringLiteral("update config2 set oplata1=5555"));
    QCOMPARE(journal::defaultPayment(f.t.db(), journal::Receipts), 0.0);
    QCOMPARE(journal::defaultPayment(f.t.db(), journal::Sales), 1946.0);
}

void TstJournal::returnTakesTheSale()
{
    JournalFixture f;
    f.addSales();
    // B's sale line in obrt2 is the source the return is made from.
    const Id saleLine =
        f.t.db()
            .scalar(QStringLiteral("select id from obrt2 where ttype=4 and idoper=") + sqlId(f.ids["B"]))
            .toDouble();
    // The return takes B as idprodaj together with B's buyer, seller and payment kind, as the
    // checks below show.
    const Id id = journal::addReturn(f.t.db(), saleLine, QDate(2026, 4, 2));
    // A line of -1 paint from warehouse 2 is what setReturnWarehouse reads to set idsklad2 to 2.
    f.addLine(f.kraskaBatch, id, stock::Sale, QStringLiteral("-1"), 0, 2, QDate(2026, 4, 2));
    journal::setReturnWarehouse(f.t.db(), id);
    f.t.db().commit();
    const QSqlRecord row = f.committedRow(QStringLiteral("oper"), id);
    QCOMPARE(row.value(QStringLiteral("ttype2")).toInt(), 1);
    QCOMPARE(toId(row.value(QStringLiteral("idprodaj"))), f.ids["B"]);
    QCOMPARE(toId(row.value(QStringLiteral("idpost"))), Id(102));
    QCOMPARE(row.value(QStringLiteral("prodavec")).toDouble(), 201.0);
    QCOMPARE(toId(row.value(QStringLiteral("oplata"))), Id(1946));
    QCOMPARE(toId(row.value(QStringLiteral("idsklad2"))), Id(2));
}

// Each situation leaves the operation with something attached: a batch of zero, a batch of five,
// or A's sale line.
void TstJournal::deleteRefused_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("receipt with a batch without lines") << "batch";
    QTest::newRow("receipt with a received batch") << "received";
    QTest::newRow("sale with a line") << "line";
}

void TstJournal::deleteRefused()
{
    QFETCH(QString, situation);
    JournalFixture f;
    Id id = 0;
    if (situation == QLatin1String("line")) {
        f.addSales();
        id = f.ids["A"];
    } else {
        id = f.header(1, 0, kDay);
        f.addBatch(id, f.ids[QStringLiteral("gvozd")],
                   situation == QLatin1String("batch") ? QStringLiteral("0") : QStringLiteral("5"),
                   QStringLiteral("10"), 1);
    }
    // A batch of zero still counts as a line, and deleteOperation refuses instead of removing
    // anything.
    QVERIFY(journal::hasLines(f.t.db(), id));
    QVERIFY(!journal::deleteOperation(f.t.db(), id));
    // Committing after the refusal shows that nothing was removed, not even pending removal.
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from oper where id=") + sqlId(id)), 1);
    QVERIFY(f.committedCount(QStringLiteral("select id from obrt where idoper=") + sqlId(id)) +
                f.committedCount(QStringLiteral("select id from obrt2 where idoper=") + sqlId(id)) >
            0);
}

void TstJournal::deleteEmptyOperation()
{
    JournalFixture f;
    const Id id = f.header(2, 0, kDay);
    // A second empty write-off shows the delete removes only the one asked for.
    const Id other = f.header(2, 0, kDay);
    QVERIFY(!journal::hasLines(f.t.db(), id));
    QVERIFY(journal::deleteOperation(f.t.db(), id));
    // Nothing is committed by the rules: the action commits.
    QCOMPARE(f.committedCount(QStringLiteral("select id from oper where id=") + sqlId(id)), 1);
    f.t.db().commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from oper where id=") + sqlId(id)), 0);
    QCOMPARE(f.committedCount(QStringLiteral("select id from oper where id=") + sqlId(other)), 1);
}

// A new operation given up in its editor goes with its lines, and the
// batches it drew on hold again what they held before.
void TstJournal::discardNewOperationWithItsLines()
{
    JournalFixture f;
    // Sum of foi.oi for a batch as committed, which is what the batch holds.
    const auto held = [&f](Id batch) {
        return Money::fromVariant(
            f.committed(QStringLiteral("select sum(oi) from foi where idobrt=") + sqlId(batch)).value(0));
    };
    const Money before = held(f.gvozdBatch);
    const Id sale = f.header(4, 0, kDay);
    f.addLine(f.gvozdBatch, sale, stock::Sale, QStringLiteral("3"), 0, 1);
    // SetOi recomputes the batch's foi rows after the line; three units sold lower the sum by 300
    // cents.
    stock::SetOi(f.t.db(), f.gvozdBatch);
    QCOMPARE(held(f.gvozdBatch), before - Money::fromCents(300));
    // A payment row on the sale shows that discarding removes oboplata rows too.
    f.t.db().exec(QStringLiteral("insert into oboplata (id, idoper, summa) values (77001, ") + sqlId(sale) +
                  QStringLiteral(", 10)"));
    const Id receipt = f.header(1, 0, kDay, QStringLiteral("idsklad=1"));
    const Id batch =
        f.addBatch(receipt, f.ids[QStringLiteral("gvozd")], QStringLiteral("4"), QStringLiteral("5"), 1);
    f.t.db().commit();

    // Counts read committed data and nothing commits after these calls, so discardOperation's
    // changes are committed by the call itself, lines included, unlike deleteOperation.
    for (const Id id : {sale, receipt})
        journal::discardOperation(f.t.db(), id);
    for (const QString &sql : {QStringLiteral("select id from oper where id in (%1, %2)"),
                               QStringLiteral("select id from obrt2 where idoper in (%1, %2)"),
                               QStringLiteral("select id from obrt where idoper in (%1, %2)"),
                               QStringLiteral("select id from oboplata where idoper in (%1, %2)")})
        QCOMPARE(f.committedCount(sql.arg(sqlId(sale), sqlId(receipt))), 0);
    // The new batch's foi rows go too, and the nail batch holds again what it held before the
    // sale.
    QCOMPARE(f.committedCount(QStringLiteral("select idobrt from foi where idobrt=") + sqlId(batch)), 0);
    QCOMPARE(held(f.gvozdBatch), before);
}

void TstJournal::discardRefusedWhenItsGoodsLeft()
{
    JournalFixture f;
    const Id receipt = f.header(1, 0, kDay, QStringLiteral("idsklad=1"));
    // The receipt's only batch has one unit sold from it by the sale below, which is why
    // discarding the receipt is refused.
    const Id batch =
        f.addBatch(receipt, f.ids[QStringLiteral("gvozd")], QStringLiteral("4"), QStringLiteral("5"), 1);
    const Id sale = f.header(4, 0, kDay);
    f.addLine(batch, sale, stock::Sale, QStringLiteral("1"), 0, 1);
    f.t.db().commit();
    // Refused through the action boundary, which undoes the step and says why.
    QVERIFY(!runAction(f.t.db(), f.desktop, [&] { journal::discardOperation(f.t.db(), receipt); }));
    QVERIFY(f.desktop.lastText().startsWith(
        QStringLiteral("Удаление невозможно: товар этой операции уже выдан")));
    QCOMPARE(f.committedCount(QStringLiteral("select id from oper where id=") + sqlId(receipt)), 1);
    QCOMPARE(f.committedCount(QStringLiteral("select id from obrt where id=") + sqlId(batch)), 1);
    // Nothing is left locked: another desk may change the batch at once.
    auto other = f.t.openSecond();
    other->exec(QStringLiteral("update obrt set note='x' where id=") + sqlId(batch));
    other->commit();
}

void TstJournal::bindWarehousesFromLines()
{
    JournalFixture f;
    // Headers as an old database had them: lines in place, no header warehouse.
    const Id receipt = f.header(1, 0, kDay, QStringLiteral("idsklad=0"));
    const Id batch =
        f.addBatch(receipt, f.ids[QStringLiteral("gvozd")], QStringLiteral("10"), QStringLiteral("5"), 3);
    const Id sale = f.header(4, 0, kDay, QStringLiteral("idsklad2=0"));
    f.addLine(batch, sale, stock::Sale, QStringLiteral("1"), 0, 3);
    QList<int> progress;
    // bindWarehouses goes through the operations the filter lists, fills the missing header
    // warehouse from their lines and reports progress that ends at 100.
    journal::bindWarehouses(f.t.db(), allOf(journal::Receipts), [&progress](int p) { progress << p; });
    f.t.db().commit();
    // The batch lies in warehouse 3, so the receipt's idsklad becomes 3.
    QCOMPARE(toId(f.committedRow(QStringLiteral("oper"), receipt).value(QStringLiteral("idsklad"))), Id(3));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), 100);
    // Only the listed kind is bound.
    QCOMPARE(toId(f.committedRow(QStringLiteral("oper"), sale).value(QStringLiteral("idsklad2"))), Id(0));
    // Binding the sales list then fills the sale's idsklad2 from its line's warehouse 3.
    journal::bindWarehouses(f.t.db(), allOf(journal::Sales), [](int) {});
    f.t.db().commit();
    QCOMPARE(toId(f.committedRow(QStringLiteral("oper"), sale).value(QStringLiteral("idsklad2"))), Id(3));
}

void TstJournal::exportReadBack()
{
    JournalFixture f;
    f.addSales();
    // A gets a payment kind and both invoices, so every column of its row has text.
    f.t.db().exec(
        QStringLiteral("update oper set oplata=1946, psc=1, nsc='15', dsc='12.01.2026', pscf=1, nscf='7', "
                       "dscf='13.01.2026' where id=") +
        sqlId(f.ids["A"]));
    f.t.db().commit();
    const QString workDir = workDirWithTemplate(f.t.folder());
    // exportList succeeds with no messages and opens one document, the workbook read back below.
    QVERIFY(journal::exportList(f.t.db(), f.desktop, workDir, allOf(journal::Sales)));
    QCOMPARE(f.desktop.messages().size(), 0);
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    // Rows 4 to 7, columns 1 to 6: C, B, A, then the total; F6 is the last data cell, A7 and C7
    // belong to the total row.
    const QJsonObject seen = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[ws.cell(row=r, column=c).value for c in range(1, 7)] for r in range(4, 8)]
out({"a1": ws["A1"].value, "d3": ws["D3"].value, "rows": rows,
     "border": ws["F6"].border.bottom.style, "after": ws["A7"].border.left.style,
     "bold": ws["C7"].font.b})
)"),
                                               {f.desktop.openedDocuments().first()})
                                 .toObject();
    QCOMPARE(seen[QStringLiteral("a1")].toString(), QStringLiteral("Список операций Продажа"));
    QCOMPARE(seen[QStringLiteral("d3")].toString(), QStringLiteral("Покупатель"));
    const QJsonArray rows = seen[QStringLiteral("rows")].toArray();
    // The list order: latest first.
    const QJsonArray c = rows.at(0).toArray();
    // Dates come back as datetime values printed by the reader.
    QCOMPARE(c.at(0).toString(), QStringLiteral("2026-02-05 00:00:00"));
    // Two-text cells are written as first and second joined by a newline; C has no payment kind,
    // so only the unpaid mark follows the break.
    QCOMPARE(c.at(1).toString(), QStringLiteral("Продажа\n [-]"));
    QCOMPARE(c.at(2).toDouble(), 99.99);
    const QJsonArray a = rows.at(2).toArray();
    QCOMPARE(a.at(0).toString(), QStringLiteral("2026-01-10 00:00:00"));
    QCOMPARE(a.at(1).toString(), QStringLiteral("Продажа\nНаличный расчет"));
    QCOMPARE(a.at(2).toDouble(), 1500.0);
    QCOMPARE(a.at(3).toString(), QStringLiteral("ООО Ромашка\nиванов пётр сергеевич"));
    QCOMPARE(a.at(4).toString(), QStringLiteral("Сч.№ 15 от 12.01.2026\nСч-ф.№ 7 от 13.01.2026"));
    QCOMPARE(a.at(5).toString(), QStringLiteral("Срочная доставка 50 шт"));
    const QJsonArray total = rows.at(3).toArray();
    QCOMPARE(total.at(1).toString(), QStringLiteral("Итого"));
    QCOMPARE(total.at(2).toDouble(), 1850.49);
    // The data area has a thin bottom border that does not reach the total row, whose amount is
    // bold.
    QCOMPARE(seen[QStringLiteral("border")].toString(), QStringLiteral("thin"));
    QVERIFY(seen[QStringLiteral("after")].isNull());
    QVERIFY(seen[QStringLiteral("bold")].toBool());
}

void TstJournal::exportHeading_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    // Returns take Покупатель like sales; transfers list nothing yet still get a title and
    // heading.
    QTest::newRow("receipts") << int(journal::Receipts) << "Список операций Поступление"
                              << "Поставщик";
    QTest::newRow("returns") << int(journal::Returns) << "Список операций Возврат от Покупателя"
                             << "Покупатель";
    QTest::newRow("transfers, none listed") << int(journal::Transfers) << "Список операций Перемещение"
                                            << "Поставщик";
}

void TstJournal::exportHeading()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, heading);
    JournalFixture f;
    // A return of -10 beside the fixture receipt, so receipts and returns list one operation each
    // and transfers none.
    f.header(4, 1, kDay, QStringLiteral("summa=-10"));
    QVERIFY(journal::exportList(f.t.db(), f.desktop, workDirWithTemplate(f.t.folder()), allOf(kind)));
    const QJsonObject seen = sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out({"a1": ws["A1"].value, "d3": ws["D3"].value, "rows": ws.max_row})
)"),
                                               {f.desktop.openedDocuments().first()})
                                 .toObject();
    QCOMPARE(seen[QStringLiteral("a1")].toString(), title);
    QCOMPARE(seen[QStringLiteral("d3")].toString(), heading);
    // The operations, then the total row.
    QCOMPARE(seen[QStringLiteral("rows")].toInt(), 3 + int(f.listed(allOf(kind)).size()) + 1);
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application; the moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TstJournal)
#include "tst_journal.moc"
