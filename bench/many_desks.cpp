// Many desks selling the same few goods at once through the Firebird server
// on this computer. The program makes a database on the server with three
// goods received in batches of different sizes and days, then starts the
// desks as separate processes of itself. Each desk, for the given time, sells
// by the automatic issue, returns lines any desk sold and deletes lines it
// wrote, and reports every line it wrote or deleted. Afterwards the program
// checks that the stored stock matches the lines, that no place of a batch
// holds less than nothing, that no sold line was returned beyond what was
// sold, and that exactly the lines the desks reported are there; it prints
// the actions per second and the conflicts met.
// Run: many_desks [--desks N] [--seconds S]
// Exit status: 0 all checks hold, 1 a check failed, 2 wrong usage, 4 no server.

#include "common/sql_literals.h"
#include "platform/db.h"
#include "shell/database_setup.h"
#include "warehouse/journal/operations.h"
#include "warehouse/sales/sale_lines.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_check.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

const QString kServer = QStringLiteral("127.0.0.1/3050");
constexpr Id kWarehouse = 1;
constexpr int kGoods = 3;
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

const char *resultName(int result)
{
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
                   [this](const QSqlRecord &r) { m_goods.push_back(r.value(0).toDouble()); });
    }

    void run(const QDeadlineTimer &deadline)
    {
        while (!deadline.hasExpired()) {
            ++m_tally.actions;
            // As the action boundary does: each action reads what others committed.
            m_db.renew();
            try {
                act(int(m_random() % 10));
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
        else
            removeOne();
    }

    Id operation(Id &current, int &lines, int ttype2)
    {
        if (current == 0 || lines >= kLinesPerOperation) {
            current = operations::newOperation(m_db, 4, ttype2, 0, kDay);
            m_db.commit();
            lines = 0;
        }
        return current;
    }

    void refused(const sale_lines::Outcome &o)
    {
        ++m_tally.refusals;
        ++m_tally.refused[int(o.result)];
    }

    void written(const sale_lines::Outcome &o, int &lines)
    {
        if (!o.written()) {
            refused(o);
            return;
        }
        for (const Id id : o.lines) {
            std::printf("W %s\n", qPrintable(sqlId(id)));
            m_mine.push_back(id);
            ++lines;
        }
        std::fflush(stdout);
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
                     [this](const QSqlRecord &r) { m_sold.push_back(r.value(0).toDouble()); });
        m_db.commit();
    }

    void removeOne()
    {
        if (m_mine.empty())
            return;
        const size_t at = m_random() % m_mine.size();
        const Id id = m_mine.at(at);
        const sale_lines::Outcome o = sale_lines::deleteLine(m_db, id);
        if (!o.written()) {
            refused(o);
            return;
        }
        m_mine.erase(m_mine.begin() + long(at));
        say("D %s\n", sqlId(id));
    }

    Db &m_db;
    std::mt19937 m_random;
    std::vector<Id> m_goods;
    std::vector<Id> m_mine;
    std::vector<Id> m_sold;
    Id m_sale = 0;
    Id m_return = 0;
    int m_saleLines = 0;
    int m_returnLines = 0;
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
    std::set<Id> lines; // written and not deleted again
    DeskTally tally;
    QStringList errors;
};

void readReport(const QByteArray &output, Reports &reports)
{
    for (const QByteArray &raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QStringList parts = line.split(QLatin1Char(' '));
        if (line.startsWith(QLatin1String("W ")))
            reports.lines.insert(parts.at(1).toDouble());
        else if (line.startsWith(QLatin1String("D ")))
            reports.lines.erase(parts.at(1).toDouble());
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
    std::set<Id> stored;
    db.forEach(QStringLiteral("select id from obrt2 where ttype=4"),
               [&stored](const QSqlRecord &r) { stored.insert(r.value(0).toDouble()); });
    std::printf("lines reported %zu, stored %zu\n", reports.lines.size(), stored.size());
    fine = check(stored == reports.lines, "exactly the reported lines are stored") && fine;
    return fine;
}

QString reportPath(const QTemporaryDir &dir, int desk)
{
    return dir.filePath(QStringLiteral("desk%1.txt").arg(desk + 1));
}

// A folder the server, running as its own user, may write into.
bool serverDatabase(const QTemporaryDir &dir, QString &path)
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

int runAll(int desks, int seconds)
{
    QTemporaryDir dir;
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
    const QCommandLineOption desks(QStringLiteral("desks"), QStringLiteral("Desks selling at once."),
                                   QStringLiteral("N"), QStringLiteral("8"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long they sell."),
                                     QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption desk(QStringLiteral("desk"), QStringLiteral("Run as this desk."),
                                  QStringLiteral("K"));
    const QCommandLineOption database(QStringLiteral("db"), QStringLiteral("The desks' database."),
                                      QStringLiteral("PATH"));
    parser.addOptions({desks, seconds, desk, database});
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
    return runAll(count, time);
}
