#pragma once

#include "common/id.h"
#include "common/money.h"
#include "warehouse/payments/payments.h"

#include <functional>

struct AppContext;

namespace payments {

// "Оплата" of an operation's editor: opens the payment card ("obrt_oplata")
// on the operation's only payment, or, once the user agrees to "Создать
// Оплату по данной операции ?", on fresh, inserted for the card and taken
// back when the card is given up. settle runs after the card closes, in the
// same committed step (it rewrites the operation's paid state and reads it
// back), so the paid state is never stale. False when nothing was opened or
// the step was refused.
bool openOperationPayment(AppContext &ctx, Id operId, const Money &editorTotal, const Payment &fresh,
                          const std::function<void()> &settle);

} // namespace payments
