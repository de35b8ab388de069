#pragma once

#include "common/money.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "scripted_desktop.h"
#include "test_db.h"

#include <QDate>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>

class QAbstractItemModel;

// Shown by QCOMPARE when two amounts differ.
namespace QTest {
inline char *toString(const Money &value)
{
    return qstrdup(value.toString().toUtf8().constData());
}
} // namespace QTest

// What every rules and screen test starts from: a fresh database, a logged-in
// administrator's session, the scripted desktop, an empty screen registry and
// the context screens are built with; reads of committed rows through a
// second connection; builders of reference rows.
struct AppFixture
{
    AppFixture();

    Id addSection(const QString &name);
    Id addGroup(const QString &name, int usl = 0, Id section = 0);

    struct Item
    {
        QString name;
        Id group = 0;
        double price = 0;
        double vat = 0;
        QString code;
        int usl = 0;
        QString maker;
        QString externalCode;
        QString unit = QStringLiteral("шт.");
        int priceList = 0;
    };
    Id addItem(const Item &item);
    Id addItem(const QString &name, Id group = 0, double price = 0, double vat = 0, const QString &code = {});
    // A receipt batch of the item, so that the item counts as used.
    void addReceipt(Id itemId);
    void addPost(Id id, const QString &name, const QString &inn = {}, const QString &adres = {});
    void addKart(Id id, const QString &fam, const QString &im, const QString &ot,
                 const QString &doljnost = QString());
    // A row of a reference table with only id, name and its search copy (sklad, sobstv, oplata, ...).
    void addNamed(const QString &table, Id id, const QString &name);

    // Warehouse builders, through the rules, so a test never holds stock that
    // the recomputation could not produce. Each line step commits.
    Id addOperation(int ttype, int ttype2 = 0, const QDate &date = QDate(2026, 1, 15));
    // A receipt batch of kolvo units at the price, received into warehouse
    // and person by one receipt line (none when kolvo is zero).
    Id addBatch(Id operId, Id goodsId, const QString &kolvo, const QString &cena, Id idsklad, Id idmol = 0,
                const QString &stnds = QStringLiteral("0"));
    // A line of the kind on the batch; the operation's date. Fails the test
    // when the rules refuse it.
    Id addLine(Id batchId, Id operId, int ttype, const QString &kolvo, Id idsklad, Id idsklad2,
                   const QDate &date = QDate(2026, 1, 15), Id idmol = 0, Id idmol2 = 0);

    // What another workstation reads, so only committed work counts.
    QSqlRecord committed(const QString &sql) const;
    QSqlRecord committedRow(const QString &table, Id id) const;
    QSqlRecord committedItem(Id id) const { return committedRow(QStringLiteral("tovar"), id); }
    int committedCount(const QString &sql) const;

    // The texts of one column of a grid's model, top to bottom.
    static QStringList column(const QAbstractItemModel *model, int column = 0);

    TestDb t;
    Session session;
    ScriptedDesktop desktop;
    ScreenRegistry screens;
    AppContext ctx{session, t.db(), desktop, screens};
};
