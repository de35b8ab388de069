// The counterparty reports on the generated benchmark database: sellers,
// suppliers and buyers over one year, settlements over all counterparties
// and three years, and the unposted goods, each against the fastest single
// raw statement giving the same sums, checked equal before printing.
// The database given is copied first; on the copy the operations' totals are
// written from their lines (the generator leaves them zero), a third of the
// operations get their payment and every tenth batch is left one short of
// posted, so that every report has something to add up.
// Run: bench_reports PATH [REPORT...] (PATH: a database made by make_bench_db; REPORT:
// sellers, settlements, suppliers, buyers or unposted, all when none is named)

#include "bench_support.h"
#include "common/sql_literals.h"
#include "reports/seller_report_rows.h"
#include "reports/settlement_report_rows.h"
#include "reports/supplier_buyer_rows.h"
#include "reports/unposted_report_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <tuple>

namespace {

// All periods end on this fixed day, so the reports cover the same rows on every run; kYearFrom is
// one year back plus one day, which with the inclusive bounds of period() gives a span of exactly
// one year.
const QDate kTo(2026, 12, 11);
const QDate kYearFrom = kTo.addYears(-1).addDays(1);
const QDate kThreeYearsFrom = kTo.addYears(-3).addDays(1);

// The process exits with status 1, so a mismatch stops the run before any later report is timed or
// printed.
[[noreturn]] void differ(const char *what)
{
    std::fprintf(stderr, "%s: ours and the reference differ\n", what);
    std::exit(1);
}

// Ours and the reference take turns, so that the load of the machine falls
// on both alike; the best round of each counts.
void compare(const char *name, const std::function<void()> &ours, const std::function<void()> &reference)
{
    // Both bests start far above any real timing, so the first round always replaces them; only
    // the minimum over three alternating rounds reaches report().
    double best[2] = {1e9, 1e9};
    for (int i = 0; i < 3; ++i) {
        best[0] = std::min(best[0], seconds(ours, 1));
        best[1] = std::min(best[1], seconds(reference, 1));
    }
    report(name, best[0], best[1]);
}

Money amount(const QVariant &value)
{
    return Money::fromVariant(value);
}

// The fragment starts with " and ", so it can only be appended to a statement that already has a
// where clause; both ends are inclusive, for example " and op.dat>=F and op.dat<=T", where F and T
// come from sqlDate.
QString period(const QDate &from, const QDate &to, const QString &column)
{
    return QStringLiteral(" and ") + column + QStringLiteral(">=") + sqlDate(from) + QStringLiteral(" and ") +
           column + QStringLiteral("<=") + sqlDate(to);
}

// Totals from the lines, payments for a third, some batches not fully posted.
void prepare(Db &db)
{
    // Each line's net is rounded to two places first, and its tax is taken on that rounded net and
    // rounded again; an operation with no lines gets 0 through coalesce. Example: kolvo 3, cenap
    // 10.50, ndsp 20 gives net 31.50, tax 6.30 and a line total of 37.80.
    db.exec(QStringLiteral(
        "update oper op set summa=(select coalesce(sum(round(o2.kolvo*o2.cenap,2)+"
        "round(o2.ndsp*round(o2.kolvo*o2.cenap,2)/100,2)),0) from obrt2 o2 where o2.idoper=op.id) "
        "where op.ttype=4"));
    // Same rule for the type 1 operations, from the obrt lines with cena and stnds in place of
    // cenap and ndsp.
    db.exec(
        QStringLiteral("update oper op set summa=(select coalesce(sum(round(o.kolvo*o.cena,2)+"
                       "round(o.stnds*round(o.kolvo*o.cena,2)/100,2)),0) from obrt o where o.idoper=op.id) "
                       "where op.ttype=1"));
    // This must run after the two total updates, or the payments would copy zero sums. Every
    // operation whose id divides by 3 gets one payment row that reuses the operation's id and
    // carries the absolute total. Type 1 operations get payment type 2 and the rest get type 1,
    // which settlementSql counts as oplata2 and oplata1.
    db.exec(
        QStringLiteral("insert into oboplata (id, dat, summa, ttype, idoper, idpost, oplata) "
                       "select op.id, op.dat, abs(op.summa), iif(op.ttype=1, 2, 1), op.id, op.idpost, 1946 "
                       "from oper op where op.ttype in (1,4) and mod(op.id, 3)=0"));
    db.exec(QStringLiteral("update oper set oplaceno=1 where ttype=4 and mod(id, 3)=0"));
    // A batch is unposted when kolvo differs from plus. Batches with a single unit are skipped
    // because plus would drop to 0.
    db.exec(QStringLiteral("update obrt set plus=kolvo-1 where mod(id, 10)=0 and kolvo>1"));
    // The preparation is committed, so the rollback at the end of main undoes none of it; only the
    // copy is ever changed.
    db.commit();
}

void sellers(Db &db)
{
    seller_report::Options o;
    o.from = kYearFrom;
    o.to = kTo;
    // The same joins as the report, whose inner joins drop lines with a
    // missing batch, supplier, goods item, group or seller.
    const QString sql =
        QStringLiteral(
            "select op.prodavec, sum(round(o2.kolvo*o2.cenap,2)+round(o2.ndsp*round(o2.kolvo*o2.cenap,2)/"
            "100,2)) from obrt2 o2 join oper op on op.id=o2.idoper join obrt o on o.id=o2.idobrt "
            "join post p on p.id=o.idpost join tovar t on t.id=o.idtovar join gruppat g on g.id=t.idgruppa "
            "join kart k on k.id=op.prodavec where o2.ttype=4") +
        period(o.from, o.to, QStringLiteral("o2.dat")) + QStringLiteral(" group by op.prodavec");
    std::map<Id, Money> reference;
    // compare runs this three times, so the map is cleared each round and ends up holding one
    // round's result.
    const auto referenceRun = [&] {
        reference.clear();
        db.forEach(sql, [&](const QSqlRecord &r) { reference[toId(r.value(0))] = amount(r.value(1)); });
    };
    seller_report::Report ours;
    compare(
        "SELLERS_YEAR", [&] { ours = seller_report::build(db, o); }, referenceRun);
    std::map<Id, Money> mine;
    // Row 0 is the total row and is skipped; the rows after it are keyed by idkart to match the
    // reference's op.prodavec.
    for (size_t i = 1; i < ours.rows.size(); ++i)
        mine[ours.rows[i].idkart] = ours.rows[i].s2;
    // The size test requires at least one seller row besides the total, so an empty report cannot
    // pass by matching an empty reference.
    if (mine != reference || ours.rows.size() < 2)
        differ("SELLERS_YEAR");
    std::printf("  %zu sellers, total %s\n", mine.size(), qPrintable(ours.rows[0].s2.toString()));
}

using Balances =
    std::map<Id, std::tuple<Money, Money, Money, Money, Money>>; // ow, plus, minus, oplata1, oplata2

// Per counterparty, this unions operations with payments. ow is the balance from rows dated before
// from: type 1 operations and type 1 payments add, while type 4 operations and type 2 payments
// subtract. The other four columns are summed only inside the period, and rows after to add
// nothing. Example: a type 1 operation of 100 before from, then a type 4 operation of 30 and a
// type 2 payment of 30 inside the period, give ow 100, minus 30 and oplata2 30.
QString settlementSql(const QDate &from, const QDate &to)
{
    const QString f = sqlDate(from);
    const QString in = QStringLiteral("dat>=") + f + QStringLiteral(" and dat<=") + sqlDate(to);
    return QStringLiteral("select idpost, sum(iif(dat<") + f + QStringLiteral(", ow, 0)), sum(iif(") + in +
           QStringLiteral(", plus, 0)), sum(iif(") + in + QStringLiteral(", minus, 0)), sum(iif(") + in +
           QStringLiteral(", oplata1, 0)), sum(iif(") + in +
           QStringLiteral(
               ", oplata2, 0)) from ("
               "select op.idpost, op.dat, decode(op.ttype, 1, op.summa, 4, -op.summa, 0) as ow, "
               "iif(op.ttype=1, op.summa, 0) as plus, iif(op.ttype=4, op.summa, 0) as minus, "
               "0 as oplata1, 0 as oplata2 from oper op join post p on p.id=op.idpost "
               "union all select b.idpost, b.dat, decode(b.ttype, 1, b.summa, 2, -b.summa, 0), 0, 0, "
               "iif(b.ttype=1, b.summa, 0), iif(b.ttype=2, b.summa, 0) "
               "from oboplata b join post p on p.id=b.idpost join oplata t on t.id=b.oplata) "
               "group by idpost");
}

void settlements(Db &db, bool detailed)
{
    settlement_report::Options o;
    o.from = kThreeYearsFrom;
    o.to = kTo;
    o.detailed = detailed;
    // The same sums, and with the details, the operations and payments of the period too.
    QString sql = settlementSql(o.from, o.to);
    // The single " from (" of settlementSql gets four padding columns, so the summed rows match
    // the ten columns of the appended detail branches; their null date in column 6 tells them
    // apart.
    if (detailed) {
        sql.replace(QStringLiteral(" from ("),
                    QStringLiteral(", cast(null as date), cast(null as varchar(500)), 0, 0 from ("));
        sql +=
            QStringLiteral(" union all select op.idpost, op.summa, 0, 0, 0, 0, op.dat, op.note, op.ttype, "
                           "op.ttype2 from oper op join post p on p.id=op.idpost where op.ttype in (1,4) and "
                           "op.summa<>0") +
            period(o.from, o.to, QStringLiteral("op.dat")) +
            QStringLiteral(" union all select b.idpost, b.summa, 0, 0, 0, 0, b.dat, t.name, b.ttype, 0 from "
                           "oboplata b join post p on p.id=b.idpost join oplata t on t.id=b.oplata where "
                           "b.ttype in (1,2) and b.summa<>0") +
            period(o.from, o.to, QStringLiteral("b.dat"));
    }
    Balances reference;
    qint64 details = 0;
    std::set<Id> shown; // counterparties with an amount or a detail row
    const auto referenceRun = [&] {
        reference.clear();
        details = 0;
        shown.clear();
        db.forEach(sql, [&](const QSqlRecord &r) {
            const Id idpost = toId(r.value(0));
            // Detail rows are recognised by the non-null date they carry in column 6; they are
            // only counted, and their counterparty counts as shown.
            const bool detail = detailed && !r.value(6).isNull();
            if (detail) {
                ++details;
                shown.insert(idpost);
                return;
            }
            const Balances::mapped_type sums{amount(r.value(1)), amount(r.value(2)), amount(r.value(3)),
                                             amount(r.value(4)), amount(r.value(5))};
            // A counterparty whose five sums are all zero is neither stored nor counted as shown,
            // so only those with some amount must appear in the report.
            if (sums == Balances::mapped_type{})
                return;
            reference[idpost] = sums;
            shown.insert(idpost);
        });
    };
    settlement_report::Report ours;
    compare(
        detailed ? "SETTLEMENTS_3_YEARS_DETAILED" : "SETTLEMENTS_3_YEARS",
        [&] { ours = settlement_report::build(db, o); }, referenceRun);
    if (detailed) {
        // One row a counterparty shown and one a detail, under the total.
        qint64 counterparties = 0;
        // Counterparty-level rows are counted here; every other row except the single total must
        // then be a detail row.
        for (const settlement_report::Row &r : ours.rows)
            counterparties += r.level == counterparty_rows::Counterparty ? 1 : 0;
        if (counterparties != qint64(shown.size()) ||
            qint64(ours.rows.size()) - 1 - counterparties != details)
            differ("SETTLEMENTS_3_YEARS_DETAILED");
        std::printf("  %lld counterparties, %lld operations and payments\n", counterparties, details);
        return;
    }
    Balances mine;
    for (size_t i = 1; i < ours.rows.size(); ++i) {
        const settlement_report::Row &r = ours.rows[i];
        // The report keeps the opening balance as two sides, so ow1 minus ow2 is compared with the
        // reference's signed ow.
        mine[r.idpost] = {r.ow1 - r.ow2, r.plus, r.minus, r.oplata1, r.oplata2};
    }
    // Besides equality, the check requires at least 1000 counterparties, so a nearly empty
    // database fails.
    if (mine != reference || mine.size() < 1000)
        differ("SETTLEMENTS_3_YEARS");
    std::printf("  %zu counterparties; at the end owed to them %s, owed by them %s\n", mine.size(),
                qPrintable(ours.rows[0].oi1.toString()), qPrintable(ours.rows[0].oi2.toString()));
    // The operations' totals agree with their lines to the kopeck.
    const Money fromLines = amount(db.scalar(
        QStringLiteral("select sum(round(o2.kolvo*o2.cenap,2)+round(o2.ndsp*round(o2.kolvo*o2.cenap,"
                       "2)/100,2)) from obrt2 o2 join oper op on op.id=o2.idoper join post p on "
                       "p.id=op.idpost where op.ttype=4") +
        period(o.from, o.to, QStringLiteral("op.dat"))));
    if (fromLines != ours.rows[0].minus)
        differ("SETTLEMENTS_3_YEARS against the lines");
}

void documents(Db &db, supplier_buyer_report::Kind kind, bool goodsList)
{
    supplier_buyer_report::Options o;
    o.kind = kind;
    o.from = kYearFrom;
    o.to = kTo;
    o.goodsList = goodsList;
    const bool suppliers = kind == supplier_buyer_report::Kind::Suppliers;
    // Suppliers are read from the obrt lines of type 1 operations, with cena and stnds. Buyers are
    // read from the obrt2 lines of type 4 operations, with cenap and ndsp, and reach the goods
    // item through the line's batch.
    const QString price = suppliers ? QStringLiteral("o.cena") : QStringLiteral("o.cenap");
    const QString rate = suppliers ? QStringLiteral("o.stnds") : QStringLiteral("o.ndsp");
    const QString net = QStringLiteral("round(") + price + QStringLiteral("*o.kolvo,2)");
    const QString vat =
        QStringLiteral("round(") + rate + QStringLiteral("*") + net + QStringLiteral("/100,2)");
    // The same joins as the report.
    const QString from =
        suppliers
            ? QStringLiteral(" from obrt o join oper op on op.id=o.idoper join post p on p.id=op.idpost join "
                             "tovar t on t.id=o.idtovar join gruppat g on g.id=t.idgruppa join razdel r on "
                             "r.id=g.idrazdel where op.ttype=1")
            : QStringLiteral(
                  " from obrt2 o join oper op on op.id=o.idoper join post p on p.id=op.idpost join "
                  "obrt ob on ob.id=o.idobrt join tovar t on t.id=ob.idtovar join gruppat g on "
                  "g.id=t.idgruppa join razdel r on r.id=g.idrazdel where op.ttype=4");
    // Per document, or every line with what a line row shows.
    const QString sql =
        goodsList
            ? QStringLiteral("select op.id, ") + net + QStringLiteral(", ") + vat +
                  QStringLiteral(
                      ", op.idpost, p.name, op.dat, op.numdok, op.note, t.id, t.name, t.kod, t.kod5, "
                      "t.edizm, g.name, ") +
                  price + QStringLiteral(", o.kolvo") + from + period(o.from, o.to, QStringLiteral("op.dat"))
            : QStringLiteral("select op.id, sum(") + net + QStringLiteral("), sum(") + vat +
                  QStringLiteral(")") + from + period(o.from, o.to, QStringLiteral("op.dat")) +
                  QStringLiteral(" group by op.id");
    std::map<Id, std::pair<Money, Money>> reference;
    const auto referenceRun = [&] {
        reference.clear();
        db.forEach(sql, [&](const QSqlRecord &r) {
            // operator[] starts a new document at zero, so the same accumulation serves both
            // forms: one row per document, or many lines added into their document.
            auto &sums = reference[toId(r.value(0))];
            sums.first += amount(r.value(1));
            sums.second += amount(r.value(2));
        });
    };
    supplier_buyer_report::Report ours;
    const QByteArray name =
        QByteArray(suppliers ? "SUPPLIERS_YEAR" : "BUYERS_YEAR") + (goodsList ? "_WITH_GOODS" : "_DOCUMENTS");
    compare(
        name.constData(), [&] { ours = supplier_buyer_report::build(db, o); }, referenceRun);
    std::map<Id, std::pair<Money, Money>> mine;
    for (const supplier_buyer_report::Row &r : ours.rows) {
        // Only document-level rows are compared, their s1 against the net sum and their nds
        // against the tax sum.
        if (r.level == counterparty_rows::Document)
            mine[r.idoper] = {r.s1, r.nds};
    }
    // An empty result fails, and because differ exits, ours.rows[0] exists when the total is
    // printed.
    if (mine != reference || mine.empty())
        differ(name.constData());
    std::printf("  %zu documents, %zu rows, total %s\n", mine.size(), ours.rows.size(),
                qPrintable(ours.rows[0].s2.toString()));
}

void unposted(Db &db)
{
    // The rows the report lists with their names, in no particular order.
    const QString sql =
        QStringLiteral("select o.id, o.kolvo, o.plus, p.name, t.name, t.kod, g.name, op.dat from obrt o join "
                       "oper op on op.id=o.idoper "
                       "join post p on p.id=op.idpost join tovar t on t.id=o.idtovar join gruppat g "
                       "on g.id=t.idgruppa where op.ttype=1 and o.kolvo<>o.plus");
    std::pair<Money, Money> reference;
    qint64 batches = 0;
    const auto referenceRun = [&] {
        reference = {};
        batches = 0;
        // Every batch with kolvo unequal to plus is counted, and its kolvo and plus are added to
        // the pair compared with the total row's kolvo and plus.
        db.forEach(sql, [&](const QSqlRecord &r) {
            ++batches;
            reference.first += amount(r.value(1));
            reference.second += amount(r.value(2));
        });
    };
    unposted_report::Report ours;
    compare(
        "UNPOSTED", [&] { ours = unposted_report::build(db); }, referenceRun);
    qint64 mine = 0;
    for (const unposted_report::Row &r : ours.rows)
        mine += r.level == counterparty_rows::Detail ? 1 : 0;
    if (mine != batches || batches == 0 || reference != std::make_pair(ours.rows[0].kolvo, ours.rows[0].plus))
        differ("UNPOSTED");
    std::printf("  %lld batches\n", mine);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The program name is dropped; the first remaining argument is the database path, and any
    // others are report names.
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr,
                     "usage: bench_reports PATH [sellers|settlements|suppliers|buyers|unposted...]\n");
        return 2;
    }
    // Only the reports named after the path, or every one.
    const QStringList only = arguments.mid(1);
    // With no names given, every report runs; names not in the list are ignored, not rejected.
    const auto wanted = [&only](const char *name) {
        return only.isEmpty() || only.contains(QLatin1String(name));
    };
    // The temporary directory and the copy in it are removed when work goes out of scope, so the
    // given database is never opened.
    QTemporaryDir work;
    const QString copy = QDir(work.path()).filePath(QStringLiteral("BENCH.FDB"));
    if (!QFile::copy(arguments.first(), copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(arguments.first()));
        return 1;
    }
    try {
        Db db;
        db.open(QStringLiteral("127.0.0.1"), copy);
        const double prepared = seconds([&db] { prepare(db); }, 1);
        std::printf("copy prepared in %.1f s\n", prepared);
        if (wanted("sellers"))
            sellers(db);
        // The settlements report runs twice, summed and then detailed.
        if (wanted("settlements")) {
            settlements(db, false);
            settlements(db, true);
        }
        for (const auto kind :
             {supplier_buyer_report::Kind::Suppliers, supplier_buyer_report::Kind::Buyers}) {
            // Each kind runs twice, per document and with the goods list.
            if (!wanted(kind == supplier_buyer_report::Kind::Suppliers ? "suppliers" : "buyers"))
                continue;
            documents(db, kind, false);
            documents(db, kind, true);
        }
        if (wanted("unposted"))
            unposted(db);
        // Only what was left uncommitted after prepare is rolled back; the copy is discarded with
        // the directory in any case.
        db.rollback();
        db.close();
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
