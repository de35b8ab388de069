#pragma once

#include "common/id.h"
#include "common/money.h"
#include "warehouse/payments/payments.h"

#include <functional>

struct AppContext;

namespace payments {

// "Оплата" of an operation's editor: opens the payment card ("obrt_oplata")
// on the operation's only payment, or, once the user agrees to "Создать
// Оплату по данной операции ?", on fresh, committed for the card in a step of
// its own and taken back when the card is given up. The card waits outside
// any action, so it sees what other desks commit meanwhile and its "Ok !"
// writes in one step of its own. settle runs after the card closes, in one
// committed step with the take-back (it rewrites the operation's paid state
// and reads it back), so the paid state is never stale. False when nothing
// was opened or the step was refused.
bool openOperationPayment(AppContext &ctx, Id operId, const Money &editorTotal, const Payment &fresh,
                          const std::function<void()> &settle);

} // namespace payments
