/*
 * Builds a small stock database for sale-line tests and gives helpers that add receipts, sales and
 * returns and read the results back. The constructor registers both warehouses, the buyer, the
 * seller, a goods item and a service, then commits before it looks up the service's pseudo-batch.
 * Reads go through committed data or a second connection, so anything a test wants to check must
 * be committed first.
 */
#pragma once

#include "fixture.h"
#include "goods/goods_rules.h"
#include "warehouse/journal/operations.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/stock_check.h"

// A shop selling from warehouses 3 ("Склад 3") and 7 ("Склад 7"): a goods
// item (price 10.00, VAT 20 %) received in batches on different days, and a
// service (500.00, VAT 20 %) with its pseudo-batch. Buyer 501, seller 101.
struct SaleLinesFixture : AppFixture
{
    static constexpr Id W3 = 3;
    static constexpr Id W7 = 7;
    static constexpr Id Buyer = 501;
    static constexpr Id Seller = 101;

    SaleLinesFixture()
    {
        addNamed(QStringLiteral("sklad"), W3, QStringLiteral("Склад 3"));
        addNamed(QStringLiteral("sklad"), W7, QStringLiteral("Склад 7"));
        addPost(Buyer, QStringLiteral("ООО Ромашка"));
        addKart(Seller, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        const Id group = addGroup(QStringLiteral("Гвозди"));
        goods = addItem(QStringLiteral("Гвозди 100 мм"), group, 10, 20, QStringLiteral("G-100"));
        Item work;
        work.name = QStringLiteral("Доставка");
        work.group = addGroup(QStringLiteral("Работы"), 1);
        work.price = 500;
        work.vat = 20;
        work.usl = 1;
        work.unit = QStringLiteral("усл.");
        service = addItem(work);
        goods::addPseudoReceipt(t.db(), service);
        t.db().commit();
        pseudoBatch =
            t.db()
                .scalar(QStringLiteral("select id from obrt where idoper=-1 and idtovar=") + sqlId(service))
                .toDouble();
    }

    // Dereferences the result of Money::parse without a check, so the text must parse. It is read
    // as Latin-1, so only plain digits and a decimal point belong here.
    static Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

    // A batch of the goods received into the warehouse on the day.
    Id received(const char *kolvo, const QDate &day, Id warehouse = W3)
    {
        // Each call makes its own operation dated the day, so batches received on different days
        // keep separate dates. The batch cost is always "6".
        const Id receipt = addOperation(1, 0, day);
        return addBatch(receipt, goods, QString::fromLatin1(kolvo), QStringLiteral("6"), warehouse);
    }

    Id newSale(const QDate &day = QDate(2026, 3, 1))
    {
        const Id id = addOperation(4, 0, day);
        // The sale is committed at once, so the second connection used by lineQuantities and
        // stockClean sees its buyer and seller.
        t.db().exec(QStringLiteral("update oper set idpost=") + sqlId(Buyer) + QStringLiteral(",prodavec=") +
                    sqlId(Seller) + QStringLiteral(",oplata=1946 where id=") + sqlId(id));
        t.db().commit();
        return id;
    }

    // Unlike newSale, this sets no buyer or seller and commits nothing.
    Id newReturn(const QDate &day = QDate(2026, 3, 5)) { return addOperation(4, 1, day); }

    Money committedMoney(const QString &sql) const { return Money::fromVariant(committed(sql).value(0)); }
    Money batchOi(Id batch) const
    {
        return committedMoney(QStringLiteral("select oi from obrt where id=") + sqlId(batch));
    }
    QVector<Money> lineQuantities(Id operId)
    {
        QVector<Money> q;
        // Rows come from the second connection ordered by id, so the list follows the order in
        // which the lines were written. Only committed lines appear.
        for (const QSqlRecord &r :
             t.openSecond()->query(QStringLiteral("select kolvo from obrt2 where idoper=") + sqlId(operId) +
                                   QStringLiteral(" order by id")))
            q << Money::fromVariant(r.value(0));
        return q;
    }
    // True when checkStock on the second connection reports no differences.
    bool stockClean() { return stock::checkStock(*t.openSecond()).differences.empty(); }

    Id goods = 0;
    Id service = 0;
    Id pseudoBatch = 0;
};
