/*
 * Opens a card under its own CardScope, and asks before a card's unsaved changes are dropped.
 */
#include "warehouse/common/card_steps.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "platform/desktop.h"

bool runInCardScope(AppContext &ctx, const std::function<void()> &prepare, const std::function<void()> &show,
                    const bool &saved)
{
    CardScope scope(ctx.db);
    if (runAction(ctx.db, ctx.desktop, prepare))
        show();
    // saved is read after show returns, so the card can set it; when prepare fails, show is
    // skipped and saved's incoming value decides.
    if (saved)
        scope.keep();
    else
        scope.cancel();
    return saved;
}

bool confirmLeavingUnsaved(Desktop &desktop)
{
    return desktop.askDestructive(
        {QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны.")});
}
