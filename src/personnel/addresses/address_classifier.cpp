/*
 * Turns typed address names into classifier codes and builds the classifier queries for the pick
 * lists. resolve looks up region, district, city and settlement in that order, and each lookup is
 * filtered by the codes found above it. choices builds one select per level from that level's
 * table, the code tests of the levels above it and an optional name substring, ordered by name.
 * storeProblem checks a composed address before it is kept.
 */
#include "personnel/addresses/address_classifier.h"

#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"

namespace classifier {

namespace {

// "column starts with the typed name", the name upper-cased with the LIKE
// wildcards in it matched literally.
QString startsWith(const QString &column, const QString &name)
{
    // The name is upper-cased because the classifier keeps its names upper-case. Backslashes are
    // doubled first so that the escapes added for % and _ are not escaped again. For example, A_B
    // becomes A\_B% under escape '\'.
    QString pattern = upperSearch(name);
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return column + QStringLiteral(" like ") + sqlText(pattern + QLatin1Char('%')) +
           QStringLiteral(" escape '\\'");
}

// The code of the only row the query gives, else 0.
Id onlyCode(Db &kladr, const QString &sql, const QString &name)
{
    // A name with nothing left to search, or one that win1251::fits rejects, gives 0 without
    // running a query.
    if (upperSearch(name).isEmpty() || !win1251::fits(name))
        return 0;
    const DbRows rows = kladr.query(sql + startsWith(QStringLiteral("name"), name));
    // The callers select "first 2", so exactly one row means a single match, while zero rows and
    // two rows both give 0.
    return rows.size() == 1 ? toId(rows.first().value(0)) : 0;
}

// These are the equality tests for the levels above the given one. For example, Settlement with
// codes region 5, rayon 0, gorod 12 gives "region=5 and rayon=0 and gorod=12". District gets only
// the region test.
QString codeTests(Level level, const Codes &c)
{
    QString sql = QStringLiteral("region=") + sqlId(c.region);
    if (level >= City)
        sql += QStringLiteral(" and rayon=") + sqlId(c.rayon);
    if (level >= Settlement)
        sql += QStringLiteral(" and gorod=") + sqlId(c.gorod);
    if (level >= Street)
        sql += QStringLiteral(" and npunkt=") + sqlId(c.npunkt);
    return sql;
}

} // namespace

Codes resolve(Db &kladr, const address::Parts &parts)
{
    Codes c;
    kladr.renew();
    // Two rows are enough to tell "exactly one" from "several".
    c.region =
        onlyCode(kladr, QStringLiteral("select first 2 region from region where "), parts[address::Region]);
    // Each lower level is searched under the codes just found, even when they are 0. An unresolved
    // region therefore narrows the district search to rows with region 0.
    c.rayon = onlyCode(kladr,
                       QStringLiteral("select first 2 rayon from rayon where region=") + sqlId(c.region) +
                           QStringLiteral(" and "),
                       parts[address::District]);
    c.gorod = onlyCode(kladr,
                       QStringLiteral("select first 2 gorod from gorod where region=") + sqlId(c.region) +
                           QStringLiteral(" and rayon=") + sqlId(c.rayon) + QStringLiteral(" and "),
                       parts[address::City]);
    c.npunkt = onlyCode(kladr,
                        QStringLiteral("select first 2 npunkt from npunkt where region=") + sqlId(c.region) +
                            QStringLiteral(" and rayon=") + sqlId(c.rayon) + QStringLiteral(" and gorod=") +
                            sqlId(c.gorod) + QStringLiteral(" and "),
                        parts[address::Settlement]);
    return c;
}

QString indexColumn(Level level)
{
    switch (level) {
    case City:
        return QStringLiteral("pindex2");
    case Settlement:
    case Street:
        return QStringLiteral("pindex");
    default:
        return {};
    }
}

address::Part partOf(Level level)
{
    static const address::Part parts[] = {address::Region, address::District, address::City,
                                          address::Settlement, address::Street};
    // Levels start at Region = 1, so subtracting Region maps the five levels onto indexes 0 to 4.
    // The tables in choices use the same mapping.
    return parts[level - Region];
}

DbRows choices(Db &kladr, Level level, const Codes &codes, const QString &filter)
{
    static const char *const tables[] = {"region", "rayon", "gorod", "npunkt", "ulica"};
    const QString index = indexColumn(level);
    // Levels without an index column select an empty pindex, so every level gives the same two
    // columns that the pick list reads.
    QString sql = QStringLiteral("select name,") +
                  (index.isEmpty() ? QStringLiteral("'' as pindex") : index + QStringLiteral(" as pindex")) +
                  QStringLiteral(" from ") + QLatin1String(tables[level - Region]);
    QStringList tests;
    if (level != Region)
        tests << codeTests(level, codes);
    // A filter that upperSearch reduces to empty adds no condition, so all rows under the codes
    // are listed.
    if (!upperSearch(filter).isEmpty())
        tests << sqlContains(QStringLiteral("name"), filter);
    if (!tests.isEmpty())
        sql += QStringLiteral(" where ") + tests.join(QStringLiteral(" and "));
    kladr.renew();
    return kladr.query(sql + QStringLiteral(" order by name"));
}

QString storeProblem(const QString &text)
{
    // The encoding check runs first, so text that is both unfit and too long reports only the
    // unfit characters. A 260-character text reports the limit 250 and the length 260.
    if (const QString unfit = win1251::unfitMessage(text); !unfit.isEmpty())
        return unfit;
    if (text.size() > kAddressWidth)
        return QStringLiteral("Адрес длиннее %1 символов (%2): сократите его части")
            .arg(kAddressWidth)
            .arg(text.size());
    return {};
}

} // namespace classifier
