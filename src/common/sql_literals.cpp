/*
 * Turns single values into SQL text fragments, quoting, rounding and escaping them so they can be
 * concatenated straight into statements.
 */
#include "common/sql_literals.h"

#include "common/money.h"
#include "common/numtools.h"
#include "common/text_case.h"
#include "common/win1251.h"

#include <cmath>

QString sqlText(const QString &value)
{
    QString text = value.trimmed();
    // Doubling is the SQL escape for an apostrophe inside a quoted literal, so "  it's " becomes
    // 'it''s'.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// sqlNum(3.5) gives eight spaces then "3.50"; rightJustified does not truncate here, so a longer
// text is kept whole.
QString sqlNum(double value, int decimals, int width)
{
    // Rounded as DRound shows it (2.675 → 2.68), then formatted locale-free:
    // QString::number always writes a point.
    return QString::number(DRound(decimals, value), 'f', decimals).rightJustified(width, QLatin1Char(' '));
}

QString sqlNum(Money value, int width)
{
    return value.toString().rightJustified(width, QLatin1Char(' '));
}

QString sqlDate(const QDate &value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + value.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

QString sqlContains(const QString &column, const QString &text)
{
    // The always-false condition keeps the statement valid while matching no row.
    if (!win1251::fits(text))
        return QStringLiteral("1=0");
    QString pattern = upperSearch(text);
    // Backslashes are doubled before % and _ are escaped, because otherwise the backslashes added
    // for them would be doubled too.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return column + QStringLiteral(" like ") + sqlText(QLatin1Char('%') + pattern + QLatin1Char('%')) +
           QStringLiteral(" escape '\\'");
}

QString sqlId(Id id)
{
    return QString::number(id);
}
