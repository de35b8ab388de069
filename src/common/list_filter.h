#pragma once

#include "common/id.h"
#include <QDate>
#include <QString>

// What the filter screen holds: text filters matched as substrings of the
// upper-case search copies, and items chosen by pickers (id 0 = none). The
// journal, the goods cards page, the stock sheets and the reports read it.
struct ListFilter
{
    QString name;         // goods name (tovar.name2)
    QString counterparty; // post.name2
    QString group;        // gruppat.name2
    QString section;      // razdel.name2
    QString code;         // tovar.kod2
    QString maker;        // tovar.kod52
    QString sobstv;       // ownership category, goods cards page only

    Id goodsId = 0;
    QString goodsName;
    Id counterpartyId = 0;
    QString counterpartyName;
    Id groupId = 0;
    QString groupName;
    Id sectionId = 0;
    QString sectionName;

    // The goods cards page's extra date filter: cards received (kind 0), with
    // a write-off (1) or with a transfer (2) dated in the range.
    bool byDate = false;
    int dateKind = 0;
    QDate dateFrom;
    QDate dateTo;

    // " Наименование: %гвозд%", " Группа: Крепёж", ...: empty when no filter is set.
    QString description() const;
    bool isSet() const { return !description().isEmpty(); }
    // "Очистить все".
    void clear() { *this = ListFilter(); }

    // " and ..." conditions on the goods of a query with tovar t, gruppat g
    // and razdel r: the goods texts and the goods, group and section ids.
    QString goodsConditions() const;
};
