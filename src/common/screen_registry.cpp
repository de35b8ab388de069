/*
 * Keeps one opener per screen name; open finds the opener and passes it the Pick, which the opener
 * fills in place.
 */
#include "common/screen_registry.h"

#include <QtGlobal>

void ScreenRegistry::add(const QString &screen, Opener opener)
{
    // A second add under the same name replaces the earlier opener.
    m_openers.insert(screen, std::move(opener));
}

bool ScreenRegistry::has(const QString &screen) const
{
    return m_openers.contains(screen);
}

void ScreenRegistry::open(Pick &pick) const
{
    // Cleared first, so an unregistered name in a build without asserts answers nothing chosen.
    pick.chosen = false;
    const auto it = m_openers.constFind(pick.screen);
    // A caller naming a picker that is not registered is a programming error.
    Q_ASSERT_X(it != m_openers.constEnd(), "ScreenRegistry::open", qPrintable(pick.screen));
    if (it != m_openers.constEnd())
        (*it)(pick);
}

ListFilter chooseFilter(const ScreenRegistry &screens, const ListFilter &filter, const FilterRequest &request)
{
    Pick pick;
    pick.screen = QStringLiteral("filter_poisk");
    pick.filterRequest = request;
    pick.filter = filter;
    screens.open(pick);
    return pick.filter;
}
