/*
 * Builds the shop described below once per fixture: warehouses, sellers, buyers, sections, groups
 * and goods. Then receive() adds batches, a write-off and a transfer, and sell() adds two sales
 * and a return through stock::addLine. The steps commit as they go, and the ids kept in the fields
 * let tests find each row. sell() must run after receive(), because its lines point at the batches
 * receive() creates, and the return line points back at nailsLine.
 */
#pragma once

#include "fixture.h"
#include "goods/goods_rules.h"
#include "warehouse/stock/batch_stock.h"

// A small shop for the sales tests. Warehouses А (3) and Б (7).
//   Гвозди 100 мм (code 4600000000008, Северсталь, 10.00 + 20 %): batch 1 of
//     100 into А, batch 2 of 50 into Б, 10 of batch 1 moved А→Б; sold 5 from
//     А in sale 1, 2 of them returned: А 87, Б 60.
//   Шурупы 3x30 (SH-30, 2.50 + 10 %): 200 into А, 20 sold in sale 1: А 180.
//   Краска белая (group Краски, section Лакокраска, 150.00 + 20 %): 10 into
//     Б, 2 sold in sale 2: Б 8.
//   Шайба: 5 into А, all 5 written off: rows in foi, balance 0.
//   Болт: never received.
//   Доставка: a service (500.00 + 20 %, "усл."), one in sale 1.
// Sale 1 (01.02.2026): buyer ООО Ромашка, seller Иванов; sale 2 (20.02.2026):
// buyer ИП Смирнов, seller Петров; a return of 2 nails (25.02.2026).
struct SalesFixture : AppFixture
{
    static constexpr Id A = 3;
    static constexpr Id B = 7;
    static constexpr Id Ivanov = 101;
    static constexpr Id Petrov = 102;
    static constexpr Id Romashka = 501;
    static constexpr Id Smirnov = 502;

    SalesFixture()
    {
        addNamed(QStringLiteral("sklad"), A, QStringLiteral("Склад А"));
        addNamed(QStringLiteral("sklad"), B, QStringLiteral("Склад Б"));
        addKart(Ivanov, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Petrov, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        addPost(Romashka, QStringLiteral("ООО Ромашка"));
        addPost(Smirnov, QStringLiteral("ИП Смирнов"));
        fasteners = addSection(QStringLiteral("Крепёж"));
        coatings = addSection(QStringLiteral("Лакокраска"));
        hardware = addGroup(QStringLiteral("Гвозди и шурупы"), 0, fasteners);
        paints = addGroup(QStringLiteral("Краски"), 0, coatings);
        works = addGroup(QStringLiteral("Работы"), 1);
        nails = addItem(item(QStringLiteral("Гвозди 100 мм"), hardware, 10, 20,
                             QStringLiteral("4600000000008"), QStringLiteral("Северсталь")));
        screws = addItem(item(QStringLiteral("Шурупы 3x30"), hardware, 2.5, 10, QStringLiteral("SH-30")));
        paint = addItem(item(QStringLiteral("Краска белая"), paints, 150, 20, QStringLiteral("KR-1")));
        washer = addItem(item(QStringLiteral("Шайба"), hardware, 1, 20, QString()));
        bolt = addItem(item(QStringLiteral("Болт"), hardware, 3, 20, QString()));
        Item delivery = item(QStringLiteral("Доставка"), works, 500, 20, QString());
        delivery.usl = 1;
        delivery.unit = QStringLiteral("усл.");
        service = addItem(delivery);
        goods::addPseudoReceipt(t.db(), service);
        t.db().commit();
        // serviceBatch is the obrt row with idoper=-1 that addPseudoReceipt created. The commit
        // just before it makes the row visible to scalar, and serviceLine later draws on it.
        serviceBatch =
            toId(t.db().scalar(QStringLiteral("select id from obrt where idoper=-1 and idtovar=") + sqlId(service)));
        receive();
        sell();
    }

    // Fills only name, group, price, VAT rate, code and maker. Other Item fields keep their
    // defaults, so callers such as the delivery service set usl and unit themselves.
    static Item item(const QString &name, Id group, double price, double vat, const QString &code,
                     const QString &maker = {})
    {
        Item i;
        i.name = name;
        i.group = group;
        i.price = price;
        i.vat = vat;
        i.code = code;
        i.maker = maker;
        return i;
    }

    void receive()
    {
        // All five batches share one receipt dated 10.01.2026. The write-off and the transfer each
        // get their own operation, two and ten days later.
        const Id receipt = addOperation(1, 0, QDate(2026, 1, 10));
        nails1 =
            addBatch(receipt, nails, QStringLiteral("100"), QStringLiteral("6"), A, 0, QStringLiteral("20"));
        nails2 = addBatch(receipt, nails, QStringLiteral("50"), QStringLiteral("6.5"), B);
        screws1 = addBatch(receipt, screws, QStringLiteral("200"), QStringLiteral("1.2"), A);
        paint1 = addBatch(receipt, paint, QStringLiteral("10"), QStringLiteral("90"), B);
        washer1 = addBatch(receipt, washer, QStringLiteral("5"), QStringLiteral("0.5"), A);
        // The whole washer batch of 5 is written off in А, which leaves the batch at 0 for the
        // zero-balance tests.
        addLine(washer1, addOperation(2, 0, QDate(2026, 1, 12)), stock::WriteOff, QStringLiteral("5"), 0, A,
                QDate(2026, 1, 12));
        // 10 of batch 1 go from А to Б, so А holds 90 of its 100 before the sales.
        addLine(nails1, addOperation(3, 0, QDate(2026, 1, 20)), stock::Transfer, QStringLiteral("10"), B, A,
                QDate(2026, 1, 20));
    }

    void sell()
    {
        sale1 = sale(QDate(2026, 2, 1), Romashka, Ivanov);
        nailsLine = saleLine(nails1, sale1, "5", A, "10", "20", QDate(2026, 2, 1));
        screwsLine = saleLine(screws1, sale1, "20", A, "2.5", "10", QDate(2026, 2, 1));
        serviceLine = saleLine(serviceBatch, sale1, "1", 0, "500", "20", QDate(2026, 2, 1));
        sale2 = sale(QDate(2026, 2, 20), Smirnov, Petrov);
        paintLine = saleLine(paint1, sale2, "2", B, "150", "20", QDate(2026, 2, 20));
        returnOper = addOperation(4, 1, QDate(2026, 2, 25));
        // The return is tied to sale 1 through idprodaj and repeats its buyer and seller as the
        // literals 501 and 101, the values of Romashka and Ivanov.
        t.db().exec(QStringLiteral("update oper set idpost=501, prodavec=101, idprodaj=") + sqlId(sale1) +
                    QStringLiteral(" where id=") + sqlId(returnOper));
        t.db().commit();
        // A kolvo of -2 on the same batch and warehouse as nailsLine, whose id is passed as
        // idprodaj, returns two of the five nails sold: А goes from 85 back to 87.
        returnLine = saleLine(nails1, returnOper, "-2", A, "10", "20", QDate(2026, 2, 25), nailsLine);
    }

    Id sale(const QDate &date, Id buyer, Id seller)
    {
        const Id id = addOperation(4, 0, date);
        // idsklad2 follows the buyer: Romashka's sales get А, and any other buyer's get Б.
        t.db().exec(QStringLiteral("update oper set idpost=") + sqlId(buyer) + QStringLiteral(", prodavec=") +
                    sqlId(seller) + QStringLiteral(", idsklad2=") + sqlId(buyer == Romashka ? A : B) +
                    QStringLiteral(" where id=") + sqlId(id));
        t.db().commit();
        return id;
    }

    // A kind-4 line with its price and rate, committed with its batch recomputed.
    Id saleLine(Id batch, Id oper, const char *kolvo, Id idsklad2, const char *cenap,
                    const char *ndsp, const QDate &date, Id idprodaj = 0)
    {
        stock::Line line;
        line.idobrt = batch;
        line.idoper = oper;
        line.ttype = stock::Sale;
        line.idsklad2 = idsklad2;
        line.kolvo = *Money::parse(QString::fromLatin1(kolvo));
        line.dat = date;
        line.cenap = *Money::parse(QString::fromLatin1(cenap));
        line.ndsp = *Money::parse(QString::fromLatin1(ndsp));
        line.idprodaj = idprodaj;
        // With balance checking off, the line is written without asking whether the batch has
        // enough stock.
        line.checkBalance = false;
        const stock::LineOutcome outcome = stock::addLine(t.db(), line);
        if (!outcome.written)
            QTest::qFail("the rules refused a sale line the test builds", __FILE__, __LINE__);
        return outcome.id;
    }

    // Ids of the sections and groups made in the constructor; works holds the service.
    Id fasteners = 0;
    Id coatings = 0;
    Id hardware = 0;
    Id paints = 0;
    Id works = 0;
    // Item ids; bolt is never received, so it has no batch.
    Id nails = 0;
    Id screws = 0;
    Id paint = 0;
    Id washer = 0;
    Id bolt = 0;
    Id service = 0;
    // Batch ids. serviceBatch is the service's pseudo-batch; the rest come from receive().
    Id serviceBatch = 0;
    Id nails1 = 0;
    Id nails2 = 0;
    Id screws1 = 0;
    Id paint1 = 0;
    Id washer1 = 0;
    // Operation and line ids from sell(); returnLine draws on nails1 and points at nailsLine.
    Id sale1 = 0;
    Id sale2 = 0;
    Id returnOper = 0;
    Id nailsLine = 0;
    Id screwsLine = 0;
    Id serviceLine = 0;
    Id paintLine = 0;
    Id returnLine = 0;
};
