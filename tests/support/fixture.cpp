/*
 * Helpers for tests that write fixture rows through the test database connection and read back
 * what was committed. Inserts build SQL text with sqlId, sqlText and sqlNum, and store upperSearch
 * forms of names and codes in the name2-style search columns. New ids come from the deti sequence.
 * Most helpers leave committing to the caller, but addOperation commits at once. Batches and stock
 * lines go through the operations and stock modules rather than raw SQL. The committed* readers
 * query a second connection, so they only see data that has been committed.
 */
#include "fixture.h"

#include "common/sql_literals.h"
#include "common/text_case.h"

#include "warehouse/journal/operations.h"
#include "warehouse/stock/batch_stock.h"

#include <QAbstractItemModel>

AppFixture::AppFixture()
{
    // Every fixture starts as an administrator (level 1) with its work folder inside the test
    // folder.
    session.WorkDir = t.folder();
    session.AccessLevel = 1;
}

Id AppFixture::addSection(const QString &name)
{
    // A section is a plain named row in razdel, with its id taken from the shared deti sequence.
    const Id id = t.db().newId(QStringLiteral("deti"));
    addNamed(QStringLiteral("razdel"), id, name);
    return id;
}

Id AppFixture::addGroup(const QString &name, int usl, Id section)
{
    const Id id = t.db().newId(QStringLiteral("deti"));
    // usl is written as a number and idrazdel links the group to its section.
    t.db().exec(QStringLiteral("insert into gruppat (id,name,name2,idrazdel,usl) values (") + sqlId(id) +
                QLatin1Char(',') + sqlText(name) + QLatin1Char(',') + sqlText(upperSearch(name)) +
                QLatin1Char(',') + sqlId(section) + QLatin1Char(',') + QString::number(usl) +
                QLatin1Char(')'));
    return id;
}

Id AppFixture::addItem(const Item &item)
{
    const Id id = t.db().newId(QStringLiteral("deti"));
    // Columns map as follows: kod and kod2 hold the code and its search form, kod5 and kod52 the
    // maker and its search form, atolkod the external code, cenar the price, stnds the VAT and
    // price the price-list number.
    t.db().exec(
        QStringLiteral("insert into tovar (id,name,name2,kod,kod2,kod5,kod52,atolkod,edizm,cenar,stnds,"
                       "usl,idgruppa,price) values (") +
        sqlId(id) + QLatin1Char(',') + sqlText(item.name) + QLatin1Char(',') +
        sqlText(upperSearch(item.name)) + QLatin1Char(',') + sqlText(item.code) + QLatin1Char(',') +
        sqlText(upperSearch(item.code)) + QLatin1Char(',') + sqlText(item.maker) + QLatin1Char(',') +
        sqlText(upperSearch(item.maker)) + QLatin1Char(',') + sqlText(item.externalCode) + QLatin1Char(',') +
        sqlText(item.unit) + QLatin1Char(',') + sqlNum(item.price) + QLatin1Char(',') + sqlNum(item.vat) +
        QLatin1Char(',') + QString::number(item.usl) + QLatin1Char(',') + sqlId(item.group) +
        QLatin1Char(',') + QString::number(item.priceList) + QLatin1Char(')'));
    return id;
}

Id AppFixture::addItem(const QString &name, Id group, double price, double vat, const QString &code)
{
    Item item;
    item.name = name;
    item.group = group;
    item.price = price;
    item.vat = vat;
    item.code = code;
    return addItem(item);
}

void AppFixture::addReceipt(Id itemId)
{
    // The receipt row has type 1, operation 1 and a fixed date, whatever the item.
    t.db().exec(QStringLiteral("insert into obrt (id,idtovar,ttype,idoper,dat) values (") +
                sqlId(t.db().newId(QStringLiteral("deti"))) + QLatin1Char(',') + sqlId(itemId) +
                QStringLiteral(",1,1,'01.02.2026')"));
}

void AppFixture::addPost(Id id, const QString &name, const QString &inn, const QString &adres)
{
    t.db().exec(QStringLiteral("insert into post (id,name,name2,inn,adres) values (") + sqlId(id) +
                QLatin1Char(',') + sqlText(name) + QLatin1Char(',') + sqlText(upperSearch(name)) +
                QLatin1Char(',') + sqlText(inn) + QLatin1Char(',') + sqlText(adres) + QLatin1Char(')'));
}

void AppFixture::addKart(Id id, const QString &fam, const QString &im, const QString &ot,
                         const QString &doljnost)
{
    // For example, the parts Ivanov, Ivan, Ivanovich become their three upperSearch forms joined
    // by single spaces.
    const QString fio2 =
        QStringList{upperSearch(fam), upperSearch(im), upperSearch(ot)}.join(QLatin1Char(' '));
    t.db().exec(QStringLiteral("insert into kart (id,fam,im,ot,fio2,doljnost,nday) values (") + sqlId(id) +
                QLatin1Char(',') + sqlText(fam) + QLatin1Char(',') + sqlText(im) + QLatin1Char(',') +
                sqlText(ot) + QLatin1Char(',') + sqlText(fio2) + QLatin1Char(',') + sqlText(doljnost) +
                QStringLiteral(",28)"));
}

void AppFixture::addNamed(const QString &table, Id id, const QString &name)
{
    // Takes any table that has id, name and name2 columns.
    t.db().exec(QStringLiteral("insert into %1 (id,name,name2) values (").arg(table) + sqlId(id) +
                QLatin1Char(',') + sqlText(name) + QLatin1Char(',') + sqlText(upperSearch(name)) +
                QLatin1Char(')'));
}

Id AppFixture::addOperation(int ttype, int ttype2, const QDate &date)
{
    // Committed at once, so batches and lines added later can see the operation.
    const Id id = operations::newOperation(t.db(), ttype, ttype2, 0, date);
    t.db().commit();
    return id;
}

Id AppFixture::addBatch(Id operId, Id goodsId, const QString &kolvo, const QString &cena, Id idsklad,
                        Id idmol, const QString &stnds)
{
    // The batch takes the date of its operation.
    const QDate date =
        t.db().scalar(QStringLiteral("select dat from oper where id=") + sqlId(operId)).toDate();
    // stnds, kolvo and cena must parse as Money, because the parse results are dereferenced.
    const Id id = operations::newBatch(t.db(), {operId, goodsId, date, QString(), 0, *Money::parse(stnds),
                                                *Money::parse(kolvo), *Money::parse(cena)});
    // A zero quantity gets SetOi in place of a stock line. Any other quantity is booked as a
    // Receipt line into idsklad under idmol.
    if (Money::parse(kolvo)->isZero())
        stock::SetOi(t.db(), id);
    else
        addLine(id, operId, stock::Receipt, kolvo, idsklad, 0, date, idmol, 0);
    return id;
}

Id AppFixture::addLine(Id batchId, Id operId, int ttype, const QString &kolvo, Id idsklad, Id idsklad2,
                       const QDate &date, Id idmol, Id idmol2)
{
    stock::Line line;
    line.idobrt = batchId;
    line.idoper = operId;
    line.ttype = ttype;
    line.idsklad = idsklad;
    line.idmol = idmol;
    line.idsklad2 = idsklad2;
    line.idmol2 = idmol2;
    line.kolvo = *Money::parse(kolvo);
    line.dat = date;
    // The balance check is off, so tests can build lines in any order. A line the rules still
    // refuse fails the running test.
    line.checkBalance = false;
    const stock::LineOutcome outcome = stock::addLine(t.db(), line);
    if (!outcome.written)
        QTest::qFail("the rules refused a line the test builds", __FILE__, __LINE__);
    return outcome.id;
}

QSqlRecord AppFixture::committed(const QString &sql) const
{
    // Returns the first record of the result, read through the second connection.
    return t.openSecond()->query(sql).value(0);
}

QSqlRecord AppFixture::committedRow(const QString &table, Id id) const
{
    return committed(QStringLiteral("select * from %1 where id=").arg(table) + sqlId(id));
}

int AppFixture::committedCount(const QString &sql) const
{
    // The result size is taken as the row count.
    return int(t.openSecond()->query(sql).size());
}

QStringList AppFixture::column(const QAbstractItemModel *model, int column)
{
    QStringList texts;
    // Reads the display text of each row in the given column, top to bottom.
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, column).data().toString();
    return texts;
}
