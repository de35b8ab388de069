// Many desks working on the same few goods at once through the Firebird
// server on this computer. The program makes a database on the server with
// three goods received in batches of different sizes and days, then starts
// the desks as separate processes of itself. Each desk, for the given time,
// takes every line path the screens take: sells by the automatic issue,
// returns lines any desk sold, receives new batches through the receipt
// card's step, writes off and transfers through the movement card's step,
// moves a person's holdings to another ("Смена МОЛ"), pays its sales and
// receipts, and deletes lines it wrote; it reports every line it wrote or
// deleted. Afterwards the program checks that the stored stock matches the
// lines, that no batch, warehouse or person's place holds less than nothing,
// that no sold line was returned beyond what was sold, that every operation's
// summa is the sum of its lines and its paid state the one its payments give,
// and that exactly the lines the desks reported are there; it prints the
// actions per second and the conflicts met.
// Run: many_desks [--desks N] [--seconds S] [--keep DIR]
// --keep DIR copies the desks' database into DIR as DESKS.FDB for a check
// from outside.
// Exit status: 0 all checks hold, 1 a check failed, 2 wrong usage, 4 no server.

#include "common/sql_literals.h"
#include "platform/db.h"
#include "shell/database_setup.h"
#include "warehouse/journal/operations.h"
#include "warehouse/payments/payments.h"
#include "warehouse/receipts/receipts.h"
#include "warehouse/sales/sale_lines.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_check.h"
#include "warehouse/transfers/transfers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

const QString kServer = QStringLiteral("127.0.0.1/3050");
constexpr Id kWarehouse = 1;
// Transfers receive here; write-offs and transfers draw on either.
constexpr Id kSecondWarehouse = 2;
constexpr int kGoods = 3;
// Persons a place may belong to: none, and two materially responsible ones.
const Id kPersons[] = {0, 1, 2};
// A payment kind other than 0.
constexpr Id kCash = 1946;
const QDate kDay(2026, 3, 1);
// Lines of one operation before a desk starts another.
constexpr int kLinesPerOperation = 40;

enum Exit { Fine = 0, Failed = 1, Usage = 2, NoServer = 4 };

void say(const char *format, const QString &text)
{
    std::printf(format, qUtf8Printable(text));
    std::fflush(stdout);
}

// ---- The database the desks share ----

std::vector<Id> seed(Db &db)
{
    db.exec(QStringLiteral("insert into sklad (id,name,name2) values (1,'Склад 1','СКЛАД 1')"));
    db.exec(QStringLiteral("insert into sklad (id,name,name2) values (2,'Склад 2','СКЛАД 2')"));
    for (const char *person : {"1,'Первый','ПЕРВЫЙ'", "2,'Второй','ВТОРОЙ'"})
        db.exec(QStringLiteral("insert into kart (id,fam,im,ot,fio2,doljnost,idpod,tuvoln,nday) values (") +
                QString::fromUtf8(person).section(QLatin1Char(','), 0, 1) + QStringLiteral(",'','',") +
                QString::fromUtf8(person).section(QLatin1Char(','), 2, 2) + QStringLiteral(",'',0,0,28)"));
    if (!db.exists(QStringLiteral("select first 1 1 from oplata where id=") + sqlId(kCash)))
        db.exec(QStringLiteral("insert into oplata (id,name,name2) values (") + sqlId(kCash) +
                QStringLiteral(",'Наличный расчет','НАЛИЧНЫЙ РАСЧЕТ')"));
    std::vector<Id> goods;
    const char *const sizes[] = {"30", "120", "400", "3000"};
    for (int g = 0; g < kGoods; ++g) {
        const Id item = db.newId(QStringLiteral("deti"));
        db.exec(QStringLiteral(
                    "insert into tovar (id,name,name2,kod,kod2,edizm,cenar,stnds,usl,idgruppa) values (") +
                sqlId(item) +
                QStringLiteral(",'Товар %1','ТОВАР %1','T%1','T%1','шт.',10,20,0,0)").arg(g + 1));
        goods.push_back(item);
        for (int b = 0; b < 4; ++b) {
            const QDate day = QDate(2026, 1, 1).addDays(10 * b);
            const Id receipt = operations::newOperation(db, 1, 0, 0, day);
            const Money kolvo = *Money::parse(QString::fromLatin1(sizes[b]));
            const Id batch = operations::newBatch(db, {receipt, item, day, {}, 0, {}, kolvo, Money()});
            stock::Line line;
            line.idobrt = batch;
            line.idoper = receipt;
            line.ttype = stock::Receipt;
            line.idsklad = kWarehouse;
            line.kolvo = kolvo;
            line.dat = day;
            stock::addLine(db, line);
        }
    }
    db.commit();
    return goods;
}

// ---- One desk ----

struct DeskTally
{
    qint64 actions = 0;
    qint64 conflicts = 0;
    qint64 refusals = 0;
    qint64 errors = 0;
    std::map<int, qint64> refused; // by sale_lines::Result
};

// Refusals of the movement-card paths, counted beside the sale lines' results.
constexpr int kNotEnoughInPlace = 1001;
constexpr int kTransferIssued = 1002;

const char *resultName(int result)
{
    if (result == kNotEnoughInPlace)
        return "write-off or transfer: not enough in the place";
    if (result == kTransferIssued)
        return "transfer: its goods left the receiving place";
    switch (sale_lines::Result(result)) {
    case sale_lines::Result::Shortage:
        return "not enough stock";
    case sale_lines::Result::AlreadyInOperation:
        return "sold line already in the return";
    case sale_lines::Result::FullyReturned:
        return "sold line fully returned";
    case sale_lines::Result::MoreThanLeft:
        return "more than is left to return";
    case sale_lines::Result::SaleMissing:
        return "sold line deleted meanwhile";
    case sale_lines::Result::LineMissing:
        return "line deleted meanwhile";
    case sale_lines::Result::HasReturns:
        return "sold line with returns";
    case sale_lines::Result::ReturnIssued:
        return "returned goods sold again";
    default:
        return "other";
    }
}

class Desk
{
public:
    Desk(Db &db, unsigned seed) : m_db(db), m_random(seed)
    {
        db.forEach(QStringLiteral("select id from tovar where usl=0 and id<>0 order by id"),
                   [this](const QSqlRecord &r) { m_goods.push_back(toId(r.value(0))); });
    }

    void run(const QDeadlineTimer &deadline)
    {
        while (!deadline.hasExpired()) {
            ++m_tally.actions;
            // As the action boundary does: each action reads what others committed.
            m_db.renew();
            try {
                act(int(m_random() % 20));
            } catch (const DbConflict &) {
                ++m_tally.conflicts;
                m_db.rollback();
            } catch (const DbError &e) {
                ++m_tally.errors;
                say("E %s\n", e.message().simplified());
                m_db.rollback();
            }
        }
        for (const auto &[result, count] : m_tally.refused)
            std::printf("R %d %lld\n", result, count);
        std::printf("S %lld %lld %lld %lld\n", m_tally.actions, m_tally.conflicts, m_tally.refusals,
                    m_tally.errors);
        std::fflush(stdout);
    }

private:
    void act(int dice)
    {
        if (dice < 6)
            sell();
        else if (dice < 8)
            giveBack();
        else if (dice < 10)
            receive();
        else if (dice < 12)
            move(stock::WriteOff);
        else if (dice < 14)
            move(stock::Transfer);
        else if (dice == 14)
            changeMol();
        else if (dice < 17)
            pay();
        else
            removeOne();
    }

    Id operation(Id &current, int &lines, int ttype2, int ttype = 4)
    {
        if (current == 0 || lines >= kLinesPerOperation) {
            current = operations::newOperation(m_db, ttype, ttype2, 0, kDay);
            if (ttype == 1 || ttype == 4)
                m_payable.push_back(current);
            m_db.commit();
            lines = 0;
        }
        return current;
    }

    void refused(const sale_lines::Outcome &o) { refused(int(o.result)); }
    void refused(int result)
    {
        ++m_tally.refusals;
        ++m_tally.refused[result];
    }

    void report(Id line, int &lines, bool removable = true)
    {
        std::printf("W %s\n", qPrintable(sqlId(line)));
        std::fflush(stdout);
        if (removable)
            m_mine.push_back(line);
        ++lines;
    }

    void written(const sale_lines::Outcome &o, int &lines)
    {
        if (!o.written()) {
            refused(o);
            return;
        }
        for (const Id id : o.lines)
            report(id, lines);
    }

    void sell()
    {
        const Id goods = m_goods.at(m_random() % m_goods.size());
        const sale_lines::Issue issue{operation(m_sale, m_saleLines, 0),
                                      goods,
                                      kWarehouse,
                                      Money::fromCents(100 * qint64(1 + m_random() % 3)),
                                      kDay,
                                      Money::fromCents(1000),
                                      Money::fromCents(2000)};
        written(sale_lines::issueOldestFirst(m_db, issue), m_saleLines);
    }

    void giveBack()
    {
        if (m_sold.empty() || m_random() % 20 == 0)
            readSoldLines();
        if (m_sold.empty())
            return;
        const Id line = m_sold.at(m_random() % m_sold.size());
        const sale_lines::Outcome o = sale_lines::writeReturnLine(m_db, operation(m_return, m_returnLines, 1),
                                                                  line, Money::fromCents(100));
        // A sold line comes back once per return: the next one starts another.
        if (o.result == sale_lines::Result::AlreadyInOperation)
            m_returnLines = kLinesPerOperation;
        written(o, m_returnLines);
    }

    // The lines every desk has sold so far.
    void readSoldLines()
    {
        m_sold.clear();
        m_db.forEach(QStringLiteral("select id from obrt2 where ttype=4 and kolvo>0"),
                     [this](const QSqlRecord &r) { m_sold.push_back(toId(r.value(0))); });
        m_db.commit();
    }

    // A sale or return line through the sale card, a write-off or transfer
    // line through the write-off and transfer editor. A transfer whose goods
    // have left the receiving place since is refused.
    void removeOne()
    {
        if (m_mine.empty())
            return;
        const size_t at = m_random() % m_mine.size();
        const Id id = m_mine.at(at);
        if (const auto writeOff = m_writeOffLines.find(id); writeOff != m_writeOffLines.end()) {
            try {
                transfers::deleteLine(m_db, writeOff->second, id);
            } catch (const DbConflict &) {
                throw;
            } catch (const DbError &e) {
                if (!e.message().startsWith(QStringLiteral("Удаление невозможно: перемещенный товар")))
                    throw;
                m_db.rollback();
                refused(kTransferIssued);
                return;
            }
            m_writeOffLines.erase(writeOff);
        } else {
            const sale_lines::Outcome o = sale_lines::deleteLine(m_db, id);
            if (!o.written()) {
                refused(o);
                return;
            }
        }
        m_mine.erase(m_mine.begin() + long(at));
        say("D %s\n", sqlId(id));
    }

    Id someGoods() { return m_goods.at(m_random() % m_goods.size()); }
    Id somePerson() { return kPersons[m_random() % std::size(kPersons)]; }

    // As the receipt editor and its cards do: a new batch with its receipt
    // line into a warehouse and a person, the batch's card values and the
    // receipt's totals and paid state written in one commit.
    void receive()
    {
        const Id operId = operation(m_receipt, m_receiptLines, 0, 1);
        receipts::Header header = receipts::readHeader(m_db, operId);
        const Id batch = receipts::addBatch(m_db, header, someGoods(), Money::fromCents(2000));
        receipts::BatchDetails details = receipts::readBatch(m_db, batch);
        details.kolvo = Money::fromCents(100 * qint64(5 + m_random() % 20));
        details.cena = Money::fromCents(qint64(500 + m_random() % 1000));
        const Id line = receipts::addReceiptLine(
            m_db, details, m_random() % 2 ? kWarehouse : kSecondWarehouse, details.kolvo);
        receipts::CardLine card = receipts::readCardLine(m_db, line);
        card.idmol = somePerson();
        receipts::saveCardLine(m_db, card);
        receipts::changeBatchLines(m_db, batch, [&] { receipts::saveBatch(m_db, details); });
        report(line, m_receiptLines, false);
    }

    // As the write-off and transfer editor does: the line drawn on a place the
    // person holds, written by the movement card's "Ok !" in one committed
    // step that locks the batch and checks the place again.
    void move(int ttype)
    {
        const Id from = somePerson();
        const std::vector<transfers::Holding> held = transfers::holdings(m_db, from);
        if (held.empty())
            return;
        const transfers::Holding &place = held.at(m_random() % held.size());
        const bool transfer = ttype == stock::Transfer;
        transfers::NewLine line;
        line.operId = transfer ? operation(m_transfer, m_transferLines, 0, 3)
                               : operation(m_writeOff, m_writeOffCount, 0, 2);
        line.ttype = ttype;
        line.dat = kDay;
        line.receiving = place.idsklad == kWarehouse ? kSecondWarehouse : kWarehouse;
        line.receivingMol = transfer ? somePerson() : 0;
        line.idobrt = place.idobrt;
        line.idsklad = place.idsklad;
        line.idmol = from;
        line.kolvo = std::min(place.kolvo, Money::fromCents(100 * qint64(1 + m_random() % 3)));
        const transfers::LineOutcome outcome = transfers::addLine(m_db, line);
        if (outcome.result != transfers::LineOutcome::Written) {
            m_db.rollback();
            refused(kNotEnoughInPlace);
            return;
        }
        m_writeOffLines[outcome.id] = line.operId;
        report(outcome.id, transfer ? m_transferLines : m_writeOffCount);
    }

    // "Смена МОЛ": everything one person holds moves to another in one step.
    void changeMol()
    {
        const Id from = somePerson();
        const Id to = somePerson();
        if (from == to)
            return;
        const Id operId = operations::newOperation(m_db, 3, 0, 0, kDay);
        m_db.commit();
        const int added = transfers::changeMol(m_db, operId, kDay, from, to);
        std::printf("M %s %d\n", qPrintable(sqlId(operId)), added);
        std::fflush(stdout);
    }

    // The payment card on one of this desk's sales, returns or receipts: its
    // summa as it stands, or a little less; the card's save writes the paid state.
    void pay()
    {
        if (m_payable.empty())
            return;
        const Id operId = m_payable.at(m_random() % m_payable.size());
        const QVector<payments::Payment> existing = payments::operationPayments(m_db, operId);
        const QSqlRecord oper =
            m_db.query(QStringLiteral("select ttype, ttype2, summa from oper where id=") + sqlId(operId))
                .value(0);
        payments::Payment p;
        if (!existing.isEmpty() && m_random() % 2 == 0) {
            p = existing.first();
        } else {
            p.dat = kDay;
            p.ttype = oper.value(0).toInt() == 4 && oper.value(1).toInt() == 0 ? payments::Income
                                                                               : payments::Expense;
            p.idoper = operId;
            p.oplata = kCash;
            p.id = payments::insert(m_db, p);
        }
        p.summa = Money::fromVariant(oper.value(2)).abs() - Money::fromCents(m_random() % 3 == 0 ? 1 : 0);
        payments::save(m_db, p);
    }

    Db &m_db;
    std::mt19937 m_random;
    std::vector<Id> m_goods;
    std::vector<Id> m_mine;
    std::vector<Id> m_sold;
    std::vector<Id> m_payable;
    std::map<Id, Id> m_writeOffLines; // write-off and transfer lines → their operation
    Id m_sale = 0;
    Id m_return = 0;
    Id m_receipt = 0;
    Id m_writeOff = 0;
    Id m_transfer = 0;
    int m_saleLines = 0;
    int m_returnLines = 0;
    int m_receiptLines = 0;
    int m_writeOffCount = 0;
    int m_transferLines = 0;
    DeskTally m_tally;
};

int runDesk(const QString &path, int seconds, unsigned seed)
{
    try {
        Db db;
        db.open(kServer, path);
        Desk desk(db, seed);
        desk.run(QDeadlineTimer(qint64(seconds) * 1000));
        db.close();
        return Fine;
    } catch (const DbError &e) {
        say("E %s\n", e.message().simplified());
        return Failed;
    }
}

// ---- The run and its checks ----

struct Reports
{
    std::set<Id> lines;           // written and not deleted again
    std::map<Id, int> molChanges; // "Смена МОЛ" operation → lines it added
    DeskTally tally;
    QStringList errors;
};

void readReport(const QByteArray &output, Reports &reports)
{
    for (const QByteArray &raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QStringList parts = line.split(QLatin1Char(' '));
        if (line.startsWith(QLatin1String("W ")))
            reports.lines.insert(parts.at(1).toLongLong());
        else if (line.startsWith(QLatin1String("D ")))
            reports.lines.erase(parts.at(1).toLongLong());
        else if (line.startsWith(QLatin1String("M ")) && parts.size() == 3)
            reports.molChanges[parts.at(1).toLongLong()] = parts.at(2).toInt();
        else if (line.startsWith(QLatin1String("R ")) && parts.size() == 3)
            reports.tally.refused[parts.at(1).toInt()] += parts.at(2).toLongLong();
        else if (line.startsWith(QLatin1String("E ")))
            reports.errors << line.mid(2);
        else if (line.startsWith(QLatin1String("S ")) && parts.size() == 5) {
            reports.tally.actions += parts.at(1).toLongLong();
            reports.tally.conflicts += parts.at(2).toLongLong();
            reports.tally.refusals += parts.at(3).toLongLong();
            reports.tally.errors += parts.at(4).toLongLong();
        }
    }
}

bool check(bool holds, const char *what)
{
    std::printf("%s: %s\n", what, holds ? "yes" : "NO");
    return holds;
}

bool checkDatabase(Db &db, const Reports &reports)
{
    const stock::StockCheck stock = stock::checkStock(db);
    std::printf("stock check: %s (%lld batches)\n", stock.differences.empty() ? "clean" : "DIFFERENCES",
                stock.batches);
    bool fine = stock.differences.empty();
    fine = check(!db.exists(QStringLiteral("select first 1 1 from foi where oi<0")) &&
                     !db.exists(QStringLiteral("select first 1 1 from obrt where oi<0")),
                 "no batch below zero") &&
           fine;
    fine = check(!db.exists(QStringLiteral("select first 1 1 from obrt2 s where s.ttype=4 and s.kolvo>0 and "
                                           "s.kolvo + (select coalesce(sum(r.kolvo), 0) from obrt2 r where "
                                           "r.idprodaj=s.id) < 0")),
                 "no sold line returned beyond what was sold") &&
           fine;
    fine = check(!db.exists(QStringLiteral("select first 1 1 from obrt2 where ttype=4 and kolvo<=0 and "
                                           "(idprodaj is null or idprodaj=0)")),
                 "no sale line of 0 or below") &&
           fine;
    // Every place (batch, warehouse, person) from its lines, as the pickers read it.
    fine =
        check(!db.exists(QStringLiteral(
                  "select first 1 1 from (select idobrt, idsklad, idmol, sum(k) from (select idobrt, "
                  "idsklad, idmol, kolvo from obrt2 where ttype in (1,3) union all select idobrt, "
                  "idsklad2, idmol2, -kolvo from obrt2 where ttype in (2,3,4)) as m (idobrt, idsklad, "
                  "idmol, k) group by idobrt, idsklad, idmol) as p (idobrt, idsklad, idmol, s) where s<0")),
              "no place of a batch, warehouse and person below zero") &&
        fine;
    // The desks' operations are dated kDay; the seed's receipts are older.
    const QString desks = QStringLiteral(" and o.dat=") + sqlDate(kDay);
    bool summaTrue = true;
    std::vector<std::tuple<Id, int, Money>> operations;
    db.forEach(QStringLiteral("select o.id, o.ttype, o.summa from oper o where o.ttype in (1,2,3,4)") + desks,
               [&operations](const QSqlRecord &r) {
                   operations.emplace_back(toId(r.value(0)), r.value(1).toInt(),
                                           Money::fromVariant(r.value(2)));
               });
    for (const auto &[id, ttype, summa] : operations) {
        Money fromLines;
        if (ttype == 1)
            fromLines = receipts::totals(receipts::readBatches(db, id)).total;
        else if (ttype == 4)
            fromLines = operations::saleTotals(db, id).total;
        else
            fromLines = transfers::summa(db, id);
        if (fromLines != summa) {
            summaTrue = false;
            say("summa differs: %s\n", sqlId(id) + QLatin1Char(' ') + summa.toString() +
                                           QStringLiteral(" / ") + fromLines.toString());
        }
    }
    fine = check(summaTrue, "every operation's summa is that of its lines") && fine;
    bool paidTrue = true;
    db.forEach(
        QStringLiteral("select o.id, o.ttype, o.ttype2, o.summa, o.oplaceno, (select count(*) from oboplata "
                       "p where p.idoper=o.id), (select max(p.summa) from oboplata p where p.idoper=o.id) "
                       "from oper o where o.ttype in (1,4)") +
            desks +
            QStringLiteral(" and o.oplaceno <> (case when (select count(*) from oboplata p where "
                           "p.idoper=o.id)=1 and exists(select 1 from oboplata p where p.idoper=o.id and "
                           "p.oplata<>0 and p.summa-abs(o.summa)>=0) then 1 else 0 end)"),
        [&paidTrue](const QSqlRecord &r) {
            paidTrue = false;
            say("paid state differs: %s\n",
                QStringLiteral("operation %1 kind %2/%3 summa %4 oplaceno %5, payments %6 of at most %7")
                    .arg(sqlId(toId(r.value(0))), r.value(1).toString(), r.value(2).toString(),
                         Money::fromVariant(r.value(3)).toString(), r.value(4).toString(),
                         r.value(5).toString(), Money::fromVariant(r.value(6)).toString()));
        });
    fine = check(paidTrue, "every paid state is the one its payments give") && fine;
    // What the desks did, from what is stored: every path must have been taken.
    const auto count = [&db, &desks](const QString &where) {
        return db
            .scalar(QStringLiteral("select count(*) from obrt2 o2, oper o where o.id=o2.idoper") + desks +
                    QStringLiteral(" and ") + where)
            .toLongLong();
    };
    const qint64 paid =
        db.scalar(QStringLiteral("select count(*) from oboplata p, oper o where o.id=p.idoper") + desks)
            .toLongLong();
    std::printf(
        "lines stored: receipt %lld, write-off %lld, transfer %lld (\"Смена МОЛ\" %lld), sale %lld, return "
        "%lld; payments %lld\n",
        count(QStringLiteral("o2.ttype=1")), count(QStringLiteral("o2.ttype=2")),
        count(QStringLiteral("o2.ttype=3")),
        count(QStringLiteral("o2.ttype=3 and not exists(select 1 from obrt2 x where x.idoper=o.id and "
                             "x.idsklad<>x.idsklad2)")),
        count(QStringLiteral("o2.ttype=4 and o2.kolvo>0")),
        count(QStringLiteral("o2.ttype=4 and o2.kolvo<0")), paid);
    std::set<Id> stored;
    std::map<Id, int> molLines;
    db.forEach(QStringLiteral("select o2.id, o2.idoper from obrt2 o2, oper o where o.id=o2.idoper") + desks,
               [&](const QSqlRecord &r) {
                   const Id oper = toId(r.value(1));
                   if (reports.molChanges.count(oper))
                       ++molLines[oper];
                   else
                       stored.insert(toId(r.value(0)));
               });
    std::printf("lines reported %zu, stored %zu; \"Смена МОЛ\" operations %zu\n", reports.lines.size(),
                stored.size(), reports.molChanges.size());
    fine = check(stored == reports.lines, "exactly the reported lines are stored") && fine;
    std::map<Id, int> expectedMol;
    for (const auto &[oper, count] : reports.molChanges) {
        if (count > 0)
            expectedMol[oper] = count;
    }
    fine = check(molLines == expectedMol, "every \"Смена МОЛ\" holds the lines it reported") && fine;
    return fine;
}

QString reportPath(const QDir &dir, int desk)
{
    return dir.filePath(QStringLiteral("desk%1.txt").arg(desk + 1));
}

// A folder the server, running as its own user, may write into.
bool serverDatabase(const QDir &dir, QString &path)
{
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                              QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    path = dir.filePath(QStringLiteral("DESKS.FDB"));
    try {
        database_setup::createMainDatabase(kServer, path);
    } catch (const DbError &e) {
        say("skip: no Firebird server on 127.0.0.1 (%s)\n", e.message().section(QLatin1Char('\n'), 0, 0));
        return false;
    }
    return true;
}

int runAll(int desks, int seconds, const QString &keep)
{
    QTemporaryDir temporary;
    if (!keep.isEmpty() && !QDir().mkpath(keep)) {
        say("cannot make %s\n", keep);
        return Usage;
    }
    const QDir dir(keep.isEmpty() ? temporary.path() : QDir(keep).absolutePath());
    QFile::remove(dir.filePath(QStringLiteral("DESKS.FDB")));
    QString path;
    if (!serverDatabase(dir, path))
        return NoServer;
    try {
        Db db;
        db.open(kServer, path);
        seed(db);
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int d = 0; d < desks; ++d) {
            auto p = std::make_unique<QProcess>();
            // A file, not a pipe: a desk never waits for the reader.
            p->setStandardOutputFile(reportPath(dir, d));
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--desk"), QString::number(d + 1), QStringLiteral("--db"), path,
                      QStringLiteral("--seconds"), QString::number(seconds)});
            processes.push_back(std::move(p));
        }
        Reports reports;
        bool allEnded = true;
        for (int d = 0; d < desks; ++d) {
            QProcess &p = *processes.at(size_t(d));
            const bool ended = p.waitForFinished((seconds + 120) * 1000);
            allEnded = allEnded && ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == Fine;
            QFile report(reportPath(dir, d));
            if (report.open(QIODevice::ReadOnly))
                readReport(report.readAll(), reports);
        }
        for (const QString &e : reports.errors)
            say("desk error: %s\n", e);
        std::printf(
            "desks %d, seconds %d, actions %lld (%.1f per second), conflicts %lld, refusals %lld, errors "
            "%lld\n",
            desks, seconds, reports.tally.actions, double(reports.tally.actions) / seconds,
            reports.tally.conflicts, reports.tally.refusals, reports.tally.errors);
        for (const auto &[result, count] : reports.tally.refused)
            std::printf("  refused, %s: %lld\n", resultName(result), count);
        db.commit();
        bool fine = check(allEnded, "every desk ended normally");
        fine = check(reports.tally.errors == 0, "no desk met an error") && fine;
        fine = checkDatabase(db, reports) && fine;
        db.close();
        if (!keep.isEmpty())
            say("database kept: %s\n", path);
        return fine ? Fine : Failed;
    } catch (const DbError &e) {
        say("%s\n", e.message());
        return Failed;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption desks(QStringLiteral("desks"), QStringLiteral("Desks working at once."),
                                   QStringLiteral("N"), QStringLiteral("8"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long they work."),
                                     QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption desk(QStringLiteral("desk"), QStringLiteral("Run as this desk."),
                                  QStringLiteral("K"));
    const QCommandLineOption database(QStringLiteral("db"), QStringLiteral("The desks' database."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption keep(QStringLiteral("keep"),
                                  QStringLiteral("Leave the desks' database and reports in this folder."),
                                  QStringLiteral("DIR"));
    parser.addOptions({desks, seconds, desk, database, keep});
    parser.process(app);
    bool deskOk = false;
    bool secondsOk = false;
    const int time = parser.value(seconds).toInt(&secondsOk);
    if (!secondsOk || time <= 0)
        return Usage;
    if (parser.isSet(desk)) {
        const int number = parser.value(desk).toInt(&deskOk);
        if (!deskOk || !parser.isSet(database))
            return Usage;
        return runDesk(parser.value(database), time, unsigned(number) * 7919u);
    }
    const int count = parser.value(desks).toInt(&deskOk);
    if (!deskOk || count <= 0)
        return Usage;
    return runAll(count, time, parser.value(keep));
}
