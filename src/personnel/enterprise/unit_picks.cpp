/*
 * Opens pickers that other screens register in ctx.screens and hands back the chosen id and name.
 * The branch and division filters both use the picker "VyborTt_Pod". They differ only by mode, 1
 * or 2, and by what currentId carries: the current branch, or the branch whose divisions are
 * listed.
 */
#include "personnel/enterprise/unit_picks.h"

#include "common/screen_registry.h"
#include "platform/desktop.h"

namespace unit_picks {

bool open(AppContext &ctx, Pick &pick)
{
    // A screen that is not registered is named in a warning, and the pick counts as not chosen.
    if (!ctx.screens.has(pick.screen)) {
        ctx.desktop.warn({QStringLiteral("Экран выбора \"%1\" недоступен").arg(pick.screen)});
        return false;
    }
    ctx.screens.open(pick);
    return pick.chosen;
}

bool chooseBranch(AppContext &ctx, Id current, Id &branch, QString &name)
{
    Pick pick;
    pick.screen = QStringLiteral("VyborTt_Pod");
    pick.mode = 1;
    pick.currentId = current;
    if (!open(ctx, pick))
        return false;
    branch = pick.id;
    name = pick.name;
    return true;
}

bool chooseDivision(AppContext &ctx, Id branch, Id &division, QString &name)
{
    // A branch of 0 or below means none is chosen, so the picker does not open.
    if (branch <= 0) {
        ctx.desktop.info({QStringLiteral("Для фильтра по Подразделениям без выбора Торговой точки "
                                         "воспользуйтесь текстовым фильтром")});
        return false;
    }
    Pick pick;
    pick.screen = QStringLiteral("VyborTt_Pod");
    pick.mode = 2;
    pick.currentId = branch;
    if (!open(ctx, pick))
        return false;
    division = pick.id;
    name = pick.name;
    return true;
}

Chooser branchChooser(AppContext &ctx)
{
    // ctx is captured by reference, so the context must outlive the returned chooser.
    return [&ctx](Id current, Id &branch, QString &name) { return chooseBranch(ctx, current, branch, name); };
}

Chooser divisionChooser(AppContext &ctx)
{
    return [&ctx](Id branch, Id &division, QString &name) {
        return chooseDivision(ctx, branch, division, name);
    };
}

} // namespace unit_picks
