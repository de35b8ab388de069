/*
 * Builds the sales report's rows from the database and writes them to spreadsheet sheets.
 * readNames loads the goods (already in report order) and the buyer, seller and warehouse names.
 * readLines then keeps only the sale lines whose names were found and sorts them by goods place,
 * day and id. Builder walks those sorted lines once, opening a group row and an item row whenever
 * the group or item changes, and adds every line's amounts into the total, group and item rows.
 * fillTableSheet and fillListSheet only read the finished Report.
 */
#include "reports/sales_report_rows.h"

#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

namespace sales_report {

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// A goods item with its group, in the report's order.
struct Goods
{
    Id id = 0;
    Id group = 0;
    QString name;
    QString kod;
    QString kod5;
    QString edizm;
    QString groupName;
    std::optional<int> usl; // tovar.usl; none when NULL, which no warehouse condition matches
    bool serviceGroup = false;
};

// The names the lines point to, each table read once. A table is read with
// the filter's conditions on it, so a line whose row is missing here is
// dropped, as the inner joins of the lines with those tables drop it.
struct Names
{
    std::vector<Goods> goods;
    std::unordered_map<qint64, int> goodsIndex;
    std::unordered_map<qint64, QString> buyers;
    std::unordered_map<qint64, QString> sellers;
    std::unordered_map<qint64, QString> warehouses;
};

// A sale line with its amounts, rounded once each.
struct Source
{
    int goods = 0; // index into Names::goods, which is also the goods' place in the report
    qint64 day = 0;
    qint64 id = 0;
    Money kolvo;
    Money cena;
    Money cenap;
    LineAmounts cost;
    LineAmounts sale;
    const QString *buyer = nullptr;
    const QString *seller = nullptr;
    const QString *warehouse = nullptr;
    QDate odat;
    QString odokum;
};

// A NULL column gives no key, so a NULL id never matches any name or goods entry.
std::optional<qint64> key(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return toId(value);
}

Money money(const QVariant &value)
{
    return Money::fromVariant(value);
}

QString trimmed(const QVariant &value)
{
    return value.toString().trimmed();
}

// Rows whose id is NULL are skipped. A repeated id keeps the name of its last row.
std::unordered_map<qint64, QString> namesOf(Db &db, const QString &sql)
{
    std::unordered_map<qint64, QString> names;
    db.forEach(sql, [&names](const QSqlRecord &r) {
        if (const auto id = key(r.value(0)))
            names[*id] = trimmed(r.value(1));
    });
    return names;
}

// The result is the first part of the ORDER BY clause, so it ends with ", " for readGoods to
// append the name columns. Alphabet adds nothing, so groups are sorted by g.name2 and g.id alone.
QString groupOrder(Order order)
{
    switch (order) {
    case Order::GoodsFirst:
        return QStringLiteral("g.usl, ");
    case Order::ServicesFirst:
        return QStringLiteral("g.usl DESC, ");
    case Order::Alphabet:
        break;
    }
    return QString();
}

// Column order matters, because the lambda reads the values by position 0..8. Since the ORDER BY
// puts the group first, every group's goods come out together, and Builder relies on this to open
// each group row once.
std::vector<Goods> readGoods(Db &db, const Options &o)
{
    std::vector<Goods> goods;
    db.forEach(QStringLiteral("select t.id, t.name, t.kod, t.kod5, t.edizm, t.usl, g.id, g.name, g.usl "
                              "from tovar t, gruppat g, razdel r where t.idgruppa=g.id and g.idrazdel=r.id") +
                   o.filter.goodsConditions() + QStringLiteral(" order by ") + groupOrder(o.order) +
                   QStringLiteral("g.name2,g.id, t.name2,t.id"),
               [&goods](const QSqlRecord &r) {
                   Goods g;
                   g.id = toId(r.value(0));
                   g.name = trimmed(r.value(1));
                   g.kod = trimmed(r.value(2));
                   g.kod5 = trimmed(r.value(3));
                   g.edizm = trimmed(r.value(4));
                   if (!r.value(5).isNull())
                       g.usl = r.value(5).toInt();
                   g.group = toId(r.value(6));
                   g.groupName = trimmed(r.value(7));
                   // A group counts as a service group only when its own usl is exactly 1. NULL
                   // counts as not a service group.
                   g.serviceGroup = !r.value(8).isNull() && r.value(8).toInt() == 1;
                   goods.push_back(std::move(g));
               });
    return goods;
}

Names readNames(Db &db, const Options &o)
{
    Names names;
    names.goods = readGoods(db, o);
    // The position in the vector becomes the goods' place in the report. Source::goods stores this
    // place, so sorting lines by it follows the order of readGoods.
    for (int i = 0; i < int(names.goods.size()); ++i)
        names.goodsIndex[qint64(std::llround(names.goods[size_t(i)].id))] = i;
    // The typed name and the chosen counterparty id are ANDed together. With neither set, every
    // buyer is read.
    QStringList buyer;
    if (!o.filter.counterparty.trimmed().isEmpty())
        buyer << sqlContains(QStringLiteral("p.name2"), o.filter.counterparty);
    if (o.filter.counterpartyId != 0)
        buyer << QStringLiteral("p.id=") + sqlId(o.filter.counterpartyId);
    names.buyers =
        namesOf(db, QStringLiteral("select p.id, p.name from post p") +
                        (buyer.isEmpty() ? QString()
                                         : QStringLiteral(" where ") + buyer.join(QStringLiteral(" and "))));
    names.sellers = namesOf(db, QStringLiteral("select id, fio2 from kart"));
    names.warehouses = namesOf(db, QStringLiteral("select id, name from sklad"));
    return names;
}

// The conditions on the lines and their operations; the goods and buyer
// conditions narrow the names read, the chosen goods and buyer also the lines.
QString linesSql(const Options &o)
{
    // readLines reads these columns by position: 0..11 always, and 12 and 13 (the receipt date and
    // document) only in the detailed report. Reordering them means changing those indices too.
    QString sql =
        QStringLiteral("select o2.id, o.idtovar, o2.kolvo, o.cena, o.stnds, o2.cenap, o2.ndsp, o2.dat, "
                       "op.idpost, op.prodavec, o2.idsklad2, op.idsklad2");
    if (o.detailed)
        sql += QStringLiteral(", o.dat, o.dokum");
    // Both date bounds are inclusive, so a period from 01.02 to 01.02 keeps one day.
    sql += QStringLiteral(" from obrt2 o2, obrt o, oper op where o2.idobrt=o.id and o2.idoper=op.id "
                          "and o2.ttype=4 and o2.dat>=") +
           sqlDate(o.from) + QStringLiteral(" and o2.dat<=") + sqlDate(o.to);
    // Returns are selected as lines with negative quantity, and their amounts stay negative in
    // every sum.
    if (o.returns)
        sql += QStringLiteral(" and o2.kolvo<0");
    if (o.paid == Paid::Paid)
        sql += QStringLiteral(" and op.oplaceno=1");
    else if (o.paid == Paid::Unpaid)
        sql += QStringLiteral(" and op.oplaceno<>1");
    if (o.seller != 0)
        sql += QStringLiteral(" and op.prodavec=") + sqlId(o.seller);
    if (o.oplata != 0)
        sql += QStringLiteral(" and op.oplata=") + sqlId(o.oplata);
    if (o.filter.goodsId != 0)
        sql += QStringLiteral(" and o.idtovar=") + sqlId(o.filter.goodsId);
    if (o.filter.counterpartyId != 0)
        sql += QStringLiteral(" and op.idpost=") + sqlId(o.filter.counterpartyId);
    return sql;
}

// The returned pointer points into the map itself. A Source is only valid while the Names it was
// read with are alive, which build ensures by keeping both until the rows are built.
template <typename Map> const QString *find(const Map &map, const std::optional<qint64> &id)
{
    if (!id)
        return nullptr;
    const auto found = map.find(*id);
    return found == map.end() ? nullptr : &found->second;
}

// Goods leave by the movement's warehouse, services by the operation's.
bool inWarehouse(const Goods &goods, const QSqlRecord &r, Id warehouse)
{
    // A NULL usl fails every warehouse filter, so such goods drop out whenever a warehouse is
    // chosen.
    if (!goods.usl)
        return false;
    // When usl is 1, the operation's warehouse (column 11) is compared; otherwise the movement's
    // (column 10). The warehouse name shown on the line always comes from column 10.
    const QVariant place = *goods.usl == 1 ? r.value(11) : r.value(10);
    return !place.isNull() && toId(place) == warehouse;
}

std::vector<Source> readLines(Db &db, const Options &o, const Names &names)
{
    std::vector<Source> lines;
    db.forEach(linesSql(o), [&](const QSqlRecord &r) {
        const auto goods = key(r.value(1));
        // Goods missing from goodsIndex were excluded by the goods conditions or the goods join,
        // so the line is dropped.
        const auto found = goods ? names.goodsIndex.find(*goods) : names.goodsIndex.end();
        if (found == names.goodsIndex.end())
            return;
        const Goods &g = names.goods[size_t(found->second)];
        Source s;
        s.buyer = find(names.buyers, key(r.value(8)));
        s.seller = find(names.sellers, key(r.value(9)));
        s.warehouse = find(names.warehouses, key(r.value(10)));
        // A missing buyer, seller or warehouse drops the line, just as the inner join would. A
        // buyer filter therefore narrows the lines through this check as well.
        if (!s.buyer || !s.seller || !s.warehouse)
            return;
        if (o.warehouse != -1 && !inWarehouse(g, r, o.warehouse))
            return;
        s.goods = found->second;
        s.id = qint64(std::llround(toId(r.value(0))));
        s.day = r.value(7).toDate().toJulianDay();
        s.kolvo = money(r.value(2));
        s.cena = money(r.value(3));
        s.cenap = money(r.value(5));
        // Each line's net, VAT and total are computed once here, and every later sum adds these
        // rounded values.
        s.sale = lineAmounts(s.kolvo, s.cenap, money(r.value(6)));
        // Under ServicesAtSalePrice, a service group's cost is a copy of its sale amounts, so both
        // halves of the row match for services.
        s.cost = g.serviceGroup && o.cost == Cost::ServicesAtSalePrice
                     ? s.sale
                     : lineAmounts(s.kolvo, s.cena, money(r.value(4)));
        if (o.detailed) {
            s.odat = r.value(12).toDate();
            s.odokum = trimmed(r.value(13));
        }
        lines.push_back(std::move(s));
    });
    // Sorting by goods place keeps each item's lines together, and within an item the lines run by
    // day and then id, as Builder expects.
    std::sort(lines.begin(), lines.end(), [](const Source &a, const Source &b) {
        return std::tie(a.goods, a.day, a.id) < std::tie(b.goods, b.day, b.id);
    });
    return lines;
}

void addAmounts(Row &row, const Source &s)
{
    row.s1 += s.cost.net;
    row.nds += s.cost.vat;
    row.s2 += s.cost.total;
    row.sp1 += s.sale.net;
    row.ndsp += s.sale.vat;
    row.sp2 += s.sale.total;
}

Row itemRow(const Goods &g)
{
    Row row;
    row.level = Item;
    row.idgruppa = g.group;
    row.idtovar = g.id;
    row.namet = g.name;
    row.kodt = g.kod;
    row.kodt5 = g.kod5;
    row.edizm = g.edizm;
    return row;
}

Row lineRow(const Goods &g, const Source &s)
{
    Row row;
    row.level = Line;
    row.idgruppa = g.group;
    row.idtovar = g.id;
    row.lineId = Id(s.id);
    row.namet = *s.warehouse;
    row.namet5 = g.name;
    row.edizm = g.edizm;
    row.kolvo = s.kolvo;
    row.cena = s.cena;
    row.cenap = s.cenap;
    row.dat = QDate::fromJulianDay(s.day);
    row.odat = s.odat;
    row.odokum = s.odokum;
    row.namep = *s.buyer;
    row.namek = *s.seller;
    addAmounts(row, s);
    return row;
}

// Σ quantity × price of an item's lines, exact, divided by its quantity
// and rounded once: the average price; 0 when the quantities cancel out.
class Average
{
public:
    // The exact products are summed in __int128, so no rounding happens before the single division
    // in of.
    void add(Money kolvo, Money price) { m_sum += __int128(kolvo.cents()) * price.cents(); }
    // The division rounds half away from zero. Example: 1.00 at 10.00 plus 2.00 at 10.01 gives a
    // sum of 100·1000 + 200·1001 = 300200, and kolvo is 300 cents. That yields (600400 + 300) /
    // 600 = 1001 cents, i.e. 10.01.
    Money of(Money kolvo) const
    {
        if (kolvo.isZero())
            return Money();
        const __int128 divisor = kolvo.cents();
        __int128 numerator = m_sum;
        // Signs are removed before dividing and put back afterwards, so −2.5 rounds to −3 just as
        // 2.5 rounds to 3. Integer division alone would round toward zero.
        bool negative = false;
        if (numerator < 0) {
            numerator = -numerator;
            negative = !negative;
        }
        const __int128 d = divisor < 0 ? -divisor : divisor;
        if (divisor < 0)
            negative = !negative;
        const __int128 q = (2 * numerator + d) / (2 * d);
        return Money::fromCents(qint64(negative ? -q : q));
    }

private:
    __int128 m_sum = 0;
};

// Turns the sorted lines into the report's rows.
class Builder
{
public:
    // Row 0 of rows must already hold the grand total, because add writes into rows[0] on every
    // line.
    Builder(const Options &o, const Names &names, std::vector<Row> &rows)
        : m_o(o), m_names(names), m_rows(rows)
    {
    }

    void add(const Source &s)
    {
        const Goods &g = m_names.goods[size_t(s.goods)];
        // The group is compared with the last one added, so a group row is pushed only on a
        // change. This works because the lines arrive in the groups' order.
        if (g.group != m_group) {
            Row group;
            group.level = Group;
            group.idgruppa = g.group;
            group.nameg = g.groupName;
            m_groupRow = push(std::move(group));
            m_group = g.group;
        }
        // The previous item's averages are finished before the new item's state is reset. m_prices
        // is cleared so that price rows never merge across items.
        if (g.id != m_item) {
            finishItem();
            m_item = g.id;
            m_prices.clear();
            if (m_o.detailed)
                m_itemRow = push(itemRow(g));
        }
        addAmounts(m_rows[0], s);
        addAmounts(m_rows[m_groupRow], s);
        if (m_o.detailed)
            addToDetailedItem(g, s);
        else
            addToCondensedItem(g, s);
    }

    // build must call this after the last line, or the last item of a detailed report keeps zero
    // prices. In the condensed report it does nothing, since each row's prices are its key.
    void finishItem()
    {
        if (!m_o.detailed || m_item == -1)
            return;
        Row &item = m_rows[m_itemRow];
        item.cena = m_cena.of(item.kolvo);
        item.cenap = m_cenap.of(item.kolvo);
        // The averages restart for the next item. m_itemRow is moved to that item's row by add.
        m_cena = Average();
        m_cenap = Average();
    }

private:
    size_t push(Row row)
    {
        m_rows.push_back(std::move(row));
        return m_rows.size() - 1;
    }

    // The line row follows the item row, so each item row comes first and its lines come after it
    // in date order.
    void addToDetailedItem(const Goods &g, const Source &s)
    {
        Row &item = m_rows[m_itemRow];
        addAmounts(item, s);
        item.kolvo += s.kolvo;
        m_cena.add(s.kolvo, s.cena);
        m_cenap.add(s.kolvo, s.cenap);
        m_rows.push_back(lineRow(g, s));
    }

    // One row per receipt price (unless the cost is not selected) and sale price.
    void addToCondensedItem(const Goods &g, const Source &s)
    {
        // With Cost::Skip the receipt price is left out of the key, so lines that differ only in
        // receipt price merge into one row showing a zero receipt price.
        const Money priceKey = m_o.cost == Cost::Skip ? Money() : s.cena;
        // The mapped index is the size before the push, which is the position of the row pushed
        // just below. The two steps must stay together.
        const auto [it, added] = m_prices.try_emplace({priceKey.cents(), s.cenap.cents()}, m_rows.size());
        if (added) {
            Row row = itemRow(g);
            row.cena = priceKey;
            row.cenap = s.cenap;
            m_rows.push_back(std::move(row));
        }
        Row &item = m_rows[it->second];
        addAmounts(item, s);
        item.kolvo += s.kolvo;
    }

    const Options &m_o;
    const Names &m_names;
    std::vector<Row> &m_rows;
    Id m_group = -1;
    Id m_item = -1;
    size_t m_groupRow = 0;
    size_t m_itemRow = 0;
    Average m_cena;
    Average m_cenap;
    std::map<std::pair<qint64, qint64>, size_t> m_prices;
};

QString dateText(const QDate &date)
{
    return date.toString(kDateFormat);
}

// An invalid date becomes NULL, leaving the cell empty rather than showing a bad date.
QVariant date(const QDate &value)
{
    return value.isValid() ? QVariant(value) : QVariant();
}

// Nothing rather than an empty text.
QVariant text(const QString &value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

QVariant number(Money value)
{
    return value.toDouble();
}

void fillHeading(XlsxSheet &sheet, const Options &o, const QString &a3, const QString &b3)
{
    sheet.setText(1, 1, sheetTitle(o));
    const QString summary = filterSummary(o);
    if (!summary.isEmpty())
        sheet.setText(2, 1, summary);
    sheet.setText(3, 1, a3);
    if (!b3.isEmpty())
        sheet.setText(3, 2, b3);
}

// The list always holds kColumns (13) values, in the order of columnTitles.
QVariantList tableValues(const Row &row)
{
    // Only item and line rows show unit, quantity and prices. Group and total rows show just the
    // amount sums.
    const bool priced = row.level == Item || row.level == Line;
    QString a = row.nameg;
    QString b = row.namet;
    if (row.level == Line)
        a = row.namep + QLatin1Char('\n') + row.namek.toLower();
    else if (!codeLine(row).isEmpty())
        b += QLatin1Char('\n') + codeLine(row);
    return {text(a),
            text(b),
            row.level == Line ? date(row.dat) : QVariant(),
            priced ? text(row.edizm) : QVariant(),
            priced ? QVariant(quantityText(row.kolvo)) : QVariant(),
            priced ? number(row.cena) : QVariant(),
            number(row.s1),
            number(row.nds),
            number(row.s2),
            priced ? number(row.cenap) : QVariant(),
            number(row.sp1),
            number(row.ndsp),
            number(row.sp2)};
}

constexpr unsigned kTotalFill = 0xFFFFEA; // RGB(255,255,234)
constexpr unsigned kGroupFill = 0xF0ECFF; // RGB(240,236,255)
constexpr unsigned kItemFill = 0xEBFFEA;  // RGB(235,255,234)

// Item rows are filled and made bold only in the detailed report. Condensed item rows and sale
// lines keep the template's look.
void styleTableRow(XlsxSheet &sheet, int row, const Row &r, bool detailed)
{
    const XlsxRange whole{row, 1, row, kColumns};
    if (r.level == Total) {
        sheet.setFill(whole, kTotalFill);
    } else if (r.level == Group) {
        sheet.setFill(whole, kGroupFill);
        sheet.setBold(whole);
    } else if (r.level == Item && detailed) {
        sheet.setFill(whole, kItemFill);
        sheet.setBold(whole);
    }
}

} // namespace

// lines holds pointers into names, so names must stay in scope until the builder has copied the
// strings into rows.
Report build(Db &db, const Options &options, const Progress &progress)
{
    const Names names = readNames(db, options);
    const std::vector<Source> lines = readLines(db, options, names);
    Report report;
    report.options = options;
    // The reserve is only an estimate. Rows may still grow past it, which is safe because Builder
    // stores indices rather than references.
    report.rows.reserve(lines.size() + (options.detailed ? lines.size() / 8 : 0) + 1);
    report.rows.push_back(Row());
    Builder builder(options, names, report.rows);
    int shown = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        builder.add(lines[i]);
        // With no lines the loop never runs, so there is no division by zero. Progress is reported
        // only when the whole percent changes; the first call has shown at −1 and always fires.
        // Example: with 250 lines the first line gives 0 and the 250th gives 100.
        const int percent = int((i + 1) * 100 / lines.size());
        if (progress && percent != shown)
            progress(shown = percent);
    }
    builder.finishItem();
    return report;
}

// The pointers point into report.rows and stay valid only while that vector is left unchanged.
std::vector<const Row *> linesByDate(const Report &report)
{
    std::vector<const Row *> lines;
    for (const Row &row : report.rows) {
        if (row.level == Line)
            lines.push_back(&row);
    }
    // stable_sort keeps lines that share a date, item name and id in their report order.
    std::stable_sort(lines.begin(), lines.end(), [](const Row *a, const Row *b) {
        if (a->dat != b->dat)
            return a->dat < b->dat;
        if (a->namet5 != b->namet5)
            return a->namet5 < b->namet5;
        return a->lineId < b->lineId;
    });
    return lines;
}

QStringList columnTitles(bool detailed)
{
    return {detailed ? QStringLiteral("Группа / Покупатель / Продавец")
                     : QStringLiteral("Группа товаров / услуг"),
            detailed ? QStringLiteral("Наименование товара (услуги) / Склад")
                     : QStringLiteral("Наименование товара (услуги)"),
            QStringLiteral("Дата"),
            QStringLiteral("Ед.изм"),
            QStringLiteral("Кол-во"),
            QStringLiteral("Цена оприх."),
            QStringLiteral("Стоим. оприх"),
            QStringLiteral("НДС,руб."),
            QStringLiteral("Итого стоим. оприх. с НДС"),
            QStringLiteral("Цена продаж."),
            QStringLiteral("Стоим. продажи"),
            QStringLiteral("НДС,руб."),
            QStringLiteral("Итого стоимость продажи с НДС")};
}

QString sheetTitle(const Options &options)
{
    return (options.returns ? QStringLiteral("Отчет по возвратам от Покупателя")
                            : QStringLiteral("Отчет по продажам")) +
           QStringLiteral(" за ") + dateText(options.from) + QStringLiteral(" - ") + dateText(options.to);
}

// When the filter description is empty, the text would begin with ", ". The leading comma is
// therefore cut after trimming.
QString filterSummary(const Options &options)
{
    QString text = options.filter.description();
    if (options.oplata != 0)
        text += QStringLiteral(", опл: ") + options.oplataName;
    if (options.paid == Paid::Paid)
        text += QStringLiteral(", Оплачено");
    else if (options.paid == Paid::Unpaid)
        text += QStringLiteral(", Не оплачено");
    if (options.seller != 0)
        text += QStringLiteral(", ") + options.sellerName;
    if (options.warehouse != -1)
        text += QStringLiteral(", ") + options.warehouseName;
    text = text.trimmed();
    if (text.startsWith(QLatin1Char(',')))
        text = text.mid(1).trimmed();
    return text;
}

QString quantityText(Money value)
{
    // Only '.' is swapped for ','. Everything else, including when a whole quantity drops its
    // decimals, is up to Money::shortText.
    return value.shortText().replace(QLatin1Char('.'), QLatin1Char(','));
}

// Rows are written in report order from kFirstSheetRow, so the grand total lands on row 5.
void fillTableSheet(XlsxSheet &sheet, const Report &report)
{
    const Options &o = report.options;
    const QStringList titles = columnTitles(o.detailed);
    fillHeading(sheet, o, titles[0], titles[1]);
    int row = kFirstSheetRow;
    int linesFrom = 0; // the first row of a run of sale lines, whose names are italic
    for (const Row &r : report.rows) {
        sheet.setRowValues(row, 1, tableValues(r));
        styleTableRow(sheet, row, r, o.detailed);
        // A run of consecutive sale lines gets italic text in column B. The run is closed at the
        // first row that is not a line.
        if (r.level == Line && linesFrom == 0)
            linesFrom = row;
        if (r.level != Line && linesFrom != 0) {
            sheet.setItalic({linesFrom, 2, row - 1, 2});
            linesFrom = 0;
        }
        ++row;
    }
    // This closes a run of lines that reaches the last row, which the loop never closes.
    if (linesFrom != 0)
        sheet.setItalic({linesFrom, 2, row - 1, 2});
    sheet.setBorders({kFirstSheetRow, 1, row - 1, kColumns});
    // The column constants count from 0 and sheet columns from 1, hence the +1. With
    // kFirstCostColumn 5 and kLastCostColumn 8, sheet columns 6..9 are hidden.
    if (o.cost == Cost::Skip) {
        for (int col = kFirstCostColumn + 1; col <= kLastCostColumn + 1; ++col)
            sheet.setColumnHidden(col);
    }
    if (!o.detailed)
        sheet.setColumnHidden(kDateColumn + 1);
}

// Each line's six amounts are summed as written. The sums go on the row after the last line, and
// are zeros on row 5 when there are no lines.
void fillListSheet(XlsxSheet &sheet, const Report &report, const QString &wording)
{
    fillHeading(sheet, report.options, QStringLiteral("Склад"), QString());
    int row = kFirstSheetRow;
    Money sums[6];
    for (const Row *r : linesByDate(report)) {
        sheet.setRowValues(row++, 1,
                           {text(r->namet), text((wording + QLatin1Char(' ') + r->namet5).trimmed()),
                            date(r->dat), text(r->odokum), date(r->odat), text(r->edizm),
                            quantityText(r->kolvo), number(r->cena), number(r->s1), number(r->nds),
                            number(r->s2), number(r->cenap), number(r->sp1), number(r->ndsp),
                            number(r->sp2)});
        const Money amounts[6] = {r->s1, r->nds, r->s2, r->sp1, r->ndsp, r->sp2};
        for (int i = 0; i < 6; ++i)
            sums[i] += amounts[i];
    }
    constexpr int kListColumns = 15;
    // Borders are drawn only over the rows written, so an empty list gets none.
    if (row > kFirstSheetRow)
        sheet.setBorders({kFirstSheetRow, 1, row - 1, kListColumns});
    // Under I, J, K and M, N, O.
    const int sumColumns[6] = {9, 10, 11, 13, 14, 15};
    for (int i = 0; i < 6; ++i)
        sheet.setNumber(row, sumColumns[i], sums[i].toDouble());
}

QString codeLine(const Row &row)
{
    // The result begins with a space. When only one code is set, the other position stays empty
    // between the spaces.
    if (row.level != Item || (row.kodt.isEmpty() && row.kodt5.isEmpty()))
        return {};
    return QStringLiteral(" ") + row.kodt + QStringLiteral(" ") + row.kodt5;
}

} // namespace sales_report
