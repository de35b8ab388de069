/*
 * Builds a small warehouse database on top of AppFixture for the inventory tests: two named
 * warehouses, two persons, two goods in one group, and three operations dated kBefore. The helpers
 * add stock rows that hang off those shared operations. A test first calls batch to get a batch
 * id, then moves quantity out of it with sell or transfer. texts flattens computed lines into
 * strings, so a whole result can be compared in one QCOMPARE.
 */
#pragma once

#include "fixture.h"
#include "warehouse/inventory/inventory.h"
#include "warehouse/stock/batch_stock.h"

#include <QStringList>

// Two warehouses whose names contain one another, two responsible persons,
// goods at two prices and a service, for the inventory tests.
struct InventoryFixture : AppFixture
{
    // One warehouse name is the start of the other's, which the OtherWarehouseWithLongerName
    // scenario relies on.
    static constexpr Id W = 3;   // "Склад 1"
    static constexpr Id W10 = 7; // "Склад 10"
    static constexpr Id P = 101;
    static constexpr Id Q = 102;
    // Sheets are taken on kCountDate: movements on kBefore count toward them, movements on kAfter
    // must not.
    static inline const QDate kCountDate{2026, 2, 1};
    static inline const QDate kBefore{2026, 1, 15};
    static inline const QDate kAfter{2026, 2, 2};

    InventoryFixture()
    {
        addNamed(QStringLiteral("sklad"), W, QStringLiteral("Склад 1"));
        addNamed(QStringLiteral("sklad"), W10, QStringLiteral("Склад 10"));
        addKart(P, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addKart(Q, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        const Id group = addGroup(QStringLiteral("Крепёж"), 0, addSection(QStringLiteral("Метизы")));
        nails = Id(addItem(QStringLiteral("Гвозди"), group, 0, 0, QStringLiteral("Г-1")));
        screws = Id(addItem(QStringLiteral("Шурупы"), group, 0, 0, QStringLiteral("Ш-2")));
        t.db().commit();
        receipt = Id(addOperation(1, 0, kBefore));
        sale = Id(addOperation(4, 0, kBefore));
        move = Id(addOperation(3, 0, kBefore));
    }

    Id batch(Id goods, const QString &kolvo, const QString &cena, Id sklad = W, Id mol = P,
             const QDate &date = kBefore)
    {
        // A batch dated kBefore reuses the shared receipt operation. Any other date gets a receipt
        // operation of its own, so stock added on kAfter sits under a later-dated operation.
        const Id oper = date == kBefore ? receipt : Id(addOperation(1, 0, date));
        return Id(addBatch(oper, goods, kolvo, cena, sklad, mol));
    }
    void sell(Id batchId, const QString &kolvo, Id sklad = W, Id mol = P, const QDate &date = kBefore)
    {
        addLine(batchId, sale, stock::Sale, kolvo, 0, sklad, date, 0, mol);
    }
    void transfer(Id batchId, const QString &kolvo, Id from, Id fromMol, Id to, Id toMol,
                  const QDate &date = kBefore)
    {
        // addLine takes the receiving warehouse before the giving one, and the receiving person
        // before the giving one, so the arguments are crossed here.
        addLine(batchId, move, stock::Transfer, kolvo, to, from, date,
                toMol, fromMol);
    }

    // "Гвозди 5.00 7.00 35.00" per line: name, price, book quantity, amount.
    static QStringList texts(const std::vector<inventory::Line> &lines)
    {
        QStringList out;
        for (const inventory::Line &l : lines)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(l.namet, l.cena.toString(), l.kolvo.toString(), l.summa.toString());
        return out;
    }

    Id nails = 0;
    Id screws = 0;
    Id receipt = 0;
    Id sale = 0;
    Id move = 0;
};
