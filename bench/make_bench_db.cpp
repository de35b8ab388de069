// Generates the benchmark database: 10,000 goods in 200 groups and 20
// sections, 20 warehouses, 300 employees, 2,000 counterparties and about
// 200,000 operations with 1,000,000 movement lines over three years, played
// day by day so that goods are received before they are sold, moved or
// written off, and only sold lines come back; then the stock is recomputed.
// Run: make_bench_db PATH [--scale K]; K times the history (K × 3 years,
// ending on the same day), with the same goods, warehouses and people.

#include "common/sql_literals.h"
#include "common/text_case.h"
#include "platform/db.h"
#include "shell/database_setup.h"
#include "warehouse/stock/stock_check.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSections = 20;
constexpr int kGroups = 200;
constexpr int kServiceGroups = 10;
constexpr int kGoods = 10000;
constexpr int kWarehouses = 20;
constexpr int kEmployees = 300;
constexpr int kCounterparties = 2000;
// 1,096 days is about three years; the constructor multiplies it by the scale, so scale 2 plays
// 2,192 days.
constexpr int kDays = 1096;
// Operations a day: receipts, sales, transfers, write-offs, returns.
constexpr double kReceiptsPerDay = 18;
// Each per-day value is the mean of a Poisson draw in playDay, so the actual count varies from day
// to day.
constexpr double kSalesPerDay = 137;
constexpr double kTransfersPerDay = 11;
constexpr double kWriteOffsPerDay = 5.5;
constexpr double kReturnsPerDay = 11;

// A noun is picked by i % 25 and an adjective by (i / 7) % 12, so the pair repeats only every
// 2,100 goods; the trailing index keeps every name distinct.
const char *const kNouns[] = {"Гвоздь", "Шуруп", "Болт",     "Гайка",     "Шайба",  "Краска",   "Лак",
                              "Кисть",  "Валик", "Перчатки", "Лента",     "Кабель", "Розетка",  "Выключатель",
                              "Лампа",  "Труба", "Кран",     "Смеситель", "Клей",   "Герметик", "Плитка",
                              "Доска",  "Брус",  "Фанера",   "Цемент"};
const char *const kAdjectives[] = {"оцинкованный", "белый",         "чёрный",  "строительный",
                                   "усиленный",    "универсальный", "медный",  "пластиковый",
                                   "стальной",     "влагостойкий",  "садовый", "малярный"};

// Runs the whole simulation in memory beside the inserts. It holds one id counter, one seeded
// random source, three prepared statements and, for each batch, its stock per warehouse. That
// stock decides what later sales, transfers and write-offs may take.
class Generator
{
public:
    Generator(Db &db, int scale) : m_db(db), m_days(kDays * scale) {}

    void run()
    {
        // Ids for operations, batches and lines come from a local counter started just past the
        // deti generator. This avoids one generator call per row; the generator is moved forward
        // once at the end.
        m_nextId = m_db.newId(QStringLiteral("deti")) + 1;
        references();
        // References are committed before the statements for the bulk tables are prepared.
        m_db.commit();
        // The statements are prepared here, after the references, and are used by the member
        // functions, so they live in members behind unique_ptr.
        m_oper = std::make_unique<DbStatement>(m_db.prepare(QStringLiteral(
            "insert into oper (id,ttype,ttype2,dat,idpost,prodavec,oplata,oplaceno,summa,note,note2,idsklad,"
            "idsklad2,oprix,idprodaj,numdok) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")));
        m_batch = std::make_unique<DbStatement>(m_db.prepare(QStringLiteral(
            "insert into obrt "
            "(id,idtovar,ttype,idoper,dat,dokum,idpost,idsobstv,kolvo,cena,stnds,idsklad,idmol,"
            "idsklad2,idmol2) values (?,?,?,?,?,?,?,0,?,?,?,0,0,?,?)")));
        m_line = std::make_unique<DbStatement>(m_db.prepare(QStringLiteral(
            "insert into obrt2 (id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat,cenap,ndsp,"
            "idprodaj) values (?,?,?,?,?,?,?,?,?,?,?,?,?)")));
        serviceBatches();
        // The last day played is always the fixed date on this line, whatever the scale; a larger
        // scale only moves the first day back.
        const QDate first = QDate(2026, 12, 11).addDays(-(m_days - 1));
        for (int day = 0; day < m_days; ++day) {
            playDay(first.addDays(day));
            // Commits on days 0, 30, 60 and so on. This keeps each transaction to about a month of
            // rows and prints progress at the same points.
            if (day % 30 == 0) {
                m_db.commit();
                std::fprintf(stderr, "\r%s: операций %lld, строк %lld",
                             qPrintable(first.addDays(day).toString()), m_operations, m_lines);
            }
        }
        // Sets deti to the next unused local id, so ids the database hands out later start past
        // every id written here.
        m_db.exec(QStringLiteral("set generator deti to %1").arg(qint64(m_nextId)));
        m_db.commit();
        std::fprintf(stderr, "\rоперации: %lld, партии: %lld, строки движения: %lld\n", m_operations,
                     m_batches, m_lines);
    }

private:
    struct Place
    {
        int batch; // index into m_batchInfo
        int warehouse;
    };
    // cena and stnds are copied into the sale lines. stock is indexed by warehouse − 1.
    struct BatchInfo
    {
        Id id;
        int goods;
        double cena;
        double stnds;
        std::vector<double> stock; // by warehouse index
    };
    // The batch, warehouse, price and VAT of a sale are kept so that a return can repeat them.
    // returned is set once the line has been returned.
    struct SoldLine
    {
        Id lineId;
        int batch;
        int warehouse;
        int kolvo;
        Id oper;
        double cenap;
        double ndsp;
        bool returned;
    };

    Id id() { return m_nextId++; }
    // The bounds are inclusive, so uniform(1, 5) can yield 5.
    int uniform(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    // A Poisson draw with the given mean; it can be 0.
    int count(double mean) { return std::poisson_distribution<int>(mean)(m_random); }

    // extraColumns and extraValues must each begin with a comma, because they are spliced right
    // after name2 and after the name2 value.
    void insertNamed(const QString &table, Id rowId, const QString &name, const QString &extraColumns = {},
                     const QString &extraValues = {})
    {
        m_db.exec(QStringLiteral("insert into %1 (id,name,name2%2) values (").arg(table, extraColumns) +
                  sqlId(rowId) + QLatin1Char(',') + sqlText(name) + QLatin1Char(',') +
                  sqlText(upperSearch(name)) + extraValues + QLatin1Char(')'));
    }

    void references()
    {
        // Sections get ids 101 to 120.
        for (int i = 1; i <= kSections; ++i)
            insertNamed(QStringLiteral("razdel"), 100 + i, QStringLiteral("Раздел %1").arg(i));
        for (int i = 1; i <= kGroups; ++i) {
            // Groups 1 to 10 are service groups; group i goes to section 101 + i % 20, so group 1
            // lands in 102 and group 20 in 101.
            const int usl = i <= kServiceGroups ? 1 : 0;
            insertNamed(QStringLiteral("gruppat"), 1000 + i,
                        usl ? QStringLiteral("Услуги %1").arg(i) : QStringLiteral("Группа товаров %1").arg(i),
                        QStringLiteral(",idrazdel,usl"),
                        QStringLiteral(",%1,%2").arg(101 + i % kSections).arg(usl));
        }
        for (int i = 1; i <= kWarehouses; ++i)
            insertNamed(QStringLiteral("sklad"), i, QStringLiteral("Склад № %1").arg(i));
        for (int i = 1; i <= kCounterparties; ++i)
            insertNamed(QStringLiteral("post"), 10000 + i, QStringLiteral("ООО Контрагент %1").arg(i));
        // Employees get ids 20001 to 20300; every tenth one is a кладовщик.
        DbStatement kart = m_db.prepare(
            QStringLiteral("insert into kart (id,fam,im,ot,fio2,doljnost,nday) values (?,?,?,?,?,?,28)"));
        for (int i = 1; i <= kEmployees; ++i) {
            const QString fam = QStringLiteral("Сотрудников%1").arg(i);
            kart.bind(0, 20000 + i);
            kart.bind(1, fam);
            kart.bind(2, QStringLiteral("Иван"));
            kart.bind(3, QStringLiteral("Петрович"));
            kart.bind(4, upperSearch(fam + QStringLiteral(" Иван Петрович")));
            kart.bind(5, i % 10 == 0 ? QStringLiteral("кладовщик") : QStringLiteral("продавец"));
            kart.exec();
        }
        DbStatement goods = m_db.prepare(QStringLiteral(
            "insert into tovar (id,name,name2,kod,kod2,kod5,kod52,edizm,cenar,stnds,usl,idgruppa,price) "
            "values (?,?,?,?,?,?,?,?,?,?,?,?,0)"));
        // m_goods and m_services store the index i, not the row id; the row id is always 30000 +
        // i.
        for (int i = 0; i < kGoods; ++i) {
            // Goods with i % 200 below 10 fall into a service group, so 500 of the 10,000 are
            // services.
            const int group = 1 + i % kGroups;
            const bool service = group <= kServiceGroups;
            const QString name =
                service ? QStringLiteral("Услуга %1").arg(i)
                        : QStringLiteral("%1 %2 %3")
                              .arg(QString::fromUtf8(kNouns[i % std::size(kNouns)]),
                                   QString::fromUtf8(kAdjectives[(i / 7) % std::size(kAdjectives)]))
                              .arg(i);
            const QString code = QStringLiteral("А-%1").arg(i, 5, 10, QLatin1Char('0'));
            const QString maker = QStringLiteral("Завод %1").arg(i % 50);
            // For example, i = 123 gives 123 × 37 % 990 = 591, so the price is 10 + 591 + 0.23 =
            // 601.23.
            const double price = 10 + (i * 37 % 990) + (i % 100) / 100.0;
            goods.bind(0, 30000 + i);
            goods.bind(1, name);
            goods.bind(2, upperSearch(name));
            goods.bind(3, code);
            goods.bind(4, upperSearch(code));
            goods.bind(5, maker);
            goods.bind(6, upperSearch(maker));
            goods.bind(7, service ? QStringLiteral("усл.") : QStringLiteral("шт."));
            goods.bind(8, price);
            // Every fifth item carries a 10 % rate and the rest 20 %; receipt() applies the same
            // rule to its batches.
            goods.bind(9, i % 5 == 0 ? 10.0 : 20.0);
            goods.bind(10, service ? 1 : 0);
            goods.bind(11, 1000 + group);
            goods.exec();
            (service ? m_services : m_goods).push_back(i);
        }
    }

    // Services are sold from one pseudo-batch each, which never holds stock.
    void serviceBatches()
    {
        for (const int service : m_services) {
            // No code path adds stock to a service batch, so it never enters m_withStock and
            // batchWithStock never offers it.
            BatchInfo info{id(), service, 0, 20, std::vector<double>(kWarehouses, 0)};
            m_batch->bind(0, info.id);
            m_batch->bind(1, 30000 + service);
            m_batch->bind(2, -1);
            m_batch->bind(3, -1);
            m_batch->bind(4, QDate(2023, 1, 1));
            m_batch->bind(5, QString());
            m_batch->bind(6, 0);
            m_batch->bind(7, 0.0);
            m_batch->bind(8, 0.0);
            m_batch->bind(9, 20.0);
            m_batch->bind(10, 0);
            m_batch->bind(11, 0);
            m_batch->exec();
            // The size is read before the push_back, so it is the index of the new entry.
            m_serviceBatch[service] = int(m_batchInfo.size());
            m_batchInfo.push_back(info);
            ++m_batches;
        }
    }

    // Callers pass the receiving warehouse first (idsklad) and the issuing one second (idsklad2).
    // summa is 0 from every caller.
    Id operation(int ttype, int ttype2, const QDate &date, Id post, Id seller, int warehouse, int warehouse2,
                 double summa, Id idprodaj = 0)
    {
        const Id operId = id();
        const QString note = ttype == 2 ? QStringLiteral("Бой при разгрузке") : QString();
        m_oper->bind(0, operId);
        m_oper->bind(1, ttype);
        m_oper->bind(2, ttype2);
        m_oper->bind(3, date);
        m_oper->bind(4, post);
        m_oper->bind(5, seller);
        // oplata depends only on the type: one constant for receipts, another for sales and
        // returns, and 0 otherwise.
        m_oper->bind(6, ttype == 1 ? 1947 : ttype == 4 ? 1946 : 0);
        // Nine operations in ten are marked as paid.
        m_oper->bind(7, uniform(0, 9) < 9 ? 1 : 0);
        m_oper->bind(8, summa);
        m_oper->bind(9, note);
        m_oper->bind(10, upperSearch(note));
        m_oper->bind(11, warehouse);
        m_oper->bind(12, warehouse2);
        m_oper->bind(13, ttype == 1 ? 1 : 0);
        m_oper->bind(14, idprodaj);
        // The document number is the id modulo 100,000, so numbers repeat across long histories.
        m_oper->bind(15, QString::number(qint64(operId) % 100000));
        m_oper->exec();
        ++m_operations;
        return operId;
    }

    Id line(int batch, Id operId, int ttype, int warehouse, Id mol, int warehouse2, Id mol2, double kolvo,
            const QDate &date, double cenap = 0, double ndsp = 0, Id idprodaj = 0)
    {
        const Id lineId = id();
        m_line->bind(0, lineId);
        m_line->bind(1, m_batchInfo[batch].id);
        m_line->bind(2, operId);
        m_line->bind(3, ttype);
        m_line->bind(4, warehouse);
        m_line->bind(5, mol);
        m_line->bind(6, warehouse2);
        m_line->bind(7, mol2);
        m_line->bind(8, kolvo);
        m_line->bind(9, date);
        m_line->bind(10, cenap);
        m_line->bind(11, ndsp);
        m_line->bind(12, idprodaj);
        m_line->exec();
        ++m_lines;
        return lineId;
    }

    // The keeper of a warehouse is 20001 + ((warehouse − 1) × 10) % 300; for example, warehouse 1
    // gives 20001, 2 gives 20011 and 20 gives 20191.
    Id keeper(int warehouse) const { return 20001 + (warehouse - 1) * 10 % kEmployees; }
    Id seller() { return 20000 + uniform(1, kEmployees); }
    Id counterparty() { return 10000 + uniform(1, kCounterparties); }

    void addStock(int batch, int warehouse, double kolvo)
    {
        std::vector<double> &stock = m_batchInfo[batch].stock;
        // A batch is listed only when its stock goes from none to some. Sales leave the list
        // alone, and batchWithStock drops empty entries when it meets them. A batch that empties
        // and refills may be listed twice; that is harmless because stock is checked on every
        // draw.
        const bool had = stock[warehouse - 1] > 0;
        stock[warehouse - 1] += kolvo;
        if (!had && stock[warehouse - 1] > 0)
            m_withStock[warehouse - 1].push_back(batch);
    }

    // A batch with stock in the warehouse, or −1; emptied batches drop out.
    int batchWithStock(int warehouse)
    {
        std::vector<int> &list = m_withStock[warehouse - 1];
        while (!list.empty()) {
            // Picks an entry at random. An emptied entry is removed by moving the last one into
            // its place, so the loop ends after at most one pass over the list.
            const size_t at = size_t(uniform(0, int(list.size()) - 1));
            const int batch = list[at];
            if (m_batchInfo[batch].stock[warehouse - 1] > 0)
                return batch;
            list[at] = list.back();
            list.pop_back();
        }
        return -1;
    }

    void receipt(const QDate &date)
    {
        const int warehouse = uniform(1, kWarehouses);
        const Id post = counterparty();
        // Between one and about six or more new batches per receipt, 1 + Poisson(5).
        const int batches = 1 + count(5);
        const Id operId = operation(1, 0, date, post, 0, warehouse, 0, 0);
        for (int i = 0; i < batches; ++i) {
            const int goods = m_goods[size_t(uniform(0, int(m_goods.size()) - 1))];
            const double kolvo = uniform(10, 100);
            // cena is 5 plus 0 to 500.00 in cents, that is 5.00 to 505.00.
            BatchInfo info{id(), goods, 5 + uniform(0, 50000) / 100.0, goods % 5 == 0 ? 10.0 : 20.0,
                           std::vector<double>(kWarehouses, 0)};
            m_batch->bind(0, info.id);
            m_batch->bind(1, 30000 + goods);
            m_batch->bind(2, 1);
            m_batch->bind(3, operId);
            m_batch->bind(4, date);
            m_batch->bind(5, QStringLiteral("ТН-%1").arg(qint64(operId) % 100000));
            m_batch->bind(6, post);
            m_batch->bind(7, kolvo);
            m_batch->bind(8, info.cena);
            m_batch->bind(9, info.stnds);
            m_batch->bind(10, warehouse);
            m_batch->bind(11, keeper(warehouse));
            m_batch->exec();
            ++m_batches;
            // The entry must be pushed before line() runs, because line() reads
            // m_batchInfo[batch].id.
            const int batch = int(m_batchInfo.size());
            m_batchInfo.push_back(info);
            line(batch, operId, 1, warehouse, keeper(warehouse), 0, 0, kolvo, date);
            addStock(batch, warehouse, kolvo);
        }
    }

    void sale(const QDate &date)
    {
        const int warehouse = uniform(1, kWarehouses);
        const Id operId = operation(4, 0, date, counterparty(), seller(), 0, warehouse, 0);
        const int lines = 1 + count(4);
        for (int i = 0; i < lines; ++i) {
            // One line in ten is a service. It is sold at 500 with 20 % VAT, changes no stock and
            // is never recorded in m_sold, so services are never returned.
            if (uniform(0, 9) == 0) {
                const int service = m_services[size_t(uniform(0, int(m_services.size()) - 1))];
                line(m_serviceBatch[service], operId, 4, 0, 0, warehouse, 0, 1, date, 500, 20);
                continue;
            }
            const int batch = batchWithStock(warehouse);
            // When the warehouse has nothing left, the sale stops adding lines; the operation and
            // the lines already written stay.
            if (batch < 0)
                return;
            BatchInfo &info = m_batchInfo[batch];
            // Quantities are whole numbers throughout, so the amount is 1 to 5 capped at the
            // stock; with 2 left and a draw of 4, it is 2.
            const double kolvo = std::min<double>(uniform(1, 5), info.stock[warehouse - 1]);
            // The sale price is cost plus 30 %, rounded to cents: cena 12.34 gives 1604.2, which
            // rounds to 1604, so 16.04.
            const double cenap = std::round(info.cena * 130) / 100;
            const Id lineId =
                line(batch, operId, 4, 0, 0, warehouse, keeper(warehouse), kolvo, date, cenap, info.stnds);
            info.stock[warehouse - 1] -= kolvo;
            m_sold.push_back({lineId, batch, warehouse, int(kolvo), operId, cenap, info.stnds, false});
        }
    }

    void transfer(const QDate &date)
    {
        const int from = uniform(1, kWarehouses);
        // With u from 0 to 18, the target is every warehouse except the source. For example, from
        // 20 with u = 0 gives 1, and from 5 with u = 18 gives 1 + 23 % 20 = 4.
        const int to = 1 + (from + uniform(0, kWarehouses - 2)) % kWarehouses;
        const Id operId = operation(3, 0, date, 0, 0, to, from, 0);
        const int lines = 1 + count(5);
        for (int i = 0; i < lines; ++i) {
            const int batch = batchWithStock(from);
            if (batch < 0)
                return;
            const double kolvo = std::min<double>(uniform(1, 10), m_batchInfo[batch].stock[from - 1]);
            // The batch keeps its identity when it moves. Only its stock shifts from one warehouse
            // to the other, and addStock lists it at the target.
            line(batch, operId, 3, to, keeper(to), from, keeper(from), kolvo, date);
            m_batchInfo[batch].stock[from - 1] -= kolvo;
            addStock(batch, to, kolvo);
        }
    }

    void writeOff(const QDate &date)
    {
        const int warehouse = uniform(1, kWarehouses);
        const Id operId = operation(2, 0, date, 0, 0, 0, warehouse, 0);
        const int lines = 1 + count(3);
        for (int i = 0; i < lines; ++i) {
            const int batch = batchWithStock(warehouse);
            if (batch < 0)
                return;
            // Each write-off line takes a single unit.
            const double kolvo = std::min<double>(1, m_batchInfo[batch].stock[warehouse - 1]);
            line(batch, operId, 2, 0, 0, warehouse, keeper(warehouse), kolvo, date);
            m_batchInfo[batch].stock[warehouse - 1] -= kolvo;
        }
    }

    // Returns of lines sold within the last few weeks.
    void giveBack(const QDate &date)
    {
        // No returns until at least 100 lines have been sold.
        if (m_sold.size() < 100)
            return;
        // Picks one of the latest 20,001 sold lines, counted back from the end. Nothing is added
        // to m_sold before the last use of sold, so the reference stays valid.
        SoldLine &sold =
            m_sold[m_sold.size() - 1 - size_t(uniform(0, std::min<int>(20000, int(m_sold.size()) - 1)))];
        // Drawing a line that was already returned ends the call without creating an operation, so
        // fewer returns occur than drawn.
        if (sold.returned)
            return;
        sold.returned = true;
        // A return is a type 4 operation with ttype2 1 that points at the sale operation. Its line
        // points at the sold line and carries a negative quantity from 1 up to the amount sold.
        const Id operId = operation(4, 1, date, counterparty(), seller(), 0, sold.warehouse, 0, sold.oper);
        const int kolvo = uniform(1, sold.kolvo);
        line(sold.batch, operId, 4, 0, 0, sold.warehouse, keeper(sold.warehouse), -kolvo, date, sold.cenap,
             sold.ndsp, sold.lineId);
        // The returned units go back to the same batch and warehouse and can be sold again.
        addStock(sold.batch, sold.warehouse, kolvo);
    }

    // Receipts run first, so goods received on a day can be moved, sold or written off the same
    // day. Returns come last, after that day's sales.
    void playDay(const QDate &date)
    {
        for (int i = count(kReceiptsPerDay); i > 0; --i)
            receipt(date);
        for (int i = count(kTransfersPerDay); i > 0; --i)
            transfer(date);
        for (int i = count(kSalesPerDay); i > 0; --i)
            sale(date);
        for (int i = count(kWriteOffsPerDay); i > 0; --i)
            writeOff(date);
        for (int i = count(kReturnsPerDay); i > 0; --i)
            giveBack(date);
    }

    Db &m_db;
    // The seed is fixed, so runs with the same scale and the same standard library produce the
    // same data.
    std::mt19937_64 m_random{20261212};
    Id m_nextId = 0;
    std::unique_ptr<DbStatement> m_oper;
    std::unique_ptr<DbStatement> m_batch;
    std::unique_ptr<DbStatement> m_line;
    std::vector<int> m_goods;
    std::vector<int> m_services;
    std::unordered_map<int, int> m_serviceBatch;
    std::vector<BatchInfo> m_batchInfo;
    // One list of batch indexes per warehouse, indexed by warehouse − 1.
    std::vector<std::vector<int>> m_withStock = std::vector<std::vector<int>>(kWarehouses);
    std::vector<SoldLine> m_sold;
    long long m_operations = 0;
    long long m_batches = 0;
    long long m_lines = 0;
    int m_days;
};

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    int scale = 1;
    // The scale is read only when the third argument is --scale. toInt gives 0 for non-numeric
    // text, and the check below then rejects it.
    if (argc == 4 && QByteArray(argv[2]) == "--scale")
        scale = QByteArray(argv[3]).toInt();
    // Exits with 2 on bad usage. A path starting with '-' is treated as a misplaced option.
    if ((argc != 2 && argc != 4) || scale < 1 || QByteArray(argv[1]).startsWith('-')) {
        std::fprintf(stderr, "usage: make_bench_db PATH [--scale K]\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // The database is always created fresh, so an existing file is refused rather than appended
    // to.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists; remove it first\n", qPrintable(path));
        return 1;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        // createMainDatabase builds the empty database; the generator then fills it through a
        // separate connection.
        database_setup::createMainDatabase(QStringLiteral("127.0.0.1"), path);
        Db db;
        db.open(QStringLiteral("127.0.0.1"), path);
        Generator(db, scale).run();
        // This time includes creating the database as well as generating the rows.
        const double generated = timer.nsecsElapsed() / 1e9;
        QElapsedTimer recompute;
        recompute.start();
        // recomputeStock rebuilds the stock from the generated movements. The callback prints
        // progress and ends the line once done reaches total.
        const stock::StockCheck check = stock::recomputeStock(db, [](qint64 done, qint64 total) {
            std::fprintf(stderr, "\rпересчёт остатков: %lld из %lld", done, total);
            if (done == total)
                std::fprintf(stderr, "\n");
        });
        db.close();
        std::printf("GENERATE: %.1f s (rows), recompute %.1f s for %lld batches, total %.1f s\n", generated,
                    recompute.nsecsElapsed() / 1e9, check.batches, timer.nsecsElapsed() / 1e9);
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "\n%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
