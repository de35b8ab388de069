#include "warehouse/payments/operation_payment.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <optional>

namespace payments {

bool openOperationPayment(AppContext &ctx, Id operId, const Money &editorTotal, const Payment &fresh,
                          const std::function<void()> &settle)
{
    std::optional<Id> payment;
    if (!runAction(ctx.db, ctx.desktop, [&ctx, operId, &payment] {
            const QVector<Payment> rows = operationPayments(ctx.db, operId);
            if (rows.size() == 1)
                payment = rows.first().id;
        }))
        return false;
    if (!payment && !ctx.desktop.ask({QStringLiteral("Создать Оплату по данной операции ?")}))
        return false;
    return runAction(ctx.db, ctx.desktop, [&] {
        CardScope scope(ctx.db);
        Pick pick;
        pick.screen = QStringLiteral("obrt_oplata");
        pick.currentId = payment ? *payment : insert(ctx.db, fresh);
        pick.payment.operationTotal = editorTotal;
        ctx.screens.open(pick);
        if (pick.chosen)
            scope.keep();
        else
            scope.cancel();
        settle();
        ctx.db.commit();
    });
}

} // namespace payments
