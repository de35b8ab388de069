/*
 * Runs the payroll exchange end to end on PayrollFixture and checks the outcome as the separate
 * DBF reader sees it, together with the exchange's messages and the links it commits in the main
 * database. runAll drives a fresh Exchange through cards, divisions, March 2024 accruals and
 * payments and finish, in that order; tests repeat it to show a second run adds nothing, a run
 * stopped by the append hook at any append is completed without duplicates, and edits change
 * records in place. Further tests cover reconciliation, contract removal, folder lookup, transfer
 * codes and the command line. expectRecord and expectUniqueKeys compare dumped records, and cli
 * captures runCommandLine's status and streams.
 */
#include "app/command_line.h"
#include "common/dates.h"
#include "payroll_fixture.h"
#include "personnel/payroll/payroll_exchange.h"
#include "personnel/payroll/payroll_folder.h"
#include "personnel/payroll/transfer_codes.h"

#include <QTextStream>

using payroll::Exchange;
using payroll::Outcome;

namespace {

// Thrown by the test's hook to stop a run half way.
struct StoppedHere
{
};

// What the command line and the screens run together: every card and
// contract, the divisions and March 2024's accruals and payments.
Outcome runAll(PayrollFixture &p, std::function<void(const QString &, bool)> hook = {})
{
    // A new Exchange each call, so anything carried between runs lives only in the folder and the
    // database.
    Exchange exchange(p.f.t.db(), p.folder);
    exchange.setAppendHook(std::move(hook));
    exchange.pushEmployees();
    exchange.transferDivisions();
    exchange.transferAccruals(3, 2024);
    exchange.transferPayments(3, 2024);
    exchange.finish();
    return exchange.outcome();
}

// The given fields of a dumped record; a date field is "yyyy-mm-dd" or null.
void expectRecord(const QJsonValue &record, const QJsonObject &expected, const char *where)
{
    // Only the expected keys are checked; a key absent from the record gives an undefined value,
    // which differs from null, so expecting QJsonValue() needs the field present and empty.
    const QJsonObject actual = record.toObject();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (actual.value(it.key()) != it.value())
            QFAIL(qPrintable(
                QStringLiteral("%1, %2: %3 instead of %4")
                    .arg(
                        QLatin1String(where), it.key(),
                        QString::fromUtf8(
                            QJsonDocument(QJsonArray{actual.value(it.key())}).toJson(QJsonDocument::Compact)),
                        QString::fromUtf8(
                            QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)))));
    }
}

QJsonObject entry(int id, int nls, int kod, const char *kr, const QString &note)
{
    // KR as text because dump prints floats with two decimals.
    return {{"ID", id}, {"NLS", nls}, {"WM", 3}, {"WG", 2024}, {"KOD", kod}, {"KR", kr}, {"NOTE", note}};
}

// No two live records of the table share the key.
void expectUniqueKeys(const QJsonArray &rows, const QStringList &key, const char *where)
{
    // Key parts joined with ';', e.g. NLS 1, WM 3, WG 2024, KOD 1 gives "1;3;2024;1".
    QSet<QString> seen;
    for (const QJsonValue &row : rows) {
        QStringList parts;
        for (const QString &field : key)
            parts << row.toObject().value(field).toVariant().toString();
        const QString k = parts.join(QLatin1Char(';'));
        QVERIFY2(!seen.contains(k),
                 qPrintable(QStringLiteral("%1: repeated %2").arg(QLatin1String(where), k)));
        seen.insert(k);
    }
}

struct Cli
{
    int status = -1;
    QString out;
    QString err;
};

Cli cli(const QStringList &arguments)
{
    Cli r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // A program name goes first in place of argv[0].
    r.status = runCommandLine(QStringList{QStringLiteral("tevo-sklad")} + arguments, out, err);
    // Flushed so the strings hold all output before they are returned.
    out.flush();
    err.flush();
    return r;
}

} // namespace

class TestPayrollExchange : public QObject
{
    Q_OBJECT

private slots:
    void cardsContractsDivisionsAndAccrualsReadBackByAnotherReader()
    {
        PayrollFixture p;
        const Outcome outcome = runAll(p);

        // The two employees that cannot go are told by name, the others go.
        QCOMPARE(outcome.warnings.size(), 2);
        QCOMPARE(
            outcome.warnings[0],
            (QStringList{
                QStringLiteral("Ђорђевић Милан:"),
                QStringLiteral("символ \"Ђ\" поля FAM нельзя записать в таблицу KART.DBF (кодировка 866)."),
                QStringLiteral("Не перенесено в TEVO Заработная плата и Кадры.")}));
        QCOMPARE(outcome.warnings[1],
                 (QStringList{QStringLiteral("Ошибка поиска в основной базе сотрудника"),
                              QStringLiteral("КУЗНЕЦОВ ОЛЕГ ОЛЕГОВИЧ"), QStringLiteral("Д.рожд.=07.07.1975"),
                              QStringLiteral("Синхронизация прервана.")}));
        QCOMPARE(outcome.infos,
                 (QStringList{QStringLiteral("Выполнена синхронизация по начислениям отчетный период ") +
                                  MonthName(3) + QStringLiteral(" 2024"),
                              QStringLiteral("Выполнена синхронизация по выплатам отчетный период ") +
                                  MonthName(3) + QStringLiteral(" 2024")}));
        // One notice for the run, naming the index that only the payroll program rebuilds.
        QCOMPARE(outcome.indexNotice.size(), 3);
        QCOMPARE(outcome.indexNotice[1], QStringLiteral("KART.DBF (KART.CDX)"));

        const QJsonObject dump = p.dump();
        // Each table keeps the code page it was created in.
        QCOMPARE(dump.value("KART.DBF").toObject().value("encoding").toString(), QStringLiteral("cp866"));
        QCOMPARE(dump.value("Kart2.Dbf").toObject().value("encoding").toString(), QStringLiteral("cp1251"));

        const QJsonArray kart = PayrollFixture::rows(dump, QStringLiteral("KART.DBF"));
        QCOMPARE(kart.size(), 3); // Petrov, Kuznetsov, the new Sidorov; the deleted card is not read
        // Text is upper-cased except DOLGNOST, which comes from the later contract 12; the
        // registration address splits by comma into INDEX..KVART, empty parts giving ""; DAYCAS
        // stays null as it was.
        expectRecord(kart[0],
                     {{"NLS", 1},
                      {"FAM", "ПЕТРОВ"},
                      {"IM", "ПЁТР"},
                      {"OT", "ПЕТРОВИЧ"},
                      {"BIRTHDAY", "1980-05-01"},
                      {"SVPFR", "123-456-789 01"},
                      {"INN", "500100732259"},
                      {"KODDOC", "21"},
                      {"SER1", "4510"},
                      {"PASS", "123456"},
                      {"VYDAN", "ОВД РАЙОНА ЦЕНТР"},
                      {"DATVYD", "2005-06-07"},
                      {"DATUVOLN", QJsonValue()},
                      {"POL", "М"},
                      {"PHONE", "22-33-44"},
                      {"STRANA", "643"},
                      {"UVOLN", false},
                      {"INDEX", "140100"},
                      {"REGION", "МОСКОВСКАЯ ОБЛ"},
                      {"RAYON", "РАМЕНСКИЙ Р-Н"},
                      {"GOROD", "РАМЕНСКОЕ Г"},
                      {"NASPUNKT", ""},
                      {"ULICA", "ЛЕНИНА УЛ"},
                      {"DOM", "5"},
                      {"KORPUS", "2"},
                      {"KVART", "17"},
                      {"INDEX2", "140101"},
                      {"REGION2", "МОСКОВСКАЯ ОБЛ"},
                      {"RAYON2", ""},
                      {"GOROD2", "ЖУКОВСКИЙ Г"},
                      {"NASPUNKT2", ""},
                      {"ULICA2", "МИРА УЛ"},
                      {"DOM2", "12"},
                      {"KORPUS2", ""},
                      {"KVART2", "3"},
                      {"DOLGNOST", "Старший кладовщик"},
                      {"DAYCAS", QJsonValue()}},
                     "Петров");
        // His search failed, so the card keeps its birthday and an empty INN.
        expectRecord(kart[1], {{"NLS", 3}, {"FAM", "КУЗНЕЦОВ"}, {"BIRTHDAY", "1975-07-08"}, {"INN", ""}},
                     "Кузнецов not touched");
        // The new card takes NLS 4, not the deleted card's 9; POL "м" is upper-cased to "М" and
        // STRANA keeps "112".
        expectRecord(kart[2],
                     {{"NLS", 4},
                      {"FAM", "СИДОРОВ"},
                      {"IM", "ИВАН"},
                      {"OT", "ИЛЬИЧ"},
                      {"BIRTHDAY", "1990-02-03"},
                      {"DAYCAS", false},
                      {"PLATVED", 0},
                      {"D1C", "10"},
                      {"D1C2", "20"},
                      {"TABEL", 1},
                      {"TABEL2", 33},
                      {"NDFL", 0},
                      {"VICNAKPLN", 0},
                      {"VIDDOG", "Трудовой"},
                      {"KODDOC", "1"},
                      {"PASS", "X-77"},
                      {"DATVYD", QJsonValue()},
                      {"DATUVOLN", "2024-04-30"},
                      {"POL", "М"},
                      {"STRANA", "112"},
                      {"UVOLN", true},
                      {"INDEX", ""},
                      {"KVART2", ""},
                      {"DOLGNOST", "Продавец"}},
                     "Сидоров");

        const QJsonArray kart2 = PayrollFixture::rows(dump, QStringLiteral("Kart2.Dbf"));
        QCOMPARE(kart2.size(), 2);
        // Petrov's companion row is overwritten; Sidorov's is appended with the current year's
        // tariff 5.
        expectRecord(kart2[0], {{"NLS", 1}, {"KODTARIF", 1}, {"MOBILN", "+7 900 1112233"}}, "kart2 Петров");
        expectRecord(kart2[1], {{"NLS", 4}, {"KODTARIF", 5}, {"MOBILN", ""}}, "kart2 Сидоров");

        // The empty length-of-service table numbers from 1.
        const QJsonArray staj = PayrollFixture::rows(dump, QStringLiteral("staj.dbf"));
        QCOMPARE(staj.size(), 3);
        // POD joins the point and division names; TYPE is 0 for ttype 0 and 2 for contract 12's
        // ttype 1.
        expectRecord(staj[0],
                     {{"NLS", 1},
                      {"IDPN3", 1},
                      {"N", 1},
                      {"TYPE", 0},
                      {"TYPE2", 0},
                      {"D1", "2020-01-10"},
                      {"D2", QJsonValue()},
                      {"NDOG", "15"},
                      {"DOLJNOST", "Кладовщик"},
                      {"POD", "Центр/Склад"}},
                     "стаж 1");
        expectRecord(staj[1],
                     {{"NLS", 1},
                      {"IDPN3", 2},
                      {"N", 1},
                      {"TYPE", 2},
                      {"TYPE2", 0},
                      {"D1", "2022-03-01"},
                      {"D2", QJsonValue()},
                      {"NDOG", "15/1"},
                      {"DOLJNOST", "Старший кладовщик"},
                      {"POD", "Центр/Офис"}},
                     "стаж 2");
        expectRecord(staj[2],
                     {{"NLS", 4},
                      {"IDPN3", 3},
                      {"TYPE", 0},
                      {"D1", "2021-06-01"},
                      {"D2", "2023-12-31"},
                      {"NDOG", "7"},
                      {"DOLJNOST", "Продавец"},
                      {"POD", "Центр/Склад"}},
                     "стаж 3");

        const QJsonArray filial = PayrollFixture::rows(dump, QStringLiteral("FILIAL.dbf"));
        QCOMPARE(filial.size(), 2);
        // The old division 2 is renamed in place and division 1 appended after it.
        expectRecord(filial[0], {{"PKOD", 2}, {"NAME", "Центр/Офис"}}, "filial 2");
        expectRecord(filial[1], {{"PKOD", 1}, {"NAME", "Центр/Склад"}}, "filial 1");

        // Six records per employee for kod 1..6 from summa..otpusk, numbered 1..12; only the first
        // two carry the hours, written with a comma, so "7.5" becomes "7,5ч.", and "1500.5" reads
        // back as "1500.50".
        const QJsonArray accruals = PayrollFixture::rows(dump, QStringLiteral("obrt1new.dbf"));
        const QString petrov = QStringLiteral("Центр/Склад");
        const QString sidorov = QStringLiteral("Центр/Офис");
        const QVector<QJsonObject> expectedAccruals{
            entry(1, 1, 1, "30000.00", QStringLiteral("168ч. ") + petrov),
            entry(2, 1, 2, "1500.50", QStringLiteral("168ч. ") + petrov),
            entry(3, 1, 3, "0.00", petrov),
            entry(4, 1, 4, "250.25", petrov),
            entry(5, 1, 5, "0.00", petrov),
            entry(6, 1, 6, "0.00", petrov),
            entry(7, 4, 1, "1200.00", QStringLiteral("7,5ч. ") + sidorov),
            entry(8, 4, 2, "0.00", QStringLiteral("7,5ч. ") + sidorov),
            entry(9, 4, 3, "99.99", sidorov),
            entry(10, 4, 4, "0.00", sidorov),
            entry(11, 4, 5, "300.00", sidorov),
            entry(12, 4, 6, "700.01", sidorov)};
        QCOMPARE(accruals.size(), expectedAccruals.size());
        for (int i = 0; i < accruals.size(); ++i)
            expectRecord(accruals[i], expectedAccruals[i], "obrt1new");

        // The payroll program's own payment stays first; ours number on from it.
        const QJsonArray payments = PayrollFixture::rows(dump, QStringLiteral("OBRT2NEW.DBF"));
        const QVector<QJsonObject> expectedPayments{
            {{"ID", 5}, {"NLS", 77}, {"WM", 2}, {"KR", "12.50"}, {"NOTE", "своя запись"}},
            entry(6, 1, 101, "10000.00", petrov),
            entry(7, 1, 102, "0.00", petrov),
            entry(8, 1, 103, "5000.00", petrov),
            entry(9, 1, 104, "4133.00", petrov),
            entry(10, 4, 101, "0.00", sidorov),
            entry(11, 4, 102, "150.00", sidorov),
            entry(12, 4, 103, "0.00", sidorov),
            entry(13, 4, 104, "156.00", sidorov)};
        QCOMPARE(payments.size(), expectedPayments.size());
        for (int i = 0; i < payments.size(); ++i)
            expectRecord(payments[i], expectedPayments[i], "obrt2new");

        // Links as another desk sees them.
        QCOMPARE(p.f.committedCount(QStringLiteral("select id from kart where id=2 and nls=4")), 1);
        QCOMPARE(p.f.committedCount(QStringLiteral("select id from kart where id=4 and nls=0")), 1);
        QCOMPARE(p.f.committedCount(QStringLiteral("select id from dog where (id=11 and nls=1) or "
                                                   "(id=12 and nls=2) or (id=13 and nls=3)")),
                 3);
        QCOMPARE(
            p.f.committedCount(QStringLiteral(
                "select id from tabel where id=21 and idn1=1 and idn2=2 and idn3=3 and idn4=4 and idn5=5 "
                "and idn6=6 and idv1=6 and idv2=7 and idv3=8 and idv4=9")),
            1);
        QCOMPARE(p.f.committedCount(QStringLiteral(
                     "select id from tabel where id=22 and idn1=7 and idn6=12 and idv1=10 and idv4=13")),
                 1);
    }

    void secondRunAddsNothingAndChangedAmountsAreEdited()
    {
        PayrollFixture p;
        runAll(p);
        const QJsonObject first = p.dump();
        const Outcome again = runAll(p);
        // Nothing new in the database, so the second run adds and edits nothing and raises no
        // index notice.
        QCOMPARE(again.added, QStringList());
        QCOMPARE(again.changed, QStringList());
        QCOMPARE(again.indexNotice, QStringList());
        QCOMPARE(p.dump(), first);

        // A corrected amount and a contract turned into a change edit the same records.
        p.f.t.db().exec(QStringLiteral("update tabel set summa=31000 where id=21"));
        p.f.t.db().exec(QStringLiteral("update dog set ttype=1 where id=11"));
        p.f.t.db().commit();
        // Exactly the two records behind the edits change: staj 1 and accrual 1.
        const Outcome third = runAll(p);
        QCOMPARE(third.added, QStringList());
        QCOMPARE(third.changed,
                 (QStringList{
                     QStringLiteral("staj.dbf: стаж 1, договор 15 Петров Пётр Петрович"),
                     QStringLiteral("obrt1new.dbf: запись 1, код 1, Петров Пётр Петрович, сумма 31000.00")}));
        const QJsonObject dump = p.dump();
        expectRecord(PayrollFixture::rows(dump, QStringLiteral("obrt1new.dbf"))[0],
                     {{"ID", 1}, {"KR", "31000.00"}}, "edited accrual");
        expectRecord(PayrollFixture::rows(dump, QStringLiteral("staj.dbf"))[0], {{"IDPN3", 1}, {"TYPE", 2}},
                     "changed contract");
        // Still 12, so the amount was edited in place, not appended.
        QCOMPARE(PayrollFixture::rows(dump, QStringLiteral("obrt1new.dbf")).size(), 12);
    }

    void stoppedRunIsCompletedByTheNextWithoutDuplicates_data()
    {
        // Numbers count hook calls from 1; with two calls per append, call 2n−1 comes before the
        // nth append and 2n after it.
        QTest::addColumn<int>("stopAt");
        // Each append has two moments: before the record is written and after it is on disk.
        const std::pair<const char *, int> moments[] = {{"first length-of-service record", 1},
                                                        {"new card", 5},
                                                        {"new companion card", 7},
                                                        {"new card's contract", 9},
                                                        {"division", 11},
                                                        {"accrual", 17},
                                                        {"last accrual", 35},
                                                        {"payment", 41},
                                                        {"last payment", 51}};
        for (const auto &[what, call] : moments) {
            QTest::newRow(qPrintable(QStringLiteral("%1, before").arg(QLatin1String(what)))) << call;
            QTest::newRow(qPrintable(QStringLiteral("%1, after").arg(QLatin1String(what)))) << call + 1;
        }
    }

    void stoppedRunIsCompletedByTheNextWithoutDuplicates()
    {
        QFETCH(int, stopAt);
        // Built once from an uninterrupted run on its own fixture and shared by every row.
        static const QJsonObject expected = [] {
            PayrollFixture clean;
            runAll(clean);
            return clean.dump();
        }();

        PayrollFixture p;
        int appended = 0;
        bool stopped = false;
        try {
            // Counts each call and throws at the chosen one, leaving whatever the run had written
            // by then.
            runAll(p, [&](const QString &, bool) {
                if (++appended == stopAt)
                    throw StoppedHere();
            });
        } catch (const StoppedHere &) {
            stopped = true;
        }
        QVERIFY(stopped);
        // Equal to stopAt, so the throw came from the hook at that call.
        QCOMPARE(appended, stopAt);
        // Drops the stopped run's uncommitted database changes, so the next run starts from the
        // committed state while the folder keeps what was written.
        p.f.t.db().rollback();
        const Outcome resumed = runAll(p);
        QCOMPARE(resumed.warnings.size(), 2);
        const QJsonObject dump = p.dump();
        // The resumed folder matches the uninterrupted one exactly.
        QCOMPARE(dump, expected);
        expectUniqueKeys(PayrollFixture::rows(dump, QStringLiteral("KART.DBF")), {QStringLiteral("NLS")},
                         "kart");
        expectUniqueKeys(PayrollFixture::rows(dump, QStringLiteral("staj.dbf")), {QStringLiteral("IDPN3")},
                         "staj");
        for (const QString &table : {QStringLiteral("obrt1new.dbf"), QStringLiteral("OBRT2NEW.DBF")}) {
            // Both the record id and the entry key must stay unique, so no accrual or payment was
            // written twice.
            expectUniqueKeys(PayrollFixture::rows(dump, table), {QStringLiteral("ID")}, "ids");
            expectUniqueKeys(
                PayrollFixture::rows(dump, table),
                {QStringLiteral("NLS"), QStringLiteral("WM"), QStringLiteral("WG"), QStringLiteral("KOD")},
                "entries");
        }
    }

    void reconciliationListsExactlyTheCardsThatDiffer()
    {
        PayrollFixture p;
        // Sidorov points at the deleted card, which never matches.
        p.f.t.db().exec(QStringLiteral("update kart set nls=9 where id=2"));
        p.f.t.db().commit();
        Exchange before(p.f.t.db(), p.folder);
        const auto rows = before.reconciliation();
        QVERIFY(rows.has_value());
        QStringList listed;
        // Each row as fam|payrollFam|birthday|nls|note; Petrov matches his card and is not listed.
        for (const payroll::ReconciliationRow &row : *rows)
            listed << QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(row.fam, row.payrollFam, row.payrollBirthday.toString(Qt::ISODate))
                          .arg(row.nls)
                          .arg(row.note);
        QCOMPARE(listed,
                 (QStringList{QStringLiteral("Ђорђевић|||0|НЕ НАЙДЕНО ФИО + Д.Рожд."),
                              QStringLiteral("Кузнецов|КУЗНЕЦОВ|1975-07-08|3|НЕ СОВПАДЕНИЕ ФИО + Д.Рожд."),
                              QStringLiteral("Сидоров|||9|НЕ НАЙДЕНО ФИО + Д.Рожд.")}));

        // The run links Sidorov to new card 4, leaving only the two who cannot go.
        runAll(p);
        Exchange after(p.f.t.db(), p.folder);
        const auto left = after.reconciliation();
        // Two rows, in the same order as before the run.
        QCOMPARE(left->size(), 2);
        QCOMPARE(left->at(0).fam, QStringLiteral("Ђорђевић"));
        QCOMPARE(left->at(1).fam, QStringLiteral("Кузнецов"));
    }

    void withoutTheCardTableNothingHappens()
    {
        PayrollFixture p;
        QVERIFY(QFile::remove(QDir(p.folder).filePath(QStringLiteral("KART.DBF"))));
        Exchange exchange(p.f.t.db(), p.folder);
        QVERIFY(!exchange.hasCardTable());
        QVERIFY(!exchange.reconciliation().has_value());
        QVERIFY(!exchange.updateCard(1));
        // The three calls leave two warnings, both the same line.
        QCOMPARE(exchange.outcome().warnings,
                 (QList<QStringList>{
                     {QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников")},
                     {QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников")}}));
    }

    void missingTransferCodeStopsTheTransfer()
    {
        PayrollFixture p;
        runAll(p);
        // 33.00 is absent from the accrual codes 1..7.
        p.f.t.db().exec(QStringLiteral("update config set kod3='33.00'"));
        p.f.t.db().commit();
        Exchange exchange(p.f.t.db(), p.folder);
        QVERIFY(!exchange.transferAccruals(3, 2024));
        QCOMPARE(exchange.outcome().warnings.value(0),
                 QStringList{
                     QStringLiteral("Не найден код начисления 33.00 в справочнике начислений программы TEVO "
                                    "Заработная плата и Кадры")});
        // Stops before appending any accrual.
        QCOMPARE(exchange.outcome().added, QStringList());
    }

    void contractRemovalDeletesItsRecord()
    {
        PayrollFixture p;
        runAll(p);
        Exchange exchange(p.f.t.db(), p.folder);
        // The record numbered 2 goes; the others keep 1 and 3, not renumbered.
        exchange.removeContract(2);
        const QJsonArray staj = PayrollFixture::rows(p.dump(), QStringLiteral("staj.dbf"));
        QCOMPARE(staj.size(), 2);
        expectRecord(staj[0], {{"IDPN3", 1}}, "kept");
        expectRecord(staj[1], {{"IDPN3", 3}}, "kept");
        // With the table gone, removal fails and asks for a manual deletion.
        QVERIFY(QFile::remove(QDir(p.folder).filePath(QStringLiteral("staj.dbf"))));
        exchange.removeContract(1);
        QCOMPARE(exchange.outcome().warnings.value(0),
                 (QStringList{QStringLiteral("Ощибка синхронизации удаления договора в TEVO ЗПиК"),
                              QStringLiteral("Удалите вручную в TEVO ЗПиК")}));
    }

    void folderFromWindowsPathAndAnyCase()
    {
        PayrollFixture p;
        // The Windows-compatibility layer's drive link: C: is the test's folder.
        const QString prefix = p.dir.filePath(QStringLiteral("wine"));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/dosdevices")));
        QVERIFY(QFile::link(p.dir.path(), prefix + QStringLiteral("/dosdevices/c:")));
        qputenv("WINEPREFIX", prefix.toLocal8Bit());
        const QString local =
            payroll::localFolder(QStringLiteral("C:\\zp\\DATA\\"), QStringLiteral("/nowhere"));
        // Cleared at once so no later lookup sees the link.
        qunsetenv("WINEPREFIX");
        // Compared canonically because the result may go through the drive link.
        QCOMPARE(QFileInfo(local).canonicalFilePath(), QFileInfo(p.folder).canonicalFilePath());
        QVERIFY(payroll::isUsable(local));
        QCOMPARE(QFileInfo(payroll::tableFile(local, QStringLiteral("kart.dbf"))).fileName(),
                 QStringLiteral("KART.DBF"));
        // A relative name resolved against a base whose case differs from the disk gives the
        // folder's exact spelling.
        QCOMPARE(payroll::localFolder(QStringLiteral("Data"), p.dir.filePath(QStringLiteral("zp"))),
                 p.folder);

        // dbdir.txt as the Windows programs write it, in their code page.
        QFile file(p.dir.filePath(QStringLiteral("dbdir.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two bytes in the Windows code page, trailing spaces, CRLF and a second line; readDbDir
        // is expected to keep only the first line, trimmed and decoded.
        file.write(QByteArray("C:\\\xC7\xCF\\DATA  \r\nsecond line\r\n"));
        file.close();
        QCOMPARE(payroll::readDbDir(p.dir.path()), QStringLiteral("C:\\ЗП\\DATA"));
        // Writing the real folder and reading it back gives the same path.
        payroll::writeDbDir(p.dir.path(), p.folder);
        QCOMPARE(payroll::readDbDir(p.dir.path()), p.folder);
    }

    void transferCodesKeptWithTwoDecimals()
    {
        AppFixture f;
        payroll::TransferCodes codes;
        for (int k = 0; k < 6; ++k)
            codes.kod[k] = QString::number(k + 1);
        codes.kod[1] = QStringLiteral("2,5");
        codes.vkod[0] = QStringLiteral("101");
        // An empty string means saved; a comma is taken as the decimal separator, so "2,5" reads
        // "2.50".
        QCOMPARE(payroll::saveTransferCodes(f.t.db(), codes), QString());
        // Read through a second connection, so the codes were committed.
        const payroll::TransferCodes read = payroll::readTransferCodes(*f.t.openSecond());
        QCOMPARE(read.kod[0], QStringLiteral("1.00"));
        QCOMPARE(read.kod[1], QStringLiteral("2.50"));
        QCOMPARE(read.vkod[0], QStringLiteral("101.00"));
        // An unset code reads as "0.00".
        QCOMPARE(read.vkod[3], QStringLiteral("0.00"));

        codes.vkod[2] = QStringLiteral("abc");
        QCOMPARE(payroll::saveTransferCodes(f.t.db(), codes),
                 QStringLiteral("Код \"Текущие выплаты\" должен быть числом не длиннее 10 знаков: abc"));
        // Still "0.00", as after the first save, so "abc" was not stored.
        QCOMPARE(payroll::readTransferCodes(f.t.db()).vkod[2], QStringLiteral("0.00"));
    }

    void commandLinePushesAndPrints()
    {
        PayrollFixture p;
        const Cli r = cli({QStringLiteral("--db"), p.f.t.path(), QStringLiteral("--payroll-sync"), p.folder,
                           QStringLiteral("--accruals"), QStringLiteral("03.2024")});
        QCOMPARE(r.status, 1); // two employees could not go
        QVERIFY2(r.out.contains(QStringLiteral("Добавлено: KART.DBF: карточка 4 Сидоров Иван Ильич\n")),
                 qPrintable(r.out));
        QVERIFY(r.out.contains(
            QStringLiteral("Добавлено: obrt1new.dbf: запись 12, код 6, Сидоров Иван Ильич\n")));
        QVERIFY(r.out.contains(QStringLiteral("Изменено: FILIAL.dbf: подразделение 2 Центр/Офис\n")));
        // 26 records added and 6 edited across the run's tables.
        QVERIFY(r.out.endsWith(QStringLiteral("Добавлено записей: 26, изменено: 6\n")));
        // Warnings and the index notice go to the error stream.
        QVERIFY(r.err.contains(QStringLiteral("КУЗНЕЦОВ ОЛЕГ ОЛЕГОВИЧ")));
        QVERIFY(r.err.contains(QStringLiteral("KART.DBF (KART.CDX)")));
        QCOMPARE(PayrollFixture::rows(p.dump(), QStringLiteral("obrt1new.dbf")).size(), 12);

        const Cli again = cli({QStringLiteral("--db"), p.f.t.path(), QStringLiteral("--payroll-sync"),
                               p.folder, QStringLiteral("--accruals"), QStringLiteral("03.2024")});
        // A repeated run over the same period adds and edits nothing.
        QVERIFY(again.out.endsWith(QStringLiteral("Добавлено записей: 0, изменено: 0\n")));
    }

    void commandLineRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Status 2 for bad arguments, 1 when the payroll folder is not found.
        QTest::newRow("period without the exchange")
            << QStringList{QStringLiteral("--db"), QStringLiteral("x.fdb"), QStringLiteral("--accruals"),
                           QStringLiteral("03.2024")}
            << 2 << QStringLiteral("--accruals действует только с --payroll-sync.");
        QTest::newRow("bad period") << QStringList{QStringLiteral("--db"),
                                                   QStringLiteral("x.fdb"),
                                                   QStringLiteral("--payroll-sync"),
                                                   QStringLiteral("."),
                                                   QStringLiteral("--accruals"),
                                                   QStringLiteral("13.2024")}
                                    << 2 << QStringLiteral("Период пишется как ММ.ГГГГ: 13.2024");
        QTest::newRow("no payroll folder")
            << QStringList{QStringLiteral("--payroll-sync"), QStringLiteral("/nowhere/zp")} << 1
            << QStringLiteral("По указанному пути база не обнаружена");
    }

    void commandLineRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        AppFixture f;
        // The fixture's database is supplied only when --db is absent, so the missing-folder row
        // reaches the folder check while the others fail on their arguments first.
        if (!arguments.contains(QStringLiteral("--db")))
            arguments = QStringList{QStringLiteral("--db"), f.t.path()} + arguments;
        const Cli r = cli(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestPayrollExchange)
#include "tst_payroll_exchange.moc"
