#include "common/action.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "personnel/orders/daily_orders.h"
#include "platform/db.h"
#include "scripted_desktop.h"
#include "test_db.h"

#include "server_required.h"

#include <QTest>

// The carry on one desk while another desk saves the same timesheet row
// through the Firebird server: the carry never writes a total over the other
// desk's amounts; it is refused while they change under it, and a retry
// adds the piece-work to them.
class TstDailyOrdersServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void carryNeverLosesAnotherDesksAmounts();

private:
    ServerTestDb m_server;
};

void TstDailyOrdersServer::initTestCase()
{
    if (!m_server.available())
        SKIP_WITHOUT_SERVER(m_server.skipReason());
}

void TstDailyOrdersServer::carryNeverLosesAnotherDesksAmounts()
{
    const Period march{3, 2026};
    auto setup = m_server.open();
    setup->exec(QStringLiteral("insert into org (id,name,name2) values (1,'ООО Север','ООО СЕВЕР')"));
    setup->exec(QStringLiteral("insert into tt (id,idorg,name,name2) values (10,1,'Магазин','МАГАЗИН')"));
    setup->exec(QStringLiteral("insert into pod (id,idtt,name,name2) values (11,10,'Зал','ЗАЛ')"));
    setup->exec(QStringLiteral("insert into kart (id,fam,im,ot,fio2) values (101,'Иванов','Иван','Петрович',"
                               "'ИВАНОВ ИВАН ПЕТРОВИЧ')"));
    setup->exec(QStringLiteral("insert into tabel (id,idkart,idpod,mes,god,tvyvod,sdelt,summa,plus) "
                               "values (1,101,11,3,2026,1,10,1000,1000)"));
    for (int day = 1; day <= 4; ++day)
        setup->exec(QStringLiteral("insert into daysdeln (id,idkart,idpod,dat,kolvo) values (%1,101,11,%2,1)")
                        .arg(day)
                        .arg(sqlDate(QDate(2026, 3, day))));
    setup->commit();

    auto carrier = m_server.open();
    auto cardDesk = m_server.open();
    ScriptedDesktop desktop;
    const auto carryMonth = [&](const std::function<void()> &meanwhile) {
        return runAction(*carrier, desktop, [&] {
            const daily_orders::Summary summary = daily_orders::loadSummary(*carrier, march, {});
            meanwhile();
            daily_orders::carry(*carrier, summary);
            carrier->commit();
        });
    };
    // The accrual card of the other desk saves "Прочее" after the carry has read the month.
    QVERIFY(!carryMonth([&] {
        cardDesk->exec(QStringLiteral("update tabel set procee=50, plus=1050 where id=1"));
        cardDesk->commit();
    }));
    QCOMPARE(desktop.lastText(), DbConflict::text());
    auto check = m_server.open();
    QCOMPARE(fields::amount(check->query(QStringLiteral("select * from tabel where id=1")).first(), "sdelk"),
             Money());
    check->commit();
    // Tried again, the carry adds its piece-work to what the other desk saved.
    QVERIFY(carryMonth([] {}));
    const QSqlRecord r = check->query(QStringLiteral("select * from tabel where id=1")).first();
    QCOMPARE(fields::amount(r, "sdelk"), Money::fromCents(400));
    QCOMPARE(fields::amount(r, "sdeln"), Money::fromCents(4000));
    QCOMPARE(fields::amount(r, "procee"), Money::fromCents(5000));
    QCOMPARE(fields::amount(r, "plus"), Money::fromCents(109000));
}

QTEST_GUILESS_MAIN(TstDailyOrdersServer)
#include "tst_daily_orders_server.moc"
