/*
 * Runs an operation's "Оплата" as three separate actions with the payment card opened between
 * them. The first finds an existing payment, and the second inserts a fresh one in its own
 * committed step when none is found. After the card closes, the third takes back an unused fresh
 * row and runs settle, with both committed together.
 */
#include "warehouse/payments/operation_payment.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/stock/batch_stock.h"

#include <optional>

namespace payments {

namespace {

// The new payment as one committed step, its operation locked so that a desk
// deleting the operation sees it.
Id insertCommitted(Db &db, Id operId, const Payment &fresh)
{
    Id id = 0;
    stock::committedStep(db, [&] {
        // A failed lock throws inside the step, so the insert never runs and the step does not
        // commit.
        if (!stock::lockOperation(db, operId))
            throw DbError(QStringLiteral("Операция удалена другим пользователем"));
        id = insert(db, fresh);
    });
    return id;
}

} // namespace

bool openOperationPayment(AppContext &ctx, Id operId, const Money &editorTotal, const Payment &fresh,
                          const std::function<void()> &settle)
{
    std::optional<Id> payment;
    if (!runAction(ctx.db, ctx.desktop, [&ctx, operId, &payment] {
            const QVector<Payment> rows = operationPayments(ctx.db, operId);
            // Only exactly one payment is reused; none or several leave payment empty, so the user
            // is asked to create a new one.
            if (rows.size() == 1)
                payment = rows.first().id;
        }))
        return false;
    if (!payment && !ctx.desktop.ask({QStringLiteral("Создать Оплату по данной операции ?")}))
        return false;
    const bool created = !payment;
    if (created && !runAction(ctx.db, ctx.desktop, [&] { payment = insertCommitted(ctx.db, operId, fresh); }))
        return false;
    Pick pick;
    pick.screen = QStringLiteral("obrt_oplata");
    pick.currentId = *payment;
    pick.payment.operationTotal = editorTotal;
    ctx.screens.open(pick);
    return runAction(ctx.db, ctx.desktop, [&] {
        // Only a row created here is deleted, and only when the card did not answer chosen; a
        // payment that existed before stays.
        if (created && !pick.chosen)
            ctx.db.exec(QStringLiteral("delete from oboplata where id=") + sqlId(*payment));
        settle();
        ctx.db.commit();
    });
}

} // namespace payments
