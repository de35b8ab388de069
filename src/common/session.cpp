/*
 * Builds the version caption, fills the code-indexed name tables of the Session and gives the
 * status-line name of an access level.
 */
#include "common/session.h"

#include "common/dates.h"

QString Session::versionText() const
{
    return QStringLiteral("[версия ") + ProgramVersion + QStringLiteral(" от ") +
           ProgramVersionDate.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(']');
}

void Session::fillNameTables()
{
    // Entry 0 stays empty so that an operation type code indexes its name directly.
    OperTypeName = {QString(),
                    QStringLiteral("Поступление"),
                    QStringLiteral("Списание"),
                    QStringLiteral("Перемещение"),
                    QStringLiteral("Продажа"),
                    QStringLiteral("??"),
                    QStringLiteral("??")};
    // The list is rebuilt from scratch each time, so repeated calls still leave 25 entries.
    MonthName = QStringList{QString()};
    for (int m = 1; m <= 24; ++m)
        MonthName << ::MonthName(m);
}

QString accessLevelName(int level)
{
    switch (level) {
    case 0:
        return QStringLiteral("РАЗРАБОТЧИК");
    case 1:
        return QStringLiteral("Администратор");
    case 2:
        return QStringLiteral("Бухгалтер");
    case 3:
        return QStringLiteral("Кадровый работник");
    // Any other level, including -1 before anyone logs in, gives an empty name.
    default:
        return {};
    }
}
