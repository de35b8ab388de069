/*
 * Turns the filter's fields into two texts: a readable summary for the screen and " and ..." SQL
 * conditions on goods. Text filters become substring tests through sqlContains, and picked ids
 * become equality tests through sqlId. The counterparty text and id appear only in the
 * description, because goodsConditions leaves them out.
 */
#include "common/list_filter.h"

#include "common/sql_literals.h"

QString ListFilter::description() const
{
    QString text;
    // Each text filter is shown wrapped in %, as its substring search matches. A blank or
    // whitespace-only field is skipped.
    const std::pair<const char *, const QString *> texts[] = {
        {" Наименование: %", &name}, {" Группа: %", &group}, {" Раздел: %", &section},
        {" Код: %", &code},          {" Произв: %", &maker}, {" Контрагент: %", &counterparty}};
    for (const auto &[label, value] : texts) {
        if (!value->trimmed().isEmpty())
            text += QString::fromUtf8(label) + value->trimmed() + QLatin1Char('%');
    }
    // Picked items are described by their stored names and listed only when their id is non-zero.
    // picked and ids keep the same order, so index i pairs a label with its id: groupId 5 with
    // groupName "Крепёж" gives " Группа: Крепёж".
    const std::pair<const char *, const QString *> picked[] = {{" Наименование: ", &goodsName},
                                                               {" Группа: ", &groupName},
                                                               {" Раздел: ", &sectionName},
                                                               {" Поставщик: ", &counterpartyName}};
    const Id ids[] = {goodsId, groupId, sectionId, counterpartyId};
    for (int i = 0; i < 4; ++i) {
        if (ids[i] != 0)
            text += QString::fromUtf8(picked[i].first) + picked[i].second->trimmed();
    }
    return text;
}

QString ListFilter::goodsConditions() const
{
    QString sql;
    const std::pair<QString, const QString *> texts[] = {{QStringLiteral("g.name2"), &group},
                                                         {QStringLiteral("t.name2"), &name},
                                                         {QStringLiteral("r.name2"), &section},
                                                         {QStringLiteral("t.kod2"), &code},
                                                         {QStringLiteral("t.kod52"), &maker}};
    for (const auto &[column, text] : texts) {
        if (!text->trimmed().isEmpty())
            sql += QStringLiteral(" and ") + sqlContains(column, *text);
    }
    if (goodsId != 0)
        sql += QStringLiteral(" and t.id=") + sqlId(goodsId);
    if (groupId != 0)
        sql += QStringLiteral(" and t.idgruppa=") + sqlId(groupId);
    // The section id is compared with g.idrazdel, so the query must join gruppat as g even when
    // only a section is picked.
    if (sectionId != 0)
        sql += QStringLiteral(" and g.idrazdel=") + sqlId(sectionId);
    return sql;
}
