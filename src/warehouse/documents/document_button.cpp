/*
 * Connects an editor's document button to print: only the acknowledgement needs a person chosen
 * first, and every other kind goes straight to print.
 */
#include "warehouse/documents/document_button.h"

#include "common/action.h"
#include "common/session.h"
#include "platform/desktop.h"

namespace documents {

bool printFromEditor(AppContext &ctx, Request request)
{
    if (request.kind == Kind::Acknowledgement) {
        std::vector<Id> persons;
        // Renewed before the read, as print also does before its reads.
        ctx.db.renew();
        if (!runAction(ctx.db, ctx.desktop,
                       [&] { persons = acknowledgementPersons(ctx.db, request.operId); }))
            return false;
        if (persons.empty()) {
            ctx.desktop.warn({QStringLiteral("В операции нет строк с материально ответственным лицом")});
            return false;
        }
        Pick pick;
        pick.screen = QStringLiteral("VybKart");
        pick.mode = 1;
        // The selection opens on the first person, and onlyIds limits it to the listed persons.
        pick.currentId = double(persons.front());
        pick.onlyIds = persons;
        ctx.screens.open(pick);
        if (!pick.chosen)
            return false;
        // request is taken by value, so the chosen person goes only into the copy passed to print.
        request.person = toId(pick.id);
    }
    return print(ctx.db, ctx.desktop, ctx.session.WorkDir, request);
}

} // namespace documents
